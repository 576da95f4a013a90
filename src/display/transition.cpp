/*
 * Runs a screen transition by drawing the root's back page into image_ and laying that over the
 * frame through layer_, with rising alpha for a fade or a per-pixel mask for a rule. After create,
 * startFade or startRule sets the type and a tween, and draw shows each frame. The tween's end or
 * finish leads to commit, which makes the back page the front one. A frozen picture fades on a
 * tween of its own.
 */
#include "display/transition.h"

#include <algorithm>
#include <cstring>

#include "geometry/saturate.h"
#include "display/rule_mask.h"
#include "timing/tween_registry.h"
#include "display/velmora_layer.h"
#include "render/graphics_renderer.h"
#include "render/pixel_format.h"
#include "render/surface.h"

namespace {
constexpr uint32_t kCaptureBackground = 0xFF000000;

void makeOpaque(ISurface& image) {
  if (image.getBytesPerPixel() != 4) return;
  for (int y = 0; y < image.getHeight(); ++y) {
    uint8_t* row = image.getRow(y);
    for (int x = 0; x < image.getWidth(); ++x) row[x * 4 + 3] = 255;
  }
}
}

bool CTransition::create(const std::shared_ptr<IGraphicsRenderer>& renderer, int sceneWidth, int sceneHeight,
                         TRoot root) {
  renderer_ = renderer;
  root_ = std::move(root);
  image_ = renderer_->createSurface();
  ruleMask_ = renderer_->createSurface();
  ruleSource_ = renderer_->createSurface();
  if (image_->create(sceneWidth, sceneHeight, kPixelFormatOpaque, ISurface::kRenderTarget)) return true;
  // create returns true on failure, so this gives up only when both formats are refused;
  // computeMask can fill either.
  if (ruleMask_->create(sceneWidth, sceneHeight, kPixelFormatGrey, 0) &&
      ruleMask_->create(sceneWidth, sceneHeight, kPixelFormatAlpha, 0)) {
    return true;
  }
  if (ruleSource_->create(sceneWidth, sceneHeight, kPixelFormatGrey, 0)) return true;
  layer_ = renderer_->createLayer();
  layer_->setImage(image_);
  return false;
}

void CTransition::stopTween() {
  CTweenRegistry::instance().stopTween(tweenKey_);
  tweenKey_ = -1;
}

void CTransition::commit() {
  stopTween();
  // Both checks need the old type, so they come before its reset. A held picture outlives a commit
  // made while no transition runs.
  if (type_ != TYPE_NONE) held_.reset();
  if (type_ == TYPE_RULE) layer_->setMask(nullptr);
  type_ = TYPE_NONE;
  capture_ = true;
  root_().commit();
}

void CTransition::startTween(std::function<void(int)> setter, double from, double to, int32_t ms) {
  stopTween();
  auto tween = std::make_unique<TTween<int>>(std::move(setter), from, to, ms);
  tween->setCompletion([this] {
    // commit calls stopTween; with the key cleared first, that does not reach for the tween that
    // is just finishing.
    tweenKey_ = -1;
    commit();
    if (onEnd_) onEnd_();
  });
  tweenKey_ = CTweenRegistry::instance().add(std::move(tween));
}

void CTransition::startFade(int32_t ms) {
  if (type_ == TYPE_RULE) layer_->setMask(nullptr);
  type_ = TYPE_FADE;
  capture_ = true;
  ILayer* layer = layer_.get();
  startTween([layer](int alpha) { layer->setAlpha(alpha); }, 0, 255, ms);
  // An earlier rule transition leaves the alpha at 255, which would show the whole new page at
  // once.
  layer_->setAlpha(0);
}

void CTransition::startRule(const ISurface& rule, int32_t ms, int32_t vague) {
  // The rule is tiled from the top left: row y takes rule row y modulo its
  // height, each row repeats the rule row, the last copy cut at the edge.
  const int width = ruleSource_->getWidth();
  const int ruleWidth = rule.getWidth();
  const int ruleHeight = rule.getHeight();
  if (ruleWidth <= 0 || ruleHeight <= 0) return;
  for (int y = 0; y < ruleSource_->getHeight(); ++y) {
    uint8_t* row = ruleSource_->getRow(y);
    const uint8_t* source = rule.getRow(y % ruleHeight);
    for (int x = 0; x < width; x += ruleWidth) {
      // The rule must hold one byte per pixel. At width 800 and ruleWidth 300 the copies are 300,
      // 300 and 200 bytes.
      std::memcpy(row + x, source, static_cast<size_t>(std::min(ruleWidth, width - x)));
    }
  }
  type_ = TYPE_RULE;
  capture_ = true;
  vague_ = vague;
  // -vague does not fit for the lowest vague: the tween keeps its ends
  // inside the threshold's range.
  threshold_ = saturatedInt(-static_cast<int64_t>(vague));
  layer_->setAlpha(255);
  // The ends lie vague beyond 0 and 255 to keep the soft band outside the rule's values: vague 64
  // runs from -64, where every value gives 0, to 319, where every value gives 255.
  startTween([this](int value) { threshold_ = value; }, -static_cast<double>(vague), 255.0 + vague, ms);
}

void CTransition::freeze(int32_t ms) {
  // The running tween writes through a bare pointer to the layer that frozen_ holds, so it must
  // stop before that layer is replaced.
  CTweenRegistry::instance().stopTween(frozenKey_);
  auto picture = renderer_->createSurface();
  renderer_->capture(*picture);
  frozen_ = renderer_->createLayer();
  frozen_->setImage(picture);
  ILayer* frozen = frozen_.get();
  auto tween = std::make_unique<TTween<int>>([frozen](int alpha) { frozen->setAlpha(alpha); }, 255, 0, ms);
  tween->setCompletion([this] {
    frozenKey_ = -1;
    frozen_.reset();
    if (onEnd_) onEnd_();
  });
  frozenKey_ = CTweenRegistry::instance().add(std::move(tween));
}

void CTransition::holdPicture() {
  auto picture = renderer_->createSurface();
  renderer_->capture(*picture);
  held_ = renderer_->createLayer();
  held_->setImage(picture);
}

bool CTransition::running() const { return type_ != TYPE_NONE || frozen_ != nullptr; }

void CTransition::finish() {
  if (frozen_) {
    CTweenRegistry::instance().stopTween(frozenKey_);
    frozenKey_ = -1;
    frozen_.reset();
  }
  if (type_ != TYPE_NONE) commit();
}

void CTransition::computeMask() {
  CRuleMask mask;
  mask.set(threshold_, vague_);
  const uint8_t* table = mask.table();
  const int width = ruleMask_->getWidth();
  if (ruleMask_->getFormat() == kPixelFormatGrey) {
    for (int y = 0; y < ruleMask_->getHeight(); ++y) {
      mask.apply(ruleSource_->getRow(y), ruleMask_->getRow(y), static_cast<size_t>(width));
    }
    return;
  }
  for (int y = 0; y < ruleMask_->getHeight(); ++y) {
    const uint8_t* rule = ruleSource_->getRow(y);
    uint8_t* row = ruleMask_->getRow(y);
    // Only the fourth byte carries the mask in this format; the other three keep what they had.
    for (int x = 0; x < width; ++x) row[x * 4 + 3] = table[rule[x]];
  }
}

void CTransition::draw(const CMatrix2D& screen) {
  if (type_ == TYPE_NONE) return;
  CVelmoraLayer& root = root_();
  // A root at rest is captured once and the image reused; a tweening one is captured again every
  // frame so that its motion shows.
  if (capture_ || root.isTweening()) {
    capture_ = false;
    image_->lock();
    image_->fill(kCaptureBackground);
    image_->unlock();
    renderer_->setTarget(image_.get());
    root.renderBack(identity_, 255.0f);
    renderer_->setTarget(nullptr);
    // Opaque layers leave their own fourth byte behind, which a mask would
    // multiply: the captured page is opaque everywhere.
    if (type_ == TYPE_RULE) makeOpaque(*image_);
  }
  if (held_) held_->render(identity_, 255.0f);
  // A new image (or mask) makes the layer prepare its copy again.
  layer_->setImage(image_);
  if (type_ == TYPE_RULE) {
    computeMask();
    layer_->setMask(ruleMask_);
  }
  layer_->render(screen, 255.0f);
}

// Kept apart from draw, which leaves early when no transition runs, so that the frozen picture can
// fade without one.
void CTransition::drawFrozen() {
  if (frozen_) frozen_->render(identity_, 255.0f);
}
