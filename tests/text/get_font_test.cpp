// get_font in a game run by the whole engine: the installed faces that
// cover Japanese, fixed-pitch ones alone with monospace.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_velmora.h"

namespace {

TEST(GetFont, ListsTheInstalledJapaneseFaces) {
  if (!std::filesystem::exists("/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf"))
    GTEST_SKIP() << "IPA fonts are not installed";
  TempFolder game;
  game.write("system.ini", "[WINDOWS]\nWIDTH=64\nHEIGHT=48\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=3\n");
  game.write("main.iet",
             "[&linetag allow=0]\n"
             "[var name=f.all system=get_font]\n"
             "[var name=f.mono system=get_font monospace=1]\n"
             "[var name=f.vertical system=get_font vertical=1]\n"
             "[var name=t.all data=\"$'<'+f.all.size+':'+f.all.0+','+f.all.1+','+f.all.2+','+f.all.3+'>'\"]\n"
             "[var name=t.mono data=\"$'['+f.mono.size+':'+f.mono.0+','+f.mono.1+']'\"]\n"
             "[var name=t.vertical data=\"$'{'+f.vertical.size+'}'\"]\n"
             "[stop]\n");
  const VelmoraRun run = runVelmora("--headless --fixed-step --frames 2 " + game.str());
  ASSERT_EQ(run.status, 0) << run.err;
  // By name, each once: the IPA faces the set-up installs come in this order
  // among whatever else is there.
  const auto all = run.err.find("(<");
  ASSERT_NE(all, std::string::npos) << run.err;
  const std::string listed = run.err.substr(all, run.err.find(">)", all) - all);
  const auto gothic = listed.find("IPAGothic,"), mincho = listed.find("IPAMincho,"),
             proportional = listed.find("IPAPGothic");
  EXPECT_NE(gothic, std::string::npos) << listed;
  EXPECT_LT(gothic, mincho) << listed;
  EXPECT_LT(mincho, proportional) << listed;
  EXPECT_TRUE(run.logged("([2:IPAGothic,IPAMincho])")) << run.err;
  EXPECT_TRUE(run.logged("({0})")) << run.err;
}

}  // namespace
