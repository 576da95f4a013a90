/*
 * Checks the translation between scancodes and virtual key codes in both directions against one
 * table. The first test reads the table forwards, the second sweeps the scancodes 0 to 511 for two
 * codes that must not appear, and the third injects the mapped codes and reads them back from the
 * message queue and the key state. They share the fixture from dummy_display.h, whose drain()
 * hands over the queued messages.
 */
#include <gtest/gtest.h>

#include "dummy_display.h"
#include "platform/input.h"

namespace {

using namespace platform;

// Scancodes are USB HID keyboard usage numbers; the dummy driver uses the
// US layout.
struct Row {
  int scancode;
  int virtualKey;
  const char* key;
};

// Codes may repeat, because several keys share one: scancodes 40 and 88 both give 13. A code
// therefore does not lead back to a single scancode. A code of 0 means no key, which must also
// hold for out-of-range input such as -1 and 512.
constexpr Row kKeys[] = {
    {4, 'A', "A"},         {29, 'Z', "Z"},         {30, '1', "1"},         {39, '0', "0"},
    {40, 13, "Return"},    {88, 13, "keypad Enter"}, {41, 27, "Escape"},   {42, 8, "Backspace"},
    {43, 9, "Tab"},        {44, 32, "Space"},      {225, 16, "left Shift"}, {229, 16, "right Shift"},
    {224, 17, "left Ctrl"}, {228, 17, "right Ctrl"}, {226, 18, "left Alt"}, {230, 18, "right Alt"},
    {72, 19, "Pause"},     {57, 20, "CapsLock"},   {75, 33, "Page Up"},    {78, 34, "Page Down"},
    {77, 35, "End"},       {74, 36, "Home"},       {80, 37, "Left"},       {82, 38, "Up"},
    {79, 39, "Right"},     {81, 40, "Down"},       {70, 44, "PrintScreen"}, {73, 45, "Insert"},
    {76, 46, "Delete"},    {98, 96, "keypad 0"},   {89, 97, "keypad 1"},   {97, 105, "keypad 9"},
    {85, 106, "keypad *"}, {87, 107, "keypad +"},  {86, 109, "keypad -"},  {99, 110, "keypad ."},
    {84, 111, "keypad /"}, {58, 112, "F1"},        {61, 115, "F4"},        {69, 123, "F12"},
    {104, 124, "F13"},     {115, 135, "F24"},      {51, 186, ";"},         {46, 187, "="},
    {54, 188, ","},        {45, 189, "-"},         {55, 190, "."},         {56, 191, "/"},
    {53, 192, "`"},        {47, 219, "["},         {49, 220, "\\"},        {48, 221, "]"},
    {52, 222, "'"},        {100, 226, "ISO extra key"}, {135, 226, "Ro"},  {137, 220, "Yen"},
    {83, 144, "NumLock"},  {71, 145, "ScrollLock"}, {227, 91, "left GUI"}, {101, 93, "Menu"},
    {0, 0, "unknown"},     {127, 0, "Mute"},       {-1, 0, "negative"},    {512, 0, "past the end"},
};

using KeyMap = DummyDisplayTest;

TEST_F(KeyMap, ScancodesGiveTheirVirtualKeys) {
  for (const Row& row : kKeys) EXPECT_EQ(virtualKeyFromScancode(row.scancode), row.virtualKey) << row.key;
}

TEST_F(KeyMap, NoKeyGivesTheWheelPseudoKeys) {
  for (int scancode = 0; scancode < 512; ++scancode) {
    const int code = virtualKeyFromScancode(scancode);
    EXPECT_NE(code, 136) << scancode;
    EXPECT_NE(code, 137) << scancode;
  }
}

// Injection looks the scancode up backwards; the pump must give back the
// code that was injected.
TEST_F(KeyMap, EveryInjectedKeyComesBackAsItsOwnCode) {
  for (const Row& row : kKeys) {
    if (!row.virtualKey) continue;
    SCOPED_TRACE(row.key);
    injectKey(row.virtualKey, true);
    const auto messages = drain();
    ASSERT_FALSE(messages.empty());
    // Only the virtual code is compared, since a shared code such as 16 may come back through
    // either Shift key.
    EXPECT_EQ(messages.front().wParam, static_cast<uintptr_t>(row.virtualKey));
    EXPECT_TRUE(isKeyDown(row.virtualKey));
    injectKey(row.virtualKey, false);
    // Drained before the state is read, and so that front() in the next round is that row's own
    // press.
    drain();
    EXPECT_FALSE(isKeyDown(row.virtualKey));
  }
  // A code no key gives is not injected at all.
  injectKey(136, true);
  EXPECT_TRUE(drain().empty());
}

}  // namespace
