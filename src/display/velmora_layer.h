#pragma once
// CVelmoraLayer: the class of every node of the engine's layer tree, the
// root included. Adds to CLayerSet the selection of ids by path, the
// direct-write mode and the suspension of dragging.

#include <cstdint>
#include <string>
#include <vector>

#include "display/layer_set.h"

class CVelmoraLayer : public CLayerSet {
 public:
  // An object bound to a layer that is told before each drawing of it and
  // reports a state of its own (such as a running playback).
  class IAttachment {
   public:
    virtual ~IAttachment() = default;
    virtual void beforeRender() = 0;
    virtual bool getState() const = 0;
  };

  using CLayerSet::CLayerSet;

  // Calls the attachment first.
  void render(const CMatrix2D& parentMatrix, float parentOpacity) override;
  void setAttachment(std::shared_ptr<IAttachment> attachment) { attachment_ = std::move(attachment); }
  // The attachment's state; false without one.
  bool attachedState() const { return attachment_ && attachment_->getState(); }

  // While on, getWritableBackDisplay answers the front display without
  // splitting the pages.
  void setDirectWrite(bool on) { directWrite_ = on; }
  bool getDirectWrite() const { return directWrite_; }
  std::shared_ptr<IDisplayObject> getWritableBackDisplay() override;

  // Adds to out the full dotted ids (prefix + id) of the layers a path
  // selects on the back page: with an empty path every layer below this
  // node, otherwise the layer at path and, for a container, everything
  // below it. Parents come before their children.
  void collectIds(const std::string& prefix, std::vector<std::string>& out, std::string_view path) const;
  void collectIds(std::string_view path, std::vector<std::string>& out) const { collectIds("", out, path); }

  // The opacity the engine's whole-layer fades start from: 255 when
  // created, set by the alpha of lyprop.
  int32_t getRestoreAlpha() const { return restoreAlpha_; }
  void setRestoreAlpha(int32_t alpha) { restoreAlpha_ = alpha; }

  // On: every page's draggable image layer stops being draggable and is
  // marked; off: the marked layers become draggable again. Containers pass
  // the call to all their children.
  void suspendDragging(bool on);

  // The tweens started on this layer (keys of the tween registry).
  void addTween(int32_t key) { tweens_.push_back(key); }
  // Stops (no end value, no completion) or finishes (end value and
  // completion) every remembered tween that still runs, and forgets them.
  void stopTweens();
  void finishTweens();
  // A remembered tween still runs here or on a child of either page.
  bool isTweening() const;

 protected:
  std::shared_ptr<CLayerSet> createSet(std::shared_ptr<IDisplayObject> object) const override;

 private:
  std::shared_ptr<IAttachment> attachment_;
  int32_t restoreAlpha_ = 255;
  bool directWrite_ = false;
  bool dragSuspended_[2] = {false, false};
  std::vector<int32_t> tweens_;
};
