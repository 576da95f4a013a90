#pragma once
// The engine's debugging links: the debug channel to an authoring tool
// (opened by the first debug command that sets mode 2, kept for the
// engine's life, told "EXIT" when the engine goes; without one, the log of
// debug mode 2 keeps at most its newest 4 MB) and the debug server
// (remade at every start and reset when ini.DebugServer names a port from
// 1024 to 49151; it listens on ini.DebugServerAddress, loopback unless the
// game asks for another). Main thread only.

#include <cstdint>
#include <memory>
#include <string>

class CLua;
class CProcessCommunication;
class CServerSocket;
class IInterpreter;

class CDebugTools {
 public:
  static constexpr const char* kChannelName = "Velmora_Debug";

  CDebugTools(IInterpreter& engine, CLua* lua);
  ~CDebugTools();
  CDebugTools(const CDebugTools&) = delete;
  CDebugTools& operator=(const CDebugTools&) = delete;

  // After a debug command changed the mode.
  void debugModeSet();
  // The start and each reset.
  void startServer();
  // Every frame: the in-memory log to the channel, then the server's pass.
  void flushLog();
  void pumpServer();

  CProcessCommunication* channel() const { return channel_.get(); }
  CServerSocket* server() const { return server_.get(); }

 private:
  IInterpreter& engine_;
  CLua* lua_;
  std::unique_ptr<CProcessCommunication> channel_;
  std::unique_ptr<CServerSocket> server_;
  bool saidWideOpen_ = false;
};
