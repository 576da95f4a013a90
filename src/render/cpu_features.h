#pragma once
// What the processor offers beyond the x86-64 baseline, asked once.

// Whether AVX2 routines may run here.
bool cpuHasAvx2();
