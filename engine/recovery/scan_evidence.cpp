#include "engine/recovery/scan_evidence.h"

#include <errno.h>
#include <stdlib.h>
#include <unistd.h>

#include "engine/sources/analysis.h"
#include "engine/sources/source.h"

namespace recovery_catalog {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;
using json::StreamField;
using json::StreamReader;

namespace {

constexpr std::string_view kBytes = "bytes";
constexpr std::string_view kHashingPhase = "hashing_scan_report";
constexpr std::string_view kReadingPhase = "reading_scan_report";

Status read_candidate(StreamReader& in, std::vector<bool>& flags) {
  bool validated = false;
  TRY(json::read_record(in, "CandidateEvidence", {{"validated"}},
                        [&](size_t) { return json::read_into(in, validated); }));
  flags.push_back(validated);
  return common::ok();
}

// Read by hand: the candidate list is reduced to one flag per candidate as it is read.
Status read_frames(StreamReader& in, FrameEvidence& out) {
  // The list comes first: a section given as an array holds it before the counts.
  static const std::vector<StreamField> fields = {
      {"candidates", false},  // absent: no list; null is refused as a wrong kind
      {"candidate_count"},
      {"validated_count"},
      {"rejected_count"},
      {"maximum_non_overlapping_validated_count"},
      {"adjacent_validated_overlap_count"},
      {"candidate_limit_reached"},
  };
  return json::read_record(in, "FrameEvidence", fields, [&](size_t k) -> Status {
    switch (k) {
      case 0:
        return json::read_list(in, [&](uint64_t) { return read_candidate(in, out.candidate_validated); });
      case 1: return json::read_into(in, out.candidate_count);
      case 2: return json::read_into(in, out.validated_count);
      case 3: return json::read_into(in, out.rejected_count);
      case 4: return json::read_into(in, out.maximum_non_overlapping_validated_count);
      case 5: return json::read_into(in, out.adjacent_validated_overlap_count);
      default: return json::read_into(in, out.candidate_limit_reached);
    }
  });
}

}  // namespace

ProgressReader::ProgressReader(int fd, uint64_t expected_bytes, const ProgressReporter& report)
    : fd_(fd), expected_(expected_bytes), report_(report) {}

Result<size_t> ProgressReader::read(std::span<uint8_t> buffer) {
  ssize_t n;
  do {
    n = ::pread(fd_, buffer.data(), buffer.size(), static_cast<off_t>(total_));
  } while (n < 0 && errno == EINTR);
  if (n < 0) return Error::from_errno(errno);
  const uint64_t got = static_cast<uint64_t>(n);
  if (got == 0) {
    if (total_ != expected_)
      return Error("scan report length changed during catalog parsing", ErrorKind::invalid_data);
    return size_t{0};
  }
  if (got > expected_ - total_)
    return Error("scan report length changed during catalog parsing", ErrorKind::invalid_data);
  total_ += got;
  hasher_.update(buffer.data(), static_cast<size_t>(got));
  if (total_ - last_reported_ >= kReadProgressStepBytes || total_ == expected_) {
    last_reported_ = total_;
    if (report_) TRY(report_(kReadingPhase, kBytes, total_, expected_));
  }
  return static_cast<size_t>(got);
}

std::string ProgressReader::finish_sha256() { return common::to_hex(hasher_.finish()); }

Result<ScanEvidence> parse_scan_evidence(StreamReader& in) {
  static const std::vector<StreamField> fields = {
      {"schema_version"}, {"source"},   {"stream_analysis"},
      {"frame_scan"},     {"grouping"}, {"exfat_allocation"},
  };
  ScanEvidence out;
  TRY(json::read_record(in, "ScanEvidence", fields, [&](size_t k) -> Status {
    switch (k) {
      case 0: return json::read_into(in, out.schema_version);
      case 1: return json::read(in, out.source);
      case 2: return json::read(in, out.stream_analysis);
      case 3: return read_frames(in, out.frame_scan);
      case 4: return json::read(in, out.grouping);
      default: return json::read(in, out.exfat_allocation);
    }
  }));
  TRY(in.finish());
  return out;
}

Result<ScanReport> read_scan_report(const std::string& path, const ProgressReporter& report) {
  auto progress = [&](std::string_view phase, uint64_t done, uint64_t total) -> Status {
    return report ? report(phase, kBytes, done, total) : common::ok();
  };

  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return Error::from_errno(errno);
  const std::string canonical = resolved;
  ::free(resolved);

  source::FileSource file = TRY(source::FileSource::open(canonical));
  const uint64_t length = file.len();

  TRY(progress(kHashingPhase, 0, length));
  const std::string digest = TRY(analysis::sha256_with_progress(
      file, [&](uint64_t hashed, uint64_t total) { return progress(kHashingPhase, hashed, total); }));

  // The same open file is read again: a report renamed over in between cannot slip in, and
  // what is parsed is checked against what was hashed, in length and in content.
  TRY(progress(kReadingPhase, 0, length));
  ProgressReader reader(file.descriptor(), length, report);
  StreamReader in(reader, kReportReadBufferBytes);
  ScanEvidence evidence =
      TRY_CTX(parse_scan_evidence(in), "scan report is not compatible recovery-catalog JSON");
  if (reader.finish_sha256() != digest)
    return Error("scan report content changed during catalog parsing", ErrorKind::invalid_data);

  ScanReport out;
  out.fingerprint.canonical_path = json::lossy_utf8(canonical);
  out.fingerprint.size_bytes = length;
  out.fingerprint.sha256 = digest;
  out.evidence = std::move(evidence);
  return out;
}

Result<CorrelationIndex> check_scan_evidence(const ScanEvidence& evidence, bool allow_partial) {
  const uint32_t schema = evidence.schema_version;
  if (schema < 3 || schema > 5)
    return Error("unsupported physical scan report schema " + std::to_string(schema),
                 ErrorKind::unsupported);
  if (evidence.frame_scan.candidate_limit_reached && !allow_partial)
    return Error("refusing an incomplete candidate-limited scan report", ErrorKind::invalid_input);
  if (evidence.stream_analysis.bytes_read != evidence.source.size_bytes)
    return Error("scan report does not contain a complete full-source hash pass",
                 ErrorKind::invalid_data);
  if (evidence.grouping.groups.size() != evidence.grouping.group_count)
    return Error("recorded group count does not match group evidence", ErrorKind::invalid_data);
  CorrelationIndex index;
  index.reserve(evidence.exfat_allocation.group_correlations.size());
  for (const auto& correlation : evidence.exfat_allocation.group_correlations)
    index[correlation.group_id] = &correlation;
  if (index.size() != evidence.grouping.groups.size())
    return Error("every group must have exactly one allocation correlation", ErrorKind::invalid_data);
  return index;
}

}  // namespace recovery_catalog
