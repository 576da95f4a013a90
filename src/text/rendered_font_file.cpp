/*
 * Presents one record of a font file as a file of its own. Opening by code reads the magic,
 * settles the version and character set, turns the code into an index position and checks the
 * entry found there against the file size. From then on positions count from the record's start,
 * and are shifted to the real place only when bytes are read. As elsewhere in the file interface,
 * open returns true on failure, whereas entry returns true on success.
 */
#include "text/rendered_font_file.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "config/ini.h"
#include "text/rft_format.h"

namespace {

// Whether each version 3 file read so far indexes Unicode, by file name;
// kept for the process.
std::map<std::string, bool>& charsetCache() {
  static std::map<std::string, bool> cache;
  return cache;
}

std::uint32_t littleEndian(const unsigned char* bytes) {
  // The top byte is widened to unsigned first, since shifting 0x80 or more by 24 would not fit an
  // int.
  return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

}  // namespace

CRenderedFontFile::CRenderedFontFile(std::shared_ptr<CFileFactory> files) : files_(std::move(files)) {}

CRenderedFontFile::~CRenderedFontFile() { close(); }

std::shared_ptr<CFile> CRenderedFontFile::clone(bool /*copy*/) const {
  // The copy shares the file factory but has no record open.
  return std::make_shared<CRenderedFontFile>(files_);
}

bool CRenderedFontFile::open(const std::string& /*name*/) {
  close();
  return true;
}

bool CRenderedFontFile::entry(std::uint32_t index, std::uint32_t& offset, std::uint32_t& length) {
  const std::uint64_t at = rftEntryOffset(index);
  if (at + kRftEntrySize > static_cast<std::uint64_t>(fileSize_)) return false;
  unsigned char bytes[kRftEntrySize];
  if (file_->seek(static_cast<long>(at), kFromStart) || file_->read(bytes, sizeof bytes) != sizeof bytes) return false;
  offset = littleEndian(bytes);
  length = littleEndian(bytes + 4);
  // The sum is taken in 64 bits: offset 0xFFFFFFFF with length 2 would wrap to 1 and pass the
  // check.
  return length != 0 && std::uint64_t{offset} + length <= static_cast<std::uint64_t>(fileSize_);
}

// Looks in the header, entry 0, for a charset of exactly UTF-8. Needs file_ and fileSize_ to be
// set. A header that cannot be read counts as not Unicode, and that answer is cached too.
bool CRenderedFontFile::readsUtf8(const std::string& name) {
  auto& cache = charsetCache();
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  bool utf8 = false;
  std::uint32_t offset = 0, length = 0;
  if (entry(0, offset, length)) {
    std::string text(length, '\0');
    if (file_->seek(static_cast<long>(offset), kFromStart) == 0 && file_->read(text.data(), length) == length) {
      CIni header;
      header.parse(text);
      utf8 = header.getString("FONT", "CHARSET", "") == "UTF-8";
    }
  }
  cache[name] = utf8;
  return utf8;
}

bool CRenderedFontFile::open(const std::string& name, std::uint32_t code) {
  close();
  if (!files_) return true;
  file_ = files_->create();
  // The name is tried as given, then with the suffix; a true result means failure, so both must
  // fail to end up here.
  if (!file_ || (file_->open(name) && file_->open(name + ".rft"))) {
    file_.reset();
    return true;
  }
  fileSize_ = file_->getSize();
  char magic[kRftMagicSize] = {};
  // A short file or unknown magic gives -1, which has no index ranges and so fails at the index
  // test below.
  version_ = fileSize_ >= static_cast<long>(kRftMagicSize) && file_->read(magic, sizeof magic) == sizeof magic
                 ? rftVersion(std::string_view(magic, sizeof magic))
                 : -1;
  utf8_ = version_ == 3 && readsUtf8(name);
  const std::int64_t index = rftEntryIndex(version_, utf8_, code);
  std::uint32_t offset = 0, length = 0;
  if (index < 0 || !entry(static_cast<std::uint32_t>(index), offset, length)) {
    close();
    return true;
  }
  start_ = static_cast<long>(offset);
  length_ = static_cast<long>(length);
  position_ = 0;
  return false;
}

std::size_t CRenderedFontFile::read(void* buffer, std::size_t count) {
  if (!file_ || position_ >= length_) return 0;
  // Reads stop at the record's end: at position 90 of 100, a request for 64 bytes gets 10.
  count = std::min<std::size_t>(count, static_cast<std::size_t>(length_ - position_));
  if (file_->seek(start_ + position_, kFromStart)) return 0;
  const std::size_t got = file_->read(buffer, count);
  position_ += static_cast<long>(got);
  return got;
}

int CRenderedFontFile::seek(long offset, int origin) {
  if (!file_) return -1;
  long base = 0;
  if (origin == kFromCurrent)
    base = position_;
  else if (origin == kFromEnd)
    base = length_;
  else if (origin != kFromStart)
    return -1;
  const long target = base + offset;
  if (target < 0) return -1;
  // A position past the end is accepted; read then returns 0 and tell returns -1 until it is moved
  // back.
  position_ = target;
  return 0;
}

long CRenderedFontFile::tell() {
  if (!file_ || position_ < 0 || position_ > length_) return -1;
  return position_;
}

long CRenderedFontFile::getSize() { return file_ ? length_ : -1; }

int CRenderedFontFile::close() {
  // Closing with nothing open only returns -1, so both open methods and the destructor can call it
  // unconditionally.
  const bool wasOpen = file_ != nullptr;
  if (file_) file_->close();
  file_.reset();
  fileSize_ = start_ = length_ = position_ = 0;
  version_ = -1;
  utf8_ = false;
  return wasOpen ? 0 : -1;
}
