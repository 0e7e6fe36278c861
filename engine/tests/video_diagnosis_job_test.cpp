/*
 * Runs a video diagnosis job against small generated or stored recordings and checks the published
 * JSON report, the progress calls and the errors. Most tests build a Job from source bytes, adjust
 * its inputs or install an on_call hook, call run(), and then inspect the result, the recorded
 * calls and the outputs folder. The hook is how a test interferes at a chosen moment: it can alter
 * the source, occupy the report's name or return an error while the work is in progress. Further
 * tests drive the marker scan, the state machine, the report writer and the output path rules
 * directly, without a Job.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/json_stream.h"
#include "common/sha256.h"
#include "engine/jobs/video_diagnosis_job.h"
#include "engine/runs/run_output.h"
#include "engine/scan/combined_checkpoint.h"
#include "engine/scan/combined_scan.h"
#include "engine/sources/artifact.h"
#include "support/braw_builder.h"
#include "support/gz_fixture.h"
#include "support/movie_builder.h"
#include "support/scratch_dir.h"

namespace {
namespace video_diagnosis_job_cases {

using job_controller::LocalJobPhase;
using recovery_job::VideoDiagnosisJobV2State;
using Bytes = std::vector<uint8_t>;

std::string text_of(const Bytes& b) { return std::string(b.begin(), b.end()); }

// One progress report as the job gave it. Tests compare these in order, so they show how far the
// work came before it ended.
struct Call {
  uint64_t completed;
  uint64_t total;
  LocalJobPhase phase;
};

// One job's source and outputs folder in a scratch folder, with limits small enough for
// fixtures.
struct Job {
  test_support::ScratchDir dir;
  std::string source;
  std::string outputs;
  recovery_job::VideoDiagnosisInputs inputs;
  std::vector<Call> calls;
  // Runs at every poll point after the call is recorded; may change the source or fail.
  std::function<common::Status(const Call&, size_t index)> on_call;

  // The hash and size are taken from the same bytes that are written, so a new Job starts with
  // inputs that match its source. A test that wants a mismatch changes the inputs or the file
  // afterwards.
  explicit Job(const Bytes& bytes, std::string job_id = "job-a", std::string operation_id = "op-a",
               std::string output_role = "role-a") {
    source = dir.write("source.bin", bytes);
    outputs = (dir.path() / "outputs").string();
    // The folder has to exist before run(), because open_existing refuses a missing one.
    std::filesystem::create_directory(outputs);
    inputs.source_path = source;
    inputs.expected_sha256 = common::sha256_hex(text_of(bytes));
    inputs.source_size = bytes.size();
    inputs.job_id = std::move(job_id);
    inputs.plan_id = "plan-1";
    inputs.operation_id = std::move(operation_id);
    inputs.output_role = std::move(output_role);
    // The values are positional and must follow the order in which the limits are declared. The
    // first, 65'536, is the step size seen in the first scan call; the last, 64ull << 20, is the
    // report ceiling that the healthy clip test reads back from the report.
    inputs.limits = {65'536, 10'000, 512, 1'048'576, 1, 4, 16, 64ull << 20};
  }

  // Can be called again on one Job, since the calls of an earlier run are dropped first. A failure
  // to open the outputs folder returns through TRY before any call is recorded.
  common::Result<recovery_job::VideoDiagnosisResult> run() {
    calls.clear();
    const run_output::RunOutputRoot root = TRY(run_output::RunOutputRoot::open_existing(outputs));
    return recovery_job::execute_video_diagnosis_job_v2_with_progress(
        root, inputs, [&](uint64_t done, uint64_t total, LocalJobPhase phase) -> common::Status {
          // Recording comes before the hook, so a call whose hook fails is still the last entry in
          // calls. The tests that look at calls.back() after an error depend on this.
          calls.push_back({done, total, phase});
          if (on_call) return on_call(calls.back(), calls.size() - 1);
          return common::ok();
        });
  }
  std::vector<std::string> outputs_listing() const { return test_support::list_dir(outputs); }
  // Repeats the name the job is expected to choose, for example
  // "recovery-run-plan-1-op-a-role-a.json". The plan part is written out here, so it must change
  // together with plan_id in the constructor.
  std::string report_name() const { return "recovery-run-plan-1-" + inputs.operation_id + "-" + inputs.output_role + ".json"; }
};

// The frames keep the builder's default settings; only their number varies. Callers that index
// frame_offsets[1] or the third table entry need at least that many frames.
movie_builder::Movie healthy_movie(size_t frames = 6) {
  movie_builder::BrawMovieSpec spec;
  spec.frames.resize(frames);
  return movie_builder::braw_movie(spec);
}

// The 32-bit entries of the first `table` atom ("stco", "stsz") in the movie: where entry 0
// lies.
uint64_t table_entries(const Bytes& bytes, uint64_t moov_offset, std::string_view table, uint64_t header) {
  const std::string text = text_of(bytes);
  const size_t at = text.find(table, moov_offset);
  EXPECT_NE(at, std::string::npos) << table;
  return at + 4 + header;
}

void add_be32(Bytes& bytes, uint64_t at, int32_t delta) {
  uint32_t v = (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
               bytes[at + 3];
  // A negative delta works through unsigned wraparound: -16 becomes 0xFFFFFFF0, and adding that
  // modulo 2^32 subtracts 16.
  v += static_cast<uint32_t>(delta);
  braw_builder::put_be32(bytes, at, v);
}

// Calls value() without checking, so it is meant for files that must hold valid JSON.
json::Value parse_file(const std::string& path) { return json::parse(test_support::read_file(path)).value(); }

// A damaged or healthy recording in, the recovery diagnosis its report gives out.
TEST(video_diagnosis_job, RecordingsOfEveryKindGetTheirDiagnosis) {
  // The bytes come from a function, so each recording is built only when its turn comes.
  struct Case {
    const char* name;
    std::function<Bytes()> make;
    const char* category;
  };
  const std::vector<Case> cases = {
      {"healthy clip", [] { return healthy_movie().bytes; }, "structurally_consistent_braw_container"},
      {"mdat cut inside the last frame", [] {
         movie_builder::Movie m = healthy_movie();
         // Keeps the first 200 bytes of the last frame. The moov lies behind the media in this
         // movie, so the cut removes it as well.
         m.bytes.resize(m.frame_offsets.back() + 200);
         return m.bytes;
       }, "physical_truncation_with_partial_media"},
      {"no moov", [] {
         movie_builder::Movie m = healthy_movie();
         m.bytes.resize(m.moov_offset);
         return m.bytes;
       }, "missing_container_metadata_with_carveable_media"},
      {"4096 bytes inserted after the first frame", [] {
         movie_builder::Movie m = healthy_movie();
         // Every frame from the second on moves by 4096 bytes while the offsets stored in the moov
         // stay as they were, so the tables disagree with the media by one constant distance.
         m.bytes.insert(m.bytes.begin() + static_cast<ptrdiff_t>(m.frame_offsets[1]), 4096, 0);
         return m.bytes;
       }, "inserted_or_shifted_media_layout"},
      {"a chunk offset changed", [] {
         movie_builder::Movie m = healthy_movie();
         // Entries are 4 bytes wide, so 4 * 2 reaches the third one. Only that offset is moved, by
         // 64 bytes; the media and the other entries still agree.
         add_be32(m.bytes, table_entries(m.bytes, m.moov_offset, "stco", 8) + 4 * 2, 64);
         return m.bytes;
       }, "chunk_offset_table_corruption"},
      {"a sample size changed", [] {
         movie_builder::Movie m = healthy_movie();
         // The third sample is listed 16 bytes shorter than the frame really is, while the frame
         // itself is left alone.
         add_be32(m.bytes, table_entries(m.bytes, m.moov_offset, "stsz", 12) + 4 * 2, -16);
         return m.bytes;
       }, "sample_size_table_corruption"},
      {"two overlapping frames", [] {
         // The second frame's picture declares 64 bytes more than it holds: it reaches into
         // the third frame.
         movie_builder::BrawMovieSpec spec;
         spec.frames.resize(4);
         // The right side is evaluated before the assignment, so the picture is measured with its
         // default declared size and the extra 64 bytes are added to its real length.
         spec.frames[1].picture.declared_size =
             static_cast<uint32_t>(braw_builder::build_picture(spec.frames[1].picture).size() + 64);
         return movie_builder::braw_movie(spec).bytes;
       }, "ambiguous_overlapping_frame_candidates"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Job job(c.make());
    auto done = job.run();
    ASSERT_TRUE(done.ok()) << done.error().text();
    // The category is checked in the returned report and again in the file below, so a fault in
    // writing can't hide behind a correct result in memory.
    EXPECT_EQ(done->report.evidence.diagnosis.primary_category, c.category);
    const json::Value report = parse_file(done->report_path);
    EXPECT_EQ(*report.find("evidence")->find("assessment")->find("primary_category")->as_string(), c.category);
  }
}

// The healthy clip end to end: the published bytes are the report's pretty text, the
// catalog identity is the digest of the catalog written compact, each preview hash is the
// digest of its frame's bytes, and the poll points follow the work's steps.
TEST(video_diagnosis_job, HealthyClipReportIsExactAndBoundToItsSource) {
  const movie_builder::Movie movie = healthy_movie();
  Job job(movie.bytes);
  auto done = job.run();
  ASSERT_TRUE(done.ok()) << done.error().text();
  const std::string path = job.outputs + "/" + job.report_name();
  // The job reports the resolved path, so the expected one is built from the canonical folder; the
  // plain path could differ where the scratch folder lies behind a symbolic link.
  EXPECT_EQ(done->report_path, std::filesystem::canonical(job.outputs).string() + "/" + job.report_name());
  EXPECT_EQ(job.outputs_listing(), std::vector<std::string>{job.report_name()});

  std::string streamed;
  // Writes the returned report a second time into memory. finish() has to come before the
  // comparison, as the text isn't complete until then.
  json::PrettyWriter w([&](std::string_view piece) {
    streamed.append(piece);
    return common::ok();
  });
  ASSERT_TRUE(recovery_job::write_report(w, done->report).ok());
  ASSERT_TRUE(w.finish().ok());
  const std::string on_disk = test_support::read_file(path);
  EXPECT_EQ(on_disk, streamed);
  const json::Value report = json::parse(on_disk).value();
  EXPECT_EQ(json::write_pretty(report), on_disk) << "the streamed text is the pretty form";

  std::vector<std::string> keys;
  for (const auto& [key, value] : *report.as_object()) keys.push_back(key);
  // Compares a list and not a set, so the order of the top-level keys is part of what the report
  // promises.
  EXPECT_EQ(keys, (std::vector<std::string>{"schema_version", "purpose", "execution", "state_history", "safety",
                                            "source", "evidence", "catalog_identity", "catalog", "selection",
                                            "preview_evidence", "preview_evidence_identity", "limitations"}));
  const json::Value& history = *report.find("state_history");
  // Seven entries are the initial state and the six steps after it. This is an ASSERT because the
  // lines below index into the array.
  ASSERT_EQ(history.as_array()->size(), 7u);
  const char* states[] = {"created", "candidates_selected"};
  EXPECT_EQ(*(*history.as_array())[0].find("state")->as_string(), states[0]);
  EXPECT_EQ(*(*history.as_array())[4].find("state")->as_string(), states[1]);
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ((*history.as_array())[i].find("sequence")->as_u64().value(), i);
  const json::Value& execution = *report.find("execution");
  EXPECT_EQ(*execution.find("final_state")->as_string(), "completed");
  EXPECT_EQ(*execution.find("output_path")->as_string(), done->report_path);
  EXPECT_EQ(execution.find("maximum_job_report_bytes")->as_u64().value(), 64ull << 20);
  EXPECT_EQ(*report.find("source")->find("source_open_mode")->as_string(), "retained-read-only-handle");
  EXPECT_EQ(*report.find("source")->find("sha256")->as_string(), job.inputs.expected_sha256);
  EXPECT_EQ(*report.find("evidence")->find("stream_analysis")->find("sha256")->as_string(),
            job.inputs.expected_sha256);
  EXPECT_EQ(report.find("limitations")->as_array()->size(), 5u);

  const std::string catalog = json::to_compact_text(*report.find("catalog"));
  // The digest covers the compact text, not the indented text in the file, so the catalog is
  // written out again in that form before hashing. The recorded size is the length of the same
  // compact text.
  EXPECT_EQ(*report.find("catalog_identity")->find("sha256")->as_string(), common::sha256_hex(catalog));
  EXPECT_EQ(report.find("catalog_identity")->find("serialized_size_bytes")->as_u64().value(), catalog.size());
  const json::Value& entries = *report.find("preview_evidence")->find("entries");
  ASSERT_EQ(entries.as_array()->size(), 3u) << "first, middle and last of the one group";
  const std::string source_text = text_of(movie.bytes);
  for (const json::Value& e : *entries.as_array()) {
    const uint64_t from = e.find("source_offset")->as_u64().value();
    const uint64_t to = e.find("source_end_offset_exclusive")->as_u64().value();
    // The end offset is exclusive, so the length is to - from with nothing added.
    EXPECT_EQ(*e.find("exact_frame_sha256")->as_string(), common::sha256_hex(source_text.substr(from, to - from)));
  }

  // Poll points: every read of the scan, then each step's table entries in order.
  std::vector<LocalJobPhase> phases;
  // Collapses runs of the same phase: scan, scan, parsing becomes scan, parsing. The number of
  // calls per phase depends on source and step size, but the order of the phases doesn't. A phase
  // that came back later would show up as an extra entry.
  for (const Call& c : job.calls)
    if (phases.empty() || phases.back() != c.phase) phases.push_back(c.phase);
  EXPECT_EQ(phases, (std::vector<LocalJobPhase>{LocalJobPhase::combined_scan, LocalJobPhase::structure_parsing,
                                                LocalJobPhase::post_parse_hash, LocalJobPhase::cataloging,
                                                LocalJobPhase::preview_evidence, LocalJobPhase::final_source_hash,
                                                LocalJobPhase::publishing_report}));
  const uint64_t size = movie.bytes.size();
  // The first call comes after the first step has been read, so it already counts one full step,
  // or the whole source if that is smaller.
  EXPECT_EQ(job.calls.front().completed, std::min<uint64_t>(65'536, size));
  for (const Call& c : job.calls) {
    if (c.phase == LocalJobPhase::preview_evidence) {
      // Two forms are accepted: 0 of 16, and 3 of 3 once the three entries of this clip are done.
      // The total therefore changes within the phase.
      EXPECT_TRUE((c.completed == 0 && c.total == 16) || (c.completed == 3 && c.total == 3));
    } else if (c.phase != LocalJobPhase::combined_scan && c.phase != LocalJobPhase::post_parse_hash &&
               c.phase != LocalJobPhase::final_source_hash) {
      EXPECT_EQ(c.total, 1u);
    } else {
      // The phases that read the whole source count in bytes; those in the branch above count as a
      // single unit.
      EXPECT_EQ(c.total, size);
    }
  }
  EXPECT_EQ(job.calls.back().phase, LocalJobPhase::publishing_report);
}

// The same source under other ids: the reports differ only in the ids and the path.
TEST(video_diagnosis_job, SameSourceGivesTheSameReportUnderOtherIds) {
  const Bytes bytes = healthy_movie(4).bytes;
  Job first(bytes, "job-a", "op-a", "role-a");
  Job second(bytes, "job-b", "op-b", "role-b");
  // The bytes are equal, so the hash and size already set for the second job still fit. Sharing
  // the path keeps the source from adding a difference of its own.
  second.inputs.source_path = first.source;  // one source
  auto a = first.run();
  auto b = second.run();
  ASSERT_TRUE(a.ok() && b.ok());
  json::Value ra = parse_file(a->report_path);
  json::Value rb = parse_file(b->report_path);
  for (const char* key : {"operation_id", "job_id", "output_role", "output_path"}) {
    EXPECT_NE(*ra.find("execution")->find(key)->as_string(), *rb.find("execution")->find(key)->as_string());
    // Each key is first shown to differ and then blanked in both reports, so the comparison after
    // the loop covers everything else, byte for byte.
    ra.find("execution")->set(key, "");
    rb.find("execution")->set(key, "");
  }
  EXPECT_EQ(json::write_pretty(ra), json::write_pretty(rb));
}

// A real movie without BRAW completes with nothing found and every key in place.
TEST(video_diagnosis_job, MovieWithoutBrawCompletesEmpty) {
  Job job(load_gz_fixture("video_diagnosis/prores_no_braw.mov.gz"));
  auto done = job.run();
  ASSERT_TRUE(done.ok()) << done.error().text();
  const json::Value report = parse_file(done->report_path);
  const json::Value& assessment = *report.find("evidence")->find("assessment");
  EXPECT_EQ(*assessment.find("primary_category")->as_string(), "no_recoverable_braw_frames_detected");
  for (const char* key : {"valid_frame_count", "rejected_frame_candidate_count", "complete_picture_count",
                          "indexed_braw_video_sample_count"})
    EXPECT_EQ(assessment.find(key)->as_u64().value(), 0u) << key;
  EXPECT_EQ(report.find("catalog")->find("group_count")->as_u64().value(), 0u);
  EXPECT_TRUE(report.find("catalog")->find("groups")->as_array()->empty());
  EXPECT_TRUE(report.find("selection")->find("selected_group_ids")->as_array()->empty());
  EXPECT_EQ(report.find("preview_evidence")->find("entry_count")->as_u64().value(), 0u);
  EXPECT_TRUE(report.find("preview_evidence")->find("entries")->as_array()->empty());
  // The container is still parsed and listed; only the BRAW findings are empty.
  EXPECT_FALSE(report.find("evidence")->find("container")->find("atoms")->as_array()->empty());
  const json::Value& entropy = *report.find("evidence")->find("stream_analysis")->find("entropy");
  // One block that is as long as the source: the file fits in a single entropy block, so the
  // minimum covers all of it.
  EXPECT_EQ(entropy.find("block_count")->as_u64().value(), 1u);
  EXPECT_EQ(entropy.find("minimum")->find("bytes")->as_u64().value(), job.inputs.source_size);
}

// The single pass against a plain search: markers across every kind of step boundary, the
// entropy blocks of sources around whole MiB, and the per-marker limit.
TEST(video_diagnosis_job, CombinedScanFindsEveryMarkerOnceAndMeasuresBlocks) {
  struct Case {
    uint64_t size;
    uint64_t chunk;
  };
  const uint64_t MiB = 1'048'576;
  // These cover an empty source, whole blocks, a last block of only 5 bytes, steps larger than the
  // source, steps that aren't a divisor of the size, and steps shorter than a marker, where each
  // marker is spread over several reads.
  const std::vector<Case> cases = {{0, MiB},           {3 * MiB, MiB},     {3 * MiB + 5, 7 * MiB},
                                   {3 * MiB + 5, 8 * MiB}, {9 * MiB, 7 * MiB}, {20'000, 1},
                                   {20'000, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.size) + " chunk " + std::to_string(c.chunk));
    Bytes bytes = test_support::pattern_bytes(c.size, 7);
    // A marker ends exactly at a step's end, straddles it by 3, 2 or 1 bytes, or starts right
    // after it: one shift per boundary, the markers taking turns. Tiny steps: markers at
    // every alignment.
    const auto put = [&](uint64_t at, uint64_t k) {
      // Markers that would run past the end are left out, so the source keeps its exact size.
      if (at + 4 > bytes.size()) return;
      std::copy_n(k % 2 == 0 ? "bmdf" : "braw", 4, bytes.begin() + static_cast<ptrdiff_t>(at));
    };
    if (c.chunk >= 64) {
      // k % 5 slides the marker across the boundary. For k = 1 and a step of 1 MiB it starts at
      // 1'048'573, three bytes before the boundary and one after; k % 5 = 4 starts right on it,
      // and k % 5 = 0 ends there.
      for (uint64_t k = 1; k <= 10 && k * c.chunk < c.size; ++k) put(k * c.chunk - 4 + k % 5, k);
      // The same around the quarter-MiB pieces a step is worked through.
      for (uint64_t k = 1; k <= 9 && k * 262'144 + 8 < c.size; k += 2) put(k * 262'144 - 4 + k % 5, k / 2);
    } else {
      // 13 and 7 share no factor, so the twenty positions fall on every remainder modulo the
      // 7-byte step.
      for (uint64_t k = 0; k < 20; ++k) put(100 + 13 * k, k);
    }
    // The plain search decides what is there (the pattern may hold a marker by chance).
    std::vector<uint64_t> want_bmdf, want_braw;
    // Written as i + 4 <= size because size - 4 would wrap around for the empty source.
    for (uint64_t i = 0; i + 4 <= bytes.size(); ++i) {
      if (std::equal(bytes.begin() + i, bytes.begin() + i + 4, "bmdf")) want_bmdf.push_back(i);
      if (std::equal(bytes.begin() + i, bytes.begin() + i + 4, "braw")) want_braw.push_back(i);
    }
    const source::SpanSource src(bytes);
    uint64_t calls = 0;
    auto scan = recovery_job::combined_diagnosis_scan(src, bytes.size(), c.chunk, 1000, [&](uint64_t) {
      ++calls;
      return common::ok();
    });
    ASSERT_TRUE(scan.ok()) << scan.error().text();
    EXPECT_EQ(scan->bmdf.hits, want_bmdf);
    EXPECT_EQ(scan->braw.hits, want_braw);
    EXPECT_FALSE(scan->bmdf.limit_reached || scan->braw.limit_reached);
    // One call per step, rounded up: 9 MiB in steps of 7 MiB gives 2, 20'000 bytes in steps of 7
    // gives 2858, and an empty source gives none.
    EXPECT_EQ(calls, (c.size + c.chunk - 1) / c.chunk);
    EXPECT_EQ(scan->stream_analysis.sha256, common::sha256_hex(text_of(bytes)));
    EXPECT_EQ(scan->stream_analysis.bytes_read, c.size);

    const auto& e = scan->stream_analysis.entropy;
    EXPECT_EQ(e.block_size, MiB);
    // Blocks are 1 MiB whatever the step size, rounded up: 3 MiB + 5 bytes makes 4 blocks, the
    // last of 5 bytes.
    EXPECT_EQ(e.block_count, (c.size + MiB - 1) / MiB);
    double weighted = 0;
    std::optional<combined_scan::EntropyPoint> low, high;
    for (uint64_t at = 0; at < c.size; at += MiB) {
      const uint64_t n = std::min(MiB, c.size - at);
      std::array<uint64_t, 256> counts{};
      for (uint64_t i = at; i < at + n; ++i) ++counts[bytes[i]];
      const double h = combined_scan::block_entropy_bits_per_byte(counts, n);
      // Weighted by length, so a 5-byte tail hardly moves the mean.
      weighted += h * static_cast<double>(n);
      // The strict comparisons keep the earliest block on a tie. The scan must break ties the same
      // way, since the offsets are compared below.
      if (!low || h < low->bits_per_byte) low = combined_scan::EntropyPoint{at, n, h};
      if (!high || h > high->bits_per_byte) high = combined_scan::EntropyPoint{at, n, h};
    }
    // An empty source has no block, so there is no minimum to report and its mean is exactly zero.
    ASSERT_EQ(e.minimum.has_value(), c.size > 0);
    if (c.size > 0) {
      EXPECT_EQ(e.minimum->offset, low->offset);
      EXPECT_EQ(e.minimum->bytes, low->bytes);
      EXPECT_EQ(e.maximum->offset, high->offset);
      EXPECT_DOUBLE_EQ(e.weighted_mean_bits_per_byte, weighted / static_cast<double>(c.size));
    } else {
      EXPECT_EQ(e.weighted_mean_bits_per_byte, 0.0);
    }
  }
}

TEST(video_diagnosis_job, CombinedScanLimitsEachMarkerAlone) {
  Bytes bytes(4096, 0);
  for (uint64_t at : {10, 100, 200, 300, 400}) std::copy_n("bmdf", 4, bytes.begin() + at);
  for (uint64_t at : {50, 150}) std::copy_n("braw", 4, bytes.begin() + at);
  const source::SpanSource src(bytes);
  // With a limit of 2, the "bmdf" at 200 is the hit that sets the flag, and it isn't kept. "braw"
  // has exactly two hits and must be unaffected by the other marker's limit.
  auto scan = recovery_job::combined_diagnosis_scan(src, bytes.size(), 64, 2, [](uint64_t) { return common::ok(); });
  ASSERT_TRUE(scan.ok());
  EXPECT_EQ(scan->bmdf.hits, (std::vector<uint64_t>{10, 100}));
  EXPECT_TRUE(scan->bmdf.limit_reached);
  EXPECT_EQ(scan->braw.hits, (std::vector<uint64_t>{50, 150}));
  EXPECT_FALSE(scan->braw.limit_reached) << "a full list is not a limit until a further hit";

  // Gives an empty string if the scan is accepted, which then fails the comparison with the
  // expected message.
  const auto refused = [&](uint64_t chunk) {
    auto r = recovery_job::combined_diagnosis_scan(src, bytes.size(), chunk, 2, [](uint64_t) { return common::ok(); });
    return r.ok() ? std::string() : r.error().text();
  };
  EXPECT_EQ(refused(0), "chunk size must be greater than zero");
  // A four-byte marker can leave up to 3 bytes over from the step before, and UINT64_MAX - 2 plus
  // 3 wraps to 0.
  EXPECT_EQ(refused(UINT64_MAX - 2), "streaming scan buffer size overflow");
}

TEST(video_diagnosis_job, StateMachineMovesOnlyOneStepForward) {
  recovery_job::VideoDiagnosisV2StateMachine machine;
  const auto failed = machine.advance(VideoDiagnosisJobV2State::catalog_built);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().text(), "invalid video-diagnosis v2 job transition from Created to CatalogBuilt");
  // A refused transition leaves the history as it was, holding just the initial state.
  EXPECT_EQ(machine.history().size(), 1u);
  // The cast relies on the states being numbered consecutively from 0 in the order they are passed
  // through.
  for (uint8_t s = 1; s <= 6; ++s) ASSERT_TRUE(machine.advance(static_cast<VideoDiagnosisJobV2State>(s)).ok());
  EXPECT_EQ(machine.state(), VideoDiagnosisJobV2State::completed);
  ASSERT_EQ(machine.history().size(), 7u);
  EXPECT_EQ(machine.history()[6].sequence, 6u);
  const auto again = machine.advance(VideoDiagnosisJobV2State::completed);
  EXPECT_EQ(again.error().text(), "invalid video-diagnosis v2 job transition from Completed to Completed");
  EXPECT_EQ(machine.history().size(), 7u);
}

// The source changed, grown, cut or taken away at a poll point: the message of the check
// that sees it, no report and no temporary file.
TEST(video_diagnosis_job, ChangedSourceEndsTheWorkWithoutReport) {
  const Bytes bytes = healthy_movie().bytes;
  struct Case {
    const char* name;
    LocalJobPhase phase;  // the `nth` call of this phase (from 0) changes the source
    size_t nth;
    std::function<void(const std::string& path)> change;
    std::string message;
  };
  const uint64_t size = bytes.size();
  // Overwrites one byte near the end and keeps the length, so only a hash can notice it. Opening
  // with both in and out keeps the file from being emptied.
  const auto flip = [size](const std::string& path) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(size - 10));
    f.put('\x5a');
  };
  const auto grow = [](const std::string& path) { std::ofstream(path, std::ios::app | std::ios::binary) << "more"; };
  const auto shrink = [&](const std::string& path) { ASSERT_EQ(::truncate(path.c_str(), 100), 0); };
  const auto length_message = [&](const char* when, uint64_t now) {
    return std::string("source identity changed ") + when + ": retained handle length " + std::to_string(now) +
           " does not match the recorded " + std::to_string(size) + " bytes";
  };
  // The same cut is reported in three ways depending on its moment: as a plain read error in the
  // scan, as a hashing failure after parsing, and as a length mismatch at the final hash. Messages
  // ending in "SHA-256 " are only the start of the text, as the digests follow.
  const std::vector<Case> cases = {
      {"changed during the scan", LocalJobPhase::combined_scan, 0, flip,
       "source identity changed before or during the scan pass: SHA-256 "},
      {"cut during the scan", LocalJobPhase::combined_scan, 0, shrink, "unexpected EOF while reading"},
      {"changed before the post-parse hash", LocalJobPhase::structure_parsing, 1, flip,
       "source identity changed during structure parsing: SHA-256 "},
      {"grown before the post-parse hash", LocalJobPhase::structure_parsing, 1, grow,
       length_message("during structure parsing", size + 4)},
      {"cut before the post-parse hash", LocalJobPhase::structure_parsing, 1, shrink,
       "failed while hashing source: unexpected EOF while reading"},
      {"changed after the post-parse hash", LocalJobPhase::cataloging, 0, flip,
       "source identity changed during catalog or preview-evidence preparation: SHA-256 "},
      {"cut during the final hash", LocalJobPhase::final_source_hash, 0, shrink,
       length_message("during catalog or preview-evidence preparation", 100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Job job(bytes);
    // Small steps leave most of the source unread at the first scan call, so a change made there
    // still lies ahead of the reader.
    job.inputs.limits.chunk_size_bytes = 512;
    size_t seen = 0;
    job.on_call = [&](const Call& call, size_t) {
      // seen is counted only when the phase matches, because && stops early. With nth = 1 the
      // change happens at the second call of that phase, and just once.
      if (call.phase == c.phase && seen++ == c.nth) c.change(job.source);
      return common::ok();
    };
    auto done = job.run();
    ASSERT_FALSE(done.ok());
    EXPECT_NE(done.error().text().find(c.message), std::string::npos) << done.error().text();
    EXPECT_TRUE(job.outputs_listing().empty());
  }

  Job grown(bytes);
  // The source itself is intact; only the recorded size is one byte short. The length is compared
  // before the first read, so no call is recorded.
  grown.inputs.source_size = bytes.size() - 1;
  auto refused = grown.run();
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().text(), "source identity changed before the scan pass: retained handle length " +
                                           std::to_string(bytes.size()) + " does not match the recorded " +
                                           std::to_string(bytes.size() - 1) + " bytes");
  EXPECT_TRUE(grown.calls.empty());
}

// A pause or cancel found at a poll point ends the work with the hook's error.
TEST(video_diagnosis_job, HookErrorEndsTheWorkAtThatPoint) {
  Job job(healthy_movie().bytes);
  job.on_call = [](const Call& call, size_t) -> common::Status {
    if (call.phase == LocalJobPhase::preview_evidence) return common::Error("local job pause requested");
    return common::ok();
  };
  auto done = job.run();
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error().text(), "local job pause requested");
  // No call follows the failing one, so the job stops at the hook's error and does not go on to
  // the final hash or the publishing.
  EXPECT_EQ(job.calls.back().phase, LocalJobPhase::preview_evidence);
  EXPECT_TRUE(job.outputs_listing().empty());
}

// The report's name taken before the work or while it runs: refused, the file untouched.
TEST(video_diagnosis_job, ExistingReportIsNeverReplaced) {
  for (bool during : {false, true}) {
    SCOPED_TRACE(during ? "taken during the work" : "taken before");
    Job job(healthy_movie(3).bytes);
    const std::string taken = job.outputs + "/" + job.report_name();
    if (!during) test_support::ScratchDir::write_at(taken, "theirs");
    job.on_call = [&](const Call& call, size_t) {
      // By this call the check at the start has already passed, so the refusal has to come from
      // the publishing step itself.
      if (during && call.phase == LocalJobPhase::publishing_report) test_support::ScratchDir::write_at(taken, "theirs");
      return common::ok();
    };
    auto done = job.run();
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(done.error().text(), "refusing to overwrite existing video diagnosis job report: " +
                                       std::filesystem::canonical(taken).string());
    EXPECT_EQ(job.calls.empty(), !during) << "a name taken before is refused before any read";
    EXPECT_EQ(test_support::read_file(taken), "theirs");
    // The other file is the sole entry, so the refused job left no temporary file beside it.
    EXPECT_EQ(job.outputs_listing(), std::vector<std::string>{job.report_name()});
  }
}

// The ceiling counts every byte, the final line feed included; a report over it leaves the
// outputs empty.
TEST(video_diagnosis_job, ReportCeilingIsExact) {
  const Bytes bytes = healthy_movie(3).bytes;
  Job probe(bytes);
  auto full = probe.run();
  ASSERT_TRUE(full.ok());
  // The report records its own ceiling: one of as many digits as the report's size.
  const uint64_t probe_size = std::filesystem::file_size(full->report_path);
  // Swaps the digits of the old ceiling for those of the new one. A probe of 20'000 bytes holds
  // "67108864", 8 digits; a ceiling near its size takes 5, so the report shrinks to 19'997. This
  // holds as long as both sizes have the same number of digits.
  const uint64_t size = probe_size - std::to_string(64ull << 20).size() + std::to_string(probe_size).size();
  Job zero(bytes);
  zero.inputs.limits.maximum_job_report_bytes = 0;
  auto refused = zero.run();
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().text(), "video diagnosis job report maximum size must be greater than zero");
  EXPECT_TRUE(zero.calls.empty());
  EXPECT_TRUE(zero.outputs_listing().empty());

  for (uint64_t ceiling : {size - 1, size}) {
    // The ids are the same as the probe's: they are written into the report, and longer or shorter
    // ones would change its size.
    Job job(bytes, "job-a", "op-a", "role-a");
    job.inputs.limits.maximum_job_report_bytes = ceiling;
    auto done = job.run();
    ASSERT_EQ(done.ok(), ceiling == size);
    if (!done.ok()) {
      EXPECT_NE(done.error().text().find("exceeds authorized maximum of " + std::to_string(ceiling)),
                std::string::npos)
          << done.error().text();
      EXPECT_TRUE(job.outputs_listing().empty());
    } else {
      EXPECT_EQ(std::filesystem::file_size(done->report_path), ceiling);
    }
  }
}

// More "bmdf" markers than the ceiling could ever hold: refused right after the scan, before
// any candidate is built; the first limit still yields an inconclusive report.
TEST(video_diagnosis_job, MarkersPastTheLimitAndPastTheCeiling) {
  Bytes bytes = healthy_movie(3).bytes;
  // Fifty loose markers behind the movie; with those of the three frames the scan finds 53.
  for (int i = 0; i < 50; ++i) bytes.insert(bytes.end(), {'b', 'm', 'd', 'f', 0, 0, 0, 0});

  Job limited(bytes);
  limited.inputs.limits.maximum_candidates = 10;
  auto inconclusive = limited.run();
  ASSERT_TRUE(inconclusive.ok()) << inconclusive.error().text();
  EXPECT_EQ(inconclusive->report.evidence.diagnosis.primary_category, "inconclusive_scan_limit_reached");
  EXPECT_TRUE(inconclusive->report.evidence.assessment.candidate_limit_reached);
  EXPECT_EQ(inconclusive->report.evidence.frame_scan.candidates.size(), 10u);

  const uint64_t smallest = recovery_job::smallest_report_candidate_bytes();
  EXPECT_GT(smallest, 400u);
  Job refused(bytes);
  // One byte less than 53 of the smallest candidates need. If the smallest took 401 bytes, that
  // would be 21'252 against 21'253.
  refused.inputs.limits.maximum_job_report_bytes = 53 * smallest - 1;
  auto done = refused.run();
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error().text(), "diagnosis report cannot hold 53 frame candidates within its " +
                                        std::to_string(53 * smallest - 1) + "-byte ceiling");
  // The last call belongs to the scan, which shows that parsing never started.
  EXPECT_EQ(refused.calls.back().phase, LocalJobPhase::combined_scan);
  EXPECT_TRUE(refused.outputs_listing().empty());
}

// The smallest candidate really is what one more all-null candidate adds to the report.
TEST(video_diagnosis_job, SmallestCandidateIsMeasuredAtItsIndentation) {
  std::string text;
  recovery_job::VideoDiagnosisJobV2Report report;
  const auto size_with = [&](size_t n) {
    report.evidence.frame_scan.candidates.assign(n, braw::FrameCandidate{});
    uint64_t bytes = 0;
    // Only the sizes of the pieces are added up, as the text itself isn't needed.
    json::PrettyWriter w([&](std::string_view piece) {
      bytes += piece.size();
      return common::ok();
    });
    EXPECT_TRUE(recovery_job::write_report(w, report).ok());
    EXPECT_TRUE(w.finish().ok());
    return bytes;
  };
  // Compares three with two, not one with none: the first candidate also opens up the empty list
  // and has no comma before it. From two to three, the difference is one candidate with its
  // separator and indentation.
  EXPECT_EQ(size_with(3) - size_with(2), recovery_job::smallest_report_candidate_bytes());
}

TEST(run_output, RootAndReportNames) {
  test_support::ScratchDir dir;
  const std::string folder = (dir.path() / "out").string();
  std::filesystem::create_directory(folder);
  // Opening through a link shows that the root keeps the resolved folder, so later paths don't
  // depend on where the link points.
  std::filesystem::create_directory_symlink(folder, dir.path() / "link");
  auto root = run_output::RunOutputRoot::open_existing((dir.path() / "link").string());
  ASSERT_TRUE(root.ok());
  EXPECT_EQ(root->path(), std::filesystem::canonical(folder).string());
  auto path = root->report_path("a", "b", "c", "run report");
  ASSERT_TRUE(path.ok());
  EXPECT_EQ(*path, root->path() + "/recovery-run-a-b-c.json");
  EXPECT_EQ(*root->artifact_path("a", "b", "c", ".frames.bin", "frame pack"),
            root->path() + "/recovery-run-a-b-c.frames.bin");
  // The same ids gave a path a moment ago; now that the file exists they are refused, so the check
  // looks at the disk on each call.
  test_support::ScratchDir::write_at(*path, "x");
  EXPECT_EQ(root->report_path("a", "b", "c", "run report").error().text(),
            "refusing to overwrite existing run report: " + *path);
  // The ids become part of a file name, so one with a path separator and one that is just ".." are
  // both refused.
  EXPECT_FALSE(root->report_path("a/..", "b", "c", "run report").ok());
  EXPECT_FALSE(root->report_path("a", "..", "c", "run report").ok());

  const std::string file = dir.write("plain", std::string("x"));
  // A plain file resolves without trouble, so this error comes from the directory check and not
  // from resolving the path, as it does for the missing folder below.
  EXPECT_EQ(run_output::RunOutputRoot::open_existing(file).error().text(),
            "output root must be an existing directory: " + std::filesystem::canonical(file).string());
  auto missing = run_output::RunOutputRoot::open_existing((dir.path() / "none").string());
  ASSERT_FALSE(missing.ok());
  // The system's error number is kept beside the text, so a caller can tell a missing folder from
  // other failures.
  EXPECT_EQ(missing.error().os_error, ENOENT);
  EXPECT_NE(missing.error().text().find("cannot resolve output directory"), std::string::npos);
}

}  // namespace video_diagnosis_job_cases
}  // namespace
