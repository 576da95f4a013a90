#pragma once
// CAnimationLayer: shows one of its frames (image layers) at a time, chosen
// by the milliseconds since the cycle began on the platform clock; an end
// marker (empty frame) starts the cycle over. It reads the clock when it is
// drawn, so it keeps its pace while hidden or while the script waits.

#include <cstdint>
#include <map>
#include <memory>

#include "scene/display_object_impl.h"

class CAnimationLayer : public CDisplayObject {
 public:
  using TFrames = std::map<uint32_t, std::shared_ptr<IDisplayObject>>;

  // Starts the cycle now with frame at time 0 as its only entry.
  virtual void setFirstFrame(std::shared_ptr<IDisplayObject> frame);
  // The frame from time on (replacing one there); empty: the end marker.
  virtual void setFrame(uint32_t time, std::shared_ptr<IDisplayObject> frame);
  virtual const TFrames& getFrames() const { return frames_; }
  uint32_t getStartTime() const { return start_; }

  // The frame at time 0's size and edges.
  int getWidth() const override;
  int getHeight() const override;
  int getRight() const override;
  int getBottom() const override;
  // With copyValues the frames (shared) and the start time too.
  std::shared_ptr<IDisplayObject> clone(bool copyValues) const override;

  // The frame shown at the platform clock's now, or null; moves the start
  // of the cycle past every end marker that the clock passed.
  IDisplayObject* currentFrame(uint32_t now);

 protected:
  void onRender(const CMatrix2D& worldMatrix, float opacity, int dirtyFlags) override;

 private:
  const IDisplayObject* firstFrame() const;

  TFrames frames_;
  // Another cell follows the one shown at the last currentFrame.
  bool moving_ = false;
  uint32_t start_ = 0;
};
