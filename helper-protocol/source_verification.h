// The result of re-verifying a reconnected source against its completed scan: the engine's
// evidence rebinding writes it as "verification-diagnostic.json" (snake_case keys); the helper
// reads and judges it, keeps it with the extraction job and sends it in the extraction status
// (field names as keys).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/declared_type.h"
#include "helper-protocol/journal.h"
#include "helper-protocol/message.h"
#include "helper-protocol/protocol_error.h"

namespace helper_protocol {

inline constexpr std::string_view verificationDiagnosticFileName = "verification-diagnostic.json";
inline constexpr uint64_t maximumVerificationFileBytes = 65'536;
inline constexpr size_t maximumChangedRanges = 128;
// The journal event that confirms a stored diagnostic for jobs without their own file.
inline constexpr std::string_view sourceVerificationEvent = "source_verification";

struct ChangedRange {
  uint64_t offset = 0;
  uint64_t length = 0;
  std::string expectedSha256;
  std::string observedSha256;

  friend bool operator==(const ChangedRange&, const ChangedRange&) = default;
  static constexpr std::string_view messageName = "ChangedRange";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<ChangedRange, N>;
    return std::tuple{field("offset", &M::offset), field("length", &M::length),
                      field("expectedSha256", &M::expectedSha256), field("observedSha256", &M::observedSha256)};
  }
};

struct SourceVerificationDiagnostic {
  int64_t schemaVersion = 1;
  std::string outcome;  // "matched" or "mismatched"
  std::string sourceIdentitySha256;
  uint64_t sourceSizeBytes = 0;
  std::string expectedSha256;
  std::string observedSha256;
  uint64_t bytesRead = 0;
  uint64_t elapsedMs = 0;
  bool rangeEvidenceAvailable = false;
  std::optional<uint64_t> changedRangeCount;  // absent without range evidence
  std::vector<ChangedRange> changedRanges;    // the first differing chunks, at most 128
  bool changedRangesTruncated = false;
  bool sourceWritesPerformed = false;
  bool originalEvidencePreserved = true;

  // Schema 1; a known outcome; the three digests 64 lower-case hex digits; a size; no more
  // bytes read than the size; no source writes; the evidence preserved; at most 128 ranges,
  // each non-empty, wholly inside the source (judged without forming offset + length) and with
  // well-formed digests. Counts, timing and the truncation flag are not judged.
  bool valid() const;

  friend bool operator==(const SourceVerificationDiagnostic&, const SourceVerificationDiagnostic&) = default;
  static constexpr std::string_view messageName = "SourceVerificationDiagnostic";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<SourceVerificationDiagnostic, N>;
    return std::tuple{field("schemaVersion", &M::schemaVersion),
                      field("outcome", &M::outcome),
                      field("sourceIdentitySha256", &M::sourceIdentitySha256),
                      field("sourceSizeBytes", &M::sourceSizeBytes),
                      field("expectedSha256", &M::expectedSha256),
                      field("observedSha256", &M::observedSha256),
                      field("bytesRead", &M::bytesRead),
                      field("elapsedMs", &M::elapsedMs),
                      field("rangeEvidenceAvailable", &M::rangeEvidenceAvailable),
                      field("changedRangeCount", &M::changedRangeCount),
                      field("changedRanges", &M::changedRanges),
                      field("changedRangesTruncated", &M::changedRangesTruncated),
                      field("sourceWritesPerformed", &M::sourceWritesPerformed),
                      field("originalEvidencePreserved", &M::originalEvidencePreserved)};
  }
};

// The file's text decoded (snake_case keys; the engine's five further keys ignored; a null
// "changed_range_count" is absent). The "read_failed" shape lacks required keys and fails.
Outcome<SourceVerificationDiagnostic> decodeVerificationFile(std::string_view text);

// What the diagnostic must agree with: the scan the extraction works from.
struct VerifiedScan {
  std::string identity;
  uint64_t sizeBytes = 0;
  std::string expectedSha256;
};

// The helper's acceptance of a verification file: opened without following a link, then on
// the descriptor a regular file owned by `owner` (root in production), not writable by group
// or others, with one link and 1 to 65,536 bytes; decoded, `valid`, and about `scan`.
// Anything else is no diagnostic.
std::optional<SourceVerificationDiagnostic> acceptVerificationFile(const std::filesystem::path& file, uid_t owner,
                                                                   const VerifiedScan& scan);

namespace SourceVerificationEvidence {
// For jobs without a file of their own: the one report that the newest "source_verification"
// event of `events` confirms field by field, else nothing (no event, no match, or two).
std::optional<SourceVerificationDiagnostic> selectLegacy(const std::vector<SourceVerificationDiagnostic>& reports,
                                                         const std::vector<HelperDiagnosticEvent>& events,
                                                         std::string_view identity, uint64_t size,
                                                         std::string_view expectedHash);
}  // namespace SourceVerificationEvidence

}  // namespace helper_protocol
