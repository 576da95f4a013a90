/*
 * Lets a test read back what code asked of its renderer. CFakeRenderer notes factory, target and
 * off-screen calls in the public calls list, while the layers it makes add their passes to a
 * vector shared with the test. Call order and pass order are thus kept in two separate logs.
 * Clearing, presenting and capturing leave no entry.
 */
#pragma once
// A renderer for tests: memory surfaces, a log of target and off-screen
// changes, and image layers that record their passes instead of drawing.

#include <memory>
#include <string>
#include <vector>

#include "render/image_layer.h"
#include "support/recording_object.h"
#include "render/graphics_renderer.h"
#include "render/memory_surface.h"

// An image layer whose drawing is only recorded.
class CRecordingLayer : public CLayer {
 public:
  // The log must not be null, because onRender() uses it unchecked.
  CRecordingLayer(std::shared_ptr<std::vector<CPassRecord>> log) : CLayer(nullptr, nullptr), log_(std::move(log)) {}

 protected:
  void onRender(const CMatrix2D& world, float opacity, int dirtyFlags) override {
    log_->push_back({"layer", true, opacity, dirtyFlags, world});
  }

 private:
  std::shared_ptr<std::vector<CPassRecord>> log_;
};

class CFakeRenderer : public IGraphicsRenderer {
 public:
  explicit CFakeRenderer(std::shared_ptr<std::vector<CPassRecord>> log) : log_(std::move(log)) {
    frame_.create(64, 48, 1, 0);
    frame_.clear();
  }

  bool initialize(platform::CPlatformWindow&) override { return false; }
  void prepare() override {}
  bool present() override { return true; }
  void clear() override { frame_.clear(); }
  int getWidth() const override { return frame_.getWidth(); }
  int getHeight() const override { return frame_.getHeight(); }
  // A null target_ stands for the frame, so callers get a surface in either case.
  ISurface* getTarget() override { return target_ ? target_ : &frame_; }
  // Passing the frame or null has the same effect and logs "target frame". The surface is not
  // owned and must outlive its time as target.
  void setTarget(ISurface* surface) override {
    target_ = surface == &frame_ ? nullptr : surface;
    calls.push_back(target_ ? "target" : "target frame");
  }
  void capture(ISurface&) override {}
  int getOffscreenState() const override { return offscreen_; }
  void setOffscreenState(int state) override {
    offscreen_ = state;
    calls.push_back("offscreen " + std::to_string(state));
  }
  std::shared_ptr<ILayer> createLayer() override {
    calls.push_back("createLayer");
    auto layer = std::make_shared<CRecordingLayer>(log_);
    layers.push_back(layer);
    return layer;
  }
  std::shared_ptr<ISurface> createSurface() override {
    calls.push_back("createSurface");
    return std::make_shared<CSurface>();
  }

  std::vector<std::string> calls;
  // Shares ownership, so a test can still inspect layers that the code under test has dropped.
  std::vector<std::shared_ptr<CRecordingLayer>> layers;

 private:
  std::shared_ptr<std::vector<CPassRecord>> log_;
  CSurface frame_;
  ISurface* target_ = nullptr;
  int offscreen_ = 0;
};
