/*
 * Assembles the image loaders into a new chain on each call; nothing is cached, so the returned
 * pointer is the chain's only owner here.
 */
#include "render/engine_image_loaders.h"

#include "render/image_loaders.h"
#include "render/jpeg_loader.h"
#include "render/png_loader.h"
#include "render/psd_loader.h"
#include "storage/pack_file_factory.h"

std::shared_ptr<CImageLoaders> makeEngineImageLoaders() {
  auto loaders = std::make_shared<CImageLoaders>(std::make_shared<CVelmoraPackFileFactory>());
  loaders->addLoader(std::make_shared<CPng>());
  loaders->addLoader(std::make_shared<CJpg>());
  loaders->addLoader(std::make_shared<CPsdLoader>());
  return loaders;
}
