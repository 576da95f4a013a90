#pragma once
// A file factory whose files are pack-aware (CVelmoraPackFile).

#include "storage/file_factory.h"

class CVelmoraPackFileFactory : public CFileFactory {
 public:
  std::shared_ptr<CFile> create() override;
};
