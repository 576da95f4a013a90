/*
 * Collects the files of a folder and writes them as a pack archive, either into a file of its own
 * or behind a copy of a program. An archive is its index followed by the contents of the inputs in
 * the same order. The index holds offsets that depend on its own length, so the stream version of
 * writePackArchive builds it twice: once to measure it, once with the real offsets. The two
 * file-level functions wrap that one and remove their output on failure. Functions returning bool
 * give true on failure and set `error`.
 */
#include "pack/pack_writer.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <map>
#include <system_error>
#include <utility>

#include "storage/pack_file.h"
#include "storage/pack_format.h"
#include "storage/tagged_archive.h"

namespace {

constexpr std::uint64_t kMaxOffset = std::numeric_limits<std::uint32_t>::max();

// Stores a number as four bytes, lowest first, whatever the machine's byte order: 258 becomes 2,
// 1, 0, 0.
std::string word(std::uint32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
  return bytes;
}

// One index record. `offset` stays 0 during the measuring pass, and `size` is the length found
// then, which copyInto later holds the file to.
struct CPlacedEntry {
  std::string name;
  std::uint32_t offset;
  std::uint32_t size;
};

// Records have a fixed length, with the name filled up with zero bytes. `resize` would cut a
// longer name without notice, so writePackArchive refuses those beforehand and leaves room for at
// least one zero.
std::string pf0Index(const std::vector<CPlacedEntry>& entries) {
  std::string bytes(kPackVersionMarks[0]);
  bytes += word(static_cast<std::uint32_t>(entries.size()));
  for (const CPlacedEntry& entry : entries) {
    std::string name = entry.name;
    name.resize(kPf0NameSize, '\0');
    bytes += name + word(entry.offset) + word(entry.size);
  }
  return bytes;
}

// The tagged index of "pf1" to "pf3", scrambled for "pf3", behind its mark
// and size. Its length does not depend on the offsets.
std::string taggedIndex(const std::vector<CPlacedEntry>& entries, const CPackOptions& options) {
  CTaggedArchive archive(true);
  if (options.version == 1) {
    // The map orders records by name, whatever the order of `entries`, and would merge equal
    // names; writePackArchive has refused duplicates by then.
    std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> index;
    for (const CPlacedEntry& entry : entries) index[entry.name] = {entry.offset, entry.size};
    archive.write(0, index);
  } else {
    // The reader puts the archive's own name in place of the stored one.
    std::map<std::string, CPackFile::CHeader> index;
    for (const CPlacedEntry& entry : entries)
      index[entry.name] = CPackFile::CHeader(std::string(), entry.offset, entry.size);
    archive.write(0, index);
  }
  archive.finish();
  const auto buffer = archive.buffer();
  std::string bytes(reinterpret_cast<const char*>(buffer->data()), buffer->size());
  if (options.version == 3)
    scramblePackIndex(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size(), options.key);
  return std::string(kPackVersionMarks[options.version]) + word(static_cast<std::uint32_t>(bytes.size())) + bytes;
}

std::string indexBytes(const std::vector<CPlacedEntry>& entries, const CPackOptions& options) {
  return options.version == 0 ? pf0Index(entries) : taggedIndex(entries, options);
}

// Copies exactly `size` bytes, since the index already promises that many and later entries are
// placed right behind. A file that has become shorter is an error; bytes added to it since
// measuring are not copied. An empty file is opened but not read.
bool copyInto(std::ostream& out, const CPackInput& input, std::uint32_t size, std::string& error) {
  std::ifstream in(input.source, std::ios::binary);
  if (!in) {
    error = "cannot read '" + input.source.string() + "'";
    return true;
  }
  std::vector<char> chunk(1 << 20);
  std::uint64_t left = size;
  while (left > 0) {
    const auto wanted = static_cast<std::streamsize>(std::min<std::uint64_t>(chunk.size(), left));
    in.read(chunk.data(), wanted);
    if (in.gcount() != wanted) {
      error = "'" + input.source.string() + "' changed while it was being packed";
      return true;
    }
    out.write(chunk.data(), wanted);
    left -= static_cast<std::uint64_t>(wanted);
  }
  // A failed stream ignores further writes, so one test after the loop catches an error in any
  // chunk.
  if (!out) {
    error = "write failed";
    return true;
  }
  return false;
}

}  // namespace

bool collectPackInputs(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& exclude,
                       std::vector<CPackInput>& inputs, std::string& error) {
  inputs.clear();
  std::error_code failure;
  if (!std::filesystem::is_directory(folder, failure)) {
    error = "'" + folder.string() + "' is not a folder";
    return true;
  }
  std::filesystem::recursive_directory_iterator walk(folder, failure);
  for (; !failure && walk != std::filesystem::recursive_directory_iterator(); walk.increment(failure)) {
    const std::filesystem::directory_entry& entry = *walk;
    // Folders are walked but get no entry, so an empty one leaves no trace in the archive. The
    // test follows symbolic links, so a link to a file is packed as that file's content.
    if (!entry.is_regular_file(failure)) continue;
    // Compares the files themselves and not the path texts, so another spelling of the same path
    // is recognised. An excluded path that does not exist yet matches nothing.
    const bool excluded = std::any_of(exclude.begin(), exclude.end(), [&](const std::filesystem::path& path) {
      std::error_code ignored;
      return std::filesystem::equivalent(entry.path(), path, ignored);
    });
    if (excluded) continue;
    std::string name;
    // Joins the parts below `folder` with the archive's separator: for the folder "game", the file
    // game/image/bg.png gets the name "image\bg.png".
    for (const std::filesystem::path& part : entry.path().lexically_relative(folder)) {
      const std::string& bytes = part.native();
      // Such a name would be split into folders when read back.
      if (bytes.find(kPackEntrySeparator) != std::string::npos) {
        error = "'" + entry.path().string() + "': a '\\' in a file name cannot be stored";
        return true;
      }
      if (!name.empty()) name.push_back(kPackEntrySeparator);
      name += bytes;
    }
    inputs.push_back({name, entry.path()});
  }
  if (failure) {
    error = "cannot read '" + folder.string() + "': " + failure.message();
    return true;
  }
  // The walk gives files in no fixed order; sorting makes the order of the entries depend on their
  // names alone.
  std::sort(inputs.begin(), inputs.end(),
            [](const CPackInput& a, const CPackInput& b) { return a.entryName < b.entryName; });
  return false;
}

// Runs all checks on names, sizes and offsets before the first byte goes out, so later failures
// come only from reading or writing. `entries` and `inputs` stay parallel: the same position means
// the same file.
bool writePackArchive(std::ostream& out, const std::vector<CPackInput>& inputs, const CPackOptions& options,
                      std::string& error) {
  if (options.version < 0 || options.version >= kPackVersionCount) {
    error = "unknown archive version";
    return true;
  }
  std::vector<CPlacedEntry> entries;
  std::map<std::string, int> seen;
  for (const CPackInput& input : inputs) {
    if (++seen[input.entryName] > 1) {
      error = "'" + input.entryName + "' is named twice";
      return true;
    }
    if (options.version == 0 && input.entryName.size() >= kPf0NameSize) {
      error = "'" + input.entryName + "': pf0 entry names are at most " + std::to_string(kPf0NameSize - 1) + " bytes";
      return true;
    }
    std::error_code failure;
    const std::uintmax_t size = std::filesystem::file_size(input.source, failure);
    if (failure) {
      error = "cannot read '" + input.source.string() + "': " + failure.message();
      return true;
    }
    if (size > kMaxOffset) {
      error = "'" + input.source.string() + "' is larger than an archive entry can be (4 GiB)";
      return true;
    }
    entries.push_back({input.entryName, 0, static_cast<std::uint32_t>(size)});
  }

  // pf0 offsets count from the archive start, the others from the file's.
  std::uint64_t offset = indexBytes(entries, options).size() + (options.version == 0 ? 0 : options.start);
  for (CPlacedEntry& entry : entries) {
    // The sum is formed in 64 bits and cannot wrap. A non-empty entry may end exactly at
    // 4294967296, as its last byte then has the offset 4294967295, the highest that 32 bits hold.
    if (offset + entry.size > kMaxOffset + 1) {
      error = "the archive would be larger than its 32-bit offsets can address (4 GiB)";
      return true;
    }
    // Contents follow one another without gaps. With an index of 100 bytes and files of 10 and 20
    // bytes, the offsets are 100 and 110; behind a program of 5000 bytes they are 5100 and 5110,
    // except in pf0, where they stay 100 and 110.
    entry.offset = static_cast<std::uint32_t>(offset);
    offset += entry.size;
  }

  const std::string index = indexBytes(entries, options);
  out.write(index.data(), static_cast<std::streamsize>(index.size()));
  for (std::size_t i = 0; i < inputs.size(); ++i)
    if (copyInto(out, inputs[i], entries[i].size, error)) return true;
  out.flush();
  if (!out) {
    error = "write failed";
    return true;
  }
  return false;
}

bool writePackArchive(const std::filesystem::path& archive, const std::vector<CPackInput>& inputs,
                      const CPackOptions& options, std::string& error) {
  std::ofstream out(archive, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "cannot create '" + archive.string() + "'";
    return true;
  }
  const bool failed = writePackArchive(out, inputs, options, error);
  out.close();
  // The stream is closed first so that a failed final flush counts too. An error already set by
  // the inner call is kept, and the partial file is removed.
  if (failed || !out) {
    if (!failed) error = "cannot write '" + archive.string() + "'";
    std::error_code ignored;
    std::filesystem::remove(archive, ignored);
    return true;
  }
  return false;
}

bool writeBundledProgram(const std::filesystem::path& program, const std::filesystem::path& output,
                         const std::vector<CPackInput>& inputs, CPackOptions options, std::string& error) {
  std::ifstream in(program, std::ios::binary);
  std::error_code code;
  const std::uintmax_t programSize = std::filesystem::file_size(program, code);
  // The folder test is separate because opening a folder for reading can succeed on some systems.
  if (!in || code || std::filesystem::is_directory(program, code)) {
    error = "cannot read '" + program.string() + "'";
    return true;
  }
  if (programSize > kMaxOffset) {
    error = "'" + program.string() + "' is too large to carry an archive (4 GiB)";
    return true;
  }
  // The archive begins where the program ends, so the program's size is the base of its offsets.
  // `options` is a copy, which leaves the caller's untouched.
  options.start = static_cast<std::uint32_t>(programSize);
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "cannot create '" + output.string() + "'";
    return true;
  }
  out << in.rdbuf();
  // Comparing the position with the measured size catches a copy that stopped early. An empty
  // program fails here as well, since `<<` marks the stream as failed when it inserts nothing.
  bool failed = !out || static_cast<std::uintmax_t>(out.tellp()) != programSize;
  if (failed) error = "cannot copy '" + program.string() + "'";
  if (!failed) failed = writePackArchive(out, inputs, options, error);
  // Each step runs only if the ones before it succeeded, so `error` keeps the first cause.
  if (!failed) {
    // The last four bytes of the output repeat where the archive starts, after everything the
    // archive's own offsets cover.
    const std::string start = word(options.start);
    out.write(start.data(), static_cast<std::streamsize>(start.size()));
  }
  out.close();
  if (!failed && !out) {
    failed = true;
    error = "cannot write '" + output.string() + "'";
  }
  if (!failed) {
    // Carries over the program's permissions, such as the right to execute it, which a newly
    // created file lacks. A failure here does not fail the bundle.
    std::filesystem::permissions(output, std::filesystem::status(program, code).permissions(),
                                 std::filesystem::perm_options::replace, code);
  }
  if (failed) std::filesystem::remove(output, code);
  return failed;
}

// Goes through all numbers and keeps the highest that exists, so gaps are not filled: with patches
// 0 and 4 the result is 5. A patch put into the gap would be overridden by the higher one. Gives 0
// when there is no patch and -1 when the last number exists.
int nextPatchNumber(const std::filesystem::path& archive) {
  int next = 0;
  for (int number = 0; number < kPackPatchCount; ++number) {
    std::error_code ignored;
    if (std::filesystem::exists(patchArchiveName(archive.native(), number), ignored)) next = number + 1;
  }
  return next < kPackPatchCount ? next : -1;
}
