#include "text/freetype_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>

#include "platform/code_page.h"

namespace {

FT_Library library() {
  static FT_Library shared = [] {
    FT_Library made = nullptr;
    if (FT_Init_FreeType(&made)) made = nullptr;
    return made;
  }();
  return shared;
}

}  // namespace

CFreeTypeFace::~CFreeTypeFace() { close(); }

void CFreeTypeFace::close() {
  if (face_) FT_Done_Face(face_);
  face_ = nullptr;
  bytes_.reset();
  size_ = 0;
  ascent_ = 0;
}

bool CFreeTypeFace::open(TBuffer bytes, int index) {
  close();
  if (!library() || !bytes || bytes->empty()) return true;
  FT_Face made = nullptr;
  if (FT_New_Memory_Face(library(), bytes->data(), static_cast<FT_Long>(bytes->size()), index, &made)) return true;
  face_ = made;
  bytes_ = std::move(bytes);
  return false;
}

bool CFreeTypeFace::open(const std::string& path, int index) {
  close();
  if (!library()) return true;
  FT_Face made = nullptr;
  if (FT_New_Face(library(), path.c_str(), index, &made)) return true;
  face_ = made;
  return false;
}

bool CFreeTypeFace::setSize(std::uint8_t size, bool bold, bool italic) {
  if (!face_ || size == 0) return true;
  FT_Size_RequestRec request{};
  request.type = FT_SIZE_REQUEST_TYPE_CELL;
  request.width = 0;
  request.height = static_cast<FT_Long>(size) * 64;
  if (FT_Request_Size(face_, &request)) return true;
  size_ = size;
  bold_ = bold;
  italic_ = italic;
  ascent_ = face_->units_per_EM ? static_cast<int>(static_cast<long>(face_->ascender) * face_->size->metrics.y_ppem /
                                                   face_->units_per_EM)
                                : static_cast<int>(face_->size->metrics.ascender >> 6);
  return false;
}

int CFreeTypeFace::pixels(long fontUnits) const {
  if (!face_ || !face_->units_per_EM) return 0;
  return static_cast<int>(std::lround(static_cast<double>(fontUnits) * face_->size->metrics.y_ppem / face_->units_per_EM));
}

bool CFreeTypeFace::hasGlyph(std::uint32_t unicode) const { return face_ && FT_Get_Char_Index(face_, unicode) != 0; }

CFreeTypeFace::CLineMetrics CFreeTypeFace::lineMetrics() const {
  CLineMetrics lines;
  if (!face_ || size_ == 0) return lines;
  lines.underlineSize = std::max(1, pixels(face_->underline_thickness));
  lines.underlineRow = ascent_ - pixels(face_->underline_position);
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
    lines.strikeoutSize = std::max(1, pixels(os2->yStrikeoutSize));
    lines.strikeoutRow = ascent_ - pixels(os2->yStrikeoutPosition);
  } else {
    // Without the table: about a quarter of the size above the baseline.
    lines.strikeoutSize = lines.underlineSize;
    lines.strikeoutRow = ascent_ - (size_ + 2) / 4;
  }
  return lines;
}

bool CFreeTypeFace::render(std::uint32_t unicode, bool monochrome, CGlyphBitmap& out) {
  if (!face_ || size_ == 0) return true;
  const FT_Int32 target = monochrome ? FT_LOAD_TARGET_MONO : FT_LOAD_NO_HINTING;
  if (FT_Load_Char(face_, unicode, (bold_ || italic_) ? target : (target | FT_LOAD_RENDER))) return true;
  FT_GlyphSlot slot = face_->glyph;
  if (bold_ || italic_) {
    if (italic_) FT_GlyphSlot_Oblique(slot);
    if (bold_) FT_GlyphSlot_Embolden(slot);
    if (FT_Render_Glyph(slot, monochrome ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL)) return true;
  }
  const FT_Bitmap& bitmap = slot->bitmap;
  const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
  if (!mono && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.width > 0) return true;
  out.advance = static_cast<int>(slot->advance.x >> 6);
  out.cellHeight = size_;
  out.left = slot->bitmap_left;
  out.top = ascent_ - slot->bitmap_top;
  out.width = static_cast<int>(bitmap.width);
  out.rows = static_cast<int>(bitmap.rows);
  out.bytesPerPixel = 1;
  out.monochrome = mono;
  // Rows upwards (a negative pitch) are not produced by the renderers
  // used here; refuse them rather than read before the buffer.
  if (bitmap.pitch < 0) return true;
  out.pitch = bitmap.pitch;
  out.bitmap = bitmap.buffer;
  return false;
}

std::uint32_t unicodeOf(std::uint16_t code, int encoding) {
  if (encoding == 2 || code < 0x80) return code;
  std::string bytes;
  if (code > 0xFF) bytes += static_cast<char>(code >> 8);
  bytes += static_cast<char>(code & 0xFF);
  const std::u16string text = CCodePage::toUtf16(bytes, encoding);
  return text.empty() ? 0 : text[0];
}
