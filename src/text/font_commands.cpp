#include "text/font_commands.h"

#include "script/velmora.h"
#include "storage/game_text.h"
#include "text/font_state.h"

namespace {

constexpr const char* kUnmatchedFont = "対になるfontタグが見つかりません。";

void record(CVelmora& engine, CFontState& state, const CScriptBlock& block, bool replay) {
  if (!replay) state.replay(engine.modes().currentMessageLayer).push_back(block);
}

void font(CVelmora& engine, CFontState& state, const CScriptBlock& block, bool replay) {
  const std::string& layer = engine.modes().currentMessageLayer;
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
  record(engine, state, block, replay);
}

void closeFont(CVelmora& engine, CFontState& state, const CScriptBlock& block, bool replay) {
  const std::string& layer = engine.modes().currentMessageLayer;
  auto& stack = state.stack(layer);
  if (stack.size() <= 1) {
    engine.log(LOG_TRACE, engine.where(block) + "[" + block.name() + "] " + gameText(kUnmatchedFont));
    return;
  }
  stack.pop_back();
  state.currentStyle(layer) = stack.back();
  record(engine, state, block, replay);
}

void fontInit(CVelmora& engine, CFontState& state, const CScriptBlock& block, bool replay) {
  const std::string& layer = engine.modes().currentMessageLayer;
  state.currentStyle(layer) = state.defaultStyle();
  auto& stack = state.stack(layer);
  stack.clear();
  stack.push_back(state.defaultStyle());
  record(engine, state, block, replay);
}

}  // namespace

void registerFontCommands(CVelmora& engine, const std::shared_ptr<CFontState>& state) {
  engine.registerCommand("font", [state](CVelmora& e, const CScriptBlock& b, bool r) { font(e, *state, b, r); });
  engine.registerCommand("/font", [state](CVelmora& e, const CScriptBlock& b, bool r) { closeFont(e, *state, b, r); });
  engine.registerCommand("fontinit", [state](CVelmora& e, const CScriptBlock& b, bool r) { fontInit(e, *state, b, r); });
  engine.registerCommand("fontdefault",
                         [state](CVelmora&, const CScriptBlock& b, bool) { state->defaultStyle().parse(b.parameters()); });
}
