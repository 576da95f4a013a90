#pragma once
// Turns a character under a face, size and style into a small image inside
// a shared 512 x 512 atlas page. The renderer holds its candidate fonts in
// the order they are tried; the first that opens the face serves it. Every
// distinct glyph (face, colours, size, style, code) is painted once and
// then served from the glyph cache, until the cache's pages reach
// kGlyphCacheBytes: then it starts again empty (what is shown keeps its
// own copies). Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/rect.h"
#include "text/font.h"

class ISurface;

class CFontRenderer {
 public:
  // Makes an atlas page (any 32-bit surface the renderer can draw).
  using TSurfaceFactory = std::function<std::shared_ptr<ISurface>()>;

  // Style flags.
  static constexpr std::uint32_t kBold = 0x01;
  static constexpr std::uint32_t kItalic = 0x02;
  static constexpr std::uint32_t kUnderline = 0x04;
  static constexpr std::uint32_t kStrikeout = 0x08;
  static constexpr std::uint32_t kShadow = 0x10;
  static constexpr std::uint32_t kOutline = 0x20;
  static constexpr std::uint32_t kMonochrome = 0x40;

  static constexpr std::int64_t kGlyphCacheBytes = std::int64_t{64} << 20;

  // A glyph's rectangle in its page; no surface for a glyph that draws
  // nothing.
  class CClippedSurface {
   public:
    virtual ~CClippedSurface() = default;
    std::shared_ptr<ISurface> surface;
    CRect rect;
    bool empty() const { return !surface; }
  };

  // The pages of one size bucket: rows of glyphs left to right, a new
  // page when one is full.
  class CAtlas {
   public:
    static constexpr int kPageSize = 512;
    explicit CAtlas(TSurfaceFactory factory);
    virtual ~CAtlas() = default;
    // A transparent width x height place; an empty result when no page can
    // be made. A glyph larger than a page gets a page of its own size.
    CClippedSurface allocate(int width, int height);
    // The bytes of every page this atlas made (own pages included).
    std::int64_t bytes() const { return bytes_; }

   private:
    bool newPage(int width, int height);

    TSurfaceFactory factory_;
    std::int64_t bytes_ = 0;
    std::shared_ptr<ISurface> page_;
    int x_ = 0, y_ = 0, rowHeight_ = 0;
  };

  CFontRenderer(std::vector<std::unique_ptr<CFont>> fonts, TSurfaceFactory factory);
  virtual ~CFontRenderer();

  void setEncoding(int encoding);
  // Opens the face with the first candidate that takes it. True when none
  // does; the font selected before stays selected.
  bool setFont(const std::string& face, int charset, std::uint8_t size, bool bold, bool italic, bool underline,
               bool strikeout, bool monochrome);
  const std::string& face() const { return face_; }
  std::uint8_t size() const { return size_; }
  bool bold() const { return flags_ & kBold; }
  bool italic() const { return flags_ & kItalic; }
  bool underline() const { return flags_ & kUnderline; }
  bool strikeout() const { return flags_ & kStrikeout; }
  void setShadow(bool on);
  void setOutline(bool on);
  // The font that serves the current face; null before one opened.
  CFont* selectedFont() const { return selected_; }

  // The code of the character that starts `text` (a double-byte code in
  // Shift_JIS and EUC-JP, the first UTF-16 unit in UTF-8) and its length
  // in bytes; 0 and 0 for empty text.
  std::uint16_t codeOf(std::string_view text, std::size_t* length = nullptr) const;
  // The glyph of `code` in the colours (0xRRGGBB).
  CClippedSurface glyphSurface(std::uint16_t code, std::uint32_t colour, std::uint32_t shadowColour,
                               std::uint32_t outlineColour);

 private:
  bool isBlank(std::uint16_t code) const;

  std::vector<std::unique_ptr<CFont>> fonts_;
  TSurfaceFactory factory_;
  CFont* selected_ = nullptr;
  int encoding_ = 0;
  std::string face_;
  std::uint32_t faceId_ = 0;
  std::uint8_t size_ = 0;
  std::uint32_t flags_ = 0;
};
