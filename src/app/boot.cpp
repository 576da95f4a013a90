#include "app/boot.h"

#include <cstdio>

#include "config/dynamic_variables.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "storage/encoding.h"
#include "storage/folder_path.h"
#include "storage/file.h"
#include "storage/game_text.h"
#include "storage/pack_file.h"

// These const pointers are visible to other sources because boot.h, included above, declares them
// extern; without that declaration they would be local to this one.
const char* const kStartupErrorCaption = "起動エラー";
const char* const kWindowCreationFailedText =
    "ウィンドウの生成に失敗しました。\nデスクトップ解像度が低すぎることが原因の可能性があります。";

namespace {

bool canOpen(const std::string& name) {
  CFile file;
  // open returns a true value on failure, hence the inverted result.
  if (file.open(name)) return false;
  file.close();
  return true;
}

std::string joined(const std::string& folder, const std::string& name) {
  // An empty folder gives the bare name, as a leading backslash would point at the root of the
  // drive.
  return folder.empty() ? name : folder + "\\" + name;
}

// Text after the last separator and before the last '.' of that part.
std::string executableBaseName(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The dot is sought after the folders are cut off, so a dot in a folder name does not count:
  // "C:\a.b\demo.v2.exe" gives "demo.v2".
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

std::string choosePackPath(const std::string& applicationPath, const std::string& gameFolder) {
  const std::string named = joined(gameFolder, executableBaseName(applicationPath) + ".pfs");
  if (canOpen(named)) return named;
  const std::string root = joined(gameFolder, "root.pfs");
  if (canOpen(root)) return root;
  // Returned without a probe, so a caller learns that it holds no archive only when loading it.
  return applicationPath;
}

ScreenSaverGate screenSaverGate(const CDynamicVariables& store) {
  if (!store.getBool("ini.ScreenSaver")) return ScreenSaverGate::Continue;
  const auto arguments = store.getMap("ApplicationArguments");
  // Tested before "s", so a launch with both switches still exits.
  if (arguments.count("p") || arguments.count("P")) return ScreenSaverGate::Exit;
  if (!arguments.count("s") && !arguments.count("S")) {
    platform::messageBox(store.getString("ini.ScreenSaverTitle"), "", platform::MB_OK);
    return ScreenSaverGate::Exit;
  }
  return ScreenSaverGate::Continue;
}

std::string resolveSaveFolder(const CDynamicVariables& store) {
  if (std::string chosen = platform::saveFolderOverride(); !chosen.empty()) {
    (void)platform::createDirectory(chosen);  // an existing folder is no failure
    return chosen;
  }
  const std::string gameFolder = store.getString("GameDataPath");
  const std::string savePath = store.getString("ini.SavePath");
  if (savePath.empty()) return gameFolder;

  const int32_t csidl = store.getInt("ini.SavePathCSIDL");
  const std::string base = csidl < 0 ? gameFolder : platform::specialFolder(csidl);
  const std::string folder = base + "\\" + savePath;

  // Create every folder on the way to a probe file, then the probe itself.
  std::string probe = folder + "\\dummy";
  for (char& c : probe) {
    if (c == '/') c = '\\';
  }
  // A folder that exists already is no failure; the probe below tells
  // whether the whole path can be written.
  createFoldersAlong(probe, platform::textEncoding());
  if (std::FILE* file = platform::openFile(probe, "wb")) {
    std::fclose(file);
    (void)platform::removeFile(probe);  // only a probe
  }
  return folder;
}

std::string bootFailureText(const std::string& packPath, const CDynamicVariables& store) {
  std::string text = gameText("起動スクリプトの読み込みに失敗しました。\n\nパックファイルパス: ");
  text += platform::shownPath(packPath);
  // <OK> only for an archive whose index could be read.
  text += CVelmoraPackFile().loadMainIndex(packPath) ? " <NG>" : " <OK>";
  text += gameText("\nパッチファイル状況: ");
  // Gaps do not end the search. For "root.pfs", n = 7 tries "root.pfs.007" and lists it as "7".
  for (int n = 0; n <= 999; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, ".%03d", n);
    if (canOpen(packPath + name)) text += std::to_string(n) + " ";
  }
  // The paths are shown as the system writes them.
  text += gameText("\nホームディレクトリ: ") + platform::shownPath(store.getString("GameDataPath"));
  text += gameText("\nセーブディレクトリ: ") + platform::shownPath(store.getString("SaveDataPath"));
  text += gameText("\n起動スクリプトパス: ") + platform::shownPath(store.getString("ini.Boot"));
  text += "\n";
  return text;
}
