#pragma once
// Helpers for the sound tests: WAVE files made in memory, a file opener
// over a folder, and whole decodes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sound/sound.h"
#include "storage/file.h"

inline void putLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A PCM WAVE file; samples are signed (8-bit ones are stored with the bias
// of 128). `declaredData` overrides the data chunk's size.
inline std::string makeWave(int rate, int bits, int channels, const std::vector<int>& samples, int tag = 1,
                            int64_t declaredData = -1) {
  std::string data;
  for (int s : samples) {
    if (bits == 8) data.push_back(static_cast<char>(s + 128));
    else putLe(data, static_cast<uint16_t>(static_cast<int16_t>(s)), 2);
  }
  const int align = channels * bits / 8;
  std::string out = "RIFF";
  putLe(out, static_cast<uint32_t>(36 + data.size()), 4);
  out += "WAVEfmt ";
  putLe(out, 16, 4);
  putLe(out, static_cast<uint32_t>(tag), 2);
  putLe(out, static_cast<uint32_t>(channels), 2);
  putLe(out, static_cast<uint32_t>(rate), 4);
  putLe(out, static_cast<uint32_t>(rate * align), 4);
  putLe(out, static_cast<uint32_t>(align), 2);
  putLe(out, static_cast<uint32_t>(bits), 2);
  out += "data";
  putLe(out, static_cast<uint32_t>(declaredData < 0 ? static_cast<int64_t>(data.size()) : declaredData), 4);
  return out + data;
}

inline std::vector<int> constant(size_t count, int value) { return std::vector<int>(count, value); }

inline std::vector<int> ramp(size_t count, int start, int step) {
  std::vector<int> out;
  for (size_t i = 0; i < count; ++i) out.push_back(start + static_cast<int>(i) * step);
  return out;
}

// Opens names relative to `folder` (or absolute ones) with a plain file.
inline TSoundFileOpener folderOpener(const std::string& folder) {
  return [folder](const std::string& name) -> std::shared_ptr<CFile> {
    auto file = std::make_shared<CFile>();
    const std::string path = !name.empty() && name[0] == '/' ? name : folder + "/" + name;
    if (file->open(path)) return nullptr;
    return file;
  };
}

// Every byte the sound delivers, read in pieces of `chunk` bytes.
inline std::string readAll(ISound& sound, size_t chunk = 4096) {
  std::string out;
  std::string piece(chunk, '\0');
  for (;;) {
    const long got = sound.read(piece.data(), chunk);
    if (got <= 0) break;
    out.append(piece.data(), static_cast<size_t>(got));
    if (static_cast<size_t>(got) < chunk) break;
  }
  return out;
}

inline std::string fileBytes(const std::string& path) {
  CFile file;
  if (file.open(path)) return {};
  std::string out(static_cast<size_t>(file.getSize()), '\0');
  out.resize(file.read(out.data(), out.size()));
  return out;
}
