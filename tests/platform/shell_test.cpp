/*
 * Runs openUrl against a small script that records its arguments, and checks what reached it. The
 * fixture installs the script as the opener; a test then opens a URL, pumps until no opener is
 * pending and only then reads the record, which the script writes at its end.
 */
#include "platform/shell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/files.h"
#include "platform/messages.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string readText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

// Stands in for xdg-open: waits a little, then records its arguments.
class UrlOpener : public ::testing::Test {
 protected:
  void SetUp() override {
    // The record holds the argument count and then each argument, each followed by a bar, so a
    // single argument u gives "1|u|". The sleep of 0.3 s exceeds the 250 ms allowed to openUrl
    // below, so a call that waited would be noticed.
    script_ = folder_.write("opener", "#!/bin/sh\nsleep 0.3\nprintf '%s|' \"$#\" \"$@\" > \"$0.args\"\n");
    fs::permissions(script_, fs::perms::owner_all);
    platform::setUrlOpener(script_.string());
  }
  void TearDown() override { platform::setUrlOpener(""); }

  // Waits until the opener has ended and been reaped by the pump.
  bool waitForReaping() {
    // Gives up after 500 rounds of 10 ms, about five seconds, so a child that is never reaped
    // fails the test instead of hanging it.
    for (int i = 0; i < 500; ++i) {
      platform::pump();
      if (platform::pendingUrlOpeners() == 0) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  TempFolder folder_;
  fs::path script_;
};

TEST_F(UrlOpener, TheUrlIsOneArgumentNeverACommandAndNothingWaits) {
  const std::string url = "https://example.com/a b?x=1&y=$(touch pwned);touch pwned2 'q\"";
  const auto start = std::chrono::steady_clock::now();
  platform::openUrl(url);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 250ms) << "openUrl must not wait for the opener";
  // Still pending, because the count falls only when the pump reaps the child and no pump has run
  // yet.
  EXPECT_EQ(platform::pendingUrlOpeners(), 1);

  ASSERT_TRUE(waitForReaping());
  EXPECT_EQ(readText(script_.string() + ".args"), "1|" + url + "|");
  EXPECT_FALSE(fs::exists(folder_.path() / "pwned"));
  EXPECT_FALSE(fs::exists("pwned2"));
}

TEST_F(UrlOpener, TheUrlReachesTheOpenerInUtf8) {
  platform::setTextEncoding(0);
  platform::openUrl("https://example.com/\x82\xA0");  // あ in Shift_JIS
  ASSERT_TRUE(waitForReaping());
  EXPECT_EQ(readText(script_.string() + ".args"), "1|https://example.com/\xE3\x81\x82|");
}

TEST_F(UrlOpener, AMissingOpenerIsNoFailureAndLeavesNoChild) {
  platform::setUrlOpener((folder_.path() / "no-such-opener").string());
  platform::openUrl("https://example.com/");
  EXPECT_TRUE(waitForReaping());
}

}  // namespace
