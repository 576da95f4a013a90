/*
 * Plays a movie by keeping one picture shown and one decoded ahead with its time. update moves a
 * clock, from the sound if there is any and otherwise from the caller's time, and takes each
 * waiting picture that is due; draw converts the shown picture once and then reuses the surface.
 * play has to succeed before update or draw does anything.
 */
#include "video/movie_player.h"

#include "geometry/matrix_2d.h"
#include "platform/sound_device.h"
#include "render/graphics_renderer.h"
#include "render/pixel_format.h"
#include "render/surface.h"
#include "scene/display_changes.h"
#include "scene/layer.h"

bool CVideo::play(std::unique_ptr<platform::IMovieSource> source, uint32_t now, std::string& reason) {
  // The old movie goes first, so a failed open leaves nothing playing. The answer is true on
  // failure, with the cause in reason.
  stop();
  std::unique_ptr<platform::IMovieDecoder> decoder = platform::openMovie(std::move(source), reason);
  if (!decoder) return true;
  // The first picture is shown from the start, whatever its own time.
  double first = 0;
  if (decoder->nextPicture(first)) {
    reason = "no picture can be decoded";
    return true;
  }
  decoder->takePicture();
  decoder_ = std::move(decoder);
  const platform::MovieInfo& movie = decoder_->info();
  pictureTime_ = movie.pictureTime();
  shownTime_ = 0;
  clock_ = 0;
  start_ = now;
  ended_ = false;
  converted_ = false;
  decodeNext();
  if (device_ && movie.hasSound) {
    sound_ = std::make_unique<CMovieSound>();
    // Sound that cannot start is not an error: the movie plays silent by the caller's time.
    if (sound_->start(*device_, *decoder_)) sound_.reset();
  }
  display_changes::note();
  return false;
}

void CVideo::update(uint32_t now) {
  if (!decoder_) return;
  // The ring is kept filled (with silence after the end) until the movie
  // stops, so that it never plays its old sound again.
  if (sound_) sound_->update(*decoder_);
  if (ended_) return;
  if (sound_) {
    clock_ = sound_->playedMilliseconds();
  } else {
    // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFFF0 to 0x10 is 32.
    clock_ = static_cast<uint32_t>(now - start_);
  }
  // Catches up after a slow frame. With pictures at 40, 80 and 120 and the clock at 100, it takes
  // 40 and 80, and only 80 is ever converted.
  while (waiting_ && waitingTime_ <= clock_) {
    decoder_->takePicture();
    shownTime_ = waitingTime_;
    converted_ = false;
    decodeNext();
  }
  if (!converted_) display_changes::note();
  // The last picture gets its full time, and sound that outlasts the pictures is played out before
  // the movie ends.
  if (!waiting_ && clock_ >= shownTime_ + pictureTime_ && (!sound_ || sound_->finished())) ended_ = true;
}

// With a declared length of 10000 and pictures of 40, an end counts as early only when the last
// picture finished before 9880. A movie that declares no length is never early.
bool CVideo::endedEarly() const {
  const double declared = decoder_ ? info().duration : 0.0;
  // Containers round their lengths: a few pictures' time is allowed for.
  return ended_ && declared > 0 && shownTime_ + pictureTime_ < declared - 3 * pictureTime_;
}

void CVideo::decodeNext() { waiting_ = !decoder_->nextPicture(waitingTime_); }

void CVideo::stop() {
  // The sound stops while the decoder it is fed from still exists.
  if (sound_) sound_->stop();
  sound_.reset();
  decoder_.reset();
  layer_.reset();
  surface_.reset();
  renderer_ = nullptr;
  waiting_ = false;
}

void CVideo::draw(IGraphicsRenderer& renderer) {
  if (!decoder_) return;
  const CMovieRect rect = fitMovie(renderer.getWidth(), renderer.getHeight(), static_cast<float>(info().aspect));
  if (rect.width <= 0 || rect.height <= 0) return;
  // The surface belongs to one renderer and one size, so a change of either makes a new one. It
  // starts without a picture, so the current one is converted again.
  if (&renderer != renderer_ || !(rect == rect_) || !surface_) {
    renderer_ = &renderer;
    rect_ = rect;
    surface_ = renderer.createSurface();
    if (!surface_ || surface_->create(rect.width, rect.height, kPixelFormatOpaque, 0)) {
      surface_.reset();
      return;
    }
    layer_ = renderer.createLayer();
    layer_->setX(rect.left);
    layer_->setY(rect.top);
    converted_ = false;
  }
  if (!converted_) {
    surface_->lock();
    decoder_->convertPicture(surface_->getRow(0), surface_->getPitch(), rect.width, rect.height);
    surface_->unlock();
    surface_->flush();
    layer_->setImage(surface_);
    converted_ = true;
  }
  layer_->render(CMatrix2D(), 255.0f);
}
