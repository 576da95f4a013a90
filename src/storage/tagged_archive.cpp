/*
 * Writes values to a byte stream while noting where each tagged field begins, then puts that table
 * in front so that a reader can jump to a field by its tag. Writing runs through write, then
 * finish, then buffer; reading starts with attach, which loads the table before any field is read.
 * Objects and dynamic values pass through one reusable nested archive per level, whose finished
 * bytes enter the parent behind their size. Reads that run out of data raise missedReads_, while
 * an absent tag does not.
 */
#include "storage/tagged_archive.h"

#include <cstring>

#include "storage/serializer_extension.h"

namespace {

// Bytes of the tag table in front of the data: the count and k pairs.
std::uint32_t tagTableSize(std::size_t tagCount) {
  return static_cast<std::uint32_t>(4 + 8 * tagCount);
}

}  // namespace

CTaggedArchive::CTaggedArchive(bool tagged) : CTaggedArchive(std::make_shared<CBinaryStream>(), tagged) {}

// A null stream is replaced by a fresh one, because the other methods use stream_ without checking
// it.
CTaggedArchive::CTaggedArchive(std::shared_ptr<CBinaryStream> stream, bool tagged)
    : stream_(stream ? std::move(stream) : std::make_shared<CBinaryStream>()), tagged_(tagged) {}

CTaggedArchive::~CTaggedArchive() = default;

void CTaggedArchive::markTag(std::uint32_t tag) {
  if (tagged_ && tag != 0) tags_[tag] = stream_->position();
}

bool CTaggedArchive::seekTag(std::uint32_t tag) {
  if (!tagged_ || tag == 0) return true;
  const auto found = tags_.find(tag);
  if (found == tags_.end()) return false;
  stream_->seek(found->second);
  return true;
}

void CTaggedArchive::finish() {
  if (!tagged_) return;
  // Positions were noted with no table in front, so each must move by the table's size: two tags
  // take 4 + 8 * 2 = 20 bytes, and a field noted at 5 is stored as 25.
  const std::uint32_t shift = tagTableSize(tags_.size());
  // The table is written through an untagged archive, so it gets no table of its own.
  CTaggedArchive table(false);
  table.writeCount(tags_.size());
  for (const auto& [tag, position] : tags_) {
    table.writeWord(tag);
    table.writeWord(position + shift);
  }
  stream_->append(*table.stream_, true);
}

void CTaggedArchive::attach(std::shared_ptr<CMemory> buffer) {
  tags_.clear();
  missedReads_ = 0;
  stream_->attach(std::move(buffer));
  if (!tagged_) return;
  std::uint32_t count = 0;
  // A table that ends early counts as a missed read and keeps the pairs already loaded; fields
  // whose pair is lost then read as absent.
  if (!readWord(count)) return;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t tag = 0;
    std::uint32_t position = 0;
    if (!readWord(tag) || !readWord(position)) return;
    tags_[tag] = position;
  }
}

void CTaggedArchive::attach(const void* data, std::size_t size) {
  auto copy = std::make_shared<CMemory>(size);
  // With size 0 the copy is skipped, since memcpy must not be given a null pointer even for no
  // bytes.
  if (size > 0) std::memcpy(copy->data(), data, size);
  attach(std::move(copy));
}

std::uint32_t CTaggedArchive::remaining() const { return stream_->remaining(); }

void CTaggedArchive::clear() {
  stream_->clear();
  tags_.clear();
  missedReads_ = 0;
}

void CTaggedArchive::writeBytes(const void* bytes, std::uint32_t n) { stream_->write(bytes, n); }

void CTaggedArchive::writeWord(std::uint32_t word) {
  // Shifting fixes the byte order whatever the host uses: 0x01020304 is stored as 04 03 02 01.
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
                                 static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
  stream_->write(bytes, 4);
}

void CTaggedArchive::writeText(const std::string& text) {
  writeCount(text.size());
  writeBytes(text.data(), static_cast<std::uint32_t>(text.size()));
}

// One object serves every nested value of this level, so each call wipes what an earlier reference
// showed. Deeper levels do not collide, because the nested archive has a nested archive of its
// own.
CTaggedArchive& CTaggedArchive::nested() {
  if (!nested_) nested_ = std::make_unique<CTaggedArchive>(true);
  nested_->clear();
  return *nested_;
}

void CTaggedArchive::appendNested() {
  // The table must be in place before the size is taken, as its bytes count towards that size.
  nested_->finish();
  writeWord(nested_->stream_->size());
  stream_->append(*nested_->stream_, false);
  nested_->clear();
}

void CTaggedArchive::writeObject(const ISerializable& object) {
  object.serialize(nested());
  appendNested();
}

void CTaggedArchive::writeDynamic(const std::any& value) {
  CTaggedArchive& archive = nested();
  for (const auto& extension : ISerializerExtension::extensions()) {
    if (extension->write(archive, value)) break;
    archive.clear();  // an extension that declines leaves nothing behind
  }
  // When no extension accepts the value, an empty archive still goes out, a size of 4 and then a
  // tag count of 0, so the fields behind it stay readable.
  appendNested();
}

bool CTaggedArchive::readBytes(void* destination, std::uint32_t n) {
  if (stream_->read(destination, n)) return true;
  ++missedReads_;
  return false;
}

bool CTaggedArchive::readWord(std::uint32_t& word) {
  std::uint8_t bytes[4];
  if (!readBytes(bytes, 4)) return false;
  word = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  return true;
}

void CTaggedArchive::readText(std::string& text) {
  std::uint32_t count = 0;
  if (!readWord(count)) return;
  const std::uint32_t left = stream_->remaining();
  if (count > left) {
    // The bytes are missing: NULs stand in for them, but never more than the
    // data could have held, whatever the count claims.
    ++missedReads_;
    // A count of 10 with 3 bytes left gives three NULs.
    text.assign(left, '\0');
    return;
  }
  text.resize(count);
  (void)stream_->read(text.data(), count);  // fits: checked above
}

std::shared_ptr<CMemory> CTaggedArchive::readNestedBytes() {
  std::uint32_t size = 0;
  if (!readWord(size)) return nullptr;
  auto bytes = stream_->view(size);
  if (!bytes) ++missedReads_;
  return bytes;
}

// The object reads from its own archive, so fields it skips or misses do not move this archive's
// position.
void CTaggedArchive::readObject(ISerializable& object) {
  auto bytes = readNestedBytes();
  if (!bytes) return;
  CTaggedArchive& archive = nested();
  archive.attach(std::move(bytes));
  object.deserialize(archive);
  // An object whose own bytes ran out is a read that missed here too.
  if (archive.missedReads() != 0) ++missedReads_;
}

// Unlike in readObject, misses inside the nested archive do not reach this archive's counter.
void CTaggedArchive::readDynamic(std::any& value) {
  auto bytes = readNestedBytes();
  if (!bytes) return;
  CTaggedArchive& archive = nested();
  for (const auto& extension : ISerializerExtension::extensions()) {
    archive.attach(bytes);  // each extension reads from the start
    if (extension->read(archive, value)) return;
  }
}
