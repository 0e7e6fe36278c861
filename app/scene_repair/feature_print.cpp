/*
 * Reduces a picture to a short list of signed bytes and measures how far two such lists lie apart.
 * `print` scales the picture to a luma grid and a colour grid and stores luma relative to the
 * picture's own mean and spread, followed by blue and red differences. `distance` relies on that
 * order and on a matching version and length. The two byte functions write and read the same
 * layout, so a change to one needs the other, and a changed meaning of the values needs a new
 * version.
 */
#include "app/scene_repair/feature_print.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/scene_repair/picture_scaling.h"

namespace app {
namespace {

constexpr std::string_view kMagic = "DVFP";
// Four bytes of magic, one of version, two of value count.
constexpr size_t kHeaderBytes = 4 + 1 + 2;
// Lower limit of the divisor: a flat picture gives zeros instead of a division by zero, and faint
// noise is not blown up. A deviation of 1 level is stored as at most 1 / 4 × 32 = 8.
constexpr double kLeastSpread = 4.0;   // grey levels
constexpr double kLumaUnit = 32.0;     // stored values per spread
constexpr double kColourStep = 2.0;    // levels per stored colour value
constexpr double kColourUnit = 32.0;   // stored colour values compared as one (64 levels)
constexpr double kColourWeight = 0.1;
constexpr double kScale = 2.7;

// Luma saturates just below 4 spreads from the mean: 5 spreads would be 160 and are stored as 127.
int8_t clampedByte(double value) {
  const double rounded = std::nearbyint(value);
  return static_cast<int8_t>(std::clamp(rounded, -127.0, 127.0));
}

double luma(QRgb p) { return 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p); }

// Matches each cell of `a` with the closest value among the same cell and its up to eight
// neighbours in `b`, so a shift of one cell costs little. The result is in squared spreads and
// depends on the order of the arguments.
double nearestSquares(const FeaturePrint& a, const FeaturePrint& b) {
  constexpr int kSide = FeaturePrint::kLumaSide;
  int64_t sum = 0;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const int value = a.values[static_cast<size_t>(y * kSide + x)];
      // Above any possible square: two stored bytes differ by at most 255, which gives 65,025.
      int best = 255 * 255 * 4;
      for (int ny = std::max(0, y - 1); ny <= std::min(kSide - 1, y + 1); ++ny)
        for (int nx = std::max(0, x - 1); nx <= std::min(kSide - 1, x + 1); ++nx) {
          const int d = value - b.values[static_cast<size_t>(ny * kSide + nx)];
          best = std::min(best, d * d);
        }
      sum += best;
    }
  return static_cast<double>(sum) / (kLumaUnit * kLumaUnit);
}

class ColourLayout final : public FeatureMeasure {
 public:
  common::Result<FeaturePrint, FragmentError> print(const QImage& picture) const override {
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1) return FragmentError::invalidAsset;
    const QImage lumaLayout = scaledPicture(picture, FeaturePrint::kLumaSide, FeaturePrint::kLumaSide);
    const QImage colourLayout = scaledPicture(picture, FeaturePrint::kColourSide, FeaturePrint::kColourSide);
    if (lumaLayout.isNull() || colourLayout.isNull()) return FragmentError::invalidAsset;

    std::array<double, FeaturePrint::kLumaSide * FeaturePrint::kLumaSide> levels{};
    size_t at = 0;
    for (int y = 0; y < FeaturePrint::kLumaSide; ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(lumaLayout.constScanLine(y));
      for (int x = 0; x < FeaturePrint::kLumaSide; ++x) levels[at++] = luma(row[x]);
    }
    double mean = 0;
    for (const double v : levels) mean += v;
    mean /= static_cast<double>(levels.size());
    double variance = 0;
    for (const double v : levels) variance += (v - mean) * (v - mean);
    const double spread = std::max(kLeastSpread, std::sqrt(variance / static_cast<double>(levels.size())));

    FeaturePrint result;
    result.values.reserve(FeaturePrint::kValues);
    // Subtracting the mean and dividing by the spread cancels an overall change of brightness or
    // contrast, as long as the spread is above its lower limit.
    for (const double v : levels) result.values.push_back(clampedByte((v - mean) / spread * kLumaUnit));
    // All blue differences come first, then all red ones.
    for (const int channel : {0, 1}) {
      for (int y = 0; y < FeaturePrint::kColourSide; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(colourLayout.constScanLine(y));
        for (int x = 0; x < FeaturePrint::kColourSide; ++x) {
          const QRgb p = row[x];
          // About zero for grey. Pure blue has luma 29.07, so its difference of 225.93 is stored
          // as 113.
          const double difference = (channel == 0 ? qBlue(p) : qRed(p)) - luma(p);
          result.values.push_back(clampedByte(difference / kColourStep));
        }
      }
    }
    return result;
  }

  common::Result<float, FeatureDistanceError> distance(const FeaturePrint& a, const FeaturePrint& b) const override {
    // Checked before any indexing, because the loops below read fixed positions.
    if (a.version != FeaturePrint::kVersion || b.version != FeaturePrint::kVersion ||
        a.values.size() != FeaturePrint::kValues || b.values.size() != FeaturePrint::kValues)
      return FeatureDistanceError{};
    constexpr size_t kLuma = FeaturePrint::kLumaSide * FeaturePrint::kLumaSide;
    // The mean of both directions makes the distance the same whichever print comes first.
    const double lumaSum = (nearestSquares(a, b) + nearestSquares(b, a)) / 2.0;
    constexpr size_t kColour = 2 * FeaturePrint::kColourSide * FeaturePrint::kColourSide;
    double colourSum = 0;
    for (size_t i = kLuma; i < kLuma + kColour; ++i) {
      const double d = (a.values[i] - b.values[i]) / kColourUnit;
      colourSum += d * d;
    }
    // Each part is averaged over its own number of values before weighting. With equal luma and
    // every colour value 32 apart, this is 0.1 and the distance about 0.85.
    const double squared = lumaSum / static_cast<double>(kLuma) +
                           kColourWeight * colourSum / static_cast<double>(kColour);
    return static_cast<float>(kScale * std::sqrt(squared));
  }
};

}  // namespace

// Built on first use, which the language makes thread-safe; the measure has no fields, so callers
// can share it.
const FeatureMeasure& standardFeatureMeasure() {
  static const ColourLayout measure;
  return measure;
}

std::string featurePrintBytes(const FeaturePrint& print) {
  std::string bytes(kMagic);
  bytes.push_back(static_cast<char>(print.version));
  const size_t count = print.values.size();
  // Low byte first: 300 values are written as 0x2c, 0x01.
  bytes.push_back(static_cast<char>(count & 0xff));
  bytes.push_back(static_cast<char>((count >> 8) & 0xff));
  for (const int8_t v : print.values) bytes.push_back(static_cast<char>(v));
  return bytes;
}

// Gives nothing for a wrong length, magic or version. The count must match the remaining bytes
// exactly, so cut-off and over-long input is refused.
std::optional<FeaturePrint> featurePrintFromBytes(std::string_view bytes) {
  if (bytes.size() < kHeaderBytes || bytes.size() > FeaturePrint::kMostStoredBytes) return std::nullopt;
  if (bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
  FeaturePrint print;
  print.version = static_cast<uint8_t>(bytes[4]);
  if (print.version != FeaturePrint::kVersion) return std::nullopt;
  // `char` may be signed; without the casts a byte from 0x80 up would turn negative and spoil the
  // count.
  const size_t count = static_cast<uint8_t>(bytes[5]) | (static_cast<size_t>(static_cast<uint8_t>(bytes[6])) << 8);
  if (count != bytes.size() - kHeaderBytes) return std::nullopt;
  print.values.reserve(count);
  for (size_t i = kHeaderBytes; i < bytes.size(); ++i) print.values.push_back(static_cast<int8_t>(bytes[i]));
  return print;
}

}  // namespace app
