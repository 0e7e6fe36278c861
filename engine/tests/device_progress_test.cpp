/*
 * Pins down the JSON progress records of a device scan: their exact text, when one is due, how
 * failures are worded, and the read check that publishes through the same writer. Cases that look
 * at a record point progress_path into a scratch directory, publish, and read the file back. The
 * writer carries state from call to call: last_published is the position the step rules measure
 * from, read_stability goes into later records once it is set, and file_system can be replaced by
 * one that counts or fails. The last cases check the records as JSON values, without a file.
 */
#include "engine/scan/device_progress.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/json_round_trip.h"
#include "support/scratch_dir.h"

namespace {
namespace device_progress_cases {

using test_support::list_dir;
using test_support::read_file;
using test_support::ScratchDir;

constexpr uint64_t MiB = 1024 * 1024;

TEST(DeviceProgress, WithoutAPathNothingIsWritten) {
  ScratchDir dir;
  DeviceProgressWriter writer;
  writer.read_stability = read_stability::ReadStability{1, 1, 512, 1, 0};
  // With progress_path unset, all three publishing calls report success, so a scan can make them
  // without asking first whether progress was wanted.
  EXPECT_TRUE(writer.publish(DeviceProgressWriter::record(scan_phase::single_pass, 0, 10, 0)).ok());
  EXPECT_TRUE(writer.pass(scan_phase::validating_frames, 5, 9100, 9300).ok());
  EXPECT_TRUE(writer.analysis(9700).ok());
  EXPECT_TRUE(list_dir(dir.path()).empty());
}

TEST(DeviceProgress, RecordTextWithAndWithoutTheReadCheck) {
  ScratchDir dir;
  DeviceProgressWriter writer;
  writer.progress_path = dir.file("progress.json");
  ASSERT_TRUE(writer.publish(DeviceProgressWriter::record(scan_phase::single_pass, 0, 4096, 0)).ok());
  // The whole file is compared, so key order, indentation and the final newline are fixed here.
  // Counts that are not known yet appear as null, while read_stability has no key at all until a
  // result is set.
  EXPECT_EQ(read_file(*writer.progress_path),
            "{\n"
            "  \"schema_version\": 1,\n"
            "  \"phase\": \"single_pass_hash_markers_and_signatures\",\n"
            "  \"phase_completed_bytes\": 0,\n"
            "  \"phase_total_bytes\": 4096,\n"
            "  \"overall_basis_points\": 0,\n"
            "  \"completed\": false,\n"
            "  \"source_writes_performed\": false,\n"
            "  \"output_media_created\": false,\n"
            "  \"candidate_count\": null,\n"
            "  \"validated_count\": null,\n"
            "  \"rejected_count\": null,\n"
            "  \"group_count\": null,\n"
            "  \"source_sha256\": null,\n"
            "  \"groups\": null,\n"
            "  \"groups_truncated\": null\n"
            "}\n");

  // In the order of the keys below: schema version, stretches, bytes read twice (8 * 1024 * 1024 =
  // 8388608), blocks compared and blocks differing.
  writer.read_stability = read_stability::ReadStability{1, 2, 8 * MiB, 128, 0};
  ASSERT_TRUE(writer.analysis(9100).ok());
  const std::string text = read_file(*writer.progress_path);
  EXPECT_NE(text.find("\"phase\": \"candidate_validation_and_grouping\""), std::string::npos);
  EXPECT_NE(text.find("\"overall_basis_points\": 9100"), std::string::npos);
  EXPECT_NE(text.find("  \"groups_truncated\": null,\n"
                      "  \"read_stability\": {\n"
                      "    \"schema_version\": 1,\n"
                      "    \"stretches\": 2,\n"
                      "    \"bytes_read_twice\": 8388608,\n"
                      "    \"blocks_compared\": 128,\n"
                      "    \"blocks_differing\": 0\n"
                      "  }\n}\n"),
            std::string::npos)
      << text;
  // Records go through a temporary file that replaces the old one; after two publications no
  // temporary may be left beside it.
  EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"progress.json"}));
}

TEST(DeviceProgress, ValidationPhasesStartAtTheirPosition) {
  ScratchDir dir;
  DeviceProgressWriter writer;
  writer.progress_path = dir.file("progress.json");
  // A phase without work has nothing to wait for, so its first record already stands at its end:
  // total 0 between 9100 and 9300 gives 9300. With 12 candidates still to do, the same phase gives
  // its start, 9100.
  struct Case {
    std::string_view phase;
    uint64_t total;
    uint16_t start, end;
    const char* expected_points;
  } cases[] = {
      {scan_phase::validating_frames, 0, 9100, 9300, "\"overall_basis_points\": 9300"},
      {scan_phase::validating_frames, 12, 9100, 9300, "\"overall_basis_points\": 9100"},
      {scan_phase::validating_pictures, 0, 9300, 9600, "\"overall_basis_points\": 9600"},
  };
  for (const Case& c : cases) {
    // A leftover from an earlier phase. If pass() did not set it back to 0, the new phase's
    // positions would be measured from 77 and its early steps would come late.
    writer.last_published = 77;
    ASSERT_TRUE(writer.pass(c.phase, c.total, c.start, c.end).ok());
    EXPECT_EQ(writer.last_published, 0u);
    const std::string text = read_file(*writer.progress_path);
    EXPECT_NE(text.find(c.expected_points), std::string::npos) << text;
    // The comma ends the match; without it a total of 12 would also be found in 120.
    EXPECT_NE(text.find("\"phase_total_bytes\": " + std::to_string(c.total) + ","),
              std::string::npos);
    EXPECT_NE(text.find("\"phase\": \"" + std::string(c.phase) + "\""), std::string::npos);
  }
}

TEST(DeviceProgress, ThrottleRules) {
  DeviceProgressWriter writer;
  std::vector<uint64_t> published;
  const uint64_t total = 1000 * MiB;
  // byte_step_due moves last_published itself when it answers true; nothing else in this loop
  // touches the writer, yet the next answers depend on it.
  for (uint64_t done = 0; done <= total; done += 100 * MiB)
    if (writer.byte_step_due(done, total)) published.push_back(done / MiB);
  // From 0, the positions 100 and 200 are too close and 300 is due, and so on up to 900. The step
  // from 900 to 1000 is short as well, but 1000 is the total and the last position passes.
  EXPECT_EQ(published, (std::vector<uint64_t>{0, 300, 600, 900, 1000}));

  // Both step rules share last_published, which the byte loop has moved far past 3000. Without the
  // reset, the candidate positions would lie behind it and not count as steps forward.
  writer.last_published = 0;
  published.clear();
  for (uint64_t done = 1; done <= 3000; ++done)
    if (writer.candidate_step_due(done, 3000)) published.push_back(done);
  // Steps of 1024 candidates, then 3000, which is just 952 past 2048 but is the last one.
  EXPECT_EQ(published, (std::vector<uint64_t>{1024, 2048, 3000}));

  // A position below the last publication is not a step forward.
  writer.last_published = 5000;
  // In unsigned arithmetic 10 - 5000 wraps to a huge distance, so a rule that subtracted without
  // comparing first would answer true here.
  EXPECT_FALSE(writer.candidate_step_due(10, 3000));
  EXPECT_FALSE(writer.byte_step_due(10, total));
}

// Within a phase, a record follows the last one only after the least interval, however far
// the work went; the phase's first and last positions always pass.
TEST(DeviceProgress, RecordsAreSpacedInTime) {
  ScratchDir dir;
  DeviceProgressWriter writer;
  writer.progress_path = dir.file("progress.json");
  writer.minimum_interval = std::chrono::hours(1);
  const uint64_t total = 1000 * MiB;
  std::vector<uint64_t> published;
  for (uint64_t done = 0; done <= total; done += 100 * MiB) {
    if (!writer.byte_step_due(done, total)) continue;
    published.push_back(done / MiB);
    // Due positions are really published, so that there is a last record for the interval to be
    // measured from.
    ASSERT_TRUE(writer.publish(DeviceProgressWriter::record(scan_phase::single_pass, done, total, 0)).ok());
  }
  EXPECT_EQ(published, (std::vector<uint64_t>{0, 1000}));
  // From 0, 2048 is two candidate steps ahead and would be due by distance, so the refusal comes
  // from the hour. 3000 of 3000 is the last position and passes all the same.
  writer.last_published = 0;
  EXPECT_FALSE(writer.candidate_step_due(2048, 3000));
  EXPECT_TRUE(writer.candidate_step_due(3000, 3000));

  writer.minimum_interval = std::chrono::steady_clock::duration::zero();
  writer.last_published = 0;
  EXPECT_TRUE(writer.byte_step_due(300 * MiB, total));
}

TEST(DeviceProgress, BasisPointsSaturate) {
  EXPECT_EQ(scaled_basis_points(50, 100, 9000), 4500u);
  EXPECT_EQ(scaled_basis_points(7, 0, 9000), 0u);
  // The product 9000 * UINT64_MAX does not fit; it stays at UINT64_MAX instead of wrapping, and
  // divided by the total that gives 1. The line above has a total of 0, which gives 0 and no
  // division.
  EXPECT_EQ(scaled_basis_points(UINT64_MAX, UINT64_MAX, 9000), 1u);
  EXPECT_EQ(9100 + scaled_basis_points(3, 3, 200), 9300u);
}

TEST(DeviceProgress, PublishFailuresCarryTheLabel) {
  ScratchDir dir;
  DeviceProgressWriter writer;
  writer.progress_path = dir.file("missing/progress.json");
  auto st = writer.analysis(9100);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().text(),
            "cannot resolve device scan progress parent directory: No such file or directory (os "
            "error 2)");

  // Records are written unflushed, all but the final one of a scan.
  platform::TestFileSystem failing;
  // Only a flushing write meets this error. analysis() does not flush, so it succeeds on the same
  // file system and leaves both counters at 0, while the final record below asks for
  // Durability::flushed and fails on its temporary file.
  failing.full_flush_errno = EIO;
  writer.progress_path = dir.file("progress.json");
  writer.file_system = &failing;
  EXPECT_TRUE(writer.analysis(9100).ok());
  EXPECT_EQ(failing.full_flushes + failing.directory_syncs, 0);
  st = writer.publish(DeviceProgressWriter::record(scan_phase::completed, 0, 0, 10000), artifact::Durability::flushed);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().text(), "cannot atomically replace device scan progress: writing device scan progress temporary file " +
                                   dir.file(".progress.json.partial-" + std::to_string(::getpid())) +
                                   ": Input/output error (os error 5)");
}

// A writer and an open 10 MiB image for the read-check cases. The writer holds a pointer to the
// member counting, so a fixture has to stay where it was built and must not be copied or moved.
struct ReadCheckFixture {
  // Declared first and so destroyed last: the source and the writer are gone before the directory
  // is.
  ScratchDir dir;
  platform::TestFileSystem counting;
  DeviceProgressWriter writer;
  std::optional<source::FileSource> src;

  ReadCheckFixture() {
    writer.progress_path = dir.file("progress.json");
    writer.file_system = &counting;
    auto r = source::FileSource::open(dir.write("image.bin", test_support::pattern_bytes(10 * MiB)));
    // googletest's ASSERT macros cannot be used in a constructor, so a failed open throws, which
    // fails the test before its body can use an empty src.
    if (!r.ok()) throw std::runtime_error(r.error().text());
    src.emplace(std::move(r).value());
  }
};

TEST(DeviceProgress, ScanReadCheckPublishesAndKeepsItsResult) {
  ReadCheckFixture f;
  int parent_checks = 0;
  auto r = run_scan_read_check(f.writer, *f.src, 512, [&] {
    ++parent_checks;
    return common::ok();
  });
  ASSERT_TRUE(r.ok()) << r.error().text();
  ASSERT_TRUE(r->has_value());
  // Two stretches with 8 MiB read twice make 16 MiB of reading, the 16777216 below. 128 blocks of
  // 64 KiB fill the 8 MiB, and 256 pieces of 64 KiB the 16 MiB, hence the 256 parent checks after
  // the first.
  EXPECT_EQ(**r, (read_stability::ReadStability{1, 2, 8 * MiB, 128, 0}));
  EXPECT_EQ(f.writer.read_stability, *r);
  EXPECT_EQ(parent_checks, 1 + 256);  // before the first read, then after every piece
  EXPECT_EQ(f.counting.ordinary_renames, 2);  // the first record and the last position
  const std::string last = read_file(*f.writer.progress_path);
  EXPECT_NE(last.find("\"phase\": \"checking_reads\""), std::string::npos);
  EXPECT_NE(last.find("\"phase_completed_bytes\": 16777216,\n  \"phase_total_bytes\": 16777216"),
            std::string::npos)
      << last;
  // Records published during the check do not carry the result; every later one does.
  EXPECT_EQ(last.find("read_stability"), std::string::npos);
  ASSERT_TRUE(f.writer.analysis(9100).ok());
  EXPECT_NE(read_file(*f.writer.progress_path).find("\"read_stability\""), std::string::npos);
}

TEST(DeviceProgress, ScanReadCheckDropsItsOwnFailuresButNotTheParents) {
  {
    ReadCheckFixture f;
    auto r = run_scan_read_check(f.writer, *f.src, 3, nullptr);  // bad alignment
    // Success with an empty value means that the check itself could not be done: the scan may go
    // on, and neither the writer nor its later records hold a result.
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r->has_value());
    EXPECT_FALSE(f.writer.read_stability.has_value());
    ASSERT_TRUE(f.writer.analysis(9100).ok());
    EXPECT_EQ(read_file(*f.writer.progress_path).find("read_stability"), std::string::npos);
  }
  {
    ReadCheckFixture f;
    f.writer.progress_path = f.dir.file("missing/progress.json");  // no record can be published
    auto r = run_scan_read_check(f.writer, *f.src, 512, nullptr);
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r->has_value());
  }
  {
    ReadCheckFixture f;
    int checks = 0;
    auto r = run_scan_read_check(f.writer, *f.src, 512, [&]() -> common::Status {
      // The first call comes before any read, so the fourth follows the third piece. Unlike the
      // check's own failures, an error from the parent check is handed on with its text unchanged.
      if (++checks == 4)
        return common::Error("the supervising physical-scan helper is no longer the engine parent",
                             common::ErrorKind::interrupted);
      return common::ok();
    });
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().text(), "the supervising physical-scan helper is no longer the engine parent");
    EXPECT_FALSE(f.writer.read_stability.has_value());
  }
}

TEST(DeviceProgress, GroupSummariesInTheFinalRecord) {
  DeviceScanProgress p = DeviceProgressWriter::record(scan_phase::completed, 10, 10, 10000);
  p.completed = true;
  p.groups = std::vector<ScanGroupSummary>{
      {1, false, 6144, 3456, 8, 4, 24, 4096, 90000, 80000, 5904, 1024, "contiguous", 24.0},
      {2, true, 4096, 2160, 4, 2, 3, 100000, 130000, 20000, 10000, 6000, "fragmented", std::nullopt}};
  p.groups_truncated = false;
  const json::Value v = to_json(p);
  const json::Value* groups = v.find("groups");
  ASSERT_TRUE(groups && groups->is_array());
  const auto& first = (*groups->as_array())[0];
  ASSERT_TRUE(first.is_object());
  std::vector<std::string> keys;
  for (const auto& [key, value] : *first.as_object()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "group_id", "hypothesis_only", "width", "height", "slice_columns",
                      "slice_rows", "frame_count", "start_offset", "end_offset_exclusive",
                      "total_validated_frame_bytes", "intervening_bytes",
                      "largest_inter_frame_gap_bytes", "physical_layout",
                      "sensor_frames_per_second"}));
  // A whole number keeps its ".0", so the rate still reads as a floating-point value; the newline
  // is added by write_compact. A missing rate keeps its key, with null.
  EXPECT_EQ(json::write_compact(*first.find("sensor_frames_per_second")), "24.0\n");
  EXPECT_TRUE((*groups->as_array())[1].find("sensor_frames_per_second")->is_null());
}

TEST(DeviceProgress, RecordsReadBackAsWritten) {
  DeviceScanProgress running = DeviceProgressWriter::record(scan_phase::validating_frames, 7, 9, 9250);
  test_support::expect_json_round_trip(running);

  // The counterpart of the running record: the optional members that were absent there are filled
  // in here, so both forms are read back.
  DeviceScanProgress final_record = DeviceProgressWriter::record(scan_phase::completed_partial, 10, 10, 10000);
  final_record.completed = true;
  final_record.candidate_count = 12;
  final_record.validated_count = 10;
  final_record.rejected_count = 2;
  final_record.group_count = 2;
  final_record.source_sha256 = std::string(64, 'a');
  final_record.groups = std::vector<ScanGroupSummary>{
      {1, false, 6144, 3456, 8, 4, 24, 4096, 90000, 80000, 5904, 1024, "contiguous", 23.976},
      {2, true, 4096, 2160, 4, 2, 3, 100000, 130000, 20000, 10000, 6000, "fragmented", std::nullopt}};
  final_record.groups_truncated = false;
  final_record.read_stability = read_stability::ReadStability{1, 32, 128 * MiB, 2048, 1};
  test_support::expect_json_round_trip(final_record);
}

}  // namespace device_progress_cases
}  // namespace
