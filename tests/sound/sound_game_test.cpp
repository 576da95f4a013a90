// The sound commands through the whole engine, headless on the fixed-step
// clock, with the silent device's mix captured to a file.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "sound_support.h"
#include "support/run_velmora.h"

namespace {

struct CapturedRun {
  VelmoraRun run;
  std::vector<int16_t> mix;  // interleaved left, right
  // at() throws when the capture is shorter than the time asked for, so a run that ended early
  // fails the test instead of reading past the end.
  int16_t left(double seconds) const { return mix.at(static_cast<size_t>(seconds * 44100) * 2); }
  int16_t right(double seconds) const { return mix.at(static_cast<size_t>(seconds * 44100) * 2 + 1); }
  // Loudness of the left side only, over [from, to). `to` must lie at least one frame after
  // `from`, or the division has nothing to divide by.
  double rms(double from, double to) const {
    double sum = 0;
    const size_t a = static_cast<size_t>(from * 44100), b = static_cast<size_t>(to * 44100);
    for (size_t i = a; i < b; ++i) sum += static_cast<double>(mix.at(i * 2)) * mix.at(i * 2);
    return std::sqrt(sum / static_cast<double>(b - a));
  }
};

// Runs the real program on `game` for at most `frames` frames and reads back the mix it wrote. The
// capture is raw 16-bit samples with no header, so its bytes are copied straight into `mix`.
CapturedRun playAndCapture(const std::string& game, int frames) {
  TempFolder out;
  const std::string capture = out.str() + "/mix.raw";
  CapturedRun result;
  result.run = runProgram("VELMORA_SOUND_CAPTURE=" + capture + " " + VELMORA_BINARY_DIR "/bin/velmora",
                          "--headless --fixed-step --verbose --frames " + std::to_string(frames) + " " + game);
  const std::string bytes = slurpFile(capture);
  result.mix.resize(bytes.size() / 2);
  std::memcpy(result.mix.data(), bytes.data(), result.mix.size() * 2);
  return result;
}

std::vector<int16_t> samplesOf(const std::string& waveFile) {
  const std::string bytes = fileBytes(waveFile);
  // Skips a plain 44-byte header: 12 bytes of RIFF, 24 of format chunk and 8 of data chunk head.
  // The file must hold 16-bit samples and have no other chunks, or header bytes would be taken for
  // sound.
  std::vector<int16_t> samples((bytes.size() - 44) / 2);
  std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
  return samples;
}

const std::string kFixture = VELMORA_SOURCE_DIR "/games/fixtures/sound";

}  // namespace

// The limit of 600 frames is far above the 186 the script needs, so the logged quit shows that the
// script ended by itself and was not cut off.
TEST(SoundGame, FixturePlaysTheSameMixEveryRunWithASeamlessIntroduction) {
  const CapturedRun first = playAndCapture(kFixture, 600);
  ASSERT_EQ(first.run.status, 0) << first.run.err;
  EXPECT_TRUE(first.run.logged("sound is silent")) << first.run.err;
  // Music, the cross-fade, the waits on the effect and the voice, the fade
  // out: the script ends on the same frame every time.
  EXPECT_TRUE(first.run.logged("quit after 186 frames")) << first.run.err;
  EXPECT_FALSE(first.run.logged("): [")) << first.run.err;  // no script problem
  const CapturedRun second = playAndCapture(kFixture, 600);
  EXPECT_EQ(first.mix, second.mix);

  // From the first sample: the introduction, then its loop part, again and
  // again, sample for sample on both sides.
  const std::vector<int16_t> a = samplesOf(kFixture + "/intro_a.wav");
  const std::vector<int16_t> b = samplesOf(kFixture + "/intro_b.wav");
  std::vector<int16_t> expected = a;
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), b.begin(), b.end());
  // Each mono sample fills a left and a right slot, hence the factor of two. This must stop the
  // test on a short capture, since the loop below indexes without a check.
  ASSERT_GE(first.mix.size(), expected.size() * 2);
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(first.mix[i * 2], expected[i]) << "frame " << i;
    ASSERT_EQ(first.mix[i * 2 + 1], expected[i]) << "frame " << i;
  }
  // The effect sounds over the second track; the music fades out at the end.
  EXPECT_GT(first.rms(2.02, 2.25), first.rms(1.6, 1.95) * 1.3);
  EXPECT_LT(first.rms(1.6, 1.95), first.rms(0.3, 0.9) * 3);
  // 186 frames last 3.1 s, so this window still lies inside the capture. The level must be exactly
  // zero, not just low.
  EXPECT_EQ(first.rms(3.0, 3.05), 0.0);
}

TEST(SoundGame, CommandsInfoAndUserGainThroughTheEngine) {
  TempFolder game;
  game.write("system.ini", "[WINDOWS]\nWIDTH=32\nHEIGHT=24\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=3\n");
  game.write("hum.wav", makeWave(44100, 16, 1, constant(4410, 8000)));
  // The music is all zeros, so it has a gain and a pan to report but adds nothing to the mix; the
  // samples checked below come from the hum alone.
  game.write("music.wav", makeWave(22050, 16, 1, constant(2205, 0)));
  // There is no lonely_b beside it, so the cross-fade has no loop part to go on with and must log
  // a problem.
  game.write("lonely_a.wav", makeWave(22050, 16, 1, constant(2205, 0)));
  game.write("main.iet",
             "[&linetag allow=0]\n"
             "[seplay id=hum file=hum loop=1 gain=500 pan=-1000]\n"
             "[splay file=music gain=700 pan=200]\n"
             "[var name=i system=get_sound_info]\n"
             "[var name=t.all data=\"$'<m:'+i.playing+','+i.gain+','+i.pan+','+i.size+','+i.0.id+','+i.0.playing+','+i.0.gain+','+i.0.pan+'>'\"]\n"
             "[wait time=500]\n"
             "[var name=s.segain.hum data=500]\n"
             "[wait time=500]\n"
             "[seplay id=gone file=nothere]\n"
             "[sxfade file=lonely_a time=100]\n"
             "[sestop id=hum]\n"
             "[wait se=hum]\n"
             "[var name=j system=get_sound_info id=hum]\n"
             "[var name=t.hum data=\"$'<h:'+j.playing+'>'\"]\n"
             "[stop]\n");
  // The two waits take 1 s of the 1.5 s that 90 frames last, which leaves time for the failing
  // commands and the stop. The script ends in [stop], so the frame limit ends the run.
  const CapturedRun played = playAndCapture(game.str(), 90);
  ASSERT_EQ(played.run.status, 0) << played.run.err;
  // The first three values are the music's playing state, gain and pan, then comes the count of
  // effects, then the id, state, gain and pan of the first effect.
  EXPECT_TRUE(played.run.logged("(<m:1,700,200,1,hum,1,500,-1000>)")) << played.run.err;
  EXPECT_TRUE(played.run.logged("(<h:0>)")) << played.run.err;
  EXPECT_TRUE(played.run.logged("[seplay file=\"nothere\"] 指定されたファイルは見つからないか、非対応形式です。"))
      << played.run.err;
  EXPECT_TRUE(played.run.logged("[sxfade file=\"lonely_a\"] ループ部分")) << played.run.err;
  // Left only; s.segain.hum halves the effect within a frame of being set.
  const double before = 8000 * std::pow(10.0, -602 / 2000.0);
  // 0.3 s falls in the first wait, when only the tag's gain of 500 applies: about 4000. By 0.8 s
  // the user gain of 500 has joined it, making 250 and about 2000.
  EXPECT_NEAR(played.left(0.3), before, 2);
  EXPECT_EQ(played.right(0.3), 0);
  EXPECT_NEAR(played.left(0.8), 8000 * std::pow(10.0, -1204 / 2000.0), 2);
}

TEST(SoundGame, FinishHandlersRunWhenTheirSoundsEnd) {
  TempFolder game;
  game.write("system.ini", "[WINDOWS]\nWIDTH=32\nHEIGHT=24\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=3\n");
  game.write("ping.wav", makeWave(22050, 16, 1, constant(2205, 3000)));   // 0.1 s, one buffer
  // 8820 values over two channels are 4410 frames, or 0.2 s at 22050.
  game.write("tune.wav", makeWave(22050, 8, 2, constant(8820, 20)));      // 0.2 s, streamed
  game.write("hum.wav", makeWave(22050, 8, 1, constant(2205, 20)));
  game.write("main.iet",
             "[&linetag allow=0]\n"
             "[seplay id=ping file=ping]\n"
             "[setonsoundfinish id=ping label=pinged call=1]\n"
             "[splay file=tune loop=0]\n"
             "[setonsoundfinish label=tuned call=1]\n"
             "[seplay id=hum file=hum loop=1]\n"
             "[setonsoundfinish id=hum label=never call=1]\n"
             "[setonsoundfinish id=nobody label=never call=1]\n"
             "[stop]\n"
             "*pinged\n[trace note=ping-ended]\n[return]\n"
             "*tuned\n[trace note=tune-ended]\n[return]\n"
             "*never\n[trace note=never]\n[return]\n");
  // A streamed sound is reported finished only once the buffer half with its last sample has
  // played, so the run goes on for 2.5 s, well beyond the 0.2 s of the tune.
  const CapturedRun played = playAndCapture(game.str(), 150);
  ASSERT_EQ(played.run.status, 0) << played.run.err;
  // Exactly one, so a handler that ran again on later frames would fail.
  EXPECT_EQ(played.run.count("trace note=\"ping-ended\""), 1u) << played.run.err;
  EXPECT_EQ(played.run.count("trace note=\"tune-ended\""), 1u) << played.run.err;
  EXPECT_LT(played.run.err.find("ping-ended"), played.run.err.find("tune-ended"));
  // The hum loops and so has no end, and no sound has the id `nobody`; neither handler may run.
  EXPECT_FALSE(played.run.logged("note=\"never\"")) << played.run.err;
}
