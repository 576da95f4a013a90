#pragma once
// A font file of the game (TrueType, OpenType) read through FreeType: the
// face name is the file's name. Fonts opened from the same name share one
// copy of the file's bytes. No line metrics: underline and strike-out draw
// nothing with this kind.

#include <memory>

#include "storage/file_factory.h"
#include "text/font.h"
#include "text/font_file_problem.h"
#include "text/freetype_face.h"

class CFreeTypeFont : public CFont {
 public:
  explicit CFreeTypeFont(std::shared_ptr<CFileFactory> files, TFontLog log = {});

  // Fails for monochrome, for a file that cannot be read, and for bytes
  // FreeType does not take as a font (which `log` is told once).
  bool open(const std::string& face, int charset, std::uint8_t size, bool bold, bool italic,
            bool monochrome) override;

 protected:
  bool rasterise(std::uint16_t code, CGlyphBitmap& out) override;
  void glyphRefused(std::uint16_t code, const std::string& why) override;

 private:
  std::shared_ptr<CFileFactory> files_;
  TFontLog log_;
  std::string name_;
  CFreeTypeFace face_;
};
