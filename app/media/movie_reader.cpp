/*
 * Reads a movie through FFmpeg on a descriptor opened and checked here, states the facts of its
 * first video stream, and decodes that stream only to count pictures. `open` builds a `State`
 * whose `read` and `seek` callbacks feed the demuxer, probes the streams and fills the reader's
 * facts. `duration` only consults what probing left in the format context. `countPictures` uses up
 * the demuxer's position, so it does its work once per reader. Faults while counting return the
 * pictures counted so far with `finished` false, while cancellation returns an error.
 */
#include "app/media/movie_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/log.h>
}

namespace app::media {
namespace {

constexpr int kIoBufferBytes = 1 << 16;

// The log level belongs to the whole process, so it is set once, even when several threads open
// movies together.
void silenceLog() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

// The big-endian form of a container's little-endian codec tag.
uint32_t bigEndianTag(uint32_t tag) {
  // For 'avc1' the container's bytes read little-endian give 0x31637661. The lowest byte, 0x61,
  // moves to the top and the result is 0x61766331.
  return ((tag & 0xffu) << 24) | ((tag & 0xff00u) << 8) | ((tag >> 8) & 0xff00u) | (tag >> 24);
}

VideoCodec codecOf(AVCodecID id) {
  switch (id) {
    case AV_CODEC_ID_H264: return VideoCodec::h264;
    case AV_CODEC_ID_HEVC: return VideoCodec::h265;
    case AV_CODEC_ID_MPEG2VIDEO: return VideoCodec::mpeg2;
    case AV_CODEC_ID_PRORES: return VideoCodec::prores;
    // Any other codec is still counted when a decoder exists; `codecName` keeps its name.
    default: return VideoCodec::other;
  }
}

}  // namespace

// The file is read through our own I/O callbacks on the descriptor we checked, so FFmpeg never
// opens a path itself.
struct MovieReader::State {
  int fd = -1;
  int64_t size = 0;
  // The callbacks' own read position; `pread` leaves the descriptor's offset alone.
  int64_t at = 0;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  int stream = -1;
  // Set by the first count that gets past the cancellation check; later calls return 0 pictures,
  // not finished.
  bool counted = false;

  ~State() {
    // The demuxer goes first, because it still refers to `io`. With AVFMT_FLAG_CUSTOM_IO, closing
    // it leaves `io` to us.
    if (format) avformat_close_input(&format);
    if (io) {
      // Freed through the context, not through the pointer allocated in `open`, since FFmpeg may
      // have replaced the buffer meanwhile.
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
    if (fd >= 0) ::close(fd);
  }

  static int read(void* opaque, uint8_t* buffer, int size) {
    auto* s = static_cast<State*>(opaque);
    // The size taken at opening is the end, so reading does not start beyond it even if the file
    // has grown.
    if (s->at >= s->size) return AVERROR_EOF;
    for (;;) {
      const ssize_t n = ::pread(s->fd, buffer, static_cast<size_t>(size), s->at);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return AVERROR(errno);
      // The file became shorter than its size at opening: this is an end, not an error.
      if (n == 0) return AVERROR_EOF;
      s->at += n;
      // Fewer bytes than asked for is a valid answer; FFmpeg calls again for the rest.
      return static_cast<int>(n);
    }
  }
  static int64_t seek(void* opaque, int64_t offset, int whence) {
    auto* s = static_cast<State*>(opaque);
    int64_t to = 0;
    // AVSEEK_FORCE is only a hint added to `whence`, so it is masked out before the choice.
    switch (whence & ~AVSEEK_FORCE) {
      // A question about the size, which must not move the position.
      case AVSEEK_SIZE: return s->size;
      case SEEK_SET: to = offset; break;
      case SEEK_CUR: to = s->at + offset; break;
      case SEEK_END: to = s->size + offset; break;
      default: return AVERROR(EINVAL);
    }
    if (to < 0) return AVERROR(EINVAL);
    // A position past the end is accepted; the next `read` there answers end of file.
    s->at = to;
    return to;
  }
};

common::Error cancelled() { return common::Error("cancelled", common::ErrorKind::interrupted); }

MovieReader::MovieReader(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here, where `State` is complete, as the `unique_ptr` needs for deleting it.
MovieReader::~MovieReader() = default;

common::Result<std::unique_ptr<MovieReader>> MovieReader::open(const std::filesystem::path& path) {
  silenceLog();
  auto state = std::make_unique<State>();
  // Non-blocking, so that opening a FIFO returns at once; it is refused below.
  state->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (state->fd < 0) {
    // Saved at once, because building the message may change `errno`.
    const int e = errno;
    common::Error error = common::Error::from_errno(e, "opening " + path.string());
    error.kind = e == ENOENT ? common::ErrorKind::not_found : common::ErrorKind::io;
    return error;
  }
  struct stat st {};
  // Asks the descriptor, not the path, so the file checked is the file read even if the path is
  // replaced meanwhile.
  if (::fstat(state->fd, &st) != 0) {
    common::Error error = common::Error::from_errno(errno, "reading " + path.string());
    error.kind = common::ErrorKind::io;
    return error;
  }
  if (!S_ISREG(st.st_mode))
    return common::Error(path.string() + " is not a regular file", common::ErrorKind::wrong_type);
  state->size = st.st_size;

  // Must come from FFmpeg's allocator, which may free or replace this buffer itself.
  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
  if (!buffer) return common::Error("out of memory", common::ErrorKind::other);
  // The callbacks keep the raw `State` pointer. Moving the `unique_ptr` into the reader later does
  // not move the object, so the pointer stays valid.
  state->io = avio_alloc_context(buffer, kIoBufferBytes, 0, state.get(), &State::read, nullptr, &State::seek);
  if (!state->io) {
    // No context owns the buffer yet, so `~State` would not find it. From here on, every early
    // return leaves the cleanup to `~State`.
    av_free(buffer);
    return common::Error("out of memory", common::ErrorKind::other);
  }
  state->format = avformat_alloc_context();
  if (!state->format) return common::Error("out of memory", common::ErrorKind::other);
  state->format->pb = state->io;
  state->format->flags |= AVFMT_FLAG_CUSTOM_IO;
  if (avformat_open_input(&state->format, nullptr, nullptr, nullptr) < 0) {
    // avformat_open_input frees the context on failure.
    state->format = nullptr;
    return common::Error(path.string() + " is not a movie this computer reads", common::ErrorKind::invalid_data);
  }
  // Reads some packets to fill in codec parameters that the header alone may not give.
  if (avformat_find_stream_info(state->format, nullptr) < 0)
    return common::Error(path.string() + " is not a movie this computer reads", common::ErrorKind::invalid_data);

  auto reader = std::unique_ptr<MovieReader>(new MovieReader(std::move(state)));
  AVFormatContext* format = reader->state_->format;
  // Counts over all streams first, since the loop after this one stops at the first real video
  // stream.
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVCodecParameters* par = format->streams[i]->codecpar;
    if (par->codec_type == AVMEDIA_TYPE_AUDIO) ++reader->audioStreams_;
    if (par->codec_type == AVMEDIA_TYPE_VIDEO && !(format->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC))
      ++reader->videoStreams_;
  }
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVCodecParameters* par = format->streams[i]->codecpar;
    if (par->codec_type != AVMEDIA_TYPE_VIDEO) continue;
    // A cover picture is stored as a video stream, but is not the movie's picture.
    if (format->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC) continue;
    VideoFacts facts;
    facts.codec = codecOf(par->codec_id);
    facts.codecName = avcodec_get_name(par->codec_id);
    facts.codecTag = bigEndianTag(par->codec_tag);
    facts.profile = par->profile;
    facts.width = par->width;
    facts.height = par->height;
    if (par->extradata && par->extradata_size > 0)
      facts.extradata.assign(par->extradata, par->extradata + par->extradata_size);
    // Progressive and unknown field orders both give false.
    facts.interlaced = par->field_order == AV_FIELD_TT || par->field_order == AV_FIELD_BB ||
                       par->field_order == AV_FIELD_TB || par->field_order == AV_FIELD_BT;
    facts.listedSamples = std::max<int64_t>(0, format->streams[i]->nb_frames);
    reader->state_->stream = static_cast<int>(i);
    reader->video_ = std::move(facts);
    break;
  }
  return reader;
}

std::optional<StatedDuration> MovieReader::duration() const {
  const AVFormatContext* format = state_->format;
  if (state_->stream >= 0) {
    const AVStream* stream = format->streams[state_->stream];
    // Ticks are in the stream's own time base: 60 ticks of 1/30 give 2 seconds.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration >= 0 && stream->time_base.num > 0 &&
        stream->time_base.den > 0)
      return StatedDuration{stream->duration, stream->time_base.num, stream->time_base.den};
  }
  if (format->duration != AV_NOPTS_VALUE && format->duration >= 0)
    return StatedDuration{format->duration, 1, AV_TIME_BASE};
  return std::nullopt;
}

common::Result<PictureCount> MovieReader::countPictures(std::optional<int64_t> limit,
                                                        const app::CancellationToken& token, int64_t largestArea) {
  // Starts as 0 pictures, not finished, which is what the early returns below hand back.
  PictureCount count;
  // Checked before `counted` is set, so a call cancelled here does not use up the reader.
  if (token.cancelled()) return cancelled();
  if (!video_ || state_->counted) return count;
  state_->counted = true;
  const VideoFacts& facts = *video_;
  // Both edges and the area must fit. With the default area of 67,108,864, a picture of 16,384 x
  // 4,096 just passes and 16,384 x 4,097 does not.
  if (facts.width <= 0 || facts.height <= 0 || facts.width > kMaxPictureEdge || facts.height > kMaxPictureEdge ||
      int64_t{facts.width} * facts.height > largestArea)
    return count;

  AVFormatContext* format = state_->format;
  AVStream* stream = format->streams[state_->stream];
  const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!decoder) return count;
  // Frees the decoder's objects on every return path; the FFmpeg calls accept those still null.
  struct Owned {
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    ~Owned() {
      av_frame_free(&frame);
      av_packet_free(&packet);
      avcodec_free_context(&codec);
    }
  } owned;
  owned.codec = avcodec_alloc_context3(decoder);
  owned.packet = av_packet_alloc();
  owned.frame = av_frame_alloc();
  if (!owned.codec || !owned.packet || !owned.frame) return count;
  if (avcodec_parameters_to_context(owned.codec, stream->codecpar) < 0) return count;
  owned.codec->thread_count = 0;  // as many as the processors
  owned.codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  if (avcodec_open2(owned.codec, decoder, nullptr) < 0) return count;
  for (unsigned i = 0; i < format->nb_streams; ++i)
    format->streams[i]->discard = static_cast<int>(i) == state_->stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
  // The packets stream-info probing read stay queued in the demuxer and come first.

  int64_t packets = 0;
  bool cancelledNow = false;
  // Takes every picture the decoder has ready: 1 when reading is to end here (the limit, or
  // cancelled), else the decoder's last answer (EAGAIN, EOF or a fault).
  auto takeReady = [&]() -> int {
    for (;;) {
      const int r = avcodec_receive_frame(owned.codec, owned.frame);
      if (r < 0) return r;
      // Only the number matters, so the picture is released at once.
      av_frame_unref(owned.frame);
      ++count.pictures;
      // Tested before the token, so reaching the limit wins over a cancellation at the same
      // picture.
      if (limit && count.pictures >= *limit) return 1;
      if (count.pictures % 64 == 0 && token.cancelled()) {
        cancelledNow = true;
        return 1;
      }
    }
  };

  bool fault = false;
  for (;;) {
    if (token.cancelled()) return cancelled();
    const int r = av_read_frame(format, owned.packet);
    if (r == AVERROR_EOF) break;
    if (r < 0) {
      fault = true;
      break;
    }
    // Still needed with the discards above: packets queued while probing may belong to other
    // streams.
    if (owned.packet->stream_index != state_->stream) {
      av_packet_unref(owned.packet);
      continue;
    }
    ++packets;
    // A sample cut short by the end of the file is not decoded.
    const bool corrupt = (owned.packet->flags & AV_PKT_FLAG_CORRUPT) != 0;
    const int sent = corrupt ? AVERROR_INVALIDDATA : avcodec_send_packet(owned.codec, owned.packet);
    // The decoder keeps its own reference to what it needs, so the packet can be reused.
    av_packet_unref(owned.packet);
    // Every ready picture is taken after each packet, so the decoder never refuses one as full.
    if (sent < 0) {
      fault = true;
      break;
    }
    const int d = takeReady();
    // Comes before the limit check, because `takeReady` answers 1 for both.
    if (cancelledNow) return cancelled();
    if (d == 1) {
      count.finished = true;
      return count;
    }
    // EAGAIN is the normal answer here: the decoder wants another packet.
    if (d != AVERROR(EAGAIN)) {
      fault = true;
      break;
    }
  }
  // The pictures of the samples decoded so far are taken in every case, so that the count does
  // not depend on how many pictures the decoder's threads held when reading ended.
  if (avcodec_send_packet(owned.codec, nullptr) < 0) return count;
  // The null packet switched the decoder to draining, so it now gives out the pictures it held
  // back and then answers EOF.
  const int d = takeReady();
  if (cancelledNow) return cancelled();
  // A limit reached while draining counts as finished, even if reading ended on a fault.
  if (d == 1) {
    count.finished = true;
    return count;
  }
  if (fault || d != AVERROR_EOF) return count;
  // The demuxer ended before the samples the container lists: the file is cut.
  if (facts.listedSamples > 0 && packets < facts.listedSamples) return count;
  // Where the container lists no samples, the clean end of demuxer and decoder is enough.
  count.finished = true;
  return count;
}

}  // namespace app::media
