/*
 * Turns a re-verification result into a diagnostic that can be kept, or into nothing. For a job
 * with its own file, the path runs from opening it and checking the descriptor, through a bounded
 * read and a decode from snake_case keys, to the rule check and the comparison with the completed
 * scan. For a job without one, a stored report is chosen by comparing it with a journal event.
 * Both ways apply the same rule check, and a failed step gives no diagnostic rather than a partial
 * one.
 */
#include "helper-protocol/source_verification.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "helper-protocol/helper_json.h"
#include "helper-protocol/value_rules.h"
#include "platform/unique_fd.h"

namespace helper_protocol {

namespace {

// The length is tested as well as the alphabet, so a shortened digest made of valid hex digits
// fails.
bool digest(std::string_view text) { return text.size() == 64 && isLowercaseHex(text); }

// The engine's file: the same values under snake_case keys.
struct FileChangedRange {
  uint64_t offset = 0;
  uint64_t length = 0;
  std::string expected_sha256;
  std::string observed_sha256;
  static constexpr std::string_view messageName = "ChangedRange";
  static constexpr auto wireFields() {
    using M = FileChangedRange;
    return std::tuple{field("offset", &M::offset), field("length", &M::length),
                      field("expected_sha256", &M::expected_sha256), field("observed_sha256", &M::observed_sha256)};
  }
};

// Decoding needs this separate type because the public one binds its members to camelCase keys. A
// field added to the format needs a member and key here, a counterpart there and a copying line in
// decodeVerificationFile.
struct FileDiagnostic {
  int64_t schema_version = 0;
  std::string outcome;
  std::string source_identity_sha256;
  uint64_t source_size_bytes = 0;
  std::string expected_sha256;
  std::string observed_sha256;
  uint64_t bytes_read = 0;
  uint64_t elapsed_ms = 0;
  bool range_evidence_available = false;
  std::optional<uint64_t> changed_range_count;
  std::vector<FileChangedRange> changed_ranges;
  bool changed_ranges_truncated = false;
  bool source_writes_performed = false;
  bool original_evidence_preserved = false;
  static constexpr std::string_view messageName = "SourceVerificationDiagnostic";
  static constexpr auto wireFields() {
    using M = FileDiagnostic;
    return std::tuple{field("schema_version", &M::schema_version),
                      field("outcome", &M::outcome),
                      field("source_identity_sha256", &M::source_identity_sha256),
                      field("source_size_bytes", &M::source_size_bytes),
                      field("expected_sha256", &M::expected_sha256),
                      field("observed_sha256", &M::observed_sha256),
                      field("bytes_read", &M::bytes_read),
                      field("elapsed_ms", &M::elapsed_ms),
                      field("range_evidence_available", &M::range_evidence_available),
                      field("changed_range_count", &M::changed_range_count),
                      field("changed_ranges", &M::changed_ranges),
                      field("changed_ranges_truncated", &M::changed_ranges_truncated),
                      field("source_writes_performed", &M::source_writes_performed),
                      field("original_evidence_preserved", &M::original_evidence_preserved)};
  }
};

}  // namespace

bool SourceVerificationDiagnostic::valid() const {
  if (schemaVersion != 1) return false;
  if (outcome != "matched" && outcome != "mismatched") return false;
  if (!digest(sourceIdentitySha256) || !digest(expectedSha256) || !digest(observedSha256)) return false;
  if (sourceSizeBytes == 0) return false;
  if (bytesRead > sourceSizeBytes) return false;
  if (sourceWritesPerformed || !originalEvidencePreserved) return false;
  if (changedRanges.size() > maximumChangedRanges) return false;
  // The start is tested first, so sourceSizeBytes - offset cannot go below zero. With a size of
  // 100 and an offset of 90, a length of 10 passes and 11 fails; an offset of 100 fails whatever
  // the length.
  for (const auto& r : changedRanges) {
    // Never offset + length: a huge length must not wrap round to look in bounds.
    if (!(r.offset < sourceSizeBytes) || r.length < 1 || r.length > sourceSizeBytes - r.offset) return false;
    if (!digest(r.expectedSha256) || !digest(r.observedSha256)) return false;
  }
  return true;
}

// Success means only that the text had the expected shape: the result may still break valid(),
// which is left to the caller.
Outcome<SourceVerificationDiagnostic> decodeVerificationFile(std::string_view text) {
  auto f = TRY(HelperJSON::decode<FileDiagnostic>(text));
  SourceVerificationDiagnostic d;
  d.schemaVersion = f.schema_version;
  d.outcome = std::move(f.outcome);
  d.sourceIdentitySha256 = std::move(f.source_identity_sha256);
  d.sourceSizeBytes = f.source_size_bytes;
  d.expectedSha256 = std::move(f.expected_sha256);
  d.observedSha256 = std::move(f.observed_sha256);
  d.bytesRead = f.bytes_read;
  d.elapsedMs = f.elapsed_ms;
  d.rangeEvidenceAvailable = f.range_evidence_available;
  d.changedRangeCount = f.changed_range_count;
  d.changedRanges.reserve(f.changed_ranges.size());
  // The loop variable is a non-const reference so that the digests are moved out of `f`, not
  // copied.
  for (auto& r : f.changed_ranges)
    d.changedRanges.push_back({r.offset, r.length, std::move(r.expected_sha256), std::move(r.observed_sha256)});
  d.changedRangesTruncated = f.changed_ranges_truncated;
  d.sourceWritesPerformed = f.source_writes_performed;
  d.originalEvidencePreserved = f.original_evidence_preserved;
  return d;
}

std::optional<SourceVerificationDiagnostic> acceptVerificationFile(const std::filesystem::path& file, uid_t owner,
                                                                   const VerifiedScan& scan) {
  // Non-blocking, so a FIFO in the file's place cannot hang the helper; fstat refuses it.
  platform::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return std::nullopt;
  struct stat st{};
  // The checks use the open descriptor, not the path, so the file judged is the file read even if
  // the name is given to another one meanwhile.
  if (::fstat(fd.get(), &st) != 0) return std::nullopt;
  // Owner and mode limit who can have written the content. A link count other than 1 means the
  // file has a further name, or none left.
  if (!S_ISREG(st.st_mode) || st.st_uid != owner || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 || st.st_nlink != 1)
    return std::nullopt;
  // The lower bound comes first because it rules out a negative st_size before the cast to an
  // unsigned type.
  if (st.st_size < 1 || static_cast<uint64_t>(st.st_size) > maximumVerificationFileBytes) return std::nullopt;
  // Read at most one byte past the limit, in case the file grew after fstat.
  std::string text(maximumVerificationFileBytes + 1, '\0');
  size_t have = 0;
  // A read may return fewer bytes than asked for, so the loop runs until the end of the file or a
  // full buffer, and repeats a read that a signal interrupted. A full buffer holds 65,537 bytes,
  // which the test below refuses; exactly 65,536 pass.
  while (have < text.size()) {
    const ssize_t got = ::read(fd.get(), text.data() + have, text.size() - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    have += static_cast<size_t>(got);
  }
  if (have < 1 || have > maximumVerificationFileBytes) return std::nullopt;
  text.resize(have);
  auto decoded = decodeVerificationFile(text);
  if (!decoded.ok()) return std::nullopt;
  auto d = std::move(decoded).value();
  // A well-formed report about another source, another size or another expected hash is refused
  // too, so a file left from a different scan is not taken for this one.
  if (!d.valid() || d.sourceIdentitySha256 != scan.identity || d.sourceSizeBytes != scan.sizeBytes ||
      d.expectedSha256 != scan.expectedSha256)
    return std::nullopt;
  return d;
}

namespace SourceVerificationEvidence {

std::optional<SourceVerificationDiagnostic> selectLegacy(const std::vector<SourceVerificationDiagnostic>& reports,
                                                         const std::vector<HelperDiagnosticEvent>& events,
                                                         std::string_view identity, uint64_t size,
                                                         std::string_view expectedHash) {
  // The search runs backwards and stops at the last such event, which is the newest only if
  // `events` is ordered oldest first. If that event has no fields or confirms no report, older
  // ones are not tried.
  const HelperDiagnosticEvent* event = nullptr;
  for (auto it = events.rbegin(); it != events.rend(); ++it)
    if (it->event == sourceVerificationEvent) {
      event = &*it;
      break;
    }
  if (!event || event->fields.empty()) return std::nullopt;
  const auto& f = event->fields;
  // Gives a pointer, so that a missing key (null) stays distinct from a key with an empty value.
  auto entry = [&](const char* key) -> const std::string* {
    auto it = f.find(key);
    return it == f.end() ? nullptr : &it->second;
  };
  auto equals = [&](const char* key, std::string_view value) {
    const std::string* e = entry(key);
    return e && *e == value;
  };
  const SourceVerificationDiagnostic* chosen = nullptr;
  size_t matches = 0;
  for (const auto& r : reports) {
    if (!r.valid() || r.sourceIdentitySha256 != identity || r.sourceSizeBytes != size ||
        r.expectedSha256 != expectedHash)
      continue;
    // The event's fields are text, so numbers are compared in plain decimal form: a bytesRead of
    // 4096 agrees with "4096" but not with "04096".
    if (!equals("outcome", r.outcome) || !equals("expected_sha256", r.expectedSha256) ||
        !equals("observed_sha256", r.observedSha256) || !equals("bytes_read", std::to_string(r.bytesRead)) ||
        !equals("elapsed_ms", std::to_string(r.elapsedMs)))
      continue;
    // Absence must agree as well: a report without a count fails against an event that says "0",
    // and a report that counts 0 fails against an event without the key.
    if (r.changedRangeCount ? !equals("changed_range_count", std::to_string(*r.changedRangeCount))
                            : entry("changed_range_count") != nullptr)
      continue;
    chosen = &r;
    ++matches;
  }
  // Two agreeing reports give nothing even when they are identical, since the event cannot tell
  // which of them it confirms.
  if (matches != 1) return std::nullopt;
  return *chosen;
}

}  // namespace SourceVerificationEvidence

}  // namespace helper_protocol
