/*
 * Checks the settings, fixes the ProRes choices and leaves the encoding to detail::EncodedMovie,
 * which the writer owns through State. create() is the one way to get a writer and returns it only
 * once the movie is started, so append(), finish() and frames() can pass straight to that movie.
 */
#include "app/base/media/prores_writer.h"

#include "app/base/media/encoded_movie.h"

namespace app::media {

struct ProResWriter::State {
  std::unique_ptr<detail::EncodedMovie> movie;
};

ProResWriter::ProResWriter(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here, where State is complete, because the unique_ptr must be able to delete it.
ProResWriter::~ProResWriter() = default;
int64_t ProResWriter::frames() const { return state_->movie->frames(); }

common::Result<std::unique_ptr<ProResWriter>> ProResWriter::create(const std::filesystem::path& file,
                                                                   const ProResSettings& settings, platform::FileSystem& fs) {
  const auto side = [](int v) { return v >= 1 && v <= 16'384; };
  const int64_t numerator = settings.frameRate, denominator = settings.frameRateDenominator;
  // 24000 over 1001 passes, as 24000 lies between 1001 and 240 x 1001 = 240,240; 241 over 1
  // exceeds 240 and is refused.
  const bool rate = denominator >= 1 && denominator <= 100'000 && numerator >= denominator && numerator <= 240 * denominator;
  if (!side(settings.width) || !side(settings.height) || !rate || settings.threads < 0 || settings.threads > 64)
    return common::Error("movie settings out of range for " + file.string(), common::ErrorKind::invalid_input);
  detail::EncodedMovieSpec spec;
  spec.muxer = "mov";
  spec.encoder = "prores_ks";
  spec.pixelFormat = AV_PIX_FMT_YUV422P10LE;
  spec.width = settings.width;
  spec.height = settings.height;
  spec.rate = settings.frameRate;
  spec.rateDenominator = settings.frameRateDenominator;
  spec.threads = settings.threads;
  // ProRes 422 itself: not HQ, LT, Proxy or 4444 (the 'apcn' sample type).
  spec.options = {{"profile", "standard"}};
  auto state = std::make_unique<State>();
  state->movie = TRY(detail::EncodedMovie::create(file, spec, fs));
  // The constructor is private, so make_unique could not reach it.
  return std::unique_ptr<ProResWriter>(new ProResWriter(std::move(state)));
}

common::Status ProResWriter::append(const uint8_t* pixels, int64_t stride) {
  return state_->movie->append(pixels, stride);
}
common::Status ProResWriter::finish() { return state_->movie->finish(); }

}  // namespace app::media
