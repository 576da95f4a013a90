// The commands that wait or switch play modes: @, stop, wait, exec,
// automode, skip, alreadyread, rclick; and print, which hands text to the
// message layers.

#include "platform/clock.h"
#include "script/velmora.h"
#include "storage/text_fields.h"

namespace {

// Fills in what the wait is for, then enters the state; stepWaiting tests these fields from then
// on. A sound takes precedence over a video, and both over the scenario and time forms.
void waitCommand(CVelmora& e, const CArguments& arguments, bool) {
  const int32_t input = arguments.integer("input");
  // With input 2, skipping passes the command by before a condition is set.
  if (input == 2 && e.isSkipping()) return;
  CVelmora::CCaret& caret = e.caret();
  if (arguments.has("se")) {
    caret.waitSound = true;
    caret.sound = arguments.text("se");
  } else if (arguments.has("video")) {
    caret.waitLayer = true;
    caret.layer = arguments.text("video");
  } else {
    switch (arguments.integer("scenario")) {
      case 1:
        e.startTextAppearance();
        caret.waitTextAppear = true;
        break;
      case 2:
        caret.waitTextFinish = true;
        break;
      default: {
        e.startTextAppearance();
        // The sum may wrap, as the frame clock does: at 1000 with a time of 500 the deadline is
        // 1500, while a sum of exactly 0 would read as no deadline and becomes 1.
        uint32_t deadline = platform::clock().now() + static_cast<uint32_t>(arguments.integer("time"));
        caret.deadline = deadline ? deadline : 1;
        break;
      }
    }
  }
  // Input 1 makes it a click wait, which an advance key or skipping can end early; otherwise only
  // the conditions end it.
  if (input == 1) {
    e.setState(CVelmora::STATE_CLICK_WAIT);
    caret.input = true;
  } else {
    e.setState(CVelmora::STATE_WAIT);
  }
}

void execCommand(CVelmora& e, const CArguments& arguments, bool) {
  const std::string command = arguments.text("command");
  auto& modes = e.modes();
  // These three only leave a flag. stepWaiting acts on it in a click wait or stop, not in the
  // plain wait entered here, so it holds until the script reaches one.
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

void autoModeCommand(CVelmora& e, const CArguments& arguments, bool) {
  auto& modes = e.modes();
  // Comes before the indicator table changes, so switching the mode off still hides the layer
  // registered until now.
  e.setAutoModeAllowed(arguments.on("allow"));
  const std::string messageLayer = e.services().text().currentMessageLayer();
  // Leaving out layer removes the indicator of this message layer, whereas the options below keep
  // their value when absent.
  if (arguments.has("layer")) modes.indicatorLayers[messageLayer] = arguments.text("layer");
  else modes.indicatorLayers.erase(messageLayer);
  if (arguments.has("stopbyclick")) modes.stopByClick = arguments.on("stopbyclick");
  if (arguments.has("stopbystop")) modes.stopByStop = arguments.on("stopbystop");
  if (arguments.has("syncse")) {
    modes.voices.clear();
    // Kept in a local because the fields are views into it. The new list replaces the old one, and
    // empty names are dropped: "a,,b" gives a and b.
    const std::string list = arguments.text("syncse");
    for (std::string_view name : splitFields(list)) {
      if (!name.empty()) modes.voices.emplace_back(name);
    }
  }
}

}  // namespace

void registerModeCommands(CVelmora& engine) {
  engine.registerCommand("print", [](CVelmora& e, const CArguments& arguments, bool replay) {
    return e.services().text().print(arguments.block(), replay);
  });
  engine.registerCommand("@", [](CVelmora& e, const CArguments&, bool) {
    e.startTextAppearance();
    e.setState(CVelmora::STATE_CLICK_WAIT);
  });
  // Unlike @, this state is not left by the advance key, which stepWaiting reads only in a click
  // wait.
  engine.registerCommand("stop", [](CVelmora& e, const CArguments&, bool) {
    e.startTextAppearance();
    e.setState(CVelmora::STATE_STOPPED);
    if (e.modes().stopByStop) e.setAutoMode(false);
  });
  engine.registerCommand("wait", waitCommand);
  engine.registerCommand("exec", execCommand);
  engine.registerCommand("automode", autoModeCommand);
  engine.registerCommand("skip", [](CVelmora& e, const CArguments& arguments, bool) {
    e.setSkipAllowed(arguments.on("allow"));
    if (arguments.has("unread")) e.modes().skipUnread = arguments.on("unread");
  });
  engine.registerCommand("alreadyread", [](CVelmora& e, const CArguments& arguments, bool) {
    e.modes().alreadyRead = arguments.on("mode");
  });
  engine.registerCommand("rclick", [](CVelmora& e, const CArguments& arguments, bool) {
    e.modes().rclickEnabled = arguments.on("allow");
    if (arguments.has("file")) e.modes().rclickFile = arguments.text("file");
  });
}
