#include "timing/tween_registry.h"

#include <utility>

namespace {
std::unique_ptr<CTweenRegistry>& registrySlot() {
  static std::unique_ptr<CTweenRegistry> registry;
  return registry;
}
}  // namespace

CTweenRegistry& CTweenRegistry::instance() {
  auto& slot = registrySlot();
  if (!slot) slot = std::make_unique<CTweenRegistry>();
  return *slot;
}

void CTweenRegistry::destroy() { registrySlot().reset(); }

int32_t CTweenRegistry::add(std::unique_ptr<ITween> tween) {
  const int32_t key = nextKey_++;
  (updating_ ? pending_ : main_)[key] = std::move(tween);
  return key;
}

ITween* CTweenRegistry::find(int32_t key) const {
  for (const auto* map : {&main_, &pending_}) {
    const auto found = map->find(key);
    if (found != map->end() && found->second) return found->second.get();
  }
  return nullptr;
}

bool CTweenRegistry::isActive(int32_t key) const { return find(key) != nullptr; }

void CTweenRegistry::stopTween(int32_t key) {
  if (ITween* tween = find(key)) tween->stop();
}

void CTweenRegistry::finishTween(int32_t key) {
  if (ITween* tween = find(key)) tween->finish();
}

void CTweenRegistry::stopTweens(std::vector<int32_t>& keys) {
  for (int32_t key : std::exchange(keys, {})) stopTween(key);
}

void CTweenRegistry::finishTweens(std::vector<int32_t>& keys) {
  for (int32_t key : std::exchange(keys, {})) finishTween(key);
}

void CTweenRegistry::update(uint32_t now) {
  updating_ = true;
  finished_.clear();
  // Keys only grow and new tweens go to the pending map, so the walk never
  // meets an entry that appeared during it.
  for (auto& [key, tween] : main_) {
    if (!tween || !tween->update(now)) continue;
    // The entry is emptied before the tween is destroyed: its destructor
    // may ask the registry.
    std::unique_ptr<ITween> done = std::move(tween);
    done.reset();
    finished_.push_back(key);
  }
  updating_ = false;
  for (int32_t key : finished_) main_.erase(key);
  for (auto& [key, tween] : pending_) main_[key] = std::move(tween);
  pending_.clear();
}

void CTweenRegistry::clear() {
  // Destroying a tween may reach the registry: empty the maps first.
  auto main = std::move(main_);
  auto pending = std::move(pending_);
  main_.clear();
  pending_.clear();
}
