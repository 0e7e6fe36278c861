// A picture's feature print: a small descriptor of its layout whose distance tells whether two
// pictures show the same scene, robust to what changes between frames of one scene (a little
// movement or zoom, exposure, JPEG loss) and far apart for different scenes.
//
// The picture is reduced with the one picture scaler (picture_scaling.h, area averaging) to a
// 22 × 22 luma layout and a 3 × 3 layout of the two colour differences B − Y and R − Y. The luma
// layout is standardised (its mean taken away and divided by its spread, a spread below 4 grey
// levels counting as 4), so brightness and contrast move it little; the colour differences are
// kept as they are. Every value is stored as one signed byte: luma in 32nds of the spread, colour
// differences in steps of 2 levels. The same picture always gives the same print.
//
// The distance: each luma value is matched with the nearest value of the other print within one
// place around it (both ways, averaged), so that content moving or growing by less than a place
// costs little; to the mean square of those differences (in spreads) a tenth of the mean square
// colour difference (in 64 levels) is added, and the root is scaled so that pictures of one scene
// stay below 0.5 and different scenes lie above 1.0 (the calibration pictures of the tests).
// 0 for equal prints, the same both ways, never NaN. Prints of another version or length have no
// distance.
//
// Stored form: "DVFP", the version byte, the value count (two bytes, low first) and the values,
// 509 bytes, at most 512 (written as standard Base64 by the labels' document). Anything else does
// not load. Plain values and pure functions; any thread.
#pragma once

#include <QImage>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/records/fragments/fragment_catalog.h"
#include "common/result.h"

namespace app {

struct FeaturePrint {
  static constexpr uint8_t kVersion = 1;
  static constexpr int kLumaSide = 22;
  static constexpr int kColourSide = 3;
  static constexpr size_t kValues = kLumaSide * kLumaSide + 2 * kColourSide * kColourSide;
  static constexpr size_t kMostStoredBytes = 512;

  uint8_t version = kVersion;
  std::vector<int8_t> values;  // luma row by row, then B − Y, then R − Y, each row by row

  bool operator==(const FeaturePrint&) const = default;
};

// Two prints that cannot be compared: of other versions or lengths.
struct FeatureDistanceError {
  bool operator==(const FeatureDistanceError&) const = default;
};

// How pictures are printed and prints compared; the scene labels and scene preparation use
// `standardFeatureMeasure()`, tests may hand in their own.
class FeatureMeasure {
 public:
  virtual ~FeatureMeasure() = default;
  // The picture's print; FragmentError::invalidAsset for an empty picture or when the working
  // copy cannot be made.
  virtual common::Result<FeaturePrint, FragmentError> print(const QImage& picture) const = 0;
  virtual common::Result<float, FeatureDistanceError> distance(const FeaturePrint& a, const FeaturePrint& b) const = 0;
  // Whether distance(a, b) < limit, the same answer; a measure may stop comparing early.
  virtual common::Result<bool, FeatureDistanceError> closerThan(const FeaturePrint& a, const FeaturePrint& b,
                                                                float limit) const {
    auto d = distance(a, b);
    if (!d.ok()) return d.error();
    return d.value() < limit;
  }
};

// The colour-layout descriptor above.
const FeatureMeasure& standardFeatureMeasure();

// The stored bytes of a print ("DVFP", version, count, values), and back; nothing for bytes of
// another form, another version, a count that differs from the bytes that follow, or more than
// 512 bytes.
std::string featurePrintBytes(const FeaturePrint& print);
std::optional<FeaturePrint> featurePrintFromBytes(std::string_view bytes);

}  // namespace app
