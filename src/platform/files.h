#pragma once
// Files, folders and process paths.
//
// Names cross this layer in the game's text encoding (see setTextEncoding),
// as the engine holds them: '\' and '/' both separate, and a name may differ
// in letter case from the file on disk, because games are authored on a
// system whose file names are case-insensitive. Everything here runs on the
// main thread only. Failures follow the engine's convention: true = failed.

#include <cstdint>
#include <cstdio>
#include <string>

namespace platform {

// Encoding code of the names handed to this layer: 0 Shift_JIS, 1 EUC-JP,
// 2 UTF-8. Shift_JIS until the configuration says otherwise; it decides
// which '\' bytes are trail bytes and how names convert to UTF-8 on disk.
void setTextEncoding(int code);
int textEncoding();

// The one place where engine names become paths: '\' becomes '/' except
// where it is the trail byte of a double-byte character, the name is
// converted to UTF-8, and when the exact path does not exist each component
// is matched case-insensitively against its folder's listing (listings are
// cached, so a repeated miss stays cheap). A name that matches nothing comes
// back with only the separators and encoding converted; one that matches in
// part comes back with the matched folders in their on-disk case.
std::string nativePath(const std::string& name);

// A name as it is shown to a user: every separator a '/', still in the
// encoding of names.
std::string shownPath(const std::string& name);

// Opens a file with the C runtime's mode text ("rb", "wb", ...) after
// nativePath. For writing, an existing folder of another case is reused,
// and so is an existing file of another case; a new file keeps its name as
// given. Writing and appending forget the folder's cached listing.
// Returns nullptr on failure; the caller owns the stream and fcloses it.
std::FILE* openFile(const std::string& name, const char* mode);

// Forgets the cached folder listings (after files were added or removed
// behind the engine's back, or by the engine itself).
void forgetFolderListings();

// Full path of the running executable, in the game encoding.
std::string modulePath();

// Current directory. setCurrentDirectory returns true on failure.
std::string currentDirectory();
std::string nativeCurrentDirectory();  // byte for byte, as the system has it
[[nodiscard]] bool setCurrentDirectory(const std::string& folder);
[[nodiscard]] bool setNativeCurrentDirectory(const std::string& path);  // byte for byte

// Creates one folder (not its parents); true on failure, also when it exists.
[[nodiscard]] bool createDirectory(const std::string& folder);

// Removes a file; true on failure.
[[nodiscard]] bool removeFile(const std::string& name);

// Whether a folder of that name exists (after nativePath).
bool isDirectory(const std::string& name);
// The same for a path of the file system taken byte for byte (no encoding
// conversion, no letter-case matching), as a command line gives it.
bool isNativeDirectory(const std::string& path);

// Base folder for a Windows shell special-folder identifier (CSIDL):
// 0x00 and 0x10 the desktop folder, 0x05 the documents folder, 0x28 the home
// folder, every other value (known or not) the per-user data folder
// ($XDG_DATA_HOME, default ~/.local/share). Never empty.
std::string specialFolder(int csidl);

// The folder VELMORA_SAVE_FOLDER names; empty when it is not set. Save data then goes there in place
// of the game's own save folder: a read-only game, or a run that must not
// see the saves of another.
std::string saveFolderOverride();

// Modification time of a file as local time; true on failure.
struct FileTime {
  int year, month, day, hour, minute, second;
};
bool fileWriteTime(const std::string& name, FileTime& out);

// Writes UTF-8 text to the console (standard error), unbuffered.
void consoleWrite(const std::string& utf8);

}  // namespace platform
