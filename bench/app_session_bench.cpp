// The guided wizard's recovery session, in one run:
//   1. the output check of a loaded session with four 1 GiB outputs against `sha256sum` of the
//      same four files: our time at most 1/0.9 of the tool's (best of two each);
//   2. the whole load of 1,000,000 recording groups in 7,813 pages from a scripted helper, at
//      most 2 x receiving the same pages one client after another without a model;
//   3. the GUI thread's longest stall, printed against the 50 ms goal, during the output check,
//      during a save of a session with 500,000 selected ids and 10,000 preview statuses, and
//      during the load of the groups.
// The outputs go to /dev/shm when it has room, else to the current folder; they are removed at
// the end. Each line prints the measured value and its limit; the program exits with status 1
// when a limit is missed (the stalls are goals and only printed).
//
//   app_session_bench
#include <QCoreApplication>
#include <QEventLoop>

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/work/jobs/job_workflow_parts.h"
#include "app/model/app_model.h"
#include "app/work/sessions/session_loading.h"
#include "app/work/sessions/session_reset.h"
#include "app/work/sessions/session_saving.h"
#include "app/work/jobs/storage_preflight.h"
#include "common/json.h"
#include "helper-protocol/helper_json.h"
#include "helper-protocol/scan_messages.h"
#include "platform/file_system.h"
#include "support/limit_check.h"
#include "support/scratch_dir.h"
#include "support/scripted_helper.h"
#include "support/stall_probe.h"

namespace {

namespace fs = std::filesystem;
namespace hp = helper_protocol;
using Clock = std::chrono::steady_clock;

// writeOutputs writes whole pieces of 1 MiB, so this size has to stay a multiple of the piece:
// 2^30 / 2^20 gives 1,024 writes per file. The free-space test in main scales with it too.
constexpr uint64_t kOutputBytes = uint64_t(1) << 30;
constexpr int kOutputs = 4;
constexpr int kRounds = 2;
// With 128 groups to a page this makes 7,812 full pages (999,936 groups) and a last page of 64.
constexpr int64_t kGroups = 1'000'000;
// The model, the session record and the finished scan all carry this same identity, so they name
// one device.
const QString kIdentity = QString(64, QLatin1Char('c'));
const std::string kJob = "0f5e7a2c-1b3d-4c5e-8f90-a1b2c3d4e5f6";

void printStall(const char* what, std::chrono::milliseconds stall) {
  std::printf("%-70s %10lld ms (goal %lld, tests fail above 250)\n", what, static_cast<long long>(stall.count()),
              static_cast<long long>(app_test::benchStallGoal.count()));
}

// Runs the events until `done`.
void runUntil(const std::function<bool()>& done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Four files of pseudo-random bytes in `folder`.
std::vector<fs::path> writeOutputs(const fs::path& folder) {
  // One buffer serves all the files and gets fresh words before every write. The generator runs on
  // from file to file, so the four contents differ, while the fixed seed gives the same bytes in
  // every run.
  std::vector<char> piece(size_t(1) << 20);
  std::mt19937_64 random(11);
  std::vector<fs::path> files;
  for (int k = 0; k < kOutputs; ++k) {
    const fs::path file = folder / ("A00" + std::to_string(k) + ".braw");
    std::ofstream out(file, std::ios::binary);
    for (uint64_t written = 0; written < kOutputBytes; written += piece.size()) {
      // The piece length is a multiple of 8, so the last word ends exactly at the end of the
      // buffer.
      for (size_t at = 0; at < piece.size(); at += 8) {
        const uint64_t word = random();
        std::memcpy(piece.data() + at, &word, 8);
      }
      out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    }
    files.push_back(file);
  }
  return files;
}

// The digests `sha256sum` prints for `files` in one call, and how long it took.
std::optional<std::pair<std::vector<std::string>, double>> sha256sum(const std::vector<fs::path>& files) {
  std::string command = "sha256sum";
  // The quotes keep a path with spaces together as one argument of the shell.
  for (const fs::path& file : files) command += " '" + file.string() + "'";
  // The clock covers the start of the shell, the hashing and the wait for the exit in pclose;
  // splitting the text into digests comes after it has stopped.
  const auto began = Clock::now();
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string text;
  char chunk[4096];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) text.append(chunk, got);
  if (::pclose(pipe) != 0) return std::nullopt;
  const double took = bench_support::milliseconds(Clock::now() - began);
  std::vector<std::string> digests;
  // The tool prints one line per file in the order of its arguments, each starting with 64 hex
  // digits, so digest k belongs to file k.
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) digests.push_back(line.substr(0, 64));
  // Callers pair digests and files by index, so a missing or extra line makes the whole result
  // unusable.
  if (digests.size() != files.size()) return std::nullopt;
  return std::make_pair(digests, took);
}

// A fresh model for one measurement, with settings in memory and a workspace in its own scratch
// folder. The order of the members matters: settings must exist before the model that is built
// from it, and the model is destroyed before the settings and the folder.
struct Setup {
  test_support::ScratchDir scratch;
  app::MemorySettingsStore settings;
  app::AppModel model{app::AppModel::Services{settings, app::systemScheduler(), app::MainBundle{}}};

  Setup() {
    model.setWorkspaceURL(QUrl::fromLocalFile(QString::fromStdString((scratch.path() / "workspace").string())));
    model.setSelectedPhysicalDeviceIdentity(kIdentity);
    app::StorageCheckParts parts;
    // This validator returns a default result at once without looking at the path, so the
    // condition of the real storage does not enter the measurements.
    parts.validator = [](app::AppModel&, fs::path, QString, bool) -> app::Task<app::StorageResult<void>> {
      co_return app::StorageResult<void>{};
    };
    app::installStorageCheckParts(model, std::move(parts));
  }
  // True as long as the model holds a save task; the callers run events until it turns false.
  bool saving() const { return !model.simpleSessionSaveTask().empty(); }
};

// The output check of a session whose outputs are `files`: the best time from the load to the
// end of the check, and the longest stall.
std::optional<std::pair<double, std::chrono::milliseconds>> outputCheck(const std::vector<fs::path>& files,
                                                                       const std::vector<std::string>& digests) {
  Setup setup;
  app::RecoverySession session;
  session.sourceIdentity = kIdentity;
  for (int k = 0; k < kOutputs; ++k) {
    // The ids in the record start at 1 while the files count from 0. The digests come from the
    // tool, so the app's check has to reach the same values independently.
    session.outputs[k + 1] = {QString::fromStdString(files[size_t(k)].string()), QString::fromStdString(digests[size_t(k)])};
  }
  const std::optional<QString> record = app::simpleLegacySessionURL(setup.model);
  if (!record) return std::nullopt;
  // The record is written before the clock starts, so the rounds time reading and checking it, not
  // creating it.
  if (!app::writeRecoverySessionFile(record->toStdString(), session, platform::linux_file_system()).ok()) {
    std::fprintf(stderr, "the session could not be written\n");
    return std::nullopt;
  }
  // Larger than any real time, so the first round replaces it.
  double best = 1e30;
  std::chrono::milliseconds stall{0};
  for (int round = 0; round < kRounds; ++round) {
    // The key and the results of the round before are cleared, so the results counted below come
    // from this round's load.
    setup.model.setSimpleLoadedSessionKey(std::nullopt);
    setup.model.setSimpleResults({});
    app_test::StallProbe probe;
    const auto began = Clock::now();
    const app::TaskHandle load = app::start(&setup.model, app::systemScheduler(), app::simpleLoadSession(setup.model));
    // A finished task is not enough: the model's loading flag must be down as well before the time
    // is taken.
    runUntil([&] { return load.finished() && !setup.model.simpleSessionLoading(); });
    best = std::min(best, bench_support::milliseconds(Clock::now() - began));
    // Read before the wait for a save below, so neither the time nor the stall includes that save.
    stall = std::max(stall, probe.longestWallGap());
    // A save still running is allowed to end before the next round, or the end of this function,
    // changes or destroys the model.
    runUntil([&] { return !setup.saving(); });
    size_t restored = 0;
    for (const auto& [id, result] : setup.model.simpleResults())
      restored += result.state == app::SimpleRestoreResult::State::restored ? 1 : 0;
    // A check that gave up early would look fast, so the time counts when all four outputs are
    // confirmed and is dropped otherwise.
    if (restored != size_t(kOutputs)) {
      std::fprintf(stderr, "only %zu of the outputs were confirmed\n", restored);
      return std::nullopt;
    }
  }
  // The two values may come from different rounds: the shortest time, but the longest stall.
  return std::make_pair(best, stall);
}

// A save of a large choice: the longest stall, and what became of the record.
std::chrono::milliseconds largeSave(std::string& outcome) {
  Setup setup;
  std::set<int> ids;
  // The ids arrive in rising order, so the hint at the end spares a search of the tree for each of
  // the 500,000 insertions.
  for (int id = 1; id <= 500'000; ++id) ids.insert(ids.end(), id);
  setup.model.setSimpleSelectedGroupIds(std::move(ids));
  std::map<int, app::SimplePreviewStatus> statuses;
  for (int id = 1; id <= 10'000; ++id) {
    app::SimplePreviewStatus status;
    status.phase = app::SimplePreviewStatus::Phase::available;
    status.sampleCount = status.expectedSampleCount = 9;
    statuses.emplace_hint(statuses.end(), id, status);
  }
  setup.model.setSimplePreviewStatuses(std::move(statuses));
  // The probe starts after the large containers are built and handed over, which keeps that work
  // on this thread out of the stall.
  app_test::StallProbe probe;
  app::simpleSaveSession(setup.model);
  // If no save task was started, the condition holds at once and the loop runs no events.
  runUntil([&] { return !setup.saving(); });
  const auto stall = probe.longestWallGap();
  const auto issue = setup.model.simpleSessionPersistenceIssue();
  // A refused save is reported as text and does not fail the run; the stall is returned in both
  // cases.
  outcome = issue ? "refused: " + issue->toStdString() : "written";
  return stall;
}

// Builds the groups of the half-open range from first to end. Ids are one higher than the index,
// so the range 0 to 128 gives the ids 1 to 128. Apart from the id all groups are alike.
std::vector<hp::HelperPhysicalScanGroupSummary> groupsOf(int64_t first, int64_t end) {
  std::vector<hp::HelperPhysicalScanGroupSummary> out;
  for (int64_t id = first; id < end; ++id) {
    hp::HelperPhysicalScanGroupSummary g;
    g.groupId = id + 1;
    g.width = 1920;
    g.height = 1080;
    g.sliceColumns = g.sliceRows = 1;
    g.frameCount = 2;
    g.endOffsetExclusive = 4096;
    g.totalValidatedFrameBytes = 4096;
    g.physicalLayout = "exactly_adjacent_validated_frames";
    out.push_back(g);
  }
  return out;
}

// The whole load of the groups against receiving the same pages; the stall during the load.
bool groupLoad() {
  test_support::ScratchDir scratch;
  const std::string socket = scratch.file("helper.sock");
  // Encoded once, ahead of the script, so a status request costs no encoding.
  const std::string status = app_test::acceptedStatusJson();
  const auto script = [&](const hp::RequestFrame& frame) -> app_test::ScriptedReply {
    if (frame.operation == hp::Operation::status) return {status};
    // Any operation besides these two closes the connection instead of getting an answer.
    if (frame.operation != hp::Operation::physicalScanGroups) return {.close = true};
    // Page p starts at group p * 128 and is cut at the total: page 7,812 covers 999,936 to
    // 1,000,000. It is encoded anew for each request, a cost that both measured sides bear.
    const int64_t page = *json::parse(frame.body).value().find("page")->as_i64();
    const auto groups = groupsOf(page * 128, std::min(kGroups, page * 128 + 128));
    return {hp::HelperJSON::encode(hp::HelperPhysicalGroupsResponse{kJob, page, groups, std::nullopt}).value()};
  };
  app_test::ScriptedHelper helper(socket, script, false);
  const auto options = app_test::scriptedClientOptions(socket);
  const int64_t pages = hp::scanGroupPagesToLoad(kGroups);

  const auto received = Clock::now();
  // Page 0 is not requested here, because the model gets it with the scan below; its 128 groups
  // are counted in advance. Adding 7,811 full pages and the last 64 groups gives 1,000,000.
  size_t count = 128;
  for (int64_t page = 1; page < pages; ++page) {
    // A new client for each page, so its construction is part of the receiving time.
    app::PrivilegedHelperClient client(options);
    auto groups = client.physicalScanGroups(kJob, page);
    if (!groups) {
      std::fprintf(stderr, "page %lld was not received\n", static_cast<long long>(page));
      return false;
    }
    count += groups->size();
  }
  const double receiving = bench_support::milliseconds(Clock::now() - received);

  Setup setup;
  app::JobWorkflowParts parts;
  parts.helperClient = options;
  app::installJobWorkflowParts(setup.model, std::move(parts));
  hp::HelperPhysicalScanStatusResponse scan;
  scan.jobId = kJob;
  scan.physicalDeviceIdentitySha256 = kIdentity.toStdString();
  scan.state = "completed";
  scan.phase = "completed";
  scan.groupCount = kGroups;
  // The finished scan brings its first page along, which leaves the load the same pages to fetch
  // as the loop above.
  scan.groups = groupsOf(0, 128);
  setup.model.setPhysicalScanJobs({scan});
  app_test::StallProbe probe;
  const auto began = Clock::now();
  const app::TaskHandle load = app::start(&setup.model, app::systemScheduler(), app::simpleLoadGroupPages(setup.model));
  runUntil([&] { return load.finished(); });
  const double loading = bench_support::milliseconds(Clock::now() - began);
  const auto stall = probe.longestWallGap();
  // The ratio is fair if both sides got every group, so a short count on either side, or an error
  // in the model, fails the benchmark instead of giving a number.
  if (setup.model.simpleAllGroups().size() != size_t(kGroups) || count != size_t(kGroups) ||
      setup.model.globalError()) {
    std::fprintf(stderr, "the load listed %zu groups (received %zu)\n", setup.model.simpleAllGroups().size(), count);
    return false;
  }
  std::printf("receiving %lld pages, one client each: %.1f ms\n", static_cast<long long>(pages - 1), receiving);
  const bool met = bench_support::check("loading 1,000,000 groups / receiving the pages", loading / receiving, 2.0, "x");
  printStall("longest GUI stall while the groups arrive", stall);
  return met;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  bool met = true;

  struct statvfs shm {};
  // Asks for room for five outputs though four are written, which leaves 1 GiB spare. A failed
  // statvfs counts as no room.
  const bool roomy = ::statvfs("/dev/shm", &shm) == 0 &&
                     uint64_t(shm.f_bavail) * shm.f_frsize > uint64_t(kOutputs + 1) * kOutputBytes;
  const fs::path base = roomy ? fs::path("/dev/shm") : fs::current_path();
  // The process id keeps the folders of two simultaneous runs apart.
  const fs::path folder = base / ("app_session_bench." + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::vector<fs::path> files = writeOutputs(folder);
  double tool = 1e30;
  std::vector<std::string> digests;
  for (int round = 0; round < kRounds; ++round) {
    const auto summed = sha256sum(files);
    if (!summed) {
      std::fprintf(stderr, "sha256sum failed\n");
      fs::remove_all(folder);
      return 1;
    }
    digests = summed->first;
    tool = std::min(tool, summed->second);
  }
  const auto checked = outputCheck(files, digests);
  // Removed before the result is looked at, so a failed check leaves nothing behind, and the 4 GiB
  // are free again before the remaining measurements.
  fs::remove_all(folder);
  if (!checked) return 1;
  std::printf("sha256sum of four 1 GiB outputs in %s (best of %d): %.1f ms\n", base.c_str(), kRounds, tool);
  // The limit is about 1.11: if the tool takes 1,800 ms, the check may take 2,000 ms. A miss is
  // recorded in met and the later measurements still run.
  met &= bench_support::check("output check of four 1 GiB outputs / sha256sum (limit 1/0.9)", checked->first / tool,
                              1.0 / 0.9, "x");
  printStall("longest GUI stall during the output check", checked->second);

  std::string outcome;
  const auto saveStall = largeSave(outcome);
  printStall("longest GUI stall saving 500,000 ids and 10,000 preview statuses", saveStall);
  std::printf("  the large session was %s\n", outcome.c_str());

  met &= groupLoad();
  return met ? 0 : 1;
}
