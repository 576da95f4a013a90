/*
 * Moves a movie's byte position, answering true for offsets long cannot hold.
 */
#include "video/movie_source.h"

#include <limits>

bool CFileMovieSource::seekTo(int64_t offset) {
  if (offset < 0 || offset > std::numeric_limits<long>::max()) return true;
  return file_->seek(static_cast<long>(offset), CFile::kFromStart) != 0;
}
