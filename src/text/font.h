#pragma once
// One kind of font: turns a character code into a glyph bitmap and its
// metrics. The renderer tries its kinds in order (font file, pre-rendered
// font, system font) and asks the first that opens. Main thread only.

#include <cstdint>
#include <string>

// A rasterised glyph. The bitmap belongs to the font and stays valid until
// its next call.
struct CGlyphBitmap {
  const std::uint8_t* bitmap = nullptr;  // null for a blank glyph
  int advance = 0;                       // horizontal advance, pixels
  int cellHeight = 0;                    // the font size
  int left = 0, top = 0;                 // bitmap place inside the cell
  int width = 0, rows = 0;
  int bytesPerPixel = 0;  // 1 coverage (or bits when monochrome), 4 BGRA
  int pitch = 0;          // bytes per bitmap row
  bool monochrome = false;  // one bit per pixel, most significant first
};

class CFont {
 public:
  virtual ~CFont() = default;
  // True on failure.
  virtual bool open(const std::string& face, int charset, std::uint8_t size, bool bold, bool italic,
                    bool monochrome) = 0;
  // The glyph of `code` (a double-byte code in Shift_JIS, UTF-16 in UTF-8),
  // with its place clamped into the cell and the advance and cell grown to
  // hold the bitmap. True when the font cannot produce it, or when its cell
  // would be wider or taller than kLargestGlyphSide (said through
  // glyphRefused).
  bool glyph(std::uint16_t code, CGlyphBitmap& out);

  // No size draws a glyph this large: a cell beyond it comes from a
  // damaged or hostile font, and painting it (with its shadow, outline and
  // atlas page) would cost far more memory than text ever needs.
  static constexpr int kLargestGlyphSide = 1024;

  std::uint8_t size() const { return size_; }
  int strikeoutSize() const { return strikeoutSize_; }
  int strikeoutRow() const { return strikeoutRow_; }
  int underlineSize() const { return underlineSize_; }
  int underlineRow() const { return underlineRow_; }
  void setEncoding(int encoding) { encoding_ = encoding; }
  int encoding() const { return encoding_; }

 protected:
  virtual bool rasterise(std::uint16_t code, CGlyphBitmap& out) = 0;
  // A glyph too large to draw was refused; why, for the font's log.
  virtual void glyphRefused(std::uint16_t /*code*/, const std::string& /*why*/) {}
  // Codes that stand for a space: 32, and the full-width space (0x3000;
  // 0x8140 in Shift_JIS).
  bool isFullWidthSpace(std::uint16_t code) const { return code == 0x3000 || (encoding_ == 0 && code == 0x8140); }
  // A glyph without pixels of the given advance.
  static void blank(CGlyphBitmap& out, int advance, int cellHeight);

  std::uint8_t size_ = 0;
  int strikeoutSize_ = 0, strikeoutRow_ = 0;
  int underlineSize_ = 0, underlineRow_ = 0;
  int encoding_ = 0;
};
