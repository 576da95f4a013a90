#pragma once
// Read-only access to a file, the interface through which the engine reads
// every file (the pack-aware CPackFile implements it too). Names are in the
// encoding of names and may use '\' or '/' and any letter case
// (platform::openFile resolves them). Main thread only.

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

class CFile {
 public:
  // Seek origins.
  static constexpr int kFromStart = 0;
  static constexpr int kFromCurrent = 1;
  static constexpr int kFromEnd = 2;

  CFile() = default;
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // A new object of the same class: unopened, or with `copy` set sharing
  // this one's open stream (and so its position) and name. A shared stream
  // is closed when the last object holding it lets go.
  virtual std::shared_ptr<CFile> clone(bool copy) const;
  // Closes what was open, then opens `name` for reading. False on success;
  // true when the file cannot be opened or is a folder (the object stays
  // closed).
  [[nodiscard]] virtual bool open(const std::string& name);
  // Reads up to `count` bytes; the number read, 0 when closed.
  virtual std::size_t read(void* buffer, std::size_t count);
  // Origins kFromStart, kFromCurrent, kFromEnd; 0 on success, -1 on failure
  // or when closed.
  virtual int seek(long offset, int origin);
  // The position, -1 when closed.
  virtual long tell();
  // The file's size (the position is kept), -1 when it cannot be found.
  virtual long getSize();
  // 0 on success (also when another clone still holds the stream), the
  // failure of fclose otherwise, -1 when nothing was open.
  virtual int close();
  virtual const std::string& getName() const { return name_; }

  bool isOpen() const { return stream_ != nullptr; }

 protected:
  // Copies the stream and name of this object into `target`.
  void shareInto(CFile& target) const;
  // Closes the stream without going through the virtual close.
  int closeStream();

  struct CStream;
  std::shared_ptr<CStream> stream_;
  std::string name_;
};
