#pragma once
// The plain variable map: name (bytes, case-sensitive, byte order) → value.

#include <cstdint>
#include <map>
#include <string>

#include "script/variant.h"

class CVariables {
 public:
  using TMap = std::map<std::string, CVariant, std::less<>>;

  CVariables() = default;
  virtual ~CVariables() = default;
  CVariables(const CVariables&) = default;
  CVariables& operator=(const CVariables&) = default;
  CVariables(CVariables&&) = default;
  CVariables& operator=(CVariables&&) = default;

  // The stored value, or nullptr. Stays valid until that entry is removed.
  virtual CVariant* find(const std::string& name);
  // 0 / the empty text when the name is absent.
  virtual std::int32_t getInt(const std::string& name);
  virtual std::string getString(const std::string& name);
  // Create the entry when absent.
  virtual void setInt(const std::string& name, std::int32_t number);
  virtual void setString(const std::string& name, const std::string& text);
  // The empty name clears everything. An existing name is erased alone; a
  // name that does not exist erases every "name." member instead (an array
  // or record such as f.list.size, f.list.0, ...), so an existing f.list
  // shields its members.
  virtual void remove(const std::string& name);

  // The map itself, never a local scope.
  const TMap& variables() const { return variables_; }
  TMap& variables() { return variables_; }

 private:
  TMap variables_;
};
