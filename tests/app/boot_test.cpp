/*
 * Pins down the decisions made around starting a game: which archive is opened, which folder takes
 * the saves, whether a screen-saver launch goes on or ends, and what the failure text lists. The
 * inputs are a variable store filled by hand and a temporary folder with a bare minimum of files,
 * so no engine is started. The text encoding and the XDG_DATA_HOME environment variable belong to
 * the whole process, so the tests that depend on them set them first.
 */
#include "app/boot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "config/dynamic_variables.h"
#include "platform/files.h"
#include "storage/encoding.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(PackPath, ExecutableNamedArchiveWinsOverRoot) {
  TempFolder game;
  const std::string exe = game.str() + "/mygame";
  // The folder fills up step by step: with no archive the executable's own path comes back, then
  // root.pfs is chosen, then mygame.pfs although root.pfs is still there.
  EXPECT_EQ(choosePackPath(exe, game.str()), exe);
  game.write("root.pfs", "pf0");
  EXPECT_EQ(choosePackPath(exe, game.str()), game.str() + "\\root.pfs");
  game.write("mygame.pfs", "pf0");
  EXPECT_EQ(choosePackPath(exe, game.str()), game.str() + "\\mygame.pfs");
}

TEST(PackPath, ExtensionOfExecutableIsReplaced) {
  TempFolder game;
  game.write("Game.pfs", "pf0");
  EXPECT_EQ(choosePackPath(game.str() + "/Game.exe", game.str()), game.str() + "\\Game.pfs");
}

TEST(SaveFolder, EmptySavePathIsGameFolder) {
  CDynamicVariables store;
  store.setString("GameDataPath", "/some/game");
  store.setString("ini.SavePath", "");
  EXPECT_EQ(resolveSaveFolder(store), "/some/game");
}

TEST(SaveFolder, CreatesIntermediateFoldersUnderGameFolder) {
  TempFolder game;
  CDynamicVariables store;
  store.setString("GameDataPath", game.str());
  store.setString("ini.SavePath", "save\\slot");
  // With -1 the relative path stays under GameDataPath; the shell folder test passes 0x1A and
  // lands under the data home instead.
  store.setInt("ini.SavePathCSIDL", -1);
  EXPECT_EQ(resolveSaveFolder(store), game.str() + "\\save\\slot");
  EXPECT_TRUE(fs::is_directory(game.path() / "save" / "slot"));
  EXPECT_FALSE(fs::exists(game.path() / "save" / "slot" / "dummy"));
}

TEST(SaveFolder, ShellFolderBaseMapsToDataHome) {
  TempFolder home;
  const char* previous = std::getenv("XDG_DATA_HOME");
  // Copied at once, because setenv may invalidate the pointer that getenv returned.
  const std::string saved = previous ? previous : "";
  setenv("XDG_DATA_HOME", home.str().c_str(), 1);
  CDynamicVariables store;
  store.setString("GameDataPath", "/unused");
  store.setString("ini.SavePath", "Maker/Title");
  store.setInt("ini.SavePathCSIDL", 0x1A);
  const std::string folder = resolveSaveFolder(store);
  EXPECT_EQ(folder, home.str() + "\\Maker/Title");
  EXPECT_TRUE(fs::is_directory(home.path() / "Maker" / "Title"));
  // The null test, not the copy, tells an unset variable from one set to empty.
  if (previous) setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
}

struct GateCase {
  const char* name;
  bool screenSaver;
  std::map<std::string, std::string> arguments;
  ScreenSaverGate expected;
};

class Gate : public testing::TestWithParam<GateCase> {};

TEST_P(Gate, Decides) {
  CDynamicVariables store;
  store.setBool("ini.ScreenSaver", GetParam().screenSaver);
  store.setString("ini.ScreenSaverTitle", "settings");
  store.setMap("ApplicationArguments", GetParam().arguments);
  EXPECT_EQ(screenSaverGate(store), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Gate,
    testing::Values(GateCase{"NotAScreenSaver", false, {{"p", "1"}}, ScreenSaverGate::Continue},
                    GateCase{"Start", true, {{"s", ""}}, ScreenSaverGate::Continue},
                    GateCase{"StartUpper", true, {{"S", ""}}, ScreenSaverGate::Continue},
                    GateCase{"Preview", true, {{"p", "123"}}, ScreenSaverGate::Exit},
                    GateCase{"PreviewWinsOverStart", true, {{"P", ""}, {"s", ""}}, ScreenSaverGate::Exit},
                    GateCase{"Settings", true, {{"c:123", ""}}, ScreenSaverGate::Exit},
                    GateCase{"NoArguments", true, {}, ScreenSaverGate::Exit}),
    [](const testing::TestParamInfo<GateCase>& info) { return std::string(info.param.name); });

TEST(BootFailure, ListsPackPatchesAndFolders) {
  TempFolder game;
  platform::setTextEncoding(ENCODING_UTF8);
  const std::string pack = game.str() + "/root.pfs";
  // The explicit length keeps the zero bytes, at the first of which a plain C string would end: 7
  // bytes, the signature and a count of no entries.
  game.write("root.pfs", std::string("pf0\0\0\0\0", 7));
  game.write("root.pfs.001", "pf0");
  // The gap after 001 shows that patches are not counted up one by one: 12 must be listed although
  // 2 to 11 do not exist.
  game.write("root.pfs.012", "pf0");
  CDynamicVariables store;
  store.setString("GameDataPath", "/g");
  store.setString("SaveDataPath", "/g/save");
  store.setString("ini.Boot", "main.iet");
  EXPECT_EQ(bootFailureText(pack, store),
            "起動スクリプトの読み込みに失敗しました。\n\nパックファイルパス: " + pack +
                " <OK>\nパッチファイル状況: 1 12 \nホームディレクトリ: /g\nセーブディレクトリ: /g/save\n"
                "起動スクリプトパス: main.iet\n");
  EXPECT_NE(bootFailureText(game.str() + "/none.pfs", store).find("none.pfs <NG>\n"), std::string::npos);
  platform::setTextEncoding(ENCODING_SHIFT_JIS);
  EXPECT_EQ(bootFailureText(pack, store).rfind("\x8b\x4e", 0), 0u);  // 起 in Shift_JIS
}

}  // namespace
