#include "platform/durable_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/files.h"

namespace platform {

namespace {

std::optional<DurableStep> gFault;
bool gFlushes = true;

bool faulted(DurableStep step) { return gFault && *gFault == step; }

std::string failure(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The temporary files of a target are its name, this and six letters.
constexpr const char* kTemporaryMark = ".velmora-";

std::string fileOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Temporaries of the target left by a process that was killed while it
// wrote one (what it wrote never became the file).
void removeLeftTemporaries(const std::string& folder, const std::string& path) {
  const std::string prefix = fileOf(path) + kTemporaryMark;
  DIR* listing = ::opendir(folder.c_str());
  if (!listing) return;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
      (void)::unlinkat(::dirfd(listing), name.c_str(), 0);
    }
  }
  ::closedir(listing);
}

// Writes every byte, going on after interrupted or partial writes.
bool writeAll(int fd, const unsigned char* data, std::size_t size, std::string& reason) {
  if (faulted(DurableStep::Write)) size /= 2;  // a disk that fills up half way
  std::size_t done = 0;
  while (done < size) {
    const ssize_t wrote = ::write(fd, data + done, size - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      reason = failure("write", wrote < 0 ? errno : ENOSPC);
      return true;
    }
    done += static_cast<std::size_t>(wrote);
  }
  if (faulted(DurableStep::Write)) {
    reason = failure("write", ENOSPC);
    return true;
  }
  return false;
}

}  // namespace

void injectDurableFault(DurableStep step) { gFault = step; }
void clearDurableFault() { gFault.reset(); }
void setDurableFlushes(bool on) { gFlushes = on; }

bool replaceFileDurably(const std::string& name, const void* data, std::size_t size, std::string& reason) {
  const std::string path = nativePath(name);
  const std::string folder = folderOf(path);
  std::string temporary = path + kTemporaryMark + "XXXXXX";
  const int fd = faulted(DurableStep::Create) ? (errno = EACCES, -1) : ::mkstemp(temporary.data());
  if (fd < 0) {
    reason = failure("create", errno);
    return true;
  }
  bool failed = writeAll(fd, static_cast<const unsigned char*>(data), size, reason);
  if (!failed && (faulted(DurableStep::FileSync) || (gFlushes && ::fsync(fd) != 0))) {
    reason = failure("fsync", faulted(DurableStep::FileSync) ? EIO : errno);
    failed = true;
  }
  // The temporary file is made for the owner alone; the save file is not
  // a secret, so it gets the rights a new file gets.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  (void)::fchmod(fd, 0666 & ~mask);
  if (::close(fd) != 0 && !failed) {
    reason = failure("close", errno);
    failed = true;
  }
  if (!failed && (faulted(DurableStep::Rename) || ::rename(temporary.c_str(), path.c_str()) != 0)) {
    reason = failure("rename", faulted(DurableStep::Rename) ? EIO : errno);
    failed = true;
  }
  if (failed) {
    (void)::unlink(temporary.c_str());
    return true;
  }
  removeLeftTemporaries(folder, path);
  forgetFolderListings();
  // The new name reaches the disk with the folder.
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  const bool folderSynced =
      folderFd >= 0 && !faulted(DurableStep::FolderSync) && (!gFlushes || ::fsync(folderFd) == 0);
  const int error = faulted(DurableStep::FolderSync) ? EIO : errno;
  if (folderFd >= 0) ::close(folderFd);
  if (!folderSynced) {
    // The file is in place already: only its survival of a power cut is
    // in doubt, so it is reported and not undone.
    reason = failure("fsync of the folder", error);
    return true;
  }
  return false;
}

}  // namespace platform
