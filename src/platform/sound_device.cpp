#include "platform/sound_device.h"

#include <SDL.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/sound_mixer.h"

namespace platform {
namespace {

// Plays nothing and consumes the mix at the pace of the frame clock: the
// samples of every millisecond that passed between two updates, counted
// from the first update so that rounding never drifts.
class CFrameClockDevice : public ISoundDevice {
 public:
  CFrameClockDevice(std::shared_ptr<CSoundMixer> mixer, TSoundCapture capture)
      : mixer_(std::move(mixer)), capture_(std::move(capture)) {}

  std::unique_ptr<ISoundBuffer> createBuffer(const SoundFormat& format, uint32_t bytes) override {
    return mixer_->createBuffer(format, bytes);
  }
  void update(uint32_t now) override {
    if (!started_) {
      started_ = true;
      start_ = now;
      return;
    }
    const uint64_t elapsed = static_cast<uint32_t>(now - start_);
    const uint64_t target = elapsed * kMixRate / 1000;
    if (target <= consumed_) return;
    size_t frames = static_cast<size_t>(target - consumed_);
    consumed_ = target;
    // An idle mix is silence: skip the work unless someone listens.
    if (!capture_ && !mixer_->busy()) return;
    constexpr size_t kChunk = 4096;
    while (frames > 0) {
      const size_t count = frames < kChunk ? frames : kChunk;
      scratch_.resize(count * kMixChannels);
      mixer_->mix(scratch_.data(), count);
      if (capture_) capture_(scratch_.data(), count);
      frames -= count;
    }
  }
  bool audible() const override { return false; }

 private:
  std::shared_ptr<CSoundMixer> mixer_;
  TSoundCapture capture_;
  bool started_ = false;
  uint32_t start_ = 0;
  uint64_t consumed_ = 0;
  std::vector<int16_t> scratch_;
};

// The sound card through SDL, opened with the first buffer on a thread of
// its own (asking the sound server and the ALSA configuration takes tens of
// milliseconds that the first frame need not wait for); sounds played
// meanwhile start when the card takes the mix. When the card will not open,
// the frame-clock device takes over.
class CSdlDevice : public ISoundDevice {
 public:
  CSdlDevice(std::shared_ptr<CSoundMixer> mixer, std::function<void(const std::string&)> onSilent)
      : mixer_(std::move(mixer)), onSilent_(std::move(onSilent)) {}
  ~CSdlDevice() override {
    // A card still opening is closed as soon as it is there.
    if (opening_.valid()) device_ = opening_.get().device;
    if (device_ != 0) {
      SDL_CloseAudioDevice(device_);
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }

  std::unique_ptr<ISoundBuffer> createBuffer(const SoundFormat& format, uint32_t bytes) override {
    if (!tried_) {
      tried_ = true;
      opening_ = std::async(std::launch::async, &CSdlDevice::open, mixer_.get());
    }
    return mixer_->createBuffer(format, bytes);
  }
  void update(uint32_t now) override {
    if (opening_.valid() && opening_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) settle();
    if (fallback_) fallback_->update(now);
  }
  bool audible() const override { return device_ != 0; }

 private:
  struct Opened {
    SDL_AudioDeviceID device = 0;
    std::string reason;  // why there is none
  };

  static void callback(void* self, Uint8* stream, int length) {
    auto* mixer = static_cast<CSoundMixer*>(self);
    mixer->mix(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(length) / (kMixChannels * sizeof(int16_t)));
  }

  // Runs on the opening thread: touches nothing of the device but the mixer
  // handed to the callback.
  static Opened open(CSoundMixer* mixer) {
    Opened opened;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      opened.reason = SDL_GetError();
      return opened;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kMixRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kMixChannels;
    wanted.samples = 1024;
    wanted.callback = &CSdlDevice::callback;
    wanted.userdata = mixer;
    opened.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (opened.device == 0) {
      opened.reason = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return opened;
    }
    SDL_PauseAudioDevice(opened.device, 0);
    return opened;
  }

  // Takes the opening thread's answer, on the engine's thread.
  void settle() {
    if (!opening_.valid()) return;
    Opened opened = opening_.get();
    device_ = opened.device;
    if (device_ != 0) return;
    fallback_ = std::make_unique<CFrameClockDevice>(mixer_, nullptr);
    if (onSilent_) onSilent_("no audio device (" + opened.reason + "): sound is silent");
  }

  std::shared_ptr<CSoundMixer> mixer_;
  std::function<void(const std::string&)> onSilent_;
  bool tried_ = false;
  std::future<Opened> opening_;
  SDL_AudioDeviceID device_ = 0;
  std::unique_ptr<CFrameClockDevice> fallback_;
};

bool gNotices = false;

// Appends the mix to a file, for golden output of whole runs.
TSoundCapture fileCapture(const char* path) {
  std::shared_ptr<std::FILE> file(std::fopen(path, "wb"), [](std::FILE* f) {
    if (f) std::fclose(f);
  });
  if (!file) return nullptr;
  return [file](const int16_t* frames, size_t count) {
    std::fwrite(frames, sizeof(int16_t) * kMixChannels, count, file.get());
    std::fflush(file.get());
  };
}

}  // namespace

void setSoundNotices(bool wanted) { gNotices = wanted; }
bool soundNoticesWanted() { return gNotices; }

std::unique_ptr<ISoundDevice> openSoundDevice(bool silent, std::function<void(const std::string&)> onSilent) {
  auto mixer = std::make_shared<CSoundMixer>();
  if (const char* path = std::getenv("VELMORA_SOUND_CAPTURE"); path && *path) {
    TSoundCapture capture = fileCapture(path);
    if (capture) {
      if (onSilent) onSilent(std::string("sound is silent, its mix goes to ") + path);
    } else {
      const int error = errno;
      consoleWrite(std::string("velmora: VELMORA_SOUND_CAPTURE: cannot write ") + path + " (" + std::strerror(error) +
                   "): the mix is not captured\n");
      if (onSilent) onSilent("sound is silent");
    }
    return std::make_unique<CFrameClockDevice>(mixer, std::move(capture));
  }
  if (silent) {
    if (onSilent) onSilent("headless or fixed-step run: sound is silent");
    return std::make_unique<CFrameClockDevice>(mixer, nullptr);
  }
  return std::make_unique<CSdlDevice>(mixer, std::move(onSilent));
}

std::unique_ptr<ISoundDevice> openSilentSoundDevice(TSoundCapture capture) {
  return std::make_unique<CFrameClockDevice>(std::make_shared<CSoundMixer>(), std::move(capture));
}

}  // namespace platform
