#pragma once
// The engine's movies: the video command's two modes, the movie playing
// over the window (state 7 while it plays, the skip setting, the end
// message through the window's message queue) and the animation layers.
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/messages.h"
#include "script/state_participant.h"
#include "video/movie_player.h"

class CArguments;
class CDisplaySystem;
class CSurfaceManager;
class IInterpreter;
namespace platform {
class ISoundDevice;
}

class CVideoService : public IStateParticipant {
 public:
  // Skip settings of a movie: how a player may end it early.
  static constexpr int32_t kSkipNever = 0;
  static constexpr int32_t kSkipByAdvance = 1;  // the advance role, or skipping
  static constexpr int32_t kSkipByMenu = 2;     // the menu role

  // device: the sound device movies play their sound through (may be null).
  // The display is kept for as long as the service: a movie playing at
  // the end leaves it through stopMovie.
  CVideoService(IInterpreter& interpreter, std::shared_ptr<CDisplaySystem> display,
                std::shared_ptr<CSurfaceManager> surfaces, platform::ISoundDevice* device);
  ~CVideoService() override;

  // The video command: a movie over the window without an id, an
  // animation layer with one. The movie answers false when it plays (the
  // interpreter then waits in state 7).
  void playMovie(const CArguments& command);
  bool playLayer(const CArguments& command);

  // Per frame, after the sound device: the movie follows its clock; in
  // state 7 the interpreter resumes once the movie has stopped, or when
  // the skip setting lets this frame's input end it.
  void update(uint32_t now);
  // The end message stops the movie; every other message passes on.
  bool windowMessage(const platform::Message& message);

  const CVideo& movie() const { return movie_; }

  // IStateParticipant: a new game or a load ends the movie.
  void reset() override { stopMovie(); }
  void sync(CStateSync&, SaveSection) override {}
  void restore(RestorePhase) override {}

 private:
  void stopMovie();

  IInterpreter& interpreter_;
  std::shared_ptr<CDisplaySystem> display_;
  std::shared_ptr<CSurfaceManager> surfaces_;
  CVideo movie_;
  int32_t skip_ = kSkipNever;
  bool endPosted_ = false;
  std::string place_;  // the message prefix of the movie's command
};
