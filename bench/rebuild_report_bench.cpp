// The rebuild report of a badly damaged recording: a CRM report with 1,000,000 gaps (some
// 170 MB of pretty JSON) written create-new through the shared report writer, against the
// floor of writing the same number of bytes through the same 1 MiB file buffer with the same
// flush. Targets, measured in this run:
//  - time: the report takes at most 4 times the floor (the JSON text costs, the bytes do not);
//  - linear: per gap, the full report takes at most 1.5 times what a tenth of it takes;
//  - memory: the peak resident size grows by at most 16 MiB while the report is written, so
//    neither the document nor its text is ever held whole.
// Each figure is the best of three runs.
//
//   rebuild_report_bench [gaps, default 1000000] [folder, default /var/tmp]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/output/rebuild_report.h"
#include "engine/rebuild/crm/crm_rebuild.h"
#include "engine/sources/artifact.h"
#include "platform/file_system.h"
#include "support/limit_check.h"
#include "support/resident.h"

namespace {

constexpr double kTimeRatioLimit = 4.0;
constexpr double kLinearLimit = 1.5;
constexpr uint64_t kPeakGrowthBytes = 16ull << 20;

crm_rebuild::RebuildReport report_with(uint64_t gaps) {
  crm_rebuild::RebuildReport r;
  r.envelope.source = {"/Volumes/CARD/DCIM/100CANON/A001C001.CRM", 64'000'000'000, 0, 64'000'000'000};
  r.envelope.outcome = crm_rebuild::RebuildOutcome::rebuilt;
  r.envelope.output_path = "/Volumes/Rescue/A001C001-rebuilt.CRM";
  crm_rebuild::RebuildSummary& s = r.summary.emplace();
  s.width = 4096;
  s.height = 2160;
  s.frame_rate = {25, 1};
  s.frames = {gaps * 4, gaps * 3, gaps, gaps * 2};
  s.gaps.reserve(gaps);
  for (uint64_t k = 0; k < gaps; ++k)
    s.gaps.push_back({k * 4, 2, k % 2 == 0, k * 64'000'000, k * 64'000'000 + 9'000'000});
  s.other_tracks = {{"soun", gaps * 4, gaps * 4 * 5760, 0}, {"tmcd", gaps * 4, gaps * 16, 0}};
  s.output = {gaps * 4 * 1'048'576, std::string(64, 'c'), gaps * 4, gaps * 160};
  s.limitations = {"Every frame that holds is in the rebuilt file byte for byte."};
  return r;
}

// The shortest of three runs; a failed run ends the bench.
double seconds(const std::function<bool()>& run) {
  return bench_support::best_seconds(3, [&] {
    if (!run()) {
      std::fprintf(stderr, "a run failed\n");
      std::exit(2);
    }
  });
}

bool write_report(const crm_rebuild::RebuildReport& r, const std::string& path) {
  std::filesystem::remove(path);
  auto written = rebuild_report::write_file(path, r);
  if (!written.ok()) std::fprintf(stderr, "%s\n", written.error().text().c_str());
  return written.ok();
}

// The same number of bytes through the same buffer, create-new and flushed.
bool write_floor(uint64_t bytes, const std::string& path) {
  std::filesystem::remove(path);
  auto fd = platform::linux_file_system().create_exclusive(path);
  if (!fd.ok()) return false;
  artifact::BufferedFile file(fd->get());
  const std::string piece(65'536, ' ');
  for (uint64_t done = 0; done < bytes; done += piece.size())
    if (!file.write(std::string_view(piece).substr(0, std::min<uint64_t>(piece.size(), bytes - done))).ok())
      return false;
  return file.flush().ok() && platform::linux_file_system().full_flush(fd->get()).ok();
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t gaps = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1'000'000;
  const std::string folder = argc > 2 ? argv[2] : "/var/tmp";
  const std::string path = folder + "/rebuild_report_bench-" + std::to_string(::getpid()) + ".json";
  const std::string floor_path = path + ".floor";

  const crm_rebuild::RebuildReport tenth = report_with(gaps / 10);
  const double t_tenth = seconds([&] { return write_report(tenth, path); });

  const crm_rebuild::RebuildReport full = report_with(gaps);
  const bool peak_reset = bench_support::reset_peak_resident();
  const uint64_t resident_before = bench_support::status_bytes("VmRSS");
  const double t_report = seconds([&] { return write_report(full, path); });
  const uint64_t peak = bench_support::status_bytes("VmHWM");
  const uint64_t bytes = std::filesystem::file_size(path);
  const double t_floor = seconds([&] { return write_floor(bytes, floor_path); });
  std::filesystem::remove(path);
  std::filesystem::remove(floor_path);

  const double ratio = t_report / t_floor;
  const double linear = (t_report / double(gaps)) / (t_tenth / double(gaps / 10));
  const uint64_t growth = peak > resident_before ? peak - resident_before : 0;
  std::printf("report of %llu gaps: %.1f MB in %.3f s; same bytes written plainly %.3f s\n",
              static_cast<unsigned long long>(gaps), bytes / 1e6, t_report, t_floor);
  std::printf("time ratio %.2f (limit %.2f)\n", ratio, kTimeRatioLimit);
  std::printf("per gap, full against a tenth %.2f (limit %.2f)\n", linear, kLinearLimit);
  std::printf("peak resident growth while writing %.1f MiB (limit %.1f MiB%s)\n", growth / 1048576.0,
              kPeakGrowthBytes / 1048576.0, peak_reset ? "" : "; peak could not be reset");
  bool pass = ratio <= kTimeRatioLimit && linear <= kLinearLimit;
  if (peak_reset) pass = pass && growth <= kPeakGrowthBytes;
  std::printf("%s\n", pass ? "PASS" : "FAIL");
  return pass ? 0 : 1;
}
