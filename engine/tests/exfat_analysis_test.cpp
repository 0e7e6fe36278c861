// The scan's exFAT allocation analysis: candidates and groups laid into a real exFAT image, and
// byte-level volumes for the hostile and edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "common/json.h"
#include "engine/filesystems/exfat_analysis.h"
#include "support/exfat_image_builder.h"
#include "support/gz_fixture.h"
#include "support/json_round_trip.h"
#include "support/memory_source.h"

namespace {
namespace exfat_analysis_cases {

using exfat::AllocationClassification;
using exfat::CandidateSpan;
using exfat::GroupSpan;
using test_support::MemorySource;

// Runs the analysis with 512-byte partition discovery sectors. A failed result is recorded as a
// test failure with its error text and replaced by an empty report, so the calling test goes on to
// its own checks and must not take an empty list alone as proof of success. ASSERT_TRUE cannot be
// used here, since it needs a function that returns void.
exfat::ExfatAnalysisReport analyze(const source::ReadAt& src, const std::vector<CandidateSpan>& candidates,
                                   const std::vector<GroupSpan>& groups = {}) {
  auto r = exfat::analyze_exfat_allocation(src, candidates, groups, 512);
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().text());
  return r.ok() ? std::move(r).value() : exfat::ExfatAnalysisReport{};
}

// Returns the first entry with exactly this name, case included, or nullptr. The pointer leads
// into the report's own vector, so it is valid only while that report lives and its file list is
// unchanged.
const exfat::RootDirectoryFileEntryReport* file_named(const exfat::ExfatAnalysisReport& r, const std::string& name) {
  for (const auto& f : r.root_directory_files) {
    if (f.file_name == name) return &f;
  }
  return nullptr;
}

// A validated half-open range: start is the first byte and end is one past the last. Build a
// CandidateSpan directly for an unvalidated candidate or one without an end.
CandidateSpan span(uint64_t start, uint64_t end) { return CandidateSpan{start, end, true}; }

// The report's text written from its record piece by piece against the tree built by hand, in
// both layouts: the scan report writes the section this way and must give the bytes it always
// gave.
void expect_streamed_as_tree(const exfat::ExfatAnalysisReport& r) {
  const json::Value tree = exfat::to_json(r);
  EXPECT_EQ(test_support::streamed_json(r, true), json::write_pretty(tree));
  EXPECT_EQ(test_support::streamed_json(r, false), json::write_compact(tree));
}

// Takes its offsets from the parsed volume, so the candidates follow the layout of the fixture.
// The expected lists further down hold positions in the candidates vector; inserting or moving a
// candidate means renumbering them.
TEST(ExfatAnalysis, CandidatesLaidIntoARealImage) {
  MemorySource src(load_gz_fixture("exfat/exfat-volume.img.gz"));
  auto parsed = exfat::parse_volume(src, 0, "raw_volume_start");
  ASSERT_TRUE(parsed.ok() && parsed->has_value());
  const auto& v = **parsed;
  std::map<std::string, uint64_t> start;
  for (const auto& f : v.root_files) {
    // exFAT numbers data clusters from 2, so a file whose first cluster is 5 starts three clusters
    // into the heap. The widening to 64 bits comes before the multiplication, which keeps large
    // offsets from wrapping.
    start[f.file_name] = v.cluster_heap_offset_bytes_absolute + uint64_t{f.first_cluster - 2} * v.cluster_size_bytes;
  }
  // operator[] gives 0 for a name the volume does not hold, so a changed fixture would show up as
  // wrong classifications below rather than as a failure here.
  const uint64_t a001 = start["A001.BRAW"], gone = start["deleted-clip.braw"];
  const uint64_t heap_end = exfat::heap_end_bytes(v);

  std::vector<CandidateSpan> candidates = {
      span(a001 + 100, a001 + 5000),                   // 0: inside the clip
      CandidateSpan{a001, a001 + 10, false},           // 1: not validated
      CandidateSpan{a001, std::nullopt, true},         // 2: no end
      span(gone, gone + 4096),                         // 3: inside the deleted clip's freed clusters
      span(heap_end - 4096, heap_end - 100),           // 4: free space at the heap's end
      span(gone - 100, gone + 100),                    // 5: across the end of an allocated file
      span(0, 512),                                    // 6: the boot sector
      span(a001 - 10, a001 + 10),                      // 7: across the clip's start
  };
  // The last member decides includes_inter_frame_bytes: 0 for group 7 reports false, 5 for group 9
  // reports true. Group 7 spans the 65536 bytes of A001.BRAW, while group 9 lies in the first 100
  // bytes of the image, before the cluster heap.
  std::vector<GroupSpan> groups = {{7, a001, a001 + 65536, 0}, {9, 0, 100, 5}};
  auto r = analyze(src, candidates, groups);

  EXPECT_EQ(r.assessment, "validated exFAT allocation bitmap available for every detected volume");
  EXPECT_EQ(r.volume_count, 1u);
  EXPECT_EQ(r.allocation_bitmap_available_count, 1u);
  // Eight candidates less the unvalidated one and the one without an end leaves six.
  ASSERT_EQ(r.candidate_correlations.size(), 6u);
  std::vector<uint64_t> indices;
  std::vector<AllocationClassification> classes;
  for (const auto& c : r.candidate_correlations) {
    indices.push_back(c.candidate_index);
    classes.push_back(c.range.classification);
  }
  using C = AllocationClassification;
  // Correlations keep the index from the input list, so 1 and 2 are gaps and the later candidates
  // are not renumbered.
  EXPECT_EQ(indices, (std::vector<uint64_t>{0, 3, 4, 5, 6, 7}));
  // Classification follows the clusters a range touches, not the files. Candidate 7 crosses the
  // clip's start and is still allocated, because the cluster before the clip is in use too;
  // candidate 5 runs from a used cluster into a freed one and is mixed.
  EXPECT_EQ(classes, (std::vector<C>{C::allocated, C::available_for_allocation, C::available_for_allocation,
                                     C::mixed, C::outside_exfat_cluster_heap, C::allocated}));
  EXPECT_EQ(r.summary.validated_candidates_correlated, 6u);
  EXPECT_EQ(r.summary.allocated_candidates, 2u);
  EXPECT_EQ(r.summary.available_candidates, 2u);
  EXPECT_EQ(r.summary.mixed_candidates, 1u);
  EXPECT_EQ(r.summary.outside_cluster_heap_candidates, 1u);
  EXPECT_EQ(r.summary.bitmap_unavailable_candidates, 0u);

  ASSERT_EQ(r.group_correlations.size(), 2u);
  EXPECT_EQ(r.group_correlations[0].range.classification, C::allocated);
  // 65536 bytes over 16 clusters means clusters of 4096 bytes in this image.
  EXPECT_EQ(r.group_correlations[0].range.clusters_intersected, 16u);
  EXPECT_FALSE(r.group_correlations[0].includes_inter_frame_bytes);
  EXPECT_TRUE(r.group_correlations[1].includes_inter_frame_bytes);

  const auto* clip = file_named(r, "A001.BRAW");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->entry_state, "active");
  EXPECT_TRUE(clip->physical_extent_known);
  EXPECT_EQ(clip->physical_extent_start_offset, std::optional<uint64_t>(a001));
  EXPECT_EQ(clip->physical_extent_end_offset_exclusive, std::optional<uint64_t>(a001 + 65536));
  EXPECT_EQ(clip->allocation_classification, std::optional<C>(C::allocated));
  // Candidate 7 reaches only 10 bytes into the clip, which is enough to overlap but not to be
  // contained. Candidates 1 and 2 start in the clip as well and stay out of both lists.
  EXPECT_EQ(clip->overlapping_candidate_indices, (std::vector<uint64_t>{0, 7}));
  EXPECT_EQ(clip->fully_contained_candidate_indices, (std::vector<uint64_t>{0}));
  EXPECT_EQ(clip->overlapping_group_ids, (std::vector<uint64_t>{7}));
  EXPECT_TRUE(clip->braw_file_name_extension);

  const auto* deleted = file_named(r, "deleted-clip.braw");
  ASSERT_NE(deleted, nullptr);
  EXPECT_EQ(deleted->entry_state, "deleted_candidate");
  EXPECT_TRUE(deleted->hypothesis_only);
  EXPECT_EQ(deleted->checksum_validation_method, "restored_in_use_bits_hypothesis");
  // The deleted file's entry set still gives its extent, while the bitmap shows the clusters as
  // free. The two are reported side by side, and hypothesis_only marks the entry as unproven.
  EXPECT_EQ(deleted->allocation_classification, std::optional<C>(C::available_for_allocation));
  EXPECT_EQ(deleted->overlapping_candidate_indices, (std::vector<uint64_t>{3, 5}));
  EXPECT_EQ(deleted->fully_contained_candidate_indices, (std::vector<uint64_t>{3}));

  const auto* frag = file_named(r, "frag-one.mov");
  ASSERT_NE(frag, nullptr);
  // Without a known extent there is nothing to look up in the bitmap, so the offsets and the
  // classification stay absent instead of being set to zero or to a default class.
  EXPECT_FALSE(frag->physical_extent_known);
  EXPECT_FALSE(frag->physical_extent_start_offset.has_value());
  EXPECT_FALSE(frag->allocation_classification.has_value());
  EXPECT_FALSE(file_named(r, "empty.txt")->physical_extent_known);

  const auto& fs = r.root_directory_file_summary;
  EXPECT_EQ(fs.validated_entry_sets, 7u);
  EXPECT_EQ(fs.active_entry_sets, 6u);
  EXPECT_EQ(fs.deleted_entry_set_hypotheses, 1u);
  EXPECT_EQ(fs.braw_file_name_extensions, 3u);
  EXPECT_EQ(fs.contiguous_physical_extents, 4u);  // both clips, the deleted clip, after.txt
  EXPECT_EQ(fs.entries_overlapping_validated_candidates, 3u);  // A001, the long clip, the deleted clip
  EXPECT_EQ(fs.entries_overlapping_recording_groups, 1u);
  expect_streamed_as_tree(r);
}

// Finding no volume is a valid result and not an error: the report comes back with its assessment,
// empty volume list and limitations filled in.
TEST(ExfatAnalysis, SourceWithoutExfat) {
  MemorySource src(std::vector<uint8_t>(64 * 1024, 0));
  auto r = analyze(src, {span(100, 200), span(5000, 6000)}, {{1, 0, 10, 0}});
  EXPECT_EQ(r.assessment, "no validated exFAT volume detected at raw, MBR, or GPT volume starts");
  EXPECT_TRUE(r.volumes.empty());
  EXPECT_EQ(r.volume_count, 0u);
  // With no heap to lie in, both candidates count as outside it; bitmap_unavailable is kept for a
  // detected volume whose bitmap cannot be used.
  EXPECT_EQ(r.summary.outside_cluster_heap_candidates, 2u);
  EXPECT_EQ(r.limitations.size(), 7u);

  const std::string text = json::write_pretty(exfat::to_json(r));
  auto doc = json::parse(text);
  ASSERT_TRUE(doc.ok());
  std::vector<std::string> keys;
  // The keys are gathered in document order and compared as a vector, so the order of the members
  // is fixed by this test along with their names.
  for (const auto& [k, _] : *doc->as_object()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"analyzer_version", "assessment", "partition_discovery", "volumes",
                                            "volume_count", "allocation_bitmap_available_count",
                                            "candidate_correlations", "group_correlations", "root_directory_files",
                                            "root_directory_file_summary", "summary", "limitations"}));
  EXPECT_EQ(*doc->find("analyzer_version")->as_u64(), 2u);
  EXPECT_EQ(*doc->find("limitations")->as_array()->at(6).as_string(),
            "the Stream Extension name hash is preserved as unverified because the exFAT up-case table is not loaded");
}

TEST(ExfatAnalysis, SectorSizeMustBeAPowerOfTwoOfAtLeast512) {
  MemorySource src(std::vector<uint8_t>(4096, 0));
  // Each size breaks the rule in its own way: 0 is no power of two, 256 is one but too small, 1000
  // is large enough but no power of two, and 1536 is a multiple of 512 (3 * 512) yet still no
  // power of two.
  for (uint64_t size : {0ull, 256ull, 1000ull, 1536ull}) {
    auto r = exfat::analyze_exfat_allocation(src, {}, {}, size);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().text(), "partition discovery sector size must be a power of two of at least 512 bytes");
  }
}

// Two separate faults on one disk: a volume that is detected but whose root directory cannot be
// walked, and a probe that hits a read error. Neither may make the whole analysis fail.
TEST(ExfatAnalysis, BrokenRootChainAndUnreadableProbe) {
  exfat_test::ExfatImage img = exfat_test::make_exfat_image();
  std::vector<uint8_t> filler(img.cluster_size - 32 * img.root_entries_used, 0);
  // Fills the rest of the root cluster with 32-byte entries whose type byte is not zero. A zero
  // type byte marks the end of an exFAT directory; without one the reader has to go on to the next
  // cluster in the FAT, where the cycle waits.
  for (size_t k = 0; k < filler.size(); k += 32) filler[k] = 0xA0;
  exfat_test::append_root_entries(img, filler);
  // The root cluster's FAT entry names the cluster itself, the shortest possible cycle.
  exfat_test::set_fat(img, img.root_cluster, img.root_cluster);

  // The broken volume at the raw start; a second volume behind an MBR entry whose boot region
  // cannot be read. The MBR entry lies in the boot code that the raw volume's checksum covers.
  const uint64_t second = img.bytes.size();
  exfat_test::write_mbr_entry(img.bytes, 1, 0x07, static_cast<uint32_t>(second / 512), 2048);
  // Must come after the MBR entry is written and before the bytes are copied to disk; with a stale
  // checksum the first volume would not validate and the test would lose its broken root chain.
  exfat_test::refresh_boot_checksum(img);
  std::vector<uint8_t> disk = img.bytes;
  auto sound = exfat_test::make_exfat_image();
  disk.insert(disk.end(), sound.bytes.begin(), sound.bytes.end());
  MemorySource src(disk);
  // The sixth sector of the second volume, inside its twelve-sector main boot region, so the
  // volume fails while it is being probed and not later on.
  src.failing_offset = second + 5 * 512;
  const uint64_t inside = img.heap_offset_sectors * 512 + 10 * img.cluster_size;
  auto r = analyze(src, {span(inside, inside + 100)});

  // Only the volume at the raw start is counted. The unreadable one leaves a warning in
  // partition_discovery instead.
  ASSERT_EQ(r.volume_count, 1u);
  EXPECT_EQ(r.allocation_bitmap_available_count, 0u);
  EXPECT_EQ(r.assessment, "exFAT detected, but one or more allocation bitmaps could not be validated");
  EXPECT_FALSE(r.volumes[0].allocation_bitmap.has_value());
  EXPECT_EQ(r.volumes[0].root_directory_file_entry_error,
            std::optional<std::string>("cycle in exFAT root directory cluster chain"));
  // The Allocation Bitmap is found through an entry in the root directory, so the cycle there
  // takes the bitmap with it and both errors are set.
  EXPECT_EQ(r.volumes[0].allocation_bitmap_error,
            std::optional<std::string>("root directory unavailable for Allocation Bitmap discovery"));
  ASSERT_EQ(r.candidate_correlations.size(), 1u);
  // The candidate lies ten clusters into the heap, but with no bitmap its state is unknown. It
  // must not be reported as free or as outside the heap.
  EXPECT_EQ(r.candidate_correlations[0].range.classification, AllocationClassification::allocation_bitmap_unavailable);
  ASSERT_EQ(r.partition_discovery.warnings.size(), 1u);
  // rfind with position 0 tests for a prefix; the text after it comes from the failed read and is
  // left open.
  EXPECT_EQ(r.partition_discovery.warnings[0].rfind("exFAT probe at byte " + std::to_string(second) + " ignored: ", 0), 0u)
      << r.partition_discovery.warnings[0];
  expect_streamed_as_tree(r);
}

// Extremes a damaged card can put in the report: names that are not UTF-8 or hold quotes and
// control characters, the largest numbers, every optional member present or absent, empty lists.
TEST(ExfatAnalysis, StreamedTextOfExtremeReportsIsTheTreeText) {
  constexpr uint64_t kMax = UINT64_MAX;
  exfat::ExfatAnalysisReport full;
  full.analyzer_version = kMax;
  full.assessment = "a \"quoted\" \\ text\n\x01";
  full.partition_discovery.warnings = {std::string("bad \xff\xfe name"), ""};
  full.partition_discovery.volume_probe_offsets = {0, kMax};
  exfat::ExfatVolumeReport volume;
  volume.discovery_method = "mbr_partition";
  volume.partition_offset_matches_source_position = false;
  volume.percent_in_use = 255;
  // Values at both ends of their ranges, with no need to agree with each other: this report is
  // never checked against a volume, only written out in two ways and compared.
  volume.allocation_bitmap = exfat::AllocationBitmapReport{2, UINT32_MAX, kMax, kMax, 0, kMax};
  volume.allocation_bitmap_error = "\x80";
  // The default-built second volume covers the absent side of the optional members that the first
  // one sets.
  full.volumes = {volume, exfat::ExfatVolumeReport{}};
  full.volume_count = kMax;
  exfat::RangeClassification range;
  range.volume_index = kMax;
  range.first_cluster = UINT32_MAX;
  // A last cluster below the first is deliberate nonsense for the writers, which have to print the
  // numbers as they are.
  range.last_cluster = 0;
  range.classification = AllocationClassification::mixed;
  full.candidate_correlations = {{kMax, kMax, 0, range}, {0, 0, 0, exfat::RangeClassification{}}};
  full.group_correlations = {{kMax, 1, 2, true, range}, {0, 0, 0, false, exfat::RangeClassification{}}};
  exfat::RootDirectoryFileEntryReport file;
  // The explicit length keeps the embedded zero byte, at which the string would otherwise end
  // after "clip": 4 letters, the zero, \xc3, "(" and the 5 bytes of ".braw" make 12. \xc3 opens a
  // two-byte UTF-8 sequence that "(" cannot complete. Changing the name means recounting.
  file.file_name = std::string("clip\x00\xc3(.braw", 12);
  file.entry_state = "deleted_candidate";
  file.physical_extent_start_offset = kMax;
  file.allocation_classification = AllocationClassification::available_for_allocation;
  file.overlapping_candidate_indices = {0, kMax};
  full.root_directory_files = {file, exfat::RootDirectoryFileEntryReport{}};
  full.limitations = {"\t"};
  for (const exfat::ExfatAnalysisReport& r : {full, exfat::ExfatAnalysisReport{}}) expect_streamed_as_tree(r);
}

TEST(ExfatAnalysis, ExtentRulesOfRootFiles) {
  exfat_test::ExfatImage img = exfat_test::make_exfat_image();
  const uint64_t heap = uint64_t{img.heap_offset_sectors} * 512;
  const uint64_t cs = img.cluster_size;
  // Appends one file's entry set to the image's root directory. The flags are those of the Stream
  // Extension entry: 3 marks a contiguous file that uses no FAT chain, 1 a file whose clusters are
  // linked through the FAT.
  auto add = [&](std::u16string name, uint32_t first, uint64_t length, uint64_t valid, uint8_t flags, bool deleted) {
    exfat_test::FileSetSpec s;
    s.name = std::move(name);
    s.first_cluster = first;
    s.data_length = length;
    s.valid_data_length = valid;
    s.flags = flags;
    s.deleted = deleted;
    exfat_test::append_root_entries(img, exfat_test::file_entry_set(s));
  };
  // Clusters 10 to 12, which are the bytes from heap + 8 * cs up to heap + 11 * cs.
  add(u"deleted.BRAW", 10, 3 * cs, 3 * cs, 3, true);
  add(u"no-valid-data.braw", 20, cs, 0, 3, false);
  add(u"fragmented.braw", 30, 2 * cs, 2 * cs, 1, false);
  // 2 * cs + 1 bytes need three clusters. Numbering starts at 2, so the last cluster of the heap
  // is cluster_count + 1, and the third one needed, cluster_count + 2, is past it.
  add(u"past-the-heap.braw", img.cluster_count, 2 * cs + 1, cs, 3, false);
  add(u"clip.braw.txt", 40, cs, cs, 3, false);
  MemorySource src(img.bytes);
  // Candidate 0 ends exactly where the deleted file begins and so does not overlap it. Candidate 1
  // ends exactly where that file ends and so is still contained. Candidate 2 covers cluster 20,
  // the one of no-valid-data.braw, and one byte more.
  auto r = analyze(src, {span(heap + 7 * cs, heap + 8 * cs), span(heap + 9 * cs, heap + 11 * cs),
                         span(heap + 18 * cs, heap + 19 * cs + 1)});

  const auto* deleted = file_named(r, "deleted.BRAW");
  ASSERT_NE(deleted, nullptr);
  EXPECT_EQ(deleted->entry_state, "deleted_candidate");
  EXPECT_TRUE(deleted->physical_extent_known);
  EXPECT_EQ(deleted->overlapping_candidate_indices, std::vector<uint64_t>{1});
  EXPECT_EQ(deleted->fully_contained_candidate_indices, std::vector<uint64_t>{1});
  EXPECT_TRUE(deleted->braw_file_name_extension);

  const auto* no_valid = file_named(r, "no-valid-data.braw");
  EXPECT_TRUE(no_valid->physical_extent_known);
  // The extent is known but none of it holds written data. Overlaps are counted against the
  // initialized part alone, so the lists stay empty even under a candidate.
  EXPECT_FALSE(no_valid->initialized_data_end_offset_exclusive.has_value());
  EXPECT_TRUE(no_valid->overlapping_candidate_indices.empty());  // candidate 2 touches its clusters

  EXPECT_FALSE(file_named(r, "fragmented.braw")->physical_extent_known);
  EXPECT_FALSE(file_named(r, "past-the-heap.braw")->physical_extent_known);
  EXPECT_FALSE(file_named(r, "clip.braw.txt")->braw_file_name_extension);
  // The extension is judged from the name alone, in either case, so the fragmented file and the
  // one past the heap count although their extents are unknown. Only clip.braw.txt drops out.
  EXPECT_EQ(r.root_directory_file_summary.braw_file_name_extensions, 4u);
}

// The interval search must give exactly what comparing every candidate with every file gives,
// for candidates of any shape (empty and inverted ones included) and files that overlap.
// Compares every root file's lists with those found by comparing each candidate and group
// with its extent; returns how many files overlap a candidate.
size_t expect_exhaustive_lists(const exfat::ExfatAnalysisReport& r, const std::vector<CandidateSpan>& candidates,
                               const std::vector<GroupSpan>& groups) {
  size_t with_lists = 0;
  for (const auto& f : r.root_directory_files) {
    SCOPED_TRACE(f.file_name);
    std::vector<uint64_t> overlapping, contained, group_ids;
    // A file without an initialized end keeps its three expected lists empty, and the comparisons
    // below then require the report's lists to be empty too.
    if (f.initialized_data_end_offset_exclusive) {
      const uint64_t s = *f.physical_extent_start_offset, e = *f.initialized_data_end_offset_exclusive;
      for (size_t i = 0; i < candidates.size(); ++i) {
        const auto& c = candidates[i];
        // The optionals are dereferenced right after this, so callers must give each validated
        // candidate both a start and an end.
        if (!c.validated) continue;
        // Both comparisons are strict, as the ranges are half-open. For a file at 100 to 200, a
        // candidate 50 to 100 only touches it and does not overlap.
        if (*c.sample_offset < e && *c.candidate_end > s) overlapping.push_back(i);
        // Tested apart from overlap, since odd shapes can meet one and not the other: for a file
        // at 100 to 200, the empty range 100 to 100 is contained but does not overlap, and so is
        // the inverted one from 250 to 90.
        if (*c.sample_offset >= s && *c.candidate_end <= e) contained.push_back(i);
      }
      for (const auto& g : groups) {
        if (g.start_offset < e && g.end_offset_exclusive > s) group_ids.push_back(g.group_id);
      }
      with_lists += !overlapping.empty();
    }
    // Whole vectors are compared, so the order counts as well: candidates by ascending index,
    // groups in the order they were given.
    EXPECT_EQ(f.overlapping_candidate_indices, overlapping);
    EXPECT_EQ(f.fully_contained_candidate_indices, contained);
    EXPECT_EQ(f.overlapping_group_ids, group_ids);
  }
  return with_lists;
}

TEST(ExfatAnalysis, OverlapListsEqualTheExhaustiveComparison) {
  exfat_test::ExfatImage img = exfat_test::make_exfat_image();
  const uint64_t heap = uint64_t{img.heap_offset_sectors} * 512;
  const uint64_t cs = img.cluster_size;
  // A fixed seed, and plain remainders in place of the library's distributions, whose results vary
  // between implementations, give the same data on each run. Adding or moving a draw changes
  // everything drawn after it.
  std::mt19937_64 rng(20261213);
  std::vector<uint64_t> bounds;
  for (int i = 0; i < 30; ++i) {
    exfat_test::FileSetSpec s;
    // Letter and digit together keep the names distinct: 0 gives fa0, 25 gives fz0 and 26 gives
    // fa1.
    s.name = u"f" + std::u16string(1, char16_t(u'a' + i % 26)) + std::u16string(1, char16_t(u'0' + i / 26)) + u".braw";
    // The highest first cluster is cluster_count - 19. The longest file takes eight clusters, so
    // it ends at cluster_count - 12 at most and stays in the heap.
    s.first_cluster = 2 + static_cast<uint32_t>(rng() % (img.cluster_count - 20));
    s.data_length = 1 + rng() % (8 * cs);
    // Six of the thirty files have no valid data; the others have between 1 byte and their full
    // length.
    s.valid_data_length = (i % 5 == 0) ? 0 : 1 + rng() % s.data_length;
    s.deleted = i % 3 == 0;
    exfat_test::append_root_entries(img, exfat_test::file_entry_set(s));
    bounds.push_back(heap + uint64_t{s.first_cluster - 2} * cs);
    // back() is still the start pushed just before, so this is the end of the initialized data,
    // the bound the lists go by, and not the end of the allocation.
    bounds.push_back(bounds.back() + s.valid_data_length);
  }
  std::vector<CandidateSpan> candidates;
  // Ranges that end or begin exactly on an extent's bounds, where an off-by-one would show.
  for (uint64_t b : bounds) {
    candidates.push_back(span(b - 100, b));
    candidates.push_back(span(b, b + 100));
    candidates.push_back(span(b - 1, b + 1));
    candidates.push_back(span(b, b));
  }
  const uint64_t volume_end = img.bytes.size();
  for (int i = 0; i < 3000; ++i) {
    // Starts up to 4096 bytes before the heap, so some candidates lie before the first cluster or
    // cross into it.
    const uint64_t a = heap - 4096 + rng() % (volume_end - heap + 4096);
    const uint64_t len = rng() % 3 == 0 ? rng() % 64 : rng() % (6 * cs);
    // About one in fifty ends up to 99 bytes before its start; the min keeps the subtraction from
    // going below zero.
    const uint64_t b = rng() % 50 == 0 ? a - std::min<uint64_t>(a, rng() % 100) : a + len;  // some inverted
    // About one in ten is not validated but still takes up an index, so the lists must skip it
    // without shifting the ones that follow.
    candidates.push_back(CandidateSpan{a, b, rng() % 10 != 0});
  }
  std::vector<GroupSpan> groups;
  for (uint64_t g = 0; g < 200; ++g) {
    // Ids start at 1000, well away from the positions 0 to 199, so a list that held positions
    // instead of ids would not match.
    const uint64_t a = heap + rng() % (volume_end - heap);
    groups.push_back(GroupSpan{1000 + g, a, a + rng() % (20 * cs), g % 2});
  }
  MemorySource src(img.bytes);
  auto r = analyze(src, candidates, groups);
  ASSERT_EQ(r.root_directory_files.size(), 30u);
  const size_t with_lists = expect_exhaustive_lists(r, candidates, groups);
  // Guards against a comparison of empty lists with empty lists, which would pass without testing
  // the search.
  EXPECT_GT(with_lists, 10u);
}

// The search tree over the candidates is sized by the count's next power of two: lists of the
// sizes around powers of two, in the device's order as a scan gives them and reversed, find
// what the exhaustive comparison finds.
TEST(ExfatAnalysis, OverlapListsOfEverySizeAndOrder) {
  exfat_test::ExfatImage img = exfat_test::make_exfat_image();
  const uint64_t heap = uint64_t{img.heap_offset_sectors} * 512;
  const uint64_t cs = img.cluster_size;
  for (uint32_t i = 0; i < 4; ++i) {
    exfat_test::FileSetSpec s;
    s.name = u"f" + std::u16string(1, char16_t(u'a' + i)) + u".braw";
    // Clusters 2, 5, 8 and 11 with lengths of 1 to 4 clusters: the files do not overlap, and the
    // third ends exactly where the fourth begins (8 + 3 = 11).
    s.first_cluster = 2 + 3 * i;
    s.data_length = (i + 1) * cs;
    s.valid_data_length = s.data_length;
    exfat_test::append_root_entries(img, exfat_test::file_entry_set(s));
  }
  MemorySource src(img.bytes);
  // Sizes on a power of two and one to either side of it; 63, 64 and 65, for example, round up to
  // 64, 64 and 128.
  for (const size_t n : {1, 2, 3, 4, 5, 7, 8, 9, 63, 64, 65, 255, 256, 257}) {
    for (const bool reversed : {false, true}) {
      SCOPED_TRACE(std::to_string(n) + (reversed ? " reversed" : " in order"));
      // Spread over the first sixteen clusters, each as long as a third of a cluster.
      std::vector<CandidateSpan> candidates;
      for (size_t k = 0; k < n; ++k) {
        // Multiplying before dividing keeps the spacing even: four candidates start at 0, 4, 8 and
        // 12 clusters. With more than 48 the step is shorter than a candidate, so neighbours
        // overlap each other.
        const uint64_t start = heap + k * 16 * cs / n;
        candidates.push_back(span(start, start + cs / 3));
      }
      // The same ranges now have descending starts, while the report must still list them by
      // ascending index.
      if (reversed) std::reverse(candidates.begin(), candidates.end());
      const auto r = analyze(src, candidates);
      ASSERT_EQ(r.candidate_correlations.size(), n);
      // Holds for each size, since one candidate starts at the heap's first byte, inside the first
      // file.
      EXPECT_GT(expect_exhaustive_lists(r, candidates, {}), 0u);
    }
  }
}

TEST(ExfatAnalysis, ScanRecordsPlugInThroughTheirOffsets) {
  // A stand-alone record with the three members that candidate_spans reads and one more that it
  // has to ignore.
  struct ScanCandidate {
    std::optional<uint64_t> sample_offset;
    std::optional<uint64_t> candidate_end;
    bool validated = false;
    int other = 0;
  };
  const std::vector<ScanCandidate> list = {{1, 2, true, 5}, {std::nullopt, 9, false, 6}};
  auto spans = exfat::candidate_spans(std::span<const ScanCandidate>(list));
  // The record without a start is carried over and not filtered out; dropping it would shift the
  // candidate indices that the report refers to.
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(spans[0].candidate_end, std::optional<uint64_t>(2));
  EXPECT_FALSE(spans[1].sample_offset.has_value());
}

}  // namespace exfat_analysis_cases
}  // namespace
