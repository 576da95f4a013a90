#pragma once
// A font file of the game that is there but cannot serve as a font: said
// once per file name, through the fonts' log (texts in the game's
// encoding), while the text falls back to another font.

#include <functional>
#include <string>

using TFontLog = std::function<void(const std::string&)>;

void reportFontFile(const TFontLog& log, const std::string& name, const std::string& problem);
