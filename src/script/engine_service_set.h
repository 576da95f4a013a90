#pragma once
// The services the engine holds, found by their type. The five the
// interpreter asks (engine_services.h) are each the do-nothing form until a
// module provides its own; any other type is what one module offers
// another (the display system to the text module, ...), and is simply
// absent until provided. The set also answers the var command's
// information functions, each from the service that owns it.

#include <map>
#include <memory>
#include <type_traits>
#include <typeindex>

#include "script/engine_services.h"

class CEngineServices : public IVarEngineInfo {
 public:
  CEngineServices();

  ITextService& text() const { return *text_; }
  IDisplayService& display() const { return *display_; }
  ISoundService& sound() const { return *sound_; }
  ISaveService& save() const { return *save_; }
  IScriptBridge& bridge() const { return *bridge_; }

  // A module's service under its type; the engine owns it from now. One of
  // the five above replaces its do-nothing form.
  template <class T>
  void provide(std::shared_ptr<T> service) {
    if constexpr (std::is_same_v<T, ITextService>) text_ = service;
    else if constexpr (std::is_same_v<T, IDisplayService>) display_ = service;
    else if constexpr (std::is_same_v<T, ISoundService>) sound_ = service;
    else if constexpr (std::is_same_v<T, ISaveService>) save_ = service;
    else if constexpr (std::is_same_v<T, IScriptBridge>) bridge_ = service;
    provided_[std::type_index(typeid(T))] = std::move(service);
  }

  // The service provided under T; null when no module provided one.
  template <class T>
  T* find() const {
    auto found = provided_.find(std::type_index(typeid(T)));
    return found == provided_.end() ? nullptr : static_cast<T*>(found->second.get());
  }
  template <class T>
  std::shared_ptr<T> share() const {
    auto found = provided_.find(std::type_index(typeid(T)));
    return found == provided_.end() ? nullptr : std::static_pointer_cast<T>(found->second);
  }
  bool has(std::type_index type) const { return provided_.count(type) != 0; }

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
  std::map<std::type_index, std::shared_ptr<void>> provided_;
};
