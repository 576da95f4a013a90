/*
 * Counts the held sources behind each code, so with both Shift keys held, releasing one leaves
 * VK_SHIFT down.
 */
#include "platform/key_table.h"

namespace platform::detail {

bool CKeyTable::press(int source, int virtualKey, int sideVirtualKey) {
  if (source < 0 || source >= kSources || down_[source]) return false;
  down_[source] = true;
  // Remembered for release(), which must lower the same counts even if the layout has changed
  // meanwhile.
  codes_[source] = {static_cast<uint8_t>(virtualKey & 0xFF), static_cast<uint8_t>(sideVirtualKey & 0xFF)};
  for (uint8_t code : codes_[source])
    if (code) ++count_[code];
  return true;
}

void CKeyTable::release(int source) {
  if (source < 0 || source >= kSources || !down_[source]) return;
  down_[source] = false;
  for (uint8_t code : codes_[source])
    if (code && count_[code]) --count_[code];
}

bool CKeyTable::isDown(int virtualKey) const { return virtualKey > 0 && virtualKey < 256 && count_[virtualKey] > 0; }

void CKeyTable::clear() {
  // codes_ may keep old values: release() ignores sources that are not down, and press()
  // overwrites them.
  down_.reset();
  count_.fill(0);
}

CInputState& inputState() {
  static CInputState state;
  return state;
}

}  // namespace platform::detail
