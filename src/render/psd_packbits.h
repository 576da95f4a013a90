#pragma once
// PackBits rows as Photoshop stores them.

#include <cstddef>
#include <cstdint>

// Unpacks one row of `size` packed bytes into `width` pixels `stride` bytes
// apart starting at `out`. A header byte h >= 128 repeats the next byte
// 257 - h times (128 gives 129), h < 128 copies the next h + 1 bytes. Runs
// past the row end are cut at the row end and runs past the packed data at
// its end (damaged data); pixels not reached are left as they are. The
// number of pixels written.
int unpackBitsRow(const std::uint8_t* packed, std::size_t size, std::uint8_t* out, int width, int stride);
