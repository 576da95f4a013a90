/*
 * Parses a RIFF/WAVE header and then streams its PCM data straight from the file. openStream
 * checks the header, records the format and leaves the file at the first data byte; readStream
 * goes on from wherever the file stands, so the file's own position and position_ must advance
 * together. rewindStream resets both.
 */
#include "sound/wave.h"

#include <algorithm>
#include <cstring>

#include "storage/file.h"

namespace {

bool readBytes(CFile& file, void* out, size_t count) { return file.read(out, count) == count; }

// The casts come before the shifts because a top byte of 0x80 or more, shifted by 24 as an int,
// would not fit.
uint32_t le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Skips chunks until one with this id; its size in `size`. True on failure.
bool findChunk(CFile& file, const char* id, uint32_t& size) {
  unsigned char header[8];
  while (readBytes(file, header, 8)) {
    size = le32(header + 4);
    // On a match the file stands at the first byte of the chunk's body, which the caller relies
    // on.
    if (std::memcmp(header, id, 4) == 0) return false;
    // Chunk bodies are padded to an even length.
    const long skip = static_cast<long>(size) + (size & 1);
    if (file.seek(skip, CFile::kFromCurrent) != 0) return true;
  }
  return true;
}

}  // namespace

bool CWave::openStream(std::shared_ptr<CFile> file) {
  file_.reset();
  position_ = 0;
  unsigned char riff[12];
  if (!readBytes(*file, riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) {
    return true;
  }
  uint32_t formatSize = 0;
  if (findChunk(*file, "fmt ", formatSize) || formatSize < 16) return true;
  const long formatStart = file->tell();
  unsigned char format[16];
  if (!readBytes(*file, format, 16)) return true;
  const uint16_t tag = le16(format);
  const uint16_t channels = le16(format + 2);
  const uint32_t rate = le32(format + 4);
  const uint32_t average = le32(format + 8);
  const uint16_t align = le16(format + 12);
  const uint16_t bits = le16(format + 14);
  if (tag != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate == 0) return true;
  // 16-bit stereo at 44100 Hz must state 176400 bytes per second and an align of 4. The 64-bit
  // product cannot wrap into a false match.
  if (average != static_cast<uint64_t>(channels) * rate * (bits / 8) || align != channels * (bits / 8)) return true;
  if (file->seek(formatStart + static_cast<long>(formatSize), CFile::kFromStart) != 0) return true;
  uint32_t dataSize = 0;
  if (findChunk(*file, "data", dataSize)) return true;
  const long start = file->tell();
  const long fileSize = file->getSize();
  if (start < 0 || fileSize < start) return true;
  // A size beyond the end of the file plays what is there; whole frames only.
  uint64_t usable = std::min<uint64_t>(dataSize, static_cast<uint64_t>(fileSize - start));
  // align is at least 1 after the check above. With an align of 4, 1003 bytes become 1000.
  usable -= usable % align;
  sampleRate_ = rate;
  bits_ = bits;
  channels_ = channels;
  dataLength_ = static_cast<uint32_t>(usable);
  dataStart_ = start;
  // Set last: after any failure above file_ is still empty, and readStream answers -1.
  file_ = std::move(file);
  return false;
}

long CWave::readStream(unsigned char* buffer, size_t bytes) {
  if (!file_) return -1;
  // position_ never passes dataLength_, so the subtraction cannot wrap; at the end wanted is 0 and
  // so is the result.
  const size_t wanted = std::min<size_t>(bytes, dataLength_ - position_);
  const size_t got = wanted == 0 ? 0 : file_->read(buffer, wanted);
  position_ += static_cast<uint32_t>(got);
  // The file ended before its data did: nothing more will come.
  if (got < wanted) position_ = dataLength_;
  return static_cast<long>(got);
}

void CWave::rewindStream() {
  if (!file_) return;
  file_->seek(dataStart_, CFile::kFromStart);
  position_ = 0;
}

std::unique_ptr<CSoundDecoder> CWave::another() const { return std::make_unique<CWave>(opener()); }
