#pragma once
// CBacklogScroll: the backlog as a layer of the tree. The kept pages stand
// one under the other, separated by the margins, the newest at the bottom;
// scripts scroll the layer by moving it up and down (its top, between the
// scroll maximum and 0). Only the pages that can be seen are typeset, each
// into a text layer of its own, made when a page comes into view and
// dropped when it leaves. Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "scene/display_object_impl.h"
#include "text/backlog.h"

class CLinkableTextLayer;

class CBacklogScroll : public CDisplayObject {
 public:
  // A cleared page layer in the backlog's style.
  using TPageLayer = std::function<std::shared_ptr<CLinkableTextLayer>()>;
  // The four corners of the scene's area in window pixels.
  using TSceneArea = std::function<std::array<CPoint, 4>()>;

  // pages outlives the view.
  CBacklogScroll(const CBackLog& pages, TPageLayer pageLayer, TSceneArea scene, CBackLog::TVoice voice);

  std::shared_ptr<IDisplayObject> clone(bool copyValues) const override;

  // Lays the pages out afresh at the next update, the newest at the
  // bottom of the screen.
  void resetRange();
  void setMargins(int top, int middle, int bottom);
  int marginTop() const { return margins_[0]; }
  int marginMiddle() const { return margins_[1]; }
  int marginBottom() const { return margins_[2]; }
  // The first and last page shown (-1 while nothing is), the scroll
  // maximum and a page's offset from the top (0 for a page laid out after
  // the last reset).
  std::int32_t firstShown() const { return first_; }
  std::int32_t lastShown() const { return last_; }
  std::int32_t scrollMax() const { return scrollMax_; }
  std::int32_t offsetOf(std::size_t page) const;
  // The text layer of a page shown; null otherwise.
  CLinkableTextLayer* pageLayerOf(std::int32_t page) const;

 protected:
  void onUpdate(const CMatrix2D& worldMatrix, float opacity, int dirtyFlags) override;
  void onRender(const CMatrix2D& worldMatrix, float opacity, int dirtyFlags) override;

 private:
  // A box in the view's own pixels, edges inclusive.
  struct CBox {
    float left = 0, top = 0, right = -1, bottom = -1;
    bool meets(const CBox& other) const {
      return left <= other.right && other.left <= right && top <= other.bottom && other.top <= bottom;
    }
  };
  CBox viewBox(const CMatrix2D& worldMatrix) const;
  // Keeps the pages that meet the screen shown, and only those.
  void fitRange(const CMatrix2D& worldMatrix);
  CBox regionOf(std::int32_t page) const;
  void layOut(CBox& view);
  void show(std::int32_t page);
  void hide(std::int32_t page);
  // Pages dropped from the front since the layout: the indexes move down.
  void followDrops();

  const CBackLog& pages_;
  TPageLayer pageLayer_;
  TSceneArea scene_;
  CBackLog::TVoice voice_;
  std::array<int, 3> margins_ = {0, 0, 0};
  std::int32_t first_ = -1, last_ = -1;
  std::int32_t scrollMax_ = 0;
  std::vector<std::int32_t> offsets_;
  std::uint64_t droppedAtLayout_ = 0;
  std::map<std::int32_t, std::shared_ptr<CLinkableTextLayer>> shown_;
};
