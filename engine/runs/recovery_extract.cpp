/*
 * Copies the frames of one chosen group byte for byte from a source into a frame pack and records
 * the run in a JSON report. execute_extraction drives it: the diagnosis report is hashed and
 * parsed, checked against the request, and the chosen group is reduced to candidate indices. Those
 * indices lead back to markers in the source, which are validated afresh, and only the ranges
 * found now, not the recorded ones, decide what is copied. The pack stays under a temporary name
 * until the source has been hashed again, and it is removed if the run fails before its report is
 * written. The order matters: later steps index and add without repeating the bounds that earlier
 * ones established.
 */
#include "engine/runs/recovery_extract.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "common/sha256.h"
#include "engine/output/writer.h"
#include "engine/braw/braw.h"
#include "engine/sources/analysis.h"
#include "engine/sources/artifact.h"
#include "engine/sources/hashed_bytes.h"

namespace recovery_extract {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;

namespace {

// The parse reads the report through this many bytes at a time.
constexpr size_t kReportReadBufferBytes = 262'144;
// Markers are validated again this many at a time, so that the validation's full records
// (with every check's text) never pile up for a long group.
constexpr size_t kRevalidationBatch = 4'096;

// Upper-case digits yield -1 like any other foreign character, so a digest has exactly one
// accepted spelling: 'f' gives 15, 'F' is refused.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Two absent values count as equal, an absent and a present one do not. Both sides must have the
// same type T, so a field whose width changes on one side stops compiling instead of being
// converted silently.
template <typename T>
bool same(const std::optional<T>& diagnosis, const std::optional<T>& now) {
  return diagnosis == now;
}

// Absent on both sides is a match. A diagnosis digest that is present but not canonical matches
// nothing, not even an absent one, so malformed text read by layout_digest_of surfaces here as a
// mismatch.
bool same_layout(const std::optional<LayoutDigest>& diagnosis, const std::optional<common::Sha256Digest>& now) {
  if (!diagnosis || !now) return !diagnosis && !now;
  return diagnosis->canonical && diagnosis->bytes == *now;
}

// The frame must validate now, and every recorded field must agree with what the source yields
// now. Fields absent on both sides also pass, which is why revalidate_group still checks for a
// missing start or end after this has returned true.
bool matches(const FrameCandidateInput& d, const braw::FrameCandidate& r) {
  return r.validated && same(d.sample_offset, r.sample_offset) && same(d.candidate_end, r.candidate_end) &&
         same(d.width, r.width) && same(d.height, r.height) && same(d.slice_columns, r.slice_columns) &&
         same(d.slice_rows, r.slice_rows) && same(d.slice_height, r.slice_height) &&
         same(d.metadata_header_size, r.metadata_header_size) &&
         same(d.metadata_atom_count, r.metadata_atom_count) &&
         same_layout(d.metadata_layout_sha256, r.metadata_layout_sha256);
}

// For evidence that does not fit the request or the source. Things that change while the run is
// under way are reported as invalid_data instead, so callers can tell the two apart by kind.
Error refused(std::string message) { return Error(std::move(message), ErrorKind::invalid_input); }

// The first three members outlive the parse: execute_extraction empties `parsed` once the frame
// ranges are known, but still writes the path, size and digest into its own report.
struct DiagnosisFile {
  std::string canonical_path;
  uint64_t size_bytes = 0;
  std::string sha256;
  ParsedDiagnosis parsed;
};

// Steps 1 to 4: the report resolved, bounded, hashed and parsed through one handle.
Result<DiagnosisFile> read_diagnosis_file(const std::string& path, const StageHook& hook) {
  DiagnosisFile file;
  // realpath allocates the result itself when given a null buffer, so it must be released with
  // free, not delete.
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) return Error::from_errno(errno, "cannot resolve diagnosis report");
  file.canonical_path = resolved.get();

  struct stat st {};
  // The type and size are settled before the file is opened and hashed, so a directory, a device
  // or an oversized file is turned away without reading its content.
  if (::stat(file.canonical_path.c_str(), &st) != 0)
    return Error::from_errno(errno, "diagnosis report is not a bounded regular file");
  if (!S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > kMaximumDiagnosisReportBytes)
    return refused("diagnosis report is not a bounded regular file");
  file.size_bytes = static_cast<uint64_t>(st.st_size);

  constexpr const char* kIncompatible = "diagnosis report is not compatible schema-2 JSON";
  const source::FileSource report = TRY_CTX(source::FileSource::open(file.canonical_path), kIncompatible);
  // The size came from a lookup by path, the handle from a later open. A different length means
  // the file was replaced or resized in between, and the size already stored would describe other
  // bytes.
  if (report.len() != file.size_bytes) return Error("diagnosis report changed while it was read", ErrorKind::invalid_data);
  file.sha256 = TRY_CTX(analysis::sha256(report), kIncompatible);

  // The hook runs between hashing and parsing; a failure it returns ends the run here. A change
  // made to the file at this point is caught by the comparison after the parse.
  if (hook) TRY(hook(ExtractionStage::diagnosis_hashed));
  source::HashedReadAtBytes bytes(report);
  json::StreamReader in(bytes, kReportReadBufferBytes);
  file.parsed = TRY_CTX(read_diagnosis(in), kIncompatible);
  // The parse takes its own count and digest of the bytes it pulls. Both must equal those of the
  // first pass, otherwise the recorded SHA-256 would not describe the content that was parsed.
  if (bytes.consumed() != report.len() || bytes.digest() != file.sha256)
    return Error("diagnosis report changed while it was read", ErrorKind::invalid_data);
  return file;
}

}  // namespace

// Turns 64 lower-case hexadecimal digits into 32 bytes, high digit first: "a3" becomes 10 << 4 | 3
// = 163. Any other length or character gives a default digest without the canonical mark, never a
// half-filled one.
LayoutDigest layout_digest_of(std::string_view text) {
  LayoutDigest d;
  if (text.size() != 64) return d;
  for (size_t k = 0; k < 32; ++k) {
    const int hi = hex_value(text[2 * k]);
    const int lo = hex_value(text[2 * k + 1]);
    if (hi < 0 || lo < 0) return LayoutDigest{};
    d.bytes[k] = static_cast<uint8_t>(hi << 4 | lo);
  }
  d.canonical = true;
  return d;
}

json::Value LayoutDigestForm::to_value(const LayoutDigest& d) const {
  // Text that was not canonical is not kept: it is written as the empty text.
  return d.canonical ? json::Value(common::to_hex(d.bytes)) : json::Value(std::string());
}

// Only a value that is not a string is an error here. A string that is no proper digest is
// accepted and left without the canonical mark, so the parse goes on and the refusal comes only if
// a selected frame is compared with it.
Status LayoutDigestForm::from_value(const json::Value& v, LayoutDigest& out) const {
  const std::string* text = v.as_string();
  if (!text) return json::invalid_type(v, "a string");
  out = layout_digest_of(*text);
  return common::ok();
}

uint64_t report_ceiling_bytes(uint64_t frames) {
  return run_output::report_ceiling(kReportBaseBytes, kReportBytesPerFrame, frames);
}

// Candidates are handed over one by one as the parser meets them and collected outside the report
// record, with the validated ones counted on the way. Their order in the list is kept, because
// groups refer to candidates by index.
Result<ParsedDiagnosis> read_diagnosis(json::StreamReader& in) {
  ParsedDiagnosis out;
  out.report.evidence.frame_scan.candidates.consume = [&out](FrameCandidateInput&& c) -> Status {
    if (c.validated) ++out.validated_candidates;
    out.candidates.push_back(std::move(c));
    return common::ok();
  };
  const Status read = json::read(in, out.report);
  // The callback refers to the local `out`, so it is cleared before the record is returned;
  // otherwise the caller would hold a function pointing at a variable that no longer exists.
  out.report.evidence.frame_scan.candidates.consume = nullptr;
  TRY(read);
  TRY(in.finish());
  return out;
}

// Uses the record's own declaration as its form, so member order and spelling are part of the
// identity. Reordering or renaming a member of the record changes the hash, and diagnoses written
// earlier would then be refused.
Result<catalog_identity::CompactIdentity> catalog_identity_of(const CatalogInput& catalog) {
  return catalog_identity::compact_identity(catalog);
}

// Ties the diagnosis to the request before any of its offsets are used: first the source,
// completeness and counts, then the catalog's identity. The candidate totals it declares must
// equal those counted during the parse, so a shortened list is refused.
Status validate_diagnosis(const ExtractionRequest& request, std::string_view canonical_source_path,
                          const ParsedDiagnosis& diagnosis) {
  const DiagnosisInput& r = diagnosis.report;
  const FrameScanInput& scan = r.evidence.frame_scan;
  const bool compatible =
      r.schema_version == 2 && r.source.path == json::lossy_utf8(canonical_source_path) &&
      r.source.size_bytes == request.source_size_bytes && r.source.sha256 == request.source_sha256 &&
      r.source.source_open_mode == kRetainedOpenMode && r.catalog.schema_version == 1 &&
      r.catalog.source_sha256 == request.source_sha256 && r.catalog.complete_within_candidate_limit &&
      r.catalog.group_count == r.catalog.groups.size() && !scan.candidate_limit_reached &&
      scan.candidate_count == diagnosis.candidates.size() &&
      scan.validated_count == diagnosis.validated_candidates;
  if (!compatible) return refused("diagnosis source, completion, or candidate accounting is incompatible");

  const catalog_identity::CompactIdentity identity = TRY(catalog_identity_of(r.catalog));
  const EmbeddedIdentityInput& embedded = r.catalog_identity;
  // The recomputed digest, the one embedded in the report and the one the request expects must all
  // be equal. Checking the embedded one alone would show that the report agrees with itself, not
  // that it holds the catalog the caller chose.
  if (embedded.schema_version != 1 || embedded.serialization != catalog_identity::kSerialization ||
      embedded.serialized_size_bytes != identity.serialized_size_bytes || embedded.sha256 != identity.sha256 ||
      embedded.sha256 != request.embedded_catalog_sha256)
    return refused("diagnosis embedded catalog identity does not match the expected identity");
  return common::ok();
}

// Returns the positions, in the diagnosis's candidate list, of the group's validated candidates in
// ascending order. Rejected candidates inside the range are skipped: with first 10, last 13 and 11
// rejected the result is 10, 12, 13, and frame_count must be 3.
Result<std::vector<uint64_t>> validate_group(const CatalogGroupInput& group, const ParsedDiagnosis& diagnosis,
                                             uint64_t maximum_output_bytes) {
  const uint64_t listed = diagnosis.candidates.size();
  // These checks also guard the code below: last_candidate_index < listed keeps the loop inside
  // the list, and a frame_count above zero means that a matching index list has a first and a last
  // element.
  if (!group.selection_eligible || group.catalog_tier != kEligibleTier || group.overlaps_previous_group ||
      group.overlaps_next_group || group.frame_count == 0 || group.total_validated_frame_bytes == 0 ||
      group.total_validated_frame_bytes > maximum_output_bytes ||
      group.first_candidate_index > group.last_candidate_index || group.last_candidate_index >= listed ||
      diagnosis.report.evidence.frame_scan.adjacent_validated_overlap_count != 0)
    return refused("extraction refuses an ineligible, overlapping, or excessive group");

  std::vector<uint64_t> indices;
  for (uint64_t k = group.first_candidate_index; k <= group.last_candidate_index; ++k)
    if (diagnosis.candidates[k].validated) indices.push_back(k);
  const auto boundary_fault = [&] {
    // The count is compared first because front() and back() need a non-empty list. An absent
    // offset compares unequal to any number, so a candidate without a start or end counts as a
    // fault too.
    if (indices.size() != group.frame_count) return true;
    const FrameCandidateInput& first = diagnosis.candidates[indices.front()];
    const FrameCandidateInput& last = diagnosis.candidates[indices.back()];
    return first.sample_offset != group.start_offset || last.candidate_end != group.end_offset_exclusive;
  };
  if (boundary_fault()) return refused("diagnosis group boundaries do not match its validated candidates");
  return indices;
}

// Reads each selected marker from the source again and returns the ranges found now, with their
// summed length. Counts and overlaps are gathered over the whole group; the first frame that
// disagrees is remembered, and later ones are still counted but no longer compared.
Result<Revalidation> revalidate_group(const source::ReadAt& source, const ParsedDiagnosis& diagnosis,
                                      std::span<const uint64_t> indices) {
  Revalidation out;
  out.frames.reserve(indices.size());
  std::vector<braw::FrameExtent> extents;
  uint64_t validated = 0;
  uint64_t adjacent_overlaps = 0;
  std::optional<uint64_t> earlier_end;
  // A frame that does not match its evidence is reported only after the counts, which speak
  // for the whole group, have been found sound.
  std::optional<Error> frame_fault;

  std::vector<uint64_t> markers;
  // For 10,000 indices the batches hold 4,096, 4,096 and 1,808 markers. The overlap state lives
  // outside the loop, so the last frame of one batch is still compared with the first of the next.
  for (size_t at = 0; at < indices.size(); at += kRevalidationBatch) {
    const size_t n = std::min(kRevalidationBatch, indices.size() - at);
    markers.clear();
    for (size_t k = 0; k < n; ++k) markers.push_back(diagnosis.candidates[indices[at + k]].bmdf_marker_offset);
    const braw::FrameScanReport batch = TRY(braw::validate_frame_markers(source, markers, false));
    for (size_t k = 0; k < n; ++k) {
      const braw::FrameCandidate& r = batch.candidates[k];
      out.frames.push_back(RevalidatedFrame{r.sample_offset, r.candidate_end});
      if (r.validated) {
        ++validated;
        if (r.sample_offset && r.candidate_end) {
          // Ends are exclusive: after a frame ending at 200, a start at 200 is fine and a start at
          // 199 is an overlap.
          if (earlier_end && *r.sample_offset < *earlier_end) ++adjacent_overlaps;
          earlier_end = r.candidate_end;
          extents.push_back(braw::FrameExtent{*r.sample_offset, *r.candidate_end});
        }
      }
      if (frame_fault) continue;
      if (!matches(diagnosis.candidates[indices[at + k]], r)) {
        frame_fault = refused("revalidated frame no longer matches its diagnosis evidence");
      } else if (!r.sample_offset || !r.candidate_end || *r.candidate_end < *r.sample_offset) {
        // The addition is itself the last condition: when the sum fits, frame_bytes has been
        // updated and no branch is taken. The test before it ensures the subtraction cannot wrap.
        frame_fault = refused("revalidated frame range is incomplete or reversed");
      } else if (__builtin_add_overflow(out.frame_bytes, *r.candidate_end - *r.sample_offset, &out.frame_bytes)) {
        frame_fault = Error("revalidated frame byte count overflow", ErrorKind::overflow);
      }
    }
  }
  const uint64_t count = indices.size();
  const uint64_t non_overlapping = braw::maximum_non_overlapping_count(std::move(extents));
  // Every index must have validated, and the largest set of frames that do not overlap must be the
  // whole group. The pairwise count adds a check on neighbours in list order, which the set-based
  // count does not express.
  if (validated != count || non_overlapping != count || validated != out.frames.size() || adjacent_overlaps != 0)
    return refused("selected group did not revalidate as one non-overlapping frame sequence");
  if (frame_fault) return std::move(*frame_fault);
  return out;
}

Result<WrittenFramePack> write_exact_frames_temporary(const source::ReadAt& source,
                                                      std::span<const RevalidatedFrame> frames,
                                                      const std::string& final_path,
                                                      uint64_t maximum_output_bytes) {
  // Every frame is checked, and the whole pack held to the ceiling, before the first byte;
  // frames that follow one another directly are copied as one stretch.
  std::vector<output::Writer::Stretch> stretches;
  // For frames 100-200, 200-350 and 400-450 the total is 300 and the stretches are (offset 100,
  // length 250) and (offset 400, length 50). Frames are written in the order given; only one that
  // starts where the previous stretch ends is merged.
  uint64_t total = 0;
  for (const RevalidatedFrame& frame : frames) {
    if (!frame.sample_offset) return Error("revalidated frame has no start", ErrorKind::invalid_data);
    if (!frame.candidate_end) return Error("revalidated frame has no end", ErrorKind::invalid_data);
    const uint64_t start = *frame.sample_offset;
    const uint64_t end = *frame.candidate_end;
    if (end < start) return Error("revalidated frame range is reversed", ErrorKind::invalid_data);
    uint64_t next = 0;
    if (__builtin_add_overflow(total, end - start, &next)) return Error("frame-pack size overflow", ErrorKind::overflow);
    if (next > maximum_output_bytes)
      return Error("frame-pack writer reached its output ceiling of " + std::to_string(maximum_output_bytes) +
                       " bytes",
                   ErrorKind::limit_exceeded);
    total = next;
    if (!stretches.empty() && stretches.back().offset + stretches.back().length == start)
      stretches.back().length += end - start;
    else
      stretches.push_back({start, end - start});
  }

  WrittenFramePack pack;
  pack.temporary_path = artifact::temporary_path_for(final_path);
  platform::UniqueFd fd = TRY(artifact::create_locked_temporary(pack.temporary_path));
  // Set up only after the create succeeded, so a failed create does not remove a file this call
  // did not make. It covers every early return until keep(), after which the caller is responsible
  // for the temporary file.
  run_output::RemoveUnlessKept temporary(pack.temporary_path);
  output::FileSink sink(fd.get());
  output::Options options;
  options.planned_bytes = total;
  options.ceiling_bytes = maximum_output_bytes;
  output::Writer writer(sink, options);
  // One buffer for the whole pack.
  const std::unique_ptr<uint8_t[]> buffer(new uint8_t[output::kCopyBufferBytes]);
  const std::span<uint8_t> piece(buffer.get(), output::kCopyBufferBytes);
  for (const output::Writer::Stretch& s : stretches) TRY(writer.copy(source, s.offset, s.length, piece));
  const output::Written written = TRY(writer.finish());
  fd.reset();
  pack.sha256 = written.sha256;
  pack.size_bytes = written.bytes;
  temporary.keep();
  return pack;
}

std::vector<std::string> extraction_limitations() {
  return {
      "the frame pack preserves exact validated source bytes but is not a playable BRAW container",
      "container synthesis, SDK decode, preview rendering, audio recovery and original recording identity "
      "remain separate operations",
      "structural frame validation does not prove compressed-slice decode success or visible image quality",
  };
}

// Order is part of the contract: the diagnosis is validated before the group, the group before
// frames are read, and both output paths are settled before anything is written.
Result<ExtractionResult> execute_extraction(const source::FileSource& source, const ExtractionRequest& request,
                                            const std::string& diagnosis_report_path,
                                            const run_output::RunOutputRoot& output_root, const StageHook& hook) {
  const auto at_stage = [&](ExtractionStage stage) { return hook ? hook(stage) : common::ok(); };

  DiagnosisFile diagnosis = TRY(read_diagnosis_file(diagnosis_report_path, hook));
  const std::string source_path = TRY_CTX(source.canonical_path(), "cannot resolve source");
  TRY(validate_diagnosis(request, source_path, diagnosis.parsed));

  const std::vector<CatalogGroupInput>& groups = diagnosis.parsed.report.catalog.groups;
  const auto chosen = std::find_if(groups.begin(), groups.end(), [&](const CatalogGroupInput& g) {
    return g.group_id == request.expected_group_id;
  });
  if (chosen == groups.end())
    return Error("group " + std::to_string(request.expected_group_id) + " is absent from the diagnosis catalog",
                 ErrorKind::not_found);
  // A copy, because `chosen` points into the parsed diagnosis, which is released below while the
  // group's fields are still needed for the report.
  const CatalogGroupInput group = *chosen;
  const std::vector<uint64_t> indices = TRY(validate_group(group, diagnosis.parsed, request.maximum_output_bytes));

  Revalidation revalidation = TRY(revalidate_group(source, diagnosis.parsed, indices));
  // The catalog's byte total was only a claim until now. The sum over the ranges just found must
  // equal it and must also respect the request's limit.
  if (revalidation.frame_bytes != group.total_validated_frame_bytes ||
      revalidation.frame_bytes > request.maximum_output_bytes)
    return refused("revalidated frame bytes exceed the output limit or disagree with the catalog");
  // Only the frames' ranges are needed from here on.
  const uint64_t frame_count = revalidation.frames.size();
  diagnosis.parsed = ParsedDiagnosis{};

  const std::string pack_path = TRY(output_root.artifact_path(request.job_id, request.operation_id,
                                                              request.output_role, kFramePackSuffix,
                                                              kFramePackLabel));
  const std::string report_path =
      TRY(output_root.report_path(request.job_id, request.operation_id, request.output_role, kReportLabel));

  const WrittenFramePack pack =
      TRY(write_exact_frames_temporary(source, revalidation.frames, pack_path, request.maximum_output_bytes));
  {
    // The writer's own guard ended when it returned, so a new one covers the hook and the second
    // source check.
    run_output::RemoveUnlessKept temporary(pack.temporary_path);
    TRY(at_stage(ExtractionStage::frame_pack_written));
    // The whole source is read again after the copy and before publishing. The pack gets its final
    // name only if the source still has the requested size and digest, so bytes from a source that
    // changed underneath are not published.
    const std::string final_sha256 = TRY(analysis::sha256(source));
    const uint64_t final_size = TRY(source.current_len());
    if (final_size != request.source_size_bytes || final_sha256 != request.source_sha256)
      return Error("source identity changed during the extraction", ErrorKind::invalid_data);
    // From here the publish call handles cleanup: it is told to remove the temporary file if it
    // fails, so this guard must let go first.
    temporary.keep();
  }
  TRY(platform::publish_create_new(pack.temporary_path, pack_path, kFramePackLabel, platform::linux_file_system(),
                                      platform::OnPublishFailure::remove_temporary, platform::PublishFlush::by_caller));
  // A failure in the hook or in writing the report removes the published pack, so no pack is left
  // behind without its report. The guard is released only once the report exists.
  run_output::RemoveUnlessKept published(pack_path);
  TRY(at_stage(ExtractionStage::frame_pack_published));

  ExtractionResult result;
  ExtractionRunReport& report = result.report;
  report.execution.operation_id = request.operation_id;
  report.execution.job_id = request.job_id;
  report.execution.output_role = request.output_role;
  report.execution.maximum_output_bytes = request.maximum_output_bytes;
  report.source.path = source_path;
  report.source.size_bytes = request.source_size_bytes;
  report.source.sha256 = request.source_sha256;
  report.diagnosis.path = diagnosis.canonical_path;
  report.diagnosis.size_bytes = diagnosis.size_bytes;
  report.diagnosis.sha256 = diagnosis.sha256;
  report.diagnosis.embedded_catalog_sha256 = request.embedded_catalog_sha256;
  report.selected_group.group_id = group.group_id;
  report.selected_group.frame_count = frame_count;
  report.selected_group.width = group.profile.width;
  report.selected_group.height = group.profile.height;
  report.selected_group.source_start_offset = group.start_offset;
  report.selected_group.source_end_offset_exclusive = group.end_offset_exclusive;
  report.selected_group.exact_frame_bytes = pack.size_bytes;
  report.output.path = pack_path;
  report.output.size_bytes = pack.size_bytes;
  report.output.sha256 = pack.sha256;
  report.output.report_path = report_path;
  result.report_path =
      TRY(artifact::write_new_json_bounded(report_path, json::to_json(report), kReportLabel,
                                           report_ceiling_bytes(frame_count)));
  published.keep();
  return result;
}

// The lines on playable BRAW and source writes are fixed text, not read from the report. The
// report's path is a separate argument and is printed as given.
std::string print_extraction_run(const ExtractionRunReport& report, const std::string& report_path) {
  const ExtractionSelectedGroup& g = report.selected_group;
  std::string t = "Reelkeep exact-frame extraction\n\n";
  t += "Job: " + report.execution.job_id + "\n";
  t += "Operation: " + report.execution.operation_id + "\n";
  t += "Group " + std::to_string(g.group_id) + ": " + std::to_string(g.frame_count) + " frame(s), " +
       std::to_string(g.width) + "x" + std::to_string(g.height) + "\n";
  t += "Exact frame bytes: " + std::to_string(g.exact_frame_bytes) + "\n";
  t += "Output SHA-256: " + report.output.sha256 + "\n";
  t += "Frame pack: " + report.output.path + "\n";
  t += "Playable BRAW created: false\n";
  t += "Source writes: none\n";
  t += "Report: " + report_path + "\n";
  return t;
}

}  // namespace recovery_extract
