// The registry: keys in creation order, one time for all tweens of a
// frame, tweens made during an update wait for the next frame, queues run
// their tweens one after another.

#include "timing/tween_registry.h"

#include <gtest/gtest.h>

#include <vector>

#include "timing/tween_queue.h"

namespace {

TEST(TweenRegistry, CompletionsStartTweensForTheNextFrame) {
  CTweenRegistry registry;
  std::vector<int> first, second;
  auto tween = std::make_unique<TTween<int>>([&first](int v) { first.push_back(v); }, 0, 10, 100);
  tween->setCompletion([&] {
    registry.add(std::make_unique<TTween<int>>([&second](int v) { second.push_back(v); }, 50, 60, 100));
  });
  const int32_t key = registry.add(std::move(tween));
  EXPECT_TRUE(registry.isActive(key));
  registry.update(1000);
  registry.update(1100);  // ends; the completion registers a new tween
  EXPECT_EQ(first, (std::vector<int>{0, 10}));
  EXPECT_TRUE(second.empty());  // made during the update: not moved yet
  EXPECT_FALSE(registry.isActive(key));
  registry.update(1200);
  EXPECT_EQ(second, (std::vector<int>{50}));
  EXPECT_EQ(registry.size(), 1u);
  registry.finishTween(key + 1);
  EXPECT_EQ(second.back(), 60);
  registry.update(1300);
  EXPECT_EQ(registry.size(), 0u);
  registry.stopTween(key + 1);  // keys that are gone do nothing
}

TEST(TweenRegistry, QueueRunsItsTweensInTurn) {
  CTweenRegistry registry;
  std::vector<int> written;
  auto queue = std::make_unique<CTweenQueue>();
  queue->append(std::make_unique<TTween<int>>([&written](int v) { written.push_back(v); }, 0, 10, 100));
  queue->append(std::make_unique<TTween<int>>([&written](int v) { written.push_back(v); }, 100, 110, 100));
  registry.add(std::move(queue));
  registry.update(1000);
  registry.update(1050);
  registry.update(1100);  // the first ends and the second starts at the same time
  registry.update(1150);
  registry.update(1200);
  EXPECT_EQ(written, (std::vector<int>{0, 5, 10, 100, 105, 110}));
  EXPECT_EQ(registry.size(), 0u);
}

}  // namespace
