/*
 * Carries out the openbrowser, keyconfig and mouse commands on already evaluated parameters. Each
 * looks up its values by name, where null means the parameter was not given, turns them into
 * numbers if needed and passes them to the platform or the input objects.
 */
#include "script/host_commands.h"

#include "input/input.h"
#include "input/key_config.h"
#include "platform/shell.h"
#include "storage/game_text.h"
#include "storage/text_fields.h"

const char* const kKeyConfigNeedsRole = "roleパラメータが必要です。";

namespace {
const std::string* find(const THostParameters& parameters, const char* name) {
  auto it = parameters.find(name);
  return it == parameters.end() ? nullptr : &it->second;
}
}  // namespace

void commandOpenBrowser(const THostParameters& parameters) {
  const std::string* url = find(parameters, "url");
  platform::openUrl(url ? *url : std::string());
}

void commandKeyConfig(CKeyConfig& keys, const THostParameters& parameters,
                      const std::function<void(const std::string& complaint)>& report) {
  const std::string* role = find(parameters, "role");
  if (!role) {
    if (report) report(gameText(kKeyConfigNeedsRole));
    return;
  }
  const int32_t number = leadingInteger(*role);
  // Cleared before the list is read, so the new keys replace the old ones: with "13,1", the role
  // ends up with keys 13 and 1 alone.
  keys.clearRole(number);
  const std::string* list = find(parameters, "keys");
  if (!list) return;
  for (std::string_view field : splitFields(*list)) keys.addKey(number, leadingInteger(field));
}

void commandMouse(CInput& input, const THostParameters& parameters) {
  const std::string* left = find(parameters, "left");
  const std::string* top = find(parameters, "top");
  if (left && top) input.setMousePosition(leadingInteger(*left), leadingInteger(*top));
}
