#pragma once
// The Windows faces games name, and the installed faces that stand in for
// them. Names are UTF-8.

#include <string>

// The family that serves a Windows face name; the name itself when it is
// no Windows face.
std::string systemFamilyFor(const std::string& face);
// Whether a face is of the mincho (serif) kind, so that a fallback keeps
// its look.
bool isMinchoFace(const std::string& face);
