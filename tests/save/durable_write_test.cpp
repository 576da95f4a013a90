// Save files are replaced whole: a failure at any step of the write leaves
// the previous file as it was and loadable, says which file failed and
// why, and leaves no temporary file behind.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "config/dynamic_variables.h"
#include "platform/durable_file.h"
#include "script/engine.h"
#include "script/script_block.h"
#include "script/velmora_variables.h"
#include "support/built_engine.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so comparing two results proves something
// only once one of them is known to have content, as the "BOWS" check below makes sure.
std::string bytesOf(const fs::path& file) {
  std::ostringstream text;
  text << std::ifstream(file, std::ios::binary).rdbuf();
  return text.str();
}

// Counts the entries directly in the folder without descending, so a leftover file of any name
// raises the count.
int filesIn(const fs::path& folder) {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
  return count;
}

class DurableWrite : public BuiltEngineTest {
 protected:
  void SetUp() override {
    BuiltEngineTest::SetUp();
    CDynamicVariables::instance().setInt("ini.DebugMode", 2);
    CDynamicVariables::instance().setInt("ini.DebugLevel", 1);
  }
  // Clearing the fault here as well keeps one armed by a test that ended early from reaching the
  // next test.
  void TearDown() override {
    platform::clearDurableFault();
    BuiltEngineTest::TearDown();
  }
  void run(const std::string& name, TScriptParameters parameters) {
    engine_->execute(CScriptBlock(name, std::move(parameters), 1), false);
  }
  std::string variable(const std::string& name) { return engine_->variables().getString(name); }
};

struct FaultCase {
  const char* name;
  platform::DurableStep step;
  // Text expected in the log right after "cannot be written: ", the failed step followed by the
  // system's error text.
  const char* reason;
};

// FolderSync is absent because it fails with the new file already in place, which these cases rule
// out; it has its own test below.
const FaultCase kFaults[] = {
    {"create", platform::DurableStep::Create, "create: Permission denied"},
    {"short_write", platform::DurableStep::Write, "write: No space left on device"},
    {"file_sync", platform::DurableStep::FileSync, "fsync: Input/output error"},
    {"rename", platform::DurableStep::Rename, "rename: Input/output error"},
};

TEST_F(DurableWrite, AFailedStepKeepsThePreviousFileWholeAndLoadable) {
  game_.write("main.iet", "[var name=f.v data=first][var name=g.v data=first][save file=slot.dat][stop]\n");
  start();
  const fs::path folder = fs::current_path();
  const std::string slot = bytesOf(folder / "slot.dat");
  ASSERT_EQ(slot.substr(0, 4), "BOWS");
  // Counted after the script's own save, so the files that save creates are already included.
  const int files = filesIn(folder);
  for (const FaultCase& fault : kFaults) {
    SCOPED_TRACE(fault.name);
    log_.clear();
    // Both values change in memory, so a write that went through despite the fault would alter the
    // bytes compared below.
    run("var", {{"name", "f.v"}, {"data", "second"}});
    run("var", {{"name", "g.v"}, {"data", "second"}});
    // Read anew in each pass: the load that ends the first pass writes g.v as "second" into this
    // file, so a copy taken before the loop would no longer match.
    const std::string global = bytesOf(folder / "saveg.dat");
    // One injection has to cover both writes of the save, as the slot and saveg.dat are each
    // expected to report the same reason.
    platform::injectDurableFault(fault.step);
    run("save", {{"file", "slot.dat"}});
    platform::clearDurableFault();
    EXPECT_NE(log_.find(std::string("save file slot.dat cannot be written: ") + fault.reason), std::string::npos) << log_;
    EXPECT_NE(log_.find(std::string("save file saveg.dat cannot be written: ") + fault.reason), std::string::npos);
    EXPECT_EQ(bytesOf(folder / "slot.dat"), slot);
    EXPECT_EQ(bytesOf(folder / "saveg.dat"), global);
    EXPECT_EQ(filesIn(folder), files);  // no temporary file left
    // The old slot loads: f.v is back to the value it was saved with.
    log_.clear();
    run("load", {{"file", "slot.dat"}});
    EXPECT_EQ(log_, "");
    EXPECT_EQ(variable("f.v"), "first");
    EXPECT_EQ(variable("g.v"), "second");  // written by the load's own write
  }
}

TEST_F(DurableWrite, AFailedFolderSyncIsReportedWithTheNewFileInPlace) {
  game_.write("main.iet", "[var name=f.v data=first][save file=slot.dat][stop]\n");
  start();
  run("var", {{"name", "f.v"}, {"data", "second"}});
  platform::injectDurableFault(platform::DurableStep::FolderSync);
  run("save", {{"file", "slot.dat"}});
  platform::clearDurableFault();
  EXPECT_NE(log_.find("save file slot.dat cannot be written: fsync of the folder: Input/output error"),
            std::string::npos) << log_;
  // The third value tells the outcomes apart: "third" would mean the load changed nothing, "first"
  // that the old file was still there.
  run("var", {{"name", "f.v"}, {"data", "third"}});
  run("load", {{"file", "slot.dat"}});
  EXPECT_EQ(variable("f.v"), "second");
}

TEST_F(DurableWrite, AnUnwritableFolderIsReportedAndNothingClaimsTheSave) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  game_.write("main.iet", "[stop]\n");
  start();
  fs::create_directory("locked");
  // Without the write bit no file can be created inside, so here the error comes from the system
  // itself and not from an injected fault.
  fs::permissions("locked", fs::perms::owner_read | fs::perms::owner_exec);
  run("save", {{"file", "locked/slot.dat"}});
  fs::permissions("locked", fs::perms::owner_all);
  EXPECT_NE(log_.find("save file locked/slot.dat cannot be written: create: Permission denied"), std::string::npos)
      << log_;
  EXPECT_TRUE(fs::is_empty("locked"));
}

}  // namespace
