#pragma once
// The byte format shared by the writer and the reader of persisted values:
// tags, limits, and the little-endian number and varint codings.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace pluto {

inline constexpr std::string_view kMagic = "VPLU\x01";

// One byte before every value.
enum Tag : uint8_t {
  kTagNil = 0,        // also ends a table's pairs
  kTagFalse = 1,
  kTagTrue = 2,
  kTagNumber = 3,     // 8 bytes: the double's bits, little-endian
  kTagString = 4,     // varint length, bytes
  kTagTable = 5,      // pairs (key, value) until kTagNil, then the metatable
  kTagRef = 6,        // varint: the n-th table written, from 1
  kTagFunction = 7,   // varint: the closure's index in the closure list
  kTagPermanent = 8,  // the key (nil, boolean, number or string) it has in permanents
};

// A function's environment, written after its new upvalue cells.
enum EnvTag : uint8_t { kEnvGlobals = 0, kEnvValue = 1 };

// How deep tables (and metatables, and permanent keys) may nest.
inline constexpr int kMaxDepth = 1000;

inline void putVarint(std::string& out, uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>((value & 0x7f) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

inline void putNumber(std::string& out, double number) {
  uint64_t bits = 0;
  std::memcpy(&bits, &number, sizeof bits);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
}

// Reads from a byte range; every read checks what is left.
class CByteReader {
 public:
  explicit CByteReader(std::string_view data) : m_data(data) {}

  size_t position() const { return m_position; }
  size_t left() const { return m_data.size() - m_position; }
  bool atEnd() const { return m_position == m_data.size(); }

  bool byte(uint8_t& value) {
    if (left() < 1) return false;
    value = static_cast<uint8_t>(m_data[m_position++]);
    return true;
  }
  bool peek(uint8_t& value) const {
    if (left() < 1) return false;
    value = static_cast<uint8_t>(m_data[m_position]);
    return true;
  }
  // At most 10 bytes; no bits beyond 64.
  bool varint(uint64_t& value) {
    value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      uint8_t b = 0;
      if (!byte(b)) return false;
      if (shift == 63 && (b & 0x7e) != 0) return false;
      value |= static_cast<uint64_t>(b & 0x7f) << shift;
      if ((b & 0x80) == 0) return true;
    }
    return false;
  }
  bool number(double& value) {
    if (left() < 8) return false;
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(static_cast<uint8_t>(m_data[m_position + i])) << (8 * i);
    m_position += 8;
    std::memcpy(&value, &bits, sizeof value);
    return true;
  }
  bool bytes(size_t count, std::string_view& value) {
    if (left() < count) return false;
    value = m_data.substr(m_position, count);
    m_position += count;
    return true;
  }
  template <class T>
  bool raw(T& value) {
    if (left() < sizeof(T)) return false;
    std::memcpy(&value, m_data.data() + m_position, sizeof(T));
    m_position += sizeof(T);
    return true;
  }

 private:
  std::string_view m_data;
  size_t m_position = 0;
};

}  // namespace pluto
