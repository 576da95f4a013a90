// Text layout on the IPA Gothic font: units, line breaks at the edge of the
// text area, characters that may not begin or end a line, hanging
// punctuation, ruby placement, indentation, alignment, a full page, the
// timing order of appearance, and hostile text.

#include <gtest/gtest.h>

#include <chrono>

#include "platform/code_page.h"
#include "render/memory_surface.h"
#include "storage/file_factory.h"
#include "text/engine_fonts.h"
#include "text/text_effects.h"
#include "text/text_layer.h"
#include "timing/tween_registry.h"

namespace {

// A text layer of `columns` full-width characters of 20 pixels (IPA
// Gothic is fixed pitch), `rows` lines high, in the encoding, with no
// character images: layout only.
std::unique_ptr<CTextLayer> makeLayer(int encoding, int columns = 5, int rows = 4) {
  CFontSources sources;
  sources.files = std::make_shared<CFileFactory>();
  sources.pages = [] { return std::make_shared<CSurface>(); };
  sources.log = [](const std::string&) {};
  auto layer = std::make_unique<CTextLayer>(makeFontRenderer(sources, encoding),
                                            [](const CFontRenderer::CClippedSurface&) { return nullptr; }, encoding);
  CTextLayerProperty style = CTextLayerProperty::defaults(encoding);
  style.size = 20;
  style.rubysize = 10;
  style.width = columns * 20;
  style.height = rows * 30;
  layer->setStyle(style);
  return layer;
}

// The text of each line as base characters counted per block, e.g.
// {{1,1,1}, {1}}.
std::vector<std::vector<int>> shape(const CTextLayer& layer) {
  std::vector<std::vector<int>> lines;
  for (const auto& line : layer.lines()) {
    std::vector<int> blocks;
    for (const auto& block : line.blocks) blocks.push_back(block.spacer ? 0 : static_cast<int>(block.base.size()));
    lines.push_back(blocks);
  }
  return lines;
}

struct LayoutCase {
  const char* name;
  const char* text;            // UTF-8
  bool hung;
  const char* head;            // custom head set, UTF-8; empty: default
  std::vector<std::vector<int>> expected;
};

TEST(TextLayout, LineBreakingRules) {
  const LayoutCase cases[] = {
      {"wraps at the edge", "あいうえおかき", true, "", {{1, 1, 1, 1, 1}, {1, 1}}},
      {"words stay whole, digits do not", "abc123", true, "", {{3, 1, 1, 1}}},
      {"a full stop hangs past the edge", "あいうえお。か", true, "", {{1, 1, 1, 1, 1, 1}, {1}}},
      {"without hanging the last character moves down", "あいうえお。", false, "", {{1, 1, 1, 1}, {1, 1}}},
      {"a closing bracket never starts a line", "あいうえお」", false, "", {{1, 1, 1, 1}, {1, 1}}},
      {"custom head set: small kana", "あいうえきゃ", false, "ゃ", {{1, 1, 1, 1}, {1, 1}}},
      {"custom head set replaces the default", "あいうえお。", false, "ゃ", {{1, 1, 1, 1, 1}, {1}}},
      {"an opening bracket never ends a line", "あいうえ「お", true, "", {{1, 1, 1, 1}, {1, 1}}},
      {"after a line feed no head rule", "あ\n。い", true, "", {{1}, {1, 1}}},
  };
  for (const LayoutCase& c : cases) {
    for (int encoding : {2, 0}) {
      auto layer = makeLayer(encoding);
      CTextLayerProperty style = layer->style();
      style.hung = c.hung;
      layer->setStyle(style);
      if (*c.head) layer->setLineBreakSets({CCodePage::fromUtf8(c.head, encoding)}, {});
      EXPECT_GE(layer->print(CCodePage::fromUtf8(c.text, encoding)), 0) << c.name;
      EXPECT_EQ(shape(*layer), c.expected) << c.name << " in encoding " << encoding;
    }
  }
}

TEST(TextLayout, ShiftJisAndUtf8GiveTheSameLayout) {
  const char* text = "「吾輩は猫である。」名前はまだ無い。どこで生れたかabc、とんと見当がつかぬ。";
  auto utf8 = makeLayer(2, 7, 6);
  auto sjis = makeLayer(0, 7, 6);
  ASSERT_GT(utf8->print(text), 0);
  ASSERT_GT(sjis->print(CCodePage::fromUtf8(text, 0)), 0);
  utf8->commitLayout();
  sjis->commitLayout();
  ASSERT_EQ(shape(*utf8), shape(*sjis));
  for (std::size_t i = 0; i < utf8->lines().size(); ++i) {
    const auto& a = utf8->lines()[i];
    const auto& b = sjis->lines()[i];
    EXPECT_EQ(a.y, b.y);
    for (std::size_t j = 0; j < a.blocks.size(); ++j) EXPECT_EQ(a.blocks[j].x, b.blocks[j].x) << i << "," << j;
  }
  EXPECT_EQ(utf8->characterCount(), sjis->characterCount());
}

TEST(TextLayout, RubySpreadsTheNarrowerRow) {
  auto layer = makeLayer(2, 10);
  // Ruby wider than its base: the base character sits in equal gaps.
  ASSERT_GE(layer->addUnit("字", "じじじじじ"), 0);
  // Base wider than its ruby: the ruby is spread over it.
  ASSERT_GE(layer->addUnit("吾輩", "わ"), 0);
  const auto& blocks = layer->lines()[0].blocks;
  ASSERT_EQ(blocks.size(), 2u);
  const int rubyAdvance = blocks[0].ruby[0].advance, baseAdvance = blocks[0].base[0].advance;
  EXPECT_EQ(blocks[0].width, 5 * rubyAdvance);
  EXPECT_EQ(blocks[0].base[0].x, (5 * rubyAdvance - baseAdvance) / 2);
  EXPECT_EQ(blocks[1].width, 2 * baseAdvance);
  EXPECT_EQ(blocks[1].ruby[0].x, (2 * baseAdvance - rubyAdvance) / 2);
  // Ruby above, base below it.
  EXPECT_EQ(blocks[0].ruby[0].y, 0);
  EXPECT_EQ(blocks[0].base[0].y, 10);
  EXPECT_EQ(blocks[0].height, 30);
}

TEST(TextLayout, BracketIndentationHoldsUntilTheCloser) {
  auto layer = makeLayer(2, 5, 6);
  layer->setIndent({{"「", "」"}}, 0, false);
  ASSERT_GE(layer->print("「あいうえおかきく」けこさしすせ"), 0);
  const auto lines = shape(*layer);
  ASSERT_GE(lines.size(), 3u);
  // Lines after the opener start where the opener ended; after the closer
  // the indentation is gone.
  EXPECT_EQ(lines[1].front(), 0);
  EXPECT_EQ(layer->lines()[1].blocks.front().width, 20);
  EXPECT_EQ(lines[2].front(), 0);
  EXPECT_NE(lines[3].front(), 0);
}

TEST(TextLayout, AlignmentPlacesTheLine) {
  struct Case {
    int align;
    std::vector<int> x;
  };
  for (const Case& c : {Case{0, {0, 20}}, Case{1, {30, 50}}, Case{2, {60, 80}}, Case{3, {0, 80}}}) {
    auto layer = makeLayer(2, 5);
    CTextLayerProperty style = layer->style();
    style.align = c.align;
    layer->setStyle(style);
    ASSERT_GE(layer->print("あい"), 0);
    layer->commitLayout();
    const auto& blocks = layer->lines()[0].blocks;
    EXPECT_EQ((std::vector<int>{blocks[0].x, blocks[1].x}), c.x) << "align " << c.align;
  }
}

TEST(TextLayout, AFullPageStopsAtTheLastFittingUnit) {
  auto layer = makeLayer(2, 5, 2);
  std::size_t stop = 0;
  EXPECT_EQ(layer->print("あいうえおかきくけこさしす", &stop), CTextLayer::kPageFull);
  EXPECT_EQ(stop, 10u * 3);  // ten characters of three bytes fit
  EXPECT_EQ(layer->characterCount(), 10);
  layer->clearPage();
  EXPECT_EQ(layer->print("さしす"), 3);  // numbered again from the page's start
}

TEST(TextLayout, UnitsThatCanNeverBeShownAreDropped) {
  auto layer = makeLayer(2, 20);
  CTextLayerProperty narrow = layer->style();
  narrow.width = 40;
  layer->setStyle(narrow);
  // Wider than the text area.
  EXPECT_EQ(layer->print("abcdefghij"), CTextLayer::kTooWide);
  EXPECT_EQ(layer->characterCount(), 0);
  // Taller than the layer, on an empty page: a new page would not help.
  CTextLayerProperty style = layer->style();
  style.width = 400;
  style.size = 200;
  layer->setStyle(style);
  EXPECT_EQ(layer->print("あ"), CTextLayer::kTooWide);
}

TEST(TextLayout, HostileTextEndsWithoutCrashOrHang) {
  // A megabyte of text fills a page and stops.
  auto layer = makeLayer(2, 30, 20);
  const auto began = std::chrono::steady_clock::now();
  std::string big;
  while (big.size() < (1u << 20)) big += "吾輩は猫である。";
  std::size_t stop = 0;
  EXPECT_EQ(layer->print(big, &stop), CTextLayer::kPageFull);
  EXPECT_LT(stop, big.size());
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(20));
  // Broken bytes in either encoding: characters without room, no crash.
  auto sjis = makeLayer(0);
  EXPECT_GE(sjis->print(std::string("\x82\xa0\x81", 3)), 0);
  auto utf8 = makeLayer(2);
  EXPECT_GE(utf8->print(std::string("\xff\xfe\xe3\x81", 4)), 0);
  // A character no font covers takes no room.
  auto uncovered = makeLayer(2);
  ASSERT_GE(uncovered->print("\xee\x80\x80"), 0);  // private use
  EXPECT_EQ(uncovered->lines()[0].width, 0);
}

TEST(TextLayout, CharactersAppearInTheirTimingOrder) {
  CTweenRegistry& registry = CTweenRegistry::instance();
  auto layer = makeLayer(2, 10);
  ASSERT_GE(layer->print("あい"), 0);
  ASSERT_GE(layer->addUnit("吾輩", "わがはい"), 0);
  EXPECT_EQ(layer->visibleCharacters(), 0);  // printed, not started
  const CEffectLists::TList effects = characterFadeIn(50, 10);
  layer->startAppearance(&effects);
  registry.update(1000);  // the tweens start at their first update
  for (int k = 0; k < 4; ++k) {
    registry.update(1000 + 50 * k + 1);
    EXPECT_EQ(layer->visibleCharacters(), k + 1) << k;
  }
  registry.update(1000 + 3 * 50);
  EXPECT_FALSE(layer->appearanceFinished());
  // The ruby is spread over its base: its last character comes half a
  // step after the last base character.
  registry.update(1000 + 3 * 50 + 10);
  EXPECT_FALSE(layer->appearanceFinished());
  registry.update(1000 + 3 * 50 + 25 + 10);
  EXPECT_TRUE(layer->appearanceFinished());
  // Later text continues after a new start; finishing shows it at once.
  ASSERT_GE(layer->print("う"), 0);
  layer->startAppearance(&effects);
  registry.update(5000);
  registry.update(5001);
  EXPECT_EQ(layer->visibleCharacters(), 5);
  ASSERT_GE(layer->print("え"), 0);
  layer->startAppearance(&effects);
  registry.update(6000);
  EXPECT_FALSE(layer->appearanceFinished());
  layer->finishAppearance();
  EXPECT_TRUE(layer->appearanceFinished());
  EXPECT_EQ(layer->visibleCharacters(), 6);
}

// Two records on one property both run from the character's own value, so
// that a list filled twice (scetween add again after a reset) still shows
// the text in the end.
TEST(TextLayout, RecordsOfOneStartAllRunFromTheOwnValues) {
  CTweenRegistry& registry = CTweenRegistry::instance();
  auto layer = makeLayer(2, 10);
  ASSERT_GE(layer->print("あいう"), 0);
  CEffectLists::TList twice = characterFadeIn(10, 20);
  twice.push_back(twice.front());
  layer->startAppearance(&twice);
  registry.update(100);
  EXPECT_EQ(layer->visibleCharacters(), 0);
  registry.update(200);
  EXPECT_TRUE(layer->appearanceFinished());
  EXPECT_EQ(layer->visibleCharacters(), 3);
  for (const auto& c : layer->lines()[0].blocks[2].base) EXPECT_EQ(c.node->getAlpha(), 255);
}

// One character under one record, read from its node: the property, the
// difference (16.16 for scales), the easing and the yoyo count of the
// record decide the tween's values; a whole-block record moves the block.
TEST(TextLayout, EffectRecordsDriveTheirPropertyByTheTweenFormula) {
  struct Case {
    const char* name;
    int param;
    bool entire;
    int diff, easing, yoyo;
    int at;         // ms after the start
    int expected;   // the property there
    int finished;   // the property after finishing
  };
  const Case cases[] = {
      {"left, linear", 0, false, 40, kEasingUnset, 0, 25, 30, 0},
      {"top, easeout_quad", 1, false, 100, 2, 0, 50, 25, 0},
      {"rotate", 5, false, -90, 0, 0, 75, -22, 0},
      {"xscale", 3, false, -0x8000, 0, 0, 50, 0xC000, 0x10000},
      {"yoyo 1 ends where it began", 0, false, 40, 0, 1, 150, 20, 40},
      {"yoyo 2 comes back", 0, false, 40, 0, 2, 250, 20, 0},
      {"entire rotate turns the block", 5, true, 60, 0, 0, 50, 30, 0},
  };
  CTweenRegistry& registry = CTweenRegistry::instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto layer = makeLayer(2, 10);
    ASSERT_GE(layer->print("あ"), 0);
    CTweenInfo info;
    info.param = c.param;
    info.entire = c.entire;
    info.diff = c.diff;
    info.easing = c.easing;
    info.yoyo = c.yoyo;
    info.time = 100;
    const CEffectLists::TList list{info};
    layer->commitLayout();
    const auto& block = layer->lines()[0].blocks[0];
    const CDisplayObject& node = c.entire ? *block.node : *block.base[0].node;
    const CEffectValues own(node);
    layer->startAppearance(&list);
    auto offset = [&] { return CEffectValues(node).values[c.param] - (c.param == 3 ? 0 : own.values[c.param]); };
    registry.update(10000);
    // The yoyo restarts land on the frames they end in.
    for (int t = 100; t < c.at; t += 100) registry.update(10000 + t);
    registry.update(10000 + c.at);
    EXPECT_EQ(offset(), c.expected);
    EXPECT_FALSE(layer->appearanceFinished());
    layer->finishAppearance();
    EXPECT_EQ(offset(), c.finished);
  }
}

}  // namespace
