#pragma once
// One record of a pre-rendered font file (rft_format.h) presented as a whole
// file: reads, seeks, the position and the size are those of the record.
// Records that lie past the end of the file, and empty ones, do not exist.

#include <cstdint>
#include <memory>
#include <string>

#include "storage/file.h"
#include "storage/file_factory.h"

class CRenderedFontFile : public CFile {
 public:
  explicit CRenderedFontFile(std::shared_ptr<CFileFactory> files);
  ~CRenderedFontFile() override;

  std::shared_ptr<CFile> clone(bool copy) const override;
  // A plain name names no record: always fails.
  bool open(const std::string& name) override;
  // Opens the record of `code` in the file `name` (or `name`.rft). True
  // when the file is no font file or has no record for the code.
  bool open(const std::string& name, std::uint32_t code);
  std::size_t read(void* buffer, std::size_t count) override;
  int seek(long offset, int origin) override;
  long tell() override;
  long getSize() override;
  int close() override;

  int version() const { return version_; }
  bool colour() const { return version_ == 2; }
  // Whether a version 3 file indexes Unicode.
  bool utf8() const { return utf8_; }

 private:
  // The (offset, length) of an index entry; false when it is unusable.
  bool entry(std::uint32_t index, std::uint32_t& offset, std::uint32_t& length);
  bool readsUtf8(const std::string& name);

  std::shared_ptr<CFileFactory> files_;
  std::shared_ptr<CFile> file_;
  long fileSize_ = 0;
  int version_ = -1;
  bool utf8_ = false;
  long start_ = 0, length_ = 0, position_ = 0;
};
