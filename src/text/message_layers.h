#pragma once
// The message-layer table: named text layers, one of them current. A layer
// is either placed in the layer tree under its name (so that the layer
// commands reach it) or drawn by the display over the tree. Main thread
// only.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "text/text_layer.h"

class CDisplaySystem;

class CMessageLayers {
 public:
  // Makes the text layer of a new message layer.
  using TCreate = std::function<std::shared_ptr<CTextLayer>()>;

  struct CEntry {
    std::shared_ptr<CTextLayer> layer;
    bool placed = false;
  };

  // display may be null (no window): layers are kept but drawn nowhere.
  CMessageLayers(CDisplaySystem* display, TCreate create) : display_(display), create_(std::move(create)) {}

  // placement +1 puts the layer into the tree under its name, -1 takes it
  // out, 0 leaves it where it is; a new layer is made on first use. The
  // layer becomes current.
  CTextLayer& activate(const std::string& name, int placement);
  // The layer of the name, made (and drawn over the tree) when missing;
  // the current layer stays current.
  CTextLayer& prepare(const std::string& name);
  // The current layer; the unnamed one is made when none was activated.
  CTextLayer& current();
  const std::string& currentName() const { return currentName_; }
  CTextLayer* find(const std::string& name);
  std::shared_ptr<CTextLayer> share(const std::string& name) const;
  const std::map<std::string, CEntry>& entries() const { return entries_; }
  // A new text layer as message layers get them, in no table: for text the
  // engine draws of its own (widgets, the backlog's pages).
  std::shared_ptr<CTextLayer> makeLayer() const { return create_(); }
  // Forgets every layer (engine reset).
  void clear();

 private:
  void place(const std::string& name, CEntry& entry, bool inTree);

  CDisplaySystem* display_;
  TCreate create_;
  std::map<std::string, CEntry> entries_;
  std::string currentName_;
  CTextLayer* current_ = nullptr;
};
