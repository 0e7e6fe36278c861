// The repaired-movie road of the fragment export: the decode batches of the frames a movie still
// needs (FragmentExportBatches), and the ProRes 422 QuickTime movie of a fragment written from
// its pictures and then checked by reading it back to the end (FragmentMovieExport).
//
// write and verify block for the whole movie and call FFmpeg: run them on a worker, never on the
// GUI thread. write asks the picture function for one position at a time, strictly in order, on
// the calling thread. The token is looked at before every picture, after the writing and before
// every packet read back; a cancellation fails with FragmentFailure holding an error of kind
// ErrorKind::interrupted (FragmentMovieExport::cancelled tells it).
#pragma once

#include <QImage>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <span>
#include <vector>

#include "app/base/core/task_token.h"
#include "app/records/fragments/fragment_catalog.h"
#include "app/records/fragments/recording_rate.h"
#include "common/result.h"

namespace app {

struct FragmentExportBatches {
  static constexpr size_t batchFrames = 9;

  // Frames that can be decoded now: lower, lower + 1, ..., upper − 1.
  struct Available {
    int64_t lower = 0;
    int64_t upper = 0;
  };

  // The missing frames, distinct and ascending, in runs of 9; the last run is topped up to 9
  // with frames of `upcoming` (list by list, frame by frame) that are not decoded, not missing,
  // within `available` and not in it already, then sorted. Every batch holds 1 to 9 frames.
  static std::vector<std::vector<int64_t>> batches(std::span<const int64_t> missing,
                                                   const std::vector<std::vector<int64_t>>& upcoming,
                                                   const std::set<int64_t>& decoded, Available available);
};

struct FragmentMovieExport {
  static constexpr int64_t largestSide = 16'384;
  static constexpr int64_t fastestRate = 240;

  // A frame's picture by its position, 0 ... count − 1; its failure is passed on unchanged.
  using Picture = std::function<common::Result<QImage, FragmentFailure>(int64_t position)>;

  // Writes `output`, which must not exist, as a ProRes 422 movie of `count` pictures of width x
  // height at `rate` frames a second (a fraction: 24000/1001 plays as the camera recorded it),
  // then verifies it. Arguments out of range (sides 1 ... 16,384, a rate that is not
  // RecordingRate::valid, count at least 1) fail with invalidAsset before anything is created;
  // a picture of another size fails with invalidAsset. Every failure and cancellation before the
  // movie completed removes it; once it completed it stays, also when verify then refuses it or
  // the work was cancelled.
  static common::Result<void, FragmentFailure> write(const std::filesystem::path& output, int64_t width,
                                                     int64_t height, RecordingRate rate, int64_t count,
                                                     const Picture& image, const CancellationToken& token);
  // The same at a whole rate (1 ... 240 frames a second).
  static common::Result<void, FragmentFailure> write(const std::filesystem::path& output, int64_t width,
                                                     int64_t height, int64_t rate, int64_t count,
                                                     const Picture& image, const CancellationToken& token) {
    return write(output, width, height, RecordingRate{rate, 1}, count, image, token);
  }

  // Passes when the movie has exactly one video stream and no sound, lasts count / rate seconds
  // to less than 0.001 s (compared exactly, not in floating point), has width x height pictures
  // and decodes to its end with exactly `count` pictures; otherwise invalidAsset, or the error of
  // opening it (a file that is no movie, or not there). Never changes the file.
  static common::Result<void, FragmentFailure> verify(const std::filesystem::path& movie, int64_t count,
                                                      RecordingRate rate, int64_t width, int64_t height,
                                                      const CancellationToken& token);
  static common::Result<void, FragmentFailure> verify(const std::filesystem::path& movie, int64_t count,
                                                      int64_t rate, int64_t width, int64_t height,
                                                      const CancellationToken& token) {
    return verify(movie, count, RecordingRate{rate, 1}, width, height, token);
  }

  // Whether a failure of write or verify is the cancellation.
  static bool cancelled(const FragmentFailure& failure);
};

}  // namespace app
