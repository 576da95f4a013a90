/*
 * Supplies unopened pack-aware files to code that knows only CFileFactory.
 */
#include "storage/pack_file_factory.h"

#include "storage/pack_file.h"

std::shared_ptr<CFile> CVelmoraPackFileFactory::create() { return std::make_shared<CVelmoraPackFile>(); }
