#pragma once
// The files of the video command, found as the engine finds game files
// (loose or in a pack archive): a movie by its name, an animation by its
// name or else with ".mja" appended; and why one would not play, for
// checking a game without running it.

#include <memory>
#include <string>

class CFile;

// Null when nothing of that name opens.
std::shared_ptr<CFile> openVideoFile(const std::string& name);
std::shared_ptr<CFile> openAnimationFile(const std::string& name);

// What keeps the file of a video command from playing (a movie, or with
// layer an animation): empty when it plays, else the message the command
// would log after its "[video file=...] " (UTF-8), with the reason a movie
// gives in brackets.
std::string videoFileProblem(const std::string& name, bool layer);
