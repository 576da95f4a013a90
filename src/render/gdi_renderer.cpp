#include "render/gdi_renderer.h"

#include <algorithm>
#include <cstring>

#include "geometry/rect.h"
#include "platform/window.h"
#include "render/blend_routines.h"
#include "render/image_layer.h"
#include "render/pixel_format.h"

namespace {
// Rows drawn together: the band of the frame stays in the core's cache while
// every layer passes over it.
constexpr int kBandBytes = 96 * 1024;
}  // namespace

bool CGdiRenderer::initialize(platform::CPlatformWindow& window) {
  window_ = &window;
  target_ = nullptr;
  pending_.clear();
  clearPending_ = false;
  const platform::Size client = window.clientSize();
  if (CSurface::create(client.width, client.height, kPixelFormatOpaque, 0)) return true;
  CSurface::clear();
  return false;
}

void CGdiRenderer::clear() {
  pending_.clear();
  clearPending_ = true;
}

void CGdiRenderer::fill(uint32_t value) {
  pending_.clear();
  clearPending_ = false;
  CSurface::fill(value);
}

void CGdiRenderer::setTarget(ISurface* surface) {
  drawPending();
  target_ = surface == this ? nullptr : surface;
}

CGdiRenderer::CPendingBlend CGdiRenderer::makeBlend(TBlendRoutine routine, const ISurface& source,
                                                    const CBlendArea& area, int opacity, uint32_t colourKey,
                                                    bool skipTransparent) {
  const auto* memory = skipTransparent ? dynamic_cast<const CSurface*>(&source) : nullptr;
  return {routine, &source, area, opacity, colourKey, memory ? memory->findAlphaSpans() : nullptr};
}

void CGdiRenderer::blend(TBlendRoutine routine, ISurface& target, const ISurface& source, const CBlendArea& area,
                         int opacity, uint32_t colourKey, bool skipTransparent) {
  if (area.width <= 0 || area.height <= 0) return;
  const CPendingBlend blend = makeBlend(routine, source, area, opacity, colourKey, skipTransparent);
  if (&target != this) {
    drawRows(blend, target, area.targetY, area.targetY + area.height);
    return;
  }
  pending_.push_back(blend);
}

void CGdiRenderer::drawRows(const CPendingBlend& blend, ISurface& target, int from, int to) {
  const CBlendArea& area = blend.area;
  from = std::max(from, area.targetY);
  to = std::min(to, area.targetY + area.height);
  if (from >= to) return;
  if (!blend.spans) {
    CBlendArea part = area;
    part.sourceY += from - area.targetY;
    part.targetY = from;
    part.height = to - from;
    blend.routine(target, *blend.source, part, blend.opacity, blend.colourKey);
    return;
  }
  // The part of a source row that may not be transparent, within the area,
  // widened to whole cache lines (16 pixels): memory is read by the line
  // anyway, and rows whose parts differ by a few pixels then go together.
  const auto columns = [&](int y) {
    const CSurface::CAlphaSpan span = (*blend.spans)[static_cast<size_t>(area.sourceY + y - area.targetY)];
    if (span.first >= span.end) return std::pair{0, 0};
    return std::pair{std::max(span.first & ~15, area.sourceX),
                     std::min((span.end + 15) & ~15, area.sourceX + area.width)};
  };
  // Rows with the same columns go in one call.
  for (int y = from; y < to;) {
    const auto [left, end] = columns(y);
    int next = y + 1;
    while (next < to && columns(next) == std::pair{left, end}) ++next;
    if (left < end) {
      CBlendArea part;
      part.sourceX = left;
      part.sourceY = area.sourceY + y - area.targetY;
      part.targetX = area.targetX + left - area.sourceX;
      part.targetY = y;
      part.width = end - left;
      part.height = next - y;
      blend.routine(target, *blend.source, part, blend.opacity, blend.colourKey);
    }
    y = next;
  }
}

uint8_t* CGdiRenderer::getRow(int y) {
  drawPending();
  return CSurface::getRow(y);
}

const uint8_t* CGdiRenderer::getRow(int y) const {
  drawPending();
  return CSurface::getRow(y);
}

void CGdiRenderer::drawPending() const {
  if (drawing_ || (pending_.empty() && !clearPending_)) return;
  drawing_ = true;
  // The frame is never a const object: only the pending list makes the
  // const readers draw.
  auto& frame = const_cast<CGdiRenderer&>(*this);
  const int pitch = getPitch();
  const int bandRows = std::max(1, kBandBytes / std::max(pitch, 1));
  for (int top = 0; top < getHeight(); top += bandRows) {
    const int bottom = std::min(getHeight(), top + bandRows);
    if (clearPending_) std::memset(frame.CSurface::getRow(top), 0, static_cast<size_t>(bottom - top) * pitch);
    for (const CPendingBlend& blend : pending_) drawRows(blend, frame, top, bottom);
  }
  pending_.clear();
  clearPending_ = false;
  drawing_ = false;
}

bool CGdiRenderer::present() {
  drawPending();
  platform::CPlatformWindow* handle = window_;
  const uint8_t* pixels = getRow(0);
  if (!handle || !pixels) return true;
  // The frame's rows are 32-bit aligned: the block comes from operator new.
  return handle->present(reinterpret_cast<const uint32_t*>(pixels), getWidth(), getHeight(), getPitch());
}

bool CGdiRenderer::presentRect(const CRect& source, const CRect& destination) {
  // The part of the source on the frame, no larger than the destination.
  int left = std::max(source.getX(), 0);
  int top = std::max(source.getY(), 0);
  int right = std::min({source.getX() + source.getWidth(), getWidth(), source.getX() + destination.getWidth()});
  int bottom = std::min({source.getY() + source.getHeight(), getHeight(), source.getY() + destination.getHeight()});
  // Where it lands, cut to the window (the frame's size).
  int targetX = destination.getX() + left - source.getX();
  int targetY = destination.getY() + top - source.getY();
  if (targetX < 0) {
    left -= targetX;
    targetX = 0;
  }
  if (targetY < 0) {
    top -= targetY;
    targetY = 0;
  }
  right = std::min(right, left + getWidth() - targetX);
  bottom = std::min(bottom, top + getHeight() - targetY);
  if (right <= left || bottom <= top) return true;
  platform::CPlatformWindow* handle = window_;
  const uint8_t* pixels = getRow(0);
  if (handle && pixels) {
    handle->presentPart(reinterpret_cast<const uint32_t*>(pixels), getPitch(), getWidth(), getHeight(), left, top,
                        targetX, targetY, right - left, bottom - top);
  }
  return false;
}

void CGdiRenderer::capture(ISurface& surface) {
  drawPending();
  if (surface.create(getWidth(), getHeight(), kPixelFormatOpaque, 0)) return;
  CBlendArea area;
  area.width = getWidth();
  area.height = getHeight();
  copyBlendArea(surface, *this, area);
}

std::shared_ptr<ILayer> CGdiRenderer::createLayer() {
  return std::make_shared<CLayer>(shared_from_this(), input_);
}

std::shared_ptr<ISurface> CGdiRenderer::createSurface() { return std::make_shared<CSurface>(); }
