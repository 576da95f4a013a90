#pragma once
// The debug server's answers: GET /var/NAME the text of one variable
// ("undefined" when there is none), GET /trace the position and the call
// stack, any other GET every variable of the store as a brace-enclosed
// list, POST /lua/NAME runs the body as Lua and then calls NAME (the answer
// is empty, or the Lua error). Every answer is "200" with the connection
// marked to close.

#include <memory>
#include <string>

#include "net/http_actor.h"

class CLua;
class IInterpreter;

class CDebugActor : public CHttpActor {
 public:
  CDebugActor(int socket, std::string peer, IInterpreter& engine, CLua* lua)
      : CHttpActor(socket, std::move(peer)), engine_(engine), lua_(lua) {}

  // The answers' bodies, as the server gives them.
  static std::string variableText(IInterpreter& engine, const std::string& name);
  static std::string traceText(IInterpreter& engine);
  static std::string dumpText(IInterpreter& engine);

 protected:
  void onGet(const std::string& target) override;
  void onPost(const std::string& target, const std::string& body) override;

 private:
  IInterpreter& engine_;
  CLua* lua_;
};

class CDebugActorFactory : public CActorFactory {
 public:
  CDebugActorFactory(IInterpreter& engine, CLua* lua) : engine_(engine), lua_(lua) {}
  std::unique_ptr<CActor> createActor(int socket, const std::string& peer) override {
    return std::make_unique<CDebugActor>(socket, peer, engine_, lua_);
  }

 private:
  IInterpreter& engine_;
  CLua* lua_;
};
