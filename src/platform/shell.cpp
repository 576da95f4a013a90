#include "platform/shell.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <vector>

#include "platform/code_page.h"
#include "platform/files.h"
#include "platform/shell_children.h"

extern char** environ;

namespace platform {
namespace {

std::string gOpener = "xdg-open";
// Only the children started here are reaped: waiting for any child would
// steal the exit status of processes that other code started.
std::vector<pid_t> gChildren;

}  // namespace

namespace detail {

void reapUrlOpeners() {
  for (size_t i = 0; i < gChildren.size();) {
    int status = 0;
    const pid_t result = waitpid(gChildren[i], &status, WNOHANG);
    if (result == 0) {
      ++i;
      continue;
    }
    // Ended (or already gone): forget it.
    gChildren[i] = gChildren.back();
    gChildren.pop_back();
  }
}

}  // namespace detail

void openUrl(const std::string& url) {
  detail::reapUrlOpeners();
  const std::string argument = CCodePage::toUtf8(url, textEncoding());
  std::string program = gOpener;
  char* arguments[] = {program.data(), const_cast<char*>(argument.c_str()), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments, environ) == 0) gChildren.push_back(child);
}

void setUrlOpener(const std::string& program) { gOpener = program.empty() ? "xdg-open" : program; }

int pendingUrlOpeners() {
  detail::reapUrlOpeners();
  return static_cast<int>(gChildren.size());
}

}  // namespace platform
