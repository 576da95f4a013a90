#include "text/text_module.h"

#include <memory>

#include "display/display_module.h"
#include "display/display_service.h"
#include "display/display_system.h"
#include "render/engine_image_loaders.h"
#include "render/graphics_renderer.h"
#include "render/image_loaders.h"
#include "render/memory_surface.h"
#include "script/velmora.h"
#include "storage/file_factory.h"
#include "text/engine_fonts.h"
#include "text/font_commands.h"
#include "text/font_state.h"
#include "text/glyph_layers.h"
#include "text/message_commands.h"
#include "text/text_service.h"

namespace {

// Message layers over the engine's display; none without one.
std::unique_ptr<CMessageLayers> makeMessageLayers(CVelmora& engine) {
  CDisplaySystem* display = displaySystemOf(engine);
  if (!display) return nullptr;
  CFontSources sources;
  sources.files = std::make_shared<CFileFactory>();
  sources.loaders = makeEngineImageLoaders();
  sources.pages = [] { return std::make_shared<CSurface>(); };
  CVelmora* raw = &engine;
  sources.log = [raw](const std::string& text) { raw->log(LOG_ERROR, text); };
  CTextLayer::TLayerFactory factory = makeGlyphLayerFactory(display->getRenderer());
  auto create = [sources, factory, raw]() {
    return std::make_shared<CTextLayer>(makeFontRenderer(sources, raw->encoding()), factory, raw->encoding());
  };
  return std::make_unique<CMessageLayers>(display, create);
}

}  // namespace

bool installTextModule(CVelmora& engine, const CModuleContext& /*context*/) {
  auto fonts = std::make_shared<CFontState>();
  fonts->reset(engine.encoding());
  registerFontCommands(engine, fonts);
  auto* display = dynamic_cast<CDisplayService*>(&engine.services().display());
  auto text = std::make_shared<CTextService>(fonts, &engine, makeMessageLayers(engine),
                                             display ? display->effectLists() : nullptr);
  registerMessageCommands(engine, text);
  if (CDisplaySystem* system = displaySystemOf(engine)) {
    system->setMessageLayerFinder([raw = text.get()](const std::string& name) -> std::shared_ptr<IDisplayObject> {
      return raw->layers() ? raw->layers()->share(name) : nullptr;
    });
  }
  engine.frameParticipants().add(FramePhase::Display, [raw = text.get()](uint32_t now) { raw->advanceTime(now); });
  engine.services().install(std::shared_ptr<ITextService>(text));
  return false;
}

CTextService* textServiceOf(CVelmora& engine) { return dynamic_cast<CTextService*>(&engine.services().text()); }
