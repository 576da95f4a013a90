#pragma once
// Where layers get their images: each file is loaded once and shared by
// every layer that shows it; the users are counted, and when the last one
// lets go the surface may be kept in a cache limited in bytes
// (ini.SurfaceCacheSize) so that asking for it again costs no load.
//
// The cache is first in, first out by the time of release, and its limit
// counts everything the manager holds, surfaces in use included: when those
// alone exceed it, nothing is cached. A picture larger than the cache could
// ever hold is refused before it is loaded (with a cache of less than
// 256 MB, or none, a picture may still take 256 MB). Names compare as byte
// strings.
// Main thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "render/surface.h"

class CSurfaceManager {
 public:
  // Makes an empty surface (the renderer's createSurface).
  using TCreate = std::function<std::shared_ptr<ISurface>()>;
  // Fills a surface from a file (the image loaders); true on failure.
  using TLoad = std::function<bool(ISurface& surface, const std::string& name)>;
  using TSurfaceMap = std::map<std::string, std::shared_ptr<ISurface>>;

  CSurfaceManager(TCreate create, TLoad load, int32_t cacheLimit)
      : create_(std::move(create)), load_(std::move(load)), cacheLimit_(cacheLimit) {}
  virtual ~CSurfaceManager() = default;

  // The shared surface of the file; empty when no loader can read it (the
  // failure is not remembered).
  virtual std::shared_ptr<ISurface> getSurface(const std::string& name);
  // Once for every successful getSurface. Unknown surfaces are ignored.
  virtual void releaseSurface(const std::shared_ptr<ISurface>& surface);
  // Forgets a cached file (it was rewritten), so the next request loads it.
  virtual void uncache(const std::string& name);
  virtual void clearCache();
  // Forgets every picture, in use or cached: the scene that used them is
  // gone.
  void clear();
  // Users of a surface in use; 0 for a cached or unknown one.
  virtual int32_t getUseCount(const std::shared_ptr<ISurface>& surface) const;
  virtual const TSurfaceMap& getActive() const { return active_; }
  virtual const TSurfaceMap& getCache() const { return cache_; }
  // Drops the oldest cached surfaces while everything held exceeds the limit.
  virtual void trimCache();

  int32_t totalSize() const { return totalSize_; }
  // The most bytes one picture loaded here may take.
  std::int64_t pictureLimit() const;

 private:
  void forgetCachedName(const std::string& name);

  TCreate create_;
  TLoad load_;
  int32_t cacheLimit_;
  int32_t totalSize_ = 0;
  TSurfaceMap active_;
  std::map<const ISurface*, std::string> names_;
  std::map<const ISurface*, int32_t> useCounts_;
  TSurfaceMap cache_;
  std::deque<std::string> cacheOrder_;
};
