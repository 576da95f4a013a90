#include "text/message_commands.h"

#include "script/module_host.h"
#include "script/velmora_variables.h"
#include "storage/game_text.h"
#include <random>

#include "text/font_state.h"
#include "text/text_service.h"

namespace {

constexpr const char* kRubyTwice = "rubyタグは二重にできません。";
constexpr const char* kRubyUnmatched = "対になるrubyタグが見つかりません。";
constexpr const char* kLayerChanged = "メッセージレイヤーが %s に変更されました。";
constexpr const char* kChgmsgUnmatched = "対になるchgmsgタグが見つかりません。現在のメッセージレイヤーは %s です。";

bool isOff(const CScriptBlock& block, const char* name) {
  const std::string* value = block.find(name);
  return value && *value == "0";
}

int leadingInt(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  long long value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && value < 0x7FFFFFFF) value = value * 10 + (text[at++] - '0');
  return static_cast<int>(negative ? -value : value);
}

std::string replaceName(const char* pattern, const std::string& name) {
  std::string text = gameText(pattern);
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, name);
  return text;
}

std::string tagPlace(IInterpreter& e, const CScriptBlock& block) { return e.where(block) + "[" + block.name() + "] "; }

void newPage(IInterpreter& e, CTextService& text, const CScriptBlock& block, bool replay) {
  CTextLayer* layer = text.currentLayer();
  if (!layer) return;
  const std::string& name = text.currentLayerName();
  if (!replay) {
    // The page is over: the next one starts from the styles in force now.
    text.fonts().replay(name).clear();
  }
  (void)block;
  text.newPage(e.isSkipping());
}

void closeRuby(IInterpreter& e, CTextService& text, const CScriptBlock& block, bool replay) {
  CTextService::CRubyGroup& group = text.ruby();
  if (!group.open) {
    e.log(LOG_ERROR, tagPlace(e, block) + gameText(kRubyUnmatched));
    return;
  }
  const CTextService::CFontPlace fontsAt = text.fontsUsedAt(block);
  CTextLayer* layer = text.currentLayer();
  const int result = layer ? layer->addUnit(group.base, group.ruby) : 0;
  if (result == CTextLayer::kTooWide) {
    text.tooWide(block, group.base);
    group = CTextService::CRubyGroup{};
    return;
  }
  if (result == CTextLayer::kPageFull) {
    text.overflow(block, block, group.base);
    return;
  }
  group = CTextService::CRubyGroup{};
  text.record(block, replay);
}

void setGlyph(CTextService& text, const CScriptBlock& block) {
  CTextService::CGlyphInfo& info = text.glyphs()[text.currentLayerName()];
  if (const std::string* layer = block.find("layer")) {
    info.hasGlyph = true;
    info.layer = *layer;
    text.display().setLayerVisible(*layer, false);
  } else {
    info.hasGlyph = false;
  }
  if (block.has("left")) info.offset.setX(leadingInt(block.get("left")));
  if (block.has("top")) info.offset.setY(leadingInt(block.get("top")));
  if (const std::string* page = block.find("rplayer")) {
    info.hasPageGlyph = true;
    info.pageLayer = *page;
    if (block.has("rpleft")) info.pageOffset.setX(leadingInt(block.get("rpleft")));
    if (block.has("rptop")) info.pageOffset.setY(leadingInt(block.get("rptop")));
    text.display().setLayerVisible(*page, false);
  } else {
    info.hasPageGlyph = info.hasGlyph;
    info.pageLayer = info.layer;
    info.pageOffset = info.offset;
  }
  if (const std::string* homing = block.find("homing")) info.homing = *homing != "0";
}

void switchTo(IInterpreter& e, CTextService& text, const CScriptBlock& block, const std::string& name, int placement) {
  text.setCurrentLayerName(name);
  if (text.layers()) text.layers()->activate(name, placement);
  CFontState& fonts = text.fonts();
  if (fonts.stacks().find(name) == fonts.stacks().end()) {
    fonts.currentStyle(name) = fonts.defaultStyle();
    fonts.stack(name).push_back(fonts.defaultStyle());
  }
  e.variables().setString("s.current_message_layer", name);
  e.log(LOG_TRACE, tagPlace(e, block) + replaceName(kLayerChanged, name));
  text.removeClickGlyph();
}

void chgmsg(IInterpreter& e, CTextService& text, const CScriptBlock& block) {
  std::deque<std::string>& stack = text.layerStack();
  if (!isOff(block, "stack")) stack.push_back(text.currentLayerName());
  const std::string name =
      block.has("id") ? block.get("id") : std::to_string(std::uniform_int_distribution<int>(0, 65535)(e.random()));
  const std::string* layered = block.find("layered");
  const int placement = !layered ? 0 : (*layered == "0" ? -1 : 1);
  switchTo(e, text, block, name, placement);
}

void closeChgmsg(IInterpreter& e, CTextService& text, const CScriptBlock& block) {
  std::deque<std::string>& stack = text.layerStack();
  if (stack.empty()) {
    e.log(LOG_TRACE, tagPlace(e, block) + replaceName(kChgmsgUnmatched, text.currentLayerName()));
    return;
  }
  const std::string name = stack.back();
  stack.pop_back();
  switchTo(e, text, block, name, 0);
}

void prohibit(IInterpreter& e, CTextService& text, const CScriptBlock& block, bool replay) {
  CTextLayer* layer = text.currentLayer();
  if (!layer) return;
  auto split = [&](const char* key) {
    const std::vector<std::string> characters = splitCharacters(block.get(key), e.encoding());
    return std::set<std::string>(characters.begin(), characters.end());
  };
  layer->setLineBreakSets(split("head"), split("foot"));
  text.record(block, replay);
}

void indent(IInterpreter& e, CTextService& text, const CScriptBlock& block, bool replay) {
  CTextLayer* layer = text.currentLayer();
  if (!layer) return;
  const std::vector<std::string> characters = splitCharacters(block.get("pair"), e.encoding());
  std::map<std::string, std::string> pairs;
  for (std::size_t i = 0; i + 1 < characters.size(); i += 2) pairs[characters[i]] = characters[i + 1];
  const std::string* nest = block.find("nest");
  layer->setIndent(pairs, leadingInt(block.get("range")), nest && *nest != "0");
  text.record(block, replay);
}

}  // namespace

void registerMessageCommands(CModuleHost& engine, const std::shared_ptr<CTextService>& text) {
  engine.registerCommand("rt", [text](IInterpreter&, const CScriptBlock& block, bool replay) {
    if (CTextLayer* layer = text->currentLayer()) layer->newLine();
    text->record(block, replay);
  });
  engine.registerCommand("rp", [text](IInterpreter& e, const CScriptBlock& block, bool replay) {
    newPage(e, *text, block, replay);
  });
  engine.registerCommand("ruby", [text](IInterpreter& e, const CScriptBlock& block, bool replay) {
    CTextService::CRubyGroup& group = text->ruby();
    if (group.open) {
      e.log(LOG_ERROR, tagPlace(e, block) + gameText(kRubyTwice));
    } else {
      group = CTextService::CRubyGroup{true, std::string(), block.get("text")};
    }
    text->record(block, replay);
  });
  engine.registerCommand("/ruby", [text](IInterpreter& e, const CScriptBlock& block, bool replay) {
    closeRuby(e, *text, block, replay);
  });
  engine.registerCommand("prohibit", [text](IInterpreter& e, const CScriptBlock& block, bool replay) {
    prohibit(e, *text, block, replay);
  });
  engine.registerCommand("indent", [text](IInterpreter& e, const CScriptBlock& block, bool replay) {
    indent(e, *text, block, replay);
  });
  engine.registerCommand("glyph", [text](IInterpreter&, const CScriptBlock& block, bool) { setGlyph(*text, block); });
  engine.registerCommand("chgmsg", [text](IInterpreter& e, const CScriptBlock& block, bool) { chgmsg(e, *text, block); });
  engine.registerCommand("/chgmsg", [text](IInterpreter& e, const CScriptBlock& block, bool) {
    closeChgmsg(e, *text, block);
  });
  engine.registerCommand("hide", [text](IInterpreter&, const CScriptBlock& block, bool) {
    text->setHideAllowed(!isOff(block, "allow"));
    if (const std::string* window = block.find("window")) {
      text->hideWindows().clear();
      std::size_t from = 0;
      while (from <= window->size()) {
        const std::size_t comma = std::min(window->find(',', from), window->size());
        if (comma > from) text->hideWindows().insert(window->substr(from, comma - from));
        from = comma + 1;
      }
    }
  });
}
