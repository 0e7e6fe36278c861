// The helper's whole road on one card, as the application walks it, through the real helper
// program (started the systemd way) as root: a loop device holding an exFAT card with two BRAW
// recordings laid by the engine tests' builders, one in the directory and one deleted, is
// protected; a connect window opens; a file catalog and a physical scan run side by side; a
// carve takes the catalog and the scan; a recording group and the two catalogued recordings
// are extracted; the source is let go and the user's stored data removed, after which the
// helper ends and a new one answers. The real engine does all of it but the preflight and the
// group extraction: it leaves loop devices out of its discovery, so the stand-in answers the
// preflight and plays the group extraction run, writing the frames the builder laid down with
// the report of them. Every reply goes through the application's acceptance checks; no byte of
// the card changes.
#include <gtest/gtest.h>
#include <sys/stat.h>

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
#include "support/braw_builder.h"
#include "support/exfat_image_builder.h"
#include "support/program_session.h"
#include "support/tree.h"
#include "build_paths.h"

namespace {

using namespace helper_protocol;
using helper_test::decoded;
using helper_test::Findings;
using helper_test::noted;
using helper_test::Session;
namespace hjson = helper_protocol::HelperJSON;

constexpr uint32_t kUser = helper_test::probeUid;
// The exFAT volume's serial as udev would name it (CI runs no udev).
const std::string kVolumeId = "5E1F-2C3D";

struct Recording {
  std::u16string name;
  bool deleted = false;
  size_t frameCount = 0;
  uint16_t width = 0;
  std::string bytes;   // the file as the builder laid it: a movie's start, then the frames
  std::string frames;  // the frames alone, one after another
};

// Two recordings of their own picture widths, so that each is a group of its own. Each begins
// as a camera's movie does (the catalog copies a ".braw" file only when it reads as QuickTime).
std::vector<Recording> recordings() {
  std::vector<Recording> all = {{u"A001_C001.braw", false, 6, 64, {}, {}}, {u"A001_C002.braw", true, 4, 128, {}, {}}};
  for (auto& r : all) {
    braw_builder::Image image;
    braw_builder::FrameSpec spec;
    spec.picture.width = r.width;
    uint64_t firstFrame = 0;
    for (size_t k = 0; k < r.frameCount; ++k) {
      spec.picture.pixels = braw_builder::sample_gradient(k);
      if (k == 0)
        firstFrame = braw_builder::append_movie_start(image, braw_builder::ftyp_atom("qt  ", {"qt  "}), spec) -
                     braw_builder::build_frame(spec).marker_offset;
      else
        braw_builder::append_frame(image, spec);
    }
    r.bytes.assign(image.bytes.begin(), image.bytes.end());
    r.frames = r.bytes.substr(firstFrame);
  }
  return all;
}

// A 4 MiB exFAT card holding the recordings, each contiguous from its first cluster.
std::string writeCard(const test_support::ScratchDir& dir, const std::vector<Recording>& all) {
  exfat_test::ExfatImageSpec spec;
  spec.volume_length_sectors = 8192;
  exfat_test::ExfatImage card = exfat_test::make_exfat_image(spec);
  exfat_test::ExfatTree tree(card);
  std::vector<int> nodes;
  for (const auto& r : all) {
    nodes.push_back(tree.file(-1, r.name, r.bytes.size()));
    tree.node(nodes.back()).deleted = r.deleted;
  }
  tree.layout();
  for (size_t k = 0; k < all.size(); ++k) {
    const uint64_t at = exfat_test::cluster_offset(card, tree.node(nodes[k]).clusters.at(0));
    std::copy(all[k].bytes.begin(), all[k].bytes.end(), card.bytes.begin() + static_cast<ptrdiff_t>(at));
  }
  return dir.write("card.img", card.bytes);
}

// The report of a whole-group extraction of `frames`, numbered as the scan counted the group.
std::string extractionReport(const HelperPhysicalScanGroupSummary& group, const std::string& checkpointSha256,
                             const std::string& frames) {
  const std::string size = std::to_string(frames.size());
  return "{\"source\":{\"scan_block_verification\":{\"scope\":\"only_blocks_read_for_selected_group\","
         "\"checkpoint_sha256\":\"" +
         checkpointSha256 + "\",\"verified_blocks\":1,\"verified_bytes\":" + size +
         ",\"every_returned_byte_verified\":true,\"whole_source_verified\":false}},\"selected_group\":{\"group_id\":" +
         std::to_string(group.groupId) + ",\"expected_frame_count\":" + std::to_string(group.frameCount) +
         ",\"expected_total_validated_frame_bytes\":" + std::to_string(group.totalValidatedFrameBytes) +
         ",\"width\":" + std::to_string(group.width) + ",\"height\":" + std::to_string(group.height) +
         "},\"validation\":{\"valid_frames_revalidated\":" + std::to_string(group.frameCount) +
         ",\"exact_group_frame_count_match\":true,\"exact_group_byte_count_match\":true,"
         "\"profile_match_for_every_frame\":true},\"output\":{\"path\":\"{--output}\",\"size_bytes\":" +
         size + ",\"sha256\":\"" + common::sha256_hex(frames) + "\",\"source_writes_performed\":false}}";
}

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

// The road, inside the scenario's namespace. The test leaves the card's identity in "identity"
// and the frames of the recording to extract as a group in "group-frames".
int roadScenario(const std::string& scratch, const std::string& disk) {
  Findings findings(scratch + "/results");
  if (const int code = helper_test::enterNamespace("4g"); code != 0) return code;
  const std::string identity = test_support::read_file(scratch + "/identity");
  const std::string frames = test_support::read_file(scratch + "/group-frames");
  const uint64_t size = std::stoull(test_support::read_file("/sys/block/" + disk + "/size")) * 512;
  Session session(scratch);
  session.bundle.install(DOVRIN_HELPER_PROGRAM, DOVRIN_HELPER_PROBE, "/bin/true");
  const std::string preflight = "physical-device-preflight\tpreflight-of\t" + disk + "\t" + kVolumeId + "\n";
  session.bundle.installEngineStandIn(DOVRIN_ENGINE_STANDIN, DOVRIN_ENGINE_PROGRAM, preflight);
  if (!session.startHelperOnSocket()) return 94;
  findings.note("helper_pid", std::to_string(session.helper.pid));

  using Action = HelperSourceProtectionRequest::Action;
  findings.note("protect", session.call("source_protection",
                                        hjson::encode(HelperSourceProtectionRequest::make(
                                                          Action::protect, identity, size, std::nullopt, std::nullopt))
                                            .value()));
  // The window is closed again at once: while it is open the helper would hold every disk
  // attached on this machine read-only, other tests' loop devices too.
  for (const auto& [key, seconds] : {std::pair{"window", 60}, std::pair{"window_closed", 0}})
    findings.note(key, session.call("source_protection", hjson::encode(HelperSourceProtectionRequest::make(
                                                                           Action::connectWindow, std::nullopt,
                                                                           std::nullopt, seconds, std::nullopt))
                                                             .value()));

  // The catalog and the scan side by side.
  const std::string catalogStarted =
      session.holdingCall("start_file_catalog",
                          hjson::encode(HelperFileCatalogStartRequest::make(identity, size, 512, true, false)).value());
  const std::string scanStarted = session.holdingCall(
      "start_physical_scan",
      hjson::encode(HelperPhysicalScanStartRequest::make(identity, size, 512, true, true, false)).value());
  findings.note("catalog_start", catalogStarted);
  findings.note("scan_start", scanStarted);
  const auto catalogStart = decoded<HelperFileCatalogStatusResponse>(catalogStarted);
  const auto scanStart = decoded<HelperPhysicalScanStatusResponse>(scanStarted);
  if (!catalogStart || !scanStart) return 95;
  const std::string catalogId = catalogStart->catalogId;
  const std::string scanId = scanStart->jobId;
  const std::string catalog = session.settled<HelperFileCatalogStatusResponse>(
      "file_catalog_status", hjson::encode(HelperFileCatalogJobRequest::make(catalogId)).value());
  findings.note("catalog", catalog);
  const auto scan = session.until(scanId, [](const auto& s) { return s.state != "running" && s.state != "preparing"; });
  if (!scan) return 96;
  findings.note("scan", hjson::encode(*scan).value());
  const auto catalogued = decoded<HelperFileCatalogStatusResponse>(catalog);
  if (!catalogued || !catalogued->catalogPath || scan->state != "completed" || !scan->groups) return 97;
  session.keep(*catalogued->catalogPath, "catalog.json");

  // The carve, given the catalog (and the scan's signature candidates).
  if (!runJob<HelperFileCarveStatusResponse>(
          session, findings, "carve", "start_file_carve",
          hjson::encode(HelperFileCarveStartRequest::make(identity, size, 512, catalogId, true, false)).value(),
          "file_carve_status",
          [](const auto& started) { return hjson::encode(HelperFileCarveJobRequest::make(started.carveId)).value(); }))
    return 98;

  // The group of the recording whose frames the test gave, as the scan counted it.
  const auto group = std::find_if(scan->groups->begin(), scan->groups->end(),
                                  [&](const auto& g) { return g.totalValidatedFrameBytes == frames.size(); });
  if (group == scan->groups->end()) return 99;
  const std::string checkpoint = Session::folderOf(scanId) + "/marker-checkpoint.json";
  helper_test::TestBundle::writeText(session.bundle.engineScenario(),
                                     preflight + "extract-device-group\tcopy\t--output\t" + scratch +
                                         "/group-frames\n" + "extract-device-group\twrite\t--report\t" +
                                         extractionReport(*group, helper_test::sha256OfFile(checkpoint), frames) +
                                         "\n");
  const auto extractionRequest = HelperPhysicalExtractionStartRequest::make(scanId, group->groupId, std::nullopt,
                                                                            std::nullopt, std::nullopt, true, true);
  const auto extracted = runJob<HelperPhysicalExtractionStatusResponse>(
      session, findings, "extraction", "start_physical_extraction", hjson::encode(extractionRequest).value(),
      "physical_extraction_status", [&](const auto& started) {
        return hjson::encode(HelperPhysicalExtractionJobRequest::make(scanId, started.extractionId)).value();
      });
  if (!extracted) return 100;
  if (extracted->artifactDirectory)
    session.keep(*extracted->artifactDirectory + "/group-" + std::to_string(group->groupId) + ".frames.bin",
                 "group-output");
  helper_test::TestBundle::writeText(session.bundle.engineScenario(), preflight);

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
  findings.note("release", session.call("release_source",
                                        hjson::encode(HelperSourceReleaseRequest::make(identity, size)).value()));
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

TEST(HelperProgramRoad, ProtectsScansExtractsLetsGoAndRemovesWithoutTouchingTheCard) {
  if (!helper_test::isRoot()) GTEST_SKIP() << "the helper runs as root with a loop device: run as root";
  test_support::ScratchDir scratch;
  const std::vector<Recording> laid = recordings();
  const std::string image = writeCard(scratch, laid);
  const std::string imageSha256 = helper_test::sha256OfFile(image);
  // The identity the stand-in's preflight gives the card.
  const std::string identity = common::sha256_hex("Reelkeep road card " + imageSha256);
  scratch.write("identity", identity);
  scratch.write("group-frames", laid[0].frames);

  const helper_test::LoopRun run = helper_test::runOnLoop(scratch, image, roadScenario);
  if (!run.skipped.empty()) GTEST_SKIP() << run.skipped;
  const std::string results = scratch.file("results");
  ASSERT_EQ(run.code, 0) << "scenario step failed; helper log:\n"
                         << test_support::read_file(scratch.file("helper.log")) << "\nfindings:\n"
                         << test_support::read_file(results);
  const std::string disk = run.device.substr(run.device.rfind('/') + 1);
  std::cout << "card " << identity << " on " << run.device << ", image sha256 " << imageSha256 << "\n";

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
  // Each group lies where the builder put its recording's frames, and holds them all.
  const std::string card = test_support::read_file(image);
  std::map<int64_t, size_t> framesByWidth;
  for (const auto& g : *scan.groups) {
    std::cout << "group " << g.groupId << ": " << g.frameCount << " frames of " << g.width << "x" << g.height << ", "
              << g.totalValidatedFrameBytes << " bytes at " << g.startOffset << "\n";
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

  // The group: accepted, handed over with the frames the builder laid down.
  const auto extractionStart = noted<HelperPhysicalExtractionStatusResponse>(results, "extraction_start");
  const auto extraction = noted<HelperPhysicalExtractionStatusResponse>(results, "extraction");
  const auto started = HelperPhysicalExtractionStartRequest::make(scan.jobId, extraction.groupId, std::nullopt,
                                                                  std::nullopt, std::nullopt, true, true);
  EXPECT_EQ(checkExtractionStatus(extractionStart, {kUser, scan.jobId, std::nullopt, started}).kind,
            ExtractionReplyVerdict::Kind::accepted);
  EXPECT_EQ(checkExtractionStatus(extraction, {kUser, scan.jobId, extractionStart.extractionId, std::nullopt}).kind,
            ExtractionReplyVerdict::Kind::accepted);
  ASSERT_EQ(extraction.state, "completed") << extraction.errorCode.value_or("");
  EXPECT_EQ(extraction.outputSha256, common::sha256_hex(laid[0].frames));
  EXPECT_EQ(test_support::read_file(scratch.file("group-output")), laid[0].frames);
  std::cout << "group " << extraction.groupId << " extracted: sha256 " << extraction.outputSha256.value_or("") << "\n";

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
  const uint64_t size = std::filesystem::file_size(image);
  EXPECT_EQ(sourceReleaseReplyBrokenRule(HelperSourceReleaseRequest::make(identity, size), release), std::nullopt);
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

}  // namespace
