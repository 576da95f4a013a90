// A 1280x720 H.264 movie at 30 pictures a second with AAC sound, played
// as the engine plays it (the movie player over the display system's
// software renderer, its sound through the silent device), beside the same
// file decoded and converted with the FFmpeg libraries directly in the
// same run. The movie is encoded at the start from frames made here, by the
// Debian ffmpeg program.
// Counters: cpu_pct = CPU time (every thread) per second of movie, in per
// cent of one core; x_direct = that over the direct decode's. fullhd:1
// plays it in a 1920x1080 window, the picture scaled up. The paced run
// plays at the real frame rate in a window (under Xvfb when DISPLAY names
// one) and counts pictures shown more than one picture's time after their
// time (late) and the worst lateness (worst_late_ms).

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "display/display_system.h"
#include "platform/sound_device.h"
#include "platform/window.h"
#include "storage/file.h"
#include "support/size_only_window.h"
#include "video/movie_player.h"
#include "video/movie_source.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kRate = 30;
constexpr int kSeconds = 4;

double cpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Moving texture and a sweeping band, so that the decoder has real work;
// a 440 Hz tone.
const std::string& moviePath() {
  static const std::string path = [] {
    const std::string file = (std::filesystem::temp_directory_path() / "velmora-bench-movie.mp4").string();
    const std::string tone = (std::filesystem::temp_directory_path() / "velmora-bench-tone.raw").string();
    {
      std::FILE* out = std::fopen(tone.c_str(), "wb");
      for (int i = 0; i < 44100 * kSeconds; ++i) {
        const auto sample = static_cast<int16_t>(6000 * std::sin(2 * M_PI * 440 * i / 44100.0));
        const int16_t frame[2] = {sample, sample};
        std::fwrite(frame, sizeof frame, 1, out);
      }
      std::fclose(out);
    }
    const std::string command = "ffmpeg -hide_banner -loglevel error -y -f rawvideo -pix_fmt rgb24 -s " +
                                std::to_string(kWidth) + "x" + std::to_string(kHeight) + " -r " +
                                std::to_string(kRate) + " -i - -f s16le -ar 44100 -ac 2 -i " + tone +
                                " -c:v libx264 -preset veryfast -b:v 4M -pix_fmt yuv420p -c:a aac -b:a 128k " + file;
    std::FILE* encoder = popen(command.c_str(), "w");
    if (!encoder) return std::string();
    std::vector<uint8_t> frame(size_t{kWidth} * kHeight * 3);
    for (int n = 0; n < kRate * kSeconds; ++n) {
      for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = frame.data() + size_t{kWidth} * 3 * y;
        for (int x = 0; x < kWidth; ++x) {
          const int band = std::abs(x - (n * 17) % kWidth) < 60 ? 80 : 0;
          row[x * 3] = static_cast<uint8_t>(((x + 3 * n) ^ (y - 2 * n)) & 0xFF);
          row[x * 3 + 1] = static_cast<uint8_t>((x * y / 64 + n * 5 + band) & 0xFF);
          row[x * 3 + 2] = static_cast<uint8_t>((y + n + band) & 0xFF);
        }
      }
      std::fwrite(frame.data(), 1, frame.size(), encoder);
    }
    if (pclose(encoder) != 0) return std::string();
    std::filesystem::remove(tone);
    return file;
  }();
  return path;
}

std::unique_ptr<platform::IMovieSource> openSource(const std::string& path) {
  auto file = std::make_shared<CFile>();
  if (file->open(path)) return nullptr;
  return std::make_unique<CFileMovieSource>(file);
}

// Plays the whole movie once as the engine does, at 60 frames a second of
// movie time; paced: at that rate on the wall clock too. Answers the CPU
// seconds used.
double playOnce(benchmark::State& state, platform::CPlatformWindow& window, bool paced, int& late, double& worstLate) {
  CDisplaySystem display(window, nullptr);
  if (display.create(CDisplaySystem::CSettings{}, {})) {
    state.SkipWithError("no renderer");
    return 0;
  }
  std::unique_ptr<platform::ISoundDevice> device = platform::openSilentSoundDevice({});
  CVideo movie(device.get());
  std::string reason;
  const double cpuStart = cpuSeconds();
  if (movie.play(openSource(moviePath()), 1, reason)) {
    state.SkipWithError(("the movie does not play: " + reason).c_str());
    return 0;
  }
  const auto wallStart = std::chrono::steady_clock::now();
  display.setCover([&movie](IGraphicsRenderer& renderer) { movie.draw(renderer); });
  double lastPicture = -1;
  for (uint64_t frame = 1; !movie.reachedEnd() && frame < 60 * (kSeconds + 2); ++frame) {
    const auto now = static_cast<uint32_t>(1 + frame * 1000 / 60);
    if (paced) std::this_thread::sleep_until(wallStart + std::chrono::milliseconds(now - 1));
    device->update(now);
    movie.update(now);
    display.render();
    if (paced && movie.pictureTime() != lastPicture) {
      lastPicture = movie.pictureTime();
      const double shownAt =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
      const double lateness = shownAt - lastPicture;
      worstLate = std::max(worstLate, lateness);
      if (lateness > 1000.0 / kRate) ++late;
    }
  }
  display.setCover({});
  return cpuSeconds() - cpuStart;
}

// The direct decode: every packet decoded, every picture converted to
// BGRA at its size, every sound frame decoded.
double decodeDirectly(benchmark::State& state) {
  const double cpuStart = cpuSeconds();
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, moviePath().c_str(), nullptr, nullptr) < 0 ||
      avformat_find_stream_info(format, nullptr) < 0) {
    state.SkipWithError("the movie does not open");
    return 0;
  }
  AVCodecContext* codecs[2] = {nullptr, nullptr};
  int streams[2];
  for (int kind = 0; kind < 2; ++kind) {
    const AVCodec* decoder = nullptr;
    streams[kind] =
        av_find_best_stream(format, kind == 0 ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    codecs[kind] = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(codecs[kind], format->streams[streams[kind]]->codecpar);
    codecs[kind]->thread_count = 2;
    avcodec_open2(codecs[kind], decoder, nullptr);
  }
  std::vector<uint8_t> pixels(size_t{kWidth} * kHeight * 4);
  SwsContext* scaler = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  auto drain = [&](int kind) {
    while (avcodec_receive_frame(codecs[kind], frame) >= 0) {
      if (kind != 0) continue;
      scaler = sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                    kWidth, kHeight, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
      uint8_t* planes[4] = {pixels.data(), nullptr, nullptr, nullptr};
      int pitches[4] = {kWidth * 4, 0, 0, 0};
      sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, pitches);
      benchmark::DoNotOptimize(pixels.data());
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    for (int kind = 0; kind < 2; ++kind) {
      if (packet->stream_index != streams[kind]) continue;
      avcodec_send_packet(codecs[kind], packet);
      drain(kind);
    }
    av_packet_unref(packet);
  }
  for (int kind = 0; kind < 2; ++kind) {
    avcodec_send_packet(codecs[kind], nullptr);
    drain(kind);
    avcodec_free_context(&codecs[kind]);
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  sws_freeContext(scaler);
  avformat_close_input(&format);
  return cpuSeconds() - cpuStart;
}

double directCpu(benchmark::State& state) {
  static double seconds = 0;
  if (seconds == 0) {
    std::vector<double> runs;
    for (int i = 0; i < 3; ++i) runs.push_back(decodeDirectly(state));
    std::sort(runs.begin(), runs.end());
    seconds = runs[1];
  }
  return seconds;
}

void BM_MovieDirectDecode(benchmark::State& state) {
  if (moviePath().empty()) {
    state.SkipWithError("the movie cannot be encoded (is ffmpeg installed?)");
    return;
  }
  double cpu = 0;
  for (auto _ : state) cpu += decodeDirectly(state);
  const double perRun = cpu / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.counters["cpu_pct"] = 100.0 * perRun / kSeconds;
  state.counters["x_direct"] = perRun / directCpu(state);
}
BENCHMARK(BM_MovieDirectDecode)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_MoviePlay(benchmark::State& state) {
  if (moviePath().empty()) {
    state.SkipWithError("the movie cannot be encoded (is ffmpeg installed?)");
    return;
  }
  const bool paced = state.range(0) != 0;
  // The window: the movie's own size, or full HD (the picture scaled up).
  const bool fullHd = state.range(1) != 0;
  double cpu = 0;
  int late = 0;
  double worstLate = 0;
  if (!paced) {
    CSizeOnlyWindow window(fullHd ? 1920 : kWidth, fullHd ? 1080 : kHeight);
    for (auto _ : state) cpu += playOnce(state, window, false, late, worstLate);
  } else {
    // In a window: the X server of DISPLAY (Xvfb) when there is one, else
    // SDL's dummy driver.
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (platform::initialiseDisplay({false, true})) {
      state.SkipWithError("no display");
      return;
    }
    {
      platform::CPlatformWindow window;
      if (window.create(0, 0, kWidth, kHeight, platform::WS_POPUP, "Bench")) {
        state.SkipWithError("no window");
      } else {
        for (auto _ : state) cpu += playOnce(state, window, true, late, worstLate);
      }
      window.destroy();
    }
    platform::shutdownDisplay();
  }
  const double perRun = cpu / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.counters["cpu_pct"] = 100.0 * perRun / kSeconds;
  state.counters["x_direct"] = perRun / directCpu(state);
  if (paced) {
    state.counters["late"] = late;
    state.counters["worst_late_ms"] = worstLate;
  }
}
BENCHMARK(BM_MoviePlay)
    ->ArgNames({"paced", "fullhd"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoviePlay)->ArgNames({"paced", "fullhd"})->Args({1, 0})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
