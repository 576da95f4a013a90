// The backlog's pages: which pages are kept and which dropped, the styles
// a page keeps so that each of its /font commands can be undone, a page
// typeset again from its commands (ruby, styles, voiced links), and the
// pages through a tagged archive and back.

#include "text/backlog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/memory_surface.h"
#include "storage/file_factory.h"
#include "storage/tagged_archive.h"
#include "text/engine_fonts.h"
#include "text/linkable_text_layer.h"

namespace {

CScriptBlock command(const std::string& name, TScriptParameters parameters = {}) {
  return CScriptBlock(name, std::move(parameters), 1);
}
CScriptBlock print(const std::string& text) { return command("print", {{"data", text}}); }

CFontProperty styleOfSize(int size) {
  CFontProperty style = CTextLayerProperty::defaults(2);
  style.size = static_cast<std::uint8_t>(size);
  style.width = 400;
  style.height = 300;
  return style;
}

// The number of each page kept, oldest first (each page prints its
// number).
std::vector<int> keptNumbers(const CBackLog& log) {
  std::vector<int> numbers;
  for (std::size_t i = 0; i < log.size(); ++i) numbers.push_back(std::stoi(log.commands(i).front().get("data")));
  return numbers;
}

struct PagingCase {
  const char* name;
  int limit;
  int pages;  // stored, numbered from 0
  std::vector<int> kept;
};

TEST(BackLog, KeepsTheNewestPagesUpToOneMoreThanItsLimit) {
  const PagingCase cases[] = {
      {"nothing stored", 100, 0, {}},
      {"one page", 100, 1, {0}},
      {"at the limit and one more", 3, 4, {0, 1, 2, 3}},
      {"past the limit the oldest go", 3, 6, {2, 3, 4, 5}},
      {"a limit of 0 keeps the newest only", 0, 3, {2}},
      {"a negative limit keeps the newest only", -5, 3, {2}},
  };
  for (const PagingCase& c : cases) {
    CBackLog log(c.limit);
    for (int i = 0; i < c.pages; ++i) log.store({print(std::to_string(i))}, {styleOfSize(16)}, true, "", 10, 10);
    EXPECT_EQ(keptNumbers(log), c.kept) << c.name;
  }
  // The engine's own limit: of 150 pages the newest 101.
  CBackLog engine;
  for (int i = 0; i < 150; ++i) engine.store({print(std::to_string(i))}, {styleOfSize(16)}, true, "", 10, 10);
  ASSERT_EQ(engine.size(), 101u);
  EXPECT_EQ(keptNumbers(engine).front(), 49);
  EXPECT_EQ(keptNumbers(engine).back(), 149);
}

TEST(BackLog, TenThousandPagesKeepOnlyTheLimit) {
  CBackLog log;
  const std::string text(400, 'a');
  for (int i = 0; i < 10000; ++i) {
    log.store({print(std::to_string(i)), print(text)}, {styleOfSize(16), styleOfSize(20)}, true, "", 10, 10);
  }
  ASSERT_EQ(log.size(), 101u);
  EXPECT_EQ(keptNumbers(log).front(), 9899);
  for (std::size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log.commands(i).size(), 2u);
    EXPECT_EQ(log.fonts(i).size(), 1u);
  }
}

TEST(BackLog, WhatAPageKeepsOfItsCommandsAndStyles) {
  const std::deque<CFontProperty> stack = {styleOfSize(10), styleOfSize(20), styleOfSize(30), styleOfSize(40)};
  CBackLog log;
  // A page of font changes alone is no page.
  log.store({command("font", {{"size", "12"}}), command("/font")}, stack, true, "", 0, 0);
  EXPECT_TRUE(log.empty());

  // Begun inside two styles that it closes, with one of its own between:
  // three styles from the top of the stack undo every /font.
  log.store({print("a"), command("font", {{"size", "8"}}), command("/font"), command("/font"), command("/font")}, stack,
            true, "", 30, 20);
  ASSERT_EQ(log.size(), 1u);
  ASSERT_EQ(log.fonts(0).size(), 3u);
  EXPECT_EQ(log.fonts(0)[0].size, 20);
  EXPECT_EQ(log.fonts(0)[2].size, 40);
  EXPECT_EQ(log.commands(0).size(), 5u);
  EXPECT_EQ(log.page(0).right, 29);
  EXPECT_EQ(log.page(0).bottom, 19);

  // Without font commands: none kept and no styles; the annotation goes on
  // every print.
  log.store({command("fontinit"), print("b"), command("font", {{"size", "8"}}), print("c"), command("/font")}, stack,
            false, "chapter 2", 5, 5);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_TRUE(log.fonts(1).empty());
  ASSERT_EQ(log.commands(1).size(), 2u);
  EXPECT_EQ(log.commands(1)[0].get("annotation"), "chapter 2");
  EXPECT_EQ(log.commands(1)[1].get("annotation"), "chapter 2");
  EXPECT_EQ(log.page(1).annotation, "chapter 2");
}

// A layout-only page layer (no character images) over the IPA Gothic
// font, whose characters are 20 pixels wide at size 20.
std::unique_ptr<CLinkableTextLayer> pageLayer() {
  CFontSources sources;
  sources.files = std::make_shared<CFileFactory>();
  sources.pages = [] { return std::make_shared<CSurface>(); };
  sources.log = [](const std::string&) {};
  auto layer = std::make_unique<CLinkableTextLayer>(
      makeFontRenderer(sources, 2), [](const CFontRenderer::CClippedSurface&) { return nullptr; }, 2, nullptr);
  layer->setStyle(styleOfSize(20));
  return layer;
}

// Each block's base text size and ruby count, in order over every line.
struct Block {
  int rubyCharacters;
  int height;
  bool operator==(const Block&) const = default;
};
std::vector<Block> blocksOf(const CTextLayer& layer) {
  std::vector<Block> blocks;
  for (const auto& line : layer.lines()) {
    for (const auto& block : line.blocks) blocks.push_back({static_cast<int>(block.ruby.size()), block.height});
  }
  return blocks;
}

TEST(BackLog, APageIsTypesetAgainFromItsCommandsAndStyles) {
  CBackLog log;
  const std::deque<CFontProperty> stack = {styleOfSize(10), styleOfSize(20)};
  log.store(
      {print("A"), command("ruby", {{"text", "rr"}}), print("B"), command("/ruby"), command("font", {{"size", "30"}}),
       print("C"), command("/font"), command("font", {{"size", "40"}, {"exclude_backlog", "1"}}), print("D"),
       command("font", {{"size", "12"}, {"exclude_backlog", "0"}}), print("E"), command("/font"), command("rt"),
       command("/font"), command("/font"), print("F")},
      stack, true, "", 100, 100);
  auto layer = pageLayer();
  log.render(0, *layer, nullptr);
  // rubysize 8 + spacing: blocks of size 20 are 20 + 8 high, and so on.
  const int ruby = styleOfSize(20).rubysize;
  const std::vector<Block> expected = {
      {0, 20 + ruby}, {2, 20 + ruby},  // A, then B under its ruby
      {0, 30 + ruby},                  // C in its own style
      {0, 20 + ruby},                  // D: the excluded style is not used
      {0, 12 + ruby},                  // E in the style kept in the backlog
      {0, 10 + ruby},                  // F after the /font closing a style from before the page
  };
  EXPECT_EQ(blocksOf(*layer), expected);
  EXPECT_EQ(layer->lines().size(), 2u);
}

TEST(BackLog, VoicedTextBecomesALinkThatPlaysItsVoice) {
  CBackLog log;
  log.store({print("ab"), command("voice", {{"file", "v1"}}), print("cd"), command("/voice"), print("e")},
            {styleOfSize(20)}, true, "", 100, 100);
  auto layer = pageLayer();
  std::vector<std::string> played;
  log.render(0, *layer, [&](const CScriptBlock& voice) { played.push_back(voice.get("file")); });
  ASSERT_EQ(layer->links().size(), 1u);
  const CLinkableTextLayer::COneLink& link = *layer->links()[0];
  EXPECT_EQ(link.first, 2);
  EXPECT_EQ(link.end, 4);
  link.action();
  EXPECT_EQ(played, std::vector<std::string>{"v1"});
}

TEST(BackLog, PagesGoThroughASavedArchiveAndBack) {
  CBackLog log;
  log.store({print("one"), command("font", {{"size", "30"}})}, {styleOfSize(10), styleOfSize(20)}, true, "", 7, 9);
  log.store({print("two"), command("voice", {{"file", "v"}}), command("/voice")}, {styleOfSize(16)}, true, "note", 3,
            4);
  CTaggedArchive out;
  out.write(31, log);
  out.finish();
  CTaggedArchive in;
  in.attach(out.buffer());
  CBackLog back;
  in.read(31, back);
  ASSERT_EQ(back.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(back.commands(i), log.commands(i));
    ASSERT_EQ(back.fonts(i).size(), log.fonts(i).size());
    for (std::size_t f = 0; f < back.fonts(i).size(); ++f) {
      EXPECT_EQ(static_cast<const CTextLayerProperty&>(back.fonts(i)[f]), log.fonts(i)[f]);
    }
    EXPECT_EQ(back.page(i).annotation, log.page(i).annotation);
    EXPECT_EQ(back.page(i).right, log.page(i).right);
    EXPECT_EQ(back.page(i).bottom, log.page(i).bottom);
  }
}

}  // namespace
