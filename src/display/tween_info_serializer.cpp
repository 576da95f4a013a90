/*
 * Saves and restores one tween description through a single field walk that serves both
 * directions, so a field and its tag cannot differ between writing and reading.
 */
#include "display/tween_info_serializer.h"

#include <memory>

#include "display/effect_lists.h"
#include "storage/tagged_archive.h"

namespace {

// Both directions walk the fields in the record's order.
template <class TArchive, class TInfo>
void walk(TArchive&& visit, TInfo& info) {
  visit(5, info.param);
  visit(8, info.entire);
  visit(4, info.easing);
  visit(3, info.diff);
  visit(7, info.time);
  visit(6, info.delay);
  visit(9, info.randomdelay);
  visit(2, info.yoyo);
  visit(1, info.out);
}

}  // namespace

// The pointer form of any_cast gives null for an empty value or another type, so nothing is
// written before the refusal.
bool CTweenInfoSerializer::write(CTaggedArchive& archive, const std::any& value) {
  const CTweenInfo* info = std::any_cast<CTweenInfo>(&value);
  if (!info) return false;
  walk([&archive](std::uint32_t tag, const auto& field) { archive.write(tag, field); }, *info);
  return true;
}

bool CTweenInfoSerializer::read(CTaggedArchive& archive, std::any& value) {
  if (value.has_value() && value.type() != typeid(CTweenInfo)) return false;
  const CTaggedArchive::TTagTable& tags = archive.tagTable();
  // Every tag is checked before any field is read, and value is assigned last, so a refusal leaves
  // it untouched. The bound must match the highest tag in walk.
  for (std::uint32_t tag = 1; tag <= 9; ++tag) {
    if (tags.find(tag) == tags.end()) return false;
  }
  CTweenInfo info;
  walk([&archive](std::uint32_t tag, auto& field) { archive.read(tag, field); }, info);
  value = info;
  return true;
}

void CTweenInfoSerializer::registerOnce() {
  static const auto serializer = [] {
    auto made = std::make_shared<CTweenInfoSerializer>();
    ISerializerExtension::registerExtension(made);
    return made;
  }();
  (void)serializer;
}
