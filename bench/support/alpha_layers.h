#pragma once
// Eight full-screen 1920x1080 layers with straight alpha for the frame
// benchmarks, put in a display system's tree.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "display/display_system.h"
#include "platform/window.h"
#include "display/velmora_layer.h"
#include "render/graphics_renderer.h"
#include "render/surface.h"
#include "scene/layer.h"

namespace bench_layers {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kLayers = 8;

// The alpha of pixel (x, y) of layer `layer`: with art, inside one of a
// few discs opaque, outside transparent, over the last 3 pixels of the
// radius a ramp; otherwise mostly transparent or opaque, partial between,
// chosen per pixel.
inline uint8_t alphaAt(bool art, int layer, int x, int y, uint32_t noise) {
  if (!art) {
    const uint32_t kind = noise >> 29;
    return kind < 3 ? 0 : kind < 6 ? 255 : static_cast<uint8_t>(noise >> 8);
  }
  int best = 0;
  for (int disc = 0; disc < 3; ++disc) {
    const int cx = (layer * 523 + disc * 811) % kWidth;
    const int cy = (layer * 331 + disc * 419) % kHeight;
    const int radius = 180 + (layer * 97 + disc * 61) % 220;
    const double inside = radius - std::hypot(x - cx, y - cy);
    best = std::max(best, static_cast<int>(std::clamp(inside / 3.0, 0.0, 1.0) * 255.0));
  }
  return static_cast<uint8_t>(best);
}

inline void addAlphaLayers(CDisplaySystem& display, bool art) {
  std::mt19937 random(7);
  for (int i = 0; i < kLayers; ++i) {
    auto image = display.getRenderer()->createSurface();
    image->create(kWidth, kHeight, 2, 0);
    for (int y = 0; y < kHeight; ++y) {
      uint8_t* row = image->getRow(y);
      for (int x = 0; x < kWidth; ++x) {
        const uint32_t colour = random();
        std::memcpy(row + x * 4, &colour, 4);
        row[x * 4 + 3] = alphaAt(art, i, x, y, colour);
      }
    }
    auto layer = display.getRenderer()->createLayer();
    layer->setImage(image);
    display.getRoot().setChild(std::to_string(i), std::make_shared<CVelmoraLayer>(display.getRenderer(), layer));
  }
  display.getRoot().commit();
}

// Runs body(window) with a kWidth x kHeight window on a display opened
// with the options, or says in the state why there is none; closes the
// display again.
template <class Body>
void withFrameWindow(benchmark::State& state, const platform::DisplayOptions& options, Body body) {
  if (platform::initialiseDisplay(options)) {
    state.SkipWithError("no display");
    return;
  }
  platform::setDesktopSizeOverride({kWidth, kHeight});
  {
    platform::CPlatformWindow window;
    if (window.create(0, 0, kWidth, kHeight, platform::WS_POPUP, "Bench")) {
      state.SkipWithError("no window");
    } else {
      body(window);
    }
    window.destroy();
  }
  platform::setDesktopSizeOverride({0, 0});
  platform::shutdownDisplay();
}

}  // namespace bench_layers
