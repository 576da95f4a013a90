// Writing a value: the value graph first, with each Lua function written as
// its index in a list of closures; then, closure by closure, the values of
// the upvalue cells met for the first time and the environment. Which
// upvalues are one cell is found by probing, since the C API has no upvalue
// identity: a cell set to a fresh sentinel through one closure shows the
// sentinel through every other closure that holds it.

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

// Stack slots of the protected call.
enum : int { kPermanents = 1, kContext = 2, kValue = 3, kSeen = 4, kGroups = 5, kClosures = 6, kSentinel = 7 };

// Group keys for upvalue values that cannot be table keys.
const char kNilGroup = 0;
// Only the addresses matter: findCell uses them as light userdata keys, so nil and NaN each get a
// group of their own.
const char kNanGroup = 0;

// One upvalue known to hold the cell. `closure` counts from 0, `upvalue` from 1 as in the Lua API.
struct SCell {
  size_t closure;
  int upvalue;
};

// Everything the writer keeps lives here, outside the protected call, so a
// Lua error (out of memory) leaves nothing to destroy on the way out.
struct SPersistContext {
  std::string header;
  std::string values;
  std::vector<std::string> dumps;
  std::vector<std::vector<uint32_t>> closureCells;
  std::vector<SCell> cells;
  std::vector<std::vector<uint32_t>> groups;  // cells by the value they held
  std::vector<SClosureRecord> records;
  std::vector<std::string> chunks;
  uint64_t tables = 0;
  std::string error;
  std::string where;  // the path to what failed, innermost last
  std::string out;
  bool ok = false;
};

// Leaves the Lua stack as it is; the protected call drops what remains when it ends.
bool fail(SPersistContext& context, const char* message) {
  context.error = message;
  return false;
}

// "a" in `t.a`, `[2]` or `[table]`: where a value sits, for messages.
std::string describeKey(lua_State* state, int key) {
  switch (lua_type(state, key)) {
    case LUA_TSTRING: return "." + std::string(lua_tostring(state, key));
    case LUA_TNUMBER: {
      const double number = lua_tonumber(state, key);
      // Whole numbers print without decimals: 2 gives [2], 2.5 gives [2.500000]. The bound keeps
      // the cast within long long.
      return std::floor(number) == number && std::fabs(number) < 1e15 ? "[" + std::to_string(static_cast<long long>(number)) + "]"
                                                                        : "[" + std::to_string(number) + "]";
    }
    default: return std::string("[") + lua_typename(state, lua_type(state, key)) + "]";
  }
}

bool writeValue(lua_State* state, SPersistContext& context, int index, int depth);

// `index` must be absolute, since values are pushed while it is in use. The table gets its number
// before its contents are written, so a cycle ends in a reference: if t.self = t and t is the
// first table met, that entry's value is written as kTagRef 1.
bool writeTable(lua_State* state, SPersistContext& context, int index, int depth) {
  lua_pushvalue(state, index);
  lua_pushnumber(state, static_cast<lua_Number>(++context.tables));
  lua_rawset(state, kSeen);
  context.values.push_back(static_cast<char>(kTagTable));
  lua_pushnil(state);
  // lua_next goes on from the key left on the stack, so only the value is popped. writeValue must
  // not call lua_tolstring on a number key, which would turn it into a string in place and upset
  // the traversal.
  while (lua_next(state, index) != 0) {
    const int value = lua_gettop(state), key = value - 1;
    if (!writeValue(state, context, key, depth + 1)) {
      context.where = "(a key)" + context.where;
      return false;
    }
    if (!writeValue(state, context, value, depth + 1)) {
      // Each level puts its own step in front while the calls return, so the path reads from the
      // outside in, such as `.a[2]`.
      context.where = describeKey(state, key) + context.where;
      return false;
    }
    lua_pop(state, 1);
  }
  // A table cannot have a nil key, so this tag cannot be mistaken for another pair.
  context.values.push_back(static_cast<char>(kTagNil));
  if (!lua_getmetatable(state, index)) lua_pushnil(state);
  if (!writeValue(state, context, lua_gettop(state), depth + 1)) {
    context.where = "(metatable)" + context.where;
    return false;
  }
  lua_pop(state, 1);
  return true;
}

// Gives the function the next closure index and writes just that index. Its upvalues and
// environment wait for writeClosureState, so a function that reaches itself through an upvalue
// causes no endless recursion.
bool writeFunction(lua_State* state, SPersistContext& context, int index) {
  const size_t closure = context.dumps.size();
  lua_pushvalue(state, index);
  lua_pushnumber(state, static_cast<lua_Number>(closure));
  lua_rawset(state, kSeen);
  lua_pushvalue(state, index);
  lua_rawseti(state, kClosures, static_cast<int>(closure + 1));
  context.dumps.emplace_back();
  context.closureCells.emplace_back();
  lua_pushvalue(state, index);
  const bool dumped = pluto::dumpFunction(state, context.dumps.back());
  lua_pop(state, 1);
  if (!dumped) return fail(context, "cannot dump a function");
  context.values.push_back(static_cast<char>(kTagFunction));
  putVarint(context.values, closure);
  return true;
}

// Writes what is found in permanents as its key; true in `found` then.
bool writePermanent(lua_State* state, SPersistContext& context, int index, bool& found) {
  lua_pushvalue(state, index);
  lua_rawget(state, kPermanents);
  found = !lua_isnil(state, -1);
  if (!found) {
    lua_pop(state, 1);
    return true;
  }
  // writeValue writes these types directly, without a look in permanents, so the call below cannot
  // come back here and depth 0 is enough.
  const int type = lua_type(state, -1);
  if (type != LUA_TBOOLEAN && type != LUA_TNUMBER && type != LUA_TSTRING) {
    return fail(context, "a permanent's key must be a boolean, number or string");
  }
  context.values.push_back(static_cast<char>(kTagPermanent));
  if (!writeValue(state, context, lua_gettop(state), 0)) return false;
  lua_pop(state, 1);
  return true;
}

// Appends one value and, on success, leaves the stack as it was. Tables and functions are looked
// up in kSeen, so one met twice is written once and then referred to by its number.
bool writeValue(lua_State* state, SPersistContext& context, int index, int depth) {
  if (depth > kMaxDepth) return fail(context, "values nest too deep");
  if (!lua_checkstack(state, 8)) return fail(context, "the Lua stack is full");
  const int type = lua_type(state, index);
  switch (type) {
    case LUA_TNIL: context.values.push_back(static_cast<char>(kTagNil)); return true;
    case LUA_TBOOLEAN: context.values.push_back(static_cast<char>(lua_toboolean(state, index) ? kTagTrue : kTagFalse)); return true;
    case LUA_TNUMBER:
      context.values.push_back(static_cast<char>(kTagNumber));
      putNumber(context.values, lua_tonumber(state, index));
      return true;
    case LUA_TSTRING: {
      size_t size = 0;
      const char* bytes = lua_tolstring(state, index, &size);
      context.values.push_back(static_cast<char>(kTagString));
      putVarint(context.values, size);
      context.values.append(bytes, size);
      return true;
    }
    default: break;
  }
  // This comes before the type checks below, which is what lets C functions, userdata and threads
  // be written at all: as a permanent's key.
  bool permanent = false;
  if (!writePermanent(state, context, index, permanent)) return false;
  if (permanent) return true;
  lua_pushvalue(state, index);
  lua_rawget(state, kSeen);
  if (lua_isnumber(state, -1)) {
    const auto seen = static_cast<uint64_t>(lua_tonumber(state, -1));
    lua_pop(state, 1);
    context.values.push_back(static_cast<char>(type == LUA_TTABLE ? kTagRef : kTagFunction));
    putVarint(context.values, seen);
    return true;
  }
  lua_pop(state, 1);
  switch (type) {
    case LUA_TTABLE: return writeTable(state, context, index, depth);
    case LUA_TFUNCTION:
      if (lua_iscfunction(state, index)) return fail(context, "cannot write a C function that is not in permanents");
      return writeFunction(state, context, index);
    case LUA_TUSERDATA: return fail(context, "cannot write a userdata that is not in permanents");
    case LUA_TLIGHTUSERDATA: return fail(context, "cannot write a light userdata that is not in permanents");
    case LUA_TTHREAD: return fail(context, "cannot write a thread (coroutine) that is not in permanents");
    default: return fail(context, "cannot write a value of unknown type");
  }
}

// The cell that upvalue `upvalue` of the function at `function` (holding
// the value at `value`) shares with an upvalue met before, or a new cell.
uint32_t findCell(lua_State* state, SPersistContext& context, int function, int upvalue, int value, bool& isNew) {
  // Upvalues that are one cell hold the same value, so only the cells in this value's group need
  // probing. Nil and NaN are replaced by light userdata, because lua_rawset raises an error for
  // either as a key.
  if (lua_isnil(state, value)) {
    lua_pushlightuserdata(state, const_cast<char*>(&kNilGroup));
  } else if (lua_type(state, value) == LUA_TNUMBER && std::isnan(lua_tonumber(state, value))) {
    lua_pushlightuserdata(state, const_cast<char*>(&kNanGroup));
  } else {
    lua_pushvalue(state, value);
  }
  const int key = lua_gettop(state);
  lua_pushvalue(state, key);
  lua_rawget(state, kGroups);
  size_t group = 0;
  if (lua_isnil(state, -1)) {
    group = context.groups.size();
    context.groups.emplace_back();
    lua_pushvalue(state, key);
    lua_pushnumber(state, static_cast<lua_Number>(group));
    lua_rawset(state, kGroups);
  } else {
    group = static_cast<size_t>(lua_tonumber(state, -1));
  }
  lua_settop(state, key - 1);
  isNew = true;
  uint32_t found = 0;
  if (!context.groups[group].empty()) {
    // The probe writes the sentinel through this upvalue and reads each candidate cell through the
    // upvalue that first held it. The sentinel is a table made for this write, so an ordinary
    // value cannot equal it.
    lua_pushvalue(state, kSentinel);
    lua_setupvalue(state, function, upvalue);
    for (uint32_t cell : context.groups[group]) {
      lua_rawgeti(state, kClosures, static_cast<int>(context.cells[cell].closure + 1));
      lua_getupvalue(state, -1, context.cells[cell].upvalue);
      const bool same = lua_rawequal(state, -1, kSentinel);
      lua_pop(state, 2);
      if (same) {
        found = cell;
        isNew = false;
        break;
      }
    }
    // The old value must go back whether or not a match was found, or the program would see the
    // sentinel in its variable.
    lua_pushvalue(state, value);
    lua_setupvalue(state, function, upvalue);
  }
  if (!isNew) return found;
  // The new id is the index the caller must fill by appending to `cells` before the next call; the
  // group already refers to it.
  const auto cell = static_cast<uint32_t>(context.cells.size());
  context.groups[group].push_back(cell);
  return cell;
}

// Writes the values of the cells first met at this closure, then its environment. If closures 0
// and 1 have one upvalue each, the same cell holding 5, both get cell id 0; the 5 is written with
// closure 0, and closure 1 adds just its environment.
bool writeClosureState(lua_State* state, SPersistContext& context, size_t closure) {
  lua_rawgeti(state, kClosures, static_cast<int>(closure + 1));
  const int function = lua_gettop(state);
  SDumpInfo info;
  if (!checkDump(context.dumps[closure], context.header, info, context.error)) return false;
  for (int upvalue = 1; upvalue <= info.upvalues; ++upvalue) {
    const char* name = lua_getupvalue(state, function, upvalue);
    if (!name) return fail(context, "cannot write a function whose upvalues have no names");
    const int value = lua_gettop(state);
    bool isNew = false;
    const uint32_t cell = findCell(state, context, function, upvalue, value, isNew);
    // Indexed anew each time: writeValue below can meet new functions and grow closureCells, which
    // would invalidate a reference kept across it.
    context.closureCells[closure].push_back(cell);
    if (isNew) {
      context.cells.push_back({closure, upvalue});
      if (!writeValue(state, context, value, 0)) {
        context.where = "(upvalue " + std::string(name) + ")" + context.where;
        return false;
      }
    }
    lua_pop(state, 1);
  }
  lua_getfenv(state, function);
  // The global table is written as a mark instead of its contents, so a function read back uses
  // the globals of the state that reads it.
  if (lua_rawequal(state, -1, LUA_GLOBALSINDEX)) {
    context.values.push_back(static_cast<char>(kEnvGlobals));
  } else {
    context.values.push_back(static_cast<char>(kEnvValue));
    if (!writeValue(state, context, lua_gettop(state), 0)) {
      context.where = "(function environment)" + context.where;
      return false;
    }
  }
  lua_settop(state, function - 1);
  return true;
}

bool runPersist(lua_State* state, SPersistContext& context) {
  lua_settop(state, kValue);
  lua_newtable(state);  // kSeen: table or function -> its number
  lua_newtable(state);  // kGroups: upvalue value -> group
  lua_newtable(state);  // kClosures: index + 1 -> function
  lua_newtable(state);  // kSentinel
  if (!bytecodeHeader(state, context.header, context.error)) return false;
  if (!writeValue(state, context, kValue, 0)) return false;
  // The size is read again on each pass, because writing one closure's upvalues or environment can
  // add functions to the list.
  for (size_t closure = 0; closure < context.dumps.size(); ++closure) {
    if (!writeClosureState(state, context, closure)) return false;
  }
  for (size_t closure = 0; closure < context.dumps.size(); ++closure) {
    // Made only now that `dumps` has stopped growing, since the records hold views of its strings.
    context.records.push_back({context.dumps[closure], context.closureCells[closure]});
  }
  // What cannot be rebuilt is refused now rather than when it is read.
  if (!buildClosureChunks(context.records, context.cells.size(), context.header, context.chunks, context.error)) return false;
  // The closure list goes before the values, because reading creates the functions before it meets
  // an index to one. The number of cells is not written: the upvalue count in the dump gives it.
  context.out.append(kMagic);
  putVarint(context.out, context.dumps.size());
  for (size_t closure = 0; closure < context.dumps.size(); ++closure) {
    putVarint(context.out, context.dumps[closure].size());
    context.out.append(context.dumps[closure]);
    for (uint32_t cell : context.closureCells[closure]) putVarint(context.out, cell);
  }
  context.out.append(context.values);
  return true;
}

// Runs inside lua_pcall. C++ exceptions are stopped here, since they must not pass through Lua's C
// frames. The outcome is left in the context, not on the stack.
int persistProtected(lua_State* state) {
  auto& context = *static_cast<SPersistContext*>(lua_touserdata(state, kContext));
  try {
    context.ok = runPersist(state, context);
  } catch (const std::exception& exception) {
    context.ok = fail(context, exception.what());
  }
  return 0;
}

// Pushes would make a relative index point elsewhere, so it is made absolute: with 5 values on the
// stack, -1 becomes 5. Pseudo-indices stay as they are.
int absoluteIndex(lua_State* state, int index) {
  return index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(state) + index + 1 : index;
}

}  // namespace
}  // namespace pluto

// The three arguments are pushed in the order of the slots kPermanents, kContext and kValue. `out`
// is changed on success alone.
bool persistValue(lua_State* state, int permanents, int value, std::string& out, std::string& error) {
  try {
    permanents = pluto::absoluteIndex(state, permanents);
    value = pluto::absoluteIndex(state, value);
    if (!lua_checkstack(state, 4)) {
      error = "the Lua stack is full";
      return false;
    }
    if (!lua_istable(state, permanents)) {
      error = "permanents is not a table";
      return false;
    }
    pluto::SPersistContext context;
    lua_pushcfunction(state, pluto::persistProtected);
    lua_pushvalue(state, permanents);
    lua_pushlightuserdata(state, &context);
    lua_pushvalue(state, value);
    if (lua_pcall(state, 3, 0, 0) != 0) {
      error = lua_isstring(state, -1) ? lua_tostring(state, -1) : "Lua error";
      lua_pop(state, 1);
      return false;
    }
    if (!context.ok) {
      error = context.where.empty() ? context.error : context.error + " at " + context.where;
      return false;
    }
    out = std::move(context.out);
    return true;
  } catch (const std::exception& exception) {
    error = exception.what();
    return false;
  }
}
