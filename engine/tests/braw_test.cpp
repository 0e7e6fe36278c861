/*
 * Exercises the BRAW frame and picture validators, the marker scan and their reports against
 * sources built in memory, where single fields can be damaged one at a time. The first tests pin
 * the check list, since the later ones judge a candidate by its failed checks, the last check
 * reached and the exact wording. Pictures come next, then frames, whose checks end with those of
 * the picture behind the header, then overlaps, the chunked scan, the observed runs and the JSON
 * sections. Wrapped sources count reads, fail from an offset on or pretend to reach the end of the
 * 64-bit range. Expected offsets are worked out from the fixed places at which the helpers put a
 * picture or frame, so moving those places changes many expected texts.
 */
#include "engine/braw/braw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/sha256.h"
#include "engine/tests/support/braw_builder.h"
#include "engine/tests/support/memory_source.h"

namespace {
namespace braw_cases {

using braw::FrameCandidate;
using braw::PictureStatus;
using braw::ValidationCheck;
using braw_builder::FrameSpec;
using braw_builder::PictureSpec;
using test_support::MemorySource;

constexpr uint64_t kU64Max = std::numeric_limits<uint64_t>::max();

// A source as long as 64-bit offsets reach: zeros except for the bytes placed in it, so that
// offsets near 2^64 can be validated.
class SparseSource : public source::ReadAt {
 public:
  // Keyed by absolute source offset. The map is walked in ascending order, so where two patches
  // overlap the bytes of the one with the higher start win.
  std::map<uint64_t, std::vector<uint8_t>> patches;

  common::Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override {
    // Comparing with the remaining length avoids adding offset and size, which could wrap here.
    // The subtraction itself cannot wrap, because no 64-bit offset exceeds len().
    if (buffer.size() > len() - offset) return common::Error("past the end", common::ErrorKind::io);
    std::fill(buffer.begin(), buffer.end(), 0);
    for (const auto& [at, bytes] : patches) {
      for (uint64_t i = 0; i < bytes.size(); ++i) {
        const uint64_t pos = at + i;
        // The first comparison must stand before the subtraction: for a patch byte below the
        // window, pos - offset would wrap to a huge number. Patches that only partly overlap the
        // window copy just the bytes inside it.
        if (pos >= offset && pos - offset < buffer.size()) buffer[pos - offset] = bytes[i];
      }
    }
    return common::ok();
  }
  // One less than 2^64, so the last readable byte is at 2^64 - 2 and an end offset equal to the
  // length still fits in 64 bits.
  uint64_t len() const override { return kU64Max; }
};

// Counts the reads made through it and can be told to fail from a given offset on.
class CountingSource : public source::ReadAt {
 public:
  // Keeps a reference, not a copy, so the wrapped source must outlive this object.
  explicit CountingSource(const source::ReadAt& inner) : inner_(inner) {}
  common::Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override {
    // Counted before the failure test, so a read that is made to fail still appears in both
    // counters.
    ++reads;
    bytes_read += buffer.size();
    // A read fails as soon as its end lies beyond fail_from, even if it starts before it. A read
    // that ends exactly at fail_from still succeeds: with fail_from 130, bytes 112 to 129 can be
    // read and bytes 112 to 130 cannot.
    if (fail_from && offset + buffer.size() > *fail_from) {
      return common::Error("Input/output error (os error 5)", common::ErrorKind::io);
    }
    return inner_.read_exact_at(offset, buffer);
  }
  uint64_t len() const override { return inner_.len(); }

  // Mutable because read_exact_at is const in the interface, yet has to count.
  mutable uint64_t reads = 0;
  mutable uint64_t bytes_read = 0;
  std::optional<uint64_t> fail_from;

 private:
  const source::ReadAt& inner_;
};

// Keeps the order in which the checks were added and drops the passed ones. Comparing the result
// with a full expected list therefore also catches a second failure that a test did not foresee.
std::vector<std::pair<std::string, std::string>> failed_checks(
    const braw::CheckList& checks) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& c : checks) {
    if (!c.passed) out.emplace_back(c.name, c.detail);
  }
  return out;
}

using Failed = std::vector<std::pair<std::string, std::string>>;

// ---------------------------------------------------------------------------------------
// Packed checks

// A check held by its rule and numbers reads, compares and writes as the same check held as
// texts (the form a document read back gives), including numbers at the ends of their range.
TEST(BrawCheckList, PackedChecksMatchTheirTexts) {
  using braw::Check;
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  braw::CheckList packed;
  // The two numbers are width and height, and the text joins them with an x: "0x1080" means 0 by
  // 1080 here, not a hexadecimal number.
  packed.add(Check::nonzero_dimensions, false, {0, 1080});
  // The number carries the four bytes with the first one in the highest place: 0x62726177 is
  // worded as 62, 72, 61, 77, the letters "braw".
  packed.add(Check::braw_magic_at_candidate_offset, true, {0x62726177});
  packed.add(Check::slice_offsets_within_picture, false, {kMax, 0});
  // This rule has a wording of its own but writes the name picture_region_in_source, which it
  // shares with the rule for an end that can be computed. It takes no numbers.
  packed.add(Check::picture_region_end_overflows, false);
  const braw::CheckList texts = {
      {"nonzero_dimensions", false, "picture dimensions are 0x1080"},
      {"braw_magic_at_candidate_offset", true, "observed magic bytes [62, 72, 61, 77]"},
      {"slice_offsets_within_picture", false,
       "last slice starts at picture-relative 0xffffffffffffffff; size is 0x0"},
      {"picture_region_in_source", false, "declared picture candidate end overflows u64"},
  };
  EXPECT_EQ(packed.to_vector(), texts.to_vector());
  // Equality must hold across the two ways of holding a check, since a report read back from a
  // document holds texts while a fresh one holds rules and numbers.
  EXPECT_EQ(packed, texts);
  EXPECT_EQ(packed.size(), 4u);
  EXPECT_EQ(packed.failed_count(), 3u);
  // The list holds picture_region_end_overflows, but the question is asked by the other rule of
  // the same name. The match has to go by name, or a caller would have to know both rules.
  EXPECT_TRUE(packed.failed(Check::picture_region_in_source)) << "either wording names the rule";
  EXPECT_FALSE(packed.failed(Check::braw_magic_at_candidate_offset));
  EXPECT_EQ(json::write_pretty(json::to_json(packed)), json::write_pretty(json::to_json(texts)));

  braw::CheckList other = texts;
  // After this the copy has five checks against four, and its extra text differs from the first
  // one only in the height, 1081 instead of 1080.
  other.add_text("nonzero_dimensions", false, "picture dimensions are 0x1081");
  EXPECT_NE(packed, other);

  // The outcome is read by stepping over each check without its wording: texts whose lengths
  // take two bytes and numbers of many bytes, between packed checks, must not shift the walk.
  const std::string long_detail(300, 'd');
  struct Mix {
    std::vector<bool> passed;  // packed, text, packed, text
    size_t failed;
  };
  // The four mixes place a failure nowhere, in the last text, in the first packed check, and in
  // the text and the packed check in the middle. A walk that lost its place after one kind of
  // entry would count wrongly in at least one of them.
  for (const Mix& mix : {Mix{{true, true, true, true}, 0}, Mix{{true, true, true, false}, 1},
                         Mix{{false, true, true, true}, 1}, Mix{{true, false, false, true}, 2}}) {
    braw::CheckList mixed;
    mixed.add(Check::slice_offsets_within_picture, mix.passed[0], {kMax, 1u << 20});
    mixed.add_text(std::string(200, 'n'), mix.passed[1], long_detail);
    // 127 is the largest number that fits in seven bits, 128 the first that needs eight and 16384
    // the first that needs fifteen, so together with the 64-bit maximum the numbers differ widely
    // in length.
    mixed.add(Check::slice_rows_cover_picture_height, mix.passed[2], {kMax, 127, 128, 16384});
    // An empty detail at the end of the list: the walk must stop exactly behind it and not look
    // for another check.
    mixed.add_text("short", mix.passed[3], "");
    EXPECT_EQ(mixed.failed_count(), mix.failed);
    EXPECT_EQ(mixed.all_passed(), mix.failed == 0);
  }

  // Texts read from a document may need escaping; the lines escape them as the tree does.
  FrameCandidate odd;
  odd.bmdf_marker_offset = 7;
  // One character of each awkward kind: a quote in the name, then a line break, a backslash and a
  // control character in the detail.
  odd.checks = {{"na\"me", true, "line\nbreak \\ \x01"}};
  // The reference line is built as a JSON tree, with its members added in alphabetical order. The
  // checks use kCheckLineOrder because a line orders the members of a check differently from the
  // report.
  json::Value line = json::Value::object();
  line.add("checks", json::to_json(odd.checks.to_vector(), braw::kCheckLineOrder));
  line.add("index", 3);
  line.add("kind", "frame");
  line.add("marker_offset", 7);
  // frame_check_line returns the text without a line break; the observed runs further down expect
  // the same text followed by one.
  EXPECT_EQ(braw::frame_check_line(odd, 3), json::to_compact_text(line));
}

// The bytes a candidate's checks take in the report and in its validation-check line, pinned
// as they stand: packed checks (a rule's own wording, with and without numbers) and a check with
// texts of its own that need escaping, passed and failed.
TEST(BrawCheckList, TheReportAndTheLineKeepTheirBytes) {
  using braw::Check;
  // Three packed checks and one text check, with failed and passed mixed, so both ways of writing
  // meet in one list. The marker offset matters only for the check line at the end of the test.
  FrameCandidate frame;
  frame.bmdf_marker_offset = 4096;
  frame.checks.add(Check::nonzero_dimensions, false, {0, 1080});
  frame.checks.add(Check::braw_magic_at_candidate_offset, true, {0x62726177});
  frame.checks.add(Check::picture_region_end_overflows, false);
  frame.checks.add_text("na\"me", true, "tab\there");
  // Streams an object with the single member "checks" through the document writer and gathers the
  // pieces in a string. The form decides the order of the members in a check, the layout decides
  // the white space.
  const auto written = [&](const braw::CheckListForm& form, json::DocumentWriter::Layout layout) {
    std::string text;
    json::DocumentWriter out(
        [&](std::string_view piece) {
          text.append(piece);
          return common::ok();
        },
        layout, 64);
    out.begin_object();
    out.plain_key("checks");
    form.write(out, frame.checks);
    out.end_object();
    // Finishing comes before the text is returned and must succeed, so that the comparison is made
    // on a completed document.
    EXPECT_TRUE(out.finish().ok());
    return text;
  };
  // The report form writes name, passed, detail. The document ends with a line break, which is
  // part of the pinned bytes.
  EXPECT_EQ(written(braw::kCheckListForm, json::DocumentWriter::Layout::pretty), R"({
  "checks": [
    {
      "name": "nonzero_dimensions",
      "passed": false,
      "detail": "picture dimensions are 0x1080"
    },
    {
      "name": "braw_magic_at_candidate_offset",
      "passed": true,
      "detail": "observed magic bytes [62, 72, 61, 77]"
    },
    {
      "name": "picture_region_in_source",
      "passed": false,
      "detail": "declared picture candidate end overflows u64"
    },
    {
      "name": "na\"me",
      "passed": true,
      "detail": "tab\there"
    }
  ]
}
)");
  // The line form writes detail, name, passed. The text is kept in a variable because the streamed
  // document and frame_check_line must both contain exactly these bytes.
  const std::string checks =
      R"([{"detail":"picture dimensions are 0x1080","name":"nonzero_dimensions","passed":false},)"
      R"({"detail":"observed magic bytes [62, 72, 61, 77]","name":"braw_magic_at_candidate_offset","passed":true},)"
      R"({"detail":"declared picture candidate end overflows u64","name":"picture_region_in_source","passed":false},)"
      R"({"detail":"tab\there","name":"na\"me","passed":true}])";
  EXPECT_EQ(written(braw::kCheckListLineForm, json::DocumentWriter::Layout::compact),
            R"({"checks":)" + checks + "}\n");
  // Same checks as in the compact document, but with the index, the kind and the marker offset
  // after them and no line break at the end.
  EXPECT_EQ(braw::frame_check_line(frame, 12), R"({"checks":)" + checks + R"(,"index":12,"kind":"frame","marker_offset":4096})");
}

// Every rule's wording with numbers at the ends of their range, and each check written in
// every form (the report's order and the lines', pretty and compact, a list at the top and one
// nested deeper, "/" plain and escaped, pieces of one byte and of many) exactly as the checks
// written member by member from their texts: the rules' texts are rendered once per form, so a
// fault there would repeat in every check of a card.
TEST(BrawCheckList, EveryRuleWordsAndWritesAsItsTexts) {
  using braw::Check;
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  const std::string max = "18446744073709551615";
  // One rule with the numbers it takes, and the name and detail expected for them. The length of
  // values differs per rule, from none to four.
  struct Case {
    Check rule;
    std::vector<uint64_t> values;
    std::string name;
    std::string detail;
  };
  // Listed in the order of the enum, which the loop below relies on. Several rules share a name
  // and differ in wording, such as the six for metadata_atoms_well_formed. The magic bytes use
  // only the low 32 bits: 0xab00ff0a10 is worded as 00, ff, 0a, 10. The numbers are printed as
  // given and not worked out again, so the ceil() text can hold four times the maximum.
  const std::vector<Case> cases = {
      {Check::bmdf_marker_in_source, {}, "bmdf_marker_in_source",
       "the complete metadata signature must remain within the source"},
      {Check::bmdf_signature_matches, {}, "bmdf_signature_matches",
       "the saved marker offset must still contain the BMDF signature"},
      {Check::bmdf_size_prefix_missing, {}, "bmdf_size_prefix_present",
       "marker occurs before a four-byte size prefix can exist"},
      {Check::bmdf_size_prefix_present, {0}, "bmdf_size_prefix_present", "sample candidate begins at 0x0"},
      {Check::metadata_header_size_plausible, {kMax}, "metadata_header_size_plausible",
       "declared metadata header size is " + max + " bytes"},
      {Check::metadata_header_in_source, {kMax}, "metadata_header_in_source",
       "metadata header ends at 0xffffffffffffffff"},
      {Check::metadata_atoms_consume_header, {0}, "metadata_atoms_well_formed",
       "0 bounded metadata atom(s) consume the declared header"},
      {Check::metadata_atoms_trailing_bytes, {7}, "metadata_atoms_well_formed",
       "7 trailing metadata byte(s) cannot form an atom"},
      {Check::metadata_atom_invalid_size, {0x10, 3}, "metadata_atoms_well_formed",
       "metadata atom at 0x10 declares invalid size 3"},
      {Check::metadata_atom_non_printable_type, {0xabc}, "metadata_atoms_well_formed",
       "metadata atom at 0xabc has a non-printable type"},
      {Check::metadata_atom_end_overflows, {}, "metadata_atoms_well_formed", "metadata atom end overflows u64"},
      {Check::metadata_atom_beyond_header, {1}, "metadata_atoms_well_formed",
       "metadata atom at 0x1 extends beyond the metadata header"},
      {Check::picture_prefix_in_source, {0x100000000}, "picture_prefix_in_source",
       "minimum picture prefix ends at 0x100000000"},
      {Check::braw_magic_at_candidate_offset, {0xab00ff0a10}, "braw_magic_at_candidate_offset",
       "observed magic bytes [00, ff, 0a, 10]"},
      {Check::picture_size_contains_fixed_prefix, {10}, "picture_size_contains_fixed_prefix",
       "declared picture size is 10 bytes"},
      {Check::picture_region_in_source, {0xf}, "picture_region_in_source", "declared picture candidate ends at 0xf"},
      {Check::picture_region_end_overflows, {}, "picture_region_in_source",
       "declared picture candidate end overflows u64"},
      {Check::nonzero_dimensions, {4096, 2160}, "nonzero_dimensions", "picture dimensions are 4096x2160"},
      {Check::nonzero_slice_raster, {2, 3, 16}, "nonzero_slice_raster",
       "slice raster is 2 column(s) x 3 row(s), height 16"},
      {Check::slice_rows_cover_picture_height, {kMax, kMax, kMax, kMax}, "slice_rows_cover_picture_height",
       "ceil(" + max + "/" + max + ") = " + max + "; declared rows = " + max},
      {Check::slice_width_table_before_offset_table, {0x44}, "slice_width_table_before_offset_table",
       "slice-width table ends at picture-relative 0x44"},
      {Check::slice_width_table_in_source, {0x17809c}, "slice_width_table_in_source",
       "slice-width table ends at source offset 0x17809c"},
      {Check::slice_widths_sum_to_picture_width, {15, 16}, "slice_widths_sum_to_picture_width",
       "slice widths sum to 15; picture width is 16"},
      {Check::slice_offset_table_in_picture, {6, 0x80, 0x98}, "slice_offset_table_in_picture",
       "6 entries occupy picture-relative [0x80, 0x98)"},
      {Check::slice_offset_table_in_source, {kMax}, "slice_offset_table_in_source",
       "slice-offset table ends at source offset 0xffffffffffffffff"},
      {Check::slice_offsets_strictly_increasing, {5}, "slice_offsets_strictly_increasing",
       "checked 5 adjacent offset pair(s)"},
      {Check::slice_data_starts_after_offset_table, {0x98, 0x99}, "slice_data_starts_after_offset_table",
       "first slice starts at picture-relative 0x98; table ends at 0x99"},
      {Check::slice_offsets_within_picture, {0x49f, 0x527}, "slice_offsets_within_picture",
       "last slice starts at picture-relative 0x49f; size is 0x527"},
  };
  // A rule added to the enum without a case here fails at once, instead of being left out
  // silently.
  ASSERT_EQ(cases.size(), braw::kCheckRules);
  braw::CheckList packed;
  std::vector<ValidationCheck> texts;
  for (size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    // The position in the table must equal the value of the enum. This finds a rule that was
    // inserted or moved, which the count alone would not show.
    ASSERT_EQ(static_cast<size_t>(c.rule), k) << c.name;
    // Adds each rule twice, once passed and once failed. The order alternates with k: rule 0 gives
    // passed, failed and rule 1 gives failed, passed, so both equal and unequal neighbours occur
    // in the list.
    for (const bool passed : {k % 2 == 0, k % 2 != 0}) {
      // A braced list has a length fixed at compile time, so the vector of values is spelled out
      // per length. The default branch reads four values, which makes four the most a case may
      // have.
      switch (c.values.size()) {
        case 0: packed.add(c.rule, passed); break;
        case 1: packed.add(c.rule, passed, {c.values[0]}); break;
        case 2: packed.add(c.rule, passed, {c.values[0], c.values[1]}); break;
        case 3: packed.add(c.rule, passed, {c.values[0], c.values[1], c.values[2]}); break;
        default: packed.add(c.rule, passed, {c.values[0], c.values[1], c.values[2], c.values[3]}); break;
      }
      texts.push_back({c.name, passed, c.detail});
    }
  }
  // Asserted, not just expected: the loops below compare two written texts with each other, which
  // means little unless the two lists hold the same checks.
  ASSERT_EQ(packed.to_vector(), texts);

  using Layout = json::DocumentWriter::Layout;
  // The same checks held as texts. They serve as the reference for each combination of form,
  // layout, slash, nesting and piece size, 2 x 2 x 2 x 2 x 2 = 32 in all.
  const braw::CheckList as_texts(texts);
  for (const braw::CheckListForm& form : {braw::kCheckListForm, braw::kCheckListLineForm}) {
    for (const Layout layout : {Layout::pretty, Layout::compact}) {
      for (const json::Slash slash : {json::Slash::plain, json::Slash::escaped}) {
        for (const size_t nesting : {0, 3}) {
          for (const size_t piece : {size_t{1}, size_t{65'536}}) {
            // Names the combination in a failure message, as the assertion inside the loops is the
            // same line for each of them.
            SCOPED_TRACE(testing::Message() << "line order " << form.line_order << ", pretty "
                                            << (layout == Layout::pretty) << ", slash escaped "
                                            << (slash == json::Slash::escaped) << ", nesting " << nesting
                                            << ", piece " << piece);
            // Writes a list with the settings of the current combination. It is called for the
            // packed list and for the texts, so both pass through identical writer settings.
            const auto written = [&](const braw::CheckList& checks) {
              std::string text;
              json::DocumentWriter out(
                  [&](std::string_view p) {
                    text.append(p);
                    return common::ok();
                  },
                  layout, piece);
              // Set before anything is written, so that the whole document follows one rule for
              // "/".
              out.set_slash(slash);
              // With nesting 3 the text begins [0,[1,[2, and the list follows as the next element,
              // which brings in a separating comma and deeper indentation. With nesting 0 the list
              // is the whole document.
              for (size_t n = 0; n < nesting; ++n) {
                out.begin_array();
                out.unsigned_integer(n);  // the list then follows an element
              }
              form.write(out, checks);
              // Closes as many arrays as were opened; with nesting 0 neither loop runs.
              for (size_t n = 0; n < nesting; ++n) out.end_array();
              EXPECT_TRUE(out.finish().ok());
              return text;
            };
            EXPECT_EQ(written(packed), written(as_texts));
          }
        }
      }
    }
  }
}

// A list and a picture's frame indices are held in allocations of their own, beside every
// candidate of a card: copies, moves, growth past many checks, a list appended to itself and
// the room given back all keep the same checks, and the indices read and write as a list.
TEST(BrawCheckList, HeldChecksAndFrameIndicesSurviveCopiesAndMoves) {
  using braw::Check;
  braw::CheckList grown;
  std::vector<braw::ValidationCheck> expected;
  for (uint64_t k = 0; k < 300; ++k) {
    // Every seventh check fails, starting with k = 0, and the numbers grow up to 299 << 20, so
    // neighbouring checks differ in both outcome and number.
    grown.add(Check::picture_size_contains_fixed_prefix, k % 7 != 0, {k << 20});
    // Notes what the list gives back right after each addition. The later comparison then shows
    // whether growing to 300 checks or shrinking changed an earlier one.
    expected.push_back(grown.back());
  }
  grown.shrink();
  EXPECT_EQ(grown.to_vector(), expected);
  // The copy is made to be moved from, so that grown stays whole as the reference for the
  // comparison.
  braw::CheckList copied = grown;
  braw::CheckList moved = std::move(copied);
  EXPECT_EQ(moved, grown);
  EXPECT_TRUE(copied.empty());  // NOLINT(bugprone-use-after-move): a moved-from list is empty
  // Assigning to the moved-from list shows that it can be used again, not only destroyed.
  copied = moved;
  // Source and target are the same object, so the append must not read from storage it has just
  // replaced, nor run on into the checks it is adding. 300 checks become 600.
  copied.append(copied);
  EXPECT_EQ(copied.size(), 600u);
  // Index 450 lies in the appended half, and 450 - 300 = 150 is the check it must repeat.
  EXPECT_EQ(copied[450], expected[150]);
  // Overwriting a filled list with an empty one must leave no checks behind.
  moved = braw::CheckList();
  EXPECT_TRUE(moved.empty());
  braw::CheckList none;
  // Shrinking a list that never held a check must leave it equal to a new one.
  none.shrink();
  EXPECT_EQ(none, braw::CheckList());

  struct Case {
    std::vector<uint64_t> indices;
  };
  // Lists of none, one, two and nine indices, so that the empty list, a single entry and growth
  // over several additions are all covered.
  for (const Case& c : {Case{{}}, Case{{7}}, Case{{0, 5}}, Case{{1, 2, 3, 4, 5, 6, 7, 8, 9}}}) {
    SCOPED_TRACE(c.indices.size());
    braw::FrameIndices held;
    for (const uint64_t i : c.indices) held.push_back(i);
    EXPECT_EQ(held.to_vector(), c.indices);
    // The copy is taken before the move and then serves as the reference for what the moved-to
    // object holds.
    const braw::FrameIndices copy = held;
    braw::FrameIndices taken = std::move(held);
    EXPECT_EQ(taken, copy);
    // Fills the moved-from object again by assignment; the next line compares it directly with a
    // plain vector.
    held = copy;
    EXPECT_EQ(held, c.indices);
    braw::PictureCandidate picture;
    picture.matching_validated_frame_candidate_indices = copy;
    const json::Value doc = json::to_json(picture);
    // In the document the indices are an ordinary array of numbers, the same as a vector would
    // give, so a reader need not know how they are held in memory.
    EXPECT_EQ(*doc.find("matching_validated_frame_candidate_indices"), json::to_json(c.indices));
    braw::PictureCandidate read;
    ASSERT_TRUE(json::read(doc, read).ok());
    EXPECT_EQ(read.matching_validated_frame_candidate_indices, copy);
  }
}

// ---------------------------------------------------------------------------------------
// Pictures

constexpr uint64_t kPictureAt = 0x100;

// Places a built picture at kPictureAt behind zero bytes. With keep_bytes the source ends that
// many bytes into the picture, which imitates a cut-off card. Without it 0x400 zero bytes follow,
// so that a declared size somewhat larger than the picture still lies within the source.
std::vector<uint8_t> picture_source(const PictureSpec& spec, std::optional<size_t> keep_bytes) {
  std::vector<uint8_t> bytes(kPictureAt, 0);
  std::vector<uint8_t> picture = braw_builder::build_picture(spec);
  if (keep_bytes) {
    picture.resize(*keep_bytes);
  } else {
    picture.insert(picture.end(), 0x400, 0);
  }
  bytes.insert(bytes.end(), picture.begin(), picture.end());
  return bytes;
}

TEST(BrawPicture, SoundPicturesPassEveryCheckInOrder) {
  struct Case {
    const char* label;
    std::function<void(PictureSpec&)> change;
  };
  // Each change keeps the picture consistent. 2160 / 64 is 33.75, so 34 rows are needed. The width
  // table starts at 0x40 with two bytes per column, so 32 columns end at 0x80, exactly where the
  // offset table starts. A single slice leaves no pair of offsets to compare, and that must pass.
  const std::vector<Case> cases = {
      {"default 2x3 raster", [](PictureSpec&) {}},
      {"height 2160 in 64-row slices needs 34 rows",
       [](PictureSpec& s) { s.height = 2160; s.slice_height = 64; s.slice_rows = 34; }},
      {"32 slice columns fill the width table",
       [](PictureSpec& s) { s.slice_columns = 32; s.width = 4096; }},
      {"single slice", [](PictureSpec& s) { s.slice_columns = 1; s.slice_rows = 1; s.height = 16; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    PictureSpec spec;
    c.change(spec);
    MemorySource source(picture_source(spec, std::nullopt));
    auto pic = braw::validate_picture_candidate(source, kPictureAt);
    ASSERT_TRUE(pic.ok()) << pic.error().text();
    EXPECT_EQ(pic->status, PictureStatus::validated_complete);
    // The names of all checks are gathered, not only of failed ones, because the order is part of
    // what readers of the report see.
    std::vector<std::string> names;
    for (const auto& check : pic->checks) names.push_back(check.name);
    EXPECT_EQ(names, (std::vector<std::string>{
                         "picture_prefix_in_source", "braw_magic_at_candidate_offset",
                         "picture_size_contains_fixed_prefix", "picture_region_in_source",
                         "nonzero_dimensions", "nonzero_slice_raster",
                         "slice_rows_cover_picture_height", "slice_width_table_before_offset_table",
                         "slice_width_table_in_source", "slice_widths_sum_to_picture_width",
                         "slice_offset_table_in_picture", "slice_offset_table_in_source",
                         "slice_offsets_strictly_increasing", "slice_data_starts_after_offset_table",
                         "slice_offsets_within_picture"}));
    EXPECT_TRUE(failed_checks(pic->checks).empty());
  }
}

TEST(BrawPicture, SoundPictureCarriesItsValuesAndDetails) {
  MemorySource source(picture_source(PictureSpec{}, std::nullopt));
  auto pic = braw::validate_picture_candidate(source, kPictureAt);
  ASSERT_TRUE(pic.ok());
  // 128-byte prefix, 6 offsets (0x98 table end), 6 slices of 16 bytes: 248 = 0xf8 bytes.
  EXPECT_EQ(pic->picture_size, 248u);
  // 0x100 + 0xf8 = 0x1f8, the offset just behind the picture's last byte.
  EXPECT_EQ(pic->picture_end_offset_exclusive, kPictureAt + 248);
  // The two bytes are reported as they stand; for a frame the same pair also gives
  // picture_encoding_version 1 and picture_quantization_index 7.
  EXPECT_EQ(pic->header_bytes_8_and_9, (std::array<uint8_t, 2>{1, 7}));
  EXPECT_EQ(pic->slice_columns, 2);
  EXPECT_EQ(pic->slice_rows, 3);
  EXPECT_EQ(pic->width, 64);
  EXPECT_EQ(pic->height, 40);
  EXPECT_EQ(pic->slice_height, 16);
  EXPECT_EQ(pic->slice_width_sum, 64u);
  EXPECT_EQ(pic->slice_offset_count, 6u);
  // The first slice starts directly where the offset table ends: 0x80 + 6 x 4 = 0x98.
  EXPECT_EQ(pic->first_slice_offset, 0x98u);
  // Five slices of 16 bytes lie before the last one: 0x98 + 0x50 = 0xe8.
  EXPECT_EQ(pic->last_slice_offset, 0xe8u);
  // validate_picture_candidate sees only the one picture, so no frames are matched here; the
  // matching is tested with validate_picture_markers.
  EXPECT_TRUE(pic->matching_validated_frame_candidate_indices.empty());
  // The details mix two bases. Texts with "source offset" and the prefix and picture ends count
  // from the start of the source, as in 0x100 + 18 = 0x112, while "picture-relative" ones count
  // from the picture, as in 0x40 + 2 x 2 = 0x44.
  std::vector<std::string> details;
  for (const auto& c : pic->checks) details.push_back(c.detail);
  EXPECT_EQ(details, (std::vector<std::string>{
                         "minimum picture prefix ends at 0x112",
                         "observed magic bytes [62, 72, 61, 77]",
                         "declared picture size is 248 bytes",
                         "declared picture candidate ends at 0x1f8",
                         "picture dimensions are 64x40",
                         "slice raster is 2 column(s) x 3 row(s), height 16",
                         "ceil(40/16) = 3; declared rows = 3",
                         "slice-width table ends at picture-relative 0x44",
                         "slice-width table ends at source offset 0x144",
                         "slice widths sum to 64; picture width is 64",
                         "6 entries occupy picture-relative [0x80, 0x98)",
                         "slice-offset table ends at source offset 0x198",
                         "checked 5 adjacent offset pair(s)",
                         "first slice starts at picture-relative 0x98; table ends at 0x98",
                         "last slice starts at picture-relative 0xe8; size is 0xf8"}));
}

TEST(BrawPicture, DamagedPicturesFailTheNamedCheck) {
  // The expected failures are a complete list, and last_check tells how far the validation went: a
  // name other than slice_offsets_within_picture means that it stopped there.
  struct Case {
    const char* label;
    std::function<void(PictureSpec&)> change;
    std::optional<size_t> keep_bytes;  // the source ends this many bytes into the picture
    Failed failed;
    std::string last_check;
    PictureStatus status;
  };
  const auto none = [](PictureSpec&) {};
  // Failures that leave later steps nothing usable stop the validation: a short prefix, a wrong
  // magic, a size below 128, a zero in the raster, or a table that does not fit. The others are
  // noted and it goes on to the last check. A declared region past the source gives
  // truncated_declared_region only when it is the sole failure; with a second one, as in the
  // source cut at 66 bytes, the status is rejected_structure.
  const std::vector<Case> cases = {
      {"source ends 10 bytes into the picture", none, 10,
       {{"picture_prefix_in_source", "minimum picture prefix ends at 0x112"}},
       "picture_prefix_in_source", PictureStatus::rejected_structure},
      {"magic braV", [](PictureSpec& s) { s.magic = {0x62, 0x72, 0x61, 0x76}; }, std::nullopt,
       {{"braw_magic_at_candidate_offset", "observed magic bytes [62, 72, 61, 76]"}},
       "braw_magic_at_candidate_offset", PictureStatus::rejected_structure},
      {"size 127", [](PictureSpec& s) { s.declared_size = 127; }, std::nullopt,
       {{"picture_size_contains_fixed_prefix", "declared picture size is 127 bytes"}},
       "picture_size_contains_fixed_prefix", PictureStatus::rejected_structure},
      {"size 128 leaves no room for the offset table",
       [](PictureSpec& s) { s.declared_size = 128; }, std::nullopt,
       {{"slice_offset_table_in_picture", "6 entries occupy picture-relative [0x80, 0x98)"}},
       "slice_offset_table_in_picture", PictureStatus::rejected_structure},
      {"declared size runs past the source", [](PictureSpec& s) { s.declared_size = 0x10000; },
       std::nullopt,
       {{"picture_region_in_source", "declared picture candidate ends at 0x10100"}},
       "slice_offsets_within_picture", PictureStatus::truncated_declared_region},
      {"zero width", [](PictureSpec& s) { s.width = 0; }, std::nullopt,
       {{"nonzero_dimensions", "picture dimensions are 0x40"}}, "slice_offsets_within_picture",
       PictureStatus::rejected_structure},
      {"zero slice height", [](PictureSpec& s) { s.slice_height = 0; }, std::nullopt,
       {{"nonzero_slice_raster", "slice raster is 2 column(s) x 3 row(s), height 0"}},
       "nonzero_slice_raster", PictureStatus::rejected_structure},
      {"zero slice rows", [](PictureSpec& s) { s.slice_rows = 0; }, std::nullopt,
       {{"nonzero_slice_raster", "slice raster is 2 column(s) x 0 row(s), height 16"}},
       "nonzero_slice_raster", PictureStatus::rejected_structure},
      {"33 rows where 2160/64 needs 34",
       [](PictureSpec& s) { s.height = 2160; s.slice_height = 64; s.slice_rows = 33; },
       std::nullopt,
       {{"slice_rows_cover_picture_height", "ceil(2160/64) = 34; declared rows = 33"}},
       "slice_offsets_within_picture", PictureStatus::rejected_structure},
      {"33 slice columns overrun the width table", [](PictureSpec& s) { s.slice_columns = 33; },
       std::nullopt,
       {{"slice_width_table_before_offset_table",
         "slice-width table ends at picture-relative 0x82"}},
       "slice_width_table_before_offset_table", PictureStatus::rejected_structure},
      {"source ends inside the width table", none, 66,
       {{"picture_region_in_source", "declared picture candidate ends at 0x1f8"},
        {"slice_width_table_in_source", "slice-width table ends at source offset 0x144"}},
       "slice_width_table_in_source", PictureStatus::rejected_structure},
      {"slice widths short of the width",
       [](PictureSpec& s) { s.slice_widths = std::vector<uint16_t>{30, 30}; }, std::nullopt,
       {{"slice_widths_sum_to_picture_width", "slice widths sum to 60; picture width is 64"}},
       "slice_offsets_within_picture", PictureStatus::rejected_structure},
      {"source ends inside the offset table", none, 140,
       {{"picture_region_in_source", "declared picture candidate ends at 0x1f8"},
        {"slice_offset_table_in_source", "slice-offset table ends at source offset 0x198"}},
       "slice_offset_table_in_source", PictureStatus::rejected_structure},
      {"slice offsets 0x200, 0x200",
       [](PictureSpec& s) {
         // One row of two columns gives two offsets and so one pair. The height is lowered to 16
         // so that one row still covers it.
         s.slice_rows = 1;
         s.height = 16;
         s.slice_offsets = std::vector<uint32_t>{0x200, 0x200};
         // Raised so that both offsets of 0x200 lie inside the picture. Otherwise the check on the
         // last slice would fail as well and hide which rule the equal offsets break.
         s.declared_size = 0x300;
       },
       std::nullopt,
       {{"slice_offsets_strictly_increasing", "checked 1 adjacent offset pair(s)"}},
       "slice_offsets_within_picture", PictureStatus::rejected_structure},
      {"first slice inside the offset table",
       [](PictureSpec& s) {
         // Only the first offset is wrong: 0x90 lies before the table's end at 0x98. The rest
         // still rise and stay below the size of 0xf8.
         s.slice_offsets = std::vector<uint32_t>{0x90, 0xa8, 0xb8, 0xc8, 0xd8, 0xe8};
       },
       std::nullopt,
       {{"slice_data_starts_after_offset_table",
         "first slice starts at picture-relative 0x90; table ends at 0x98"}},
       "slice_offsets_within_picture", PictureStatus::rejected_structure},
      {"last slice at the picture size",
       [](PictureSpec& s) {
         // The last offset equals the picture size, 0xf8. A slice must start strictly below it, so
         // this is the smallest offset that fails.
         s.slice_offsets = std::vector<uint32_t>{0x98, 0xa8, 0xb8, 0xc8, 0xd8, 0xf8};
       },
       std::nullopt,
       {{"slice_offsets_within_picture",
         "last slice starts at picture-relative 0xf8; size is 0xf8"}},
       "slice_offsets_within_picture", PictureStatus::rejected_structure},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    PictureSpec spec;
    c.change(spec);
    // The spec is changed before the source is built, so each case starts from a sound picture
    // with a single fault.
    MemorySource source(picture_source(spec, c.keep_bytes));
    auto pic = braw::validate_picture_candidate(source, kPictureAt);
    ASSERT_TRUE(pic.ok()) << pic.error().text();
    EXPECT_EQ(failed_checks(pic->checks), c.failed);
    // Asserted because back() on an empty list would not be valid.
    ASSERT_FALSE(pic->checks.empty());
    EXPECT_EQ(pic->checks.back().name, c.last_check);
    EXPECT_EQ(pic->status, c.status);
  }
}

TEST(BrawPicture, ValuesAppearOnlyOnceTheirStepIsReached) {
  {
    // A wrong magic stops the validation before the fields are taken over, so even those from the
    // prefix already read stay unset.
    PictureSpec spec;
    spec.magic = {0x62, 0x72, 0x61, 0x76};
    MemorySource source(picture_source(spec, std::nullopt));
    auto pic = braw::validate_picture_candidate(source, kPictureAt);
    ASSERT_TRUE(pic.ok());
    EXPECT_FALSE(pic->picture_size);
    EXPECT_FALSE(pic->header_bytes_8_and_9);
    EXPECT_FALSE(pic->width);
    EXPECT_FALSE(pic->slice_columns);
  }
  {
    PictureSpec spec;
    spec.declared_size = 127;
    MemorySource source(picture_source(spec, std::nullopt));
    auto pic = braw::validate_picture_candidate(source, kPictureAt);
    ASSERT_TRUE(pic.ok());
    // The declared size and the dimensions come from the same prefix and are set before the size
    // is judged. The end offset belongs to the next step and stays unset.
    EXPECT_EQ(pic->picture_size, 127u);
    EXPECT_EQ(pic->width, 64);
    EXPECT_FALSE(pic->picture_end_offset_exclusive);
  }
  {
    PictureSpec spec;
    // 128 passes as a size, but the table of six offsets needs up to 152. The sum of the widths
    // and the number of offsets are known by then, while no offset has been read.
    spec.declared_size = 128;
    MemorySource source(picture_source(spec, std::nullopt));
    auto pic = braw::validate_picture_candidate(source, kPictureAt);
    ASSERT_TRUE(pic.ok());
    EXPECT_EQ(pic->slice_width_sum, 64u);
    EXPECT_EQ(pic->slice_offset_count, 6u);
    EXPECT_FALSE(pic->first_slice_offset);
    EXPECT_FALSE(pic->last_slice_offset);
  }
}

TEST(BrawPicture, ReadsOnlyThePrefixAndTheTwoTables) {
  // A large raster, 32 x 255 = 8160 slices, so that reading the tables slice by slice or touching
  // slice data would clearly show in the counters.
  PictureSpec spec;
  spec.slice_columns = 32;
  spec.width = 4096;
  spec.slice_rows = 255;
  // 255 rows of the default slice height 16 cover exactly 4080 lines, which keeps the picture
  // sound.
  spec.height = 255 * 16;
  // One byte per slice keeps the picture small and the offsets strictly rising.
  spec.slice_bytes = 1;
  MemorySource memory(picture_source(spec, std::nullopt));
  CountingSource source(memory);
  auto pic = braw::validate_picture_candidate(source, kPictureAt);
  ASSERT_TRUE(pic.ok());
  EXPECT_EQ(pic->status, PictureStatus::validated_complete);
  EXPECT_EQ(source.reads, 3u);
  // 18 bytes of prefix, 32 widths of two bytes and 8160 offsets of four bytes: 18 + 64 + 32640 =
  // 32722, in three reads.
  EXPECT_EQ(source.bytes_read, 18u + 64 + 4 * 32 * 255);
}

TEST(BrawPicture, OffsetsNearTheEndOfTheAddressSpace) {
  const std::vector<uint8_t> picture = braw_builder::build_picture(PictureSpec{});
  {
    // P + 18 does not fit in 64 bits: an error, not a check.
    SparseSource source;
    auto pic = braw::validate_picture_candidate(source, kU64Max - 10);
    ASSERT_FALSE(pic.ok());
    EXPECT_EQ(pic.error().text(), "picture prefix overflow");
  }
  {
    // The declared end overflows but the tables lie in the source: truncated, not rejected.
    SparseSource source;
    std::vector<uint8_t> bytes = picture;
    // The declared size stands at byte 4 of the picture with its highest byte first. The largest
    // value, about 4 GiB, pushes the end past 2^64 from a start only 0x1000 below the end of the
    // source.
    braw_builder::put_be32(bytes, 4, 0xffffffff);
    const uint64_t p = kU64Max - 0x1000;
    source.patches[p] = bytes;
    auto pic = braw::validate_picture_candidate(source, p);
    ASSERT_TRUE(pic.ok()) << pic.error().text();
    EXPECT_EQ(failed_checks(pic->checks),
              (Failed{{"picture_region_in_source", "declared picture candidate end overflows u64"}}));
    // An end that does not fit in 64 bits is left unset, not wrapped or cut to the largest number.
    EXPECT_FALSE(pic->picture_end_offset_exclusive);
    EXPECT_EQ(pic->status, PictureStatus::truncated_declared_region);
  }
  {
    SparseSource source;
    // The width table ends 0x44 = 68 bytes into the picture, more than the 40 that remain. The
    // overflowing end of the declared picture is only a failed check, but an overflowing table end
    // makes the call return an error.
    const uint64_t p = kU64Max - 40;  // the prefix fits, the width table's end does not
    // Only the 18 bytes of the prefix are placed; they fit in the 40 bytes left.
    source.patches[p] = std::vector<uint8_t>(picture.begin(), picture.begin() + 18);
    auto pic = braw::validate_picture_candidate(source, p);
    ASSERT_FALSE(pic.ok());
    EXPECT_EQ(pic.error().text(), "slice-width table source end overflow");
  }
  {
    SparseSource source;
    // The width table's end at 68 fits into the 100 bytes that remain, while the offset table's
    // end at 0x98 = 152 does not.
    const uint64_t p = kU64Max - 100;  // the width table fits, the offset table's end does not
    source.patches[p] = std::vector<uint8_t>(picture.begin(), picture.begin() + 100);
    auto pic = braw::validate_picture_candidate(source, p);
    ASSERT_FALSE(pic.ok());
    EXPECT_EQ(pic.error().text(), "slice-offset table source end overflow");
  }
}

TEST(BrawPicture, AFailedReadEndsTheCallWithThatError) {
  MemorySource memory(picture_source(PictureSpec{}, std::nullopt));
  CountingSource source(memory);
  // The prefix ends at 18 and the width table at 68, so both reads succeed. The offset table spans
  // bytes 128 to 151, and its read passes the limit at 130.
  source.fail_from = kPictureAt + 130;  // inside the offset table
  auto pic = braw::validate_picture_candidate(source, kPictureAt);
  // A failed read says nothing about the picture, so it must come back as an error and not as a
  // rejected candidate.
  ASSERT_FALSE(pic.ok());
  EXPECT_EQ(pic.error().text(), "Input/output error (os error 5)");
}

// ---------------------------------------------------------------------------------------
// Frames

constexpr uint64_t kFrameAt = 0x40;  // S; the marker is at 0x44, the atoms start at 0x48

// The frame starts at kFrameAt behind zero bytes, and zero filler follows so that the source does
// not end with the picture.
std::vector<uint8_t> frame_source(const FrameSpec& spec, size_t filler_after = 0x400) {
  std::vector<uint8_t> bytes(kFrameAt, 0);
  const auto frame = braw_builder::build_frame(spec);
  bytes.insert(bytes.end(), frame.bytes.begin(), frame.bytes.end());
  bytes.insert(bytes.end(), filler_after, 0);
  return bytes;
}

// Works out the expected layout fingerprint independently of the engine: a hash over the 8-byte
// atom headers in order, without their payloads. An atom with 8 bytes of payload adds 00 00 00 10
// and its type, so frames with other values but the same sequence of types and sizes share the
// fingerprint.
common::Sha256Digest layout_sha256(const std::vector<braw_builder::Atom>& atoms) {
  std::string headers;
  for (const auto& a : atoms) {
    const uint32_t size = static_cast<uint32_t>(8 + a.payload.size());
    // The size is written with its highest byte first, as it stands in the file; each cast keeps
    // the low eight bits of the shifted number.
    headers.push_back(static_cast<char>(size >> 24));
    headers.push_back(static_cast<char>(size >> 16));
    headers.push_back(static_cast<char>(size >> 8));
    headers.push_back(static_cast<char>(size));
    headers.append(a.type.begin(), a.type.end());
  }
  return common::sha256(headers);
}

TEST(BrawFrame, SoundFrameIsValidatedWithEveryValue) {
  const FrameSpec spec;
  const std::vector<uint8_t> bytes = frame_source(spec);
  MemorySource source(bytes);
  // A candidate is named by the offset of its "bmdf" marker, which lies four bytes behind the
  // start of the frame because the size comes first.
  auto frame = braw::validate_candidate(source, kFrameAt + 4);
  ASSERT_TRUE(frame.ok()) << frame.error().text();
  // Header: 8 bytes, then atoms of 12, 16 and 16 bytes: 52 = 0x34, so P = 0x74.
  EXPECT_TRUE(frame->validated);
  // Six checks of the metadata header and atoms, then the fifteen that a sound picture goes
  // through.
  EXPECT_EQ(frame->checks.size(), 6u + 15u);
  EXPECT_TRUE(failed_checks(frame->checks).empty());
  std::vector<std::pair<std::string, std::string>> frame_checks;
  for (size_t i = 0; i < 6; ++i) frame_checks.emplace_back(frame->checks[i].name, frame->checks[i].detail);
  EXPECT_EQ(frame_checks,
            (Failed{{"bmdf_marker_in_source",
                     "the complete metadata signature must remain within the source"},
                    {"bmdf_signature_matches",
                     "the saved marker offset must still contain the BMDF signature"},
                    {"bmdf_size_prefix_present", "sample candidate begins at 0x40"},
                    {"metadata_header_size_plausible", "declared metadata header size is 52 bytes"},
                    {"metadata_header_in_source", "metadata header ends at 0x74"},
                    {"metadata_atoms_well_formed",
                     "3 bounded metadata atom(s) consume the declared header"}}));
  // The picture's checks follow directly in the same list, without a prefix or separator in their
  // names.
  EXPECT_EQ(frame->checks[6].name, "picture_prefix_in_source");
  EXPECT_EQ(frame->sample_offset, kFrameAt);
  EXPECT_EQ(frame->bmdf_marker_offset, kFrameAt + 4);
  EXPECT_EQ(frame->metadata_header_size, 52u);
  EXPECT_EQ(frame->metadata_atom_count, 3u);
  EXPECT_EQ(frame->metadata_layout_sha256, layout_sha256(spec.atoms));
  // The exact fingerprint covers the whole header, including the size field and the marker, and
  // not just the atoms.
  const std::string header(bytes.begin() + kFrameAt, bytes.begin() + kFrameAt + 52);
  EXPECT_EQ(frame->metadata_bytes_sha256, common::sha256(header));
  ASSERT_TRUE(frame->sensor_rate);
  EXPECT_EQ(frame->sensor_rate->numerator, 24000u);
  EXPECT_EQ(frame->sensor_rate->denominator, 1001u);
  // Compared exactly, as the expected value comes from the same division in double.
  EXPECT_EQ(frame->sensor_rate->frames_per_second, 24000.0 / 1001.0);
  EXPECT_EQ(frame->picture_offset, 0x74u);
  EXPECT_EQ(frame->picture_size, 248u);
  // 0x74 + 0xf8 = 0x16c. The end of the candidate is the end of its picture, and the overlap
  // report works with it.
  EXPECT_EQ(frame->candidate_end, 0x74u + 248);
  EXPECT_EQ(frame->header_bytes_8_and_9, (std::array<uint8_t, 2>{1, 7}));
  EXPECT_EQ(frame->picture_encoding_version, 1);
  EXPECT_EQ(frame->picture_quantization_index, 7);
  EXPECT_EQ(frame->slice_columns, 2);
  EXPECT_EQ(frame->slice_rows, 3);
  EXPECT_EQ(frame->width, 64);
  EXPECT_EQ(frame->height, 40);
  EXPECT_EQ(frame->slice_height, 16);
  EXPECT_EQ(frame->slice_width_sum, 64u);
  EXPECT_EQ(frame->slice_offset_count, 6u);
  EXPECT_EQ(frame->first_slice_offset, 0x98u);
  EXPECT_EQ(frame->last_slice_offset, 0xe8u);
}

TEST(BrawFrame, DamagedFramesFailTheNamedCheck) {
  // As for pictures, the failures are a complete list and last_check shows how far the validation
  // went. The atom count tells how many sound atoms were walked before the damaged one.
  struct Case {
    const char* label;
    std::function<void(FrameSpec&)> change;
    Failed failed;
    std::string last_check;
    std::optional<uint32_t> atom_count;  // when the atom walk ran
  };
  // The atoms stand at 0x48, 0x54 and 0x64, and the header ends at 0x74. A wrong marker, an
  // implausible size or a header past the source stops the frame, because no picture offset can be
  // trusted then. Malformed atoms do not stop it: the header size still tells where the picture
  // starts. The sizes 7, 16777216 and 16777217 test the limits, and 0x1f and 0x7f lie just outside
  // the printable characters.
  const std::vector<Case> cases = {
      {"marker overwritten", [](FrameSpec& s) { s.marker = {'b', 'm', 'd', 'x'}; },
       {{"bmdf_signature_matches", "the saved marker offset must still contain the BMDF signature"}},
       "bmdf_signature_matches", std::nullopt},
      {"header size 7", [](FrameSpec& s) { s.declared_header_size = 7; },
       {{"metadata_header_size_plausible", "declared metadata header size is 7 bytes"}},
       "metadata_header_size_plausible", std::nullopt},
      {"header size 16777217", [](FrameSpec& s) { s.declared_header_size = 16'777'217; },
       {{"metadata_header_size_plausible", "declared metadata header size is 16777217 bytes"}},
       "metadata_header_size_plausible", std::nullopt},
      {"header size 16777216 is plausible but runs past the source",
       [](FrameSpec& s) { s.declared_header_size = 16'777'216; },
       {{"metadata_header_in_source", "metadata header ends at 0x1000040"}},
       "metadata_header_in_source", std::nullopt},
      {"header of 8 bytes holds no atom", [](FrameSpec& s) { s.atoms.clear(); },
       {{"metadata_atoms_well_formed", "0 bounded metadata atom(s) consume the declared header"}},
       "slice_offsets_within_picture", 0},
      {"atom size 4", [](FrameSpec& s) { s.atoms[0].declared_size = 4; },
       {{"metadata_atoms_well_formed", "metadata atom at 0x48 declares invalid size 4"}},
       "slice_offsets_within_picture", 0},
      {"atom type with 0x7f", [](FrameSpec& s) { s.atoms[1].type = {'s', 'r', 't', 0x7f}; },
       {{"metadata_atoms_well_formed", "metadata atom at 0x54 has a non-printable type"}},
       "slice_offsets_within_picture", 1},
      {"atom type with 0x1f", [](FrameSpec& s) { s.atoms[0].type = {0x1f, 'a', 'b', 'c'}; },
       {{"metadata_atoms_well_formed", "metadata atom at 0x48 has a non-printable type"}},
       "slice_offsets_within_picture", 0},
      {"last atom extends past the header", [](FrameSpec& s) { s.atoms[2].declared_size = 24; },
       {{"metadata_atoms_well_formed",
         "metadata atom at 0x64 extends beyond the metadata header"}},
       "slice_offsets_within_picture", 2},
      {"six trailing bytes", [](FrameSpec& s) { s.trailing_metadata_bytes.assign(6, 0x20); },
       {{"metadata_atoms_well_formed", "6 trailing metadata byte(s) cannot form an atom"}},
       "slice_offsets_within_picture", 3},
      {"picture widths damaged",
       [](FrameSpec& s) { s.picture.slice_widths = std::vector<uint16_t>{30, 30}; },
       {{"slice_widths_sum_to_picture_width", "slice widths sum to 60; picture width is 64"}},
       "slice_offsets_within_picture", 3},
      {"picture magic overwritten",
       [](FrameSpec& s) { s.picture.magic = {'b', 'r', 'a', 'x'}; },
       {{"braw_magic_at_candidate_offset", "observed magic bytes [62, 72, 61, 78]"}},
       "braw_magic_at_candidate_offset", 3},
      {"picture declared past the source (a truncated picture is no validated frame)",
       [](FrameSpec& s) { s.picture.declared_size = 0x10000; },
       {{"picture_region_in_source", "declared picture candidate ends at 0x10074"}},
       "slice_offsets_within_picture", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    FrameSpec spec;
    c.change(spec);
    MemorySource source(frame_source(spec));
    auto frame = braw::validate_candidate(source, kFrameAt + 4);
    ASSERT_TRUE(frame.ok()) << frame.error().text();
    EXPECT_FALSE(frame->validated);
    EXPECT_EQ(failed_checks(frame->checks), c.failed);
    ASSERT_FALSE(frame->checks.empty());
    EXPECT_EQ(frame->checks.back().name, c.last_check);
    // Unset when the walk never started, and 0 when it started but met a bad atom first or none at
    // all. The two must not be confused.
    EXPECT_EQ(frame->metadata_atom_count, c.atom_count);
    // The count shows that the walk ran, and the name of the first failure shows that the atoms
    // were the fault. Cases with sound atoms but a damaged picture do not belong here.
    if (c.atom_count && c.failed.front().first == "metadata_atoms_well_formed") {
      // Damaged atoms leave no fingerprint and no rate, yet the picture was still checked.
      EXPECT_FALSE(frame->metadata_layout_sha256);
      EXPECT_FALSE(frame->metadata_bytes_sha256);
      EXPECT_FALSE(frame->sensor_rate);
      // The damage lies in the metadata alone, so the picture behind it is still found and has its
      // usual size.
      EXPECT_EQ(frame->picture_size, 248u);
    }
  }
}

TEST(BrawFrame, MarkerPlacementChecks) {
  // "bmdf" at offsets 0 to 3 cannot have a size prefix before it.
  for (uint64_t at = 0; at < 4; ++at) {
    SCOPED_TRACE(at);
    std::vector<uint8_t> bytes(64, 0);
    std::copy_n("bmdf", 4, bytes.begin() + static_cast<std::ptrdiff_t>(at));
    MemorySource source(bytes);
    auto frame = braw::validate_candidate(source, at);
    ASSERT_TRUE(frame.ok());
    // The marker lies in the source and its bytes match, so two checks pass before the third one
    // fails and ends the validation.
    ASSERT_EQ(frame->checks.size(), 3u);
    EXPECT_EQ(failed_checks(frame->checks),
              (Failed{{"bmdf_size_prefix_present",
                       "marker occurs before a four-byte size prefix can exist"}}));
    // With no room for a size in front of the marker there is no start to report; marker minus
    // four would wrap below zero.
    EXPECT_FALSE(frame->sample_offset);
    EXPECT_FALSE(frame->validated);
  }
  // A marker offset whose four bytes would run past the end, or past 2^64.
  MemorySource source(std::vector<uint8_t>(64, 0));
  // In 64 bytes the last place for a marker of four is 60, so 61 is the first that fails. For
  // kU64Max - 1 the end would wrap to a small number, which must not pass as being inside the
  // source.
  for (uint64_t at : {uint64_t{61}, uint64_t{64}, uint64_t{1000}, kU64Max - 1}) {
    SCOPED_TRACE(at);
    auto frame = braw::validate_candidate(source, at);
    ASSERT_TRUE(frame.ok());
    EXPECT_EQ(failed_checks(frame->checks),
              (Failed{{"bmdf_marker_in_source",
                       "the complete metadata signature must remain within the source"}}));
    // Nothing is read when the marker does not fit, so no later check is added.
    EXPECT_EQ(frame->checks.size(), 1u);
  }
}

TEST(BrawFrame, ExactFingerprintOnlyForHeadersUpTo64KiB) {
  // The two sizes on either side of the limit: 65,536 bytes still get the exact fingerprint,
  // 65,537 do not.
  for (uint32_t header_size : {65'536u, 65'537u}) {
    SCOPED_TRACE(header_size);
    FrameSpec spec;
    // Two atoms: the sensor rate (16 bytes) and one that fills the rest of the header.
    spec.atoms = {braw_builder::srte_atom(25, 1),
                  braw_builder::atom("fill", std::vector<uint8_t>(header_size - 8 - 16 - 8, 0))};
    MemorySource source(frame_source(spec));
    auto frame = braw::validate_candidate(source, kFrameAt + 4);
    ASSERT_TRUE(frame.ok());
    EXPECT_EQ(frame->metadata_header_size, header_size);
    EXPECT_TRUE(frame->validated);
    // The layout fingerprint needs only the atom headers, so it is present at both sizes.
    EXPECT_TRUE(frame->metadata_layout_sha256);
    EXPECT_EQ(frame->metadata_bytes_sha256.has_value(), header_size <= 65'536);
  }
}

TEST(BrawFrame, SensorRateRules) {
  using braw_builder::atom;
  using braw_builder::srte_atom;
  struct Case {
    const char* label;
    std::vector<braw_builder::Atom> atoms;
    std::optional<std::pair<uint32_t, uint32_t>> rate;
  };
  // An atom of the right type, but with 16 bytes of payload where a rate has 8.
  braw_builder::Atom long_srte = atom("srte", std::vector<uint8_t>(16, 1));
  // Two different rates cancel each other, and the next rate is then taken as if it were the
  // first: 25, 30, 50 gives 50. Equal rates agree and stay. Atoms with a zero numerator or
  // denominator, or of another size, neither set a rate nor conflict with one. A type of four
  // blanks tests the lower end of the printable characters.
  const std::vector<Case> cases = {
      {"one rate", {srte_atom(24000, 1001)}, std::pair{24000u, 1001u}},
      {"two equal rates", {srte_atom(25, 1), srte_atom(25, 1)}, std::pair{25u, 1u}},
      {"two different rates leave none", {srte_atom(25, 1), srte_atom(30, 1)}, std::nullopt},
      {"a third after two different sets its own",
       {srte_atom(25, 1), srte_atom(30, 1), srte_atom(50, 1)}, std::pair{50u, 1u}},
      {"zero denominator is an ordinary atom", {srte_atom(25, 0), srte_atom(30, 1)},
       std::pair{30u, 1u}},
      {"zero numerator then a rate", {srte_atom(0, 1), srte_atom(60000, 1001)},
       std::pair{60000u, 1001u}},
      {"srte of another size is an ordinary atom", {long_srte}, std::nullopt},
      {"no srte", {atom("info", {1, 2, 3, 4})}, std::nullopt},
      {"a type of four blanks is accepted", {atom("    "), srte_atom(25, 1)}, std::pair{25u, 1u}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    FrameSpec spec;
    spec.atoms = c.atoms;
    MemorySource source(frame_source(spec));
    auto frame = braw::validate_candidate(source, kFrameAt + 4);
    ASSERT_TRUE(frame.ok());
    // The rate is extra information: a frame with a missing or contradictory one is still valid.
    EXPECT_TRUE(frame->validated);
    EXPECT_EQ(frame->sensor_rate.has_value(), c.rate.has_value());
    // Both are tested, as the expectation above does not end the test when one is missing and the
    // other is not.
    if (frame->sensor_rate && c.rate) {
      EXPECT_EQ(frame->sensor_rate->numerator, c.rate->first);
      EXPECT_EQ(frame->sensor_rate->denominator, c.rate->second);
      EXPECT_EQ(frame->sensor_rate->frames_per_second,
                static_cast<double>(c.rate->first) / c.rate->second);
    }
  }
}

TEST(BrawFrame, OffsetsNearTheEndOfTheAddressSpace) {
  // S + H overflows: an error for the whole call.
  SparseSource source;
  // The frame starts at m - 4 = kU64Max - 12 and declares 16 bytes, so its header would end past
  // 2^64.
  const uint64_t m = kU64Max - 8;
  source.patches[m - 4] = {0x00, 0x00, 0x00, 0x10, 'b', 'm', 'd', 'f'};
  auto frame = braw::validate_candidate(source, m);
  ASSERT_FALSE(frame.ok());
  EXPECT_EQ(frame.error().text(), "candidate picture offset overflow");
  // The same candidate within a list: the error ends the report as a whole and does not turn into
  // a rejected entry.
  auto report = braw::validate_frame_markers(source, std::vector<uint64_t>{m}, false);
  ASSERT_FALSE(report.ok());
  EXPECT_EQ(report.error().text(), "candidate picture offset overflow");

  // An atom whose end does not fit in 64 bits is a malformed atom, not an error.
  SparseSource high;
  // The frame starts 2^20 bytes below the end, so its 64-byte header fits. The first atom, 8 bytes
  // in, declares 0xffffffff bytes, which runs past 2^64.
  const uint64_t s = kU64Max - (1u << 20);
  high.patches[s] = {0, 0, 0, 64, 'b', 'm', 'd', 'f', 0xff, 0xff, 0xff, 0xff, 'h', 'u', 'g', 'e'};
  auto atom_frame = braw::validate_candidate(high, s + 4);
  ASSERT_TRUE(atom_frame.ok()) << atom_frame.error().text();
  // Index 5 is the sixth check, the one for the atoms; reaching it shows that the header passed
  // the five before.
  EXPECT_EQ(atom_frame->checks[5].name, "metadata_atoms_well_formed");
  EXPECT_FALSE(atom_frame->checks[5].passed);
  EXPECT_EQ(atom_frame->checks[5].detail, "metadata atom end overflows u64");
  EXPECT_EQ(atom_frame->metadata_atom_count, 0u);
}

TEST(BrawFrame, AFailedReadEndsTheWholeReport) {
  braw_builder::Image image;
  braw_builder::append_filler(image, 16);
  braw_builder::append_frame(image, FrameSpec{});
  braw_builder::append_frame(image, FrameSpec{});
  MemorySource memory(image.bytes);
  CountingSource source(memory);
  // 20 bytes into the second picture. The first frame and the second frame's metadata can be read,
  // and so can the picture's prefix of 18 bytes; the read of its width table fails.
  source.fail_from = image.picture_offsets[1] + 20;
  auto report = braw::validate_frame_markers(source, image.marker_offsets, false);
  // No partial report is returned, although the first frame had already been validated.
  ASSERT_FALSE(report.ok());
  EXPECT_EQ(report.error().text(), "Input/output error (os error 5)");
}

TEST(BrawFrame, ReadsOnlyHeadersTablesAndSmallMetadata) {
  MemorySource memory(frame_source(FrameSpec{}));
  CountingSource source(memory);
  auto frame = braw::validate_candidate(source, kFrameAt + 4);
  ASSERT_TRUE(frame.ok());
  // marker 4, prefix 4, three atom headers 24, the rate 8, the header again 52, then the
  // picture's 18 + 4 + 24.
  EXPECT_EQ(source.bytes_read, 4u + 4 + 24 + 8 + 52 + 18 + 4 + 24);
}

TEST(BrawFrame, HashRange) {
  std::vector<uint8_t> bytes(200'000);
  // Neighbouring bytes differ and the pattern repeats only after 256 bytes, so a range that starts
  // a byte too early or late gives another hash.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 31 + 7);
  MemorySource source(bytes);
  const std::string all(bytes.begin(), bytes.end());
  auto whole = braw::hash_range(source, 0, bytes.size());
  ASSERT_TRUE(whole.ok());
  EXPECT_EQ(*whole, common::sha256(all));
  // Starts at an odd offset and is long enough that a mix-up between length and end offset would
  // show.
  auto part = braw::hash_range(source, 5, 70'000);
  ASSERT_TRUE(part.ok());
  EXPECT_EQ(*part, common::sha256(all.substr(5, 70'000)));
  // An empty range right at the end of the source is allowed and gives the hash of no bytes.
  auto empty = braw::hash_range(source, bytes.size(), 0);
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(*empty, common::sha256(""));
  // Starting at 1 with the full length passes the end by one byte, which must be an error and not
  // a shorter hash.
  EXPECT_FALSE(braw::hash_range(source, 1, bytes.size()).ok());
  // Offset plus length would wrap to 0, so the range must be refused before the sum is compared
  // with the length.
  EXPECT_FALSE(braw::hash_range(source, kU64Max, 2).ok());
}

// ---------------------------------------------------------------------------------------
// Frame scan report: overlaps and the non-overlapping maximum

FrameCandidate extent(uint64_t start, uint64_t end, bool validated = true) {
  // Only the three members that the overlap functions are tested on are set; the rest keep their
  // defaults.
  FrameCandidate c;
  c.validated = validated;
  c.sample_offset = start;
  c.candidate_end = end;
  return c;
}

TEST(BrawFrameReport, AdjacentOverlapsAndNonOverlappingMaximum) {
  struct Case {
    const char* label;
    std::vector<FrameCandidate> candidates;
    // In the order earlier index, later index, earlier start, earlier end, later start, overlap in
    // bytes.
    std::vector<std::array<uint64_t, 6>> overlaps;
    uint64_t maximum;
  };
  // The overlap is the earlier end less the later start: 2000 - 1900 = 100. It is not cut to the
  // later extent, so 0-100 followed by 10-20 gives 90. Only neighbours among the validated
  // candidates are compared, so 0-100 and 30-40 are not reported. The maximum is not bound to the
  // given order: out of 500-600, 0-100 and 50-550 it keeps the first two.
  const std::vector<Case> cases = {
      {"second starts 100 bytes before the first ends",
       {extent(1000, 2000), extent(1900, 3000)}, {{0, 1, 1000, 2000, 1900, 100}}, 1},
      {"touching extents do not overlap", {extent(0, 100), extent(100, 200)}, {}, 2},
      {"a long extent over two short ones", {extent(0, 100), extent(10, 20), extent(30, 40)},
       {{0, 1, 0, 100, 10, 90}}, 2},
      {"rejected candidates are skipped, not compared",
       {extent(0, 100), extent(50, 150, false), extent(100, 200)}, {}, 2},
      {"neighbours are compared in the given order, not sorted",
       {extent(500, 600), extent(0, 100), extent(50, 550)},
       {{0, 1, 500, 600, 0, 600}, {1, 2, 0, 100, 50, 50}}, 2},
      {"no validated candidate", {extent(0, 10, false)}, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::array<uint64_t, 6>> got;
    // Flattened into arrays so that a whole list of overlaps can be compared at once.
    for (const auto& o : braw::find_adjacent_validated_overlaps(c.candidates)) {
      got.push_back({o.earlier_candidate_index, o.later_candidate_index, o.earlier_sample_offset,
                     o.earlier_candidate_end, o.later_sample_offset, o.overlap_bytes});
    }
    EXPECT_EQ(got, c.overlaps);
    EXPECT_EQ(braw::maximum_non_overlapping_validated_count(c.candidates), c.maximum);
  }
}

TEST(BrawFrameReport, CountsAndOverlapsOfValidatedMarkers) {
  braw_builder::Image image;
  braw_builder::append_filler(image, 100);
  braw_builder::append_frame(image, FrameSpec{});
  FrameSpec broken;
  // An atom cannot be smaller than its own 8-byte header, so this frame is rejected for its
  // metadata.
  broken.atoms[0].declared_size = 3;
  braw_builder::append_frame(image, broken);
  braw_builder::append_frame(image, FrameSpec{});
  std::vector<uint64_t> markers = image.marker_offsets;
  markers.push_back(image.marker_offsets[0]);  // the same frame again overlaps the one before
  markers.push_back(5);                          // no marker there
  MemorySource source(image.bytes);
  // The last argument is not worked out here but handed through: it comes back as
  // candidate_limit_reached.
  auto report = braw::validate_frame_markers(source, markers, true);
  ASSERT_TRUE(report.ok()) << report.error().text();
  EXPECT_EQ(report->candidate_count, 5u);
  // Candidates 0, 2 and 3 are valid, while 1 has a bad atom and 4 has no marker. 0 and 3 are the
  // same frame, so only two of the three can stand side by side.
  EXPECT_EQ(report->validated_count, 3u);
  EXPECT_EQ(report->rejected_count, 2u);
  EXPECT_EQ(report->maximum_non_overlapping_validated_count, 2u);
  ASSERT_EQ(report->adjacent_validated_overlap_count, 1u);
  const auto& o = report->adjacent_validated_overlaps[0];
  // Indices count rejected candidates too: the pair is 2 and 3 in the full list, not 1 and 2 among
  // the validated ones. Candidates 0 and 2 are neighbours as well, but they do not overlap.
  EXPECT_EQ(o.earlier_candidate_index, 2u);
  EXPECT_EQ(o.later_candidate_index, 3u);
  // Candidate 3 is the first frame again, which starts behind 100 bytes of filler, so the overlap
  // is the end of candidate 2 less 100.
  EXPECT_EQ(o.overlap_bytes, *report->candidates[2].candidate_end - 100);
  EXPECT_EQ(report->detector_version, 1u);
  EXPECT_TRUE(report->candidate_limit_reached);
}

// ---------------------------------------------------------------------------------------
// Whole-source search

braw_builder::Image scan_image() {
  braw_builder::Image image;
  braw_builder::append_filler(image, 1, 0x11);
  braw_builder::append_frame(image, FrameSpec{});
  braw_builder::append_filler(image, 7, 0x22);
  FrameSpec damaged;
  // The widths add up to 2 instead of 64, so the marker is found but the frame is rejected.
  damaged.picture.slice_widths = std::vector<uint16_t>{1, 1};
  braw_builder::append_frame(image, damaged);
  braw_builder::append_frame(image, FrameSpec{});
  braw_builder::append_filler(image, 13, 0x33);
  // A bare marker in the last bytes of the source.
  image.bytes.insert(image.bytes.end(), {'b', 'm', 'd', 'f'});
  // Computed after the four bytes have been added. A search that needs data behind a marker, or
  // drops the last bytes, would miss it.
  image.marker_offsets.push_back(image.bytes.size() - 4);
  return image;
}

// Gives the offsets in the order of the report, so a comparison also shows a marker that was found
// twice or out of order.
std::vector<uint64_t> marker_offsets(const braw::FrameScanReport& report) {
  std::vector<uint64_t> out;
  for (const auto& c : report.candidates) out.push_back(c.bmdf_marker_offset);
  return out;
}

TEST(BrawScanFrames, SameResultForEveryChunkSize) {
  const braw_builder::Image image = scan_image();
  MemorySource source(image.bytes);
  // One chunk of 8 MiB holds the whole image, so no marker is cut. This result is the reference
  // for the small chunks.
  auto reference = braw::scan_frames(source, 8u << 20, 1000);
  ASSERT_TRUE(reference.ok()) << reference.error().text();
  EXPECT_EQ(marker_offsets(*reference), image.marker_offsets);
  EXPECT_EQ(reference->validated_count, 2u);
  EXPECT_FALSE(reference->candidate_limit_reached);
  // The JSON holds the whole report, so comparing it covers the checks and overlaps as well as the
  // offsets.
  const json::Value expected = braw::frame_scan_json(*reference);
  // Chunks shorter than the marker, as long as it and a little longer cut it in different ways.
  // kU64Max - 3 is the largest size accepted: RefusedChunkSizes shows that kU64Max - 2 already
  // overflows the buffer size. So large a chunk must not lead to a buffer of that size.
  for (uint64_t chunk : {uint64_t{1}, uint64_t{2}, uint64_t{3}, uint64_t{4}, uint64_t{5},
                         uint64_t{64}, uint64_t{image.bytes.size()}, uint64_t{kU64Max - 3}}) {
    SCOPED_TRACE(chunk);
    auto report = braw::scan_frames(source, chunk, 1000);
    ASSERT_TRUE(report.ok()) << report.error().text();
    EXPECT_EQ(braw::frame_scan_json(*report), expected);
  }
}

TEST(BrawScanFrames, MarkerAcrossChunkBoundaryIsFoundOnce) {
  // "bmdf" at 6 straddles the boundary at 8 of 8-byte chunks, in every split of its bytes.
  for (uint64_t at = 5; at <= 8; ++at) {
    SCOPED_TRACE(at);
    std::vector<uint8_t> bytes(24, 0);
    std::copy_n("bmdf", 4, bytes.begin() + static_cast<std::ptrdiff_t>(at));
    MemorySource source(bytes);
    auto report = braw::scan_frames(source, 8, 10);
    ASSERT_TRUE(report.ok());
    // Compared as a complete list, so a marker reported once per chunk would fail as well as a
    // missed one.
    EXPECT_EQ(marker_offsets(*report), std::vector<uint64_t>{at});
  }
}

TEST(BrawScanFrames, CandidateLimit) {
  const braw_builder::Image image = scan_image();  // four markers
  MemorySource memory(image.bytes);
  struct Case {
    uint64_t max;
    size_t found;
    bool limit;
  };
  // With a limit of exactly four all markers are found, yet the limit counts as reached, because
  // the search stops there and cannot know that nothing follows. Only a limit of five lets it run
  // to the end.
  for (const Case& c : {Case{1, 1, true}, Case{3, 3, true}, Case{4, 4, true}, Case{5, 4, false}}) {
    SCOPED_TRACE(c.max);
    auto report = braw::scan_frames(memory, 3, c.max);
    ASSERT_TRUE(report.ok());
    EXPECT_EQ(report->candidate_count, c.found);
    EXPECT_EQ(report->candidate_limit_reached, c.limit);
  }
  // The search stops reading at the limit.
  CountingSource counting(memory);
  auto first = braw::scan_frames(counting, 1, 1);
  ASSERT_TRUE(first.ok());
  // The first marker is at offset 5, and validating a default frame reads 138 bytes. 200 leaves
  // room for both, but not for going through three frames of 300 bytes.
  EXPECT_LT(counting.bytes_read, 200u);

  CountingSource untouched(memory);
  auto none = braw::scan_frames(untouched, 8u << 20, 0);
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(untouched.reads, 0u);
  EXPECT_EQ(none->candidate_count, 0u);
  // With no candidate allowed nothing was searched, and the limit is not reported as reached.
  EXPECT_FALSE(none->candidate_limit_reached);
}

TEST(BrawScanFrames, RefusedChunkSizes) {
  MemorySource source(std::vector<uint8_t>(16, 0));
  auto zero = braw::scan_frames(source, 0, 10);
  ASSERT_FALSE(zero.ok());
  EXPECT_EQ(zero.error().text(), "chunk size must be greater than zero");
  // Three less is the largest that works, as the scan over many chunk sizes shows; from here on
  // the buffer size no longer fits in 64 bits.
  auto overflow = braw::scan_frames(source, kU64Max - 2, 10);
  ASSERT_FALSE(overflow.ok());
  EXPECT_EQ(overflow.error().text(), "buffer size overflow");
  // No candidate allowed: nothing is read and no buffer is sized, so any chunk size but 0 passes.
  auto none = braw::scan_frames(source, kU64Max - 2, 0);
  ASSERT_TRUE(none.ok()) << none.error().text();
  EXPECT_EQ(none->candidate_count, 0u);
  EXPECT_FALSE(none->candidate_limit_reached);
  auto zero_none = braw::scan_frames(source, 0, 0);
  ASSERT_FALSE(zero_none.ok());
  EXPECT_EQ(zero_none.error().text(), "chunk size must be greater than zero");
}

// ---------------------------------------------------------------------------------------
// Observed validation: parent check, check lines and progress

struct Recorder {
  // The callbacks share this one list, so it shows the order between parent checks, lines and
  // progress, which the separate lists cannot.
  std::vector<std::string> events;
  std::vector<std::string> lines;
  std::vector<braw::ValidationProgress> progress;
  std::optional<size_t> fail_parent_at;  // the parent check fails at this candidate
  // Counts successful checks only. With one check per candidate it equals the index of the
  // candidate being checked.
  size_t parent_checks = 0;

  // The callbacks hold a pointer to this recorder, so it must outlive the observer and must not be
  // moved while the observer is in use.
  braw::ValidationObserver observer(uint64_t total) {
    braw::ValidationObserver o;
    // The number only has to come back: the events record it as "parent 4242", which shows that
    // the expected parent is handed to each check.
    o.expected_parent_pid = 4242;
    o.ensure_expected_parent = [this](std::optional<uint32_t> expected) -> common::Status {
      // Noted before the failure is decided, so the failing check is itself the last event of a
      // run that was stopped.
      events.push_back("parent " + std::to_string(expected.value_or(0)));
      // Stops at the candidate with this index: with 3, the checks for candidates 0, 1 and 2
      // succeed and the fourth call fails.
      if (fail_parent_at && parent_checks == *fail_parent_at) {
        return common::Error("the supervising physical-scan helper is no longer the engine parent",
                             common::ErrorKind::interrupted);
      }
      ++parent_checks;
      return common::ok();
    };
    o.write_line = [this](std::string_view line) -> common::Status {
      events.push_back("line");
      // Copies the text, as the view need not stay valid after the callback returns.
      lines.emplace_back(line);
      return common::ok();
    };
    o.publish_progress = [this](const braw::ValidationProgress& p) -> common::Status {
      events.push_back("progress");
      progress.push_back(p);
      return common::ok();
    };
    o.total_candidates = total;
    return o;
  }
};

TEST(BrawObserved, FrameLinesFollowEachCandidateInOrder) {
  std::vector<uint8_t> bytes(16, 0);
  // A marker at 2 has no room for a size in front of it; the bytes at 8 differ from a marker in
  // one character. Both candidates are rejected after few checks, which keeps the expected lines
  // short.
  std::copy_n("bmdf", 4, bytes.begin() + 2);
  std::copy_n("bm\"f", 4, bytes.begin() + 8);
  MemorySource source(bytes);
  Recorder rec;
  const std::vector<uint64_t> markers = {2, 8};
  auto report = braw::validate_frame_markers_observed(source, markers, false, rec.observer(2));
  ASSERT_TRUE(report.ok());
  // Each candidate gets its parent check before its line. Progress comes once, after the last
  // candidate, because 1,024 are not reached.
  EXPECT_EQ(rec.events, (std::vector<std::string>{"parent 4242", "line", "parent 4242", "line",
                                                  "progress"}));
  ASSERT_EQ(rec.lines.size(), 2u);
  // Pinned byte by byte: the members stand in alphabetical order and the line ends with a line
  // break, so that lines can be written one after another as they are.
  EXPECT_EQ(rec.lines[0],
            "{\"checks\":[{\"detail\":\"the complete metadata signature must remain within the "
            "source\",\"name\":\"bmdf_marker_in_source\",\"passed\":true},{\"detail\":\"the saved "
            "marker offset must still contain the BMDF signature\",\"name\":"
            "\"bmdf_signature_matches\",\"passed\":true},{\"detail\":\"marker occurs before a "
            "four-byte size prefix can exist\",\"name\":\"bmdf_size_prefix_present\",\"passed\":"
            "false}],\"index\":0,\"kind\":\"frame\",\"marker_offset\":2}\n");
  EXPECT_EQ(rec.lines[1],
            "{\"checks\":[{\"detail\":\"the complete metadata signature must remain within the "
            "source\",\"name\":\"bmdf_marker_in_source\",\"passed\":true},{\"detail\":\"the saved "
            "marker offset must still contain the BMDF signature\",\"name\":"
            "\"bmdf_signature_matches\",\"passed\":false}],\"index\":1,\"kind\":\"frame\","
            "\"marker_offset\":8}\n");
  ASSERT_EQ(rec.progress.size(), 1u);
  EXPECT_EQ(rec.progress[0].phase, "validating_frames");
  EXPECT_EQ(rec.progress[0].phase_completed, 2u);
  EXPECT_EQ(rec.progress[0].phase_total, 2u);
  // Validating the frames runs from 9100 to 9300: 9100 + 200 x 2 / 2 = 9300.
  EXPECT_EQ(rec.progress[0].overall_basis_points, 9300);
}

TEST(BrawObserved, ProgressIsThrottledPer1024Candidates) {
  MemorySource source(frame_source(FrameSpec{}));
  // 2 x 1,024 + 2 candidates, so progress falls due twice by count and once more at the end. They
  // are all the same frame, as only their number matters.
  const std::vector<uint64_t> markers(2050, kFrameAt + 4);
  Recorder frames;
  auto frame_report =
      braw::validate_frame_markers_observed(source, markers, false, frames.observer(2050));
  ASSERT_TRUE(frame_report.ok());
  EXPECT_EQ(frames.lines.size(), 2050u);
  std::vector<std::pair<uint64_t, uint16_t>> got;
  for (const auto& p : frames.progress) got.emplace_back(p.phase_completed, p.overall_basis_points);
  // 9100 + 200 x done / total, rounded down.
  EXPECT_EQ(got, (std::vector<std::pair<uint64_t, uint16_t>>{{1024, 9199}, {2048, 9299}, {2050, 9300}}));

  const std::vector<uint64_t> pictures(1500, 0x74 + kFrameAt);
  Recorder pics;
  auto picture_report = braw::validate_picture_markers_observed(
      source, pictures, false, frame_report->candidates, pics.observer(1500));
  ASSERT_TRUE(picture_report.ok());
  got.clear();
  for (const auto& p : pics.progress) {
    EXPECT_EQ(p.phase, "validating_pictures");
    got.emplace_back(p.phase_completed, p.overall_basis_points);
  }
  // 9300 + 300 x done / total.
  EXPECT_EQ(got, (std::vector<std::pair<uint64_t, uint16_t>>{{1024, 9504}, {1500, 9600}}));
}

// The results the single pass validated ahead are taken over where their offset still matches,
// and the memory that held them is given back: on a full card it is hundreds of megabytes.
TEST(BrawObserved, EarlierResultsAreTakenOverAndReleased) {
  MemorySource source(frame_source(FrameSpec{}));
  const std::vector<uint64_t> markers = {kFrameAt + 4, kFrameAt + 4};
  const std::vector<uint64_t> pictures = {0x74 + kFrameAt, 0x74 + kFrameAt};
  // Records the run without earlier results. It takes part in the frame and the picture call, so
  // its lines cover both, as those of the second recorder do.
  Recorder plain_rec;
  auto plain = braw::validate_frame_markers_observed(source, markers, false, plain_rec.observer(2));
  ASSERT_TRUE(plain.ok());
  auto plain_pictures = braw::validate_picture_markers_observed(source, pictures, false, plain->candidates,
                                                                plain_rec.observer(2));
  ASSERT_TRUE(plain_pictures.ok());

  // Index 0 as validated earlier; index 1 stale (another offset), so validated again.
  braw::PrevalidatedFrames frames;
  // Two parallel lists: indices[i] is the position in the marker list that candidates[i] was
  // validated for.
  frames.indices = {0, 1};
  frames.candidates = {plain->candidates[0], braw::FrameCandidate{}};
  // No marker in the list has offset 1, so this entry must not be used although its index is
  // right.
  frames.candidates[1].bmdf_marker_offset = 1;
  braw::PrevalidatedPictures earlier_pictures;
  // Holds a result for the second picture only, so the first has to be validated from the source
  // although earlier results were handed in.
  earlier_pictures.indices = {1};
  earlier_pictures.candidates = {plain_pictures->candidates[1]};
  Recorder rec;
  auto taken = braw::validate_frame_markers_observed(source, markers, false, rec.observer(2), &frames);
  ASSERT_TRUE(taken.ok());
  EXPECT_EQ(taken->candidates, plain->candidates);
  auto taken_pictures = braw::validate_picture_markers_observed(source, pictures, false, taken->candidates,
                                                                rec.observer(2), &earlier_pictures);
  ASSERT_TRUE(taken_pictures.ok());
  EXPECT_EQ(taken_pictures->candidates, plain_pictures->candidates);
  // Nobody who reads the lines can tell which candidates were taken over.
  EXPECT_EQ(rec.lines, plain_rec.lines);
  // Clearing the lists would keep their storage, so the capacity is tested and not the size.
  EXPECT_EQ(frames.indices.capacity() + frames.candidates.capacity(), 0u);
  EXPECT_EQ(earlier_pictures.indices.capacity() + earlier_pictures.candidates.capacity(), 0u);
}

// Taken-over candidates have their lines formatted a thousand at a time on several
// threads; what the observer sees stays the per-candidate sequence: each line in index order
// after its own parent check, progress every 1,024, and a lost parent stops before the line of
// the candidate it was checked for. A stale earlier result (read again) in the middle of a
// batch changes none of it, nor does taking over a list that holds every candidate whole.
TEST(BrawObserved, LinesOfManyTakenOverCandidatesKeepTheirOrder) {
  MemorySource source(frame_source(FrameSpec{}));
  // Several batches long and no multiple of 1,024: progress falls due eight times up to 8,192 and
  // once more at 9,000.
  constexpr size_t kCount = 9'000;
  const std::vector<uint64_t> markers(kCount, kFrameAt + 4);
  const std::vector<uint64_t> pictures(kCount, 0x74 + kFrameAt);
  Recorder plain_rec;
  // Validates just one candidate from the source. All markers are the same, so its result stands
  // for each of the others.
  auto plain = braw::validate_frame_markers_observed(source, std::span(markers).first(1), false, plain_rec.observer(1));
  ASSERT_TRUE(plain.ok());
  auto plain_picture = braw::validate_picture_markers_observed(source, std::span(pictures).first(1), false,
                                                               plain->candidates, plain_rec.observer(1));
  ASSERT_TRUE(plain_picture.ok());

  // Builds the earlier results anew for each case, because the call takes them over and leaves
  // nothing to use again.
  const auto earlier = [&](bool stale) {
    braw::PrevalidatedFrames frames;
    for (uint64_t i = 0; i < kCount; ++i) {
      frames.indices.push_back(i);
      frames.candidates.push_back(plain->candidates[0]);
    }
    if (stale) frames.candidates[4100].bmdf_marker_offset = 1;  // validated again from the source
    return frames;
  };
  // A stale entry is the rule here and the two cases without one say so. A list of current results
  // can be taken over whole, which is a separate path to the same events.
  struct Case {
    const char* label;
    std::optional<size_t> fail_parent_at;
    bool stale = true;
  };
  for (const Case& c : {Case{"all", std::nullopt}, Case{"parent lost", 5000}, Case{"lost at the stale one", 4100},
                        Case{"all current", std::nullopt, false}, Case{"all current, parent lost", 5000, false}}) {
    SCOPED_TRACE(c.label);
    braw::PrevalidatedFrames frames = earlier(c.stale);
    Recorder rec;
    rec.fail_parent_at = c.fail_parent_at;
    auto report = braw::validate_frame_markers_observed(source, markers, false, rec.observer(kCount), &frames);
    const size_t lines = c.fail_parent_at.value_or(kCount);
    ASSERT_EQ(report.ok(), !c.fail_parent_at);
    // Asserted because the loop below indexes up to this number.
    ASSERT_EQ(rec.lines.size(), lines);
    for (size_t i = 0; i < lines; ++i)
      ASSERT_EQ(rec.lines[i], braw::frame_check_line(plain->candidates[0], i) + "\n") << "line " << i;
    // Builds the sequence that a loop over single candidates would give, without regard to batches
    // or threads.
    std::vector<std::string> expected;
    for (size_t i = 0; i < lines; ++i) {
      expected.insert(expected.end(), {"parent 4242", "line"});
      // Falls due after the 1,024th, 2,048th and so on, and after the very last candidate. A run
      // stopped at 5000 therefore has it four times and no closing one.
      if ((i + 1) % 1024 == 0 || i + 1 == kCount) expected.push_back("progress");
    }
    // The check that failed is recorded as well, with neither line nor progress after it.
    if (c.fail_parent_at) expected.push_back("parent 4242");
    EXPECT_EQ(rec.events, expected);
    // A stopped run has no candidates to compare, and only finished runs are tested for the
    // release of the earlier results.
    if (!report.ok()) continue;
    EXPECT_EQ(report->candidates, std::vector<braw::FrameCandidate>(kCount, plain->candidates[0]));
    EXPECT_EQ(frames.indices.capacity() + frames.candidates.capacity(), 0u);
  }

  braw::PrevalidatedPictures earlier_pictures;
  for (uint64_t i = 0; i < kCount; ++i) {
    earlier_pictures.indices.push_back(i);
    earlier_pictures.candidates.push_back(plain_picture->candidates[0]);
  }
  Recorder rec;
  // The validated frames are handed in beside the earlier pictures, since the matching to frames
  // belongs to this call.
  auto picture_report = braw::validate_picture_markers_observed(source, pictures, false, plain->candidates,
                                                                rec.observer(kCount), &earlier_pictures);
  ASSERT_TRUE(picture_report.ok());
  ASSERT_EQ(rec.lines.size(), kCount);
  for (size_t i = 0; i < kCount; ++i)
    ASSERT_EQ(rec.lines[i], braw::picture_check_line(plain_picture->candidates[0], i) + "\n") << "line " << i;
  // Every picture taken over whole still gains the validated frame that points at it.
  ASSERT_EQ(picture_report->candidates.size(), kCount);
  // Compared one by one, so a failure names the picture instead of printing two lists of 9,000.
  for (size_t i = 0; i < kCount; ++i)
    ASSERT_EQ(picture_report->candidates[i], plain_picture->candidates[0]) << "picture " << i;
  EXPECT_EQ(earlier_pictures.indices.capacity() + earlier_pictures.candidates.capacity(), 0u);
}

// A candidate read from the source waits until every candidate before it has had its parent
// check, its line and its progress: on a failing disk a read may take long, and what was
// validated before it is not held back behind it, although lines are formatted ahead.
TEST(BrawObserved, AReadOfTheSourceComesAfterTheDutiesOfEveryEarlierCandidate) {
  MemorySource bytes(frame_source(FrameSpec{}));
  Recorder rec;
  // The source notes each read among the observer's events (a run of reads as one).
  struct NotedSource : source::ReadAt {
    // Pointers, set after construction, because the object is declared together with its type.
    // Both must be set before the first read.
    const MemorySource* inner = nullptr;
    std::vector<std::string>* events = nullptr;
    common::Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override {
      // Validating one candidate takes several reads, and how many is not the matter here. Two
      // runs of reads stay apart only if another event lies between them.
      if (events->empty() || events->back() != "read") events->push_back("read");
      return inner->read_exact_at(offset, buffer);
    }
    uint64_t len() const override { return inner->len(); }
  } source;
  source.inner = &bytes;
  source.events = &rec.events;
  Recorder plain_rec;
  const std::vector<uint64_t> one = {kFrameAt + 4};
  // Reads through the plain source and reports to another recorder, so that the recorded events
  // start with the run under test.
  auto plain = braw::validate_frame_markers_observed(bytes, one, false, plain_rec.observer(1));
  ASSERT_TRUE(plain.ok());

  constexpr size_t kCount = 5'000;
  // The first and the last candidate, and two neighbours in the middle. For the neighbours the
  // line of 2,500 must come out before 2,501 is read, so a validation that reads both ahead would
  // fail.
  const std::vector<size_t> read_again = {0, 2'500, 2'501, 4'999};  // stale earlier results
  const std::vector<uint64_t> markers(kCount, kFrameAt + 4);
  braw::PrevalidatedFrames frames;
  for (uint64_t i = 0; i < kCount; ++i) {
    frames.indices.push_back(i);
    frames.candidates.push_back(plain->candidates[0]);
  }
  for (const size_t i : read_again) frames.candidates[i].bmdf_marker_offset = 1;
  auto report = braw::validate_frame_markers_observed(source, markers, false, rec.observer(kCount), &frames);
  ASSERT_TRUE(report.ok());
  std::vector<std::string> expected;
  for (size_t i = 0; i < kCount; ++i) {
    // A stale candidate is read directly before its own parent check, after the line and any
    // progress of the one before it. The current ones cause no read.
    if (std::find(read_again.begin(), read_again.end(), i) != read_again.end()) expected.push_back("read");
    expected.insert(expected.end(), {"parent 4242", "line"});
    if ((i + 1) % 1024 == 0 || i + 1 == kCount) expected.push_back("progress");
  }
  // Finds the first place where the two sequences part, since printing more than 10,000 events
  // would help nobody. The version with both ends also copes with lists of different lengths.
  const auto differs = std::mismatch(rec.events.begin(), rec.events.end(), expected.begin(), expected.end());
  // Both must be at their end: if one list is only the beginning of the other, just one of the two
  // iterators is. The message tests for the end before it reads an event.
  EXPECT_TRUE(differs.first == rec.events.end() && differs.second == expected.end())
      << "events differ from event " << (differs.first - rec.events.begin()) << " of " << rec.events.size()
      << ": " << (differs.first == rec.events.end() ? "(end)" : *differs.first) << " where "
      << (differs.second == expected.end() ? "(end)" : *differs.second) << " was expected";
  ASSERT_EQ(rec.lines.size(), kCount);
  for (size_t i = 0; i < kCount; ++i)
    ASSERT_EQ(rec.lines[i], braw::frame_check_line(plain->candidates[0], i) + "\n") << "line " << i;
  EXPECT_EQ(report->candidates, std::vector<braw::FrameCandidate>(kCount, plain->candidates[0]));
}

TEST(BrawObserved, NoCandidatesWritesAndPublishesNothing) {
  MemorySource source(std::vector<uint8_t>(8, 0));
  Recorder rec;
  ASSERT_TRUE(braw::validate_frame_markers_observed(source, {}, false, rec.observer(0)).ok());
  ASSERT_TRUE(braw::validate_picture_markers_observed(source, {}, false, {}, rec.observer(0)).ok());
  // Not even a parent check is made, and a total of 0 causes no progress and no division.
  EXPECT_TRUE(rec.events.empty());
}

TEST(BrawObserved, AVanishedParentStopsBeforeTheNextLine) {
  MemorySource source(frame_source(FrameSpec{}));
  const std::vector<uint64_t> markers(5, kFrameAt + 4);
  Recorder rec;
  // Candidates 0, 1 and 2 are written and the check for candidate 3 fails, which gives the three
  // lines expected below.
  rec.fail_parent_at = 3;
  auto report = braw::validate_frame_markers_observed(source, markers, false, rec.observer(5));
  ASSERT_FALSE(report.ok());
  EXPECT_EQ(report.error().text(),
            "the supervising physical-scan helper is no longer the engine parent");
  EXPECT_EQ(rec.lines.size(), 3u);

  Recorder pics;
  // Already the first check fails, so the picture call must end without a single line.
  pics.fail_parent_at = 0;
  auto picture_report = braw::validate_picture_markers_observed(
      source, std::vector<uint64_t>{0x74 + kFrameAt}, false, {}, pics.observer(1));
  ASSERT_FALSE(picture_report.ok());
  EXPECT_TRUE(pics.lines.empty());
}

TEST(BrawObserved, LineAndProgressFailuresEndTheCall) {
  MemorySource source(frame_source(FrameSpec{}));
  const std::vector<uint64_t> markers(3, kFrameAt + 4);
  {
    // Only the line callback is set. The others stay empty, and the call has to manage without
    // them.
    braw::ValidationObserver o;
    int written = 0;
    o.write_line = [&](std::string_view) -> common::Status {
      // The first line succeeds and the second fails, so the error comes from the middle of the
      // list and not from its start.
      if (++written == 2) return common::Error::from_errno(ENOSPC);
      return common::ok();
    };
    auto report = braw::validate_frame_markers_observed(source, markers, false, o);
    ASSERT_FALSE(report.ok());
    // The error of the callback is passed on unchanged, in the wording for ENOSPC.
    EXPECT_EQ(report.error().text(), "No space left on device (os error 28)");
  }
  {
    braw::ValidationObserver o;
    // With three candidates progress falls due only after the last one, so even a failure at that
    // point must end the call with an error.
    o.total_candidates = 3;
    o.publish_progress = [&](const braw::ValidationProgress&) -> common::Status {
      return common::Error("cannot atomically replace device scan progress");
    };
    auto report = braw::validate_frame_markers_observed(source, markers, false, o);
    ASSERT_FALSE(report.ok());
    EXPECT_EQ(report.error().text(), "cannot atomically replace device scan progress");
  }
}

TEST(BrawObserved, PictureLineFormat) {
  // The source ends 10 bytes into the picture, so there is a single check and the line stays
  // short.
  MemorySource source(picture_source(PictureSpec{}, 10));
  Recorder rec;
  auto report = braw::validate_picture_markers_observed(source, std::vector<uint64_t>{kPictureAt},
                                                        false, {}, rec.observer(1));
  ASSERT_TRUE(report.ok());
  ASSERT_EQ(rec.lines.size(), 1u);
  // The same form as a frame's line, but the kind is "picture" and the offset is called
  // picture_offset. 0x100 appears as the decimal 256.
  EXPECT_EQ(rec.lines[0],
            "{\"checks\":[{\"detail\":\"minimum picture prefix ends at 0x112\",\"name\":"
            "\"picture_prefix_in_source\",\"passed\":false}],\"index\":0,\"kind\":\"picture\","
            "\"picture_offset\":256}\n");
}

// ---------------------------------------------------------------------------------------
// Picture-only validation

TEST(BrawPictureScan, AssessmentsAndCounts) {
  // Image: a sound frame, a frame with malformed atoms but a sound picture, a lone sound
  // picture, a lone picture declared past the end of the source.
  braw_builder::Image image;
  braw_builder::append_filler(image, 32);
  braw_builder::append_frame(image, FrameSpec{});
  FrameSpec bad_atoms;
  // Three bytes are too few for an atom header, so the frame is rejected while its picture stays
  // sound.
  bad_atoms.trailing_metadata_bytes.assign(3, 0);
  braw_builder::append_frame(image, bad_atoms);
  braw_builder::append_picture(image, PictureSpec{});
  PictureSpec truncated;
  // 1 MiB, far past the end of this small image, which leaves the picture truncated but otherwise
  // consistent.
  truncated.declared_size = 0x100000;
  braw_builder::append_picture(image, truncated);
  const auto& pics = image.picture_offsets;  // [frame 0, frame 1, lone, truncated]
  MemorySource source(image.bytes);
  auto frames = braw::validate_frame_markers(source, image.marker_offsets, false);
  ASSERT_TRUE(frames.ok());
  // Asserted because the expected counts rest on it: the first picture has a validated frame and
  // the second does not.
  ASSERT_TRUE(frames->candidates[0].validated);
  ASSERT_FALSE(frames->candidates[1].validated);

  struct Case {
    const char* label;
    std::vector<uint64_t> offsets;
    bool limit;
    std::array<uint64_t, 6> counts;  // candidates, complete, truncated, rejected, with, without
    std::string assessment;
  };
  // The assessment is chosen in this order: a reached limit, then no complete picture, then a
  // complete one without a validated frame, and otherwise all match. The last two counts cover
  // complete pictures only, so in {pics[0], pics[3], 7} the truncated and the rejected one count
  // neither as with nor as without a frame. Offsets 3 and 7 lie in the filler and are rejected.
  const std::vector<Case> cases = {
      {"no pictures", {}, false, {0, 0, 0, 0, 0, 0},
       "no complete BRAW picture structure passed deterministic validation"},
      {"limit reached with none", {}, true, {0, 0, 0, 0, 0, 0},
       "picture marker limit reached; picture-only discovery is incomplete"},
      {"limit reached wins over everything", {pics[0], pics[2]}, true, {2, 2, 0, 0, 1, 1},
       "picture marker limit reached; picture-only discovery is incomplete"},
      {"every sound picture has its frame; the truncated one is ignored", {pics[0], pics[3], 7},
       false, {3, 1, 1, 1, 1, 0},
       "all validated BRAW picture structures match validated bmdf frame headers"},
      {"a sound picture behind malformed metadata", {pics[0], pics[1]}, false,
       {2, 2, 0, 0, 1, 1},
       "validated BRAW picture structures exist without validated bmdf frame headers"},
      {"only rejected and truncated pictures", {pics[3], 3}, false, {2, 0, 1, 1, 0, 0},
       "no complete BRAW picture structure passed deterministic validation"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto report = braw::validate_picture_markers(source, c.offsets, c.limit, frames->candidates);
    ASSERT_TRUE(report.ok()) << report.error().text();
    EXPECT_EQ((std::array<uint64_t, 6>{report->candidate_count, report->validated_complete_count,
                                       report->truncated_declared_region_count,
                                       report->rejected_structure_count,
                                       report->validated_with_full_frame_count,
                                       report->validated_without_full_frame_count}),
              c.counts);
    EXPECT_EQ(report->assessment, c.assessment);
    EXPECT_EQ(report->candidate_limit_reached, c.limit);
    EXPECT_EQ(report->detector_version, 1u);
    // The limitations are the same in each case, even when no picture was found.
    EXPECT_EQ(report->limitations,
              (std::vector<std::string>{
                  "picture-only validation proves structural consistency, not compressed slice "
                  "decode integrity",
                  "a validated picture without bmdf metadata has no independently established "
                  "frame metadata or recording identity",
                  "picture-only candidates are evidence and are not automatically promoted into "
                  "reconstructable frame sequences"}));
  }
}

TEST(BrawPictureScan, MatchingListsNameEveryValidatedFrameAtTheOffset) {
  braw_builder::Image image;
  braw_builder::append_filler(image, 8);
  braw_builder::append_frame(image, FrameSpec{});
  const uint64_t marker = image.marker_offsets[0];
  MemorySource source(image.bytes);
  // The same marker handed in twice, around a rejected one: both validated candidates share
  // the picture offset and both are named, in ascending order.
  auto frames = braw::validate_frame_markers(source, std::vector<uint64_t>{marker, 3, marker}, false);
  ASSERT_TRUE(frames.ok());
  auto report = braw::validate_picture_markers(
      source, std::vector<uint64_t>{image.picture_offsets[0], 0}, false, frames->candidates);
  ASSERT_TRUE(report.ok());
  EXPECT_EQ(report->candidates[0].matching_validated_frame_candidate_indices,
            (std::vector<uint64_t>{0, 2}));
  EXPECT_TRUE(report->candidates[1].matching_validated_frame_candidate_indices.empty());
}

// ---------------------------------------------------------------------------------------
// JSON sections

std::vector<std::string> keys(const json::Value& object) {
  // Gives the names in the order in which the object holds them, so the tests below also pin the
  // order in the document. The value must be an object, as the result of as_object() is used
  // without a test.
  std::vector<std::string> out;
  for (const auto& [k, v] : *object.as_object()) out.push_back(k);
  return out;
}

TEST(BrawJson, FrameScanSection) {
  braw_builder::Image image;
  braw_builder::append_filler(image, 8);
  braw_builder::append_frame(image, FrameSpec{});
  MemorySource source(image.bytes);
  // The second offset has no marker, so its candidate stops early and shows how unset values are
  // written.
  auto report = braw::validate_frame_markers(source, std::vector<uint64_t>{image.marker_offsets[0], 1}, false);
  ASSERT_TRUE(report.ok());
  const json::Value doc = braw::frame_scan_json(*report);
  EXPECT_EQ(keys(doc), (std::vector<std::string>{
                           "detector_version", "candidates", "candidate_count", "validated_count",
                           "maximum_non_overlapping_validated_count", "rejected_count",
                           "adjacent_validated_overlap_count", "adjacent_validated_overlaps",
                           "candidate_limit_reached"}));
  const json::Array& candidates = *doc.find("candidates")->as_array();
  ASSERT_EQ(candidates.size(), 2u);
  EXPECT_EQ(keys(candidates[0]),
            (std::vector<std::string>{
                "sample_offset", "bmdf_marker_offset", "metadata_header_size", "metadata_atom_count",
                "metadata_layout_sha256", "metadata_bytes_sha256", "sensor_rate", "picture_offset",
                "picture_size", "candidate_end", "header_bytes_8_and_9", "picture_encoding_version",
                "picture_quantization_index", "slice_columns", "slice_rows", "width", "height",
                "slice_height", "slice_width_sum", "slice_offset_count", "first_slice_offset",
                "last_slice_offset", "validated", "checks"}));
  const json::Value& sound = candidates[0];
  EXPECT_EQ(keys(*sound.find("sensor_rate")),
            (std::vector<std::string>{"numerator", "denominator", "frames_per_second"}));
  // The rate in frames per second must come through the document value without rounding.
  EXPECT_EQ(sound.find("sensor_rate")->find("frames_per_second")->as_double(), 24000.0 / 1001.0);
  EXPECT_EQ(json::to_compact_text(*sound.find("header_bytes_8_and_9")), "[1,7]");
  // In the report tree the order is name, passed, detail, unlike in the check lines.
  EXPECT_EQ(keys((*sound.find("checks")->as_array())[0]),
            (std::vector<std::string>{"name", "passed", "detail"}));
  const json::Value& rejected = candidates[1];
  // Values that were never reached keep their key and are written as null, so each candidate has
  // the same members and a reader need not test for missing ones.
  for (const char* absent : {"sample_offset", "metadata_header_size", "sensor_rate",
                             "header_bytes_8_and_9", "candidate_end", "last_slice_offset"}) {
    EXPECT_TRUE(rejected.find(absent)->is_null()) << absent;
  }
  EXPECT_EQ(rejected.find("validated")->as_bool(), false);
}

TEST(BrawJson, PictureScanSection) {
  MemorySource source(picture_source(PictureSpec{}, std::nullopt));
  // A sound picture and an offset in the zero bytes before it, so that both a filled and a nearly
  // empty candidate are written. No frames are handed in.
  auto report = braw::validate_picture_markers(source, std::vector<uint64_t>{kPictureAt, 1}, false, {});
  ASSERT_TRUE(report.ok());
  const json::Value doc = braw::picture_scan_json(*report);
  EXPECT_EQ(keys(doc), (std::vector<std::string>{
                           "detector_version", "assessment", "candidates", "candidate_count",
                           "validated_complete_count", "truncated_declared_region_count",
                           "rejected_structure_count", "validated_with_full_frame_count",
                           "validated_without_full_frame_count", "candidate_limit_reached",
                           "limitations"}));
  const json::Array& candidates = *doc.find("candidates")->as_array();
  EXPECT_EQ(keys(candidates[0]),
            (std::vector<std::string>{
                "picture_offset", "picture_size", "picture_end_offset_exclusive",
                "header_bytes_8_and_9", "slice_columns", "slice_rows", "width", "height",
                "slice_height", "slice_width_sum", "slice_offset_count", "first_slice_offset",
                "last_slice_offset", "status", "matching_validated_frame_candidate_indices",
                "checks"}));
  // The status is written as the name of the enum value, not as a number.
  EXPECT_EQ(*candidates[0].find("status")->as_string(), "validated_complete");
  EXPECT_EQ(*candidates[1].find("status")->as_string(), "rejected_structure");
  EXPECT_TRUE(candidates[1].find("picture_size")->is_null());
  // A picture without matching frames has an empty list, not null like the values that were never
  // reached.
  EXPECT_EQ(json::to_compact_text(*candidates[1].find("matching_validated_frame_candidate_indices")),
            "[]");
}

}  // namespace braw_cases
}  // namespace
