#include "display/display_system.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "config/dynamic_variables.h"
#include "input/input.h"
#include "scene/display_changes.h"
#include "display/layer_messages.h"
#include "display/velmora_layer.h"
#include "platform/ui.h"
#include "platform/window.h"
#include "render/gdi_renderer.h"
#include "render/gl_renderer.h"
#include "render/memory_surface.h"
#include "render/pixel_format.h"
#include "render/stretch_copy.h"
#include "storage/game_text.h"

namespace {
constexpr uint32_t kBarColour = 0xFF000000;
}

CDisplaySystem::CSettings CDisplaySystem::settingsFromConfiguration() {
  const CDynamicVariables& store = CDynamicVariables::instance();
  CSettings settings;
  settings.sceneWidth = store.getInt("ini.Width");
  settings.sceneHeight = store.getInt("ini.Height");
  settings.crop = store.getBool("ini.SideCut");
  settings.sidePicture = store.getString("ini.SidePicture");
  settings.forceSoftware =
      store.getBool("ini.ForceSoftwareRender") || store.getMap("ApplicationArguments").count("fsr") != 0;
  settings.renderer = store.getString("RendererRequest");
  return settings;
}

CDisplaySystem::CDisplaySystem(platform::CPlatformWindow& window, CInput* input) : window_(window), input_(input) {}

CDisplaySystem::~CDisplaySystem() = default;

bool CDisplaySystem::chooseRenderer(const CSettings& settings) {
  std::string why;
  if (settings.renderer == "software") {
    why = "asked for with --renderer software";
  } else if (settings.forceSoftware) {
    why = "FORCE_SOFTWARE_RENDER or -fsr";
  } else if (settings.renderer != "gl" && platform::isHeadless()) {
    // Nothing is shown: the picture that is the same on every machine.
    why = "headless";
  } else if (!platform::windowsMadeForGl()) {
    why = platform::gpuPresent() ? "the window has no GL" : "no GPU device found";
  } else {
    auto gl = std::make_shared<CGlRenderer>(input_);
    if (gl->initialize(window_)) {
      why = "GL cannot start: " + gl->why();
      startProblem_ = gameText(kGlFailedMessage) + gl->why();
    } else if (gl->deviceIsSoftware() && settings.renderer != "gl") {
      // GL that the CPU draws costs more than the software renderer.
      why = "GL renders in software (" + gl->deviceName() + ")";
    } else {
      rendererChoice_ = "gl on " + gl->deviceName() + ": " +
                        (settings.renderer == "gl" ? "asked for with --renderer gl" : "GL runs on a GPU");
      renderer_ = gl;
      CDynamicVariables::instance().setBool("OpenGLES2Capable", true);
      return false;
    }
  }
  auto software = std::make_shared<CGdiRenderer>(input_);
  if (software->initialize(window_)) return true;
  renderer_ = software;
  softwareRenderer_ = true;
  rendererChoice_ = "software: " + why;
  return false;
}


bool CDisplaySystem::create(const CSettings& settings, const TImageLoader& loader) {
  if (chooseRenderer(settings)) return true;

  sceneWidth_ = settings.sceneWidth > 0 ? settings.sceneWidth : renderer_->getWidth();
  sceneHeight_ = settings.sceneHeight > 0 ? settings.sceneHeight : renderer_->getHeight();
  if (sceneWidth_ <= 0 || sceneHeight_ <= 0) return true;
  crop_ = settings.crop;

  root_ = std::make_shared<CVelmoraLayer>(renderer_);
  barSurface_ = renderer_->createSurface();
  for (auto& bar : bars_) {
    bar = renderer_->createLayer();
    bar->setImage(barSurface_);
  }
  if (!settings.sidePicture.empty() && loader) sidePicture_ = loader(settings.sidePicture);
  if (transition_.create(renderer_, sceneWidth_, sceneHeight_, [this]() -> CVelmoraLayer& { return *root_; })) {
    return true;
  }
  fitToWindow();
  return false;
}

void CDisplaySystem::fitToWindow() {
  fit_ = fitScreen(renderer_->getWidth(), renderer_->getHeight(), sceneWidth_, sceneHeight_, crop_);
  if (fit_.makeBars && !barSurface_->create(fit_.barWidth, fit_.barHeight, kPixelFormatOpaque, 0)) {
    barSurface_->fill(kBarColour);
  }
  bars_[1]->setX(fit_.secondBarX);
  bars_[1]->setY(fit_.secondBarY);
  for (auto& bar : bars_) {
    bar->setVisible(fit_.barsShown);
    // The surface's pixels and size changed under the layers.
    bar->setImage(barSurface_);
  }
  if (fit_.barsShown && sidePicture_) tileSidePicture();
  CInput::instance().setPointerScale(fit_.pointerScale);
  CInput::instance().setBarOffsets(fit_.offsetX, fit_.offsetY);
}

void CDisplaySystem::tileSidePicture() {
  // Only four-byte pictures can be laid over the four-byte bars.
  const int pictureWidth = sidePicture_->getWidth();
  const int pictureHeight = sidePicture_->getHeight();
  if (sidePicture_->getBytesPerPixel() != 4 || pictureWidth <= 0 || pictureHeight <= 0) return;
  if (barSurface_->getBytesPerPixel() != 4) return;
  const int width = barSurface_->getWidth();
  for (int y = 0; y < barSurface_->getHeight(); ++y) {
    uint8_t* row = barSurface_->getRow(y);
    const uint8_t* source = sidePicture_->getRow(y % pictureHeight);
    for (int x = 0; x < width; x += pictureWidth) {
      std::memcpy(row + x * 4, source, static_cast<size_t>(std::min(pictureWidth, width - x)) * 4);
    }
  }
}

void CDisplaySystem::resetScene() {
  // Tweens of the old tree would keep its layers moving unseen.
  std::vector<std::string> ids;
  root_->collectIds("", ids);
  for (const std::string& id : ids) {
    if (auto* node = dynamic_cast<CVelmoraLayer*>(root_->find(id).get())) node->stopTweens();
  }
  root_->stopTweens();
  root_ = std::make_shared<CVelmoraLayer>(renderer_);
  elements_.clear();
  display_changes::note();
}

void CDisplaySystem::update() {
  // No layer event is raised while a transition runs: a click then would
  // reach the buttons of a page on its way out or not yet shown; nor while
  // a cover hides the scene.
  if (transition_.running() || cover_) return;
  root_->update(fit_.screen, 255.0f);
  for (const auto& [id, element] : elements_) element->update(fit_.screen, 255.0f);
  for (const auto& overlay : overlays_) overlay->update(fit_.screen, 255.0f);
}

void CDisplaySystem::setElement(const std::string& id, std::shared_ptr<IDisplayObject> element) {
  elements_[id] = std::move(element);
  display_changes::note();
}

bool CDisplaySystem::removeElement(const std::string& id) {
  if (elements_.erase(id) == 0) return false;
  display_changes::note();
  return true;
}

void CDisplaySystem::addOverlay(const std::shared_ptr<IDisplayObject>& object) {
  if (std::find(overlays_.begin(), overlays_.end(), object) != overlays_.end()) return;
  overlays_.push_back(object);
  display_changes::note();
}

void CDisplaySystem::removeOverlay(const std::shared_ptr<IDisplayObject>& object) {
  const auto kept = std::remove(overlays_.begin(), overlays_.end(), object);
  if (kept == overlays_.end()) return;
  overlays_.erase(kept, overlays_.end());
  display_changes::note();
}

void CDisplaySystem::render() {
  if (problemLog_ && !startProblem_.empty()) {
    problemLog_(startProblem_);
    startProblem_.clear();
  }
  // Nothing the tree shows changed, no transition runs and the last two
  // frames were equal: composing again would give the same picture.
  const uint64_t changes = display_changes::count();
  // A frame drawn with a transition is not drawn the way the next one will
  // be: it never settles the picture.
  const bool drawnAsNext = !transition_.running();
  if (settled_ && changes == drawnChanges_ && drawnAsNext) return;
  drawnChanges_ = changes;
  try {
    compose(drawnAsNext);
    frameFailed_ = false;
  } catch (const std::bad_alloc&) {
    // Whatever the frame could not allocate, the game goes on: the frame
    // is dropped and the next one is composed in full.
    settled_ = false;
    renderer_->setTarget(nullptr);
    renderer_->setOffscreenState(IGraphicsRenderer::kOffscreenNone);
    if (!frameFailed_ && problemLog_) problemLog_(gameText(kFrameOutOfMemoryMessage));
    frameFailed_ = true;
  }
}

void CDisplaySystem::setCover(TCover cover) {
  cover_ = std::move(cover);
  settled_ = false;
  display_changes::note();
}

void CDisplaySystem::compose(bool drawnAsNext) {
  renderer_->prepare();
  if (cover_) {
    renderer_->clear();
    cover_(*renderer_);
    settled_ = !renderer_->present() && drawnAsNext;
    return;
  }
  // Every frame is composed from black: a layer that moved, was hidden,
  // deleted or clipped leaves nothing of its old place behind, whether or
  // not an opaque background covers it.
  renderer_->clear();
  root_->render(fit_.screen, 255.0f);
  for (const auto& [id, element] : elements_) element->render(fit_.screen, 255.0f);
  for (const auto& overlay : overlays_) overlay->render(fit_.screen, 255.0f);
  transition_.draw(fit_.screen);
  for (auto& bar : bars_) bar->render(identity_, 255.0f);
  transition_.drawFrozen();
  // Frames are composed until one equals the last (a layer that follows
  // the clock notes its own changes).
  settled_ = !renderer_->present() && drawnAsNext;
}

void CDisplaySystem::resize() {
  settled_ = false;
  if (renderer_->initialize(window_)) return;
  fitToWindow();
}

void CDisplaySystem::takeScreenshot() {
  if (!screenCapture_) screenCapture_ = std::make_shared<CSurface>();
  renderer_->capture(*screenCapture_);
}

const ISurface& CDisplaySystem::getScreenCapture() const {
  static const CSurface kNone;
  if (screenCapture_) return *screenCapture_;
  return kNone;
}

std::shared_ptr<ISurface> CDisplaySystem::makeThumbnail(int width, int height, std::string* problem) const {
  const ISurface& capture = getScreenCapture();
  if (capture.getWidth() <= 0 || capture.getHeight() <= 0) return nullptr;
  auto thumbnail = std::make_shared<CSurface>();
  if (thumbnail->create(width, height, kPixelFormatOpaque, 0)) {
    if (problem) *problem = CSurface::sizeProblem(width, height, kPixelFormatOpaque);
    return nullptr;
  }
  thumbnail->clear();
  // The scene's area of the capture; with cropping it reaches beyond the
  // capture, and the stretch copy reads only the part on it.
  const CStretchSource scene{fit_.offsetX, fit_.offsetY, static_cast<float>(capture.getWidth()) - 2 * fit_.offsetX,
                             static_cast<float>(capture.getHeight()) - 2 * fit_.offsetY};
  stretchCopy(capture, scene, 0, 0, width, height, *thumbnail);
  return thumbnail;
}

bool CDisplaySystem::captureFrame(std::vector<uint32_t>& pixels, int& width, int& height) const {
  CSurface frame;
  renderer_->capture(frame);
  width = frame.getWidth();
  height = frame.getHeight();
  if (width <= 0 || height <= 0 || !frame.getRow(0)) return true;
  pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  std::memcpy(pixels.data(), frame.getRow(0), pixels.size() * 4);
  return false;
}
