// The layer event step of one frame: 500 button layers under the pointer,
// each turned, scaled and with a clickable threshold on its picture's
// alpha, with rollover, rollout and click handlers, asked through the
// update pass of the tree as the display does every frame. Goal: 0.2 ms.
// Counters: ms per frame, and x_memcpy = that time / a memcpy of the 500
// pictures' pixels (500 x 64 x 64 x 4 bytes) measured in the same run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "input/input.h"
#include "display/velmora_layer.h"
#include "platform/input.h"
#include "render/image_layer.h"
#include "render/memory_surface.h"
#include "render/pixel_format.h"

#include "support/memcpy_baseline.h"

namespace {

constexpr int kLayers = 500;
constexpr int kSide = 64;
constexpr int kPointerX = 320;
constexpr int kPointerY = 240;

// A disc: opaque inside, alpha falling to 0 towards the corners, so that
// the threshold decides near the edge.
std::shared_ptr<ISurface> makeButtonPicture() {
  auto surface = std::make_shared<CSurface>();
  surface->create(kSide, kSide, kPixelFormatAlpha, 0);
  for (int y = 0; y < kSide; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(surface->getRow(y));
    for (int x = 0; x < kSide; ++x) {
      const int dx = x - kSide / 2, dy = y - kSide / 2;
      const int alpha = std::clamp(255 - (dx * dx + dy * dy) / 8, 0, 255);
      row[x] = (static_cast<uint32_t>(alpha) << 24) | 0x00FF8040u;
    }
  }
  return surface;
}

void BM_HitTest500Buttons(benchmark::State& state) {
  platform::setCursorClientPosition(kPointerX, kPointerY);
  CInput& input = CInput::instance();
  input.poll(0);
  const std::shared_ptr<ISurface> picture = makeButtonPicture();
  CVelmoraLayer root(nullptr);
  int fired = 0;
  for (int i = 0; i < kLayers; ++i) {
    auto layer = std::make_shared<CLayer>(nullptr, &input);
    layer->setImage(picture);
    layer->setAnchorX(kSide / 2);
    layer->setAnchorY(kSide / 2);
    // Spread around the pointer so that some hold it and some do not.
    layer->setX(kPointerX - kSide / 2 + (i % 9) * 6 - 24);
    layer->setY(kPointerY - kSide / 2 + (i % 7) * 6 - 18);
    layer->setRotate((i * 37) % 360);
    layer->setXScale(0x10000 + (i % 5) * 0x4000);
    layer->setYScale(0x10000 - (i % 3) * 0x2000);
    layer->setClickableThreshold(64 + i % 128);
    const ILayer::THandler count = [&fired] { ++fired; };
    layer->setHandler(ILayer::EVENT_CLICK, count);
    layer->setHandler(ILayer::EVENT_ROLLOVER, count);
    layer->setHandler(ILayer::EVENT_ROLLOUT, count);
    root.setChild(std::to_string(i), std::make_shared<CVelmoraLayer>(nullptr, std::shared_ptr<ILayer>(layer)));
  }
  root.commit();
  const CMatrix2D screen;
  root.update(screen, 255.0f);  // world matrices made once, as in a still scene

  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    root.update(screen, 255.0f);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  benchmark::DoNotOptimize(fired);
  const double perFrame = seconds / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  static const double memcpySeconds = medianMemcpySeconds(size_t{kLayers} * kSide * kSide * 4);
  state.counters["ms"] = perFrame * 1e3;
  state.counters["goal_ms"] = 0.2;
  state.counters["memcpy_ms"] = memcpySeconds * 1e3;
  state.counters["x_memcpy"] = perFrame / memcpySeconds;
}
BENCHMARK(BM_HitTest500Buttons)->Unit(benchmark::kMicrosecond);

}  // namespace
