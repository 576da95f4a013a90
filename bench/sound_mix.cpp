// Mixing 32 looping streamed Vorbis effects and one Vorbis music track for
// one second of 44.1 kHz stereo output, frame by frame as the engine does
// (the silent device mixes the frame's time, then every player refills).
// Counters: core_percent = CPU share of one core the second of sound took
// (the goal is 2 or less); x_decode = that time / libvorbisfile decoding
// the same 33 seconds of sound directly (the baseline, measured in the same
// run); refill_us_per_frame = the players' refill work per frame.
// BM_IdleMusicAtClickWait runs a headless game on the real clock that plays
// that music and waits: cpu_fraction_of_one_core against a loop that only
// sleeps a frame period as often (the goal is 0.02 or less).

#include <benchmark/benchmark.h>

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "timing/tween_registry.h"
#include "platform/sound_device.h"
#include "sound/sound_loaders.h"
#include "sound/sound_manager.h"
#include "storage/file.h"
#include "support/headless_game.h"
#include "support/median_time.h"

namespace {

constexpr int kRate = 44100;
constexpr int kEffects = 32;

// Two seconds of a stereo chord, encoded with libvorbisenc at quality 0.4.
std::vector<unsigned char> encodeTone() {
  vorbis_info info;
  vorbis_info_init(&info);
  vorbis_encode_init_vbr(&info, 2, kRate, 0.4f);
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);
  std::vector<unsigned char> out;
  ogg_page page;
  const auto writePage = [&] {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  ogg_packet header, commentPacket, code;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &code);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentPacket);
  ogg_stream_packetin(&stream, &code);
  while (ogg_stream_flush(&stream, &page)) writePage();
  const int total = kRate * 2;
  for (int done = 0; done <= total; done += 1024) {
    const int count = done < total ? std::min(1024, total - done) : 0;
    if (count > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, count);
      for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(done + i) / kRate;
        buffer[0][i] = static_cast<float>(0.3 * std::sin(2 * M_PI * 440 * t) + 0.1 * std::sin(2 * M_PI * 1320 * t));
        buffer[1][i] = static_cast<float>(0.3 * std::sin(2 * M_PI * 554 * t));
      }
    }
    vorbis_analysis_wrote(&dsp, count);
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page)) writePage();
      }
    }
    if (count == 0) break;
  }
  while (ogg_stream_flush(&stream, &page)) writePage();
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

// The file written once into the temporary folder.
const std::string& toneFile() {
  static const std::string path = [] {
    const std::string file = (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : "/tmp") + "/velmora-bench-tone.ogg";
    const std::vector<unsigned char> bytes = encodeTone();
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out) {
      std::fwrite(bytes.data(), 1, bytes.size(), out);
      std::fclose(out);
    }
    return file;
  }();
  return path;
}

TSoundFileOpener plainOpener() {
  return [](const std::string& name) -> std::shared_ptr<CFile> {
    auto file = std::make_shared<CFile>();
    if (file->open(name)) return nullptr;
    return file;
  };
}

// libvorbisfile alone: `streams` seconds of the tone decoded to 16-bit PCM.
double decodeSeconds(int streams) {
  return medianSeconds(3, [&] {
    for (int s = 0; s < streams; ++s) {
      OggVorbis_File file;
      if (ov_fopen(toneFile().c_str(), &file) != 0) return;
      std::vector<char> pcm(4096);
      long wanted = kRate * 4;
      int section = 0;
      while (wanted > 0) {
        const long got = ov_read(&file, pcm.data(), static_cast<int>(pcm.size()), 0, 2, 1, &section);
        if (got <= 0) break;
        wanted -= got;
      }
      ov_clear(&file);
    }
  });
}

void BM_MixSecond(benchmark::State& state) {
  const auto loaders = CSoundLoaders::standard(plainOpener());
  const double baseline = decodeSeconds(kEffects + 1);
  double seconds = 0, refill = 0;
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto device = platform::openSilentSoundDevice(nullptr);
    CSoundManager music(loaders, *device);
    CSoundManager effects(loaders, *device);
    uint32_t now = 1;
    device->update(now);
    music.play(music.create(toneFile(), false), 0, true);
    for (int i = 0; i < kEffects; ++i) effects.play(effects.create(toneFile(), false), 0, true);
    // The first second fills both halves; the timed one refills each
    // stream once, as every later second does.
    for (int frame = 1; frame <= 60; ++frame) {
      now = 1 + static_cast<uint32_t>(frame * 1000 / 60);
      device->update(now);
      music.updateAll();
      effects.updateAll();
    }
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 61; frame <= 120; ++frame) {
      now = 1 + static_cast<uint32_t>(frame * 1000 / 60);
      CTweenRegistry::instance().update(now);
      device->update(now);
      const auto refillStart = std::chrono::steady_clock::now();
      music.updateAll();
      effects.updateAll();
      refill += std::chrono::duration<double>(std::chrono::steady_clock::now() - refillStart).count();
      ++frames;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double each = seconds / static_cast<double>(state.iterations());
  state.counters["core_percent"] = each * 100.0;
  state.counters["x_decode"] = each / baseline;
  state.counters["refill_us_per_frame"] = refill / frames * 1e6;
}
BENCHMARK(BM_MixSecond)->Iterations(5)->Unit(benchmark::kMillisecond);

double cpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

template <class TBody>
double cpuFraction(TBody body) {
  const double cpuStart = cpuSeconds();
  const auto wallStart = std::chrono::steady_clock::now();
  body();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  return (cpuSeconds() - cpuStart) / wall;
}

void BM_IdleMusicAtClickWait(benchmark::State& state) {
  constexpr uint64_t kFrames = 180;
  const auto game = std::filesystem::temp_directory_path() / "velmora-bench-music";
  std::filesystem::create_directories(game);
  std::filesystem::copy_file(toneFile(), game / "music.ogg", std::filesystem::copy_options::overwrite_existing);
  std::ofstream(game / "main.iet") << "[splay file=music]\n[stop]\n";
  const double baseline = cpuFraction([] {
    for (uint64_t i = 0; i < kFrames; ++i) std::this_thread::sleep_for(std::chrono::microseconds(16667));
  });
  double fraction = 0;
  for (auto _ : state) fraction = cpuFraction([&] { runHeadlessFrames(game, kFrames); });
  state.counters["cpu_fraction_of_one_core"] = fraction;
  state.counters["baseline_sleep_only"] = baseline;
}
BENCHMARK(BM_IdleMusicAtClickWait)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
