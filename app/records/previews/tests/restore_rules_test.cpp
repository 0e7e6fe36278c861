/*
 * Checks the pure rules behind a simple restore: turning a name into a safe one, judging from a
 * scan group whether it can be restored, and picking which ids to restore. The functions get plain
 * values and touch no files, so tables of input and expected result cover them.
 */
#include "app/records/previews/restore_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app_test {
namespace {
namespace restore_rules_cases {

TEST(SimpleSafeName, KeepsLettersMarksNumbersBlanksAndHyphensOfEveryScript) {
  struct Case {
    QString name;
    QString expected;
  };
  // Blanks at the ends are trimmed while runs inside stay, and a name with nothing left becomes
  // "disk". Tabs and line ends are not trimmed but replaced, so "\tA\n" gives "_A_". Replacement
  // goes by Unicode scalar, not by QString's 16-bit units: the flag takes four units but gives two
  // underscores.
  const Case cases[] = {
      {"", "disk"},
      {"    ", "disk"},
      {"Card/01: A", "Card_01_ A"},
      {"  Card  A  ", "Card  A"},
      {QString::fromUtf8("Caf\u00e9"), QString::fromUtf8("Caf\u00e9")},     // composed accent
      {QString::fromUtf8("Cafe\u0301"), QString::fromUtf8("Cafe\u0301")},   // base letter and combining mark
      {QString::fromUtf8("\U0001F1F3\U0001F1F1"), "__"},                    // a flag: two scalars
      {QString::fromUtf8("\U0001F600"), "_"},                               // one emoji is not empty
      {QString::fromUtf8("بطاقة ٣"), QString::fromUtf8("بطاقة ٣")},         // Arabic letters and digit
      {"A\tB", "A_B"},
      {"\tA\n", "_A_"},
      {"EOS_R5-2.0", "EOS_R5-2_0"},
      {"a  __  b", "a  __  b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(app::simpleSafeName(c.name), c.expected) << c.name.toStdString();
  }
}

TEST(SimpleRestorability, FollowsFrameCountThenLayout) {
  struct Case {
    int64_t frames;
    std::string layout;
    app::SimpleRestorability expected;
  };
  // Below two frames the layout is not considered, so even an adjacent one gives singleFrame. From
  // two on only the exact text counts; an empty or differently capitalised layout falls back to
  // notAdjacent.
  const Case cases[] = {
      {0, "exactly_adjacent_validated_frames", app::SimpleRestorability::singleFrame},
      {1, "exactly_adjacent_validated_frames", app::SimpleRestorability::singleFrame},
      {2, "exactly_adjacent_validated_frames", app::SimpleRestorability::exactlyAdjacent},
      {2, "intervening_bytes_between_validated_frames", app::SimpleRestorability::notAdjacent},
      {2, "", app::SimpleRestorability::notAdjacent},
      {2, "Exactly_adjacent_validated_frames", app::SimpleRestorability::notAdjacent},
  };
  for (const auto& c : cases) {
    helper_protocol::HelperPhysicalScanGroupSummary group;
    group.frameCount = c.frames;
    group.physicalLayout = c.layout;
    EXPECT_EQ(app::simpleRestorability(group), c.expected) << c.frames << " " << c.layout;
  }
}

TEST(SimpleRestoreSelection, NarrowsToOnlyAscendingAndLooksUpTheFirstEntry) {
  const std::set<int> selected = {9, 2, 5};
  // No second set means no narrowing, whereas an empty one leaves nothing. In the last call 7 is
  // dropped because it was never selected.
  EXPECT_EQ(app::simpleRestoreIds(selected, std::nullopt), (std::vector<int>{2, 5, 9}));
  EXPECT_EQ(app::simpleRestoreIds(selected, std::set<int>{}), std::vector<int>{});
  EXPECT_EQ(app::simpleRestoreIds(selected, std::set<int>{5, 7, 9}), (std::vector<int>{5, 9}));

  struct Entry {
    int64_t fileId;
    std::string name;
  };
  // Id 4 occurs twice; the table keeps "first" and ignores "second", so three entries give two
  // keys.
  const std::vector<Entry> entries = {{4, "first"}, {7, "seven"}, {4, "second"}};
  const auto table = app::simpleEntryLookup(entries, [](const Entry& e) { return e.fileId; });
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table.at(4)->name, "first");
  EXPECT_EQ(table.at(7)->name, "seven");
}

}  // namespace restore_rules_cases
}  // namespace
}  // namespace app_test
