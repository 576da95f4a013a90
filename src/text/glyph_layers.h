#pragma once
// Image layers for the characters of text layers: each draws its glyph
// straight from the glyph's atlas page (the page as its image, the glyph's
// place as its clip), with no picture of its own.

#include <memory>

#include "text/linkable_text_layer.h"
#include "text/text_layer.h"

class IGraphicsRenderer;

CTextLayer::TLayerFactory makeGlyphLayerFactory(std::shared_ptr<IGraphicsRenderer> renderer);

// The highlight over a character of a link: a white image layer of the
// character's size whose events follow the engine's mouse.
CLinkableTextLayer::TOverlayFactory makeLinkOverlayFactory(std::shared_ptr<IGraphicsRenderer> renderer);
