#pragma once
// Listeners of one engine event (the quit, the global files written, ...),
// told in the order they were added.

#include <functional>
#include <vector>

template <typename... TArgs>
class TListenerList {
 public:
  using TListener = std::function<void(TArgs...)>;

  void add(TListener listener) { listeners_.push_back(std::move(listener)); }
  void notify(TArgs... args) const {
    for (const TListener& listener : listeners_) listener(args...);
  }

 private:
  std::vector<TListener> listeners_;
};
