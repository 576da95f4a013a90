#pragma once
// Writes and reads a CTweenInfo held by a dynamically typed value (std::any)
// inside a tagged archive, each field under its own tag: param 5, entire 8
// (byte), easing 4, diff 3, time 7, delay 6, randomdelay 9 (byte), yoyo 2,
// out 1 (byte). A value of another type, or data without these tags, is
// left to other extensions. Main thread only.

#include "storage/serializer_extension.h"

class CTweenInfoSerializer final : public ISerializerExtension {
 public:
  [[nodiscard]] bool write(CTaggedArchive& archive, const std::any& value) override;
  [[nodiscard]] bool read(CTaggedArchive& archive, std::any& value) override;

  // Adds one to the process-wide list unless one is there already.
  static void registerOnce();
};
