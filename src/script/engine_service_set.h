#pragma once
// The services the engine holds, one per subsystem, each the do-nothing
// form until a module installs its own. The set also answers the var
// command's information functions, each from the service that owns it.

#include <memory>

#include "script/engine_services.h"

class CEngineServices : public IVarEngineInfo {
 public:
  CEngineServices();

  ITextService& text() const { return *text_; }
  IDisplayService& display() const { return *display_; }
  ISoundService& sound() const { return *sound_; }
  ISaveService& save() const { return *save_; }
  IScriptBridge& bridge() const { return *bridge_; }

  // A module's service replaces the one there; the engine owns it from now.
  void install(std::shared_ptr<ITextService> service) { text_ = std::move(service); }
  void install(std::shared_ptr<IDisplayService> service) { display_ = std::move(service); }
  void install(std::shared_ptr<ISoundService> service) { sound_ = std::move(service); }
  void install(std::shared_ptr<ISaveService> service) { save_ = std::move(service); }
  void install(std::shared_ptr<IScriptBridge> service) { bridge_ = std::move(service); }

  // IVarEngineInfo.
  std::optional<std::pair<std::int32_t, std::int32_t>> screenSize() override { return display_->screenSize(); }
  std::optional<bool> isFullScreen() override { return display_->isFullScreen(); }
  std::optional<std::pair<std::int32_t, std::int32_t>> messageLayerSize() override {
    return text_->messageLayerSize();
  }
  bool messagePage(const std::string& id, CVarPage& page) override { return text_->messagePage(id, page); }
  std::optional<std::int32_t> backlogSize() override { return text_->backlogSize(); }
  bool backlogPage(std::int32_t index, CVarPage& page) override { return text_->backlogPage(index, page); }
  std::optional<std::vector<CVarLayerInfo>> layers() override { return display_->layers(); }
  std::optional<CVarSoundState> music() override { return sound_->music(); }
  std::optional<std::vector<CVarSoundState>> effects() override { return sound_->effects(); }
  std::optional<std::vector<CVarFontFace>> fontFaces() override { return text_->fontFaces(); }

 private:
  std::shared_ptr<ITextService> text_;
  std::shared_ptr<IDisplayService> display_;
  std::shared_ptr<ISoundService> sound_;
  std::shared_ptr<ISaveService> save_;
  std::shared_ptr<IScriptBridge> bridge_;
};
