#pragma once
// The screen transitions: a cross-fade or a rule wipe from the front page
// to the back page, and the fade of a frozen picture (reset). While one
// runs, the back page is drawn into a scene-size transition layer that is
// laid over the front page with a tweened opacity or a per-pixel mask
// recomputed every frame from the rule image. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>

#include "geometry/matrix_2d.h"

class CVelmoraLayer;
class IGraphicsRenderer;
class ILayer;
class ISurface;

class CTransition {
 public:
  static constexpr int32_t TYPE_NONE = 0;
  static constexpr int32_t TYPE_FADE = 1;
  static constexpr int32_t TYPE_RULE = 2;

  using TRoot = std::function<CVelmoraLayer&()>;
  // Makes the transition layer of the scene's size; root answers the root
  // of the layer tree as it is at the time of asking. True = failed.
  bool create(const std::shared_ptr<IGraphicsRenderer>& renderer, int sceneWidth, int sceneHeight, TRoot root);

  // Told when a transition or a frozen picture's fade ends by itself.
  void setOnEnd(std::function<void()> onEnd) { onEnd_ = std::move(onEnd); }

  // Makes the back page the front page at once; a running transition ends
  // without telling.
  void commit();
  // A cross-fade over ms.
  void startFade(int32_t ms);
  // A wipe that the rule (format 0) drives: its darker pixels change first,
  // the band of 2 * vague values between old and new is blended. The rule
  // is tiled when it is not of the scene's size.
  void startRule(const ISurface& rule, int32_t ms, int32_t vague);
  // Keeps the frame shown last and fades it out over ms.
  void freeze(int32_t ms);
  // Keeps the frame shown last as the page the next transition starts
  // from, whatever the front page holds by then (a game loaded in the
  // meantime); let go when that transition ends, or by releasePicture.
  void holdPicture();
  void releasePicture() { held_.reset(); }

  bool running() const;
  // Ends what runs at once: a transition shows its end, a frozen picture
  // goes.
  void finish();

  // Over the drawn front page (scene to window: screen).
  void draw(const CMatrix2D& screen);
  // Over everything else of the frame.
  void drawFrozen();

  int32_t getType() const { return type_; }
  int32_t getThreshold() const { return threshold_; }
  const std::shared_ptr<ISurface>& getRuleMask() const { return ruleMask_; }

 private:
  void startTween(std::function<void(int)> setter, double from, double to, int32_t ms);
  void stopTween();
  void computeMask();

  std::shared_ptr<IGraphicsRenderer> renderer_;
  TRoot root_;
  std::function<void()> onEnd_;
  int32_t type_ = TYPE_NONE;
  int32_t threshold_ = 0;
  int32_t vague_ = 0;
  bool capture_ = true;
  std::shared_ptr<ILayer> layer_;
  std::shared_ptr<ISurface> image_;
  std::shared_ptr<ISurface> ruleMask_;
  std::shared_ptr<ISurface> ruleSource_;
  int32_t tweenKey_ = -1;
  std::shared_ptr<ILayer> frozen_;
  std::shared_ptr<ILayer> held_;
  int32_t frozenKey_ = -1;
  CMatrix2D identity_;
};
