#pragma once
// Volumes, gains and pans in thousandths, as the buffer takes them in
// hundredths of a decibel.

#include <cstdint>
#include <map>

// 1000 and above: 0 (full); 0 and below: -10000 (silent); between, the
// decibel law 2000 × log10(v / 1000), rounded.
int32_t volumeToMillibels(int32_t volume);
// -1000 .. 1000 (left .. right) to -10000 .. 10000.
int32_t panToMillibels(int32_t pan);
// master × each factor / 1000 in key order, rounded.
int32_t effectiveVolume(int32_t master, const std::map<int32_t, int32_t>& factors);
