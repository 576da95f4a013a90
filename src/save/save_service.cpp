#include "save/save_service.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "config/dynamic_variables.h"
#include "platform/durable_file.h"
#include "platform/files.h"
#include "script/interpreter.h"
#include "script/state_participant.h"
#include "script/var_save_folder.h"
#include "script/velmora_variables.h"
#include "storage/encoding.h"
#include "storage/folder_path.h"
#include "storage/memory.h"
#include "storage/tagged_archive.h"

namespace {

constexpr const char* kGlobalFile = "saveg.dat";
constexpr const char* kSystemFile = "system.dat";
constexpr const char* kAutosaveFile = "autosave.dat";
// The interpreter's position in a slot.
constexpr std::uint32_t kPositionTag = 3;

// The save folder made current for as long as it lives, as the var
// functions enter it.
class CInSaveFolder : public CVarSaveFolder {
 public:
  CInSaveFolder()
      : CVarSaveFolder(CDynamicVariables::instance().getString("SaveDataPath"),
                       CDynamicVariables::instance().getString("GameDataPath")) {}
};

// True on failure, with the cause in error. After a read error bytes may hold the part that was
// read, so the caller must not use it.
bool readWhole(const std::string& name, std::vector<std::uint8_t>& bytes, int& error) {
  std::FILE* file = platform::openFile(name, "rb");
  if (!file) {
    // Taken at once, before another library call can change errno.
    error = errno;
    return true;
  }
  std::uint8_t chunk[65536];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  // fread returns 0 both at the end of the file and on an error; only ferror tells them apart, and
  // it has to be asked before the file is closed.
  const bool failed = std::ferror(file) != 0;
  error = failed ? EIO : 0;
  std::fclose(file);
  return failed;
}

}  // namespace

CSaveService::CSaveService(IInterpreter& interpreter, const CStateParticipants& participants, IScriptBridge& bridge)
    : interpreter_(interpreter), participants_(participants), bridge_(bridge) {}

void CSaveService::report(const std::string& name, const char* doing, const std::string& reason) {
  interpreter_.log(LOG_ERROR, std::string("save file ") + name + " cannot be " + doing + ": " + reason);
}

bool CSaveService::writeFile(const std::string& name, SaveFileType type, CTaggedArchive& archive) {
  archive.finish();
  const std::vector<std::uint8_t> bytes = encodeSaveFile(type, archive);
  const CInSaveFolder folder;
  if (folder.failed()) {
    report(name, "written", "the save folder cannot be entered");
    return true;
  }
  createFoldersAlong(name, interpreter_.encoding());
  std::string reason;
  if (platform::replaceFileDurably(name, bytes.data(), bytes.size(), reason)) {
    report(name, "written", reason);
    return true;
  }
  return false;
}

bool CSaveService::readBytes(const std::string& name, std::vector<std::uint8_t>& bytes, bool quietWhenMissing) {
  int error = 0;
  const CInSaveFolder folder;
  if (!folder.failed() && !readWhole(name, bytes, error)) return false;
  if (!(quietWhenMissing && (folder.failed() || error == ENOENT))) {
    report(name, "read", folder.failed() ? "the save folder cannot be entered" : std::strerror(error));
  }
  return true;
}

bool CSaveService::decode(const std::string& name, const std::uint8_t* data, std::size_t size,
                          CSaveFileContents& contents) {
  std::string reason;
  if (!decodeSaveFile(data, size, contents, reason)) return false;
  report(name, "read", reason);
  return true;
}

// The one dirty flag decides for both files: when it is clear and the write is not forced, neither
// is written.
void CSaveService::writeGlobals(bool forced) {
  CVelmoraVariables& variables = interpreter_.variables();
  if (!forced && !variables.isDirty()) return;
  CTaggedArchive global;
  participants_.write(global, SaveSection::GlobalFile);
  // Cleared whether or not the disk took it: a failure is reported, and
  // the next change or forced write tries again.
  variables.setDirty(false);
  (void)writeFile(kGlobalFile, SaveFileType::Global, global);
  // Written even if the global file failed, as the two do not depend on each other.
  CTaggedArchive system;
  participants_.write(system, SaveSection::SystemFile);
  (void)writeFile(kSystemFile, SaveFileType::System, system);
}

bool CSaveService::readGlobal(const std::string& name, SaveFileType type) {
  std::vector<std::uint8_t> bytes;
  CSaveFileContents contents;
  // A missing global file is a first run.
  if (readBytes(name, bytes, true) || decode(name, bytes.data(), bytes.size(), contents)) return true;
  // The header decides, not the name: a slot file renamed to saveg.dat is refused here, before the
  // participants read from it.
  if (contents.type != type) {
    report(name, "read", std::string("it holds type ") + static_cast<char>(contents.type) + ", not " +
                             static_cast<char>(type));
    return true;
  }
  CTaggedArchive archive;
  archive.attach(contents.stream);
  participants_.read(archive, type == SaveFileType::Global ? SaveSection::GlobalFile : SaveSection::SystemFile);
  bridge_.loaded(name);
  return false;
}

void CSaveService::loadGlobals() {
  (void)readGlobal(kGlobalFile, SaveFileType::Global);
  (void)readGlobal(kSystemFile, SaveFileType::System);
}

bool CSaveService::saveSlot(const std::string& name, bool withBacklog) {
  if (restoring_) {
    report(name, "written", "a saved game is being loaded");
    return true;
  }
  bridge_.saving(name);
  CTaggedArchive archive;
  interpreter_.saveState(archive, withBacklog);
  return writeFile(name, SaveFileType::Slot, archive);
}

void CSaveService::writeAutosave() { (void)saveSlot(kAutosaveFile, false); }

void CSaveService::exitAutosave() {
  // A game that finished wrote its globals as it did.
  if (interpreter_.state() == IInterpreter::STATE_QUITTING) return;
  if (interpreter_.autosaveMode() != 0) (void)saveSlot(kAutosaveFile, true);
  // Whatever the autosave: what was read and the g. variables changed
  // since the last click wait are not lost with the window.
  writeGlobals(true);
}

bool CSaveService::restoreSlot(const std::string& name, CSaveFileContents& contents) {
  CTaggedArchive archive;
  archive.attach(contents.stream);
  // Every slot holds its position: without one there is no game to go on
  // with.
  if (archive.tagTable().find(kPositionTag) == archive.tagTable().end()) {
    report(name, "read", "damaged data (no position)");
    return true;
  }
  // The game as it is, to go back to when the slot turns out damaged
  // half way through: a slot is shown whole or not at all.
  CTaggedArchive before;
  interpreter_.saveState(before, true);
  before.finish();
  restoring_ = true;
  interpreter_.restoreState(archive);
  restoring_ = false;
  if (archive.missedReads() == 0) return false;
  report(name, "read", "damaged data");
  CTaggedArchive back;
  back.attach(before.buffer());
  restoring_ = true;
  interpreter_.restoreState(back);
  restoring_ = false;
  return true;
}

bool CSaveService::loadFile(const std::string& name) {
  std::vector<std::uint8_t> bytes;
  // loadBytes runs only if the read succeeded; a missing file is reported here, unlike at start.
  return readBytes(name, bytes, false) || loadBytes(name, bytes.data(), bytes.size());
}

bool CSaveService::loadBytes(const std::string& name, const std::uint8_t* data, std::size_t size) {
  if (restoring_) {
    report(name, "read", "a saved game is being loaded");
    return true;
  }
  CSaveFileContents contents;
  if (decode(name, data, size, contents)) return true;
  if (contents.type == SaveFileType::Slot) {
    if (restoreSlot(name, contents)) return true;
  } else {
    CTaggedArchive archive;
    archive.attach(contents.stream);
    participants_.read(archive, contents.type == SaveFileType::Global ? SaveSection::GlobalFile : SaveSection::SystemFile);
  }
  bridge_.loaded(name);
  return false;
}
