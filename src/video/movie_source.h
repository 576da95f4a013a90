#pragma once
// A game file (loose or in a pack archive) as the bytes of a movie.

#include <memory>

#include "platform/movie_decoder.h"
#include "storage/file.h"

class CFileMovieSource : public platform::IMovieSource {
 public:
  explicit CFileMovieSource(std::shared_ptr<CFile> file) : file_(std::move(file)) {}

  size_t read(uint8_t* buffer, size_t count) override { return file_->read(buffer, count); }
  bool seekTo(int64_t offset) override;
  int64_t position() override { return file_->tell(); }
  int64_t size() override { return file_->getSize(); }

 private:
  std::shared_ptr<CFile> file_;
};
