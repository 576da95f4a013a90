#pragma once
// RIFF/WAVE files of uncompressed PCM, 8 or 16 bits, mono or stereo. The
// data is read from the file as it plays.

#include "sound/sound_decoder.h"

class CWave : public CSoundDecoder {
 public:
  using CSoundDecoder::CSoundDecoder;

  int sampleRate() const override { return static_cast<int>(sampleRate_); }
  int bitsPerSample() const override { return bits_; }
  int channels() const override { return channels_; }
  uint32_t length() const override { return dataLength_; }

 protected:
  bool openStream(std::shared_ptr<CFile> file) override;
  long readStream(unsigned char* buffer, size_t bytes) override;
  void rewindStream() override;
  std::unique_ptr<CSoundDecoder> another() const override;

 private:
  std::shared_ptr<CFile> file_;
  uint32_t sampleRate_ = 0;
  uint16_t bits_ = 0;
  uint16_t channels_ = 0;
  uint32_t dataLength_ = 0;
  long dataStart_ = 0;
  uint32_t position_ = 0;
};
