#include "platform/page_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct SizeCase {
  std::size_t bytes;
  bool hugeAligned;  // whether the buffer must start on a 2 MB boundary
};

class PageMemory : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PageMemory, EveryByteIsWritableAndLargeBuffersStartOnHugePages) {
  const SizeCase c = GetParam();
  platform::CPages pages(c.bytes);
  ASSERT_TRUE(pages) << c.bytes;
  EXPECT_EQ(pages.size(), c.bytes);
  std::memset(pages.data(), 0xA5, c.bytes);
  EXPECT_EQ(pages.data()[c.bytes - 1], 0xA5);
  if (c.hugeAligned) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pages.data()) % (2u << 20), 0u) << c.bytes;
  }
  platform::CPages moved = std::move(pages);
  EXPECT_FALSE(pages);
  EXPECT_EQ(moved.data()[0], 0xA5);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PageMemory,
                         ::testing::Values(SizeCase{1, false}, SizeCase{(1u << 20) - 1, false},
                                           // 1 MB: rounding to 2 MB would double it
                                           SizeCase{1u << 20, false},
                                           // a 1280x720 frame: 3.5 MB in two huge pages
                                           SizeCase{1280u * 720 * 4, true},
                                           // a 1920x1080 frame
                                           SizeCase{1920u * 1080 * 4, true}, SizeCase{2u << 20, true}));

TEST(PageMemory, ContainersGrowAndShrinkAcrossTheSizeClasses) {
  std::vector<uint32_t, platform::TPageAllocator<uint32_t>> values;
  for (uint32_t i = 0; i < (3u << 20) / 4; ++i) values.push_back(i);
  EXPECT_EQ(values[12345], 12345u);
  EXPECT_EQ(values.back(), (3u << 20) / 4 - 1);
  values.resize(10);
  values.shrink_to_fit();
  EXPECT_EQ(values[9], 9u);
}

}  // namespace
