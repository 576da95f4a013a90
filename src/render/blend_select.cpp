/*
 * Picks the widest blend form available: a null from one selector passes the choice on, so a null
 * from SSE2 is final.
 */
#include "render/blend_routines.h"

TBlendRoutine selectBlendRoutine(int targetFormat, int mode, int sourceFormat, bool opaque) {
  if (const TBlendRoutine widest = selectAvx512BlendRoutine(targetFormat, mode, sourceFormat, opaque)) return widest;
  if (const TBlendRoutine wide = selectAvx2BlendRoutine(targetFormat, mode, sourceFormat, opaque)) return wide;
  return selectSse2BlendRoutine(targetFormat, mode, sourceFormat, opaque);
}
