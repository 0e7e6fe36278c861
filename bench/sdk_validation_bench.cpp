// The SDK validation run on a synthesized BRAW of 4 GiB, warm. Targets, measured in this run:
//  - the structural preflight with the two hashes of the file (at the start and at the end of
//    the run) takes at most 2.5 x `openssl dgst -sha256` of the file;
//  - the validator contract costs at most 10 ms per frame over starting, draining and reaping
//    the same validator double directly (the end is seen through the pidfd, not a poll);
//  - the whole run's peak resident size grows by at most 32 MiB + the two output caps, with a
//    synthesis report of a million per-frame entries.
//
//   sdk_validation_bench [GiB, default 4] [folder, default /var/tmp]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/json_stream.h"
#include "common/sha256.h"
#include "engine/runs/recovery_sdk_validate.h"
#include "engine/sources/analysis.h"
#include "platform/child_process.h"
#include "support/braw_builder.h"
#include "support/limit_check.h"
#include "support/movie_builder.h"
#include "support/resident.h"
#include "support/run_program.h"
#include "build_paths.h"

namespace {

namespace fs = std::filesystem;
namespace rsv = recovery_sdk_validate;
namespace mb = movie_builder;

// If both hashes ran at openssl's speed they alone would give a ratio of 2.0, which leaves half of
// one openssl pass for the structural check between them.
constexpr double kPreflightLimit = 2.5;
constexpr double kOverheadLimitMs = 10.0;
constexpr uint64_t kMemoryLimitBytes = (32ull << 20) + rsv::kHelperOutputCapBytes + rsv::kHelperErrorCapBytes;
// Each round divides its time by these 40 starts, which evens out the jitter of a single process
// start. With three rounds, the validator double is started 120 times each way.
constexpr int kContractRuns = 40;

using bench_support::seconds_since;

// Status 2 keeps a bench that could not run apart from a missed target, which main returns as 1.
// Since it never returns, callers go straight on to use the value they have just checked.
[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::exit(2);
}

// A movie of `frames` equal frames of about 4 MiB, written piece by piece, as braw_movie lays
// one out (ftyp, wide, a 64-bit mdat of the frames, then moov with one BRAW track).
void write_movie(const std::string& path, uint64_t frames) {
  // The 8 x 4 slices cover the picture exactly: 512 / 8 = 64 pixels wide and 256 / 4 = 64 high. At
  // 131,072 bytes each, the 32 slices make up the 4 MiB that dominates the frame's size.
  braw_builder::FrameSpec spec;
  spec.picture.slice_columns = 8;
  spec.picture.slice_rows = 4;
  spec.picture.width = 512;
  spec.picture.height = 256;
  spec.picture.slice_height = 64;
  spec.picture.slice_bytes = 131'072;
  const std::vector<uint8_t> frame = braw_builder::build_frame(spec).bytes;
  mb::Bytes head = mb::join({braw_builder::ftyp_atom("qt  ", {"qt  "}), braw_builder::qt_atom("wide")});
  const uint64_t payload = frames * frame.size();
  // An atom's size counts its own header, and the 64-bit form of that header takes 16 bytes, hence
  // 16 + payload.
  const mb::Bytes mdat = braw_builder::mdat_header(16 + payload, true);
  head.insert(head.end(), mdat.begin(), mdat.end());
  mb::ChunkLayout layout;
  layout.wide_offsets = true;
  layout.constant_size = static_cast<uint32_t>(frame.size());
  for (uint64_t k = 0; k < frames; ++k) {
    // By now head ends with the mdat header, so head.size() is the file offset of frame 0 and
    // frame k lies k frame sizes behind it. Anything added to head after this loop would make
    // every offset wrong. A larger GiB argument puts offsets past 32 bits.
    layout.chunk_offsets.push_back(head.size() + k * frame.size());
    layout.samples_per_chunk.push_back(1);
  }
  mb::TrackSpec video;
  video.tables = mb::chunk_tables(layout);
  video.media_header = mb::mdhd(25, frames);
  // The moov is written behind the frames, so its own length, which grows with the number of
  // chunks, does not shift the offsets it records.
  const mb::Bytes moov = mb::movie_atom({mb::track(video)});
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
  // The same frame is written again and again, so memory holds one frame of about 4 MiB however
  // large the movie is.
  for (uint64_t k = 0; k < frames; ++k)
    out.write(reinterpret_cast<const char*>(frame.data()), static_cast<std::streamsize>(frame.size()));
  out.write(reinterpret_cast<const char*>(moov.data()), static_cast<std::streamsize>(moov.size()));
  if (!out) die("cannot write " + path);
}

// The synthesis run report of the movie, with `entries` per-frame entries streamed in.
void write_report(const std::string& path, const std::string& movie, uint64_t size, const std::string& sha256,
                  uint64_t frames, uint64_t entries) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // The sink passes each piece straight to the file and reports success every time. A failed write
  // stays recorded in the stream and is caught by the check after finish().
  json::PrettyWriter w([&](std::string_view piece) -> common::Status {
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    return common::ok();
  });
  w.begin_object();
  // The comma operator runs its left side first, so each key is written before its value.
  w.key("schema_version"), w.unsigned_integer(1);
  w.key("execution"), w.begin_object();
  w.key("operation"), w.string("synthesize_video_only_v1");
  w.key("operations_executed"), w.unsigned_integer(1);
  w.end_object();
  w.key("safety"), w.begin_object();
  for (const char* k : {"audio_track_omitted", "recording_identity_neutralized", "final_input_hashes_recomputed"})
    w.key(k), w.boolean(true);
  w.key("input_writes_performed"), w.boolean(false);
  w.end_object();
  w.key("synthesis"), w.begin_object();
  w.key("output"), w.string(movie);
  w.key("output_bytes"), w.unsigned_integer(size);
  w.key("output_sha256"), w.string(sha256);
  w.key("video_frames"), w.unsigned_integer(frames);
  w.key("audio_chunks"), w.unsigned_integer(0);
  w.key("audio_samples"), w.unsigned_integer(0);
  w.key("segments"), w.begin_array();
  // These entries give the report its bulk and do not describe the movie: main asks for a million
  // of them for about a thousand frames, the offsets step by 4 MiB (entry 3 has 12,582,912), and
  // each repeats the digest of the whole movie.
  for (uint64_t k = 0; k < entries; ++k) {
    w.begin_object();
    w.key("frame_index"), w.unsigned_integer(k);
    w.key("source_offset"), w.unsigned_integer(k * 4'194'304);
    w.key("sha256"), w.string(sha256);
    w.end_object();
  }
  w.end_array();
  w.key("slice_damage"), w.begin_array(), w.end_array();
  w.end_object();
  w.key("post_validation"), w.begin_object();
  w.key("complete_atom_tree"), w.boolean(true);
  w.key("audio_track_count"), w.unsigned_integer(0);
  w.key("index_and_validated_candidates_exactly_agree"), w.boolean(true);
  w.key("playable_container_structurally_supported"), w.boolean(true);
  w.key("official_sdk_decode_attempted"), w.boolean(false);
  w.end_object();
  w.end_object();
  // A stream that failed earlier refuses the newline too, so this one test covers all the writes
  // above as well as an unfinished JSON document.
  if (!w.finish().ok() || !(out << "\n")) die("cannot write " + path);
}

// Only the frame count is filled in here; {clip} and {frame} go into the file literally. The
// version 5.1 and the frame count are the same values main passes to the contract call. The
// resource size is 512 x 256 x 3 = 393,216 bytes.
std::string answer(uint64_t frames) {
  return "{\"schema_version\": 7, \"clip\": \"{clip}\", \"compiled_header_sdk_version\": \"5.1\", "
         "\"runtime_sdk_version\": \"5.1\", \"clip_frame_count\": " +
         std::to_string(frames) +
         ", \"reference_frame\": {frame}, \"clip_width\": 512, \"clip_height\": 256, \"clip_frame_rate\": 25, "
         "\"api_result\": \"0x00000000\", \"failure_stage\": null, \"decoded\": true, \"processed\": true, "
         "\"processed_width\": 512, \"processed_height\": 256, \"processed_resource_size\": 393216, "
         "\"processed_fnv1a64\": \"0x01\", \"output_ppm\": null, \"output_written\": false}\n";
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t gib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 4;
  const fs::path folder = fs::path(argc > 2 ? argv[2] : "/var/tmp") / ("sdk-validation-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string movie = (folder / "clip.braw").string();
  const std::string report = (folder / "synthesis.json").string();
  const std::string out_root = (folder / "out").string();
  fs::create_directory(out_root);
  const std::string helper = DOVRIN_SDK_HELPER_DOUBLE;

  // The sum is 4,194,656 bytes, so 4 GiB gives 4,294,967,296 / 4,194,656 = 1,023 whole frames. It
  // only chooses the frame count; the exact size is read from the finished file below.
  const uint64_t frame_bytes = 32 + 128 + 32 * 4 + 32 * 131'072 + 64;  // about 4 MiB
  const uint64_t frames = (gib << 30) / frame_bytes;
  write_movie(movie, frames);
  const uint64_t size = fs::file_size(movie);
  std::printf("movie: %llu frames, %.2f GiB\n", static_cast<unsigned long long>(frames), size / double(1ull << 30));

  // Warm the file, then openssl against the preflight with its two hashes, best of two each.
  const auto digest = bench_support::run_program({"/usr/bin/openssl", "dgst", "-sha256", "-r", movie});
  if (!digest) die("openssl failed");
  // With -r, openssl prints the 64 hex digits first and the file name after them.
  const std::string sha256 = digest->substr(0, 64);
  double tool = 1e300, ours = 1e300;
  const source::FileSource held = source::FileSource::open(movie).value();
  for (int i = 0; i < 2; ++i) {
    auto start = std::chrono::steady_clock::now();
    if (!bench_support::run_program({"/usr/bin/openssl", "dgst", "-sha256", "-r", movie})) die("openssl failed");
    tool = std::min(tool, seconds_since(start));
    start = std::chrono::steady_clock::now();
    // Comparing with openssl's digest shows that both sides hashed the same bytes, so the two
    // times measure equal work. The hash is repeated after the structural check because the run
    // being modelled hashes the file at its start and at its end.
    if (analysis::sha256(held).value() != sha256) die("digests differ");
    const auto preflight = rsv::validate_structure(held, frames);
    if (!preflight.ok()) die(preflight.error().text());
    if (analysis::sha256(held).value() != sha256) die("digests differ");
    ours = std::min(ours, seconds_since(start));
  }
  const double preflight_ratio = ours / tool;
  std::printf("openssl dgst            %8.3f s\npreflight + 2 hashes    %8.3f s   ratio %.2f (limit %.1f)\n", tool, ours,
              preflight_ratio, kPreflightLimit);

  // The contract against starting, draining and reaping the same double directly.
  std::ofstream(movie + ".scenario") << "print " << (folder / "answer.json").string() << "\n";
  // The temporary stream closes at the end of its statement, so the answer is complete on disk
  // before the first child starts.
  std::ofstream(folder / "answer.json") << answer(frames);
  // Opened once and used by both loops, so opening the program weighs on neither time.
  const source::FileSource program = source::FileSource::open(helper).value();
  double direct = 1e300, contract = 1e300;
  for (int round = 0; round < 3; ++round) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kContractRuns; ++i) {
      platform::ChildLaunch launch;
      launch.executable = program.descriptor();
      launch.arguments = {helper, "--clip", movie, "--reference-frame", "0"};
      launch.environment = platform::currentEnvironment();
      platform::Child child = platform::launchChild(launch).value();
      (void)platform::drainChild(child, 1 << 20);
      // The output is drained before the reap, because a child blocked on a full pipe would never
      // exit.
      if (!platform::reapChild(child.pidfd.get()).ok()) die("reap failed");
    }
    direct = std::min(direct, seconds_since(start) / kContractRuns);
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < kContractRuns; ++i) {
      const auto r = rsv::run_sdk_helper_contract({program.descriptor(), helper}, movie, 0, "5.1", frames, std::nullopt);
      if (!r.ok()) die(r.error().text());
    }
    contract = std::min(contract, seconds_since(start) / kContractRuns);
  }
  // Both times are seconds per start, so 0.003 direct and 0.005 through the contract would give an
  // overhead of 2 ms.
  const double overhead_ms = (contract - direct) * 1000;
  std::printf("direct start and reap   %8.3f ms\ncontract per frame      %8.3f ms   overhead %.3f ms (limit %.0f)\n",
              direct * 1000, contract * 1000, overhead_ms, kOverheadLimitMs);

  // The whole run with a synthesis report of a million per-frame entries.
  write_report(report, movie, size, sha256, frames, 1'000'000);
  std::printf("synthesis report: %.1f MiB\n", fs::file_size(report) / double(1 << 20));
  rsv::SdkValidationRequest request;
  request.synthesized_braw = movie;
  request.synthesis_report = report;
  request.sdk_helper = helper;
  request.job_id = "bench";
  request.operation_id = "v";
  request.output_role = "sdk";
  // Size and digest are the same values that were written into the report, so request, report and
  // movie agree.
  request.source_size_bytes = size;
  request.source_sha256 = sha256;
  // Hashed in a child process, so neither file is read into this one ahead of the memory
  // measurement.
  request.synthesis_report_sha256 = bench_support::run_program({"/usr/bin/openssl", "dgst", "-sha256", "-r", report})->substr(0, 64);
  request.sdk_helper_sha256 = bench_support::run_program({"/usr/bin/openssl", "dgst", "-sha256", "-r", helper})->substr(0, 64);
  const auto root = run_output::RunOutputRoot::open_existing(out_root).value();
  // The current size is read first, then the peak is reset. Without the reset, VmHWM would still
  // hold the highest point of the earlier measurements and growth would include it.
  const uint64_t before = bench_support::status_bytes("VmRSS");
  if (!bench_support::reset_peak_resident()) die("cannot reset the peak resident size");
  auto start = std::chrono::steady_clock::now();
  const auto run = rsv::execute_sdk_validation(request, root);
  const double run_seconds = seconds_since(start);
  if (!run.ok()) die(run.error().text());
  // The peak since the reset less the size before the run: 20 MiB before and a peak of 50 MiB
  // count as 30 MiB.
  const uint64_t growth = bench_support::status_bytes("VmHWM") - before;
  std::printf("whole run               %8.3f s   peak growth %.1f MiB (limit %.1f MiB), passed %s\n", run_seconds,
              growth / double(1 << 20), kMemoryLimitBytes / double(1 << 20), run->report.passed ? "true" : "false");

  fs::remove_all(folder);
  // All three targets must hold, and a value exactly at its limit still passes.
  const bool ok = preflight_ratio <= kPreflightLimit && overhead_ms <= kOverheadLimitMs && growth <= kMemoryLimitBytes;
  std::printf("%s\n", ok ? "PASS" : "FAIL");
  return ok ? 0 : 1;
}
