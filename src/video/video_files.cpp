/*
 * Finds the files a video command names and tries whether they would play. The check opens files
 * through the same two functions as the running command, then opens the movie or animation with
 * objects it drops again on return.
 */
#include "video/video_files.h"

#include "platform/movie_decoder.h"
#include "render/memory_surface.h"
#include "render/mja_player.h"
#include "storage/file.h"
#include "storage/pack_file_factory.h"
#include "video/movie_source.h"
#include "video/video_messages.h"

std::shared_ptr<CFile> openVideoFile(const std::string& name) {
  std::shared_ptr<CFile> file = CVelmoraPackFileFactory().create();
  // open answers true on failure.
  if (!file || name.empty() || file->open(name)) return nullptr;
  return file;
}

std::shared_ptr<CFile> openAnimationFile(const std::string& name) {
  std::shared_ptr<CFile> file = openVideoFile(name);
  // The exact name wins: "walk" is tried first, "walk.mja" only when that does not open.
  return file ? file : openVideoFile(name + ".mja");
}

std::string videoFileProblem(const std::string& name, bool layer) {
  std::shared_ptr<CFile> file = layer ? openAnimationFile(name) : openVideoFile(name);
  if (!file) return kVideoFileNotFoundMessage;
  if (layer) {
    CMja animation;
    if (animation.open(std::make_shared<CSurface>(), file, false)) return kVideoFileUnsupportedMessage;
    return {};
  }
  std::string reason;
  if (!platform::openMovie(std::make_unique<CFileMovieSource>(file), reason))
    return std::string(kVideoFileUnsupportedMessage) + " (" + reason + ")";
  return {};
}
