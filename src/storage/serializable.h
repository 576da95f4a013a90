#pragma once
// An object that saves its fields into a tagged archive and loads them back.
// Each field goes under its own small stream tag, so that a reader tolerates
// fields that were added or removed since the data was written: a field
// whose tag is absent keeps the value it was initialised with.

class CTaggedArchive;

class ISerializable {
 public:
  virtual ~ISerializable() = default;
  virtual void serialize(CTaggedArchive& archive) const = 0;
  virtual void deserialize(CTaggedArchive& archive) = 0;
};
