/*
 * Hands out a new plain CFile, not yet opened, on each call.
 */
#include "storage/file_factory.h"

std::shared_ptr<CFile> CFileFactory::create() { return std::make_shared<CFile>(); }
