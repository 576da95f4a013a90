// Reads a mix of fields (texts, numbers, containers, nested objects, a
// dynamic value) from arbitrary bytes attached to a tagged (first byte odd)
// or untagged archive, then checks that what was read survives being
// written and read again unchanged.

#include <any>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include "storage/serializer_extension.h"
#include "storage/tagged_archive.h"

namespace {

// The numeric member starts at zero so that a field the input does not supply still has a defined
// value when the leaf is written back. A tag must stand for the same member in both methods, or
// the round trip would mix fields up.
struct CLeaf : ISerializable {
  std::int32_t number = 0;
  std::string text;
  std::vector<std::uint8_t> bytes;

  void serialize(CTaggedArchive& archive) const override {
    archive.write(1, number);
    archive.write(2, text);
    archive.write(3, bytes);
  }
  void deserialize(CTaggedArchive& archive) override {
    archive.read(1, number);
    archive.read(2, text);
    archive.read(3, bytes);
  }
};

// Holds CLeaf in three ways, as a single object, in a vector and as map values, so nested objects
// are read and written through each of these shapes.
struct CTree : ISerializable {
  bool flag = false;
  std::uint32_t word = 0;
  float real = 0;
  std::string name;
  std::map<std::string, std::string> variables;
  std::map<std::int32_t, std::vector<std::string>> groups;
  std::list<std::string> names;
  std::queue<std::int32_t> pending;
  std::set<std::uint8_t> quotes;
  CLeaf leaf;
  std::vector<CLeaf> leaves;
  std::map<std::string, CLeaf> namedLeaves;
  std::any value;

  void serialize(CTaggedArchive& archive) const override {
    archive.write(1, flag);
    archive.write(2, word);
    archive.write(3, real);
    archive.write(4, name);
    archive.write(5, variables);
    archive.write(6, groups);
    archive.write(7, names);
    archive.write(8, pending);
    archive.write(9, quotes);
    archive.write(10, leaf);
    archive.write(11, leaves);
    archive.write(12, namedLeaves);
    archive.write(13, value);
  }
  void deserialize(CTaggedArchive& archive) override {
    // Tag 13 is read first although serialize writes it last. The round trip uses tagged archives,
    // so this asks the archive to find a field by its tag and not by its position.
    archive.read(13, value);
    archive.read(1, flag);
    archive.read(2, word);
    archive.read(3, real);
    archive.read(4, name);
    archive.read(5, variables);
    archive.read(6, groups);
    archive.read(7, names);
    archive.read(8, pending);
    archive.read(9, quotes);
    archive.read(10, leaf);
    archive.read(11, leaves);
    archive.read(12, namedLeaves);
  }
};

// Dynamic values that are texts: a marker under tag 1, the text under tag 2.
class CTextExtension : public ISerializerExtension {
 public:
  // Declines other types before writing anything, so a refused value leaves no stray fields in the
  // archive.
  bool write(CTaggedArchive& archive, const std::any& value) override {
    if (value.type() != typeid(std::string)) return false;
    archive.write(1, std::uint8_t{7});
    archive.write(2, std::any_cast<const std::string&>(value));
    return true;
  }
  bool read(CTaggedArchive& archive, std::any& value) override {
    // Starts at a value other than 7, so an archive that yields no marker is declined and value
    // stays untouched.
    std::uint8_t marker = 0;
    archive.read(1, marker);
    if (marker != 7) return false;
    std::string text;
    archive.read(2, text);
    value = text;
    return true;
  }
};

// finish must come before buffer is taken. A null buffer becomes an empty string, so two results
// can still be compared.
std::string bytesOf(const CTree& tree, bool tagged) {
  CTaggedArchive archive(tagged);
  tree.serialize(archive);
  archive.finish();
  const auto buffer = archive.buffer();
  return buffer ? std::string(reinterpret_cast<const char*>(buffer->data()), buffer->size()) : std::string();
}

CTree readTree(const std::string& bytes, bool tagged) {
  CTaggedArchive archive(tagged);
  archive.attach(bytes.data(), bytes.size());
  CTree tree;
  tree.deserialize(archive);
  return tree;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The fuzzer calls this function many times in one process; the static initialiser registers the
  // extension once, before the first archive is used.
  static const bool registered = [] {
    ISerializerExtension::registerExtension(std::make_shared<CTextExtension>());
    return true;
  }();
  (void)registered;
  if (size == 0) return 0;
  // A first byte of 3 gives a tagged archive, 4 an untagged one. That byte is not part of the
  // archive, so an input of one byte means an empty archive.
  const bool tagged = (data[0] & 1) != 0;
  const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);

  const CTree first = readTree(input, tagged);
  // Written tagged even when the input was untagged. The comparison starts from what was read, as
  // arbitrary input need not match its own rewritten form, and it compares bytes, which also works
  // for a NaN in real.
  const std::string written = bytesOf(first, true);
  const std::string rewritten = bytesOf(readTree(written, true), true);
  if (written != rewritten) __builtin_trap();
  return 0;
}
