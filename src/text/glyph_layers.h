#pragma once
// Image layers for the characters of text layers: each glyph's part of its
// atlas page is copied once into a picture of its own, which every layer
// showing that glyph shares.

#include <memory>

#include "text/text_layer.h"

class IGraphicsRenderer;

CTextLayer::TLayerFactory makeGlyphLayerFactory(std::shared_ptr<IGraphicsRenderer> renderer);
