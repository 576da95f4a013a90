#include "platform/window_presenter.h"

#include <cstring>

#include "platform/display_state.h"
#include "platform/ui.h"

namespace platform {
namespace {

SDL_Renderer* createRenderer(SDL_Window* window) {
  // Nothing on screen to accelerate when headless.
  if (!isHeadless() && !detail::offscreenDriver())
    if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED)) return renderer;
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

// B, G, R, X bytes in memory are ARGB8888 words on a little-endian
// machine, so frames upload without conversion.
static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN, "frames are uploaded as ARGB8888 words");

CPlatformWindow::Presenter::~Presenter() {
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
}

bool CPlatformWindow::Presenter::prepareTexture(int width, int height) {
  if (texture && textureWidth == width && textureHeight == height) return false;
  if (texture) SDL_DestroyTexture(texture);
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!texture) return true;
  // The X byte is padding, not coverage.
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  textureWidth = width;
  textureHeight = height;
  return false;
}

void CPlatformWindow::Presenter::show(SDL_Window* window, const uint32_t* pixels, int width, int height, int pitch) {
  frame.resize(static_cast<size_t>(width) * height);
  const auto* source = reinterpret_cast<const unsigned char*>(pixels);
  for (int y = 0; y < height; ++y)
    std::memcpy(frame.data() + static_cast<size_t>(y) * width, source + static_cast<size_t>(y) * pitch, static_cast<size_t>(width) * 4);
  frameWidth = width;
  frameHeight = height;
  display(window);
}

void CPlatformWindow::Presenter::display(SDL_Window* window) {
  const int width = frameWidth;
  const int height = frameHeight;
  if (unavailable) return;
  if (!renderer && !(renderer = createRenderer(window))) {
    unavailable = true;
    return;
  }
  if (prepareTexture(width, height)) return;
  SDL_UpdateTexture(texture, nullptr, frame.data(), width * 4);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

void CPlatformWindow::present(const uint32_t* pixels, int width, int height, int pitch) {
  if (!window_ || !pixels || width <= 0 || height <= 0 || pitch < width * 4) return;
  if (!presenter_) presenter_ = new Presenter;
  presenter_->show(static_cast<SDL_Window*>(window_), pixels, width, height, pitch);
}

void CPlatformWindow::presentPart(const uint32_t* pixels, int pitch, int frameWidth, int frameHeight, int sourceX,
                                  int sourceY, int targetX, int targetY, int width, int height) {
  if (!window_ || !pixels || width <= 0 || height <= 0 || frameWidth <= 0 || frameHeight <= 0) return;
  if (!presenter_) presenter_ = new Presenter;
  Presenter& shown = *presenter_;
  if (shown.frameWidth != frameWidth || shown.frameHeight != frameHeight) {
    shown.frame.assign(static_cast<size_t>(frameWidth) * frameHeight, 0u);
    shown.frameWidth = frameWidth;
    shown.frameHeight = frameHeight;
  }
  const auto* source = reinterpret_cast<const unsigned char*>(pixels);
  for (int y = 0; y < height; ++y) {
    std::memcpy(shown.frame.data() + static_cast<size_t>(targetY + y) * frameWidth + targetX,
                source + static_cast<size_t>(sourceY + y) * pitch + static_cast<size_t>(sourceX) * 4,
                static_cast<size_t>(width) * 4);
  }
  shown.display(static_cast<SDL_Window*>(window_));
}

bool CPlatformWindow::captureFrame(std::vector<uint32_t>& pixels, int& width, int& height) const {
  if (!presenter_ || presenter_->frame.empty()) return true;
  pixels = presenter_->frame;
  width = presenter_->frameWidth;
  height = presenter_->frameHeight;
  return false;
}

}  // namespace platform
