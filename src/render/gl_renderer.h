#pragma once
// CGlRenderer: the GPU renderer on the platform's GL device. Each image
// layer is one textured quad drawn into a scene target the window's client
// size, which present shows in the window (scaled when the window's pixels
// differ) and captures read back. Pictures become textures the first time
// they are drawn and are uploaded again only when their change count
// moved; render-target surfaces (ISurface::kRenderTarget) are drawn into
// on the device. Inside intermediate images, and into memory surfaces, the
// layers draw themselves in software, as with the software renderer.
// Main thread only.

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "platform/gl_device.h"
#include "render/graphics_renderer.h"
#include "render/memory_surface.h"

class CInput;

class CGlRenderer : public IGraphicsRenderer, public std::enable_shared_from_this<CGlRenderer> {
 public:
  // input: handed to the image layers made here (may be null).
  explicit CGlRenderer(CInput* input);
  ~CGlRenderer() override;

  // Makes the GL context on the window the first time (true when it
  // cannot: why() says what failed), and the scene target at the window's
  // client size.
  bool initialize(platform::CPlatformWindow& window) override;
  const std::string& why() const { return why_; }
  // GL_RENDERER, for saying which renderer draws.
  std::string deviceName() const { return device_.rendererName(); }
  bool deviceIsSoftware() const { return platform::glRendersInSoftware(device_.rendererName()); }
  void prepare() override {}
  // Shows the scene in the window; a frame whose draws equal the last
  // frame's is not shown again (false).
  bool present() override;
  void clear() override;
  int getWidth() const override { return width_; }
  int getHeight() const override { return height_; }
  ISurface* getTarget() override { return target_ ? target_ : &frame_; }
  void setTarget(ISurface* surface) override;
  void capture(ISurface& surface) override;
  void draw(const CDrawCall& call) override;
  int getOffscreenState() const override { return offscreenState_; }
  void setOffscreenState(int state) override { offscreenState_ = state; }
  std::shared_ptr<ILayer> createLayer() override;
  std::shared_ptr<ISurface> createSurface() override;

  // Frames shown in the window, and pictures uploaded to textures, so far.
  uint64_t framesShown() const { return framesShown_; }
  uint64_t uploads() const { return uploads_; }
  // The device's largest texture side; larger pictures are drawn in parts.
  int maxTextureSize() const { return device_.maxTextureSize(); }
  // Waits until the device has drawn what it was asked to (for measuring).
  void finish() { device_.finish(); }

 private:
  struct CTexture;
  // The surface's texture, brought up to date with its pixels; null when
  // it cannot have one (said once per size).
  CTexture* textureOf(const ISurface& surface, bool forTarget);
  // Binds the current target for drawing on the device; false when the
  // target is no render target.
  bool bindForDrawing();
  void noteDraw(const void* data, size_t size);
  void noteQuad(const platform::GlQuad& quad);
  void showScene();

  CInput* input_;
  platform::CGlDevice device_;
  platform::CPlatformWindow* window_ = nullptr;
  // Goes before the device: textures of surfaces that outlive the renderer
  // then leave their names alone.
  std::shared_ptr<int> alive_;
  std::string why_;
  int width_ = 0;
  int height_ = 0;
  unsigned sceneTexture_ = 0;
  unsigned sceneTarget_ = 0;
  // Stands for the scene where a surface is asked for (its size and
  // format); captures are read into it.
  CSurface frame_;
  ISurface* target_ = nullptr;
  // The device target bound now (0 = none yet), and whether the current
  // surface target was drawn into on the device.
  unsigned bound_ = 0;
  bool drewOnDevice_ = false;
  int offscreenState_ = kOffscreenNone;
  // What the frame drew, folded into one number, and the last one shown.
  uint64_t frameSignature_ = 0;
  uint64_t shownSignature_ = 0;
  bool shown_ = false;
  std::set<std::pair<int, int>> refusedSizes_;
  uint64_t framesShown_ = 0;
  uint64_t uploads_ = 0;
};
