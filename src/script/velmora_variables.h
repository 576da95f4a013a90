#pragma once
// The engine's one variable store and evaluator. The first two characters
// of a name decide where it persists: "g." in saveg.dat (a change marks the
// globals dirty), "s." in system.dat, "t." nowhere, anything else in save
// slots.
//
// Calls of subroutines and macros push a local scope; lookups ask the top
// scope first (never deeper ones), while writes always go to the store's
// own map (a macro's arguments are written into the top scope directly,
// through topScope()). Main thread only.

#include <cstdint>
#include <list>
#include <map>
#include <string>

#include "script/compute.h"
#include "storage/serializable.h"

class CTaggedArchive;

class CVelmoraVariables : public CCompute, public ISerializable {
 public:
  using TTextMap = std::map<std::string, std::string>;

  CVelmoraVariables() = default;
  ~CVelmoraVariables() override = default;
  CVelmoraVariables(CVelmoraVariables&&) = default;
  CVelmoraVariables& operator=(CVelmoraVariables&&) = default;

  // The top scope's value when it has the name, else the own map's.
  CVariant* find(const std::string& name) override;
  std::int32_t getInt(const std::string& name) override;
  std::string getString(const std::string& name) override;
  // Own map only. Storing what a variable already holds changes nothing
  // (its stored form stays); otherwise a "g." name marks the globals dirty.
  void setInt(const std::string& name, std::int32_t number) override;
  void setString(const std::string& name, const std::string& text) override;

  void pushScope();
  void popScope();
  // The newest local scope, nullptr outside calls.
  CVelmoraVariables* topScope() { return scopes_.empty() ? nullptr : &scopes_.back(); }
  std::size_t scopeCount() const { return scopes_.size(); }

  bool isDirty() const { return globalsDirty_; }
  void setDirty(bool dirty) { globalsDirty_ = dirty; }

  // Every own variable whose name begins with `prefix`, as text, written as
  // a text map under `tag`.
  void exportPrefix(CTaggedArchive& archive, const std::string& prefix, std::uint32_t tag) const;
  // Reads such a map from `tag` and stores every entry as text (setString,
  // so a changed "g." name marks the globals dirty); nothing is cleared.
  void importMap(CTaggedArchive& archive, std::uint32_t tag);
  // Every own variable as text.
  void exportAll(TTextMap& map) const;

  // Save-slot form: tag 1 the quote characters, tag 2 the own variables
  // whose names begin with none of "g.", "s.", "t." (as text), tag 3 the
  // scopes. Reading replaces the scopes and adds the variables as text.
  void serialize(CTaggedArchive& archive) const override;
  void deserialize(CTaggedArchive& archive) override;

 private:
  std::list<CVelmoraVariables> scopes_;
  bool globalsDirty_ = false;
};
