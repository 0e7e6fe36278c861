/*
 * Encodes pictures into a movie file, passing each through pixel conversion, encoder and muxer to
 * a descriptor that this code opened itself. create() builds that chain and writes the header,
 * append() pushes one picture through it, and finish() empties the encoder and completes the file.
 * One State owns every FFmpeg object and the descriptor, and its destructor cleans up after
 * whichever step was reached. Errors after the first conversion step latch, so a movie that failed
 * to encode accepts neither frames nor a finish.
 */
#include "app/base/media/encoded_movie.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "app/base/media/ffmpeg_library.h"
#include "platform/file_system.h"
#include "platform/unique_fd.h"

namespace app::media::detail {
namespace {

constexpr int kIoBufferBytes = 1 << 16;

// FFmpeg's functions; reached only through a movie that create() made after loading them.
const ffmpeg::Functions& ff() { return ffmpeg::functions(); }

// Keeps the system's error number when the code carries one: AVERROR(ENOSPC) is -28 on Linux and
// gives os_error 28. FFmpeg's own tag codes, such as AVERROR_EOF, unwrap to numbers far above 4096
// and leave os_error alone.
common::Error ffmpegError(int code, const std::string& what) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  ff().av_strerror(code, text, sizeof text);
  common::Error error(what + ": " + text, common::ErrorKind::io);
  if (code < 0 && AVUNERROR(code) > 0 && AVUNERROR(code) < 4096) error.os_error = AVUNERROR(code);
  return error;
}

// Reports either the whole size or an error, since write() may take only part of the data. A write
// of 0 bytes becomes EIO, as retrying it could loop for ever.
int writeBytes(void* opaque, uint8_t* data, int size) {
  const int fd = *static_cast<int*>(opaque);
  int done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, static_cast<size_t>(size - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? AVERROR(errno) : AVERROR(EIO);
    done += static_cast<int>(n);
  }
  return size;
}

int64_t seekBytes(void* opaque, int64_t offset, int whence) {
  const int fd = *static_cast<int*>(opaque);
  // A question about the file's size, which must not move the write position.
  if (whence == AVSEEK_SIZE) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 ? static_cast<int64_t>(status.st_size) : AVERROR(errno);
  }
  // AVSEEK_FORCE is FFmpeg's own flag and unknown to lseek(), so it is masked out of whence.
  const off_t at = ::lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(errno) : static_cast<int64_t>(at);
}

}  // namespace

struct EncodedMovie::State {
  EncodedMovieSpec spec;
  std::filesystem::path file;
  platform::FileSystem* fs = nullptr;
  platform::UniqueFd fd;
  // A copy of the number in fd, without ownership. FFmpeg holds its address as the callbacks'
  // opaque pointer, so State must stay where it is on the heap; moving the unique_ptr does not
  // disturb that.
  int rawFd = -1;
  bool created = false;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  SwsContext* scaler = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  int64_t frames = 0;
  bool finished = false;
  bool failed = false;
  bool completed = false;

  // Also runs for a half-built State, when create() returns early: the freeing functions called
  // without a check accept null.
  ~State() {
    ff().av_packet_free(&packet);
    ff().av_frame_free(&frame);
    ff().sws_freeContext(scaler);
    ff().avcodec_free_context(&codec);
    if (format != nullptr) ff().avformat_free_context(format);
    if (io != nullptr) {
      // Freeing the I/O context does not free its buffer. It is taken from the context because
      // libavformat may have replaced the one create() allocated.
      ff().av_freep(&io->buffer);
      ff().avio_context_free(&io);
    }
    fd.reset();
    // Ours since the exclusive create: a movie that did not complete never stays.
    if (created && !completed) ::unlink(file.c_str());
  }

  // Moves every packet the encoder has ready into the muxer. EAGAIN (it wants another frame) and
  // EOF (it was flushed) are both the normal end.
  common::Status drain() {
    for (;;) {
      const int received = ff().avcodec_receive_packet(codec, packet);
      if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return common::ok();
      if (received < 0) return ffmpegError(received, "encoding " + file.string());
      // The encoder counts in frames, the track in ticks. At 24000/1001 in a QuickTime movie,
      // frame 2 goes from 2 units of 1001/24000 to 2002 ticks of 1/24000.
      ff().av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      const int written = ff().av_interleaved_write_frame(format, packet);
      ff().av_packet_unref(packet);
      if (written < 0) return ffmpegError(written, "writing " + file.string());
    }
  }
};

EncodedMovie::EncodedMovie(std::unique_ptr<State> state) : state_(std::move(state)) {}
EncodedMovie::~EncodedMovie() = default;
int64_t EncodedMovie::frames() const { return state_->frames; }

common::Result<std::unique_ptr<EncodedMovie>> EncodedMovie::create(const std::filesystem::path& file,
                                                                   const EncodedMovieSpec& spec,
                                                                   platform::FileSystem& fs) {
  // Must precede every use of ff(), including the one in State's destructor.
  TRY_CTX(ffmpeg::load(), "writing " + file.string());
  const AVCodec* encoder = ff().avcodec_find_encoder_by_name(spec.encoder);
  if (encoder == nullptr)
    return common::Error(std::string("no encoder ") + spec.encoder + " in libavcodec", common::ErrorKind::unsupported);

  auto state = std::make_unique<State>();
  State& s = *state;
  s.spec = spec;
  s.file = file;
  s.fs = &fs;
  s.fd = TRY(fs.create_exclusive(file.string(), 0666));
  s.rawFd = s.fd.get();
  // Set only once the exclusive create has succeeded; otherwise the destructor would delete a file
  // that was there before.
  s.created = true;

  s.codec = ff().avcodec_alloc_context3(encoder);
  s.frame = ff().av_frame_alloc();
  s.packet = ff().av_packet_alloc();
  if (s.codec == nullptr || s.frame == nullptr || s.packet == nullptr)
    return common::Error("out of memory starting " + file.string(), common::ErrorKind::other);
  s.codec->width = spec.width;
  s.codec->height = spec.height;
  s.codec->pix_fmt = spec.pixelFormat;
  // One unit is one frame, so append() can use the frame's number as its timestamp.
  s.codec->time_base = AVRational{spec.rateDenominator, spec.rate};
  s.codec->framerate = AVRational{spec.rate, spec.rateDenominator};
  s.codec->color_range = AVCOL_RANGE_MPEG;
  s.codec->colorspace = AVCOL_SPC_BT709;
  s.codec->color_primaries = AVCOL_PRI_BT709;
  s.codec->color_trc = AVCOL_TRC_BT709;
  s.codec->sample_aspect_ratio = AVRational{1, 1};
  s.codec->thread_count = spec.threads;
  // Runs after the common fields are set, so it can override them, and before the encoder is
  // opened, when they take effect.
  if (spec.configure) spec.configure(*s.codec);

  int code = ff().avformat_alloc_output_context2(&s.format, nullptr, spec.muxer, nullptr);
  if (code < 0 || s.format == nullptr) return ffmpegError(code, "starting " + file.string());
  // The reason the muxer is chosen before the encoder opens: some containers keep the codec
  // headers once for the whole file, and the encoder has to know that when it is opened.
  if (s.format->oformat->flags & AVFMT_GLOBALHEADER) s.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

  AVDictionary* encoderOptions = nullptr;
  for (const auto& [name, value] : spec.options) ff().av_dict_set(&encoderOptions, name.c_str(), value.c_str(), 0);
  code = ff().avcodec_open2(s.codec, encoder, &encoderOptions);
  ff().av_dict_free(&encoderOptions);
  if (code < 0) return ffmpegError(code, std::string("opening the encoder ") + spec.encoder + " for " + file.string());

  s.stream = ff().avformat_new_stream(s.format, nullptr);
  if (s.stream == nullptr) return common::Error("out of memory starting " + file.string());
  // Only a request: writing the header may replace it, so drain() reads the stream's value afresh.
  s.stream->time_base = s.codec->time_base;
  s.stream->avg_frame_rate = s.codec->framerate;
  // Needs the opened encoder, which by then has filled in its headers and final parameters.
  code = ff().avcodec_parameters_from_context(s.stream->codecpar, s.codec);
  if (code < 0) return ffmpegError(code, "starting " + file.string());

  auto* buffer = static_cast<unsigned char*>(ff().av_malloc(kIoBufferBytes));
  if (buffer == nullptr) return common::Error("out of memory starting " + file.string());
  s.io = ff().avio_alloc_context(buffer, kIoBufferBytes, 1, &s.rawFd, nullptr, writeBytes, seekBytes);
  if (s.io == nullptr) {
    // The buffer is still ours when no context took it. From here on State's destructor frees
    // both.
    ff().av_free(buffer);
    return common::Error("out of memory starting " + file.string());
  }
  s.format->pb = s.io;
  // Tells libavformat that the I/O context is the caller's and not its to close.
  s.format->flags |= AVFMT_FLAG_CUSTOM_IO;

  AVDictionary* muxerOptions = nullptr;
  // The track's time scale is the frame rate's numerator (the muxer would otherwise raise it, to
  // 1/12800 for a QuickTime movie).
  ff().av_dict_set_int(&muxerOptions, "video_track_timescale", spec.rate, 0);
  code = ff().avformat_write_header(s.format, &muxerOptions);
  ff().av_dict_free(&muxerOptions);
  if (code < 0) return ffmpegError(code, "writing the header of " + file.string());

  s.frame->format = spec.pixelFormat;
  s.frame->width = spec.width;
  s.frame->height = spec.height;
  s.frame->color_range = AVCOL_RANGE_MPEG;
  s.frame->colorspace = AVCOL_SPC_BT709;
  // Format and size must be set first, as they decide the allocation. This one frame is reused for
  // every picture.
  code = ff().av_frame_get_buffer(s.frame, 0);
  if (code < 0) return ffmpegError(code, "starting " + file.string());
  s.scaler = ff().sws_getContext(spec.width, spec.height, AV_PIX_FMT_BGR0, spec.width, spec.height, spec.pixelFormat,
                            SWS_BICUBIC, nullptr, nullptr, nullptr);
  if (s.scaler == nullptr) return common::Error("no pixel conversion for " + file.string(), common::ErrorKind::unsupported);
  // Full-range RGB in, video-range BT.709 out.
  const int* bt709 = ff().sws_getCoefficients(SWS_CS_ITU709);
  // The last three values are neutral: brightness 0, and contrast and saturation 1.0 in 16.16
  // fixed point.
  ff().sws_setColorspaceDetails(s.scaler, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
  return std::unique_ptr<EncodedMovie>(new EncodedMovie(std::move(state)));
}

common::Status EncodedMovie::append(const uint8_t* pixels, int64_t stride) {
  State& s = *state_;
  if (s.finished || s.failed) return common::Error("the movie " + s.file.string() + " takes no more frames");
  // Four bytes a pixel, so a width of 1920 needs a stride of at least 7680. The upper limit is
  // there because libswscale takes strides as int. A refusal here does not mark the movie failed,
  // and the caller may append again.
  if (pixels == nullptr || stride < int64_t(s.spec.width) * 4 || stride > INT32_MAX)
    return common::Error("a frame of the wrong size for " + s.file.string(), common::ErrorKind::invalid_input);
  // The encoder may still hold the previous picture's buffer. This gives the frame a buffer of its
  // own in that case, so the conversion below cannot overwrite a picture waiting to be encoded.
  int code = ff().av_frame_make_writable(s.frame);
  if (code < 0) {
    s.failed = true;
    return ffmpegError(code, "encoding " + s.file.string());
  }
  const uint8_t* planes[1] = {pixels};
  const int strides[1] = {static_cast<int>(stride)};
  ff().sws_scale(s.scaler, planes, strides, 0, s.spec.height, s.frame->data, s.frame->linesize);
  s.frame->pts = s.frames;
  code = ff().avcodec_send_frame(s.codec, s.frame);
  if (code < 0) {
    s.failed = true;
    return ffmpegError(code, "encoding " + s.file.string());
  }
  // Counted once the encoder has accepted the frame, even if draining then fails. Draining after
  // each frame also leaves the encoder ready to accept the next.
  ++s.frames;
  if (auto drained = s.drain(); !drained.ok()) {
    s.failed = true;
    return drained;
  }
  return common::ok();
}

common::Status EncodedMovie::finish() {
  State& s = *state_;
  if (s.finished || s.failed) return common::Error("the movie " + s.file.string() + " cannot be finished");
  // Set before any work, so a finish that fails cannot be tried again. Every error return below
  // leaves completed false, and the destructor then removes the file.
  s.finished = true;
  // A null frame marks the end of input, and the encoder gives up the frames it was holding back.
  const int code = ff().avcodec_send_frame(s.codec, nullptr);
  if (code < 0) return ffmpegError(code, "encoding " + s.file.string());
  TRY(s.drain());
  const int trailer = ff().av_write_trailer(s.format);
  if (trailer < 0) return ffmpegError(trailer, "finishing " + s.file.string());
  ff().avio_flush(s.io);
  // Write errors stay recorded in the I/O context, so one from the final flush shows up only here.
  if (s.io->error < 0) return ffmpegError(s.io->error, "writing " + s.file.string());
  // On permanent storage before anything names the movie: a torn movie is worse than none.
  TRY_CTX(s.fs->full_flush(s.fd.get()), "flushing " + s.file.string());
  // Released first so that the destructor does not close the number a second time, and closed by
  // hand so that an error is reported.
  if (::close(s.fd.release()) != 0) return common::Error::from_errno(errno, "closing " + s.file.string());
  // A bare name such as clip.mp4 has no parent path; its folder is the current one.
  const std::filesystem::path folder = s.file.has_parent_path() ? s.file.parent_path() : std::filesystem::path(".");
  TRY(platform::sync_directory_where_possible(*s.fs, folder.string()));
  s.completed = true;
  return common::ok();
}

}  // namespace app::media::detail
