#pragma once
// A growable byte stream. It is either filled by writes (kept as a list of
// blocks, joined on demand by buffer()) or given one buffer to read. Reads
// never go past the end: a read that cannot be honoured whole copies nothing.

#include <cstdint>
#include <memory>
#include <vector>

#include "storage/memory.h"

class CBinaryStream {
 public:
  // Growth rule for blocks that are not written as their own block.
  static constexpr std::uint32_t kMinimumBlockSize = 1024;

  CBinaryStream() = default;
  virtual ~CBinaryStream() = default;

  // Appends n bytes. With ownBlock the bytes go into a block of exactly n
  // bytes; otherwise they fill the last block and then new blocks of twice
  // the previous block's used bytes (at least n, at least 1024). The
  // position grows by n. Drops the read buffer.
  void write(const void* bytes, std::uint32_t n, bool ownBlock = false);

  // Joins the written blocks into one new buffer, keeps it as the read
  // buffer (the position is left as it is) and returns it; nullptr when
  // nothing was written.
  std::shared_ptr<CMemory> buffer();

  // Clears the stream and reads from `buffer` (nullptr reads as empty) from
  // position 0.
  void attach(std::shared_ptr<CMemory> buffer);

  // Copies n bytes from the position and advances it when at least n bytes
  // remain; otherwise copies nothing, leaves `destination` untouched and
  // stays put. Returns whether the bytes were copied.
  [[nodiscard]] bool read(void* destination, std::uint32_t n);

  // Like read, but hands out a view of the next n bytes of the read buffer
  // (no copy); nullptr, and no move, when fewer remain.
  std::shared_ptr<CMemory> view(std::uint32_t n);

  // Moves every block of `other` in front of or behind this stream's blocks
  // and clears `other`. Both streams must be in the writing state.
  void append(CBinaryStream& other, bool atFront);

  std::uint32_t position() const { return position_; }
  // Moves the read cursor; a position past the end makes every read fail.
  void seek(std::uint32_t position) { position_ = position; }
  // Bytes written, or the size of the read buffer when one is attached.
  std::uint32_t size() const;
  // Bytes between the position and the end of the read buffer.
  std::uint32_t remaining() const;
  void clear();

  const std::vector<std::shared_ptr<CMemory>>& blocks() const { return blocks_; }

 private:
  // Cuts the last block down to its used bytes, so that it can sit in the
  // middle of a block list.
  void sealLastBlock();

  std::vector<std::shared_ptr<CMemory>> blocks_;
  std::shared_ptr<CMemory> readBuffer_;
  std::uint32_t position_ = 0;
  std::uint32_t written_ = 0;
  std::uint32_t lastUsed_ = 0;
  std::uint32_t lastFree_ = 0;
};
