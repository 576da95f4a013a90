#pragma once
// Creates unopened file objects, so that code which opens files can be handed
// the kind of file it should use (plain, or pack-aware: CVelmoraPackFileFactory).

#include <memory>

#include "storage/file.h"

class CFileFactory {
 public:
  virtual ~CFileFactory() = default;
  virtual std::shared_ptr<CFile> create();
};
