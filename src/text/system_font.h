#pragma once
// A font of the system, found by face name through the system's font
// configuration and rasterised with FreeType. The Windows faces games name
// are served by the Japanese faces installed here (system_face_names.h);
// a name nothing serves falls back to the face the system picks for
// Japanese, which is logged once per name.

#include <functional>
#include <memory>
#include <string>

#include "text/font.h"
#include "text/freetype_face.h"

class CSystemFont : public CFont {
 public:
  // `log` receives, in the game's encoding, the one-time notice of a face
  // name served by a fallback.
  explicit CSystemFont(std::function<void(const std::string&)> log = {});

  bool open(const std::string& face, int charset, std::uint8_t size, bool bold, bool italic,
            bool monochrome) override;
  int ascent() const { return face_.ascent(); }
  int spaceAdvance() const { return space_; }
  int fullWidthSpaceAdvance() const { return fullWidthSpace_; }

 protected:
  bool rasterise(std::uint16_t code, CGlyphBitmap& out) override;

 private:
  void readMetrics();

  std::function<void(const std::string&)> log_;
  std::string path_;
  int index_ = 0;
  CFreeTypeFace face_;
  bool monochrome_ = false;
  int space_ = 0, fullWidthSpace_ = 0;
};
