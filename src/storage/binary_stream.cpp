/*
 * Collects written bytes in a list of blocks and reads from a single joined or attached buffer.
 * Writes fill the last block, tracked by lastUsed_ and lastFree_, and every block before it counts
 * as full, which buffer() depends on when joining. One position serves both writing and reading,
 * so after writing and buffer() a caller seeks back before reading.
 */
#include "storage/binary_stream.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

void CBinaryStream::write(const void* bytes, std::uint32_t n, bool ownBlock) {
  if (n == 0) return;
  // A buffer joined earlier would lack the new bytes, and size() would report its length instead
  // of written_.
  readBuffer_.reset();
  const auto* source = static_cast<const std::uint8_t*>(bytes);
  written_ += n;
  position_ += n;
  if (ownBlock) {
    // The current block is about to stop being the last, so its unused tail must not be counted.
    sealLastBlock();
    auto block = std::make_shared<CMemory>(n);
    std::memcpy(block->data(), source, n);
    blocks_.push_back(std::move(block));
    lastUsed_ = n;
    lastFree_ = 0;
    return;
  }
  while (n > 0) {
    if (lastFree_ == 0) {
      // A first write of 10 bytes gets 1024; once those are full, a small write gets 2048.
      // Doubling in 64 bits keeps the product from wrapping before the cap.
      std::uint64_t size = std::max<std::uint64_t>(2ull * lastUsed_, n);
      size = std::max<std::uint64_t>(size, kMinimumBlockSize);
      size = std::min<std::uint64_t>(size, std::numeric_limits<std::uint32_t>::max());
      blocks_.push_back(std::make_shared<CMemory>(static_cast<std::size_t>(size)));
      lastUsed_ = 0;
      lastFree_ = static_cast<std::uint32_t>(size);
    }
    // With 10 bytes free, a write of 30 puts 10 here and 20 in the next block.
    const std::uint32_t part = std::min(n, lastFree_);
    std::memcpy(blocks_.back()->data() + lastUsed_, source, part);
    lastUsed_ += part;
    lastFree_ -= part;
    source += part;
    n -= part;
  }
}

std::shared_ptr<CMemory> CBinaryStream::buffer() {
  if (written_ == 0) return nullptr;
  auto joined = std::make_shared<CMemory>(written_);
  std::uint8_t* out = joined->data();
  for (std::size_t i = 0; i < blocks_.size(); ++i) {
    const std::size_t used = i + 1 == blocks_.size() ? lastUsed_ : blocks_[i]->size();
    std::memcpy(out, blocks_[i]->data(), used);
    out += used;
  }
  readBuffer_ = joined;
  return joined;
}

void CBinaryStream::attach(std::shared_ptr<CMemory> buffer) {
  clear();
  readBuffer_ = std::move(buffer);
}

std::uint32_t CBinaryStream::size() const {
  if (readBuffer_) return static_cast<std::uint32_t>(readBuffer_->size());
  return written_;
}

std::uint32_t CBinaryStream::remaining() const {
  // Testing the position first keeps the unsigned subtraction below from wrapping after a seek
  // past the end.
  if (!readBuffer_ || position_ >= readBuffer_->size()) return 0;
  return static_cast<std::uint32_t>(readBuffer_->size() - position_);
}

bool CBinaryStream::read(void* destination, std::uint32_t n) {
  if (remaining() < n) return false;
  if (n > 0) std::memcpy(destination, readBuffer_->data() + position_, n);
  position_ += n;
  return true;
}

std::shared_ptr<CMemory> CBinaryStream::view(std::uint32_t n) {
  if (remaining() < n) return nullptr;
  // The read buffer may itself start partway into its array, so its offset is added to the
  // position.
  auto part = std::make_shared<CMemory>(readBuffer_->array(), readBuffer_->offset() + position_, n);
  position_ += n;
  return part;
}

void CBinaryStream::append(CBinaryStream& other, bool atFront) {
  if (&other == this || other.blocks_.empty()) {
    if (&other != this) other.clear();
    return;
  }
  sealLastBlock();
  other.sealLastBlock();
  if (atFront)
    blocks_.insert(blocks_.begin(), other.blocks_.begin(), other.blocks_.end());
  else
    blocks_.insert(blocks_.end(), other.blocks_.begin(), other.blocks_.end());
  // Both last blocks were sealed, so whichever ends up last is full; its size feeds the growth
  // rule for the next write.
  lastUsed_ = static_cast<std::uint32_t>(blocks_.back()->size());
  lastFree_ = 0;
  written_ += other.written_;
  position_ += other.written_;
  readBuffer_.reset();
  other.clear();
}

void CBinaryStream::clear() {
  blocks_.clear();
  readBuffer_.reset();
  position_ = 0;
  written_ = 0;
  lastUsed_ = 0;
  lastFree_ = 0;
}

void CBinaryStream::sealLastBlock() {
  if (blocks_.empty() || lastFree_ == 0) return;
  const auto& last = blocks_.back();
  // A 1024-byte block with 100 used is replaced by one of 100 over the same array. It is built
  // before the assignment releases the block `last` refers to.
  blocks_.back() = std::make_shared<CMemory>(last->array(), last->offset(), lastUsed_);
  lastFree_ = 0;
}
