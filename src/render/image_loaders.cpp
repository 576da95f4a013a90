/*
 * Finds a decoder for a picture by trial: registered loaders run in turn until one returns false,
 * which means success here. loadFile opens the name as given and then tries it with extensions
 * appended, while load works on a stream that is already open. Both go through tryLoader, which
 * rewinds before each attempt because a failed decoder may have consumed part of the stream.
 */
#include "render/image_loaders.h"

#include <algorithm>

#include "storage/file_name.h"

CImageLoaders::CImageLoaders(std::shared_ptr<CFileFactory> opener) : opener_(std::move(opener)) {}

void CImageLoaders::getExtensions(std::vector<std::string>&) const {}

bool CImageLoaders::tryLoader(IImageLoader& loader, ISurface* surface, CFile& file) {
  if (file.seek(0, CFile::kFromStart) != 0) return true;
  return loader.load(surface, file);
}

bool CImageLoaders::load(ISurface* surface, CFile& stream) {
  for (const auto& loader : loaders_)
    if (!tryLoader(*loader, surface, stream)) return false;
  return true;
}

bool CImageLoaders::addLoader(const std::shared_ptr<IImageLoader>& loader) {
  if (!loader) return true;
  if (std::find(loaders_.begin(), loaders_.end(), loader) == loaders_.end()) loaders_.push_back(loader);
  return false;
}

bool CImageLoaders::loadFile(ISurface* surface, const std::string& name) {
  std::shared_ptr<CFile> file = opener_->create();
  if (!file->open(name)) {
    const std::string extension = CFileName(name).extension();
    if (!extension.empty()) {
      for (const auto& loader : loaders_) {
        std::vector<std::string> extensions;
        loader->getExtensions(extensions);
        if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end()) continue;
        if (!tryLoader(*loader, surface, *file)) return false;
      }
    }
    // Loaders matched above run again here; this pass lets a PNG picture named "bg.jpg" still
    // reach a PNG loader.
    if (!load(surface, *file)) return false;
  }
  for (const auto& loader : loaders_) {
    std::vector<std::string> extensions;
    loader->getExtensions(extensions);
    for (const auto& extension : extensions) {
      std::shared_ptr<CFile> candidate = opener_->create();
      // True means the open failed, so a missing candidate is passed over.
      if (candidate->open(name + "." + extension)) continue;
      if (!tryLoader(*loader, surface, *candidate)) return false;
    }
  }
  return true;
}
