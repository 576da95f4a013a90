/*
 * Creates a file's parent folders, outermost first, in one scan of its name.
 */
#include "storage/folder_path.h"

#include "platform/files.h"
#include "storage/encoding.h"

void createFoldersAlong(const std::string& name, int encoding) {
  for (std::size_t at = 0; at < name.size(); ++at) {
    int trail = 0;
    if (isLeadByte(static_cast<unsigned char>(name[at]), &trail, encoding)) {
      at += static_cast<std::size_t>(trail);
      continue;
    }
    // "a\b\c.png" makes "a", then "a\b"; a leading separator has no prefix.
    if ((name[at] == '/' || name[at] == '\\') && at > 0) (void)platform::createDirectory(name.substr(0, at));
  }
}
