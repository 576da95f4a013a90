#pragma once
// Builds small Photoshop documents byte by byte for loader tests.

#include <cstdint>
#include <string>
#include <vector>

class PsdBytes {
 public:
  std::vector<std::uint8_t> bytes;

  PsdBytes& u8(int value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    return *this;
  }
  PsdBytes& u16(int value) { return u8(value >> 8).u8(value); }
  PsdBytes& u32(std::uint32_t value) { return u16(static_cast<int>(value >> 16)).u16(static_cast<int>(value & 0xFFFF)); }
  PsdBytes& text(const std::string& value) {
    bytes.insert(bytes.end(), value.begin(), value.end());
    return *this;
  }
  PsdBytes& raw(const std::vector<std::uint8_t>& value) {
    bytes.insert(bytes.end(), value.begin(), value.end());
    return *this;
  }
  // Signature to the end of the image resources.
  PsdBytes& header(int channels, std::uint32_t width, std::uint32_t height, int depth = 8, int mode = 3) {
    return text("8BPS").u16(1).u32(0).u16(0).u16(channels).u32(height).u32(width).u16(depth).u16(mode).u32(0).u32(0);
  }
  // Writes the 4-byte length of what `body` appends.
  template <class TBody>
  PsdBytes& block(TBody body) {
    const std::size_t at = bytes.size();
    u32(0);
    body(*this);
    const std::uint32_t length = static_cast<std::uint32_t>(bytes.size() - at - 4);
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    return *this;
  }
};

// One layer record: rectangle, channel ids (data lengths written as 0),
// blend key, opacity, name, and an additional-information block.
inline void layerRecord(PsdBytes& psd, int top, int left, int bottom, int right, const std::vector<int>& ids,
                        const std::string& key, int opacity, const std::string& name) {
  psd.u32(static_cast<std::uint32_t>(top)).u32(static_cast<std::uint32_t>(left));
  psd.u32(static_cast<std::uint32_t>(bottom)).u32(static_cast<std::uint32_t>(right)).u16(static_cast<int>(ids.size()));
  for (int id : ids) psd.u16(id & 0xFFFF).u32(0);
  psd.text("8BIM").text(key).u8(opacity).u8(0).u8(0).u8(0);
  psd.block([&](PsdBytes& extra) {
    extra.u32(0).u32(0).u8(static_cast<int>(name.size())).text(name);
    for (std::size_t padded = 1 + name.size(); padded % 4; ++padded) extra.u8(0);
    extra.text("8BIM").text("luni").block([](PsdBytes& info) { info.u32(0); });
  });
}
