// The volume law, the mixer, the players and the managers, heard through
// the silent device's capture on a clock the test moves.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "timing/tween_registry.h"
#include "platform/sound_device.h"
#include "sound/sound_loaders.h"
#include "sound/sound_manager.h"
#include "sound/sound_player.h"
#include "sound/volume_law.h"
#include "sound_support.h"
#include "support/temp_folder.h"

namespace {

// A silent device whose mix the test keeps, and a 60 Hz clock to move it.
struct Listener {
  std::vector<int16_t> mix;  // interleaved left, right
  // The callback gets a count of frames, so it copies twice as many samples. It captures `this`,
  // so a Listener must stay where it was built; `mix` is declared first so that it exists before
  // the device and outlives it.
  std::unique_ptr<platform::ISoundDevice> device =
      platform::openSilentSoundDevice([this](const int16_t* frames, size_t count) { mix.insert(mix.end(), frames, frames + 2 * count); });
  uint32_t now = 1000;
  int frames = 0;

  // Gives the device its starting time. The tests take mix[0] as the first sample of a sound, so
  // this call must add no frames.
  Listener() { device->update(now); }
  // One frame: the tweens move, the device mixes the time passed, then
  // `each` refills.
  template <typename TEach>
  void frame(TEach each) {
    ++frames;
    // Worked out from the frame count instead of summed, so rounding never builds up: frames 1, 2
    // and 3 fall at 1016, 1033 and 1050.
    now = 1000 + static_cast<uint32_t>(frames * 1000 / 60);
    CTweenRegistry::instance().update(now);
    device->update(now);
    each();
  }
  // The frame number is cut to a whole before doubling, so the index lands on a left sample: 0.25
  // s gives frame 11025, index 22050. The range is not checked, so enough frames must have run.
  int16_t left(double seconds) const { return mix[static_cast<size_t>(seconds * 44100) * 2]; }
  int16_t right(double seconds) const { return mix[static_cast<size_t>(seconds * 44100) * 2 + 1]; }
};

double gainOf(int32_t volume) {
  const int32_t mb = volumeToMillibels(volume);
  // The floor of -10000 counts as true silence; above it, 500 gives -602 and a factor of about
  // 0.5.
  return mb <= -10000 ? 0.0 : std::pow(10.0, mb / 2000.0);
}

}  // namespace

TEST(SoundVolume, DecibelAndPanLaws) {
  struct Case {
    int32_t volume, millibels;
  };
  for (const Case& c : {Case{1000, 0}, Case{1500, 0}, Case{500, -602}, Case{1, -6000}, Case{0, -10000}, Case{-5, -10000}}) {
    EXPECT_EQ(volumeToMillibels(c.volume), c.millibels) << c.volume;
  }
  // `volume` holds the pan here. A pan of 999 leaves the far side 1/1000 of its level, which is
  // 6000 mB down; the sign tells which side is lowered.
  for (const Case& c : {Case{0, 0}, Case{1000, 10000}, Case{-1000, -10000}, Case{500, 602}, Case{-500, -602},
                        Case{999, 6000}, Case{-999, -6000}}) {
    EXPECT_EQ(panToMillibels(c.volume), c.millibels) << c.volume;
  }
  EXPECT_EQ(effectiveVolume(1000, {{CSoundManager::kFadeKey, 500}, {CSoundManager::kGainKey, 500}}), 250);
  EXPECT_EQ(effectiveVolume(800, {}), 800);
  // 1000 * 333 / 1000 * 3 / 1000 is 0.999, so the expected 1 rules out cutting the final result
  // down to a whole.
  EXPECT_EQ(effectiveVolume(1000, {{-1, 333}, {0, 3}}), 1);
}

TEST(SoundMixer, CarriesSamplesUnchangedAndAppliesVolumeAndPan) {
  Listener ear;
  platform::SoundFormat format{1, 16, 44100};
  auto buffer = ear.device->createBuffer(format, 44100 * 2);
  ASSERT_TRUE(buffer);
  uint8_t* bytes = buffer->lock(0, 44100 * 2);
  for (int i = 0; i < 44100; ++i) {
    const int16_t value = static_cast<int16_t>(i % 2000 - 1000);
    std::memcpy(bytes + i * 2, &value, 2);
  }
  buffer->unlock();
  buffer->play(false);
  for (int i = 0; i < 30; ++i) ear.frame([] {});
  for (int i = 0; i < 3000; ++i) {
    ASSERT_EQ(ear.mix[i * 2], i % 2000 - 1000);
    ASSERT_EQ(ear.mix[i * 2 + 1], i % 2000 - 1000);
  }
  // A pan to the right silences the left side; -602 mB halves.
  buffer->setPan(10000);
  buffer->setVolume(-602);
  const size_t from = ear.mix.size() / 2;
  for (int i = 0; i < 10; ++i) ear.frame([] {});
  for (size_t i = from + 100; i < from + 200; ++i) {
    EXPECT_EQ(ear.mix[i * 2], 0);
    // Source and output share one rate, so output frame 22150 is source frame 22150, which holds
    // -850 and is heard as about -425.
    const int expected = static_cast<int>(((i % 44100) % 2000) - 1000);
    EXPECT_NEAR(ear.mix[i * 2 + 1], expected * 0.5, 1.0);
  }
  // A one-shot ring stops at its end.
  for (int i = 0; i < 40; ++i) ear.frame([] {});
  EXPECT_FALSE(buffer->isPlaying());
}

TEST(SoundMixer, ResamplesEightBitSoundsToTheOutputRate) {
  Listener ear;
  auto buffer = ear.device->createBuffer(platform::SoundFormat{1, 8, 22050}, 22050);
  ASSERT_TRUE(buffer);
  uint8_t* bytes = buffer->lock(0, 22050);
  for (int i = 0; i < 22050; ++i) bytes[i] = static_cast<uint8_t>(i % 2 ? 178 : 78);  // +50, -50
  buffer->unlock();
  buffer->play(false);
  for (int i = 0; i < 70; ++i) ear.frame([] {});
  // Every other output frame is a source frame; between them, the mean.
  EXPECT_EQ(ear.mix[0], -50 * 256);
  // Output frame 1 lies midway between the source samples -12800 and 12800, hence zero.
  EXPECT_EQ(ear.mix[2], 0);
  EXPECT_EQ(ear.mix[4], 50 * 256);
  // One second of source is one second of output.
  EXPECT_FALSE(buffer->isPlaying());
  EXPECT_EQ(ear.left(1.01), 0);
}

TEST(SoundPlayer, AStreamedSoundEndsWhenTheHalfHoldingItsLastSampleHasPlayed) {
  TempFolder folder;
  folder.write("short.wav", makeWave(44100, 16, 1, constant(4410, 1000)));    // 0.1 s
  folder.write("long.wav", makeWave(44100, 16, 1, constant(66150, 1000)));    // 1.5 s
  const auto loaders = CSoundLoaders::standard(folderOpener(folder.str()));
  struct Case {
    const char* file;
    uint32_t endMs;
  };
  // The expected ends follow from halves of one second: 0.1 s of sound ends in the first half, so
  // at 1000 ms, and 1.5 s ends in the second, so at 2000 ms.
  for (const Case& c : {Case{"short.wav", 1000}, Case{"long.wav", 2000}}) {
    SCOPED_TRACE(c.file);
    Listener ear;
    CSoundPlayer player(*ear.device);
    ASSERT_FALSE(player.open(loaders->load(c.file), false));
    uint32_t ended = 0;
    // Zero can stand for "not finished yet" because the clock starts at 1000.
    player.setFinishCallback([&] { ended = ear.now; });
    ASSERT_FALSE(player.play(false));
    const uint32_t start = ear.now;
    player.update();
    while (ended == 0 && ear.frames < 400) ear.frame([&] { player.update(); });
    EXPECT_EQ(player.state(), CSoundPlayer::kStopped);
    EXPECT_GE(ended - start, c.endMs);
    // The player is updated once a frame, so the end may be noticed up to one frame (17 ms) late.
    EXPECT_LT(ended - start, c.endMs + 20);
  }
}

TEST(SoundPlayer, LoopingStreamAndWholeBufferPlayTheSoundAgainAndAgain) {
  TempFolder folder;
  folder.write("tick.wav", makeWave(44100, 16, 1, ramp(441, 1, 1)));  // 10 ms
  const auto loaders = CSoundLoaders::standard(folderOpener(folder.str()));
  for (const bool whole : {false, true}) {
    SCOPED_TRACE(whole);
    Listener ear;
    CSoundPlayer player(*ear.device);
    ASSERT_FALSE(player.open(loaders->load("tick.wav"), whole));
    ASSERT_FALSE(player.play(true));
    player.update();
    for (int i = 0; i < 150; ++i) ear.frame([&] { player.update(); });
    EXPECT_EQ(player.state(), CSoundPlayer::kLooping);
    // The ramp starts at 1, so a gap of silence never matches. The step of 97 shares no factor
    // with 441, so the 910 checks reach every position of the ramp.
    for (size_t i = 0; i < 44100 * 2; i += 97) ASSERT_EQ(ear.mix[i * 2], static_cast<int>(i % 441) + 1) << i;
  }
}

TEST(SoundManager, CrossFadeHeardAtChosenTimes) {
  TempFolder folder;
  folder.write("one.wav", makeWave(44100, 16, 1, constant(44100 * 3, 10000)));
  folder.write("two.wav", makeWave(44100, 16, 1, constant(44100 * 3, 20000)));
  Listener ear;
  CSoundManager music(CSoundLoaders::standard(folderOpener(folder.str())), *ear.device);
  const int32_t one = music.create("one", false);
  ASSERT_NE(one, 0);
  music.play(one, 0, true);
  for (int i = 0; i < 30; ++i) ear.frame([&] { music.updateAll(); });  // 0.5 s
  const int32_t two = music.create("two", false);
  // Both fades start at 0.5 s and last 1000 ms, so 0.25 s lies before them, 0.75 s a quarter in,
  // 1.0 s half-way and 1.75 s after them.
  music.stop(one, 1000);
  music.play(two, 1000, true);
  for (int i = 0; i < 90; ++i) ear.frame([&] { music.updateAll(); });  // to 2 s
  EXPECT_EQ(ear.left(0.25), 10000);
  // Half-way the two meet at about half their volume each.
  const double expectedMid = 10000 * gainOf(500) + 20000 * gainOf(500);
  // About 15000 is expected. Gains move once a frame, and one frame of this fade shifts the sum by
  // about 167, so the check needs some slack.
  EXPECT_NEAR(ear.left(1.0), expectedMid, expectedMid * 0.04);
  EXPECT_NEAR(ear.left(0.75), 10000 * gainOf(750) + 20000 * gainOf(250), 600);
  EXPECT_EQ(ear.left(1.75), 20000);
  // The faded track stopped; its handle lives until the next create.
  EXPECT_EQ(music.state(one), CSoundPlayer::kStopped);
  EXPECT_TRUE(music.exists(one));
  EXPECT_EQ(music.gain(one, CSoundManager::kFadeKey), 0);
  const int32_t three = music.create("one", false);
  EXPECT_FALSE(music.exists(one));
  EXPECT_GT(three, two);
  // -1 marks a handle that is gone, unlike the 0 of a track that is only faded out.
  EXPECT_EQ(music.gain(one, CSoundManager::kFadeKey), -1);
}

TEST(SoundManager, MasterGainsAndSuspensionSetThePlayerVolume) {
  TempFolder folder;
  folder.write("hum.wav", makeWave(44100, 16, 1, constant(44100, 8000)));
  Listener ear;
  CSoundManager effects(CSoundLoaders::standard(folderOpener(folder.str())), *ear.device);
  const int32_t hum = effects.create("hum.wav", true);
  effects.setGain(hum, CSoundManager::kGainKey, 500, 0);
  effects.play(hum, 0, true);
  effects.setMasterVolume(500);
  ear.frame([&] { effects.updateAll(); });
  // 500 of 500 is 250, so 8000 is heard as about 2000. frame() mixes before it calls updateAll, so
  // both volumes must reach the player without waiting for that call.
  EXPECT_NEAR(ear.left(0.005), 8000 * gainOf(250), 1);
  effects.setSuspended(true);
  ear.frame([&] { effects.updateAll(); });
  EXPECT_EQ(ear.mix.back(), 0);
  effects.setSuspended(false);
  effects.setPan(hum, -1000, 0);
  ear.frame([&] { effects.updateAll(); });
  EXPECT_NEAR(ear.mix[ear.mix.size() - 2], 8000 * gainOf(250), 1);
  EXPECT_EQ(ear.mix.back(), 0);
  EXPECT_EQ(effects.pan(hum), -1000);
  // Unknown handles answer as the table says and change nothing.
  EXPECT_EQ(effects.gain(999, 0), -1);
  EXPECT_EQ(effects.state(999), 0);
  // True means failure here, as with the player's open and play.
  EXPECT_TRUE(effects.play(999, 0, false));
  effects.stop(999, 100);
  EXPECT_EQ(effects.create("missing.wav", false), 0);
}
