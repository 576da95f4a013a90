/*
 * Finds and loads a system font for a requested face and turns its glyphs into bitmaps for the
 * CFont base. open looks the mapped name up, falls back to a Japanese face, then loads the file,
 * sets the size and measures the spaces; rasterise needs those results and fails until a face is
 * open. Both return true on failure.
 */
#include "text/system_font.h"

#include <algorithm>
#include <set>

#include "platform/code_page.h"
#include "platform/system_fonts.h"
#include "text/system_face_names.h"

namespace {

// Face names whose fallback was already reported.
std::set<std::string>& reportedFallbacks() {
  static std::set<std::string> names;
  return names;
}

// Face names longer than any real family are not looked up.
constexpr std::size_t kLongestFaceName = 256;

}  // namespace

CSystemFont::CSystemFont(std::function<void(const std::string&)> log) : log_(std::move(log)) {}

bool CSystemFont::open(const std::string& face, int /*charset*/, std::uint8_t size, bool bold, bool italic,
                       bool monochrome) {
  if (size == 0) return true;
  const std::string name = face.size() > kLongestFaceName ? std::string() : CCodePage::toUtf8(face, encoding_);
  std::optional<platform::CSystemFontFace> found = platform::findFontFamily(systemFamilyFor(name));
  if (!found) {
    found = platform::findJapaneseFont(isMinchoFace(name));
    if (!found) return true;
    // insert tells whether the name is new. The set is a function static, so the notice appears
    // once per name across all instances.
    if (log_ && reportedFallbacks().insert(face).second) {
      // A name too long to look up is still shown, cut short.
      const std::string shown =
          face.size() > kLongestFaceName ? CCodePage::toUtf8(face.substr(0, 64), encoding_) + "..." : name;
      log_(CCodePage::fromUtf8("system font \"" + shown + "\" not found; using \"" + found->family + "\"", encoding_));
    }
  }
  // A change of size or style alone keeps the loaded file; path_ and index_ change only after a
  // successful open.
  if (!face_.isOpen() || found->file != path_ || found->index != index_) {
    if (face_.open(found->file, found->index)) return true;
    path_ = found->file;
    index_ = found->index;
  }
  if (face_.setSize(size, bold, italic)) return true;
  size_ = size;
  monochrome_ = monochrome;
  readMetrics();
  return false;
}

void CSystemFont::readMetrics() {
  const CFreeTypeFace::CLineMetrics lines = face_.lineMetrics();
  underlineSize_ = lines.underlineSize;
  underlineRow_ = lines.underlineRow;
  strikeoutSize_ = lines.strikeoutSize;
  strikeoutRow_ = lines.strikeoutRow;
  // Half the size rounded up, 15 giving 8, stands in when the font has no usable glyph for the
  // space.
  space_ = (size_ + 1) / 2;
  CGlyphBitmap space;
  if (!face_.render(32, false, space) && space.advance > 0) space_ = space.advance;
  fullWidthSpace_ = 2 * space_;
}

bool CSystemFont::rasterise(std::uint16_t code, CGlyphBitmap& out) {
  if (!face_.isOpen()) return true;
  const std::uint32_t unicode = unicodeOf(code, encoding_);
  const bool space = code == 32, fullWidth = isFullWidthSpace(code);
  // A glyph that is missing, fails to render or has no pixels falls through; then the two spaces
  // still yield a blank, and other codes fail.
  if (unicode != 0 && face_.hasGlyph(unicode) && !face_.render(unicode, monochrome_, out) && out.width > 0 &&
      out.rows > 0)
    return out.advance < 1;
  if (space || fullWidth) {
    blank(out, space ? space_ : fullWidthSpace_, size_);
    return false;
  }
  return true;
}
