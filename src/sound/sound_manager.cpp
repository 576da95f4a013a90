/*
 * Owns the sounds by handle and derives their volume from the master volume and a set of keyed
 * gains. An immediate change writes a gain and applies it; a timed one registers a tween that
 * finds the sound by handle and writes step by step. A sound that has faded out stays in the map,
 * stopped, until the next create() sweeps it. Setters on an unknown handle do nothing, so callers
 * may keep handles to sounds that are gone.
 */
#include "sound/sound_manager.h"

#include "timing/tween_registry.h"
#include "sound/sound_loaders.h"
#include "sound/volume_law.h"

// Tweens still running are stopped in the registry along with the sound; finished ones have
// already left this map through their completion.
CSoundManager::CSoundObject::~CSoundObject() {
  for (const auto& [key, tween] : tweens) CTweenRegistry::instance().stopTween(tween);
}

CSoundManager::CSoundObject* CSoundManager::find(int32_t handle) const {
  const auto found = objects_.find(handle);
  return found == objects_.end() ? nullptr : found->second.get();
}

int32_t CSoundManager::create(const std::string& name, bool wholeBuffer, bool* overBudget) {
  if (overBudget) *overBudget = false;
  uint64_t buffered = 0;
  // Stopped sounds are erased first, so their buffers do not count. Their handles find nothing
  // from here on.
  for (auto it = objects_.begin(); it != objects_.end();) {
    if (it->second->player.state() == CSoundPlayer::kStopped) {
      it = objects_.erase(it);
    } else {
      buffered += it->second->player.bufferBytes();
      ++it;
    }
  }
  if (buffered >= kMostBufferedBytes) {
    if (overBudget) *overBudget = true;
    return 0;
  }
  std::shared_ptr<ISound> sound = loaders_->load(name);
  if (!sound) return 0;
  auto object = std::make_unique<CSoundObject>(device_);
  if (object->player.open(std::move(sound), wholeBuffer)) return 0;
  // The new sound's size is read after opening, hence this second check. A sum exactly at the
  // limit is accepted here, and the check above then refuses the next sound while those buffers
  // remain.
  if (buffered + object->player.bufferBytes() > kMostBufferedBytes) {
    if (overBudget) *overBudget = true;
    return 0;
  }
  // Handles count up and are not reused, so an old one finds nothing rather than a later sound.
  const int32_t handle = nextHandle_++;
  objects_[handle] = std::move(object);
  return handle;
}

void CSoundManager::applyVolume(CSoundObject& object) const {
  // While suspended, gains are still recorded; setSuspended(false) applies them.
  if (!suspended_) object.player.setVolume(effectiveVolume(master_, object.gains));
}

std::function<void(CSoundManager::CSoundObject&, int32_t)> CSoundManager::gainWriter(int32_t key) {
  return [this, key](CSoundObject& target, int32_t value) {
    target.gains[key] = value;
    applyVolume(target);
  };
}

void CSoundManager::stopTween(CSoundObject& object, int32_t key) {
  const auto found = object.tweens.find(key);
  if (found == object.tweens.end()) return;
  CTweenRegistry::instance().stopTween(found->second);
  object.tweens.erase(found);
}

// The caller stops a running tween of the same key first: storing the new one overwrites the
// entry, and the old tween could no longer be stopped through it.
void CSoundManager::startTween(int32_t handle, int32_t key, int32_t from, int32_t to, int32_t ms,
                               std::function<void(CSoundObject&, int32_t)> write,
                               std::function<void(CSoundObject&)> done) {
  CSoundObject* object = find(handle);
  if (!object) return;
  // The tween finds its object by handle: it may outlive it.
  auto tween = std::make_unique<TTween<int32_t>>(
      [this, handle, write](int32_t value) {
        if (CSoundObject* target = find(handle)) write(*target, value);
      },
      from, to, ms);
  tween->setCompletion([this, handle, key, done] {
    CSoundObject* target = find(handle);
    if (!target) return;
    target->tweens.erase(key);
    if (done) done(*target);
  });
  object->tweens[key] = CTweenRegistry::instance().add(std::move(tween));
}

bool CSoundManager::play(int32_t handle, int32_t fadeInMs, bool loop) {
  CSoundObject* object = find(handle);
  if (!object) return true;
  stopTween(*object, kFadeKey);
  if (fadeInMs > 0) {
    // The gain is 0 before the player starts, so the sound does not begin at full volume and then
    // drop.
    object->gains[kFadeKey] = 0;
    applyVolume(*object);
    startTween(handle, kFadeKey, 0, 1000, fadeInMs, gainWriter(kFadeKey));
  } else {
    applyVolume(*object);
  }
  return object->player.play(loop);
}

void CSoundManager::stop(int32_t handle, int32_t fadeOutMs) {
  CSoundObject* object = find(handle);
  if (!object) return;
  stopTween(*object, kFadeKey);
  if (fadeOutMs <= 0) {
    objects_.erase(handle);
    return;
  }
  const auto current = object->gains.find(kFadeKey);
  // A stop in the middle of a fade-in goes down from where it is: at a fade gain of 400 the tween
  // runs from 400 to 0, not from 1000. Without an entry the gain counts as 1000.
  const int32_t from = current == object->gains.end() ? 1000 : current->second;
  startTween(handle, kFadeKey, from, 0, fadeOutMs, gainWriter(kFadeKey),
             [](CSoundObject& target) { target.player.stop(); });
}

void CSoundManager::setGain(int32_t handle, int32_t key, int32_t value, int32_t ms) {
  CSoundObject* object = find(handle);
  if (!object) return;
  stopTween(*object, key);
  if (ms <= 0) {
    object->gains[key] = value;
    applyVolume(*object);
    return;
  }
  const auto current = object->gains.find(key);
  const int32_t from = current == object->gains.end() ? 1000 : current->second;
  startTween(handle, key, from, value, ms, gainWriter(key));
}

void CSoundManager::setPan(int32_t handle, int32_t pan, int32_t ms) {
  CSoundObject* object = find(handle);
  if (!object) return;
  // Pan is held by the player, not among the gains; its tween has a key of its own in the same
  // map.
  stopTween(*object, kPanTweenKey);
  if (ms <= 0) {
    object->player.setPan(pan);
    return;
  }
  startTween(handle, kPanTweenKey, object->player.pan(), pan, ms,
             [](CSoundObject& target, int32_t value) { target.player.setPan(value); });
}

int32_t CSoundManager::gain(int32_t handle, int32_t key) const {
  const CSoundObject* object = find(handle);
  if (!object) return -1;
  const auto found = object->gains.find(key);
  return found == object->gains.end() ? 1000 : found->second;
}

int32_t CSoundManager::state(int32_t handle) const {
  const CSoundObject* object = find(handle);
  return object ? object->player.state() : 0;
}

int32_t CSoundManager::pan(int32_t handle) const {
  const CSoundObject* object = find(handle);
  return object ? object->player.pan() : 0;
}

void CSoundManager::setFinishCallback(int32_t handle, std::function<void()> callback) {
  if (CSoundObject* object = find(handle)) object->player.setFinishCallback(std::move(callback));
}

void CSoundManager::clearFinishCallback(int32_t handle) {
  if (CSoundObject* object = find(handle)) object->player.clearFinishCallback();
}

void CSoundManager::setFailureCallback(int32_t handle, std::function<void()> callback) {
  if (CSoundObject* object = find(handle)) object->player.setFailureCallback(std::move(callback));
}

void CSoundManager::setMasterVolume(int32_t volume) {
  master_ = volume;
  if (suspended_) return;
  for (auto& [handle, object] : objects_) applyVolume(*object);
}

void CSoundManager::setSuspended(bool suspended) {
  suspended_ = suspended;
  for (auto& [handle, object] : objects_) {
    // Set directly, because applyVolume does nothing while suspended. Resuming computes the volume
    // from the current gains, so changes made meanwhile are taken into account.
    if (suspended) object->player.setVolume(0);
    else applyVolume(*object);
  }
}

void CSoundManager::updateAll() {
  // A finish callback may create or stop sounds: walk a copy of the handles.
  std::vector<int32_t> handles;
  for (const auto& [handle, object] : objects_) handles.push_back(handle);
  for (int32_t handle : handles) {
    // A handle whose sound an earlier callback removed is skipped.
    if (CSoundObject* object = find(handle)) object->player.update();
  }
}

bool CSoundManager::continuationMissing(int32_t handle) const {
  const CSoundObject* object = find(handle);
  return object && object->player.sound() && object->player.sound()->continuationMissing();
}
