#pragma once
// Script commands that act on the desktop and the input: openbrowser,
// keyconfig and mouse. Each takes the command's parameters after
// evaluation (name to text).

#include <functional>
#include <map>
#include <string>

class CInput;
class CKeyConfig;

using THostParameters = std::map<std::string, std::string, std::less<>>;

// openbrowser: hands `url` to the desktop; nothing is checked or reported.
void commandOpenBrowser(const THostParameters& parameters);
// keyconfig: replaces the keys of `role` with the comma-separated `keys`
// (absent: none). Without `role` it changes nothing and reports the
// complaint to append to the command's trace text.
void commandKeyConfig(CKeyConfig& keys, const THostParameters& parameters,
                      const std::function<void(const std::string& complaint)>& report);
// mouse: moves the cursor to logical `left`, `top`; both are needed.
void commandMouse(CInput& input, const THostParameters& parameters);

// The complaint of keyconfig without a role (UTF-8).
extern const char* const kKeyConfigNeedsRole;
