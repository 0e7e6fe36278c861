// The diagnostic report for support, in one run: the document of 100 scans with 64 extractions
// each and 3 crash reports, assembled, written pretty and sorted and saved as a new flushed file,
// against common/json writing the same sorted tree, already built, into a file of the same
// folder flushed the same way: at most 2 times as long.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/recovery_sessions/session/diagnostic_report.h"
#include "app/recovery_sessions/session/diagnostics_export.h"
#include "common/json.h"
#include "support/limit_check.h"

namespace {

namespace fs = std::filesystem;
namespace hp = helper_protocol;

std::string idOf(unsigned n) {
  char id[37];
  std::snprintf(id, sizeof id, "%08x-1b3d-4c5e-8f90-a1b2c3d4e5f6", n);
  return id;
}

std::vector<hp::HelperDiagnosticEvent> events(const std::string& id) {
  std::vector<hp::HelperDiagnosticEvent> out;
  for (int k = 0; k < 8; ++k)
    out.push_back({"2025-03-14T09:26:53Z", 4242, "1234", id, "helper_progress", {{"offset", std::to_string(k)}}});
  return out;
}

app::RecoveryDiagnosticReport report() {
  app::HelperDiagnosticsCommand::Report collected;
  collected.helperStatus = hp::HelperStatusResponse{};
  for (unsigned n = 0; n < 100; ++n) {
    hp::HelperPhysicalScanStatusResponse scan;
    scan.jobId = idOf(n);
    scan.physicalDeviceIdentitySha256 = std::string(64, 'a');
    scan.state = scan.phase = "completed";
    scan.sourceSha256 = std::string(64, 'd');
    scan.diagnosticEvents = events(scan.jobId);
    collected.scans.push_back(scan);
    app::HelperDiagnosticsCommand::ScanExtractions list{scan.jobId, {}};
    for (unsigned e = 0; e < 64; ++e) {
      hp::HelperPhysicalExtractionStatusResponse job;
      job.scanJobId = scan.jobId;
      job.extractionId = idOf(100'000 + n * 64 + e);
      job.physicalDeviceIdentitySha256 = std::string(64, 'a');
      job.groupId = e + 1;
      job.state = job.phase = "completed";
      job.expectedFrameCount = 86'400;
      job.expectedOutputBytes = job.outputBytes = 999'000'000;
      job.outputSha256 = std::string(64, 'f');
      job.width = 6144;
      job.height = 3456;
      job.artifactReady = true;
      job.artifactDirectory = "/var/tmp/dovrin-extraction/" + job.extractionId;
      job.diagnosticEvents = events(job.extractionId);
      list.jobs.push_back(job);
    }
    collected.extractions.push_back(std::move(list));
  }
  app::RecoveryDiagnosticReport r;
  r.helperDiagnostics = std::move(collected);
  for (int c = 0; c < 3; ++c) {
    app::HelperCrashDiagnostic crash;
    crash.timestamp = "2025-03-14 09:26:53.00 +0000";
    crash.processID = 4242 + c;
    crash.exception = "EXC_CRASH (SIGABRT)";
    for (int f = 0; f < 12; ++f) crash.frames.push_back("helper::frame" + std::to_string(f));
    r.recentHelperCrashes.push_back(crash);
  }
  r.operatingSystem = "Debian GNU/Linux 12 (bookworm) 6.1.0";
  return r;
}

bool plainWrite(const fs::path& file, const std::string& bytes) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

}  // namespace

int main() {
  const fs::path folder = fs::temp_directory_path() / ("dovrin-diagnostics-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const app::RecoveryDiagnosticReport r = report();
  const json::Value tree = r.toJson();
  std::printf("document: %zu bytes\n", r.text().size());
  int round = 0;
  const double ours = bench_support::best_seconds(5, [&] {
    const fs::path file = folder / ("ours-" + std::to_string(round++) + ".json");
    if (!app::writeNewDiagnosticsFile(file, r.text()).ok()) std::printf("the export's write failed\n");
    fs::remove(file);
  });
  const double plain = bench_support::best_seconds(5, [&] {
    const fs::path file = folder / ("plain-" + std::to_string(round++) + ".json");
    if (!plainWrite(file, json::write_pretty(tree, json::application_form))) std::printf("the plain write failed\n");
    fs::remove(file);
  });
  fs::remove_all(folder);
  return bench_support::check_ratio("export document and write / common/json pretty write of the sorted tree", ours,
                                    plain, 2.0)
             ? 0
             : 1;
}
