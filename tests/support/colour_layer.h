#pragma once
// Puts a one-colour image layer of w x h pixels at (x, y) under `name` in a
// display system's tree and shows it (the pages are committed).

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "display/display_system.h"
#include "scene/layer.h"
#include "display/velmora_layer.h"
#include "render/graphics_renderer.h"
#include "render/surface.h"

inline std::shared_ptr<ILayer> addColourLayer(CDisplaySystem& display, const char* name, int x, int y, int w, int h,
                                              int format, uint32_t colour) {
  auto image = display.getRenderer()->createSurface();
  EXPECT_FALSE(image->create(w, h, format, 0));
  image->fill(colour);
  auto layer = display.getRenderer()->createLayer();
  layer->setImage(image);
  auto node = std::make_shared<CVelmoraLayer>(display.getRenderer(), layer);
  node->setX(x);
  node->setY(y);
  display.getRoot().setChild(name, node);
  display.getRoot().commit();
  return layer;
}
