#include "text/font_commands.h"

#include "script/module_host.h"
#include "storage/game_text.h"
#include "text/font_state.h"
#include "text/text_service.h"

namespace {

constexpr const char* kUnmatchedFont = "対になるfontタグが見つかりません。";

void record(CTextService& text, const CScriptBlock& block, bool replay) {
  if (!replay) text.fonts().replay(text.currentLayerName()).push_back(block);
}

void font(CTextService& text, const CScriptBlock& block, bool replay) {
  CFontState& state = text.fonts();
  const std::string& layer = text.currentLayerName();
  CTextLayerProperty& current = state.currentStyle(layer);
  CTextLayerProperty changed = current;
  changed.parse(block.parameters());
  current = changed;
  auto& stack = state.stack(layer);
  const std::string* keep = block.find("stack");
  if (stack.empty() || !keep || *keep != "0")
    stack.push_back(changed);
  else
    stack.back() = changed;
  record(text, block, replay);
}

void closeFont(IInterpreter& engine, CTextService& text, const CScriptBlock& block, bool replay) {
  CFontState& state = text.fonts();
  const std::string& layer = text.currentLayerName();
  auto& stack = state.stack(layer);
  if (stack.size() <= 1) {
    engine.log(LOG_TRACE, engine.where(block) + "[" + block.name() + "] " + gameText(kUnmatchedFont));
    return;
  }
  stack.pop_back();
  state.currentStyle(layer) = stack.back();
  record(text, block, replay);
}

void fontInit(CTextService& text, const CScriptBlock& block, bool replay) {
  CFontState& state = text.fonts();
  const std::string& layer = text.currentLayerName();
  state.currentStyle(layer) = state.defaultStyle();
  auto& stack = state.stack(layer);
  stack.clear();
  stack.push_back(state.defaultStyle());
  record(text, block, replay);
}

}  // namespace

void registerFontCommands(CModuleHost& engine, const std::shared_ptr<CTextService>& text) {
  engine.registerCommand("font", [text](IInterpreter&, const CScriptBlock& b, bool r) { font(*text, b, r); });
  engine.registerCommand("/font", [text](IInterpreter& e, const CScriptBlock& b, bool r) { closeFont(e, *text, b, r); });
  engine.registerCommand("fontinit", [text](IInterpreter&, const CScriptBlock& b, bool r) { fontInit(*text, b, r); });
  engine.registerCommand("fontdefault", [text](IInterpreter&, const CScriptBlock& b, bool) {
    text->fonts().defaultStyle().parse(b.parameters());
  });
}
