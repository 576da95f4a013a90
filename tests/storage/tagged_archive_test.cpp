/*
 * Pins down the byte layout of CTaggedArchive and what it does with damaged data. The round-trip
 * tests write into one archive, take its bytes with buffer() and attach them to a second one in
 * the same tagged or untagged mode; the layout tests compare the bytes word by word. ISerializable
 * objects and std::any values use the same write and read calls but land in nested archives with a
 * tag table of their own. Tagged archives are finished before their buffer is taken. Extensions
 * sit in a registry outside any archive, so the fixture that adds them also removes them.
 */
#include "storage/tagged_archive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include "storage/archive_bytes.h"
#include "storage/serializer_extension.h"

namespace {

using archive_bytes::text;
using archive_bytes::word;

// Copies by pointer and size, so NUL bytes in the archive reach the comparison. An archive that
// has no buffer counts as zero bytes.
std::string bytesOf(CTaggedArchive& archive) {
  const auto buffer = archive.buffer();
  return buffer ? std::string(reinterpret_cast<const char*>(buffer->data()), buffer->size()) : std::string();
}

// Writes no tags, which leaves just the nested size and a tag count of zero for NestedObjectLayout
// to compare.
struct CEmpty : ISerializable {
  void serialize(CTaggedArchive&) const override {}
  void deserialize(CTaggedArchive&) override {}
};

// The defaults are neither zero nor empty, so a field the reader skipped can be told from one it
// read as blank. HostileDataStaysInBounds relies on this: x must still be -1 when the object's
// bytes are missing.
struct CPoint : ISerializable {
  std::int32_t x = -1;
  std::string label = "unset";
  void serialize(CTaggedArchive& archive) const override {
    archive.write(1, x);
    archive.write(2, label);
  }
  // Reads tag 2 before tag 1, the reverse of serialize(). That works even when the outer archive
  // is untagged, because a nested object brings its own tag table.
  void deserialize(CTaggedArchive& archive) override {
    archive.read(2, label);
    archive.read(1, x);
  }
  bool operator==(const CPoint& other) const { return x == other.x && label == other.label; }
};

// Every form of the layout, including objects nested two deep.
struct CEverything : ISerializable {
  bool flag = false;
  std::uint8_t byte = 0;
  std::int8_t signedByte = 0;
  std::int32_t number = 0;
  std::uint32_t unsignedNumber = 0;
  float real = 0;
  std::string name;
  std::vector<std::int32_t> numbers;
  std::list<std::string> names;
  std::deque<std::uint8_t> bytes;
  std::queue<std::int32_t> pending;
  std::set<std::uint8_t> quotes;
  std::map<std::string, std::string> variables;
  std::map<std::int32_t, std::vector<std::string>> groups;
  CPoint point;
  std::vector<CPoint> points;
  std::map<std::string, CPoint> namedPoints;

  // Each tag number may appear once here: a repeated tag would make the later field hide the
  // earlier one.
  void serialize(CTaggedArchive& archive) const override {
    archive.write(1, flag);
    archive.write(2, byte);
    archive.write(3, signedByte);
    archive.write(4, number);
    archive.write(5, unsignedNumber);
    archive.write(6, real);
    archive.write(7, name);
    archive.write(8, numbers);
    archive.write(9, names);
    archive.write(10, bytes);
    archive.write(11, pending);
    archive.write(12, quotes);
    archive.write(13, variables);
    archive.write(14, groups);
    archive.write(15, point);
    archive.write(16, points);
    archive.write(17, namedPoints);
  }
  // The order has to match serialize(), not just the tags. The round trip also runs this on an
  // untagged archive, where the position alone tells which value comes next.
  void deserialize(CTaggedArchive& archive) override {
    archive.read(1, flag);
    archive.read(2, byte);
    archive.read(3, signedByte);
    archive.read(4, number);
    archive.read(5, unsignedNumber);
    archive.read(6, real);
    archive.read(7, name);
    archive.read(8, numbers);
    archive.read(9, names);
    archive.read(10, bytes);
    archive.read(11, pending);
    archive.read(12, quotes);
    archive.read(13, variables);
    archive.read(14, groups);
    archive.read(15, point);
    archive.read(16, points);
    archive.read(17, namedPoints);
  }
};

// Picks values at the edges of each form: high and negative bytes, a negative map key, an empty
// text, an empty vector inside a map and a queue whose order matters.
CEverything filledEverything() {
  CEverything value;
  value.flag = true;
  value.byte = 0xFE;
  value.signedByte = -5;
  value.number = -123456;
  value.unsignedNumber = 0xDEADBEEF;
  value.real = 1.5f;
  // The explicit length and the separate NUL give nine bytes: four, the NUL, then "tail". Code
  // that stopped at the NUL would lose the last five.
  value.name = std::string("\x83\x5C\x95\x5C", 4) + std::string(1, '\0') + "tail";
  value.numbers = {1, -2, 3};
  value.names = {"", "b\\c"};
  value.bytes = {0, 255};
  value.pending.push(7);
  value.pending.push(8);
  value.quotes = {'"', '\''};
  value.variables = {{"g.a", "1"}, {"g.b", ""}};
  value.groups = {{-1, {"x"}}, {2, {}}};
  value.point.x = 42;
  value.point.label = "p";
  // points[0] keeps -1 and "unset" while points[1] changes x alone, so elements that were swapped
  // or merged would show up.
  value.points.resize(2);
  value.points[1].x = 9;
  value.namedPoints["n"].label = "named";
  return value;
}

// Compares field by field rather than as a whole, so that a failure names the form that broke.
void expectSame(const CEverything& read, const CEverything& written) {
  EXPECT_EQ(read.flag, written.flag);
  EXPECT_EQ(read.byte, written.byte);
  EXPECT_EQ(read.signedByte, written.signedByte);
  EXPECT_EQ(read.number, written.number);
  EXPECT_EQ(read.unsignedNumber, written.unsignedNumber);
  EXPECT_EQ(read.real, written.real);
  EXPECT_EQ(read.name, written.name);
  EXPECT_EQ(read.numbers, written.numbers);
  EXPECT_EQ(read.names, written.names);
  EXPECT_EQ(read.bytes, written.bytes);
  EXPECT_EQ(read.pending, written.pending);
  EXPECT_EQ(read.quotes, written.quotes);
  EXPECT_EQ(read.variables, written.variables);
  EXPECT_EQ(read.groups, written.groups);
  EXPECT_EQ(read.point, written.point);
  EXPECT_EQ(read.points, written.points);
  EXPECT_EQ(read.namedPoints, written.namedPoints);
}

TEST(TaggedArchiveTest, EveryFormRoundTripsTaggedAndUntagged) {
  for (const bool tagged : {true, false}) {
    SCOPED_TRACE(tagged ? "tagged" : "untagged");
    const CEverything written = filledEverything();
    CTaggedArchive out(tagged);
    written.serialize(out);
    out.finish();

    CTaggedArchive in(tagged);
    in.attach(out.buffer());
    CEverything read;
    read.deserialize(in);
    EXPECT_EQ(in.missedReads(), 0u);
    // Untagged reads run through the data in sequence, so bytes left over would mean that some
    // form reads less than it wrote.
    if (!tagged) {
      EXPECT_EQ(in.stream()->remaining(), 0u);
    }
    expectSame(read, written);
  }
}

// Tags 5, 6 and 0 leave no trace in the bytes. The empty text is a zero count, true is one byte,
// -2 is 0xFFFFFFFE and 1.0f is its bit pattern 0x3F800000. The map is a count of 2 followed by its
// pairs in key order, so "a" comes before "b" although "b" is listed first.
TEST(TaggedArchiveTest, UntaggedLayoutIsTheValuesAlone) {
  CTaggedArchive archive(false);
  archive.write(5, std::string());
  archive.write(6, true);
  archive.write(0, std::int32_t{-2});
  archive.write(0, 1.0f);
  archive.write(0, std::map<std::string, std::int32_t>{{"b", 2}, {"a", 1}});
  archive.finish();
  EXPECT_EQ(bytesOf(archive), word(0) + "\x01" + word(0xFFFFFFFE) + word(0x3F800000) + word(2) + text("a") +
                                  word(1) + text("b") + word(2));
  EXPECT_TRUE(archive.tagTable().empty());
}

TEST(TaggedArchiveTest, EmptyTextIsFourZeroBytesAndReadsBackEmpty) {
  CTaggedArchive out(false);
  out.write(0, std::string());
  EXPECT_EQ(bytesOf(out), std::string(4, '\0'));

  CTaggedArchive in(false);
  in.attach(out.buffer());
  // Starts non-empty because a count of zero must overwrite the old text, whereas a read that
  // finds no data leaves it alone.
  std::string value = "previous";
  in.read(0, value);
  EXPECT_EQ(value, "");
}

// With two tags the table takes 4 + 2 * 8 = 20 bytes. Tag 3 is written first, so its value lies at
// 20 and the text of tag 1 at 24, yet the table lists tag 1 first. Tag 2 was not written, and its
// variable keeps -7.
TEST(TaggedArchiveTest, TagTableLeadsAndReadsInAnyOrder) {
  CTaggedArchive out(true);
  out.write(3, std::int32_t{33});
  out.write(1, std::string("one"));
  out.finish();
  // Table: count 2, then (tag, position from the archive start) pairs.
  const std::uint32_t dataStart = 4 + 2 * 8;
  EXPECT_EQ(bytesOf(out), word(2) + word(1) + word(dataStart + 4) + word(3) + word(dataStart) + word(33) + text("one"));

  CTaggedArchive in(true);
  in.attach(out.buffer());
  std::string one;
  std::int32_t three = 0;
  std::int32_t two = -7;
  in.read(1, one);
  in.read(3, three);
  in.read(2, two);
  EXPECT_EQ(one, "one");
  EXPECT_EQ(three, 33);
  EXPECT_EQ(two, -7);
}

TEST(TaggedArchiveTest, RepeatedTagKeepsTheLastPosition) {
  CTaggedArchive out(true);
  out.write(1, std::int32_t{1});
  out.write(1, std::int32_t{2});
  out.finish();
  CTaggedArchive in(true);
  in.attach(out.buffer());
  std::int32_t value = 0;
  in.read(1, value);
  EXPECT_EQ(value, 2);
}

// Separates a missing tag from an empty container. Tag 2 is not in the table, so its vector stays
// {1, 2}; tag 1 is there with no elements, so its vector is cleared.
TEST(TaggedArchiveTest, AbsentTagLeavesContainersUntouched) {
  CTaggedArchive out(true);
  out.write(1, std::vector<std::int32_t>{});
  out.finish();
  CTaggedArchive in(true);
  in.attach(out.buffer());
  std::vector<std::int32_t> absent = {1, 2};
  std::vector<std::int32_t> present = {1, 2};
  in.read(2, absent);
  in.read(1, present);
  EXPECT_EQ(absent, (std::vector<std::int32_t>{1, 2}));
  EXPECT_TRUE(present.empty());
}

// A nested object is its size in bytes followed by a complete tagged archive, even when the outer
// archive is untagged. CEmpty gives size 4 and a tag count of 0. Positions count from the start of
// the inner archive, not the outer one: after its 20-byte table, x lies at 20 and the label at 24.
TEST(TaggedArchiveTest, NestedObjectLayout) {
  CTaggedArchive empty(false);
  empty.write(0, CEmpty());
  EXPECT_EQ(bytesOf(empty), word(4) + word(0));

  CPoint point;
  point.x = 5;
  point.label = "ab";
  CTaggedArchive archive(false);
  archive.write(0, point);
  const std::string inner = word(2) + word(1) + word(20) + word(2) + word(24) + word(5) + text("ab");
  EXPECT_EQ(bytesOf(archive), word(static_cast<std::uint32_t>(inner.size())) + inner);
}

// Accepts only values of type T, written as a marker byte and the value.
template <class T>
class CTypedExtension : public ISerializerExtension {
 public:
  explicit CTypedExtension(std::uint8_t marker) : marker_(marker) {}
  // Returning false hands the value on to the next extension, and whatever was written up to then
  // must not reach the archive.
  bool write(CTaggedArchive& archive, const std::any& value) override {
    archive.write(1, marker_);  // written even when declining, to show it is discarded
    if (value.type() != typeid(T)) return false;
    archive.write(2, std::any_cast<const T&>(value));
    return true;
  }
  // The marker picks the extension, since the stored bytes don't name a type. If tag 1 is absent,
  // marker stays 0 and matches neither 1 nor 2, so both of the fixture's extensions decline and
  // value is left as it was.
  bool read(CTaggedArchive& archive, std::any& value) override {
    std::uint8_t marker = 0;
    archive.read(1, marker);
    if (marker != marker_) return false;
    T read{};
    archive.read(2, read);
    value = read;
    return true;
  }

 private:
  std::uint8_t marker_;
};

class ExtensionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ISerializerExtension::registerExtension(numbers_);
    ISerializerExtension::registerExtension(texts_);
  }
  // Without this the extensions would outlive the test, and ValueWithoutExtensionsIsAnEmptyArchive
  // would fail its check for an empty registry.
  void TearDown() override {
    ISerializerExtension::unregisterExtension(numbers_.get());
    ISerializerExtension::unregisterExtension(texts_.get());
  }

  // The number extension is registered before the text one, so writing a text passes through a
  // refusal first.
  std::shared_ptr<ISerializerExtension> numbers_ = std::make_shared<CTypedExtension<std::int32_t>>(1);
  std::shared_ptr<ISerializerExtension> texts_ = std::make_shared<CTypedExtension<std::string>>(2);
};

// The text is refused by the number extension and taken by the next one, and comes back with its
// own type. The double is taken by neither, so reading tag 3 leaves the std::any with "kept".
TEST_F(ExtensionTest, FirstAcceptingExtensionWritesAndReads) {
  CTaggedArchive out(true);
  out.write(1, std::any(std::string("text")));
  out.write(2, std::any(std::int32_t{12}));
  out.write(3, std::any(2.5));  // no extension takes a double
  out.finish();

  CTaggedArchive in(true);
  in.attach(out.buffer());
  std::any text;
  std::any number;
  std::any unknown = std::string("kept");
  in.read(1, text);
  in.read(2, number);
  in.read(3, unknown);
  ASSERT_EQ(text.type(), typeid(std::string));
  EXPECT_EQ(std::any_cast<std::string>(text), "text");
  ASSERT_EQ(number.type(), typeid(std::int32_t));
  EXPECT_EQ(std::any_cast<std::int32_t>(number), 12);
  ASSERT_EQ(unknown.type(), typeid(std::string));
  EXPECT_EQ(std::any_cast<std::string>(unknown), "kept");
}

// Both extensions wrote their marker before declining. The result is still size 4 and a tag count
// of 0, the same bytes as CEmpty, so nothing of the failed attempts remains.
TEST_F(ExtensionTest, DeclinedValueIsAnEmptyArchive) {
  CTaggedArchive out(false);
  out.write(0, std::any(2.5));
  EXPECT_EQ(bytesOf(out), word(4) + word(0));
}

TEST(TaggedArchiveTest, ValueWithoutExtensionsIsAnEmptyArchive) {
  // Guards the premise: an extension left behind by another test could accept the int and change
  // the bytes.
  ASSERT_TRUE(ISerializerExtension::extensions().empty());
  CTaggedArchive out(false);
  out.write(0, std::any(std::int32_t{1}));
  EXPECT_EQ(bytesOf(out), word(4) + word(0));
}

// What a reader gets from data that ends early or lies about its sizes.
struct CHostileCase {
  const char* what;
  // The cases below fill these fields by position, so a new field has to go at the end or into
  // each case.
  std::string bytes;
  bool tagged;
  // Expected after reading an int, a text, a vector of ints, a vector of
  // texts, a map and a point, in that order with tag 0, into
  // fields initialised to 77, "init", {9}, {"v"}, {{"k","v"}} and CPoint().
  std::int32_t number;
  std::string text;
  std::vector<std::int32_t> numbers;
  std::vector<std::string> texts;
  std::map<std::string, std::string> map;
  std::int32_t pointX;
  // Tagged cases: tag 1 read into a field initialised to 5.
  std::int32_t tagOne = 5;
};

TEST(TaggedArchiveTest, HostileDataStaysInBounds) {
  const std::string huge = word(0xFFFFFFFF);
  // Reads that find no data keep the old value, but a readable count already replaces it. With a
  // count of 100 and "abc" left, a single text becomes three NULs. With a huge count followed by
  // 4, 5 and one stray byte, the vector becomes {4, 5} and the partial int is dropped. A map entry
  // is kept only when key and value are both complete, so "k3" is lost and "k2" stays.
  const std::vector<CHostileCase> cases = {
      {"no data", "", false, 77, "init", {9}, {"v"}, {{"k", "v"}}, -1},
      {"half an int", "\x01\x02", false, 77, "init", {9}, {"v"}, {{"k", "v"}}, -1},
      {"text bytes missing: NULs, at most the bytes left", word(5) + word(100) + "abc", false, 5,
       std::string(3, '\0'), {9}, {"v"}, {{"k", "v"}}, -1},
      {"text count near 4 GiB", word(5) + huge + "xy", false, 5, std::string(2, '\0'), {9}, {"v"}, {{"k", "v"}}, -1},
      {"container count larger than the data", word(1) + text("t") + huge + word(4) + word(5) + "\x01", false, 1, "t",
       {4, 5}, {"v"}, {{"k", "v"}}, -1},
      {"texts in a vector with lying counts", word(1) + text("t") + word(0) + huge + huge + huge + huge, false, 1, "t",
       {}, {}, {}, -1},
      {"map cut inside an entry", word(1) + text("t") + word(0) + word(1) + text("a") + word(3) + text("k2") +
           text("v2") + text("k3"), false, 1, "t", {}, {"a"}, {{"k2", "v2"}}, -1},
      {"nested size beyond the data", word(1) + text("t") + word(0) + word(0) + word(0) + huge + word(0), false, 1,
       "t", {}, {}, {}, -1},
      {"tag table count near 4 GiB", huge + word(1) + word(8), true, 77, "init", {9}, {"v"}, {{"k", "v"}}, -1, 8},
      {"tag table positions out of range", word(2) + word(1) + word(0xFFFFFFF0) + word(2) + word(0x7FFFFFFF) +
           word(6), true, 6, "init", {9}, {"v"}, {{"k", "v"}}, -1, 5},
  };
  for (const CHostileCase& c : cases) {
    SCOPED_TRACE(c.what);
    CTaggedArchive in(c.tagged);
    in.attach(c.bytes.data(), c.bytes.size());
    std::int32_t number = 77;
    std::string text = "init";
    std::vector<std::int32_t> numbers = {9};
    std::vector<std::string> texts = {"v"};
    std::map<std::string, std::string> map = {{"k", "v"}};
    CPoint point;
    // Tag 0 takes the next value in sequence, even in a tagged archive. In the last case number
    // therefore becomes 6, the word right after the two table entries.
    in.read(0, number);
    in.read(0, text);
    in.read(0, numbers);
    in.read(0, texts);
    in.read(0, map);
    in.read(0, point);
    std::int32_t tagOne = 5;
    // In the huge table the one complete entry still counts: tag 1 points to position 8, where the
    // word 8 itself lies, so tagOne becomes 8. Positions past the end leave it at 5.
    if (c.tagged) in.read(1, tagOne);
    EXPECT_EQ(number, c.number);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(numbers, c.numbers);
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(map, c.map);
    EXPECT_EQ(point.x, c.pointX);
    EXPECT_EQ(tagOne, c.tagOne);
  }
}

// The data holds 4 + 1000 * 4 = 4004 bytes but announces a million texts. The count itself is
// readable, so "old" has to go, and the unusable elements must show up in missedReads().
TEST(TaggedArchiveTest, VectorOfTextsWithLyingCountsStaysSmall) {
  // Each element claims nearly 4 GiB; none may be kept, and nothing may
  // allocate beyond the data.
  std::string bytes = word(1000000);
  for (int i = 0; i < 1000; ++i) bytes += word(0xFFFFFFF0);
  CTaggedArchive in(false);
  in.attach(bytes.data(), bytes.size());
  std::vector<std::string> texts = {"old"};
  in.read(0, texts);
  EXPECT_TRUE(texts.empty());
  EXPECT_GT(in.missedReads(), 0u);
}

}  // namespace
