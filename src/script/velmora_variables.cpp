/*
 * Looks script variables up in the newest local scope and then in the store's own map, and turns
 * both into archive form and back. The setters work on the own map alone, so a subroutine's locals
 * hide a variable from lookups but not from writes. Loaded values pass through setString like
 * script writes, and so follow the same change check and dirty marking. Values are saved as text,
 * so a number comes back from an archive as a string.
 */
#include "script/velmora_variables.h"

#include <set>

#include "storage/tagged_archive.h"

namespace {

constexpr std::uint32_t kTagQuotes = 1;
constexpr std::uint32_t kTagVariables = 2;
constexpr std::uint32_t kTagScopes = 3;

bool isGlobalName(const std::string& name) { return name.size() >= 2 && name[0] == 'g' && name[1] == '.'; }

// Save slots keep every variable that neither global file keeps and that is
// not temporary ("t.").
bool belongsInSlot(const std::string& name) {
  // "" and "x" have no prefix and are kept. "a.b" and "t.x" both reach the last test, which keeps
  // the first and drops the second.
  if (name.size() < 2 || name[1] != '.') return true;
  return name[0] != 'g' && name[0] != 's' && name[0] != 't';
}

// One scope as the save form holds it. Scopes never have scopes of their
// own, so their (always empty) scope list is not read back: a hostile file
// cannot nest them without bound.
class CScopeForm : public ISerializable {
 public:
  void serialize(CTaggedArchive& archive) const override { scope.serialize(archive); }
  void deserialize(CTaggedArchive& archive) override {
    std::set<std::uint8_t> quotes;
    archive.read(kTagQuotes, quotes);
    scope.setQuoteCharacters(quotes);
    scope.importMap(archive, kTagVariables);
  }
  CVelmoraVariables scope;
};

}  // namespace

CVariant* CVelmoraVariables::find(const std::string& name) {
  // The qualified calls search one own map each and do not re-enter this override.
  if (!scopes_.empty())
    if (CVariant* local = scopes_.back().CVariables::find(name)) return local;
  return CVariables::find(name);
}

std::int32_t CVelmoraVariables::getInt(const std::string& name) {
  const CVariant* value = find(name);
  return value ? value->getInt() : 0;
}

std::string CVelmoraVariables::getString(const std::string& name) {
  const CVariant* value = find(name);
  return value ? value->getString() : std::string();
}

void CVelmoraVariables::setInt(const std::string& name, std::int32_t number) {
  // Compared with the own map, not through find(): a local that happens to hold the same number
  // must not suppress the write.
  const CVariant* existing = CVariables::find(name);
  if (existing && existing->equalsInt(number)) return;
  if (isGlobalName(name)) globalsDirty_ = true;
  CVariables::setInt(name, number);
}

void CVelmoraVariables::setString(const std::string& name, const std::string& text) {
  const CVariant* existing = CVariables::find(name);
  if (existing && existing->getString() == text) return;
  if (isGlobalName(name)) globalsDirty_ = true;
  CVariables::setString(name, text);
}

void CVelmoraVariables::pushScope() {
  CVelmoraVariables& scope = scopes_.emplace_back();
  scope.setEncoding(getEncoding());
}

void CVelmoraVariables::popScope() {
  if (!scopes_.empty()) scopes_.pop_back();
}

void CVelmoraVariables::exportPrefix(CTaggedArchive& archive, const std::string& prefix, std::uint32_t tag) const {
  TTextMap map;
  // In sorted order the names that share a prefix lie together: for "g." the walk starts at the
  // first "g." name and ends at a name such as "ga".
  for (auto entry = variables().lower_bound(prefix);
       entry != variables().end() && entry->first.compare(0, prefix.size(), prefix) == 0; ++entry)
    map.emplace_hint(map.end(), entry->first, entry->second.getString());
  archive.write(tag, map);
}

void CVelmoraVariables::importMap(CTaggedArchive& archive, std::uint32_t tag) {
  TTextMap map;
  archive.read(tag, map);
  for (const auto& [name, value] : map) setString(name, value);
}

void CVelmoraVariables::exportAll(TTextMap& map) const {
  for (const auto& [name, value] : variables()) map[name] = value.getString();
}

void CVelmoraVariables::serialize(CTaggedArchive& archive) const {
  archive.write(kTagQuotes, quoteCharacters());
  TTextMap map;
  for (const auto& [name, value] : variables())
    if (belongsInSlot(name)) map.emplace_hint(map.end(), name, value.getString());
  archive.write(kTagVariables, map);
  archive.write(kTagScopes, scopes_);
}

void CVelmoraVariables::deserialize(CTaggedArchive& archive) {
  std::set<std::uint8_t> quotes = quoteCharacters();
  archive.read(kTagQuotes, quotes);
  setQuoteCharacters(quotes);
  importMap(archive, kTagVariables);
  // The saved scopes are read completely before the present ones are cleared.
  std::list<CScopeForm> scopes;
  archive.read(kTagScopes, scopes);
  scopes_.clear();
  for (CScopeForm& form : scopes) {
    // The encoding is not in the saved form, so the scope takes the store's, as in pushScope.
    form.scope.setEncoding(getEncoding());
    scopes_.push_back(std::move(form.scope));
  }
}
