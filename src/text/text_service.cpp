#include "text/text_service.h"

#include "platform/code_page.h"
#include "platform/system_fonts.h"
#include "text/font_state.h"

CTextService::CTextService(std::shared_ptr<CFontState> fonts) : fonts_(std::move(fonts)) {}

void CTextService::resetState(int encoding) {
  encoding_ = encoding;
  fonts_->reset(encoding);
}

std::optional<std::vector<CVarFontFace>> CTextService::fontFaces() { return japaneseFontFaces(encoding_); }

std::vector<CVarFontFace> japaneseFontFaces(int encoding) {
  std::vector<CVarFontFace> faces;
  for (const platform::CSystemFontFace& installed : platform::japaneseFonts()) {
    CVarFontFace face;
    face.name = CCodePage::fromUtf8(installed.family, encoding);
    if (face.name.empty()) continue;
    face.trueType = true;
    face.shiftJisCharset = true;
    face.fixedPitch = installed.fixedPitch;
    faces.push_back(std::move(face));
  }
  return faces;
}
