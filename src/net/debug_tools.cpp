#include "net/debug_tools.h"

#include "config/dynamic_variables.h"
#include "net/debug_actor.h"
#include "net/process_communication.h"
#include "net/server_socket.h"
#include "platform/files.h"
#include "platform/sockets.h"
#include "script/interpreter.h"

namespace {
constexpr int32_t kFirstServerPort = 1024;
constexpr int32_t kPastLastServerPort = 49152;
constexpr char kExit[] = "EXIT";
constexpr std::size_t kUnsentLogLimit = 4 * 1024 * 1024;
}  // namespace

CDebugTools::CDebugTools(IInterpreter& engine, CLua* lua) : engine_(engine), lua_(lua) {}

CDebugTools::~CDebugTools() {
  if (channel_) (void)channel_->sendMessage(kExit, sizeof kExit);
}

void CDebugTools::debugModeSet() {
  if (engine_.debugMode() == 2 && !channel_) channel_ = std::make_unique<CProcessCommunication>(kChannelName, 0);
}

void CDebugTools::startServer() {
  CDynamicVariables& store = CDynamicVariables::instance();
  const int32_t port = static_cast<int32_t>(static_cast<uint16_t>(store.getInt("ini.DebugServer")));
  if (port < kFirstServerPort || port >= kPastLastServerPort) return;
  const std::string addressText = store.has("ini.DebugServerAddress") ? store.getString("ini.DebugServerAddress") : "";
  uint32_t address = 0;
  if (addressText.empty() || platform::parseIpv4(addressText, address)) (void)platform::parseIpv4("127.0.0.1", address);
  if (!platform::isLoopback(address) && !saidWideOpen_) {
    saidWideOpen_ = true;
    platform::consoleWrite("velmora: the debug server listens on " + platform::ipv4Text(address) + ":" +
                           std::to_string(port) + ": anyone who reaches it can read the game's variables and run Lua\n");
  }
  server_ = std::make_unique<CServerSocket>(std::make_shared<CDebugActorFactory>(engine_, lua_), static_cast<uint16_t>(port), address);
}

void CDebugTools::flushLog() {
  if (engine_.debugMode() != 2) return;
  std::string& log = engine_.memoryLog();
  if (!channel_) {
    // With nobody to send it to, the log keeps only its newest part.
    if (log.size() > kUnsentLogLimit) log.erase(0, log.size() - kUnsentLogLimit / 2);
    return;
  }
  if (!log.empty()) {
    (void)channel_->sendMessage(log.c_str(), static_cast<uint32_t>(log.size() + 1));
    log.clear();
  }
  (void)channel_->pumpMessages();
}

void CDebugTools::pumpServer() {
  if (server_) (void)server_->pump();
}
