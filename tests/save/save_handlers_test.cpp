// The game's Lua save and load handlers hear of every slot written and
// every save file read, with the file's name.

#include <gtest/gtest.h>

#include <string>

#include "script/engine.h"
#include "script/script_block.h"
#include "script/velmora_variables.h"
#include "support/built_engine.h"

namespace {

class SaveHandlers : public LoggedUtf8EngineTest {
 protected:
  std::string variable(const std::string& name) { return engine_->variables().getString(name); }
};

TEST_F(SaveHandlers, SaveAndLoadHandlersAreToldEachFile) {
  game_.write("main.iet",
              "[&linetag allow=0]\n"
              "[lua]\n"
              "function install(lua) lua:setEventHandler({onSave = 'saving', onLoad = 'loaded'}) end\n"
              "function saving(lua, p) lua:tag({'var', name = 'f.saving', data = p.file}) end\n"
              "loads = ''\n"
              "function loaded(lua, p)\n"
              "  loads = loads .. p.file .. ','\n"
              "  lua:tag({'var', name = 'f.loads', data = loads})\n"
              "end\n"
              "[/lua]\n"
              "[calllua function=install]\n"
              "[save file=slot.dat]\n"
              "[stop]\n");
  start();
  // Told before the slot is written: what it sets is in the slot.
  EXPECT_EQ(variable("f.saving"), "slot.dat");
  engine_->execute(CScriptBlock("var", {{"name", "f.saving"}, {"data", "later"}}, 1), false);
  engine_->execute(CScriptBlock("load", {{"file", "slot.dat"}}, 1), false);
  EXPECT_EQ(variable("f.saving"), "slot.dat");
  // The global files are read again by the load, then the slot.
  EXPECT_EQ(variable("f.loads"), "saveg.dat,system.dat,slot.dat,");
  EXPECT_EQ(log_, "");
}

}  // namespace
