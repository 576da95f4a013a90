#pragma once
// What a module installs into: the command table, the services, the frame
// participants, the state participants and the listeners of the quit, of
// window messages and of log lines; and the interpreter, as the narrow
// view modules have of it (interpreter.h). The engine core owns one.
// Main thread only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <type_traits>
#include <string>
#include <string_view>

#include "platform/messages.h"
#include "script/command_declaration.h"
#include "script/command_table.h"
#include "script/engine_service_set.h"
#include "script/frame_participants.h"
#include "script/interpreter.h"
#include "script/listener_list.h"
#include "script/state_participant.h"

class CScriptBlock;

// A window message offered to its listeners in the order they were added;
// the first that answers true has handled it and the rest are not asked.
class CWindowMessageListeners {
 public:
  using TListener = std::function<bool(const platform::Message& message)>;

  void add(TListener listener) { listeners_.push_back(std::move(listener)); }
  bool offer(const platform::Message& message) const {
    for (const TListener& listener : listeners_) {
      if (listener(message)) return true;
    }
    return false;
  }

 private:
  std::vector<TListener> listeners_;
};

class CModuleHost {
 public:
  // A command as the table runs it: the interpreter, the command after
  // parameter evaluation, and whether it runs as a replay (a saved game
  // rebuilding its state: nothing is kept again).
  using THandler = std::function<void(IInterpreter& interpreter, const CScriptBlock& block, bool replay)>;
  // Keeps the tag of a command for a replay on one record: its owner's
  // rule, by the command's name.
  using TKeeper = std::function<void(const CArguments& command)>;

  explicit CModuleHost(IInterpreter& interpreter) : interpreter_(interpreter) {}
  CModuleHost(const CModuleHost&) = delete;
  CModuleHost& operator=(const CModuleHost&) = delete;

  IInterpreter& interpreter() const { return interpreter_; }

  // Enters a declared command under its declaration's name, replacing one
  // of that name; the declaration lives as long as the program (a module's
  // table). The handler, (IInterpreter&, const CArguments&, bool replay),
  // receives the parameters read through the declaration and answers Keep
  // or nothing; its tag is then kept on the declared record, except in a
  // replay.
  template <class TDeclaredHandler>
  void registerCommand(const CCommandDeclaration& declaration, TDeclaredHandler handler) {
    for (const CParameterDeclaration& parameter : declaration.parameters) {
      if (parameter.secret) secrets_.insert(std::string(declaration.name) + '\0' + std::string(parameter.name));
    }
    enter(std::string(declaration.name), [this, &declaration, handler = std::move(handler)](
                                              IInterpreter& interpreter, const CScriptBlock& block, bool replay) {
      const CArguments arguments(declaration, block);
      using TAnswer = std::invoke_result_t<const TDeclaredHandler&, IInterpreter&, const CArguments&, bool>;
      if constexpr (std::is_void_v<TAnswer>) {
        handler(interpreter, arguments, replay);
        if (!replay) keep(arguments);
      } else if (handler(interpreter, arguments, replay) == Keep::Tag && !replay) {
        keep(arguments);
      }
    });
  }
  // The names of every command registered, in the order they first were.
  const std::vector<std::string>& commandNames() const { return registered_; }
  const THandler* findCommand(std::string_view name) const { return commands_.find(name); }
  // Whether the trace shows this parameter of this command masked.
  bool hidesParameter(std::string_view command, std::string_view key) const {
    return !secrets_.empty() && secrets_.count(std::string(command) + '\0' + std::string(key)) != 0;
  }

  // The owner of a record keeps the tags declared for it; a record nobody
  // keeps keeps nothing.
  void keepRecords(ReplayRecord record, TKeeper keeper) { keepers_[static_cast<std::size_t>(record)] = std::move(keeper); }
  bool keepsRecords(ReplayRecord record) const { return bool(keepers_[static_cast<std::size_t>(record)]); }

  CEngineServices& services() { return services_; }
  const CEngineServices& services() const { return services_; }
  CFrameParticipants& frameParticipants() { return frameParticipants_; }
  CStateParticipants& stateParticipants() { return stateParticipants_; }
  // Told when the game is left through the window (close box, Alt+F4).
  TListenerList<>& quitListeners() { return quitListeners_; }
  CWindowMessageListeners& windowMessages() { return windowMessages_; }
  // Every line the log writes (level, the line with its indentation and
  // line feed, game encoding).
  TListenerList<int, const std::string&>& logLines() { return logLines_; }

 private:
  void enter(const std::string& name, THandler handler) {
    if (!commands_.find(name)) registered_.push_back(name);
    commands_.set(name, std::move(handler));
  }
  void keep(const CArguments& command) const {
    if (command.declaration().replay == ReplayRecord::None) return;
    const TKeeper& keeper = keepers_[static_cast<std::size_t>(command.declaration().replay)];
    if (keeper) keeper(command);
  }

  IInterpreter& interpreter_;
  // Before everything that may hold on to a service, so that it goes last.
  CEngineServices services_;
  CCommandTable<THandler> commands_;
  std::vector<std::string> registered_;
  std::set<std::string> secrets_;  // command, a zero byte, parameter
  std::array<TKeeper, kReplayRecordCount> keepers_;
  CFrameParticipants frameParticipants_;
  CStateParticipants stateParticipants_;
  TListenerList<> quitListeners_;
  CWindowMessageListeners windowMessages_;
  TListenerList<int, const std::string&> logLines_;
};
