// The network fixture game as the program builds it: it fetches from and
// posts to the tests' web server, uploads its save with unison and is
// inspected through the debug server; each step lights its square.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/main_window.h"
#include "net/net_engine_test.h"
#include "platform/window.h"

namespace {

class NetworkFixture : public NetEngineTest {};

TEST_F(NetworkFixture, FetchesPostsSynchronisesAndIsInspected) {
  const std::string server = startServer();
  std::filesystem::copy(std::string(VELMORA_SOURCE_DIR) + "/games/fixtures/network", game_.path(),
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  game_.write("server.txt", server);
  store_.write("answer.txt", "OK,1");
  port_ = freePort(true);
  CDynamicVariables& store = CDynamicVariables::instance();
  store.setInt("ini.DebugServer", port_);
  store.setInt("ini.Width", 160);
  store.setInt("ini.Height", 120);
  start(160, 120);
  ASSERT_TRUE(runUntil("f.waiting"));
  EXPECT_EQ(body(ask({"/var/f.pbody"})), "posted");
  EXPECT_EQ(body(ask({"--data-binary", "", "/lua/inspected"})), "");
  ASSERT_TRUE(runUntil("f.done"));
  // The upload carried the slot the game wrote.
  EXPECT_NE(fileText(store_.path() / "uploaded.dat").find("name=\"appname\"\r\n\r\nfixture\r\n"), std::string::npos);

  window_->render();
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  ASSERT_FALSE(window_->getHandle()->captureFrame(pixels, width, height));
  ASSERT_EQ(width, 160);
  ASSERT_EQ(height, 120);
  const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)] & 0xFFFFFFu; };
  EXPECT_EQ(at(2, 2), 0x202020u);
  for (const int left : {5, 45, 85, 125}) {
    EXPECT_EQ(at(left + 15, 60), 0x00C000u) << left;
    EXPECT_EQ(at(left + 15, 44), 0x202020u) << left;
  }
  EXPECT_EQ(log_, "");
}

}  // namespace
