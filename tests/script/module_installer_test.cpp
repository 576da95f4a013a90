// Modules are installed after the modules whose services they need; a need
// that no module meets, or modules that wait for each other, stop the
// engine with a message that names the module and the service.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "script/engine.h"
#include "script/velmora.h"

namespace {

// Each install function notes its name in one shared list and, except for the idle one, provides
// its service on the host it is given. The parameterised test hands a list of modules to
// installModules on a fresh engine, then compares the result, the message and that list with the
// case. Two empty structs serve as services, since only their types are looked up.
struct CClock {};
struct CScreen {};

std::vector<std::string> installed;

bool installClock(CModuleHost& host, const CModuleContext&) {
  installed.push_back("clock");
  host.services().provide(std::make_shared<CClock>());
  return false;
}
// The lookup checks the order from inside: the clock must already be provided when this runs.
bool installScreen(CModuleHost& host, const CModuleContext&) {
  installed.push_back("screen");
  EXPECT_NE(host.services().find<CClock>(), nullptr);
  host.services().provide(std::make_shared<CScreen>());
  return false;
}
// Provides nothing, so a module that lists a service with it breaks its promise.
bool installNothing(CModuleHost&, const CModuleContext&) {
  installed.push_back("idle");
  return false;
}

// The text given with the type is how messages name the service, as in "the screen module needs
// the clock".
const CServiceKey kClock = CServiceKey::of<CClock>("the clock");
const CServiceKey kScreen = CServiceKey::of<CScreen>("the screen");

struct InstallCase {
  const char* name;
  std::vector<CEngineModule> modules;
  std::vector<std::string> order;  // what was installed, in turn
  std::string problem;             // empty: the engine starts
};

void PrintTo(const InstallCase& c, std::ostream* out) { *out << c.name; }

class ModuleInstaller : public testing::TestWithParam<InstallCase> {};

TEST_P(ModuleInstaller, InstallsAfterNeedsOrSaysWhatIsMissing) {
  const InstallCase& c = GetParam();
  // The list outlives a case, so names left from the one before would spoil the comparison.
  installed.clear();
  CVelmora engine(nullptr);
  std::string problem;
  const bool failed = installModules(engine.modules(), c.modules, CModuleContext{}, problem);
  // True means failure, so it must come exactly with a message.
  EXPECT_EQ(failed, !c.problem.empty());
  EXPECT_EQ(problem, c.problem);
  EXPECT_EQ(installed, c.order);
}

// A module is its name, install function, provided keys and needed keys. Unmet and circular needs
// leave the order empty, so no install function has run by then; a broken promise shows only after
// the install, hence "idle" in the order.
INSTANTIATE_TEST_SUITE_P(
    Lists, ModuleInstaller,
    testing::Values(
        InstallCase{"listed_after_its_need",
                    {{"screen", installScreen, {kScreen}, {kClock}}, {"clock", installClock, {kClock}, {}}},
                    {"clock", "screen"},
                    ""},
        InstallCase{"need_nobody_meets",
                    {{"screen", installScreen, {kScreen}, {kClock}}},
                    {},
                    "the screen module needs the clock, which no module provides"},
        InstallCase{"modules_that_wait_for_each_other",
                    {{"screen", installScreen, {kScreen}, {kClock}}, {"clock", installClock, {kClock}, {kScreen}}},
                    {},
                    "the screen module needs the clock of the clock module, which waits for it in turn"},
        InstallCase{"promise_not_kept",
                    {{"idle", installNothing, {kClock}, {}}},
                    {"idle"},
                    "the idle module did not provide the clock"}),
    [](const testing::TestParamInfo<InstallCase>& info) { return std::string(info.param.name); });

}  // namespace
