/*
 * Exercises the extraction of one recovery group from a card, from parsing the recovery catalog to
 * publishing the frame pack, the optional sound file and the JSON report. The in-process
 * extraction cases build a Card, which writes a generated image, scans and catalogues it in one
 * scratch folder and runs the command into a second one, with replaceable services for the device,
 * preflight, parent process and file system. Output is compared with the image's own bytes, and
 * refusals with their error text and with what is left in the output folder. Three cases start the
 * built program instead, two of them on a loop device and skipped where none can be attached. The
 * catalog reader, the selection rules and the stretch digests are tested directly, without a card.
 */
#include "engine/recovery/extract.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "engine/cli/extract_device_group_command.h"
#include "engine/sources/artifact.h"
#include "platform/disk_tool.h"
#include "support/braw_builder.h"
#include "support/movie_builder.h"
#include "support/engine_process.h"
#include "support/loop_device.h"
#include "support/scanned_image.h"
#include "support/scratch_dir.h"
#include "support/device_stand_in.h"

namespace {
namespace extract_cases {

namespace fs = std::filesystem;
using test_support::ScannedImage;
using test_support::ScratchDir;

// ---------------------------------------------------------------------------------------
// The catalog reader.

common::Result<extract::CatalogInput> read_text(const std::string& text) {
  // The byte source and the reader are locals that end with this call, while callers go on reading
  // strings from the result, so the parsed catalog has to own its text.
  json::TextByteSource bytes(text, 7);
  json::StreamReader in(bytes, 16);
  return extract::read_catalog(in);
}

// A small catalog with the members extraction ignores as well; `group` and `tail` are spliced in.
std::string catalog_text(const std::string& group_extra = "", const std::string& top_extra = "",
                         const std::string& profile_extra = R"(, "metadata_layout_sha256": "ab")") {
  // Each extra is pasted in as raw text and must bring its own leading comma. The group extra
  // lands inside the single group, the top extra after the groups array and the profile extra
  // inside the profile. Passing an empty profile extra drops the layout digest that the default
  // supplies. Some cases edit this text by position: the version digit has to stay at index 19,
  // since the brace, the quoted key, the colon and the space take up indices 0 to 18.
  return R"({"schema_version": 2, "purpose": "ignored", "limitations": ["x"],
    "source_scan_report": {"path": "/r.json", "sha256": "SCAN", "schema_version": 5},
    "source_device": {"recorded_path": "/dev/sdz", "size_bytes": 4096, "full_source_sha256": "F",
                      "source_open_mode": "m", "full_hash_bytes_recorded": 4096},
    "group_summary": {"group_count": 1},
    "groups": [{"group_id": 7, "recovery_rank": 1, "recovery_tier": "priority_a_available_clean_boundary",
                "intervening_bytes": 3, "selection_reasons": ["a"], "start_offset": 10,
                "end_offset_exclusive": 20, "allocation_classification": "available_for_allocation",
                "profile": {"width": 64, "height": 40, "slice_columns": 2, "slice_rows": 3, "slice_height": 16,
                            "metadata_header_size": 60, "metadata_atom_count": 3)" +
         profile_extra + R"(},
                "first_candidate_index": 0, "last_candidate_index": 1, "frame_count": 2,
                "total_validated_frame_bytes": 8)" +
         group_extra + R"(}])" + top_extra + "}\n";
}

// Keys such as `purpose`, `limitations` and `intervening_bytes` stand in the text to show that
// unused members don't stop the parse. The two optional members that the text leaves out must come
// back as empty optionals rather than as errors.
TEST(CatalogInput, ReadsItsKeysAndSkipsTheRest) {
  auto c = read_text(catalog_text());
  ASSERT_TRUE(c.ok()) << c.error().text();
  EXPECT_EQ(c->schema_version, 2u);
  EXPECT_EQ(c->source_scan_report.sha256, "SCAN");
  EXPECT_EQ(c->source_device.recorded_path, "/dev/sdz");
  EXPECT_EQ(c->source_device.full_hash_bytes_recorded, 4096u);
  ASSERT_EQ(c->groups.size(), 1u);
  const auto& g = c->groups[0];
  EXPECT_EQ(g.group_id, 7u);
  EXPECT_EQ(g.recovery_tier, "priority_a_available_clean_boundary");
  EXPECT_EQ(g.profile.metadata_header_size, 60u);
  EXPECT_EQ(g.profile.metadata_layout_sha256, "ab");
  EXPECT_EQ(g.total_validated_frame_bytes, 8u);
  EXPECT_FALSE(g.validated_candidate_indices);
  EXPECT_FALSE(c->frame_summary);
}

TEST(CatalogInput, OptionalMembersAndRefusals) {
  // One row of input text with its outcome. Rows that expect an error pass a null `check`, and
  // calling an empty std::function throws, so `check` may run only when `error` is empty.
  struct Case {
    std::string name, text;
    std::function<void(const extract::CatalogInput&)> check;
    std::string error;  // empty: reads
  };
  // The rows separate absent, null and empty: a null summary, index list or layout digest reads as
  // absent, an empty index list is present with no entries, and an empty summary object is an
  // error. The in-place edits count characters. `"group_id": 7` has its digit 12 characters in,
  // and `"frame_count": 2,` is 17 characters long, so removing it leaves valid JSON that lacks
  // just that key. The duplicate row repeats a key with the same value and is still refused.
  const std::vector<Case> cases = {
      {"summary null", catalog_text("", R"(, "frame_summary": null)"),
       [](const auto& c) { EXPECT_FALSE(c.frame_summary); }, ""},
      {"summary limited", catalog_text("", R"(, "frame_summary": {"candidate_count": 3, "candidate_limit_reached": true})"),
       [](const auto& c) { EXPECT_TRUE(c.frame_summary && c.frame_summary->candidate_limit_reached); }, ""},
      {"summary empty", catalog_text("", R"(, "frame_summary": {})"), nullptr,
       "missing field `candidate_limit_reached`"},
      {"indices null", catalog_text(R"(, "validated_candidate_indices": null)"),
       [](const auto& c) { EXPECT_FALSE(c.groups[0].validated_candidate_indices); }, ""},
      {"indices empty", catalog_text(R"(, "validated_candidate_indices": [])"),
       [](const auto& c) {
         // Inside a lambda ASSERT_TRUE returns from the lambda alone, which is enough to keep the
         // next line from dereferencing an empty optional.
         ASSERT_TRUE(c.groups[0].validated_candidate_indices);
         EXPECT_TRUE(c.groups[0].validated_candidate_indices->empty());
       },
       ""},
      {"indices listed", catalog_text(R"(, "validated_candidate_indices": [0, 1])"),
       [](const auto& c) { EXPECT_EQ(*c.groups[0].validated_candidate_indices, (std::vector<uint64_t>{0, 1})); },
       ""},
      {"no layout", catalog_text("", "", ""),
       [](const auto& c) { EXPECT_FALSE(c.groups[0].profile.metadata_layout_sha256); }, ""},
      {"layout null", catalog_text("", "", R"(, "metadata_layout_sha256": null)"),
       [](const auto& c) { EXPECT_FALSE(c.groups[0].profile.metadata_layout_sha256); }, ""},
      {"schema 3 is read", std::string(catalog_text()).replace(19, 1, "3"),
       [](const auto& c) { EXPECT_EQ(c.schema_version, 3u); }, ""},
      {"negative id", std::string(catalog_text()).replace(catalog_text().find("\"group_id\": 7") + 12, 1, "-1"),
       nullptr, "invalid"},
      {"fractional id", std::string(catalog_text()).replace(catalog_text().find("\"group_id\": 7") + 12, 1, "1.5"),
       nullptr, "invalid"},
      {"duplicate key", catalog_text(R"(, "frame_count": 2)"), nullptr, "duplicate field `frame_count`"},
      {"missing key", std::string(catalog_text()).replace(catalog_text().find("\"frame_count\": 2,"), 17, ""),
       nullptr, "missing field `frame_count`"},
      {"wrong kind", catalog_text(R"(, "validated_candidate_indices": "0")"), nullptr, "invalid type"},
      {"trailing text", catalog_text() + "{}", nullptr, "trailing"},
  };
  // An accepted text goes on to its own check. A refused one must give the expected reason and
  // also a position, hence the second search for " at line ", which applies to every error row
  // including the text that trails a complete document.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = read_text(c.text);
    if (c.error.empty()) {
      ASSERT_TRUE(r.ok()) << r.error().text();
      c.check(*r);
    } else {
      ASSERT_FALSE(r.ok());
      EXPECT_NE(r.error().text().find(c.error), std::string::npos) << r.error().text();
      EXPECT_NE(r.error().text().find(" at line "), std::string::npos) << r.error().text();
    }
  }
}

// ---------------------------------------------------------------------------------------
// Selection rules that need no device.

TEST(GroupSelection, SamplePositions) {
  using V = std::vector<uint64_t>;
  // The positions run evenly from the first frame to the last and round down: for 3 samples of 10
  // the middle one is 1 * 9 / 2 = 4. Asking for more samples than there are frames gives each
  // frame once.
  EXPECT_EQ(extract::sample_positions(10, 3), (V{0, 4, 9}));
  EXPECT_EQ(extract::sample_positions(5, 9), (V{0, 1, 2, 3, 4}));
  EXPECT_EQ(extract::sample_positions(1, 9), (V{0}));
  // One sample leaves no interval to divide by, so the spacing rule can't be applied as it stands;
  // the answer is the first frame.
  EXPECT_EQ(extract::sample_positions(7, 1), (V{0}));
  EXPECT_EQ(extract::sample_positions(0, 3), V{});
  EXPECT_EQ(extract::sample_positions(3, 0), V{});
  // The last position must still be exact at the top of the range. Here a plain 64-bit product of
  // sample number and last index, 8 * (2^64 - 2), would overflow.
  EXPECT_EQ(extract::sample_positions(UINT64_MAX, 9).back(), UINT64_MAX - 1);
}

// The group look-up returns a pointer into the caller's vector, as the comparison with
// `&groups[0]` shows, so the vector must outlive the result and not be reallocated meanwhile. An
// id that occurs twice is an error and not a first match.
TEST(GroupSelection, GroupLookUpAndProfile) {
  std::vector<extract::CatalogGroupInput> groups(3);
  groups[0].group_id = 4;
  groups[1].group_id = 5;
  groups[2].group_id = 5;
  EXPECT_EQ(*extract::select_group(groups, 4), &groups[0]);
  EXPECT_EQ(extract::select_group(groups, 5).error().text(), "group 5 is not unique in the recovery catalog");
  EXPECT_EQ(extract::select_group(groups, 6).error().text(), "group 6 does not exist in the recovery catalog");

  // Positional initialisation: width, height, slice columns, slice rows, slice height, metadata
  // header size, atom count and layout digest. The empty digest at the end means the catalog
  // recorded none, and the profile then matches although the frame has one.
  extract::CatalogProfileInput profile{64, 40, 2, 3, 16, 60, 3, std::nullopt};
  braw::FrameCandidate frame;
  frame.width = 64, frame.height = 40, frame.slice_columns = 2, frame.slice_rows = 3, frame.slice_height = 16;
  frame.metadata_header_size = 60, frame.metadata_atom_count = 3;
  frame.metadata_layout_sha256 = braw_builder::repeated_digest(0xab);
  EXPECT_TRUE(extract::profile_matches(profile, frame));
  std::string upper;
  // 32 times "AB" gives 64 digits of the same value as the frame's digest, differing from it in
  // letter case alone.
  for (int i = 0; i < 32; ++i) upper += "AB";
  profile.metadata_layout_sha256 = upper;
  EXPECT_FALSE(extract::profile_matches(profile, frame));  // compared exactly
  profile.metadata_layout_sha256 = "ab";
  EXPECT_FALSE(extract::profile_matches(profile, frame));
  profile.metadata_layout_sha256 = common::to_hex(*frame.metadata_layout_sha256);
  EXPECT_TRUE(extract::profile_matches(profile, frame));
  // A value missing from the frame is a mismatch. It doesn't act as a wildcard the way a digest
  // missing from the catalog does.
  frame.slice_height.reset();
  EXPECT_FALSE(extract::profile_matches(profile, frame));
}

// ---------------------------------------------------------------------------------------
// Extraction from a generated card image, scanned and catalogued.
//
// Group 1: F0 | 40,000 bytes | F1 | 17,000 bytes, a damaged frame, 17,000 bytes | F2 | 20,000
// bytes | F3; candidates 0, 1, 2 (rejected), 3, 4. Then 150,000 zeros, more than the grouping
// gap, and group 2: three adjacent frames of another width, candidates 5 to 7.

constexpr uint64_t kGapAfterF0 = 40'000;
// Used on both sides of the damaged frame, so at least 34,000 bytes lie between F1 and F2. That is
// long enough to be copied as sound and short enough to keep both frames in one group.
constexpr uint64_t kStretchAroundNoise = 17'000;
// This gap must stay too short to count as sound. The sound cases expect no gap between F2 and F3,
// and don't expect it among those left out either.
constexpr uint64_t kGapAfterF2 = 20'000;

// Callers pass a different seed for each stretch, so that bytes copied from the wrong gap don't
// compare equal to the expected ones.
void append_pattern(braw_builder::Image& image, size_t n, uint32_t seed) {
  const auto bytes = test_support::pattern_bytes(n, seed);
  image.bytes.insert(image.bytes.end(), bytes.begin(), bytes.end());
}

// The order of the appends fixes the candidate numbers that the tests write out as literals, so a
// frame added or moved here shifts them. The damaged frame differs from its neighbours in its
// picture magic: the scan still records a marker for it, as candidate 2, but validation rejects
// it. The wide frames follow one another with no filler between them, which gives the run of
// adjacent frames that group 2 needs.
braw_builder::Image card_image() {
  braw_builder::Image image;
  braw_builder::append_filler(image, 4096);
  braw_builder::append_frame(image, {});
  append_pattern(image, kGapAfterF0, 11);
  braw_builder::append_frame(image, {});
  append_pattern(image, kStretchAroundNoise, 12);
  braw_builder::FrameSpec damaged;
  damaged.picture.magic = {'x', 'x', 'x', 'x'};
  braw_builder::append_frame(image, damaged);
  append_pattern(image, kStretchAroundNoise, 13);
  braw_builder::append_frame(image, {});
  append_pattern(image, kGapAfterF2, 14);
  braw_builder::append_frame(image, {});
  braw_builder::append_filler(image, 150'000);
  braw_builder::FrameSpec wide;
  wide.picture.width = 128;
  for (int k = 0; k < 3; ++k) braw_builder::append_frame(image, wide);
  braw_builder::append_filler(image, 1000);
  return image;
}

// A scanned card with everything one extraction needs. `dir` holds the image, the checkpoint and
// the catalog, while `out` receives what the extraction writes and nothing else. That is why tests
// can compare the whole listing of `out` to show that no partial file remains.
struct Card {
  ScratchDir dir;
  ScratchDir out;
  ScannedImage scan;
  cli::ExtractDeviceGroupServices services;

  uint64_t sector_size_bytes = 512;

  explicit Card(uint64_t sector = 512, test_support::ScanOptions options = {}) : sector_size_bytes(sector) {
    options.max_frame_gap_bytes = 100'000;
    options.sector_size_bytes = sector;
    const std::string image = test_support::write_image(dir, card_image(), sector);
    if (!options.recorded_source_path) options.recorded_source_path = fs::canonical(image).string();
    scan = test_support::scan_and_catalog(dir, image, options);
    services.source_system = std::make_shared<test_support::StandInDevice>();
  }

  // A complete and valid command line for one group, which tests then alter one field at a time.
  // The limits are 4 GiB of output and 1 GiB of sound, far above what the card holds. JSON is
  // chosen because `run` parses the printed text only in that format.
  cli::ExtractDeviceGroupArgs args(uint64_t group_id = 1) const {
    cli::ExtractDeviceGroupArgs a;
    a.device = scan.image_path;
    a.device_size = scan.bytes.size();
    a.checkpoint = scan.checkpoint_path;
    a.catalog = scan.catalog_path;
    a.group_id = group_id;
    a.output = out.file("group.pack");
    a.report = out.file("group.json");
    a.max_output_bytes = 4'294'967'296;
    a.max_sound_bytes = 1'073'741'824;
    a.sector_size = sector_size_bytes;
    a.acknowledge_source_unmounted = true;
    a.format = cli::OutputFormat::json;
    return a;
  }

  // The preflight answer of the stand-in device under its identity.
  void attach_identity(cli::ExtractDeviceGroupArgs& a) {
    // The identity is an arbitrary text of 64 digits. The service below returns it unchanged with
    // one matching device, so the checks that can still fail are those on path, size, sector and
    // readiness.
    a.expected_device_identity = std::string(64, 'c');
    const std::string path = scan.image_path;
    const uint64_t size = scan.bytes.size();
    const uint64_t sector = sector_size_bytes;
    // Path, size and sector are captured by value, so the answer is the one fixed here and doesn't
    // follow later changes to the card. The raw and the block path are both the image file.
    services.preflight = [path, size, sector](std::string_view identity) {
      physical_device::PhysicalDevicePreflight p;
      p.requested_identity_sha256 = std::string(identity);
      p.match_count = 1;
      p.status = "ready";
      p.ready_for_privileged_read_only_open = true;
      physical_device::PhysicalDeviceDescriptor d;
      d.raw_device_path = d.block_device_path = path;
      d.size_bytes = size;
      d.logical_sector_size_bytes = sector;
      d.ready_for_privileged_read_only_open = true;
      p.device = d;
      return common::Result<physical_device::PhysicalDevicePreflight>(p);
    };
  }

  // What one run gave back. `report` keeps its default value unless the run succeeded with JSON
  // output, so tests look at `status` before they read it.
  struct Run {
    common::Status status;
    std::string printed;
    json::Value report;
  };

  // Runs the command in this process. After each successful JSON run it also compares the printed
  // text with the report file byte for byte, so every test that goes through here checks that as
  // well. It uses EXPECT with an `if` because ASSERT macros can't be used in a function that
  // returns a value.
  Run run(const cli::ExtractDeviceGroupArgs& a) const {
    Run r;
    r.status = cli::run_extract_device_group(a, services, r.printed);
    if (r.status.ok() && a.format == cli::OutputFormat::json) {
      auto parsed = json::parse(r.printed);
      EXPECT_TRUE(parsed.ok());
      if (parsed.ok()) r.report = *parsed;
      EXPECT_EQ(test_support::read_file(a.report), r.printed);
    }
    return r;
  }

  // Joins the scan's copies of the listed candidates in the order given. This is the pack that an
  // extraction without inter-frame bytes should write.
  std::vector<uint8_t> frames(std::initializer_list<uint64_t> candidates) const {
    std::vector<uint8_t> out;
    for (uint64_t c : candidates) {
      const auto bytes = scan.frame_bytes(c);
      out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
  }

  // Bytes of the card image from `start` up to but not including `end`, both as source offsets.
  std::vector<uint8_t> slice(uint64_t start, uint64_t end) const {
    return std::vector<uint8_t>(scan.bytes.begin() + static_cast<ptrdiff_t>(start),
                                scan.bytes.begin() + static_cast<ptrdiff_t>(end));
  }

  // Both helpers take a candidate index, not a position among the valid frames, and dereference
  // the scan's optionals. They are called for candidates that passed validation; `end_of` is
  // exclusive and can serve directly as the end of a slice.
  uint64_t start_of(uint64_t c) const { return *scan.frames.candidates[c].sample_offset; }
  uint64_t end_of(uint64_t c) const { return *scan.frames.candidates[c].candidate_end; }
};

std::vector<uint8_t> file_bytes(const std::string& path) {
  const std::string text = test_support::read_file(path);
  return std::vector<uint8_t>(text.begin(), text.end());
}

// Follows nested object keys. A missing key records a test failure and gives a static empty value,
// because the function returns a reference and that value has to outlive the call.
const json::Value& at(const json::Value& v, std::initializer_list<std::string_view> path) {
  const json::Value* p = &v;
  for (auto key : path) {
    p = p->find(key);
    if (!p) {
      static const json::Value missing;
      ADD_FAILURE() << "missing " << key;
      return missing;
    }
  }
  return *p;
}

// A member that is absent or isn't an unsigned number reads as UINT64_MAX, a value that none of
// the comparisons expect, so it shows up as a failed comparison and not as a crash.
uint64_t u64(const json::Value& v, std::initializer_list<std::string_view> path) {
  return at(v, path).as_u64().value_or(UINT64_MAX);
}

// Keeps the report's order, so comparing the result checks the sequence of the frames as well as
// the choice of them.
std::vector<uint64_t> candidate_indices(const json::Value& report) {
  std::vector<uint64_t> out;
  for (const auto& f : *at(report, {"frames"}).as_array()) out.push_back(*f.find("source_candidate_index")->as_u64());
  return out;
}

// Guards the fixture itself. Eight markers but seven valid frames means that the damaged frame was
// seen and rejected, and the two index lists are the ones that the other tests take for granted.
// If this fails, look here before the extraction tests.
TEST(ExtractDeviceGroup, TheGeneratedCardIsScannedAsLaidDown) {
  Card card;
  ASSERT_EQ(card.scan.markers.size(), 8u);
  ASSERT_EQ(card.scan.frames.validated_count, 7u);
  ASSERT_EQ(card.scan.groups.size(), 2u);
  EXPECT_EQ(card.scan.groups[0].validated_candidates, (std::vector<uint64_t>{0, 1, 3, 4}));
  EXPECT_EQ(card.scan.groups[1].validated_candidates, (std::vector<uint64_t>{5, 6, 7}));
}

// Each listed frame's digest is that of its own bytes on the source.
void expect_frame_digests(const Card& card, const json::Value& report) {
  // The offset and length come from the report and the bytes from the image, so this shows that a
  // digest belongs to the stretch the report names. Whether the right frames were chosen is
  // checked apart, through `candidate_indices`.
  for (const auto& f : *at(report, {"frames"}).as_array()) {
    const uint64_t from = *f.find("source_offset")->as_u64();
    const auto bytes = card.slice(from, from + *f.find("length_bytes")->as_u64());
    EXPECT_EQ(*f.find("sha256")->as_string(),
              common::sha256_hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
  }
}

TEST(ExtractDeviceGroup, WholeGroupHoldsExactlyItsFrames) {
  Card card;
  auto a = card.args();
  auto r = card.run(a);
  ASSERT_TRUE(r.status.ok()) << r.status.error().text();
  // Candidate 2 lies inside the group's range but is left out of the pack, so the pack is shorter
  // than the stretch of the card it was taken from.
  const auto expected = card.frames({0, 1, 3, 4});
  EXPECT_EQ(file_bytes(a.output), expected);

  const json::Value& doc = r.report;
  EXPECT_EQ(*at(doc, {"output", "format"}).as_string(), "concatenated_exact_braw_frame_samples_v1");
  EXPECT_EQ(u64(doc, {"output", "size_bytes"}), expected.size());
  EXPECT_EQ(u64(doc, {"output", "validated_frame_bytes"}), expected.size());
  EXPECT_EQ(u64(doc, {"selected_group", "expected_total_validated_frame_bytes"}), expected.size());
  EXPECT_EQ(u64(doc, {"output", "included_inter_frame_bytes"}), 0u);
  EXPECT_EQ(*at(doc, {"output", "sha256"}).as_string(),
            common::sha256_hex(std::string_view(reinterpret_cast<const char*>(expected.data()), expected.size())));
  // Members that don't apply to a whole group are present and null, whereas `sound` is absent
  // altogether when no sound output was asked for.
  EXPECT_TRUE(at(doc, {"preview_sample_candidate_indices"}).is_null());
  EXPECT_TRUE(at(doc, {"frame_range"}).is_null());
  EXPECT_TRUE(at(doc, {"source", "scan_block_verification"}).is_null());
  EXPECT_EQ(doc.find("sound"), nullptr);
  // The second limitation depends on how the source was read. This is the text for unverified
  // reads; the verified-read test expects a different one in the same place.
  EXPECT_EQ(*at(doc, {"limitations"}).as_array()->at(1).as_string(),
            "the inherited full-source SHA-256 is not recomputed during extraction; the completed checkpoint "
            "revalidates path, size, endpoint anchors, marker order, and completion");
  // The signature noise inside the range is revalidated, counted and left out.
  EXPECT_EQ(u64(doc, {"validation", "markers_revalidated"}), 5u);
  EXPECT_EQ(u64(doc, {"validation", "valid_frames_revalidated"}), 4u);
  EXPECT_EQ(u64(doc, {"validation", "rejected_markers_in_range"}), 1u);
  EXPECT_EQ(*at(doc, {"validation", "exact_group_frame_count_match"}).as_bool(), true);
  EXPECT_EQ(candidate_indices(doc), (std::vector<uint64_t>{0, 1, 3, 4}));
  // Packed frames sit end to end, so each output offset must equal the sum of the lengths before
  // it, starting from 0.
  uint64_t offset = 0;
  for (const auto& f : *at(doc, {"frames"}).as_array()) {
    EXPECT_EQ(*f.find("output_offset")->as_u64(), offset);
    offset += *f.find("length_bytes")->as_u64();
  }
  expect_frame_digests(card, doc);
  // The audit counts the markers of the whole checkpoint, 8 on this card, while the validation
  // counts above cover the 5 candidates of group 1.
  EXPECT_EQ(u64(doc, {"checkpoint_audit", "marker_count"}), 8u);
  EXPECT_EQ(*at(doc, {"checkpoint_audit", "checkpoint_path"}).as_string(), fs::canonical(card.scan.checkpoint_path).string());
  EXPECT_EQ(*at(doc, {"catalog", "sha256"}).as_string(), common::sha256_hex(test_support::read_file(card.scan.catalog_path)));
  // Exactly the two outputs, no partial file.
  EXPECT_EQ(test_support::list_dir(card.out.path()), (std::vector<std::string>{"group.json", "group.pack"}));
}

// Frames that follow one another directly are copied together; each keeps its own digest.
TEST(ExtractDeviceGroup, AdjacentFramesKeepTheirOwnDigests) {
  // Group 2 has no bytes between its frames, so a copy may run across frame borders. The digests
  // would come out wrong if they were taken over the joined run and not per frame.
  Card card;
  auto a = card.args(2);
  auto r = card.run(a);
  ASSERT_TRUE(r.status.ok()) << r.status.error().text();
  EXPECT_EQ(file_bytes(a.output), card.frames({5, 6, 7}));
  EXPECT_EQ(candidate_indices(r.report), (std::vector<uint64_t>{5, 6, 7}));
  expect_frame_digests(card, r.report);
}

TEST(ExtractDeviceGroup, WholeGroupWithInterFrameBytesIsTheExtent) {
  Card card;
  auto a = card.args();
  a.include_inter_frame_bytes = true;
  auto r = card.run(a);
  ASSERT_TRUE(r.status.ok()) << r.status.error().text();
  // The extent runs from the start of the first frame to the end of the last, and so takes in the
  // gaps and the rejected frame as they stand on the card.
  const uint64_t start = card.start_of(0), end = card.end_of(4);
  EXPECT_EQ(file_bytes(a.output), card.slice(start, end));
  EXPECT_EQ(*at(r.report, {"output", "format"}).as_string(), "source_group_extent_with_unclassified_inter_frame_bytes_v1");
  EXPECT_EQ(u64(r.report, {"output", "size_bytes"}), end - start);
  EXPECT_EQ(u64(r.report, {"output", "included_inter_frame_bytes"}),
            end - start - u64(r.report, {"output", "validated_frame_bytes"}));
  // With the gaps kept, each frame sits at its distance from the group's start. The running sum of
  // lengths that holds for the packed form doesn't apply here.
  for (const auto& f : *at(r.report, {"frames"}).as_array()) {
    const uint64_t source_offset = *f.find("source_offset")->as_u64();
    EXPECT_EQ(*f.find("output_offset")->as_u64(), source_offset - start);
  }
  expect_frame_digests(card, r.report);
  EXPECT_EQ(candidate_indices(r.report), (std::vector<uint64_t>{0, 1, 3, 4}));
}

TEST(ExtractDeviceGroup, SamplesAndRangesTakeTheirFrames) {
  // One way of choosing part of group 1. `candidates` lists the scan's candidate indices that the
  // choice must lead to, in output order.
  struct Case {
    std::string name;
    std::optional<uint64_t> samples;
    std::optional<cli::FrameRange> range;
    std::vector<uint64_t> candidates;
  };
  // Samples and ranges count positions in the list of valid frames 0, 1, 3, 4, not candidate
  // numbers. Three samples of four take positions 0, 1 * 3 / 2 = 1 and 3, hence candidates 0, 1
  // and 4. Range 1:3 excludes its end and takes positions 1 and 2, hence candidates 1 and 3.
  const std::vector<Case> cases = {
      {"three samples of four", 3, std::nullopt, {0, 1, 4}},
      {"nine samples of four", 9, std::nullopt, {0, 1, 3, 4}},
      {"one sample", 1, std::nullopt, {0}},
      {"range 1:3", std::nullopt, cli::FrameRange{1, 3}, {1, 3}},
      {"range 3:4", std::nullopt, cli::FrameRange{3, 4}, {4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Card card;
    auto a = card.args();
    a.preview_samples = c.samples;
    a.frame_range = c.range;
    a.format = cli::OutputFormat::json;
    auto r = card.run(a);
    ASSERT_TRUE(r.status.ok()) << r.status.error().text();
    std::vector<uint8_t> expected;
    for (uint64_t k : c.candidates) {
      auto f = card.scan.frame_bytes(k);
      expected.insert(expected.end(), f.begin(), f.end());
    }
    EXPECT_EQ(file_bytes(a.output), expected);
    EXPECT_EQ(*at(r.report, {"output", "format"}).as_string(), "sampled_preview_braw_frames_v1");
    EXPECT_EQ(candidate_indices(r.report), c.candidates);
    std::vector<uint64_t> preview;
    // The list of chosen candidates is filled for a frame range as well as for samples, despite
    // its name.
    for (const auto& v : *at(r.report, {"preview_sample_candidate_indices"}).as_array()) preview.push_back(*v.as_u64());
    EXPECT_EQ(preview, c.candidates);
    // In a partial selection just the chosen frames are revalidated. The rejected marker isn't
    // visited even when the selection spans it, as range 1:3 does, so the count of rejected
    // markers stays 0.
    EXPECT_EQ(u64(r.report, {"validation", "markers_revalidated"}), c.candidates.size());
    EXPECT_EQ(u64(r.report, {"validation", "rejected_markers_in_range"}), 0u);
    // The match with the group's recorded byte total is reported as false for every selection,
    // even for nine samples of four, where all of the group's frames are taken.
    EXPECT_EQ(*at(r.report, {"validation", "exact_group_byte_count_match"}).as_bool(), false);
    EXPECT_EQ(u64(r.report, {"output", "validated_frame_bytes"}), expected.size());
    if (c.range) {
      EXPECT_EQ(*at(r.report, {"frame_range"}).as_array(),
                (json::Array{json::Value(c.range->start), json::Value(c.range->end)}));
    } else {
      EXPECT_TRUE(at(r.report, {"frame_range"}).is_null());
    }
  }
}

TEST(ExtractDeviceGroup, SoundIsWhatLiesBetweenFrames) {
  // `after_frame` in `gaps` is a position in this run's output, not a candidate index: for range
  // 1:2 the gap after candidate 1 is listed as following frame 0. `left_out` counts gaps that
  // qualify as sound but don't fit the byte limit.
  struct Case {
    std::string name;
    std::optional<cli::FrameRange> range;
    uint64_t max_sound_bytes;
    // Copied gaps as (after_frame, from candidate's end, to candidate's start).
    std::vector<std::tuple<uint64_t, uint64_t, uint64_t>> gaps;
    uint64_t left_out;
  };
  // The limit applies to the sum of the gaps. With 50,000 bytes the first gap takes 40,000 and
  // leaves 10,000, and the second needs at least 34,000. The gap from candidate 1 to candidate 3
  // runs straight across the rejected frame and includes its bytes.
  const std::vector<Case> cases = {
      // F2 to F3 is too short to be sound; nothing follows the last frame of the group.
      {"whole group", std::nullopt, 1'073'741'824, {{0, 0, 1}, {1, 1, 3}}, 0},
      {"range to the end", cli::FrameRange{0, 4}, 1'073'741'824, {{0, 0, 1}, {1, 1, 3}}, 0},
      // The gap after the range's last frame reaches the next frame, which still revalidates.
      {"range 0:2", cli::FrameRange{0, 2}, 1'073'741'824, {{0, 0, 1}, {1, 1, 3}}, 0},
      {"range 1:2", cli::FrameRange{1, 2}, 1'073'741'824, {{0, 1, 3}}, 0},
      // The first gap spends the budget; the second no longer fits and is counted.
      {"budget", std::nullopt, 50'000, {{0, 0, 1}}, 1},
      {"no budget", std::nullopt, 0, {}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Card card;
    auto a = card.args();
    a.frame_range = c.range;
    a.sound_output = card.out.file("group.sound");
    a.max_sound_bytes = c.max_sound_bytes;
    auto r = card.run(a);
    ASSERT_TRUE(r.status.ok()) << r.status.error().text();
    std::vector<uint8_t> expected;
    json::Array gaps;
    // Rebuilds the expected sound file and its gap list together. The output offset has to be
    // taken before the gap's bytes are appended, since it is the sum of the gaps already copied.
    for (const auto& [after, from, to] : c.gaps) {
      const uint64_t start = card.end_of(from), end = card.start_of(to);
      json::Value g = json::Value::object();
      g.add("after_frame", after);
      g.add("source_offset", start);
      g.add("length_bytes", end - start);
      g.add("output_offset", static_cast<uint64_t>(expected.size()));
      gaps.push_back(g);
      const auto bytes = card.slice(start, end);
      expected.insert(expected.end(), bytes.begin(), bytes.end());
    }
    EXPECT_EQ(file_bytes(*a.sound_output), expected);
    const json::Value& sound = at(r.report, {"sound"});
    EXPECT_EQ(*sound.find("path")->as_string(), fs::canonical(*a.sound_output).string());
    EXPECT_EQ(*sound.find("format")->as_string(), "bytes_between_consecutive_frames_v1");
    EXPECT_EQ(*sound.find("size_bytes")->as_u64(), expected.size());
    EXPECT_EQ(*sound.find("sha256")->as_string(),
              common::sha256_hex(std::string_view(reinterpret_cast<const char*>(expected.data()), expected.size())));
    EXPECT_EQ(*sound.find("gaps")->as_array(), gaps);
    EXPECT_EQ(*sound.find("gaps_left_out")->as_u64(), c.left_out);
    // The sound file is published even when no gap fits the limit. In the "no budget" case it
    // exists with length 0.
    EXPECT_EQ(test_support::list_dir(card.out.path()),
              (std::vector<std::string>{"group.json", "group.pack", "group.sound"}));
  }
}

TEST(ExtractDeviceGroup, VerifiedReadsProveEveryBlockRead) {
  Card card;
  auto a = card.args();
  card.attach_identity(a);
  a.verify_scan_blocks = true;
  a.frame_range = cli::FrameRange{0, 2};
  a.sound_output = card.out.file("group.sound");
  // Text output is chosen here to check the printed summary. The report file is JSON all the same
  // and is parsed below.
  a.format = cli::OutputFormat::text;
  std::string printed;
  auto st = cli::run_extract_device_group(a, card.services, printed);
  ASSERT_TRUE(st.ok()) << st.error().text();
  EXPECT_EQ(file_bytes(a.output), card.frames({0, 1}));

  auto doc = *json::parse(test_support::read_file(a.report));
  const json::Value& v = at(doc, {"source", "scan_block_verification"});
  EXPECT_EQ(*v.find("scope")->as_string(), "only_blocks_read_for_selected_group");
  EXPECT_EQ(*v.find("checkpoint_sha256")->as_string(), common::sha256_hex(test_support::read_file(card.scan.checkpoint_path)));
  // Frames 0 and 1, the sound up to frame 3 and frame 3's revalidation lie in the first two
  // 64 KiB blocks; nothing else of the card was read.
  EXPECT_EQ(*v.find("verified_blocks")->as_u64(), 2u);
  // Two blocks of 65,536 bytes each make 131,072. The count covers whole blocks, not just the
  // bytes that were asked for.
  EXPECT_EQ(*v.find("verified_bytes")->as_u64(), 131'072u);
  EXPECT_EQ(*at(doc, {"limitations"}).as_array()->at(1).as_string(),
            "each returned source byte was checked against an original scan block hash; historical path and "
            "endpoint anchors were not used as current whole-source identity");

  const std::string expected_text =
      "Reelkeep exact frame-group extraction\n\nSource: " + a.device +
      "\nGroup 1: 2 revalidated frame(s), 64x40\nFrame pack: " + fs::canonical(a.output).string() +
      "\nOutput bytes: " + std::to_string(card.frames({0, 1}).size()) +
      "\nValidated frame bytes: " + std::to_string(card.frames({0, 1}).size()) +
      "; included inter-frame bytes: 0\nOutput SHA-256: " + *at(doc, {"output", "sha256"}).as_string() +
      "\nManifest: " + a.report +
      "\nSource writes: none\nImportant: this exact-frame pack is not yet a playable BRAW file.\n";
  EXPECT_EQ(printed, expected_text);
}

TEST(ExtractDeviceGroup, ChangedBlockBetweenScanAndExtractionIsRefused) {
  // The card is changed after the scan, so the checkpoint still holds the block hash of the old
  // content. The image file is rewritten in place with one bit flipped, which leaves its size and
  // frame positions as they were.
  Card card;
  // One byte of frame 1's slice data: structurally the frame is still sound.
  const uint64_t changed_at = card.end_of(1) - 3;
  std::string image = test_support::read_file(card.scan.image_path);
  image[changed_at] ^= 0x01;
  ScratchDir::write_at(card.scan.image_path, image);

  auto a = card.args();
  card.attach_identity(a);
  a.verify_scan_blocks = true;
  auto r = card.run(a);
  ASSERT_FALSE(r.status.ok());
  EXPECT_NE(r.status.error().text().find("selected source block changed at offset 0, length 65536"),
            std::string::npos)
      << r.status.error().text();
  EXPECT_TRUE(test_support::list_dir(card.out.path()).empty());
}

// The parent seam: the expected parent until the countdown runs out, another process after.
int parent_checks_left = 0;
// The counter drops by one on every call, so setting it to 1 lets the first check pass and fails
// the second. Once at or below zero it goes on answering 1, so each test sets it again before a
// run.
uint32_t fading_parent() { return parent_checks_left-- > 0 ? 4242 : 1; }

// Moves a folder link between the checks, to show that cleanup follows the resolved paths.
std::function<void()> between_checks;
// The hook runs at the moment the parent is first reported gone, which is before the command has
// begun to clean up.
uint32_t parent_that_moves_a_link() {
  if (parent_checks_left-- > 0) return 4242;
  if (between_checks) between_checks();
  return 1;
}

TEST(ExtractDeviceGroup, ParentLostBeforeTheLastCheckLeavesNothing) {
  Card card;
  auto a = card.args();
  a.expected_parent_pid = 4242;
  a.sound_output = card.out.file("group.sound");
  card.services.parent_pid = fading_parent;
  // The first check passes and the next one fails. Whatever had been written to the output folder
  // by then must be gone afterwards, the sound file included.
  parent_checks_left = 1;
  auto r = card.run(a);
  ASSERT_FALSE(r.status.ok());
  EXPECT_EQ(r.status.error().text(), "the supervising physical-scan helper is no longer the engine parent");
  EXPECT_TRUE(test_support::list_dir(card.out.path()).empty());

  // Gone at the first check: the device is not even opened.
  parent_checks_left = 0;
  r = card.run(a);
  EXPECT_EQ(r.status.error().text(), "the supervising physical-scan helper is no longer the engine parent");

  // Parent 0 and 1 never stand for a live helper.
  for (uint32_t pid : {0u, 1u}) {
    // The countdown of 5 keeps the reported parent at 4242, so the refusal doesn't come from a
    // parent that has faded away in the meantime.
    a.expected_parent_pid = pid;
    parent_checks_left = 5;
    EXPECT_FALSE(card.run(a).status.ok());
  }
  EXPECT_TRUE(test_support::list_dir(card.out.path()).empty());
}

TEST(ExtractDeviceGroup, CleanupRemovesTheResolvedPathsNotTheTypedOnes) {
  Card card;
  fs::create_directory(card.out.path() / "a");
  fs::create_directory(card.out.path() / "b");
  fs::create_directory_symlink(card.out.path() / "a", card.out.path() / "link");
  // What sits in b under the same names must survive.
  ScratchDir::write_at((card.out.path() / "b" / "group.pack").string(), "keep");
  ScratchDir::write_at((card.out.path() / "b" / "group.json").string(), "keep");

  // Both outputs are named through the link, which points to folder a when the run starts. The
  // files in b therefore don't count as existing outputs, and the run gets past its check for
  // them.
  auto a = card.args();
  a.output = (card.out.path() / "link" / "group.pack").string();
  a.report = (card.out.path() / "link" / "group.json").string();
  a.expected_parent_pid = 4242;
  card.services.parent_pid = parent_that_moves_a_link;
  parent_checks_left = 1;
  const fs::path link = card.out.path() / "link";
  const fs::path b = card.out.path() / "b";
  // Points the link at folder b in the middle of the run. Cleanup by the typed paths would now
  // delete the two "keep" files in b and leave the new ones behind in a.
  between_checks = [&] {
    fs::remove(link);
    fs::create_directory_symlink(b, link);
  };
  auto r = card.run(a);
  // The hook holds references to locals of this test, so it must be cleared before they go out of
  // scope.
  between_checks = nullptr;
  ASSERT_FALSE(r.status.ok());
  EXPECT_TRUE(test_support::list_dir(card.out.path() / "a").empty());
  EXPECT_EQ(test_support::read_file((b / "group.pack").string()), "keep");
  EXPECT_EQ(test_support::read_file((b / "group.json").string()), "keep");
}

// Each case starts from a correct preflight answer and spoils one thing in it, so the error can be
// traced to that one difference.
TEST(ExtractDeviceGroup, IdentityChecks) {
  struct Case {
    std::string name;
    std::function<void(physical_device::PhysicalDevicePreflight&, cli::ExtractDeviceGroupArgs&)> change;
    std::string error;  // empty: extracts
  };
  // The first row rewrites the path in the arguments while the preflight answer keeps the old one:
  // `/x/card.img` becomes `//x/./card.img`, which names the same file and must be accepted. No
  // match and two matches give the same error. A device that is found but differs in readiness,
  // size, sector or path gives the other one.
  const std::vector<Case> cases = {
      {"same device written another way",
       [](auto&, auto& a) { a.device = "/" + a.device.insert(a.device.rfind('/'), "/."); }, ""},
      {"absent", [](auto& p, auto&) { p.match_count = 0, p.device.reset(), p.status = "device_not_present"; },
       "original physical source is not present"},
      {"ambiguous", [](auto& p, auto&) { p.match_count = 2, p.device.reset(), p.status = "ambiguous_identity"; },
       "original physical source is not present"},
      {"mounted", [](auto& p, auto&) { p.status = "volumes_mounted", p.ready_for_privileged_read_only_open = false; },
       "source identity changed during selected-group extraction"},
      {"other size", [](auto& p, auto&) { p.device->size_bytes += 512; },
       "source identity changed during selected-group extraction"},
      {"other sector", [](auto& p, auto&) { p.device->logical_sector_size_bytes = 4096; },
       "source identity changed during selected-group extraction"},
      {"other path", [](auto& p, auto&) { p.device->raw_device_path = "/dev/sdz"; },
       "source identity changed during selected-group extraction"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Card card;
    auto a = card.args();
    card.attach_identity(a);
    // The original answer is fetched once and edited as a value. The replacement service then
    // returns that edited copy on every call, so the device looks the same throughout the run.
    auto answer = card.services.preflight;
    physical_device::PhysicalDevicePreflight p = *answer(*a.expected_device_identity);
    c.change(p, a);
    card.services.preflight = [p](std::string_view) { return common::Result<physical_device::PhysicalDevicePreflight>(p); };
    auto r = card.run(a);
    if (c.error.empty()) {
      EXPECT_TRUE(r.status.ok()) << r.status.error().text();
    } else {
      ASSERT_FALSE(r.status.ok());
      EXPECT_EQ(r.status.error().text(), c.error);
      EXPECT_TRUE(test_support::list_dir(card.out.path()).empty());
    }
  }

  // Through the disk tool: an identity no attached disk carries.
  Card card;
  auto a = card.args();
  a.expected_device_identity = std::string(64, 'c');
  // Nothing is recorded in this disk tool, so the real preflight function runs and finds no disk
  // with the identity. The service refers to the tool by reference, and the tool outlives the run
  // below.
  platform::RecordedDiskTool none;
  card.services.preflight = [&none](std::string_view id) { return physical_device::preflight_physical_device(none, id); };
  EXPECT_EQ(card.run(a).status.error().text(), "original physical source is not present");
}

using Edit = std::function<void(Card&, cli::ExtractDeviceGroupArgs&)>;

// Rewrites the catalog document with `change` applied.
void edit_catalog(Card& card, const std::function<void(json::Value&)>& change) {
  // The file is parsed, changed and written again in full. Rewriting in itself doesn't cause a
  // refusal: CeilingAndPathsAsWritten extracts from catalogs that went through here, so an error
  // can be put down to the changed member.
  json::Value doc = *json::parse(test_support::read_file(card.scan.catalog_path));
  change(doc);
  ScratchDir::write_at(card.scan.catalog_path, json::write_pretty(doc));
}

json::Value& group_of(json::Value& catalog, uint64_t id) {
  // Gives a reference into the parsed document, so that callers can edit the group in place. An
  // unknown id records a failure and gives a static dummy value, so the edit then touches nothing
  // in the catalog.
  for (auto& g : *catalog.find("groups")->as_array())
    if (*g.find("group_id")->as_u64() == id) return g;
  static json::Value none;
  ADD_FAILURE() << "no group " << id;
  return none;
}

TEST(ExtractDeviceGroup, RefusalsWriteNothing) {
  // One refusal. `edit` gets both the card and the arguments, so a case may change the command
  // line, the catalog on disk or the services. `error` need only be part of the message, since
  // some messages go on with paths or numbers.
  struct Case {
    std::string name;
    Edit edit;
    std::string error;
  };
  // Extraction asks for group 1, yet spoiling group 2 is enough for a refusal in the duplicate-id
  // and extent cases, so the catalog is checked as a whole. Schema 3 parses without error in the
  // reader's own test; the refusal here comes from a later check.
  const std::vector<Case> cases = {
      {"unacknowledged", [](Card&, auto& a) { a.acknowledge_source_unmounted = false; },
       "direct extraction requires --acknowledge-source-unmounted"},
      {"sector 0", [](Card&, auto& a) { a.sector_size = 0; }, "sector size must be a non-zero power of two"},
      {"sector 1000", [](Card&, auto& a) { a.sector_size = 1000; }, "sector size must be a non-zero power of two"},
      {"no samples", [](Card&, auto& a) { a.preview_samples = 0; },
       "preview sampling permits 1 through 9 frames and no intervening bytes"},
      {"ten samples", [](Card&, auto& a) { a.preview_samples = 10; },
       "preview sampling permits 1 through 9 frames and no intervening bytes"},
      {"samples with extent", [](Card&, auto& a) { a.preview_samples = 2, a.include_inter_frame_bytes = true; },
       "preview sampling permits 1 through 9 frames and no intervening bytes"},
      {"range with samples", [](Card&, auto& a) { a.preview_samples = 2, a.frame_range = cli::FrameRange{0, 1}; },
       "a frame range must be non-empty and excludes preview sampling and intervening bytes"},
      {"range with extent",
       [](Card&, auto& a) { a.include_inter_frame_bytes = true, a.frame_range = cli::FrameRange{0, 1}; },
       "a frame range must be non-empty and excludes preview sampling and intervening bytes"},
      {"no output budget", [](Card&, auto& a) { a.max_output_bytes = 0; },
       "maximum output bytes must be greater than zero"},
      {"sound of samples", [](Card& c, auto& a) { a.preview_samples = 2, a.sound_output = c.out.file("s"); },
       "what lies between frames is copied only for a whole group or a range of it"},
      {"sound of extent", [](Card& c, auto& a) { a.include_inter_frame_bytes = true, a.sound_output = c.out.file("s"); },
       "what lies between frames is copied only for a whole group or a range of it"},
      {"same output and report",
       [](Card& c, auto& a) { a.report = (c.out.path() / "." / "group.pack").string(); },
       "frame-pack output and extraction report paths must differ"},
      {"sound is the report", [](Card&, auto& a) { a.sound_output = a.report; },
       "sound output must differ from the frame pack and the report"},
      {"report exists", [](Card&, auto& a) { ScratchDir::write_at(a.report, "x"); },
       "refusing to overwrite existing group extraction report: "},
      {"missing group", [](Card&, auto& a) { a.group_id = 99; }, "group 99 does not exist in the recovery catalog"},
      {"schema 3", [](Card& c, auto&) { edit_catalog(c, [](auto& d) { d.set("schema_version", 3); }); },
       "unsupported recovery catalog schema 3"},
      {"other size",
       [](Card& c, auto&) {
         // The recorded hash must cover the whole source. A length of 512 bytes means that it was
         // taken over a part of it.
         edit_catalog(c, [](auto& d) { d.find("source_device")->set("full_hash_bytes_recorded", 512); });
       },
       "catalog source size or completed hash length does not match current source"},
      {"malformed hash",
       [](Card& c, auto&) {
         // The length of 64 is right but `g` is no hexadecimal digit, so a check of the length
         // alone would let this pass.
         edit_catalog(c, [](auto& d) { d.find("source_device")->set("full_source_sha256", std::string(64, 'g')); });
       },
       "catalog full-source SHA-256 is malformed"},
      {"other path",
       [](Card& c, auto&) { edit_catalog(c, [](auto& d) { d.find("source_device")->set("recorded_path", "/dev/sdz"); }); },
       "catalog records a different source path: /dev/sdz"},
      {"duplicate ids",
       [](Card& c, auto&) { edit_catalog(c, [](auto& d) { group_of(d, 2).set("group_id", 1); }); },
       "catalog contains duplicate group identifiers"},
      {"scan report digest",
       [](Card& c, auto&) { edit_catalog(c, [](auto& d) { d.find("source_scan_report")->set("sha256", "x"); }); },
       "catalog source_scan_report.sha256 is not 64 hexadecimal digits"},
      {"group end past the device",
       [](Card& c, auto&) {
         // The end is exclusive and may equal the device size, so one more than that is the
         // smallest value that is out of range.
         edit_catalog(c, [&](auto& d) { group_of(d, 2).set("end_offset_exclusive", c.scan.bytes.size() + 1); });
       },
       "catalog group 2 extent "},
      {"candidate-limited scan without verified reads",
       [](Card& c, auto&) {
         edit_catalog(c, [](auto& d) { d.find("frame_summary")->set("candidate_limit_reached", true); });
       },
       "partial checkpoint extraction requires verified scan blocks"},
      {"not JSON", [](Card& c, auto&) { ScratchDir::write_at(c.scan.catalog_path, "{"); },
       "recovery catalog is not compatible schema-1 JSON: "},
      {"one byte over the ceiling",
       [](Card& c, auto& a) { a.max_output_bytes = c.frames({0, 1, 3, 4}).size() - 1; },
       "output bytes, exceeding the explicit safety limit of"},
      {"candidate range past the checkpoint",
       [](Card& c, auto&) { edit_catalog(c, [](auto& d) { group_of(d, 1).set("last_candidate_index", 8); }); },
       "catalog candidate range falls outside the completed checkpoint"},
      {"frame count",
       [](Card& c, auto&) { edit_catalog(c, [](auto& d) { group_of(d, 1).set("frame_count", 5); }); },
       "revalidated group has 4 valid frames; catalog records 5"},
      {"byte total",
       [](Card& c, auto&) {
         edit_catalog(c, [](auto& d) {
           auto& g = group_of(d, 1);
           // Off by a single byte: the total of the revalidated frames has to equal the catalog's
           // figure exactly.
           g.set("total_validated_frame_bytes", *g.find("total_validated_frame_bytes")->as_u64() + 1);
         });
       },
       "differs from catalog total"},
      {"extent too short",
       [](Card& c, auto&) {
         // Shortens the extent by one byte, so that the last frame sticks out of the group by that
         // byte while its content is still valid.
         edit_catalog(c, [&](auto& d) { group_of(d, 1).set("end_offset_exclusive", c.end_of(4) - 1); });
       },
       "revalidated frame extent falls outside the catalog group"},
      {"profile",
       [](Card& c, auto&) {
         // The generated frames are 64 wide, so the catalog's profile disagrees with frames that
         // are otherwise sound.
         edit_catalog(c, [](auto& d) { group_of(d, 1).find("profile")->set("width", 65); });
       },
       "revalidated frame profile differs from the catalog group profile"},
      {"range past the group", [](Card&, auto& a) { a.frame_range = cli::FrameRange{2, 5}; },
       "frame range ends after the group's last frame"},
      {"short index list",
       [](Card& c, auto& a) {
         // The group records 4 frames and the list names one. Sampling takes its positions from
         // this list, so its length has to agree with the frame count.
         a.preview_samples = 2;
         edit_catalog(c, [](auto& d) { group_of(d, 1).set("validated_candidate_indices", json::Array{json::Value(0)}); });
       },
       "catalog preview index is inconsistent with the group"},
      {"index list not ascending",
       [](Card& c, auto& a) {
         // The length is right and each index belongs to the group, so the order is the one thing
         // wrong with this list.
         a.preview_samples = 2;
         edit_catalog(c, [](auto& d) {
           group_of(d, 1).set("validated_candidate_indices",
                              json::Array{json::Value(0), json::Value(3), json::Value(1), json::Value(4)});
         });
       },
       "catalog preview index is inconsistent with the group"},
      {"index outside the range",
       [](Card& c, auto& a) {
         // Four ascending indices, but candidate 5 belongs to group 2, past this group's last
         // candidate 4.
         a.preview_samples = 2;
         edit_catalog(c, [](auto& d) {
           group_of(d, 1).set("validated_candidate_indices",
                              json::Array{json::Value(0), json::Value(1), json::Value(3), json::Value(5)});
         });
       },
       "catalog preview index is inconsistent with the group"},
      {"noise without an index list",
       [](Card& c, auto& a) {
         // The group spans five candidates and has four frames. Without the list nothing says
         // which candidate is the noise, so a frame position can't be turned into a candidate.
         a.frame_range = cli::FrameRange{0, 1};
         edit_catalog(c, [](auto& d) {
           auto& members = *group_of(d, 1).as_object();
           std::erase_if(members, [](const json::Member& m) { return m.first == "validated_candidate_indices"; });
         });
       },
       "rebuild the recovery catalog to sample validated frames without signature noise"},
      {"index naming the noise",
       [](Card& c, auto& a) {
         // This list has the right length and order and stays within the group, so checks on the
         // list alone accept it. That candidate 2 isn't a valid frame shows when its bytes are
         // revalidated, and range 0:4 makes sure that it is selected.
         a.frame_range = cli::FrameRange{0, 4};
         edit_catalog(c, [](auto& d) {
           group_of(d, 1).set("validated_candidate_indices",
                              json::Array{json::Value(0), json::Value(1), json::Value(2), json::Value(4)});
         });
       },
       "a selected frame failed structural validation; the group is not certified"},
      {"selection over the ceiling",
       [](Card& c, auto& a) {
         // One byte less than the two chosen frames need. The limit is held against the selection
         // here, not against the whole group.
         a.frame_range = cli::FrameRange{0, 2};
         a.max_output_bytes = c.frames({0, 1}).size() - 1;
       },
       "selected frames exceed their bounded output budget"},
      {"not a device",
       [](Card& c, auto&) { c.services.source_system = nullptr; },
       "direct-device mode requires a block or character device"},
  };
  // Each case gets a new card, because an edit may have rewritten its catalog or replaced its
  // services.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Card card;
    auto a = card.args();
    c.edit(card, a);
    auto r = card.run(a);
    ASSERT_FALSE(r.status.ok());
    EXPECT_NE(r.status.error().text().find(c.error), std::string::npos) << r.status.error().text();
    std::vector<std::string> left = test_support::list_dir(card.out.path());
    std::erase(left, "group.json");  // the case that put a report there itself
    EXPECT_TRUE(left.empty());
  }
}

TEST(ExtractDeviceGroup, FourKibSectors) {
  Card card(4096);
  // Checks the fixture first: the image must be a whole number of 4,096-byte sectors, or the run
  // below wouldn't stand for a device with that sector size.
  ASSERT_EQ(card.scan.bytes.size() % 4096, 0u);
  auto a = card.args();
  card.attach_identity(a);
  a.verify_scan_blocks = true;
  auto r = card.run(a);
  ASSERT_TRUE(r.status.ok()) << r.status.error().text();
  EXPECT_EQ(file_bytes(a.output), card.frames({0, 1, 3, 4}));
}

TEST(ExtractDeviceGroup, CeilingAndPathsAsWritten) {
  Card card;
  auto a = card.args();
  // The ceiling is inclusive. A pack of exactly this size is allowed, while RefusalsWriteNothing
  // shows that one byte less is refused.
  a.max_output_bytes = card.frames({0, 1, 3, 4}).size();
  auto r = card.run(a);
  EXPECT_TRUE(r.status.ok()) << r.status.error().text();

  // Upper-case hexadecimal in the catalog matches the scan's lower-case hash under verified
  // reads; the report copies the catalog's text unchanged.
  Card upper;
  edit_catalog(upper, [](json::Value& d) {
    std::string h = *d.find("source_device")->find("full_source_sha256")->as_string();
    // std::toupper needs a value that fits an unsigned char, hence the cast before the call.
    // Digits come back unchanged.
    for (char& ch : h) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    d.find("source_device")->set("full_source_sha256", h);
  });
  a = upper.args();
  upper.attach_identity(a);
  a.verify_scan_blocks = true;
  r = upper.run(a);
  ASSERT_TRUE(r.status.ok()) << r.status.error().text();
  // Hashes the image file anew and not the catalog's text, so the comparison also proves that the
  // inherited digest is that of the whole source.
  std::string upper_hash = common::sha256_hex(test_support::read_file(upper.scan.image_path));
  for (char& ch : upper_hash) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_EQ(*at(r.report, {"source", "full_source_sha256_inherited_from_scan"}).as_string(), upper_hash);

  // A catalog naming the device through a link: resolved and accepted without verified reads,
  // compared as written and refused with them.
  Card linked;
  const std::string link = linked.dir.file("card-link.img");
  fs::create_symlink(linked.scan.image_path, link);
  edit_catalog(linked, [&](json::Value& d) { d.find("source_device")->set("recorded_path", link); });
  a = linked.args();
  r = linked.run(a);
  EXPECT_TRUE(r.status.ok()) << r.status.error().text();
  // The first run left finished outputs in the card's own folder, and a finished extraction is
  // refused on a rerun. A new folder lets the second run get as far as the check under test.
  ScratchDir again;
  a.output = again.file("group.pack");
  a.report = again.file("group.json");
  linked.attach_identity(a);
  a.verify_scan_blocks = true;
  r = linked.run(a);
  ASSERT_FALSE(r.status.ok());
  EXPECT_EQ(r.status.error().text(), "catalog differs from verified-read scan evidence");
}

// ---------------------------------------------------------------------------------------
// Publishing.

int link_without_hard_links(const char*, const char*) {
  // EPERM is what link() gives on a file system that has no hard links. It leads to another way of
  // publishing, whereas the EIO below counts as a real failure and ends the run.
  errno = EPERM;
  return -1;
}
int link_that_fails(const char*, const char*) {
  errno = EIO;
  return -1;
}

TEST(ExtractDeviceGroup, PublishingByLink) {
  // A folder whose file system has no hard links: the frame pack and the sound take the
  // exclusive rename (or the claim where that is missing too) and are published all the same.
  for (bool exclusive_rename : {true, false}) {
    SCOPED_TRACE(exclusive_rename);
    Card card;
    // The command gets this file system by pointer and counts its work in it, so it must live
    // until the checks after the run.
    platform::TestFileSystem files;
    files.exclusive_rename_supported = exclusive_rename;
    card.services.output.fs = &files;
    card.services.output.hard_link = link_without_hard_links;
    auto a = card.args();
    a.sound_output = card.out.file("group.sound");
    auto r = card.run(a);
    ASSERT_TRUE(r.status.ok()) << r.status.error().text();
    EXPECT_EQ(file_bytes(a.output), card.frames({0, 1, 3, 4}));
    // Frame pack, sound and report, each flushed, each named by the rename road.
    EXPECT_EQ(files.full_flushes, 3);
    EXPECT_EQ(files.ordinary_renames, exclusive_rename ? 0 : 3);
    EXPECT_EQ(test_support::list_dir(card.out.path()),
              (std::vector<std::string>{"group.json", "group.pack", "group.sound"}));
  }

  // A link that fails leaves no partial frame pack behind; the system's error is the cause.
  {
    Card card;
    card.services.output.hard_link = link_that_fails;
    auto r = card.run(card.args());
    ASSERT_FALSE(r.status.ok());
    EXPECT_EQ(r.status.error().os_error, EIO);
    EXPECT_TRUE(test_support::list_dir(card.out.path()).empty());
  }

  // A flush that fails removes the partial file too.
  {
    Card card;
    platform::TestFileSystem files;
    files.full_flush_errno = EIO;
    card.services.output.fs = &files;
    auto r = card.run(card.args());
    ASSERT_FALSE(r.status.ok());
    EXPECT_TRUE(test_support::list_dir(card.out.path()).empty());
  }

  // The sound output's link fails after the frame pack was published: both are gone.
  {
    static int links = 0;
    links = 0;
    Card card;
    // Lets the first link, for the frame pack, really happen and fails the second, for the sound.
    // The counter is static so that the lambda needs no capture, and it is set back to 0 above
    // because a static keeps its value if the test is repeated in one process.
    card.services.output.hard_link = [](const char* from, const char* to) {
      if (links++ == 0) return ::link(from, to);
      errno = EIO;
      return -1;
    };
    auto a = card.args();
    a.sound_output = card.out.file("group.sound");
    auto r = card.run(a);
    ASSERT_FALSE(r.status.ok());
    EXPECT_EQ(r.status.error().messages.front(), "sound output could not be published as a new file");
    EXPECT_TRUE(test_support::list_dir(card.out.path()).empty());
  }
}

// Two extractions of one group into one folder: the one that loses the race names the file
// it could not publish.
TEST(ExtractDeviceGroup, LosingConcurrentExtractionNamesTheFile) {
  Card card;
  auto a = card.args();
  // EEXIST at the link stands for a rival that takes the name after the check for existing files
  // has passed. No rival file is really created, so the folder must end up empty once the partial
  // file is removed.
  card.services.output.hard_link = [](const char*, const char*) {
    errno = EEXIST;
    return -1;
  };
  auto r = card.run(a);
  ASSERT_FALSE(r.status.ok());
  EXPECT_EQ(r.status.error().text(), "cannot publish create-new frame-pack output at " +
                                         fs::canonical(card.out.path()).string() + "/group.pack: File exists (os error 17)");
  EXPECT_TRUE(test_support::list_dir(card.out.path()).empty());
}

// A run stopped after publishing its frame pack (and sound) but before its report: the rerun
// proves what is there equal to what it would write, writes what is missing, and ends with
// exactly the report of an uninterrupted run. Anything else at the names is refused and left.
TEST(ExtractDeviceGroup, RerunCompletesARunStoppedBeforeItsReport) {
  Card card;
  auto a = card.args();
  a.sound_output = card.out.file("group.sound");
  // A complete run supplies the reference bytes for all three files. Each rerun below has to
  // reproduce them exactly, the report included.
  auto whole = card.run(a);
  ASSERT_TRUE(whole.status.ok()) << whole.status.error().text();
  const std::string report = test_support::read_file(a.report);
  const std::string pack = test_support::read_file(a.output);
  const std::string sound = test_support::read_file(*a.sound_output);
  const std::string folder = fs::canonical(card.out.path()).string();

  // Each stop also left partial files of a process that has ended.
  const pid_t dead = ::fork();
  // The child leaves through _exit, so it doesn't run the test program's exit handlers. The wait
  // that follows matters too: until it is reaped, an ended child keeps its process id and can
  // still look alive.
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  struct Stop {
    std::string name;
    std::vector<std::string> removed;
  };
  // The files missing after a stop follow the order of publishing: the pack first, then the sound,
  // then the report. Whatever comes after the stop isn't there.
  const Stop stops[] = {
      {"after the pack", {"group.json", "group.sound"}},
      {"after the sound", {"group.json"}},
  };
  for (const Stop& stop : stops) {
    SCOPED_TRACE(stop.name);
    for (const auto& name : stop.removed) fs::remove(card.out.path() / name);
    // Leaves a partial file for each output under the ended process's id. The listing after the
    // rerun has just the three final names, so the rerun must also clear these away.
    for (const auto& name : {"group.json", "group.sound", "group.pack"})
      card.out.write(artifact::temporary_name_for(name, static_cast<uint32_t>(dead)), "partial");
    auto again = card.run(a);
    ASSERT_TRUE(again.status.ok()) << again.status.error().text();
    EXPECT_EQ(test_support::read_file(a.report), report);
    EXPECT_EQ(test_support::read_file(a.output), pack);
    EXPECT_EQ(test_support::read_file(*a.sound_output), sound);
    EXPECT_EQ(test_support::list_dir(card.out.path()),
              (std::vector<std::string>{"group.json", "group.pack", "group.sound"}));
  }

  // A pack that holds other bytes, or another length, is refused and left as it is.
  const std::string differs = "refusing to overwrite existing frame-pack output that differs from what this "
                              "extraction writes: " + folder + "/group.pack";
  // The first variant keeps the length and changes one byte in the middle, so comparing sizes
  // isn't enough to find it. The second agrees over the full length and has one byte more. The
  // report is removed each time, because with it present the run would be refused as finished
  // before any comparison.
  for (const std::string& other : {std::string(pack).replace(pack.size() / 2, 1, "\x01"), pack + "x"}) {
    fs::remove(a.report);
    ScratchDir::write_at(a.output, other);
    auto refused = card.run(a);
    ASSERT_FALSE(refused.status.ok());
    EXPECT_EQ(refused.status.error().text(), differs);
    EXPECT_EQ(test_support::read_file(a.output), other);
    EXPECT_FALSE(fs::exists(a.report));
  }

  // A pack whose writer still holds its lock belongs to a run that is still going.
  ScratchDir::write_at(a.output, pack);
  const int held = ::open(a.output.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  // A flock lock belongs to the open file description, so the command's own open of the same file
  // conflicts with it even within one process. That is what lets this test play the other
  // extraction. Closing the descriptor releases the lock for the run that follows.
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  auto busy = card.run(a);
  ::close(held);
  ASSERT_FALSE(busy.status.ok());
  EXPECT_EQ(busy.status.error().text(), "frame-pack output " + folder + "/group.pack is being written by another extraction");

  // With its report there, the extraction is finished: a rerun is refused.
  ASSERT_TRUE(card.run(a).status.ok());
  auto finished = card.run(a);
  ASSERT_FALSE(finished.status.ok());
  EXPECT_EQ(finished.status.error().text(), "refusing to overwrite existing frame-pack output: " + folder + "/group.pack");
}

TEST(ExtractDeviceGroup, ReportThatCannotBePublishedTakesTheOutputsWithIt) {
  Card card;
  platform::TestFileSystem files;
  auto a = card.args();
  a.sound_output = card.out.file("group.sound");
  // The partial file's name is built from the canonical folder, because the command works with
  // resolved paths and the hook compares the path text exactly.
  const std::string report_partial = artifact::temporary_path_for(fs::canonical(card.out.path()).string() + "/group.json");
  // Another process takes the report's name while the report is being written.
  files.after_create_exclusive = [&](const std::string& path) {
    if (path == report_partial) ScratchDir::write_at(a.report, "someone else's");
  };
  card.services.output.fs = &files;
  auto r = card.run(a);
  ASSERT_FALSE(r.status.ok());
  EXPECT_NE(r.status.error().text().find("cannot publish create-new group extraction report"), std::string::npos)
      << r.status.error().text();
  // The pack and the sound were already published when the report failed, and they are withdrawn.
  // The file that took the report's name isn't this run's and must stay as it is.
  EXPECT_EQ(test_support::list_dir(card.out.path()), (std::vector<std::string>{"group.json"}));
  EXPECT_EQ(test_support::read_file(a.report), "someone else's");
}

TEST(ExtractDeviceGroup, UnpublishedFilesNamesAreRefused) {
  Card card;
  auto a = card.args();
  // The byte 0xFF occurs in no valid UTF-8 text, so this name can't be written to the report as it
  // is.
  a.output = card.out.file("group-\xff.pack");
  auto r = card.run(a);
  ASSERT_FALSE(r.status.ok());
  EXPECT_EQ(r.status.error().text(), "frame-pack filename is not valid UTF-8");

  a = card.args();
  a.sound_output = card.out.file("sound-\xff");
  r = card.run(a);
  ASSERT_FALSE(r.status.ok());
  EXPECT_EQ(r.status.error().text(), "sound output filename is not valid UTF-8");
  EXPECT_TRUE(test_support::list_dir(card.out.path()).empty());
}

// ---------------------------------------------------------------------------------------
// The built program on a real block device: the card image attached read-only to a loop device.

// The card image attached read-only to a loop device, scanned and catalogued there.
struct LoopCard {
  ScratchDir dir;
  std::string image = test_support::write_image(dir, card_image());
  std::string why;
  // The order of these members matters. The image needs the folder, and the attach call reads the
  // image and writes its reason into `why`, so all three must be constructed before it.
  // Destruction runs the other way round, so the loop device goes before the folder that holds its
  // image.
  std::optional<test_support::LoopDevice> loop = test_support::LoopDevice::attach(image, why);
  ScannedImage scan;

  LoopCard() {
    // Without a loop device the scan stays empty. Tests have to look at `loop` first and skip with
    // `why`.
    if (!loop) return;
    test_support::ScanOptions options;
    options.max_frame_gap_bytes = 100'000;
    // The scan reads the image file, but the recorded path must be that of the loop device, since
    // the program compares it with the device it is given.
    options.recorded_source_path = loop->path();
    scan = test_support::scan_and_catalog(dir, image, options);
  }
};

TEST(ExtractDeviceGroup, LoopDeviceThroughTheProgram) {
  LoopCard card;
  if (!card.loop) GTEST_SKIP() << card.why;
  const std::string& image = card.image;
  const auto& loop = card.loop;
  const ScannedImage& scan = card.scan;
  ScratchDir out;
  const std::string pack = out.file("group.pack");
  const std::string sound = out.file("group.sound");
  // The same extraction as the in-process cases, but through the real argument parser and device
  // access, with no services replaced.
  auto run = test_support::run_engine({"extract-device-group", loop->path(), "--device-size",
                                       std::to_string(scan.bytes.size()), "--checkpoint", scan.checkpoint_path,
                                       "--catalog", scan.catalog_path, "--group-id", "1", "--output", pack,
                                       "--report", out.file("group.json"), "--sound-output", sound,
                                       "--acknowledge-source-unmounted"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<uint8_t> expected;
  for (uint64_t c : {0, 1, 3, 4}) {
    auto f = scan.frame_bytes(c);
    expected.insert(expected.end(), f.begin(), f.end());
  }
  EXPECT_EQ(file_bytes(pack), expected);
  EXPECT_NE(run.out.find("Important: this exact-frame pack is not yet a playable BRAW file.\n"), std::string::npos);
  EXPECT_NE(run.out.find("Source: " + loop->path() + "\n"), std::string::npos);
  EXPECT_EQ(test_support::list_dir(out.path()), (std::vector<std::string>{"group.json", "group.pack", "group.sound"}));

  // The device is never written: the image is what it was.
  EXPECT_EQ(file_bytes(image), scan.bytes);
}

// The report is streamed into its file and printed from the same records: the two are the
// same bytes, and the report serves the synthesis run as its extraction manifest, which reads
// it as a stream too.
TEST(ExtractDeviceGroup, StreamedReportIsTheManifestOfTheSynthesis) {
  LoopCard card;
  if (!card.loop) GTEST_SKIP() << card.why;
  const auto& loop = card.loop;
  const ScannedImage& scan = card.scan;
  ScratchDir out;
  const std::string pack = out.file("group.pack");
  const std::string report = out.file("group.json");
  auto run = test_support::run_engine({"extract-device-group", loop->path(), "--device-size",
                                       std::to_string(scan.bytes.size()), "--checkpoint", scan.checkpoint_path,
                                       "--catalog", scan.catalog_path, "--group-id", "1", "--output", pack,
                                       "--report", report, "--acknowledge-source-unmounted", "--format", "json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string manifest = test_support::read_file(report);
  EXPECT_EQ(run.out, manifest);

  const std::string profile = card.dir.write("profile.braw", movie_builder::braw_movie(movie_builder::reference_clip({})).bytes);
  const std::string synthesized = out.file("synthesis");
  fs::create_directory(synthesized);
  // Both digests are taken from the files as they stand on disk, so the synthesis run gets the
  // extraction's report exactly as it was published.
  auto synthesis = test_support::run_engine(
      {"execute-synthesis", pack, report, profile, synthesized, "--expected-group-id", "1", "--job-id", "j",
       "--operation-id", "s", "--output-role", "braw", "--extraction-manifest-sha256", common::sha256_hex(manifest),
       "--healthy-profile-sha256", common::sha256_hex(test_support::read_file(profile)),
       "--acknowledge-video-only-output", "--format", "json"});
  ASSERT_EQ(synthesis.status, 0) << synthesis.err;
  const json::Value done = json::parse(synthesis.out).value();
  // All 4 valid frames of group 1 must arrive in the synthesized movie; the rejected candidate was
  // never in the pack.
  EXPECT_EQ(done.find("post_validation")->find("validated_frame_count")->as_u64(), 4u);
}

TEST(ExtractDeviceGroup, ProgramRefusesARegularFileAsTheDevice) {
  Card card;
  auto run = test_support::run_engine({"extract-device-group", card.scan.image_path, "--device-size",
                                       std::to_string(card.scan.bytes.size()), "--checkpoint",
                                       card.scan.checkpoint_path, "--catalog", card.scan.catalog_path,
                                       "--group-id", "1", "--output", card.out.file("p"), "--report",
                                       card.out.file("r"), "--acknowledge-source-unmounted"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("error: direct-device mode requires a block or character device"), std::string::npos)
      << run.err;
  EXPECT_TRUE(test_support::list_dir(card.out.path()).empty());
}

}  // namespace extract_cases
}  // namespace

namespace {
namespace extract_cases {

// Stretches of an extent fed in pieces of any size, overlapping, empty, touching a piece's
// end or the extent's: each digest is that of its own bytes.
TEST(StretchDigests, DigestsOfStretchesFromTheStreamedExtent) {
  std::vector<uint8_t> bytes(10'000);
  // `i * 131` alone would repeat every 256 bytes. The added `i >> 7` grows by 2 over that
  // distance, so byte 0 is 0 and byte 256 is 2, and a stretch taken at the wrong offset gives
  // another digest.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 131 + (i >> 7));
  const uint64_t base = 1'000'000;  // the extent's source offset
  // Stretches are absolute source offsets with an exclusive end. The second starts inside the
  // first, the fourth overlaps the second, and the fifth shares the single byte at 8,999 with the
  // fourth. The third and the last are empty, the last one at the very end of the extent.
  const std::vector<extract::StretchDigests::Stretch> stretches = {
      {base, base + 100},         {base + 50, base + 4'000},   {base + 3'000, base + 3'000},
      {base + 3'000, base + 9'000}, {base + 8'999, base + 10'000}, {base + 10'000, base + 10'000}};
  // Pieces of 1 and 7 bytes split stretches many times, 100 ends exactly where the first stretch
  // does, and 10,000 feeds the extent at once. Sizes 7 and 4,096 don't divide 10,000, so their
  // last pieces are shorter: 4 and 1,808 bytes.
  for (size_t piece : {1u, 7u, 100u, 4'096u, 10'000u}) {
    SCOPED_TRACE(piece);
    // Made anew for each piece size, because the object builds up its digests over the calls to
    // `feed`. The pieces are fed in ascending order without holes.
    extract::StretchDigests digests(stretches);
    for (size_t at = 0; at < bytes.size(); at += piece)
      digests.feed(base + at, std::span<const uint8_t>(bytes.data() + at, std::min(piece, bytes.size() - at)));
    const std::vector<common::Sha256Digest> got = digests.finish();
    ASSERT_EQ(got.size(), stretches.size());
    for (size_t i = 0; i < stretches.size(); ++i) {
      // The results come in the order in which the stretches were given. For the last stretch this
      // pointer is one past the end of the data, which is valid as long as nothing is read from
      // it, and the length is 0.
      const auto* from = bytes.data() + (stretches[i].start - base);
      EXPECT_EQ(got[i], common::sha256(from, stretches[i].end - stretches[i].start)) << i;
    }
  }
}

}  // namespace extract_cases
}  // namespace
