#pragma once
// The display's part in a game's state: a new game starts a new scene
// with no records; a save slot keeps the commands that built each layer,
// and a load runs them again in two passes, first those that create layers
// and animations, then every other.

#include <memory>

#include "script/state_participant.h"

class CDisplayService;
class IInterpreter;

class CDisplayState : public IStateParticipant {
 public:
  CDisplayState(IInterpreter& interpreter, CDisplayService& display) : interpreter_(interpreter), display_(display) {}

  void reset() override;
  void sync(CStateSync& sync, SaveSection section) override;
  void restore(RestorePhase phase) override;

 private:
  IInterpreter& interpreter_;
  CDisplayService& display_;
  // The first reset finds the scene the display was made with.
  bool started_ = false;
};
