/*
 * Assembles a font renderer from the shared sources and sets its encoding before handing ownership
 * to the caller.
 */
#include "text/engine_fonts.h"

#include "text/freetype_font.h"
#include "text/rendered_font.h"
#include "text/system_font.h"

std::unique_ptr<CFontRenderer> makeFontRenderer(const CFontSources& sources, int encoding) {
  std::vector<std::unique_ptr<CFont>> fonts;
  // The order of these three entries is the order of preference.
  fonts.push_back(std::make_unique<CFreeTypeFont>(sources.files, sources.log));
  fonts.push_back(std::make_unique<CRenderedFont>(sources.loaders, sources.files, sources.log));
  fonts.push_back(std::make_unique<CSystemFont>(sources.log));
  auto renderer = std::make_unique<CFontRenderer>(std::move(fonts), sources.pages);
  renderer->setEncoding(encoding);
  return renderer;
}
