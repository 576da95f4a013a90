#pragma once
// The per-pixel blend of a layer onto its target: one routine for each
// (target format, layer mode, source format, opaque or translucent)
// combination, chosen once per layer. The arithmetic is exact to the bit;
// the vector routines give the same bytes as the scalar ones.

#include <cstdint>

class ISurface;

// Layer modes as scripts give them.
constexpr int kLayerModeNormal = 0;
constexpr int kLayerModeAdd = 1;
constexpr int kLayerModeMultiply = 2;
constexpr int kLayerModeColourKey = 3;
constexpr int kLayerModeScreen = 4;

// A width x height part at (sourceX, sourceY) of the source drawn at
// (targetX, targetY) of the target. The caller has clipped it to both.
struct CBlendArea {
  int sourceX = 0;
  int sourceY = 0;
  int targetX = 0;
  int targetY = 0;
  int width = 0;
  int height = 0;
};

// opacity is a in 0-255 (255 only for the opaque routines); colourKey is the
// low 24 bits that mode 3 skips. A routine does nothing unless both surfaces
// have four-byte pixels (whatever format number the choice was made for).
using TBlendRoutine = void (*)(ISurface& target, const ISurface& source, const CBlendArea& area, int opacity,
                               uint32_t colourKey);

// The routine for a target format (1 or 2), a layer mode (0-4), a source
// format (1 or 2; mode 3 takes either) and whether the opacity is 255; null
// for any other combination. The scalar table is the reference the vector
// routines are checked against.
TBlendRoutine selectBlendRoutine(int targetFormat, int mode, int sourceFormat, bool opaque);
TBlendRoutine selectScalarBlendRoutine(int targetFormat, int mode, int sourceFormat, bool opaque);

// The forms selectBlendRoutine chooses from, widest first, for checking and
// measuring each one: SSE2 (every routine; the scalar one where SSE2 is
// missing), AVX2 and AVX-512BW (each null unless the processor has the
// extension and the combination has such a form; the processor is asked
// once).
TBlendRoutine selectSse2BlendRoutine(int targetFormat, int mode, int sourceFormat, bool opaque);
TBlendRoutine selectAvx2BlendRoutine(int targetFormat, int mode, int sourceFormat, bool opaque);
TBlendRoutine selectAvx512BlendRoutine(int targetFormat, int mode, int sourceFormat, bool opaque);

// Copies the part's four-byte pixels unchanged (alpha or X byte included):
// the first draw into an intermediate image. Does nothing unless both
// surfaces have four-byte pixels.
void copyBlendArea(ISurface& target, const ISurface& source, const CBlendArea& area);
