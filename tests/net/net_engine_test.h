#pragma once
// The engine the program builds, with the tests' own web server beside it
// on 127.0.0.1 and the helpers the network tests share.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "config/dynamic_variables.h"
#include "net/peer_process.h"
#include "script/velmora_variables.h"
#include "support/built_engine.h"

// A port nothing listens on now.
inline int freePort() {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof at;
  bind(probe, reinterpret_cast<sockaddr*>(&at), sizeof at);
  getsockname(probe, reinterpret_cast<sockaddr*>(&at), &size);
  close(probe);
  return ntohs(at.sin_port);
}

inline std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class NetEngineTest : public LoggedUtf8EngineTest {
 protected:
  void SetUp() override {
    LoggedUtf8EngineTest::SetUp();
    CDynamicVariables::instance().setInt("ini.HttpTimeout", 2000);
    std::filesystem::create_directories(store_.path());
  }

  // Starts the web server; its address without a path.
  std::string startServer() {
    server_ = std::make_unique<PeerProcess>(std::vector<std::string>{
        "python3", std::string(VELMORA_SOURCE_DIR) + "/tests/net/http_peer.py", record(), store_.str()});
    const std::string port = server_->firstLine();
    EXPECT_FALSE(port.empty()) << "the test web server did not start";
    return "http://127.0.0.1:" + port;
  }
  std::string record() const { return (store_.path() / "record.txt").string(); }
  std::string variable(const std::string& name) { return engine_->variables().getString(name); }
  // Frames until the flag variable is set (or the time is over).
  bool runUntil(const std::string& flag, int milliseconds = 8000) {
    return waitFor([&] { return !variable(flag).empty(); }, [&] { engine_->frameStep(frameTime_ += 16); }, milliseconds);
  }

  TempFolder store_;
  std::unique_ptr<PeerProcess> server_;
  uint32_t frameTime_ = 0;
};
