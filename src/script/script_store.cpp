/*
 * Packs names, keys and values into chunks that one cursor, next_, fills up to limit_. keepBlock
 * ties the rest together: intern finds the name, room reserves the header and its parameters in
 * one piece, and keep copies each text or passes it through when it lies in the shared source.
 * Only texts kept after shareSource benefit from it.
 */
#include "script/script_store.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Chunks double up to one huge page: a small script takes a page or two, a
// large one fills whole huge pages, without a page fault every 4 KB.
constexpr std::size_t kLargestChunk = std::size_t{2} << 20;
constexpr std::size_t kAlignment = std::max(alignof(CStoredBlock), alignof(CStoredParameter));

std::uint32_t size32(std::size_t size) { return static_cast<std::uint32_t>(std::min<std::size_t>(size, UINT32_MAX)); }

}  // namespace

char* CScriptStore::room(std::size_t size, std::size_t alignment) {
  const auto misalignment = reinterpret_cast<std::uintptr_t>(next_) & (alignment - 1);
  // Padding that does not fit is skipped. keepBlock always asks for more than the padding, so the
  // next test then opens a new chunk.
  if (misalignment != 0 && static_cast<std::size_t>(limit_ - next_) >= alignment - misalignment)
    next_ += alignment - misalignment;
  if (static_cast<std::size_t>(limit_ - next_) < size) {
    // A request of 10000 bytes while nextChunkSize_ is 4096 gets a chunk of 10000, and the next
    // size becomes 8192. The tail of the old chunk stays unused.
    const std::size_t chunkSize = std::max(nextChunkSize_, size);
    nextChunkSize_ = std::min(nextChunkSize_ * 2, kLargestChunk);
    // The bytes are written before they are read.
    platform::CPages& chunk = chunks_.emplace_back(chunkSize, platform::EPageSize::Huge);
    if (!chunk) throw std::bad_alloc();
    next_ = reinterpret_cast<char*>(chunk.data());
    limit_ = next_ + chunkSize;
  }
  char* at = next_;
  next_ += size;
  return at;
}

const CScriptStore::CName& CScriptStore::intern(std::string_view name) {
  const auto found = nameIndex_.find(name);
  if (found != nameIndex_.end()) return *found->second;
  CName& kept = names_.emplace_back(CName{CStoredName{std::string(name), this}, CStoredBlock{nullptr, 0}});
  kept.bare.name = &kept.name;
  // The key must view the stored text, since the caller's `name` may not outlive the call.
  nameIndex_.emplace(kept.name.text, &kept);
  return kept;
}

void CScriptStore::shareSource(std::shared_ptr<const std::string> source) { source_ = std::move(source); }

std::string_view CScriptStore::keep(std::string_view text) {
  if (text.empty()) return {};
  if (source_) {
    // Compared as addresses: the text is either inside the source or not.
    const auto first = reinterpret_cast<std::uintptr_t>(source_->data());
    const auto at = reinterpret_cast<std::uintptr_t>(text.data());
    // Comparing with the bytes left after the offset avoids an overflowing sum.
    if (at >= first && at - first <= source_->size() && text.size() <= source_->size() - (at - first)) return text;
  }
  char* at = room(text.size(), 1);
  std::memcpy(at, text.data(), text.size());
  return {at, text.size()};
}

const CStoredBlock& CScriptStore::keepBlock(std::string_view name, std::span<const TTagEntry> written) {
  const CName& kept = intern(name);
  if (written.empty()) return kept.bare;
  static_assert(sizeof(CStoredBlock) % alignof(CStoredParameter) == 0);
  // Reserved for every written entry; repeated keys leave the end unused.
  char* at = room(sizeof(CStoredBlock) + written.size() * sizeof(CStoredParameter), kAlignment);
  auto* block = new (at) CStoredBlock{&kept.name, 0};
  auto* parameters = reinterpret_cast<CStoredParameter*>(block + 1);
  std::size_t count = 0;
  // Insertion into the sorted run: a tag has a handful of parameters, mostly
  // written in order already.
  for (const auto& [key, value] : written) {
    // Written b=1, a=2, b=3: a moves b up one slot, then the second b finds its equal at slot 1
    // and replaces the value, giving a=2, b=3 and a count of 2.
    std::size_t at = count;
    while (at > 0 && key < parameters[at - 1].key()) --at;
    if (at > 0 && parameters[at - 1].key() == key) {
      const std::string_view kept = keep(value);
      parameters[at - 1].valueData = kept.data();
      parameters[at - 1].valueSize = size32(kept.size());
      continue;
    }
    std::memmove(parameters + at + 1, parameters + at, (count - at) * sizeof(CStoredParameter));
    const std::string_view keptKey = keep(key);
    const std::string_view keptValue = keep(value);
    parameters[at] = CStoredParameter{keptKey.data(), keptValue.data(), size32(keptKey.size()), size32(keptValue.size())};
    ++count;
  }
  block->count = static_cast<std::uint32_t>(count);
  return *block;
}
