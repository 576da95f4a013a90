/*
 * Each update or render pass that reaches the object's hooks appends one record to a log the test
 * supplies, so objects given the same log show the order in which passes reached them. settle()
 * runs both passes and then empties the log, so that later records come from the test's own
 * actions.
 */
#pragma once
// A display object for tests: an optional size, and a log of the passes
// that reached it.

#include <memory>
#include <string>
#include <vector>

#include "scene/display_object_impl.h"

struct CPassRecord {
  std::string name;
  bool rendering = false;
  float opacity = 0.0f;
  int dirtyFlags = 0;
  CMatrix2D world;
};

class CRecordingObject : public CDisplayObject {
 public:
  CRecordingObject(std::string name, std::shared_ptr<std::vector<CPassRecord>> log, int width = 0,
                   int height = 0)
      : name_(std::move(name)), log_(std::move(log)), width_(width), height_(height) {}

  int getWidth() const override { return width_; }
  int getHeight() const override { return height_; }
  // Inclusive edge: x = 10 with width 5 gives 14, while a zero width gives 0 at any x.
  int getRight() const override { return width_ ? getX() + width_ - 1 : 0; }
  int getBottom() const override { return height_ ? getY() + height_ - 1 : 0; }
  std::shared_ptr<IDisplayObject> clone(bool copyValues) const override {
    auto copy = std::make_shared<CRecordingObject>(name_, log_, width_, height_);
    if (copyValues) copy->copyValuesFrom(*this);
    return copy;
  }
  // A clean object: world matrix computed and geometry drawn.
  void settle() {
    update(CMatrix2D(), 255);
    render(CMatrix2D(), 255);
    // The log is shared, so this also drops records of other objects.
    log_->clear();
  }

 protected:
  void onUpdate(const CMatrix2D& world, float opacity, int dirtyFlags) override {
    log_->push_back({name_, false, opacity, dirtyFlags, world});
  }
  void onRender(const CMatrix2D& world, float opacity, int dirtyFlags) override {
    log_->push_back({name_, true, opacity, dirtyFlags, world});
  }

 private:
  std::string name_;
  std::shared_ptr<std::vector<CPassRecord>> log_;
  int width_;
  int height_;
};
