// The methods of the object Lua code calls the engine through. Each takes
// the object as its first (implicit) argument; a wrong explicit argument
// leaves the method's message in lastError and answers nil (or an empty
// table), raising no Lua error.

#include <memory>
#include <string>

#include <lua.hpp>

#include "input/input.h"
#include "lua/lua_bridge.h"
#include "lua/lua_values.h"
#include "platform/clock.h"
#include "script/interpreter.h"
#include "script/script_block.h"
#include "script/var_context.h"
#include "script/velmora_variables.h"
#include "storage/file.h"
#include "storage/pack_file_factory.h"
#include "storage/whole_file.h"

namespace {

// Lua code must write object:method(x); with a dot in place of the colon, x would arrive at index
// 1 and be missed.
constexpr int kArgument = 2;  // the explicit argument, after the object

// The bridge comes from the upvalue registerLuaMethods binds to each method, so what stands at
// index 1 is not read.
CLua& bridge(lua_State* state) { return *static_cast<CLua*>(lua_touserdata(state, lua_upvalueindex(1))); }

// Leaves `message` in lastError and answers nil.
int refuse(lua_State* state, const char* message) {
  bridge(state).fail(message);
  lua_pushnil(state);
  return 1;
}

// The length goes along, so a zero byte inside the text does not cut it short.
void pushText(lua_State* state, const std::string& text) { lua_pushlstring(state, text.data(), text.size()); }

// Reads the file through the engine's opener (loose files and archives);
// false when it cannot be opened or read.
bool readGameFile(const std::string& name, std::string& bytes) {
  std::shared_ptr<CFile> file = CVelmoraPackFileFactory().create();
  // Both open and readWholeFile answer true for failure, hence the turned results.
  if (file->open(name)) return false;
  return !readWholeFile(*file, bytes);
}

int include(lua_State* state) {
  CLua& lua = bridge(state);
  // The type is tested exactly, so a number, which Lua would convert to text, is refused too.
  if (lua_type(state, kArgument) != LUA_TSTRING) {
    lua.fail("includeの引数が不正です");
    return 0;
  }
  const std::string name = lua_tostring(state, kArgument);
  // A file of the file system first, then one of the game's.
  const int loaded = luaL_loadfile(state, name.c_str());
  // LUA_ERRFILE alone leads on to the game's files; a file that was found but does not compile is
  // reported below, without a second search.
  if (loaded == LUA_ERRFILE) {
    lua_pop(state, 1);
    std::string code;
    if (!readGameFile(name, code)) {
      lua.fail("includeで対象のファイルが見つかりません");
      return 0;
    }
    // The @ makes Lua name the file in its messages; when the chunk fails, runChunk has already
    // set lastError.
    lua.runChunk(code, "@" + name);
    return 0;
  }
  // A failed load and a failed run both leave one message on top of the stack, so one branch
  // serves both. Values the file returns are dropped.
  if (loaded != 0 || lua_pcall(state, 0, 0, 0) != 0) {
    lua.failWith(errorText(state));
    lua_pop(state, 1);
  }
  return 0;
}

int debug(lua_State* state) {
  CLua& lua = bridge(state);
  if (lua_type(state, kArgument) != LUA_TSTRING) {
    lua.fail("debugの引数が不正です");
    return 0;
  }
  lua.engine().log(0, std::string("Lua: ") + lua_tostring(state, kArgument));
  return 0;
}

int now(lua_State* state) {
  // Keeping the low 31 bits makes the number never negative; after 2147483647 it starts again at
  // 0.
  lua_pushnumber(state, platform::clock().now() & 0x7FFFFFFFu);
  return 1;
}

int random(lua_State* state) {
  lua_pushnumber(state, drawEngineRandom(bridge(state).engine().random()));
  return 1;
}

int file(lua_State* state) {
  if (lua_type(state, kArgument) != LUA_TSTRING) return refuse(state, "fileの引数が不正です");
  std::string bytes;
  if (!readGameFile(lua_tostring(state, kArgument), bytes)) return refuse(state, "指定されたファイルが見つかりません");
  // The text ends at the first zero byte.
  lua_pushstring(state, bytes.c_str());
  return 1;
}

// tag and enqueueTag.
template <bool Queue>
int tag(lua_State* state) {
  CLua& lua = bridge(state);
  CScriptBlock command;
  if (!commandFromValue(state, kArgument, command)) {
    lua.fail("tagの引数が不正です");
    return 0;
  }
  // The queue takes the command over for later; execute is called at once, before this Lua call
  // returns.
  if (Queue) lua.engine().enqueue(std::move(command));
  else lua.engine().execute(command, false);
  return 0;
}

int var(lua_State* state) {
  if (lua_type(state, kArgument) != LUA_TSTRING) return refuse(state, "varの引数が不正です");
  pushText(state, bridge(state).engine().variables().compute(lua_tostring(state, kArgument)));
  return 1;
}

int setTagFilter(lua_State* state) {
  // Makes the stack exactly two high: a missing argument becomes nil, which removes the filter,
  // and extra ones are dropped.
  lua_settop(state, kArgument);
  bridge(state).setTagFilter(kArgument);
  return 0;
}

int getScriptStatus(lua_State* state) {
  lua_pushnumber(state, bridge(state).engine().state());
  return 1;
}

int setScriptStatus(lua_State* state) {
  CLua& lua = bridge(state);
  if (lua_type(state, kArgument) != LUA_TNUMBER) {
    lua.fail("setScriptStatusの引数が不正です");
    return 0;
  }
  // A value of 2.9 sets 2. The cast then keeps the low 32 bits, so 4294967297 sets 1.
  lua.engine().setStateOnly(static_cast<int32_t>(scriptInteger(lua_tonumber(state, kArgument))));
  return 0;
}

void pushPosition(lua_State* state, const IInterpreter::CPosition& position) {
  lua_createtable(state, 0, 2);
  pushText(state, position.file);
  lua_setfield(state, -2, "file");
  lua_pushnumber(state, position.index);
  lua_setfield(state, -2, "index");
}

int getScriptStack(lua_State* state) {
  const std::vector<IInterpreter::CPosition> stack = bridge(state).engine().scriptStack();
  lua_newtable(state);
  for (std::size_t at = 0; at < stack.size(); ++at) {
    pushPosition(state, stack[at]);
    // Keys count from 0: three positions are at 0, 1 and 2, so ipairs, which starts at 1, passes
    // over the first.
    lua_rawseti(state, -2, static_cast<int>(at));
  }
  return 1;
}

// The field of the table at kArgument, as text or number when it is one.
bool textField(lua_State* state, const char* key, std::string& text) {
  lua_getfield(state, kArgument, key);
  const bool found = lua_type(state, -1) == LUA_TSTRING;
  if (found) text = lua_tostring(state, -1);
  lua_pop(state, 1);
  return found;
}

bool numberField(lua_State* state, const char* key, int32_t& number) {
  lua_getfield(state, kArgument, key);
  const bool found = lua_type(state, -1) == LUA_TNUMBER;
  if (found) number = static_cast<int32_t>(scriptInteger(lua_tonumber(state, -1)));
  lua_pop(state, 1);
  return found;
}

int setScriptStack(lua_State* state) {
  CLua& lua = bridge(state);
  if (!lua_istable(state, kArgument)) {
    lua.fail("setScriptStackの引数が不正です");
    return 0;
  }
  std::string file;
  int32_t index = 0;
  // Absent fields go to moveTo as null pointers, which keeps them apart from an empty name or
  // index 0.
  const bool hasFile = textField(state, "file", file);
  const bool hasIndex = numberField(state, "index", index);
  // A file that cannot be loaded leaves the position where it was.
  if (lua.engine().moveTo(hasFile ? &file : nullptr, hasIndex ? &index : nullptr)) lua.fail("setScriptStackの引数が不正です");
  return 0;
}

int getScriptBlock(lua_State* state) {
  CLua& lua = bridge(state);
  if (!lua_istable(state, kArgument)) {
    lua.fail("getScriptBlockの引数が不正です");
    lua_newtable(state);
    return 1;
  }
  std::string file;
  int32_t index = 0;
  // The results are not needed: a missing field leaves the empty name or index 0, and the lookup
  // goes ahead with that.
  textField(state, "file", file);
  numberField(state, "index", index);
  const CScriptBlock* command = lua.engine().scriptBlock(file, index);
  // Made before the check, so a failed lookup answers an empty table and the caller can read
  // fields without testing for nil.
  lua_newtable(state);
  if (!command) {
    lua.fail("getScriptBlockの引数が不正です。指定されたブロックは見つかりません");
    return 1;
  }
  pushText(state, command->name());
  lua_setfield(state, -2, "command");
  lua_pushnumber(state, command->line());
  lua_setfield(state, -2, "line");
  pushParameterTable(state, *command);
  lua_setfield(state, -2, "parameter");
  return 1;
}

int setEventHandler(lua_State* state) {
  CLua& lua = bridge(state);
  if (!lua_istable(state, kArgument)) {
    lua.fail("setEventHandlerの引数が不正です");
    return 0;
  }
  struct CKey {
    const char* key;
    CLua::Handler handler;
  };
  static constexpr CKey kKeys[] = {
      {"onEnterFrame", CLua::ON_ENTER_FRAME},      {"onClickWait", CLua::ON_CLICK_WAIT_IN},
      {"onClickWaitIn", CLua::ON_CLICK_WAIT_IN},   {"onClickWaitOut", CLua::ON_CLICK_WAIT_OUT},
      {"onSave", CLua::ON_SAVE},                   {"onLoad", CLua::ON_LOAD},
  };
  // A nil key starts the walk of lua_next. Handlers the table does not name keep their present
  // names.
  lua_pushnil(state);
  while (lua_next(state, kArgument) != 0) {
    // Testing the types first matters for the key: lua_tostring would turn a number key into a
    // string in place and confuse lua_next.
    if (lua_type(state, -2) == LUA_TSTRING && lua_type(state, -1) == LUA_TSTRING) {
      const std::string key = lua_tostring(state, -2);
      for (const CKey& each : kKeys) {
        // onClickWait and onClickWaitIn fill the same slot; when both are given, the one lua_next
        // visits later wins, and that order is not fixed.
        if (key == each.key) lua.handlerNames()[each.handler] = lua_tostring(state, -1);
      }
    }
    lua_pop(state, 1);
  }
  return 0;
}

// isPush, isDown, isDownEdge, isUpEdge, isDecide.
template <bool (CInput::*Query)(int)>
int inputQuery(lua_State* state, const char* message) {
  if (lua_type(state, kArgument) != LUA_TNUMBER) return refuse(state, message);
  const auto code = static_cast<int>(scriptInteger(lua_tonumber(state, kArgument)));
  lua_pushboolean(state, (CInput::instance().*Query)(code));
  return 1;
}

int isPush(lua_State* state) { return inputQuery<&CInput::isPush>(state, "isPushの引数が不正です"); }
int isDown(lua_State* state) { return inputQuery<&CInput::isDown>(state, "isDownの引数が不正です"); }
int isDownEdge(lua_State* state) { return inputQuery<&CInput::isDownEdge>(state, "isDownEdgeの引数が不正です"); }
int isUpEdge(lua_State* state) { return inputQuery<&CInput::isUpEdge>(state, "isUpEdgeの引数が不正です"); }
int isDecide(lua_State* state) { return inputQuery<&CInput::isDecide>(state, "isDecideの引数が不正です"); }

int getMousePoint(lua_State* state) {
  const CPoint point = CInput::instance().getClientPosition();
  lua_createtable(state, 0, 2);
  lua_pushnumber(state, point.getX());
  lua_setfield(state, -2, "x");
  lua_pushnumber(state, point.getY());
  lua_setfield(state, -2, "y");
  return 1;
}

constexpr luaL_Reg kMethods[] = {
    {"include", include},
    {"debug", debug},
    {"now", now},
    {"random", random},
    {"file", file},
    {"tag", tag<false>},
    {"enqueueTag", tag<true>},
    {"var", var},
    {"setTagFilter", setTagFilter},
    {"getScriptStatus", getScriptStatus},
    {"setScriptStatus", setScriptStatus},
    {"getScriptStack", getScriptStack},
    {"setScriptStack", setScriptStack},
    {"getScriptBlock", getScriptBlock},
    {"setEventHandler", setEventHandler},
    {"isPush", isPush},
    {"isDown", isDown},
    {"isDownEdge", isDownEdge},
    {"isUpEdge", isUpEdge},
    {"isDecide", isDecide},
    {"getMousePoint", getMousePoint},
    {nullptr, nullptr},
};

}  // namespace

// Leaves the stack as it found it. The bridge's state must be open already, and the bridge must
// stay at its address while the methods can be called.
int registerLuaMethods(CLua& lua) {
  lua_State* state = lua.state();
  // The class: its methods, each holding the bridge; the global CLua.
  luaL_newmetatable(state, "CLua");
  lua_newtable(state);
  lua_pushlightuserdata(state, &lua);
  // With a null name luaL_openlib fills the table below the upvalue, gives each method a copy of
  // the upvalue and pops it.
  luaL_openlib(state, nullptr, kMethods, 1);
  // A second reference is needed because lua_setglobal pops one and lua_setfield the other.
  lua_pushvalue(state, -1);
  lua_setglobal(state, "CLua");
  lua_setfield(state, -2, "__index");
  // The one object, a userdata of the class.
  *static_cast<CLua**>(lua_newuserdata(state, sizeof(CLua*))) = &lua;
  lua_pushvalue(state, -2);
  lua_setmetatable(state, -2);
  // The registry entry keeps the object from being collected. luaL_ref pops the object, which
  // leaves the metatable for the pop below.
  const int reference = luaL_ref(state, LUA_REGISTRYINDEX);
  lua_pop(state, 1);
  return reference;
}
