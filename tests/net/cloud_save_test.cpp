// unison through the engine against the tests' own cloud-save server: the
// newer copy travels each way, a server's refusal reaches s.result, and a
// download cut short leaves the save as it was.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "net/net_engine_test.h"
#include "script/script_block.h"

namespace {

// The tests act for both sides: files written to store_ decide what the server answers, files in
// game_ are the player's, and unison() runs the exchange between them.
class CloudSave : public NetEngineTest {
 protected:
  // Running the script to its stop makes the engine write a real save, whose bytes then serve as
  // the good copy on either side. A fatal failure here makes gtest skip the test body.
  void SetUp() override {
    NetEngineTest::SetUp();
    server_url_ = startServer() + "/cloud";
    game_.write("main.iet", "[&linetag allow=0]\n[save file=made.dat]\n[stop]\n");
    start();
    saveBytes_ = fileText(game_.path() / "made.dat");
    ASSERT_EQ(saveBytes_.substr(0, 3), "BOW");
  }
  void answer(const std::string& text) { store_.write("answer.txt", text); }
  // The address is read from server_url_ at each call, so a test can point the next call elsewhere
  // by assigning it.
  void unison(const std::string& pass = "secret") {
    engine_->execute(CScriptBlock("unison", {{"server", server_url_}, {"appname", "my game"}, {"id", "player"},
                                             {"pass", pass}, {"file", "slot.dat"}}, 3),
                     false);
  }
  std::string local() { return fileText(game_.path() / "slot.dat"); }
  // Takes seconds since the Unix epoch; from_sys converts them because the file clock may count
  // from another epoch. Call it after writing slot.dat: the file must exist, and a write sets the
  // time anew.
  void setLocalTime(int64_t seconds) {
    std::filesystem::last_write_time(game_.path() / "slot.dat",
                                     std::filesystem::file_time_type::clock::from_sys(
                                         std::chrono::sys_seconds(std::chrono::seconds(seconds))));
  }

  std::string server_url_;
  std::string saveBytes_;
};

TEST_F(CloudSave, ANewerServerCopyReplacesTheSave) {
  store_.write("save.dat", saveBytes_);
  game_.write("slot.dat", "old");
  setLocalTime(1000);
  // The number after OK is the time of the server's copy: 2000000000 against the local 1000 makes
  // the server newer.
  answer("OK,2000000000");
  unison();
  EXPECT_EQ(local(), saveBytes_);
  // The info request carried every field, encoded.
  EXPECT_NE(fileText(record()).find("/cloud?mode=down&appname=my%20game&id=player&pass=secret&filename=slot.dat"),
            std::string::npos);
  EXPECT_EQ(variable("s.result"), "");
}

TEST_F(CloudSave, ANewerLocalCopyIsUploaded) {
  game_.write("slot.dat", saveBytes_);
  setLocalTime(1500000000);
  // Time 1 is older than the local 1500000000, so the save goes up, and that local time must come
  // back as the filetime field.
  answer("OK,1");
  unison();
  const std::string sent = fileText(store_.path() / "uploaded.dat");
  for (const std::string part : {"name=\"mode\"\r\n\r\nup\r\n", "name=\"appname\"\r\n\r\nmy game\r\n",
                                 "name=\"pass\"\r\n\r\nsecret\r\n", "name=\"filetime\"\r\n\r\n1500000000\r\n",
                                 "name=\"file\"; filename=\"slot.dat\"\r\nContent-Type: application/octet-stream\r\n\r\n"}) {
    EXPECT_NE(sent.find(part), std::string::npos) << part;
  }
  EXPECT_NE(sent.find(saveBytes_), std::string::npos);
  EXPECT_EQ(variable("s.result"), "");
}

TEST_F(CloudSave, FailuresReachTheResultAndLeaveTheSave) {
  store_.write("save.dat", saveBytes_);
  struct Row {
    std::string answer;
    bool drop;
    // The messages say, in order, that the server gave an invalid response while information was
    // fetched, and that a problem arose in communication with the server. For NG the text after
    // the comma is the result.
    std::string result;
  } rows[] = {
      {"NG,no such player", false, "no such player"},
      {"what", false, "情報取得中にサーバが不正な応答を返しました"},
      {"OK,2000000000", true, "サーバとの通信中に問題が発生しました"},
  };
  for (const Row& row : rows) {
    // Written again for each row and dated after the write, so that in the last row 1000 is older
    // than 2000000000 and a download begins.
    game_.write("slot.dat", "old save");
    setLocalTime(1000);
    answer(row.answer);
    if (row.drop) store_.write("drop", "");
    // Emptied so that the text checked comes from this row's call.
    engine_->variables().setString("s.result", "");
    unison();
    EXPECT_EQ(variable("s.result"), row.result) << row.answer;
    EXPECT_EQ(local(), "old save") << row.answer;
  }
  // No temporary copy stays beside the save.
  int files = 0;
  // The comparison adds 1 for a name that begins with slot.dat, so a leftover such as slot.dat.tmp
  // would make the count 2.
  for (const auto& entry : std::filesystem::directory_iterator(game_.path())) files += entry.path().filename().string().rfind("slot.dat", 0) == 0;
  EXPECT_EQ(files, 1);
  EXPECT_NE(log_.find("[unison] no such player"), std::string::npos) << log_;
}

TEST_F(CloudSave, AServerThatIsNotThereOrSaysNothingFailsInTime) {
  CDynamicVariables::instance().setInt("ini.HttpTimeout", 300);
  game_.write("slot.dat", "old save");
  // Cuts the six characters of "/cloud" off the end to reach the server's root for the "/nothing"
  // row.
  const std::string base = server_url_.substr(0, server_url_.size() - std::string("/cloud").size());
  struct Row {
    std::string server;
    // The first and third rows expect "connection to the server failed", for a port without a
    // listener and for an ftp address; the silent server gives the communication problem.
    std::string result;
  } rows[] = {
      {"http://127.0.0.1:" + std::to_string(freePort()) + "/cloud", "サーバへの接続に失敗しました"},
      {base + "/nothing", "サーバとの通信中に問題が発生しました"},
      {"ftp://127.0.0.1/cloud", "サーバへの接続に失敗しました"},
  };
  for (const Row& row : rows) {
    server_url_ = row.server;
    const auto before = std::chrono::steady_clock::now();
    unison();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5)) << row.server;
    EXPECT_EQ(variable("s.result"), row.result) << row.server;
    EXPECT_EQ(local(), "old save");
  }
}

TEST_F(CloudSave, ThePasswordIsMaskedInTheTrace) {
  answer("NG,refused");
  // The level is raised before the call, since the check needs unison's trace line in the log.
  engine_->execute(CScriptBlock("debug", {{"level", "3"}}, 2), false);
  unison("hunter2");
  EXPECT_NE(log_.find("unison"), std::string::npos) << log_;
  EXPECT_NE(log_.find("pass=\"****\""), std::string::npos) << log_;
  EXPECT_EQ(log_.find("hunter2"), std::string::npos) << log_;
}

}  // namespace
