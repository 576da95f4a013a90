#pragma once
// Writers and readers for dynamically typed values (std::any) in tagged
// archives. Extensions live in one process-wide list in registration order;
// a value is written by the first extension that accepts it and read back by
// the first one whose read accepts the nested archive. Main thread only.

#include <any>
#include <memory>
#include <vector>

class CTaggedArchive;

class ISerializerExtension {
 public:
  virtual ~ISerializerExtension() = default;
  // Writes `value` into `archive` when this extension handles its type;
  // returns whether it did.
  [[nodiscard]] virtual bool write(CTaggedArchive& archive, const std::any& value) = 0;
  // Reads a value from `archive` into `value` when the data is of this
  // extension's kind; returns whether it did.
  [[nodiscard]] virtual bool read(CTaggedArchive& archive, std::any& value) = 0;

  static void registerExtension(std::shared_ptr<ISerializerExtension> extension);
  static void unregisterExtension(const ISerializerExtension* extension);
  // A snapshot of the list, in registration order.
  static std::vector<std::shared_ptr<ISerializerExtension>> extensions();
};
