/*
 * Wires message text into the engine. install builds the font state, the message layers and one
 * text service over the display system, then registers the script commands against that service.
 * The service is also hooked into the page records, the display phase of each frame and the saved
 * state. A string shared between the service and the font loader carries the script position into
 * font error messages.
 */
#include "text/text_module.h"

#include <memory>

#include "display/display_system.h"
#include "display/effect_lists.h"
#include "render/engine_image_loaders.h"
#include "render/graphics_renderer.h"
#include "render/image_loaders.h"
#include "render/memory_surface.h"
#include "script/module_host.h"
#include "storage/file_factory.h"
#include "text/engine_fonts.h"
#include "text/font_commands.h"
#include "text/font_state.h"
#include "text/backlog_commands.h"
#include "text/glyph_layers.h"
#include "text/link_commands.h"
#include "text/message_commands.h"
#include "text/text_declarations.h"
#include "text/text_service.h"

namespace {

// Message layers over the engine's display.
std::unique_ptr<CMessageLayers> makeMessageLayers(const std::shared_ptr<CDisplaySystem>& display,
                                                  IInterpreter& interpreter,
                                                  const std::shared_ptr<std::string>& fontPlace) {
  CFontSources sources;
  sources.files = std::make_shared<CFileFactory>();
  sources.loaders = makeEngineImageLoaders();
  sources.pages = [] { return std::make_shared<CSurface>(); };
  IInterpreter* raw = &interpreter;
  // The shared string is read when an error is logged, not when this lambda is made, so the
  // message carries whatever position the text service has put there by then.
  sources.log = [raw, fontPlace](const std::string& text) { raw->log(LOG_ERROR, *fontPlace + text); };
  CTextLayer::TLayerFactory factory = makeGlyphLayerFactory(display->getRenderer());
  CLinkableTextLayer::TOverlayFactory overlays = makeLinkOverlayFactory(display->getRenderer());
  // The encoding is asked for at each call, so a layer made after it changes gets a renderer and
  // line breaking for the new one. The interpreter is held as a plain pointer and must outlive
  // this factory.
  auto create = [sources, factory, overlays, raw]() -> std::shared_ptr<CTextLayer> {
    return std::make_shared<CLinkableTextLayer>(makeFontRenderer(sources, raw->encoding()), factory, raw->encoding(),
                                                overlays);
  };
  return std::make_unique<CMessageLayers>(display.get(), create);
}

bool install(CModuleHost& host, const CModuleContext& /*context*/) {
  CEngineServices& services = host.services();
  const std::shared_ptr<CDisplaySystem> display = services.share<CDisplaySystem>();
  auto fonts = std::make_shared<CFontState>();
  fonts->reset(host.interpreter().encoding());
  auto fontPlace = std::make_shared<std::string>();
  auto text = std::make_shared<CTextService>(fonts, host.interpreter(), services,
                                             makeMessageLayers(display, host.interpreter(), fontPlace),
                                             services.find<CEffectLists>());
  // This callback and the two below hold a plain pointer, so the service must stay alive as long
  // as the host or the display can call them.
  host.keepRecords(ReplayRecord::Page, [raw = text.get()](const CArguments& command) { raw->keepWithPage(command.block()); });
  text->setFontPlace(fontPlace);
  registerFontCommands(host, text);
  registerMessageCommands(host, text);
  registerLinkCommands(host, text);
  registerBacklogCommands(host, text);
  display->setMessageLayerFinder([raw = text.get()](const std::string& name) -> std::shared_ptr<IDisplayObject> {
    return raw->layers() ? raw->layers()->share(name) : nullptr;
  });
  host.frameParticipants().add(FramePhase::Display, [raw = text.get()](uint32_t now) { raw->advanceTime(now); });
  host.stateParticipants().add(text);
  // One object is provided under two keys, so users of the interface and of the full class share
  // the same state. The module's record below names both.
  services.provide<ITextService>(text);
  services.provide<CTextService>(text);
  return false;
}

}  // namespace

const CEngineModule kTextModule{
    "text",
    install,
    {CServiceKey::of<ITextService>("the text service"), CServiceKey::of<CTextService>("the message layers")},
    {CServiceKey::of<CDisplaySystem>("the display system"), CServiceKey::of<CEffectLists>("the text effect lists")},
    textCommands(),
};

CTextService* textServiceOf(const CEngineServices& services) { return services.find<CTextService>(); }
