// The plan of intact clips worth copying, the pick of its entries, the picture format, and the
// guidance texts for a format without a reference.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/base/core/byte_count.h"
#include "app/work/references/reference_clip_plan.h"
#include "app/work/templates/reference_learning.h"
#include "app/work/scene/preparation_rules.h"

namespace {
namespace reference_clip_plan_cases {

using app::CatalogFileEntry;
using app::ProfileGeometry;
using app::ReferenceClipPlan;

constexpr uint64_t GiB = 1ull << 30;

// With "braw" in any case and bytes above zero this entry is eligible as it stands, so a test only
// has to spoil the field it is about.
CatalogFileEntry clip(int64_t id, std::string extension, uint64_t bytes) {
  CatalogFileEntry entry;
  entry.fileId = id;
  entry.fileName = "clip-" + std::to_string(id) + "." + extension;
  // Moved from here, so the file name above has to be built first.
  entry.fileExtension = std::move(extension);
  entry.extractable = true;
  entry.validDataLengthBytes = bytes;
  return entry;
}

// Works on its own copy and replaces any check the entry had, so it can be wrapped around clip()
// inside a list.
CatalogFileEntry checked(CatalogFileEntry entry, std::string_view state) {
  app::RecordingCheck check;
  check.state = app::RecordingCheckStateText(state);
  entry.recordingCheck = check;
  return entry;
}

TEST(ReferenceClipPlanTest, ShortClipsUpToOneGibibyteLongOnesOnlyWhenCompleteOrUnchecked) {
  // 500 MB, exactly 1 GiB, 1 GiB + 1 without a check, 3 GB checked "completed" (not the
  // state "complete"), and a movie.
  const std::vector<CatalogFileEntry> entries{
      clip(5, "mov", 100), checked(clip(4, "braw", 3'000'000'000), "completed"), clip(3, "braw", GiB + 1),
      clip(2, "braw", GiB), clip(1, "BRAW", 500'000'000)};
  const ReferenceClipPlan plan = app::referenceClipPlan(entries);
  // Smallest first, although the entries come the other way round: 500'000'000 bytes for id 1,
  // then 1'073'741'824 for id 2, which is still short because the limit itself is included.
  EXPECT_EQ(plan.shortClipIds, (std::vector<int64_t>{1, 2}));
  // One byte over the limit makes id 3 a long clip, and without a check it stays. Id 4 drops out
  // because the state has to match "complete" exactly, id 5 because of its extension.
  EXPECT_EQ(plan.longClips, (std::vector<ReferenceClipPlan::LongClip>{{3, GiB + 1}}));

  // Short clips are taken whatever their check; long ones only "complete" or unchecked.
  const std::vector<CatalogFileEntry> more{checked(clip(7, "braw", 10), "damaged"),
                                           checked(clip(8, "braw", 5 * GiB), "complete"),
                                           checked(clip(9, "braw", 2 * GiB), "index_partial")};
  const ReferenceClipPlan second = app::referenceClipPlan(more);
  EXPECT_EQ(second.shortClipIds, (std::vector<int64_t>{7}));
  EXPECT_EQ(second.longClips, (std::vector<ReferenceClipPlan::LongClip>{{8, 5 * GiB}}));
}

TEST(ReferenceClipPlanTest, OnlyExtractableWholeBrawFilesOnTheDiskAreEligible) {
  struct Case {
    const char* name;
    CatalogFileEntry entry;
    bool eligible;
  };
  // These three each differ from the eligible lower case entry in one field, so a failing case
  // points at one condition.
  CatalogFileEntry notExtractable = clip(1, "braw", 10);
  notExtractable.extractable = false;
  CatalogFileEntry deleted = clip(1, "braw", 10);
  deleted.entryState = app::EntryStateText("deleted_candidate");
  CatalogFileEntry hypothesis = clip(1, "braw", 10);
  hypothesis.hypothesisOnly = true;
  const std::vector<Case> cases{
      {"lower case", clip(1, "braw", 10), true},
      {"mixed case", clip(1, "bRaW", 10), true},
      {"another extension", clip(1, "brawx", 10), false},
      {"no data", clip(1, "braw", 0), false},
      {"not extractable", notExtractable, false},
      {"deleted candidate", deleted, false},
      {"hypothesis", hypothesis, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::referenceClipEligible(c.entry), c.eligible) << c.name;
    // A plan made from this entry alone has to agree with the eligibility check. Ten bytes is far
    // below the limit for short clips, so an eligible entry must show up as one short id and a
    // refused one as none.
    const std::vector<CatalogFileEntry> one{c.entry};
    EXPECT_EQ(app::referenceClipPlan(one).shortClipIds.size(), c.eligible ? 1u : 0u) << c.name;
  }
}

TEST(ReferenceClipPlanTest, KeepsTheSmallestThirtyTwoAndThreeByteSizeThenIdAndPicksFirstEntries) {
  std::vector<CatalogFileEntry> entries;
  // Forty short clips, largest first, two of equal size; five long ones.
  for (int64_t id = 40; id >= 1; --id) entries.push_back(clip(id, "braw", 1000 + static_cast<uint64_t>(id)));
  entries.push_back(clip(100, "braw", 1001));  // the size of id 1: after it by id
  // The size is 10 GiB minus the id, so the highest id is the smallest file: ordering by size
  // gives 204, 203, 202, the reverse of ordering by id.
  for (int64_t id = 200; id < 205; ++id) entries.push_back(clip(id, "braw", 10 * GiB - static_cast<uint64_t>(id)));
  const ReferenceClipPlan plan = app::referenceClipPlan(entries);
  // 41 short clips compete for 32 places. Ids 1 and 100 share 1001 bytes and come first, then ids
  // 2 to 31 with 1002 to 1031 bytes take the other thirty; ids 32 to 40 are left out.
  std::vector<int64_t> expected{1, 100};
  for (int64_t id = 2; id <= 31; ++id) expected.push_back(id);
  EXPECT_EQ(plan.shortClipIds, expected);
  EXPECT_EQ(plan.longClips, (std::vector<ReferenceClipPlan::LongClip>{
                                {204, 10 * GiB - 204}, {203, 10 * GiB - 203}, {202, 10 * GiB - 202}}));

  // An id catalogued twice: its first entry is the one picked; ids outside the plan are not.
  CatalogFileEntry again = clip(1, "braw", 1001);
  again.fileName = "second";
  entries.push_back(again);
  const auto picked = app::plannedEntries(entries, plan);
  // 32 short and 3 long ids; the second entry of id 1 adds nothing, as there is one entry per id.
  EXPECT_EQ(picked.size(), 35u);
  EXPECT_EQ(picked.at(1).fileName, "clip-1.braw");
  // With 1040 bytes this is the largest of the short clips, so it got no place in the plan.
  EXPECT_FALSE(picked.contains(40));
  EXPECT_TRUE(app::plannedEntries(entries, ReferenceClipPlan{}).empty());
}

// planReferenceClips gives the plan and its entries in one call. It has to agree with
// referenceClipPlan followed by plannedEntries, for a catalogue in ascending order, in descending
// order, and with an id that returns at the end.
TEST(ReferenceClipPlanTest, ThePlanWithItsEntriesIsTheSameWhetherIdsAscendOrNot) {
  std::vector<CatalogFileEntry> ascending;
  for (int64_t id = 1; id <= 50; ++id) {
    const auto n = static_cast<uint64_t>(id);
    // Odd ids become long clips of just over 2 GiB and even ids short ones from 502 bytes up. That
    // makes 25 of each: the short ones all fit within 32 places, while the long ones are cut to
    // three.
    ascending.push_back(clip(id, "braw", id % 2 ? 2 * GiB + n : 500 + n));
  }
  std::vector<CatalogFileEntry> shuffled(ascending.rbegin(), ascending.rend());
  // A second entry of a planned id, catalogued after the first: the first one stays.
  CatalogFileEntry again = clip(2, "braw", 1);
  again.fileName = "later";
  std::vector<CatalogFileEntry> duplicated = ascending;
  duplicated.push_back(again);
  for (const auto* entries : {&ascending, &shuffled, &duplicated}) {
    const app::PlannedReferenceClips planned = app::planReferenceClips(*entries);
    EXPECT_EQ(planned.plan, app::referenceClipPlan(*entries));
    const auto expected = app::plannedEntries(*entries, planned.plan);
    // The loop below walks the expected entries only, so a surplus entry in the combined result
    // would go unseen without this comparison of sizes.
    ASSERT_EQ(planned.entries.size(), expected.size());
    for (const auto& [id, entry] : expected) EXPECT_EQ(planned.entries.at(id).fileName, entry.fileName) << id;
  }
  // Id 2 leads with either of its entries: the first has 502 bytes, the least in the original
  // list, and the later one has 1. The next check tells which of them was kept.
  EXPECT_EQ(app::planReferenceClips(duplicated).plan.shortClipIds.front(), 2);
  EXPECT_EQ(app::planReferenceClips(duplicated).entries.at(2).fileName, "clip-2.braw");
}

TEST(ProfileGeometryTest, FourFieldsMakeTheFormatAndTheTextShowsTheSizeOnly) {
  const ProfileGeometry a{6144, 3456, 4, 2};
  // Only the slice columns differ from a, 8 against 4; the picture size is the same, yet it counts
  // as another format.
  const ProfileGeometry b{6144, 3456, 8, 2};
  EXPECT_NE(a, b);
  // Unequal values may share a hash as far as the standard library is concerned. This asks for
  // more: the slice columns must take part in the hash.
  EXPECT_NE(std::hash<ProfileGeometry>{}(a), std::hash<ProfileGeometry>{}(b));
  EXPECT_EQ(a, (ProfileGeometry{6144, 3456, 4, 2}));
  EXPECT_EQ(a.text(), QString::fromUtf8("6144 \u00D7 3456"));
  helper_protocol::HelperPhysicalScanGroupSummary group;
  group.width = 6144;
  group.height = 3456;
  group.sliceColumns = 4;
  group.sliceRows = 2;
  EXPECT_EQ(app::profileGeometry(group), a);
  // Learned formats reach scene preparation in its own keys.
  EXPECT_EQ(a.settingsText(), app::preparation_rules::settingsText(group));
  // The keys carry the slice layout, so both formats stay in the set; a key of width and height
  // alone would merge them into one.
  EXPECT_EQ(app::learnedGeometryTexts({a, b}), (std::set<std::string>{"6144x3456:4x2", "6144x3456:8x2"}));
}

TEST(MissingReferenceMessageTest, NamesWhatIsMissingAndWhyTheDiskDidNotHelp) {
  // Starts with a space because it is appended straight after a full stop. Both cases with learned
  // set end with it, the other one does not.
  const QString advice = QString::fromUtf8(
      " Een paar seconden die je nu met dezelfde camera opneemt, in de resolutie van de verloren opname, zijn "
      "genoeg.");
  const app::ReferenceClipRoom room{20'000'000'000ull + 2 * GiB, 10'000'000'000ull};
  struct Case {
    bool learned;
    std::optional<app::ReferenceClipRoom> room;
    QString expected;
  };
  // The first case passes a room and expects no amounts in the text: without learned, the room
  // plays no part. The last case runs its amounts through byteCountText itself, so it fixes the
  // sentence around them and not how a number is written.
  const std::vector<Case> cases{
      {false, room,
       QString::fromUtf8("Voor 6144 \u00D7 3456 is een passend referentieprofiel nodig. Kies een referentiemap om "
                         "verder te gaan.")},
      {true, std::nullopt,
       QString::fromUtf8("Je schijf heeft geen hele clip die is opgenomen in 6144 \u00D7 3456, en die heeft deze "
                         "opname nodig om te worden gelezen. Heb je een clip van dezelfde camera in dat formaat, kies "
                         "dan de map ervan om verder te gaan.") +
           advice},
      {true, room,
       QString::fromUtf8("Je schijf heeft hele clips, maar alleen lange, en deze computer heeft te weinig vrije ruimte "
                         "om er een te kopiëren en er het formaat van te leren: op de systeemschijf is even ") +
           app::byteCountText(room.neededBytes) + QString::fromUtf8(" nodig en er is ") +
           app::byteCountText(room.freeBytes) +
           QString::fromUtf8(" vrij. Maak daar ruimte vrij en ga verder. Of kies, als je een korte clip van dezelfde "
                             "camera in 6144 \u00D7 3456 hebt, de map ervan om verder te gaan.") +
           advice},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::missingReferenceMessage(6144, 3456, c.learned, c.room), c.expected) << c.learned;
  }
  // A byte count beyond the largest signed 64-bit value is written as that value.
  const app::ReferenceClipRoom huge{~0ull, 0};
  // 2^64 - 1 goes in and 2^63 - 1 has to come out. Looking for the amount alone keeps this check
  // apart from the wording.
  EXPECT_TRUE(app::missingReferenceMessage(1, 1, true, huge)
                  .contains(app::byteCountText(static_cast<uint64_t>(INT64_MAX))));
}

}  // namespace reference_clip_plan_cases
}  // namespace
