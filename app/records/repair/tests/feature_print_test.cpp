/*
 * Checks the standard feature measure through its calls: printing a picture, comparing two prints
 * by distance or closerThan, and storing a print as bytes. Prints come from fixture pictures,
 * generated frames and flat images through printOf, and most cases that need an unusual print
 * alter a copy of a good one. Comparing prints of different version or length has to fail, whereas
 * loading from bytes accepts another length.
 */
#include "app/records/repair/feature_print.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/picture_fixtures.h"

namespace app {
namespace {
namespace feature_print_cases {

const FeatureMeasure& measure() { return standardFeatureMeasure(); }

// A failed print is recorded without stopping the test, and the caller goes on with an empty one.
FeaturePrint printOf(const QImage& picture) {
  auto print = measure().print(picture);
  EXPECT_TRUE(print.ok());
  return print.ok() ? print.value() : FeaturePrint{};
}

TEST(FeaturePrint, IsDeterministicSmallSymmetricAndZeroForItself) {
  const QImage bars = app_test::fixturePicture("smptehdbars-960x540.ppm.gz");
  const QImage pan = app_test::panFrame(0);
  ASSERT_FALSE(bars.isNull());
  ASSERT_FALSE(pan.isNull());
  const FeaturePrint a = printOf(bars);
  EXPECT_EQ(a, printOf(bars));
  EXPECT_EQ(a.values.size(), FeaturePrint::kValues);
  EXPECT_LE(featurePrintBytes(a).size(), FeaturePrint::kMostStoredBytes);
  const FeaturePrint b = printOf(pan);
  EXPECT_EQ(measure().distance(a, a).value(), 0.0f);
  EXPECT_EQ(measure().distance(a, b).value(), measure().distance(b, a).value());
  EXPECT_GT(measure().distance(a, b).value(), 1.0f);
}

TEST(FeaturePrint, CloserThanGivesTheSameAnswerAsTheDistance) {
  const std::vector<FeaturePrint> prints = {printOf(app_test::panFrame(0)), printOf(app_test::panFrame(2)),
                                            printOf(app_test::panFrame(11)),
                                            printOf(app_test::fixturePicture("smptehdbars-960x540.ppm.gz"))};
  for (const FeaturePrint& a : prints)
    for (const FeaturePrint& b : prints) {
      const float distance = measure().distance(a, b).value();
      // The last two limits probe the boundary: at exactly distance the answer is no, because
      // closer is strict, and for distances below 10 the adjacent float turns it to yes. Limit 0
      // refuses even a print against itself.
      for (const float limit : {0.0f, 0.1f, 0.75f, 1.0f, 3.0f, distance, std::nextafter(distance, 10.0f)})
        EXPECT_EQ(measure().closerThan(a, b, limit).value(), distance < limit) << distance << " " << limit;
    }
  FeaturePrint shorter = prints[0];
  shorter.values.pop_back();
  EXPECT_FALSE(measure().closerThan(prints[0], shorter, 0.75f).ok());
}

TEST(FeaturePrint, FlatPicturesHaveFiniteDistances) {
  QImage black(64, 36, QImage::Format_RGB32);
  black.fill(Qt::black);
  QImage white(64, 36, QImage::Format_RGB32);
  white.fill(Qt::white);
  // The smallest picture that is not empty; its distance is only required not to be NaN.
  QImage tiny(1, 1, QImage::Format_ARGB32);
  tiny.fill(Qt::transparent);
  const float flat = measure().distance(printOf(black), printOf(white)).value();
  EXPECT_FALSE(std::isnan(flat));
  EXPECT_LT(flat, 0.5f);  // both flat: only their brightness differs, which the print leaves out
  EXPECT_FALSE(std::isnan(measure().distance(printOf(tiny), printOf(black)).value()));
  EXPECT_EQ(measure().print(QImage()).error(), FragmentError::invalidAsset);
}

TEST(FeaturePrint, PrintsOfAnotherVersionOrLengthHaveNoDistance) {
  const FeaturePrint a = printOf(app_test::panFrame(0));
  FeaturePrint otherVersion = a;
  // The stored form in the round-trip test carries version 1, so 2 is a foreign one; the values
  // stay equal, which leaves the version as the only reason to refuse.
  otherVersion.version = 2;
  FeaturePrint shorter = a;
  shorter.values.pop_back();
  EXPECT_FALSE(measure().distance(a, otherVersion).ok());
  EXPECT_FALSE(measure().distance(shorter, a).ok());
  EXPECT_FALSE(measure().distance(a, FeaturePrint{}).ok());
}

TEST(FeaturePrint, StoredBytesRoundTripAndRefuseEverythingElse) {
  const FeaturePrint a = printOf(app_test::panFrame(3));
  const std::string bytes = featurePrintBytes(a);
  ASSERT_EQ(bytes.substr(0, 5), std::string("DVFP\x01", 5));
  EXPECT_EQ(featurePrintFromBytes(bytes), a);

  std::string otherMagic = bytes;
  otherMagic[0] = 'X';
  std::string otherVersion = bytes;
  otherVersion[4] = 2;
  std::string countTooLarge = bytes;
  // Goes through uint8_t so that the addition works on 0 to 255 whatever the sign of char; the
  // bytes behind it are left as they were.
  countTooLarge[5] = static_cast<char>(static_cast<uint8_t>(countTooLarge[5]) + 1);
  FeaturePrint huge;
  // As many values as the byte limit, so even at one byte a value the header in front pushes the
  // result over it.
  huge.values.assign(FeaturePrint::kMostStoredBytes, 1);
  for (const std::string& refused :
       {otherMagic, otherVersion, countTooLarge, bytes.substr(0, bytes.size() - 1), bytes + "x", std::string("DVFP"),
        std::string(), featurePrintBytes(huge)})
    EXPECT_FALSE(featurePrintFromBytes(refused)) << refused.size();

  // A print of another length still loads; only its distance cannot be computed.
  FeaturePrint shorter = a;
  shorter.values.resize(10);
  EXPECT_EQ(featurePrintFromBytes(featurePrintBytes(shorter)), shorter);
}

}  // namespace feature_print_cases
}  // namespace
}  // namespace app
