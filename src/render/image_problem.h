#pragma once
// Why the last picture that failed to load was refused, when a loader can
// say more than "failed" (a picture too large, a header the data cannot
// back), and how large a picture may be. Loaders set the reason; whoever
// reports the failure takes it. Main thread only.

#include <cstdint>
#include <string>

void setImageProblem(std::string why);
// The reason set since the last call, empty when none; clears it.
std::string takeImageProblem();
// The same as " (reason)", to follow a message.
std::string takeImageProblemNote();

// The most bytes one loaded picture may take (4 a pixel): what a surface
// can hold at most, unless a CPictureLimit says less.
std::int64_t pictureByteLimit();

// While it lives, pictures may take at most `bytes` (never more than a
// surface holds); the limit before it comes back after it.
class CPictureLimit {
 public:
  explicit CPictureLimit(std::int64_t bytes);
  ~CPictureLimit();
  CPictureLimit(const CPictureLimit&) = delete;
  CPictureLimit& operator=(const CPictureLimit&) = delete;

 private:
  std::int64_t previous_;
};

// Loaders ask before they allocate: true when a picture of `width` x
// `height` pixels is larger than the limit, with the reason set ("PNG
// picture of 20000 x 20000 refused: ...").
bool refusePictureSize(const char* kind, std::int64_t width, std::int64_t height);
