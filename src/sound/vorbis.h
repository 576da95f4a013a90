#pragma once
// Ogg Vorbis files, decoded by libvorbisfile into 16-bit PCM. The whole
// file is held in memory while it plays, so decoding never touches the
// file system.

#include <vector>

#include "sound/sound_decoder.h"

struct OggVorbis_File;
struct vorbis_info;

// The file's bytes and the decoder's read position in them.
struct CVorbisMemory {
  std::vector<unsigned char> bytes;
  size_t position = 0;
};

class CVorbis : public CSoundDecoder {
 public:
  explicit CVorbis(TSoundFileOpener opener);
  ~CVorbis() override;

  int sampleRate() const override { return sampleRate_; }
  int bitsPerSample() const override { return 16; }
  int channels() const override { return channels_; }
  uint32_t length() const override { return totalBytes_; }

 protected:
  bool openStream(std::shared_ptr<CFile> file) override;
  long readStream(unsigned char* buffer, size_t bytes) override;
  void rewindStream() override;
  std::unique_ptr<CSoundDecoder> another() const override;

 private:
  bool openDecoder();
  void closeDecoder();
  // A chained stream whose later links change the rate or the channels of
  // the first: it would play on as noise.
  bool linksDiffer(const vorbis_info& first) const;

  CVorbisMemory memory_;
  std::unique_ptr<OggVorbis_File> decoder_;
  int sampleRate_ = 0;
  int channels_ = 0;
  uint32_t totalBytes_ = 0;
};
