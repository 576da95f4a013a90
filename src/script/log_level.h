#pragma once
// Levels of the engine log: a line is written when the game's debug level
// is at least its level.

enum LogLevel : int {
  LOG_ERROR = 1,    // script problems: the command is skipped
  LOG_WARNING = 2,  // such as text that overflows its layer
  LOG_TRACE = 3,    // every command run, and notices
};
