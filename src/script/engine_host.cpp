/*
 * Supplies one shared host that drops each window request and never reports a quit, created on
 * first use.
 */
#include "script/engine_host.h"

namespace {

class CWindowlessHost : public IEngineHost {
 public:
  void setCaption(const std::string&) override {}
  void toggleFullscreen() override {}
  void quit() override {}
  bool quitRequested(uint64_t) override { return false; }
};

}  // namespace

IEngineHost& windowlessHost() {
  static CWindowlessHost host;
  return host;
}
