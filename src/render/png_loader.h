#pragma once
// CPng: PNG decoding through libpng into grey (format 0), BGRX (1) or BGRA
// (2) surfaces.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "render/image_loader.h"

class CPng : public IImageLoader {
 public:
  // "png", "PNG".
  void getExtensions(std::vector<std::string>& extensions) const override;
  // Grey of any depth gives format 0 (expanded to 8 bits); RGB, and palette
  // without tRNS, format 1 with a fourth byte of 255; palette with tRNS,
  // grey + alpha and RGBA give format 2. 16-bit samples keep their high
  // byte. Without a surface only the header and the text chunks before the
  // image data are read. Either way the text chunks replace those of the
  // previous image.
  bool load(ISurface* surface, CFile& stream) override;

  // Keyword -> text of the last image read (iTXt texts as their UTF-8).
  const std::map<std::string, std::string>& getTexts() const { return texts_; }
  // Decode from a copy of the whole stream taken first, instead of reading
  // the stream piecemeal.
  void setReadWholeStream(bool whole) { readWholeStream_ = whole; }
  bool getReadWholeStream() const { return readWholeStream_; }

 private:
  std::map<std::string, std::string> texts_;
  bool readWholeStream_ = false;
};
