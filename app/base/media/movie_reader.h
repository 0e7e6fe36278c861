// Reading movies through FFmpeg's libraries: open a regular file (nothing else is opened, so a
// FIFO or a device never blocks), learn its first video stream, and decode its pictures to
// count them (no pixel conversion, the decoder's own threads on) or to take the pictures shown
// at given times, turned and scaled down. FFmpeg's log stays silent.
//
// Damaged, cut or hostile files are normal input here: every fault of the demuxer or the
// decoder ends reading with what was counted so far, never an exception.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/base/core/task_token.h"
#include "common/result.h"
#include "platform/unique_fd.h"

namespace app::media {

// Pictures wider or taller than this, or larger in area than kMaxPictureSide squared, are not
// decoded: their decoder's working set is out of proportion with any recording we rebuild.
inline constexpr int32_t kMaxPictureEdge = 16'384;
inline constexpr int64_t kMaxPictureSide = 8'192;

enum class VideoCodec { h264, h265, mpeg2, prores, other };

// The first video stream of a movie, as its container states it.
struct VideoFacts {
  VideoCodec codec = VideoCodec::other;
  std::string codecName;  // FFmpeg's short name ("h264", "prores", ...)
  // The container's codec tag as a big-endian four-character code ('avc1' = 0x61766331); 0
  // where the container gives none (MXF).
  uint32_t codecTag = 0;
  int profile = -99;  // FFmpeg's profile number, -99 when unknown
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> extradata;  // the decoder configuration (an avcC or hvcC record in MP4/QuickTime)
  bool interlaced = false;         // the stated field order is tt, bb, tb or bt
  // Samples the container lists for the stream; 0 when it lists none.
  int64_t listedSamples = 0;
  // How the track's display matrix turns its pictures: clockwise quarter turns (0 to 3), after
  // a mirror image left to right when the matrix mirrors. Other angles count as no turn.
  int quarterTurns = 0;
  bool mirrored = false;
  // The width of a pixel against its height, as the stream states it (1 when it states none).
  double pixelAspect = 1.0;
};

// A picture as it is shown: 8-bit BGRX pixels (a QImage of Format_RGB32 on this platform), rows
// width * 4 bytes apart.
struct ShownPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

// A length of time as the container states it: ticks of numerator / denominator seconds.
struct StatedDuration {
  int64_t ticks = 0;
  int64_t numerator = 1;
  int64_t denominator = 1;
};

struct PictureCount {
  int64_t pictures = 0;
  // The demuxer read every listed sample up to its end and the decoder drained without an
  // error, or reading stopped at the limit.
  bool finished = false;
};

class MovieReader {
 public:
  // Opens `path` when it is a regular file and FFmpeg recognises a container in it. Fails with
  // not_found, wrong_type (not a regular file) or invalid_data (no container it can read).
  static common::Result<std::unique_ptr<MovieReader>> open(const std::filesystem::path& path);
  // The same for a file the caller opened and checked; `name` is only for messages. Fails with
  // wrong_type when it is not a regular file.
  static common::Result<std::unique_ptr<MovieReader>> open(platform::UniqueFd file, const std::string& name);
  ~MovieReader();
  MovieReader(const MovieReader&) = delete;
  MovieReader& operator=(const MovieReader&) = delete;

  // The first video stream's facts; none when the file has no video stream.
  const std::optional<VideoFacts>& video() const { return video_; }
  // How many streams of pictures (attached cover pictures left out) and of sound the file has.
  int videoStreams() const { return videoStreams_; }
  int audioStreams() const { return audioStreams_; }
  // The first video stream's duration as its track states it, else the container's (in
  // microseconds); none when neither is stated.
  std::optional<StatedDuration> duration() const;

  // Decodes the first video stream from the start, counting pictures, up to `limit` pictures
  // when given. The token is read before every packet and whenever the count is a multiple of
  // 64 (0 included); cancelled, it fails with ErrorKind::interrupted. A stream above the size limits, or one
  // without a decoder here, gives 0 pictures, not finished. Call once per reader.
  // `largestArea` may raise the area limit for a movie of our own making whose size the caller
  // checked (up to kMaxPictureEdge each way).
  common::Result<PictureCount> countPictures(std::optional<int64_t> limit, const app::CancellationToken& token,
                                             int64_t largestArea = kMaxPictureSide * kMaxPictureSide);

  // Decodes the first video stream from the start, once, and takes for each of `timesMs`
  // (milliseconds on the stream's clock, ascending) the picture shown then: the one whose
  // presentation runs from its own time for its stated duration (to the next picture's time
  // when none is stated; the last to the stream's end, or on). Each taken picture is turned as
  // the display matrix asks and scaled to fit `maximumSide` x `maximumSide` (aspect ratio and
  // pixel aspect kept, never enlarged). A time no picture covers gives nothing in its place; so
  // does every time of a stream above the size limits or without a decoder here. Reading ends
  // after the last time, or at a fault of the demuxer or the decoder with what was taken. The
  // token is read before each decoded picture; cancelled, it fails with ErrorKind::interrupted.
  // The decoder runs slice threads only, so one decoded picture is held at a time. Call once
  // per reader (counting or taking).
  common::Result<std::vector<std::optional<ShownPicture>>> shownPictures(std::span<const int64_t> timesMs,
                                                                         int maximumSide,
                                                                         const app::CancellationToken& token);

  struct State;

 private:
  explicit MovieReader(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
  std::optional<VideoFacts> video_;
  int videoStreams_ = 0;
  int audioStreams_ = 0;
};

// The cancellation error of media work.
common::Error cancelled();

}  // namespace app::media
