/*
 * Exercises page-backed memory through an owning buffer and through a container allocator. The
 * parameterised test fills a buffer of each listed size, checks its alignment where that is
 * promised and then moves it to a second owner. The other test drives the allocator by letting a
 * vector grow and shrink.
 */
#include "platform/page_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct SizeCase {
  std::size_t bytes;
  platform::EPageSize pages;
  // False leaves the alignment unchecked; such a buffer may still happen to start on a boundary.
  bool hugeAligned;  // whether the buffer must start on a 2 MB boundary
};

constexpr platform::EPageSize kSmall = platform::EPageSize::Small;
constexpr platform::EPageSize kHuge = platform::EPageSize::Huge;

class PageMemory : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PageMemory, EveryByteIsWritableAndLargeBuffersStartOnHugePages) {
  const SizeCase c = GetParam();
  platform::CPages pages(c.bytes, c.pages);
  ASSERT_TRUE(pages) << c.bytes;
  // The size reported is the one asked for, not one rounded up to whole pages.
  EXPECT_EQ(pages.size(), c.bytes);
  std::memset(pages.data(), 0xA5, c.bytes);
  EXPECT_EQ(pages.data()[c.bytes - 1], 0xA5);
  if (c.hugeAligned) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pages.data()) % (2u << 20), 0u) << c.bytes;
  }
  platform::CPages moved = std::move(pages);
  // Ownership passes with the move: the source tests false and the bytes written earlier are found
  // through the new owner.
  EXPECT_FALSE(pages);
  EXPECT_EQ(moved.data()[0], 0xA5);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PageMemory,
                         ::testing::Values(SizeCase{1, kHuge, false}, SizeCase{(1u << 20) - 1, kHuge, false},
                                           // 1 MB: rounding to 2 MB would double it
                                           SizeCase{1u << 20, kHuge, false},
                                           // 3.5 MB in two huge pages
                                           SizeCase{1280u * 720 * 4, kHuge, true},
                                           SizeCase{1920u * 1080 * 4, kHuge, true}, SizeCase{2u << 20, kHuge, true},
                                           // small pages, however large
                                           SizeCase{1280u * 720 * 4, kSmall, false},
                                           SizeCase{2u << 20, kSmall, false}));

TEST(PageMemory, ContainersGrowAndShrinkAcrossTheSizeClasses) {
  std::vector<uint32_t, platform::TPageAllocator<uint32_t>> values;
  // Pushes 786432 values of 4 bytes, 3 MB in all, without reserve(), so the vector reallocates
  // through many sizes and ends above 2 MB.
  for (uint32_t i = 0; i < (3u << 20) / 4; ++i) values.push_back(i);
  EXPECT_EQ(values[12345], 12345u);
  EXPECT_EQ(values.back(), (3u << 20) / 4 - 1);
  values.resize(10);
  values.shrink_to_fit();
  EXPECT_EQ(values[9], 9u);
}

}  // namespace
