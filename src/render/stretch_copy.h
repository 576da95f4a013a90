#pragma once
// A scaled copy of a rectangle of one four-byte surface into another, every
// byte interpolated bilinearly in 16.16 fixed point (0xFFFF standing for a
// pixel). Reductions below one half go by successive halvings, each
// bilinear, so that a thumbnail keeps the whole picture's colour.

class ISurface;

struct CStretchSource {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
};

// Fills the dw x dh pixels at (dx, dy) of dst from the source rectangle of
// src. Nothing is done for an empty source or destination, surfaces
// without four-byte pixels, or a destination part beyond dst. Samples never
// reach outside src: the rectangle is read as limited to it.
void stretchCopy(const ISurface& src, const CStretchSource& source, int dx, int dy, int dw, int dh, ISurface& dst);
