// file_exist, file_crc.

#include <array>
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "script/var_call.h"
#include "script/var_save_folder.h"
#include "storage/file.h"
#include "storage/file_factory.h"

namespace {

constexpr std::size_t kCrcBlock = 1 << 20;

std::shared_ptr<CFile> newFile(CVarCall& call) {
  CFileFactory plain;
  CFileFactory* factory = call.context().files ? call.context().files : &plain;
  return factory->create();
}

// Built once, at the first call, and shared afterwards. Each entry is what 8 single-bit steps make
// of that byte, so varFileCrc can take a whole byte per step.
const std::array<std::uint32_t, 256>& crcTable() {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> built{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;  // 0x04C11DB7 reflected
      built[n] = c;
    }
    return built;
  }();
  return table;
}

}  // namespace

void varFileExist(CVarCall& call) {
  const std::string file = call.text("file");
  std::shared_ptr<CFile> handle = newFile(call);
  bool failed = true;
  if (call.flag("save")) {
    // The folder is left again at the end of this block. open returns true on failure, and is not
    // tried when the save folder could not be entered.
    CVarSaveFolder folder(call.context());
    failed = folder.failed() || handle->open(file);
  } else {
    failed = handle->open(file);
  }
  handle->close();
  call.setInt(call.name(), failed ? 0 : 1);
}

void varFileCrc(CVarCall& call) {
  std::shared_ptr<CFile> handle = newFile(call);
  if (handle->open(call.text("file"))) {
    call.setString(call.name(), std::string());
    return;
  }
  const auto& table = crcTable();
  // The register runs on from block to block, so the block size does not change the result. An
  // empty file gives 0.
  std::uint32_t crc = 0xFFFFFFFFu;
  std::vector<unsigned char> block(kCrcBlock);
  for (std::size_t count; (count = handle->read(block.data(), block.size())) != 0;)
    for (std::size_t i = 0; i < count; ++i) crc = table[(crc ^ block[i]) & 0xFF] ^ (crc >> 8);
  handle->close();
  crc ^= 0xFFFFFFFFu;
  // No zeros are added in front: a CRC of 0x0000ABCD is stored as "abcd", or as "0xABCD" with both
  // flags.
  const char* format = call.flag("zerox") ? (call.flag("caps") ? "0x%" PRIX32 : "0x%" PRIx32) : (call.flag("caps") ? "%" PRIX32 : "%" PRIx32);
  char text[16];
  std::snprintf(text, sizeof text, format, crc);
  call.setString(call.name(), text);
}
