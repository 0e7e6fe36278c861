/*
 * Decodes the JSON documents an extraction depends on and decides whether their values may be
 * relied on. Larger documents are streamed from a ByteSource through whole, which also refuses
 * trailing content, while progress, saved state and diagnostics are decoded from bytes already in
 * memory. Reading and judging are separate for block evidence, catalogs and reports: a reader
 * yields a record, and completeBlockEvidence, usableCatalog or firstFailedAcceptanceTest compares
 * it with what the caller expects. The in-memory decoders for progress and saved state do both at
 * once and return nullopt on a mismatch.
 */
#include "helper/extractions/extraction_documents.h"

#include <algorithm>
#include <array>

#include "common/json.h"
#include "helper-protocol/helper_json.h"
#include "helper-protocol/source_verification.h"
#include "helper-protocol/value_rules.h"
#include "helper/runtime/saturating.h"

namespace helper {

namespace {

// Named in full: the JSON records' own read, found by argument lookup wherever their header is
// included too, would make these calls ambiguous.
namespace coding = helper_protocol::coding;

// The position is taken when this is called, so callers report a wrong type right after peeking,
// before they skip the value.
common::Error invalid(json::StreamReader& in, std::string what) {
  const auto at = in.position();
  return common::Error(what + " at line " + std::to_string(at.line) + " column " + std::to_string(at.column),
                       common::ErrorKind::invalid_data);
}

// "range_sha256": absent or null, or an array of texts that is counted and never kept.
common::Status countHashes(json::StreamReader& in, std::optional<uint64_t>& count) {
  const auto type = TRY(in.peek_type());
  if (type == json::Type::null) {
    TRY(in.skip_value());
    // Clears the count, so null and an absent key both end as "no hashes", which differs from an
    // empty array's count of 0.
    count.reset();
    return {};
  }
  if (type != json::Type::array) return invalid(in, "invalid type: expected a sequence for `range_sha256`");
  TRY(in.begin_array());
  uint64_t n = 0;
  while (TRY(in.next_element())) {
    if (TRY(in.peek_type()) != json::Type::string) return invalid(in, "invalid type: expected a string in `range_sha256`");
    // The text is passed over without being stored, so memory use does not grow with the number of
    // hashes; nor is its content checked here.
    TRY(in.skip_value());
    ++n;
  }
  // Stored only after the array has been read to its end, so a failure halfway leaves the count as
  // it was.
  count = n;
  return {};
}

// One document read by `readDocument`, with nothing after it.
template <typename T, typename Read>
common::Result<T> whole(json::ByteSource& source, Read readDocument) {
  // The stream reader lives only for this call; the source must be positioned at the start of the
  // document. An error in the document itself is returned before the check for trailing content.
  json::StreamReader in(source);
  auto document = readDocument(in);
  if (!document.ok()) return std::move(document).error();
  TRY(in.finish());
  return std::move(document).value();
}

constexpr std::array<std::string_view, 5> catalogPhases{"hashing_scan_report", "reading_scan_report", "indexing_groups",
                                                        "writing_catalog", "catalog_ready"};
constexpr std::array<std::string_view, 3> catalogUnits{"bytes", "groups", "catalogs"};

// Exact, case-sensitive match; an unknown phase or unit makes the progress document unusable.
bool oneOf(std::string_view value, const auto& list) { return std::find(list.begin(), list.end(), value) != list.end(); }

}  // namespace

// Checks the outer type first so that the error names the expected record. The flag beside each
// field name says whether it is required: only range_sha256 may be missing, and that is left to
// completeBlockEvidence to refuse.
common::Result<BlockEvidence> readBlockEvidence(json::ByteSource& source) {
  return whole<BlockEvidence>(source, [](json::StreamReader& in) -> common::Result<BlockEvidence> {
    BlockEvidence evidence;
    if (TRY(in.peek_type()) != json::Type::object) return invalid(in, "invalid type: expected struct BlockEvidence");
    static const std::vector<json::StreamField> fields{{"range_sha256", false},
                                                       {"chunk_size_bytes", true},
                                                       {"source_size_bytes", true},
                                                       {"next_offset", true},
                                                       {"completed", true}};
    TRY(json::read_record(in, "BlockEvidence", fields, [&](size_t k) -> common::Status {
      // The number is the field's place in the list above, so the cases and the list must be
      // changed together; a swapped pair of equal type would go unnoticed.
      switch (k) {
        case 0: return countHashes(in, evidence.rangeSha256Count);
        case 1: return coding::read(in, evidence.chunkSizeBytes);
        case 2: return coding::read(in, evidence.sourceSizeBytes);
        case 3: return coding::read(in, evidence.nextOffset);
        default: return coding::read(in, evidence.completed);
      }
    }));
    return evidence;
  });
}

// Accepts evidence only when hashing reached the end of this very device and there is one hash for
// each block. The tests for zero come before the division.
bool completeBlockEvidence(const BlockEvidence& e, uint64_t deviceSizeBytes) {
  if (!e.rangeSha256Count || *e.rangeSha256Count == 0 || !e.completed) return false;
  if (e.nextOffset != deviceSizeBytes || e.sourceSizeBytes != e.nextOffset || e.sourceSizeBytes == 0) return false;
  if (e.chunkSizeBytes == 0 || e.chunkSizeBytes > extraction_sizes::maximumChunkBytes) return false;
  // Rounds up, since a shorter last block has a hash of its own: 10 bytes in chunks of 4 make 2
  // full blocks and 1 partial, so 3 hashes. Adding the remainder test avoids the overflow that
  // adding chunk size minus one could cause.
  const uint64_t blocks = e.sourceSizeBytes / e.chunkSizeBytes + (e.sourceSizeBytes % e.chunkSizeBytes != 0);
  return *e.rangeSha256Count == blocks;
}

// Only the four keys that identify a catalog are decoded into the record, which is enough to match
// it with a scan.
common::Result<CatalogIdentity> readCatalogIdentity(json::ByteSource& source) {
  return whole<CatalogIdentity>(source, [](json::StreamReader& in) -> common::Result<CatalogIdentity> {
    CatalogIdentity catalog;
    if (TRY(in.peek_type()) != json::Type::object) return invalid(in, "invalid type: expected struct CatalogIdentity");
    static const std::vector<json::StreamField> fields{{"schema_version", true},
                                                       {"preview_sampling_index_version", true},
                                                       {"source_scan_report", true},
                                                       {"source_device", true}};
    TRY(json::read_record(in, "CatalogIdentity", fields, [&](size_t k) -> common::Status {
      // These cases follow the order of the list above too, with the last field handled by
      // default.
      switch (k) {
        case 0: return coding::read(in, catalog.schemaVersion);
        case 1: return coding::read(in, catalog.previewSamplingIndexVersion);
        case 2: return coding::read(in, catalog.sourceScanReport);
        default: return coding::read(in, catalog.sourceDevice);
      }
    }));
    return catalog;
  });
}

// Besides matching the expected report, size and hash, the catalog must record that as many bytes
// were hashed as the device holds; a hash over part of the source does not count.
bool usableCatalog(const CatalogIdentity& c, const CatalogExpectation& expected) {
  return c.schemaVersion == 2 && (c.previewSamplingIndexVersion == 0 || c.previewSamplingIndexVersion == 1) &&
         c.sourceScanReport.path == expected.scanReport && c.sourceDevice.sizeBytes == expected.sizeBytes &&
         c.sourceDevice.sizeBytes == c.sourceDevice.fullHashBytesRecorded &&
         c.sourceDevice.fullSourceSha256 == expected.sourceSha256;
}

// The size limit comes before decoding, so an oversized document costs no parsing. Equal completed
// and total units are accepted, 0 of 0 included.
std::optional<CatalogProgress> decodeCatalogProgress(std::string_view bytes) {
  if (bytes.size() > extraction_sizes::maximumProgressBytes) return std::nullopt;
  auto decoded = helper_protocol::HelperJSON::decode<CatalogProgress>(bytes);
  if (!decoded.ok()) return std::nullopt;
  const auto& p = decoded.value();
  if (p.schemaVersion != 1 || !oneOf(p.phase, catalogPhases) || !oneOf(p.phaseUnit, catalogUnits) ||
      p.phaseCompletedUnits > p.phaseTotalUnits)
    return std::nullopt;
  // p refers into decoded, so the move has to be the last use.
  return std::move(decoded).value();
}

namespace {

// The engine's re-validation progress; every key required.
struct RevalidationProgress {
  int64_t schemaVersion = 0;
  std::string phase;
  uint64_t bytesRead = 0;
  uint64_t totalBytes = 0;
  // Starts as true, the value that is refused, so a record that was never filled in cannot pass
  // for a run without writes.
  bool sourceWritesPerformed = true;
  static constexpr std::string_view messageName = "RevalidationProgress";
  static constexpr auto wireFields() {
    using M = RevalidationProgress;
    using helper_protocol::field;
    return std::tuple{field("schema_version", &M::schemaVersion), field("phase", &M::phase),
                      field("bytes_read", &M::bytesRead), field("total_bytes", &M::totalBytes),
                      field("source_writes_performed", &M::sourceWritesPerformed)};
  }
};

constexpr std::string_view revalidatingSource = "revalidating_source";

// A value of the engine's diagnostic as a journal field holds it.
std::string plainText(const json::Value& value) {
  // Text is returned without quotes, while other values keep their JSON form: "ok" becomes ok, 12
  // becomes 12 and true becomes true.
  if (const std::string* text = value.as_string()) return *text;
  return json::to_compact_text(value);
}

}  // namespace

// Translates the engine's record into the type the catalog progress uses, so callers handle one
// kind. The phase is reported as revalidating_source even when the engine says completed:
// completed with 100 of 100 bytes becomes revalidating_source, 100 of 100 bytes.
std::optional<CatalogProgress> decodeRevalidationProgress(std::string_view bytes) {
  if (bytes.size() > extraction_sizes::maximumProgressBytes) return std::nullopt;
  auto decoded = helper_protocol::HelperJSON::decode<RevalidationProgress>(bytes);
  if (!decoded.ok()) return std::nullopt;
  const auto& p = decoded.value();
  if (p.schemaVersion != 1 || p.sourceWritesPerformed || (p.phase != revalidatingSource && p.phase != "completed") ||
      p.totalBytes < p.bytesRead)
    return std::nullopt;
  return CatalogProgress{1, std::string(revalidatingSource), p.bytesRead, p.totalBytes, "bytes"};
}

// Saved state is accepted only when it belongs to the job, extraction and user the caller asked
// for, so a file copied from another folder or user is refused. The status must also repeat the
// group, samples and frame range of the request saved beside it.
std::optional<PersistedPhysicalExtraction> decodeSavedExtraction(std::string_view bytes, std::string_view scanJobId,
                                                                 std::string_view extractionId,
                                                                 uint32_t ownerUserId) {
  if (bytes.size() > extraction_sizes::maximumSavedStateBytes) return std::nullopt;
  auto decoded = helper_protocol::HelperJSON::decode<PersistedPhysicalExtraction>(bytes);
  if (!decoded.ok()) return std::nullopt;
  const auto& saved = decoded.value();
  const auto& request = saved.request;
  const auto& status = saved.status;
  if (saved.schemaVersion != 1 || saved.ownerUserId != ownerUserId) return std::nullopt;
  if (request.scanJobId != scanJobId || !request.validate().ok()) return std::nullopt;
  if (status.schemaVersion != 1 || status.scanJobId != scanJobId || status.extractionId != extractionId ||
      status.groupId != request.groupId || status.previewSamples != request.previewSamples ||
      status.frameRange != request.frameRange)
    return std::nullopt;
  // A saved status that claims either of these is refused whatever else it holds.
  if (status.sourceWritesPerformed || status.playableBrawCreated) return std::nullopt;
  return std::move(decoded).value();
}

// The first event carries the outcome, and one more follows for each changed range up to the
// maximum. Input that is not a JSON object gives no events at all.
std::vector<JournalEvent> verificationJournalEvents(std::string_view bytes) {
  auto parsed = json::parse(bytes);
  if (!parsed.ok() || !parsed.value().is_object()) return {};
  const json::Value& diagnostic = parsed.value();
  std::vector<JournalEvent> events(1);
  events[0].event = helper_protocol::sourceVerificationEvent;
  // Only these keys are copied, and one that is missing is left out of the fields rather than
  // written as empty.
  for (const char* key : {"outcome", "expected_sha256", "observed_sha256", "bytes_read", "elapsed_ms",
                          "range_evidence_available", "changed_range_count", "failed_offset"})
    if (const json::Value* value = diagnostic.find(key)) events[0].fields[key] = plainText(*value);
  const json::Value* ranges = diagnostic.find("changed_ranges");
  const json::Array* list = ranges ? ranges->as_array() : nullptr;
  // One entry that is not an object drops all the ranges, but the outcome event is still returned.
  // An empty list passes this test and simply adds nothing.
  if (!list || !std::all_of(list->begin(), list->end(), [](const json::Value& v) { return v.is_object(); }))
    return events;
  const size_t count = std::min(list->size(), helper_protocol::maximumChangedRanges);
  for (size_t i = 0; i < count; ++i) {
    JournalEvent range{"changed_source_range", {}};
    for (const auto& [key, value] : *(*list)[i].as_object()) range.fields[key] = plainText(value);
    // Set after the range's own keys are copied, so a key of the same name in the diagnostic
    // cannot replace the real position.
    range.fields["range_index"] = std::to_string(i);
    events.push_back(std::move(range));
  }
  return events;
}

common::Result<EngineExtractionReport> readExtractionReport(json::ByteSource& source) {
  return whole<EngineExtractionReport>(source, [](json::StreamReader& in) -> common::Result<EngineExtractionReport> {
    EngineExtractionReport report;
    TRY(coding::read(in, report));
    return report;
  });
}

// The limit grows with the frame count. Zero or a negative count leaves just the base size;
// casting a negative number without this test would turn it into a huge frame count.
uint64_t maximumExtractionReportBytes(int64_t groupFrames) {
  const uint64_t frames = groupFrames > 0 ? static_cast<uint64_t>(groupFrames) : 0;
  return saturatingAdd(extraction_sizes::reportBaseBytes, saturatingMul(frames, extraction_sizes::reportBytesPerFrame));
}

// Capital letters are refused, so two equal digests are equal as text as well.
bool lowerHexSha256(std::string_view text) {
  return text.size() == 64 &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Returns the number of the first test that fails, or 0 when the report is accepted. The numbers
// serve as identifiers, so a new test should not renumber the existing ones. Later tests build on
// earlier ones, and the callbacks in x run in between.
int firstFailedAcceptanceTest(const EngineExtractionReport& r, const ExtractionExpectation& x) {
  const auto& group = x.group;
  const auto& request = x.request;
  if (x.verifiesScanBlocks) {
    if (!r.source || !r.source->scanBlockVerification) return 1;
    const auto& b = *r.source->scanBlockVerification;
    if (b.scope != "only_blocks_read_for_selected_group") return 2;
    if (!b.everyReturnedByteVerified || b.wholeSourceVerified) return 3;
    if (b.verifiedBlocks < 1 || b.verifiedBytes < 1 || b.verifiedBytes > x.deviceSizeBytes) return 4;
    // The checkpoint is hashed now and compared with the hash in the report, so a checkpoint that
    // changed since fails. A missing callback or a hash that cannot be had fails the same test.
    const auto now = x.checkpointSha256 ? x.checkpointSha256() : std::nullopt;
    if (!now || *now != b.checkpointSha256) return 5;
    // Called as soon as the block tests pass and before the remaining ones, so it does not mean
    // that the report was accepted.
    if (x.blocksVerified) x.blocksVerified(b);
  }
  const auto& selected = r.selectedGroup;
  if (selected.groupId != request.groupId) return 7;
  if (selected.expectedFrameCount != group.frameCount ||
      selected.expectedTotalValidatedFrameBytes != group.totalValidatedFrameBytes || selected.width != group.width ||
      selected.height != group.height)
    return 8;
  const auto& v = r.validation;
  // Keeps an absent list apart from an empty one: a whole-group extraction must have no list at
  // all.
  const auto indices = [&]() -> std::optional<size_t> {
    if (!r.previewSampleCandidateIndices) return std::nullopt;
    return r.previewSampleCandidateIndices->size();
  }();
  if (request.frameRange) {
    const auto& range = *request.frameRange;
    if (range.size() != 2 || !r.frameRange || *r.frameRange != range || group.frameCount < range[1]) return 9;
    // The end is exclusive: a range of 10 to 25 means 15 frames, needs 15 indices and 15 validated
    // frames, and fits a group of 25 or more.
    const int64_t frames = range[1] - range[0];
    if (!indices || static_cast<int64_t>(*indices) != frames || v.validFramesRevalidated != frames) return 9;
  } else if (!request.previewSamples) {
    if (r.frameRange || indices || v.validFramesRevalidated != group.frameCount || !v.exactGroupFrameCountMatch ||
        !v.exactGroupByteCountMatch)
      return 10;
  } else {
    // The engine may find fewer samples than asked for: with 12 requested, 8 indices pass if
    // exactly 8 frames were validated, while 0 or 13 fail. The exact-match flags must be false,
    // because a preview covers only part of the group.
    const int64_t n = *request.previewSamples;
    if (r.frameRange || !indices || *indices < 1 || static_cast<int64_t>(*indices) > n ||
        v.validFramesRevalidated != static_cast<int64_t>(*indices) || v.exactGroupFrameCountMatch ||
        v.exactGroupByteCountMatch)
      return 11;
  }
  if (!v.profileMatchForEveryFrame) return 12;
  if (r.output.path != x.output) return 13;
  const uint64_t size = r.output.sizeBytes;
  const uint64_t groupBytes = group.totalValidatedFrameBytes;
  if (request.frameRange) {
    // A range may cover the whole group, so the group's byte count is an allowed size; a
    // whole-group extraction below must match it exactly.
    if (size < 1 || size > groupBytes) return 14;
  } else if (!request.previewSamples) {
    if (size != groupBytes) return 14;
  } else if (size < 1 || size > std::min(groupBytes, helper_protocol::extraction_limits::maximumPreviewOutputBytes)) {
    return 14;
  }
  if (!lowerHexSha256(r.output.sha256) || r.output.sourceWritesPerformed) return 15;
  if (r.sound) {
    // Sound is optional, but a preview must not come with any.
    if (request.previewSamples) return 16;
    if (r.sound->path != x.sound) return 17;
    if (r.sound->sizeBytes > extraction_sizes::maximumSoundBytes) return 18;
    if (!lowerHexSha256(r.sound->sha256) || r.sound->sourceWritesPerformed) return 19;
  }
  return 0;
}

}  // namespace helper
