// `dovrin execute-synthesis` as the application runs it, on an extraction of the size a card
// gives: a frame pack of 2,000 frames of pseudo-random slice data (4 GiB by default), its
// extraction run report, and a small healthy profile of the same geometry, warm, in /dev/shm by
// default.
//
//   - time: at most 5.0 x (`cp` of the pack + `openssl dgst -sha256` of the pack), measured in
//     the same run: the run hashes the pack and the profile, the core scans the pack, maps its
//     slices and copies it while hashing what it writes, the pack is hashed again and the output
//     scanned again;
//   - memory: the engine's peak resident size at most 96 MiB + 256 bytes per frame + 1 byte per
//     slice of every frame (the synthesis bench's bound), whatever the report's size: the
//     report is streamed.
//
// Each timed program runs twice, in turn with the one it is compared with; the best time counts.
// Prints the figures; exit status 1 on a miss, 2 when the bench cannot run.
//
//   synthesis_run_bench [pack MiB, default 4096] [frames, default 2000] [folder, default /dev/shm]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/sha256.h"
#include "support/device_pass.h"
#include "support/run_program.h"
#include "support/synthesis_inputs.h"
#include "build_paths.h"

namespace {

namespace si = synthesis_inputs;

constexpr double kTimeRatioLimit = 5.0;
constexpr uint64_t kMemoryBaseBytes = 96ull << 20;
constexpr uint64_t kMemoryBytesPerFrame = 256;
constexpr int kRuns = 2;

struct Files {
  std::filesystem::path folder;
  std::string tag;
  std::filesystem::path out() const { return folder / ("synthesis-run-bench-" + tag + "-out"); }
  std::string path(const std::string& name) const {
    return (folder / ("synthesis-run-bench-" + tag + "-" + name)).string();
  }
  ~Files() {
    for (const char* name : {"pack.frames.bin", "profile.braw", "manifest.json", "copy.bin"})
      std::filesystem::remove(path(name));
    std::filesystem::remove_all(out());
  }
};

// The extraction run report of the pack, in the form execute-extraction writes.
std::string manifest_text(const std::string& pack, uint64_t size, const std::string& sha256, uint64_t frames) {
  const std::string n = std::to_string(size);
  return R"({"schema_version": 1, "execution": {"operation": "extract_validated_group_v1", "operations_executed": 1},
  "safety": {"every_frame_structurally_revalidated": true, "adjacent_validated_overlap_count": 0,
    "final_source_sha256_match": true, "source_writes_performed": false, "recovered_playable_media_created": false},
  "selected_group": {"group_id": 2, "frame_count": )" +
         std::to_string(frames) + R"(, "width": 4096, "height": 2160, "exact_frame_bytes": )" + n + R"(},
  "output": {"path": ")" + pack + R"(", "format": "concatenated_exact_braw_frame_samples_v1_not_playable_braw",
    "size_bytes": )" + n + R"(, "sha256": ")" + sha256 + R"("}}
)";
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 4096;
  const uint64_t frames = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 2000;
  const std::filesystem::path folder = argc > 3 ? std::filesystem::path(argv[3])
                                       : std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                              : std::filesystem::temp_directory_path();
  if (mib == 0 || frames == 0 || mib * 1048576 / frames / si::kSlices < 64) {
    std::fprintf(stderr, "the pack is too small for that many frames\n");
    return 2;
  }
  Files files{folder, std::to_string(::getpid())};
  std::string pack_sha, profile_sha;
  const std::string pack = files.path("pack.frames.bin");
  if (!si::write_pack(pack, mib << 20, frames, &pack_sha) ||
      !si::write_template(files.path("profile.braw"), &profile_sha)) {
    std::fprintf(stderr, "cannot write the inputs in %s\n", folder.c_str());
    return 2;
  }
  const uint64_t size = std::filesystem::file_size(pack);
  const std::string manifest = manifest_text(std::filesystem::canonical(pack).string(), size, pack_sha, frames);
  std::FILE* m = std::fopen(files.path("manifest.json").c_str(), "wbx");
  if (!m || std::fwrite(manifest.data(), 1, manifest.size(), m) != manifest.size() || std::fclose(m) != 0) {
    std::fprintf(stderr, "cannot write the manifest\n");
    return 2;
  }
  bench_support::warm(pack);

  double baseline = 0, run_seconds = 0;
  uint64_t peak = 0, report_bytes = 0;
  for (int round = 0; round < kRuns; ++round) {
    const auto cp = bench_support::run_timed({"/bin/cp", pack, files.path("copy.bin")});
    std::filesystem::remove(files.path("copy.bin"));
    const auto sha = bench_support::openssl_sha256(pack);
    if (!cp || !sha) {
      std::fprintf(stderr, "cp or openssl failed\n");
      return 2;
    }
    baseline = round == 0 ? cp->seconds + sha->seconds : std::min(baseline, cp->seconds + sha->seconds);

    std::filesystem::remove_all(files.out());
    std::filesystem::create_directory(files.out());
    const auto run = bench_support::run_timed(
        {DOVRIN_BINARY, "execute-synthesis", pack, files.path("manifest.json"), files.path("profile.braw"),
         files.out().string(), "--expected-group-id", "2", "--job-id", "j", "--operation-id", "s", "--output-role",
         "braw", "--extraction-manifest-sha256", common::sha256_hex(manifest), "--healthy-profile-sha256",
         profile_sha, "--acknowledge-video-only-output", "--format", "json"});
    if (!run) {
      std::fprintf(stderr, "execute-synthesis failed\n");
      return 2;
    }
    run_seconds = round == 0 ? run->seconds : std::min(run_seconds, run->seconds);
    peak = std::max(peak, run->peak_resident_bytes);
    report_bytes = run->output_bytes;
  }

  const uint64_t limit = kMemoryBaseBytes + kMemoryBytesPerFrame * frames + si::kSlices * frames;
  const double ratio = run_seconds / baseline;
  const bool time_ok = ratio <= kTimeRatioLimit;
  const bool memory_ok = peak <= limit;
  std::printf("pack %.2f GiB, %llu frames of %llu slices, report %.1f MiB\n", size / 1073741824.0,
              static_cast<unsigned long long>(frames), static_cast<unsigned long long>(si::kSlices),
              report_bytes / 1048576.0);
  std::printf("execute-synthesis: %.2f s against cp + openssl %.2f s: %.2f x, limit %.1f x: %s\n", run_seconds,
              baseline, ratio, kTimeRatioLimit, time_ok ? "met" : "MISSED");
  std::printf("execute-synthesis: peak resident %.1f MiB, limit %.1f MiB: %s\n", peak / 1048576.0,
              limit / 1048576.0, memory_ok ? "met" : "MISSED");
  return time_ok && memory_ok ? 0 : 1;
}
