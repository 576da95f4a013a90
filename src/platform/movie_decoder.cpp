/*
 * Decodes a movie with FFmpeg libraries opened at run time, pulling its bytes from an IMovieSource
 * through read and seek callbacks. openMovie gets the function table, then open() sets up the
 * container, the decoders and the sound resampler. After that the caller pulls: nextPicture and
 * readSound both go through decode(), which takes packets from one shared container and queues
 * those of the other stream. A picture passes from nextPicture (decoded, with its time) to
 * takePicture (made current) to convertPicture (scaled to BGRA). Internal bool results are true
 * for failure or the end.
 */
#include "platform/movie_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/shared_library.h"
#include "platform/sound_device.h"

namespace platform {
namespace {

// The FFmpeg libraries, opened the first time a movie is.
struct CMovieApi {
  // The table in movieApi fills these fields by position, so a new function must be added at the
  // same place in both lists.
  decltype(&avformat_alloc_context) formatAlloc;
  decltype(&avformat_open_input) openInput;
  decltype(&avformat_find_stream_info) findStreamInfo;
  decltype(&av_find_best_stream) findBestStream;
  decltype(&av_read_frame) readFrame;
  decltype(&avformat_close_input) closeInput;
  decltype(&avio_alloc_context) ioAlloc;
  decltype(&avio_context_free) ioFree;
  decltype(&avcodec_alloc_context3) codecAlloc;
  decltype(&avcodec_parameters_to_context) parametersToContext;
  decltype(&avcodec_open2) codecOpen;
  decltype(&avcodec_send_packet) sendPacket;
  decltype(&avcodec_receive_frame) receiveFrame;
  decltype(&avcodec_free_context) codecFree;
  decltype(&av_packet_alloc) packetAlloc;
  decltype(&av_packet_free) packetFree;
  decltype(&av_packet_unref) packetUnref;
  decltype(&av_packet_move_ref) packetMoveRef;
  decltype(&av_malloc) malloc;
  decltype(&av_freep) freep;
  decltype(&av_frame_alloc) frameAlloc;
  decltype(&av_frame_free) frameFree;
  decltype(&av_log_set_level) logSetLevel;
  decltype(&av_channel_layout_default) layoutDefault;
  decltype(&av_channel_layout_copy) layoutCopy;
  decltype(&av_channel_layout_uninit) layoutUninit;
  decltype(&av_strerror) errorText;
  decltype(&sws_getCachedContext) scaleContext;
  decltype(&sws_scale) scale;
  decltype(&sws_freeContext) scaleFree;
  decltype(&swr_alloc_set_opts2) resampleAlloc;
  decltype(&swr_init) resampleInit;
  decltype(&swr_convert) resample;
  decltype(&swr_free) resampleFree;
};

// The libraries and the table are static: they are set up on the first call, and later calls meet
// the same result. On failure the reason comes from the first incomplete library in the order of
// the loop.
const CMovieApi* movieApi(std::string& reason) {
  // The numbers in the names are ABI versions. They have to agree with the headers used to build,
  // because the code reads fields of FFmpeg structures directly.
  static CSharedLibrary util("libavutil.so.57", "movies");
  static CSharedLibrary codec("libavcodec.so.59", "movies");
  static CSharedLibrary format("libavformat.so.59", "movies");
  static CSharedLibrary scale("libswscale.so.6", "movies");
  static CSharedLibrary resample("libswresample.so.4", "movies");
  static const CMovieApi api = {
      VELMORA_LIBRARY_FUNCTION(format, avformat_alloc_context),
      VELMORA_LIBRARY_FUNCTION(format, avformat_open_input),
      VELMORA_LIBRARY_FUNCTION(format, avformat_find_stream_info),
      VELMORA_LIBRARY_FUNCTION(format, av_find_best_stream),
      VELMORA_LIBRARY_FUNCTION(format, av_read_frame),
      VELMORA_LIBRARY_FUNCTION(format, avformat_close_input),
      VELMORA_LIBRARY_FUNCTION(format, avio_alloc_context),
      VELMORA_LIBRARY_FUNCTION(format, avio_context_free),
      VELMORA_LIBRARY_FUNCTION(codec, avcodec_alloc_context3),
      VELMORA_LIBRARY_FUNCTION(codec, avcodec_parameters_to_context),
      VELMORA_LIBRARY_FUNCTION(codec, avcodec_open2),
      VELMORA_LIBRARY_FUNCTION(codec, avcodec_send_packet),
      VELMORA_LIBRARY_FUNCTION(codec, avcodec_receive_frame),
      VELMORA_LIBRARY_FUNCTION(codec, avcodec_free_context),
      VELMORA_LIBRARY_FUNCTION(codec, av_packet_alloc),
      VELMORA_LIBRARY_FUNCTION(codec, av_packet_free),
      VELMORA_LIBRARY_FUNCTION(codec, av_packet_unref),
      VELMORA_LIBRARY_FUNCTION(codec, av_packet_move_ref),
      VELMORA_LIBRARY_FUNCTION(util, av_malloc),
      VELMORA_LIBRARY_FUNCTION(util, av_freep),
      VELMORA_LIBRARY_FUNCTION(util, av_frame_alloc),
      VELMORA_LIBRARY_FUNCTION(util, av_frame_free),
      VELMORA_LIBRARY_FUNCTION(util, av_log_set_level),
      VELMORA_LIBRARY_FUNCTION(util, av_channel_layout_default),
      VELMORA_LIBRARY_FUNCTION(util, av_channel_layout_copy),
      VELMORA_LIBRARY_FUNCTION(util, av_channel_layout_uninit),
      VELMORA_LIBRARY_FUNCTION(util, av_strerror),
      VELMORA_LIBRARY_FUNCTION(scale, sws_getCachedContext),
      VELMORA_LIBRARY_FUNCTION(scale, sws_scale),
      VELMORA_LIBRARY_FUNCTION(scale, sws_freeContext),
      VELMORA_LIBRARY_FUNCTION(resample, swr_alloc_set_opts2),
      VELMORA_LIBRARY_FUNCTION(resample, swr_init),
      VELMORA_LIBRARY_FUNCTION(resample, swr_convert),
      VELMORA_LIBRARY_FUNCTION(resample, swr_free),
  };
  // Checked before the table is handed out or used, so no function is called from an incomplete
  // set.
  for (const CSharedLibrary* library : {&util, &codec, &format, &scale, &resample}) {
    if (!library->complete()) {
      reason = library->error();
      return nullptr;
    }
  }
  static const bool quiet = (api.logSetLevel(AV_LOG_QUIET), true);
  (void)quiet;
  return &api;
}

constexpr int kIoBufferSize = 64 * 1024;
// Packets read ahead for one stream while the other is wanted: a movie
// whose streams are this far apart is read as if the far one had ended.
constexpr size_t kMaxQueuedPackets = 2048;
// The most sound frames one resampling gives.
constexpr int64_t kMaxResampledFrames = 1 << 20;
// The longest silence put before a sound that begins after the picture.
constexpr double kMaxSoundLead = 10000.0;
// Decoding errors in a row after which a stream counts as ended.
constexpr int kMaxErrorsInARow = 64;

// FFmpeg expects AVERROR_EOF at the end, not a count of 0.
int readPacket(void* opaque, uint8_t* buffer, int size) {
  auto* source = static_cast<IMovieSource*>(opaque);
  const size_t got = source->read(buffer, static_cast<size_t>(size));
  return got == 0 ? AVERROR_EOF : static_cast<int>(got);
}

// Returns the new position, or -1 when the seek is refused. From position 4096, SEEK_CUR with
// offset -100 gives 3996; a target below 0 is refused before the source is asked.
int64_t seekSource(void* opaque, int64_t offset, int whence) {
  auto* source = static_cast<IMovieSource*>(opaque);
  // A question about the size, not a move: the position must stay as it is. The force bit masked
  // off below is a hint that may accompany any whence.
  if (whence & AVSEEK_SIZE) return source->size();
  int64_t target = offset;
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
      break;
    case SEEK_CUR:
      target += source->position();
      break;
    case SEEK_END: {
      const int64_t size = source->size();
      if (size < 0) return -1;
      target += size;
      break;
    }
    default:
      return -1;
  }
  if (target < 0 || source->seekTo(target)) return -1;
  return target;
}

// Owns the FFmpeg objects and the source. Three frames change roles by swapping pointers, so no
// picture data is copied: frame_ receives what either stream decodes, next_ holds the picture
// announced by nextPicture, picture_ the one convertPicture reads.
class CFfmpegMovie : public IMovieDecoder {
 public:
  CFfmpegMovie(const CMovieApi& api, std::unique_ptr<IMovieSource> source) : api_(api), source_(std::move(source)) {}
  ~CFfmpegMovie() override;

  bool open(std::string& reason);

  const MovieInfo& info() const override { return info_; }
  bool nextPicture(double& milliseconds) override;
  void takePicture() override;
  void convertPicture(uint8_t* pixels, int pitch, int width, int height) override;
  size_t readSound(int16_t* out, size_t frames) override;

 private:
  struct CStream {
    int index = -1;
    AVCodecContext* codec = nullptr;
    // Owned packets read from the container but not yet given to the decoder.
    std::deque<AVPacket*> packets;
    // Set when the end is sent to the decoder. Frames it still holds come out after that; the
    // first receive that yields none ends the stream.
    bool drained = false;  // the decoder was told the end and gave its last
    // Final: decode() returns at once, and takePacket discards further packets of this stream.
    bool ended = false;
    // Failures of receiving and sending count together; a frame received sets it back to 0.
    int errors = 0;
  };

  bool openStream(CStream& stream, AVMediaType type, std::string& reason);
  // The next packet of the stream, reading the container as far as needed;
  // null at the end.
  AVPacket* takePacket(CStream& stream);
  // The next decoded frame of the stream into frame_; true at its end.
  bool decode(CStream& stream);
  // The time of the frame just decoded from the stream (ms from the
  // container's start); NaN when it has none.
  double frameTime(const CStream& stream) const;
  void drop(std::deque<AVPacket*>& packets);

  const CMovieApi& api_;
  std::unique_ptr<IMovieSource> source_;
  AVFormatContext* format_ = nullptr;
  AVIOContext* io_ = nullptr;
  MovieInfo info_;
  CStream video_;
  CStream audio_;
  // Shared by both streams, and also set by a read error. Packets already queued are still handed
  // out.
  bool containerEnded_ = false;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVFrame* next_ = nullptr;     // decoded, waiting to be shown
  AVFrame* picture_ = nullptr;  // shown
  bool haveNext_ = false;
  bool havePicture_ = false;
  bool decodedAny_ = false;
  double lastPicture_ = 0;
  // Times count from the container's start (ms), where the earlier of the
  // two streams begins.
  double startTime_ = 0;
  bool soundBegun_ = false;
  size_t silentLead_ = 0;  // silent frames due before the sound's first
  SwsContext* scaler_ = nullptr;
  SwrContext* resampler_ = nullptr;
  std::vector<int16_t> pending_;  // resampled sound not yet delivered
  // Counts samples, not frames, so it moves in steps of kMixChannels.
  size_t pendingAt_ = 0;
};

// Also runs after an open() that failed half way, hence the tests for null. The container is
// closed before the I/O context it reads through, and source_ goes last, as a member, after the
// callbacks can no longer be called.
CFfmpegMovie::~CFfmpegMovie() {
  drop(video_.packets);
  drop(audio_.packets);
  if (video_.codec) api_.codecFree(&video_.codec);
  if (audio_.codec) api_.codecFree(&audio_.codec);
  if (packet_) api_.packetFree(&packet_);
  if (frame_) api_.frameFree(&frame_);
  if (picture_) api_.frameFree(&picture_);
  if (next_) api_.frameFree(&next_);
  if (scaler_) api_.scaleFree(scaler_);
  if (resampler_) api_.resampleFree(&resampler_);
  if (format_) api_.closeInput(&format_);
  if (io_) {
    api_.freep(&io_->buffer);  // the context may have replaced the buffer it was given
    api_.ioFree(&io_);
  }
}

void CFfmpegMovie::drop(std::deque<AVPacket*>& packets) {
  for (AVPacket*& packet : packets) api_.packetFree(&packet);
  packets.clear();
}

// May stop at any step and leave the object partly built; the caller then destroys it. A picture
// stream is required, a sound stream is not.
bool CFfmpegMovie::open(std::string& reason) {
  packet_ = api_.packetAlloc();
  frame_ = api_.frameAlloc();
  picture_ = api_.frameAlloc();
  next_ = api_.frameAlloc();
  auto* buffer = static_cast<uint8_t*>(api_.malloc(kIoBufferSize));
  if (!packet_ || !frame_ || !picture_ || !next_ || !buffer) {
    reason = "out of memory";
    return true;
  }
  io_ = api_.ioAlloc(buffer, kIoBufferSize, 0, source_.get(), readPacket, nullptr, seekSource);
  format_ = api_.formatAlloc();
  if (!io_ || !format_) {
    // Without an I/O context the buffer has no owner yet. If only the format context failed, the
    // destructor frees the buffer through io_.
    if (!io_) api_.freep(&buffer);
    reason = "out of memory";
    return true;
  }
  // Must be set before openInput, which gets no file name and reads through pb. The flag tells
  // FFmpeg that the I/O context belongs to the caller.
  format_->pb = io_;
  format_->flags |= AVFMT_FLAG_CUSTOM_IO;
  if (api_.openInput(&format_, nullptr, nullptr, nullptr) < 0) {
    // A failed open frees the format context.
    reason = "not a movie file";
    return true;
  }
  if (api_.findStreamInfo(format_, nullptr) < 0) {
    reason = "not a movie file";
    return true;
  }
  if (openStream(video_, AVMEDIA_TYPE_VIDEO, reason)) return true;
  std::string noSound;
  info_.hasSound = !openStream(audio_, AVMEDIA_TYPE_AUDIO, noSound);
  // openStream may fail after storing an index; with -1 takePacket no longer recognises packets of
  // that stream and drops them.
  if (!info_.hasSound) audio_.index = -1;
  const AVStream* stream = format_->streams[video_.index];
  info_.width = video_.codec->width;
  info_.height = video_.codec->height;
  if (info_.width <= 0 || info_.height <= 0) {
    reason = "the picture has no size";
    return true;
  }
  // The container's pixel shape goes before the codec's, and square pixels are assumed when
  // neither gives one. A 720 x 576 picture with pixels of 16:15 has the aspect 16/15 * 720 / 576 =
  // 1.333.
  AVRational pixel =
      stream->sample_aspect_ratio.num > 0 ? stream->sample_aspect_ratio : video_.codec->sample_aspect_ratio;
  const double pixelAspect = pixel.num > 0 && pixel.den > 0 ? static_cast<double>(pixel.num) / pixel.den : 1.0;
  info_.aspect = pixelAspect * info_.width / info_.height;
  // The average rate is preferred. 30000/1001 gives about 29.97; with no usable rate the result is
  // 0.
  const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
  info_.frameRate = rate.num > 0 && rate.den > 0 ? static_cast<double>(rate.num) / rate.den : 0.0;
  if (format_->start_time != AV_NOPTS_VALUE)
    startTime_ = static_cast<double>(format_->start_time) * 1000.0 / AV_TIME_BASE;
  if (format_->duration > 0) info_.duration = static_cast<double>(format_->duration) * 1000.0 / AV_TIME_BASE;
  if (info_.hasSound) {
    AVChannelLayout output{};
    api_.layoutDefault(&output, kMixChannels);
    AVChannelLayout input{};
    // Some streams tell only how many channels they have, or not even that. The resampler needs a
    // real layout, so the default one for that count is used, with at least one channel.
    if (audio_.codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || audio_.codec->ch_layout.nb_channels <= 0)
      api_.layoutDefault(&input, std::max(1, audio_.codec->ch_layout.nb_channels));
    else
      api_.layoutCopy(&input, &audio_.codec->ch_layout);
    const int failed = api_.resampleAlloc(&resampler_, &output, AV_SAMPLE_FMT_S16, kMixRate, &input,
                                          audio_.codec->sample_fmt, audio_.codec->sample_rate, 0, nullptr);
    api_.layoutUninit(&input);
    api_.layoutUninit(&output);
    if (failed < 0 || api_.resampleInit(resampler_) < 0) {
      // The picture plays without its sound.
      info_.hasSound = false;
      // Makes takePacket throw away the sound packets instead of queuing them for a reader that
      // will not come.
      audio_.ended = true;
    }
  }
  return false;
}

bool CFfmpegMovie::openStream(CStream& stream, AVMediaType type, std::string& reason) {
  const AVCodec* decoder = nullptr;
  // The two -1 leave the choice of stream to FFmpeg, which also returns a decoder for it.
  const int found = api_.findBestStream(format_, type, -1, -1, &decoder, 0);
  if (found == AVERROR_STREAM_NOT_FOUND) {
    reason = type == AVMEDIA_TYPE_VIDEO ? "the file has no picture stream" : "no sound";
    return true;
  }
  if (found < 0 || !decoder) {
    reason = type == AVMEDIA_TYPE_VIDEO ? "no decoder reads the movie's picture codec" : "no sound decoder";
    return true;
  }
  stream.index = found;
  stream.codec = api_.codecAlloc(decoder);
  if (!stream.codec || api_.parametersToContext(stream.codec, format_->streams[found]->codecpar) < 0) {
    reason = "out of memory";
    return true;
  }
  stream.codec->thread_count = 2;
  // Packet times are in units of the stream's time base, which the decoder does not learn from the
  // codec parameters.
  stream.codec->pkt_timebase = format_->streams[found]->time_base;
  if (api_.codecOpen(stream.codec, decoder, nullptr) < 0) {
    reason = "the movie's codec cannot be decoded";
    return true;
  }
  return false;
}

// The caller owns the packet returned. While sound is wanted, picture packets met on the way go to
// video_.packets, and the other way round, so neither stream loses its place.
AVPacket* CFfmpegMovie::takePacket(CStream& stream) {
  while (stream.packets.empty() && !containerEnded_) {
    if (api_.readFrame(format_, packet_) < 0) {
      containerEnded_ = true;
      break;
    }
    CStream* owner = packet_->stream_index == video_.index   ? &video_
                     : packet_->stream_index == audio_.index ? &audio_
                                                             : nullptr;
    // The wanted stream's queue is empty inside this loop, so the limit can only affect the other
    // one. It keeps memory bounded when the streams lie far apart.
    if (!owner || owner->ended || owner->packets.size() >= kMaxQueuedPackets) {
      api_.packetUnref(packet_);
      continue;
    }
    AVPacket* kept = api_.packetAlloc();
    if (!kept) {
      api_.packetUnref(packet_);
      containerEnded_ = true;
      break;
    }
    // Moves the data and leaves packet_ blank for the next read, so no unref is needed here.
    api_.packetMoveRef(kept, packet_);
    owner->packets.push_back(kept);
  }
  if (stream.packets.empty()) return nullptr;
  AVPacket* next = stream.packets.front();
  stream.packets.pop_front();
  return next;
}

// Asks for a frame first and sends a packet only when none comes, since one packet may give
// several frames or none. The frame stays in frame_ until the next decode of either stream, so
// callers must use it or swap it away before then.
bool CFfmpegMovie::decode(CStream& stream) {
  while (!stream.ended) {
    const int received = api_.receiveFrame(stream.codec, frame_);
    if (received >= 0) {
      stream.errors = 0;
      return false;
    }
    // Once the end has been sent, any failure to receive is final; there is nothing left to send.
    if (received == AVERROR_EOF || stream.drained) {
      stream.ended = true;
      break;
    }
    // EAGAIN just means that more input is needed. Other errors are tolerated so that a damaged
    // stretch can be skipped: 64 in a row pass, the 65th ends the stream.
    if (received != AVERROR(EAGAIN) && ++stream.errors > kMaxErrorsInARow) {
      stream.ended = true;
      break;
    }
    AVPacket* packet = takePacket(stream);
    if (!packet) {
      // Tells the decoder the end; it gives what it still holds.
      api_.sendPacket(stream.codec, nullptr);
      stream.drained = true;
      continue;
    }
    const int sent = api_.sendPacket(stream.codec, packet);
    // The decoder keeps its own reference to the data, so the packet is freed whether or not it
    // was accepted.
    api_.packetFree(&packet);
    if (sent < 0 && sent != AVERROR(EAGAIN) && ++stream.errors > kMaxErrorsInARow) stream.ended = true;
  }
  // Packets still queued for an ended stream will not be decoded.
  drop(stream.packets);
  return true;
}

// Gives the picture's time without showing it, so the caller can wait or skip. Calling again
// before takePicture replaces the waiting picture; the current one is untouched.
bool CFfmpegMovie::nextPicture(double& milliseconds) {
  if (decode(video_)) return true;
  // Read before the swap below, because frameTime looks at frame_.
  const double stamp = frameTime(video_);
  if (std::isnan(stamp)) {
    // Without times, pictures follow each other at the nominal rate.
    milliseconds = decodedAny_ ? lastPicture_ + info_.pictureTime() : 0.0;
  } else {
    milliseconds = stamp;
  }
  lastPicture_ = milliseconds;
  decodedAny_ = true;
  std::swap(next_, frame_);
  haveNext_ = true;
  return false;
}

double CFfmpegMovie::frameTime(const CStream& stream) const {
  int64_t stamp = frame_->best_effort_timestamp;
  if (stamp == AV_NOPTS_VALUE) stamp = frame_->pts;
  if (stamp == AV_NOPTS_VALUE) return std::nan("");
  const AVRational base = format_->streams[stream.index]->time_base;
  // With a time base of 1/90000, a stamp of 90000 is 1000 ms; if the container starts at 500 ms
  // the result is 500. A frame before the start gets a negative time.
  return 1000.0 * static_cast<double>(stamp) * base.num / base.den - startTime_;
}

void CFfmpegMovie::takePicture() {
  if (!haveNext_) return;
  // The old picture's frame becomes next_ and is reused by a later decode.
  std::swap(picture_, next_);
  haveNext_ = false;
  havePicture_ = true;
}

void CFfmpegMovie::convertPicture(uint8_t* pixels, int pitch, int width, int height) {
  if (!havePicture_ || width <= 0 || height <= 0) return;
  // The scaler is kept while sizes and format stay the same, and replaced by FFmpeg when one of
  // them changes.
  scaler_ = api_.scaleContext(scaler_, picture_->width, picture_->height, static_cast<AVPixelFormat>(picture_->format),
                              width, height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!scaler_) return;
  uint8_t* planes[4] = {pixels, nullptr, nullptr, nullptr};
  int pitches[4] = {pitch, 0, 0, 0};
  api_.scale(scaler_, picture_->data, picture_->linesize, 0, picture_->height, planes, pitches);
}

// A frame is kMixChannels interleaved samples. Each turn serves the silent lead, then resampled
// sound, and decodes more only when both are used up. Fewer frames than asked means that the sound
// has ended.
size_t CFfmpegMovie::readSound(int16_t* out, size_t frames) {
  if (!info_.hasSound) return 0;
  size_t delivered = 0;
  while (delivered < frames) {
    // Comes before the pending sound because the first decode below fills both, and the silence
    // has to be heard first.
    if (silentLead_ > 0) {
      const size_t count = std::min(frames - delivered, silentLead_);
      std::memset(out + delivered * kMixChannels, 0, count * kMixChannels * sizeof(int16_t));
      silentLead_ -= count;
      delivered += count;
      continue;
    }
    if (pendingAt_ < pending_.size()) {
      const size_t count = std::min(frames - delivered, (pending_.size() - pendingAt_) / kMixChannels);
      std::memcpy(out + delivered * kMixChannels, pending_.data() + pendingAt_, count * kMixChannels * sizeof(int16_t));
      pendingAt_ += count * kMixChannels;
      delivered += count;
      continue;
    }
    pending_.clear();
    pendingAt_ = 0;
    const uint8_t* const* input = nullptr;
    int inputFrames = 0;
    // Once the stream has ended, what the resampler still holds.
    const bool ended = decode(audio_);
    if (!ended) {
      input = const_cast<const uint8_t* const*>(frame_->extended_data);
      inputFrames = frame_->nb_samples;
      if (!soundBegun_) {
        // A sound that begins after the picture is preceded by silence.
        soundBegun_ = true;
        const double lead = frameTime(audio_);
        // A lead of 250 ms becomes a quarter of kMixRate in frames. A frame without a time gives
        // NaN, which fails the comparison and adds no silence.
        if (lead > 0) silentLead_ = static_cast<size_t>(std::min(lead, kMaxSoundLead) * kMixRate / 1000.0);
      }
    }
    // What the resampler cannot give at once it keeps for the next call.
    const int room = static_cast<int>(std::min<int64_t>(
        int64_t{inputFrames} * kMixRate / std::max(1, audio_.codec->sample_rate) + 256, kMaxResampledFrames));
    pending_.resize(static_cast<size_t>(room) * kMixChannels);
    uint8_t* target = reinterpret_cast<uint8_t*>(pending_.data());
    // After the end the input is null with 0 frames, which makes the resampler give out its
    // remainder.
    const int made = api_.resample(resampler_, &target, room, const_cast<const uint8_t**>(input), inputFrames);
    pending_.resize(made > 0 ? static_cast<size_t>(made) * kMixChannels : 0);
    // A failed or empty conversion before the end just leads to the next frame; after the end it
    // means that the resampler is empty.
    if (ended && made <= 0) break;
  }
  return delivered;
}

}  // namespace

// Takes over the source, which is destroyed with the movie or on failure. The movie keeps a
// reference to the function table, which is static and so outlives this call.
std::unique_ptr<IMovieDecoder> openMovie(std::unique_ptr<IMovieSource> source, std::string& reason) {
  const CMovieApi* api = movieApi(reason);
  if (!api || !source) return nullptr;
  auto movie = std::make_unique<CFfmpegMovie>(*api, std::move(source));
  if (movie->open(reason)) return nullptr;
  return movie;
}

}  // namespace platform
