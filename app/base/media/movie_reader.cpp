#include "app/base/media/movie_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "app/base/media/ffmpeg_library.h"

namespace app::media {
namespace {

constexpr int kIoBufferBytes = 1 << 16;

// FFmpeg's functions; reached only through a reader that open() made after loading them.
const ffmpeg::Functions& ff() { return ffmpeg::functions(); }

// The big-endian form of a container's little-endian codec tag.
uint32_t bigEndianTag(uint32_t tag) {
  return ((tag & 0xffu) << 24) | ((tag & 0xff00u) << 8) | ((tag >> 8) & 0xff00u) | (tag >> 24);
}

VideoCodec codecOf(AVCodecID id) {
  switch (id) {
    case AV_CODEC_ID_H264: return VideoCodec::h264;
    case AV_CODEC_ID_HEVC: return VideoCodec::h265;
    case AV_CODEC_ID_MPEG2VIDEO: return VideoCodec::mpeg2;
    case AV_CODEC_ID_PRORES: return VideoCodec::prores;
    default: return VideoCodec::other;
  }
}

// The display matrix's turn, as ffmpeg's own tools apply it: the angle rounded to quarter
// turns, and a mirror when the matrix's determinant is negative.
void turnOf(const AVStream* stream, VideoFacts& facts) {
  size_t size = 0;
  const uint8_t* data = ff().av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
  if (data == nullptr || size < 9 * sizeof(int32_t)) return;
  int32_t matrix[9];
  std::memcpy(matrix, data, sizeof matrix);
  const double angle = -ff().av_display_rotation_get(matrix);  // clockwise
  if (!std::isfinite(angle)) return;
  facts.mirrored = double(matrix[0]) * matrix[4] - double(matrix[1]) * matrix[3] < 0;
  const double quarters = angle / 90.0;
  const double nearest = std::round(quarters);
  if (std::fabs(quarters - nearest) > 1.0 / 90.0) return;
  facts.quarterTurns = static_cast<int>(((static_cast<int64_t>(nearest) % 4) + 4) % 4);
}

// Turns a BGRX picture clockwise by quarter turns, after mirroring it left to right.
ShownPicture turned(ShownPicture picture, int quarterTurns, bool mirrored) {
  const auto pixel = [](const ShownPicture& p, int x, int y) {
    uint32_t v;
    std::memcpy(&v, p.pixels.data() + (size_t(y) * p.width + x) * 4, 4);
    return v;
  };
  if (mirrored) {
    ShownPicture out{picture.width, picture.height, std::vector<uint8_t>(picture.pixels.size())};
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x) {
        const uint32_t v = pixel(picture, picture.width - 1 - x, y);
        std::memcpy(out.pixels.data() + (size_t(y) * out.width + x) * 4, &v, 4);
      }
    picture = std::move(out);
  }
  if (quarterTurns == 0) return picture;
  const bool across = quarterTurns % 2 == 1;
  ShownPicture out{across ? picture.height : picture.width, across ? picture.width : picture.height,
                   std::vector<uint8_t>(picture.pixels.size())};
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      int sx = x, sy = y;
      switch (quarterTurns) {
        case 1: sx = y, sy = picture.height - 1 - x; break;                       // clockwise
        case 2: sx = picture.width - 1 - x, sy = picture.height - 1 - y; break;   // upside down
        default: sx = picture.width - 1 - y, sy = x; break;                       // anticlockwise
      }
      const uint32_t v = pixel(picture, sx, sy);
      std::memcpy(out.pixels.data() + (size_t(y) * out.width + x) * 4, &v, 4);
    }
  return out;
}

bool withinLimits(int64_t width, int64_t height, int64_t largestArea = kMaxPictureSide * kMaxPictureSide) {
  return width > 0 && height > 0 && width <= kMaxPictureEdge && height <= kMaxPictureEdge &&
         width * height <= largestArea;
}

}  // namespace

// The file is read through our own I/O callbacks on the descriptor we checked, so FFmpeg never
// opens a path itself.
struct MovieReader::State {
  int fd = -1;
  int64_t size = 0;
  int64_t at = 0;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  int stream = -1;
  bool counted = false;

  ~State() {
    if (format) ff().avformat_close_input(&format);
    if (io) {
      ff().av_freep(&io->buffer);
      ff().avio_context_free(&io);
    }
    if (fd >= 0) ::close(fd);
  }

  static int read(void* opaque, uint8_t* buffer, int size) {
    auto* s = static_cast<State*>(opaque);
    if (s->at >= s->size) return AVERROR_EOF;
    for (;;) {
      const ssize_t n = ::pread(s->fd, buffer, static_cast<size_t>(size), s->at);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return AVERROR(errno);
      if (n == 0) return AVERROR_EOF;
      s->at += n;
      return static_cast<int>(n);
    }
  }
  static int64_t seek(void* opaque, int64_t offset, int whence) {
    auto* s = static_cast<State*>(opaque);
    int64_t to = 0;
    switch (whence & ~AVSEEK_FORCE) {
      case AVSEEK_SIZE: return s->size;
      case SEEK_SET: to = offset; break;
      case SEEK_CUR: to = s->at + offset; break;
      case SEEK_END: to = s->size + offset; break;
      default: return AVERROR(EINVAL);
    }
    if (to < 0) return AVERROR(EINVAL);
    s->at = to;
    return to;
  }
};

common::Error cancelled() { return common::Error("cancelled", common::ErrorKind::interrupted); }

MovieReader::MovieReader(std::unique_ptr<State> state) : state_(std::move(state)) {}
MovieReader::~MovieReader() = default;

common::Result<std::unique_ptr<MovieReader>> MovieReader::open(const std::filesystem::path& path) {
  // Non-blocking, so that opening a FIFO returns at once; it is refused below.
  platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd.valid()) {
    const int e = errno;
    common::Error error = common::Error::from_errno(e, "opening " + path.string());
    error.kind = e == ENOENT ? common::ErrorKind::not_found : common::ErrorKind::io;
    return error;
  }
  return open(std::move(fd), path.string());
}

common::Result<std::unique_ptr<MovieReader>> MovieReader::open(platform::UniqueFd file, const std::string& name) {
  TRY_CTX(ffmpeg::load(), "reading " + name);
  auto state = std::make_unique<State>();
  state->fd = file.release();
  struct stat st {};
  if (::fstat(state->fd, &st) != 0) {
    common::Error error = common::Error::from_errno(errno, "reading " + name);
    error.kind = common::ErrorKind::io;
    return error;
  }
  if (!S_ISREG(st.st_mode)) return common::Error(name + " is not a regular file", common::ErrorKind::wrong_type);
  state->size = st.st_size;

  auto* buffer = static_cast<uint8_t*>(ff().av_malloc(kIoBufferBytes));
  if (!buffer) return common::Error("out of memory", common::ErrorKind::other);
  state->io = ff().avio_alloc_context(buffer, kIoBufferBytes, 0, state.get(), &State::read, nullptr, &State::seek);
  if (!state->io) {
    ff().av_free(buffer);
    return common::Error("out of memory", common::ErrorKind::other);
  }
  state->format = ff().avformat_alloc_context();
  if (!state->format) return common::Error("out of memory", common::ErrorKind::other);
  state->format->pb = state->io;
  state->format->flags |= AVFMT_FLAG_CUSTOM_IO;
  if (ff().avformat_open_input(&state->format, nullptr, nullptr, nullptr) < 0) {
    // avformat_open_input frees the context on failure.
    state->format = nullptr;
    return common::Error(name + " is not a movie this computer reads", common::ErrorKind::invalid_data);
  }
  if (ff().avformat_find_stream_info(state->format, nullptr) < 0)
    return common::Error(name + " is not a movie this computer reads", common::ErrorKind::invalid_data);

  auto reader = std::unique_ptr<MovieReader>(new MovieReader(std::move(state)));
  AVFormatContext* format = reader->state_->format;
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVCodecParameters* par = format->streams[i]->codecpar;
    if (par->codec_type == AVMEDIA_TYPE_AUDIO) ++reader->audioStreams_;
    if (par->codec_type == AVMEDIA_TYPE_VIDEO && !(format->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC))
      ++reader->videoStreams_;
  }
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVCodecParameters* par = format->streams[i]->codecpar;
    if (par->codec_type != AVMEDIA_TYPE_VIDEO) continue;
    if (format->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC) continue;
    VideoFacts facts;
    facts.codec = codecOf(par->codec_id);
    facts.codecName = ff().avcodec_get_name(par->codec_id);
    facts.codecTag = bigEndianTag(par->codec_tag);
    facts.profile = par->profile;
    facts.width = par->width;
    facts.height = par->height;
    if (par->extradata && par->extradata_size > 0)
      facts.extradata.assign(par->extradata, par->extradata + par->extradata_size);
    facts.interlaced = par->field_order == AV_FIELD_TT || par->field_order == AV_FIELD_BB ||
                       par->field_order == AV_FIELD_TB || par->field_order == AV_FIELD_BT;
    facts.listedSamples = std::max<int64_t>(0, format->streams[i]->nb_frames);
    turnOf(format->streams[i], facts);
    const AVRational aspect = par->sample_aspect_ratio;
    if (aspect.num > 0 && aspect.den > 0) facts.pixelAspect = std::clamp(av_q2d(aspect), 0.01, 100.0);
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
  PictureCount count;
  if (token.cancelled()) return cancelled();
  if (!video_ || state_->counted) return count;
  state_->counted = true;
  const VideoFacts& facts = *video_;
  if (!withinLimits(facts.width, facts.height, largestArea)) return count;

  AVFormatContext* format = state_->format;
  AVStream* stream = format->streams[state_->stream];
  const AVCodec* decoder = ff().avcodec_find_decoder(stream->codecpar->codec_id);
  if (!decoder) return count;
  struct Owned {
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    ~Owned() {
      ff().av_frame_free(&frame);
      ff().av_packet_free(&packet);
      ff().avcodec_free_context(&codec);
    }
  } owned;
  owned.codec = ff().avcodec_alloc_context3(decoder);
  owned.packet = ff().av_packet_alloc();
  owned.frame = ff().av_frame_alloc();
  if (!owned.codec || !owned.packet || !owned.frame) return count;
  if (ff().avcodec_parameters_to_context(owned.codec, stream->codecpar) < 0) return count;
  owned.codec->thread_count = 0;  // as many as the processors
  owned.codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  if (ff().avcodec_open2(owned.codec, decoder, nullptr) < 0) return count;
  for (unsigned i = 0; i < format->nb_streams; ++i)
    format->streams[i]->discard = static_cast<int>(i) == state_->stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
  // The packets stream-info probing read stay queued in the demuxer and come first.

  int64_t packets = 0;
  bool cancelledNow = false;
  // Takes every picture the decoder has ready: 1 when reading is to end here (the limit, or
  // cancelled), else the decoder's last answer (EAGAIN, EOF or a fault).
  auto takeReady = [&]() -> int {
    for (;;) {
      const int r = ff().avcodec_receive_frame(owned.codec, owned.frame);
      if (r < 0) return r;
      ff().av_frame_unref(owned.frame);
      ++count.pictures;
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
    const int r = ff().av_read_frame(format, owned.packet);
    if (r == AVERROR_EOF) break;
    if (r < 0) {
      fault = true;
      break;
    }
    if (owned.packet->stream_index != state_->stream) {
      ff().av_packet_unref(owned.packet);
      continue;
    }
    ++packets;
    // A sample cut short by the end of the file is not decoded.
    const bool corrupt = (owned.packet->flags & AV_PKT_FLAG_CORRUPT) != 0;
    const int sent = corrupt ? AVERROR_INVALIDDATA : ff().avcodec_send_packet(owned.codec, owned.packet);
    ff().av_packet_unref(owned.packet);
    // Every ready picture is taken after each packet, so the decoder never refuses one as full.
    if (sent < 0) {
      fault = true;
      break;
    }
    const int d = takeReady();
    if (cancelledNow) return cancelled();
    if (d == 1) {
      count.finished = true;
      return count;
    }
    if (d != AVERROR(EAGAIN)) {
      fault = true;
      break;
    }
  }
  // The pictures of the samples decoded so far are taken in every case, so that the count does
  // not depend on how many pictures the decoder's threads held when reading ended.
  if (ff().avcodec_send_packet(owned.codec, nullptr) < 0) return count;
  const int d = takeReady();
  if (cancelledNow) return cancelled();
  if (d == 1) {
    count.finished = true;
    return count;
  }
  if (fault || d != AVERROR_EOF) return count;
  // The demuxer ended before the samples the container lists: the file is cut.
  if (facts.listedSamples > 0 && packets < facts.listedSamples) return count;
  count.finished = true;
  return count;
}

}  // namespace app::media

namespace app::media {

common::Result<std::vector<std::optional<ShownPicture>>> MovieReader::shownPictures(
    std::span<const int64_t> timesMs, int maximumSide, const app::CancellationToken& token) {
  std::vector<std::optional<ShownPicture>> taken(timesMs.size());
  if (token.cancelled()) return cancelled();
  if (!video_ || state_->counted || timesMs.empty() || maximumSide < 1) return taken;
  state_->counted = true;
  const VideoFacts& facts = *video_;
  if (!withinLimits(facts.width, facts.height)) return taken;

  AVFormatContext* format = state_->format;
  AVStream* stream = format->streams[state_->stream];
  const AVCodec* decoder = ff().avcodec_find_decoder(stream->codecpar->codec_id);
  if (!decoder) return taken;
  struct Owned {
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    ~Owned() {
      ff().sws_freeContext(scaler);
      ff().av_frame_free(&frame);
      ff().av_packet_free(&packet);
      ff().avcodec_free_context(&codec);
    }
  } owned;
  owned.codec = ff().avcodec_alloc_context3(decoder);
  owned.packet = ff().av_packet_alloc();
  owned.frame = ff().av_frame_alloc();
  if (!owned.codec || !owned.packet || !owned.frame) return taken;
  if (ff().avcodec_parameters_to_context(owned.codec, stream->codecpar) < 0) return taken;
  // Frame threads would each hold a decoded picture of their own; slices share the one.
  owned.codec->thread_count = 0;
  owned.codec->thread_type = FF_THREAD_SLICE;
  if (ff().avcodec_open2(owned.codec, decoder, nullptr) < 0) return taken;
  for (unsigned i = 0; i < format->nb_streams; ++i)
    format->streams[i]->discard = static_cast<int>(i) == state_->stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;

  const AVRational clock = stream->time_base;
  const AVRational milliseconds{1, 1000};
  // -1, 0 or 1 as the stream time `t` is before, at or after time `k` of the list.
  const auto against = [&](int64_t t, size_t k) { return ff().av_compare_ts(t, clock, timesMs[k], milliseconds); };
  size_t next = 0;  // the first time not yet settled

  // The decoded picture scaled and turned; nothing when it is beyond the limits or the scaler fails.
  const auto shown = [&](const AVFrame* frame) -> std::optional<ShownPicture> {
    if (!withinLimits(frame->width, frame->height)) return std::nullopt;
    const double wide = frame->width * facts.pixelAspect;
    const double scale = std::min({1.0, maximumSide / wide, double(maximumSide) / frame->height});
    const int width = std::max(1, static_cast<int>(std::lround(wide * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(frame->height * scale)));
    owned.scaler = ff().sws_getCachedContext(owned.scaler, frame->width, frame->height,
                                        static_cast<AVPixelFormat>(frame->format), width, height, AV_PIX_FMT_BGR0,
                                        SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (owned.scaler == nullptr) return std::nullopt;
    // The picture's own colour matrix and range, as a player reads them (swscale would take
    // BT.601 video range for every picture otherwise); refused harmlessly for RGB pictures.
    const int matrix = frame->colorspace == AVCOL_SPC_UNSPECIFIED || frame->colorspace == AVCOL_SPC_RGB
                           ? SWS_CS_DEFAULT
                           : static_cast<int>(frame->colorspace);
    (void)ff().sws_setColorspaceDetails(owned.scaler, ff().sws_getCoefficients(matrix), frame->color_range == AVCOL_RANGE_JPEG,
                                   ff().sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    ShownPicture picture{width, height, std::vector<uint8_t>(size_t(width) * height * 4)};
    uint8_t* planes[4] = {picture.pixels.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {width * 4, 0, 0, 0};
    if (ff().sws_scale(owned.scaler, frame->data, frame->linesize, 0, frame->height, planes, strides) != height)
      return std::nullopt;
    return turned(std::move(picture), facts.quarterTurns, facts.mirrored);
  };

  // A picture whose end is not known yet: it covers the times before the next picture's.
  struct Held {
    int64_t start = 0;
    std::optional<ShownPicture> picture;
  };
  std::optional<Held> held;
  // Settles the times before `end` (none: every time left) that `held` covers from its start.
  const auto settleHeld = [&](std::optional<int64_t> end) {
    for (; next < timesMs.size() && (!end || against(*end, next) > 0); ++next)
      if (against(held->start, next) <= 0 && held->picture) taken[next] = held->picture;
    held.reset();
  };

  // Takes one decoded picture; false when every time is settled.
  const auto take = [&](const AVFrame* frame) -> bool {
    const int64_t start = frame->best_effort_timestamp;
    if (start == AV_NOPTS_VALUE) return next < timesMs.size();
    if (held) settleHeld(start);
    while (next < timesMs.size() && against(start, next) > 0) ++next;  // no picture covers it
    if (next == timesMs.size()) return false;
    const int64_t duration = frame->pkt_duration;
    if (duration > 0 && start <= INT64_MAX - duration) {
      const int64_t end = start + duration;
      if (against(end, next) <= 0) return true;  // ends before the next time
      const std::optional<ShownPicture> picture = shown(frame);
      for (; next < timesMs.size() && against(end, next) > 0; ++next) taken[next] = picture;
      return next < timesMs.size();
    }
    held = Held{start, shown(frame)};
    return true;
  };

  // Every ready picture; the decoder's last answer (EAGAIN, EOF or a fault), 1 when every time
  // is settled, 2 when cancelled.
  const auto takeReady = [&]() -> int {
    for (;;) {
      if (token.cancelled()) return 2;
      const int r = ff().avcodec_receive_frame(owned.codec, owned.frame);
      if (r < 0) return r;
      const bool more = take(owned.frame);
      ff().av_frame_unref(owned.frame);
      if (!more) return 1;
    }
  };

  bool ended = false;  // the demuxer reached the stream's end with the decoder sound
  for (;;) {
    if (token.cancelled()) return cancelled();
    const int r = ff().av_read_frame(format, owned.packet);
    if (r == AVERROR_EOF) {
      ended = true;
      break;
    }
    if (r < 0) break;
    if (owned.packet->stream_index != state_->stream) {
      ff().av_packet_unref(owned.packet);
      continue;
    }
    const bool corrupt = (owned.packet->flags & AV_PKT_FLAG_CORRUPT) != 0;
    const int sent = corrupt ? AVERROR_INVALIDDATA : ff().avcodec_send_packet(owned.codec, owned.packet);
    ff().av_packet_unref(owned.packet);
    if (sent < 0) break;
    const int d = takeReady();
    if (d == 2) return cancelled();
    if (d == 1) return taken;
    if (d != AVERROR(EAGAIN)) break;
  }
  // The pictures of the samples decoded so far are taken in every case.
  if (ff().avcodec_send_packet(owned.codec, nullptr) >= 0) {
    const int d = takeReady();
    if (d == 2) return cancelled();
    if (d == 1) return taken;
  }
  if (held) {
    // The last picture runs to the stream's end when that is known, else on.
    std::optional<int64_t> end;
    if (ended && stream->duration > 0 && stream->duration != AV_NOPTS_VALUE) {
      const int64_t first = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
      if (first <= INT64_MAX - stream->duration) end = first + stream->duration;
    }
    settleHeld(end);
  }
  return taken;
}

}  // namespace app::media
