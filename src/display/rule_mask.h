#pragma once
// The mask of a rule transition: each rule value r (0-255) becomes how much
// of the new page shows there, from the threshold T and the half width V of
// the soft band: 255 at or below T - V, 0 at or above T + V, a straight
// ramp between them.

#include <cstddef>
#include <cstdint>

// The value for every rule value, one frame's worth.
void ruleMaskTable(int32_t threshold, int32_t vague, uint8_t table[256]);
// out[i] = table[rule[i]] for count bytes.
void applyRuleMask(const uint8_t table[256], const uint8_t* rule, uint8_t* out, size_t count);
