// The helper protocol's decoder on the messages of file catalogs, carves and file extractions,
// source protection (with its action names), source release and stored-data removal: the
// requests the helper decodes and validates, and the replies the application decodes and
// checks. Whatever decodes encodes again and reads back as the same message; refusals of the
// content are the reader's own errors, never the protocol's. A protection reply built from a
// decoded one carries only valid window volumes.
#include <string>

#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/json_seeds.h"
#include "fuzz/support/message_check.h"
#include "helper-protocol/carve_messages.h"
#include "helper-protocol/catalog_messages.h"
#include "helper-protocol/file_extraction_messages.h"
#include "helper-protocol/helper_json.h"
#include "helper-protocol/source_protection.h"
#include "helper-protocol/source_release.h"
#include "helper-protocol/storage_paths.h"
#include "helper-protocol/stored_data_removal.h"

namespace {

using namespace helper_protocol;

// One id serves as catalog, carve, job and extraction id. The extraction reply is judged against
// it, so seeds built with another id would disagree with what judge() passes.
const std::string kId = "0f8fad5b-d9cb-469f-a165-70867728950e";
// Parentheses are needed here: they give 64 letters, while braces would make a string of two
// characters.
const std::string kDisk(64, 'a');
// The seeds' artifact paths are built for this user and the replies are judged for the same one,
// so both have to use this constant.
constexpr uint32_t kUser = 501;

// What each end runs on a decoded message; it must hold for any value.
void judge(const HelperFileCatalogStartRequest& r) {
  // The device request is derived only from a request that validates; a refused one is not asked
  // for it.
  if (r.validate().ok()) (void)r.deviceRequest();
}
void judge(const HelperFileCarveStartRequest& r) {
  if (r.validate().ok()) (void)r.deviceRequest();
}
// A broken rule is a legitimate answer for arbitrary input, so the results are dropped; the calls
// only have to come back.
void judge(const HelperFileCatalogStatusResponse& s) {
  (void)catalogStatusBrokenRule(s, kUser, std::string_view(kDisk));
  (void)catalogStartRefusal(s);
}
void judge(const HelperFileCatalogListResponse& l) { (void)catalogListFault(l, kUser); }
void judge(const HelperFileCarveStatusResponse& s) { (void)carveStatusBrokenRule(s, kUser, std::string_view(kDisk)); }
void judge(const HelperFileCarveListResponse& l) { (void)carveListFault(l, kUser); }
void judge(const HelperFileExtractionStatusResponse& s) { (void)fileExtractionStatusBrokenRule(s, kUser, kId); }
void judge(const HelperSourceProtectionResponse& r) {
  (void)sourceProtectionReplyBrokenRule(r);
  // Building the reply again from its own parts sends the window volumes through the filter in
  // make(), whatever names the peer sent.
  const auto built = HelperSourceProtectionResponse::make(r.protectedSources, r.writableVolumes, r.connectWindowUntil,
                                                          r.ejectWindowUntil, r.errorCode, r.windowVolumes);
  // Filtering may shorten the list, even to nothing, but an absent list must stay absent and a
  // present one present.
  if (built.windowVolumes.has_value() != r.windowVolumes.has_value()) fuzz::fail("window volumes appeared or vanished");
  if (built.windowVolumes)
    for (const auto& name : *built.windowVolumes)
      if (!HelperSourceProtectionRequest::validVolumeName(name)) fuzz::fail("an invalid window volume kept: " + name);
}
void judge(const HelperSourceReleaseResponse& r) {
  // A fixture-free root: every disk name is looked up and found missing.
  (void)sourceReleaseReplyBrokenRule(HelperSourceReleaseRequest::make(kDisk, 1), r, "/nonexistent-sys");
}
void judge(const HelperStoredDataRemovalResponse& r) {
  // Rebuilt from what it says, a removal is complete exactly when nothing is left behind.
  const auto built = HelperStoredDataRemovalResponse::done(r.freedBytes, r.releasedSources,
                                                           r.leftBehind.value_or(std::vector<std::string>{}));
  // Both values are booleans, so equality catches two faults at once: removed with something left
  // behind, and not removed with nothing left behind. An absent list was passed in as an empty one
  // and so has to come out as complete.
  if (built.removed == built.leftBehind.has_value()) fuzz::fail("a removal both complete and refused");
}
// The fallback for messages that have validate() and no overload of their own. An exact
// non-template overload wins over it, so the start requests above keep their own checks. A type
// with neither does not compile.
template <typename M>
  requires requires(const M& m) { m.validate(); }
void judge(const M& m) {
  (void)m.validate();
}

// This has to stay below the judge() overloads. They sit in an unnamed namespace, where
// argument-dependent lookup on the message types does not find them, so only those declared before
// this point are seen.
template <typename M>
void check(std::string_view text) {
  // An overloaded name cannot be passed as an argument, so the lambda picks the overload for M.
  fuzz::check_message<M>(text, [](const M& m) { judge(m); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::text_of(data, size);
  // Every type is tried on the same text, and one that does not decode does not stop the rest. A
  // new message type is covered once it has a line in this list and a judge() that accepts it.
  check<HelperFileCatalogStartRequest>(text);
  check<HelperFileCatalogJobRequest>(text);
  check<HelperFileCatalogStatusResponse>(text);
  check<HelperFileCatalogListResponse>(text);
  check<HelperFileCarveStartRequest>(text);
  check<HelperFileCarveJobRequest>(text);
  check<HelperFileCarveStatusResponse>(text);
  check<HelperFileCarveListResponse>(text);
  check<HelperFileExtractionStartRequest>(text);
  check<HelperCarveExtractionStartRequest>(text);
  check<HelperFileExtractionJobRequest>(text);
  check<HelperFileExtractionStatusResponse>(text);
  check<HelperSourceProtectionRequest>(text);
  check<HelperSourceProtectionResponse>(text);
  check<HelperSourceReleaseRequest>(text);
  check<HelperSourceReleaseResponse>(text);
  check<HelperStoredDataRemovalResponse>(text);
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  fuzz::add_json_seeds(seeds);
  // Seeds are encoded from real messages, so they follow the wire format when it changes. value()
  // takes it for granted that the message can be encoded.
  auto add = [&](std::string_view name, const auto& message) { seeds.add(name, HelperJSON::encode(message).value()); };
  add("catalog_start.json", HelperFileCatalogStartRequest::make(kDisk, 1 << 30, 4096, true, true));
  add("catalog_job.json", HelperFileCatalogJobRequest::make(kId));
  HelperFileCatalogStatusResponse catalog;
  catalog.catalogId = kId;
  catalog.physicalDeviceIdentitySha256 = kDisk;
  catalog.state = catalog.phase = "completed";
  // The counts add up both ways: 3 active and 0 deleted files make 3, and so do 3 videos and 0 of
  // the other kinds.
  catalog.filesTotal = catalog.activeFiles = catalog.extractableFiles = catalog.videoFiles = 3;
  catalog.deletedFileHypotheses = catalog.imageFiles = catalog.audioFiles = catalog.documentFiles =
      catalog.otherFiles = 0;
  catalog.totalExtractableBytes = 1 << 20;
  // The path comes from the shared path function with the user that judge() passes, not from a
  // literal that could drift away from it.
  catalog.catalogPath = HelperArtifactPath::path(HelperArtifactPath::Kind::catalog, kUser, kId);
  catalog.artifactReady = true;
  catalog.readStability = HelperReadStability::make(2, 8 << 20, 128, 1);
  // The result of make() replaces the hand-filled value, so the list seed below holds the same
  // message as the status seed.
  catalog = HelperFileCatalogStatusResponse::make(catalog);
  add("catalog_status.json", catalog);
  add("catalog_list.json",
      HelperFileCatalogListResponse::make({catalog, HelperFileCatalogStatusResponse::notFound(kId)}));
  add("carve_start.json", HelperFileCarveStartRequest::make(kDisk, 1 << 30, 512, kId, true, false));
  add("carve_job.json", HelperFileCarveJobRequest::make(kId));
  HelperFileCarveStatusResponse carve;
  carve.carveId = kId;
  carve.physicalDeviceIdentitySha256 = kDisk;
  carve.state = carve.phase = "completed";
  // 10,000 basis points are 100 percent, in step with the completed state and with completed bytes
  // equal to total bytes.
  carve.overallBasisPoints = 10'000;
  carve.phaseCompletedBytes = carve.phaseTotalBytes = 1 << 30;
  carve.hits = carve.completeFiles = carve.videoFiles = carve.directoryEntryKnown = 2;
  carve.imageFiles = carve.audioFiles = carve.documentFiles = 0;
  carve.reportPath = HelperArtifactPath::path(HelperArtifactPath::Kind::carve, kUser, kId);
  carve.artifactReady = true;
  carve = HelperFileCarveStatusResponse::make(carve);
  add("carve_status.json", carve);
  add("carve_list.json", HelperFileCarveListResponse::make({carve, HelperFileCarveStatusResponse::refusedStatus(kId)}));
  add("file_extraction_start.json", HelperFileExtractionStartRequest::make(kId, {0, 7, 1'999'999}, true, 9));
  // The ids are given in descending order, unlike those of the file extraction above.
  add("carve_extraction_start.json", HelperCarveExtractionStartRequest::make(kId, {199'999, 3}, true, std::nullopt));
  add("file_extraction_job.json", HelperFileExtractionJobRequest::make(kId, kId));
  HelperFileExtractionStatusResponse extraction;
  extraction.catalogId = extraction.extractionId = kId;
  extraction.state = extraction.phase = "completed";
  // Extracted and validated are separate counts: all 3 files were written and 2 of them passed.
  extraction.requestedCount = extraction.extractedCount = 3;
  extraction.passedValidationCount = 2;
  extraction.artifactDirectory = HelperArtifactPath::path(HelperArtifactPath::Kind::fileExtraction, kUser, kId);
  extraction.artifactReady = true;
  add("file_extraction_status.json", HelperFileExtractionStatusResponse::make(extraction));
  add("file_extraction_refused.json", HelperFileExtractionStatusResponse::refusedCarveStart(kId, 4));
  using Action = HelperSourceProtectionRequest::Action;
  // Each of the three actions fills only its own arguments: a disk and size to protect, 900 for
  // the window, a volume name to free one.
  add("protect.json", HelperSourceProtectionRequest::make(Action::protect, kDisk, 1 << 30, std::nullopt, std::nullopt));
  add("connect_window.json",
      HelperSourceProtectionRequest::make(Action::connectWindow, std::nullopt, std::nullopt, 900, std::nullopt));
  add("free_window_volume.json",
      HelperSourceProtectionRequest::make(Action::freeWindowVolume, std::nullopt, std::nullopt, std::nullopt,
                                          "mmcblk0p1"));
  const auto source = HelperProtectedSource::make(kDisk, 1 << 30, {"1A2B-3C4D"}, kUser, 1'741'944'413.5);
  // The connect window ends 900 after the source's own time, matching the 900 requested above, and
  // the eject window 120 after it. Halves are exact in binary, so the times survive being written
  // as text and read back.
  add("protection.json", HelperSourceProtectionResponse::make({source}, {"sdb1"}, 1'741'945'313.5, 1'741'944'533.5,
                                                              "volume_busy", std::vector<std::string>{"sdb1", "sdd"}));
  add("release.json", HelperSourceReleaseRequest::make(kDisk, 1 << 30));
  add("released.json", HelperSourceReleaseResponse::make(kDisk, "sdb", true, std::nullopt));
  // Bytes were freed and yet a path is left behind, so this seed is the incomplete case, where
  // removed has to be false.
  add("stored_data_removed.json",
      HelperStoredDataRemovalResponse::done(1 << 20, 1, {"/var/tmp/com.dovrin.carves/501"}));
}
