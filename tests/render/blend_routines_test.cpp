#include "render/blend_routines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "blend_reference.h"
#include "render/cpu_features.h"
#include "render/memory_surface.h"

namespace {

struct Combination {
  int target;
  int mode;
  int source;
  bool opaque;
  std::string name() const {
    return "target " + std::to_string(target) + " mode " + std::to_string(mode) + " source " + std::to_string(source) +
           (opaque ? " opaque" : " translucent");
  }
};

// The 36 routines: mode 3 takes either source format, so it is listed once.
std::vector<Combination> allCombinations() {
  std::vector<Combination> list;
  for (int target : {1, 2})
    for (int mode : {0, 1, 2, 3, 4})
      for (int source : {1, 2})
        for (bool opaque : {true, false})
          if (mode != 3 || source == 1) list.push_back({target, mode, source, opaque});
  return list;
}

void setPixel(CSurface& surface, int x, int y, uint32_t value) { std::memcpy(surface.getRow(y) + x * 4, &value, 4); }

uint32_t pixelAt(const CSurface& surface, int x, int y) { return surface.getPixel(CPoint(x, y)); }

// Draws source over a copy of target with the routine and checks every
// pixel of the area against the reference and every pixel outside it
// against the original.
void checkAgainstReference(TBlendRoutine routine, const Combination& c, const CSurface& source, const CSurface& target,
                           const CBlendArea& area, int a, uint32_t key, const char* form) {
  CSurface result;
  ASSERT_FALSE(result.create(target.getWidth(), target.getHeight(), target.getFormat(), 0));
  std::memcpy(result.getRow(0), target.getRow(0), static_cast<size_t>(target.getByteSize()));
  routine(result, source, area, a, key);
  int failures = 0;
  for (int y = 0; y < target.getHeight() && failures < 5; ++y) {
    for (int x = 0; x < target.getWidth() && failures < 5; ++x) {
      const uint32_t before = pixelAt(target, x, y);
      uint32_t expected = before;
      const int sx = x - area.targetX + area.sourceX;
      const int sy = y - area.targetY + area.sourceY;
      if (x >= area.targetX && x < area.targetX + area.width && y >= area.targetY && y < area.targetY + area.height)
        expected = blend_reference::blend(c.target, c.mode, c.source, a, key, pixelAt(source, sx, sy), before);
      const uint32_t actual = pixelAt(result, x, y);
      if (actual != expected) {
        ++failures;
        ADD_FAILURE() << form << " " << c.name() << " a=" << a << " at (" << x << "," << y << ") source " << std::hex
                      << pixelAt(source, sx, sy) << " target " << before << ": got " << actual << ", want " << expected;
      }
    }
  }
}

uint8_t interestingByte(std::mt19937& random) {
  static const uint8_t edges[] = {0, 1, 2, 127, 128, 253, 254, 255};
  return random() % 3 == 0 ? edges[random() % 8] : static_cast<uint8_t>(random());
}

void fillRandom(CSurface& surface, std::mt19937& random) {
  for (int y = 0; y < surface.getHeight(); ++y)
    for (int i = 0; i < surface.getPitch(); ++i) surface.getRow(y)[i] = interestingByte(random);
}

struct Form {
  const char* name;
  TBlendRoutine routine;
};

// Every form of a combination this machine can run, narrowest first:
// scalar, SSE2, AVX2, AVX-512BW.
std::vector<Form> formsOf(const Combination& c) {
  std::vector<Form> forms{{"scalar", selectScalarBlendRoutine(c.target, c.mode, c.source, c.opaque)},
                          {"sse2", selectSse2BlendRoutine(c.target, c.mode, c.source, c.opaque)}};
  if (const TBlendRoutine avx2 = selectAvx2BlendRoutine(c.target, c.mode, c.source, c.opaque))
    forms.push_back({"avx2", avx2});
  if (const TBlendRoutine avx512 = selectAvx512BlendRoutine(c.target, c.mode, c.source, c.opaque))
    forms.push_back({"avx512", avx512});
  return forms;
}

TEST(BlendRoutines, TheChosenRoutineIsTheWidestForm) {
  for (const Combination& c : allCombinations()) {
    const std::vector<Form> forms = formsOf(c);
    for (const Form& form : forms) ASSERT_NE(form.routine, nullptr) << form.name << " " << c.name();
    EXPECT_EQ(selectBlendRoutine(c.target, c.mode, c.source, c.opaque), forms.back().routine) << c.name();
  }
}

// The normal mode with an alpha source onto an opaque target has an AVX2
// form wherever AVX2 runs, distinct from the AVX-512BW one, so the checks
// below cover it on a processor that has both.
TEST(BlendRoutines, AlphaNormalLayersHaveAnAvx2FormBesideTheAvx512One) {
  if (!cpuHasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
  for (bool opaque : {true, false}) {
    const TBlendRoutine avx2 = selectAvx2BlendRoutine(1, 0, 2, opaque);
    ASSERT_NE(avx2, nullptr) << opaque;
    EXPECT_NE(avx2, selectAvx512BlendRoutine(1, 0, 2, opaque)) << opaque;
  }
}

TEST(BlendRoutines, EveryRoutineMatchesTheReferenceOnRandomPixels) {
  std::mt19937 random(20261213);
  for (const Combination& c : allCombinations()) {
    const std::vector<Form> forms = formsOf(c);
    for (int round = 0; round < 12; ++round) {
      CSurface source;
      CSurface target;
      ASSERT_FALSE(source.create(41, 9, c.source, 0));
      ASSERT_FALSE(target.create(37, 11, c.target, 0));
      fillRandom(source, random);
      fillRandom(target, random);
      // Runs of transparent source pixels, as in real art, for the paths
      // that skip them.
      if (round % 3 == 1)
        for (int y = 0; y < source.getHeight(); ++y)
          for (int x = 4 + y; x < 21 + y; ++x) source.getRow(y)[x * 4 + 3] = 0;
      // Odd widths and offsets exercise the vector loops and their scalar
      // tails: half the rounds near the full width, half anywhere from 1.
      const int width = round % 2 ? 1 + static_cast<int>(random() % 32) : 30 + static_cast<int>(random() % 3);
      const CBlendArea area{static_cast<int>(random() % 4), static_cast<int>(random() % 2),
                            static_cast<int>(random() % 5), static_cast<int>(random() % 3),
                            width,                          7};
      const int opacities[] = {0, 1, 127, 128, 254, static_cast<int>(random() % 255)};
      const int a = c.opaque ? 255 : opacities[round % 6];
      // The key is a source pixel's colour with other high bits, so that
      // some pixels match on the low 24 bits only.
      const uint32_t key = pixelAt(source, area.sourceX + 3, area.sourceY) & 0xFFFFFF;
      if (c.mode == 3) setPixel(source, area.sourceX + 6, area.sourceY + 1, key | 0x5A000000);
      for (const Form& form : forms) checkAgainstReference(form.routine, c, source, target, area, a, key, form.name);
    }
  }
}

// Fills source and target so that the channels of the 256 x 256 pixels take
// every (source, target) value pair.
void fillChannelPairs(CSurface& source, CSurface& target, int sa, int da) {
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      setPixel(source, x, y, static_cast<uint32_t>(x | (255 - y) << 8 | (x ^ y) << 16 | sa << 24));
      setPixel(target, x, y, static_cast<uint32_t>(y | x << 8 | (255 - x) << 16 | da << 24));
    }
  }
}

// Every (source, target) channel pair against the reference, for alphas and
// opacities at the edges of their ranges.
TEST(BlendRoutines, EveryRoutineMatchesTheReferenceOnAllChannelPairs) {
  CSurface source;
  CSurface target;
  for (const Combination& c : allCombinations()) {
    ASSERT_FALSE(source.create(256, 256, c.source, 0));
    ASSERT_FALSE(target.create(256, 256, c.target, 0));
    const CBlendArea area{0, 0, 0, 0, 256, 256};
    for (int sa : {0, 1, 128, 255}) {
      for (int da : {0, 1, 254, 255}) {
        fillChannelPairs(source, target, sa, da);
        for (int a : c.opaque ? std::vector<int>{255} : std::vector<int>{1, 200, 254})
          for (const Form& form : formsOf(c)) checkAgainstReference(form.routine, c, source, target, area, a, 0x123456, form.name);
      }
    }
  }
}

// A source with alpha onto an opaque target, the routines most layers use:
// every source alpha with every channel pair.
TEST(BlendRoutines, AlphaLayersOntoOpaqueTargetsMatchTheReferenceForEverySourceAlpha) {
  CSurface source;
  CSurface target;
  ASSERT_FALSE(source.create(256, 256, 2, 0));
  ASSERT_FALSE(target.create(256, 256, 1, 0));
  const CBlendArea area{0, 0, 0, 0, 256, 256};
  for (int mode : {0, 1, 2, 4}) {
    for (bool opaque : {true, false}) {
      const Combination c{1, mode, 2, opaque};
      // The scalar form is the reference's twin, checked above.
      const std::vector<Form> forms = formsOf(c);
      for (int sa = 0; sa < 256; ++sa) {
        fillChannelPairs(source, target, sa, 0x5A);
        for (auto form = forms.begin() + 1; form != forms.end(); ++form)
          checkAgainstReference(form->routine, c, source, target, area, opaque ? 255 : 177, 0, form->name);
      }
    }
  }
}

// One pixel drawn through both forms; both must agree.
uint32_t blendOne(int targetFormat, int mode, int sourceFormat, int a, uint32_t sourcePixel, uint32_t targetPixel,
                  uint32_t key = 0) {
  CSurface source;
  CSurface target;
  EXPECT_FALSE(source.create(8, 1, sourceFormat, 0));
  EXPECT_FALSE(target.create(8, 1, targetFormat, 0));
  source.fill(sourcePixel);
  target.fill(targetPixel);
  const CBlendArea area{0, 0, 0, 0, 8, 1};
  CSurface scalarTarget;
  EXPECT_FALSE(scalarTarget.create(8, 1, targetFormat, 0));
  scalarTarget.fill(targetPixel);
  selectBlendRoutine(targetFormat, mode, sourceFormat, a == 255)(target, source, area, a, key);
  selectScalarBlendRoutine(targetFormat, mode, sourceFormat, a == 255)(scalarTarget, source, area, a, key);
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(pixelAt(target, x, 0), pixelAt(target, 0, 0));
    EXPECT_EQ(pixelAt(scalarTarget, x, 0), pixelAt(target, 0, 0));
  }
  return pixelAt(target, 0, 0);
}

TEST(BlendRoutines, FullAlphaOverBlackGives254) {
  EXPECT_EQ(blendOne(1, 0, 2, 255, 0xFFFFFFFF, 0x00000000), 0x00FEFEFEu);
}

TEST(BlendRoutines, TransparentSourceLeavesTheTargetInEveryAlphaRoutine) {
  for (const Combination& c : allCombinations()) {
    if (c.mode == 3) continue;
    const uint32_t before = 0x80406080;
    if (c.source == 2) {
      EXPECT_EQ(blendOne(c.target, c.mode, 2, c.opaque ? 255 : 200, 0x00C0A0E0, before), before) << c.name();
    }
    // Target with alpha: a translucent opaque source at opacity 0 has s = 0
    // too, so an intermediate image does not decay.
    if (c.target == 2 && c.source == 1 && !c.opaque) {
      EXPECT_EQ(blendOne(2, c.mode, 1, 0, 0xFFC0A0E0, before), before) << c.name();
    }
  }
}

TEST(BlendRoutines, OpacityZeroStillDarkensInMultiply) {
  EXPECT_EQ(blendOne(1, 0, 1, 0, 0x00FFFFFF, 0x00102030), 0x00102030u);
  EXPECT_EQ(blendOne(1, 1, 1, 0, 0x00FFFFFF, 0x00102030), 0x00102030u);
  EXPECT_EQ(blendOne(1, 4, 1, 0, 0x00FFFFFF, 0x00102030), 0x00102030u);
  // D * 255 >> 8: 0x10 -> 0x0F, 0x20 -> 0x1F, 0x30 -> 0x2F; 0xFF -> 0xFE.
  EXPECT_EQ(blendOne(1, 2, 1, 0, 0x00000000, 0x00102030), 0x000F1F2Fu);
  EXPECT_EQ(blendOne(1, 2, 1, 0, 0x00000000, 0x00FF0000), 0x00FE0000u);
}

TEST(BlendRoutines, ColourKeyComparesTheLow24BitsOnly) {
  const uint32_t before = 0x11223344;
  for (int target : {1, 2}) {
    for (int a : {255, 128}) {
      for (uint32_t green : {0x0000FF00u, 0xFF00FF00u, 0x7F00FF00u})
        EXPECT_EQ(blendOne(target, 3, 1, a, green, before, 0x00FF00), before) << target << " " << a << " " << green;
      EXPECT_NE(blendOne(target, 3, 1, a, 0x0001FF00, before, 0x00FF00), before);
    }
  }
  // Opaque target: B, G, R copied, the fourth byte kept.
  EXPECT_EQ(blendOne(1, 3, 2, 255, 0x00ABCDEF, before, 0x00FF00), 0x11ABCDEFu);
  EXPECT_EQ(blendOne(2, 3, 2, 255, 0x00ABCDEF, before, 0x00FF00), 0xFFABCDEFu);
}

TEST(BlendRoutines, OpaqueTargetKeepsItsFourthByteExceptInThePlainCopy) {
  EXPECT_EQ(blendOne(1, 0, 1, 255, 0x12345678, 0x9A000000), 0x12345678u);
  EXPECT_EQ(blendOne(1, 1, 1, 255, 0x12101010, 0x9A010203), 0x9A111213u);
  EXPECT_EQ(blendOne(1, 0, 2, 255, 0xFF101010, 0x9A000000) >> 24, 0x9Au);
}

TEST(BlendRoutines, OnlyTheListedCombinationsHaveRoutines) {
  EXPECT_EQ(selectBlendRoutine(0, 0, 1, true), nullptr);
  EXPECT_EQ(selectBlendRoutine(1, 5, 1, true), nullptr);
  EXPECT_EQ(selectBlendRoutine(1, -1, 2, false), nullptr);
  EXPECT_EQ(selectBlendRoutine(2, 0, 0, true), nullptr);
  EXPECT_EQ(selectScalarBlendRoutine(3, 0, 1, true), nullptr);
  // Mode 3 does not distinguish the source format.
  EXPECT_EQ(selectBlendRoutine(1, 3, 1, false), selectBlendRoutine(1, 3, 2, false));
}

TEST(BlendRoutines, OneBytePixelsAreNeverWalkedAsFourByteOnes) {
  // A grey image drawn with a mask arrives as source format 2.
  CSurface grey;
  CSurface target;
  ASSERT_FALSE(grey.create(64, 4, 0, 0));
  ASSERT_FALSE(target.create(64, 4, 2, 0));
  grey.fill(0xFF);
  target.fill(0x01020304);
  const CBlendArea area{0, 0, 0, 0, 64, 4};
  for (bool opaque : {true, false}) {
    selectBlendRoutine(2, 0, 2, opaque)(target, grey, area, opaque ? 255 : 100, 0);
    selectScalarBlendRoutine(2, 0, 2, opaque)(target, grey, area, opaque ? 255 : 100, 0);
    for (int mode : {0, 1}) selectBlendRoutine(1, mode, 2, opaque)(target, grey, area, opaque ? 255 : 100, 0);
  }
  selectBlendRoutine(1, 0, 1, true)(grey, target, area, 255, 0);
  copyBlendArea(target, grey, area);
  EXPECT_EQ(pixelAt(target, 0, 0), 0x01020304u);
  EXPECT_EQ(pixelAt(target, 63, 3), 0x01020304u);
  EXPECT_EQ(grey.getPixel(CPoint(63, 3)), 0xFFu);
}

TEST(BlendRoutines, CopyAreaCopiesAllFourBytesOfThePart) {
  CSurface source;
  CSurface target;
  ASSERT_FALSE(source.create(4, 4, 2, 0));
  ASSERT_FALSE(target.create(5, 5, 2, 0));
  source.fill(0x01020304);
  target.fill(0xA0B0C0D0);
  copyBlendArea(target, source, CBlendArea{1, 1, 2, 3, 2, 2});
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(pixelAt(target, x, y), (x >= 2 && x < 4 && y >= 3) ? 0x01020304u : 0xA0B0C0D0u) << x << "," << y;
}

}  // namespace
