/*
 * Maps numbered roles to keys and answers role questions by asking CInput about each bound key.
 * addKey() splits a binding between the key set and the two wheel flags, and isRole() brings them
 * together again. The derived class fills in the defaults, adds the Alt+Enter exception and saves
 * the key sets. Asking about a role can change input state, because a positive wheel answer uses
 * up the notch.
 */
#include "input/key_config.h"

#include <vector>

#include "input/input.h"
#include "platform/input.h"
#include "storage/tagged_archive.h"

// Binding 1, 137 and 13 to a role puts 1 and 13 in its set and raises its wheel-down flag. Adding
// a key twice has no further effect.
void CKeyConfig::addKey(int32_t role, int32_t key) {
  if (key == CInput::VK_WHEEL_UP) wheelUp_[role] = 1;
  else if (key == CInput::VK_WHEEL_DOWN) wheelDown_[role] = 1;
  else roleKeys_[role].insert(key);
}

void CKeyConfig::clearRole(int32_t role) {
  roleKeys_[role].clear();
  wheelUp_[role] = 0;
  wheelDown_[role] = 0;
}

bool CKeyConfig::isRole(int32_t role, bool decided) {
  auto ask = [&](int key) { return decided ? input_->isDecide(key) : input_->isDown(key); };
  // Both wheel directions are asked before either answer counts, so a role
  // with both flags consumes a pending notch of each.
  const bool up = hasWheelUp(role) && ask(CInput::VK_WHEEL_UP);
  const bool down = hasWheelDown(role) && ask(CInput::VK_WHEEL_DOWN);
  if (up || down) return true;
  // A role that was never bound has no entry; find() avoids creating one, as operator[] would.
  auto keys = roleKeys_.find(role);
  if (keys == roleKeys_.end()) return false;
  for (int32_t key : keys->second) {
    if (ask(key)) return true;
  }
  return false;
}

bool CKeyConfig::isRoleHeld(int32_t role) { return isRole(role, false); }
bool CKeyConfig::isRoleDecided(int32_t role) { return isRole(role, true); }

CVelmoraKeyConfig::CVelmoraKeyConfig(CInput& input) : CKeyConfig(input) { setDefaultRoles(); }

void CVelmoraKeyConfig::setDefaultRoles() {
  // Every key that interrupts automatic mode or skipping.
  const std::vector<int32_t> anyKey = {1, 137, 13, 2, 27, 32, 136, 38, 40, 65, 16, 17};
  const std::map<int32_t, std::vector<int32_t>> defaults = {
      {ROLE_ADVANCE, {1, 137, 13}},
      {ROLE_MENU_OPEN, {2, 27}},
      {ROLE_MENU_CLOSE, {2, 27}},
      {ROLE_HIDE, {32}},
      {ROLE_SHOW, anyKey},
      {ROLE_BACKLOG_OPEN, {136, 38}},
      {ROLE_BACKLOG_CLOSE, {2, 27}},
      {ROLE_BACKLOG_OLDER, {136, 38}},
      {ROLE_BACKLOG_NEWER, {137, 40}},
      {ROLE_AUTO_ON, {65}},
      {ROLE_AUTO_OFF_CLICK, anyKey},
      {ROLE_AUTO_OFF, {2, 27, 32, 136, 38, 40, 65, 16, 17}},
      {ROLE_SKIP_ON, {16}},
      {ROLE_SKIP_OFF, anyKey},
      {ROLE_CONTROL_SKIP, {17}},
  };
  for (const auto& [role, keys] : defaults) {
    // Clearing first drops earlier bindings of these roles, so the defaults replace them instead
    // of joining them.
    clearRole(role);
    for (int32_t key : keys) addKey(role, key);
  }
}

bool CVelmoraKeyConfig::isRoleTriggered(int32_t role) {
  // This query comes first, so a wheel notch bound to the role is used up here.
  if (!isRoleDecided(role)) return false;
  auto keys = roleKeys_.find(role);
  const bool holdsEnter = keys != roleKeys_.end() && keys->second.count(platform::VK_RETURN);
  // Alt has to be down while Enter is newly pressed; Enter alone, or Alt with another key of the
  // role, still triggers it.
  if (holdsEnter && input_->isDown(platform::VK_MENU) && input_->isDecide(platform::VK_RETURN)) return false;
  return true;
}

void CVelmoraKeyConfig::serialize(CTaggedArchive& archive) const { archive.write(1, roleKeys_); }

// Only the key sets are read back; the wheel flags keep the values they had before loading.
void CVelmoraKeyConfig::deserialize(CTaggedArchive& archive) { archive.read(1, roleKeys_); }
