// The counts that end a file catalog and its fixed limitation texts.
#include "engine/catalog/summary.h"

#include <gtest/gtest.h>

namespace {
namespace catalog_summary_cases {

using namespace file_catalog;

// Builds one catalog entry with just the fields that the summary tests vary.
CatalogedFile file(EntryState state, FileCategory category, bool extractable, uint64_t valid_bytes,
                   std::optional<RecordingState> check = std::nullopt) {
  CatalogedFile f;
  f.entry_state = state;
  f.category = category;
  f.extractable = extractable;
  f.valid_data_length_bytes = valid_bytes;
  // The data length is 4096 bytes above the valid length, so a sum over the wrong field shows.
  // With five extractable files it would be off by 20480.
  f.data_length_bytes = valid_bytes + 4096;
  // Without a state the optional stays empty, and the file doesn't count among the checked
  // recordings.
  if (check) f.recording_check = RecordingCheck{.state = *check};
  return f;
}

// Relations that hold for any summary: the active and deleted files, and likewise the five
// categories, add up to the total, and the problem recordings are a part of the checked ones.
void expect_invariants(const FileCatalogSummary& s) {
  EXPECT_EQ(s.active_files + s.deleted_file_hypotheses, s.files_total);
  EXPECT_EQ(s.video_files + s.image_files + s.audio_files + s.document_files + s.other_files, s.files_total);
  EXPECT_LE(s.recordings_with_problems, s.recordings_checked);
  EXPECT_LE(s.recordings_checked, s.files_total);
}

// A card whose every node is damaged names the first skips and counts them all, and a file
// listed from a damaged structure is counted as such.
TEST(CatalogSummary, SkippedStructuresAreKeptToTheirBoundAndAllCounted) {
  FileCatalogReport report;
  report.files.push_back(file(EntryState::active, FileCategory::video, true, 10));
  // The damage text alone marks the file as listed from a damaged structure. Its twin on the next
  // line has none, so the expected count is 1.
  report.files.back().damage = "entry set checksum mismatch";
  report.files.push_back(file(EntryState::active, FileCategory::video, true, 10));
  CatalogSkips skips;
  CatalogSkips more;
  // Fills the first list exactly to its bound, which leaves no room for the five entries merged in
  // afterwards.
  for (uint64_t k = 0; k < kMaxCatalogSkipsKept; ++k) skips.add({1, "HFS+", 4096 * k, "node", "checksum"});
  for (int k = 0; k < 5; ++k) more.add({2, "APFS", 1u << 20, "node", "checksum"});
  // Merging has to carry over the count even where the entries no longer fit, or the total below
  // would be five short.
  skips.add_all(std::move(more));
  finish_catalog(report, {}, std::move(skips));
  EXPECT_EQ(report.skipped.size(), kMaxCatalogSkipsKept);
  EXPECT_EQ(report.summary.structures_skipped, kMaxCatalogSkipsKept + 5);
  EXPECT_EQ(report.summary.files_listed_damaged, 1u);
  // The limit is named once, although five entries were dropped because of it.
  EXPECT_EQ(report.summary.limits_reached, std::vector<std::string>{std::string(kSkipListLimit)});
}

TEST(CatalogSummary, EmptyCatalog) {
  FileCatalogReport report;
  finish_catalog(report, {});
  // Equality with a default summary covers every member, so a new count that doesn't start at its
  // default fails here.
  EXPECT_EQ(report.summary, FileCatalogSummary{});
  // The limitation texts don't depend on what was found: an empty catalog carries all seven.
  ASSERT_EQ(report.limitations.size(), 7u);
  EXPECT_EQ(report.limitations.front(),
            "deleted entries are hypotheses validated by restoring cleared InUse bits before checksum calculation");
  EXPECT_EQ(report.limitations.back(),
            "the recording check reads the atoms and sample tables of a contiguous QuickTime-family video where it "
            "lies; it decodes nothing, and for a deleted entry it does not prove the bytes in between are original");
  expect_invariants(report.summary);
}

TEST(CatalogSummary, CountsEveryListAndCategory) {
  using E = EntryState;
  using C = FileCategory;
  using R = RecordingState;
  FileCatalogReport report;
  // Default entries are enough, as volumes and directories are only counted by the summary.
  report.volumes.resize(2);
  report.directories.resize(3);
  // Five entries are extractable and give 1000 + 500 + 0 + 20 + 30 = 1550 bytes. The one with 0
  // bytes still counts as a file. Four carry a recording check, and all but the complete one count
  // as problems.
  report.files = {
      file(E::active, C::video, true, 1000, R::complete),
      file(E::deleted_candidate, C::video, true, 500, R::damaged),  // deleted but extractable counts
      file(E::active, C::video, true, 0, R::index_partial),
      file(E::active, C::video, false, 7, R::index_empty),
      file(E::active, C::image, false, 1u << 30),  // not extractable: adds no bytes
      file(E::deleted_candidate, C::audio, false, 10),
      file(E::active, C::document, true, 20),
      file(E::active, C::other, true, 30),
  };
  // One limit comes twice. The expected list below holds it once, with the limits in the order of
  // their first appearance.
  const std::vector<std::string> limits = {"file count limit reached", "exFAT directory limit reached",
                                           "file count limit reached", "recording check limit reached"};
  const FileCatalogSummary s = summarize_catalog(report, limits);
  EXPECT_EQ(s.volume_count, 2u);
  EXPECT_EQ(s.directories_walked, 3u);
  EXPECT_EQ(s.files_total, 8u);
  EXPECT_EQ(s.active_files, 6u);
  EXPECT_EQ(s.deleted_file_hypotheses, 2u);
  EXPECT_EQ(s.extractable_files, 5u);
  EXPECT_EQ(s.video_files, 4u);
  EXPECT_EQ(s.image_files, 1u);
  EXPECT_EQ(s.audio_files, 1u);
  EXPECT_EQ(s.document_files, 1u);
  EXPECT_EQ(s.other_files, 1u);
  EXPECT_EQ(s.total_extractable_bytes, 1550u);
  EXPECT_EQ(s.limits_reached, (std::vector<std::string>{"file count limit reached", "exFAT directory limit reached",
                                                         "recording check limit reached"}));
  EXPECT_EQ(s.recordings_checked, 4u);
  EXPECT_EQ(s.recordings_with_problems, 3u);
  expect_invariants(s);
}

TEST(CatalogSummary, ExtractableBytesSaturate) {
  FileCatalogReport report;
  // The second file takes the sum past the top of 64 bits, where it has to stay at UINT64_MAX. The
  // third is added to the capped sum, which would wrap to 0 if only the first overflow were
  // caught.
  report.files = {file(EntryState::active, FileCategory::video, true, UINT64_MAX - 5),
                  file(EntryState::active, FileCategory::video, true, 10),
                  file(EntryState::active, FileCategory::video, true, 1)};
  EXPECT_EQ(summarize_catalog(report, {}).total_extractable_bytes, UINT64_MAX);
}

TEST(CatalogSummary, LimitAddedOnce) {
  std::vector<std::string> limits;
  // The return value tells whether the text was new to the list. A repeat gives false and leaves
  // the list as it was.
  EXPECT_TRUE(add_limit_once(limits, "recording check read or time budget reached"));
  EXPECT_FALSE(add_limit_once(limits, "recording check read or time budget reached"));
  EXPECT_EQ(limits.size(), 1u);
}

}  // namespace catalog_summary_cases
}  // namespace
