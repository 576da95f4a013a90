#pragma once
// Sizes in display units (pixels). Header-only: surfaces derive from it too.

class ISize {
 public:
  virtual ~ISize() = default;
  virtual int getWidth() const = 0;
  virtual int getHeight() const = 0;
};
