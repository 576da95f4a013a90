// The seton/delon commands of the engine-wide events: key presses, the end
// of a sound, and the play-mode, hide, backlog and screen-direction
// changes. Each seton stores its tag as the handler, replacing the one
// before; its delon twin removes it.

#include <optional>
#include <string>

#include "script/handler_tag.h"
#include "script/velmora.h"

namespace {

// The name is the part after "seton" or "delon"; the event value picks the slot in
// eventCommands().
struct CEventName {
  const char* name;
  CVelmora::Event event;
};

// Row order is free, since the slot comes from the event value. Those values matter beyond this
// table: the save code derives field numbers from them.
constexpr CEventName kEngineEvents[] = {
    {"automodein", CVelmora::EVENT_AUTOMODE_IN},       {"automodeout", CVelmora::EVENT_AUTOMODE_OUT},
    {"commandskipin", CVelmora::EVENT_COMMANDSKIP_IN}, {"commandskipout", CVelmora::EVENT_COMMANDSKIP_OUT},
    {"controlskipin", CVelmora::EVENT_CONTROLSKIP_IN}, {"controlskipout", CVelmora::EVENT_CONTROLSKIP_OUT},
    {"hidein", CVelmora::EVENT_HIDE_IN},               {"hideout", CVelmora::EVENT_HIDE_OUT},
    {"backlogin", CVelmora::EVENT_BACKLOG_IN},         {"backlogout", CVelmora::EVENT_BACKLOG_OUT},
    {"dirchg", CVelmora::EVENT_DIRECTION_CHANGE},
};

// Keeps a missing id distinct from a given one, as the sound service takes nullopt to mean the
// music.
std::optional<std::string> soundId(const CArguments& arguments) {
  if (!arguments.has("id")) return std::nullopt;
  return arguments.text("id");
}

}  // namespace

// Works on a copy and fills in the current file when only a label is given, because the handler
// may run while another script is current. A tag with a file, or with no label, is stored
// unchanged.
CScriptBlock handlerTag(const IInterpreter& interpreter, const CScriptBlock& block) {
  CScriptBlock tag = block;
  if (tag.has("label") && !tag.has("file")) tag.set("file", interpreter.currentFile());
  return tag;
}

void registerEngineEventCommands(CVelmora& engine) {
  for (const CEventName& each : kEngineEvents) {
    const auto index = static_cast<size_t>(each.event);
    // index is captured by value because the command runs long after this loop iteration has
    // ended.
    engine.registerCommand(std::string("seton") + each.name, [index](CVelmora& e, const CArguments& arguments, bool) {
      e.eventCommands()[index] = handlerTag(e, arguments.block());
    });
    // The slot itself stays; an empty block in it stands for no handler.
    engine.registerCommand(std::string("delon") + each.name, [index](CVelmora& e, const CArguments&, bool) {
      e.eventCommands()[index] = CScriptBlock{};
    });
  }
  engine.registerCommand("setonpush", [](CVelmora& e, const CArguments& arguments, bool) {
    e.keyPushHandlers()[arguments.integer("key")] = handlerTag(e, arguments.block());
  });
  engine.registerCommand("delonpush", [](CVelmora& e, const CArguments& arguments, bool) {
    e.keyPushHandlers().erase(arguments.integer("key"));
  });
  // This handler is kept by the sound service with the playing sound, not in the engine's event
  // slots, so it has no effect when that sound is not playing.
  engine.registerCommand("setonsoundfinish", [](CVelmora& e, const CArguments& arguments, bool) {
    e.services().sound().setFinishCommand(soundId(arguments), handlerTag(e, arguments.block()));
  });
  // An empty command is the service's signal to remove the handler.
  engine.registerCommand("delonsoundfinish", [](CVelmora& e, const CArguments& arguments, bool) {
    e.services().sound().setFinishCommand(soundId(arguments), CScriptBlock{});
  });
}
