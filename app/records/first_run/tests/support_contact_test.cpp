// The build's support address and version texts: which addresses pass, the mail link made of
// them, and the fallbacks of the bundle's information.
#include <gtest/gtest.h>

#include <QJsonObject>

#include "app/records/first_run/support_contact.h"

namespace app_test {
namespace {
namespace support_contact_cases {

using app::BundleInformation;
using app::SupportContact;

// Each row is tried twice, as a yes or no from `isAddress` and as a link, and the two must agree.
TEST(SupportContact, AcceptsExactlyThePatternOnTheWholeTextWithinTheLengthLimit) {
  // 64 characters is the longest accepted part before the "@"; the row that adds one more "a" must
  // fail.
  const QString local64(64, QLatin1Char('a'));
  // A domain that brings the whole address to `length` characters while the pattern holds.
  auto ofLength = [](int length) {
    // "support@" takes 8 characters and ".nl" 3, so a length of 254 leaves 243 for the "d" run.
    // `length` must be at least 11, or the fill count turns negative.
    const QString head = QStringLiteral("support@");
    const QString tail = QStringLiteral(".nl");
    return head + QString(length - head.size() - tail.size(), QLatin1Char('d')) + tail;
  };
  struct Case {
    QString text;
    bool address;
  };
  // Spaces and the line break at the ends are refused, not trimmed. The line break has its own row
  // because a regular expression closed with "$" can match just before a final one.
  const Case cases[] = {
      {QStringLiteral("help@reelkeep.example"), true},
      {QStringLiteral("first.last+tag_x-y@mail.reel-keep.example"), true},
      {local64 + QStringLiteral("@example.com"), true},
      {local64 + QStringLiteral("a@example.com"), false},
      {QStringLiteral("help@localhost"), false},
      {QStringLiteral("help@a.b"), true},
      {QStringLiteral("h\u00e9lp@example.com"), false},
      {QStringLiteral("help@ex\u00e4mple.com"), false},
      {QStringLiteral("help desk@example.com"), false},
      {QStringLiteral(" help@example.com"), false},
      {QStringLiteral("help@example.com "), false},
      {QStringLiteral("help@example.com\n"), false},
      {QStringLiteral("help@@example.com"), false},
      {QStringLiteral("help@exa@mple.com"), false},
      {QStringLiteral("@example.com"), false},
      {QStringLiteral("help@example..com"), false},
      {QStringLiteral("help@.example.com"), false},
      {QStringLiteral("help@example.com."), false},
      {QStringLiteral("help@example_x.com"), false},
      {QString(), false},
      {ofLength(254), true},
      {ofLength(255), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SupportContact::isAddress(c.text), c.address) << c.text.toStdString();
    const auto link = SupportContact::link(c.text);
    // A mismatch here ends the whole test, so later rows are not tried.
    ASSERT_EQ(link.has_value(), c.address) << c.text.toStdString();
    if (link) {
      EXPECT_EQ(link->scheme(), QStringLiteral("mailto"));
      // The address must appear in the link unchanged, the "+" of the tagged address included.
      EXPECT_EQ(link->toString(), QStringLiteral("mailto:") + c.text);
    }
  }
}

// Covers values that are absent, of the wrong JSON type or refused as an address.
TEST(SupportContact, BundleInformationFallsBackPerKey) {
  struct Case {
    const char* name;
    QJsonObject information;
    BundleInformation expected;
  };
  const QString address = QStringLiteral("help@reelkeep.example");
  // A JSON number is not converted: 318 as a number gives the build "0", while "318" as text is
  // kept. The address with a leading space is dropped, not repaired.
  const Case cases[] = {
      {"complete",
       {{"CFBundleShortVersionString", "1.4.2"},
        {"CFBundleVersion", "318"},
        {"NSHumanReadableCopyright", "© 2026 Reelkeep"},
        {"ReelkeepSupportEmail", address}},
       {"1.4.2", "318", "© 2026 Reelkeep", address}},
      {"empty", {}, {"0.0.0", "0", "", std::nullopt}},
      {"numbers and a refused address",
       {{"CFBundleShortVersionString", 2}, {"CFBundleVersion", 318}, {"ReelkeepSupportEmail", " help@reelkeep.example"}},
       {"0.0.0", "0", "", std::nullopt}},
      {"an address that is no text", {{"ReelkeepSupportEmail", QJsonObject{{"to", address}}}}, {"0.0.0", "0", "", std::nullopt}},
  };
  for (const Case& c : cases) {
    // The fields are compared one by one so that a failure shows which of them differs.
    const BundleInformation shown = BundleInformation::from(c.information);
    EXPECT_EQ(shown.version, c.expected.version) << c.name;
    EXPECT_EQ(shown.build, c.expected.build) << c.name;
    EXPECT_EQ(shown.copyright, c.expected.copyright) << c.name;
    EXPECT_EQ(shown.supportAddress, c.expected.supportAddress) << c.name;
  }
}

}  // namespace support_contact_cases
}  // namespace
}  // namespace app_test
