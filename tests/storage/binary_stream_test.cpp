/*
 * Checks how a memory stream stores, joins and reads back bytes. Writes collect in a list of
 * blocks whose sizes follow a growth rule, and buffer() joins them into one piece that holds just
 * the bytes written. Reads and views work from a position and either succeed whole or change
 * nothing. Appending moves the blocks of another stream to the front or the back and leaves that
 * stream empty.
 */
#include "storage/binary_stream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct CWrite {
  std::uint32_t size;
  bool ownBlock;
};

struct CGrowthCase {
  const char* what;
  std::vector<CWrite> writes;
  std::vector<std::size_t> blockSizes;
};

// These are the sizes the blocks were given, not the bytes in use: a single byte still shows as
// 1024.
std::vector<std::size_t> blockSizes(const CBinaryStream& stream) {
  std::vector<std::size_t> sizes;
  for (const auto& block : stream.blocks()) sizes.push_back(block->size());
  return sizes;
}

// Distinct bytes, so that a misplaced copy shows in the joined buffer.
std::string pattern(std::size_t size, std::size_t seed) {
  std::string bytes(size, '\0');
  // 7 is odd, so 256 bytes in a row all differ, and the seed shifts the start: write 0 begins 0,
  // 7, 14 and write 1 begins 13, 20, 27.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + seed * 13) & 0xFF);
  return bytes;
}

TEST(BinaryStreamTest, BlocksGrowByTheRule) {
  // A new block takes the largest of 1024, twice the last block and the bytes still to store.
  // After 1000 bytes, a write of 100 puts 24 in the first block and 76 in a new one of 2048. An
  // own block first cuts a partly filled one to its used length, so 100 stays 100.
  const std::vector<CGrowthCase> cases = {
      {"one small write", {{1, false}}, {1024}},
      {"3000 bytes into a new stream", {{3000, false}}, {3000}},
      {"a full block doubles", {{1024, false}, {1, false}}, {1024, 2048}},
      {"overflow fills, then doubles", {{1000, false}, {100, false}}, {1024, 2048}},
      {"doubling continues", {{1024, false}, {2048, false}, {1, false}}, {1024, 2048, 4096}},
      {"a large request wins over doubling", {{1024, false}, {5000, false}}, {1024, 5000}},
      {"an own block is exact", {{10, true}, {1, false}}, {10, 1024}},
      {"an own block after a partial one", {{100, false}, {10, true}, {1, false}}, {100, 10, 1024}},
      {"an own block doubles like any other", {{700, true}, {1, false}}, {700, 1400}},
  };
  for (const CGrowthCase& c : cases) {
    SCOPED_TRACE(c.what);
    CBinaryStream stream;
    std::string expected;
    for (std::size_t i = 0; i < c.writes.size(); ++i) {
      const std::string bytes = pattern(c.writes[i].size, i);
      stream.write(bytes.data(), c.writes[i].size, c.writes[i].ownBlock);
      expected += bytes;
    }
    EXPECT_EQ(blockSizes(stream), c.blockSizes);
    EXPECT_EQ(stream.position(), expected.size());
    EXPECT_EQ(stream.size(), expected.size());
    const auto buffer = stream.buffer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer->data()), buffer->size()), expected);
  }
}

TEST(BinaryStreamTest, EmptyStreamHasNoBuffer) {
  CBinaryStream stream;
  EXPECT_EQ(stream.buffer(), nullptr);
  stream.write("x", 0);
  EXPECT_EQ(stream.buffer(), nullptr);
}

TEST(BinaryStreamTest, ReadsOnlyWhatIsThere) {
  auto buffer = std::make_shared<CMemory>(6);
  std::memcpy(buffer->data(), "abcdef", 6);
  CBinaryStream stream;
  stream.attach(buffer);

  char out[8] = "-------";
  ASSERT_TRUE(stream.read(out, 4));
  EXPECT_EQ(std::string(out, 4), "abcd");
  EXPECT_EQ(stream.position(), 4u);

  // Marks the output, so that a failed read that copied even one byte would show. Two bytes are
  // left and three are asked for.
  std::memcpy(out, "XXXX", 4);
  EXPECT_FALSE(stream.read(out, 3));
  EXPECT_EQ(std::string(out, 4), "XXXX");
  EXPECT_EQ(stream.position(), 4u);

  EXPECT_EQ(stream.view(3), nullptr);
  auto rest = stream.view(2);
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(rest->data()), 2), "ef");
  // The view shares the buffer's memory instead of copying it.
  EXPECT_EQ(rest->array(), buffer->array());

  stream.seek(100);
  // The position is past the end, so the count must stop at zero and not wrap round.
  EXPECT_EQ(stream.remaining(), 0u);
  EXPECT_FALSE(stream.read(out, 1));
  EXPECT_TRUE(stream.read(out, 0));
}

TEST(BinaryStreamTest, AppendMovesBlocksAndClearsTheOther) {
  CBinaryStream body;
  body.write("body", 4);
  CBinaryStream head;
  head.write("head", 4);
  CBinaryStream tail;
  tail.write("tail", 4);

  // True puts the other stream's blocks in front, false behind.
  body.append(head, true);
  body.append(tail, false);
  body.write("!", 1);

  EXPECT_EQ(head.size(), 0u);
  EXPECT_TRUE(head.blocks().empty());
  EXPECT_EQ(tail.size(), 0u);
  EXPECT_EQ(body.size(), 13u);
  // The position moves along with the appended bytes, so the last write lands at the very end: 4 +
  // 4 + 4 + 1.
  EXPECT_EQ(body.position(), 13u);
  const auto buffer = body.buffer();
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer->data()), buffer->size()), "headbodytail!");
}

TEST(BinaryStreamTest, JoinedBufferIsReadFromThePosition) {
  CBinaryStream stream;
  stream.write("abc", 3);
  const auto joined = stream.buffer();
  stream.seek(1);
  char out[2];
  ASSERT_TRUE(stream.read(out, 2));
  EXPECT_EQ(std::string(out, 2), "bc");

  // Attaching null empties the stream, so even one byte can no longer be read.
  stream.attach(nullptr);
  EXPECT_EQ(stream.size(), 0u);
  EXPECT_FALSE(stream.read(out, 1));
}

}  // namespace
