// The var command's screen and layer functions in a game run by the whole
// engine: the answers come from the display the engine really has.

#include <gtest/gtest.h>

#include "support/run_velmora.h"

namespace {

TEST(DisplayVar, ScreenAndLayerFunctionsAnswerFromTheRunningGame) {
  TempFolder game;
  game.write("system.ini", "[WINDOWS]\nWIDTH=64\nHEIGHT=48\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=3\n");
  game.write("main.iet",
             "[&linetag allow=0]\n"
             "[var name=f.w system=screen_width]\n"
             "[var name=f.h system=screen_height]\n"
             "[var name=f.full system=fullscreen]\n"
             "[lyc id=b color=FF0000 width=20 height=10]\n"
             "[lyprop id=b left=5 top=6 alpha=128 xscale=150 visible=0]\n"
             "[lyc id=a.c color=00FF00 width=3 height=4]\n"
             "[var name=f.one system=get_layer_info id=b]\n"
             "[var name=f.all system=get_layer_info]\n"
             "[var name=f.map system=get_layer_info style=map]\n"
             "[var name=f.none system=get_layer_info id=nowhere]\n"
             "[var name=t.out data=\"$f.w+'x'+f.h+' full '+f.full\"]\n"
             "[var name=t.one data=\"$f.one.left+','+f.one.top+','+f.one.width+','+f.one.alpha+','+f.one.xscale+','+"
             "f.one.visible\"]\n"
             "[var name=t.all data=\"$f.all.size+':'+f.all.0.id+','+f.all.1.id+','+f.all.2.id+','+f.all.2.left\"]\n"
             "[var name=t.map data=\"$f.map.a.c.width+','+f.map.b.height\"]\n"
             "[var name=f.none system=var_exist target=f.none.left]\n"
             "[var name=t.none data=$f.none]\n"
             "[stop]\n");
  const VelmoraRun run = runVelmora("--headless --fixed-step --frames 2 " + game.str());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.logged("(64x48 full 0)")) << run.err;
  EXPECT_TRUE(run.logged("(5,6,20,128,150,0)")) << run.err;
  // Every layer with an id, parents before children, in byte order.
  EXPECT_TRUE(run.logged("(3:a,a.c,b,5)")) << run.err;
  EXPECT_TRUE(run.logged("(3,10)")) << run.err;
  // An unknown id stores nothing.
  EXPECT_TRUE(run.logged("data=\"$f.none\"(0)")) << run.err;
}

}  // namespace
