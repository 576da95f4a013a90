#pragma once
// The save files of a game: the global file (saveg.dat: the already-read
// record and the g. variables) and the system file (system.dat: the s.
// variables), written when the g. variables changed or when forced, and
// read at start; save slots (any name, and autosave.dat) holding the whole
// game, written and loaded by the save, load and autosave commands, at
// click waits and on leaving through the window. Files live in the save
// folder and are replaced whole (platform/durable_file.h). A file that
// cannot be written or read is reported at level 1 with its name and the
// reason, and a file that cannot be read changes nothing. Main thread only.

#include <cstdint>
#include <cstddef>
#include <string>
#include <vector>

#include "save/save_file.h"
#include "script/engine_services.h"

class CStateParticipants;
class IInterpreter;
class IScriptBridge;

class CSaveService final : public ISaveService {
 public:
  CSaveService(IInterpreter& interpreter, const CStateParticipants& participants, IScriptBridge& bridge);

  void writeGlobals(bool forced) override;
  void loadGlobals() override;
  void writeAutosave() override;

  // A slot of this name (relative to the save folder), with or without the
  // backlog; true when it could not be written.
  bool saveSlot(const std::string& name, bool withBacklog);
  // Reads a save file of any type into the game; true when it could not.
  bool loadFile(const std::string& name);
  // The same for the bytes of a file of that name already read.
  bool loadBytes(const std::string& name, const std::uint8_t* data, std::size_t size);
  // On leaving through the window: the autosave as its mode says, and the
  // global files always.
  void exitAutosave();

 private:
  bool writeFile(const std::string& name, SaveFileType type, CTaggedArchive& archive);
  // Reads a file's bytes; a missing file is reported unless quiet.
  bool readBytes(const std::string& name, std::vector<std::uint8_t>& bytes, bool quietWhenMissing);
  bool decode(const std::string& name, const std::uint8_t* data, std::size_t size, CSaveFileContents& contents);
  bool restoreSlot(const std::string& name, CSaveFileContents& contents);
  bool readGlobal(const std::string& name, SaveFileType type);
  void report(const std::string& name, const char* doing, const std::string& reason);

  IInterpreter& interpreter_;
  const CStateParticipants& participants_;
  IScriptBridge& bridge_;
  // A slot is being restored: the commands it replays may not save or load
  // (a slot that loads itself would never end).
  bool restoring_ = false;
};
