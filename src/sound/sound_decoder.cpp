/*
 * Delivers an introduction and its continuation as one run of bytes. open() resets the state and
 * accepts a stream once its layout is playable; read() draws on readStream() and, when that runs
 * dry, has continueWith() put the same decoder on the "_b" file. After that switch a rewind goes
 * to the start of the continuation, so a loop repeats that part without the introduction. A second
 * decoder measures the continuation beforehand, which leaves the running stream untouched.
 */
#include "sound/sound_decoder.h"

#include <utility>

#include "platform/sound_device.h"
#include "storage/file.h"

std::string continuationName(const std::string& name) {
  const size_t slash = name.find_last_of("/\\");
  const size_t dot = name.rfind('.');
  // In "v1.0/theme_a" the dot belongs to the folder, so there is no extension and the result is
  // "v1.0/theme_b".
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string stem = hasExtension ? name.substr(0, dot) : name;
  const size_t stemStart = slash == std::string::npos ? 0 : slash + 1;
  if (stem.size() < stemStart + 2 || stem.compare(stem.size() - 2, 2, "_a") != 0) return {};
  return stem.substr(0, stem.size() - 2) + "_b" + (hasExtension ? name.substr(dot) : std::string());
}

bool CSoundDecoder::open(std::shared_ptr<CFile> file) {
  isOpen_ = false;
  continued_ = false;
  ended_ = false;
  // -1 means not measured yet; 0 means measured and nothing to continue with.
  continuation_ = -1;
  file_ = file;
  if (!file || openStream(std::move(file)) || !playable()) {
    file_.reset();
    return true;
  }
  isOpen_ = true;
  return false;
}

bool CSoundDecoder::playable() const {
  platform::SoundFormat format;
  format.channels = channels();
  format.bitsPerSample = bitsPerSample();
  format.sampleRate = sampleRate();
  return length() > 0 && format.valid();
}

std::unique_ptr<CSoundDecoder> CSoundDecoder::openContinuation() const {
  if (!file_ || !opener_) return nullptr;
  const std::string name = continuationName(file_->getName());
  if (name.empty()) return nullptr;
  std::shared_ptr<CFile> next = opener_(name);
  if (!next) return nullptr;
  std::unique_ptr<CSoundDecoder> decoder = another();
  if (decoder->open(std::move(next))) return nullptr;
  // Bytes of another layout would play as noise.
  if (decoder->sampleRate() != sampleRate() || decoder->channels() != channels() ||
      decoder->bitsPerSample() != bitsPerSample()) {
    return nullptr;
  }
  return decoder;
}

uint32_t CSoundDecoder::continuationLength() {
  if (continuation_ < 0) {
    const std::unique_ptr<CSoundDecoder> decoder = continued_ ? nullptr : openContinuation();
    continuation_ = decoder ? decoder->length() : 0;
  }
  return static_cast<uint32_t>(continuation_);
}

bool CSoundDecoder::continuationMissing() {
  return file_ && !continued_ && !continuationName(file_->getName()).empty() && continuationLength() == 0;
}

bool CSoundDecoder::continueWith() {
  // Whether the continuation opens is asked of the files once only: a loop
  // reaches this end on every pass.
  if (continued_ || ended_ || continuationLength() == 0) return false;
  // The continuation checked out: this decoder now reads from it.
  std::shared_ptr<CFile> next = opener_(continuationName(file_->getName()));
  if (!next || openStream(next)) {
    // The previous file's stream is gone: the sound has ended.
    ended_ = true;
    return false;
  }
  file_ = std::move(next);
  continued_ = true;
  return true;
}

long CSoundDecoder::read(void* buffer, size_t bytes) {
  if (!isOpen_) return -1;
  if (ended_) return 0;
  auto* out = static_cast<unsigned char*>(buffer);
  size_t done = 0;
  // With 300 bytes left of the introduction, a request for 1000 takes those 300, gets 0 on the
  // next pass, switches files and fills the other 700 from the continuation, leaving no gap in the
  // buffer.
  while (done < bytes) {
    const long got = readStream(out + done, bytes - done);
    // Bytes already read are delivered first; an error that persists is answered with -1 by the
    // next call.
    if (got < 0) return done > 0 ? static_cast<long>(done) : -1;
    done += static_cast<size_t>(got);
    if (got == 0 && !continueWith()) break;
  }
  return static_cast<long>(done);
}
