/*
 * Loads the entry list of an archive through the engine's reader, describes the damage found on
 * the way and writes entries out as files. readPackEntries comes first, because it has the reader
 * fill the shared CPackIndex, which reportArchiveDamage then queries. Problems with single entries
 * are added to the caller's list and do not stop the work; only an archive that cannot be read at
 * all ends it with an error.
 */
#include "pack/pack_extract.h"

#include <fstream>
#include <system_error>

#include "platform/shown_bytes.h"
#include "storage/pack_format.h"
#include "storage/pack_index.h"

namespace {

// The relative path an entry name stands for; empty when it is not safe.
std::filesystem::path safeRelativePath(const std::string& name) {
  // Builds the path part by part and gives it up whole at the first bad part: "image\bg.png"
  // becomes image/bg.png, while "image\..\bg.png" gives an empty path.
  std::filesystem::path path;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = name.find(kPackEntrySeparator, begin);
    const std::string part = name.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    // The empty part covers an empty name as well as a leading, doubled or trailing separator. A
    // '/' has to be refused before the append below, since `/=` with an absolute path drops
    // everything gathered so far.
    if (part.empty() || part == "." || part == ".." || part.find('/') != std::string::npos ||
        part.find('\0') != std::string::npos)
      return {};
    path /= part;
    if (end == std::string::npos) return path;
    begin = end + 1;
  }
}

std::string shortage(const std::string& name, std::uint64_t held, std::uint64_t declared) {
  return "'" + shownBytes(name) + "': the archive holds only " + std::to_string(held) + " of its " +
         std::to_string(declared) + " bytes";
}

}  // namespace

// Checks for a missing file and a non-file first, so that the reader's plain failure can be
// reported as an unreadable index.
bool readPackEntries(const std::string& archive, bool withPatches, CPackFile::TEntryList& entries, std::string& error) {
  entries.clear();
  std::error_code failure;
  if (!std::filesystem::exists(archive, failure)) {
    error = "cannot open '" + archive + "': no such file";
    return true;
  }
  if (!std::filesystem::is_regular_file(archive, failure)) {
    error = "'" + archive + "' is not a file";
    return true;
  }
  CVelmoraPackFile reader;
  const bool failed = withPatches ? reader.listEntries(archive, entries) : reader.loadIndex(archive, true);
  if (failed) {
    error = "'" + shownBytes(archive) + "' is not a pack archive (no readable index)";
    return true;
  }
  // loadIndex leaves its result in the shared index instead of returning it, so the entries are
  // copied from there; listEntries has already filled them.
  if (!withPatches) {
    const CPackIndex::TEntries* index = CPackIndex::instance().find(archive);
    if (index) entries.assign(index->begin(), index->end());
  }
  return false;
}

bool reportArchiveDamage(const std::string& archive, const CPackFile::TEntryList& entries,
                         std::vector<std::string>& problems) {
  const std::size_t before = problems.size();
  const CPackIndex& index = CPackIndex::instance();
  // Number -1 stands for the archive itself, so one loop covers it and each possible patch.
  for (int number = -1; number < kPackPatchCount; ++number) {
    const std::string file = number < 0 ? archive : patchArchiveName(archive, number);
    if (const auto* table = index.shortTable(file))
      problems.push_back("'" + shownBytes(file) + "': its index announces " + std::to_string(table->first) +
                         " entries but holds only " + std::to_string(table->second));
  }
  for (const auto& [name, header] : entries)
    if (const std::uint32_t* declared = index.declaredSize(header.archiveName, name))
      problems.push_back("'" + shownBytes(header.archiveName) + "': " + shortage(name, header.size, *declared));
  return problems.size() != before;
}

bool extractPackEntries(const CPackFile::TEntryList& entries, const std::filesystem::path& folder,
                        std::vector<std::string>& problems) {
  // The list may already hold lines from the caller, so success is judged by growth, not by
  // emptiness.
  const std::size_t before = problems.size();
  std::vector<char> chunk(1 << 20);
  for (const auto& [name, header] : entries) {
    const std::filesystem::path relative = safeRelativePath(name);
    if (relative.empty()) {
      problems.push_back("'" + shownBytes(name) + "': refused, the name would leave the output folder");
      continue;
    }
    CVelmoraPackFile entry;
    if (entry.openEntry(name, header)) {
      problems.push_back("'" + shownBytes(name) + "': cannot open '" + header.archiveName + "'");
      continue;
    }
    const std::filesystem::path target = folder / relative;
    std::error_code failure;
    std::filesystem::create_directories(target.parent_path(), failure);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    // Tests the folder and the file together: if the folders could not be made, the entry counts
    // as failed.
    if (failure || !out) {
      problems.push_back("'" + shownBytes(name) + "': cannot create '" + target.string() + "'");
      continue;
    }
    std::uint64_t written = 0;
    for (std::size_t got; (got = entry.read(chunk.data(), chunk.size())) > 0;) {
      out.write(chunk.data(), static_cast<std::streamsize>(got));
      written += got;
    }
    // Closing flushes the buffered bytes, so a full disk may show only now; the stream has to be
    // tested after this, not before.
    out.close();
    if (!out) {
      problems.push_back("'" + shownBytes(name) + "': cannot write '" + target.string() + "'");
    } else if (written != header.size) {
      problems.push_back(shortage(name, written, header.size));
    }
  }
  return problems.size() != before;
}
