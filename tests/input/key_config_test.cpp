/*
 * Checks the table that ties roles to key codes, from its defaults through queries to its saved
 * form. Ordinary codes live in a set for each role, while the wheel codes 136 (up) and 137 (down)
 * become separate flags. Asking about a role takes the pending wheel notch, so the order of
 * queries matters here.
 */
#include "input/key_config.h"

#include <gtest/gtest.h>

#include "input/input.h"
#include "platform/input.h"
#include "storage/tagged_archive.h"
#include "support/dummy_window.h"

namespace {

class KeyConfigTest : public DummyWindowTest {};

TEST_F(KeyConfigTest, DefaultRolesAndWheelFlags) {
  CVelmoraKeyConfig keys(input());
  EXPECT_EQ(keys.roleKeys().at(CVelmoraKeyConfig::ROLE_ADVANCE), (std::set<int32_t>{1, 13}));
  EXPECT_TRUE(keys.hasWheelDown(CVelmoraKeyConfig::ROLE_ADVANCE));
  EXPECT_FALSE(keys.hasWheelUp(CVelmoraKeyConfig::ROLE_ADVANCE));
  EXPECT_TRUE(keys.hasWheelUp(CVelmoraKeyConfig::ROLE_BACKLOG_OPEN));
  EXPECT_EQ(keys.roleKeys().at(CVelmoraKeyConfig::ROLE_CONTROL_SKIP), (std::set<int32_t>{17}));
  for (const auto& [role, set] : keys.roleKeys()) {
    EXPECT_FALSE(set.count(136) || set.count(137)) << "role " << role;
  }
}

TEST_F(KeyConfigTest, OneWheelNotchTriggersOnce) {
  CVelmoraKeyConfig keys(input());
  input().markWheel(false);
  poll(100);
  poll(116);  // polls leave a pending notch alone
  EXPECT_TRUE(keys.isRoleTriggered(CVelmoraKeyConfig::ROLE_ADVANCE));
  // The query above took the notch, and neither asking again nor another poll brings it back.
  EXPECT_FALSE(keys.isRoleTriggered(CVelmoraKeyConfig::ROLE_ADVANCE));
  poll(132);
  EXPECT_FALSE(keys.isRoleTriggered(CVelmoraKeyConfig::ROLE_ADVANCE));
}

TEST_F(KeyConfigTest, RoleWithBothWheelsConsumesBothNotches) {
  CVelmoraKeyConfig keys(input());
  keys.addKey(20, 136);
  keys.addKey(20, 137);
  input().markWheel(true);
  input().markWheel(false);
  // The query has to ask for both wheel codes even when the first already answers true; a notch
  // left behind would trigger the role again later.
  EXPECT_TRUE(keys.isRoleHeld(20));
  EXPECT_EQ(input().state(136), CInput::KEY_UP);
  EXPECT_EQ(input().state(137), CInput::KEY_UP);
}

TEST_F(KeyConfigTest, AltEnterIsNotAnAdvance) {
  CVelmoraKeyConfig keys(input());
  press(platform::VK_MENU, 100);
  press(platform::VK_RETURN, 116);
  EXPECT_TRUE(input().isDown(platform::VK_MENU));
  EXPECT_FALSE(keys.isRoleTriggered(CVelmoraKeyConfig::ROLE_ADVANCE));
  release(platform::VK_RETURN, 132);
  release(platform::VK_MENU, 148);
  // Enter alone advances again once Alt is up.
  press(platform::VK_RETURN, 164);
  EXPECT_TRUE(keys.isRoleTriggered(CVelmoraKeyConfig::ROLE_ADVANCE));
}

TEST_F(KeyConfigTest, SavedFormHoldsKeySetsOnly) {
  CVelmoraKeyConfig saved(input());
  // clearRole empties the set but keeps the role's entry, so the saved map still counts 15 roles.
  saved.clearRole(CVelmoraKeyConfig::ROLE_HIDE);
  CTaggedArchive out(true);
  saved.serialize(out);
  out.finish();
  const auto bytes = out.buffer();

  CVelmoraKeyConfig loaded(input());
  loaded.addKey(CVelmoraKeyConfig::ROLE_HIDE, 137);  // a wheel flag made since
  // Role 30 is absent from the saved data and must be gone after loading: deserialize replaces the
  // key sets and does not merge them.
  loaded.addKey(30, 5);
  CTaggedArchive in(true);
  in.attach(bytes);
  loaded.deserialize(in);
  EXPECT_EQ(loaded.roleKeys(), saved.roleKeys());
  EXPECT_TRUE(loaded.hasWheelDown(CVelmoraKeyConfig::ROLE_HIDE));  // wheel maps are not saved

  // Layout: tag table (one tag), then the map: count, role, set count, codes.
  const uint8_t* data = bytes->data();
  // Reads a 32-bit little-endian number.
  auto word = [&](size_t offset) {
    return uint32_t(data[offset]) | uint32_t(data[offset + 1]) << 8 | uint32_t(data[offset + 2]) << 16 |
           uint32_t(data[offset + 3]) << 24;
  };
  EXPECT_EQ(word(0), 1u);
  EXPECT_EQ(word(4), 1u);
  // The table takes three words, so the tag's data starts at byte 12.
  EXPECT_EQ(word(8), 12u);
  EXPECT_EQ(word(12), 15u);  // roles 0 to 14
  EXPECT_EQ(word(16), 0u);   // role 0
  EXPECT_EQ(word(20), 2u);   // keys 1 and 13 (137 lives in the wheel map)
  EXPECT_EQ(word(24), 1u);
  EXPECT_EQ(word(28), 13u);

  CVelmoraKeyConfig untouched(input());
  // The cleared role would show a fallback to the defaults.
  untouched.clearRole(0);
  CTaggedArchive empty(true);
  empty.finish();
  CTaggedArchive reader(true);
  reader.attach(empty.buffer());
  untouched.deserialize(reader);
  EXPECT_TRUE(untouched.roleKeys().at(0).empty());  // no tag 1: nothing changes
}

}  // namespace
