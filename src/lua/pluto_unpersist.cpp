// Reading a value back: the closures first (their bytecode checked, then
// created together by the chunks that bind shared cells), then the value
// graph, then each closure's new cells and environment.

#include <lua.hpp>

#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "lua/pluto.h"
#include "lua/pluto_bytecode.h"
#include "lua/pluto_format.h"

namespace pluto {
namespace {

// Slot kRoot is not filled at the start: it is where the first readValue in runUnpersist leaves
// its result, right above kClosures.
enum : int { kPermanents = 1, kContext = 2, kRefs = 3, kClosures = 4, kRoot = 5 };

// The smallest closure record: a dump's header and function block.
constexpr size_t kMinimumClosureSize = 40;

// The upvalue with which a cell's value is stored in the data; the cell's other upvalues get it by
// sharing.
struct SHolder {
  size_t closure;
  size_t upvalue;  // from 0
};

// The dumps in `records` are views into the data given, so that data must outlive the context.
struct SUnpersistContext {
  explicit SUnpersistContext(std::string_view data) : reader(data) {}
  CByteReader reader;
  std::string header;
  std::vector<SClosureRecord> records;
  std::vector<SHolder> holders;  // by cell: the first upvalue bound to it
  std::vector<std::string> chunks;
  uint64_t tables = 0;
  std::string error;
  bool ok = false;
};

// The position is where reading stopped, so it can lie behind the bytes at fault.
bool fail(SUnpersistContext& context, const std::string& message) {
  context.error = message + " at byte " + std::to_string(context.reader.position());
  return false;
}

bool readValue(lua_State* state, SUnpersistContext& context, int depth);

// Leaves the new table on the stack. It is entered in kRefs before its contents are read, so
// references to it from inside resolve, and tables get the same numbers the writer gave them.
bool readTable(lua_State* state, SUnpersistContext& context, int depth) {
  lua_newtable(state);
  const int table = lua_gettop(state);
  lua_pushvalue(state, table);
  lua_rawseti(state, kRefs, static_cast<int>(++context.tables));
  for (;;) {
    uint8_t tag = 0;
    // Looked at without being consumed, because any other tag belongs to the key that readValue
    // reads next.
    if (!context.reader.peek(tag)) return fail(context, "data ends inside a table");
    if (tag == kTagNil) {
      context.reader.byte(tag);
      break;
    }
    if (!readValue(state, context, depth + 1)) return false;
    // lua_rawset would raise an error for such a key; checking first gives a message with the
    // position.
    if (lua_isnil(state, -1) || (lua_type(state, -1) == LUA_TNUMBER && std::isnan(lua_tonumber(state, -1)))) {
      return fail(context, "a table key is nil or NaN");
    }
    if (!readValue(state, context, depth + 1)) return false;
    lua_rawset(state, table);
  }
  if (!readValue(state, context, depth + 1)) return false;
  if (lua_istable(state, -1)) {
    lua_setmetatable(state, table);
  } else if (lua_isnil(state, -1)) {
    lua_pop(state, 1);
  } else {
    return fail(context, "a metatable is not a table");
  }
  return true;
}

// Replaces the key just read by the value permanents holds for it. The depth grows here because
// data could nest one permanent inside another many times over.
bool readPermanent(lua_State* state, SUnpersistContext& context, int depth) {
  if (!readValue(state, context, depth + 1)) return false;
  const int type = lua_type(state, -1);
  if (type != LUA_TBOOLEAN && type != LUA_TNUMBER && type != LUA_TSTRING) {
    return fail(context, "a permanent's key is not a boolean, number or string");
  }
  lua_pushvalue(state, -1);
  lua_rawget(state, kPermanents);
  if (lua_isnil(state, -1)) {
    lua_pop(state, 1);
    const std::string key = type == LUA_TBOOLEAN ? (lua_toboolean(state, -1) ? "true" : "false")
                                                 : std::string(lua_tostring(state, -1));
    return fail(context, "no permanent has the key " + key);
  }
  lua_remove(state, -2);
  return true;
}

// Pushes exactly one value on success. After a failure the stack may hold leftovers, which are
// dropped when unpersistProtected returns.
bool readValue(lua_State* state, SUnpersistContext& context, int depth) {
  if (depth > kMaxDepth) return fail(context, "values nest too deep");
  if (!lua_checkstack(state, 8)) return fail(context, "the Lua stack is full");
  CByteReader& reader = context.reader;
  uint8_t tag = 0;
  if (!reader.byte(tag)) return fail(context, "data ends early");
  switch (tag) {
    case kTagNil: lua_pushnil(state); return true;
    case kTagFalse: lua_pushboolean(state, 0); return true;
    case kTagTrue: lua_pushboolean(state, 1); return true;
    case kTagNumber: {
      double number = 0;
      if (!reader.number(number)) return fail(context, "data ends inside a number");
      lua_pushnumber(state, number);
      return true;
    }
    case kTagString: {
      uint64_t size = 0;
      std::string_view bytes;
      // The size is compared as 64 bits before it is narrowed to size_t.
      if (!reader.varint(size) || size > reader.left() || !reader.bytes(size, bytes)) {
        return fail(context, "a string is longer than the data");
      }
      lua_pushlstring(state, bytes.data(), bytes.size());
      return true;
    }
    case kTagTable: return readTable(state, context, depth);
    case kTagRef: {
      uint64_t ref = 0;
      // A reference may name a table still being read. With 2 tables so far, 1 and 2 pass, while 0
      // and 3 are refused.
      if (!reader.varint(ref) || ref == 0 || ref > context.tables) return fail(context, "a reference to a table not read");
      lua_rawgeti(state, kRefs, static_cast<int>(ref));
      return true;
    }
    case kTagFunction: {
      uint64_t closure = 0;
      if (!reader.varint(closure) || closure >= context.records.size()) return fail(context, "a function index is out of range");
      // Already created by readClosures, though its upvalues and environment may not be set yet.
      lua_rawgeti(state, kClosures, static_cast<int>(closure + 1));
      return true;
    }
    case kTagPermanent: return readPermanent(state, context, depth);
    default: return fail(context, "unknown value tag " + std::to_string(tag));
  }
}

// The closure list: each function's bytecode, checked, and its cells.
bool readClosures(lua_State* state, SUnpersistContext& context) {
  CByteReader& reader = context.reader;
  uint64_t count = 0;
  // Bounds the count by the bytes left: 400 bytes allow at most 10 functions.
  if (!reader.varint(count) || count > reader.left() / kMinimumClosureSize) return fail(context, "bad function count");
  for (uint64_t closure = 0; closure < count; ++closure) {
    uint64_t size = 0;
    std::string_view dump;
    if (!reader.varint(size) || size > reader.left() || !reader.bytes(size, dump)) return fail(context, "a function is longer than the data");
    SDumpInfo info;
    std::string reason;
    if (!checkDump(dump, context.header, info, reason)) return fail(context, reason);
    context.records.push_back({dump, {}});
    for (int upvalue = 0; upvalue < info.upvalues; ++upvalue) {
      uint64_t cell = 0;
      // Cell ids must appear in the order of first use: with 2 cells known, 0 and 1 are shared
      // ones, 2 is new and 3 is refused. This keeps each id a valid index into `holders`.
      if (!reader.varint(cell) || cell > context.holders.size()) return fail(context, "an upvalue cell is out of order");
      if (cell == context.holders.size()) context.holders.push_back({closure, static_cast<size_t>(upvalue)});
      context.records.back().cells.push_back(static_cast<uint32_t>(cell));
    }
  }
  if (!buildClosureChunks(context.records, context.holders.size(), context.header, context.chunks, context.error)) return false;
  for (const std::string& chunk : context.chunks) {
    if (luaL_loadbuffer(state, chunk.data(), chunk.size(), "=pluto") != 0) {
      return fail(context, std::string("function bytecode is refused: ") + lua_tostring(state, -1));
    }
    // Each chunk stores its closures in the table passed to it, closure i at i + 1. The call takes
    // the chunk and its argument off the stack.
    lua_pushvalue(state, kClosures);
    if (lua_pcall(state, 1, 0, 0) != 0) return fail(context, std::string("functions cannot be created: ") + lua_tostring(state, -1));
  }
  return true;
}

// Each closure's cells met first at it, then its environment.
bool readClosureState(lua_State* state, SUnpersistContext& context, size_t closure) {
  lua_rawgeti(state, kClosures, static_cast<int>(closure + 1));
  const int function = lua_gettop(state);
  const auto& cells = context.records[closure].cells;
  for (size_t upvalue = 0; upvalue < cells.size(); ++upvalue) {
    const SHolder& holder = context.holders[cells[upvalue]];
    // Only the holder's value is in the data. If closures 0 and 1 share cell 0, closure 0 reads
    // the value and closure 1 skips it, seeing it through the shared cell.
    if (holder.closure != closure || holder.upvalue != upvalue) continue;
    if (!readValue(state, context, 0)) return false;
    if (!lua_setupvalue(state, function, static_cast<int>(upvalue + 1))) return fail(context, "an upvalue cannot be set");
  }
  uint8_t env = 0;
  if (!context.reader.byte(env)) return fail(context, "data ends before a function's environment");
  // For kEnvGlobals nothing is set: the function keeps the environment it got from the chunk that
  // created it, which is the global table of this state.
  if (env == kEnvValue) {
    if (!readValue(state, context, 0)) return false;
    if (!lua_istable(state, -1)) return fail(context, "a function's environment is not a table");
    lua_setfenv(state, function);
  } else if (env != kEnvGlobals) {
    return fail(context, "bad function environment tag");
  }
  lua_settop(state, function - 1);
  return true;
}

// Follows the order of the data: closure list, root value, then each closure's state. The count of
// tables runs on through all of them, so a closure's upvalue can refer to a table in the root
// value.
bool runUnpersist(lua_State* state, SUnpersistContext& context) {
  lua_settop(state, kContext);
  lua_newtable(state);  // kRefs: number -> table
  lua_newtable(state);  // kClosures: index + 1 -> function
  std::string_view magic;
  if (!context.reader.bytes(kMagic.size(), magic) || magic != kMagic) return fail(context, "not persisted data");
  if (!bytecodeHeader(state, context.header, context.error)) return false;
  if (!readClosures(state, context)) return false;
  if (!readValue(state, context, 0)) return false;
  for (size_t closure = 0; closure < context.records.size(); ++closure) {
    if (!readClosureState(state, context, closure)) return false;
  }
  if (!context.reader.atEnd()) return fail(context, "bytes follow the value");
  // Drops anything above the root, so that the root is the top value and gets returned.
  lua_settop(state, kRoot);
  return true;
}

// One result is returned in either case, as lua_pcall asks for one. After a failure it is nil, so
// no half-read value gets out.
int unpersistProtected(lua_State* state) {
  auto& context = *static_cast<SUnpersistContext*>(lua_touserdata(state, kContext));
  try {
    context.ok = runUnpersist(state, context);
  } catch (const std::exception& exception) {
    context.ok = false;
    context.error = exception.what();
  }
  if (!context.ok) lua_pushnil(state);
  return 1;
}

}  // namespace
}  // namespace pluto

// On success the value is left on top of the caller's stack. Here permanents maps keys to values,
// the reverse of the table persistValue takes.
bool unpersistValue(lua_State* state, int permanents, std::string_view data, std::string& error) {
  try {
    if (permanents < 0 && permanents > LUA_REGISTRYINDEX) permanents = lua_gettop(state) + permanents + 1;
    if (!lua_checkstack(state, 4)) {
      error = "the Lua stack is full";
      return false;
    }
    if (!lua_istable(state, permanents)) {
      error = "permanents is not a table";
      return false;
    }
    pluto::SUnpersistContext context(data);
    lua_pushcfunction(state, pluto::unpersistProtected);
    lua_pushvalue(state, permanents);
    lua_pushlightuserdata(state, &context);
    if (lua_pcall(state, 2, 1, 0) != 0) {
      error = lua_isstring(state, -1) ? lua_tostring(state, -1) : "Lua error";
      lua_pop(state, 1);
      return false;
    }
    if (!context.ok) {
      lua_pop(state, 1);
      error = context.error;
      return false;
    }
    return true;
  } catch (const std::exception& exception) {
    error = exception.what();
    return false;
  }
}
