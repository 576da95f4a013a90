#pragma once
// CImageLoaders: the registered image loaders, tried in registration order,
// and the lookup of an image file by name with or without extension.

#include <memory>
#include <string>
#include <vector>

#include "render/image_loader.h"
#include "storage/file_factory.h"

class CImageLoaders : public IImageLoader {
 public:
  // Files are opened through `opener` (pack-aware in the engine).
  explicit CImageLoaders(std::shared_ptr<CFileFactory> opener);

  // None: the chain itself is not matched by extension.
  void getExtensions(std::vector<std::string>& extensions) const override;
  // The first loader that succeeds on the stream (each from its start).
  bool load(ISurface* surface, CFile& stream) override;
  // Appends a loader; one already in the list is not added again. True for
  // a null loader.
  bool addLoader(const std::shared_ptr<IImageLoader>& loader);
  // Loads `name`: when the file opens, first the loaders whose extension
  // equals its own (case-sensitive), then every loader; after that each
  // name + "." + extension in loader and extension order, so "bg" finds
  // bg.png before bg.PNG, bg.jpg and bg.psd. True when nothing loads.
  [[nodiscard]] bool loadFile(ISurface* surface, const std::string& name);

 private:
  bool tryLoader(IImageLoader& loader, ISurface* surface, CFile& file);

  std::shared_ptr<CFileFactory> opener_;
  std::vector<std::shared_ptr<IImageLoader>> loaders_;
};
