#pragma once
// The engine's display service: it owns the display system and answers the
// interpreter's questions about the layer tree.

#include <memory>

#include "script/engine_services.h"

class CDisplaySystem;
class CEffectLists;
class CSurfaceManager;
namespace platform {
class CPlatformWindow;
}

class CDisplayService : public IDisplayService {
 public:
  CDisplayService(std::shared_ptr<CDisplaySystem> display, std::shared_ptr<CSurfaceManager> surfaces,
                  platform::CPlatformWindow& window, std::shared_ptr<CEffectLists> effects = nullptr)
      : display_(std::move(display)), surfaces_(std::move(surfaces)), window_(window), effects_(std::move(effects)) {}

  // The tweens move this display's layers: they go with it.
  ~CDisplayService() override;

  CDisplaySystem& displaySystem() const { return *display_; }
  // The appearance effect lists of the message layers (scetween); may be null.
  CEffectLists* effectLists() const { return effects_.get(); }

  void render() override;
  void resize() override;
  bool usesSoftwareRenderer() const override;
  bool captureFrame(std::vector<uint32_t>& pixels, int& width, int& height) const override;
  std::string rendererChoice() const override;
  // A new empty scene: every layer of the old one is gone and the caches
  // are emptied.
  void resetScene();
  // The page the scripts built becomes the one shown.
  void showBackPage();
  bool layerFinished(const std::string& layer) override;
  bool hasTransition() override;
  void finishTransition() override;
  void freezePicture(int32_t ms) override;
  void setLayerVisible(const std::string& id, bool visible) override;

  std::optional<std::pair<std::int32_t, std::int32_t>> screenSize() override;
  std::optional<bool> isFullScreen() override;
  std::optional<std::vector<CVarLayerInfo>> layers() override;

 private:
  std::shared_ptr<CDisplaySystem> display_;
  std::shared_ptr<CSurfaceManager> surfaces_;
  platform::CPlatformWindow& window_;
  std::shared_ptr<CEffectLists> effects_;
};
