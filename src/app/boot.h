#pragma once
// The start-up decisions that come before the main window: which archive
// holds the game data, the screen-saver launch modes, the save folder, and
// the text shown when the boot script cannot be loaded.

#include <map>
#include <string>

class CDynamicVariables;

// Caption and texts of the start-up error boxes, in UTF-8 (gameText
// converts them to the game's encoding).
extern const char* const kStartupErrorCaption;
extern const char* const kWindowCreationFailedText;

// The main archive: "<executable name>.pfs" in the game folder, else
// "root.pfs" there, else the executable itself (an archive appended to it).
std::string choosePackPath(const std::string& applicationPath, const std::string& gameFolder);

// Screen-saver launch modes, decided only when ini.ScreenSaver is set:
// "/p" (preview) ends the process at once; anything but "/s" shows the
// title text (settings request) and ends it; "/s" starts the game.
enum class ScreenSaverGate { Continue, Exit };
ScreenSaverGate screenSaverGate(const CDynamicVariables& store);

// The save folder from ini.SavePath and ini.SavePathCSIDL, made to exist
// (intermediate folders included; failures are ignored here and show up
// when saving). Empty ini.SavePath: the game folder, nothing created.
// VELMORA_SAVE_FOLDER, when set, comes before both (made when missing).
std::string resolveSaveFolder(const CDynamicVariables& store);

// The text of the box shown when the boot script could not be loaded:
// pack path and whether it opens, patch archives found, the folders and
// the boot script's name.
std::string bootFailureText(const std::string& packPath, const CDynamicVariables& store);
