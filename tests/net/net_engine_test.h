#pragma once
// The engine the program builds, with the tests' own web server beside it
// on 127.0.0.1 and the helpers the network tests share.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "config/dynamic_variables.h"
#include "net/peer_process.h"
#include "script/velmora_variables.h"
#include "support/built_engine.h"

// A port nothing listens on now: the system's choice, or one from 20000
// to 32767 (below the system's own range, and one a debug server takes).
inline int freePort(bool belowSystemRange = false) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    at.sin_port = belowSystemRange ? htons(static_cast<uint16_t>(20000 + random() % 12768)) : 0;
    socklen_t size = sizeof at;
    const bool bound = bind(probe, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
    getsockname(probe, reinterpret_cast<sockaddr*>(&at), &size);
    close(probe);
    if (bound) return ntohs(at.sin_port);
  }
  return 0;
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
    // Long enough for a loaded machine; tests of the time-out set less.
    CDynamicVariables::instance().setInt("ini.HttpTimeout", 10000);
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

  // The debug server's (on port_) answer to curl (head and body) while the engine runs its frames; empty
  // when curl failed.
  std::string ask(const std::vector<std::string>& options, const std::string& address = "127.0.0.1") {
    const std::string out = (store_.path() / "answer.txt").string();
    std::filesystem::remove(out);
    std::vector<std::string> argv{"curl", "-sS", "-i", "--max-time", "3", "-o", out};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.back() = "http://" + address + ":" + std::to_string(port_) + argv.back();
    PeerProcess curl(argv);
    EXPECT_TRUE(waitFor([&] { return curl.ended(0); }, [&] { engine_->frameStep(frameTime_ += 16); }, 5000));
    return fileText(out);
  }
  static std::string body(const std::string& answer) {
    const std::size_t end = answer.find("\r\n\r\n");
    return end == std::string::npos ? "(no answer)" : answer.substr(end + 4);
  }

  TempFolder store_;
  std::unique_ptr<PeerProcess> server_;
  int port_ = 0;
  uint32_t frameTime_ = 0;
};
