#pragma once
// The process-wide configuration store: every value decided at start-up
// (command line, program paths, system.ini keys) under a fixed text key.
// Written during start-up only, read by every subsystem afterwards; main
// thread only.

#include <cstdint>
#include <map>
#include <string>
#include <variant>

class CDynamicVariables {
 public:
  using TextMap = std::map<std::string, std::string>;

  // The one instance, created on first use; destroy() ends it at shutdown.
  static CDynamicVariables& instance();
  static void destroy();

  void setBool(const std::string& key, bool value);
  void setInt(const std::string& key, int32_t value);
  void setString(const std::string& key, const std::string& value);
  void setMap(const std::string& key, const TextMap& value);

  // Absent keys, and keys stored under another type, read as false, 0, the
  // empty text or the empty map.
  bool getBool(const std::string& key) const;
  int32_t getInt(const std::string& key) const;
  std::string getString(const std::string& key) const;
  TextMap getMap(const std::string& key) const;

  bool has(const std::string& key) const { return values_.count(key) != 0; }

 private:
  using Value = std::variant<bool, int32_t, std::string, TextMap>;
  template <typename T>
  T get(const std::string& key) const;

  std::map<std::string, Value> values_;
};
