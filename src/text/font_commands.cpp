/*
 * Edits the text style of the current message layer, which lives in the text service's CFontState
 * as a current style and a stack. The opening tag changes the current style and records the result
 * on the stack; the closing tag drops the top entry and copies the one beneath back into the
 * current style.
 */
#include "text/font_commands.h"

#include "script/module_host.h"
#include "storage/game_text.h"
#include "text/font_state.h"
#include "text/text_declarations.h"
#include "text/text_service.h"

namespace {

constexpr const char* kUnmatchedFont = "対になるfontタグが見つかりません。";

void font(CTextService& text, const CArguments& arguments) {
  CFontState& state = text.fonts();
  const std::string& layer = text.currentLayerName();
  CTextLayerProperty& current = state.currentStyle(layer);
  CTextLayerProperty changed = current;
  changed.parse(arguments.block().parameters());
  current = changed;
  auto& stack = state.stack(layer);
  // With stack=0 the top entry is overwritten, so one closing tag also undoes this change. An
  // empty stack gets a push regardless, since back() needs an entry.
  if (stack.empty() || arguments.text("stack") != "0")
    stack.push_back(changed);
  else
    stack.back() = changed;
}

Keep closeFont(IInterpreter& engine, CTextService& text, const CArguments& arguments) {
  CFontState& state = text.fonts();
  const std::string& layer = text.currentLayerName();
  auto& stack = state.stack(layer);
  // The bottom entry is never popped, which keeps back() valid below: with two entries, one
  // closing tag succeeds and the next only logs.
  if (stack.size() <= 1) {
    engine.log(LOG_TRACE, engine.where(arguments.block()) + "[" + arguments.block().name() + "] " + gameText(kUnmatchedFont));
    return Keep::Nothing;
  }
  stack.pop_back();
  state.currentStyle(layer) = stack.back();
  return Keep::Tag;
}

void fontInit(CTextService& text) {
  CFontState& state = text.fonts();
  const std::string& layer = text.currentLayerName();
  state.currentStyle(layer) = state.defaultStyle();
  auto& stack = state.stack(layer);
  stack.clear();
  stack.push_back(state.defaultStyle());
}

}  // namespace

void registerFontCommands(CModuleHost& engine, const std::shared_ptr<CTextService>& text) {
  const auto enter = [&engine](const char* name, auto handler) { engine.registerCommand(textCommand(name), handler); };
  enter("font", [text](IInterpreter&, const CArguments& arguments, bool) { font(*text, arguments); });
  enter("/font", [text](IInterpreter& e, const CArguments& arguments, bool) { return closeFont(e, *text, arguments); });
  enter("fontinit", [text](IInterpreter&, const CArguments&, bool) { fontInit(*text); });
  // A layer that already has a current style keeps it; fontinit copies the new default in.
  enter("fontdefault", [text](IInterpreter&, const CArguments& arguments, bool) {
    text->fonts().defaultStyle().parse(arguments.block().parameters());
  });
}
