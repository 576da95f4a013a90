/*
 * Runs a movie as the display's cover while the interpreter waits in STATE_MOVIE, or hangs an
 * animation into the layer tree. playMovie starts the movie and enters the wait; update moves it
 * on each frame and resumes the script once it has stopped or a permitted skip ends it. A movie
 * that runs out is stopped by its posted end message or, failing that, by the next update.
 * stopMovie itself never resumes the script, so a wait it leaves behind ends in update.
 */
#include "video/video_service.h"

#include "display/display_system.h"
#include "display/layer_commands.h"
#include "display/velmora_layer.h"
#include "input/key_config.h"
#include "render/graphics_renderer.h"
#include "render/mja_player.h"
#include "render/surface.h"
#include "scene/layer.h"
#include "script/command_declaration.h"
#include "script/interpreter.h"
#include "script/velmora_variables.h"
#include "storage/game_text.h"
#include "video/mja_attachment.h"
#include "video/movie_source.h"
#include "video/video_files.h"
#include "video/video_messages.h"

CVideoService::CVideoService(IInterpreter& interpreter, std::shared_ptr<CDisplaySystem> display,
                             std::shared_ptr<CSurfaceManager> surfaces, platform::ISoundDevice* device)
    : interpreter_(interpreter), display_(std::move(display)), surfaces_(std::move(surfaces)), movie_(device) {}

// The cover's function holds this, so it has to go while display_ is still there.
CVideoService::~CVideoService() { stopMovie(); }

void CVideoService::playMovie(const CArguments& command) {
  // A new movie ends the one playing, whether or not the new one plays.
  stopMovie();
  const std::string file = command.text("file");
  const std::string prefix = layerMessagePrefix(interpreter_, command.block(), "file");
  std::shared_ptr<CFile> opened = openVideoFile(file);
  // The state is left alone here: a wait for the movie just stopped ends at the next update, which
  // finds none playing.
  if (!opened) {
    interpreter_.log(LOG_ERROR, prefix + gameText(kVideoFileNotFoundMessage));
    return;
  }
  std::string reason;
  if (movie_.play(std::make_unique<CFileMovieSource>(std::move(opened)), interpreter_.frameTime(), reason)) {
    interpreter_.log(LOG_ERROR, prefix + gameText(kVideoFileUnsupportedMessage) + " (" + reason + ")");
    return;
  }
  const int32_t skip = command.integer("skip");
  // Any value but 0 and 2 means the advance role: skip=1, 5 or -1 all give kSkipByAdvance.
  skip_ = skip == 0 ? kSkipNever : skip == kSkipByMenu ? kSkipByMenu : kSkipByAdvance;
  endPosted_ = false;
  place_ = prefix;
  display_->setCover([this](IGraphicsRenderer& renderer) { movie_.draw(renderer); });
  // Started from a handler while a movie is waited for: the one wait goes on.
  if (interpreter_.state() != IInterpreter::STATE_MOVIE) interpreter_.setState(IInterpreter::STATE_MOVIE);
}

bool CVideoService::playLayer(const CArguments& command) {
  const std::string id = command.text("id");
  const std::string file = command.text("file");
  const std::string prefix = layerMessagePrefix(interpreter_, command.block(), "file");
  std::shared_ptr<CFile> opened = openAnimationFile(file);
  if (!opened) {
    interpreter_.log(LOG_ERROR, prefix + gameText(kVideoFileNotFoundMessage));
    return false;
  }
  const std::shared_ptr<IGraphicsRenderer>& renderer = display_->getRenderer();
  std::shared_ptr<ISurface> picture = renderer->createSurface();
  auto player = std::make_unique<CMja>();
  // Opened before the old layers go, so a file that does not play leaves the layer already under
  // this id in place.
  if (player->open(picture, opened, command.on("loop"))) {
    interpreter_.log(LOG_ERROR, prefix + gameText(kVideoFileUnsupportedMessage));
    return false;
  }
  deleteLayersOf(interpreter_, *display_, *surfaces_, id);
  std::shared_ptr<ILayer> layer = renderer->createLayer();
  layer->setImage(picture);
  auto node = std::make_shared<CVelmoraLayer>(renderer, layer);
  node->setAttachment(std::make_shared<CMjaAttachment>(std::move(player), *node));
  display_->getRoot().setChild(id, node);
  return true;
}

void CVideoService::update(uint32_t now) {
  if (movie_.isPlaying()) {
    movie_.update(now);
    if (movie_.reachedEnd()) {
      // endPosted_ is false only on the first frame at the end, so a short file is logged once.
      if (!endPosted_ && movie_.endedEarly()) interpreter_.log(LOG_ERROR, place_ + gameText(kVideoFileCutShortMessage));
      // The end goes through the window's messages; should nobody take
      // them, the movie stops at the next frame all the same.
      if (endPosted_)
        stopMovie();
      else
        platform::postMessage({platform::WM_MOVIE_END, 0, 0});
      endPosted_ = true;
    }
  }
  if (interpreter_.state() != IInterpreter::STATE_MOVIE) return;
  // Also reached in the same frame in which the branch above stopped the movie.
  if (!movie_.isPlaying()) {
    interpreter_.resume();
    return;
  }
  const bool skipped = (skip_ == kSkipByAdvance &&
                        (interpreter_.isRoleTriggered(CVelmoraKeyConfig::ROLE_ADVANCE) || interpreter_.isSkipping())) ||
                       (skip_ == kSkipByMenu && interpreter_.isRoleTriggered(CVelmoraKeyConfig::ROLE_MENU_OPEN));
  if (!skipped) return;
  stopMovie();
  interpreter_.resume();
  // Set for a skip alone; a movie that ran out returns earlier and leaves the variable as it was.
  interpreter_.variables().setInt("s.clickskip", 1);
}

bool CVideoService::windowMessage(const platform::Message& message) {
  if (message.message != platform::WM_MOVIE_END) return false;
  // The message may be late: a movie started after it was posted has not reached its end and plays
  // on.
  if (movie_.reachedEnd()) stopMovie();
  return true;
}

void CVideoService::stopMovie() {
  // Read before stop() clears it: without a playing movie the display's cover is not touched.
  const bool playing = movie_.isPlaying();
  movie_.stop();
  endPosted_ = false;
  if (playing) display_->setCover({});
}
