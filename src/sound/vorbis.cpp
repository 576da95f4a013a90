/*
 * Decodes Ogg Vorbis from a copy of the file held in memory, through libvorbisfile loaded at run
 * time. openStream() reads the bytes, opens the decoder over them and checks the layout;
 * readStream() then delivers 16-bit samples. The four memory functions serve as the library's file
 * access and share the read position in memory_. The opening methods return true on failure.
 */
#include "sound/vorbis.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/shared_library.h"
#include "storage/file.h"

namespace {

size_t memoryRead(void* out, size_t size, size_t count, void* source) {
  auto* memory = static_cast<CVorbisMemory*>(source);
  if (size == 0) return 0;
  const size_t left = memory->bytes.size() - memory->position;
  // Like fread, this counts whole items: with 10 bytes left and a size of 4 it copies 8 bytes and
  // returns 2.
  const size_t items = std::min(count, left / size);
  std::memcpy(out, memory->bytes.data() + memory->position, items * size);
  memory->position += items * size;
  return items;
}

int memorySeek(void* source, ogg_int64_t offset, int origin) {
  auto* memory = static_cast<CVorbisMemory*>(source);
  const auto size = static_cast<ogg_int64_t>(memory->bytes.size());
  ogg_int64_t base = 0;
  if (origin == SEEK_CUR) base = static_cast<ogg_int64_t>(memory->position);
  else if (origin == SEEK_END) base = size;
  else if (origin != SEEK_SET) return -1;
  const ogg_int64_t target = base + offset;
  // The position just past the last byte is allowed, as the library seeks to the end to learn the
  // length. A refused seek leaves the position alone.
  if (target < 0 || target > size) return -1;
  memory->position = static_cast<size_t>(target);
  return 0;
}

// The bytes belong to the CVorbis object, so closing releases nothing and the decoder can be
// opened over them again.
int memoryClose(void*) { return 0; }

long memoryTell(void* source) {
  auto* memory = static_cast<CVorbisMemory*>(source);
  return static_cast<long>(memory->position);
}

// libvorbisfile, opened the first time an Ogg Vorbis sound is decoded.
struct CVorbisApi {
  decltype(&ov_open_callbacks) open;
  decltype(&ov_clear) clear;
  decltype(&ov_info) info;
  decltype(&ov_pcm_total) pcmTotal;
  decltype(&ov_read) read;
  decltype(&ov_streams) streams;
};

const CVorbisApi* vorbisApi() {
  static platform::CSharedLibrary library("libvorbisfile.so.3", "Ogg sounds");
  static const CVorbisApi api = {VELMORA_LIBRARY_FUNCTION(library, ov_open_callbacks),
                                 VELMORA_LIBRARY_FUNCTION(library, ov_clear), VELMORA_LIBRARY_FUNCTION(library, ov_info),
                                 VELMORA_LIBRARY_FUNCTION(library, ov_pcm_total),
                                 VELMORA_LIBRARY_FUNCTION(library, ov_read),
                                 VELMORA_LIBRARY_FUNCTION(library, ov_streams)};
  // Both statics are set up once per process, so a library found incomplete stays unavailable for
  // later calls too.
  return library.complete() ? &api : nullptr;
}

}  // namespace

CVorbis::CVorbis(TSoundFileOpener opener) : CSoundDecoder(std::move(opener)) {}

CVorbis::~CVorbis() { closeDecoder(); }

void CVorbis::closeDecoder() {
  if (decoder_) {
    // vorbisApi() cannot be null here, because decoder_ is set only after an open through it
    // succeeded.
    vorbisApi()->clear(decoder_.get());
    decoder_.reset();
  }
}

bool CVorbis::openDecoder() {
  closeDecoder();
  memory_.position = 0;
  const CVorbisApi* api = vorbisApi();
  if (!api) return true;
  auto decoder = std::make_unique<OggVorbis_File>();
  const ov_callbacks callbacks{memoryRead, memorySeek, memoryClose, memoryTell};
  if (api->open(&memory_, decoder.get(), nullptr, 0, callbacks) != 0) return true;
  // The structure lives on the heap, so this move leaves its address unchanged and pointers the
  // library keeps into it remain valid.
  decoder_ = std::move(decoder);
  return false;
}

bool CVorbis::openStream(std::shared_ptr<CFile> file) {
  closeDecoder();
  const long size = file->getSize();
  if (size <= 0) return true;
  memory_.bytes.resize(static_cast<size_t>(size));
  // The decoder opens last because it reads the headers from the bytes just loaded.
  if (file->seek(0, CFile::kFromStart) != 0 || file->read(memory_.bytes.data(), memory_.bytes.size()) != memory_.bytes.size() ||
      openDecoder()) {
    closeDecoder();
    memory_.bytes.clear();
    memory_.bytes.shrink_to_fit();
    return true;
  }
  const vorbis_info* info = vorbisApi()->info(decoder_.get(), -1);
  const ogg_int64_t frames = vorbisApi()->pcmTotal(decoder_.get(), -1);
  // The byte total must fit in 32 bits: for stereo, at 4 bytes a frame, the limit is 1073741823
  // frames. A negative frame count is the library's error code.
  if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0 ||
      info->rate > std::numeric_limits<int>::max() || frames < 0 ||
      frames > static_cast<ogg_int64_t>(std::numeric_limits<uint32_t>::max() / (info->channels * 2)) ||
      linksDiffer(*info)) {
    closeDecoder();
    return true;
  }
  sampleRate_ = static_cast<int>(info->rate);
  channels_ = info->channels;
  totalBytes_ = static_cast<uint32_t>(frames * info->channels * 2);
  return false;
}

long CVorbis::readStream(unsigned char* buffer, size_t bytes) {
  if (!decoder_) return -1;
  size_t done = 0;
  int holes = 0;
  while (done < bytes) {
    int section = 0;
    const int request = static_cast<int>(std::min<size_t>(bytes - done, 1 << 16));
    // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples, matching the two bytes
    // per sample in totalBytes_.
    const long got = vorbisApi()->read(decoder_.get(), reinterpret_cast<char*>(buffer + done), request, 0, 2, 1, &section);
    if (got == 0) break;
    // Up to 63 gaps are skipped in one call; the 64th counts as an error, so a badly damaged
    // stream cannot hold the loop.
    if (got == OV_HOLE && ++holes < 64) continue;  // a gap in the stream: carry on after it
    // Data read before an error is delivered first as a short count; -1 is returned when there is
    // none.
    if (got < 0) return done > 0 ? static_cast<long>(done) : -1;
    // A stream whose layout changes midway would play as noise.
    const vorbis_info* info = vorbisApi()->info(decoder_.get(), section);
    if (!info || info->channels != channels_ || info->rate != sampleRate_) return done > 0 ? static_cast<long>(done) : -1;
    done += static_cast<size_t>(got);
  }
  return static_cast<long>(done);
}

bool CVorbis::linksDiffer(const vorbis_info& first) const {
  const long links = vorbisApi()->streams(decoder_.get());
  // A chained Ogg file can change its layout from link to link, but the device buffer has one
  // format, so later links are compared with the first.
  for (long link = 1; link < links; ++link) {
    const vorbis_info* info = vorbisApi()->info(decoder_.get(), static_cast<int>(link));
    if (!info || info->channels != first.channels || info->rate != first.rate) return true;
  }
  return false;
}

void CVorbis::rewindStream() {
  // Rewinding opens a fresh decoder over the bytes in memory, without touching the file. If that
  // fails, decoder_ stays empty and readStream() returns -1.
  if (decoder_ || !memory_.bytes.empty()) openDecoder();
}

// The new decoder shares the opener but has its own bytes and position, and no stream open yet.
std::unique_ptr<CSoundDecoder> CVorbis::another() const { return std::make_unique<CVorbis>(opener()); }
