#include "support/fragment_builders.h"

namespace app_test {

app::RecoveryFragment validFragment(const std::string& id, int64_t frames, int64_t rateNumerator,
                                    int64_t rateDenominator) {
  app::RecoveryFragment f;
  f.id = id;
  f.title = "Clip " + id;
  f.scene = "Scene";
  f.frameCount = frames;
  f.rateNumerator = rateNumerator;
  f.rateDenominator = rateDenominator;
  f.planSHA256 = std::string(64, 'a');
  f.previewFile = id + ".mp4";
  f.previewSHA256 = std::string(64, 'b');
  f.thumbnailFile = id + ".jpg";
  f.thumbnailSHA256 = std::string(64, 'c');
  return f;
}

}  // namespace app_test
