/*
 * Draws image layers with the GPU into a scene texture of the window's size, which present copies
 * to the window. Each picture's textures are kept with its surface and sent again only when the
 * surface's change count moves. Drawing onto another surface goes to that surface's texture and is
 * read back into its memory when the target changes; calls the device cannot take go to the
 * layer's software drawing. Every quad and target change is hashed into a frame signature, and
 * present shows nothing when it equals the last one. initialize must succeed before anything is
 * drawn.
 */
#include "render/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/files.h"
#include "render/image_layer.h"
#include "render/pixel_format.h"
#include "render/render_surface.h"

namespace {

// Where each frame's signature starts; clear and present go back to it, so equal sequences of
// draws end in equal signatures.
constexpr uint64_t kSignatureStart = 14695981039346656037ull;

// Exact comparison on purpose: a scale of 1.001 already counts as turned. The translation is not
// looked at.
bool identityLinear(const CMatrix2D& m) {
  return m.getM11() == 1.0f && m.getM12() == 0.0f && m.getM21() == 0.0f && m.getM22() == 1.0f;
}

}  // namespace

// A surface's textures, kept in the surface (CSurface::deviceCopy): one,
// or for a picture beyond the device's largest texture, tiles of that size
// in rows from the top left.
struct CGlRenderer::CTexture {
  struct CTile {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    unsigned texture = 0;
  };
  platform::CGlDevice* device = nullptr;
  // Expires with the renderer. A surface can outlive it, and device would then dangle.
  std::weak_ptr<int> alive;
  // Filled row by row; draw pairs a picture's tile with the mask's tile of the same index, so the
  // order matters.
  std::vector<CTile> tiles;
  // The render target of a texture in one piece.
  unsigned target = 0;
  int width = 0;
  int height = 0;
  int format = 0;
  // The surface's change count the textures show.
  uint32_t shows = 0;
  // Needed beside shows: a new texture's 0 could equal the count of a surface that has never
  // changed.
  bool filled = false;

  // 0 for a tiled picture, which therefore never gets a render target and is drawn onto in
  // software.
  unsigned whole() const { return tiles.size() == 1 ? tiles[0].texture : 0; }
  // Target and tile textures may be 0 here, for a picture never drawn onto or a tile the device
  // refused.
  ~CTexture() {
    if (alive.expired()) return;
    device->deleteTarget(target);
    for (const CTile& tile : tiles) device->deleteTexture(tile.texture);
  }
};

CGlRenderer::CGlRenderer(CInput* input) : input_(input), alive_(std::make_shared<int>(0)) {}

// The repaint handler captures this, so it goes first. alive_ is dropped last: textures still held
// by surfaces then leave the device alone.
CGlRenderer::~CGlRenderer() {
  if (window_) {
    window_->setRepaintHandler(nullptr);
    window_->setPresentedBy({});
  }
  device_.deleteTarget(sceneTarget_);
  device_.deleteTexture(sceneTexture_);
  alive_.reset();
}

// True means failure. May be called again, for instance at a new window size: the device is
// created once, and the scene is rebuilt only when the size differs or its target is missing.
bool CGlRenderer::initialize(platform::CPlatformWindow& window) {
  if (!device_.exists()) {
    if (device_.create(window, why_)) return true;
    device_.setSwapInterval(1);
  }
  window_ = &window;
  const platform::Size client = window.clientSize();
  if (client.width <= 0 || client.height <= 0) {
    why_ = "the window has no client area";
    return true;
  }
  if (client.width != width_ || client.height != height_ || !sceneTarget_) {
    device_.deleteTarget(sceneTarget_);
    device_.deleteTexture(sceneTexture_);
    // Zeroed so that a failure below leaves no stale name and the next call tries again.
    sceneTarget_ = 0;
    sceneTexture_ = device_.createTexture(client.width, client.height, platform::GlTexels::Colour);
    if (sceneTexture_) sceneTarget_ = device_.createTarget(sceneTexture_);
    if (!sceneTarget_) {
      why_ = "no " + std::to_string(client.width) + " x " + std::to_string(client.height) + " scene target";
      return true;
    }
    if (frame_.create(client.width, client.height, kPixelFormatOpaque, 0)) return true;
    width_ = client.width;
    height_ = client.height;
  }
  target_ = nullptr;
  bound_ = 0;
  // Makes the next present show its frame even if the signature matches.
  shown_ = false;
  clear();
  window.setRepaintHandler([this] { showScene(); });
  window.setPresentedBy("the GL renderer on " + device_.rendererName() + " (" + device_.versionName() + ")");
  return false;
}

// Folds the bytes into the signature one at a time, so their order counts; the product wraps at 64
// bits. Callers pass data without padding, whose bytes would be arbitrary.
void CGlRenderer::noteDraw(const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) frameSignature_ = (frameSignature_ ^ bytes[i]) * 1099511628211ull;
}

// Also runs as the repaint handler, so it leaves the signatures and the count of shown frames
// untouched.
void CGlRenderer::showScene() {
  device_.present(sceneTexture_, width_, height_);
  // Showing drew into the window.
  bound_ = 0;
}

// True when the frame was shown, false when it equals the one already in the window. Going back to
// the scene first brings a surface target's pixels into memory.
bool CGlRenderer::present() {
  setTarget(nullptr);
  const bool same = shown_ && frameSignature_ == shownSignature_;
  shownSignature_ = frameSignature_;
  frameSignature_ = kSignatureStart;
  if (same) return false;
  ++framesShown_;
  showScene();
  shown_ = true;
  return true;
}

void CGlRenderer::clear() {
  setTarget(nullptr);
  bindForDrawing();
  device_.clear(0, 0, 0, 0);
  // Last, so that the note setTarget may have made is dropped with the draws now covered.
  frameSignature_ = kSignatureStart;
}

void CGlRenderer::setTarget(ISurface* surface) {
  // frame_ stands for the scene, which the other methods know as a null target.
  if (surface == &frame_) surface = nullptr;
  if (surface == target_) return;
  if (target_ && drewOnDevice_) {
    // What was drawn on the device comes back into the surface's memory,
    // where the engine may read or change it (a transition makes its
    // captured page opaque); the texture and the memory agree again.
    auto* memory = dynamic_cast<CSurface*>(target_);
    auto* texture = memory ? static_cast<CTexture*>(memory->deviceCopy().get()) : nullptr;
    if (texture && texture->target && memory->getBytesPerPixel() == 4 && memory->getRow(0)) {
      if (bound_ != texture->target) device_.bindTarget(texture->target, texture->width, texture->height);
      device_.readPixels(texture->width, texture->height, reinterpret_cast<uint32_t*>(memory->getRow(0)));
      // Taken after the read, so textureOf does not upload the same pixels again.
      texture->shows = memory->getChangeCount();
    }
  }
  target_ = surface;
  drewOnDevice_ = false;
  bound_ = 0;
  // The address goes into the signature, so the same quads drawn onto another target do not pass
  // for the same frame.
  const uintptr_t which = reinterpret_cast<uintptr_t>(surface);
  noteDraw(&which, sizeof which);
}

// False when the target cannot be drawn on by the device: not a CSurface, not flagged as a render
// target, or without a texture in one piece.
bool CGlRenderer::bindForDrawing() {
  if (!target_) {
    if (bound_ != sceneTarget_) device_.bindTarget(sceneTarget_, width_, height_);
    bound_ = sceneTarget_;
    return sceneTarget_ != 0;
  }
  const auto* memory = dynamic_cast<const CSurface*>(target_);
  if (!memory || !(memory->getFlags() & ISurface::kRenderTarget)) return false;
  // Uploads changed memory first, so the drawing lands on top of what the surface holds.
  CTexture* texture = textureOf(*target_, true);
  if (!texture || !texture->target) return false;
  if (bound_ != texture->target) device_.bindTarget(texture->target, texture->width, texture->height);
  bound_ = texture->target;
  drewOnDevice_ = true;
  return true;
}

// The surface's up-to-date textures, owned by the surface, or null if it has no pixels or the
// device refuses a tile. They are remade when they belong to another renderer or the size or
// format differs.
CGlRenderer::CTexture* CGlRenderer::textureOf(const ISurface& surface, bool forTarget) {
  const auto* memory = dynamic_cast<const CSurface*>(&surface);
  const int width = surface.getWidth();
  const int height = surface.getHeight();
  if (!memory || width <= 0 || height <= 0 || !surface.getRow(0)) return nullptr;
  const int format = surface.getFormat();
  const auto texels = format == kPixelFormatGrey ? platform::GlTexels::Grey : platform::GlTexels::Colour;
  auto* texture = static_cast<CTexture*>(memory->deviceCopy().get());
  if (!texture || texture->alive.lock() != alive_ || texture->width != width || texture->height != height ||
      texture->format != format) {
    auto made = std::make_shared<CTexture>();
    made->device = &device_;
    made->alive = alive_;
    made->width = width;
    made->height = height;
    made->format = format;
    // At least 1, or the loops below would never advance.
    const int side = std::max(device_.maxTextureSize(), 1);
    for (int y = 0; y < height; y += side) {
      for (int x = 0; x < width; x += side) {
        // With a largest size of 4096, a 5000 x 3000 picture gives tiles 4096 and 904 wide, the
        // second at x 4096.
        CTexture::CTile tile{x, y, std::min(side, width - x), std::min(side, height - y), 0};
        tile.texture = device_.createTexture(tile.width, tile.height, texels);
        made->tiles.push_back(tile);
        if (!tile.texture) {
          // insert reports a size as new only once, so each size is written to the console once,
          // though every draw tries again.
          if (refusedSizes_.insert({width, height}).second)
            platform::consoleWrite("velmora: no texture for a picture of " + std::to_string(width) + " x " +
                                   std::to_string(height) + " pixels: it is not drawn\n");
          return nullptr;
        }
      }
    }
    if (made->tiles.size() > 1 && refusedSizes_.insert({width, height}).second) {
      platform::consoleWrite("velmora: a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                             " pixels is larger than the GPU's largest texture (" + std::to_string(side) +
                             "): drawn in " + std::to_string(made->tiles.size()) + " parts\n");
    }
    memory->deviceCopy() = made;
    texture = made.get();
  }
  if (forTarget && !texture->target && texture->whole()) texture->target = device_.createTarget(texture->whole());
  // Any change sends the whole picture again, all tiles included.
  if (!texture->filled || texture->shows != surface.getChangeCount()) {
    const int bytes = surface.getBytesPerPixel();
    for (const CTexture::CTile& tile : texture->tiles) {
      device_.upload(tile.texture, surface.getRow(tile.y) + static_cast<size_t>(tile.x) * bytes, tile.width,
                     tile.height, surface.getPitch(), texels);
    }
    ++uploads_;
    texture->shows = surface.getChangeCount();
    texture->filled = true;
  }
  return texture;
}

void CGlRenderer::noteQuad(const platform::GlQuad& quad) {
  for (const float* corners : {quad.x, quad.y, quad.u, quad.v, quad.maskU, quad.maskV}) noteDraw(corners, 4 * sizeof(float));
  // Copied to one integer type so no padding is hashed. Opacity returns to its whole 0-255 step.
  const int64_t fields[] = {quad.image, quad.mask, quad.linear, quad.opaque, quad.keyed, quad.key,
                            static_cast<int64_t>(std::lround(quad.opacity * 255.0f)), static_cast<int>(quad.shade),
                            static_cast<int>(quad.blend), quad.scissor, quad.left, quad.top, quad.right, quad.bottom};
  noteDraw(fields, sizeof fields);
}

void CGlRenderer::draw(const CDrawCall& call) {
  // A surface target is bound here, before the picture's textures are fetched; the scene is bound
  // only once those are known to exist.
  if (offscreenState_ != kOffscreenNone || (target_ && !bindForDrawing())) {
    call.software->drawInSoftware(call);
    return;
  }
  const ISurface& image = *call.image;
  // Grey pictures are drawn by no layer mode (as in software).
  if (image.getFormat() != kPixelFormatOpaque && image.getFormat() != kPixelFormatAlpha) return;
  if (call.sourceWidth <= 0 || call.sourceHeight <= 0) return;
  CTexture* texture = textureOf(image, false);
  // A mask without a texture drops the whole draw rather than showing the picture unmasked.
  CTexture* mask = call.mask ? textureOf(*call.mask, false) : nullptr;
  // A mask of the picture's size is cut into the same tiles.
  if (!texture || (call.mask && (!mask || mask->tiles.size() != texture->tiles.size()))) return;
  // A surface target was bound above.
  if (!target_ && !bindForDrawing()) return;

  platform::GlQuad quad;
  // Rounded half up, then limited: 127.5 becomes 128.
  const int alpha = std::clamp(static_cast<int>(std::floor(call.opacity + 0.5f)), 0, 255);
  const bool unturned = identityLinear(call.matrix);
  const CTargetRect bounds = mapImageBounds(call.matrix, call.sourceWidth, call.sourceHeight);
  // Software draws only inside the box of the picture's pixel centres,
  // each edge truncated towards zero (so a picture reaching left of the
  // target loses a column on its right).
  quad.scissor = true;
  quad.left = bounds.left;
  quad.top = bounds.top;
  quad.right = bounds.right + 1;
  quad.bottom = bounds.bottom + 1;
  quad.linear = !unturned;
  // With a mask the fourth byte counts as alpha, as in the software
  // drawing of a masked copy.
  quad.opaque = image.getFormat() == kPixelFormatOpaque && !mask;
  quad.opacity = float(alpha) / 255.0f;
  switch (call.mode) {
    case kLayerModeAdd:
      // A sum is taken in whole bytes exactly as in software.
      quad.blend = platform::GlBlend::Sum;
      quad.shade = platform::GlShade::TruncatedSum;
      break;
    case kLayerModeMultiply:
      // Multiplying by white leaves the target as it is, and so does screening with black, hence
      // the opposite shades of these two modes.
      quad.blend = platform::GlBlend::Multiply;
      quad.shade = platform::GlShade::TowardsWhite;
      break;
    case kLayerModeScreen:
      quad.blend = platform::GlBlend::Screen;
      quad.shade = platform::GlShade::TowardsBlack;
      break;
    case kLayerModeColourKey:
      quad.keyed = true;
      quad.key = call.colourKey;
      break;
    case kLayerModeNormal:
      // Only a fully opaque picture may simply replace the target; at 254 it must still be mixed.
      if (alpha == 255 && quad.opaque) quad.blend = platform::GlBlend::Off;
      break;
    default: return;
  }

  // Unturned and unscaled, the picture lands on whole pixels where the
  // software renderer puts it. Otherwise each pixel takes the picture where
  // the software resampling does: its top-left corner taken back through
  // the matrix, with texels at whole coordinates. So the quad moves by half
  // a pixel and the texture by half a texel.
  const float texelShift = unturned ? 0.0f : 0.5f;
  for (size_t t = 0; t < texture->tiles.size(); ++t) {
    const CTexture::CTile& tile = texture->tiles[t];
    // The part of the source on this tile of the picture.
    const int64_t left = std::max<int64_t>(call.sourceX, tile.x);
    const int64_t top = std::max<int64_t>(call.sourceY, tile.y);
    // In 64 bits so the sums cannot overflow. A part from 4000, 200 wide, over tiles of 4096
    // splits into 4000-4096 and 4096-4200.
    const int64_t right = std::min<int64_t>(int64_t{call.sourceX} + call.sourceWidth, int64_t{tile.x} + tile.width);
    const int64_t bottom = std::min<int64_t>(int64_t{call.sourceY} + call.sourceHeight, int64_t{tile.y} + tile.height);
    // Also drops whatever reaches beyond the picture, since no tile covers it.
    if (right <= left || bottom <= top) continue;
    // Corners relative to the part's own origin, which the matrix expects, in order round the
    // rectangle from the top left.
    const float localX[4] = {float(left - call.sourceX), float(right - call.sourceX), float(right - call.sourceX),
                             float(left - call.sourceX)};
    const float localY[4] = {float(top - call.sourceY), float(top - call.sourceY), float(bottom - call.sourceY),
                             float(bottom - call.sourceY)};
    for (int i = 0; i < 4; ++i) {
      if (unturned) {
        quad.x[i] = float(bounds.left) + localX[i];
        quad.y[i] = float(bounds.top) + localY[i];
      } else {
        call.matrix.transformPoint(localX[i], localY[i], quad.x[i], quad.y[i]);
        quad.x[i] += 0.5f;
        quad.y[i] += 0.5f;
      }
      // From the part's origin to the tile's: in the split above, the second piece starts at 96 +
      // 4000 - 4096 = 0.
      const float tileX = localX[i] + float(call.sourceX - tile.x) + texelShift;
      const float tileY = localY[i] + float(call.sourceY - tile.y) + texelShift;
      quad.u[i] = tileX / float(tile.width);
      quad.v[i] = tileY / float(tile.height);
      quad.maskU[i] = mask ? quad.u[i] : 0.0f;
      quad.maskV[i] = mask ? quad.v[i] : 0.0f;
    }
    quad.image = tile.texture;
    quad.mask = mask ? mask->tiles[t].texture : 0;
    device_.drawQuad(quad);
    noteQuad(quad);
  }
  // The quads name textures, not their contents; the change counts make a repainted picture give a
  // new signature.
  const uint32_t counts[2] = {image.getChangeCount(), call.mask ? call.mask->getChangeCount() : 0u};
  noteDraw(counts, sizeof counts);
}

// Leaves early if the surface cannot be created. The current target is put back afterwards, its
// device drawing having been read into memory on the way.
void CGlRenderer::capture(ISurface& surface) {
  if (surface.create(width_, height_, kPixelFormatOpaque, 0)) return;
  ISurface* saved = target_;
  setTarget(nullptr);
  bindForDrawing();
  device_.readPixels(width_, height_, reinterpret_cast<uint32_t*>(surface.getRow(0)));
  setTarget(saved);
}

// The renderer must be held by a shared pointer, or shared_from_this throws.
std::shared_ptr<ILayer> CGlRenderer::createLayer() { return std::make_shared<CLayer>(shared_from_this(), input_); }

// Plain memory; its texture is made when it is first drawn or drawn onto.
std::shared_ptr<ISurface> CGlRenderer::createSurface() { return std::make_shared<CSurface>(); }
