#pragma once
// The interface of everything the display tree shows. The IPoint part gives
// the position (left, top) and the inclusive right and bottom edges, the
// ISize part the size; both are 0 for objects without size.

#include <cstdint>
#include <memory>

#include "scene/hit_region.h"
#include "geometry/matrix_2d.h"
#include "geometry/rect.h"

class IDisplayObject : public IRect {
 public:
  // Dirty flag bits.
  static constexpr int DIRTY_WORLD_MATRIX = 1;  // world matrix stale
  static constexpr int DIRTY_GEOMETRY = 2;      // geometry changed since the last draw
  static constexpr int DIRTY_IMAGE = 4;         // derived image stale

  // Layer modes.
  static constexpr int MODE_NORMAL = 0;
  static constexpr int MODE_ADD = 1;
  static constexpr int MODE_MULTIPLY = 2;
  static constexpr int MODE_COLOR_KEY = 3;
  static constexpr int MODE_SCREEN = 4;

  // Scales are 16.16 fixed point.
  static constexpr int32_t SCALE_ONE = 0x10000;

  ~IDisplayObject() override = default;

  // A new object of the same class; with copyValues every property too.
  virtual std::shared_ptr<IDisplayObject> clone(bool copyValues) const = 0;

  // The per-frame passes. The root is driven with the identity matrix and
  // opacity 255; opacities multiply (divided by 255) down the tree.
  virtual void update(const CMatrix2D& parentMatrix, float parentOpacity) = 0;
  virtual void render(const CMatrix2D& parentMatrix, float parentOpacity) = 0;

  virtual int getAlpha() const = 0;
  virtual int getAnchorX() const = 0;
  virtual int getAnchorY() const = 0;
  virtual int getXScale() const = 0;
  virtual int getYScale() const = 0;
  virtual int getRotate() const = 0;
  virtual bool getReverseX() const = 0;
  virtual bool getReverseY() const = 0;
  virtual CRect getClipRect() const = 0;
  virtual int getLayerMode() const = 0;
  virtual bool getVisible() const = 0;
  virtual int getDirtyFlags() const = 0;

  // Setters ignore unchanged values.
  virtual void setX(int x) = 0;
  virtual void setY(int y) = 0;
  virtual void setAlpha(int alpha) = 0;
  virtual void setAnchorX(int x) = 0;
  virtual void setAnchorY(int y) = 0;
  virtual void setXScale(int scale) = 0;
  virtual void setYScale(int scale) = 0;
  // Stored modulo 360, keeping the sign (370 -> 10, -30 -> -30).
  virtual void setRotate(int degrees) = 0;
  virtual void setReverseX(bool on) = 0;
  virtual void setReverseY(bool on) = 0;
  virtual void setClipRect(const IRect& clip) = 0;
  virtual void setLayerMode(int mode) = 0;
  virtual void setVisible(bool on) = 0;

  // Appends the object's screen polygon under matrix (with the object's own
  // transform unless skipLocal). Objects without size append nothing.
  virtual void collectHitRegions(CHitRegionList& list, const CMatrix2D& matrix,
                                 bool skipLocal) = 0;
};
