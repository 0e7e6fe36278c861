#include <gtest/gtest.h>

#include "app/base/core/format_filler.h"

namespace app {
namespace {
namespace format_filler_cases {

struct FillCase {
  const char* format;
  std::vector<FormatArgument> arguments;
  const char* locale;
  const char* expected;
};

TEST(FormatFiller, FillsEachFormOnceAndLeavesWhatItCannotFill) {
  const FillCase cases[] = {
      // A text argument is put in unchanged, even when it holds placeholders itself.
      {"Map %@ gekozen", {QString("a%@b%d%%")}, "nl", "Map a%@b%d%% gekozen"},
      {"%d van %ld, %lld; %u %lu %llu", {3, 4L, -9223372036854775807LL - 1, 5u, 6UL, 18446744073709551615ULL}, "nl",
       "3 van 4, -9223372036854775808; 5 6 18446744073709551615"},
      // Numbers follow the interface language: a decimal comma in Dutch, no grouping.
      {"%.2f GB", {1234.5}, "nl", "1234,50 GB"},
      {"%.2f GB", {1234.5}, "en", "1234.50 GB"},
      {"%f", {0.5}, "de", "0,500000"},
      {"%.1f%%", {12.34}, "en", "12.3%"},
      {"%@ s", {2.5}, "fr", "2,5 s"},
      {"%d", {QString("tekst")}, "nl", "tekst"},
      // Positions let a translation reorder its arguments.
      {"%2$@ na %1$@", {QString("een"), QString("twee")}, "nl", "twee na een"},
      {"%1$@ %1$@ %@", {QString("x"), QString("y")}, "nl", "x x x"},
      // What is not a placeholder, or has no argument, stays as written.
      {"100% zeker", {}, "nl", "100% zeker"},
      {"einde %", {QString("a")}, "nl", "einde %"},
      {"%q en %@", {QString("a")}, "nl", "%q en a"},
      {"%9$@ en %@", {QString("a")}, "nl", "%9$@ en a"},
      {"%@ en %@", {QString("a")}, "nl", "a en %@"},
      {"%0$@ %100$@ %lllu %.10f %.f", {1}, "nl", "%0$@ %100$@ %lllu %.10f %.f"},
      // Arabic writes its own digits.
      {"%d", {42}, "ar", "٤٢"},
  };
  for (const FillCase& c : cases) {
    EXPECT_EQ(fillFormat(QString::fromUtf8(c.format), c.arguments, QLocale(QString::fromLatin1(c.locale))),
              QString::fromUtf8(c.expected))
        << c.format;
  }
}

TEST(FormatFiller, ListsPlaceholdersWithTheirArguments) {
  const auto found = placeholders(u"%@ en %2$d, %% %.2f %q");
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].argument, 0);
  EXPECT_EQ(found[0].conversion, "@");
  EXPECT_EQ(found[1].argument, 1);
  EXPECT_TRUE(found[1].positioned);
  EXPECT_EQ(found[1].conversion, "d");
  EXPECT_EQ(found[2].argument, 1);
  EXPECT_EQ(found[2].conversion, ".2f");
}

}  // namespace format_filler_cases
}  // namespace
}  // namespace app
