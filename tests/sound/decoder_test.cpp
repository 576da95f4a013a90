// The WAVE and Vorbis decoders on real files, the introduction join, the
// choice of decoder by name, and hostile input.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "sound/sound_loaders.h"
#include "sound/vorbis.h"
#include "sound/wave.h"
#include "sound_support.h"
#include "support/real_fixtures.h"
#include "support/temp_folder.h"

namespace {

// The bytes of a WAVE file's data chunk, found by its id.
std::string dataChunk(const std::string& file) {
  // Starts behind the 12 bytes of RIFF id, size and WAVE. The chunk's size follows its id as four
  // little-endian bytes, copied here as they stand, and the data begins 8 bytes after the id. The
  // file must contain such a chunk.
  const size_t at = file.find("data", 12);
  uint32_t size = 0;
  std::memcpy(&size, file.data() + at + 4, 4);
  return file.substr(at + 8, size);
}

std::unique_ptr<ISound> openWith(std::unique_ptr<CSoundDecoder> decoder, const TSoundFileOpener& opener,
                                 const std::string& name) {
  // The file to play is opened here, while the decoder keeps its own way to open files for the
  // loop part. open() returns true on failure, so a missing file and a refused one both give null.
  auto file = opener(name);
  if (!file || decoder->open(file)) return nullptr;
  return decoder;
}

std::unique_ptr<ISound> openWave(const TSoundFileOpener& opener, const std::string& name) {
  return openWith(std::make_unique<CWave>(opener), opener, name);
}

std::unique_ptr<ISound> openVorbis(const TSoundFileOpener& opener, const std::string& name) {
  return openWith(std::make_unique<CVorbis>(opener), opener, name);
}

const std::string kOgg = realFixtures() + "ogg/debian/";
const std::string kWav = realFixtures() + "wav/";
const std::string kOggExpected = realFixtures() + "ogg/expected/";

}  // namespace

TEST(SoundDecoders, RealWaveFilesDeliverTheirDataChunks) {
  const auto opener = folderOpener(kWav);
  struct Case {
    const char* file;
    int rate, bits, channels;
  };
  for (const Case& c : {Case{"debian/lbreakout2-data_attach.wav", 22050, 8, 1},
                        Case{"debian/lbreakout2-data_shot.wav", 22050, 16, 1},
                        Case{"debian/gnome-audio_question.wav", 44100, 16, 2},
                        Case{"debian/alsa-utils_Front_Center.wav", 48000, 16, 1},
                        Case{"debian/sound-icons_prompt.wav", 16000, 16, 1},
                        Case{"scipy/test-8000Hz-le-2ch-1byteu.wav", 8000, 8, 2}}) {
    SCOPED_TRACE(c.file);
    auto sound = openWave(opener, c.file);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->sampleRate(), c.rate);
    EXPECT_EQ(sound->bitsPerSample(), c.bits);
    EXPECT_EQ(sound->channels(), c.channels);
    // The expected bytes are taken straight from the file, so the decoder must deliver the samples
    // unchanged, 8-bit ones included.
    const std::string expected = dataChunk(fileBytes(kWav + c.file));
    EXPECT_EQ(sound->length(), expected.size());
    EXPECT_EQ(readAll(*sound, 1000), expected);
    sound->rewind();
    // A second pass after rewinding, with a size that is no multiple of a 2- or 4-byte frame; the
    // result must not depend on it.
    EXPECT_EQ(readAll(*sound, 777), expected);
  }
}

TEST(SoundDecoders, OddDataChunkAndLongFormatChunkOpen) {
  const auto opener = folderOpener(kWav + "debian");
  // 2229 bytes of data with a pad byte, and an 18-byte format chunk.
  auto odd = openWave(opener, "lbreakout2-data_gui_theme_edit.wav");
  ASSERT_TRUE(odd);
  // RIFF pads chunks to an even length, and the pad byte is not sound: 2229 bytes must come out,
  // not 2230.
  EXPECT_EQ(readAll(*odd).size(), 2229u);
  EXPECT_TRUE(openWave(opener, "lbreakout2-data_shot.wav"));
}

TEST(SoundDecoders, RealVorbisFilesMatchTheReferenceDecode) {
  const auto opener = folderOpener(kOgg);
  for (const auto& entry : std::filesystem::directory_iterator(kOgg)) {
    if (entry.is_directory()) continue;
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    auto sound = openVorbis(opener, name);
    ASSERT_TRUE(sound);
    // The reference is a WAVE file named after the Vorbis file's stem, so its samples can be cut
    // out with dataChunk().
    const std::string reference = fileBytes(kOggExpected + entry.path().stem().string() + ".oggdec.wav");
    const std::string expected = dataChunk(reference);
    EXPECT_EQ(sound->length(), expected.size());
    const std::string decoded = readAll(*sound, 4000);
    // Stops the test here on a mismatch, since the loop below uses one index for both texts.
    ASSERT_EQ(decoded.size(), expected.size());
    int worst = 0;
    // Goes through the 16-bit samples of the two decodes and keeps the largest difference. Copying
    // the bytes avoids reading a sample through a misaligned pointer.
    for (size_t i = 0; i + 1 < decoded.size(); i += 2) {
      int16_t a, b;
      std::memcpy(&a, decoded.data() + i, 2);
      std::memcpy(&b, expected.data() + i, 2);
      worst = std::max(worst, std::abs(a - b));
    }
    // Decoders may round their floating-point results differently, so a sample may be off by up to
    // 2 of its 65536 steps.
    EXPECT_LE(worst, 2);
    sound->rewind();
    // Against its own first pass there is no such allowance: after rewinding, the bytes must be
    // identical.
    EXPECT_EQ(readAll(*sound, 4000), decoded);
  }
}

TEST(SoundDecoders, AnIntroductionContinuesWithItsLoopPartWithinOneRead) {
  TempFolder folder;
  // The names form the pair: _a is the introduction and _b the loop part. 300 samples of 2 bytes
  // make 600 bytes here, and 200 make 400 in the other.
  folder.write("voice_a.wav", makeWave(22050, 16, 1, ramp(300, 1, 1)));
  folder.write("voice_b.wav", makeWave(22050, 16, 1, ramp(200, 5000, 2)));
  const auto opener = folderOpener(folder.str());
  auto sound = openWave(opener, "voice_a.wav");
  ASSERT_TRUE(sound);
  // Counted in bytes, not samples.
  EXPECT_EQ(sound->continuationLength(), 400u);
  EXPECT_FALSE(sound->continuationMissing());
  std::string spanning(1000, '\0');
  // One read has to cross the join, 600 bytes from the first file and 400 from the second; a read
  // that stopped at the end of the introduction would return only 600.
  ASSERT_EQ(sound->read(spanning.data(), 1000), 1000);
  EXPECT_EQ(spanning.substr(0, 600), dataChunk(fileBytes(folder.str() + "/voice_a.wav")));
  EXPECT_EQ(spanning.substr(600), dataChunk(fileBytes(folder.str() + "/voice_b.wav")));
  // Rewinding now goes back to the start of the loop part.
  sound->rewind();
  std::string again(400, '\0');
  // Just the 400 bytes of the loop part, which must equal the tail of the read above; the
  // introduction is not heard again.
  ASSERT_EQ(sound->read(again.data(), 400), 400);
  EXPECT_EQ(again, spanning.substr(600));
}

TEST(SoundDecoders, VorbisIntroductionJoinsTheReferenceDecodes) {
  TempFolder folder;
  // Copied under new names because the join goes by the _a and _b endings.
  std::filesystem::copy_file(kOgg + "sound-theme-freedesktop_bell.oga", folder.path() / "theme_a.ogg");
  std::filesystem::copy_file(kOgg + "sound-theme-freedesktop_complete.oga", folder.path() / "theme_b.ogg");
  auto sound = openVorbis(folderOpener(folder.str()), "theme_a.ogg");
  ASSERT_TRUE(sound);
  const std::string a = dataChunk(fileBytes(kOggExpected + "sound-theme-freedesktop_bell.oggdec.wav"));
  const std::string b = dataChunk(fileBytes(kOggExpected + "sound-theme-freedesktop_complete.oggdec.wav"));
  EXPECT_EQ(sound->continuationLength(), b.size());
  const std::string decoded = readAll(*sound, 4096);
  // The decoded length must be the sum of both parts, so no sample is lost or added where they
  // meet. The two halves are then compared byte for byte.
  ASSERT_EQ(decoded.size(), a.size() + b.size());
  EXPECT_EQ(decoded.substr(0, a.size()), a);
  EXPECT_EQ(decoded.substr(a.size()), b);
}

TEST(SoundDecoders, AnIntroductionWithoutAPlayableLoopPartPlaysOnce) {
  TempFolder folder;
  folder.write("alone_a.wav", makeWave(22050, 16, 1, ramp(100, 1, 1)));
  folder.write("mixed_a.wav", makeWave(22050, 16, 1, ramp(100, 1, 1)));
  // 8 bits per sample against 16 in the introduction: the two cannot run on in one stream, so this
  // part counts as missing.
  folder.write("mixed_b.wav", makeWave(22050, 8, 1, ramp(100, 1, 1)));   // another layout
  folder.write("stereo_a.wav", makeWave(22050, 16, 1, ramp(100, 1, 1)));
  folder.write("stereo_b.ogg", "not a sound");                          // another format
  const auto opener = folderOpener(folder.str());
  for (const char* name : {"alone_a.wav", "mixed_a.wav"}) {
    SCOPED_TRACE(name);
    auto sound = openWave(opener, name);
    ASSERT_TRUE(sound);
    EXPECT_TRUE(sound->continuationMissing());
    EXPECT_EQ(sound->continuationLength(), 0u);
    // The introduction still plays in full, 100 samples of 2 bytes.
    EXPECT_EQ(readAll(*sound).size(), 200u);
    std::string more(16, '\0');
    // Reading past the end returns 0 and does not start over.
    EXPECT_EQ(sound->read(more.data(), 16), 0);
  }
}

TEST(SoundDecoders, LoadByNameTriesExtensionsInOrderAndEveryDecoder) {
  TempFolder folder;
  // bgm01 exists both as .ogg and as .wav, and the sample rates, 44100 and 8000, tell which one
  // was opened.
  std::filesystem::copy_file(kOgg + "sound-theme-freedesktop_bell.oga", folder.path() / "bgm01.ogg");
  folder.write("bgm01.wav", makeWave(8000, 8, 1, ramp(10, 0, 1)));
  folder.write("se.WAV", makeWave(8000, 16, 2, ramp(10, 0, 1)));
  // Vorbis data under a WAVE name still loads, by trying every decoder.
  std::filesystem::copy_file(kOgg + "sound-theme-freedesktop_bell.oga", folder.path() / "disguised.wav");
  const auto loaders = CSoundLoaders::standard(folderOpener(folder.str()));
  // Without an extension the .ogg file is found first, hence 44100.
  auto bgm = loaders->load("bgm01");
  ASSERT_TRUE(bgm);
  EXPECT_EQ(bgm->sampleRate(), 44100);
  // A name with its extension picks exactly that file, although the .ogg one lies beside it.
  auto wave = loaders->load("bgm01.wav");
  ASSERT_TRUE(wave);
  EXPECT_EQ(wave->sampleRate(), 8000);
  // The extension on disk is in capitals and must be found all the same; the two channels show
  // that it was this file.
  auto upper = loaders->load("se");
  ASSERT_TRUE(upper);
  EXPECT_EQ(upper->channels(), 2);
  auto disguised = loaders->load("disguised.wav");
  ASSERT_TRUE(disguised);
  EXPECT_EQ(disguised->sampleRate(), 44100);
  // An unknown name and an empty one both give null.
  EXPECT_FALSE(loaders->load("nothing"));
  EXPECT_FALSE(loaders->load(""));
}

TEST(SoundDecoders, HostileFilesFailOrPlayWhatIsThere) {
  TempFolder folder;
  const std::string good = makeWave(8000, 16, 1, ramp(200, 0, 3));
  std::string badRate = good;
  // In the plain 44-byte WAVE header the sample rate lies at offset 24 and the channel count at
  // 22.
  std::memset(badRate.data() + 24, 0, 4);
  std::string noChannels = good;
  std::memset(noChannels.data() + 22, 0, 2);
  std::string junkOgg = fileBytes(kOgg + "sound-theme-freedesktop_bell.oga");
  // XOR with a nonzero value changes the byte it hits, so the checksums of the Ogg pages from
  // offset 4000 on fail, while the headers before it stay readable.
  for (size_t i = 4000; i < junkOgg.size(); i += 7) junkOgg[i] = static_cast<char>(junkOgg[i] ^ 0x5A);
  struct Case {
    const char* name;
    std::string bytes;
    bool opens;
    long playable;  // bytes delivered, -1: not checked
  };
  // Cutting at 144 leaves the 44-byte header and 100 bytes of data, which still play. The huge
  // file claims 0x7FFFFFF0 bytes but holds 480 samples, so 960 come out. Floating-point samples,
  // six channels, no channels and a rate of 0 are refused on opening.
  const Case cases[] = {
      {"truncated_header.wav", good.substr(0, 30), false, -1},
      {"truncated_data.wav", good.substr(0, 144), true, 100},
      {"float.wav", makeWave(8000, 32, 1, ramp(10, 0, 1), 3), false, -1},
      {"six.wav", makeWave(8000, 16, 6, ramp(12, 0, 1)), false, -1},
      {"no_channels.wav", noChannels, false, -1},
      {"rate_zero.wav", badRate, false, -1},
      {"huge.wav", makeWave(8000, 16, 1, ramp(480, 0, 1), 1, 0x7FFFFFF0), true, 960},
      {"empty.wav", "", false, -1},
      {"riff_only.wav", "RIFF\x10\0\0\0WAVE", false, -1},
      {"truncated.ogg", fileBytes(kOgg + "sound-theme-freedesktop_bell.oga").substr(0, 3000), false, -1},
      {"short_header.ogg", "OggS", false, -1},
      // Its pages after the headers no longer check out: no sample is left.
      {"junk.ogg", junkOgg, false, -1},
  };
  for (const Case& c : cases) folder.write(c.name, c.bytes);
  const auto loaders = CSoundLoaders::standard(folderOpener(folder.str()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto sound = loaders->load(c.name);
    // A refused file has to come back as null, not as a sound without data.
    EXPECT_EQ(static_cast<bool>(sound), c.opens);
    if (!sound) continue;
    const std::string all = readAll(*sound, 1024);
    if (c.playable >= 0) {
      EXPECT_EQ(static_cast<long>(all.size()), c.playable);
    }
    // Playback may deliver less than the length promises, never more.
    EXPECT_LE(all.size(), sound->length());
  }
  // The real compressed and wide-sample files are refused.
  const auto real = CSoundLoaders::standard(folderOpener(kWav + "scipy"));
  for (const char* name : {"test-8000Hz-le-1ch-1byte-ulaw.wav", "test-44100Hz-2ch-32bit-float-le.wav",
                           "test-44100Hz-le-1ch-4bytes-early-eof.wav", "test-8000Hz-le-3ch-5S-24bit.wav",
                           "test-44100Hz-le-1ch-4bytes-incomplete-chunk.wav"}) {
    // Loading goes on to the other decoders when one refuses, so null here means that none of them
    // took the file.
    EXPECT_FALSE(real->load(name)) << name;
  }
}
