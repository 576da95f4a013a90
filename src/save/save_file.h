#pragma once
// The layout every save file shares: the bytes "BOW", a type letter, the
// signed 32-bit little-endian version of the save data, then one tagged
// archive. The global file holds the already-read record and the g.
// variables, the system file the s. variables, a save slot a whole game.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMemory;
class CTaggedArchive;

enum class SaveFileType : char {
  Global = 'G',
  System = 'X',
  Slot = 'S',
};

// The version written; a reader takes 1000 to 1099.
constexpr std::int32_t kSaveDataVersion = 1000;

// The file's bytes around the finished archive.
std::vector<std::uint8_t> encodeSaveFile(SaveFileType type, CTaggedArchive& archive);

// What a read file holds.
struct CSaveFileContents {
  SaveFileType type = SaveFileType::Slot;
  std::int32_t version = 0;
  std::shared_ptr<CMemory> stream;  // the archive after the header
};

// Checks the header and the archive's tag table; true, with the reason in
// reason, when the bytes are not a save file this engine reads.
bool decodeSaveFile(const std::uint8_t* data, std::size_t size, CSaveFileContents& contents, std::string& reason);
