// Whole-disk work through the real helper program, as root, end to end: the helper in a test
// bundle whose engine is the stand-in only for the preflight (it names a loop device, which the
// real engine leaves out of its discovery) and the real engine for everything else, on a loop
// device holding a card made by the engine tests' builders; the application's part is played by
// helper_probe, run as an ordinary user. Each scenario runs in a child with a mount namespace of
// its own, where /run, /var/tmp and /var/lib are fresh tmpfs mounts, and notes what it saw for
// the test to judge.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "common/json.h"
#include "common/sha256.h"
#include "helper-protocol/carve_messages.h"
#include "helper-protocol/catalog_messages.h"
#include "helper-protocol/extraction_messages.h"
#include "helper-protocol/helper_json.h"
#include "helper-protocol/scan_messages.h"
#include "helper-protocol/source_verification.h"
#include "helper/scans/scan_documents.h"
#include "support/braw_builder.h"
#include "support/bundle.h"
#include "support/engine_rebind.h"
#include "support/exfat_image_builder.h"
#include "support/external_tool.h"
#include "support/extraction_report.h"
#include "support/helper_process.h"
#include "support/program_session.h"
#include "support/scratch_dir.h"
#include "support/tree.h"
#include "build_paths.h"

namespace {
namespace scan_program_cases {

using helper_protocol::HelperPhysicalGroupsResponse;
using helper_protocol::HelperPhysicalScanGroupSummary;
using helper_protocol::HelperPhysicalScanListResponse;
using helper_protocol::HelperPhysicalScanStatusResponse;
using helper_test::decoded;
using helper_test::enterNamespace;
using helper_test::extractionReport;
using helper_test::framePackStep;
using helper_test::Findings;
using helper_test::LoopRun;
using helper_test::runOnLoop;
using helper_test::Session;
using helper_test::TestBundle;
using namespace std::chrono_literals;
namespace hjson = helper_protocol::HelperJSON;

constexpr uid_t kProbeUid = helper_test::probeUid;
const std::string kIdentity(64, 'c');

// The engine processes the helper started (the children of each of its threads).
std::vector<pid_t> childrenOf(pid_t parent) {
  std::vector<pid_t> children;
  std::error_code ignored;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(parent) + "/task", ignored)) {
    std::ifstream in(task.path() / "children");
    for (pid_t pid; in >> pid;) children.push_back(pid);
  }
  return children;
}

std::vector<std::string> commandLine(pid_t pid) {
  std::vector<std::string> arguments;
  std::stringstream all(test_support::read_file("/proc/" + std::to_string(pid) + "/cmdline"));
  for (std::string argument; std::getline(all, argument, '\0');) arguments.push_back(argument);
  return arguments;
}

std::string optionValue(const std::vector<std::string>& arguments, const std::string& option) {
  for (size_t k = 0; k + 1 < arguments.size(); ++k)
    if (arguments[k] == option) return arguments[k + 1];
  return "(none)";
}

// A card of 300 recordings of one frame each, every other one of another picture width, so that
// each frame is a group of its own and the groups fill pages 0 to 2; the card then runs on in
// zeros up to `size`, so that a scan of it takes a while.
std::string writeBrawCard(const test_support::ScratchDir& dir, uint64_t size) {
  braw_builder::Image image;
  braw_builder::append_filler(image, 4096);
  for (int k = 0; k < 300; ++k) {
    braw_builder::FrameSpec frame;
    frame.picture.width = k % 2 == 0 ? 64 : 80;
    braw_builder::append_frame(image, frame);
  }
  const std::string path = dir.write("card.img", image.bytes);
  std::filesystem::resize_file(path, size);
  return path;
}

// The scan scenario: an uninterrupted scan watched to its end; then a scan whose helper is
// killed while the engine reads, resumed by a new helper, cancelled and resumed again.
int scanScenario(const std::string& scratch, const std::string& disk) {
  Findings findings(scratch + "/results");
  if (const int code = enterNamespace(); code != 0) return code;
  // Orphaned engines come to this process, which waits for them.
  if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) return 93;

  Session session(scratch);
  session.bundle.install(DOVRIN_HELPER_PROGRAM, DOVRIN_HELPER_PROBE, "/bin/true");
  session.bundle.installEngineStandIn(DOVRIN_ENGINE_STANDIN, DOVRIN_ENGINE_PROGRAM,
                                      "physical-device-preflight\tpreflight-of\t" + disk + "\n");
  if (!session.startHelper()) return 94;
  const uint64_t size = std::stoull(test_support::read_file("/sys/block/" + disk + "/size")) * 512;
  const std::string start =
      hjson::encode(helper_protocol::HelperPhysicalScanStartRequest::make(kIdentity, size, 512, true, true, false)).value();

  // Uninterrupted.
  const std::string started = session.holdingCall("start_physical_scan", start);
  findings.note("whole_start", started);
  const auto whole = decoded<HelperPhysicalScanStatusResponse>(started);
  if (!whole || whole->state != "running") return 95;
  const std::string wholeId = whole->jobId;
  std::vector<pid_t> engines = childrenOf(session.helper.pid);
  findings.note("helper_pid", std::to_string(session.helper.pid));
  for (pid_t engine : engines) {
    const auto arguments = commandLine(engine);
    if (!arguments.empty() && arguments.size() > 1 && arguments[1] == "scan-device")
      findings.note("engine_expected_parent", optionValue(arguments, "--expected-parent-pid"));
  }
  // Asked at once: a card this small can be read before its first progress is published.
  if (auto seen = session.status(wholeId)) findings.note("whole_running", hjson::encode(*seen).value());
  if (auto done = session.until(wholeId, [](const auto& s) { return s.state != "running"; }))
    findings.note("whole_done", hjson::encode(*done).value());
  for (int page = 1; page <= 3; ++page) {
    findings.note("whole_page", session.call("physical_scan_groups", "{\"jobId\":\"" + wholeId + "\",\"page\":" +
                                                                         std::to_string(page) + "}"));
    session.keep(Session::folderOf(wholeId) + "/groups-page-" + std::to_string(page) + ".json",
                 "whole-page-" + std::to_string(page));
  }
  session.keep(Session::folderOf(wholeId) + "/device-scan-report.json", "whole-report");

  // Interrupted: the helper is killed once the engine has saved its first checkpoint.
  const auto interrupted = decoded<HelperPhysicalScanStatusResponse>(session.holdingCall("start_physical_scan", start));
  if (!interrupted || interrupted->state != "running") return 96;
  const std::string id = interrupted->jobId;
  const std::string checkpoint = Session::folderOf(id) + "/marker-checkpoint.json";
  engines = childrenOf(session.helper.pid);
  for (int waited = 0; !helper_test::exists(checkpoint) && waited < 120'000; waited += 2)
    std::this_thread::sleep_for(2ms);
  ::kill(session.helper.pid, SIGKILL);
  helper_test::waitFor(session.helper.pid);
  session.helper.pid = -1;
  // The engine, its parent gone, stops by itself and comes here.
  int stopped = 0;
  for (pid_t engine : engines) {
    for (int waited = 0; waited < 60'000; waited += 10) {
      int status = 0;
      if (::waitpid(engine, &status, WNOHANG) == engine) {
        ++stopped;
        findings.note("orphan_exit", std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)));
        break;
      }
      std::this_thread::sleep_for(10ms);
    }
  }
  findings.note("orphans_stopped", std::to_string(stopped) + " of " + std::to_string(engines.size()));
  // The killed helper's socket stays behind; the test waits for the new helper's own.
  ::unlink(helper_test::helperSocket);
  session.keep(Session::folderOf(id) + "/engine.log", "orphan-log");

  if (!session.startHelper()) return 97;
  if (auto restarted = session.status(id)) findings.note("restarted", hjson::encode(*restarted).value());
  findings.note("resumed", session.holdingCall("resume_physical_scan", Session::jobRequest(id)));
  findings.note("cancel", session.call("cancel_physical_scan", Session::jobRequest(id)));
  if (auto cancelled = session.until(id, [](const auto& s) { return s.state != "cancelling" && s.state != "running"; }))
    findings.note("cancelled", hjson::encode(*cancelled).value());
  findings.note("resumed_again", session.holdingCall("resume_physical_scan", Session::jobRequest(id)));
  if (auto done = session.until(id, [](const auto& s) { return s.state != "running" && s.state != "preparing"; }))
    findings.note("interrupted_done", hjson::encode(*done).value());
  for (int page = 1; page <= 2; ++page)
    findings.note("interrupted_page", session.call("physical_scan_groups", "{\"jobId\":\"" + id + "\",\"page\":" +
                                                                              std::to_string(page) + "}"));
  session.keep(Session::folderOf(id) + "/device-scan-report.json", "interrupted-report");
  findings.note("list", session.call("list_physical_scans"));
  findings.note("resume_completed", session.call("resume_physical_scan", Session::jobRequest(id)));

  // The uninterrupted scan deleted: what du counts of its folder's files first, then the answer.
  if (auto bytes = helper_test::duOfRegularFiles(Session::folderOf(wholeId)))
    findings.note("whole_du", std::to_string(*bytes));
  findings.note("delete", session.call("delete_physical_scan", Session::jobRequest(wholeId)));
  findings.note("deleted_folder", helper_test::exists(Session::folderOf(wholeId)) ? "left" : "gone");
  findings.note("delete_again", session.call("delete_physical_scan", Session::jobRequest(wholeId)));
  return 0;
}

// An exFAT card of 1 MiB: one file that lives and one whose entry was deleted, each a cluster
// of bytes.
std::string writeExfatCard(const test_support::ScratchDir& dir) {
  exfat_test::ExfatImage card = exfat_test::make_exfat_image();
  const std::pair<uint32_t, bool> files[] = {{5, false}, {6, true}};
  for (const auto& [cluster, deleted] : files) {
    const uint64_t at = exfat_test::cluster_offset(card, cluster);
    for (uint64_t k = 0; k < card.cluster_size; ++k) card.bytes[at + k] = static_cast<uint8_t>(k * 7 + cluster);
    if (!deleted) exfat_test::set_allocated(card, cluster, true);
    exfat_test::FileSetSpec file;
    file.name = deleted ? u"gone.mov" : u"clip.mov";
    file.first_cluster = cluster;
    file.valid_data_length = file.data_length = card.cluster_size;
    file.deleted = deleted;
    exfat_test::append_root_entries(card, exfat_test::file_entry_set(file));
  }
  return dir.write("exfat.img", card.bytes);
}

// The file scenario: a catalog of the card handed to the probe's user, a scan of it, and a carve
// given both (the carve itself played by the stand-in, which records its arguments).
int fileScenario(const std::string& scratch, const std::string& disk) {
  Findings findings(scratch + "/results");
  if (const int code = enterNamespace(); code != 0) return code;
  Session session(scratch);
  const uint64_t size = std::stoull(test_support::read_file("/sys/block/" + disk + "/size")) * 512;
  const std::string sizeText = std::to_string(size);
  session.bundle.install(DOVRIN_HELPER_PROGRAM, DOVRIN_HELPER_PROBE, "/bin/true");
  session.bundle.installEngineStandIn(
      DOVRIN_ENGINE_STANDIN, DOVRIN_ENGINE_PROGRAM,
      "physical-device-preflight\tpreflight-of\t" + disk + "\n" +
          "carve-files\targs\t" + scratch + "/carve-args\n"
          "carve-files\twrite\t--progress\t{\"schema_version\":1,\"phase\":\"done\",\"phase_completed_bytes\":" +
          sizeText + ",\"phase_total_bytes\":" + sizeText +
          ",\"overall_basis_points\":10000,\"hits\":1,\"completed\":true}\n"
          "carve-files\twrite\t--report\t{\"schema_version\":1,\"source\":{\"size_bytes\":" + sizeText +
          "},\"summary\":{\"hits\":1,\"complete_files\":1,\"video_files\":1,\"image_files\":0,\"audio_files\":0,"
          "\"document_files\":0,\"directory_entry_known\":1}}\n");
  if (!session.startHelper()) return 94;

  const auto catalogStart = decoded<helper_protocol::HelperFileCatalogStatusResponse>(session.holdingCall(
      "start_file_catalog",
      hjson::encode(helper_protocol::HelperFileCatalogStartRequest::make(kIdentity, size, 512, true, false)).value()));
  if (!catalogStart || catalogStart->state != "running") return 95;
  const std::string catalogStatus =
      hjson::encode(helper_protocol::HelperFileCatalogJobRequest::make(catalogStart->catalogId)).value();
  const std::string catalog =
      session.settled<helper_protocol::HelperFileCatalogStatusResponse>("file_catalog_status", catalogStatus);
  findings.note("catalog", catalog);
  const auto done = decoded<helper_protocol::HelperFileCatalogStatusResponse>(catalog);
  if (!done || !done->catalogPath) return 96;
  session.keep(*done->catalogPath, "catalog.json");
  const std::string folder = done->catalogPath->substr(0, done->catalogPath->rfind('/'));
  for (const auto& [key, path] : {std::pair{"file", *done->catalogPath}, std::pair{"folder", folder}}) {
    const struct stat st = helper_test::statOf(path);
    findings.note(std::string(key) + "_owner", std::to_string(st.st_uid));
    std::stringstream mode;
    mode << std::oct << (st.st_mode & 07777);
    findings.note(std::string(key) + "_mode", mode.str());
  }
  const std::string file = *done->catalogPath;
  auto openAs = [&](int flags) {
    return helper_test::runAsUser(kProbeUid, [&] {
      const int fd = ::open(file.c_str(), flags | O_CLOEXEC);
      return fd >= 0 ? 0 : 1;
    });
  };
  findings.note("user_reads", openAs(O_RDONLY) == 0 ? "yes" : "no");
  findings.note("user_writes", openAs(O_WRONLY) == 0 ? "yes" : "no");

  // A completed scan of the disk, whose signature candidates the carve takes.
  const auto scan = decoded<HelperPhysicalScanStatusResponse>(session.holdingCall(
      "start_physical_scan",
      hjson::encode(helper_protocol::HelperPhysicalScanStartRequest::make(kIdentity, size, 512, true, true, false))
          .value()));
  if (!scan || scan->state != "running") return 97;
  if (auto scanned = session.until(scan->jobId, [](const auto& s) { return s.state != "running"; }))
    findings.note("scan", hjson::encode(*scanned).value());
  findings.note("scan_folder", Session::folderOf(scan->jobId));

  const auto carveStart = decoded<helper_protocol::HelperFileCarveStatusResponse>(session.holdingCall(
      "start_file_carve", hjson::encode(helper_protocol::HelperFileCarveStartRequest::make(
                                            kIdentity, size, 512, catalogStart->catalogId, true, false))
                              .value()));
  // The stand-in's carve may already have ended when the start is answered.
  if (!carveStart || carveStart->errorCode) return 98;
  const std::string carveStatus = hjson::encode(helper_protocol::HelperFileCarveJobRequest::make(carveStart->carveId)).value();
  const std::string carve = session.settled<helper_protocol::HelperFileCarveStatusResponse>("file_carve_status", carveStatus);
  findings.note("carve", carve);
  return 0;
}

// The extraction scenario: a completed scan; a failed extraction, two completed ones and one
// still running when the helper is killed; the released folder of one completed extraction
// removed; a new helper asked for each. The extraction runs are the stand-in's (the real
// engine's extraction leaves loop devices out), the scan and the shared catalog the real
// engine's.
int extractionScenario(const std::string& scratch, const std::string& disk) {
  Findings findings(scratch + "/results");
  if (const int code = enterNamespace(); code != 0) return code;
  // A start asks for its output and 3 GiB free beside the results; the files stay small.
  if (::mount("tmpfs", "/var/tmp", "tmpfs", MS_REMOUNT, "mode=1777,size=4g") != 0) return 92;
  if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) return 93;
  Session session(scratch);
  const std::string preflight = "physical-device-preflight\tpreflight-of\t" + disk + "\n";
  session.bundle.install(DOVRIN_HELPER_PROGRAM, DOVRIN_HELPER_PROBE, "/bin/true");
  session.bundle.installEngineStandIn(DOVRIN_ENGINE_STANDIN, DOVRIN_ENGINE_PROGRAM, preflight);
  if (!session.startHelper()) return 94;
  const uint64_t size = std::stoull(test_support::read_file("/sys/block/" + disk + "/size")) * 512;
  const auto scan = decoded<HelperPhysicalScanStatusResponse>(session.holdingCall(
      "start_physical_scan",
      hjson::encode(helper_protocol::HelperPhysicalScanStartRequest::make(kIdentity, size, 512, true, true, false))
          .value()));
  if (!scan || scan->state != "running") return 95;
  const auto scanned = session.until(scan->jobId, [](const auto& s) { return s.state != "running"; });
  if (!scanned || scanned->state != "completed" || !scanned->groups || scanned->groups->empty()) return 96;
  const HelperPhysicalScanGroupSummary group = scanned->groups->front();
  const std::string checkpointSha =
      common::sha256_hex(test_support::read_file(Session::folderOf(scan->jobId) + "/marker-checkpoint.json"));

  using helper_protocol::HelperPhysicalExtractionStatusResponse;
  const std::string start = hjson::encode(helper_protocol::HelperPhysicalExtractionStartRequest::make(
                                              scan->jobId, group.groupId, std::nullopt, std::nullopt, std::nullopt,
                                              true, true))
                                .value();
  auto statusRequest = [&](const std::string& id) {
    return hjson::encode(helper_protocol::HelperPhysicalExtractionJobRequest::make(scan->jobId, id)).value();
  };
  // One extraction run by the engine playing `steps`; its id once `until` holds for its status.
  auto extraction = [&](const std::string& steps,
                        const std::function<bool(const HelperPhysicalExtractionStatusResponse&)>& until) {
    helper_test::TestBundle::writeText(session.bundle.engineScenario(), preflight + steps);
    const auto started = decoded<HelperPhysicalExtractionStatusResponse>(session.holdingCall("start_physical_extraction", start));
    if (!started || started->errorCode) return std::string();
    for (auto end = std::chrono::steady_clock::now() + 120s; std::chrono::steady_clock::now() < end;) {
      const auto now =
          decoded<HelperPhysicalExtractionStatusResponse>(session.call("physical_extraction_status", statusRequest(started->extractionId)));
      if (now && until(*now)) return started->extractionId;
      std::this_thread::sleep_for(20ms);
    }
    return std::string();
  };
  const auto ended = [](const HelperPhysicalExtractionStatusResponse& s) { return s.state == "failed" || s.state == "completed"; };
  const std::string completedSteps = framePackStep(group.totalValidatedFrameBytes) +
                                     "extract-device-group\twrite\t--report\t" + extractionReport(group, checkpointSha) + "\n";
  // The failed one waits while the engine's rebind of the scan's evidence runs, and fails with
  // the rebind's verification file beside it.
  const std::string go = scratch + "/go";
  const std::string extractions = "/var/tmp/com.dovrin.extractions/" + std::to_string(kProbeUid);
  const std::string scanFolder = "/var/tmp/com.dovrin.recovery-catalogs/" + std::to_string(kProbeUid) + "/" + scan->jobId;
  const std::string failed =
      extraction("extract-device-group\twait-for\t" + go + "\nextract-device-group\texit\t1\n",
                 [](const auto& s) { return s.phase == "extracting_frames"; });
  if (failed.empty()) return 97;
  const std::string rebound = scanFolder + "/rebound-" + disk + "-3f2504e0-4f89-41d3-9a0c-0305e82c3301";
  if (!helper_test::rebindEvidence({"/dev/" + disk, size, 512, kIdentity,
                                    Session::folderOf(scan->jobId) + "/marker-checkpoint.json",
                                    scanFolder + "/recovery-catalog.json", rebound})
           .empty())
    return 99;
  const std::string diagnostic = rebound + "/verification-diagnostic.json";
  session.keep(diagnostic, "rebound-diagnostic");
  helper_test::TestBundle::writeText(extractions + "/" + failed + "/verification-diagnostic.json",
                                     test_support::read_file(diagnostic));
  test_support::ScratchDir::write_at(go, "");
  for (auto end = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < end;) {
    const auto now =
        decoded<HelperPhysicalExtractionStatusResponse>(session.call("physical_extraction_status", statusRequest(failed)));
    if (now && ended(*now)) break;
    std::this_thread::sleep_for(20ms);
  }
  const std::string completed = extraction(completedSteps, ended);
  const std::string released = extraction(completedSteps, ended);
  const std::string running =
      extraction("extract-device-group\tsleep\t120000\n", [](const auto& s) { return s.phase == "extracting_frames"; });
  if (failed.empty() || completed.empty() || released.empty() || running.empty()) return 97;
  for (const auto& [key, id] : {std::pair{"failed_id", failed}, std::pair{"completed_id", completed},
                                std::pair{"released_id", released}, std::pair{"running_id", running}})
    findings.note(key, id);
  findings.note("completed_before", session.call("physical_extraction_status", statusRequest(completed)));

  // Killed while one extraction runs; its engine is stopped here.
  const std::vector<pid_t> engines = childrenOf(session.helper.pid);
  ::kill(session.helper.pid, SIGKILL);
  helper_test::waitFor(session.helper.pid);
  session.helper.pid = -1;
  for (pid_t engine : engines) {
    ::kill(engine, SIGKILL);
    ::waitpid(engine, nullptr, 0);
  }
  ::unlink(helper_test::helperSocket);
  // The storage sweep's removal of a released folder, while no helper runs.
  std::filesystem::remove_all(extractions + "/" + released);

  if (!session.startHelper()) return 98;
  findings.note("list", session.call("list_physical_extractions", Session::jobRequest(scan->jobId)));
  for (const auto& id : {failed, completed, released, running})
    findings.note("restarted_" + id, session.call("physical_extraction_status", statusRequest(id)));
  const struct stat folder = helper_test::statOf(extractions + "/" + completed);
  findings.note("completed_owner", std::to_string(folder.st_uid));
  // The rebind's file beside the completed job's progress file is the verification its status
  // carries.
  helper_test::TestBundle::writeText(extractions + "/" + completed + "/verification-diagnostic.json",
                                     test_support::read_file(diagnostic));
  findings.note("completed_verified", session.call("physical_extraction_status", statusRequest(completed)));
  // The start-up sweep (5 s after the start) removes the cut-short run's leftover folder; the
  // run's outcome stays listed.
  for (auto end = std::chrono::steady_clock::now() + 30s;
       helper_test::exists(extractions + "/" + running) && std::chrono::steady_clock::now() < end;)
    std::this_thread::sleep_for(50ms);
  findings.note("running_folder_after_sweep", helper_test::exists(extractions + "/" + running) ? "present" : "gone");
  findings.note("list_after_sweep", session.call("list_physical_extractions", Session::jobRequest(scan->jobId)));
  return 0;
}

std::vector<HelperPhysicalScanGroupSummary> groupsOfReply(const std::string& text) {
  auto reply = decoded<HelperPhysicalGroupsResponse>(text);
  EXPECT_TRUE(reply.has_value()) << text;
  return reply ? reply->groups : std::vector<HelperPhysicalScanGroupSummary>{};
}

// The report's groups as the engine wrote them.
json::Value reportGroups(const std::string& path) {
  auto parsed = json::parse(test_support::read_file(path));
  EXPECT_TRUE(parsed.ok()) << path;
  if (!parsed.ok()) return json::Value();
  const json::Value* grouping = parsed.value().find("grouping");
  return grouping && grouping->find("groups") ? *grouping->find("groups") : json::Value();
}

HelperPhysicalScanStatusResponse statusOf(const std::string& results, const std::string& key) {
  return helper_test::noted<HelperPhysicalScanStatusResponse>(results, key);
}

TEST(HelperProgramScans, ScanOfALoopDeviceSurvivesAKilledHelperACancelAndTwoResumes) {
  if (!helper_test::isRoot()) GTEST_SKIP() << "the helper runs as root with a loop device: run as root";
  test_support::ScratchDir scratch;
  const LoopRun run = runOnLoop(scratch, writeBrawCard(scratch, 512ull << 20), scanScenario);
  if (!run.skipped.empty()) GTEST_SKIP() << run.skipped;
  const std::string results = scratch.file("results");
  ASSERT_EQ(run.code, 0) << "scenario step failed; helper log:\n" << test_support::read_file(scratch.file("helper.log"))
                         << "\nfindings:\n" << test_support::read_file(results);
  const std::string& deviceSha = run.deviceSha256;
  ASSERT_EQ(deviceSha.size(), 64u);

  // The uninterrupted scan: the helper's pid given to the engine, "running", then "completed"
  // with the device's digest, the first page of groups and the rest in page files.
  EXPECT_EQ(Findings::first(results, "engine_expected_parent"), Findings::first(results, "helper_pid"));
  EXPECT_EQ(statusOf(results, "whole_running").state, "running");
  const auto whole = statusOf(results, "whole_done");
  ASSERT_EQ(whole.state, "completed") << whole.errorCode.value_or("") << "\n" << test_support::read_file(results);
  EXPECT_EQ(whole.phase, "completed");
  EXPECT_EQ(whole.overallBasisPoints, 10000);
  EXPECT_EQ(whole.sourceSha256, deviceSha);
  EXPECT_EQ(whole.groupCount, 300);
  EXPECT_EQ(whole.groupsTruncated, true);
  ASSERT_TRUE(whole.groups);
  EXPECT_EQ(whole.groups->size(), 128u);
  const auto pages = Findings::all(results, "whole_page");
  ASSERT_EQ(pages.size(), 3u);
  for (size_t n = 1; n <= 2; ++n) {
    const auto file = helper::decodeGroupPage(test_support::read_file(scratch.file("whole-page-" + std::to_string(n))));
    ASSERT_TRUE(file.has_value()) << "page file " << n;
    EXPECT_EQ(groupsOfReply(pages[n - 1]), *file) << "page " << n;
  }
  EXPECT_EQ(groupsOfReply(pages[0]).size(), 128u);
  EXPECT_EQ(pages[2], "") << "the scan has no page 3";

  // Killed helper: the engine ends with it (the parent-death signal it was started with, or its
  // own check that the helper is gone, whichever comes first); a new helper reports the run
  // failed by the restart, resumable from the checkpoint.
  EXPECT_EQ(Findings::first(results, "orphans_stopped"), "1 of 1");
  EXPECT_NE(Findings::first(results, "orphan_exit"), "0") << test_support::read_file(scratch.file("orphan-log"));
  const auto restarted = statusOf(results, "restarted");
  EXPECT_EQ(restarted.state, "failed");
  EXPECT_EQ(restarted.phase, "single_pass_hash_markers_and_signatures") << "the engine's last phase is shown";
  EXPECT_EQ(restarted.errorCode, "helper_restarted");
  EXPECT_TRUE(restarted.resumable);
  EXPECT_TRUE(restarted.checkpointRetained);

  // Resumed, cancelled, resumed again: completed with the uninterrupted scan's groups.
  const auto resumed = decoded<HelperPhysicalScanStatusResponse>(Findings::first(results, "resumed"));
  ASSERT_TRUE(resumed.has_value()) << Findings::first(results, "resumed");
  EXPECT_EQ(resumed->errorCode, std::nullopt);
  const auto cancelled = statusOf(results, "cancelled");
  EXPECT_EQ(cancelled.state, "cancelled");
  EXPECT_TRUE(cancelled.resumable);
  const auto done = statusOf(results, "interrupted_done");
  ASSERT_EQ(done.state, "completed") << done.errorCode.value_or("");
  EXPECT_EQ(done.sourceSha256, deviceSha);
  EXPECT_EQ(done.groupCount, 300);
  EXPECT_EQ(done.groups, whole.groups);
  const auto interruptedPages = Findings::all(results, "interrupted_page");
  ASSERT_EQ(interruptedPages.size(), 2u);
  for (size_t n = 0; n < 2; ++n) EXPECT_EQ(groupsOfReply(interruptedPages[n]), groupsOfReply(pages[n])) << n + 1;
  const json::Value wholeGroups = reportGroups(scratch.file("whole-report"));
  ASSERT_TRUE(wholeGroups.as_array());
  EXPECT_EQ(wholeGroups.as_array()->size(), 300u);
  EXPECT_EQ(json::write_compact(reportGroups(scratch.file("interrupted-report"))), json::write_compact(wholeGroups));

  // Both listed, newest first; a completed scan is not resumed.
  const auto list = decoded<HelperPhysicalScanListResponse>(Findings::first(results, "list"));
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->jobs.size(), 2u);
  EXPECT_EQ(list->jobs[0].jobId, done.jobId);
  EXPECT_EQ(list->jobs[1].jobId, whole.jobId);
  const auto refused = decoded<HelperPhysicalScanStatusResponse>(Findings::first(results, "resume_completed"));
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->errorCode, "job_operation_refused");

  // Deleted through the probe: the bytes du counted, the folder gone, a second deletion unknown.
  const std::string du = Findings::first(results, "whole_du");
  ASSERT_NE(du, "(missing)");
  const auto deletion = decoded<helper_protocol::HelperScanDeletionResponse>(Findings::first(results, "delete"));
  ASSERT_TRUE(deletion.has_value()) << Findings::first(results, "delete");
  EXPECT_EQ(*deletion, helper_protocol::HelperScanDeletionResponse::make(whole.jobId, true, std::stoull(du), std::nullopt));
  EXPECT_EQ(Findings::first(results, "deleted_folder"), "gone");
  const auto again = decoded<helper_protocol::HelperScanDeletionResponse>(Findings::first(results, "delete_again"));
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->errorCode, "job_not_found");
}

}  // namespace scan_program_cases
}  // namespace

namespace {
namespace scan_program_cases {

TEST(HelperProgramFiles, CatalogOfAnExfatLoopCardIsTheUsersAndACarveTakesItAndTheScan) {
  if (!helper_test::isRoot()) GTEST_SKIP() << "the helper runs as root with a loop device: run as root";
  test_support::ScratchDir scratch;
  const LoopRun run = runOnLoop(scratch, writeExfatCard(scratch), fileScenario);
  if (!run.skipped.empty()) GTEST_SKIP() << run.skipped;
  const std::string results = scratch.file("results");
  ASSERT_EQ(run.code, 0) << "scenario step failed; helper log:\n" << test_support::read_file(scratch.file("helper.log"))
                         << "\nfindings:\n" << test_support::read_file(results);

  // The catalog: completed, its ten counts those of the document, which the probe's user owns
  // and may read but not write.
  const auto catalog = decoded<helper_protocol::HelperFileCatalogStatusResponse>(Findings::first(results, "catalog"));
  ASSERT_TRUE(catalog.has_value());
  ASSERT_EQ(catalog->state, "completed") << catalog->errorCode.value_or("") << "\n"
                                         << test_support::read_file(scratch.file("helper.log"));
  EXPECT_EQ(*catalog->catalogPath, "/var/tmp/com.dovrin.catalogs/" + std::to_string(kProbeUid) + "/" +
                                       catalog->catalogId + "/catalog.json");
  auto document = json::parse(test_support::read_file(scratch.file("catalog.json")));
  ASSERT_TRUE(document.ok());
  const json::Value* summary = document.value().find("summary");
  ASSERT_NE(summary, nullptr);
  auto count = [&](const char* key) -> std::optional<int64_t> {
    const json::Value* v = summary->find(key);
    if (!v || !v->as_u64()) return std::nullopt;
    return static_cast<int64_t>(*v->as_u64());
  };
  EXPECT_EQ(catalog->filesTotal, count("files_total"));
  EXPECT_EQ(catalog->activeFiles, count("active_files"));
  EXPECT_EQ(catalog->deletedFileHypotheses, count("deleted_file_hypotheses"));
  EXPECT_EQ(catalog->extractableFiles, count("extractable_files"));
  EXPECT_EQ(catalog->videoFiles, count("video_files"));
  EXPECT_EQ(catalog->imageFiles, count("image_files"));
  EXPECT_EQ(catalog->audioFiles, count("audio_files"));
  EXPECT_EQ(catalog->documentFiles, count("document_files"));
  EXPECT_EQ(catalog->otherFiles, count("other_files"));
  ASSERT_TRUE(summary->find("total_extractable_bytes"));
  EXPECT_EQ(catalog->totalExtractableBytes, summary->find("total_extractable_bytes")->as_u64());
  EXPECT_EQ(catalog->filesTotal, 2);
  EXPECT_EQ(catalog->deletedFileHypotheses, 1);
  EXPECT_EQ(Findings::first(results, "file_owner"), std::to_string(kProbeUid));
  EXPECT_EQ(Findings::first(results, "file_mode"), "400");
  EXPECT_EQ(Findings::first(results, "folder_owner"), std::to_string(kProbeUid));
  EXPECT_EQ(Findings::first(results, "folder_mode"), "500");
  EXPECT_EQ(Findings::first(results, "user_reads"), "yes");
  EXPECT_EQ(Findings::first(results, "user_writes"), "no");

  // The scan completed; the carve was given the catalog and the scan's signature candidates.
  const auto scan = decoded<HelperPhysicalScanStatusResponse>(Findings::first(results, "scan"));
  ASSERT_TRUE(scan.has_value());
  EXPECT_EQ(scan->state, "completed") << scan->errorCode.value_or("");
  const auto carve = decoded<helper_protocol::HelperFileCarveStatusResponse>(Findings::first(results, "carve"));
  ASSERT_TRUE(carve.has_value()) << Findings::first(results, "carve");
  EXPECT_EQ(carve->state, "completed") << carve->errorCode.value_or("");
  EXPECT_EQ(carve->overallBasisPoints, 10000);
  ASSERT_TRUE(carve->reportPath);
  EXPECT_TRUE(carve->reportPath->ends_with("/carve.json")) << *carve->reportPath;
  const std::string args = test_support::read_file(scratch.file("carve-args"));
  EXPECT_NE(args.find("\ncarve-files\n" + run.device + "\n"), std::string::npos) << args;
  EXPECT_NE(args.find("\n--catalog\n" + *catalog->catalogPath + "\n--signature-candidates\n" +
                      Findings::first(results, "scan_folder") + "/signature-candidates.json\n"),
            std::string::npos)
      << args;
}

}  // namespace scan_program_cases
}  // namespace

namespace {
namespace scan_program_cases {

TEST(HelperProgramExtractions, ExtractionsOfAKilledHelperComeBackWithTheirOutcomes) {
  if (!helper_test::isRoot()) GTEST_SKIP() << "the helper runs as root with a loop device: run as root";
  test_support::ScratchDir scratch;
  const LoopRun run = runOnLoop(scratch, writeBrawCard(scratch, 8ull << 20), extractionScenario);
  if (!run.skipped.empty()) GTEST_SKIP() << run.skipped;
  const std::string results = scratch.file("results");
  ASSERT_EQ(run.code, 0) << "scenario step failed; helper log:\n" << test_support::read_file(scratch.file("helper.log"))
                         << "\nfindings:\n" << test_support::read_file(results);
  using helper_protocol::HelperPhysicalExtractionStatusResponse;
  auto restarted = [&](const std::string& key) {
    const std::string text = Findings::first(results, "restarted_" + Findings::first(results, key));
    auto status = decoded<HelperPhysicalExtractionStatusResponse>(text);
    EXPECT_TRUE(status.has_value()) << key << ": " << text;
    return status.value_or(HelperPhysicalExtractionStatusResponse{});
  };
  const auto before = decoded<HelperPhysicalExtractionStatusResponse>(Findings::first(results, "completed_before"));
  ASSERT_TRUE(before.has_value());
  ASSERT_EQ(before->state, "completed");

  struct Case {
    const char* key;
    std::string state, phase;
    std::optional<std::string> code;
  };
  const Case cases[] = {
      {"completed_id", "completed", "completed", std::nullopt},
      {"released_id", "failed", "helper_restarted", "helper_restarted"},
      {"running_id", "failed", "helper_restarted", "helper_restarted"},
      {"failed_id", "failed", "failed", "extraction_failed"},
  };
  for (const auto& c : cases) {
    const auto s = restarted(c.key);
    EXPECT_EQ(s.state, c.state) << c.key;
    EXPECT_EQ(s.phase, c.phase) << c.key;
    EXPECT_EQ(s.errorCode, c.code) << c.key;
  }
  // The completed result is intact and still the user's.
  const auto completed = restarted("completed_id");
  EXPECT_TRUE(completed.artifactReady);
  EXPECT_EQ(completed.artifactDirectory, before->artifactDirectory);
  EXPECT_EQ(completed.outputBytes, before->outputBytes);
  EXPECT_EQ(completed.outputSha256, before->outputSha256);
  EXPECT_EQ(Findings::first(results, "completed_owner"), std::to_string(kProbeUid));
  const auto list = decoded<helper_protocol::HelperPhysicalExtractionListResponse>(Findings::first(results, "list"));
  ASSERT_TRUE(list.has_value()) << Findings::first(results, "list");
  EXPECT_EQ(list->extractions.size(), 4u);
  EXPECT_EQ(Findings::first(results, "running_folder_after_sweep"), "gone");
  const auto swept =
      decoded<helper_protocol::HelperPhysicalExtractionListResponse>(Findings::first(results, "list_after_sweep"));
  ASSERT_TRUE(swept.has_value()) << Findings::first(results, "list_after_sweep");
  EXPECT_EQ(swept->extractions.size(), 4u);
  const std::string runningId = Findings::first(results, "running_id");
  const auto cutShort = std::find_if(swept->extractions.begin(), swept->extractions.end(),
                                     [&](const auto& e) { return e.extractionId == runningId; });
  ASSERT_NE(cutShort, swept->extractions.end());
  EXPECT_EQ(cutShort->errorCode, "helper_restarted");

  // The engine's rebind found the disk unchanged; its file travels with the failed job's saved
  // status and with the completed job's status once it lies beside it.
  const auto rebound = helper_protocol::decodeVerificationFile(test_support::read_file(scratch.file("rebound-diagnostic")));
  ASSERT_TRUE(rebound.ok());
  EXPECT_EQ(rebound.value().outcome, "matched");
  EXPECT_EQ(rebound.value().expectedSha256, run.deviceSha256);
  EXPECT_EQ(restarted("failed_id").sourceVerification, rebound.value());
  const auto verified =
      decoded<HelperPhysicalExtractionStatusResponse>(Findings::first(results, "completed_verified"));
  ASSERT_TRUE(verified.has_value());
  EXPECT_EQ(verified->sourceVerification, rebound.value());
}

}  // namespace scan_program_cases
}  // namespace
