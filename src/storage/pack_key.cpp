/*
 * Holds one process-wide key, which starts as a copy of the built-in default, and XORs index bytes
 * with whichever key the caller passes in.
 */
#include "storage/pack_key.h"

namespace {

TPackIndexKey& currentKey() {
  static TPackIndexKey key = defaultPackIndexKey();
  return key;
}

}  // namespace

const TPackIndexKey& defaultPackIndexKey() {
  static constexpr TPackIndexKey kDefault = {0xA9, 0x44, 0x02, 0xE7, 0xB7, 0x4B, 0x1A, 0x28, 0x28, 0x1A,
                                             0xA3, 0x9B, 0x95, 0xE2, 0x11, 0x3A, 0x29, 0xE4, 0xF4, 0x7D};
  return kDefault;
}

const TPackIndexKey& packIndexKey() { return currentKey(); }

void setPackIndexKey(const TPackIndexKey& key) { currentKey() = key; }

// XOR undoes itself, so the same call with the same key both scrambles and restores.
void scramblePackIndex(std::uint8_t* data, std::size_t size, const TPackIndexKey& key) {
  for (std::size_t i = 0; i < size; ++i) data[i] ^= key[i % kPackIndexKeySize];
}
