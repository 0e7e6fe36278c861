// The documents of a physical scan as the helper reads and writes them: the engine's progress
// document and group pages, the older report layout whose groups the helper pages itself, the
// job's manifest and the outcome of its last run.
//
// Everything here reads bytes an engine run (or a damaged disk under it) may have written: every
// document is bounded before it is parsed, and a document that breaks a rule counts as absent.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/declared_type.h"
#include "common/json_stream.h"
#include "common/result.h"
#include "helper-protocol/scan_messages.h"

namespace helper {

using helper_protocol::HelperPhysicalScanGroupSummary;
using helper_protocol::HelperPhysicalScanStartRequest;

namespace scan_files {
inline constexpr std::string_view manifest = "job.json";
inline constexpr std::string_view outcome = "scan-outcome.json";
inline constexpr std::string_view journal = "events.jsonl";
inline constexpr std::string_view progress = "progress.json";
inline constexpr std::string_view checkpoint = "marker-checkpoint.json";
inline constexpr std::string_view report = "device-scan-report.json";
inline constexpr std::string_view signatureCandidates = "signature-candidates.json";
// The companion of an extended scan's checkpoint: the checkpoint's path without ".json", then this.
inline constexpr std::string_view extensionProgressSuffix = ".extension-progress.json";
// "groups-page-<n>.json"
std::string groupPage(int64_t page);
}  // namespace scan_files

namespace scan_document_limits {
inline constexpr uint64_t progressBytes = 65'536;
inline constexpr uint64_t pageBytes = 65'536;
inline constexpr uint64_t manifestBytes = 65'536;
inline constexpr uint64_t outcomeBytes = 8'192;
inline constexpr uint64_t legacyReportBytes = 536'870'912;
inline constexpr size_t legacyGroups = 1'000'000;
}  // namespace scan_document_limits

// A group summary as the engine writes it: the same values under snake_case keys.
struct EngineGroupSummary : HelperPhysicalScanGroupSummary {
  static constexpr std::string_view messageName = "EngineGroupSummary";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperPhysicalScanGroupSummary, N>;
    using helper_protocol::field;
    return std::tuple{field("group_id", &M::groupId),
                      field("hypothesis_only", &M::hypothesisOnly),
                      field("width", &M::width),
                      field("height", &M::height),
                      field("slice_columns", &M::sliceColumns),
                      field("slice_rows", &M::sliceRows),
                      field("frame_count", &M::frameCount),
                      field("start_offset", &M::startOffset),
                      field("end_offset_exclusive", &M::endOffsetExclusive),
                      field("total_validated_frame_bytes", &M::totalValidatedFrameBytes),
                      field("intervening_bytes", &M::interveningBytes),
                      field("largest_inter_frame_gap_bytes", &M::largestInterFrameGapBytes),
                      field("physical_layout", &M::physicalLayout),
                      field("sensor_frames_per_second", &M::sensorFramesPerSecond)};
  }
};

// The read check's record as the engine writes it: the same values under snake_case keys.
struct EngineReadStability : helper_protocol::HelperReadStability {
  static constexpr std::string_view messageName = "EngineReadStability";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<helper_protocol::HelperReadStability, N>;
    using helper_protocol::field;
    return std::tuple{field("schema_version", &M::schemaVersion), field("stretches", &M::stretches),
                      field("bytes_read_twice", &M::bytesReadTwice), field("blocks_compared", &M::blocksCompared),
                      field("blocks_differing", &M::blocksDiffering)};
  }
};

// The engine's "progress.json" (the keys the helper reads; others are ignored).
struct EngineScanProgress {
  int64_t schemaVersion = 0;
  std::string phase;
  uint64_t phaseCompletedBytes = 0;
  uint64_t phaseTotalBytes = 0;
  int64_t overallBasisPoints = 0;
  bool completed = false;
  bool sourceWritesPerformed = false;
  bool outputMediaCreated = false;
  std::optional<int64_t> candidateCount;
  std::optional<int64_t> validatedCount;
  std::optional<int64_t> rejectedCount;
  std::optional<int64_t> groupCount;
  std::optional<std::string> sourceSha256;
  std::optional<std::vector<EngineGroupSummary>> groups;
  std::optional<bool> groupsTruncated;
  std::optional<EngineReadStability> readStability;

  static constexpr std::string_view messageName = "EngineScanProgress";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<EngineScanProgress, N>;
    using helper_protocol::field;
    return std::tuple{field("schema_version", &M::schemaVersion),
                      field("phase", &M::phase),
                      field("phase_completed_bytes", &M::phaseCompletedBytes),
                      field("phase_total_bytes", &M::phaseTotalBytes),
                      field("overall_basis_points", &M::overallBasisPoints),
                      field("completed", &M::completed),
                      field("source_writes_performed", &M::sourceWritesPerformed),
                      field("output_media_created", &M::outputMediaCreated),
                      field("candidate_count", &M::candidateCount),
                      field("validated_count", &M::validatedCount),
                      field("rejected_count", &M::rejectedCount),
                      field("group_count", &M::groupCount),
                      field("source_sha256", &M::sourceSha256),
                      field("groups", &M::groups),
                      field("groups_truncated", &M::groupsTruncated),
                      field("read_stability", &M::readStability)};
  }
};

// The manifest "job.json", written once when the job is made.
struct PersistedPhysicalScanJob {
  int64_t schemaVersion = 1;
  std::string jobId;
  uint32_t ownerUserId = 0;
  HelperPhysicalScanStartRequest request;
  bool sourceWritesPermitted = false;
  bool arbitraryOutputPathsPermitted = false;
  static constexpr std::string_view messageName = "PersistedPhysicalScanJob";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<PersistedPhysicalScanJob, N>;
    using helper_protocol::field;
    return std::tuple{field("schemaVersion", &M::schemaVersion),
                      field("jobId", &M::jobId),
                      field("ownerUserId", &M::ownerUserId),
                      field("request", &M::request),
                      field("sourceWritesPermitted", &M::sourceWritesPermitted),
                      field("arbitraryOutputPathsPermitted", &M::arbitraryOutputPathsPermitted)};
  }
};

// "scan-outcome.json", rewritten at the end of every run.
struct PhysicalScanOutcome {
  std::string state;
  std::optional<std::string> errorCode;
  int32_t helperPID = 0;
  std::optional<std::string> leaseID;
  static constexpr std::string_view messageName = "PhysicalScanOutcome";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<PhysicalScanOutcome, N>;
    using helper_protocol::field;
    return std::tuple{field("state", &M::state), field("errorCode", &M::errorCode), field("helperPID", &M::helperPID),
                      field("leaseID", &M::leaseID)};
  }
};

// A group the helper may relay and extract: every range the protocol's acceptance holds it to
// (id from 1, a hypothesis, sides 1–16,384, slice grid 1–64 each way, frames, a span that holds
// its validated bytes, a known layout). A group outside them would make the application refuse
// the whole reply that carries it.
bool validExtractionGroup(const HelperPhysicalScanGroupSummary& group);

// The progress document from its bytes: nothing unless 1 to 65,536 bytes that decode, schema 1,
// basis points 0–10,000, no source writes, no output media, and at most 128 groups each valid.
std::optional<EngineScanProgress> decodeScanProgress(std::string_view bytes);

// A group page from its bytes: nothing unless 1 to 65,536 bytes holding an array of at most 128
// valid groups with distinct ids.
std::optional<std::vector<HelperPhysicalScanGroupSummary>> decodeGroupPage(std::string_view bytes);
// The compact snake_case text of a page (an absent frame rate left out).
std::string encodeGroupPage(std::span<const HelperPhysicalScanGroupSummary> groups);

// A manifest that may be reloaded for `folderName` and `ownerUserId`: schema 1, its id the
// folder's name, its owner, both permissions false and a request that passes its own rules.
std::optional<PersistedPhysicalScanJob> decodeManifest(std::string_view bytes, std::string_view folderName,
                                                       uint32_t ownerUserId);
std::optional<PhysicalScanOutcome> decodeOutcome(std::string_view bytes);

// The older report layout, read as a stream: only "stream_analysis"."sha256" and the fields of
// "grouping"."groups" are kept; everything else is passed over. Each group is handed to
// `group` as it is read (its projection into a summary); `group` may refuse to stop the
// reading. A group missing a required key, a second "sha256" or a missing one is refused.
struct LegacyReportHeader {
  std::string sourceSha256;
  uint64_t groups = 0;
};
common::Result<LegacyReportHeader> readLegacyReport(
    json::ByteSource& bytes, const std::function<common::Status(const HelperPhysicalScanGroupSummary&)>& group);

// At most `length` bytes of an open file, from its current position (a file that grew after it
// was measured cannot make a reader go on).
class DescriptorBytes final : public json::ByteSource {
 public:
  DescriptorBytes(int fd, uint64_t length) : fd_(fd), remaining_(length) {}
  common::Result<size_t> read(std::span<uint8_t> buffer) override;

 private:
  int fd_;
  uint64_t remaining_;
};

// The projection's order: more frames first, then more validated bytes, then the smaller id.
bool legacyGroupBefore(const HelperPhysicalScanGroupSummary& a, const HelperPhysicalScanGroupSummary& b);

// A file of a job folder read with every check on the opened descriptor: opened without
// following a link, a regular file owned by `owner`, not writable by group or others, 1 to
// `maximum` bytes. Nothing in any other case. `status` receives what the descriptor showed.
std::optional<std::string> readKeptFile(const std::string& path, uint64_t maximum, uid_t owner,
                                        struct stat* status = nullptr);

}  // namespace helper
