#pragma once
// The GL device: one GL context on the main window (desktop GL 2.1 or later
// in a compatibility profile, else OpenGL ES 2.0) and the few operations the
// GPU renderer is built from: textures, render targets, one textured quad
// at a time with a blend set-up, read-back and presentation.
//
// Main thread only; the context is current on it from create to destroy.
// Pixels cross this layer as B, G, R, A bytes in memory (one byte for grey),
// rows top down. Texture and target names are the device's; 0 is none. They
// die with the device: destroying it makes every name invalid, and the
// calls below ignore names while no context exists. true = failed.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/window.h"

namespace platform {

// Whether a GL_RENDERER text names a software rasteriser (Mesa's llvmpipe,
// softpipe, swrast): GL that the CPU draws.
bool glRendersInSoftware(const std::string& renderer);

enum class GlTexels { Grey, Colour };
// Blend functions (source factor, destination factor) of the layer modes.
enum class GlBlend {
  Off,       // the source replaces the target
  Normal,    // source alpha, 1 - source alpha
  Add,       // source alpha, one
  Sum,       // one, one
  Multiply,  // zero, source colour
  Screen,    // 1 - destination colour, one
};
// What the colour becomes by the alpha before blending.
// Or, for a sum: the colour scaled by the opacity and alpha in whole bytes,
// each product truncated (a * S >> 8, then * alpha >> 8).
enum class GlShade { None, TowardsWhite, TowardsBlack, TruncatedSum };

struct GlQuad {
  // Corners in target pixels (y grows downwards), in the order (0, 0),
  // (w, 0), (w, h), (0, h) of the picture.
  float x[4] = {};
  float y[4] = {};
  // The picture's and the mask's texture coordinates at the corners (0-1).
  float u[4] = {};
  float v[4] = {};
  float maskU[4] = {};
  float maskV[4] = {};
  unsigned image = 0;
  unsigned mask = 0;  // a grey texture whose value scales the alpha; 0 = none
  bool linear = false;
  bool opaque = false;     // the picture's alpha is taken as 1
  bool keyed = false;      // pixels of colour `key` (0xRRGGBB) get alpha 0, others 1
  uint32_t key = 0;
  float opacity = 1.0f;    // 0-1, multiplies the alpha
  GlShade shade = GlShade::None;
  GlBlend blend = GlBlend::Normal;
  // Only the pixels of [left, right) x [top, bottom) of the target are
  // drawn when set.
  bool scissor = false;
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

class CGlDevice {
 public:
  CGlDevice();
  ~CGlDevice();
  CGlDevice(const CGlDevice&) = delete;
  CGlDevice& operator=(const CGlDevice&) = delete;

  // Makes the context on a window created for GL and compiles the quad
  // programme; `why` says what failed. Destroys a context held before.
  [[nodiscard]] bool create(CPlatformWindow& window, std::string& why);
  void destroy();
  bool exists() const;
  // GL_RENDERER and GL_VERSION texts; empty without a context.
  std::string rendererName() const;
  std::string versionName() const;
  bool isEs() const;
  int maxTextureSize() const;
  // The window's drawable size in pixels.
  Size drawableSize() const;

  // An uninitialised texture, clamped at the edges; 0 when it cannot be made.
  unsigned createTexture(int width, int height, GlTexels texels);
  // Replaces all of its texels; pitch in bytes.
  void upload(unsigned texture, const uint8_t* pixels, int width, int height, int pitch, GlTexels texels);
  void deleteTexture(unsigned texture);
  // A target that draws into a colour texture; 0 when it cannot.
  unsigned createTarget(unsigned texture);
  void deleteTarget(unsigned target);
  // Draws into the target from now on; its row 0 is the top of the picture.
  void bindTarget(unsigned target, int width, int height);
  // Sets every pixel of the bound target (channels 0-1).
  void clear(float red, float green, float blue, float alpha);
  void drawQuad(const GlQuad& quad);
  // The bound target's top-left width x height pixels, as B, G, R, A words
  // rows top down; out holds width * height words.
  void readPixels(int width, int height, uint32_t* out);
  // Draws the texture (width x height) over the whole window and swaps.
  void present(unsigned texture, int width, int height);
  // Ignored where the driver refuses it.
  void setSwapInterval(int interval);
  // Waits until everything asked of the device is drawn (for measuring).
  void finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
