#pragma once
// The engine's command handlers by name: an open-addressing table with a
// power-of-two size, since every command a script runs looks its handler up
// and the names are short. Handlers keep their place when others are added,
// so one may register commands while it runs. Main thread only.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

template <class THandler>
class CCommandTable {
 public:
  // Adds the handler, or replaces the one of that name.
  void set(const std::string& name, THandler handler) {
    if (THandler* existing = find(name)) {
      *existing = std::move(handler);
      return;
    }
    if ((handlers_.size() + 1) * 2 > slots_.size()) grow();
    handlers_.push_back(std::move(handler));
    place(CSlot{name, &handlers_.back()});
  }

  // The handler of that name, or nullptr.
  THandler* find(std::string_view name) {
    if (slots_.empty()) return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash(name) & mask;; i = (i + 1) & mask) {
      CSlot& slot = slots_[i];
      if (!slot.handler) return nullptr;
      if (slot.name == name) return slot.handler;
    }
  }
  const THandler* find(std::string_view name) const { return const_cast<CCommandTable*>(this)->find(name); }

 private:
  struct CSlot {
    std::string name;
    THandler* handler = nullptr;  // null: free
  };

  // FNV-1a.
  static size_t hash(std::string_view name) {
    uint64_t value = 14695981039346656037u;
    for (unsigned char c : name) value = (value ^ c) * 1099511628211u;
    return static_cast<size_t>(value ^ (value >> 32));
  }

  void place(CSlot slot) {
    const size_t mask = slots_.size() - 1;
    size_t i = hash(slot.name) & mask;
    while (slots_[i].handler) i = (i + 1) & mask;
    slots_[i] = std::move(slot);
  }

  void grow() {
    std::vector<CSlot> old(slots_.empty() ? 64 : slots_.size() * 2);
    old.swap(slots_);
    for (CSlot& slot : old)
      if (slot.handler) place(std::move(slot));
  }

  std::vector<CSlot> slots_;
  std::deque<THandler> handlers_;
};
