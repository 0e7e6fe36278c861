// The helper's whole road on one card, as the application walks it, through the real helper
// program (started the systemd way) as root, with the real engine alone: a loop device holding
// an exFAT card with two BRAW recordings laid by the engine tests' builders, one in the
// directory and one deleted, is presented in the scenario's namespace as an external USB disk
// (support/usb_disk.h), which the engine's own discovery takes it for. The card is protected; a
// connect window opens; a file catalog and a physical scan run side by side; a carve takes the
// catalog and the scan; a recording group is extracted whole and as a frame range, and the two
// catalogued recordings are copied; the source is let go and the user's stored data removed,
// after which the helper ends and a new one answers. Every reply goes through the
// application's acceptance checks, the extraction reports through the helper's; every
// extracted frame equals what `dd` reads of it from the card; no byte of the card changes.
// A second road, also with the real engine alone, extracts a recording with its sound from a
// generated camera card, then changes one byte of the card behind the helper's back and sees
// the next extraction refused.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <linux/fs.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>

#include "common/json.h"
#include "common/sha256.h"
#include "helper-protocol/carve_messages.h"
#include "helper-protocol/catalog_messages.h"
#include "helper-protocol/extraction_messages.h"
#include "helper-protocol/file_extraction_messages.h"
#include "helper-protocol/helper_json.h"
#include "helper-protocol/scan_messages.h"
#include "helper-protocol/source_protection.h"
#include "helper-protocol/source_release.h"
#include "helper-protocol/status.h"
#include "helper-protocol/storage_paths.h"
#include "helper-protocol/stored_data_removal.h"
#include "support/camera_card.h"
#include "support/extraction_check.h"
#include "support/external_tool.h"
#include "support/loop_device.h"
#include "support/program_session.h"
#include "support/tree.h"
#include "build_paths.h"

namespace {
namespace road_program_cases {

using namespace helper_protocol;
using helper_test::decoded;
using helper_test::Recording;
using helper_test::recordings;
using helper_test::writeCard;
using helper_test::Findings;
using helper_test::noted;
using helper_test::Session;
namespace hjson = helper_protocol::HelperJSON;

constexpr uint32_t kUser = helper_test::probeUid;
// The exFAT volume's serial as udev would name it (CI runs no udev).
const std::string kVolumeId = "5E1F-2C3D";

// A job started by a probe that holds on while it runs, then polled until it has settled; the
// start's reply is noted under `key`_start, the last status under `key`. The last status.
template <typename Reply>
std::optional<Reply> runJob(Session& session, Findings& findings, const std::string& key, const std::string& start,
                            const std::string& request, const std::string& status,
                            const std::function<std::string(const Reply&)>& statusRequest) {
  const std::string started = session.holdingCall(start, request);
  findings.note(key + "_start", started);
  const auto reply = decoded<Reply>(started);
  if (!reply) return std::nullopt;
  const std::string last = session.settled<Reply>(status, statusRequest(*reply));
  findings.note(key, last);
  return decoded<Reply>(last);
}

HelperPhysicalExtractionStartRequest extractionRequest(const std::string& scanId, int64_t groupId,
                                                       std::optional<std::vector<int64_t>> range) {
  return HelperPhysicalExtractionStartRequest::make(scanId, groupId, std::nullopt, std::move(range), std::nullopt,
                                                    true, true);
}

// One group extraction by the engine, noted under `key`; what it handed over is kept under
// `key` in the scratch folder: the frame pack (.frames), the report (.json), the sound (.sound).
std::optional<HelperPhysicalExtractionStatusResponse> extractGroup(Session& session, Findings& findings,
                                                                   const std::string& key, const std::string& scanId,
                                                                   int64_t groupId,
                                                                   std::optional<std::vector<int64_t>> range) {
  const auto done = runJob<HelperPhysicalExtractionStatusResponse>(
      session, findings, key, "start_physical_extraction",
      hjson::encode(extractionRequest(scanId, groupId, std::move(range))).value(), "physical_extraction_status",
      [&](const auto& started) {
        return hjson::encode(HelperPhysicalExtractionJobRequest::make(scanId, started.extractionId)).value();
      });
  if (done && done->artifactDirectory) {
    const std::string group = *done->artifactDirectory + "/group-" + std::to_string(groupId);
    session.keep(group + ".frames.bin", key + ".frames");
    session.keep(*done->artifactDirectory + "/extraction.json", key + ".json");
    if (helper_test::exists(group + ".sound.bin")) session.keep(group + ".sound.bin", key + ".sound");
  }
  return done;
}

// What `dd` reads of the group's stretch of the card, kept as "dd-<group>"; the checkpoint the
// scan left, kept as "checkpoint.json".
bool keepCardReads(Session& session, const std::string& scratch, const std::string& device, const std::string& scanId,
                   const HelperPhysicalScanGroupSummary& group) {
  if (!helper_test::readGroupStretch(device, group, scratch + "/dd-" + std::to_string(group.groupId))) return false;
  session.keep(Session::folderOf(scanId) + "/marker-checkpoint.json", "checkpoint.json");
  return true;
}

// The card, protected, scanned (with a file catalog beside the scan when `catalog`): the
// scan's last status, the catalog's status noted under "catalog".
struct Scanned {
  std::optional<HelperPhysicalScanStatusResponse> scan;
  std::optional<HelperFileCatalogStatusResponse> catalog;
};
Scanned protectAndScan(Session& session, Findings& findings, const std::string& identity, uint64_t size, bool catalog) {
  using Action = HelperSourceProtectionRequest::Action;
  findings.note("protect", session.call("source_protection",
                                        hjson::encode(HelperSourceProtectionRequest::make(
                                                          Action::protect, identity, size, std::nullopt, std::nullopt))
                                            .value()));
  // The window is closed again at once (the namespace shows the helper no disk but the card).
  for (const auto& [key, seconds] : {std::pair{"window", 60}, std::pair{"window_closed", 0}})
    findings.note(key, session.call("source_protection", hjson::encode(HelperSourceProtectionRequest::make(
                                                                           Action::connectWindow, std::nullopt,
                                                                           std::nullopt, seconds, std::nullopt))
                                                             .value()));
  Scanned out;
  std::optional<HelperFileCatalogStatusResponse> catalogStart;
  if (catalog) {
    const std::string started =
        session.holdingCall("start_file_catalog",
                            hjson::encode(HelperFileCatalogStartRequest::make(identity, size, 512, true, false)).value());
    findings.note("catalog_start", started);
    catalogStart = decoded<HelperFileCatalogStatusResponse>(started);
    if (!catalogStart) return out;
  }
  const std::string scanStarted = session.holdingCall(
      "start_physical_scan",
      hjson::encode(HelperPhysicalScanStartRequest::make(identity, size, 512, true, true, false)).value());
  findings.note("scan_start", scanStarted);
  const auto scanStart = decoded<HelperPhysicalScanStatusResponse>(scanStarted);
  if (!scanStart) return out;
  if (catalogStart) {
    const std::string settled = session.settled<HelperFileCatalogStatusResponse>(
        "file_catalog_status", hjson::encode(HelperFileCatalogJobRequest::make(catalogStart->catalogId)).value());
    findings.note("catalog", settled);
    out.catalog = decoded<HelperFileCatalogStatusResponse>(settled);
  }
  out.scan = session.until(scanStart->jobId,
                           [](const auto& s) { return s.state != "running" && s.state != "preparing"; });
  if (out.scan) findings.note("scan", hjson::encode(*out.scan).value());
  return out;
}

// The helper's session in the scenario's namespace, with the real engine in its bundle and the
// card presented as a USB disk: the card's name and identity noted, its size in `size`.
std::optional<helper_test::UsbCard> startOnCard(Session& session, Findings& findings, const std::string& disk,
                                                uint64_t& size) {
  session.bundle.install(DOVRIN_HELPER_PROGRAM, DOVRIN_HELPER_PROBE, "/bin/true");
  if (!session.bundle.bindRealEngine(DOVRIN_ENGINE_PROGRAM)) return std::nullopt;
  auto card = helper_test::presentUsbCard(disk, {{"ID_FS_TYPE", "exfat"}, {"ID_FS_UUID", kVolumeId}},
                                          DOVRIN_ENGINE_PROGRAM);
  if (!card) return std::nullopt;
  findings.note("card", card->name);
  findings.note("identity", card->identity);
  size = std::stoull(test_support::read_file("/sys/block/" + card->name + "/size")) * 512;
  if (!session.startHelperOnSocket()) return std::nullopt;
  findings.note("helper_pid", std::to_string(session.helper.pid));
  return card;
}

// The road, inside the scenario's namespace.
int roadScenario(const std::string& scratch, const std::string& disk) {
  Findings findings(scratch + "/results");
  if (const int code = helper_test::enterNamespace("4g"); code != 0) return code;
  Session session(scratch);
  uint64_t size = 0;
  const auto card = startOnCard(session, findings, disk, size);
  if (!card) return 94;
  const std::string& identity = card->identity;

  // The catalog and the scan side by side.
  const auto scanned = protectAndScan(session, findings, identity, size, true);
  const auto& scan = scanned.scan;
  const auto& catalogued = scanned.catalog;
  if (!scan || !catalogued) return 96;
  if (!catalogued->catalogPath || scan->state != "completed" || !scan->groups || scan->groups->empty()) return 97;
  const std::string scanId = scan->jobId;
  const std::string catalogId = catalogued->catalogId;
  session.keep(*catalogued->catalogPath, "catalog.json");

  // The carve, given the catalog (and the scan's signature candidates).
  if (!runJob<HelperFileCarveStatusResponse>(
          session, findings, "carve", "start_file_carve",
          hjson::encode(HelperFileCarveStartRequest::make(identity, size, 512, catalogId, true, false)).value(),
          "file_carve_status",
          [](const auto& started) { return hjson::encode(HelperFileCarveJobRequest::make(started.carveId)).value(); }))
    return 98;

  // The group of the longer recording, whole and as a frame range.
  const auto group = std::max_element(scan->groups->begin(), scan->groups->end(),
                                      [](const auto& a, const auto& b) { return a.frameCount < b.frameCount; });
  if (!keepCardReads(session, scratch, "/dev/" + card->name, scanId, *group)) return 99;
  if (!extractGroup(session, findings, "whole", scanId, group->groupId, std::nullopt)) return 100;
  if (!extractGroup(session, findings, "range", scanId, group->groupId, std::vector<int64_t>{1, 4})) return 100;

  // The two catalogued recordings.
  auto document = json::parse(test_support::read_file(*catalogued->catalogPath));
  if (!document.ok() || !document.value().find("files") || !document.value().find("files")->as_array()) return 101;
  std::vector<int64_t> fileIds;
  for (const auto& file : *document.value().find("files")->as_array()) {
    const json::Value* name = file.find("file_name");
    const json::Value* id = file.find("file_id");
    if (name && name->as_string() && name->as_string()->ends_with(".braw") && id && id->as_i64())
      fileIds.push_back(*id->as_i64());
  }
  const auto copied = runJob<HelperFileExtractionStatusResponse>(
      session, findings, "files", "start_file_extraction",
      hjson::encode(HelperFileExtractionStartRequest::make(catalogId, fileIds, true, std::nullopt)).value(),
      "file_extraction_status", [&](const auto& started) {
        return hjson::encode(HelperFileExtractionJobRequest::make(catalogId, started.extractionId)).value();
      });
  if (!copied) return 102;
  if (copied->artifactDirectory) {
    session.keep(*copied->artifactDirectory + "/extraction.json", "files-report");
    auto report = json::parse(test_support::read_file(*copied->artifactDirectory + "/extraction.json"));
    const json::Value* entries = report.ok() ? report.value().find("extractions") : nullptr;
    for (const auto& entry : entries && entries->as_array() ? *entries->as_array() : std::vector<json::Value>{}) {
      const std::string name = *entry.find("file")->find("file_name")->as_string();
      session.keep(*entry.find("output_path")->as_string(), "file-" + name);
      findings.note("file", name + " " + *entry.find("output_sha256")->as_string());
    }
  }

  // The application's processes end; the source is let go and the stored data removed.
  session.endHolds();
  const std::string release =
      session.call("release_source", hjson::encode(HelperSourceReleaseRequest::make(identity, size)).value());
  findings.note("release", release);
  // The application judges the reply where the disk is seen as it is here.
  const auto released = decoded<HelperSourceReleaseResponse>(release);
  findings.note("release_rule", !released ? "undecoded"
                                : std::to_string(sourceReleaseReplyBrokenRule(
                                                     HelperSourceReleaseRequest::make(identity, size), *released)
                                                     .value_or(0)));
  findings.note("removal", session.call("remove_stored_data"));
  findings.note("helper_exit", std::to_string(helper_test::waitFor(session.helper.pid)));
  session.helper.pid = -1;
  for (const auto base : HelperStoredData::bases) {
    const std::string folder = std::string(base) + "/" + std::to_string(kUser);
    findings.note("left", folder + (helper_test::exists(folder) ? " present" : " gone"));
  }
  // The next connection starts a new helper, as systemd would.
  if (!session.startHelperOnSocket()) return 103;
  findings.note("fresh_pid", std::to_string(session.helper.pid));
  findings.note("fresh_status", session.call("status"));
  return 0;
}

void printGroups(const HelperPhysicalScanStatusResponse& scan) {
  for (const auto& g : *scan.groups)
    std::cout << "group " << g.groupId << ": " << g.frameCount << " frames of " << g.width << "x" << g.height << ", "
              << g.totalValidatedFrameBytes << " bytes at " << g.startOffset << ".." << g.endOffsetExclusive << "\n";
}

TEST(HelperProgramRoad, ProtectsScansExtractsLetsGoAndRemovesWithoutTouchingTheCard) {
  if (!helper_test::isRoot()) GTEST_SKIP() << "the helper runs as root with a loop device: run as root";
  test_support::ScratchDir scratch;
  const std::vector<Recording> laid = recordings();
  const std::string image = writeCard(scratch, laid);
  const std::string imageSha256 = helper_test::sha256OfFile(image);

  const helper_test::LoopRun run = helper_test::runOnLoop(scratch, image, roadScenario);
  if (!run.skipped.empty()) GTEST_SKIP() << run.skipped;
  const std::string results = scratch.file("results");
  ASSERT_EQ(run.code, 0) << "scenario step failed; helper log:\n"
                         << test_support::read_file(scratch.file("helper.log")) << "\nfindings:\n"
                         << test_support::read_file(results);
  const std::string identity = Findings::first(results, "identity");
  const std::string disk = Findings::first(results, "card");
  std::cout << "card " << identity << ": " << run.device << " as the USB disk " << disk << ", image sha256 "
            << imageSha256 << "\n";

  // Not a byte of the card changed, through the device or in the image.
  EXPECT_EQ(run.deviceSha256, imageSha256);
  EXPECT_EQ(helper_test::sha256OfFile(image), imageSha256);

  // Protected, with its volume; the window open.
  const auto protect = noted<HelperSourceProtectionResponse>(results, "protect");
  EXPECT_EQ(sourceProtectionReplyBrokenRule(protect), std::nullopt);
  EXPECT_EQ(protect.errorCode, std::nullopt);
  ASSERT_EQ(protect.protectedSources.size(), 1u);
  EXPECT_EQ(protect.protectedSources[0].identity, identity);
  EXPECT_EQ(protect.protectedSources[0].volumeUUIDs, std::vector<std::string>{kVolumeId});
  const auto window = noted<HelperSourceProtectionResponse>(results, "window");
  EXPECT_EQ(sourceProtectionReplyBrokenRule(window), std::nullopt);
  EXPECT_TRUE(window.connectWindowUntil.has_value());
  EXPECT_EQ(window.protectedSources, protect.protectedSources);
  const auto closed = noted<HelperSourceProtectionResponse>(results, "window_closed");
  EXPECT_EQ(sourceProtectionReplyBrokenRule(closed), std::nullopt);
  EXPECT_EQ(closed.errorCode, std::nullopt);

  // The catalog: both recordings, one of them deleted.
  for (const char* key : {"catalog_start", "catalog"}) {
    const auto status = noted<HelperFileCatalogStatusResponse>(results, key);
    EXPECT_EQ(catalogStatusBrokenRule(status, kUser, std::string_view(identity)), std::nullopt) << key;
  }
  const auto catalog = noted<HelperFileCatalogStatusResponse>(results, "catalog");
  ASSERT_EQ(catalog.state, "completed") << catalog.errorCode.value_or("");
  EXPECT_EQ(catalog.filesTotal, 2);
  EXPECT_EQ(catalog.deletedFileHypotheses, 1);

  // The scan: the device's digest, a group per recording as the builder laid it.
  for (const char* key : {"scan_start", "scan"})
    EXPECT_EQ(scanStatusBrokenRule(noted<HelperPhysicalScanStatusResponse>(results, key), std::string_view(identity)),
              std::nullopt)
        << key;
  const auto scan = noted<HelperPhysicalScanStatusResponse>(results, "scan");
  EXPECT_EQ(scan.sourceSha256, imageSha256);
  ASSERT_TRUE(scan.groups);
  printGroups(scan);
  // Each group lies where the builder put its recording's frames, and holds them all.
  const std::string card = test_support::read_file(image);
  std::map<int64_t, size_t> framesByWidth;
  for (const auto& g : *scan.groups) {
    framesByWidth[g.width] += static_cast<size_t>(g.frameCount);
    for (const auto& r : laid) {
      if (r.width != g.width) continue;
      EXPECT_EQ(card.substr(g.startOffset, g.totalValidatedFrameBytes), r.frames) << g.groupId;
    }
  }
  EXPECT_EQ(framesByWidth,
            (std::map<int64_t, size_t>{{laid[0].width, laid[0].frameCount}, {laid[1].width, laid[1].frameCount}}));

  for (const char* key : {"carve_start", "carve"}) {
    const auto status = noted<HelperFileCarveStatusResponse>(results, key);
    EXPECT_EQ(carveStatusBrokenRule(
                  status, kUser,
                  key == std::string("carve_start") ? std::optional<std::string_view>(identity) : std::nullopt),
              std::nullopt)
        << key;
  }
  const auto carve = noted<HelperFileCarveStatusResponse>(results, "carve");
  EXPECT_EQ(carve.state, "completed") << carve.errorCode.value_or("");

  // The group, whole and as a range: accepted, handed over, every frame as the card holds it.
  const auto group = *std::max_element(scan.groups->begin(), scan.groups->end(),
                                       [](const auto& a, const auto& b) { return a.frameCount < b.frameCount; });
  for (const auto& [key, range] : {std::pair<std::string, std::optional<std::vector<int64_t>>>{"whole", std::nullopt},
                                   {"range", std::vector<int64_t>{1, 4}}}) {
    SCOPED_TRACE(key);
    const auto started = noted<HelperPhysicalExtractionStatusResponse>(results, key + "_start");
    const auto extraction = noted<HelperPhysicalExtractionStatusResponse>(results, key);
    EXPECT_EQ(checkExtractionStatus(started, {kUser, scan.jobId, std::nullopt, extractionRequest(scan.jobId,
                                                                                                 group.groupId, range)})
                  .kind,
              ExtractionReplyVerdict::Kind::accepted);
    EXPECT_EQ(checkExtractionStatus(extraction, {kUser, scan.jobId, started.extractionId, std::nullopt}).kind,
              ExtractionReplyVerdict::Kind::accepted);
    ASSERT_EQ(extraction.state, "completed") << extraction.errorCode.value_or("") << "\n"
                                             << test_support::read_file(scratch.file("helper.log"));
    EXPECT_EQ(extraction.outputSha256, common::sha256_hex(test_support::read_file(scratch.file(key + ".frames"))));
    std::cout << "group " << group.groupId << " extracted (" << key << "): sha256 "
              << extraction.outputSha256.value_or("") << "\n";
    helper_test::expectHandedOver(scratch.path().string(), key, extractionRequest(scan.jobId, group.groupId, range), group,
                                  std::filesystem::file_size(image), false);
  }
  // The whole group is the recording's frames as the builder laid them.
  EXPECT_EQ(test_support::read_file(scratch.file("whole.frames")), laid[0].frames);

  // The two catalogued recordings, each equal to the builder's bytes.
  for (const char* key : {"files_start", "files"})
    EXPECT_EQ(fileExtractionStatusBrokenRule(noted<HelperFileExtractionStatusResponse>(results, key), kUser,
                                             catalog.catalogId),
              std::nullopt)
        << key;
  const auto files = noted<HelperFileExtractionStatusResponse>(results, "files");
  ASSERT_EQ(files.state, "completed") << files.errorCode.value_or("");
  EXPECT_EQ(files.extractedCount, 2) << test_support::read_file(scratch.file("files-report"));
  EXPECT_EQ(files.failureCount, 0);
  const auto copies = Findings::all(results, "file");
  ASSERT_EQ(copies.size(), laid.size());
  for (const auto& r : laid) {
    const std::string name(r.name.begin(), r.name.end());
    SCOPED_TRACE(name);
    EXPECT_EQ(test_support::read_file(scratch.file("file-" + name)), r.bytes);
    EXPECT_NE(std::find(copies.begin(), copies.end(), name + " " + common::sha256_hex(r.bytes)), copies.end());
  }
  for (const auto& copy : copies) std::cout << "file " << copy << "\n";

  // Let go of, removed, ended; a new helper answers.
  const auto release = noted<HelperSourceReleaseResponse>(results, "release");
  EXPECT_EQ(release, HelperSourceReleaseResponse::make(identity, disk, true, std::nullopt));
  EXPECT_EQ(Findings::first(results, "release_rule"), "0");
  const auto removal = noted<HelperStoredDataRemovalResponse>(results, "removal");
  EXPECT_TRUE(removal.removed) << Findings::first(results, "removal");
  EXPECT_EQ(removal.releasedSources, 1);
  EXPECT_GT(removal.freedBytes, laid[0].bytes.size() + laid[1].bytes.size());
  EXPECT_EQ(Findings::first(results, "helper_exit"), "0");
  for (const auto& left : Findings::all(results, "left")) EXPECT_TRUE(left.ends_with(" gone")) << left;
  const auto fresh = noted<HelperStatusResponse>(results, "fresh_status");
  EXPECT_EQ(fresh.effectiveUserId, 0u);
  EXPECT_EQ(fresh.callerUserId, kUser);
  EXPECT_NE(Findings::first(results, "fresh_pid"), Findings::first(results, "helper_pid"));
}

// The card's bytes as a second, writable loop device on the same image reaches them; opened by
// the test before the scenario starts, written by the scenario between scan and extraction.
int changeDescriptor = -1;
constexpr char kChangedByte = 0x5a;

// The camera card's road: its sound group extracted whole with its sound; then one byte inside
// the group's frames changes on the card, and the next extraction of the group is refused.
int changedCardScenario(const std::string& scratch, const std::string& disk) {
  Findings findings(scratch + "/results");
  if (const int code = helper_test::enterNamespace("4g"); code != 0) return code;
  Session session(scratch);
  uint64_t size = 0;
  const auto card = startOnCard(session, findings, disk, size);
  if (!card) return 94;
  const auto scan = protectAndScan(session, findings, card->identity, size, false).scan;
  if (!scan || scan->state != "completed" || !scan->groups || scan->groups->empty()) return 97;
  // A recording with its sound between its frames.
  const auto group = std::find_if(scan->groups->begin(), scan->groups->end(),
                                  [](const auto& g) { return g.interveningBytes > 0; });
  if (group == scan->groups->end()) return 98;
  findings.note("group", std::to_string(group->groupId));
  if (!keepCardReads(session, scratch, "/dev/" + card->name, scan->jobId, *group)) return 99;
  if (!extractGroup(session, findings, "sound", scan->jobId, group->groupId, std::nullopt)) return 100;

  // One byte in the group's first frame, past its header, through the other device; the card's
  // own device drops what it cached, as it would when a card is taken out and put back.
  const uint64_t at = group->startOffset + 4096;
  char before = 0;
  if (::pread(changeDescriptor, &before, 1, static_cast<off_t>(at)) != 1) return 104;
  const char after = before == kChangedByte ? static_cast<char>(~kChangedByte) : kChangedByte;
  if (::pwrite(changeDescriptor, &after, 1, static_cast<off_t>(at)) != 1 || ::fsync(changeDescriptor) != 0)
    return 105;
  const int cardNode = ::open(("/dev/" + card->name).c_str(), O_RDONLY | O_CLOEXEC);
  if (cardNode < 0 || ::ioctl(cardNode, BLKFLSBUF, 0) != 0) return 106;
  ::close(cardNode);
  findings.note("changed_at", std::to_string(at));
  if (!extractGroup(session, findings, "changed", scan->jobId, group->groupId, std::nullopt)) return 107;
  return 0;
}

TEST(HelperProgramRoad, ExtractsSoundAndRefusesACardChangedSinceItsScan) {
  if (!helper_test::isRoot()) GTEST_SKIP() << "the helper runs as root with a loop device: run as root";
  test_support::ScratchDir scratch;
  const std::string image = scratch.file("camera-card.img");
  ASSERT_TRUE(run_tool({DOVRIN_SAMPLE_IMAGE_BINARY, image, "--size-mib", "24", "--sound"}));
  const std::string imageSha256 = helper_test::sha256OfFile(image);
  std::string expected = test_support::read_file(image);
  std::string why;
  auto other = test_support::LoopDevice::attach(image, why, true);
  if (!other) GTEST_SKIP() << why;
  changeDescriptor = ::open(other->path().c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(changeDescriptor, 0);

  const helper_test::LoopRun run = helper_test::runOnLoop(scratch, image, changedCardScenario);
  ::close(changeDescriptor);
  if (!run.skipped.empty()) GTEST_SKIP() << run.skipped;
  const std::string results = scratch.file("results");
  ASSERT_EQ(run.code, 0) << "scenario step failed; helper log:\n"
                         << test_support::read_file(scratch.file("helper.log")) << "\nfindings:\n"
                         << test_support::read_file(results);
  std::cout << "card " << Findings::first(results, "identity") << ": " << run.device << " as the USB disk "
            << Findings::first(results, "card") << ", image sha256 " << imageSha256 << "\n";
  const auto scan = noted<HelperPhysicalScanStatusResponse>(results, "scan");
  EXPECT_EQ(scan.sourceSha256, imageSha256);
  ASSERT_TRUE(scan.groups);
  printGroups(scan);
  const auto group = *std::find_if(scan.groups->begin(), scan.groups->end(), [&](const auto& g) {
    return std::to_string(g.groupId) == Findings::first(results, "group");
  });

  // Before the change: the group and its sound, as the card holds them.
  const auto extracted = noted<HelperPhysicalExtractionStatusResponse>(results, "sound");
  ASSERT_EQ(extracted.state, "completed") << extracted.errorCode.value_or("");
  EXPECT_EQ(checkExtractionStatus(extracted, {kUser, scan.jobId, extracted.extractionId, std::nullopt}).kind,
            ExtractionReplyVerdict::Kind::accepted);
  helper_test::expectHandedOver(scratch.path().string(), "sound", extractionRequest(scan.jobId, group.groupId, std::nullopt),
                                group, std::filesystem::file_size(image), true);

  // After it: refused, nothing handed over, the card as the test changed it and no further.
  const auto refused = noted<HelperPhysicalExtractionStatusResponse>(results, "changed");
  EXPECT_EQ(checkExtractionStatus(refused, {kUser, scan.jobId, refused.extractionId, std::nullopt}).kind,
            ExtractionReplyVerdict::Kind::accepted);
  EXPECT_EQ(refused.state, "failed");
  EXPECT_EQ(refused.errorCode, "selected_group_source_changed");
  EXPECT_EQ(refused.artifactDirectory, std::nullopt);
  std::cout << "changed at " << Findings::first(results, "changed_at") << ": extraction "
            << refused.state << " (" << refused.errorCode.value_or("") << ")\n";
  const size_t at = std::stoull(Findings::first(results, "changed_at"));
  ASSERT_LT(at, expected.size());
  expected[at] = expected[at] == kChangedByte ? static_cast<char>(~kChangedByte) : kChangedByte;
  EXPECT_TRUE(test_support::read_file(image) == expected);
}

}  // namespace road_program_cases
}  // namespace
