#include "render/blend_routines.h"

TBlendRoutine selectBlendRoutine(int targetFormat, int mode, int sourceFormat, bool opaque) {
  if (const TBlendRoutine widest = selectAvx2BlendRoutine(targetFormat, mode, sourceFormat, opaque)) return widest;
  return selectSse2BlendRoutine(targetFormat, mode, sourceFormat, opaque);
}
