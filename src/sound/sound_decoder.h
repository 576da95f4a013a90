#pragma once
// What the WAVE and Vorbis decoders share: reading across the end of an
// introduction into its continuation, and measuring that continuation.

#include <memory>
#include <string>

#include "sound/sound.h"

class CSoundDecoder : public ISound {
 public:
  explicit CSoundDecoder(TSoundFileOpener opener) : opener_(std::move(opener)) {}

  bool open(std::shared_ptr<CFile> file) override;
  long read(void* buffer, size_t bytes) override;
  void rewind() override {
    ended_ = false;
    rewindStream();
  }
  uint32_t continuationLength() override;
  bool continuationMissing() override;

 protected:
  // The decoder's own part: open on a file, read within that file's data,
  // and go back to its start. readStream answers -1 on an error.
  virtual bool openStream(std::shared_ptr<CFile> file) = 0;
  virtual long readStream(unsigned char* buffer, size_t bytes) = 0;
  virtual void rewindStream() = 0;
  const TSoundFileOpener& opener() const { return opener_; }
  // A fresh decoder of the same kind.
  virtual std::unique_ptr<CSoundDecoder> another() const = 0;

 private:
  // Opens the continuation of the current file in a fresh decoder of this
  // kind; nullptr when there is none or its format differs.
  std::unique_ptr<CSoundDecoder> openContinuation() const;
  bool continueWith();
  // Holds samples, in a layout the mixer plays.
  bool playable() const;

  TSoundFileOpener opener_;
  std::shared_ptr<CFile> file_;
  bool continued_ = false;
  bool ended_ = false;
  int64_t continuation_ = -1;

 protected:
  bool isOpen_ = false;
};
