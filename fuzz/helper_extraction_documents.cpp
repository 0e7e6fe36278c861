// The helper's readers of what a group extraction's runs leave: the scan checkpoint's block
// evidence (hashes counted as they stream past), the recovery catalog's identity, the catalog
// progress file and the extraction report, then the report's acceptance tests. Whatever the
// chunks the bytes arrive in, each reader gives the same answer; nothing is read that the tree
// reader refuses; the evidence's count is the number of texts the tree holds; a progress file
// over its limit is never decoded; the acceptance tests answer 0 or one of the tests 1–19.
#include <string>

#include "common/json.h"
#include "fuzz/support/fuzz_target.h"
#include "helper-protocol/helper_json.h"
#include "helper/extractions/extraction_documents.h"

namespace {

// Reads the text once whole and then in pieces of 1 and 7 bytes, and holds every later reading
// against the first. Values are compared through the caller's `same`, so a field counts only if
// that lambda names it. The first reading is returned, and the checks that follow in the caller
// work on it.
template <typename Read, typename Same>
auto sameInEveryChunking(std::string_view text, Read read, Same same) {
  // Reading uses up a source, so each pass gets a fresh one over the same text.
  json::TextByteSource whole(text);
  auto first = read(whole);
  // Pieces of 1 byte put a boundary inside every token, escape and multi-byte character. Pieces of
  // 7 move the boundary along: 20 bytes arrive as 7, 7 and 6.
  for (size_t chunk : {size_t{1}, size_t{7}}) {
    json::TextByteSource cut(text, chunk);
    const auto again = read(cut);
    // This comparison has to come first. The two lines below it look at first.ok() alone before
    // they take the value or error of `again`, so they rely on a mismatch having ended the run
    // here.
    if (first.ok() != again.ok()) fuzz::fail("the chunking changed whether the document was read");
    if (first.ok() && !same(first.value(), again.value())) fuzz::fail("the chunking changed the document");
    if (!first.ok() && first.error().text() != again.error().text()) fuzz::fail("the chunking changed the message");
  }
  // The rule runs one way. Well-formed JSON that the reader refuses is no failure, because a
  // document can parse and still lack what this reader needs.
  if (first.ok() && !json::parse(text).ok()) fuzz::fail("a document the tree reader refuses was read");
  return first;
}

}  // namespace

// The same bytes go to every decoder in turn, whatever they were meant to be. A refusal just skips
// that decoder's own checks and the next one still runs, so the blocks do not depend on each
// other.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::text_of(data, size);
  const auto evidence = sameInEveryChunking(
      text, [](json::ByteSource& s) { return helper::readBlockEvidence(s); },
      [](const helper::BlockEvidence& a, const helper::BlockEvidence& b) {
        return a.rangeSha256Count == b.rangeSha256Count && a.chunkSizeBytes == b.chunkSizeBytes &&
               a.sourceSizeBytes == b.sourceSizeBytes && a.nextOffset == b.nextOffset && a.completed == b.completed;
      });
  // A count of 0 is still a present count and enters the block; only evidence without a count is
  // passed over.
  if (evidence.ok() && evidence.value().rangeSha256Count) {
    const auto tree = json::parse(text);
    // The tree is a second, independent count. The order of the tests matters: the value is taken
    // only from a parse that succeeded, and a member is looked up only in an object. Anything else
    // ends as null, which the next test reports.
    const auto* ranges = tree.ok() && tree.value().is_object() ? tree.value().find("range_sha256") : nullptr;
    if (!ranges || !ranges->is_array() || ranges->as_array()->size() != *evidence.value().rangeSha256Count)
      fuzz::fail("the evidence counted another number of hashes than the document holds");
    (void)helper::completeBlockEvidence(evidence.value(), evidence.value().nextOffset);
  }
  const auto catalog = sameInEveryChunking(
      text, [](json::ByteSource& s) { return helper::readCatalogIdentity(s); },
      [](const helper::CatalogIdentity& a, const helper::CatalogIdentity& b) {
        return a.schemaVersion == b.schemaVersion && a.previewSamplingIndexVersion == b.previewSamplingIndexVersion &&
               a.sourceScanReport.path == b.sourceScanReport.path && a.sourceDevice.sizeBytes == b.sourceDevice.sizeBytes &&
               a.sourceDevice.fullSourceSha256 == b.sourceDevice.fullSourceSha256 &&
               a.sourceDevice.fullHashBytesRecorded == b.sourceDevice.fullHashBytesRecorded;
      });
  if (catalog.ok()) {
    // The expectation is filled from the catalog itself, so comparisons against it agree and the
    // call can get further than it would with fixed values. Its answer is dropped, as either one
    // is legitimate.
    const auto& c = catalog.value();
    (void)helper::usableCatalog(c, helper::CatalogExpectation{c.sourceScanReport.path, c.sourceDevice.sizeBytes,
                                                              c.sourceDevice.fullSourceSha256});
  }
  // This decoder takes the text in one piece, so there is no chunking to vary and one call is
  // enough.
  const auto progress = helper::decodeCatalogProgress(text);
  if (progress && size > helper::extraction_sizes::maximumProgressBytes)
    fuzz::fail("a progress file over its limit was decoded");
  // Equality is allowed, since a finished phase stands at its total: 2 of 2 passes, 3 of 2 fails.
  if (progress && progress->phaseCompletedUnits > progress->phaseTotalUnits)
    fuzz::fail("a progress file past its total was accepted");
  const auto report = sameInEveryChunking(
      text, [](json::ByteSource& s) { return helper::readExtractionReport(s); },
      [](const helper::EngineExtractionReport& a, const helper::EngineExtractionReport& b) {
        // The sound is compared by presence alone, while the output is compared by path and size.
        return a.output.path == b.output.path && a.output.sizeBytes == b.output.sizeBytes &&
               a.selectedGroup.groupId == b.selectedGroup.groupId && a.frameRange == b.frameRange &&
               a.previewSampleCandidateIndices == b.previewSampleCandidateIndices &&
               a.sound.has_value() == b.sound.has_value();
      });
  if (report.ok()) {
    const auto& r = report.value();
    // Three requests are tried on one report: form 0 asks for the plain group, form 1 for nine
    // preview samples, form 2 for the report's own frame range.
    for (int form = 0; form < 3; ++form) {
      helper::ExtractionExpectation x;
      // The expectation mirrors the report field by field. Only the first failing test is
      // returned, so a mismatch in an early field would hide all the tests behind it.
      x.request.groupId = r.selectedGroup.groupId;
      if (form == 1) x.request.previewSamples = 9;
      if (form == 2) x.request.frameRange = r.frameRange;
      x.group.groupId = r.selectedGroup.groupId;
      x.group.frameCount = r.selectedGroup.expectedFrameCount;
      x.group.totalValidatedFrameBytes = r.selectedGroup.expectedTotalValidatedFrameBytes;
      x.group.width = r.selectedGroup.width;
      x.group.height = r.selectedGroup.height;
      x.output = r.output.path;
      x.sound = r.sound ? r.sound->path : "";
      x.verifiesScanBlocks = true;
      // With the largest 64-bit value as device size, no size in the report can lie beyond the end
      // of the device.
      x.deviceSizeBytes = UINT64_MAX;
      // The acceptance test receives this as a function and calls it itself. It gives back the
      // report's own hash, checking both optional levels before reaching through them. It holds r
      // by reference, which is sound because r outlives the loop.
      x.checkpointSha256 = [&]() -> std::optional<std::string> {
        if (r.source && r.source->scanBlockVerification) return r.source->scanBlockVerification->checkpointSha256;
        return std::nullopt;
      };
      // 0 means that every test passed. 6 lies inside the range but is ruled out too, so none of
      // the three forms may end there.
      const int failed = helper::firstFailedAcceptanceTest(r, x);
      if (failed < 0 || failed > 19 || failed == 6) fuzz::fail("an acceptance test outside 1-19 failed");
    }
  }
  if (const auto revalidation = helper::decodeRevalidationProgress(text)) {
    if (size > helper::extraction_sizes::maximumProgressBytes) fuzz::fail("a re-validation over its limit was decoded");
    // Phase and unit are fixed for this kind of progress. The seed for it has no phase_unit
    // member, so the unit of such a text is the decoder's to supply.
    if (revalidation->phaseCompletedUnits > revalidation->phaseTotalUnits || revalidation->phaseUnit != "bytes" ||
        revalidation->phase != "revalidating_source")
      fuzz::fail("a re-validation progress broke its rules");
  }
  namespace wire = helper_protocol::HelperJSON;
  if (auto decoded = wire::decode<helper::PersistedPhysicalExtraction>(text); decoded.ok()) {
    const auto& p = decoded.value();
    // The ids and the owner come from the document itself, so the lookup matches and the remaining
    // rules decide whether the state is kept.
    const auto kept = helper::decodeSavedExtraction(text, p.request.scanJobId, p.status.extractionId, p.ownerUserId);
    if (kept) {
      if (kept->status.scanJobId != kept->request.scanJobId || kept->status.groupId != kept->request.groupId ||
          kept->status.previewSamples != kept->request.previewSamples || kept->status.sourceWritesPerformed ||
          !kept->request.validate().ok())
        fuzz::fail("a saved state that disagrees with itself was kept");
      // A state that cannot be encoded is let pass; once encoded, the new text must be accepted
      // under the same ids and owner.
      const auto again = wire::encode(*kept);
      if (again.ok() &&
          !helper::decodeSavedExtraction(again.value(), p.request.scanJobId, p.status.extractionId, p.ownerUserId))
        fuzz::fail("a kept saved state was refused once written again");
    }
    // The same text is offered under the next user id. It must be refused even when the owner's
    // own call above kept it.
    if (helper::decodeSavedExtraction(text, p.request.scanJobId, p.status.extractionId, p.ownerUserId + 1))
      fuzz::fail("another user's saved state was kept");
  }
  const auto events = helper::verificationJournalEvents(text);
  if (!events.empty()) {
    if (!json::parse(text).ok()) fuzz::fail("a verification file the tree reader refuses was journaled");
    // 129 is the one verification event plus 128 ranges.
    if (events.size() > 129 || events.front().event != "source_verification")
      fuzz::fail("the journal copy is not one verification event and at most 128 ranges");
    // Event 0 is the verification, so event i carries range i - 1 as text: events[1] says "0" and
    // events[2] says "1". The name is tested first, so the field is looked up only on a changed
    // range.
    for (size_t i = 1; i < events.size(); ++i)
      if (events[i].event != "changed_source_range" || events[i].fields.at("range_index") != std::to_string(i - 1))
        fuzz::fail("a changed range was journaled out of order");
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  seeds.add("revalidation.json",
            "{\"schema_version\":1,\"phase\":\"revalidating_source\",\"bytes_read\":5,\"total_bytes\":9,"
            "\"source_writes_performed\":false}");
  // Two changed ranges give the ordering check the indexes 0 and 1 to work on.
  seeds.add("verification-diagnostic.json",
            "{\"outcome\":\"mismatched\",\"bytes_read\":4096,\"changed_range_count\":2,\"changed_ranges\":[{\"offset\":0,"
            "\"length\":512},{\"offset\":1024,\"length\":512}],\"failed_offset\":null}");
  {
    const std::string scan = "0f8fad5b-d9cb-469f-a165-70867728950e";
    const std::string id = "00000000-0000-4000-8000-000000000001";
    helper::PersistedPhysicalExtraction p;
    p.ownerUserId = 1000;
    // The status below repeats this request's scan id, group 7 and frame range 1 to 4, because a
    // saved state is kept only when its two halves agree.
    p.request = helper_protocol::HelperPhysicalExtractionStartRequest::make(scan, 7, std::nullopt,
                                                                            std::vector<int64_t>{1, 4}, std::nullopt,
                                                                            true, true);
    helper_protocol::HelperPhysicalExtractionStatusResponse s;
    s.scanJobId = scan;
    s.extractionId = id;
    s.physicalDeviceIdentitySha256 = std::string(64, 'c');
    s.groupId = 7;
    s.frameRange = std::vector<int64_t>{1, 4};
    s.state = s.phase = "completed";
    s.expectedFrameCount = 10;
    s.expectedOutputBytes = s.outputBytes = 900;
    s.outputSha256 = std::string(64, 'b');
    s.artifactReady = true;
    // The path ends in the owner's id and the extraction's id, the same values as in p.ownerUserId
    // and s.extractionId.
    s.artifactDirectory = "/var/tmp/com.dovrin.extractions/1000/" + id;
    p.status = helper_protocol::HelperPhysicalExtractionStatusResponse::make(std::move(s));
    seeds.add("saved-state.json", helper_protocol::HelperJSON::encode(p).value());
  }
  // The numbers fit together: two hashes for two blocks of 4096 bytes make 8192, which is both the
  // source size and the next offset, hence completed.
  seeds.add("checkpoint.json",
            "{\"range_sha256\":[\"" + std::string(64, 'a') + "\",\"" + std::string(64, 'b') +
                "\"],\"chunk_size_bytes\":4096,\"source_size_bytes\":8192,\"next_offset\":8192,\"completed\":true}");
  seeds.add("catalog.json",
            "{\"schema_version\":2,\"preview_sampling_index_version\":1,\"source_scan_report\":{\"path\":"
            "\"/var/lib/dovrin/r.json\"},\"source_device\":{\"recorded_path\":\"/dev/sdb\",\"size_bytes\":8192,"
            "\"full_source_sha256\":\"" + std::string(64, 'f') + "\",\"full_hash_bytes_recorded\":8192},\"groups\":[]}");
  seeds.add("progress.json",
            "{\"schema_version\":1,\"phase\":\"indexing_groups\",\"phase_completed_units\":1,\"phase_total_units\":2,"
            "\"phase_unit\":\"groups\"}");
  // The report agrees with itself: 2 frames expected and 2 revalidated, 900 bytes expected and 900
  // written, one verified block of 4096 bytes.
  seeds.add("extraction.json",
            "{\"source\":{\"scan_block_verification\":{\"scope\":\"only_blocks_read_for_selected_group\","
            "\"checkpoint_sha256\":\"" + std::string(64, 'e') + "\",\"verified_blocks\":1,\"verified_bytes\":4096,"
            "\"every_returned_byte_verified\":true,\"whole_source_verified\":false}},\"selected_group\":{\"group_id\":"
            "7,\"expected_frame_count\":2,\"expected_total_validated_frame_bytes\":900,\"width\":1920,\"height\":1080},"
            "\"validation\":{\"valid_frames_revalidated\":2,\"exact_group_frame_count_match\":true,"
            "\"exact_group_byte_count_match\":true,\"profile_match_for_every_frame\":true},\"output\":{\"path\":"
            "\"/x/group-7.frames.bin\",\"size_bytes\":900,\"sha256\":\"" + std::string(64, 'b') +
            "\",\"source_writes_performed\":false},\"sound\":{\"path\":\"/x/group-7.sound.bin\",\"size_bytes\":5,"
            "\"sha256\":\"" + std::string(64, 'd') + "\",\"source_writes_performed\":false}}");
}
