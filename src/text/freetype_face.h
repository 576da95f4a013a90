#pragma once
// One FreeType face at one pixel size, over a font file in memory or on
// disk, and the rendering of its glyphs. All faces share one FreeType
// library, made on first use and kept for the process; the faces opened on
// the same file share FreeType's face of it (its mapping and tables), each
// with its own size. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "text/font.h"

struct FT_FaceRec_;
struct FT_SizeRec_;

class CFreeTypeFace {
 public:
  using TBuffer = std::shared_ptr<const std::vector<std::uint8_t>>;

  CFreeTypeFace() = default;
  ~CFreeTypeFace();
  CFreeTypeFace(const CFreeTypeFace&) = delete;
  CFreeTypeFace& operator=(const CFreeTypeFace&) = delete;

  // Replaces the face with face `index` of the bytes (kept alive while the
  // face uses them) or of the file. True when FreeType rejects them.
  bool open(TBuffer bytes, int index);
  bool open(const std::string& path, int index);
  bool isOpen() const { return face_ != nullptr; }
  // Sets the pixel size (cell height = size) and the synthetic styles.
  // True when the size cannot be set (size 0, a bitmap font without it).
  bool setSize(std::uint8_t size, bool bold, bool italic);
  // Pixels from the top of the cell to the baseline.
  int ascent() const { return ascent_; }
  // Font units scaled to pixels at the current size, rounded.
  int pixels(long fontUnits) const;
  bool hasGlyph(std::uint32_t unicode) const;
  // Underline and strike-out thickness and first row (from the cell top)
  // at the current size.
  struct CLineMetrics {
    int underlineSize = 0, underlineRow = 0, strikeoutSize = 0, strikeoutRow = 0;
  };
  CLineMetrics lineMetrics() const;
  // Renders `unicode`: coverage bytes, or bits when `monochrome`. The
  // bitmap stays valid until the next render. True when FreeType fails.
  bool render(std::uint32_t unicode, bool monochrome, CGlyphBitmap& out);
  FT_FaceRec_* face() const { return face_; }

 private:
  struct CShared;
  void close();
  // Takes the shared face and gives it a size of this object's own.
  bool adopt(std::shared_ptr<CShared> shared);
  // Makes this object's size the one the shared face works at.
  void activate() const;

  std::shared_ptr<CShared> shared_;
  FT_FaceRec_* face_ = nullptr;
  FT_SizeRec_* ownSize_ = nullptr;
  std::uint8_t size_ = 0;
  int ascent_ = 0;
  bool bold_ = false, italic_ = false;
};

// The Unicode code point of an engine character code: codes of Shift_JIS
// (encoding 0) and EUC-JP (1) beyond ASCII are converted; UTF-8 codes are
// UTF-16 already. 0 when the code converts to nothing.
std::uint32_t unicodeOf(std::uint16_t code, int encoding);
