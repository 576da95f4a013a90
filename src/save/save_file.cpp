/*
 * Wraps a finished archive in the bytes of a save file and unwraps it again. Encoding puts an
 * eight-byte header before the archive. Decoding checks size, magic bytes, type letter, version
 * and tag table in that order and stops at the first failure, so that each check can rely on the
 * ones before it; the caller's contents are filled after the last one has passed.
 */
#include "save/save_file.h"

#include <cstring>

#include "storage/memory.h"
#include "storage/tagged_archive.h"

namespace {

// Three magic bytes, one type letter and four version bytes.
constexpr std::size_t kHeaderSize = 8;

// Put together byte by byte, so neither alignment nor the host's byte order matters: E8 03 00 00
// gives 1000.
std::uint32_t wordAt(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

bool knownType(std::uint8_t letter) {
  return letter == static_cast<std::uint8_t>(SaveFileType::Global) ||
         letter == static_cast<std::uint8_t>(SaveFileType::System) ||
         letter == static_cast<std::uint8_t>(SaveFileType::Slot);
}

// The tag table is whole and every field it names starts inside the data
// behind it.
bool tagTableDamaged(const std::uint8_t* archive, std::size_t size) {
  if (size == 0) return false;  // a file of its header alone holds nothing
  if (size < 4) return true;
  const std::uint64_t count = wordAt(archive);
  // A four-byte count, then eight bytes per entry with the position in the second four. One entry
  // ends the table at 12, so in an archive of 20 bytes positions 12 to 19 pass. 64 bits keep a
  // huge count from wrapping round.
  const std::uint64_t tableEnd = 4 + count * 8;
  if (tableEnd > size) return true;
  for (std::uint64_t entry = 0; entry < count; ++entry) {
    const std::uint32_t position = wordAt(archive + 4 + entry * 8 + 4);
    if (position < tableEnd || position >= size) return true;
  }
  return false;
}

}  // namespace

std::vector<std::uint8_t> encodeSaveFile(SaveFileType type, CTaggedArchive& archive) {
  std::vector<std::uint8_t> bytes = {'B', 'O', 'W', static_cast<std::uint8_t>(type)};
  const auto version = static_cast<std::uint32_t>(kSaveDataVersion);
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(version >> shift));
  // An archive without a buffer gives a file of its header alone, which decodeSaveFile accepts.
  if (const std::shared_ptr<CMemory> stream = archive.buffer()) {
    bytes.insert(bytes.end(), stream->data(), stream->data() + stream->size());
  }
  return bytes;
}

bool decodeSaveFile(const std::uint8_t* data, std::size_t size, CSaveFileContents& contents, std::string& reason) {
  if (size < kHeaderSize) {
    reason = "shorter than its header";
    return true;
  }
  if (std::memcmp(data, "BOW", 3) != 0) {
    reason = "not a save file (no BOW header)";
    return true;
  }
  if (!knownType(data[3])) {
    reason = "unknown type letter " + std::to_string(data[3]);
    return true;
  }
  const auto version = static_cast<std::int32_t>(wordAt(data + 4));
  // Integer division: 1099 gives 10 and passes, 1100 gives 11 and is refused.
  if (version / 100 != kSaveDataVersion / 100) {
    reason = "unsupported version " + std::to_string(version);
    return true;
  }
  if (tagTableDamaged(data + kHeaderSize, size - kHeaderSize)) {
    reason = "damaged data";
    return true;
  }
  contents.type = static_cast<SaveFileType>(data[3]);
  contents.version = version;
  // A copy, so the caller's bytes need not outlive this call.
  contents.stream = std::make_shared<CMemory>(size - kHeaderSize);
  std::memcpy(contents.stream->data(), data + kHeaderSize, size - kHeaderSize);
  return false;
}
