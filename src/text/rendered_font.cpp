/*
 * Supplies glyph bitmaps from a pre-rendered font file: open chooses the file and rasterise
 * decodes one record at a time. Both return true on failure. The file name is stored only when
 * open succeeds, and rasterise refuses to work without it. Bitmaps point into the shared work
 * surface, so one is valid only until the next record is decoded.
 */
#include "text/rendered_font.h"

#include "config/ini.h"
#include "render/image_problem.h"
#include "storage/whole_file.h"
#include "text/rendered_font_file.h"

CRenderedFont::CRenderedFont(std::shared_ptr<IImageLoader> loaders, std::shared_ptr<CFileFactory> files,
                             TFontLog log)
    : loaders_(std::move(loaders)), files_(std::move(files)), log_(std::move(log)) {}

bool CRenderedFont::open(const std::string& face, int /*charset*/, std::uint8_t size, bool /*bold*/, bool /*italic*/,
                         bool monochrome) {
  if (monochrome || face.empty() || !files_ || !loaders_) return true;
  // Face "Abc" at size 24 looks for Abc_24.rft.
  const std::string name = face + "_" + std::to_string(size) + ".rft";
  CRenderedFontFile file(files_);
  // Code 0 is the text header, which only version 3 files have in their index; for the others this
  // fails and the glyph of A is tried instead.
  if (!file.open(name, 0)) {
    std::string text;
    if (readWholeFile(file, text)) return true;
    CIni header;
    header.parse(text);
    strikeoutSize_ = header.getInt("FONT", "STRIKEOUT_SIZE", 0);
    strikeoutRow_ = header.getInt("FONT", "STRIKEOUT_POSITION", 0);
    underlineSize_ = header.getInt("FONT", "UNDERSCORE_SIZE", 0);
    underlineRow_ = header.getInt("FONT", "UNDERSCORE_POSITION", 0);
    colour_ = header.getBool("FONT", "COLOR_32", false);
  } else if (!file.open(name, 'A')) {
    // Without a header there are no line metrics, and the version tells whether the font is
    // coloured.
    strikeoutSize_ = strikeoutRow_ = underlineSize_ = underlineRow_ = 0;
    colour_ = file.colour();
  } else {
    std::shared_ptr<CFile> there = files_->create();
    // Only a file that opens but yields neither record is reported; a missing one fails silently.
    if (there && !there->open(name)) {
      reportFontFile(log_, name, "neither its header nor its glyph of \"A\" reads: damaged, or no pre-rendered font");
    }
    return true;
  }
  name_ = name;
  size_ = size;
  return false;
}

bool CRenderedFont::rasterise(std::uint16_t code, CGlyphBitmap& out) {
  if (name_.empty()) return true;
  CRenderedFontFile file(files_);
  if (file.open(name_, code)) {
    // The space lies in none of the index ranges, so it is made here, half the size rounded up: 13
    // wide at size 25.
    if (code == 32) {
      blank(out, (size_ + 1) / 2, size_);
      return false;
    }
    if (isFullWidthSpace(code)) {
      blank(out, size_, size_);
      return false;
    }
    return true;
  }
  {
    // A record is decoded only when its picture is of a size a glyph may
    // be: a huge one is refused from its header.
    const CPictureLimit limit(std::int64_t{kLargestGlyphSide} * kLargestGlyphSide * 4);
    if (loaders_->load(&work_, file)) {
      const std::string problem = takeImageProblem();
      if (!problem.empty()) glyphRefused(code, problem);
      return true;
    }
  }
  if (work_.getWidth() <= 0 || work_.getHeight() <= 0) return true;
  // The decoded image decides how its pixels are read: a colour record in a
  // coverage font (or the other way round) is still read correctly.
  out.bytesPerPixel = work_.getBytesPerPixel();
  out.bitmap = work_.getRow(0);
  out.advance = out.width = work_.getWidth();
  out.cellHeight = out.rows = work_.getHeight();
  out.pitch = work_.getPitch();
  return false;
}

void CRenderedFont::glyphRefused(std::uint16_t code, const std::string& why) {
  reportFontFile(log_, name_, "glyph " + std::to_string(code) + ": " + why);
}
