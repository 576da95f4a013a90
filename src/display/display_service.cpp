/*
 * Passes the engine's requests on to the display system and answers questions about the layer tree
 * by looking ids up from its root. The display and the surface cache are shared with other
 * holders, while the window is a plain reference that must outlive the service.
 */
#include "display/display_service.h"

#include "display/display_system.h"
#include "timing/tween_registry.h"
#include "display/velmora_layer.h"
#include "platform/window.h"
#include "render/surface_manager.h"

// The body runs before the members are released, so the shared registry is cleared while this
// object still holds the display.
CDisplayService::~CDisplayService() { CTweenRegistry::instance().clear(); }

void CDisplayService::render() { display_->render(); }

void CDisplayService::resize() { display_->resize(); }

bool CDisplayService::usesSoftwareRenderer() const { return display_->usesSoftwareRenderer(); }

std::string CDisplayService::rendererChoice() const { return display_->rendererChoice(); }

// True means there is no frame. Width and height are written even then, but pixels is resized only
// on success, to width * height values: 4 x 3 gives 12.
bool CDisplayService::captureFrame(std::vector<uint32_t>& pixels, int& width, int& height) const {
  return display_->captureFrame(pixels, width, height);
}

void CDisplayService::resetScene() {
  display_->resetScene();
  // The old tree held the only uses of the pictures.
  surfaces_->clear();
}

void CDisplayService::showBackPage() { display_->commitScene(); }

// An id that finds nothing, or a node that is not a CVelmoraLayer, counts as finished. A
// CVelmoraLayer is finished only when it neither tweens nor has an attached state.
bool CDisplayService::layerFinished(const std::string& layer) {
  const auto* node = dynamic_cast<const CVelmoraLayer*>(display_->getRoot().find(layer).get());
  return !node || (!node->isTweening() && !node->attachedState());
}

bool CDisplayService::hasTransition() { return display_->transition().running(); }

void CDisplayService::finishTransition() { display_->transition().finish(); }

void CDisplayService::freezePicture(int32_t ms) { display_->transition().freeze(ms); }

void CDisplayService::setLayerVisible(const std::string& id, bool visible) {
  if (id.empty()) return;
  if (std::shared_ptr<CLayerSet> layer = display_->getRoot().find(id)) layer->setVisible(visible);
}

// The scene's size, fixed when the display was created: resizing the window changes the fit, not
// this answer.
std::optional<std::pair<std::int32_t, std::int32_t>> CDisplayService::screenSize() {
  return std::make_pair(display_->getSceneWidth(), display_->getSceneHeight());
}

std::optional<bool> CDisplayService::isFullScreen() { return window_.isFullscreen(); }

std::optional<std::vector<CVarLayerInfo>> CDisplayService::layers() {
  const CVelmoraLayer& root = display_->getRoot();
  std::vector<std::string> ids;
  root.collectIds("", ids);
  std::vector<CVarLayerInfo> layers;
  layers.reserve(ids.size());
  for (const std::string& id : ids) {
    // The layer as the scripts last set it: the page that flip shows next.
    const std::shared_ptr<CLayerSet> set = root.find(id);
    // An id that no longer resolves is left out, so the result can be shorter than the id list.
    if (!set) continue;
    const std::shared_ptr<IDisplayObject> layer = set->getBackDisplay();
    CVarLayerInfo info;
    info.id = id;
    info.left = layer->getX();
    info.top = layer->getY();
    info.width = layer->getWidth();
    info.height = layer->getHeight();
    info.alpha = layer->getAlpha();
    info.xscale = layer->getXScale();
    info.yscale = layer->getYScale();
    info.rotate = layer->getRotate();
    info.layermode = layer->getLayerMode();
    info.visible = layer->getVisible();
    layers.push_back(std::move(info));
  }
  return layers;
}
