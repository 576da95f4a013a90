/*
 * Plays the pictures of a stream into a surface by elapsed time. open walks the stream once,
 * noting where each picture lies without decoding it, then sizes two shared buffers for the
 * largest pictures and shows frame 0. update turns the time since the clock was started into an
 * index, and showFrame reads that frame through the table and decodes it. A frame duration of 0
 * means stopped and makes update do nothing.
 */
#include "render/mja_player.h"

#include <algorithm>
#include <cstring>

#include "platform/clock.h"

namespace {

constexpr std::uint8_t kFlagAlpha = 1;

bool readU32(CFile& stream, std::uint32_t& value) {
  std::uint8_t bytes[4];
  if (stream.read(bytes, 4) != 4) return true;
  value = std::uint32_t{bytes[0]} | (std::uint32_t{bytes[1]} << 8) | (std::uint32_t{bytes[2]} << 16) |
          (std::uint32_t{bytes[3]} << 24);
  return false;
}

}  // namespace

bool CMja::open(const std::shared_ptr<ISurface>& surface, const std::shared_ptr<CFile>& stream, bool loop) {
  surface_ = surface;
  stream_ = stream;
  loop_ = loop;
  startTime_ = 0;
  frameDuration_ = 0.0f;
  currentFrame_ = -1;
  frames_.clear();
  if (!surface_ || !stream_ || stream_->seek(0, CFile::kFromStart) != 0) return true;
  std::uint8_t magic[4];
  std::uint32_t rate = 0;
  if (stream_->read(magic, 4) != 4 || std::memcmp(magic, "MJA", 3) != 0 || readU32(*stream_, rate) || rate == 0)
    return true;
  flags_ = magic[3];
  const long size = stream_->getSize();
  std::uint32_t largest = 0;
  std::uint32_t largestAlpha = 0;
  for (;;) {
    CFrame frame{};
    if (readU32(*stream_, frame.size)) break;
    frame.offset = stream_->tell();
    // Checked against the bytes left, so a damaged length cannot inflate the buffers sized from
    // the table. Breaking before push_back drops the incomplete frame and keeps the earlier ones.
    if (frame.offset < 0 || frame.size > static_cast<unsigned long>(size - frame.offset)) break;
    if (stream_->seek(static_cast<long>(frame.size), CFile::kFromCurrent) != 0) break;
    if (flags_ & kFlagAlpha) {
      if (readU32(*stream_, frame.alphaSize)) break;
      const long at = stream_->tell();
      if (at < 0 || frame.alphaSize > static_cast<unsigned long>(size - at)) break;
      if (stream_->seek(static_cast<long>(frame.alphaSize), CFile::kFromCurrent) != 0) break;
    }
    largest = std::max(largest, frame.size);
    largestAlpha = std::max(largestAlpha, frame.alphaSize);
    frames_.push_back(frame);
  }
  if (frames_.empty()) return true;
  picture_.assign(largest, 0);
  alphaPicture_.assign(largestAlpha, 0);
  // Runs before the duration is set, so a frame 0 that fails leaves the player stopped.
  if (showFrame(0)) return true;
  frameDuration_ = 1000.0f / static_cast<float>(rate);
  return false;
}

bool CMja::showFrame(int index) {
  const CFrame& frame = frames_[static_cast<std::size_t>(index)];
  currentFrame_ = index;
  if (stream_->seek(frame.offset, CFile::kFromStart) != 0 || stream_->read(picture_.data(), frame.size) != frame.size)
    return true;
  if (!(flags_ & kFlagAlpha)) return decoder_.decode(surface_.get(), picture_.data(), frame.size);
  // Steps over the alpha size stored between the two pictures; the table already has it.
  if (stream_->seek(4, CFile::kFromCurrent) != 0 ||
      stream_->read(alphaPicture_.data(), frame.alphaSize) != frame.alphaSize)
    return true;
  return decoder_.decode(surface_.get(), picture_.data(), frame.size, alphaPicture_.data(), frame.alphaSize);
}

void CMja::update() {
  if (frameDuration_ == 0.0f) return;
  const std::uint32_t now = platform::clock().now();
  if (startTime_ == 0) {
    startTime_ = now;
    return;
  }
  const int last = getFrameCount() - 1;
  // Unsigned subtraction keeps the difference right when the 32-bit clock wraps.
  const float elapsed = static_cast<float>(now - startTime_);
  // At 25 frames per second a frame lasts 40 ms, so 100 ms gives 2.5 and shows frame 2. Capping as
  // a float keeps a long pause from overflowing the int.
  int index = static_cast<int>(std::min(elapsed / frameDuration_, static_cast<float>(last)));
  if (index >= last) {
    // The last frame is still shown by this call; with loop, the next update counts from frame 0
    // again.
    if (loop_)
      startTime_ = now;
    else
      frameDuration_ = 0.0f;
    index = last;
  }
  showFrame(index);
}
