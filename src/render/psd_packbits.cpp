/*
 * Expands one packed row into strided pixels, using one cursor for the packed bytes and one for
 * the pixels, until either runs out.
 */
#include "render/psd_packbits.h"

#include <algorithm>

int unpackBitsRow(const std::uint8_t* packed, std::size_t size, std::uint8_t* out, int width, int stride) {
  std::size_t at = 0;
  int x = 0;
  while (at < size && x < width) {
    const int header = packed[at++];
    if (header >= 128) {
      if (at >= size) break;
      const std::uint8_t value = packed[at++];
      const int run = std::min(257 - header, width - x);
      for (int i = 0; i < run; ++i, ++x) out[static_cast<std::size_t>(x) * static_cast<std::size_t>(stride)] = value;
    } else {
      const int run = static_cast<int>(std::min<std::size_t>({static_cast<std::size_t>(header) + 1, size - at,
                                                             static_cast<std::size_t>(width - x)}));
      for (int i = 0; i < run; ++i, ++x) out[static_cast<std::size_t>(x) * static_cast<std::size_t>(stride)] = packed[at + static_cast<std::size_t>(i)];
      // Steps over the whole literal run even when the copy was cut: header 4 with 2 bytes left
      // copies 2 and puts the cursor 3 past the end, which stops the loop.
      at += static_cast<std::size_t>(header) + 1;
    }
  }
  return x;
}
