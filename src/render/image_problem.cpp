/*
 * Keeps two process-wide values, the pending failure text and the current byte limit.
 * refusePictureSize checks a picture against the limit and stores the text, which stays until it
 * is taken or overwritten. CPictureLimit replaces the limit for its lifetime.
 */
#include "render/image_problem.h"

#include <algorithm>
#include <utility>

#include "render/memory_surface.h"

namespace {

std::string& lastProblem() {
  static std::string problem;
  return problem;
}

std::int64_t& limit() {
  static std::int64_t bytes = CSurface::kMaxByteSize;
  return bytes;
}

std::string megabytes(std::int64_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB"; }

}  // namespace

void setImageProblem(std::string why) { lastProblem() = std::move(why); }

std::string takeImageProblem() { return std::exchange(lastProblem(), std::string()); }

std::string takeImageProblemNote() {
  const std::string problem = takeImageProblem();
  return problem.empty() ? problem : " (" + problem + ")";
}

std::int64_t pictureByteLimit() { return limit(); }

// The old limit is saved before the body changes it; nested limits must end in reverse order to
// restore correctly.
CPictureLimit::CPictureLimit(std::int64_t bytes) : previous_(limit()) {
  limit() = std::clamp<std::int64_t>(bytes, 0, CSurface::kMaxByteSize);
}

CPictureLimit::~CPictureLimit() { limit() = previous_; }

bool refusePictureSize(const char* kind, std::int64_t width, std::int64_t height) {
  // Negative sides count as 0, so two of them cannot multiply to a positive size. 20000 x 20000
  // gives 1,600,000,000 bytes, reported rounded up as 1526 MB.
  const std::int64_t bytes = std::max<std::int64_t>(width, 0) * std::max<std::int64_t>(height, 0) * 4;
  if (bytes <= limit()) return false;
  setImageProblem(std::string(kind) + " picture of " + std::to_string(width) + " x " + std::to_string(height) +
                  " refused: it would take " + megabytes(bytes) + ", more than the " + megabytes(limit()) +
                  " a picture may take");
  return true;
}
