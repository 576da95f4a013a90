/*
 * Checks when composeCacheFolder names a folder for libX11's compose tables and when it returns an
 * empty string. Each table row sets up temporary home and cache folders and the environment, asks
 * for the folder, then compares the path and, if one was named, its permissions. A separate test
 * covers a folder that already exists with permissions too wide.
 */
#include "platform/compose_cache.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/scoped_variable.h"
#include "support/temp_folder.h"

namespace {

enum class Expect { None, UnderXdgCache, UnderHomeCache };

struct ComposeCase {
  const char* what;
  bool superuser;
  bool chosenByUser;  // XCOMPOSECACHE already set
  bool homeFolder;    // ~/.compose-cache exists
  bool xdgCache;      // XDG_CACHE_HOME set
  Expect expect;
};

class ComposeCacheFolder : public ::testing::TestWithParam<ComposeCase> {};

TEST_P(ComposeCacheFolder, IsNamedOnlyWhereLibX11WouldKeepNoTableOtherwise) {
  const ComposeCase& c = GetParam();
  // Declared before the variables, so the environment is put back before these folders go away.
  TempFolder home, xdg;
  if (c.homeFolder) std::filesystem::create_directory(home.path() / ".compose-cache");
  const ScopedVariable homeVariable("HOME", home.str().c_str());
  const ScopedVariable xdgVariable("XDG_CACHE_HOME", c.xdgCache ? xdg.str().c_str() : nullptr);
  const ScopedVariable chosen("XCOMPOSECACHE", c.chosenByUser ? "/somewhere/chosen" : nullptr);

  const std::string folder = platform::detail::composeCacheFolder(c.superuser);
  switch (c.expect) {
    case Expect::None:
      EXPECT_EQ(folder, "") << c.what;
      // An empty answer must also leave the disk alone: the decision has to come before any folder
      // is made.
      EXPECT_FALSE(std::filesystem::exists(home.path() / ".cache")) << c.what << ": nothing made";
      break;
    case Expect::UnderXdgCache:
      EXPECT_EQ(folder, xdg.str() + "/velmora/compose") << c.what;
      break;
    case Expect::UnderHomeCache:
      EXPECT_EQ(folder, home.str() + "/.cache/velmora/compose") << c.what;
      break;
  }
  if (!folder.empty()) {
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0) << c.what;
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // 077 masks the group and other bits: mode 0700 gives 0, while 0755 would leave 055 and fail.
    EXPECT_EQ(info.st_mode & 077, 0u) << "libX11 writes only into a folder closed to others";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Environments, ComposeCacheFolder,
    ::testing::Values(ComposeCase{"plain user, no XDG_CACHE_HOME", false, false, false, false, Expect::UnderHomeCache},
                      ComposeCase{"plain user with XDG_CACHE_HOME", false, false, false, true, Expect::UnderXdgCache},
                      ComposeCase{"folder chosen by the user", false, true, false, true, Expect::None},
                      ComposeCase{"libX11's own folder exists", false, false, true, true, Expect::None},
                      ComposeCase{"superuser", true, false, false, true, Expect::None}));

TEST(ComposeCacheFolder, AFolderOpenToOthersIsNotUsed) {
  TempFolder xdg;
  std::filesystem::create_directories(xdg.path() / "velmora" / "compose");
  // An explicit chmod, because the mode of a newly created folder is narrowed by the umask and
  // might not be open to others.
  chmod((xdg.str() + "/velmora/compose").c_str(), 0777);
  const ScopedVariable xdgVariable("XDG_CACHE_HOME", xdg.str().c_str());
  const ScopedVariable chosen("XCOMPOSECACHE", nullptr);
  EXPECT_EQ(platform::detail::composeCacheFolder(false), "");
}

}  // namespace
