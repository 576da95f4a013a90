#include "render/image_layer.h"

#include <algorithm>
#include <cmath>

#include "input/input.h"
#include "render/blend_routines.h"
#include "render/graphics_renderer.h"
#include "render/memory_surface.h"
#include "render/pixel_format.h"
#include "render/render_surface.h"
#include "render/surface.h"

namespace {

// Marks the pixels of the area's target part fully opaque.
void makeOpaque(ISurface& target, const CBlendArea& area) {
  if (target.getFormat() != kPixelFormatAlpha) return;
  target.lock();
  for (int y = 0; y < area.height; ++y) {
    uint8_t* row = target.getRow(area.targetY + y);
    if (!row) break;
    for (int x = 0; x < area.width; ++x) row[(area.targetX + x) * 4 + 3] = 0xFF;
  }
  target.unlock();
}

}  // namespace

CLayer::CLayer(std::shared_ptr<IGraphicsRenderer> renderer, CInput* input)
    : renderer_(std::move(renderer)), input_(input) {}

int CLayer::getWidth() const {
  if (!image_) return 0;
  const int clipWidth = getClipRect().getWidth();
  return clipWidth != 0 ? clipWidth : image_->getWidth();
}

int CLayer::getHeight() const {
  if (!image_) return 0;
  const int clipHeight = getClipRect().getHeight();
  return clipHeight != 0 ? clipHeight : image_->getHeight();
}

int CLayer::getRight() const { return image_ ? getX() + getWidth() - 1 : 0; }

int CLayer::getBottom() const { return image_ ? getY() + getHeight() - 1 : 0; }

std::shared_ptr<IDisplayObject> CLayer::clone(bool copyValues) const {
  auto copy = std::make_shared<CLayer>(renderer_, input_);
  if (copyValues) {
    copy->copyValuesFrom(*this);
    copy->image_ = image_;
    copy->mask_ = mask_;
    copy->modeParameter_ = modeParameter_;
    copy->clickableThreshold_ = clickableThreshold_;
    copy->draggable_ = draggable_;
    copy->handlers_ = handlers_;
    copy->handlerEnabled_ = handlerEnabled_;
    // The copy takes the place of this layer on a page: it goes on with its
    // pointer state (no second rollover for a pointer that never left, a
    // running drag goes on) and with its prepared picture, which its copied
    // dirty flags say is up to date.
    copy->hover_ = hover_;
    copy->dragStartMouse_ = dragStartMouse_;
    copy->dragStartPosition_ = dragStartPosition_;
    copy->inverseWorldMatrix_ = inverseWorldMatrix_;
    copy->inverseFresh_ = inverseFresh_;
    copy->targetRect_ = targetRect_;
    copy->renderSurface_ = renderSurface_;
    copy->drawnOrigin_ = drawnOrigin_;
    copy->clipped_ = clipped_;
  }
  return copy;
}

void CLayer::setVisible(bool on) {
  // A layer that appears under the mouse must not greet it with a rollover.
  if (on && !getVisible() && handlers_[EVENT_ROLLOUT]) hover_ = hitTest();
  CDisplayObject::setVisible(on);
}

ILayer::THandler CLayer::getHandler(int kind) const {
  return validKind(kind) ? handlers_[static_cast<size_t>(kind)] : THandler();
}

bool CLayer::isHandlerEnabled(int kind) const {
  return validKind(kind) && handlerEnabled_[static_cast<size_t>(kind)];
}

void CLayer::setImage(const std::shared_ptr<ISurface>& image) {
  image_ = image;
  addDirtyFlags(getLayerMode() == MODE_COLOR_KEY ? DIRTY_GEOMETRY | DIRTY_IMAGE : DIRTY_GEOMETRY);
  mask_.reset();
  renderSurface_.reset();
}

void CLayer::setMask(const std::shared_ptr<ISurface>& mask) {
  if (!mask) {
    mask_.reset();
    addDirtyFlags(DIRTY_GEOMETRY);
    return;
  }
  if (!image_) return;
  const int format = image_->getFormat();
  if (format != kPixelFormatOpaque && format != kPixelFormatAlpha) return;
  if (mask->getFormat() != kPixelFormatGrey) return;
  if (mask->getWidth() != image_->getWidth() || mask->getHeight() != image_->getHeight()) return;
  mask_ = mask;
  addDirtyFlags(DIRTY_GEOMETRY);
}

void CLayer::setModeParameter(int value) {
  if (modeParameter_ == value) return;
  modeParameter_ = value;
  addDirtyFlags(DIRTY_IMAGE);
}

bool CLayer::hasAnyHandler() const {
  for (const THandler& handler : handlers_) {
    if (handler) return true;
  }
  return false;
}

void CLayer::setHandler(int kind, const THandler& handler) {
  if (!validKind(kind)) return;
  if (kind == EVENT_ROLLOUT && getVisible() && !draggable_ && !hasAnyHandler()) hover_ = hitTest();
  handlers_[static_cast<size_t>(kind)] = handler;
}

void CLayer::setHandlerEnabled(int kind, bool on) {
  if (validKind(kind)) handlerEnabled_[static_cast<size_t>(kind)] = on;
}

void CLayer::beginDrag() {
  if (!draggable_) return;
  fire(EVENT_DRAGIN);
  dragStartMouse_ = input_ ? input_->getScreenPosition() : CPoint(0, 0);
  dragStartPosition_ = CPoint(getX(), getY());
}

bool CLayer::hitTest() {
  if (!input_) return false;
  return hitTestAt(input_->getClientPosition());
}

bool CLayer::hitTestAt(const IPoint& mouse) {
  float u = 0.0f;
  float v = 0.0f;
  inverseWorldMatrix_.transformPoint(static_cast<float>(mouse.getX()) + 0.5f,
                                     static_cast<float>(mouse.getY()) + 0.5f, u, v);
  const float column = std::floor(u);
  const float row = std::floor(v);
  if (column < 0.0f || row < 0.0f || column >= static_cast<float>(getWidth()) ||
      row >= static_cast<float>(getHeight())) {
    return false;
  }
  const CRect clip = getClipRect();
  const CPoint pixelAt(static_cast<int>(column) + clip.getX(), static_cast<int>(row) + clip.getY());
  // A clip reaching beyond the image must not read beyond its pixels.
  if (pixelAt.getX() < 0 || pixelAt.getY() < 0 || pixelAt.getX() >= image_->getWidth() ||
      pixelAt.getY() >= image_->getHeight()) {
    return false;
  }
  image_->lock();
  const uint32_t pixel = image_->getPixel(pixelAt);
  image_->unlock();
  return static_cast<int>(pixel >> 24) >= clickableThreshold_;
}

void CLayer::updateWorldMatrix() {
  CDisplayObject::updateWorldMatrix();
  inverseWorldMatrix_ = CMatrix2D(getWorldMatrix(), true);
  inverseFresh_ = true;
}

bool CLayer::hasClip() const {
  const CRect clip = getClipRect();
  return clip.getWidth() != 0 && clip.getHeight() != 0;
}

bool CLayer::clipInsideImage() const {
  const CRect clip = getClipRect();
  return hasClip() && clip.getX() >= 0 && clip.getY() >= 0 && clip.getWidth() > 0 && clip.getHeight() > 0 &&
         std::int64_t{clip.getX()} + clip.getWidth() <= image_->getWidth() &&
         std::int64_t{clip.getY()} + clip.getHeight() <= image_->getHeight();
}

void CLayer::prepareRenderSurface(const CMatrix2D& world, int dirtyFlags, bool interpolate) {
  if (getXScale() < 1 || getYScale() < 1 || !getVisible() || !image_ || preparing_) return;
  const bool geometryChanged = (dirtyFlags & DIRTY_GEOMETRY) != 0;
  // Unturned and unscaled, the image (or the part of it the clip takes) is
  // drawn as it is, without a copy.
  const bool clipInside = clipInsideImage();
  const bool direct = drawsImageDirectly(world, hasClip() && !clipInside, static_cast<bool>(mask_));
  if (inverseFresh_ || geometryChanged) {
    inverseFresh_ = false;
    const int width = hasClip() ? getClipRect().getWidth() : image_->getWidth();
    const int height = hasClip() ? getClipRect().getHeight() : image_->getHeight();
    // A clipped part stands in for a copy resampled from it, which shows a
    // part cut by the top or left edge of the target without moving it:
    // its place is rounded down, where truncation would shift it one
    // pixel towards the middle.
    const CTargetRect bounds = mapImageBounds(world, width, height, direct && clipInside);
    targetRect_ = CRect(bounds.left, bounds.top, bounds.right, bounds.bottom, true);
  }
  // A moved layer keeps its copy; only a new shape, a new image or a copy
  // that was cut to the target needs a new one.
  if (renderSurface_ && !clipped_ && !geometryChanged && !(dirtyFlags & DIRTY_IMAGE)) return;

  if (direct) {
    renderSurface_ = image_;
    const CRect clip = getClipRect();
    drawnOrigin_ = clipInside ? CPoint(clip.getX(), clip.getY()) : CPoint();
    clipped_ = false;
    clearDirtyFlags(DIRTY_IMAGE);
    return;
  }

  ISurface* target = renderer_ ? renderer_->getTarget() : nullptr;
  CRect cut = targetRect_;
  if (target) {
    if (cut.getX() < 0) cut.setX(0);
    if (cut.getY() < 0) cut.setY(0);
    if (cut.getRight() > target->getWidth() - 1) cut.setRight(target->getWidth() - 1);
    if (cut.getBottom() > target->getHeight() - 1) cut.setBottom(target->getHeight() - 1);
  }
  clipped_ = !cut.equals(targetRect_);
  targetRect_ = cut;
  if (cut.getWidth() <= 0 || cut.getHeight() <= 0) {
    // Entirely off the target: nothing to draw, look again next frame.
    renderSurface_.reset();
    clipped_ = true;
    return;
  }

  preparing_ = true;
  auto surface = std::make_shared<CSurface>();
  const CRect clip = getClipRect();
  const CSourceRect source = hasClip() ? CSourceRect{clip.getX(), clip.getY(), clip.getRight(), clip.getBottom()}
                                       : CSourceRect{0, 0, image_->getWidth() - 1, image_->getHeight() - 1};
  const CTargetRect area{cut.getX(), cut.getY(), cut.getRight(), cut.getBottom()};
  if (buildRenderSurface(*surface, *image_, mask_.get(), source, inverseWorldMatrix_, area, interpolate)) {
    renderSurface_.reset();
  } else {
    renderSurface_ = surface;
    drawnOrigin_ = CPoint();
    clearDirtyFlags(DIRTY_IMAGE);
  }
  preparing_ = false;
}

void CLayer::onRender(const CMatrix2D& worldMatrix, float opacity, int dirtyFlags) {
  if (!image_ || !renderer_) return;
  CDrawCall call;
  call.image = image_.get();
  const CRect clip = getClipRect();
  if (hasClip()) {
    call.sourceX = clip.getX();
    call.sourceY = clip.getY();
    call.sourceWidth = clip.getWidth();
    call.sourceHeight = clip.getHeight();
  } else {
    call.sourceWidth = image_->getWidth();
    call.sourceHeight = image_->getHeight();
  }
  call.matrix = worldMatrix;
  call.opacity = opacity;
  call.mode = getLayerMode();
  call.colourKey = static_cast<uint32_t>(modeParameter_) & 0xFFFFFFu;
  call.mask = mask_.get();
  call.dirtyFlags = dirtyFlags;
  call.software = this;
  renderer_->draw(call);
}

void CLayer::drawInSoftware(const CDrawCall& call) {
  const float opacity = call.opacity;
  prepareRenderSurface(call.matrix, call.dirtyFlags, true);
  ISurface* target = renderer_->getTarget();
  if (!renderSurface_ || !target) return;

  // The part of the render surface that lies on the target.
  const int left = std::max(targetRect_.getX(), 0);
  const int top = std::max(targetRect_.getY(), 0);
  const bool part = renderSurface_ == image_ && clipInsideImage();
  const int64_t drawnWidth = part ? getClipRect().getWidth() : renderSurface_->getWidth();
  const int64_t drawnHeight = part ? getClipRect().getHeight() : renderSurface_->getHeight();
  // (The edges of a layer far out may lie near the ends of the int range.)
  const int right = static_cast<int>(std::min<int64_t>({targetRect_.getRight(), target->getWidth() - 1,
                                                        int64_t{targetRect_.getX()} + drawnWidth - 1}));
  const int bottom = static_cast<int>(std::min<int64_t>(
      {targetRect_.getBottom(), target->getHeight() - 1, int64_t{targetRect_.getY()} + drawnHeight - 1}));
  if (right < left || bottom < top) return;
  CBlendArea area;
  area.sourceX = left - targetRect_.getX() + drawnOrigin_.getX();
  area.sourceY = top - targetRect_.getY() + drawnOrigin_.getY();
  area.targetX = left;
  area.targetY = top;
  area.width = right - left + 1;
  area.height = bottom - top + 1;

  if (renderer_->getOffscreenState() == IGraphicsRenderer::kOffscreenFirst) {
    // The first layer of an intermediate image replaces its old content.
    if (targetRect_.getX() >= 1 || targetRect_.getY() >= 1 || targetRect_.getRight() < target->getWidth() - 1 ||
        targetRect_.getBottom() < target->getHeight() - 1) {
      target->lock();
      target->clear();
      target->unlock();
    }
    copyBlendArea(*target, *renderSurface_, area);
    // The fourth byte of an opaque picture is no alpha: its copy is opaque.
    if (renderSurface_->getFormat() == kPixelFormatOpaque) makeOpaque(*target, area);
    renderer_->setOffscreenState(IGraphicsRenderer::kOffscreenLater);
    return;
  }

  const int alpha = std::clamp(static_cast<int>(std::floor(opacity + 0.5f)), 0, 255);
  const int sourceFormat = mask_ ? kPixelFormatAlpha : image_->getFormat();
  const TBlendRoutine blend = selectBlendRoutine(target->getFormat(), getLayerMode(), sourceFormat, alpha == 255);
  if (!blend) return;
  // Every mode but the colour key leaves the target alone under a source
  // pixel with alpha 0.
  const bool skipTransparent = sourceFormat == kPixelFormatAlpha && getLayerMode() != kLayerModeColourKey;
  renderer_->blend(blend, *target, *renderSurface_, area, alpha, static_cast<uint32_t>(modeParameter_) & 0xFFFFFFu,
                   skipTransparent);
}
