// The checker knows the engine's commands from their declaration tables,
// without building an engine: those are exactly the commands the engine
// the program builds registers.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "check/engine_commands.h"
#include "support/built_engine.h"

namespace {

class CheckerCommands : public BuiltEngineTest {};

TEST_F(CheckerCommands, AreTheCommandsOfTheEngineTheProgramBuilds) {
  game_.write("main.iet", "[stop]\n");
  IEngine& engine = start();
  const std::vector<std::string>& registered = engine.modules().commandNames();
  const std::set<std::string> engineNames(registered.begin(), registered.end());
  const CEngineCommands checker;
  std::set<std::string> checkerNames;
  for (const auto& [name, declaration] : checker.all()) checkerNames.insert(name);
  EXPECT_EQ(checkerNames, engineNames);
  EXPECT_TRUE(checkerNames.count("lyc") && checkerNames.count("splay") && checkerNames.count("print"));
}

}  // namespace
