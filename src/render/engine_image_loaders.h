#pragma once
// The engine's loader chain: PNG, then JPEG, then PSD, reading game files
// through the pack-aware file.

#include <memory>

class CImageLoaders;

std::shared_ptr<CImageLoaders> makeEngineImageLoaders();
