/*
 * Checks how recording groups are paired with catalogued files by the bytes their ranges share,
 * and which paired recordings still count as whole on the disk. Hand-made tables pin down
 * thresholds, ties and odd ranges, while seeded random layouts are compared with a slow reference
 * walk. The group and file builders feed both, and fileIds cuts the matches down to ids so that
 * they compare as plain maps. The random and still-on-disk tests also run the reduced form of each
 * group, which must give the same answer as the full one.
 */
#include "app/work/wizard/catalog_matching.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace app_test {
namespace {
namespace catalog_matching_cases {

using app::CatalogFileEntry;
using app::CatalogFileExtent;
using app::CatalogMatches;
using Group = helper_protocol::HelperPhysicalScanGroupSummary;
using Extents = std::vector<CatalogFileExtent>;

constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();

Group group(int64_t id, uint64_t start, uint64_t end, uint64_t frameBytes) {
  Group g;
  g.groupId = id;
  g.startOffset = start;
  g.endOffsetExclusive = end;
  g.totalValidatedFrameBytes = frameBytes;
  return g;
}

// Takes the frame bytes from the length of the range. The subtraction is unsigned, so a reversed
// range would wrap to a huge count; cases with one pass their frame bytes explicitly.
Group group(int64_t id, uint64_t start, uint64_t end) { return group(id, start, end, end - start); }

CatalogFileEntry file(int64_t id, std::string extension, Extents extents, const char* check = "complete",
                      const char* state = "active") {
  CatalogFileEntry entry;
  entry.fileId = id;
  entry.fileExtension = std::move(extension);
  entry.extents = std::move(extents);
  entry.entryState = app::EntryStateText(state);
  // A null check leaves recordingCheck unset, which is a different case from a check whose state
  // is not complete.
  if (check) {
    app::RecordingCheck recording;
    recording.state = app::RecordingCheckStateText(check);
    entry.recordingCheck = std::move(recording);
  }
  return entry;
}

CatalogFileEntry braw(int64_t id, Extents extents) { return file(id, "braw", std::move(extents)); }

// A group without a match has no key here, so comparing two maps also catches matches that should
// not exist.
std::map<int64_t, int64_t> fileIds(const CatalogMatches& matches) {
  std::map<int64_t, int64_t> ids;
  for (const auto& [groupId, entry] : matches) ids[groupId] = entry.fileId;
  return ids;
}

// The plain walk: every group against every extent of every candidate.
std::map<int64_t, int64_t> walkEverything(const std::vector<Group>& groups, const std::vector<CatalogFileEntry>& files) {
  std::map<int64_t, int64_t> ids;
  for (const Group& g : groups) {
    // -1 stands for no candidate yet, so file ids must not be negative; 0 is a valid id and does
    // occur in the random layouts.
    int64_t best = -1;
    uint64_t bestTotal = 0;
    for (const CatalogFileEntry& f : files) {
      if (f.fileExtension != "braw" || !f.extents || f.extents->empty()) continue;
      uint64_t total = 0;
      for (const CatalogFileExtent& e : *f.extents) {
        // The overlap runs from the later start to the earlier end. Comparing before subtracting
        // keeps reversed, empty and disjoint ranges from wrapping: extent 200 to 100 against group
        // 100 to 200 gives from 200, to 100, and adds nothing.
        const uint64_t from = std::max(e.startOffset, g.startOffset);
        const uint64_t to = std::min(e.endOffsetExclusive, g.endOffsetExclusive);
        if (to > from) total += to - from;
      }
      // More bytes win, and equal bytes go to the smaller id, so the order of the files does not
      // matter. Overlapping extents of one file are each counted in full.
      if (total > 0 && (best < 0 || total > bestTotal || (total == bestTotal && f.fileId < best))) {
        best = f.fileId;
        bestTotal = total;
      }
    }
    // Half rounded up without overflow: 11 gives 5 + 1 = 6. Writing it as (n + 1) / 2 would wrap
    // to 0 for the largest 64-bit count.
    const uint64_t half = g.totalValidatedFrameBytes / 2 + g.totalValidatedFrameBytes % 2;
    if (best >= 0 && bestTotal >= half) ids[g.groupId] = best;
  }
  return ids;
}

TEST(CatalogMatching, PairsEachGroupWithTheFileThatCoversMostOfIt) {
  struct Case {
    const char* what;
    std::vector<Group> groups;
    std::vector<CatalogFileEntry> files;
    std::map<int64_t, int64_t> expected;  // group id -> file id
  };
  std::vector<Case> cases;
  cases.push_back({"60 % by A, 40 % by B: A",
                   {group(1, 1000, 2000)},
                   {braw(7, {{1400, 2000}}), braw(3, {{1000, 1400}})},
                   {{1, 7}}});
  // Both files reach the 500 bytes needed. The larger id comes first in the list, so taking the
  // first file found would fail.
  cases.push_back({"half each: the smaller file id",
                   {group(1, 1000, 2000)},
                   {braw(9, {{1000, 1500}}), braw(4, {{1500, 2000}})},
                   {{1, 4}}});
  cases.push_back({"exactly half of an odd count, rounded down: no match",
                   {group(1, 1000, 1011, 11)},
                   {braw(1, {{1000, 1005}})},
                   {}});
  cases.push_back({"half of an odd count rounded up: a match",
                   {group(1, 1000, 1011, 11)},
                   {braw(1, {{1000, 1006}})},
                   {{1, 1}}});
  // File 2 collects 300 + 300 = 600 bytes and passes the half mark of 500; file 1 has the 300 in
  // between.
  cases.push_back({"two extents of one file add up against a bigger single one",
                   {group(1, 0, 1000)},
                   {braw(2, {{0, 300}, {600, 900}}), braw(1, {{300, 600}})},
                   {{1, 2}}});
  cases.push_back({"BRAW in capitals is a candidate, other extensions and absent or empty extents are not",
                   {group(1, 0, 100), group(2, 200, 300), group(3, 400, 500), group(4, 600, 700)},
                   {file(1, "BRAW", {{0, 100}}), file(2, "mov", {{200, 300}}), [] {
                      // The builder always sets the extents, so the absent case has to be reset by
                      // hand; file 4 covers the present but empty list.
                      CatalogFileEntry absent = braw(3, {});
                      absent.extents.reset();
                      return absent;
                    }(), braw(4, {})},
                   {{1, 1}}});
  // The short extents start later but end long before 9000. A search that looked back just to the
  // nearest start would miss the long one.
  cases.push_back({"a long extent before many short ones still reaches a later group",
                   {group(1, 9000, 9100)},
                   {braw(1, {{0, 10000}}), braw(2, {{100, 110}, {200, 210}, {300, 310}})},
                   {{1, 1}}});
  cases.push_back({"an extent starting at the group's end does not count",
                   {group(1, 100, 200)},
                   {braw(1, {{200, 300}})},
                   {}});
  // Group 2 runs backwards over the very bytes file 2 holds, so a match would mean its ends had
  // been swapped or its length wrapped.
  cases.push_back({"extents with start at or after their end, a group ending before it starts",
                   {group(1, 100, 200), group(2, 500, 400, 100)},
                   {braw(1, {{200, 100}, {150, 150}}), braw(2, {{400, 500}})},
                   {}});
  cases.push_back({"several groups may match one file",
                   {group(1, 0, 100), group(2, 100, 200)},
                   {braw(5, {{0, 200}})},
                   {{1, 5}, {2, 5}}});
  // The threshold is 0 here, yet some overlap is still required; the file shares a single byte, 99
  // to 100.
  cases.push_back({"frame bytes 0: any positive coverage matches",
                   {group(1, 0, 100, 0)},
                   {braw(5, {{99, 100}})},
                   {{1, 5}}});
  cases.push_back({"frame bytes near 2^64 and extents covering it: sums saturate, still a match",
                   {group(1, 0, kMax, kMax)},
                   {braw(5, {{0, kMax}, {0, kMax}})},
                   {{1, 5}}});
  for (const Case& c : cases) {
    EXPECT_EQ(fileIds(app::matchCatalogEntries(c.groups, c.files)), c.expected) << c.what;
  }
}

TEST(CatalogMatching, AgreesWithTheWalkOverEveryExtentOnCrowdedLayouts) {
  // The fixed seed, used with plain remainders instead of library distributions, repeats the same
  // layouts on every run, so a reported round can be reproduced.
  std::mt19937_64 random(134);
  for (int round = 0; round < 40; ++round) {
    std::vector<CatalogFileEntry> files;
    for (int f = 0; f < 30; ++f) {
      Extents extents;
      const int count = static_cast<int>(random() % 4);
      for (int e = 0; e < count; ++e) {
        const uint64_t start = random() % 10000;
        // Odd rounds use extents of up to 4999 bytes, which overlap heavily; even rounds stay
        // below 400. A length of 0 can occur and must count for nothing.
        extents.push_back({start, start + random() % (round % 2 ? 5000 : 400)});
      }
      // With 30 files and 20 possible ids, some ids must repeat. Entries sharing an id are weighed
      // one by one, not added together.
      files.push_back(braw(static_cast<int64_t>(random() % 20), std::move(extents)));
    }
    std::vector<Group> groups;
    for (int g = 0; g < 50; ++g) {
      const uint64_t start = random() % 10000;
      const uint64_t end = start + random() % 1500;
      // Frame bytes run from 0 to one more than the length. Adding 2 also keeps the divisor above
      // zero for an empty group.
      groups.push_back(group(g + 1, start, end, random() % (end - start + 2)));
    }
    EXPECT_EQ(fileIds(app::matchCatalogEntries(groups, files)), walkEverything(groups, files)) << "round " << round;
    // The matched fields alone give the same matches, and the same recordings still on the disk.
    std::vector<app::CatalogMatchGroup> fields;
    for (const Group& g : groups) fields.push_back(app::catalogMatchGroup(g));
    const CatalogMatches matches = app::matchCatalogEntries(fields, files, app::CancellationToken());
    EXPECT_EQ(fileIds(matches), walkEverything(groups, files)) << "round " << round << " (matched fields)";
    const auto still = app::recordingsStillOnDisk(groups, matches, true);
    // The vectors are compared in order, so the ids must come out ascending, as the set yields
    // them.
    EXPECT_EQ(app::recordingsStillOnDiskIds(fields, matches, true), std::vector<int64_t>(still.begin(), still.end()))
        << "round " << round;
  }
}

// Without the cancellation this pair would match in full, so the empty result can come from the
// token alone.
TEST(CatalogMatching, ACancelledRunReturnsNothing) {
  app::CancellationToken token;
  token.cancel();
  EXPECT_TRUE(app::matchCatalogEntries({group(1, 0, 100)}, {braw(1, {{0, 100}})}, token).empty());
}

// The match is handed in ready-made, so the 95 % rule is tested apart from the half rule that
// normally produces matches.
TEST(CatalogMatching, RecordingsStillOnDiskNeedACompleteLiveFileHoldingNinetyFivePercent) {
  struct Case {
    const char* what;
    Group group;
    CatalogFileEntry file;
    bool still;
  };
  std::vector<Case> cases;
  cases.push_back({"95 % covered", group(1, 0, 100), braw(1, {{0, 95}}), true});
  cases.push_back({"94 % covered", group(1, 0, 100), braw(1, {{0, 94}}), false});
  // 95 % of 19 is 18.05, so 18 bytes fall short: the threshold must not be rounded down.
  cases.push_back({"19 frame bytes need all 19", group(1, 0, 19), braw(1, {{0, 18}}), false});
  cases.push_back({"19 of 19", group(1, 0, 19), braw(1, {{0, 19}}), true});
  // The file holds 250 bytes in total, but just 50 of them, from 100 to 150, lie inside the group.
  cases.push_back({"coverage outside the group's range does not count", group(1, 100, 200),
                   braw(1, {{0, 150}, {300, 400}}), false});
  cases.push_back({"two extents add up", group(1, 0, 100), braw(1, {{0, 50}, {50, 96}}), true});
  cases.push_back({"deleted candidate", group(1, 0, 100),
                   file(1, "braw", {{0, 100}}, "complete", "deleted_candidate"), false});
  cases.push_back({"recording check not complete", group(1, 0, 100), file(1, "braw", {{0, 100}}, "damaged"),
                   false});
  cases.push_back({"no recording check", group(1, 0, 100), file(1, "braw", {{0, 100}}, nullptr), false});
  cases.push_back({"a reversed group covers nothing", group(1, 100, 0, 10), braw(1, {{0, 100}}), false});
  // Multiplying a count this large by 95 or 100 does not fit in 64 bits, so the threshold has to
  // be worked out another way.
  cases.push_back({"near 2^64 frame bytes, saturating cover", group(1, 0, kMax, kMax),
                   braw(1, {{0, kMax}, {0, kMax}}), true});
  for (Case& c : cases) {
    const CatalogMatches matches{{c.group.groupId, c.file}};
    const auto still = app::recordingsStillOnDisk({c.group}, matches, true);
    EXPECT_EQ(still.count(c.group.groupId) == 1, c.still) << c.what;
    // Unjudged recordings give an empty result even for the cases that otherwise pass.
    EXPECT_TRUE(app::recordingsStillOnDisk({c.group}, matches, false).empty()) << c.what << " (not judged)";
    const std::vector<app::CatalogMatchGroup> fields{app::catalogMatchGroup(c.group)};
    EXPECT_EQ(app::recordingsStillOnDiskIds(fields, matches, true).size() == 1, c.still) << c.what << " (matched fields)";
    EXPECT_TRUE(app::recordingsStillOnDiskIds(fields, matches, false).empty()) << c.what << " (matched fields, not judged)";
  }
  EXPECT_TRUE(app::recordingsStillOnDisk({group(1, 0, 100)}, {}, true).empty()) << "a group without a match";
}

}  // namespace catalog_matching_cases
}  // namespace
}  // namespace app_test
