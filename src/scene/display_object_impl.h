#pragma once
// CDisplayObject: the display properties, the dirty flags and the common
// update and render pass. Subclasses give a size and override onUpdate and
// onRender; a plain CDisplayObject has no size and draws nothing.

#include "scene/display_changes.h"
#include "scene/display_object.h"

class CDisplayObject : public virtual IDisplayObject {
 public:
  CDisplayObject() = default;
  CDisplayObject(const CDisplayObject&) = default;
  CDisplayObject& operator=(const CDisplayObject&) = default;
  ~CDisplayObject() override = default;

  int getX() const override { return x_; }
  int getY() const override { return y_; }
  int getRight() const override { return 0; }
  int getBottom() const override { return 0; }
  int getWidth() const override { return 0; }
  int getHeight() const override { return 0; }

  std::shared_ptr<IDisplayObject> clone(bool copyValues) const override;

  void update(const CMatrix2D& parentMatrix, float parentOpacity) override {
    pass(parentMatrix, parentOpacity, false);
  }
  void render(const CMatrix2D& parentMatrix, float parentOpacity) override {
    pass(parentMatrix, parentOpacity, true);
  }

  int getAlpha() const override { return alpha_; }
  int getAnchorX() const override { return anchorX_; }
  int getAnchorY() const override { return anchorY_; }
  int getXScale() const override { return xScale_; }
  int getYScale() const override { return yScale_; }
  int getRotate() const override { return rotate_; }
  bool getReverseX() const override { return reverseX_; }
  bool getReverseY() const override { return reverseY_; }
  CRect getClipRect() const override { return clip_; }
  int getLayerMode() const override { return layerMode_; }
  bool getVisible() const override { return visible_; }
  int getDirtyFlags() const override { return dirtyFlags_; }

  void setX(int x) override;
  void setY(int y) override;
  void setAlpha(int alpha) override;
  void setAnchorX(int x) override;
  void setAnchorY(int y) override;
  void setXScale(int scale) override;
  void setYScale(int scale) override;
  void setRotate(int degrees) override;
  void setReverseX(bool on) override;
  void setReverseY(bool on) override;
  void setClipRect(const IRect& clip) override;
  void setLayerMode(int mode) override;
  void setVisible(bool on) override;

  void collectHitRegions(CHitRegionList& list, const CMatrix2D& matrix, bool skipLocal) override;

  // Right-multiplies onto matrix: move to the position plus the anchor,
  // rotate, scale, mirror, and move back by the anchor, so that these turn
  // about the anchor.
  virtual void applyLocalTransform(CMatrix2D& matrix) const;

  const CMatrix2D& getWorldMatrix() const { return worldMatrix_; }
  const CMatrix2D& getParentMatrix() const { return parentMatrix_; }

 protected:
  // The body of update (rendering false) and render (rendering true).
  virtual void pass(const CMatrix2D& parentMatrix, float parentOpacity, bool rendering);
  // world = parent matrix x local transform; clears DIRTY_WORLD_MATRIX.
  virtual void updateWorldMatrix();
  virtual void onUpdate(const CMatrix2D& worldMatrix, float opacity, int dirtyFlags);
  virtual void onRender(const CMatrix2D& worldMatrix, float opacity, int dirtyFlags);

  void addDirtyFlags(int bits) {
    dirtyFlags_ |= bits;
    display_changes::note();
  }
  void clearDirtyFlags(int bits) { dirtyFlags_ &= ~bits; }
  // Copies every field of other, matrices and dirty flags included.
  void copyValuesFrom(const CDisplayObject& other) {
    *this = other;
    display_changes::note();
  }

 private:
  int x_ = 0;
  int y_ = 0;
  int alpha_ = 255;
  int anchorX_ = 0;
  int anchorY_ = 0;
  int xScale_ = SCALE_ONE;
  int yScale_ = SCALE_ONE;
  int rotate_ = 0;
  bool reverseX_ = false;
  bool reverseY_ = false;
  CRect clip_;
  int layerMode_ = MODE_NORMAL;
  bool visible_ = true;
  int dirtyFlags_ = DIRTY_WORLD_MATRIX | DIRTY_GEOMETRY;
  CMatrix2D worldMatrix_;
  CMatrix2D parentMatrix_;
};
