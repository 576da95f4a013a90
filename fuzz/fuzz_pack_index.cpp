// Loads arbitrary bytes as a pack archive, lists its entries and reads each
// one through the engine's file interface as the engine does (its size,
// then the whole entry into memory): no entry may reach past the file, and
// no read may go past the entry.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "storage/pack_file.h"
#include "storage/pack_index.h"
#include "storage/whole_file.h"

namespace {

const std::string& archivePath() {
  static const std::string path = [] {
    std::random_device random;
    return (std::filesystem::temp_directory_path() /
            ("velmora-fuzz-pack-index-" + std::to_string(random()) + ".pfs"))
        .string();
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = archivePath();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  clearPackCaches();
  setPackPath(path);

  CVelmoraPackFile file;
  // As a patch first, so that listing finds it loaded and does not look for
  // patches of its own on every run.
  // Whether the index reads or not, nothing may go wrong.
  static_cast<void>(file.loadIndex(path, true));
  CPackFile::TEntryList entries;
  static_cast<void>(file.listEntries(path, entries));

  std::vector<char> buffer(4096);
  for (const auto& [name, header] : entries) {
    if (std::uint64_t{header.offset} + header.size > size) __builtin_trap();
    if (file.openEntry(name, header)) continue;
    if (file.getSize() != static_cast<long>(header.size)) __builtin_trap();
    std::vector<std::uint8_t> whole;
    if (readWholeFile(file, whole) || whole.size() != header.size) __builtin_trap();
    file.seek(0, CFile::kFromStart);
    std::size_t total = 0;
    for (std::size_t got; (got = file.read(buffer.data(), buffer.size())) > 0;) total += got;
    if (total > size || total > header.size) __builtin_trap();
    file.seek(-1, CFile::kFromEnd);
    file.seek(static_cast<long>(header.size) / 2, CFile::kFromCurrent);
    file.seek(-static_cast<long>(header.size), CFile::kFromCurrent);
    if (file.tell() > static_cast<long>(header.size)) __builtin_trap();
    file.read(buffer.data(), buffer.size());
    // The lookup by name finds the entry as well (unless a loose file shadows
    // it). Only names that stay below the current folder are tried, so that
    // no device or pipe elsewhere gets opened.
    const bool relative = !name.empty() && name[0] != '\\' && name[0] != '/' && name.find("..") == std::string::npos;
    if (relative && name.find('/') == std::string::npos && file.open(name)) __builtin_trap();
  }
  std::filesystem::remove(path);
  return 0;
}
