#include "render/surface_manager.h"

#include <gtest/gtest.h>

#include <map>

#include "render/memory_surface.h"

namespace {

// Files are names with a side length; loading counts, and names without a
// side fail.
class SurfaceManagerTest : public testing::Test {
 protected:
  CSurfaceManager make(int32_t limit) {
    return CSurfaceManager([] { return std::make_shared<CSurface>(); },
                           [this](ISurface& surface, const std::string& name) {
                             ++loads_[name];
                             auto side = sides_.find(name);
                             return side == sides_.end() || surface.create(side->second, side->second, 2, 0);
                           },
                           limit);
  }
  std::map<std::string, int> sides_{{"a.png", 1000}, {"b.png", 1000}, {"c.png", 1000}, {"d.png", 1000},
                                    {"small.png", 2}};  // 1000×1000×4 = 4 000 000 bytes
  std::map<std::string, int> loads_;
};

TEST_F(SurfaceManagerTest, SameNameIsSharedAndCounted) {
  CSurfaceManager manager = make(0);
  auto first = manager.getSurface("small.png");
  auto second = manager.getSurface("small.png");
  ASSERT_TRUE(first);
  EXPECT_EQ(first, second);
  EXPECT_EQ(loads_["small.png"], 1);
  EXPECT_EQ(manager.getUseCount(first), 2);
  manager.releaseSurface(second);
  EXPECT_EQ(manager.getUseCount(first), 1);
  EXPECT_EQ(manager.getActive().count("small.png"), 1u);
  EXPECT_FALSE(manager.getSurface("SMALL.PNG"));  // names compare as bytes
}

TEST_F(SurfaceManagerTest, WithoutALimitNothingIsCached) {
  CSurfaceManager manager = make(0);
  manager.releaseSurface(manager.getSurface("a.png"));
  EXPECT_TRUE(manager.getCache().empty());
  EXPECT_EQ(manager.totalSize(), 0);
  manager.getSurface("a.png");
  EXPECT_EQ(loads_["a.png"], 2);
}

TEST_F(SurfaceManagerTest, CacheIsFirstInFirstOutAndCountsEverythingHeld) {
  CSurfaceManager manager = make(10000000);
  auto a = manager.getSurface("a.png");
  auto b = manager.getSurface("b.png");
  manager.releaseSurface(a);
  manager.releaseSurface(b);
  EXPECT_EQ(manager.getCache().size(), 2u);  // 8 000 000 is not above the limit
  EXPECT_EQ(manager.getUseCount(a), 0);
  auto c = manager.getSurface("c.png");  // the trim runs at 8 000 000: nothing goes
  EXPECT_EQ(manager.totalSize(), 12000000);
  EXPECT_EQ(manager.getCache().size(), 2u);
  manager.getSurface("d.png");  // first drops a, the oldest, then stops at 8 000 000
  EXPECT_EQ(manager.getCache().count("a.png"), 0u);
  EXPECT_EQ(manager.getCache().count("b.png"), 1u);
  EXPECT_EQ(manager.totalSize(), 12000000);
  // Taken back out of the cache without a load; released, it is dropped,
  // as everything held is above the limit.
  auto again = manager.getSurface("b.png");
  EXPECT_EQ(loads_["b.png"], 1);
  manager.releaseSurface(again);
  EXPECT_EQ(manager.getCache().count("b.png"), 0u);
  EXPECT_EQ(manager.totalSize(), 8000000);
}

TEST_F(SurfaceManagerTest, FailuresAndUnknownSurfaces) {
  CSurfaceManager manager = make(10000000);
  EXPECT_FALSE(manager.getSurface("missing.png"));
  EXPECT_FALSE(manager.getSurface("missing.png"));
  EXPECT_EQ(loads_["missing.png"], 2);  // a failure is not remembered
  manager.releaseSurface(std::make_shared<CSurface>());  // a private surface: ignored
  manager.releaseSurface(manager.getSurface("small.png"));
  EXPECT_EQ(manager.getCache().count("small.png"), 1u);
  manager.uncache("small.png");
  EXPECT_TRUE(manager.getCache().empty());
  EXPECT_EQ(manager.totalSize(), 0);
  manager.releaseSurface(manager.getSurface("small.png"));
  manager.clearCache();
  EXPECT_TRUE(manager.getCache().empty());
  EXPECT_EQ(manager.totalSize(), 0);
  EXPECT_EQ(loads_["small.png"], 2);
}

}  // namespace
