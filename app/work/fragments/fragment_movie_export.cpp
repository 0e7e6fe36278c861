/*
 * Chooses which frames to decode together, and turns a fragment's pictures into a movie that is
 * proven by reading it back. The batching half keeps no state: it splits the missing frames into
 * runs and fills spare places in the last one with frames needed soon. The movie half pulls one
 * picture at a time from the caller's function into a ProRes writer, closes the file, then opens
 * it again to compare streams, duration, size and picture count with what was asked. Cancellation
 * travels as an ordinary failure, told apart by its cause.
 */
#include "app/work/fragments/fragment_movie_export.h"

#include <algorithm>
#include <cstdlib>

#include "app/base/media/movie_reader.h"
#include "app/base/media/prores_writer.h"

namespace app {

std::vector<std::vector<int64_t>> FragmentExportBatches::batches(std::span<const int64_t> missing,
                                                                 const std::vector<std::vector<int64_t>>& upcoming,
                                                                 const std::set<int64_t>& decoded,
                                                                 Available available) {
  // The sorted copy also serves as the lookup table for the binary search below, so it must stay
  // sorted and unchanged after the split.
  std::vector<int64_t> sorted(missing.begin(), missing.end());
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  std::vector<std::vector<int64_t>> out;
  for (size_t at = 0; at < sorted.size(); at += batchFrames)
    out.emplace_back(sorted.begin() + static_cast<ptrdiff_t>(at),
                     sorted.begin() + static_cast<ptrdiff_t>(std::min(sorted.size(), at + batchFrames)));
  // The last run is taken out so that it can grow: 20 missing frames give runs of 9, 9 and 2, and
  // the 2 has room for 7 upcoming frames. With nothing missing it starts empty, and a batch of
  // upcoming frames alone can result.
  std::vector<int64_t> open;
  if (!out.empty()) {
    open = std::move(out.back());
    out.pop_back();
  }
  for (const std::vector<int64_t>& list : upcoming) {
    for (const int64_t frame : list) {
      if (open.size() >= batchFrames) break;
      if (decoded.count(frame) || std::binary_search(sorted.begin(), sorted.end(), frame)) continue;
      if (frame < available.lower || frame >= available.upper) continue;
      if (std::find(open.begin(), open.end(), frame) != open.end()) continue;
      open.push_back(frame);
    }
    // The break above leaves only the inner loop; this one stops the walk over the remaining
    // lists.
    if (open.size() >= batchFrames) break;
  }
  if (!open.empty()) {
    // Upcoming frames were appended in list order and may come before the missing ones.
    std::sort(open.begin(), open.end());
    out.push_back(std::move(open));
  }
  return out;
}

bool FragmentMovieExport::cancelled(const FragmentFailure& failure) {
  // A failure with a kind of its own is never a cancellation, whatever its cause says.
  return !failure.kind && failure.cause.kind == common::ErrorKind::interrupted;
}

common::Result<void, FragmentFailure> FragmentMovieExport::write(const std::filesystem::path& output, int64_t width,
                                                                 int64_t height, RecordingRate rate, int64_t count,
                                                                 const Picture& image, const CancellationToken& token) {
  if (width < 1 || height < 1 || !rate.valid() || count < 1 || width > largestSide || height > largestSide)
    return FragmentError::invalidAsset;
  media::ProResSettings settings;
  settings.width = static_cast<int>(width);
  settings.height = static_cast<int>(height);
  settings.frameRate = static_cast<int>(rate.numerator);
  settings.frameRateDenominator = static_cast<int>(rate.denominator);
  // The writer removes its file when it goes before the movie completed.
  auto writer = TRY(media::ProResWriter::create(output, settings));
  for (int64_t i = 0; i < count; ++i) {
    if (token.cancelled()) return FragmentFailure(media::cancelled());
    QImage picture = TRY(image(i));
    // Checked before the conversion, so a null picture, whose sides are 0, is refused here; the
    // later null check catches a conversion that failed.
    if (picture.width() != width || picture.height() != height) return FragmentError::invalidAsset;
    // Drawn without alpha, as the movie has none.
    if (picture.format() != QImage::Format_RGB32) picture = picture.convertToFormat(QImage::Format_RGB32);
    if (picture.isNull()) return FragmentError::invalidAsset;
    TRY(writer->append(picture.constBits(), picture.bytesPerLine()));
  }
  TRY(writer->finish());
  // Lets go of the writer before verify opens the same path.
  writer.reset();
  // Completed: from here on the movie stays whatever happens.
  if (token.cancelled()) return FragmentFailure(media::cancelled());
  return verify(output, count, rate, width, height, token);
}

common::Result<void, FragmentFailure> FragmentMovieExport::verify(const std::filesystem::path& movie, int64_t count,
                                                                  RecordingRate rate, int64_t width, int64_t height,
                                                                  const CancellationToken& token) {
  if (token.cancelled()) return FragmentFailure(media::cancelled());
  if (count < 0 || !rate.valid() || width < 1 || height < 1 || width > largestSide || height > largestSide)
    return FragmentError::invalidAsset;
  auto reader = TRY(media::MovieReader::open(movie));
  if (reader->videoStreams() != 1 || reader->audioStreams() != 0 || !reader->video())
    return FragmentError::invalidAsset;
  // |ticks × num / den − count × rd / rn| < 1 / 1000, in whole numbers (rn / rd the rate).
  const auto duration = reader->duration();
  if (!duration) return FragmentError::invalidAsset;
  using Wide = __int128;
  // Both sides are multiplied by den × rn to avoid division, in 128 bits because three factors can
  // outgrow 64. For 48 pictures at 24000/1001 and ticks of 1/1000 s, 2002 ticks give 0; 2003 give
  // 24,000, which times 1000 equals the bound and is refused.
  const Wide difference = Wide(duration->ticks) * duration->numerator * rate.numerator -
                          Wide(count) * rate.denominator * duration->denominator;
  const Wide bound = Wide(duration->denominator) * rate.numerator;
  if ((difference < 0 ? -difference : difference) * 1000 >= bound) return FragmentError::invalidAsset;
  if (reader->video()->width != width || reader->video()->height != height) return FragmentError::invalidAsset;
  const auto counted = reader->countPictures(std::nullopt, token, largestSide * largestSide);
  if (!counted.ok()) {
    // Only an interruption keeps its own error, so that cancelled() still recognises it; other
    // decoding errors become invalidAsset.
    if (counted.error().kind == common::ErrorKind::interrupted) return FragmentFailure(counted.error());
    return FragmentError::invalidAsset;
  }
  if (!counted.value().finished || counted.value().pictures != count) return FragmentError::invalidAsset;
  return {};
}

}  // namespace app
