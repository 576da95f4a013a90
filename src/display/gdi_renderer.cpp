/*
 * The renderer derives from the memory surface it draws on, so the frame's pixels are its own.
 * initialize has to come first: it notes the window and allocates the frame, which present then
 * reads from row 0 and capture copies into another surface of the same size.
 */
#include "display/gdi_renderer.h"

#include "app/window.h"
#include "display/image_layer.h"
#include "render/blend_routines.h"
#include "render/pixel_format.h"

bool CGdiRenderer::initialize(CWindow& window) {
  window_ = &window;
  // A target chosen for the old frame is dropped, so drawing goes to the new one.
  target_ = nullptr;
  if (CSurface::create(window.getClientWidth(), window.getClientHeight(), kPixelFormatOpaque, 0)) return true;
  CSurface::clear();
  return false;
}

void CGdiRenderer::present() {
  platform::CPlatformWindow* handle = window_ ? window_->getHandle() : nullptr;
  const uint8_t* pixels = getRow(0);
  if (!handle || !pixels) return;
  // The frame's rows are 32-bit aligned: the block comes from operator new.
  handle->present(reinterpret_cast<const uint32_t*>(pixels), getWidth(), getHeight(), getPitch());
}

void CGdiRenderer::capture(ISurface& surface) {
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
