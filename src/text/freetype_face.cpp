/*
 * Opens outline fonts through FreeType and turns characters into glyph bitmaps and line metrics.
 * The library is loaded at run time and called through a table of function pointers. Faces opened
 * by path are shared between objects, while each object owns an FT_Size; FreeType works with the
 * size active on the face, so an object activates its own before it measures or draws. The order
 * is open, setSize, then render or the metrics. open, setSize and render return true on failure.
 */
#include "text/freetype_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "geometry/saturate.h"
#include "platform/code_page.h"
#include "platform/shared_library.h"

namespace {

// FreeType, opened the first time a face is: a game that shows no text
// yet, or only pre-rendered fonts, does not load it. One library for every
// face, kept for the process.
struct CFreeTypeApi {
  FT_Library library = nullptr;
  // decltype takes each signature from the FreeType headers without making a link-time reference
  // to the function.
  decltype(&FT_Done_Face) doneFace;
  decltype(&FT_New_Memory_Face) newMemoryFace;
  decltype(&FT_New_Face) newFace;
  decltype(&FT_Request_Size) requestSize;
  decltype(&FT_Get_Char_Index) charIndex;
  decltype(&FT_Get_Sfnt_Table) sfntTable;
  decltype(&FT_Load_Char) loadChar;
  decltype(&FT_GlyphSlot_Oblique) oblique;
  decltype(&FT_GlyphSlot_Embolden) embolden;
  decltype(&FT_Render_Glyph) renderGlyph;
  decltype(&FT_New_Size) newSize;
  decltype(&FT_Done_Size) doneSize;
  decltype(&FT_Activate_Size) activateSize;
};

// nullptr when FreeType cannot be loaded or started.
const CFreeTypeApi* freeType() {
  static platform::CSharedLibrary library("libfreetype.so.6", "Text in outline fonts");
  // Runs once per process: a failed load is remembered and not tried again.
  static const CFreeTypeApi api = [] {
    // The entries must follow the order of the fields. Two with the same signature, such as
    // oblique and embolden, could be swapped without a compile error.
    CFreeTypeApi made{nullptr,
                      VELMORA_LIBRARY_FUNCTION(library, FT_Done_Face),
                      VELMORA_LIBRARY_FUNCTION(library, FT_New_Memory_Face),
                      VELMORA_LIBRARY_FUNCTION(library, FT_New_Face),
                      VELMORA_LIBRARY_FUNCTION(library, FT_Request_Size),
                      VELMORA_LIBRARY_FUNCTION(library, FT_Get_Char_Index),
                      VELMORA_LIBRARY_FUNCTION(library, FT_Get_Sfnt_Table),
                      VELMORA_LIBRARY_FUNCTION(library, FT_Load_Char),
                      VELMORA_LIBRARY_FUNCTION(library, FT_GlyphSlot_Oblique),
                      VELMORA_LIBRARY_FUNCTION(library, FT_GlyphSlot_Embolden),
                      VELMORA_LIBRARY_FUNCTION(library, FT_Render_Glyph),
                      VELMORA_LIBRARY_FUNCTION(library, FT_New_Size),
                      VELMORA_LIBRARY_FUNCTION(library, FT_Done_Size),
                      VELMORA_LIBRARY_FUNCTION(library, FT_Activate_Size)};
    const auto init = VELMORA_LIBRARY_FUNCTION(library, FT_Init_FreeType);
    // complete() is tested first, so init is not called when a function was not found.
    if (!library.complete() || init(&made.library) != 0) made.library = nullptr;
    return made;
  }();
  return api.library ? &api : nullptr;
}

// FreeType for a face already open, which it loaded.
const CFreeTypeApi& ft() { return *freeType(); }

}  // namespace

// FreeType's face of a file, or of bytes in memory (kept while it lives).
struct CFreeTypeFace::CShared {
  FT_Face face = nullptr;
  TBuffer bytes;
  // The body runs before the members are destroyed, so FreeType lets go of the face while the
  // bytes it reads from still exist.
  ~CShared() {
    if (face) ft().doneFace(face);
  }
};

namespace {

// The faces of files in use, by path and index: a file opened again (by
// every message layer, say) is not mapped again.
std::map<std::pair<std::string, int>, std::weak_ptr<void>>& openFiles() {
  // The pointers are weak: the map finds a face in use but does not keep it open. An expired entry
  // stays and is filled again by the next open.
  static std::map<std::pair<std::string, int>, std::weak_ptr<void>> files;
  return files;
}

}  // namespace

CFreeTypeFace::~CFreeTypeFace() { close(); }

void CFreeTypeFace::close() {
  // The size goes before the face: FT_Done_Face also frees the sizes of its face, which would
  // leave ownSize_ dangling.
  if (ownSize_) ft().doneSize(ownSize_);
  ownSize_ = nullptr;
  face_ = nullptr;
  shared_.reset();
  size_ = 0;
  ascent_ = 0;
}

bool CFreeTypeFace::adopt(std::shared_ptr<CShared> shared) {
  FT_Size size = nullptr;
  // On failure the members stay as close() left them, and the face is freed unless another object
  // shares it.
  if (ft().newSize(shared->face, &size)) return true;
  shared_ = std::move(shared);
  face_ = shared_->face;
  ownSize_ = size;
  return false;
}

void CFreeTypeFace::activate() const {
  // Another object on the same face may have activated its own size since the last call.
  if (ownSize_ && face_->size != ownSize_) ft().activateSize(ownSize_);
}

bool CFreeTypeFace::open(TBuffer bytes, int index) {
  close();
  const CFreeTypeApi* api = freeType();
  if (!api || !bytes || bytes->empty()) return true;
  auto shared = std::make_shared<CShared>();
  if (api->newMemoryFace(api->library, bytes->data(), static_cast<FT_Long>(bytes->size()), index, &shared->face)) {
    // Keeps the destructor from handing a face that never opened to FT_Done_Face.
    shared->face = nullptr;
    return true;
  }
  shared->bytes = std::move(bytes);
  return adopt(std::move(shared));
}

bool CFreeTypeFace::open(const std::string& path, int index) {
  close();
  const CFreeTypeApi* api = freeType();
  if (!api) return true;
  std::weak_ptr<void>& known = openFiles()[{path, index}];
  if (auto shared = std::static_pointer_cast<CShared>(known.lock())) return adopt(std::move(shared));
  auto shared = std::make_shared<CShared>();
  if (api->newFace(api->library, path.c_str(), index, &shared->face)) {
    shared->face = nullptr;
    return true;
  }
  // Recorded only after success, so a file that failed is tried again next time.
  known = shared;
  return adopt(std::move(shared));
}

bool CFreeTypeFace::setSize(std::uint8_t size, bool bold, bool italic) {
  if (!face_ || size == 0) return true;
  activate();
  FT_Size_RequestRec request{};
  // A cell request scales the font so that ascender to descender fills the height, not the em
  // square. Sizes are in 1/64 pixel: 20 becomes 1280.
  request.type = FT_SIZE_REQUEST_TYPE_CELL;
  request.width = 0;
  request.height = static_cast<FT_Long>(size) * 64;
  if (ft().requestSize(face_, &request)) return true;
  size_ = size;
  bold_ = bold;
  italic_ = italic;
  // With an ascender of 880 in 1000 units and 20 pixels per em, the ascent is 17.6, cut to 17. A
  // face without units per em, as bitmap fonts have, gives its ascender in 1/64 pixel instead.
  ascent_ = face_->units_per_EM ? static_cast<int>(static_cast<long>(face_->ascender) * face_->size->metrics.y_ppem /
                                                   face_->units_per_EM)
                                : static_cast<int>(face_->size->metrics.ascender >> 6);
  return false;
}

int CFreeTypeFace::pixels(long fontUnits) const {
  if (!face_ || !face_->units_per_EM) return 0;
  activate();
  return static_cast<int>(std::lround(static_cast<double>(fontUnits) * face_->size->metrics.y_ppem / face_->units_per_EM));
}

bool CFreeTypeFace::hasGlyph(std::uint32_t unicode) const { return face_ && ft().charIndex(face_, unicode) != 0; }

CFreeTypeFace::CLineMetrics CFreeTypeFace::lineMetrics() const {
  CLineMetrics lines;
  if (!face_ || size_ == 0) return lines;
  // At least one pixel, or a thin line would vanish. Font positions count up from the baseline and
  // rows count down from the cell's top: with ascent 17 and an underline at -3 pixels the row is
  // 20, which a cell of 20 with a one pixel line holds to 19.
  lines.underlineSize = std::max(1, pixels(face_->underline_thickness));
  // Glyphs are painted in a cell of the size's height: a font whose
  // underline lies just below that (common at small sizes) would lose it.
  lines.underlineRow = std::min(ascent_ - pixels(face_->underline_position),
                                std::max(0, static_cast<int>(size_) - lines.underlineSize));
  const auto* os2 = static_cast<const TT_OS2*>(ft().sfntTable(face_, FT_SFNT_OS2));
  // FreeType marks a missing OS/2 table with version 0xFFFF.
  if (os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
    lines.strikeoutSize = std::max(1, pixels(os2->yStrikeoutSize));
    lines.strikeoutRow = ascent_ - pixels(os2->yStrikeoutPosition);
  } else {
    // Without the table: about a quarter of the size above the baseline.
    lines.strikeoutSize = lines.underlineSize;
    // For size 20 this is 22 / 4 = 5 rows above the baseline; with ascent 17 that is row 12.
    lines.strikeoutRow = ascent_ - (size_ + 2) / 4;
  }
  return lines;
}

bool CFreeTypeFace::render(std::uint32_t unicode, bool monochrome, CGlyphBitmap& out) {
  if (!face_ || size_ == 0) return true;
  activate();
  const FT_Int32 target = monochrome ? FT_LOAD_TARGET_MONO : FT_LOAD_NO_HINTING;
  // Slant and weight change the outline, so these styles load it unrendered and render it
  // afterwards. A character the font lacks loads the missing-glyph shape without an error;
  // hasGlyph tells the two apart.
  if (ft().loadChar(face_, unicode, (bold_ || italic_) ? target : (target | FT_LOAD_RENDER))) return true;
  FT_GlyphSlot slot = face_->glyph;
  if (bold_ || italic_) {
    if (italic_) ft().oblique(slot);
    if (bold_) ft().embolden(slot);
    if (ft().renderGlyph(slot, monochrome ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL)) return true;
  }
  const FT_Bitmap& bitmap = slot->bitmap;
  const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
  // Other pixel modes are refused, but a glyph without width, such as a space, passes in any mode.
  if (!mono && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.width > 0) return true;
  out.advance = static_cast<int>(slot->advance.x >> 6);
  out.cellHeight = size_;
  out.left = slot->bitmap_left;
  // bitmap_top is the height above the baseline: with ascent 17 and a top of 15 the bitmap starts
  // at row 2. A glyph rising above the ascent gives a negative row.
  out.top = saturatedInt(std::int64_t{ascent_} - slot->bitmap_top);
  out.width = static_cast<int>(bitmap.width);
  out.rows = static_cast<int>(bitmap.rows);
  out.bytesPerPixel = 1;
  out.monochrome = mono;
  // Rows upwards (a negative pitch) are not produced by the renderers
  // used here; refuse them rather than read before the buffer.
  if (bitmap.pitch < 0) return true;
  out.pitch = bitmap.pitch;
  // The buffer belongs to the face's glyph slot, so the next load on this face overwrites it, even
  // one by another object sharing the face.
  out.bitmap = bitmap.buffer;
  return false;
}

// UTF-16 units and ASCII pass through unchanged. Other codes are split into bytes, high byte
// first, and converted: 0x8140 in Shift_JIS becomes the bytes 81 40 and then U+3000. The result is
// 0 when the conversion yields nothing.
std::uint32_t unicodeOf(std::uint16_t code, int encoding) {
  if (encoding == 2 || code < 0x80) return code;
  std::string bytes;
  if (code > 0xFF) bytes += static_cast<char>(code >> 8);
  bytes += static_cast<char>(code & 0xFF);
  const std::u16string text = CCodePage::toUtf16(bytes, encoding);
  return text.empty() ? 0 : text[0];
}
