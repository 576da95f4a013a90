/*
 * Checks how the text of system.ini becomes typed values in a CDynamicVariables store. Most tests
 * parse a string through configured(), while two go through readConfiguration() and a temporary
 * game folder. The last test exercises the store by itself, including reads of absent keys and of
 * keys held under another type.
 */
#include "config/configuration.h"

#include <gtest/gtest.h>

#include "config/dynamic_variables.h"
#include "config/ini.h"
#include "storage/pack_file.h"
#include "support/temp_folder.h"

namespace {

CDynamicVariables configured(const std::string& iniText) {
  CIni ini;
  ini.parse(iniText);
  CDynamicVariables store;
  applyConfiguration(ini, store);
  return store;
}

TEST(Configuration, DefaultsWithoutSystemIni) {
  const CDynamicVariables store = configured("");
  EXPECT_EQ(store.getInt("ini.Width"), 800);
  EXPECT_EQ(store.getInt("ini.Height"), 600);
  EXPECT_EQ(store.getString("ini.Boot"), "main.iet");
  EXPECT_EQ(store.getString("ini.Charset"), "Shift_JIS");
  EXPECT_EQ(store.getInt("ini.SavePathCSIDL"), -1);
  EXPECT_FALSE(store.getBool("ini.Resizable"));
  EXPECT_FALSE(store.getBool("ini.Frameless"));
  // Adding or removing a configuration key means changing this count. The loop then requires a
  // stored default for each key, even with empty ini text.
  EXPECT_EQ(configurationKeys().size(), 21u);
  for (const auto& key : configurationKeys()) EXPECT_TRUE(store.has(key.storeKey)) << key.storeKey;
}

TEST(Configuration, ValuesFromWindowsSection) {
  // WIDTH=1 under [OTHER] must not win: only the [WINDOWS] section supplies values.
  const CDynamicVariables store = configured(
      "[OTHER]\nWIDTH=1\n[WINDOWS]\nWIDTH=1280\nHEIGHT=720\nSIDECUT=true\nRESIZABLE=1\n"
      "BOOT=start.iet\nCHARSET=utf-8\nSAVEPATH=save\\slot\nSAVEPATH_CSIDL=0x1c\nSIDE_PICTURE=\n");
  EXPECT_EQ(store.getInt("ini.Width"), 1280);
  EXPECT_EQ(store.getInt("ini.Height"), 720);
  EXPECT_FALSE(store.getBool("ini.SideCut"));  // "true" is not a number
  EXPECT_TRUE(store.getBool("ini.Resizable"));
  EXPECT_EQ(store.getString("ini.Boot"), "start.iet");
  EXPECT_EQ(store.getString("ini.Charset"), "utf-8");
  EXPECT_EQ(store.getString("ini.SavePath"), "save\\slot");
  // The 0 also differs from the default of -1, which shows that the key was read.
  EXPECT_EQ(store.getInt("ini.SavePathCSIDL"), 0);  // atoi stops at the 'x'
  EXPECT_EQ(store.getString("ini.SidePicture"), "");
}

TEST(Configuration, EmptyValueKeepsNumberButEmptiesText) {
  // A number with nothing after the '=' falls back to its default, 800 here, but a text is taken
  // as given, so BOOT becomes empty instead of main.iet.
  const CDynamicVariables store = configured("[WINDOWS]\nWIDTH=\nBOOT=\n");
  EXPECT_EQ(store.getInt("ini.Width"), 800);
  EXPECT_EQ(store.getString("ini.Boot"), "");
}

TEST(Configuration, ReadsSystemIniFromGameFolder) {
  TempFolder game(true);
  // The lines end in CRLF, and HEIGHT is left out so that its default of 600 must fill in beside
  // the values read.
  game.write("system.ini", "[WINDOWS]\r\nWIDTH=640\r\nFIXED_ASPECT_RATIO=1\r\n");
  setPackPath("root.pfs");
  CDynamicVariables store;
  readConfiguration(store);
  EXPECT_EQ(store.getInt("ini.Width"), 640);
  EXPECT_TRUE(store.getBool("ini.FixedAspectRatio"));
  EXPECT_EQ(store.getInt("ini.Height"), 600);
}

TEST(Configuration, MissingSystemIniGivesDefaults) {
  TempFolder game(true);
  CDynamicVariables store;
  readConfiguration(store);
  EXPECT_EQ(store.getInt("ini.Width"), 800);
  EXPECT_EQ(store.getString("ini.Boot"), "main.iet");
}

TEST(DynamicVariables, TypedAccessAndDefaults) {
  CDynamicVariables store;
  store.setInt("n", 5);
  store.setString("t", "x");
  store.setMap("m", {{"a", "b"}});
  store.setBool("b", true);
  EXPECT_EQ(store.getInt("n"), 5);
  EXPECT_EQ(store.getString("t"), "x");
  EXPECT_EQ(store.getMap("m").at("a"), "b");
  EXPECT_TRUE(store.getBool("b"));
  EXPECT_EQ(store.getInt("absent"), 0);
  // A read with the wrong type gives that type's empty value, not a conversion of the 5.
  EXPECT_EQ(store.getString("n"), "");  // stored under another type
  store.setInt("n", 7);
  EXPECT_EQ(store.getInt("n"), 7);
}

}  // namespace
