#pragma once
// Input roles: numbered groups of keys (advance, open the menu, hide, ...)
// that the engine asks about instead of testing keys, and that scripts can
// rebind. The wheel pseudo keys never sit in a role's key set; they are two
// flags per role.

#include <cstdint>
#include <map>
#include <set>

#include "storage/serializable.h"

class CInput;

class CKeyConfig {
 public:
  explicit CKeyConfig(CInput& input) : input_(&input) {}
  virtual ~CKeyConfig() = default;

  // 136/137 set the role's wheel flags; any other code joins its key set.
  void addKey(int32_t role, int32_t key);
  // Empties the role's key set and clears its wheel flags.
  void clearRole(int32_t role);

  bool isRoleHeld(int32_t role);
  bool isRoleDecided(int32_t role);

  const std::map<int32_t, std::set<int32_t>>& roleKeys() const { return roleKeys_; }
  bool hasWheelUp(int32_t role) const { return wheelUp_.count(role) && wheelUp_.at(role); }
  bool hasWheelDown(int32_t role) const { return wheelDown_.count(role) && wheelDown_.at(role); }

 protected:
  bool isRole(int32_t role, bool decided);

  CInput* input_;
  std::map<int32_t, std::set<int32_t>> roleKeys_;
  std::map<int32_t, uint8_t> wheelUp_;
  std::map<int32_t, uint8_t> wheelDown_;
};

// The engine's key configuration: the default roles, the Alt+Enter rule,
// and the saved form (the role key sets only, under stream tag 1).
class CVelmoraKeyConfig : public CKeyConfig, public ISerializable {
 public:
  // Roles, by number.
  enum Role : int32_t {
    ROLE_ADVANCE = 0,
    ROLE_MENU_OPEN = 1,
    ROLE_MENU_CLOSE = 2,
    ROLE_HIDE = 3,
    ROLE_SHOW = 4,
    ROLE_BACKLOG_OPEN = 5,
    ROLE_BACKLOG_CLOSE = 6,
    ROLE_BACKLOG_OLDER = 7,
    ROLE_BACKLOG_NEWER = 8,
    ROLE_AUTO_ON = 9,
    ROLE_AUTO_OFF_CLICK = 10,
    ROLE_AUTO_OFF = 11,
    ROLE_SKIP_ON = 12,
    ROLE_SKIP_OFF = 13,
    ROLE_CONTROL_SKIP = 14,
  };

  explicit CVelmoraKeyConfig(CInput& input);
  // Fills the roles with the engine's default keys.
  void setDefaultRoles();

  // Decided, except that Alt+Enter never triggers a role holding Enter
  // (it toggles full screen).
  bool isRoleTriggered(int32_t role);

  void serialize(CTaggedArchive& archive) const override;
  void deserialize(CTaggedArchive& archive) override;
};
