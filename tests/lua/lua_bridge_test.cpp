// The embedded Lua through the engine the program builds: lua blocks run
// when their script loads, calllua, the tag filter, the handlers, the
// position read and moved from Lua, tag and enqueueTag, and callnative.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "lua/lua_bridge.h"
#include "script/engine.h"
#include "script/module_host.h"
#include "script/velmora_variables.h"
#include "support/built_engine.h"
#include "support/run_velmora.h"

namespace {

// Each test writes a small script, starts the engine on it and then reads the script's variables
// and the log. Script and Lua report back through variables, since the var command can be given
// from both.
class LuaBridge : public LoggedUtf8EngineTest {
 protected:
  IEngine& run(const std::string& script) {
    game_.write("main.iet", "[&linetag allow=0]\n" + script);
    return start();
  }
  // A variable that was never set reads as an empty text, which is how the tests see that a
  // command did not run.
  std::string variable(const std::string& name) { return engine_->modules().interpreter().variables().getString(name); }
  // Needs a started engine, because the Lua object is looked up among its services and
  // dereferenced at once.
  CLua& lua() { return *engine_->modules().services().find<CLua>(); }
};

TEST_F(LuaBridge, LuaBlocksDefineWhatCallluaCalls) {
  // The extra parameters of calllua arrive in the table p, so who=world becomes p.who. The second
  // function sits two tables deep and is found by its dotted name.
  run("[lua]\n"
      "function greet(lua, p) lua:tag({'var', name = 'f.greeting', data = 'hello ' .. p.who}) end\n"
      "shelf = {item = {}}\n"
      "function shelf.item.take(lua) lua:tag('stop') end\n"
      "[/lua]\n"
      "[calllua function=greet who=world]\n"
      "[calllua function=shelf.item.take]\n"
      "[var name=f.after data=1]\n");
  EXPECT_EQ(variable("f.greeting"), "hello world");
  // The dotted name called a field of a global table: stop ran at once.
  EXPECT_EQ(variable("f.after"), "");
  EXPECT_EQ(engine_->modules().interpreter().state(), IInterpreter::STATE_STOPPED);
}

TEST_F(LuaBridge, ErrorsAreLoggedWithTheirPlaceAndTheGameGoesOn) {
  run("[lua]\nthis is not lua\n[/lua]\n"
      "[calllua function=missing]\n"
      "[lua]\nfunction fails(lua) error('broken') end\n[/lua]\n"
      "[calllua function=fails]\n"
      "[var name=f.after data=1][stop]\n");
  EXPECT_NE(log_.find("main.iet(4): [Lua] "), std::string::npos) << log_;
  EXPECT_NE(log_.find("main.iet(5): [Lua] 指定されたfunctionが見つかりません"), std::string::npos) << log_;
  EXPECT_NE(log_.find("main.iet(9): [Lua] "), std::string::npos);
  EXPECT_NE(log_.find("broken"), std::string::npos);
  // The last command still ran, so none of the three errors ended the script.
  EXPECT_EQ(variable("f.after"), "1");
}

TEST_F(LuaBridge, TheTagFilterSuppressesLetsThroughAndSurvivesItsErrors) {
  // The filter table holds a function for each command name, here var, which runs before the
  // command does. Answering 1 drops the command and 0 lets it through. An error inside the filter
  // is logged and the command runs, so f.failing still becomes 3.
  run("[lua]\n"
      "filters = {}\n"
      "function filters.var(lua, p)\n"
      "  if p.name == 'f.blocked' then return 1 end\n"
      "  if p.name == 'f.failing' then error('filter fault') end\n"
      "  return 0\n"
      "end\n"
      "function install(lua) lua:setTagFilter(filters) end\n"
      "function fromLua(lua) lua:tag({'var', name = 'f.blocked', data = 'by tag'}) end\n"
      "[/lua]\n"
      "[calllua function=install]\n"
      "[var name=f.blocked data=1][var name=f.allowed data=$1+1][var name=f.failing data=3]\n"
      "[calllua function=fromLua][stop]\n");
  // The filter saw the evaluated parameters; a command made by tag skips it.
  EXPECT_EQ(variable("f.blocked"), "by tag");
  // $1+1 was evaluated to 2.
  EXPECT_EQ(variable("f.allowed"), "2");
  EXPECT_EQ(variable("f.failing"), "3");
  EXPECT_NE(log_.find("[Lua] TagFilter var: "), std::string::npos) << log_;
  EXPECT_NE(log_.find("filter fault"), std::string::npos);
}

TEST_F(LuaBridge, TagRunsAtOnceAndEnqueueTagBeforeTheNextCommand) {
  // tag runs inside the function: 0 * 10 + 1 = 1. The enqueued command waits until the function
  // has returned, although it was given first: 1 * 10 + 2 = 12. The script's own next command then
  // makes 12 * 10 + 3 = 123. Any other order of the three would give other digits.
  run("[var name=f.order data=0]\n"
      "[lua]\n"
      "function order(lua)\n"
      "  lua:enqueueTag({'var', name = 'f.order', data = '$f.order*10+2'})\n"
      "  lua:tag({'var', name = 'f.order', data = '$f.order*10+1'})\n"
      "end\n"
      "[/lua]\n"
      "[calllua function=order]\n"
      "[var name=f.order data=$f.order*10+3][stop]\n");
  EXPECT_EQ(variable("f.order"), "123");
}

TEST_F(LuaBridge, TheScriptStackIsReadFromZeroAndMovesThePosition) {
  // Inside the subroutine the stack holds two positions: entry 0 is the caller and the last one is
  // the innermost. Lua's # operator does not count index 0, so the depth is found by walking up to
  // the first nil. A position already points at the command after the running calllua. That is why
  // inspect reads the block of f.inside, and why skip, adding 1 to the index, passes over
  // f.skipped and lands on f.after.
  run("[lua]\n"
      "function inspect(lua)\n"
      "  local stack = lua:getScriptStack()\n"
      "  local depth = 0\n"
      "  while stack[depth] do depth = depth + 1 end\n"
      "  local block = lua:getScriptBlock(stack[depth - 1])\n"
      "  lua:tag({'var', name = 'f.depth', data = depth})\n"
      "  lua:tag({'var', name = 'f.next', data = block.command .. ' ' .. block.parameter.name})\n"
      "  lua:tag({'var', name = 'f.caller', data = stack[0].file})\n"
      "end\n"
      "function skip(lua)\n"
      "  local here = lua:getScriptStack()[0]\n"
      "  lua:setScriptStack({index = here.index + 1})\n"
      "end\n"
      "[/lua]\n"
      "[call label=sub]\n"
      "[calllua function=skip]\n"
      "[var name=f.skipped data=1]\n"
      "[var name=f.after data=1][stop]\n"
      "*sub\n"
      "[calllua function=inspect]\n"
      "[var name=f.inside data=1]\n"
      "[return]\n");
  EXPECT_EQ(variable("f.depth"), "2") << log_;
  EXPECT_EQ(variable("f.next"), "var f.inside");
  EXPECT_EQ(variable("f.caller"), "main.iet");
  EXPECT_EQ(variable("f.skipped"), "");
  EXPECT_EQ(variable("f.after"), "1");
}

TEST_F(LuaBridge, WrongArgumentsLeaveTheirMessageAndRaiseNothing) {
  // An argument of the wrong type and a missing file give nil, and an absent script gives an empty
  // table, on which next returns nil. The Lua function keeps running after each of them.
  run("[lua]\n"
      "function probe(lua)\n"
      "  local answer = lua:isPush('1')\n"
      "  lua:tag({'var', name = 'f.answer', data = tostring(answer)})\n"
      "  local empty = lua:getScriptBlock({file = 'absent.iet'})\n"
      "  lua:tag({'var', name = 'f.empty', data = tostring(next(empty))})\n"
      "  lua:tag({'var', name = 'f.read', data = tostring(lua:file('absent.txt'))})\n"
      "  lua:isDown('1')\n"
      "end\n"
      "[/lua]\n"
      "[calllua function=probe][stop]\n");
  EXPECT_EQ(variable("f.answer"), "nil");
  EXPECT_EQ(variable("f.empty"), "nil");
  EXPECT_EQ(variable("f.read"), "nil");
  // isDown is the last call that fails, so its message is the one left.
  EXPECT_EQ(lua().lastError(), "isDownの引数が不正です");
}

TEST_F(LuaBridge, FileStopsAtAZeroByteAndIncludeRunsAGameFile) {
  // The length is given because the text would otherwise end at its zero byte. The file has 7
  // bytes, but Lua sees the 3 before the zero.
  game_.write("data.bin", std::string("abc\0def", 7));
  game_.write("lib/helpers.lua", "function helper(lua) lua:tag({'var', name = 'f.helped', data = 'yes'}) end\n");
  run("[lua]\n"
      "function read(lua)\n"
      "  lua:tag({'var', name = 'f.size', data = #lua:file('data.bin')})\n"
      "  lua:include('lib/helpers.lua')\n"
      "  lua:include('lib')\n"
      "end\n"
      "[/lua]\n"
      "[calllua function=read][calllua function=helper][stop]\n");
  EXPECT_EQ(variable("f.size"), "3");
  EXPECT_EQ(variable("f.helped"), "yes");
  // Including the folder lib fails like a missing file, without raising an error that would keep
  // helper from being called.
  EXPECT_EQ(lua().lastError(), "includeで対象のファイルが見つかりません");
}

TEST_F(LuaBridge, HandlersRunEachFrameAndAtTheClickWaitAndAFailingOneRunsOnce) {
  // Automatic mode ends each click wait after 10 ms.
  IEngine& engine = run("[lua]\n"
                        "frames = 0\n"
                        "function tick(lua) frames = frames + 1; lua:tag({'var', name = 'f.frames', data = frames}) end\n"
                        "function waiting(lua) lua:tag({'var', name = 'f.waits', data = '$f.waits+1'}) end\n"
                        "function install(lua)\n"
                        "  lua:setEventHandler({onEnterFrame = 'tick', onClickWait = 'waiting', onClickWaitOut = 'gone.away'})\n"
                        "end\n"
                        "[/lua]\n"
                        "[var name=f.waits data=0][calllua function=install]\n"
                        "[var name=s.automodewait data=10][exec command=automode][@][@][stop]\n");
  // The script has reached the first click wait, and no frame has been stepped yet.
  EXPECT_EQ(variable("f.waits"), "1");
  // Five steps, at 16, 32, 48, 64 and 80 ms, each longer than the 10 ms wait. tick counts all
  // five, and the script passes both waits and reaches its stop.
  for (uint32_t time = 16; time <= 80; time += 16) engine.frameStep(time);
  EXPECT_EQ(variable("f.frames"), "5");
  EXPECT_EQ(variable("f.waits"), "2");
  EXPECT_EQ(engine_->modules().interpreter().state(), IInterpreter::STATE_STOPPED);
  // Leaving the click wait names a function that is not there: said once.
  const std::string failure = "[Lua] onClickWaitOut gone.away: ";
  ASSERT_NE(log_.find(failure), std::string::npos) << log_;
  // Both click waits were left, yet searching on from behind the first message finds no second
  // one.
  EXPECT_EQ(log_.find(failure, log_.find(failure) + 1), std::string::npos);
  // The failing handler has lost its name, while the others stay installed.
  EXPECT_EQ(lua().handlerNames()[CLua::ON_CLICK_WAIT_OUT], "");
  EXPECT_EQ(lua().handlerNames()[CLua::ON_ENTER_FRAME], "tick");
}

TEST_F(LuaBridge, CallnativeCallsAGameLibraryAndHandsItsTextBack) {
  // The first library has a Delete function and the second was built without it.
  std::filesystem::copy_file(VELMORA_NATIVE_ECHO, game_.path() / "echo.so");
  std::filesystem::copy_file(VELMORA_NATIVE_ECHO_NODELETE, game_.path() / "plain.so");
  run("[callnative module=echo.dll method=Echo param=hi result=f.echo]\n"
      "[callnative module=plain.so method=Echo param=hi result=f.plain]\n"
      "[callnative module=echo.so method=Absent param=hi result=f.absent]\n"
      "[callnative module=../echo.so method=Echo param=hi result=f.outside]\n"
      "[stop]\n");
  // The script asks for echo.dll and gets echo.so. The library without Delete hands back no text,
  // because its memory could not be returned.
  EXPECT_EQ(variable("f.echo"), "echo:hi");
  EXPECT_EQ(variable("f.plain"), "");
  EXPECT_EQ(variable("f.absent"), "");
  EXPECT_EQ(variable("f.outside"), "");
  EXPECT_NE(log_.find("main.iet(4): [callnative] the library \"echo.so\" has no function \"Absent\""), std::string::npos)
      << log_;
  EXPECT_NE(log_.find("main.iet(5): [callnative] the library \"../echo.so\" is not in the game folder"), std::string::npos);
}

}  // namespace

namespace {

// The fixture game whose logic lives partly in Lua, run by the executable:
// its log shows the filter, the function called with calllua and the frame
// handler at work (its pictures are among the golden runs).
TEST(LuaFixture, ItsLogShowsTheFilterTheCalledFunctionAndTheFrameHandler) {
  // The run has 60 frames, enough for the runner's 40.
  const VelmoraRun run = runVelmora("--headless --fixed-step --frames 60 " + std::string(VELMORA_SOURCE_DIR) +
                                    "/games/fixtures/lua_logic");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.logged("Lua: tag filter: the cover was not made\n")) << run.err;
  EXPECT_TRUE(run.logged("Lua: calllua: a row of 5 squares\n"));
  EXPECT_TRUE(run.logged("Lua: frame handler: the runner arrived after 40 frames\n"));
}

}  // namespace
