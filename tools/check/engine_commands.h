#pragma once
// The command table of the engine as the program builds it (every module
// installed), for telling a script's unknown commands from real ones. The
// engine is built in a window nobody sees and is never started, so no game
// runs.

#include <memory>
#include <string>

class CMainWindow;
class IEngine;

class CEngineCommands {
 public:
  CEngineCommands();
  ~CEngineCommands();
  CEngineCommands(const CEngineCommands&) = delete;
  CEngineCommands& operator=(const CEngineCommands&) = delete;

  // False when the engine could not be built (then every name is taken as
  // a command, and nothing is reported).
  bool built() const { return engine_ != nullptr; }
  bool has(const std::string& name) const;

 private:
  bool ownsDisplay_ = false;
  // The engine refers to its window: the window goes last.
  std::unique_ptr<CMainWindow> window_;
  std::unique_ptr<IEngine> engine_;
};
