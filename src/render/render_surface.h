#pragma once
// The render surface of an image layer: its image (or the clipped part of
// it) resampled through the layer's world matrix into a surface the size of
// its on-screen bounding box, with the mask applied, ready to be blended
// at the target rectangle's top-left corner.

#include <memory>

#include "geometry/matrix_2d.h"

class ISurface;

// Inclusive edges in target pixels.
struct CTargetRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Inclusive edges in image pixels.
struct CSourceRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// The bounding box of the centres of a width x height image's corner pixels
// mapped through the world matrix, each edge truncated towards zero, or with
// roundDown rounded down (the two differ only left of and above the origin).
CTargetRect mapImageBounds(const CMatrix2D& world, int width, int height, bool roundDown = false);

// True when the layer can be drawn straight from its image: the linear part
// is exactly the identity (a layer only moved, even by a fraction of a pixel,
// is drawn at its truncated position) and there is neither a clip nor a
// mask. Any rotation, 90 degrees included, needs a render surface.
bool drawsImageDirectly(const CMatrix2D& world, bool hasClip, bool hasMask);

// Creates out as a (right - left + 1) x (bottom - top + 1) surface in the
// image's format and fills it: each pixel of the target rectangle is taken
// back through inverse (the inverse world matrix) in 16.16 fixed point,
// offset by the source rectangle's origin; pixels outside the source
// rectangle become all zero bytes, others take the nearest image pixel or,
// with interpolate and a full 2 x 2 neighbourhood inside, a bilinear mix.
// With a mask (format 0, the image's size) the alpha byte of four-byte
// pixels is scaled by the mask value + 1 at the same place.
// True (out left empty) when the image has no pixels, the mask does not fit
// the image, or out cannot be created.
[[nodiscard]] bool buildRenderSurface(ISurface& out, const ISurface& image, const ISurface* mask, const CSourceRect& source,
                        const CMatrix2D& inverse, const CTargetRect& target, bool interpolate);
