#pragma once
// CUISlider: a track image and a knob image; dragging the knob with the
// left button along the track writes an integer through the value setter
// as the knob moves. It lives in the display system's element map, not in
// the layer tree. Main thread only.

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "scene/display_object_impl.h"

class CInput;
class IGraphicsRenderer;
class ILayer;
class ISurface;

class CUISlider : public CDisplayObject {
 public:
  using TValueSetter = std::function<void(std::int32_t value)>;
  using TProperties = std::map<std::string, std::any>;
  // Fills a new surface from an image file; null when it cannot.
  using TImageLoader = std::function<std::shared_ptr<ISurface>(const std::string& file)>;

  CUISlider(std::shared_ptr<IGraphicsRenderer> renderer, CInput& input, TImageLoader loader);

  // x, y, var_min, var_max, var_now (int32_t); background_path,
  // controller_path (std::string); onslide (TValueSetter); width or height
  // (any type: only their presence counts) choose horizontal or vertical.
  // True when one is missing or of another type, or an image cannot be
  // loaded.
  [[nodiscard]] virtual bool applyProperties(const TProperties& properties);

  bool isVertical() const { return vertical_; }
  std::int32_t travel() const { return travel_; }
  bool dragging() const { return dragging_; }
  const std::shared_ptr<ILayer>& trackLayer() const { return track_; }
  const std::shared_ptr<ILayer>& knobLayer() const { return knob_; }

  // Where the knob goes for a value, and the value of a knob position,
  // along the axis and relative to the track's start: the product first,
  // the quotient truncated toward zero. A range or travel of 0 keeps the
  // knob at the start and gives the minimum.
  static std::int32_t knobOffset(std::int32_t value, std::int32_t minimum, std::int32_t range, std::int32_t travel);
  static std::int32_t valueAt(std::int32_t offset, std::int32_t minimum, std::int32_t range, std::int32_t travel);

 protected:
  void onUpdate(const CMatrix2D& worldMatrix, float opacity, int dirtyFlags) override;
  void onRender(const CMatrix2D& worldMatrix, float opacity, int dirtyFlags) override;

 private:
  std::shared_ptr<ILayer> makeLayer(const std::string& file);

  std::shared_ptr<IGraphicsRenderer> renderer_;
  CInput& input_;
  TImageLoader loader_;
  bool vertical_ = false;
  std::shared_ptr<ILayer> track_;
  std::shared_ptr<ILayer> knob_;
  std::int32_t travel_ = 0;
  std::int32_t minimum_ = 0;
  std::int32_t range_ = 0;
  TValueSetter setter_;
  float lastCoordinate_ = 0.0f;
  bool dragging_ = false;
};
