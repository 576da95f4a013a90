#pragma once
// Makes the folders on the way to a file: every folder named by a prefix of
// the name that ends before a separator ('\' or '/'; a '\' that is the
// trail byte of a double-byte character of the encoding does not separate).
// A folder that exists already is no failure; one that cannot be made shows
// when the file itself is written. Main thread only.

#include <string>

void createFoldersAlong(const std::string& name, int encoding);
