/*
 * Checks that Lua values turned into bytes come back as equal but separate values, and that
 * damaged or impossible data is refused with a message. Most tests run Lua code through
 * pluto.persist and pluto.unpersist; others call persistValue and unpersistValue directly to
 * control the bytes and watch the Lua stack. Values listed as permanents are stored as keys, so
 * reading needs a table that leads from those keys back to values. The last test compares
 * instruction encodings with a chunk dumped by Lua itself.
 */
#include "lua/pluto.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "lua/pluto_bytecode.h"
#include "lua/pluto_format.h"

namespace {

// gtest builds a new fixture for each test, so globals set in one Lua state never reach another
// test.
class PlutoTest : public ::testing::Test {
 protected:
  PlutoTest() : m_state(luaL_newstate()) {
    luaL_openlibs(m_state);
    openPluto(m_state);
  }
  ~PlutoTest() override { lua_close(m_state); }

  // Runs Lua code; the error text, empty when it ran.
  std::string run(const std::string& code) {
    // On failure luaL_dostring leaves the message on the stack. It is copied before the pop, since
    // Lua may free the text afterwards.
    if (luaL_dostring(m_state, code.c_str()) == 0) return "";
    std::string error = lua_tostring(m_state, -1);
    lua_pop(m_state, 1);
    return error;
  }

  // The bytes of a global persisted with empty permanents.
  std::string persistGlobal(const char* name) {
    // Stack indexes matter here: the permanents lie at -2 and the value at -1. Popping two
    // restores the height the caller had.
    lua_newtable(m_state);
    lua_getglobal(m_state, name);
    std::string out, error;
    // EXPECT and not ASSERT, because gtest's ASSERT macros work only in functions that return
    // void.
    EXPECT_TRUE(persistValue(m_state, -2, -1, out, error)) << error;
    lua_pop(m_state, 2);
    return out;
  }

  lua_State* m_state;
};

// Each row builds `v` and checks the copy `w` read back; `original` is the
// value itself, so writes through the copy can be told from the original.
struct SRoundTrip {
  const char* name;
  const char* make;
  const char* check;
};

// Closures that share a variable must still share it in the copy, but not with the original. In
// the nested row a starts at 1 and each b at 10: i1 gives 2 + 11 = 13, i2 gives 3 + 11 = 14, geta
// reads 3, and i1 again gives 4 + 12 = 16. The nan row covers a shared variable whose value is not
// equal to itself, so sharing cannot be found by comparing values. The 600 closures add up to 600
// * 601 / 2.
const SRoundTrip kRoundTrips[] = {
    {"nil", "return nil", "assert(w == nil)"},
    {"booleans", "return {true, false}", "assert(w[1] == true and w[2] == false)"},
    {"strings with zero bytes", "return {'a\\0b', '', string.rep('x\\0', 50000)}",
     "assert(w[1] == 'a\\0b' and #w[1] == 3 and w[2] == '' and w[3] == string.rep('x\\0', 50000))"},
    {"numbers", "return {0, -7.25, 1/3, 2^53, 1e308, -1e-310}",
     "assert(w[1] == 0 and w[2] == -7.25 and w[3] == 1/3 and w[4] == 2^53 and w[5] == 1e308 and w[6] == -1e-310)"},
    {"cycle", "local t = {} t.self = t t[t] = 'key' return t", "assert(w.self == w and w[w] == 'key' and w ~= original)"},
    {"shared references", "local a = {n = 1} return {a, a, {a}}", "assert(w[1] == w[2] and w[3][1] == w[1] and w[1].n == 1)"},
    {"mixed keys", "return {[1] = 'one', [2.5] = 'half', [true] = 'yes', x = {y = {z = 'deep'}}}",
     "assert(w[1] == 'one' and w[2.5] == 'half' and w[true] == 'yes' and w.x.y.z == 'deep')"},
    {"metatables", "local mt = {__index = function(t, k) return k .. '!' end} return {setmetatable({}, mt), setmetatable({}, mt)}",
     "assert(w[1].hi == 'hi!' and getmetatable(w[1]) == getmetatable(w[2]))"},
    {"function with upvalues", "local n, s = 5, 'x' return function(a) return a + n, s end",
     "local a, b = w(1) assert(a == 6 and b == 'x')"},
    {"recursive local function", "local function fact(n) if n < 2 then return 1 end return n * fact(n - 1) end return fact",
     "assert(w(5) == 120 and w ~= original)"},
    {"the same function twice", "local f = function() return 1 end return {f, f, {f}}", "assert(w[1] == w[2] and w[3][1] == w[1])"},
    {"shared upvalues", "local c = 0 return {inc = function() c = c + 1 end, get = function() return c end}",
     "w.inc() w.inc() assert(w.get() == 2 and original.get() == 0)"},
    {"shared upvalue holding a function's table",
     "local t = {} local function get() return t end t.get = get return t",
     "assert(w.get() == w and w.get ~= original.get)"},
    {"nested closures sharing two levels",
     "local a = 1 local function outer() local b = 10 return function() a = a + 1 b = b + 1 return a + b end end "
     "local i1 = outer() return {i1 = i1, i2 = outer(), geta = function() return a end}",
     "assert(w.i1() == 13 and w.i2() == 14 and w.geta() == 3 and w.i1() == 16)"},
    {"many closures over one shared cell and their own",
     "local total = 0 local fs = {} for i = 1, 600 do fs[i] = function() total = total + i return total end end "
     "fs.total = function() return total end return fs",
     "for i = 1, 600 do w[i]() end assert(w.total() == 600 * 601 / 2 and original.total() == 0)"},
    {"getters and setters over one loop variable each, in separate halves",
     "local s = 0 local t = {} for k = 1, 300 do local x = k t[k] = function() return x + s end "
     "t[300 + k] = function() x = x + 1 s = s + 1 end end return t",
     "for k = 1, 300 do w[300 + k]() end for k = 1, 300 do assert(w[k]() == k + 1 + 300) end"},
    {"shared nan upvalue", "local x = 0/0 return {function() x = 5 end, function() return x end}",
     "assert(w[2]() ~= w[2]()) w[1]() assert(w[2]() == 5)"},
    {"function environment", "local f = function() return value end setfenv(f, {value = 42}) return f",
     "assert(w() == 42)"},
    {"function with global environment", "return function() return string.upper('a') end", "assert(w() == 'A')"},
};

// gtest finds this by argument lookup and prints the row's name instead of its raw bytes; it has
// to stay in the namespace of SRoundTrip.
void PrintTo(const SRoundTrip& row, std::ostream* out) { *out << row.name; }

// PlutoTest already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class PlutoRoundTripTest : public PlutoTest, public ::testing::WithParamInterface<SRoundTrip> {};

TEST_P(PlutoRoundTripTest, RoundTrips) {
  const SRoundTrip& row = GetParam();
  // The wrapping function lets a row use return and keeps its locals apart from data and w. The
  // check runs in the same chunk and so can reach original.
  const std::string code = std::string("local original = (function() ") + row.make + " end)()\n" +
                           "local data = pluto.persist({}, original)\n"
                           "assert(type(data) == 'string')\n"
                           "local w = pluto.unpersist({}, data)\n" +
                           row.check;
  EXPECT_EQ(run(code), "");
}

INSTANTIATE_TEST_SUITE_P(Values, PlutoRoundTripTest, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           // gtest allows only letters, digits and underscores in these names, and
                           // they must stay distinct after the replacement. The cast is needed
                           // because isalnum is undefined for negative values.
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST_F(PlutoTest, NumbersKeepEveryBit) {
  const double numbers[] = {-0.0, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(), 0.1};
  for (double number : numbers) {
    lua_newtable(m_state);
    lua_pushnumber(m_state, number);
    std::string data, error;
    ASSERT_TRUE(persistValue(m_state, -2, -1, data, error)) << error;
    // The number goes and the empty table stays, to serve as permanents for reading too.
    lua_pop(m_state, 1);
    ASSERT_TRUE(unpersistValue(m_state, -1, data, error)) << error;
    const double back = lua_tonumber(m_state, -1);
    // Bytes are compared because == would reject equal NaNs and accept 0.0 for -0.0.
    EXPECT_EQ(std::memcmp(&back, &number, sizeof number), 0) << number;
    lua_pop(m_state, 2);
  }
}

TEST_F(PlutoTest, PermanentsAreWrittenAsTheirKeysAndFoundByThem) {
  // Writing looks up value to key, reading key to value, so the two tables may name different
  // objects: out was io.stdout and comes back as marker. The searched word is split in two because
  // a dumped function can carry its chunk's source, where the whole word would be found.
  EXPECT_EQ(run("local ud = io.stdout\n"
                "local value = {print = print, out = ud, g = _G, f = function() return print end}\n"
                "local data = pluto.persist({[print] = 'print', [ud] = 1, [_G] = true}, value)\n"
                "assert(not data:find('collect' .. 'garbage', 1, true))  -- the globals are not written\n"
                "local marker = {}\n"
                "local w = pluto.unpersist({print = print, [1] = marker, [true] = _G}, data)\n"
                "assert(w.print == print and w.out == marker and w.g == _G and w.f() == print)"),
            "");
}

TEST_F(PlutoTest, WhatCannotBeWrittenIsNamed) {
  // Messages name the place of the offending value, by table path such as .a.b or by upvalue name.
  // Only a part is matched, since Lua can put the chunk and line in front.
  const std::pair<const char*, const char*> rows[] = {
      {"pluto.persist({}, print)", "C function"},
      {"pluto.persist({}, {a = {b = io.stdout}})", "userdata that is not in permanents at .a.b"},
      {"pluto.persist({}, coroutine.create(function() end))", "thread"},
      {"local t = {} pluto.persist({[t] = {}}, t)", "key must be a boolean, number or string"},
      {"local x = io.stdout pluto.persist({}, function() return x end)", "userdata that is not in permanents at (upvalue x)"},
      {"pluto.unpersist({}, pluto.persist({[print] = 'p'}, print))", "no permanent has the key p"},
      {"pluto.unpersist({}, 'VPLU')", "not persisted data"},
      {"pluto.unpersist({}, {})", "string expected"},
      {"local t = {} for i = 1, 5000 do t = {t} end pluto.persist({}, t)", "nest too deep"},
  };
  for (const auto& [code, message] : rows) {
    const std::string error = run(code);
    EXPECT_NE(error.find(message), std::string::npos) << code << " -> " << error;
  }
}

// A blob holding every kind of value, shared upvalues and a metatable.
constexpr const char* kRichValue =
    "local c = 1 local mt = {__index = {z = 'zz'}}\n"
    "rich = setmetatable({'s\\0', 1.5, true, {false}, inc = function() c = c + 1 end, get = function() return c end,\n"
    "  nested = {x = {y = 'deep'}}}, mt)\n"
    "rich.self = rich";

TEST_F(PlutoTest, EveryPrefixOfABlobIsAnError) {
  ASSERT_EQ(run(kRichValue), "");
  const std::string data = persistGlobal("rich");
  lua_newtable(m_state);
  const int top = lua_gettop(m_state);
  // Tries each length from 0 to one byte short of the whole.
  for (size_t size = 0; size < data.size(); ++size) {
    std::string error;
    EXPECT_FALSE(unpersistValue(m_state, -1, std::string_view(data).substr(0, size), error)) << size;
    EXPECT_FALSE(error.empty());
    // A refused blob must leave nothing on the stack, however far reading had come.
    EXPECT_EQ(lua_gettop(m_state), top);
  }
  std::string error;
  // The whole blob still reads with the same permanents, so the failures above came from the
  // missing bytes alone.
  ASSERT_TRUE(unpersistValue(m_state, -1, data, error)) << error;
  lua_setglobal(m_state, "copy");
  EXPECT_EQ(run("copy.inc() assert(copy.get() == 2 and copy.self == copy and copy.z == 'zz' and copy[1] == 's\\0')"), "");
}

TEST_F(PlutoTest, FlippedBytesNeverCrash) {
  ASSERT_EQ(run(kRichValue), "");
  const std::string data = persistGlobal("rich");
  lua_newtable(m_state);
  const int top = lua_gettop(m_state);
  // A fixed seed gives the same damage in each run, so a failing round can be repeated.
  std::mt19937 random(7);
  int refused = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string damaged = data;
    const int flips = 1 + static_cast<int>(random() % 3);
    // The mask is 1 to 255, never 0, so a flip always changes its byte; two flips may still hit
    // the same one.
    for (int i = 0; i < flips; ++i) damaged[random() % damaged.size()] ^= static_cast<char>(1 + random() % 255);
    std::string error;
    // Success is allowed, since damage inside a string or number can leave a readable blob. Its
    // value is then popped to restore the height.
    if (unpersistValue(m_state, -1, damaged, error)) {
      lua_pop(m_state, 1);
    } else {
      EXPECT_FALSE(error.empty());
      ++refused;
    }
    ASSERT_EQ(lua_gettop(m_state), top);
  }
  // Without a single refusal the error branch would have gone untested.
  EXPECT_GT(refused, 0);
}

TEST_F(PlutoTest, LengthsAndDepthsBeyondTheDataAreRefused) {
  using namespace pluto;
  // Each blob is the magic, a function count and then a value. The first claims a string of 2^62
  // bytes with none following, and the second 2^40 functions. Both must be refused by checking the
  // claim against the data, before memory is reserved for it. The third opens 100000 tables inside
  // each other, which a depth limit has to stop before recursion uses up the C stack.
  std::string hugeString(kMagic);
  hugeString += '\0';  // no functions
  hugeString += static_cast<char>(kTagString);
  putVarint(hugeString, uint64_t{1} << 62);
  std::string manyFunctions(kMagic);
  putVarint(manyFunctions, uint64_t{1} << 40);
  std::string deep(kMagic);
  deep += '\0';
  deep += std::string(100000, static_cast<char>(kTagTable));
  const std::pair<std::string, const char*> rows[] = {
      {hugeString, "longer than the data"}, {manyFunctions, "bad function count"}, {deep, "nest too deep"}};
  lua_newtable(m_state);
  for (const auto& [data, message] : rows) {
    std::string error;
    EXPECT_FALSE(unpersistValue(m_state, -1, data, error));
    EXPECT_NE(error.find(message), std::string::npos) << error;
  }
}

// The instruction encodings checked against what this Lua's compiler
// writes for the same operations.
TEST_F(PlutoTest, ChunkInstructionsMatchTheCompilers) {
  using namespace pluto;
  // The inner function captures y, which makes the compiler write the instructions of interest:
  // the MOVE after CLOSURE names the captured register 1, and CLOSE ends y's life at the end of
  // the block.
  ASSERT_EQ(run("dumped = string.dump(loadstring('local t = {} do local y = 2 t[y] = function() return y end end'))"), "");
  lua_getglobal(m_state, "dumped");
  size_t size = 0;
  const char* bytes = lua_tolstring(m_state, -1, &size);
  // The length is passed because a dump contains zero bytes.
  const std::string dump(bytes, size);
  lua_pop(m_state, 1);
  std::string header, error;
  ASSERT_TRUE(bytecodeHeader(m_state, header, error)) << error;
  EXPECT_EQ(dump.substr(0, kHeaderSize), header);
  SDumpInfo info;
  ASSERT_TRUE(checkDump(dump, header, info, error)) << error;
  std::vector<uint32_t> code(info.codeCount);
  // Instructions are 4 bytes each and may lie unaligned in the dump, so they are copied out and
  // not read through a cast pointer.
  std::memcpy(code.data(), dump.data() + info.codeOffset, code.size() * 4);
  const std::vector<uint32_t> expected = {
      encodeABx(kOpLoadK, 1, 0),        encodeABx(kOpClosure, 2, 0),  encodeABC(kOpMove, 0, 1, 0),
      encodeABC(kOpSetTable, 0, 1, 2), encodeABC(kOpClose, 1, 0, 0), encodeABC(kOpReturn, 0, 1, 0)};
  // The chunk starts with the NEWTABLE for t, which is not among the expected ones; hence one
  // more, and the comparison starts at the second.
  ASSERT_EQ(code.size(), expected.size() + 1);  // after NEWTABLE
  EXPECT_EQ(std::vector<uint32_t>(code.begin() + 1, code.end()), expected);
}

}  // namespace
