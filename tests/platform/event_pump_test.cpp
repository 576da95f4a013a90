/*
 * Checks how injected display events become queued window messages and key state. The tests share
 * one path: an inject call supplies input, drain() from the fixture pumps it and empties the
 * queue, and the resulting list is compared whole, so extra or reordered messages fail too. Key
 * state is read after a pump. Where merging with a message still waiting matters, pump() is called
 * without taking anything from the queue.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>
#include <vector>

#include "dummy_display.h"
#include "platform/input.h"
#include "platform/messages.h"

namespace platform {
// GoogleTest finds this printer by argument-dependent lookup, so it must stay in the namespace of
// Message. Hexadecimal keeps packed parameters readable in failures.
void PrintTo(const Message& m, std::ostream* out) {
  *out << std::hex << "{0x" << m.message << ", 0x" << m.wParam << ", 0x" << m.lParam << "}";
}
}  // namespace platform

namespace {

using namespace platform;
using Messages = std::vector<Message>;

constexpr intptr_t kKeyParam = 1;
// The low part is the repeat count, 1 for a single press; the context bit is added while Alt is
// held.
constexpr intptr_t kAltKeyParam = 1 | KEY_PARAM_CONTEXT_ALT;

// Only the messages of one kind, in order.
Messages only(const Messages& messages, uint32_t kind) {
  Messages kept;
  for (const Message& m : messages)
    if (m.message == kind) kept.push_back(m);
  return kept;
}

using EventPump = DummyDisplayTest;

struct KeyChord {
  const char* name;
  // The order matters to the test, since each key is pressed with those before it still down.
  std::vector<int> held;  // pressed first, in order
  int key;
  Messages expected;      // what pressing `key` posts
};

TEST_F(EventPump, KeyDownPostsTheKeyOrTheSystemKeyWhileAltIsHeld) {
  // Plain Enter and Backspace post a character as well as the key, while Alt+Enter posts the
  // system key alone. Shift+A posts no character here, because letters come as text events.
  const KeyChord chords[] = {
      {"Enter", {}, VK_RETURN, {{WM_KEYDOWN, 13, kKeyParam}, {WM_CHAR, 13, kKeyParam}}},
      {"Alt+Enter", {VK_MENU}, VK_RETURN, {{WM_SYSKEYDOWN, 13, kAltKeyParam}}},
      {"Alt+F4", {VK_MENU}, VK_F1 + 3, {{WM_SYSKEYDOWN, 0x73, kAltKeyParam}}},
      {"right Alt+Enter", {VK_RMENU}, VK_RETURN, {{WM_SYSKEYDOWN, 13, kAltKeyParam}}},
      {"Alt alone", {}, VK_MENU, {{WM_SYSKEYDOWN, 18, kAltKeyParam}}},
      {"Backspace", {}, VK_BACK, {{WM_KEYDOWN, 8, kKeyParam}, {WM_CHAR, 8, kKeyParam}}},
      {"Shift+A", {VK_SHIFT}, 'A', {{WM_KEYDOWN, 'A', kKeyParam}}},
      // Control+Alt is AltGr on many layouts: typing, not a system key.
      {"Control+Alt+E", {VK_CONTROL, VK_MENU}, 'E', {{WM_KEYDOWN, 'E', kKeyParam}}},
  };
  for (const KeyChord& chord : chords) {
    SCOPED_TRACE(chord.name);
    for (int held : chord.held) injectKey(held, true);
    // Throws away the messages of the held keys, so that the next drain shows only what the
    // chord's own key posts.
    drain();
    injectKey(chord.key, true);
    EXPECT_EQ(drain(), chord.expected);
    EXPECT_TRUE(isKeyDown(chord.key));
    injectKey(chord.key, false);
    for (int held : chord.held) injectKey(held, false);
    EXPECT_EQ(drain(), Messages{}) << "releases post nothing";
    EXPECT_FALSE(isKeyDown(chord.key));
    EXPECT_FALSE(isKeyDown(VK_MENU));
  }
}

TEST_F(EventPump, AHeldKeyRepeatsItsMessageMarkedAsPreviouslyDown) {
  injectKey(VK_BACK, true);
  // A second press without a release between them counts as a repeat; both the key and its
  // character then carry the previously-down bit.
  injectKey(VK_BACK, true);
  const intptr_t repeat = 1 | KEY_PARAM_PREVIOUS_DOWN;
  EXPECT_EQ(drain(), (Messages{{WM_KEYDOWN, 8, 1}, {WM_CHAR, 8, 1}, {WM_KEYDOWN, 8, repeat}, {WM_CHAR, 8, repeat}}));
  // One release ends the key however often it repeated.
  injectKey(VK_BACK, false);
  drain();
  EXPECT_FALSE(isKeyDown(VK_BACK));
}

TEST_F(EventPump, EitherSideOfAModifierHoldsTheCommonCodeAndItsOwn) {
  injectKey(VK_LSHIFT, true);
  injectKey(VK_RSHIFT, true);
  drain();
  EXPECT_TRUE(isKeyDown(VK_SHIFT));
  EXPECT_TRUE(isKeyDown(VK_LSHIFT));
  EXPECT_TRUE(isKeyDown(VK_RSHIFT));
  injectKey(VK_LSHIFT, false);
  drain();
  EXPECT_TRUE(isKeyDown(VK_SHIFT)) << "the right Shift is still down";
  EXPECT_FALSE(isKeyDown(VK_LSHIFT));
  injectKey(VK_RSHIFT, false);
  drain();
  EXPECT_FALSE(isKeyDown(VK_SHIFT));
  // Codes outside 0 to 255 must be answered with false, not looked up.
  EXPECT_FALSE(isKeyDown(-1));
  EXPECT_FALSE(isKeyDown(256));
}

TEST_F(EventPump, ButtonsPostTheirMessageAtTheCursorAndHoldTheirCode) {
  struct Row {
    int button;
    uint32_t message;  // 0: none
  };
  const Row rows[] = {{VK_LBUTTON, WM_LBUTTONDOWN}, {VK_RBUTTON, WM_RBUTTONDOWN}, {VK_MBUTTON, WM_MBUTTONDOWN}, {VK_XBUTTON1, 0}, {VK_XBUTTON2, 0}};
  // Puts the cursor at a known place first, because button messages carry the cursor position and
  // not one of their own.
  injectMouseMove(30, 400);
  drain();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.button);
    injectButton(row.button, true);
    // The extra buttons have no message of their own, yet their codes must still read as held.
    const Messages expected = row.message ? Messages{{row.message, 0, makePointParam(30, 400)}} : Messages{};
    EXPECT_EQ(drain(), expected);
    EXPECT_TRUE(isKeyDown(row.button));
    injectButton(row.button, false);
    EXPECT_EQ(drain(), Messages{});
    EXPECT_FALSE(isKeyDown(row.button));
  }
}

TEST_F(EventPump, MotionIsCoalescedToOneMessageWithTheLastPosition) {
  injectMouseMove(10, 20);
  injectMouseMove(600, 470);
  EXPECT_EQ(drain(), (Messages{{WM_MOUSEMOVE, 0, makePointParam(600, 470)}}));
  EXPECT_EQ(cursorClientPosition().x, 600);
  EXPECT_EQ(cursorClientPosition().y, 470);

  // A move not yet taken is updated rather than joined by another.
  injectMouseMove(1, 2);
  // Pumps without taking the message, so the next motion meets one already in the queue and must
  // overwrite its position.
  pump();
  injectMouseMove(-5, 3);  // left of the client area while a drag holds the mouse
  pump();
  Message taken;
  ASSERT_TRUE(peekMessage(taken));
  EXPECT_EQ(taken, (Message{WM_MOUSEMOVE, 0, makePointParam(-5, 3)}));
  EXPECT_EQ(pointParamX(taken.lParam), -5);
  EXPECT_FALSE(hasMessage());
}

TEST_F(EventPump, OneWheelNotchIsOneDeltaAndNoKey) {
  injectMouseMove(5, 6);
  drain();
  injectWheel(true);
  injectWheel(false);
  const Messages messages = drain();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].message, WM_MOUSEWHEEL);
  EXPECT_EQ(wheelParamDelta(messages[0].wParam), 120);
  // The delta sits in the high half: 120 << 16 is 0x780000. A notch the other way is -120, which
  // as 16 bits is 0x10000 - 0x78 = 0xFF88.
  EXPECT_EQ(messages[0].wParam, uintptr_t{120} << 16);
  EXPECT_EQ(wheelParamRaw(messages[1].wParam), 0xFF88);
  EXPECT_EQ(messages[1].lParam, makePointParam(5, 6));
  // The wheel pseudo keys belong to the engine.
  EXPECT_FALSE(isKeyDown(136));
  EXPECT_FALSE(isKeyDown(137));
}

TEST_F(EventPump, ACloseRequestIsOneCloseMessageWhileItWaits) {
  injectCloseRequest();
  injectCloseRequest();
  EXPECT_EQ(drain(), (Messages{{WM_CLOSE, 0, 0}}));
  injectCloseRequest();
  // The first request is now in the queue, so this covers merging with a waiting message; the pair
  // above covers two requests in a single pump.
  pump();
  injectCloseRequest();
  EXPECT_EQ(drain(), (Messages{{WM_CLOSE, 0, 0}}));
  // Once taken, the next request is heard again.
  injectCloseRequest();
  EXPECT_EQ(drain(), (Messages{{WM_CLOSE, 0, 0}}));
}

TEST_F(EventPump, InterruptAndTerminateSignalsAskToCloseOnce) {
  // raise() runs the handler before it returns. The display must have installed handlers by now,
  // or the default action would end the test process.
  std::raise(SIGINT);
  std::raise(SIGTERM);
  EXPECT_EQ(drain(), (Messages{{WM_CLOSE, 0, 0}}));
}

TEST_F(EventPump, ResizingPostsTheNewClientSize) {
  window_.setPlacement(CW_CENTRED, CW_CENTRED, 800, 600, WS_FIXEDWINDOW);
  // Filtered by kind, since a resize may bring other messages that this test has no opinion on.
  EXPECT_EQ(only(drain(), WM_SIZE), (Messages{{WM_SIZE, SIZE_RESTORED, makePointParam(800, 600)}}));
}

TEST_F(EventPump, TypedTextArrivesAsOneCharacterPerMessageInTheGameEncoding) {
  struct Row {
    int encoding;
    std::string text;  // in that encoding
    std::vector<uintptr_t> characters;
  };
  const Row rows[] = {
      {0, "\x82\xA0" "a\xB1", {0x82A0, 'a', 0xB1}},  // あ, a, half-width ｱ
      {1, "\xA4\xA2" "a", {0xA4A2, 'a'}},
      {2, "\xE3\x81\x82" "a\xF0\x9F\x98\x80", {0xE38182, 'a', 0xF09F9880}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.encoding);
    // Set before injecting, because the row's text is written in that encoding.
    setTextEncoding(row.encoding);
    injectText(row.text);
    Messages expected;
    // One message holds all bytes of a character, first byte highest: 0xE3 0x81 0x82 becomes
    // 0xE38182.
    for (uintptr_t c : row.characters) expected.push_back({WM_CHAR, c, 1});
    EXPECT_EQ(drain(), expected);
  }
}

TEST_F(EventPump, LongTextAndUnencodableCharacters) {
  setTextEncoding(2);
  std::string text;
  for (int i = 0; i < 20; ++i) text += "\xE3\x81\x82";  // 60 bytes: more than one event holds
  injectText(text);
  const Messages messages = drain();
  // 60 bytes at 3 per character is 20 messages; a split inside a character would change the count
  // or the values.
  EXPECT_EQ(messages.size(), 20u);
  for (const Message& m : messages) EXPECT_EQ(m, (Message{WM_CHAR, 0xE38182, 1}));

  injectText("\xF0\x9F\x98\x80" "b");  // an emoji, which Shift_JIS has no code for
  // Switched after injecting but before the pump, so the text goes in as UTF-8 and is converted on
  // delivery; the emoji drops out and 'b' remains.
  setTextEncoding(0);
  EXPECT_EQ(drain(), (Messages{{WM_CHAR, 'b', 1}}));
}

TEST_F(EventPump, CompositionMessagesFrameTheInputMethodsWork) {
  const std::string ka = "\x82\xA9", na = "\x82\xC8";  // か, な in Shift_JIS
  injectComposition(ka, 1);
  injectComposition(ka + na, 2);
  // The start is posted once, however many updates follow, and wParam carries the number given to
  // injectComposition.
  EXPECT_EQ(drain(), (Messages{{WM_IME_STARTCOMPOSITION, 0, 0}, {WM_IME_COMPOSITION, 1, GCS_COMPSTR}, {WM_IME_COMPOSITION, 2, GCS_COMPSTR}}));
  EXPECT_EQ(compositionText(), ka + na);

  injectText("\x89\xBC\x96\xBC");  // 仮名, committed
  // The end must precede the committed characters, so that a reader has left composition before
  // the text arrives.
  EXPECT_EQ(drain(), (Messages{{WM_IME_ENDCOMPOSITION, 0, 0}, {WM_CHAR, 0x89BC, 1}, {WM_CHAR, 0x96BC, 1}}));
  EXPECT_EQ(compositionText(), "");

  // Cancelled: an empty composition ends it, and only once.
  injectComposition(ka, 1);
  injectComposition("", 0);
  injectComposition("", 0);
  EXPECT_EQ(drain(), (Messages{{WM_IME_STARTCOMPOSITION, 0, 0}, {WM_IME_COMPOSITION, 1, GCS_COMPSTR}, {WM_IME_ENDCOMPOSITION, 0, 0}}));
}

TEST(CharParam, PacksTheBytesOfOneCharacterMostSignificantFirst) {
  const std::string characters[] = {"a", "\x82\xA0", "\xE3\x81\x82", "\xF0\x9F\x98\x80", "\xB1"};
  // The two functions must be inverses for lengths of one to four bytes; the length is recovered
  // from the value itself.
  for (const std::string& c : characters) EXPECT_EQ(charParamText(makeCharParam(c)), c);
  EXPECT_EQ(makeCharParam("\x82\xA0"), 0x82A0u);
}

TEST_F(EventPump, ShutdownForgetsHeldKeysAndQueuedMessages) {
  injectKey('Z', true);
  pump();
  ASSERT_TRUE(isKeyDown('Z'));
  ASSERT_TRUE(hasMessage());
  // The window goes before the display it belongs to. TearDown makes both calls again, so each
  // must tolerate being repeated.
  window_.destroy();
  shutdownDisplay();
  EXPECT_FALSE(isKeyDown('Z'));
  EXPECT_FALSE(hasMessage());
  EXPECT_EQ(mainWindow(), nullptr);
}

TEST_F(EventPump, QuitAndPostedMessagesKeepTheirOrder) {
  postMessage({WM_DESTROY, 0, 0});
  postQuit(3);
  // The exit code travels in wParam, and the quit message waits behind what was posted earlier.
  EXPECT_EQ(drain(), (Messages{{WM_DESTROY, 0, 0}, {WM_QUIT, 3, 0}}));
}

}  // namespace
