#include "text/text_module.h"

#include <memory>

#include "script/velmora.h"
#include "text/font_commands.h"
#include "text/font_state.h"
#include "text/text_service.h"

bool installTextModule(CVelmora& engine, const CModuleContext& /*context*/) {
  auto fonts = std::make_shared<CFontState>();
  fonts->reset(engine.encoding());
  registerFontCommands(engine, fonts);
  engine.services().install(std::shared_ptr<ITextService>(std::make_shared<CTextService>(fonts)));
  return false;
}

CTextService* textServiceOf(CVelmora& engine) { return dynamic_cast<CTextService*>(&engine.services().text()); }
