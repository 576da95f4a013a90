#pragma once
// callnative: a function a game's own shared library exports, called with
// a text and answering one. The library is looked for in the game folder
// only, never in the system's library folders; a name written for Windows
// ("name.dll") is also tried as "name.so". It is opened for the call and
// closed after it.

#include <string>

// The function's answer; when the library returns a text it must also
// export Delete, which is handed the text back after it was copied.
// Otherwise the answer is empty and `problem` says why when the library or
// the function could not be found.
std::string callNativeFunction(const std::string& module, const std::string& method, const std::string& parameter,
                               std::string& problem);
