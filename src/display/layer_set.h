#pragma once
// CLayerSet: a node of the layer tree. It is a container of child layers
// (kind 0), a wrapper around another display object (kind 1) or a wrapper
// around an image layer (kind 2), and keeps two pages, front and back, so
// that a screen transition can draw the state before and after a change.
//
// Pages share their objects until a change through the copy-on-write paths
// (setChild, getWritableBackDisplay) splits them; commit joins them again.
// Reads through IDisplayObject/ILayer see the front page; those setters
// write to both pages. find, setChild and updateBack/renderBack use the
// back page. Main thread only.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "display/child_id.h"
#include "scene/display_object_impl.h"
#include "scene/layer.h"

class IGraphicsRenderer;

class CLayerSet : public ILayer {
 public:
  static constexpr int KIND_CONTAINER = 0;
  static constexpr int KIND_OBJECT = 1;
  static constexpr int KIND_LAYER = 2;

  using TChildren = std::map<std::string, std::shared_ptr<CLayerSet>, CChildIdLess>;

  // The display of a container's pages: its position, transform and opacity
  // apply to all children, whose passes it runs.
  class CPropertyHolder : public CDisplayObject {
   public:
    explicit CPropertyHolder(CLayerSet* owner) : owner_(owner) {}
    std::shared_ptr<IDisplayObject> clone(bool copyValues) const override;
    void collectHitRegions(CHitRegionList& list, const CMatrix2D& matrix, bool skipLocal) override;
    // Copies the display properties; the owner stays.
    void copyPropertiesFrom(const CPropertyHolder& other) { copyValuesFrom(other); }

   protected:
    void onUpdate(const CMatrix2D& worldMatrix, float opacity, int dirtyFlags) override;
    void onRender(const CMatrix2D& worldMatrix, float opacity, int dirtyFlags) override;

   private:
    CLayerSet* owner_;
  };

  // A container.
  explicit CLayerSet(std::shared_ptr<IGraphicsRenderer> renderer);
  // A wrapper around another display object. object must not be empty.
  CLayerSet(std::shared_ptr<IGraphicsRenderer> renderer, std::shared_ptr<IDisplayObject> object);
  // A wrapper around an image layer (not empty).
  CLayerSet(std::shared_ptr<IGraphicsRenderer> renderer, std::shared_ptr<ILayer> layer);
  CLayerSet(const CLayerSet&) = delete;
  CLayerSet& operator=(const CLayerSet&) = delete;
  ~CLayerSet() override;

  // IDisplayObject, through the front display.
  int getX() const override { return front().getX(); }
  int getY() const override { return front().getY(); }
  int getRight() const override { return front().getRight(); }
  int getBottom() const override { return front().getBottom(); }
  int getWidth() const override { return front().getWidth(); }
  int getHeight() const override { return front().getHeight(); }
  // A new set of the same kind; a wrapper wraps a clone of the front object.
  std::shared_ptr<IDisplayObject> clone(bool copyValues) const override;
  void update(const CMatrix2D& parentMatrix, float parentOpacity) override;
  void render(const CMatrix2D& parentMatrix, float parentOpacity) override;
  int getAlpha() const override { return front().getAlpha(); }
  int getAnchorX() const override { return front().getAnchorX(); }
  int getAnchorY() const override { return front().getAnchorY(); }
  int getXScale() const override { return front().getXScale(); }
  int getYScale() const override { return front().getYScale(); }
  int getRotate() const override { return front().getRotate(); }
  bool getReverseX() const override { return front().getReverseX(); }
  bool getReverseY() const override { return front().getReverseY(); }
  CRect getClipRect() const override { return front().getClipRect(); }
  int getLayerMode() const override { return front().getLayerMode(); }
  bool getVisible() const override { return front().getVisible(); }
  int getDirtyFlags() const override { return front().getDirtyFlags(); }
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

  // ILayer: read from the front image layer, written to both pages' image
  // layers (beginDrag goes to the front one only, so that its handler runs
  // once); empty values and ignored writes for the other kinds.
  std::shared_ptr<ISurface> getImage() const override;
  std::shared_ptr<ISurface> getMask() const override;
  int getModeParameter() const override;
  int getClickableThreshold() const override;
  bool getDraggable() const override;
  THandler getHandler(int kind) const override;
  bool isHandlerEnabled(int kind) const override;
  void setImage(const std::shared_ptr<ISurface>& image) override;
  void setMask(const std::shared_ptr<ISurface>& mask) override;
  void setModeParameter(int value) override;
  void setClickableThreshold(int value) override;
  void setDraggable(bool on) override;
  void setHandler(int kind, const THandler& handler) override;
  void setHandlerEnabled(int kind, bool on) override;
  void beginDrag() override;

  // The passes of the back page.
  void updateBack(const CMatrix2D& matrix, float opacity);
  void renderBack(const CMatrix2D& matrix, float opacity);
  int getKind() const { return kind_; }
  // The layer at a dotted path below this node (back page), or empty for an
  // unknown id, a path through a non-container or an empty head.
  std::shared_ptr<CLayerSet> find(std::string_view path) const;
  const TChildren& getFrontChildren() const { return children_[frontChildren_]; }
  const TChildren& getBackChildren() const { return children_[backChildren_]; }
  std::shared_ptr<IDisplayObject> getFrontDisplay() const { return display_[frontDisplay_]; }
  std::shared_ptr<IDisplayObject> getBackDisplay() const { return display_[backDisplay_]; }
  // The back display, split from the front one (a copy) on the first
  // change after a commit.
  virtual std::shared_ptr<IDisplayObject> getWritableBackDisplay();
  // Inserts, replaces or (empty layer) removes the child at a dotted path
  // on the back page; missing containers on the way are created, paths
  // through a non-container are ignored.
  void setChild(std::string_view path, const std::shared_ptr<CLayerSet>& layer);
  // Removes every child from both pages.
  void clearChildren();
  // Containers only: draw the children into one image first and that image
  // with the container's opacity, mode and transform.
  void setIntermediateRender(bool on);
  bool getIntermediateRender() const { return static_cast<bool>(intermediate_); }
  std::shared_ptr<ILayer> getIntermediateLayer() const { return intermediate_; }
  void collectBackHitRegions(CHitRegionList& list, const CMatrix2D& matrix, bool skipLocal);
  // Makes the back page the front page, children first.
  void commit();
  void updateChildren(const CMatrix2D& matrix, float opacity);
  void renderChildren(const CMatrix2D& matrix, float opacity);
  // The children of a page in drawing order (or the single wrapped object):
  // a copy that stays valid while the tree changes.
  std::vector<std::shared_ptr<IDisplayObject>> snapshot(bool back) const;
  void collectChildHitRegions(CHitRegionList& list, const CMatrix2D& matrix);

 protected:
  const IDisplayObject& front() const { return *display_[frontDisplay_]; }
  // A new empty set of the same class and kind as this one; wrappers wrap
  // object. The base of clone.
  virtual std::shared_ptr<CLayerSet> createSet(std::shared_ptr<IDisplayObject> object) const;
  const std::shared_ptr<IGraphicsRenderer>& getRenderer() const { return renderer_; }
  bool isRenderingBack() const { return backPage_; }
  // The image layers of both pages (one when they are the same object).
  std::vector<ILayer*> pageLayers() const;

 private:
  // Applies a setter to the front display and, when different, the back.
  template <typename F>
  void writeBoth(F apply);
  const TChildren& currentChildren() const { return children_[backPage_ ? backChildren_ : frontChildren_]; }
  void makeBackChildrenPrivate();
  std::vector<std::shared_ptr<CLayerSet>> childSnapshot(bool back) const;
  bool anyChildDirty(bool back) const;
  void renderIntermediate(const CMatrix2D& matrix, float opacity);

  std::shared_ptr<IGraphicsRenderer> renderer_;
  int kind_;
  std::shared_ptr<IDisplayObject> display_[2];
  std::shared_ptr<ILayer> layer_[2];
  TChildren children_[2];
  int frontDisplay_ = 0;
  int backDisplay_ = 0;
  int frontChildren_ = 0;
  int backChildren_ = 0;
  std::shared_ptr<ILayer> intermediate_;
  // A child was dirty at the last update: the flattened image is stale.
  bool intermediateStale_ = false;
  bool backPage_ = false;
};
