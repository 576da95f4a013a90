/*
 * Carries out the script tags that shape message text: line and page breaks, ruby, line-breaking
 * rules, indents, click glyphs and the choice of message layer. The handlers keep no state of
 * their own; they work on the shared text service, so an opening tag and its closing tag meet
 * through the ruby group or the layer stack held there. Both chgmsg and its closing tag end in
 * switchTo, which keeps layer, fonts and script variable in step.
 */
#include "text/message_commands.h"

#include "script/module_host.h"
#include "script/velmora_variables.h"
#include "storage/game_text.h"
#include <random>

#include "text/font_state.h"
#include "text/text_declarations.h"
#include "text/text_service.h"

namespace {

constexpr const char* kRubyTwice = "rubyタグは二重にできません。";
constexpr const char* kRubyUnmatched = "対になるrubyタグが見つかりません。";
constexpr const char* kLayerChanged = "メッセージレイヤーが %s に変更されました。";
constexpr const char* kChgmsgUnmatched = "対になるchgmsgタグが見つかりません。現在のメッセージレイヤーは %s です。";

// Only the first %s is filled in, and a text without one comes back unchanged. The name is
// inserted after gameText, so it does not pass through that call itself.
std::string replaceName(const char* pattern, const std::string& name) {
  std::string text = gameText(pattern);
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, name);
  return text;
}

std::string tagPlace(IInterpreter& e, const CScriptBlock& block) { return e.where(block) + "[" + block.name() + "] "; }

// The page is over: what it kept goes with it (keepWithPage), and the next
// one starts from the styles in force now.
Keep newPage(IInterpreter& e, CTextService& text, const CArguments& arguments, bool replay) {
  if (!text.currentLayer()) return Keep::Nothing;
  // On replay the page is not ended again; only the new one is begun.
  if (!replay) {
    // The tag's own backlog value wins over the general setting, and anything other than "0" keeps
    // the page.
    const bool keep = arguments.has("backlog") ? arguments.text("backlog") != "0" : text.backlogSettings().write;
    text.endPage(keep);
  }
  text.newPage(e.isSkipping());
  return Keep::Tag;
}

Keep closeRuby(IInterpreter& e, CTextService& text, const CScriptBlock& block) {
  CTextService::CRubyGroup& group = text.ruby();
  if (!group.open) {
    e.log(LOG_ERROR, tagPlace(e, block) + gameText(kRubyUnmatched));
    return Keep::Nothing;
  }
  const CTextService::CFontPlace fontsAt = text.fontsUsedAt(block);
  CTextLayer* layer = text.currentLayer();
  // Base and ruby go in as one unit, so the layer accepts or refuses them together. With no layer
  // the result is 0, which closes the group as a success would.
  const int result = layer ? layer->addUnit(group.base, group.ruby) : 0;
  if (result == CTextLayer::kTooWide) {
    text.tooWide(block, group.base);
    // The group is dropped once its base has been reported; left open, it would make the next ruby
    // tag fail as a nested one.
    group = CTextService::CRubyGroup{};
    return Keep::Nothing;
  }
  if (result == CTextLayer::kPageFull) {
    // Unlike the other outcomes, this branch does not reset the group itself: base and ruby are
    // left in place when overflow is called.
    text.overflow(block, block, group.base);
    return Keep::Nothing;
  }
  group = CTextService::CRubyGroup{};
  return Keep::Tag;
}

void setGlyph(CTextService& text, const CArguments& arguments) {
  // Settings are kept per message layer, under the name of the current one.
  CTextService::CGlyphInfo& info = text.glyphs()[text.currentLayerName()];
  if (arguments.has("layer")) {
    info.hasGlyph = true;
    info.layer = arguments.text("layer");
    text.display().setLayerVisible(info.layer, false);
  } else {
    // Turning the glyph off leaves its offset alone. Likewise a missing left or top below keeps
    // the earlier value, so a tag can change one coordinate only.
    info.hasGlyph = false;
  }
  if (arguments.has("left")) info.offset.setX(arguments.integer("left"));
  if (arguments.has("top")) info.offset.setY(arguments.integer("top"));
  if (arguments.has("rplayer")) {
    info.hasPageGlyph = true;
    info.pageLayer = arguments.text("rplayer");
    if (arguments.has("rpleft")) info.pageOffset.setX(arguments.integer("rpleft"));
    if (arguments.has("rptop")) info.pageOffset.setY(arguments.integer("rptop"));
    text.display().setLayerVisible(info.pageLayer, false);
  } else {
    // Without a page glyph of its own, the page end uses the line's. The copy must follow the
    // reading of left and top: after left=10 and top=4, pageOffset is 10,4 as well.
    info.hasPageGlyph = info.hasGlyph;
    info.pageLayer = info.layer;
    info.pageOffset = info.offset;
  }
  if (arguments.has("homing")) info.homing = arguments.on("homing");
}

void switchTo(IInterpreter& e, CTextService& text, const CScriptBlock& block, const std::string& name, int placement) {
  // The name is set first, because later steps and other commands look up the current layer by it.
  text.setCurrentLayerName(name);
  if (text.layers()) text.layers()->activate(name, placement);
  CFontState& fonts = text.fonts();
  // The first visit to a layer gives it the default style, both as current style and as the bottom
  // of its stack. Later visits skip this, so a layer returned to keeps the styles it had.
  if (fonts.stacks().find(name) == fonts.stacks().end()) {
    fonts.currentStyle(name) = fonts.defaultStyle();
    fonts.stack(name).push_back(fonts.defaultStyle());
    fonts.markPageStart(name);
  }
  e.variables().setString("s.current_message_layer", name);
  e.log(LOG_TRACE, tagPlace(e, block) + replaceName(kLayerChanged, name));
  text.removeClickGlyph();
}

void chgmsg(IInterpreter& e, CTextService& text, const CArguments& arguments) {
  std::deque<std::string>& stack = text.layerStack();
  // The layer being left is pushed before the switch, while its name is still current. With
  // stack=0 nothing is pushed, so a later closing tag returns to whatever was pushed earlier.
  if (arguments.text("stack") != "0") stack.push_back(text.currentLayerName());
  // A tag without an id gets a number from 0 to 65535 as its name, drawn from the interpreter's
  // own generator.
  const std::string name = arguments.has("id") ? arguments.text("id")
                                                : std::to_string(std::uniform_int_distribution<int>(0, 65535)(e.random()));
  // Three cases: no layered attribute gives 0, switched on gives 1 and switched off gives -1.
  // Going back through closeChgmsg always passes 0.
  const int placement = !arguments.has("layered") ? 0 : (arguments.on("layered") ? 1 : -1);
  switchTo(e, text, arguments.block(), name, placement);
}

void closeChgmsg(IInterpreter& e, CTextService& text, const CScriptBlock& block) {
  std::deque<std::string>& stack = text.layerStack();
  // An unmatched closing tag is only logged, and the current layer stays.
  if (stack.empty()) {
    e.log(LOG_TRACE, tagPlace(e, block) + replaceName(kChgmsgUnmatched, text.currentLayerName()));
    return;
  }
  // The name is copied, since pop_back destroys the string that back() refers to.
  const std::string name = stack.back();
  stack.pop_back();
  switchTo(e, text, block, name, 0);
}

Keep prohibit(IInterpreter& e, CTextService& text, const CArguments& arguments) {
  CTextLayer* layer = text.currentLayer();
  if (!layer) return Keep::Nothing;
  auto split = [&](const char* key) {
    // The split follows the script's encoding because one character may take several bytes; the
    // set then drops repeats.
    const std::vector<std::string> characters = splitCharacters(arguments.text(key), e.encoding());
    return std::set<std::string>(characters.begin(), characters.end());
  };
  layer->setLineBreakSets(split("head"), split("foot"));
  return Keep::Tag;
}

Keep indent(IInterpreter& e, CTextService& text, const CArguments& arguments) {
  CTextLayer* layer = text.currentLayer();
  if (!layer) return Keep::Nothing;
  const std::vector<std::string> characters = splitCharacters(arguments.text("pair"), e.encoding());
  std::map<std::string, std::string> pairs;
  // Characters are taken in twos, opening then closing: "()[]" maps ( to ) and [ to ]. An odd last
  // character is ignored, and an opening one given twice keeps its last partner.
  for (std::size_t i = 0; i + 1 < characters.size(); i += 2) pairs[characters[i]] = characters[i + 1];
  layer->setIndent(pairs, arguments.integer("range"), arguments.on("nest"));
  return Keep::Tag;
}

}  // namespace

void registerMessageCommands(CModuleHost& engine, const std::shared_ptr<CTextService>& text) {
  // The handlers hold the service by shared pointer, so their copies keep it alive. The engine is
  // captured by reference only in this local helper.
  const auto enter = [&engine](const char* name, auto handler) { engine.registerCommand(textCommand(name), handler); };
  enter("rt", [text](IInterpreter&, const CArguments&, bool) {
    if (CTextLayer* layer = text->currentLayer()) layer->newLine();
  });
  enter("rp", [text](IInterpreter& e, const CArguments& arguments, bool replay) {
    return newPage(e, *text, arguments, replay);
  });
  enter("ruby", [text](IInterpreter& e, const CArguments& arguments, bool) {
    CTextService::CRubyGroup& group = text->ruby();
    if (group.open) {
      // The group already open is left untouched, so its own closing tag still works.
      e.log(LOG_ERROR, tagPlace(e, arguments.block()) + gameText(kRubyTwice));
    } else {
      // The group starts with an empty base; the reading comes from the tag and waits until
      // closeRuby hands both over.
      group = CTextService::CRubyGroup{true, std::string(), arguments.text("text")};
    }
  });
  enter("/ruby", [text](IInterpreter& e, const CArguments& arguments, bool) {
    return closeRuby(e, *text, arguments.block());
  });
  enter("prohibit", [text](IInterpreter& e, const CArguments& arguments, bool) { return prohibit(e, *text, arguments); });
  enter("indent", [text](IInterpreter& e, const CArguments& arguments, bool) { return indent(e, *text, arguments); });
  enter("glyph", [text](IInterpreter&, const CArguments& arguments, bool) { setGlyph(*text, arguments); });
  enter("chgmsg", [text](IInterpreter& e, const CArguments& arguments, bool) { chgmsg(e, *text, arguments); });
  enter("/chgmsg", [text](IInterpreter& e, const CArguments& arguments, bool) { closeChgmsg(e, *text, arguments.block()); });
  enter("hide", [text](IInterpreter&, const CArguments& arguments, bool) {
    text->setHideAllowed(arguments.on("allow"));
    // The window list is replaced as a whole, and only when the tag names one; otherwise the
    // earlier list stays.
    if (arguments.has("window")) text->hideWindows() = layerIds(arguments.text("window"));
  });
}
