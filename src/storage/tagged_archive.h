#pragma once
// The tagged serialisation format: the one binary layout of save files, pack
// indexes and every serialised object.
//
// Every value has one form (little-endian throughout):
//   bool, std::uint8_t, std::int8_t       1 byte (booleans 0 or 1)
//   std::int32_t, std::uint32_t, float    4 bytes
//   std::string                           32-bit byte count, then the bytes
//   vector, list, deque, queue, set       32-bit count, then each element
//   map                                   32-bit count, then key and value of
//                                         each entry in key order
//   pair                                  first, then second
//   ISerializable                         a nested archive: 32-bit size n,
//                                         then n bytes of a tagged archive
//   std::any                              a nested archive written by the
//                                         first accepting serializer extension
// Elements, keys and values inside containers are untagged.
//
// A tagged archive starts with its tag table: a 32-bit count k, then k pairs
// (tag, byte position of the field counted from the start of the archive).
// An untagged archive is its data alone and ignores tags.
//
// Reading never goes past the end of the data. A read whose bytes are missing
// leaves its destination as it was, except for texts: a text whose count is
// there but whose bytes are not becomes NUL bytes, as many as the count but
// never more than the bytes that remain, and the position stays behind the
// count. A container whose count cannot be honoured keeps the elements that
// were read whole and stops at the end of the data, so hostile counts never
// allocate more than the data could hold.

#include <any>
#include <bit>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <queue>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "storage/binary_stream.h"
#include "storage/memory.h"
#include "storage/serializable.h"

namespace tagged_archive_detail {

template <class T> struct TIsSequence : std::false_type {};
template <class T, class A> struct TIsSequence<std::vector<T, A>> : std::true_type {};
template <class T, class A> struct TIsSequence<std::list<T, A>> : std::true_type {};
template <class T, class A> struct TIsSequence<std::deque<T, A>> : std::true_type {};

template <class T> struct TIsSet : std::false_type {};
template <class T, class C, class A> struct TIsSet<std::set<T, C, A>> : std::true_type {};

template <class T> struct TIsMap : std::false_type {};
template <class K, class V, class C, class A> struct TIsMap<std::map<K, V, C, A>> : std::true_type {};

template <class T> struct TIsQueue : std::false_type {};
template <class T, class C> struct TIsQueue<std::queue<T, C>> : std::true_type {};

template <class T> struct TIsPair : std::false_type {};
template <class A, class B> struct TIsPair<std::pair<A, B>> : std::true_type {};

template <class T>
inline constexpr bool kIsByte = std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::int8_t>;

template <class T>
inline constexpr bool kIsWord =
    std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::uint32_t> || std::is_same_v<T, float>;

template <class T> inline constexpr bool kUnsupported = false;

}  // namespace tagged_archive_detail

class CTaggedArchive {
 public:
  using TTagTable = std::map<std::uint32_t, std::uint32_t>;

  // A new archive writing into a stream of its own.
  explicit CTaggedArchive(bool tagged = true);
  CTaggedArchive(std::shared_ptr<CBinaryStream> stream, bool tagged);
  ~CTaggedArchive();
  CTaggedArchive(const CTaggedArchive&) = delete;
  CTaggedArchive& operator=(const CTaggedArchive&) = delete;

  bool isTagged() const { return tagged_; }
  const std::shared_ptr<CBinaryStream>& stream() const { return stream_; }
  const TTagTable& tagTable() const { return tags_; }

  // Writes `value` in its form. In a tagged archive a non-zero tag records
  // the current position under that tag (a repeated tag replaces it).
  template <class T>
  void write(std::uint32_t tag, const T& value) {
    markTag(tag);
    writeValue(value);
  }

  // Reads `value` from the position recorded under `tag` (tag 0, or any tag
  // of an untagged archive: from the current position). An absent tag reads
  // nothing and leaves `value` as it was.
  template <class T>
  void read(std::uint32_t tag, T& value) {
    if (!seekTag(tag)) return;
    readValue(value);
  }

  // Puts the tag table in front of the data; tagged archives only. Call once,
  // after the last write.
  void finish();

  // The written bytes as one buffer (nullptr when empty).
  std::shared_ptr<CMemory> buffer() { return stream_->buffer(); }

  // Starts reading `buffer` (nullptr reads as empty): a tagged archive reads
  // its tag table first. The counter of missed reads starts again at 0.
  void attach(std::shared_ptr<CMemory> buffer);
  // The same over a copy of `size` bytes at `data`.
  void attach(const void* data, std::size_t size);

  // Forgets the data and the tag table.
  void clear();

  // Reads since the last attach that found their bytes missing (a nested
  // object's missed reads count as one).
  std::uint32_t missedReads() const { return missedReads_; }
  // Bytes not read yet behind the read position.
  std::uint32_t remaining() const;

 private:
  void markTag(std::uint32_t tag);
  bool seekTag(std::uint32_t tag);

  void writeBytes(const void* bytes, std::uint32_t n);
  void writeWord(std::uint32_t word);
  void writeCount(std::size_t count) { writeWord(static_cast<std::uint32_t>(count)); }
  void writeText(const std::string& text);
  void writeObject(const ISerializable& object);
  void writeDynamic(const std::any& value);

  bool readBytes(void* destination, std::uint32_t n);
  bool readWord(std::uint32_t& word);
  void readText(std::string& text);
  void readObject(ISerializable& object);
  void readDynamic(std::any& value);
  // The bytes of the next nested archive (a view, no copy); nullptr when
  // the data ends before they do.
  std::shared_ptr<CMemory> readNestedBytes();

  // The nested archive, created on first need and cleared for each use.
  CTaggedArchive& nested();
  // Finishes the nested archive and writes it as a sized block.
  void appendNested();

  template <class T>
  void writeValue(const T& value) {
    using namespace tagged_archive_detail;
    if constexpr (std::is_same_v<T, bool>) {
      const std::uint8_t byte = value ? 1 : 0;
      writeBytes(&byte, 1);
    } else if constexpr (kIsByte<T>) {
      writeBytes(&value, 1);
    } else if constexpr (std::is_same_v<T, float>) {
      writeWord(std::bit_cast<std::uint32_t>(value));
    } else if constexpr (kIsWord<T>) {
      writeWord(static_cast<std::uint32_t>(value));
    } else if constexpr (std::is_same_v<T, std::string>) {
      writeText(value);
    } else if constexpr (std::is_base_of_v<ISerializable, T>) {
      writeObject(value);
    } else if constexpr (std::is_same_v<T, std::any>) {
      writeDynamic(value);
    } else if constexpr (TIsSequence<T>::value || TIsSet<T>::value) {
      writeCount(value.size());
      for (const typename T::value_type& element : value) writeValue(element);
    } else if constexpr (TIsMap<T>::value) {
      writeCount(value.size());
      for (const auto& [key, element] : value) {
        writeValue(key);
        writeValue(element);
      }
    } else if constexpr (TIsQueue<T>::value) {
      T copy = value;
      writeCount(copy.size());
      for (; !copy.empty(); copy.pop()) writeValue(copy.front());
    } else if constexpr (TIsPair<T>::value) {
      writeValue(value.first);
      writeValue(value.second);
    } else {
      static_assert(kUnsupported<T>, "this type has no tagged-archive form");
    }
  }

  template <class T>
  void readValue(T& value) {
    using namespace tagged_archive_detail;
    if constexpr (std::is_same_v<T, bool>) {
      std::uint8_t byte = 0;
      if (readBytes(&byte, 1)) value = byte != 0;
    } else if constexpr (kIsByte<T>) {
      readBytes(&value, 1);
    } else if constexpr (kIsWord<T>) {
      std::uint32_t word = 0;
      if (readWord(word)) value = std::bit_cast<T>(word);
    } else if constexpr (std::is_same_v<T, std::string>) {
      readText(value);
    } else if constexpr (std::is_base_of_v<ISerializable, T>) {
      readObject(value);
    } else if constexpr (std::is_same_v<T, std::any>) {
      readDynamic(value);
    } else if constexpr (TIsSequence<T>::value) {
      readElements<typename T::value_type>(value, [&value](typename T::value_type&& element) {
        value.push_back(std::move(element));
      });
    } else if constexpr (TIsSet<T>::value) {
      readElements<typename T::value_type>(value, [&value](typename T::value_type&& element) {
        value.insert(std::move(element));
      });
    } else if constexpr (TIsQueue<T>::value) {
      readElements<typename T::value_type>(value, [&value](typename T::value_type&& element) {
        value.push(std::move(element));
      });
    } else if constexpr (TIsMap<T>::value) {
      using TEntry = std::pair<typename T::key_type, typename T::mapped_type>;
      readElements<TEntry>(value, [&value](TEntry&& entry) {
        value.insert_or_assign(std::move(entry.first), std::move(entry.second));
      });
    } else if constexpr (TIsPair<T>::value) {
      readValue(value.first);
      readValue(value.second);
    } else {
      static_assert(kUnsupported<T>, "this type has no tagged-archive form");
    }
  }

  // Reads a count, clears `container` and refills it through `add`. An
  // element is added only when it was read whole; the first one whose bytes
  // are missing ends the container.
  template <class TElement, class C, class Add>
  void readElements(C& container, Add add) {
    std::uint32_t count = 0;
    if (!readWord(count)) return;
    container = C();
    for (std::uint32_t i = 0; i < count; ++i) {
      if (stream_->remaining() == 0) {
        ++missedReads_;
        return;
      }
      TElement element{};
      const std::uint32_t missedBefore = missedReads_;
      readValue(element);
      if (missedReads_ != missedBefore) return;
      add(std::move(element));
    }
  }

  std::shared_ptr<CBinaryStream> stream_;
  bool tagged_;
  std::unique_ptr<CTaggedArchive> nested_;
  TTagTable tags_;
  std::uint32_t missedReads_ = 0;
};
