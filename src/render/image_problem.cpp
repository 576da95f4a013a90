#include "render/image_problem.h"

#include <utility>

namespace {

std::string& lastProblem() {
  static std::string problem;
  return problem;
}

}  // namespace

void setImageProblem(std::string why) { lastProblem() = std::move(why); }

std::string takeImageProblem() { return std::exchange(lastProblem(), std::string()); }
