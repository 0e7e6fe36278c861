// One long recording through the whole recovery road, as the helper and the application run it:
// a generated card holding one recording of N frames (216,000 by default, an hour at 60 fps,
// and 50,000 for the slope), attached to a read-only loop device, scanned and catalogued
// (set-up, not measured), then the measured steps:
//
//   extract-device-group  the group from the loop device into a frame pack and its report
//   execute-extraction    the same group, from the card image and its diagnosis job's report
//   execute-synthesis     a video-only BRAW from the frame pack, its report as the manifest
//   helper report read    the helper's streaming read and acceptance of that report
//
// Targets, for every step and every N:
//   - time at most 1.3 x (`dd` of the group's byte range from the loop device + `openssl dgst
//     -sha256` of what dd wrote), measured in the same run (warm);
//   - peak resident size (the kernel's figure that /usr/bin/time -v prints) at most 64 MiB +
//     512 bytes per frame;
// and the per-frame slope of each step's peak between the two sizes is printed.
// The synthesized file is scanned back by the run itself: it must hold N frames.
//
//   long_recording_bench [frame counts, comma-separated, default 50000,216000] [folder, default /var/tmp]
//
// Needs root (loop devices). Exits with status 1 when a target is missed, 2 when the bench could
// not run. The scan report of a 216,000-frame card takes about 2 GiB of the folder.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <span>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/sha256.h"
#include "engine/tests/support/braw_builder.h"
#include "engine/tests/support/movie_builder.h"
#include "helper/extractions/extraction_documents.h"
#include "helper/engine_runs/protected_files.h"
#include "support/device_pass.h"
#include "support/diagnosis_identity.h"
#include "support/read_file.h"
#include "build_paths.h"

namespace {

using bench_support::diagnosis_identity;
using bench_support::text_at;
using bench_support::u64_at;

namespace fs = std::filesystem;

constexpr double kTimeRatioLimit = 1.3;
constexpr uint64_t kMemoryBaseBytes = 64ull << 20;
constexpr uint64_t kMemoryBytesPerFrame = 512;

std::optional<json::Value> json_file(const std::string& path) {
  auto text = bench_support::read_file(path);
  if (!text) return std::nullopt;
  auto parsed = json::parse(*text);
  if (!parsed.ok()) return std::nullopt;
  return std::move(parsed).value();
}

std::string sha256_of_file(const std::string& path) {
  const auto text = bench_support::read_file(path);
  return text ? common::sha256_hex(*text) : std::string();
}

// The helper's read of an extraction report in a process of its own, so that its peak is its
// own: `--read-report REPORT FRAMES BYTES PACK`. Exit status 0 when the report is accepted.
int read_report(const std::string& path, int64_t frames, uint64_t bytes, const std::string& pack) {
  // The bench runs as root and its files are root's, as the helper's job folders are.
  const helper::ProtectedFiles files(::getuid());
  auto fd = files.open(path, helper::maximumExtractionReportBytes(frames));
  if (!fd.ok()) return 3;
  helper::DescriptorByteSource source(fd.value().get());
  auto report = helper::readExtractionReport(source);
  if (!report.ok()) return 4;
  helper::ExtractionExpectation expected;
  expected.request.groupId = report.value().selectedGroup.groupId;
  expected.group.frameCount = frames;
  expected.group.totalValidatedFrameBytes = bytes;
  expected.group.width = report.value().selectedGroup.width;
  expected.group.height = report.value().selectedGroup.height;
  expected.output = pack;
  return helper::firstFailedAcceptanceTest(report.value(), expected) == 0 ? 0 : 5;
}

// `args` run under `/usr/bin/time -f %M`, which reports the program's own peak resident size
// (the figure `/usr/bin/time -v` prints as its maximum resident set size): a program started
// straight from this process would inherit this process's peak in the kernel's count.
std::optional<bench_support::TimedRun> run_measured(const std::vector<std::string>& args, const std::string& work) {
  const std::string peak_file = work + "/peak-kib";
  std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", peak_file};
  timed.insert(timed.end(), args.begin(), args.end());
  auto run = bench_support::run_timed(timed);
  const auto peak = bench_support::read_file(peak_file);
  if (!run || !peak) return std::nullopt;
  run->peak_resident_bytes = std::strtoull(peak->c_str(), nullptr, 10) * 1024;
  return run;
}

struct Step {
  std::string name;
  bench_support::TimedRun run;
};

struct Measured {
  uint64_t frames = 0;
  double reference_seconds = 0;  // dd + openssl of the group's range
  std::vector<Step> steps;
  uint64_t synthesized_frames = 0;
};

// Everything for one card of `frames` frames; nothing after a message when a step failed.
std::optional<Measured> measure(uint64_t frames, const std::string& work, const std::string& self) {
  const auto fail = [](const char* what) {
    std::fprintf(stderr, "%s\n", what);
    return std::optional<Measured>();
  };
  std::error_code ec;
  fs::create_directories(work, ec);
  const std::string card = work + "/card.img";
  if (!bench_support::run_program({DOVRIN_SAMPLE_IMAGE_BINARY, card, "--recordings", "1", "--frames-per-recording",
                                   std::to_string(frames)}))
    return fail("dovrin-sample-image failed");
  const uint64_t card_bytes = fs::file_size(card, ec);
  bench_support::LoopDevice loop(card);
  if (loop.path().empty()) return fail("cannot attach a read-only loop device (root needed)");
  const std::string size = std::to_string(card_bytes);

  // Set-up: the scan and the catalog of the card on its device.
  const std::string scan = work + "/scan";
  fs::create_directory(scan, ec);
  if (!bench_support::run_timed({DOVRIN_BINARY, "scan-device", loop.path(), "--device-size", size, "--report",
                                 scan + "/report.json", "--checkpoint", scan + "/checkpoint.json", "--progress",
                                 scan + "/progress.json", "--acknowledge-no-image", "--acknowledge-source-unmounted"}))
    return fail("scan-device failed");
  if (!bench_support::run_timed(
          {DOVRIN_BINARY, "catalog-recovery-groups", "--output", scan + "/catalog.json", scan + "/report.json"}))
    return fail("catalog-recovery-groups failed");
  fs::remove(scan + "/report.json", ec);  // 8 KiB a frame, and read by nothing from here on
  const auto catalog = json_file(scan + "/catalog.json");
  if (!catalog) return fail("cannot read the catalog");
  const json::Array* groups = catalog->find("groups") ? catalog->find("groups")->as_array() : nullptr;
  const json::Value* group = nullptr;
  if (groups)
    for (const auto& g : *groups)
      if (u64_at(g, {"frame_count"}) == frames) group = &g;
  if (!group) return fail("the catalog has no group of the recording's frames");
  const uint64_t group_id = u64_at(*group, {"group_id"});
  const uint64_t start = u64_at(*group, {"start_offset"});
  const uint64_t end = u64_at(*group, {"end_offset_exclusive"});
  const uint64_t group_bytes = u64_at(*group, {"total_validated_frame_bytes"});

  Measured m;
  m.frames = frames;
  // The reference: the group's bytes copied off the device, and hashed.
  bench_support::warm(loop.path());
  const std::string range = work + "/range.bin";
  const auto dd = bench_support::run_timed({"/usr/bin/dd", "if=" + loop.path(), "of=" + range, "bs=1M",
                                            "iflag=skip_bytes,count_bytes", "skip=" + std::to_string(start),
                                            "count=" + std::to_string(end - start), "status=none"});
  const auto hash = bench_support::openssl_sha256(range);
  if (!dd || !hash) {
    std::fprintf(stderr, "dd of %s bytes %llu to %llu, or openssl of the copy, failed\n", loop.path().c_str(),
                 static_cast<unsigned long long>(start), static_cast<unsigned long long>(end));
    return std::nullopt;
  }
  m.reference_seconds = dd->seconds + hash->seconds;
  fs::remove(range, ec);

  const std::string out = work + "/out";
  fs::create_directory(out, ec);
  const std::string pack = out + "/group.pack";
  const std::string report = out + "/extraction.json";
  const auto extracted = run_measured(
      {DOVRIN_BINARY, "extract-device-group", loop.path(), "--device-size", size, "--checkpoint",
       scan + "/checkpoint.json", "--catalog", scan + "/catalog.json", "--group-id", std::to_string(group_id),
       "--output", pack, "--report", report, "--acknowledge-source-unmounted"},
      work);
  if (!extracted) return fail("extract-device-group failed");
  m.steps.push_back({"extract-device-group", *extracted});

  const auto helper_read =
      run_measured({self, "--read-report", report, std::to_string(frames), std::to_string(group_bytes),
                    fs::canonical(pack).string()},
                   work);
  if (!helper_read) return fail("the helper refused the extraction report");
  m.steps.push_back({"helper report read", *helper_read});

  // The diagnosis job of the card image, with its default report ceiling.
  const std::string jobs = work + "/jobs";
  fs::create_directory(jobs, ec);
  if (!bench_support::run_program({DOVRIN_BINARY, "local-job-create", jobs, card, "--source-kind", "forensic-image",
                                   "--job-id", "long", "--min-selected-group-frames", "2"}))
    return fail("local-job-create failed");
  if (!bench_support::run_program({DOVRIN_BINARY, "local-job-run", jobs + "/jobs/long"}))
    return fail("local-job-run failed");
  std::string diagnosis;
  for (const auto& entry : fs::recursive_directory_iterator(jobs + "/jobs/long"))
    if (entry.path().filename() == "recovery-run-long-video-diagnosis-diagnosis-report.json")
      diagnosis = entry.path().string();
  if (diagnosis.empty()) return fail("the diagnosis job wrote no report");
  const auto identity = diagnosis_identity(diagnosis, frames);
  if (!identity) return fail("cannot read the diagnosis report's identities");
  const auto run_root = work + "/run";
  fs::create_directory(run_root, ec);
  bench_support::warm(card);
  const auto run = run_measured(
      {DOVRIN_BINARY, "execute-extraction", card, diagnosis, run_root, "--expected-group-id",
       std::to_string(identity->group_id), "--job-id", "long", "--operation-id", "x", "--output-role", "extraction",
       "--source-sha256", identity->source_sha256, "--source-size-bytes", size, "--embedded-catalog-sha256",
       identity->catalog_sha256},
      work);
  if (!run) return fail("execute-extraction failed");
  m.steps.push_back({"execute-extraction", *run});

  // The healthy profile: a short clip of the card's geometry.
  const std::string profile = work + "/profile.braw";
  {
    const auto bytes = movie_builder::braw_movie(movie_builder::reference_clip({})).bytes;
    std::FILE* f = std::fopen(profile.c_str(), "wbx");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) return fail("cannot write the profile");
    std::fclose(f);
  }
  const auto synthesis_root = work + "/synthesis";
  fs::create_directory(synthesis_root, ec);
  const auto synthesized = run_measured(
      {DOVRIN_BINARY, "execute-synthesis", pack, report, profile, synthesis_root, "--expected-group-id",
       std::to_string(group_id), "--job-id", "long", "--operation-id", "s", "--output-role", "braw",
       "--extraction-manifest-sha256", sha256_of_file(report), "--healthy-profile-sha256", sha256_of_file(profile),
       "--acknowledge-video-only-output", "--format", "json"},
      work);
  if (!synthesized) return fail("execute-synthesis failed");
  m.steps.push_back({"execute-synthesis", *synthesized});
  const auto synthesis_report = json_file(synthesis_root + "/recovery-run-long-s-braw.json");
  if (synthesis_report) m.synthesized_frames = u64_at(*synthesis_report, {"post_validation", "validated_frame_count"});
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::string(argv[1]) == "--read-report")
    return read_report(argv[2], std::strtoll(argv[3], nullptr, 10), std::strtoull(argv[4], nullptr, 10), argv[5]);
  const std::vector<uint64_t> counts = bench_support::numbers_from(argc > 1 ? argv[1] : "50000,216000");
  const std::string folder = argc > 2 ? argv[2] : "/var/tmp";
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  std::printf("cores available: %d; the machine may be shared: times are of one warm run each\n",
              bench_support::available_cores());

  std::vector<Measured> all;
  for (uint64_t frames : counts) {
    const std::string work = folder + "/dovrin-long-recording-" + std::to_string(::getpid()) + "-" +
                             std::to_string(frames);
    auto m = measure(frames, work, self);
    std::error_code ec;
    fs::remove_all(work, ec);
    if (!m) return 2;
    all.push_back(std::move(*m));
  }

  bool met = true;
  std::printf("%9s %-22s %9s %9s %7s %10s %10s\n", "frames", "step", "seconds", "dd+ssl s", "ratio", "peak MiB",
              "limit MiB");
  for (const Measured& m : all) {
    const double limit = static_cast<double>(kMemoryBaseBytes + kMemoryBytesPerFrame * m.frames);
    for (const Step& s : m.steps) {
      const double ratio = s.run.seconds / m.reference_seconds;
      const bool time_ok = ratio <= kTimeRatioLimit;
      const bool memory_ok = static_cast<double>(s.run.peak_resident_bytes) <= limit;
      met = met && time_ok && memory_ok;
      std::printf("%9llu %-22s %9.3f %9.3f %7.2f %10.1f %10.1f %s%s\n", static_cast<unsigned long long>(m.frames),
                  s.name.c_str(), s.run.seconds, m.reference_seconds, ratio,
                  static_cast<double>(s.run.peak_resident_bytes) / 1048576.0, limit / 1048576.0,
                  time_ok ? "" : " TIME MISSED", memory_ok ? "" : " MEMORY MISSED");
    }
    const bool frames_ok = m.synthesized_frames == m.frames;
    met = met && frames_ok;
    std::printf("%9llu synthesized file scanned back with %llu frames%s\n", static_cast<unsigned long long>(m.frames),
                static_cast<unsigned long long>(m.synthesized_frames), frames_ok ? "" : " MISSED");
  }
  if (all.size() >= 2) {
    const Measured& a = all.front();
    const Measured& b = all.back();
    for (size_t k = 0; k < a.steps.size() && k < b.steps.size(); ++k) {
      const double slope = (static_cast<double>(b.steps[k].run.peak_resident_bytes) -
                            static_cast<double>(a.steps[k].run.peak_resident_bytes)) /
                           static_cast<double>(b.frames - a.frames);
      std::printf("peak slope %-22s %8.1f bytes per frame between %llu and %llu frames (limit %llu)%s\n",
                  a.steps[k].name.c_str(), slope, static_cast<unsigned long long>(a.frames),
                  static_cast<unsigned long long>(b.frames), static_cast<unsigned long long>(kMemoryBytesPerFrame),
                  slope <= static_cast<double>(kMemoryBytesPerFrame) ? "" : " MISSED");
      met = met && slope <= static_cast<double>(kMemoryBytesPerFrame);
    }
  }
  std::printf("%s\n", met ? "targets met" : "TARGET MISSED");
  return met ? 0 : 1;
}
