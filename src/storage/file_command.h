#pragma once
// The script command `file`: copy, delete and clear_cache.

#include <cstdio>
#include <functional>
#include <string>

// Receives one finished log line (level 1) without its line feed.
using TFileCommandLog = std::function<void(const std::string& message)>;

struct CFileCommandParameters {
  std::string command;  // "copy", "delete" or "clear_cache"; others do nothing
  std::string src;      // copy: source, looked up like any game file (may be packed)
  std::string dst;      // copy: destination; missing parent folders are created
  std::string target;   // delete: the file removed (failure is ignored)
};

// Runs the command. `scriptFile` and `line` name the command in log lines.
void runFileCommand(const CFileCommandParameters& parameters, const std::string& scriptFile, int line,
                    const TFileCommandLog& log);

// Creates every folder on the way to `name` ('/' read as '\', multi-byte
// characters respected; existing folders are fine) and opens it for binary
// writing, as copy does with its destination. nullptr on failure.
std::FILE* createFileWithFolders(std::string name);
