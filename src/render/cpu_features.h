#pragma once
// What the processor offers beyond the x86-64 baseline, asked once.

// Whether AVX2 routines may run here.
bool cpuHasAvx2();

// Whether AVX-512F and AVX-512BW routines may run here (the system saves
// the wide registers too).
bool cpuHasAvx512Bw();
