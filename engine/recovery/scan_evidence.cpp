/*
 * Turns a physical scan's JSON report into evidence a recovery catalog can be built on.
 * read_scan_report reads the same open file twice, first to hash it and then to parse it through
 * ProgressReader, which hashes again what the parser takes; the two digests must agree. Parsing
 * checks only the shape of the document. The caller passes the result to check_scan_evidence,
 * which tests schema, completeness and counts, then the consistency of the values, and returns an
 * index that points into the evidence. Failures come back as errors, and nothing is repaired.
 */
#include "engine/recovery/scan_evidence.h"

#include <errno.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>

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
// The two passes over the report, in the order they run; each phase counts from 0 to the full file
// length, so a display sees the same total twice.
constexpr std::string_view kHashingPhase = "hashing_scan_report";
constexpr std::string_view kReadingPhase = "reading_scan_report";

// The texts a scan writes for its enumerations.
constexpr std::string_view kSourceOpenModes[] = {"read-only direct device", "read-only operating-system handle"};
constexpr std::string_view kStartReasons[] = {"first_validated_candidate", "structural_profile_changed",
                                              "physical_gap_exceeds_limit", "overlaps_previous_candidate",
                                              "metadata_layout_changed",   "validated_container_boundary"};
constexpr std::string_view kPhysicalLayouts[] = {"single_validated_frame", "exactly_adjacent_validated_frames",
                                                 "intervening_bytes_between_validated_frames"};
constexpr std::string_view kClassifications[] = {"available_for_allocation", "allocated", "mixed",
                                                 "outside_exfat_cluster_heap", "allocation_bitmap_unavailable"};

Status read_candidate(StreamReader& in, std::vector<bool>& flags) {
  // A local is needed because std::vector<bool> packs its flags into bits and has no bool that
  // read_into could fill by reference.
  bool validated = false;
  TRY(json::read_record(in, "CandidateEvidence", {{"validated"}},
                        [&](size_t) { return json::read_into(in, validated); }));
  // Flags are appended in list order, so a flag's position is the candidate's index in the report.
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
  // The number k is a position in `fields`, so the cases must keep the order of that table: k = 3
  // is rejected_count, and the default takes k = 6, candidate_limit_reached. A field inserted in
  // the middle shifts every case after it.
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

// Gives the consistency checks one opening and one kind, so callers pass only the part that starts
// with the field's name.
Error inconsistent(std::string what) { return Error("scan report " + what, ErrorKind::invalid_data); }

// The quoted text comes from the report and may hold any bytes, hence the lossy conversion before
// it goes into a message.
std::string in_quotes(std::string_view text) { return "\"" + json::lossy_utf8(text) + "\""; }

// A SHA-256 digest has 32 bytes, two digits each. Upper-case digits are refused, so equal digests
// are also equal as text.
bool lower_hex_sha256(std::string_view text) {
  return text.size() == 64 &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Compares whole texts, case included; a prefix or an empty string matches none of the sets above.
template <typename Names>
bool one_of(std::string_view text, const Names& names) {
  return std::find(std::begin(names), std::end(names), text) != std::end(names);
}

Status check_source(const ScanEvidence& e) {
  if (e.source.path.empty()) return inconsistent("source.path is empty");
  // C calls take a path only up to its first NUL, so such a path would name a different file from
  // the one recorded.
  if (e.source.path.find('\0') != std::string::npos) return inconsistent("source.path holds a NUL character");
  if (!one_of(e.source.source_open_mode, kSourceOpenModes))
    return inconsistent("source.source_open_mode " + in_quotes(e.source.source_open_mode) + " is not a mode of this engine");
  if (!lower_hex_sha256(e.stream_analysis.sha256))
    return inconsistent("stream_analysis.sha256 " + in_quotes(e.stream_analysis.sha256) +
                        " is not 64 lower-case hexadecimal digits");
  return common::ok();
}

Status check_frames(const FrameEvidence& f) {
  const auto count = [](std::string_view name, uint64_t v) { return "frame_scan." + std::string(name) + " " + std::to_string(v); };
  // Must come before the rejected_count check: the counts are unsigned, and candidate_count minus
  // validated_count would wrap to a huge number if 7 were validated out of 5. With 10 candidates
  // and 7 validated, the only rejected_count accepted is 3.
  if (f.validated_count > f.candidate_count)
    return inconsistent(count("validated_count", f.validated_count) + " exceeds " + count("candidate_count", f.candidate_count));
  if (f.rejected_count != f.candidate_count - f.validated_count)
    return inconsistent(count("rejected_count", f.rejected_count) + " is not candidate_count minus validated_count");
  if (f.maximum_non_overlapping_validated_count > f.validated_count)
    return inconsistent(count("maximum_non_overlapping_validated_count", f.maximum_non_overlapping_validated_count) +
                        " exceeds validated_count");
  if (f.adjacent_validated_overlap_count > f.validated_count)
    return inconsistent(count("adjacent_validated_overlap_count", f.adjacent_validated_overlap_count) +
                        " exceeds validated_count");
  // An absent list reads as an empty one; a list that is there counts what the counts say.
  if (!f.candidate_validated.empty()) {
    // For a list of validated, rejected, validated, candidate_count must be 3 and validated_count
    // 2; the check above has then already fixed rejected_count at 1.
    if (f.candidate_validated.size() != f.candidate_count)
      return inconsistent("frame_scan.candidates holds " + std::to_string(f.candidate_validated.size()) +
                          " entries, not candidate_count " + std::to_string(f.candidate_count));
    const uint64_t validated =
        static_cast<uint64_t>(std::count(f.candidate_validated.begin(), f.candidate_validated.end(), true));
    if (validated != f.validated_count)
      return inconsistent("frame_scan.candidates holds " + std::to_string(validated) + " validated entries, not validated_count " +
                          std::to_string(f.validated_count));
  }
  return common::ok();
}

// Checks one group by itself, against the source and candidate counts, and against its
// predecessor. `at` is the group's place in the report, such as grouping.groups[2], and starts the
// messages; `previous` is null for the first group. The order of the tests matters, since later
// ones subtract values that earlier ones have put in order.
Status check_group(const GroupEvidence& g, const std::string& at, const ScanEvidence& e, const GroupEvidence* previous) {
  const auto field = [&](std::string_view name, uint64_t v) { return at + "." + std::string(name) + " " + std::to_string(v); };
  if (g.first_candidate_index > g.last_candidate_index)
    return inconsistent(field("first_candidate_index", g.first_candidate_index) + " is after last_candidate_index " +
                        std::to_string(g.last_candidate_index));
  // A candidate belongs to at most one group, and groups come in candidate order.
  if (previous && g.first_candidate_index <= previous->last_candidate_index)
    return inconsistent(field("first_candidate_index", g.first_candidate_index) +
                        " is not after the previous group's last_candidate_index " +
                        std::to_string(previous->last_candidate_index));
  // With a candidate list, the ranking checks each range against it by its own rule.
  if (e.frame_scan.candidate_validated.empty() && g.last_candidate_index >= e.frame_scan.candidate_count)
    return inconsistent(field("last_candidate_index", g.last_candidate_index) + " is not below frame_scan.candidate_count " +
                        std::to_string(e.frame_scan.candidate_count));
  // Zero is refused first because the next test subtracts 1 from the unsigned count.
  if (g.frame_count == 0) return inconsistent(field("frame_count", g.frame_count) + " leaves the group without a frame");
  // Compares one less than the count with last minus first, since adding 1 to the range could
  // overflow. The range 4 to 6 holds three candidates: a frame_count of 3 gives 2 > 2 and passes,
  // 4 gives 3 > 2 and is refused.
  if (e.frame_scan.candidate_validated.empty() && g.frame_count - 1 > g.last_candidate_index - g.first_candidate_index)
    return inconsistent(field("frame_count", g.frame_count) + " exceeds the candidates of its range");
  // Refuses an empty extent as well as a reversed one, and keeps the subtraction in the extent
  // check from wrapping.
  if (g.start_offset >= g.end_offset_exclusive)
    return inconsistent(field("start_offset", g.start_offset) + " is not below end_offset_exclusive " +
                        std::to_string(g.end_offset_exclusive));
  // The end is exclusive, so a group may end exactly at the source size.
  if (g.end_offset_exclusive > e.source.size_bytes)
    return inconsistent(field("end_offset_exclusive", g.end_offset_exclusive) + " lies past the source size " +
                        std::to_string(e.source.size_bytes));
  // Filled by the overflow-checked addition below, so that a sum that wraps round cannot pass as
  // the extent. A group from 1000 to 5000 needs extent_bytes 4000, made up for example of 3600
  // validated and 400 intervening bytes.
  uint64_t extent = 0;
  if (g.extent_bytes != g.end_offset_exclusive - g.start_offset ||
      __builtin_add_overflow(g.total_validated_frame_bytes, g.intervening_bytes, &extent) || extent != g.extent_bytes)
    return inconsistent(field("extent_bytes", g.extent_bytes) +
                        " is not end minus start, or not validated plus intervening bytes");
  // The largest gap is one part of the intervening total, so it can equal that total but not
  // exceed it.
  if (g.largest_inter_frame_gap_bytes > g.intervening_bytes)
    return inconsistent(field("largest_inter_frame_gap_bytes", g.largest_inter_frame_gap_bytes) +
                        " exceeds intervening_bytes");
  if (!one_of(g.start_reason, kStartReasons))
    return inconsistent(at + ".start_reason " + in_quotes(g.start_reason) + " is not a start reason of this engine");
  if (!one_of(g.physical_layout, kPhysicalLayouts))
    return inconsistent(at + ".physical_layout " + in_quotes(g.physical_layout) + " is not a layout of this engine");
  const ProfileEvidence& p = g.profile;
  // Pairs each value with its name so that one loop can test and report them. The metadata header
  // size and atom count are left out, so zero is accepted there.
  const std::pair<const char*, uint64_t> dimensions[] = {{"width", p.width},
                                                          {"height", p.height},
                                                          {"slice_columns", p.slice_columns},
                                                          {"slice_rows", p.slice_rows},
                                                          {"slice_height", p.slice_height}};
  for (const auto& [name, value] : dimensions)
    if (value == 0) return inconsistent(at + ".profile." + name + " is 0");
  // The layout digest is optional: an absent one passes, one that is there must have the full
  // form.
  if (p.metadata_layout_sha256 && !lower_hex_sha256(*p.metadata_layout_sha256))
    return inconsistent(at + ".profile.metadata_layout_sha256 " + in_quotes(*p.metadata_layout_sha256) +
                        " is not 64 lower-case hexadecimal digits");
  return common::ok();
}

// What a scan of this engine always writes, beyond the kinds of the values: digests of 64
// lower-case hexadecimal digits, counts that agree with the lists they count, groups inside
// the source in candidate order that share no candidate, and texts from their sets. A report
// that breaks these was not written by a scan (it was edited or crafted), and a catalog built
// from it could claim anything, or grow far beyond the report itself.
Status check_report_consistency(const ScanEvidence& e) {
  TRY(check_source(e));
  // Runs before the groups, whose checks rely on candidate_count and on whether there is a
  // candidate list.
  TRY(check_frames(e.frame_scan));
  const GroupEvidence* previous = nullptr;
  for (size_t i = 0; i < e.grouping.groups.size(); ++i) {
    const GroupEvidence& g = e.grouping.groups[i];
    TRY(check_group(g, "grouping.groups[" + std::to_string(i) + "]", e, previous));
    previous = &g;
  }
  const auto& correlations = e.exfat_allocation.group_correlations;
  for (size_t i = 0; i < correlations.size(); ++i)
    if (!one_of(correlations[i].classification, kClassifications))
      return inconsistent("exfat_allocation.group_correlations[" + std::to_string(i) + "].classification " +
                          in_quotes(correlations[i].classification) + " is not a classification of this engine");
  return common::ok();
}

}  // namespace

// `expected_bytes` is the file length taken before the hashing pass; read holds the stream to
// exactly that many bytes.
ProgressReader::ProgressReader(int fd, uint64_t expected_bytes, const ProgressReporter& report)
    : fd_(fd), expected_(expected_bytes), report_(report) {}

// Reads at an offset of its own with pread, so the descriptor's file position plays no part. A
// short read is fine, as the next call goes on from total_. The buffer must not be empty, because
// a result of zero bytes is taken as the end of the file.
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
  // total_ never exceeds expected_, so the subtraction cannot wrap. With 100 bytes expected and 90
  // taken, a read of 15 exceeds the 10 left and is refused before it is counted or hashed.
  if (got > expected_ - total_)
    return Error("scan report length changed during catalog parsing", ErrorKind::invalid_data);
  total_ += got;
  hasher_.update(buffer.data(), static_cast<size_t>(got));
  // Reports once per step rather than per read, and again at the full length, so the last report
  // shows completion even if the final step is short. An error from the callback ends the read and
  // with it the parsing.
  if (total_ - last_reported_ >= kReadProgressStepBytes || total_ == expected_) {
    last_reported_ = total_;
    if (report_) TRY(report_(kReadingPhase, kBytes, total_, expected_));
  }
  return static_cast<size_t>(got);
}

// Covers the bytes handed out so far, so it stands for the whole file only once the parser has
// read to the end.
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
      // The frame section has its own reader so that the candidate list need not be kept in full.
      case 3: return read_frames(in, out.frame_scan);
      case 4: return json::read(in, out.grouping);
      default: return json::read(in, out.exfat_allocation);
    }
  }));
  TRY(in.finish());
  return out;
}

Result<ScanReport> read_scan_report(const std::string& path, const ProgressReporter& report) {
  // Lets both passes report without testing for an empty callback; an error from the callback
  // stops the run.
  auto progress = [&](std::string_view phase, uint64_t done, uint64_t total) -> Status {
    return report ? report(phase, kBytes, done, total) : common::ok();
  };

  // With a null buffer realpath allocates the result, which is copied into a string and then
  // released with free.
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return Error::from_errno(errno, "cannot resolve scan report " + json::lossy_utf8(path));
  const std::string canonical = resolved;
  ::free(resolved);

  source::FileSource file = TRY_CTX(source::FileSource::open(canonical),
                                    "cannot open scan report " + json::lossy_utf8(canonical));
  // Taken once and used for both passes, so a file that grows or shrinks before parsing ends is
  // caught by ProgressReader.
  const uint64_t length = file.len();

  TRY(progress(kHashingPhase, 0, length));
  const std::string digest = TRY(analysis::sha256_with_progress(
      file, [&](uint64_t hashed, uint64_t total) { return progress(kHashingPhase, hashed, total); }));

  // The same open file is read again: a report renamed over in between cannot slip in, and
  // what is parsed is checked against what was hashed, in length and in content.
  TRY(progress(kReadingPhase, 0, length));
  // Borrows the descriptor of `file`, which must stay open until parsing and the digest comparison
  // are done.
  ProgressReader reader(file.descriptor(), length, report);
  StreamReader in(reader, kReportReadBufferBytes);
  ScanEvidence evidence =
      TRY_CTX(parse_scan_evidence(in), "scan report is not compatible recovery-catalog JSON");
  // Bytes the parser did not take are not in the reader's digest, so a match also shows that
  // parsing consumed the whole file.
  if (reader.finish_sha256() != digest)
    return Error("scan report content changed during catalog parsing", ErrorKind::invalid_data);

  ScanReport out;
  // A path that is not valid UTF-8 is altered here, so this text is not certain to open the file
  // again.
  out.fingerprint.canonical_path = json::lossy_utf8(canonical);
  out.fingerprint.size_bytes = length;
  out.fingerprint.sha256 = digest;
  out.evidence = std::move(evidence);
  return out;
}

// The returned index holds pointers into `evidence`, so the evidence must outlive it and its
// correlation list must not change meanwhile. allow_partial lifts only the refusal of a
// candidate-limited scan; the other checks still apply.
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
  // Compares the number of distinct group ids with the number of groups: three groups with
  // correlations for ids 1, 2 and 2 give two entries and are refused.
  if (index.size() != evidence.grouping.groups.size())
    return Error("every group must have exactly one allocation correlation", ErrorKind::invalid_data);
  TRY(check_report_consistency(evidence));
  return index;
}

}  // namespace recovery_catalog

// The record types read through json::read. The frame evidence is not among them because
// read_frames handles it by hand.
JSON_RECORD_INSTANTIATE(recovery_catalog::SourceEvidence)
JSON_RECORD_INSTANTIATE(recovery_catalog::StreamEvidence)
JSON_RECORD_INSTANTIATE(recovery_catalog::ProfileEvidence)
JSON_RECORD_INSTANTIATE(recovery_catalog::GroupEvidence)
JSON_RECORD_INSTANTIATE(recovery_catalog::GroupingEvidence)
JSON_RECORD_INSTANTIATE(recovery_catalog::GroupAllocationEvidence)
JSON_RECORD_INSTANTIATE(recovery_catalog::ExfatEvidence)
