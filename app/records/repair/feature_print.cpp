/*
 * Turns a picture into a row of signed bytes, measures how far apart two such rows lie, and writes
 * and reads them as bytes. Printing and comparing share one fixed order of values, luma before
 * colour, and the same units, so a change to either side must be matched in the other. The public
 * comparisons check version and length first, because the distance code indexes without checks.
 * Both go through one distance function, which can stop early when given a limit.
 */
#include "app/records/repair/feature_print.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "app/records/repair/picture_scaling.h"

namespace app {
namespace {

constexpr std::string_view kMagic = "DVFP";
// Magic, version byte and the two count bytes: 7, so that 502 values make 509 bytes.
constexpr size_t kHeaderBytes = 4 + 1 + 2;
// Keeps a nearly flat picture from having its noise blown up or being divided by zero: one grey
// level off the mean stores as at most 8.
constexpr double kLeastSpread = 4.0;   // grey levels
constexpr double kLumaUnit = 32.0;     // stored values per spread
constexpr double kColourStep = 2.0;    // levels per stored colour value
constexpr double kColourUnit = 32.0;   // stored colour values compared as one (64 levels)
constexpr double kColourWeight = 0.1;
constexpr double kScale = 2.7;

// The clamp comes before the cast, since converting a double outside the range of int8_t is
// undefined. Luma saturates at 127, just under 4 spreads from the mean.
int8_t clampedByte(double value) {
  const double rounded = std::nearbyint(value);
  return static_cast<int8_t>(std::clamp(rounded, -127.0, 127.0));
}

double luma(QRgb p) { return 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p); }

// The luma layout with a border of one place that no value is ever nearest to.
constexpr int kPadded = FeaturePrint::kLumaSide + 2;
using PaddedLuma = std::array<int16_t, kPadded * kPadded>;

// The fill of 1000 spares the neighbour search its bounds checks. Stored values lie in −128 … 127,
// so a real one is at most 255 away and the border at least 873.
PaddedLuma padded(const FeaturePrint& print) {
  PaddedLuma out;
  out.fill(1000);
  for (int y = 0; y < FeaturePrint::kLumaSide; ++y)
    for (int x = 0; x < FeaturePrint::kLumaSide; ++x)
      out[static_cast<size_t>((y + 1) * kPadded + x + 1)] =
          print.values[static_cast<size_t>(y * FeaturePrint::kLumaSide + x)];
  return out;
}

// Of one luma row y, the sum over its places of the squared difference to the nearest value of
// `other` within one place around it.
int64_t nearestRow(const PaddedLuma& own, const PaddedLuma& other, int y) {
  int64_t sum = 0;
  for (int x = 1; x <= FeaturePrint::kLumaSide; ++x) {
    const int value = own[static_cast<size_t>((y + 1) * kPadded + x)];
    int best = std::numeric_limits<int>::max();
    for (int dy = 0; dy <= 2; ++dy) {
      // Row y of the layout is row y + 1 of the padded array, so dy 0 … 2 covers the rows above,
      // at and below it. The middle place is always a real value, so `best` never comes from the
      // border.
      const int16_t* row = &other[static_cast<size_t>((y + dy) * kPadded + x - 1)];
      for (int dx = 0; dx <= 2; ++dx) {
        const int d = value - row[dx];
        best = std::min(best, d * d);
      }
    }
    sum += best;
  }
  return sum;
}

// A print made by default holds no values and fails here, before anything indexes into it.
bool comparable(const FeaturePrint& a, const FeaturePrint& b) {
  return a.version == FeaturePrint::kVersion && b.version == FeaturePrint::kVersion &&
         a.values.size() == FeaturePrint::kValues && b.values.size() == FeaturePrint::kValues;
}

// The distance of two comparable prints; with `limit`, it may stop as soon as the part summed so
// far already reaches the limit (the terms only add), and then gives that part's distance.
float distanceOf(const FeaturePrint& a, const FeaturePrint& b, std::optional<float> limit) {
  constexpr size_t kLuma = FeaturePrint::kLumaSide * FeaturePrint::kLumaSide;
  constexpr size_t kColour = 2 * FeaturePrint::kColourSide * FeaturePrint::kColourSide;
  int64_t colour = 0;
  // The 18 colour values are summed first because they are cheap and may settle a limited
  // comparison before any luma is searched.
  for (size_t i = kLuma; i < kLuma + kColour; ++i) {
    const int d = a.values[i] - b.values[i];
    colour += d * d;
  }
  const auto distanceFrom = [](int64_t lumaBothWays, int64_t colourSquares) {
    // The luma sum holds both directions, hence the halving. If every nearest luma difference is
    // 16 and the colours agree, the squared part is 256 ÷ 1024 = 0.25, its root 0.5 and the
    // distance 1.35.
    const double squared =
        static_cast<double>(lumaBothWays) / 2.0 / (kLumaUnit * kLumaUnit) / static_cast<double>(kLuma) +
        kColourWeight * static_cast<double>(colourSquares) / (kColourUnit * kColourUnit) / static_cast<double>(kColour);
    return static_cast<float>(kScale * std::sqrt(squared));
  };
  if (limit && distanceFrom(0, colour) >= *limit) return distanceFrom(0, colour);
  const PaddedLuma pa = padded(a);
  const PaddedLuma pb = padded(b);
  int64_t luma = 0;
  for (int y = 0; y < FeaturePrint::kLumaSide; ++y) {
    // Searching from a to b and from b to a makes the result the same when the prints are swapped.
    luma += nearestRow(pa, pb, y) + nearestRow(pb, pa, y);
    if (limit && distanceFrom(luma, colour) >= *limit) return distanceFrom(luma, colour);
  }
  return distanceFrom(luma, colour);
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
    // This is the standard deviation over all 484 places, not a sample estimate.
    const double spread = std::max(kLeastSpread, std::sqrt(variance / static_cast<double>(levels.size())));

    FeaturePrint result;
    result.values.reserve(FeaturePrint::kValues);
    // A place 25 levels above the mean in a picture with a spread of 50 is stored as 0.5 × 32 =
    // 16.
    for (const double v : levels) result.values.push_back(clampedByte((v - mean) / spread * kLumaUnit));
    // Blue comes first, then red, the order FeaturePrint::values promises.
    for (const int channel : {0, 1}) {
      for (int y = 0; y < FeaturePrint::kColourSide; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(colourLayout.constScanLine(y));
        for (int x = 0; x < FeaturePrint::kColourSide; ++x) {
          const QRgb p = row[x];
          // Pure blue has a luma of about 29.07, so B − Y is 225.93 and is stored as 113. Neither
          // difference can reach the clamp.
          const double difference = (channel == 0 ? qBlue(p) : qRed(p)) - luma(p);
          result.values.push_back(clampedByte(difference / kColourStep));
        }
      }
    }
    return result;
  }

  common::Result<float, FeatureDistanceError> distance(const FeaturePrint& a, const FeaturePrint& b) const override {
    if (!comparable(a, b)) return FeatureDistanceError{};
    return distanceOf(a, b, std::nullopt);
  }

  common::Result<bool, FeatureDistanceError> closerThan(const FeaturePrint& a, const FeaturePrint& b,
                                                        float limit) const override {
    if (!comparable(a, b)) return FeatureDistanceError{};
    // An early stop returns a partial distance that is already at or above the limit. The
    // remaining terms could only raise it, so the answer equals that of the full distance.
    return distanceOf(a, b, limit) < limit;
  }
};

}  // namespace

const FeatureMeasure& standardFeatureMeasure() {
  // Built once on the first call and shared by all callers, which works across threads because the
  // measure has no state.
  static const ColourLayout measure;
  return measure;
}

std::string featurePrintBytes(const FeaturePrint& print) {
  std::string bytes(kMagic);
  bytes.push_back(static_cast<char>(print.version));
  const size_t count = print.values.size();
  // Low byte first: 502 values are written as 0xf6, 0x01.
  bytes.push_back(static_cast<char>(count & 0xff));
  bytes.push_back(static_cast<char>((count >> 8) & 0xff));
  for (const int8_t v : print.values) bytes.push_back(static_cast<char>(v));
  return bytes;
}

std::optional<FeaturePrint> featurePrintFromBytes(std::string_view bytes) {
  // The lower bound must be checked before bytes 4 to 6 are read below.
  if (bytes.size() < kHeaderBytes || bytes.size() > FeaturePrint::kMostStoredBytes) return std::nullopt;
  if (bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
  FeaturePrint print;
  print.version = static_cast<uint8_t>(bytes[4]);
  if (print.version != FeaturePrint::kVersion) return std::nullopt;
  // Each char passes through uint8_t because char may be signed, and 0xf6 would otherwise widen to
  // a negative number and spoil the count.
  const size_t count = static_cast<uint8_t>(bytes[5]) | (static_cast<size_t>(static_cast<uint8_t>(bytes[6])) << 8);
  // Only agreement with the bytes that follow is required, not 502 values. A print of another
  // length therefore loads, and is turned away when it is compared.
  if (count != bytes.size() - kHeaderBytes) return std::nullopt;
  print.values.reserve(count);
  for (size_t i = kHeaderBytes; i < bytes.size(); ++i) print.values.push_back(static_cast<int8_t>(bytes[i]));
  return print;
}

}  // namespace app
