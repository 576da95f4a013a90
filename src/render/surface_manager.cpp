/*
 * Shares surfaces by name and counts their users. A surface sits in active_ while in use and may
 * move to cache_ on its last release, from where getSurface revives it without loading. totalSize_
 * covers both maps, and cacheOrder_ lists cached names from oldest to newest release, so it must
 * change together with cache_.
 */
#include "render/surface_manager.h"

#include <algorithm>

#include "render/image_problem.h"

namespace {

// What a picture may take when the cache is smaller (or off): far more
// than a screen of any size needs, far less than a damaged header can ask.
constexpr std::int64_t kLeastPictureLimit = std::int64_t{256} << 20;

}  // namespace

// A cacheLimit_ of 0 still gives 256 << 20 = 268435456 bytes.
std::int64_t CSurfaceManager::pictureLimit() const {
  return std::max<std::int64_t>(cacheLimit_, kLeastPictureLimit);
}

std::shared_ptr<ISurface> CSurfaceManager::getSurface(const std::string& name) {
  if (auto active = active_.find(name); active != active_.end()) {
    ++useCounts_[active->second.get()];
    return active->second;
  }
  if (auto cached = cache_.find(name); cached != cache_.end()) {
    std::shared_ptr<ISurface> surface = cached->second;
    cache_.erase(cached);
    forgetCachedName(name);
    active_[name] = surface;
    names_[surface.get()] = name;
    useCounts_[surface.get()] = 1;
    return surface;
  }
  // Room is made before loading, as the new size is not yet known, so the total may pass the limit
  // afterwards.
  trimCache();
  std::shared_ptr<ISurface> surface = create_ ? create_() : nullptr;
  const CPictureLimit limit(pictureLimit());
  // load_ returns true on failure; nothing has been recorded by then, so the books stay unchanged.
  if (!surface || !load_ || load_(*surface, name)) return nullptr;
  active_[name] = surface;
  names_[surface.get()] = name;
  useCounts_[surface.get()] = 1;
  totalSize_ += surface->getByteSize();
  return surface;
}

void CSurfaceManager::releaseSurface(const std::shared_ptr<ISurface>& surface) {
  auto named = names_.find(surface.get());
  // Null, unknown surfaces and those handed out before clear() end here.
  if (named == names_.end()) return;
  if (--useCounts_[surface.get()] > 0) return;
  const std::string name = named->second;
  // The total still includes this surface. Over the limit it is dropped and uncounted; at or
  // below, it stays counted as cached.
  if (totalSize_ > cacheLimit_) {
    totalSize_ -= surface->getByteSize();
  } else {
    cache_[name] = surface;
    cacheOrder_.push_back(name);
  }
  active_.erase(name);
  names_.erase(named);
  useCounts_.erase(surface.get());
}

void CSurfaceManager::forgetCachedName(const std::string& name) {
  auto found = std::find(cacheOrder_.begin(), cacheOrder_.end(), name);
  if (found != cacheOrder_.end()) cacheOrder_.erase(found);
}

void CSurfaceManager::trimCache() {
  // Active surfaces are untouched, so the total can stay above the limit. With limit 100, total
  // 130 and cached sizes 20 and 25, both go, leaving 85.
  while (totalSize_ > cacheLimit_ && !cacheOrder_.empty()) {
    const std::string oldest = cacheOrder_.front();
    cacheOrder_.pop_front();
    if (auto cached = cache_.find(oldest); cached != cache_.end()) {
      totalSize_ -= cached->second->getByteSize();
      cache_.erase(cached);
    }
  }
}

void CSurfaceManager::uncache(const std::string& name) {
  auto cached = cache_.find(name);
  if (cached == cache_.end()) return;
  totalSize_ -= cached->second->getByteSize();
  cache_.erase(cached);
  forgetCachedName(name);
}

void CSurfaceManager::clearCache() {
  for (const auto& [name, surface] : cache_) {
    totalSize_ -= surface->getByteSize();
    forgetCachedName(name);
  }
  cache_.clear();
}

void CSurfaceManager::clear() {
  active_.clear();
  names_.clear();
  useCounts_.clear();
  cache_.clear();
  cacheOrder_.clear();
  totalSize_ = 0;
}

int32_t CSurfaceManager::getUseCount(const std::shared_ptr<ISurface>& surface) const {
  auto count = useCounts_.find(surface.get());
  return count == useCounts_.end() ? 0 : count->second;
}
