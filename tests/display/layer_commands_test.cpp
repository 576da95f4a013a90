// The layer commands driven by a script through the whole engine, headless;
// what they build is read back from --snapshot pictures.

#include <gtest/gtest.h>

#include <functional>

#include "render/png_writer.h"
#include "support/png_decode.h"
#include "support/run_velmora.h"

namespace {

struct Shot {
  VelmoraRun run;
  DecodedPng image;
  uint32_t rgb(int x, int y) const {
    const uint8_t* p = image.pixel(x, y);
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
  }
};

Shot shoot(const std::string& script, const std::function<void(const TempFolder&)>& prepare = {}, int frames = 3,
           int shotFrame = 2) {
  TempFolder game;
  if (prepare) prepare(game);
  game.write("system.ini", "[WINDOWS]\nWIDTH=64\nHEIGHT=48\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=3\n");
  game.write("main.iet", "[&linetag allow=0]\n" + script + "[stop]\n");
  const std::string path = game.str() + "/shot.png";
  Shot shot;
  shot.run = runVelmora("--headless --fixed-step --frames " + std::to_string(frames) + " --snapshot " +
                        std::to_string(shotFrame) + ":" + path + " " + game.str());
  shot.image = decodePng(path);
  return shot;
}

TEST(LayerCommands, ColourLayersPropertiesAndFlip) {
  Shot shot = shoot(
      "[lyc id=bg color=406080 width=64 height=48]\n"
      "[lyc id=box color=80FF0000 width=10 height=10]\n"
      "[lyprop id=box left=20 top=8]\n"
      "[lyc id=gone color=FFFFFF width=4 height=4]\n"
      "[lydel id=gone]\n"
      "[flip]\n");
  ASSERT_FALSE(shot.image.failed) << shot.run.err;
  EXPECT_EQ(shot.rgb(0, 0), 0x406080u);
  EXPECT_EQ(shot.rgb(20, 8), 0x9F3040u);  // half-transparent red: D += (S - D) * Sa >> 8
  EXPECT_EQ(shot.rgb(29, 17), 0x9F3040u);
  EXPECT_EQ(shot.rgb(30, 18), 0x406080u);
  EXPECT_EQ(shot.rgb(1, 1), 0x406080u);  // the deleted layer left nothing
}

TEST(LayerCommands, ImageFilesLoadThroughTheLoaders) {
  Shot shot = shoot("[lyc id=pic file=Images/Pic]\n[lyprop id=pic left=8 top=4]\n[flip]\n", [](const TempFolder& game) {
    const std::vector<uint32_t> pixels(6 * 3, 0xFF123456u);  // B,G,R,X in memory: 0x123456 as RGB
    std::filesystem::create_directories(game.path() / "images");
    ASSERT_FALSE(writePng((game.path() / "images" / "pic.png").string(), pixels.data(), 6, 3, 6 * 4, false));
  });
  ASSERT_FALSE(shot.image.failed) << shot.run.err;
  EXPECT_EQ(shot.rgb(8, 4), 0x123456u);  // found as images/pic.png, any case, ".png" added
  EXPECT_EQ(shot.rgb(13, 6), 0x123456u);
  EXPECT_EQ(shot.rgb(14, 6), 0x000000u);
}

TEST(LayerCommands, DeletedLayersHandTheirImagesBack) {
  const auto makePicture = [](const TempFolder& game) {
    const std::vector<uint32_t> pixels(4, 0xFF000000u);
    ASSERT_FALSE(writePng((game.path() / "a.png").string(), pixels.data(), 2, 2, 8, false));
  };
  // Two layers share one picture; deleting both leaves nothing in use.
  Shot shot = shoot("[lyc id=one file=a.png]\n[lyc id=two file=a.png]\n[lydel id=one]\n[lydel id=two]\n",
                    makePicture);
  EXPECT_TRUE(shot.run.logged("Active(0.000015MB): a.png, \n")) << shot.run.err;
  EXPECT_TRUE(shot.run.logged("Active(0.000000MB): \n")) << shot.run.err;
}

TEST(LayerCommands, DeleteWithoutIdClearsBothPages) {
  const auto makePicture = [](const TempFolder& game) {
    const std::vector<uint32_t> pixels(4, 0xFF000000u);
    ASSERT_FALSE(writePng((game.path() / "a.png").string(), pixels.data(), 2, 2, 8, false));
  };
  // Shown layers, one of them nested, and one still on the back page only.
  Shot shot = shoot(
      "[lyc id=bg color=406080 width=64 height=48]\n[lyc id=g.pic file=a.png]\n[flip]\n"
      "[lyc id=later color=FFFFFF width=4 height=4]\n[lydel]\n"
      "[var name=f.n system=get_layer_info]\n[var name=t.count data=$f.n.size]\n",
      makePicture);
  ASSERT_FALSE(shot.image.failed) << shot.run.err;
  EXPECT_EQ(shot.rgb(0, 0), 0x000000u);  // gone from the front page too, with no flip
  EXPECT_TRUE(shot.run.logged("data=\"$f.n.size\"(0)")) << shot.run.err;
  EXPECT_TRUE(shot.run.logged("Active(0.000000MB): \n")) << shot.run.err;
}

TEST(LayerCommands, ResetStartsANewScene) {
  // The first pass leaves a marker file and a shown layer, then resets.
  const std::string script =
      "[var name=f.second system=file_exist file=marker.txt]\n"
      "[var name=f.n system=get_layer_info]\n[var name=t.count data=$f.n.size]\n"
      "[if estimate=$f.second==0]\n"
      "[file command=copy src=main.iet dst=marker.txt]\n"
      "[lyc id=a color=FF0000 width=64 height=48]\n[flip]\n[wait time=0]\n[reset]\n"
      "[/if]\n"
      "[lyprop id=a left=1]\n";
  // The picture shown before the reset (frame 1) fades out over 1000 ms
  // from frame 3 (a tween made in frame 2), the new scene's black below.
  Shot fading = shoot(script, {}, 31, 30);
  ASSERT_FALSE(fading.image.failed) << fading.run.err;
  const int alpha = static_cast<int>(255 - 255.0 * ((30 * 1000 / 60) - (3 * 1000 / 60)) / 1000);
  EXPECT_EQ(fading.rgb(0, 0), static_cast<uint32_t>(255 * alpha >> 8) << 16);
  EXPECT_EQ(fading.run.count("data=\"$f.n.size\"(0)"), 1u) << fading.run.err;  // the script waits for the fade

  Shot shot = shoot(script, {}, 70, 69);
  ASSERT_FALSE(shot.image.failed) << shot.run.err;
  EXPECT_EQ(shot.run.count("data=\"$f.n.size\"(0)"), 2u) << shot.run.err;
  EXPECT_TRUE(shot.run.logged("指定されたレイヤーが見つかりません。")) << shot.run.err;
  EXPECT_EQ(shot.rgb(0, 0), 0x000000u);  // the old layer is no longer drawn
}

TEST(LayerCommands, AutomaticModeShowsAndHidesItsIndicator) {
  Shot shot = shoot(
      "[lyc id=ind color=FF0000 width=4 height=4]\n[lyprop id=ind visible=0]\n[flip]\n"
      "[automode allow=1 layer=ind]\n[exec command=automode]\n"
      "[var name=f.on system=get_layer_info id=ind]\n[var name=t.on data=$f.on.visible]\n"
      "[automode allow=0]\n"
      "[var name=f.off system=get_layer_info id=ind]\n[var name=t.off data=$f.off.visible]\n"
      "[automode allow=1 layer=ind]\n[exec command=automode]\n[wait time=100000]\n");
  ASSERT_FALSE(shot.image.failed) << shot.run.err;
  EXPECT_TRUE(shot.run.logged("data=\"$f.on.visible\"(1)")) << shot.run.err;
  EXPECT_TRUE(shot.run.logged("data=\"$f.off.visible\"(0)")) << shot.run.err;
  EXPECT_EQ(shot.rgb(0, 0), 0xFF0000u);  // shown on screen while the mode is on
}

TEST(LayerCommands, EditsWorkOnAPrivateCopyAndShowAtOnce) {
  // B, G, R of 192 each and of 48, 32, 16 (R, G, B 0x102030) gain 0x80.
  Shot shot = shoot(
      "[lyc id=a color=C0C0C0 width=4 height=4]\n[lyc id=b color=102030 width=4 height=4]\n"
      "[lyprop id=b left=10]\n[lyc id=c color=FFFFFF width=4 height=4]\n[lyprop id=c left=20]\n"
      "[lyc id=d color=FF8040 width=4 height=4]\n[lyprop id=d left=30]\n[flip]\n"
      "[lyedit id=a mode=add color=00808080]\n[lyedit id=b mode=add color=00808080]\n"
      "[lyedit id=c mode=negative]\n[lyedit id=d mode=multiply color=00808080]\n"
      "[lyedit id=none mode=negative]\n[lydrag id=none]\n");
  ASSERT_FALSE(shot.image.failed) << shot.run.err;
  EXPECT_EQ(shot.rgb(0, 0), 0xFFFFFFu);
  EXPECT_EQ(shot.rgb(10, 0), 0x90A0B0u);
  EXPECT_EQ(shot.rgb(20, 0), 0x000000u);
  EXPECT_EQ(shot.rgb(30, 0), 0x7F4020u);  // v * 0x80 >> 8
  EXPECT_TRUE(shot.run.logged("[lyedit id=\"none\"] 指定されたレイヤーが見つかりません。")) << shot.run.err;
  EXPECT_TRUE(shot.run.logged("[lydrag id=\"none\"] 指定されたレイヤーが見つかりません。"));
}

TEST(LayerCommands, BackPageIsHiddenUntilFlip) {
  Shot shot = shoot("[lyc id=bg color=FF0000 width=64 height=48]\n");
  ASSERT_FALSE(shot.image.failed) << shot.run.err;
  EXPECT_EQ(shot.rgb(10, 10), 0x000000u);
}

TEST(LayerCommands, ProblemsAreLogged) {
  Shot shot = shoot(
      "[lyc id=a file=missing.png]\n"
      "[lyprop id=nowhere left=1]\n"
      "[lyc id=img color=FF0000 width=2 height=2]\n"
      "[lyprop id=img.child left=1]\n");
  EXPECT_TRUE(shot.run.logged("main.iet(2): [lyc file=\"missing.png\"] 指定されたファイルは見つからないか、非対応形式です。"))
      << shot.run.err;
  EXPECT_TRUE(shot.run.logged("main.iet(3): [lyprop id=\"nowhere\"] 指定されたレイヤーが見つかりません。"));
  EXPECT_TRUE(shot.run.logged("main.iet(5): [lyprop id=\"img.child\"] 指定されたレイヤーが見つかりません。"));
}

}  // namespace
