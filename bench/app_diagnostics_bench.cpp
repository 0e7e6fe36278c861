// The diagnostic report for support, in one run:
//  1. the document of 100 scans with 64 extractions each and 3 crash reports, assembled, written
//     pretty and sorted and saved as a new flushed file, against common/json writing the same
//     sorted tree, already built, into a file of the same folder flushed the same way: at most 2
//     times as long;
//  2. the GUI thread's longest stall, printed against the 50 ms goal, while the export (after
//     its save dialog) gathers 64 scans of 64 extractions each from a scripted helper (a list
//     holds at most 64 scans), assembles the document and saves it.
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/work/disks/tests/ready_model.h"
#include "app/work/jobs/job_workflow_parts.h"
#include "app/work/jobs/tests/helper_job_replies.h"
#include "app/model/app_model.h"
#include "app/work/sessions/diagnostic_report.h"
#include "app/work/sessions/diagnostics_export.h"
#include "app/work/jobs/storage_preflight.h"
#include "common/json.h"
#include "support/limit_check.h"
#include "support/scripted_helper.h"
#include "support/stall_probe.h"

namespace {

namespace fs = std::filesystem;
namespace hp = helper_protocol;

// The 36 characters of an id and the terminator fill the buffer exactly. %08x pads to eight hex
// digits and an unsigned never needs more, so nothing is cut off and different numbers give
// different ids: 100,000 becomes "000186a0-1b3d-...".
std::string idOf(unsigned n) {
  char id[37];
  std::snprintf(id, sizeof id, "%08x-1b3d-4c5e-8f90-a1b2c3d4e5f6", n);
  return id;
}

// Every scan and every extraction of the document carries eight of these, so 100 scans and 6,400
// extractions give 52,000 events, which differ only in id and offset.
std::vector<hp::HelperDiagnosticEvent> events(const std::string& id) {
  std::vector<hp::HelperDiagnosticEvent> out;
  for (int k = 0; k < 8; ++k)
    out.push_back({"2025-03-14T09:26:53Z", 4242, "1234", id, "helper_progress", {{"offset", std::to_string(k)}}});
  return out;
}

// Fixed values throughout, so that each run measures a document of the same content. Scans and
// their extractions sit in two parallel lists, tied together by the scan's jobId.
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
    // The scan was copied into the list above, not moved, so its jobId is still there to read for
    // the extractions.
    app::HelperDiagnosticsCommand::ScanExtractions list{scan.jobId, {}};
    for (unsigned e = 0; e < 64; ++e) {
      hp::HelperPhysicalExtractionStatusResponse job;
      job.scanJobId = scan.jobId;
      // Scans take the numbers 0 to 99, extractions start at 100,000 and each scan has its own
      // block of 64: scan 2, extraction 5 gives 100,133, so no id occurs twice.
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

// O_EXCL makes this fail on a file that already exists, so a caller must remove the file or change
// its name between rounds.
bool plainWrite(const fs::path& file, const std::string& bytes) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // A short write counts as a failure and is not continued. The flush belongs to the measured
  // work, since the export's own write flushes too.
  bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
  // The close comes first in the condition so that the descriptor is released even after a failed
  // write.
  return ::close(fd) == 0 && ok;
}

// The export through the model, a scripted helper answering the collection's queries with the
// most completed scans a list holds, 64 extractions each, every reply within the protocol's
// message limit; false when the export fails or the stall misses the goal.
bool exportStall(const fs::path& folder, const std::vector<app::HelperCrashDiagnostic>& crashes) {
  // The replies' texts made once: the helper's own encoding is not what is measured.
  std::vector<hp::HelperPhysicalScanStatusResponse> scans;
  // Keyed by scan id, the way the queries ask for it. The helper's handler holds this by
  // reference, so it is declared before the helper and outlives it.
  std::map<std::string, std::string> extractionLists;
  for (int n = 0; n < int(hp::scan_limits::jobsPerList); ++n) {
    scans.push_back(app_test::scanStatus(app_test::helperId(n + 1), "completed"));
    std::vector<hp::HelperPhysicalExtractionStatusResponse> jobs;
    // Scans use the numbers from 1, extractions those from 1,000 in blocks of 64: n = 2, e = 5
    // gives 1,133, clear of the scans' numbers.
    for (int e = 0; e < 64; ++e)
      jobs.push_back(app_test::extractionStatus(scans.back().jobId, app_test::helperId(1000 + n * 64 + e),
                                                "completed", e + 1));
    extractionLists[scans.back().jobId] = app_test::extractionListJson(jobs);
  }
  const std::string scanList = app_test::scanListJson(scans);
  const std::string socket = (folder / "helper.sock").string();
  app_test::ScriptedHelper helper(socket, [&](const hp::RequestFrame& frame) {
    switch (frame.operation) {
      case hp::Operation::status:
        return app_test::ScriptedReply{app_test::acceptedStatusJson()};
      case hp::Operation::listPhysicalScans:
        return app_test::ScriptedReply{scanList};
      case hp::Operation::listPhysicalExtractions: {
        const auto body = json::parse(frame.body);
        const json::Value* scan = body ? body.value().find("jobId") : nullptr;
        // A body that does not parse, has no jobId or holds no text there ends up at end(), just
        // like an unknown scan, so the one test below closes the connection for all of them.
        const auto found = scan && scan->as_string() ? extractionLists.find(*scan->as_string()) : extractionLists.end();
        if (found != extractionLists.end()) return app_test::ScriptedReply{found->second};
        return app_test::ScriptedReply{.close = true};
      }
      default:
        return app_test::ScriptedReply{.close = true};
    }
  });

  app::MemorySettingsStore settings;
  app::AppModel model{app::AppModel::Services{settings, app::systemScheduler(), app::MainBundle{}}};
  app_test::makeHelperReady(model);
  app::JobWorkflowParts workflow;
  workflow.helperClient = app_test::scriptedClientOptions(socket, std::chrono::seconds(30));
  app::installJobWorkflowParts(model, std::move(workflow));
  app::StorageCheckParts storage;
  // Accepts at once, so the space on the machine's disk does not decide the outcome.
  storage.validator = [](app::AppModel&, fs::path, QString, bool) -> app::Task<app::StorageResult<void>> {
    co_return app::StorageResult<void>{};
  };
  app::installStorageCheckParts(model, std::move(storage));
  app::DiagnosticsExportParts parts;
  parts.reveal = [](const fs::path&) { return true; };
  // Captured by reference: the caller's report must live until the export has ended.
  parts.recentCrashes = [&crashes] { return crashes; };
  parts.backingDisks = [](const fs::path&) -> app::StorageResult<std::set<std::string>> {
    return std::set<std::string>{"sdb"};
  };
  parts.operatingSystem = QStringLiteral("Debian GNU/Linux 12 (bookworm) 6.1.0");
  app::installDiagnosticsExportParts(model, std::move(parts));

  const fs::path file = folder / "Reelkeep-diagnostics-0A1B2C3D.json";
  // Made before the export starts, so that work done on this thread while starting it is measured
  // as well.
  app_test::StallProbe probe;
  const app::TaskHandle handle = app::start(&model, app::systemScheduler(), app::exportSimpleDiagnosticsTo(model, file));
  // The loop below gives up after two minutes; an export still running then counts as failed,
  // because its handle is not finished.
  QElapsedTimer clock;
  clock.start();
  while (!handle.finished() && clock.elapsed() < 120'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  const auto gap = probe.longestWallGap();
  std::error_code error;
  // The error_code form does not throw: a missing file sets the error, which also shows that
  // nothing was saved.
  const auto bytes = fs::file_size(file, error);
  // A finished task is not enough, since the export can end by leaving a message in the model.
  const bool done = handle.finished() && !model.globalError() && !error;
  if (!done)
    std::printf("the export did not save the document%s\n",
                model.globalError() ? (": " + model.globalError()->toStdString()).c_str() : "");
  // Without the first condition, an export that failed early would pass with a short stall.
  const bool ok = done && gap <= app_test::benchStallGoal;
  std::printf("export of %zu scans (%llu bytes): GUI thread's longest stall %lld ms (goal %lld ms) %s\n",
              scans.size(), static_cast<unsigned long long>(error ? 0 : bytes),
              static_cast<long long>(gap.count()), static_cast<long long>(app_test::benchStallGoal.count()),
              ok ? "ok" : "MISSED");
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  // The process id keeps two runs at the same time out of each other's files.
  const fs::path folder = fs::temp_directory_path() / ("dovrin-diagnostics-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const app::RecoveryDiagnosticReport r = report();
  // Built before any clock starts: the plain side pays only for writing the tree out, while the
  // export side assembles its text anew in every round.
  const json::Value tree = r.toJson();
  std::printf("document: %zu bytes\n", r.text().size());
  // Runs on through both series, so each round writes under a new name.
  int round = 0;
  const double ours = bench_support::best_seconds(5, [&] {
    const fs::path file = folder / ("ours-" + std::to_string(round++) + ".json");
    if (!app::writeNewDiagnosticsFile(file, r.text()).ok()) std::printf("the export's write failed\n");
    fs::remove(file);
  });
  // The removal is timed here as it is above, so it weighs on both sides alike. With a best of
  // 0.10 s here, the export may take up to 0.20 s.
  const double plain = bench_support::best_seconds(5, [&] {
    const fs::path file = folder / ("plain-" + std::to_string(round++) + ".json");
    if (!plainWrite(file, json::write_pretty(tree, json::application_form))) std::printf("the plain write failed\n");
    fs::remove(file);
  });
  bool ok = bench_support::check_ratio("export document and write / common/json pretty write of the sorted tree",
                                       ours, plain, 2.0);
  // &= does not short-circuit, so the stall is measured and printed even when the ratio was
  // missed.
  ok &= exportStall(folder, r.recentHelperCrashes);
  // The scripted helper, whose socket lies in this folder, is gone once exportStall has returned.
  fs::remove_all(folder);
  return ok ? 0 : 1;
}
