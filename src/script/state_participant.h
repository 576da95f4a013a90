#pragma once
// How a subsystem takes part in the life of a game's state: it starts anew
// (the engine's initialisation and the reset command), its records go into
// a save slot or the global data and come back from them, and after a load
// it rebuilds what those records describe.
//
// A participant walks its fields once for both directions (CStateSync), so
// what is written and what is read cannot drift apart. The engine asks the
// participants section by section in the order of a save slot, and for the
// rebuilding phase by phase in the order a load needs; within a section or
// a phase, in the order they were added. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "storage/tagged_archive.h"

// The parts of a save slot in the order they are written (a reader finds
// each field by its tag), and of the two global files.
enum class SaveSection : int {
  PlayModes = 0,         // play modes, the position and the call stack
  MessageLayers,         // the current message layer, the table, the default style
  EffectDefinitions,     // tween, scein and sceout definitions
  MessageSettings,       // hide, the backlog commands, the click-wait glyphs
  EventHandlers,         // key-press handlers and the engine event handlers
  ScriptHandlers,        // the names of the Lua event handlers
  TextRecords,           // the text replay and what each page began with
  LayerRecords,          // the commands that built each layer
  SoundRecords,          // the music and effect commands playing
  Variables,             // the variable store
  PlacedMessageLayers,   // the message layers in the display tree
  Backlog,               // the backlog (only in some slots)
  GlobalFile,            // saveg.dat: the already-read record and g. variables
  SystemFile,            // system.dat: the s. variables
};

// The steps of rebuilding a loaded slot, in their order.
enum class RestorePhase : int {
  Variables = 0,   // the variable store replaced, the globals read again
  Backlog,
  Position,        // the scripts of the position loaded, the call stack repaired
  MessageLayers,   // the placed message layers activated
  FontStacks,      // each layer's font stack as its page began
  PageSettings,    // prohibit and indent as each page began
  TextReplay,      // each layer's text commands run again
  LayerCreation,   // the commands that create layers and animations
  LayerCommands,   // every other layer command
  GlyphImages,     // the click-wait glyph pictures
  Music,
  Effects,
  Refresh,         // derived display state
};

// One walk over a participant's fields: writes them, or reads them back.
class CStateSync {
 public:
  CStateSync(CTaggedArchive& archive, bool loading) : archive_(archive), loading_(loading) {}

  bool loading() const { return loading_; }
  CTaggedArchive& archive() const { return archive_; }

  // A field under its tag; a tag the archive lacks leaves value as it is.
  template <class T>
  void field(std::uint32_t tag, T& value) {
    if (loading_) archive_.read(tag, value);
    else archive_.write(tag, value);
  }

 private:
  CTaggedArchive& archive_;
  bool loading_;
};

class IStateParticipant {
 public:
  virtual ~IStateParticipant() = default;
  // The state of a new game.
  virtual void reset() = 0;
  // Writes or reads what belongs in this section.
  virtual void sync(CStateSync& /*sync*/, SaveSection /*section*/) {}
  // Rebuilds, after a load, what its records describe.
  virtual void restore(RestorePhase /*phase*/) {}
};

class CStateParticipants {
 public:
  void add(std::shared_ptr<IStateParticipant> participant) { participants_.push_back(std::move(participant)); }

  void reset() const;
  // Every section from first to last: a save slot with or without the
  // backlog.
  void writeSlot(CTaggedArchive& archive, bool withBacklog) const;
  // One section only (the global files).
  void write(CTaggedArchive& archive, SaveSection section) const;
  // Every section a slot holds, read into the participants' fields.
  void readSlot(CTaggedArchive& archive) const;
  void read(CTaggedArchive& archive, SaveSection section) const;
  // Every phase of rebuilding, in order.
  void restore() const;

 private:
  std::vector<std::shared_ptr<IStateParticipant>> participants_;
};
