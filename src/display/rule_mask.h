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

// One frame's mask. Besides the table it keeps, when one exists, a
// fixed-point form of the ramp that gives every entry of the table exactly;
// that form is worked out 32 rule values at a time where the processor
// allows, the table serving otherwise.
class CRuleMask {
 public:
  void set(int32_t threshold, int32_t vague);
  void apply(const uint8_t* rule, uint8_t* out, size_t count) const;
  const uint8_t* table() const { return table_; }
  // Whether the fixed-point form was found for this frame.
  bool hasRamp() const { return ramp_; }

 private:
  uint8_t table_[256] = {};
  bool ramp_ = false;
  // The ramp: d = clamp(hi - r, 0, width), value = min(255, (d * 128 * factor) >> 16).
  int16_t hi_ = 0;
  int16_t width_ = 0;
  uint16_t factor_ = 0;
};
