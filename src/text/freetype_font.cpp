/*
 * Opens a game file as a font and renders its glyphs through a CFreeTypeFace. open fetches the
 * bytes, shared by name, and sets the size; rasterise then converts each code to Unicode before
 * rendering. True means refusal throughout, which lets a caller try another font.
 */
#include "text/freetype_font.h"

#include <map>

#include "storage/whole_file.h"

namespace {

// The bytes of every font file in use, by name, shared while a font holds
// them.
std::map<std::string, std::weak_ptr<const std::vector<std::uint8_t>>>& sharedFiles() {
  static std::map<std::string, std::weak_ptr<const std::vector<std::uint8_t>>> files;
  return files;
}

CFreeTypeFace::TBuffer readFontFile(CFileFactory& factory, const std::string& name) {
  auto& shared = sharedFiles();
  auto it = shared.find(name);
  if (it != shared.end()) {
    // An expired entry falls through to a fresh read, which overwrites it below.
    if (auto bytes = it->second.lock()) return bytes;
  }
  std::shared_ptr<CFile> file = factory.create();
  if (!file || file->open(name)) return nullptr;
  auto bytes = std::make_shared<std::vector<std::uint8_t>>();
  const bool failed = readWholeFile(*file, *bytes);
  file->close();
  if (failed || bytes->empty()) return nullptr;
  shared[name] = bytes;
  return bytes;
}

}  // namespace

CFreeTypeFont::CFreeTypeFont(std::shared_ptr<CFileFactory> files, TFontLog log)
    : files_(std::move(files)), log_(std::move(log)) {}

bool CFreeTypeFont::open(const std::string& face, int /*charset*/, std::uint8_t size, bool bold, bool italic,
                         bool monochrome) {
  if (monochrome || face.empty() || !files_) return true;
  // A change of size or style alone skips the reading. A failed open leaves the face closed while
  // name_ keeps the old name, so isOpen must be tested too.
  if (!face_.isOpen() || face != name_) {
    CFreeTypeFace::TBuffer bytes = readFontFile(*files_, face);
    if (!bytes) return true;
    if (face_.open(std::move(bytes), 0)) {
      reportFontFile(log_, face, "FreeType does not read it as a font");
      return true;
    }
    name_ = face;
  }
  if (face_.setSize(size, bold, italic)) return true;
  size_ = size;
  return false;
}

bool CFreeTypeFont::rasterise(std::uint16_t code, CGlyphBitmap& out) {
  const std::uint32_t unicode = unicodeOf(code, encoding_);
  // A code the face has no glyph for would draw the missing-glyph box.
  if (unicode == 0 || (!face_.hasGlyph(unicode) && unicode != 32)) return true;
  return face_.render(unicode, false, out);
}

void CFreeTypeFont::glyphRefused(std::uint16_t code, const std::string& why) {
  // Shares the once-per-name limit with open, so only the first refused glyph of a file is logged.
  reportFontFile(log_, name_, "glyph " + std::to_string(code) + ": " + why);
}
