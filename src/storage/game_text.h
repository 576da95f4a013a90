#pragma once
// The engine's own messages are written in UTF-8 in the source; engine text
// is held in the game's encoding. gameText converts such a message for use
// beside game text (file names, script lines) in logs and message boxes.

#include <string>
#include <string_view>

std::string gameText(std::string_view utf8);
