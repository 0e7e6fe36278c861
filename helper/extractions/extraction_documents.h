// The engine's documents around a group extraction as the helper reads them: the scan
// checkpoint's per-block evidence, the recovery catalog's identity, the catalog build's progress
// and the extraction report, with the report's acceptance tests.
//
// The checkpoint (up to 512 MiB) and the catalog (up to 128 MiB) are read as streams: of the
// checkpoint only its scalars and the number of its block hashes are kept, of the catalog its
// four identity members. Every reader takes its bytes from a json::ByteSource, so a protected
// descriptor and a fuzzer's bytes go through the same code.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/declared_type.h"
#include "common/json_stream.h"
#include "common/result.h"
#include "helper-protocol/extraction_messages.h"
#include "helper-protocol/message.h"

namespace helper {

namespace extraction_files {
inline constexpr std::string_view catalog = "recovery-catalog.json";
inline constexpr std::string_view catalogProgress = "catalog-progress.json";
inline constexpr std::string_view report = "extraction.json";
inline constexpr std::string_view states = "extraction-states";
}  // namespace extraction_files

namespace extraction_sizes {
inline constexpr uint64_t maximumCheckpointBytes = 536'870'912;
inline constexpr uint64_t maximumCatalogBytes = 134'217'728;
inline constexpr uint64_t maximumProgressBytes = 65'536;
// The extraction report lists every frame it wrote: its ceiling grows with the group, a fixed
// base plus this much per frame, so an hour-long recording is read as a short one is.
inline constexpr uint64_t reportBaseBytes = 16'777'216;
inline constexpr uint64_t reportBytesPerFrame = 1'024;
inline constexpr uint64_t maximumSavedStateBytes = 65'536;
inline constexpr uint64_t maximumChunkBytes = 8'388'608;
inline constexpr uint64_t maximumSoundBytes = 1'073'741'824;
}  // namespace extraction_sizes

// What the scan checkpoint says of its per-block hashes: the scalars, and how many entries
// "range_sha256" holds (each must be a text; none are kept).
struct BlockEvidence {
  std::optional<uint64_t> rangeSha256Count;
  uint64_t chunkSizeBytes = 0;
  uint64_t sourceSizeBytes = 0;
  uint64_t nextOffset = 0;
  bool completed = false;
};
common::Result<BlockEvidence> readBlockEvidence(json::ByteSource& source);

// Whether the evidence is a complete per-block hash record of a disk of `deviceSizeBytes`.
bool completeBlockEvidence(const BlockEvidence& evidence, uint64_t deviceSizeBytes);

// The recovery catalog's members the helper judges it by; every other member streams past.
struct CatalogIdentity {
  struct SourceReport {
    std::string path;
    static constexpr std::string_view messageName = "SourceReport";
    static constexpr auto wireFields() { return std::tuple{helper_protocol::field("path", &SourceReport::path)}; }
  };
  struct Device {
    std::string recordedPath;
    uint64_t sizeBytes = 0;
    std::string fullSourceSha256;
    uint64_t fullHashBytesRecorded = 0;
    static constexpr std::string_view messageName = "Device";
    template <int N = 0>
    static constexpr auto wireFields() {
      using M = common::declared<Device, N>;
      using helper_protocol::field;
      return std::tuple{field("recorded_path", &M::recordedPath), field("size_bytes", &M::sizeBytes),
                        field("full_source_sha256", &M::fullSourceSha256),
                        field("full_hash_bytes_recorded", &M::fullHashBytesRecorded)};
    }
  };
  int64_t schemaVersion = 0;
  int64_t previewSamplingIndexVersion = 0;
  SourceReport sourceScanReport;
  Device sourceDevice;
};
common::Result<CatalogIdentity> readCatalogIdentity(json::ByteSource& source);

// What a catalog must show to serve extractions of a scan.
struct CatalogExpectation {
  std::string scanReport;  // the scan report's path
  uint64_t sizeBytes = 0;  // the scanned disk's size
  std::string sourceSha256;
};
bool usableCatalog(const CatalogIdentity& catalog, const CatalogExpectation& expected);

// The catalog build's progress document; also the form in which status replies carry the
// re-validation progress of a restored extraction.
struct CatalogProgress {
  int64_t schemaVersion = 0;
  std::string phase;
  uint64_t phaseCompletedUnits = 0;
  uint64_t phaseTotalUnits = 0;
  std::string phaseUnit;
  static constexpr std::string_view messageName = "CatalogProgress";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<CatalogProgress, N>;
    using helper_protocol::field;
    return std::tuple{field("schema_version", &M::schemaVersion), field("phase", &M::phase),
                      field("phase_completed_units", &M::phaseCompletedUnits),
                      field("phase_total_units", &M::phaseTotalUnits), field("phase_unit", &M::phaseUnit)};
  }
};
// The document when it decodes and keeps its rules (schema 1, a known phase and unit, completed
// not above total); else nothing.
std::optional<CatalogProgress> decodeCatalogProgress(std::string_view bytes);

struct EngineExtractionReport {
  struct BlockVerification {
    std::string scope;
    std::string checkpointSha256;
    int64_t verifiedBlocks = 0;
    uint64_t verifiedBytes = 0;
    bool everyReturnedByteVerified = false;
    bool wholeSourceVerified = false;
    static constexpr std::string_view messageName = "BlockVerification";
    template <int N = 0>
    static constexpr auto wireFields() {
      using M = common::declared<BlockVerification, N>;
      using helper_protocol::field;
      return std::tuple{field("scope", &M::scope), field("checkpoint_sha256", &M::checkpointSha256),
                        field("verified_blocks", &M::verifiedBlocks), field("verified_bytes", &M::verifiedBytes),
                        field("every_returned_byte_verified", &M::everyReturnedByteVerified),
                        field("whole_source_verified", &M::wholeSourceVerified)};
    }
  };
  struct Source {
    std::optional<BlockVerification> scanBlockVerification;
    static constexpr std::string_view messageName = "Source";
    static constexpr auto wireFields() {
      return std::tuple{helper_protocol::field("scan_block_verification", &Source::scanBlockVerification)};
    }
  };
  struct SelectedGroup {
    int64_t groupId = 0;
    int64_t expectedFrameCount = 0;
    uint64_t expectedTotalValidatedFrameBytes = 0;
    int64_t width = 0;
    int64_t height = 0;
    static constexpr std::string_view messageName = "SelectedGroup";
    template <int N = 0>
    static constexpr auto wireFields() {
      using M = common::declared<SelectedGroup, N>;
      using helper_protocol::field;
      return std::tuple{field("group_id", &M::groupId), field("expected_frame_count", &M::expectedFrameCount),
                        field("expected_total_validated_frame_bytes", &M::expectedTotalValidatedFrameBytes),
                        field("width", &M::width), field("height", &M::height)};
    }
  };
  struct Validation {
    int64_t validFramesRevalidated = 0;
    bool exactGroupFrameCountMatch = false;
    bool exactGroupByteCountMatch = false;
    bool profileMatchForEveryFrame = false;
    static constexpr std::string_view messageName = "Validation";
    template <int N = 0>
    static constexpr auto wireFields() {
      using M = common::declared<Validation, N>;
      using helper_protocol::field;
      return std::tuple{field("valid_frames_revalidated", &M::validFramesRevalidated),
                        field("exact_group_frame_count_match", &M::exactGroupFrameCountMatch),
                        field("exact_group_byte_count_match", &M::exactGroupByteCountMatch),
                        field("profile_match_for_every_frame", &M::profileMatchForEveryFrame)};
    }
  };
  // The frame pack and the sound file alike.
  struct File {
    std::string path;
    uint64_t sizeBytes = 0;
    std::string sha256;
    bool sourceWritesPerformed = false;
    static constexpr std::string_view messageName = "File";
    template <int N = 0>
    static constexpr auto wireFields() {
      using M = common::declared<File, N>;
      using helper_protocol::field;
      return std::tuple{field("path", &M::path), field("size_bytes", &M::sizeBytes), field("sha256", &M::sha256),
                        field("source_writes_performed", &M::sourceWritesPerformed)};
    }
  };

  std::optional<Source> source;
  std::optional<std::vector<int64_t>> previewSampleCandidateIndices;
  std::optional<std::vector<int64_t>> frameRange;
  SelectedGroup selectedGroup;
  Validation validation;
  File output;
  std::optional<File> sound;

  static constexpr std::string_view messageName = "EngineExtractionReport";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<EngineExtractionReport, N>;
    using helper_protocol::field;
    return std::tuple{field("source", &M::source),
                      field("preview_sample_candidate_indices", &M::previewSampleCandidateIndices),
                      field("frame_range", &M::frameRange),
                      field("selected_group", &M::selectedGroup),
                      field("validation", &M::validation),
                      field("output", &M::output),
                      field("sound", &M::sound)};
  }
};
// The report streamed from `source`; members the helper does not read are passed over, the
// frame list among them, so a report costs the same memory whatever its length.
common::Result<EngineExtractionReport> readExtractionReport(json::ByteSource& source);

// The most bytes the report of an extraction of a group of `groupFrames` frames may hold; a
// negative count (never from a valid scan) is taken as none.
uint64_t maximumExtractionReportBytes(int64_t groupFrames);

// What the acceptance tests compare the report with, all from the job.
struct ExtractionExpectation {
  helper_protocol::HelperPhysicalExtractionStartRequest request;
  helper_protocol::HelperPhysicalScanGroupSummary group;
  std::string output;  // the frame pack's path
  std::string sound;   // the sound file's path
  bool verifiesScanBlocks = false;
  uint64_t deviceSizeBytes = 0;
  // The checkpoint's SHA-256 now, when its protected read succeeds; asked only once the
  // report's block verification has passed its other tests.
  std::function<std::optional<std::string>()> checkpointSha256;
  // Told the block verification once it has passed (the journal's record of it).
  std::function<void(const EngineExtractionReport::BlockVerification&)> blocksVerified;
};

// The engine's progress of a source re-validation (snake_case keys, all required) in the form
// status replies carry it: schema 1, phase "revalidating_source" whatever the file says
// ("revalidating_source" or "completed"), the bytes read of the total; nothing when the file
// breaks a rule (source writes, more read than the total, another phase or schema).
std::optional<CatalogProgress> decodeRevalidationProgress(std::string_view bytes);

// The saved state of one extraction, beside the scan's shared catalog (the helper's own file,
// camelCase keys, every member required).
struct PersistedPhysicalExtraction {
  int64_t schemaVersion = 1;
  uint32_t ownerUserId = 0;
  helper_protocol::HelperPhysicalExtractionStartRequest request;
  helper_protocol::HelperPhysicalExtractionStatusResponse status;
  static constexpr std::string_view messageName = "PersistedPhysicalExtraction";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<PersistedPhysicalExtraction, N>;
    using helper_protocol::field;
    return std::tuple{field("schemaVersion", &M::schemaVersion), field("ownerUserId", &M::ownerUserId),
                      field("request", &M::request), field("status", &M::status)};
  }
};

// A saved state read back for the scan `scanJobId`, from the file named by `extractionId`, for
// `ownerUserId`: decoded, schema 1, the owner's, its request valid and of that scan, its status
// about that scan, extraction, group and form, with neither source writes nor a playable BRAW.
// Nothing otherwise. Whether the scan still holds the group is the caller's to judge.
std::optional<PersistedPhysicalExtraction> decodeSavedExtraction(std::string_view bytes, std::string_view scanJobId,
                                                                 std::string_view extractionId,
                                                                 uint32_t ownerUserId);

// One event of a journal.
struct JournalEvent {
  std::string event;
  helper_protocol::Dictionary fields;
};
// The journal copy of the engine's verification file: nothing unless it is a JSON object; then
// "source_verification" with the values of "outcome", "expected_sha256", "observed_sha256",
// "bytes_read", "elapsed_ms", "range_evidence_available", "changed_range_count" and
// "failed_offset" that it holds (texts as themselves, other values as compact JSON), followed,
// when "changed_ranges" is an array of objects only, by "changed_source_range" for each of its
// first 128 elements with every member and "range_index".
std::vector<JournalEvent> verificationJournalEvents(std::string_view bytes);

// The first acceptance test (1–19) the report fails, or 0 when it is accepted; the tests run in
// their order and the first failure stops the rest.
int firstFailedAcceptanceTest(const EngineExtractionReport& report, const ExtractionExpectation& expected);

// 64 characters, each "0"-"9" or "a"-"f".
bool lowerHexSha256(std::string_view text);

}  // namespace helper
