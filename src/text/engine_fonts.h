#pragma once
// The font renderer a message layer gets: a font file through FreeType, a
// pre-rendered font, then a system font, over the game's files.

#include <functional>
#include <memory>
#include <string>

#include "text/font_renderer.h"

class CFileFactory;
class IImageLoader;

struct CFontSources {
  std::shared_ptr<CFileFactory> files;     // the game's files (pack-aware)
  std::shared_ptr<IImageLoader> loaders;   // decode .rft records
  CFontRenderer::TSurfaceFactory pages;    // atlas pages
  std::function<void(const std::string&)> log;  // level-1 notices
};

std::unique_ptr<CFontRenderer> makeFontRenderer(const CFontSources& sources, int encoding);
