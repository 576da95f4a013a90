/*
 * Keeps a CPU copy of the last frame and brings it to the screen. present() stores a whole frame
 * through Presenter::show(), while presentPart() patches a rectangle into the stored one; both
 * then use display(), which picks the way to the screen the first time and draws the whole stored
 * frame. repaint() without a handler draws that copy again and captureFrame() reads it, so neither
 * needs the caller's pixels. The presenter is made by the first accepted frame and lives until the
 * window is destroyed.
 */
#include "platform/window_presenter.h"

#include <cstring>

#include "platform/display_state.h"
#include "platform/gl_device.h"
#include "platform/ui.h"

namespace platform {
namespace {

// GL_RENDERER of the context current on this thread; empty when unknown.
std::string glRendererName() {
  using TGetString = const unsigned char* (*)(unsigned);
  // Looked up through SDL at run time. The answer depends on a current context, which is why
  // choosePath() calls this only just after creating an OpenGL renderer.
  auto getString = reinterpret_cast<TGetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return std::string();
  const unsigned char* name = getString(0x1F01);  // GL_RENDERER
  return name ? reinterpret_cast<const char*>(name) : std::string();
}

}  // namespace

// B, G, R, X bytes in memory are ARGB8888 words on a little-endian
// machine, so frames upload without conversion.
static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN, "frames are uploaded as ARGB8888 words");

// The texture goes first because destroying an SDL renderer also frees its textures; the other
// order would leave a dangling pointer to destroy.
CPlatformWindow::Presenter::~Presenter() {
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
}

void CPlatformWindow::Presenter::choosePath(SDL_Window* window) {
  if (isHeadless() || detail::offscreenDriver()) {
    path = Path::Kept;
    why = "headless: the frame is only kept";
    return;
  }
  // Set early as the fallback: each return below leaves the surface in force and only fills in the
  // reason. Renderer replaces it once an accelerated renderer has passed the software check.
  path = Path::Surface;
  if (!detail::glWindowsWanted()) {
    why = detail::gpuFound() ? "software rendering asked for" : "no GPU device found";
    return;
  }
  renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer) {
    why = std::string("no accelerated renderer: ") + SDL_GetError();
    return;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  const std::string name = info.name ? info.name : "";
  // The prefix test accepts both "opengl" and "opengles2"; for another backend the GL name stays
  // empty.
  const std::string glRenderer = name.rfind("opengl", 0) == 0 ? glRendererName() : std::string();
  if (glRendersInSoftware(glRenderer)) {
    // GL drawn by the CPU costs far more than a plain copy to the window.
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    why = "GL renders in software (" + glRenderer + ")";
    return;
  }
  path = Path::Renderer;
  why = name + (glRenderer.empty() ? "" : " on " + glRenderer);
}

// One texture is reused while the frame size stays the same. After a failed creation the pointer
// is null, so the next frame tries again.
bool CPlatformWindow::Presenter::prepareTexture(int width, int height) {
  if (texture && textureWidth == width && textureHeight == height) return false;
  if (texture) SDL_DestroyTexture(texture);
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!texture) return true;
  // The X byte is padding, not coverage.
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  // Matters when the client area differs from the frame size and the texture is stretched.
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  textureWidth = width;
  textureHeight = height;
  return false;
}

// Works row by row because source rows may be padded while the kept frame is packed. With width
// 100 and pitch 512, row 2 starts at byte 1024 of the source but at word 200 of the frame. The
// comparison stops at the first differing row and covers the X byte too, so a change there alone
// counts as a new frame.
bool CPlatformWindow::Presenter::show(SDL_Window* window, const uint32_t* pixels, int width, int height, int pitch) {
  const auto* source = reinterpret_cast<const unsigned char*>(pixels);
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  bool same = frameWidth == width && frameHeight == height && !frame.empty();
  for (int y = 0; same && y < height; ++y)
    same = std::memcmp(frame.data() + static_cast<size_t>(y) * width, source + static_cast<size_t>(y) * pitch, rowBytes) == 0;
  if (same) return false;
  // Only the pixel count has to match: going from 640 x 480 to 480 x 640 keeps the 307200-word
  // buffer and merely changes the row length.
  if (frame.size() == static_cast<size_t>(width) * height) {
    for (int y = 0; y < height; ++y)
      std::memcpy(frame.data() + static_cast<size_t>(y) * width, source + static_cast<size_t>(y) * pitch, rowBytes);
  } else {
    // Built from the rows themselves: zeroing megabytes first only to
    // overwrite them costs the first frame a pass over fresh memory.
    frame.clear();
    // With the full size reserved, the inserts below never reallocate.
    frame.reserve(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(source + static_cast<size_t>(y) * pitch);
      frame.insert(frame.end(), row, row + width);
    }
  }
  // Must be set before display(), since both drawing ways take the frame's dimensions from these
  // members.
  frameWidth = width;
  frameHeight = height;
  display(window);
  return true;
}

// Path::Kept matches neither branch, so nothing is drawn and the frame only stays available to
// captureFrame().
void CPlatformWindow::Presenter::display(SDL_Window* window) {
  if (frame.empty()) return;
  if (path == Path::Unchosen) choosePath(window);
  if (path == Path::Surface) displayOnSurface(window);
  else if (path == Path::Renderer) displayWithRenderer();
}

void CPlatformWindow::Presenter::displayOnSurface(SDL_Window* window) {
  SDL_Surface* target = SDL_GetWindowSurface(window);
  if (!target) {
    // A driver without window surfaces: whatever renderer it offers.
    if (!(renderer = SDL_CreateRenderer(window, -1, 0))) return;
    // Later frames go straight to the renderer. Had its creation failed, path would still be
    // Surface and the next frame would try both again.
    path = Path::Renderer;
    why += "; no window surface";
    displayWithRenderer();
    return;
  }
  if (target != prefaulted) {
    // A new surface is fresh shared memory: map its pages in one go rather
    // than one fault at a time during the copy.
    prefaultPages(target->pixels, static_cast<size_t>(target->pitch) * static_cast<size_t>(target->h));
    prefaulted = target;
  }
  // The surface borrows the frame's memory without copying it, so it must not outlive this call:
  // the next frame may reallocate the buffer. RGB888 has no alpha, so the X byte is ignored.
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(frame.data(), frameWidth, frameHeight, 32, frameWidth * 4,
                                                           SDL_PIXELFORMAT_RGB888);
  if (!source) return;
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  if (target->w == frameWidth && target->h == frameHeight) SDL_BlitSurface(source, nullptr, target, nullptr);
  else SDL_BlitScaled(source, nullptr, target, nullptr);
  SDL_FreeSurface(source);
  // The blit only changes the surface's memory; this call brings it to the screen.
  SDL_UpdateWindowSurface(window);
}

void CPlatformWindow::Presenter::displayWithRenderer() {
  if (prepareTexture(frameWidth, frameHeight)) return;
  SDL_UpdateTexture(texture, nullptr, frame.data(), frameWidth * 4);
  // The back buffer's contents are not defined after a present, so each frame starts from a clear.
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

bool CPlatformWindow::present(const uint32_t* pixels, int width, int height, int pitch) {
  // The pitch is in bytes: a width of 100 needs at least 400. A refused frame leaves the kept one
  // untouched.
  if (!window_ || !pixels || width <= 0 || height <= 0 || pitch < width * 4) return true;
  if (!presenter_) presenter_ = new Presenter;
  return presenter_->show(static_cast<SDL_Window*>(window_), pixels, width, height, pitch);
}

void CPlatformWindow::repaint() {
  if (repaintHandler_) {
    repaintHandler_();
    return;
  }
  if (window_ && presenter_) presenter_->display(static_cast<SDL_Window*>(window_));
}

std::string CPlatformWindow::presentPath() const {
  if (!presentedBy_.empty()) return presentedBy_;
  if (!presenter_ || presenter_->path == Presenter::Path::Unchosen) return std::string();
  switch (presenter_->path) {
    case Presenter::Path::Kept: return "no window (" + presenter_->why + ")";
    case Presenter::Path::Surface: return "the window surface (" + presenter_->why + ")";
    default: return "the GL renderer (" + presenter_->why + ")";
  }
}

void CPlatformWindow::presentPart(const uint32_t* pixels, int pitch, int frameWidth, int frameHeight, int sourceX,
                                  int sourceY, int targetX, int targetY, int width, int height) {
  if (!window_ || !pixels || width <= 0 || height <= 0 || frameWidth <= 0 || frameHeight <= 0) return;
  if (!presenter_) presenter_ = new Presenter;
  Presenter& shown = *presenter_;
  // A new frame size discards the earlier picture and starts from zeros; with the same size, parts
  // build up over the calls.
  if (shown.frameWidth != frameWidth || shown.frameHeight != frameHeight) {
    shown.frame.assign(static_cast<size_t>(frameWidth) * frameHeight, 0u);
    shown.frameWidth = frameWidth;
    shown.frameHeight = frameHeight;
  }
  const auto* source = reinterpret_cast<const unsigned char*>(pixels);
  for (int y = 0; y < height; ++y) {
    // The target offset counts words, the source offset bytes. For a 640-wide frame, target (10,
    // 2) is word 2 * 640 + 10 = 1290; source (5, 1) with pitch 2560 is byte 2560 + 20 = 2580.
    std::memcpy(shown.frame.data() + static_cast<size_t>(targetY + y) * frameWidth + targetX,
                source + static_cast<size_t>(sourceY + y) * pitch + static_cast<size_t>(sourceX) * 4,
                static_cast<size_t>(width) * 4);
  }
  shown.display(static_cast<SDL_Window*>(window_));
}

bool CPlatformWindow::captureFrame(std::vector<uint32_t>& pixels, int& width, int& height) const {
  // On failure the three outputs keep their old values.
  if (!presenter_ || presenter_->frame.empty()) return true;
  // Copied by iterators because the kept frame uses another allocator and is therefore a different
  // vector type.
  pixels.assign(presenter_->frame.begin(), presenter_->frame.end());
  width = presenter_->frameWidth;
  height = presenter_->frameHeight;
  return false;
}

}  // namespace platform
