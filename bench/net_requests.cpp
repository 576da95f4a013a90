// The network side's cost. BM_TenRequestsInFlight: one frame's advance of
// ten script requests waiting for their answers (goal: at most 0.1 ms a
// frame), against the baseline of one zero-wait poll of their ten
// sockets, the least a frame watching them can do. BM_DebugServerRequests:
// 1 000 variable requests from a local client, one after another on one
// connection, answered by the engine's debug server pumped without the
// frame limiter (requests_per_second), against the same client and
// server with plain echoing connections.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/engine_builder.h"
#include "app/main_window.h"
#include "config/dynamic_variables.h"
#include "net/debug_actor.h"
#include "net/http_socket.h"
#include "net/server_socket.h"
#include "platform/sockets.h"
#include "platform/window.h"
#include "script/engine.h"
#include "script/velmora_variables.h"
#include "support/median_time.h"

namespace {

constexpr int kRequests = 1000;

uint32_t loopback() {
  uint32_t address = 0;
  (void)platform::parseIpv4("127.0.0.1", address);
  return address;
}

// Takes whatever arrives and never answers.
class CSilentActor : public CActor {
 public:
  using CActor::CActor;
  bool onData(const char*, std::size_t) override { return false; }
};
class CSilentFactory : public CActorFactory {
 public:
  std::unique_ptr<CActor> createActor(int socket, const std::string& peer) override {
    return std::make_unique<CSilentActor>(socket, peer);
  }
};

void BM_TenRequestsInFlight(benchmark::State& state) {
  CServerSocket server(std::make_shared<CSilentFactory>(), 0, loopback());
  server.pump();
  std::vector<std::unique_ptr<CHttpSocket>> requests;
  std::vector<platform::CSocketReady> ready;
  for (int i = 0; i < 10; ++i) {
    requests.push_back(std::make_unique<CHttpSocket>("127.0.0.1", server.port()));
    requests.back()->setTimeout(3600000);
    (void)requests.back()->get("/waiting");
    int socket = -1, error = 0, step = 0;
    (void)platform::startConnect(loopback(), server.port(), socket, error, step);
    ready.push_back({socket, true, false});
  }
  // Until every request is sent and taken in.
  for (int pass = 0; pass < 200; ++pass) {
    server.pump();
    for (auto& request : requests) (void)(request->pendingBytes() > 0 ? request->sendPending() : false);
  }
  const auto frame = [&requests] {
    for (auto& request : requests) {
      if (request->pendingBytes() > 0) benchmark::DoNotOptimize(request->sendPending());
      else benchmark::DoNotOptimize(request->poll());
    }
  };
  const double baseline = medianSeconds(9, [&ready] {
    for (int i = 0; i < 1000; ++i) {
      int error = 0;
      benchmark::DoNotOptimize(platform::pollSockets(ready, error));
    }
  }) / 1000;
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    frame();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  for (auto& request : requests) {
    if (request->errorPlace() != 0 && request->errorPlace() != 447) state.SkipWithError("a request failed");
  }
  for (const auto& entry : ready) platform::closeSocket(entry.socket);
  const double perFrame = total / static_cast<double>(state.iterations());
  state.counters["x_poll"] = perFrame / baseline;
  state.counters["ms_per_frame"] = perFrame * 1e3;
}

// A client that asks kRequests times on one connection and reads each
// whole answer before the next; true when every answer came.
bool askRepeatedly(uint16_t port, const std::string& request) {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int one = 1;
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (connect(socket, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) return false;
  timeval wait{2, 0};
  setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  bool ok = true;
  std::string answer;
  for (int i = 0; i < kRequests && ok; ++i) {
    if (send(socket, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<long>(request.size())) ok = false;
    answer.clear();
    // An echo ends with the request's own blank line; an answer after its
    // body of one byte.
    for (;;) {
      const std::size_t end = answer.find("\r\n\r\n");
      if (end != std::string::npos && (request == answer || answer.size() >= end + 5)) break;
      char buffer[4096];
      const long got = recv(socket, buffer, sizeof buffer, 0);
      if (got <= 0) {
        ok = false;
        break;
      }
      answer.append(buffer, static_cast<std::size_t>(got));
    }
  }
  close(socket);
  return ok;
}

class CEngineHolder {
 public:
  CEngineHolder() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    (void)platform::initialiseDisplay({true, true});
    CDynamicVariables& store = CDynamicVariables::instance();
    store.setString("ini.Boot", "main.iet");
    store.setInt("ini.Width", 8);
    store.setInt("ini.Height", 6);
    folder_ = std::filesystem::temp_directory_path() / "velmora-bench-net";
    std::filesystem::create_directories(folder_);
    { std::ofstream(folder_ / "main.iet") << "[var name=f.a data=1]\n[stop]\n"; }
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    window_ = std::make_unique<CMainWindow>([this](CMainWindow& main) -> std::unique_ptr<IEngineCore> {
      auto made = buildEngine(main);
      engine_ = made.get();
      return made;
    });
    (void)window_->createMain(platform::CW_CENTRED, platform::CW_CENTRED, 10, 6, "", platform::WS_OVERLAPPEDWINDOW);
    engine_->frameStep(0);
  }
  ~CEngineHolder() {
    window_.reset();
    CDynamicVariables::destroy();
    platform::shutdownDisplay();
    std::filesystem::current_path(previous_);
  }
  IEngine& engine() { return *engine_; }

 private:
  std::filesystem::path folder_;
  std::filesystem::path previous_;
  std::unique_ptr<CMainWindow> window_;
  IEngine* engine_ = nullptr;
};

// Seconds for kRequests answers from a server of this factory, pumped
// as fast as it goes; negative when an answer did not come.
double serveRequests(const std::shared_ptr<CActorFactory>& factory) {
  CServerSocket server(factory, 0, loopback());
  server.pump();
  const std::string request = "GET /var/f.a HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  std::atomic<bool> done{false};
  bool ok = false;
  const auto start = std::chrono::steady_clock::now();
  std::thread client([&] {
    ok = askRepeatedly(server.port(), request);
    done = true;
  });
  while (!done) server.pump();
  client.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return ok ? seconds : -1;
}

void BM_DebugServerRequests(benchmark::State& state) {
  CEngineHolder holder;
  const double echo = serveRequests(std::make_shared<CActorFactory>());
  double total = 0;
  bool ok = echo > 0;
  for (auto _ : state) {
    const double seconds = serveRequests(std::make_shared<CDebugActorFactory>(holder.engine(), nullptr));
    ok = ok && seconds > 0;
    total += seconds;
  }
  if (!ok) state.SkipWithError("an answer did not come");
  const double perRun = total / static_cast<double>(state.iterations());
  state.counters["x_echo"] = perRun / echo;
  state.counters["requests_per_second"] = kRequests / perRun;
}

}  // namespace

BENCHMARK(BM_TenRequestsInFlight)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DebugServerRequests)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
