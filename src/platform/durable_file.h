#pragma once
// Replaces a file so that a reader always finds the old contents or the new
// ones, whole: the bytes go to a temporary file in the same folder, which is
// flushed to the disk, renamed over the old file, and the folder is flushed
// too. A failure at any step removes the temporary file and leaves the old
// file as it was. Temporary files that a process killed in the middle of
// a replacement left beside the file go with the next replacement of that
// file. Main thread only.

#include <cstddef>
#include <string>

namespace platform {

// The steps of a replacement, in their order.
enum class DurableStep : int {
  Create = 0,  // the temporary file
  Write,       // its bytes (a short write counts as a failure)
  FileSync,
  Rename,
  FolderSync,
};

// Writes size bytes at data as the file name (an engine name, nativePath);
// true on failure, with the reason in reason.
[[nodiscard]] bool replaceFileDurably(const std::string& name, const void* data, std::size_t size,
                                      std::string& reason);

// For tests: the next replacements fail at this step as the system would
// (a write stops short, a sync or rename reports an I/O error), until
// cleared with clearDurableFault.
void injectDurableFault(DurableStep step);
void clearDurableFault();
// For measurements: replacements skip both flushes (the file and the
// folder), which is all a crash-safe write costs beyond a plain one.
void setDurableFlushes(bool on);

}  // namespace platform
