/*
 * Checks how the var command turns what the engine reports into script variables. A test points
 * context.info at a fake with fixed answers, runs a var command through the fixture and reads back
 * what was stored under the given name. Lists arrive as name.0, name.1 and so on with a count in
 * name.size, records as name.field. The first test never sets the pointer and expects the store to
 * stay empty, so a missing subsystem must not leave half an answer behind.
 */
#include <gmock/gmock.h>

#include "var_fixture.h"

namespace {

using ::testing::ElementsAre;

// Subsystems that answer with fixed values, for the formatting of the
// answers (records, arrays, sorting, percent scales) with values no running
// game would give at once. What a running game answers is tested through
// the executable (tests/display/display_var_test.cpp).
class CFakeEngine : public IVarEngineInfo {
 public:
  std::optional<std::pair<std::int32_t, std::int32_t>> screenSize() override { return std::make_pair(1280, 720); }
  std::optional<bool> isFullScreen() override { return true; }
  std::optional<std::pair<std::int32_t, std::int32_t>> messageLayerSize() override { return std::make_pair(800, 200); }
  // Returns true when there is no such page and false on success. The id "other" in the tag test
  // takes the failing path, which must end with no f.none.size stored.
  bool messagePage(const std::string& id, CVarPage& page) override {
    if (id != "message") return true;
    page.fontStyles = {"size=24", "size=32"};
    // The comma inside the data value has to be escaped in the result, print,data,a\,b; left bare,
    // it would read back as four fields instead of three.
    page.commands = {CScriptBlock("print", {{"data", "a,b"}}, 3), CScriptBlock("r", {}, 4)};
    return false;
  }
  std::optional<std::int32_t> backlogSize() override { return 2; }
  // Accepts whatever page it is asked for, so the refusal of pages 2 and -1 in the test has to
  // come from the command's own check against backlogSize().
  bool backlogPage(std::int32_t page, CVarPage& out) override {
    // The page number goes into the style text, so a test can tell which page was asked for: page
    // 1 gives "page1".
    out.fontStyles = {"page" + std::to_string(page)};
    out.commands = {CScriptBlock("l", {}, 1)};
    return false;
  }
  std::optional<std::vector<CVarLayerInfo>> layers() override {
    // The two scales are fixed point with 0x10000 as 100 percent: 0x18000 / 0x10000 = 1.5 gives
    // 150, and 0x8000 gives 50.
    CVarLayerInfo b{"b", 10, 20, 30, 40, 128, 0x18000, 0x8000, 90, 1, false};
    // A negative scale keeps its sign, -0x8000 giving -50, and the tiny excess in 0x10001
    // disappears, giving 100.
    CVarLayerInfo a{"a", -1, -2, 3, 4, 255, -0x8000, 0x10001, 0, 0, true};
    // Handed out with b before a, so the list test only passes if the command sorts by id.
    return std::vector<CVarLayerInfo>{b, a};
  }
  std::optional<CVarSoundState> music() override { return CVarSoundState{"", true, 800, -200}; }
  std::optional<std::vector<CVarSoundState>> effects() override {
    return std::vector<CVarSoundState>{{"se2", false, 500, 100}, {"se1", true, 1000, 0}};
  }
  std::optional<std::vector<CVarFontFace>> fontFaces() override {
    // The mix covers the filters: "Gothic" comes twice but may be listed once, names with a
    // leading @ are the vertical faces, and the last flag marks a monospaced face. "Bitmap" has
    // its first flag off and "Latin" its second, and neither may show up in a result.
    return std::vector<CVarFontFace>{
        {"Gothic", true, true, false}, {"@Gothic", true, true, false}, {"Mono", true, true, true}, {"Gothic", true, true, false},
        {"Bitmap", false, true, true}, {"Latin", true, false, true},   {"@Mono", true, true, true},
    };
  }
};

class VarEngineTest : public VarFixture {
 protected:
  // Collects name.0 up to name.size - 1. An absent size reads as 0, so a missing array and an
  // empty one look the same here; the tests for refused requests therefore look at .size itself.
  std::vector<std::string> array(const std::string& name) {
    std::vector<std::string> elements;
    for (std::int32_t i = 0; i < store.getInt(name + ".size"); ++i) elements.push_back(value(name + "." + std::to_string(i)));
    return elements;
  }
  CFakeEngine engine;
};

TEST_F(VarEngineTest, AbsentSubsystemsStoreNothing) {
  for (const char* system : {"screen_width", "screen_height", "fullscreen", "get_message_layer_width", "get_message_layer_height", "get_message_tags",
                             "get_backlog_size", "get_backlog_tags", "get_layer_info", "get_sound_info", "get_font"}) {
    // Run with and without an id, because some of these systems answer differently in the two
    // forms, and neither may store anything.
    run({{"name", "f.r"}, {"system", system}, {"id", "x"}});
    run({{"name", "f.r"}, {"system", system}});
    EXPECT_TRUE(store.variables().empty()) << system;
  }
  // The os answer does not depend on the engine, so it works even here.
  run({{"name", "f.os"}, {"system", "os"}});
  EXPECT_EQ(value("f.os"), "windows");
}

TEST_F(VarEngineTest, SizesAndFlags) {
  // Has to be set before the first run. The fake is a member of the fixture, so the pointer stays
  // valid throughout the test body.
  context.info = &engine;
  const std::pair<const char*, const char*> cases[] = {
      {"screen_width", "1280"},          {"screen_height", "720"},          {"fullscreen", "1"},
      {"get_message_layer_width", "800"}, {"get_message_layer_height", "200"}, {"get_backlog_size", "2"},
  };
  for (const auto& [system, expected] : cases) {
    run({{"name", "f.r"}, {"system", system}});
    EXPECT_EQ(value("f.r"), expected) << system;
  }
}

TEST_F(VarEngineTest, MessageAndBacklogTagsInCommaForm) {
  context.info = &engine;
  run({{"name", "f.tags"}, {"system", "get_message_tags"}, {"id", "message"}});
  EXPECT_THAT(array("f.tags"), ElementsAre("print,data,a\\,b", "r"));
  // With allfont the font styles come first, ahead of the commands; without it, as above, they are
  // left out.
  run({{"name", "f.all"}, {"system", "get_message_tags"}, {"id", "message"}, {"allfont", "1"}});
  EXPECT_THAT(array("f.all"), ElementsAre("size=24", "size=32", "print,data,a\\,b", "r"));
  run({{"name", "f.none"}, {"system", "get_message_tags"}, {"id", "other"}});
  EXPECT_EQ(value("f.none.size"), "<absent>");

  // explode with its defaults reads a command back.
  run({{"name", "f.fields"}, {"system", "explode"}, {"source", value("f.tags.0")}});
  EXPECT_THAT(array("f.fields"), ElementsAre("print", "data", "a,b"));

  run({{"name", "f.page"}, {"system", "get_backlog_tags"}, {"page", "1"}, {"allfont", "1"}});
  EXPECT_THAT(array("f.page"), ElementsAre("page1", "l"));
  // No digits read as page 0.
  run({{"name", "f.zero"}, {"system", "get_backlog_tags"}, {"page", "x9"}, {"allfont", "0"}});
  EXPECT_THAT(array("f.zero"), ElementsAre("l"));
  // The fake reports a backlog of 2, so pages 0 and 1 exist and 2 is the first one out of range.
  for (const char* page : {"2", "-1"}) {
    run({{"name", "f.out"}, {"system", "get_backlog_tags"}, {"page", page}});
    EXPECT_EQ(value("f.out.size"), "<absent>") << page;
  }
}

TEST_F(VarEngineTest, LayerInfoAsRecordListOrMap) {
  context.info = &engine;
  // With an id the fields sit directly under the name, with no index between.
  run({{"name", "f.one"}, {"system", "get_layer_info"}, {"id", "b"}});
  const std::pair<const char*, const char*> fields[] = {
      {"left", "10"}, {"top", "20"}, {"width", "30"}, {"height", "40"}, {"alpha", "128"},
      {"xscale", "150"}, {"yscale", "50"}, {"rotate", "90"}, {"layermode", "1"}, {"visible", "0"},
  };
  for (const auto& [field, expected] : fields) EXPECT_EQ(value(std::string("f.one.") + field), expected) << field;

  run({{"name", "f.unknown"}, {"system", "get_layer_info"}, {"id", "zzz"}});
  EXPECT_EQ(value("f.unknown.left"), "<absent>");

  // Without an id the layers become a list sorted by id, so a is element 0 although the fake names
  // b first.
  run({{"name", "f.list"}, {"system", "get_layer_info"}});
  EXPECT_EQ(value("f.list.size"), "2");
  EXPECT_EQ(value("f.list.0.id"), "a");
  EXPECT_EQ(value("f.list.0.xscale"), "-50");
  EXPECT_EQ(value("f.list.0.yscale"), "100");
  EXPECT_EQ(value("f.list.1.id"), "b");
  EXPECT_EQ(value("f.list.1.width"), "30");

  // The map style uses the layer id as the key in place of the index, so f.map.b exists and
  // f.map.0 does not; the size is still stored.
  run({{"name", "f.map"}, {"system", "get_layer_info"}, {"style", "map"}});
  EXPECT_EQ(value("f.map.size"), "2");
  EXPECT_EQ(value("f.map.b.id"), "b");
  EXPECT_EQ(value("f.map.b.alpha"), "128");
  EXPECT_EQ(value("f.map.a.left"), "-1");
  EXPECT_EQ(value("f.map.0.id"), "<absent>");
}

TEST_F(VarEngineTest, SoundInfo) {
  context.info = &engine;
  run({{"name", "f.se"}, {"system", "get_sound_info"}, {"id", "se1"}});
  EXPECT_EQ(value("f.se.playing"), "1");
  EXPECT_EQ(value("f.se.gain"), "1000");
  // An unknown sound is reported as not playing, unlike an unknown layer, which stores no fields.
  // Its gain stays absent.
  run({{"name", "f.gone"}, {"system", "get_sound_info"}, {"id", "bgm"}});
  EXPECT_EQ(value("f.gone.playing"), "0");
  EXPECT_EQ(value("f.gone.gain"), "<absent>");

  // Without an id the music's fields lie directly under the name, and the effects share that name
  // as a list sorted by id.
  run({{"name", "f.all"}, {"system", "get_sound_info"}});
  EXPECT_EQ(value("f.all.playing"), "1");
  EXPECT_EQ(value("f.all.gain"), "800");
  EXPECT_EQ(value("f.all.pan"), "-200");
  EXPECT_EQ(value("f.all.size"), "2");
  EXPECT_EQ(value("f.all.0.id"), "se1");
  EXPECT_EQ(value("f.all.1.id"), "se2");
  EXPECT_EQ(value("f.all.1.playing"), "0");
  EXPECT_EQ(value("f.all.1.pan"), "100");
}

TEST_F(VarEngineTest, FontsFilteredByKindAndOrientation) {
  context.info = &engine;
  run({{"name", "f.fonts"}, {"system", "get_font"}});
  EXPECT_THAT(array("f.fonts"), ElementsAre("Gothic", "Mono"));
  run({{"name", "f.mono"}, {"system", "get_font"}, {"monospace", "1"}});
  EXPECT_THAT(array("f.mono"), ElementsAre("Mono"));
  run({{"name", "f.vertical"}, {"system", "get_font"}, {"vertical", "1"}});
  EXPECT_THAT(array("f.vertical"), ElementsAre("@Gothic", "@Mono"));
  // A value of 0 acts like leaving the parameter out: monospace=0 still lists "Mono", so it does
  // not mean proportional faces only.
  run({{"name", "f.flat"}, {"system", "get_font"}, {"vertical", "0"}, {"monospace", "0"}});
  EXPECT_THAT(array("f.flat"), ElementsAre("Gothic", "Mono"));
}

}  // namespace
