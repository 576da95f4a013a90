#pragma once
// A decoded sound as the player streams it: PCM bytes (16-bit signed or
// 8-bit unsigned, interleaved) read front to back. A sound whose name ends
// in "_a" is an introduction: when its data runs out it continues with
// the "_b" file of the same name and extension, the part that loops.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CFile;

// Opens a file by name for reading; nullptr when it cannot be opened.
using TSoundFileOpener = std::function<std::shared_ptr<CFile>(const std::string& name)>;

class ISound {
 public:
  virtual ~ISound() = default;
  // True on failure, which includes a sound without a sample and one of a
  // layout the mixer cannot play. The file is already open.
  virtual bool open(std::shared_ptr<CFile> file) = 0;
  // Bytes delivered, fewer only at the end of the data; -1 when the data
  // cannot be read (or nothing is open).
  virtual long read(void* buffer, size_t bytes) = 0;
  virtual void rewind() = 0;
  virtual int sampleRate() const = 0;
  virtual int bitsPerSample() const = 0;
  virtual int channels() const = 0;
  // Length of the data in bytes.
  virtual uint32_t length() const = 0;
  // Length of the "_b" continuation in bytes; 0 when there is none (or it
  // cannot be played after this sound).
  virtual uint32_t continuationLength() = 0;
  // An introduction whose continuation is missing or cannot follow it.
  virtual bool continuationMissing() = 0;
};

// "theme_a.ogg" → "theme_b.ogg"; empty when the name is no introduction.
std::string continuationName(const std::string& name);
