#include "app/base/media/h264_writer.h"

#include <string>

#include "app/base/media/encoded_movie.h"

namespace app::media {

struct H264Writer::State {
  std::unique_ptr<detail::EncodedMovie> movie;
};

H264Writer::H264Writer(std::unique_ptr<State> state) : state_(std::move(state)) {}
H264Writer::~H264Writer() = default;
int64_t H264Writer::frames() const { return state_->movie->frames(); }

common::Result<std::unique_ptr<H264Writer>> H264Writer::create(const std::filesystem::path& file,
                                                               const H264Settings& settings, platform::FileSystem& fs) {
  const auto side = [](int v) { return v >= 2 && v <= 8'192 && v % 2 == 0; };
  if (!side(settings.width) || !side(settings.height) || settings.frameRate < 1 || settings.frameRate > 240 ||
      settings.keyFrameDistance < 1 || settings.bFrames < 0 || settings.bFrames > 16 || settings.threads < 1 ||
      settings.threads > 16 || (settings.bitRate && *settings.bitRate <= 0))
    return common::Error("movie settings out of range for " + file.string(), common::ErrorKind::invalid_input);
  detail::EncodedMovieSpec spec;
  spec.muxer = "mp4";
  spec.encoder = "libx264";
  spec.pixelFormat = AV_PIX_FMT_YUV420P;
  spec.width = settings.width;
  spec.height = settings.height;
  spec.rate = settings.frameRate;
  spec.threads = settings.threads;
  spec.configure = [settings](AVCodecContext& codec) {
    codec.gop_size = settings.keyFrameDistance;
    codec.max_b_frames = settings.bFrames;
    // Without a bit rate the encoder's own constant-quality default applies.
    if (settings.bitRate) codec.bit_rate = *settings.bitRate;
  };
  // Key frames exactly where the distance says, not earlier at a cut (a slideshow is all cuts).
  // No look-ahead, macroblock tree or second reference frame, and a lighter motion search: the
  // frames held for looking ahead and referencing are most of the encoder's memory, and these
  // movies are previews, where that finesse buys nothing a viewer sees.
  spec.options = {{"x264-params", "scenecut=0:rc-lookahead=0:mbtree=0:ref=1:subme=4:trellis=0"}};
  auto state = std::make_unique<State>();
  state->movie = TRY(detail::EncodedMovie::create(file, spec, fs));
  return std::unique_ptr<H264Writer>(new H264Writer(std::move(state)));
}

common::Status H264Writer::append(const uint8_t* pixels, int64_t stride) { return state_->movie->append(pixels, stride); }
common::Status H264Writer::finish() { return state_->movie->finish(); }

}  // namespace app::media
