#pragma once
// PNG encoding of surfaces and 32-bit frames, for screenshots and
// snapshots. Main thread only; true = failed.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class ISurface;

// The bytes of one encoded picture, appended as the encoder makes them.
// The buffer starts at kInitialCapacity bytes and doubles whenever what is
// appended does not fit in what is left.
class CPngSink {
 public:
  static constexpr size_t kInitialCapacity = 102400;

  CPngSink() : bytes_(kInitialCapacity) {}
  void append(const uint8_t* data, size_t size);
  const uint8_t* data() const { return bytes_.data(); }
  size_t size() const { return used_; }
  size_t capacity() const { return bytes_.size(); }

 private:
  std::vector<uint8_t> bytes_;
  size_t used_ = 0;
};

// Encodes a surface: format 0 as grey, 1 as RGB (the fourth byte dropped),
// 2 as RGB with alpha; 8 bits a channel, no interlace, rows unfiltered, at
// zlib level `level` (-1: the library's default), with one uncompressed
// text chunk per entry of `text` (keyword = key). True when the surface has
// no pixels or the encoder fails; the sink may then hold a part.
[[nodiscard]] bool writePng(const ISurface& surface, CPngSink& sink, int level,
                            const std::map<std::string, std::string>& text = {});

// Writes width x height pixels (B, G, R, X-or-A bytes in memory order, rows
// top down, pitchBytes apart) as an 8-bit PNG: RGB, or RGBA with the fourth
// byte as alpha when withAlpha. The name is an engine name in the game
// encoding (folders separated by '\' or '/'; an ASCII path works as it
// is; a UTF-8 path from the command line is converted with
// CCodePage::fromUtf8 first). A file that this call created is removed
// again when writing fails.
[[nodiscard]] bool writePng(const std::string& path, const uint32_t* bgrx, int width, int height, int pitchBytes, bool withAlpha);

// Writes the sink's bytes as the whole of a file opened by the caller for
// binary writing, and closes it. True when a write or the close failed.
[[nodiscard]] bool writeSinkAndClose(const CPngSink& sink, std::FILE* file);
