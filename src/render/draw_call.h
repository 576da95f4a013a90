#pragma once
// What an image layer asks its renderer to draw: a part of a picture under
// a matrix, with an opacity, a layer mode and an optional mask. Each
// renderer draws it by its own means; the layer's own drawing by the exact
// software arithmetic is always at hand (ISoftwareDrawing), for renderers
// that have no means of their own for a call.

#include <cstdint>

#include "geometry/matrix_2d.h"

class ISurface;
struct CDrawCall;

class ISoftwareDrawing {
 public:
  // Prepares the layer's resampled, masked copy and blends it onto the
  // renderer's target with the routine of its mode (or copies it, on the
  // first draw into an intermediate image).
  virtual void drawInSoftware(const CDrawCall& call) = 0;

 protected:
  ~ISoftwareDrawing() = default;
};

struct CDrawCall {
  // The picture (with pixels) and the part of it drawn, in its pixels: the
  // layer's clip, or the whole picture. The part may reach beyond the
  // picture, where nothing is drawn.
  ISurface* image = nullptr;
  int sourceX = 0;
  int sourceY = 0;
  int sourceWidth = 0;
  int sourceHeight = 0;
  // Picture pixels to target pixels.
  CMatrix2D matrix;
  // 0-255.
  float opacity = 255.0f;
  // The layer mode (blend_routines.h) and, for the colour key, the low 24
  // bits of the colour that is not drawn.
  int mode = 0;
  uint32_t colourKey = 0;
  // A grey picture of the image's size whose value scales the alpha; null
  // for none.
  const ISurface* mask = nullptr;
  // The layer's dirty flags for this pass (what changed since the last).
  int dirtyFlags = 0;
  // Never null.
  ISoftwareDrawing* software = nullptr;
};
