// The commands that wait or switch play modes: @, stop, wait, exec,
// automode, skip, alreadyread, rclick; and print, which hands text to the
// message layers.

#include "platform/clock.h"
#include "script/velmora.h"
#include "storage/text_fields.h"

namespace {

// "0" tests compare the text, so an absent parameter is not "0".
bool isZero(const CScriptBlock& block, const char* name) { return block.has(name) && block.get(name) == "0"; }

void waitCommand(CVelmora& e, const CScriptBlock& block, bool) {
  const int32_t input = leadingInteger(block.get("input"));
  if (input == 2 && e.isSkipping()) return;
  CVelmora::CCaret& caret = e.caret();
  if (block.has("se")) {
    caret.waitSound = true;
    caret.sound = block.get("se");
  } else if (block.has("video")) {
    caret.waitLayer = true;
    caret.layer = block.get("video");
  } else {
    switch (leadingInteger(block.get("scenario"))) {
      case 1:
        e.startTextAppearance();
        caret.waitTextAppear = true;
        break;
      case 2:
        caret.waitTextFinish = true;
        break;
      default: {
        e.startTextAppearance();
        uint32_t deadline = platform::clock().now() + static_cast<uint32_t>(leadingInteger(block.get("time")));
        caret.deadline = deadline ? deadline : 1;
        break;
      }
    }
  }
  if (input == 1) {
    e.setState(CVelmora::STATE_CLICK_WAIT);
    caret.input = true;
  } else {
    e.setState(CVelmora::STATE_WAIT);
  }
}

void execCommand(CVelmora& e, const CScriptBlock& block, bool) {
  const std::string command = block.get("command");
  auto& modes = e.modes();
  bool* request = command == "rclick"    ? &modes.rclickRequest
                  : command == "hide"    ? &modes.hideRequest
                  : command == "backlog" ? &modes.backlogRequest
                                         : nullptr;
  if (request) {
    *request = true;
    e.waitForNextFrame();
  } else if (command == "automode") {
    e.setAutoMode(true, true);
  } else if (command == "skip") {
    e.setCommandSkip(!e.commandSkip(), true);
  } else if (command == "fullscreen") {
    e.toggleFullscreen();
  }
}

void autoModeCommand(CVelmora& e, const CScriptBlock& block, bool) {
  auto& modes = e.modes();
  e.setAutoModeAllowed(!isZero(block, "allow"));
  const std::string messageLayer = e.services().text().currentMessageLayer();
  if (block.has("layer")) modes.indicatorLayers[messageLayer] = block.get("layer");
  else modes.indicatorLayers.erase(messageLayer);
  if (block.has("stopbyclick")) modes.stopByClick = !isZero(block, "stopbyclick");
  if (block.has("stopbystop")) modes.stopByStop = !isZero(block, "stopbystop");
  if (block.has("syncse")) {
    modes.voices.clear();
    const std::string list = block.get("syncse");
    for (std::string_view name : splitFields(list)) {
      if (!name.empty()) modes.voices.emplace_back(name);
    }
  }
}

}  // namespace

void registerModeCommands(CVelmora& engine) {
  engine.registerCommand("print", [](CVelmora& e, const CScriptBlock& block, bool replay) {
    e.services().text().print(block, replay);
  });
  engine.registerCommand("@", [](CVelmora& e, const CScriptBlock&, bool) {
    e.startTextAppearance();
    e.setState(CVelmora::STATE_CLICK_WAIT);
  });
  engine.registerCommand("stop", [](CVelmora& e, const CScriptBlock&, bool) {
    e.startTextAppearance();
    e.setState(CVelmora::STATE_STOPPED);
    if (e.modes().stopByStop) e.setAutoMode(false);
  });
  engine.registerCommand("wait", waitCommand);
  engine.registerCommand("exec", execCommand);
  engine.registerCommand("automode", autoModeCommand);
  engine.registerCommand("skip", [](CVelmora& e, const CScriptBlock& block, bool) {
    e.setSkipAllowed(!isZero(block, "allow"));
    if (block.has("unread")) e.modes().skipUnread = !isZero(block, "unread");
  });
  engine.registerCommand("alreadyread", [](CVelmora& e, const CScriptBlock& block, bool) {
    e.modes().alreadyRead = !isZero(block, "mode");
  });
  engine.registerCommand("rclick", [](CVelmora& e, const CScriptBlock& block, bool) {
    e.modes().rclickEnabled = !isZero(block, "allow");
    if (block.has("file")) e.modes().rclickFile = block.get("file");
  });
}
