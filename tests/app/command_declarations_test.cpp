// The command tables are the engine's: the engine the program builds
// registers every declared command and no other, the handlers' parameters
// read their declared fallbacks, and the checker's parameter problems come
// from the same tables.

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "app/engine_builder.h"
#include "display/display_module.h"
#include "script/command_declaration.h"
#include "script/engine.h"
#include "script/module_host.h"
#include "script/script_block.h"
#include "sound/sound_module.h"
#include "storage/game_text.h"
#include "support/built_engine.h"
#include "text/text_module.h"
#include "timing/timing_module.h"

namespace {

std::vector<std::string> sortedNames(std::span<const CCommandDeclaration> table, std::vector<std::string> names = {}) {
  for (const CCommandDeclaration& command : table) names.emplace_back(command.name);
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

const CCommandDeclaration& declared(std::string_view name) {
  static const std::vector<CEngineModule> modules = engineModules();
  for (const CEngineModule& module : modules) {
    for (const CCommandDeclaration& command : module.commands) {
      if (command.name == name) return command;
    }
  }
  return declarationOf(coreCommandDeclarations(), name);
}

class CommandDeclarations : public BuiltEngineTest {};

// Compared as sorted lists, so that a command declared twice shows too.
TEST_F(CommandDeclarations, TheBuiltEngineRegistersExactlyTheDeclaredCommands) {
  game_.write("main.iet", "[stop]\n");
  IEngine& engine = start();
  std::vector<std::string> declaredNames = sortedNames(coreCommandDeclarations());
  for (const CEngineModule& module : engineModules()) declaredNames = sortedNames(module.commands, declaredNames);
  EXPECT_EQ(sorted(engine.modules().commandNames()), declaredNames);
  EXPECT_TRUE(kTimingModule.commands.empty());
}

TEST(CoreCommandDeclarations, TheCoreRegistersExactlyItsTable) {
  std::string problem;
  const std::unique_ptr<IEngine> engine = createEngine(nullptr, {}, CModuleContext{}, problem);
  ASSERT_NE(engine, nullptr) << problem;
  EXPECT_EQ(sorted(engine->modules().commandNames()), sortedNames(coreCommandDeclarations()));
}

struct ArgumentCase {
  const char* command;
  TScriptParameters given;
  const char* key;
  const char* text;
  std::int32_t integer;
  bool on;
};

TEST(CommandArguments, ReadTheGivenValueOrTheDeclaredFallback) {
  const ArgumentCase cases[] = {
      // Absent: the declared fallback.
      {"splay", {}, "loop", "1", 1, true},        // music loops unless told not to
      {"seplay", {}, "loop", "", 0, false},       // an effect plays once
      {"automode", {}, "allow", "1", 1, true},
      {"lytween", {}, "ease", "linear", 0, true},
      {"lytween", {}, "from", "0", 0, false},
      {"trans", {}, "time", "0", 0, false},
      {"lytween", {}, "nosuchkey", "", 0, false},  // undeclared: empty
      // Given: the value, read as the type says.
      {"splay", {{"loop", "0"}}, "loop", "0", 0, false},
      {"seplay", {{"loop", "yes"}}, "loop", "yes", 0, true},
      {"seplay", {{"loop", ""}}, "loop", "", 0, true},  // present and not "0"
      {"lytween", {{"from", " -12px"}}, "from", " -12px", -12, true},
      {"wait", {{"time", "abc"}}, "time", "abc", 0, true},
  };
  for (const ArgumentCase& each : cases) {
    SCOPED_TRACE(std::string(each.command) + " " + each.key);
    const CScriptBlock block(each.command, each.given, 1);
    const CArguments arguments(declared(each.command), block);
    EXPECT_EQ(arguments.text(each.key), each.text);
    EXPECT_EQ(arguments.integer(each.key), each.integer);
    EXPECT_EQ(arguments.on(each.key), each.on);
    EXPECT_EQ(arguments.has(each.key), !each.given.empty());
  }
}

std::vector<std::string> problemsOf(const char* command, TScriptParameters parameters) {
  return parameterProblems(declared(command), CScriptBlock(command, std::move(parameters), 1));
}

TEST(CommandParameterProblems, UnknownAndMissingParametersAreReported) {
  EXPECT_EQ(problemsOf("lyc", {{"idd", "bg"}}),
            std::vector<std::string>{"[lyc idd=\"bg\"] " + gameText("このパラメータはこのタグにはありません。")});
  EXPECT_EQ(problemsOf("mouse", {{"left", "10"}, {"y", "4"}}),
            (std::vector<std::string>{"[mouse y=\"4\"] " + gameText("このパラメータはこのタグにはありません。"),
                                      "[mouse] " + gameText("必須のパラメータがありません: ") + "top"}));
  EXPECT_EQ(problemsOf("keyconfig", {}),
            std::vector<std::string>{"[keyconfig] " + gameText("必須のパラメータがありません: ") + "role"});
}

TEST(CommandParameterProblems, CorrectTagsAndOpenParametersPass) {
  EXPECT_TRUE(problemsOf("lyc", {{"id", "bg"}, {"file", "bg.png"}, {"mask", "m.png"}}).empty());
  EXPECT_TRUE(problemsOf("mouse", {{"left", "10"}, {"top", "4"}}).empty());
  // The parser's control parameter is not the author's.
  EXPECT_TRUE(problemsOf("if", {{"estimate", "1"}, {"\vindex", "7"}}).empty());
  // A stored handler carries every parameter of its tag to the command it
  // names.
  EXPECT_TRUE(problemsOf("setonclick", {{"id", "b"}, {"handler", "go"}, {"target", "x"}}).empty());
  EXPECT_TRUE(problemsOf("setonpush", {{"key", "13"}, {"handler", "go"}, {"page", "2"}}).empty());
  EXPECT_TRUE(problemsOf("lytween", {{"id", "b"}, {"param", "left"}, {"handler", "done"}, {"who", "b"}}).empty());
  // A command without a handler is not open.
  EXPECT_EQ(problemsOf("delonclick", {{"id", "b"}, {"handler", "go"}}).size(), 1u);
}

}  // namespace
