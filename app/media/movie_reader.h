// Reading movies through FFmpeg's libraries: open a regular file (nothing else is opened, so a
// FIFO or a device never blocks), learn its first video stream, and decode its pictures only to
// count them (no pixel conversion, the decoder's own threads on). FFmpeg's log stays silent.
//
// Damaged, cut or hostile files are normal input here: every fault of the demuxer or the
// decoder ends reading with what was counted so far, never an exception.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/task_token.h"
#include "common/result.h"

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
