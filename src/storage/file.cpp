/*
 * Wraps a C FILE in a reference-counted stream that several CFile objects can share. Copies made
 * by clone or shareInto use the same FILE, hence one read position: a read or seek through one
 * moves the others. The FILE is closed when its last holder lets go.
 */
#include "storage/file.h"

#include "platform/files.h"

struct CFile::CStream {
  explicit CStream(std::FILE* opened) : file(opened) {}
  ~CStream() {
    if (file) std::fclose(file);
  }
  CStream(const CStream&) = delete;
  CStream& operator=(const CStream&) = delete;

  std::FILE* file;
};

CFile::~CFile() { closeStream(); }

std::shared_ptr<CFile> CFile::clone(bool copy) const {
  auto file = std::make_shared<CFile>();
  if (copy) shareInto(*file);
  return file;
}

void CFile::shareInto(CFile& target) const {
  target.stream_ = stream_;
  target.name_ = name_;
}

bool CFile::open(const std::string& name) {
  // Done before the attempt, so a failed open leaves this object closed and nameless.
  closeStream();
  std::FILE* file = platform::openFile(name, "rb");
  if (!file) return true;
  // A folder opens for reading on Linux but never holds file data.
  if (platform::isDirectory(name)) {
    std::fclose(file);
    return true;
  }
  stream_ = std::make_shared<CStream>(file);
  name_ = name;
  return false;
}

std::size_t CFile::read(void* buffer, std::size_t count) {
  if (!stream_ || count == 0) return 0;
  return std::fread(buffer, 1, count, stream_->file);
}

int CFile::seek(long offset, int origin) {
  if (!stream_) return -1;
  int whence;
  switch (origin) {
    case kFromStart: whence = SEEK_SET; break;
    case kFromCurrent: whence = SEEK_CUR; break;
    case kFromEnd: whence = SEEK_END; break;
    default: return -1;
  }
  return std::fseek(stream_->file, offset, whence) == 0 ? 0 : -1;
}

long CFile::tell() {
  if (!stream_) return -1;
  return std::ftell(stream_->file);
}

long CFile::getSize() {
  if (!stream_) return -1;
  // The position is saved and restored so that asking for the size does not disturb reading.
  const long position = std::ftell(stream_->file);
  if (position < 0 || std::fseek(stream_->file, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(stream_->file);
  std::fseek(stream_->file, position, SEEK_SET);
  return size;
}

int CFile::close() { return closeStream(); }

int CFile::closeStream() {
  if (!stream_) return -1;
  int result = 0;
  // The sole holder closes here to return fclose's result, and the null pointer stops ~CStream
  // from closing again. Other holders keep the FILE open, and the result is 0.
  if (stream_.use_count() == 1) {
    result = std::fclose(stream_->file);
    stream_->file = nullptr;
  }
  stream_.reset();
  name_.clear();
  return result;
}
