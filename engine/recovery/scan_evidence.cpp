#include "engine/recovery/scan_evidence.h"

#include <errno.h>
#include <stdlib.h>
#include <unistd.h>

#include "engine/recovery/profile_reader.h"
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

Status read_source(StreamReader& in, SourceEvidence& out) {
  return json::read_record(in, "SourceEvidence", {{"path"}, {"size_bytes"}, {"source_open_mode"}},
                           [&](size_t k) -> Status {
                             switch (k) {
                               case 0: return json::read_into(in, out.path);
                               case 1: return json::read_into(in, out.size_bytes);
                               default: return json::read_into(in, out.source_open_mode);
                             }
                           });
}

Status read_stream(StreamReader& in, StreamEvidence& out) {
  return json::read_record(in, "StreamEvidence", {{"sha256"}, {"bytes_read"}},
                           [&](size_t k) -> Status {
                             return k == 0 ? json::read_into(in, out.sha256) : json::read_into(in, out.bytes_read);
                           });
}

Status read_candidate(StreamReader& in, std::vector<bool>& flags) {
  bool validated = false;
  TRY(json::read_record(in, "CandidateEvidence", {{"validated"}},
                        [&](size_t) { return json::read_into(in, validated); }));
  flags.push_back(validated);
  return common::ok();
}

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

Status read_profile(StreamReader& in, ProfileEvidence& out) {
  return recovery_catalog::read_profile_record(in, "ProfileEvidence", out);
}

Status read_group(StreamReader& in, GroupEvidence& out) {
  static const std::vector<StreamField> fields = {
      {"group_id"},
      {"first_candidate_index"},
      {"last_candidate_index"},
      {"frame_count"},
      {"start_offset"},
      {"end_offset_exclusive"},
      {"extent_bytes"},
      {"total_validated_frame_bytes"},
      {"intervening_bytes"},
      {"largest_inter_frame_gap_bytes"},
      {"start_reason"},
      {"physical_layout"},
      {"profile"},
  };
  return json::read_record(in, "GroupEvidence", fields, [&](size_t k) -> Status {
    switch (k) {
      case 0: return json::read_into(in, out.group_id);
      case 1: return json::read_into(in, out.first_candidate_index);
      case 2: return json::read_into(in, out.last_candidate_index);
      case 3: return json::read_into(in, out.frame_count);
      case 4: return json::read_into(in, out.start_offset);
      case 5: return json::read_into(in, out.end_offset_exclusive);
      case 6: return json::read_into(in, out.extent_bytes);
      case 7: return json::read_into(in, out.total_validated_frame_bytes);
      case 8: return json::read_into(in, out.intervening_bytes);
      case 9: return json::read_into(in, out.largest_inter_frame_gap_bytes);
      case 10: return json::read_into(in, out.start_reason);
      case 11: return json::read_into(in, out.physical_layout);
      default: return read_profile(in, out.profile);
    }
  });
}

Status read_grouping(StreamReader& in, GroupingEvidence& out) {
  return json::read_record(in, "GroupingEvidence", {{"group_count"}, {"groups"}}, [&](size_t k) -> Status {
    if (k == 0) return json::read_into(in, out.group_count);
    return json::read_list(in, [&](uint64_t) -> Status {
      GroupEvidence group;
      TRY(read_group(in, group));
      out.groups.push_back(std::move(group));
      return common::ok();
    });
  });
}

Status read_summary(StreamReader& in, AllocationSummaryEvidence& out) {
  static const std::vector<StreamField> fields = {
      {"validated_candidates_correlated"}, {"allocated_candidates"},
      {"available_candidates"},            {"mixed_candidates"},
      {"outside_cluster_heap_candidates"}, {"bitmap_unavailable_candidates"},
  };
  return json::read_record(in, "AllocationSummaryEvidence", fields, [&](size_t k) -> Status {
    switch (k) {
      case 0: return json::read_into(in, out.validated_candidates_correlated);
      case 1: return json::read_into(in, out.allocated_candidates);
      case 2: return json::read_into(in, out.available_candidates);
      case 3: return json::read_into(in, out.mixed_candidates);
      case 4: return json::read_into(in, out.outside_cluster_heap_candidates);
      default: return json::read_into(in, out.bitmap_unavailable_candidates);
    }
  });
}

Status read_correlation(StreamReader& in, GroupAllocationEvidence& out) {
  static const std::vector<StreamField> fields = {
      {"group_id"},           {"classification"},     {"clusters_intersected"},
      {"allocated_clusters"}, {"available_clusters"},
  };
  return json::read_record(in, "GroupAllocationEvidence", fields, [&](size_t k) -> Status {
    switch (k) {
      case 0: return json::read_into(in, out.group_id);
      case 1: return json::read_into(in, out.classification);
      case 2: return json::read_into(in, out.clusters_intersected);
      case 3: return json::read_into(in, out.allocated_clusters);
      default: return json::read_into(in, out.available_clusters);
    }
  });
}

Status read_exfat(StreamReader& in, ExfatEvidence& out) {
  return json::read_record(in, "ExfatEvidence", {{"summary"}, {"group_correlations"}}, [&](size_t k) -> Status {
    if (k == 0) return read_summary(in, out.summary);
    return json::read_list(in, [&](uint64_t) -> Status {
      GroupAllocationEvidence correlation;
      TRY(read_correlation(in, correlation));
      out.group_correlations.push_back(std::move(correlation));
      return common::ok();
    });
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
      case 1: return read_source(in, out.source);
      case 2: return read_stream(in, out.stream_analysis);
      case 3: return read_frames(in, out.frame_scan);
      case 4: return read_grouping(in, out.grouping);
      default: return read_exfat(in, out.exfat_allocation);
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
  if (!resolved) return Error::from_errno(errno, "cannot resolve scan report " + json::lossy_utf8(path));
  const std::string canonical = resolved;
  ::free(resolved);

  source::FileSource file = TRY_CTX(source::FileSource::open(canonical),
                                    "cannot open scan report " + json::lossy_utf8(canonical));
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
