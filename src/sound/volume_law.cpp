/*
 * Converts volumes and pans in thousandths to hundredths of a decibel and multiplies gain factors
 * into a master volume.
 */
#include "sound/volume_law.h"

#include <cmath>

#include "geometry/saturate.h"

int32_t volumeToMillibels(int32_t volume) {
  if (volume >= 1000) return 0;
  if (volume <= 0) return -10000;
  // Half volume, 500, gives -602.06 and rounds to -602.
  return static_cast<int32_t>(std::floor(2000.0 * std::log10(volume / 1000.0) + 0.5));
}

int32_t panToMillibels(int32_t pan) {
  if (pan >= 1000) return 10000;
  if (pan <= -1000) return -10000;
  if (pan > 0) return static_cast<int32_t>(std::floor(-2000.0 * std::log10((1000 - pan) / 1000.0) + 0.5));
  if (pan < 0) return static_cast<int32_t>(std::floor(2000.0 * std::log10((pan + 1000) / 1000.0) + 0.5));
  return 0;
}

int32_t effectiveVolume(int32_t master, const std::map<int32_t, int32_t>& factors) {
  double volume = master;
  // A master of 800 with factors 500 and 900 becomes 400, then 360.
  for (const auto& [key, factor] : factors) volume = factor * volume / 1000.0;
  // Factors of scripts can multiply past any volume: it stays at its limit.
  return saturatedInt(std::floor(volume + 0.5));
}
