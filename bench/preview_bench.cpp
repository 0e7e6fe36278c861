// The watermarked preview of 12 frames, each a 4096 x 2160 picture that the validator's double
// copies into place. Targets, measured in this run:
//  - the command takes at most 1.5 x ImageMagick `convert X.ppm -sample 960x506 png24:Y.png`
//    run 12 times on the same picture;
//  - its peak resident size grows by at most one picture + 16 MiB (the pixels are scaled where
//    they were read, not copied).
//
//   preview_bench [folder, default /var/tmp]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/json.h"
#include "common/sha256.h"
#include "engine/cli/render_watermarked_preview_command.h"
#include "engine/runs/recovery_sdk_validate.h"
#include "engine/sources/analysis.h"
#include "support/limit_check.h"
#include "support/resident.h"
#include "support/run_program.h"
#include "build_paths.h"

namespace {

namespace fs = std::filesystem;
namespace rsv = recovery_sdk_validate;

constexpr double kTimeLimit = 1.5;
constexpr uint64_t kWidth = 4096, kHeight = 2160, kFrames = 12;

using bench_support::seconds_since;

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::exit(2);
}

void write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) die("cannot write " + path);
}

std::string sha256_of(const std::string& path) {
  return analysis::sha256(source::FileSource::open(path).value()).value();
}

// A picture with detail everywhere, so that neither encoder gets an easy ride.
std::string picture() {
  std::string out = "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
  const size_t header = out.size();
  out.resize(header + kWidth * kHeight * 3);
  for (uint64_t y = 0; y < kHeight; ++y)
    for (uint64_t x = 0; x < kWidth; ++x) {
      char* p = out.data() + header + (y * kWidth + x) * 3;
      p[0] = static_cast<char>(x ^ y);
      p[1] = static_cast<char>((x * 3 + y) >> 2);
      p[2] = static_cast<char>((x * y) >> 5);
    }
  return out;
}

std::string answer() {
  return "{\"schema_version\": 7, \"clip\": \"{clip}\", \"compiled_header_sdk_version\": \"5.1\", "
         "\"runtime_sdk_version\": \"5.1\", \"clip_frame_count\": 12, \"reference_frame\": {frame}, "
         "\"clip_width\": 4096, \"clip_height\": 2160, \"clip_frame_rate\": 25, \"api_result\": \"0x00000000\", "
         "\"failure_stage\": null, \"decoded\": true, \"processed\": true, \"processed_width\": 4096, "
         "\"processed_height\": 2160, \"processed_resource_size\": 26542080, \"processed_fnv1a64\": \"0x01\", "
         "\"output_ppm\": \"{ppm}\", \"output_written\": true}\n";
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = fs::path(argc > 1 ? argv[1] : "/var/tmp") / ("preview-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string helper = DOVRIN_SDK_HELPER_DOUBLE;
  const std::string ppm = (folder / "X.ppm").string();
  write(ppm, picture());
  const uint64_t ppm_bytes = fs::file_size(ppm);

  // The chain the preview is bound to: any BRAW bytes (the double does not read them), its
  // synthesis run report and an SDK validation report naming all three inputs.
  const std::string braw = (folder / "clip.braw").string();
  write(braw, std::string(1 << 20, 'b'));
  const std::string synthesis = (folder / "synthesis.json").string();
  json::Value report = json::parse(R"({"schema_version": 1, "execution": {"operation": "synthesize_video_only_v1",
    "group_id": 1, "operations_executed": 1}, "safety": {"audio_track_omitted": true,
    "recording_identity_neutralized": true, "final_input_hashes_recomputed": true, "input_writes_performed": false},
    "synthesis": {"output": "", "output_bytes": 0, "output_sha256": "", "video_frames": 12, "audio_chunks": 0,
    "audio_samples": 0}, "post_validation": {"complete_atom_tree": true, "audio_track_count": 0,
    "index_and_validated_candidates_exactly_agree": true, "playable_container_structurally_supported": true}})")
                           .value();
  json::Value* output = report.find("synthesis");
  output->set("output", braw);
  output->set("output_bytes", fs::file_size(braw));
  output->set("output_sha256", sha256_of(braw));
  write(synthesis, json::write_pretty(report));
  rsv::SdkValidationRunReport sdk;
  sdk.execution.operation = std::string(rsv::kOperation);
  sdk.execution.expected_sdk_version = "5.1";
  sdk.execution.operations_executed = 1;
  sdk.source = rsv::artifact(braw, fs::file_size(braw), sha256_of(braw), rsv::kRetainedHandle);
  sdk.synthesis_report = rsv::artifact(synthesis, fs::file_size(synthesis), sha256_of(synthesis), rsv::kReadOnly);
  sdk.sdk_helper = rsv::artifact(helper, fs::file_size(helper), sha256_of(helper), rsv::kRetainedHandle);
  sdk.structural_preflight = {true, kFrames, 0, kFrames, true};
  rsv::SdkHelperFrameResult frame;
  frame.compiled_header_sdk_version = frame.runtime_sdk_version = "5.1";
  frame.decoded = frame.processed = true;
  sdk.frame_results = {frame};
  sdk.passed = true;
  const std::string sdk_path = (folder / "sdk.json").string();
  write(sdk_path, json::write_pretty(json::to_json(sdk)));
  write((folder / "answer.json").string(), answer());
  write(braw + ".scenario", "copy " + ppm + "\nprint " + (folder / "answer.json").string() + "\n");

  // ImageMagick, 12 times on the same picture; warm first.
  const std::string png = (folder / "Y.png").string();
  const std::vector<std::string> convert = {"convert", ppm, "-sample", "960x506", "png24:" + png};
  if (!bench_support::run_timed(convert)) die("convert failed (is ImageMagick installed?)");
  double tool = 1e300, ours = 1e300;
  uint64_t growth = 0;
  for (int round = 0; round < 2; ++round) {
    auto start = std::chrono::steady_clock::now();
    for (uint64_t i = 0; i < kFrames; ++i)
      if (!bench_support::run_timed(convert)) die("convert failed");
    tool = std::min(tool, seconds_since(start));

    const std::string preview = (folder / ("PREVIEW-" + std::to_string(round))).string();
    cli::RenderWatermarkedPreviewArgs args{braw, synthesis, sdk_path, helper, preview, kFrames, 268'435'456, true,
                                           cli::OutputFormat::json};
    const uint64_t before = bench_support::status_bytes("VmRSS");
    if (!bench_support::reset_peak_resident()) die("cannot reset the peak resident size");
    start = std::chrono::steady_clock::now();
    std::string out;
    const common::Status s = cli::render_watermarked_preview_command(args, out);
    ours = std::min(ours, seconds_since(start));
    if (!s.ok()) die(s.error().text());
    // A later round may find the memory of the first still resident: its peak can then lie a
    // little under the size read before it, which is no growth at all.
    const uint64_t peak = bench_support::status_bytes("VmHWM");
    growth = std::max(growth, peak > before ? peak - before : 0);
  }
  const double ratio = ours / tool;
  const uint64_t memory_limit = ppm_bytes + (16ull << 20);
  std::printf("convert x 12            %8.3f s\npreview of 12 frames    %8.3f s   ratio %.2f (limit %.1f)\n", tool, ours,
              ratio, kTimeLimit);
  std::printf("peak growth             %8.1f MiB (limit %.1f MiB: one picture + 16 MiB)\n", growth / double(1 << 20),
              memory_limit / double(1 << 20));
  fs::remove_all(folder);
  const bool ok = ratio <= kTimeLimit && growth <= memory_limit;
  std::printf("%s\n", ok ? "PASS" : "FAIL");
  return ok ? 0 : 1;
}
