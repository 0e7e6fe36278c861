/*
 * Exercises two analyses that both take a list of frame candidates: one compares metadata
 * fingerprints between neighbouring validated frames, the other looks in the bytes before a frame
 * for the mdat header, and optional ftyp or wide atom, that starts a container. Some tests build a
 * byte image and run the real marker validation to get their candidates, while the table tests
 * fill in candidates by hand so that a single property varies. The results are checked as plain
 * counters and offsets and also as JSON, where key order matters. Read failures are injected
 * through a wrapping source that also counts the reads.
 */
#include "engine/scan/continuity.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"
#include "engine/braw/braw.h"
#include "engine/tests/support/braw_builder.h"
#include "engine/tests/support/memory_source.h"

namespace {
namespace continuity_cases {

using braw_builder::FrameSpec;
using image_scan::ContainerPrefixKind;
using test_support::MemorySource;

// ---------------------------------------------------------------------------------------
// Metadata continuity

TEST(MetadataContinuity, CountsOverBuiltFrames) {
  // Same atom sizes and types as the default frame but different payload bytes, so the exact
  // fingerprint changes while the layout fingerprint stays the same.
  FrameSpec timecode_changed;
  timecode_changed.atoms[2] = braw_builder::atom("tcod", {1, 0, 0, 0, 0, 0, 0, 25});
  // A different atom type is enough to change the layout fingerprint, and since the type is part
  // of the header bytes the exact fingerprint changes with it.
  FrameSpec renamed;
  renamed.atoms[0] = braw_builder::atom("cmdx", {0, 0, 0, 3});
  FrameSpec rejected;
  // The wrong picture magic makes validation reject this frame, yet it keeps its slot in the
  // candidate list, so later indexes do not shift.
  rejected.picture.magic = {'x', 'x', 'x', 'x'};
  // A header above 64 KiB has a layout fingerprint but no exact one.
  FrameSpec large;
  large.atoms.push_back(braw_builder::atom("pad ", std::vector<uint8_t>(70'000, 1)));

  braw_builder::Image image;
  // The order decides the pairs: 0 and 1 are equal, 1 to 2 changes bytes only, 2 to 4 changes
  // layout and bytes, and 4 to 5 changes layout while one exact fingerprint is absent.
  for (const FrameSpec& spec :
       {FrameSpec{} /*0*/, FrameSpec{} /*1*/, timecode_changed /*2*/, rejected /*3*/,
        renamed /*4*/, large /*5*/}) {
    braw_builder::append_frame(image, spec);
  }
  MemorySource source(image.bytes);
  // Candidates come back in marker order, which lets the checks below use the same index for a
  // spec, its marker offset and its candidate.
  auto scan = braw::validate_frame_markers(source, image.marker_offsets, false);
  ASSERT_TRUE(scan.ok());
  ASSERT_EQ(scan->validated_count, 5u);
  // Precondition for the unavailable count below: without this gap the pair (4,5) would count as
  // an exact change instead.
  ASSERT_FALSE(scan->candidates[5].metadata_bytes_sha256.has_value());

  const image_scan::MetadataContinuityReport r =
      image_scan::analyze_metadata_continuity(scan->candidates);
  EXPECT_EQ(r.validated_frames_considered, 5u);
  EXPECT_EQ(r.validated_frames_without_layout_fingerprint, 0u);
  EXPECT_EQ(r.unique_layout_fingerprint_count, 3u);         // default, renamed, large
  EXPECT_EQ(r.unique_exact_metadata_fingerprint_count, 3u); // default, timecode, renamed
  EXPECT_EQ(r.adjacent_pairs_considered, 4u);  // (0,1) (1,2) (2,4) (4,5): 3 does not break a pair
  EXPECT_EQ(r.adjacent_same_layout_count, 2u);
  // Together with the same-layout count this makes up the 4 pairs, because all five validated
  // frames have a layout fingerprint.
  EXPECT_EQ(r.adjacent_layout_change_count, 2u);
  EXPECT_EQ(r.adjacent_exact_metadata_same_count, 1u);
  EXPECT_EQ(r.adjacent_exact_metadata_changed_count, 2u);
  // The three exact counters split the 4 pairs as 1 + 2 + 1. Pair (4,5) lands here because frame 5
  // has no exact fingerprint, although its layout is known to differ.
  EXPECT_EQ(r.adjacent_exact_metadata_unavailable_count, 1u);
  ASSERT_EQ(r.layout_change_boundaries.size(), 2u);
  const image_scan::LayoutChangeBoundary& first = r.layout_change_boundaries[0];
  // Boundaries carry indexes into the full candidate list, not positions among the validated
  // frames. The renamed frame is therefore 4, though it is the fourth validated one and would be 3
  // if rejected frames were skipped in the numbering.
  EXPECT_EQ(first.earlier_candidate_index, 2u);
  EXPECT_EQ(first.later_candidate_index, 4u);
  // A marker offset points at the type field of the sample, so the sample itself begins 4 bytes
  // earlier, at its size field.
  EXPECT_EQ(first.earlier_sample_offset, image.marker_offsets[2] - 4);
  EXPECT_EQ(first.later_sample_offset, image.marker_offsets[4] - 4);
  EXPECT_EQ(first.earlier_layout_sha256, common::to_hex(*scan->candidates[2].metadata_layout_sha256));
  EXPECT_EQ(first.later_layout_sha256, common::to_hex(*scan->candidates[4].metadata_layout_sha256));
  EXPECT_EQ(r.layout_change_boundaries[1].earlier_candidate_index, 4u);
  EXPECT_EQ(r.layout_change_boundaries[1].later_candidate_index, 5u);
}

// Layouts L1, L2 are digests of repeated bytes 0x11, 0x12; exact fingerprints E1, E2 of 0xe1, 0xe2.
constexpr uint8_t L1 = 0x11, L2 = 0x12, E1 = 0xe1, E2 = 0xe2;

// Builds a validated candidate from chosen digests without any frame bytes. Passing nullopt leaves
// that fingerprint or offset unset, which is how the tests reach states that are awkward to get
// from a real header.
braw::FrameCandidate fingerprinted(std::optional<uint8_t> layout, std::optional<uint8_t> exact,
                                   std::optional<uint64_t> sample_offset = 0) {
  braw::FrameCandidate c;
  c.validated = true;
  c.sample_offset = sample_offset;
  if (layout) c.metadata_layout_sha256 = braw_builder::repeated_digest(*layout);
  if (exact) c.metadata_bytes_sha256 = braw_builder::repeated_digest(*exact);
  return c;
}

TEST(MetadataContinuity, PairsWithMissingFingerprints) {
  using C = braw::FrameCandidate;
  struct Case {
    const char* label;
    std::vector<C> candidates;
    // considered, without layout, unique layouts, unique exact, pairs, same layout, layout
    // changes, exact same, exact changed, exact unavailable
    std::vector<uint64_t> counts;
  };
  // Shares the digests of the valid frames on purpose: if the validated flag were ignored, the
  // rows using it would show extra frames and pairs.
  C rejected = fingerprinted(L1, E1);
  rejected.validated = false;
  // A pair with one missing layout still counts as a pair but as neither same nor changed, so the
  // row with only a later layout has 1 pair and 0 in both layout columns. In the last row the
  // layouts go L1, L2, L1: 2 unique values but 2 changes, since uniqueness is over the whole list
  // and changes are between neighbours.
  const std::vector<Case> cases = {
      {"no candidate", {}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"only rejected candidates", {rejected, rejected}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"one validated candidate", {fingerprinted(L1, E1)}, {1, 0, 1, 1, 0, 0, 0, 0, 0, 0}},
      {"only the later frame has a layout",
       {fingerprinted(std::nullopt, E1), fingerprinted(L1, E1)},
       {2, 1, 1, 1, 1, 0, 0, 1, 0, 0}},
      {"both exact fingerprints absent count once as unavailable",
       {fingerprinted(L1, std::nullopt), fingerprinted(L1, std::nullopt)},
       {2, 0, 1, 0, 1, 1, 0, 0, 0, 1}},
      {"a layout change with changed bytes",
       {fingerprinted(L1, E1), rejected, fingerprinted(L2, E2)},
       {2, 0, 2, 2, 1, 0, 1, 0, 1, 0}},
      {"a layout that returns is one fingerprint",
       {fingerprinted(L1, E1), fingerprinted(L2, E1), fingerprinted(L1, E1)},
       {3, 0, 2, 1, 2, 0, 2, 2, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const image_scan::MetadataContinuityReport r =
        image_scan::analyze_metadata_continuity(c.candidates);
    // The order must match the column order described at Case::counts, as the vectors are compared
    // position by position.
    const std::vector<uint64_t> counts = {
        r.validated_frames_considered,          r.validated_frames_without_layout_fingerprint,
        r.unique_layout_fingerprint_count,      r.unique_exact_metadata_fingerprint_count,
        r.adjacent_pairs_considered,            r.adjacent_same_layout_count,
        r.adjacent_layout_change_count,         r.adjacent_exact_metadata_same_count,
        r.adjacent_exact_metadata_changed_count, r.adjacent_exact_metadata_unavailable_count};
    EXPECT_EQ(counts, c.counts);
    // Holds for the whole table: one boundary record is written per layout change, including the
    // rows where both are zero.
    EXPECT_EQ(r.layout_change_boundaries.size(), r.adjacent_layout_change_count);
  }

  // A candidate without a sample offset is named with offset 0.
  const auto r = image_scan::analyze_metadata_continuity(
      std::vector<C>{fingerprinted(L1, E1, std::nullopt), fingerprinted(L2, E2, 77)});
  ASSERT_EQ(r.layout_change_boundaries.size(), 1u);
  // The output field is a plain number, so an unknown offset cannot be told apart from a frame at
  // the start of the source by this value alone.
  EXPECT_EQ(r.layout_change_boundaries[0].earlier_sample_offset, 0u);
  EXPECT_EQ(r.layout_change_boundaries[0].later_sample_offset, 77u);
}

TEST(MetadataContinuity, SectionInWrittenOrder) {
  // Layouts differ while the exact digest is equal, a mix real headers would not give, which makes
  // the two groups of counters distinguishable in the text below.
  const auto r = image_scan::analyze_metadata_continuity(
      std::vector<braw::FrameCandidate>{fingerprinted(L1, E1, 10), fingerprinted(L2, E1, 90)});
  // Compares the full text, so key order, indentation, wording and the final newline are all
  // fixed; a reordered or renamed key fails here even if the values are right.
  EXPECT_EQ(json::write_pretty(image_scan::metadata_continuity_json(r)), R"({
  "analyzer_version": 1,
  "assessment": "structural metadata continuity evidence; no semantic timecode claim",
  "exact_fingerprint_maximum_header_bytes": 65536,
  "validated_frames_considered": 2,
  "validated_frames_without_layout_fingerprint": 0,
  "unique_layout_fingerprint_count": 2,
  "unique_exact_metadata_fingerprint_count": 1,
  "adjacent_pairs_considered": 1,
  "adjacent_same_layout_count": 0,
  "adjacent_layout_change_count": 1,
  "adjacent_exact_metadata_same_count": 1,
  "adjacent_exact_metadata_changed_count": 0,
  "adjacent_exact_metadata_unavailable_count": 0,
  "layout_change_boundaries": [
    {
      "earlier_candidate_index": 0,
      "later_candidate_index": 1,
      "earlier_sample_offset": 10,
      "later_sample_offset": 90,
      "earlier_layout_sha256": ")" + common::to_hex(braw_builder::repeated_digest(L1)) + R"(",
      "later_layout_sha256": ")" + common::to_hex(braw_builder::repeated_digest(L2)) + R"("
    }
  ],
  "limitations": [
    "layout fingerprints cover atom sizes and types, not payload semantics",
    "exact metadata changes can be normal camera-setting changes within one recording",
    "equal metadata does not prove recording identity or frame adjacency",
    "timecode is not inferred from unknown bytes"
  ]
}
)");
}

// ---------------------------------------------------------------------------------------
// Container boundaries

using Bytes = std::vector<uint8_t>;

// Joins byte runs in order, so a case can be read as the layout of the source from offset 0 up to
// the frame.
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// The default filler 0xee is not an ASCII letter, so filler bytes cannot be mistaken for an atom
// type.
Bytes fill(uint64_t count, uint8_t value = 0xee) { return Bytes(count, value); }

// The end is exclusive: a frame at [8, 108) is 100 bytes long and fits an mdat at 0 declaring 108.
// Only the fields set here matter to the boundary search in these tests.
braw::FrameCandidate frame_at(uint64_t start, uint64_t end) {
  braw::FrameCandidate c;
  c.validated = true;
  c.sample_offset = start;
  c.candidate_end = end;
  return c;
}

// Expected boundary of a case. The brand comes last with a default so that rows without an ftyp
// prefix can leave it out.
struct Found {
  ContainerPrefixKind kind;
  uint64_t container_start;
  uint64_t mdat_offset;
  uint64_t header_size;
  uint64_t declared_size;
  std::optional<std::string> brand = std::nullopt;
};

TEST(ContainerBoundaries, HeaderAndPrefixSearch) {
  using braw_builder::ftyp_atom;
  using braw_builder::mdat_header;
  using braw_builder::qt_atom;
  using K = ContainerPrefixKind;
  // Every case puts the frame at [s, s + 100) in a source of `bytes` followed by 100 bytes
  // of frame and `tail` bytes more.
  struct Case {
    const char* label;
    // Its length is also the sample offset of the frame, so the last 8 or 16 bytes are where the
    // mdat header has to be.
    Bytes before;  // everything before the frame
    uint64_t tail = 0;
    // Empty means the search must succeed and report no boundary, which differs from a read error.
    std::optional<Found> found;
  };
  // One compatible brand gives 8 + 4 + 4 + 4 = 20 bytes, so after 5 filler bytes the atom covers
  // [5, 25) and touches the mdat at 25.
  const Bytes ftyp20 = ftyp_atom("bmd ", {"qt  "});
  const Bytes ftyp24 = ftyp_atom("qt  ", {"qt  ", "bmd "});
  // Eight bytes with no payload, the only size accepted as a wide prefix; the 9-byte variant below
  // is reported as none.
  const Bytes wide = qt_atom("wide");
  // A 32-bit header needs 8 + 100 = 108 and a 64-bit one 16 + 100 = 116; 107 cuts the frame and
  // 109 leaves the source. Size 0 is resolved to 8 + 100 + 50 = 158 and reported as such. The
  // overflow row puts the mdat at 8, where adding UINT64_MAX - 4 wraps to 3. For ftyp the search
  // reaches back 4096 bytes: from an mdat at 4106 it finds one at 10, but from 4100 it misses one
  // at 0. In the nested row both atoms end at 32 and the inner one, at 12, wins.
  const std::vector<Case> cases = {
      {"frame at offset 0", {}, 0, std::nullopt},
      {"frame at offset 7 after a partial header", Bytes{0, 0, 0, 108, 'm', 'd', 'a'}, 0,
       std::nullopt},
      {"mdat at 0 then the frame at 8", mdat_header(108), 0, Found{K::none, 0, 0, 8, 108}},
      {"32-bit size 0 runs to the source end", mdat_header(0), 50, Found{K::none, 0, 0, 8, 158}},
      {"declared end before the frame end", mdat_header(107), 0, std::nullopt},
      {"declared end past the source", mdat_header(109), 0, std::nullopt},
      {"declared sizes 1 to 7 are no 32-bit header", mdat_header(7), 0, std::nullopt},
      {"another atom type", qt_atom("free", {}, 108), 0, std::nullopt},
      {"64-bit header", mdat_header(116, true), 0, Found{K::none, 0, 0, 16, 116}},
      {"64-bit header with room behind the frame", cat({fill(3), mdat_header(116 + 20, true)}), 20,
       Found{K::none, 3, 3, 16, 136}},
      {"64-bit size below 16 is retried as an 8-byte header", mdat_header(15, true), 0,
       std::nullopt},
      {"64-bit header whose end overflows", cat({fill(8), mdat_header(UINT64_MAX - 4, true)}), 0,
       std::nullopt},
      {"ftyp, wide, mdat: wide wins and ftyp is not looked for",
       cat({ftyp24, wide, mdat_header(108)}), 0, Found{K::wide, 24, 32, 8, 108}},
      {"ftyp of 20 bytes directly before mdat", cat({fill(5), ftyp20, mdat_header(108)}), 0,
       Found{K::ftyp, 5, 25, 8, 108, "bmd "}},
      {"ftyp found when the window does not start at 0",
       cat({fill(6000), ftyp20, mdat_header(116, true)}), 0,
       Found{K::ftyp, 6000, 6020, 16, 116, "bmd "}},
      {"ftyp that ends before the mdat", cat({ftyp20, fill(4), mdat_header(108)}), 0,
       Found{K::none, 24, 24, 8, 108}},
      {"ftyp starting more than 4096 bytes before the mdat",
       cat({qt_atom("ftyp", Bytes(4100 - 8, 'x')), mdat_header(108)}), 0,
       Found{K::none, 4100, 4100, 8, 108}},
      {"ftyp starting exactly 4096 bytes before the mdat",
       cat({fill(10), qt_atom("ftyp", cat({Bytes{'a', 'b', 'c', 'd'}, fill(4096 - 12)})),
            mdat_header(108)}),
       0, Found{K::ftyp, 10, 4106, 8, 108, "abcd"}},
      {"ftyp declaring less than 12 bytes", cat({fill(4), qt_atom("ftyp", fill(3), 11),
                                                   mdat_header(108)}),
       0, Found{K::none, 15, 15, 8, 108}},
      {"the nearest ftyp that ends at the mdat is taken",
       cat({qt_atom("ftyp", cat({Bytes{'o', 'u', 't', 'r'}, ftyp20})), mdat_header(108)}), 0,
       Found{K::ftyp, 12, 32, 8, 108, "bmd "}},
      {"a major brand that is not UTF-8",
       cat({ftyp_atom("\xff\xfeqt"), mdat_header(108)}), 0,
       Found{K::ftyp, 0, 16, 8, 108, "\xef\xbf\xbd\xef\xbf\xbdqt"}},
      {"a wide atom of another size is no prefix", cat({qt_atom("wide", fill(1)), mdat_header(108)}),
       0, Found{K::none, 9, 9, 8, 108}},
      {"a prefix window shorter than 8 bytes", cat({fill(5), mdat_header(108)}), 0,
       Found{K::none, 5, 5, 8, 108}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const uint64_t s = c.before.size();
    // The tail decides how far a declared end may reach: with 20 bytes behind the frame, an mdat
    // at 3 declaring 136 ends at 139, exactly the source length.
    MemorySource source(cat({c.before, fill(100, 0x11), fill(c.tail, 0x22)}));
    const std::vector<braw::FrameCandidate> candidates = {frame_at(s, s + 100)};
    auto report = image_scan::discover_container_boundaries(source, candidates);
    ASSERT_TRUE(report.ok()) << report.error().text();
    // Must be fatal, because boundaries[0] is read below whenever a match is expected.
    ASSERT_EQ(report->boundaries.size(), c.found ? 1u : 0u);
    EXPECT_EQ(report->boundary_count, report->boundaries.size());
    if (!c.found) continue;
    const image_scan::ContainerBoundary& b = report->boundaries[0];
    EXPECT_EQ(b.candidate_index, 0u);
    EXPECT_EQ(b.candidate_sample_offset, s);
    EXPECT_EQ(image_scan::container_prefix_kind_name(b.prefix_kind),
              image_scan::container_prefix_kind_name(c.found->kind));
    EXPECT_EQ(b.container_start_offset, c.found->container_start);
    EXPECT_EQ(b.mdat_offset, c.found->mdat_offset);
    EXPECT_EQ(b.mdat_header_size, c.found->header_size);
    EXPECT_EQ(b.mdat_declared_size, c.found->declared_size);
    // For a declared size of 0 this holds only because the reported size is already the resolved
    // one, 158 rather than the raw 0.
    EXPECT_EQ(b.mdat_declared_end, c.found->mdat_offset + c.found->declared_size);
    // Also checks that the brand is absent for none and wide, even in the row where an ftyp stands
    // before the wide atom. Brand bytes that are not UTF-8 come out as U+FFFD, one for each of the
    // two bad bytes.
    EXPECT_EQ(b.ftyp_major_brand, c.found->brand);
    EXPECT_TRUE(b.candidate_fits_declared_mdat);
  }
}

TEST(ContainerBoundaries, CandidatesAreExaminedIndependentlyAndCounted) {
  using braw_builder::mdat_header;
  braw_builder::Image image;
  // The movie start puts the given prefix and an mdat header before the frame. Frame 1 is appended
  // bare, so the bytes before it belong to frame 0 and it yields no boundary.
  braw_builder::append_movie_start(image, braw_builder::ftyp_atom("bmd "), FrameSpec{});  // 0
  braw_builder::append_frame(image, FrameSpec{});                                          // 1
  FrameSpec rejected;
  rejected.picture.magic = {'x', 'x', 'x', 'x'};
  // Has a proper mdat header in front but a frame that fails validation, so it shows that the
  // header alone does not make a boundary.
  braw_builder::append_movie_start(image, {}, rejected);                                   // 2
  // The last argument selects the 64-bit mdat header, which is why the second boundary reports a
  // header size of 16.
  braw_builder::append_movie_start(image, braw_builder::qt_atom("wide"), FrameSpec{}, true);  // 3
  braw_builder::append_movie_start(image, {}, FrameSpec{});                                // 4
  braw_builder::append_movie_start(image, braw_builder::qt_atom("wide"), FrameSpec{});     // 5
  MemorySource source(image.bytes);
  auto scan = braw::validate_frame_markers(source, image.marker_offsets, false);
  ASSERT_TRUE(scan.ok());
  // Guards the expected indexes: if this frame were validated, index 2 would be a boundary as
  // well.
  ASSERT_FALSE(scan->candidates[2].validated);

  auto report = image_scan::discover_container_boundaries(source, scan->candidates);
  ASSERT_TRUE(report.ok());
  std::vector<uint64_t> indexes;
  std::vector<std::string> kinds;
  for (const auto& b : report->boundaries) {
    indexes.push_back(b.candidate_index);
    kinds.emplace_back(image_scan::container_prefix_kind_name(b.prefix_kind));
  }
  // Index 1 is missing for lack of a header and 2 because it was rejected. The rest keep their
  // positions in the full candidate list, and one result does not affect the next.
  EXPECT_EQ(indexes, (std::vector<uint64_t>{0, 3, 4, 5}));
  EXPECT_EQ(kinds, (std::vector<std::string>{"ftyp", "wide", "none", "wide"}));
  EXPECT_EQ(report->boundaries[1].mdat_header_size, 16u);
  // The three kind counters below add up to this total: 1 + 2 + 1 = 4.
  EXPECT_EQ(report->boundary_count, 4u);
  EXPECT_EQ(report->ftyp_prefixed_count, 1u);
  EXPECT_EQ(report->wide_prefixed_count, 2u);
  EXPECT_EQ(report->mdat_only_count, 1u);

  // An empty report still writes all its keys, with an empty array and zeros, so a consumer can
  // rely on their presence.
  EXPECT_EQ(json::write_pretty(image_scan::container_boundaries_json(
                image_scan::ContainerBoundaryReport{})),
            "{\n  \"detector_version\": 1,\n  \"boundaries\": [],\n  \"boundary_count\": 0,\n"
            "  \"ftyp_prefixed_count\": 0,\n  \"wide_prefixed_count\": 0,\n"
            "  \"mdat_only_count\": 0\n}\n");
  // Copied into a value of its own, since the JSON section it is taken from is a temporary that
  // ends with this statement.
  const json::Value first = image_scan::container_boundaries_json(*report)
                                .find("boundaries")->as_array()->at(0);
  std::vector<std::string> keys;
  // Walks the object in stored order, which makes the comparison below a check of key order as
  // well as of names.
  for (const auto& [key, value] : *first.as_object()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "candidate_index", "candidate_sample_offset", "container_start_offset",
                      "prefix_kind", "ftyp_major_brand", "mdat_offset", "mdat_header_size",
                      "mdat_declared_size", "mdat_declared_end", "candidate_fits_declared_mdat"}));
  EXPECT_EQ(*first.find("ftyp_major_brand")->as_string(), "bmd ");
  const json::Value second = image_scan::container_boundaries_json(*report)
                                 .find("boundaries")->as_array()->at(1);
  // A boundary without an ftyp keeps the key and writes null. The find result is dereferenced, so
  // a dropped key would not simply compare as false here.
  EXPECT_TRUE(second.find("ftyp_major_brand")->is_null());
}

// Fails the reads that `fails` picks, with the system's wording, and counts every read.
class FailingSource : public source::ReadAt {
 public:
  // Holds a reference to the inner source, which must outlive this object. The predicate receives
  // the offset and size of a read and returns true to make it fail.
  FailingSource(const source::ReadAt& inner, std::function<bool(uint64_t, uint64_t)> fails)
      : inner_(inner), fails_(std::move(fails)) {}
  common::Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override {
    // Counted before the predicate runs, so failed reads are included and a count of 0 proves that
    // no read was attempted.
    ++reads;
    if (fails_(offset, buffer.size())) {
      return common::Error::from_errno(EIO, "reading at " + std::to_string(offset));
    }
    return inner_.read_exact_at(offset, buffer);
  }
  uint64_t len() const override { return inner_.len(); }
  // Mutable because read_exact_at is const in the interface but still has to count.
  mutable uint64_t reads = 0;

 private:
  const source::ReadAt& inner_;
  std::function<bool(uint64_t, uint64_t)> fails_;
};

TEST(ContainerBoundaries, AReadErrorEndsTheSearchUnchanged) {
  // Layout: ftyp [0, 16), mdat header [16, 24), frame [24, 124), mdat header [124, 132), frame
  // [132, 232). Both mdat atoms declare 108 bytes and end exactly with their frame.
  const Bytes bytes = cat({braw_builder::ftyp_atom("bmd "), braw_builder::mdat_header(108),
                           fill(100), braw_builder::mdat_header(108), fill(100)});
  MemorySource memory(bytes);
  const std::vector<braw::FrameCandidate> candidates = {frame_at(24, 124), frame_at(132, 232)};
  // Shows that the same input gives two boundaries when reads succeed, so the failures below come
  // from the injected errors alone.
  ASSERT_EQ(image_scan::discover_container_boundaries(memory, candidates)->boundary_count, 2u);

  // The header read of the second frame fails after the first boundary was found.
  FailingSource failing(memory, [](uint64_t offset, uint64_t size) { return offset + size > 130; });
  auto report = image_scan::discover_container_boundaries(failing, candidates);
  ASSERT_FALSE(report.ok());
  // The source's own message comes through with nothing added, and the boundary already found is
  // not returned as a partial result. The number and wording are those of EIO on Linux.
  EXPECT_EQ(report.error().text(), "reading at 116: Input/output error (os error 5)");

  // A prefix window read fails as well.
  FailingSource prefix_failing(memory, [](uint64_t offset, uint64_t) { return offset == 0; });
  auto prefix = image_scan::discover_container_boundaries(
      prefix_failing, std::vector<braw::FrameCandidate>{frame_at(24, 124)});
  ASSERT_FALSE(prefix.ok());
  EXPECT_EQ(prefix.error().text(), "reading at 0: Input/output error (os error 5)");
}

TEST(ContainerBoundaries, FramesThatCannotBeBoundariesAreNotRead) {
  MemorySource memory(fill(300));
  braw::FrameCandidate rejected = frame_at(100, 200);
  rejected.validated = false;
  // Validated but without a known end, so there is nothing to compare with the end of an mdat.
  braw::FrameCandidate endless = frame_at(100, 200);
  endless.candidate_end.reset();
  // Fails on any read, so an attempted one would show up both as an error and in the counter.
  FailingSource failing(memory, [](uint64_t, uint64_t) { return true; });
  auto report =
      image_scan::discover_container_boundaries(
      failing, std::vector<braw::FrameCandidate>{rejected, endless, frame_at(4, 200)});
  ASSERT_TRUE(report.ok());
  EXPECT_EQ(failing.reads, 0u);
  EXPECT_EQ(report->boundary_count, 0u);
}

}  // namespace continuity_cases
}  // namespace
