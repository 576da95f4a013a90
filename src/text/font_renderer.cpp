/*
 * Serves glyph images from a cache that all renderers share. setEncoding and setFont fix the state
 * that codeOf and glyphSurface then work from; until a setFont has succeeded, glyphSurface returns
 * empty results. On a cache miss the selected font supplies a bitmap, the atlas for its size
 * supplies a place, and the glyph is painted there and stored under a key of face, colours, size,
 * style and code.
 */
#include "text/font_renderer.h"

#include <map>
#include <unordered_map>

#include "platform/code_page.h"
#include "render/pixel_format.h"
#include "render/surface.h"
#include "storage/encoding.h"
#include "text/glyph_painter.h"

namespace {

struct CGlyphKey {
  std::uint32_t face, colour, shadowColour, outlineColour, code;
  bool operator==(const CGlyphKey&) const = default;
};

// A collision costs only time, because operator== compares every field.
struct CGlyphKeyHash {
  std::size_t operator()(const CGlyphKey& k) const noexcept {
    std::uint64_t h = (std::uint64_t{k.face} << 32 | k.code) * 0x9E3779B97F4A7C15ull;
    h ^= (std::uint64_t{k.colour} << 32 | k.shadowColour) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    h ^= std::uint64_t{k.outlineColour} * 0xC2B2AE3D27D4EB4Full;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

// What every renderer shares for the life of the process: the glyph cache,
// the atlas of each size bucket, and the numbers that stand for face names
// in the cache keys.
struct CGlyphStore {
  std::unordered_map<CGlyphKey, CFontRenderer::CClippedSurface, CGlyphKeyHash> glyphs;
  std::map<int, std::unique_ptr<CFontRenderer::CAtlas>> atlases;
  std::unordered_map<std::string, std::uint32_t> faces;
  // The bytes of the atlases' pages.
  std::int64_t pageBytes = 0;
};

CGlyphStore& store() {
  static CGlyphStore shared;
  return shared;
}

}  // namespace

CFontRenderer::CAtlas::CAtlas(TSurfaceFactory factory) : factory_(std::move(factory)) {}

bool CFontRenderer::CAtlas::newPage(int width, int height) {
  std::shared_ptr<ISurface> page = factory_ ? factory_() : nullptr;
  // create returns true on failure. The old page_ and its cursor are replaced only after success,
  // so a failed attempt leaves the atlas as it was.
  if (!page || page->create(width, height, kPixelFormatAlpha, 0)) return false;
  page->lock();
  page->clear();
  page->unlock();
  page_ = std::move(page);
  bytes_ += std::int64_t{width} * height * 4;
  x_ = y_ = rowHeight_ = 0;
  return true;
}

CFontRenderer::CClippedSurface CFontRenderer::CAtlas::allocate(int width, int height) {
  CClippedSurface place;
  if (width <= 0 || height <= 0) return place;
  if (width > kPageSize || height > kPageSize) {
    // A page of its own: the shared page stays as it is.
    CAtlas own(factory_);
    // The page outlives the temporary atlas through place.surface; its bytes must be added here or
    // the cache limit would not see them.
    if (!own.newPage(width, height)) return place;
    bytes_ += own.bytes_;
    place.surface = own.page_;
    place.rect = CRect(0, 0, width, height);
    return place;
  }
  // Glyphs keep a one-pixel gap. With 24 x 24 glyphs, x_ runs 0, 25 and so on to 475; at 500 the
  // next would end at 524, past 512, so it starts a row at y_ = 25.
  if (page_ && x_ + width > kPageSize) {
    x_ = 0;
    y_ += rowHeight_ + 1;
    rowHeight_ = 0;
  }
  // Tested after the row change, which may have moved y_ too far down. The page left behind stays
  // alive through the glyphs that point to it.
  if (!page_ || y_ + height > kPageSize) {
    if (!newPage(kPageSize, kPageSize)) return place;
  }
  rowHeight_ = std::max(rowHeight_, height);
  place.surface = page_;
  place.rect = CRect(x_, y_, width, height);
  x_ += width + 1;
  return place;
}

CFontRenderer::CFontRenderer(std::vector<std::unique_ptr<CFont>> fonts, TSurfaceFactory factory)
    : fonts_(std::move(fonts)), factory_(std::move(factory)) {}

CFontRenderer::~CFontRenderer() = default;

void CFontRenderer::setEncoding(int encoding) {
  encoding_ = encoding;
  for (auto& font : fonts_) font->setEncoding(encoding);
}

bool CFontRenderer::setFont(const std::string& face, int charset, std::uint8_t size, bool bold, bool italic,
                            bool underline, bool strikeout, bool monochrome) {
  face_ = face;
  auto& faces = store().faces;
  // A known face keeps its number and a new one gets the next: 0, then 1. The table is not emptied
  // with the cache, because renderers hold on to their faceId_.
  faceId_ = faces.emplace(face, static_cast<std::uint32_t>(faces.size())).first->second;
  size_ = size;
  // Shadow and outline have their own setters, so they survive a font change; the other flags are
  // rebuilt from the arguments.
  const std::uint32_t drawing = flags_ & (kShadow | kOutline);
  flags_ = drawing | (bold ? kBold : 0) | (italic ? kItalic : 0) | (underline ? kUnderline : 0) |
           (strikeout ? kStrikeout : 0) | (monochrome ? kMonochrome : 0);
  for (auto& font : fonts_) {
    // open returns false on success, so the first candidate to do so ends the search.
    if (!font->open(face, charset, size, bold, italic, monochrome)) {
      selected_ = font.get();
      return false;
    }
  }
  return true;
}

void CFontRenderer::setShadow(bool on) { flags_ = on ? (flags_ | kShadow) : (flags_ & ~kShadow); }
void CFontRenderer::setOutline(bool on) { flags_ = on ? (flags_ | kOutline) : (flags_ & ~kOutline); }

std::uint16_t CFontRenderer::codeOf(std::string_view text, std::size_t* length) const {
  const std::size_t bytes = text.empty() ? 0 : characterLength(text, 0, encoding_);
  if (length) *length = bytes;
  if (bytes == 0) return 0;
  if (encoding_ == 2) {
    const std::u16string units = CCodePage::toUtf16(text.substr(0, bytes), 2);
    return units.empty() ? 0 : units[0];
  }
  const auto first = static_cast<unsigned char>(text[0]);
  // A single byte is its own code; the Shift_JIS pair 0x82 0xA0 becomes 0x82A0. Without the
  // unsigned casts, bytes above 0x7F could turn negative.
  if (bytes < 2) return first;
  return static_cast<std::uint16_t>(first << 8 | static_cast<unsigned char>(text[1]));
}

bool CFontRenderer::isBlank(std::uint16_t code) const {
  // 0x8140 is the wide space in Shift_JIS only, hence the encoding test.
  return code == 32 || code == 0x3000 || (encoding_ == 0 && code == 0x8140);
}

CFontRenderer::CClippedSurface CFontRenderer::glyphSurface(std::uint16_t code, std::uint32_t colour,
                                                           std::uint32_t shadowColour, std::uint32_t outlineColour) {
  if (!selected_ || code == 0) return {};
  CGlyphStore& shared = store();
  // The last field packs flags, size and code into separate bits: bold (0x01), size 24 and code
  // 0x41 give 0x01180041.
  const CGlyphKey key{faceId_, colour, shadowColour, outlineColour,
                      ((std::uint32_t{size_} | flags_ << 8) << 16) + code};
  if (auto hit = shared.glyphs.find(key); hit != shared.glyphs.end()) return hit->second;

  CGlyphBitmap glyph;
  // A failure is not cached, so the font is asked again next time.
  if (selected_->glyph(code, glyph)) return {};
  CGlyphPaint paint;
  paint.shadow = flags_ & kShadow;
  paint.outline = flags_ & kOutline;
  paint.underline = flags_ & kUnderline;
  paint.strikeout = flags_ & kStrikeout;
  paint.colour = colour;
  paint.shadowColour = shadowColour;
  paint.outlineColour = outlineColour;
  paint.underlineSize = selected_->underlineSize();
  paint.underlineRow = selected_->underlineRow();
  paint.strikeoutSize = selected_->strikeoutSize();
  paint.strikeoutRow = selected_->strikeoutRow();
  // Shadow needs one more pixel each way and outline two: a 24 x 24 cell with both takes 27 x 27.
  const int grow = (paint.shadow ? 1 : 0) + (paint.outline ? 2 : 0);
  const int width = glyph.advance + grow, height = glyph.cellHeight + grow;

  // A shared page is 512 * 512 * 4 bytes, or 1 MiB, so 64 of them reach the limit. The test must
  // come before the atlas reference is taken, as clearing the map would leave it dangling.
  if (shared.pageBytes >= kGlyphCacheBytes) {
    // Many glyphs (or large ones) were painted: start again rather than
    // hold all of them for good.
    shared.glyphs.clear();
    shared.atlases.clear();
    shared.pageBytes = 0;
  }
  // Sizes 16 to 23 share bucket 2, which keeps row heights similar and wastes less of a page.
  auto& atlas = shared.atlases[size_ / 8];
  if (!atlas) atlas = std::make_unique<CAtlas>(factory_);
  const std::int64_t before = atlas->bytes();
  CClippedSurface place = atlas->allocate(width, height);
  shared.pageBytes += atlas->bytes() - before;
  if (place.empty()) return {};
  // A blank still gets a place, whose rectangle carries its width; the pixels stay as the page was
  // cleared unless a line crosses them.
  if (!isBlank(code) || paint.underline || paint.strikeout) {
    place.surface->lock();
    paintGlyph(*place.surface, place.rect.getX(), place.rect.getY(), width, height, glyph, paint);
    place.surface->unlock();
  }
  shared.glyphs.emplace(key, place);
  return place;
}
