#pragma once
// An image file decoder: fills a surface from an open stream.

#include <memory>
#include <string>
#include <vector>

#include "render/surface.h"
#include "storage/file.h"

class IImageLoader {
 public:
  virtual ~IImageLoader() = default;
  // File extensions (without the dot) this loader reads, most usual first.
  virtual void getExtensions(std::vector<std::string>& extensions) const = 0;
  // Decodes the stream from its start into `surface` (re-created with
  // create). With a null surface, loaders that can (PNG) read only the
  // header. True = failed; the surface is then in whatever state create
  // left it.
  [[nodiscard]] virtual bool load(ISurface* surface, CFile& stream) = 0;
};
