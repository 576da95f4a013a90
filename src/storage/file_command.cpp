/*
 * Runs the script's file command by matching its text against the known names. A copy reads
 * through the pack-aware file, so a packed entry comes out as a loose file. A missing source or
 * uncreatable destination is logged and ends the copy.
 */
#include "storage/file_command.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/files.h"
#include "storage/folder_path.h"
#include "storage/game_text.h"
#include "storage/pack_file.h"
#include "storage/pack_index.h"
#include "storage/script_place.h"

namespace {

constexpr const char* kSourceMissing = "ファイルが見つかりません。";
constexpr const char* kDestinationFailed = "書き込み先ファイルが作成できません。";
constexpr std::size_t kCopyChunk = 0x100000;

// Logs "<script>(<line>): <explanation>".
void report(const TFileCommandLog& log, const char* explanation, const std::string& scriptFile, int line) {
  if (log) log(scriptPlace(scriptFile, line) + gameText(explanation));
}

void copyFile(const CFileCommandParameters& parameters, const std::string& scriptFile, int line,
              const TFileCommandLog& log) {
  CVelmoraPackFile source;
  // open returns true on failure. The source is tried first because "wb" would empty an existing
  // destination.
  if (source.open(parameters.src)) {
    report(log, kSourceMissing, scriptFile, line);
    return;
  }
  std::FILE* destination = createFileWithFolders(parameters.dst);
  if (!destination) {
    report(log, kDestinationFailed, scriptFile, line);
    return;
  }
  std::vector<char> chunk(kCopyChunk);
  // A packed source counts only its own entry; 0x280000 bytes go as 0x100000, 0x100000 and
  // 0x80000.
  long left = source.getSize();
  while (left > 0) {
    const std::size_t wanted = std::min<std::size_t>(chunk.size(), static_cast<std::size_t>(left));
    const std::size_t got = source.read(chunk.data(), wanted);
    // left falls only by what was read, so without this an empty read would loop forever.
    if (got == 0) break;
    std::fwrite(chunk.data(), 1, got, destination);
    left -= static_cast<long>(got);
  }
  std::fclose(destination);
}

}  // namespace

void runFileCommand(const CFileCommandParameters& parameters, const std::string& scriptFile, int line,
                    const TFileCommandLog& log) {
  if (parameters.command == "copy") {
    copyFile(parameters, scriptFile, line, log);
  } else if (parameters.command == "delete") {
    (void)platform::removeFile(parameters.target);  // a missing file is no problem of the script's
  } else if (parameters.command == "clear_cache") {
    clearPackCaches();
    // Files may have been added behind the engine's back as well.
    platform::forgetFolderListings();
  }
}

std::FILE* createFileWithFolders(std::string name) {
  // '/' is 0x2F, below the trail bytes of all three encodings, so replacing bytewise cannot break
  // a character.
  std::replace(name.begin(), name.end(), '/', '\\');
  createFoldersAlong(name, platform::textEncoding());
  return platform::openFile(name, "wb");
}
