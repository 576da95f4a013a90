// What save data is made of below the slot: the effect records of the
// message layers in their dynamic form (and the lists of them a slot of
// the built engine keeps), and the var functions that look at save files
// finding them in the folder the engine writes them to.

#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>

#include "config/dynamic_variables.h"
#include "display/effect_lists.h"
#include "display/tween_info_serializer.h"
#include "script/engine.h"
#include "script/module_host.h"
#include "script/script_block.h"
#include "script/velmora_variables.h"
#include "storage/tagged_archive.h"
#include "support/built_engine.h"

namespace {

std::uint32_t wordAt(const std::shared_ptr<CMemory>& bytes, std::size_t at) {
  const std::uint8_t* data = bytes->data();
  return static_cast<std::uint32_t>(data[at]) | static_cast<std::uint32_t>(data[at + 1]) << 8 |
         static_cast<std::uint32_t>(data[at + 2]) << 16 | static_cast<std::uint32_t>(data[at + 3]) << 24;
}

TEST(TweenInfoSerializer, AnEffectRecordIsWrittenUnderItsTagsAndReadBack) {
  CTweenInfoSerializer::registerOnce();
  CTweenInfo info;
  info.param = 2;
  info.entire = true;
  info.easing = 7;
  info.diff = -255;
  info.time = 300;
  info.delay = 20;
  info.randomdelay = true;
  info.yoyo = 3;
  info.out = true;
  CTaggedArchive archive;
  archive.write(1, std::any(info));
  archive.finish();
  const std::shared_ptr<CMemory> bytes = archive.buffer();
  // Behind the outer table (one tag) the nested record's size, then its
  // own table of nine tags and the fields in the record's order: 32-bit
  // words but for the three flags.
  const std::size_t nested = 12 + 4;
  ASSERT_EQ(wordAt(bytes, nested), 9u);
  const std::size_t data = 4 + 9 * 8;
  const std::pair<std::uint32_t, std::uint32_t> expected[] = {{5, 0}, {8, 4}, {4, 5},  {3, 9}, {7, 13},
                                                              {6, 17}, {9, 21}, {2, 22}, {1, 26}};
  for (std::size_t entry = 0; entry < 9; ++entry) {
    const std::uint32_t tag = wordAt(bytes, nested + 4 + entry * 8);
    const std::uint32_t at = wordAt(bytes, nested + 8 + entry * 8);
    bool known = false;
    for (const auto& [want, offset] : expected) known = known || (tag == want && at == data + offset);
    EXPECT_TRUE(known) << "tag " << tag << " at " << at;
  }
  EXPECT_EQ(wordAt(bytes, 12), data + 27);
  EXPECT_EQ(static_cast<std::int32_t>(wordAt(bytes, nested + data + 9)), -255);

  CTaggedArchive reader;
  reader.attach(bytes);
  std::any read;
  reader.read(1, read);
  const CTweenInfo* back = std::any_cast<CTweenInfo>(&read);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->param, 2);
  EXPECT_TRUE(back->entire);
  EXPECT_EQ(back->easing, 7);
  EXPECT_EQ(back->diff, -255);
  EXPECT_EQ(back->time, 300);
  EXPECT_EQ(back->delay, 20);
  EXPECT_TRUE(back->randomdelay);
  EXPECT_EQ(back->yoyo, 3);
  EXPECT_TRUE(back->out);
}

TEST(TweenInfoSerializer, OtherValuesAreLeftToOtherExtensions) {
  CTweenInfoSerializer::registerOnce();
  CTweenInfoSerializer serializer;
  CTaggedArchive archive;
  EXPECT_FALSE(serializer.write(archive, std::any(42)));
  // A record without its nine tags is no effect record.
  archive.write(5, std::int32_t{2});
  archive.finish();
  CTaggedArchive partial;
  partial.attach(archive.buffer());
  std::any value;
  EXPECT_FALSE(serializer.read(partial, value));
  EXPECT_FALSE(value.has_value());
  std::any number = 7;
  CTaggedArchive whole;
  whole.write(1, std::any(CTweenInfo{}));
  whole.finish();
  CTaggedArchive again;
  again.attach(whole.buffer());
  again.read(1, number);  // a value of another type is not overwritten
  EXPECT_EQ(std::any_cast<int>(number), 7);
}

// The effect lists the game set are in its slot, through the engine the
// program builds: a message layer's list and a backlog list come back as
// they were when saved, whatever the game set after.
class SavedEffectLists : public LoggedUtf8EngineTest {
 protected:
  void scetween(TScriptParameters parameters) {
    engine_->execute(CScriptBlock("scetween", std::move(parameters), 1), false);
  }
};

TEST_F(SavedEffectLists, ASlotKeepsTheEffectListsOfTheMessageLayerAndTheBacklog) {
  game_.write("main.iet", "[&linetag allow=0]\n[stop]\n");
  IEngine& engine = start();
  scetween({{"mode", "init"}, {"type", "in"}});
  scetween({{"mode", "add"}, {"type", "in"}, {"param", "alpha"}, {"diff", "-255"}, {"time", "300"}});
  scetween({{"mode", "init"}, {"type", "backlog_up_in"}});
  scetween({{"mode", "add"}, {"type", "backlog_up_in"}, {"param", "left"}, {"diff", "20"}, {"time", "100"}});
  CTaggedArchive slot;
  engine.saveState(slot, true);
  slot.finish();
  scetween({{"mode", "init"}, {"type", "in"}});
  scetween({{"mode", "init"}, {"type", "backlog_up_in"}});
  CTaggedArchive reader;
  reader.attach(slot.buffer());
  engine.restoreState(reader);
  CEffectLists* effects = engine.modules().services().find<CEffectLists>();
  ASSERT_NE(effects, nullptr);
  const CEffectLists::TList* in = effects->list("", "in");
  ASSERT_EQ(in->size(), 1u);
  EXPECT_EQ((*in)[0].param, 2);
  EXPECT_EQ((*in)[0].diff, -255);
  EXPECT_EQ((*in)[0].time, 300);
  const CEffectLists::TList* up = effects->list("", "backlog_up_in");
  ASSERT_EQ(up->size(), 1u);
  EXPECT_EQ((*up)[0].param, 0);
  EXPECT_EQ((*up)[0].diff, 20);
  EXPECT_EQ((*up)[0].time, 100);
  EXPECT_EQ(log_, "");
}

class SaveFolderFunctions : public LoggedUtf8EngineTest {
 protected:
  std::string variable(const std::string& name) { return engine_->variables().getString(name); }
  void run(TScriptParameters parameters) { engine_->execute(CScriptBlock("var", std::move(parameters), 1), false); }
};

TEST_F(SaveFolderFunctions, TheVarFunctionsFindSlotsWhereTheEngineWritesThem) {
  const std::filesystem::path saves = game_.path() / "saves";
  std::filesystem::create_directories(saves);
  CDynamicVariables::instance().setString("SaveDataPath", saves.string());
  CDynamicVariables::instance().setString("GameDataPath", game_.str());
  game_.write("main.iet", "[&linetag allow=0]\n[save file=slot.dat]\n[stop]\n");
  start();
  ASSERT_TRUE(std::filesystem::exists(saves / "slot.dat"));
  run({{"name", "f.there"}, {"system", "file_exist"}, {"file", "slot.dat"}, {"save", "1"}});
  run({{"name", "f.game"}, {"system", "file_exist"}, {"file", "slot.dat"}});
  run({{"name", "f.year"}, {"system", "file_update_time"}, {"file", "slot.dat"}, {"format", "yyyy"}});
  run({{"name", "f.none"}, {"system", "file_update_time"}, {"file", "other.dat"}, {"noexist", "never"}});
  EXPECT_EQ(variable("f.there"), "1");
  EXPECT_EQ(variable("f.game"), "0");
  const std::time_t now = std::time(nullptr);
  EXPECT_EQ(variable("f.year"), std::to_string(std::localtime(&now)->tm_year + 1900));
  EXPECT_EQ(variable("f.none"), "never");
  // The game folder is current again afterwards: the boot script is found.
  EXPECT_TRUE(std::filesystem::exists("main.iet"));
  EXPECT_EQ(log_, "");
}

}  // namespace
