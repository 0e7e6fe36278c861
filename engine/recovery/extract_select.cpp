// The checks of the catalog and the group against the device, the choice of the frames and
// their certification. Nothing here writes.
#include <set>

#include "engine/recovery/extract.h"

namespace extract {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;

namespace {

// Checks the form of a digest, not its value. Both letter cases pass, so two accepted texts can
// spell the same digest differently.
bool is_hex64(const std::string& text) {
  if (text.size() != 64) return false;
  for (char c : text) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}

Error invalid(std::string message) { return Error(std::move(message), ErrorKind::invalid_data); }

// The positions of the group's validated frames among its candidate markers.
Result<std::vector<uint64_t>> validated_positions(const CatalogGroupInput& group,
                                                  uint64_t candidate_count) {
  std::vector<uint64_t> out;
  if (!group.validated_candidate_indices) {
    // Without an index list nothing tells which markers are frames, so the counts must agree. Five
    // markers for five frames give positions 0 to 4; six markers for five frames are refused,
    // because one of them is noise that can't be picked out here.
    if (candidate_count != group.frame_count)
      return invalid("rebuild the recovery catalog to sample validated frames without signature noise");
    out.reserve(candidate_count);
    for (uint64_t k = 0; k < candidate_count; ++k) out.push_back(k);
    return out;
  }
  const auto& list = *group.validated_candidate_indices;
  // One error serves the three ways the list can disagree with the group: its length, its order
  // and its bounds.
  const Error inconsistent = invalid("catalog preview index is inconsistent with the group");
  if (list.size() != group.frame_count) return inconsistent;
  out.reserve(list.size());
  for (size_t k = 0; k < list.size(); ++k) {
    // Strictly rising indices rule out duplicates as well as disorder: 7, 7 fails just as 7, 5
    // does.
    if (k > 0 && list[k] <= list[k - 1]) return inconsistent;
    if (list[k] < group.first_candidate_index || list[k] > group.last_candidate_index)
      return inconsistent;
    // The bounds check above keeps this subtraction from wrapping. With a first candidate index of
    // 100, the catalog indices 100 and 103 become positions 0 and 3.
    out.push_back(list[k] - group.first_candidate_index);
  }
  return out;
}

}  // namespace

// Binds the catalog to the opened source before a group is used: schema, size, digest form, path,
// then the groups. The first failed check decides the error.
Status validate_catalog(const CatalogInput& catalog, const source::FileSource& source) {
  if (catalog.schema_version != 1 && catalog.schema_version != 2)
    return Error("unsupported recovery catalog schema " + std::to_string(catalog.schema_version),
                 ErrorKind::unsupported);
  const CatalogSourceInput& device = catalog.source_device;
  // Both the recorded size and the number of bytes hashed must equal the current length; a hash
  // that stopped early would not speak for the whole source.
  if (source.len() != device.size_bytes || source.len() != device.full_hash_bytes_recorded)
    return invalid("catalog source size or completed hash length does not match current source");
  if (!is_hex64(device.full_source_sha256)) return invalid("catalog full-source SHA-256 is malformed");
  if (!is_hex64(catalog.source_scan_report.sha256))
    return invalid("catalog source_scan_report.sha256 is not 64 hexadecimal digits");

  const std::string current = TRY(checkpoint::canonical_path_text(source.path()));
  // A recorded device that is not attached now does not resolve; it is compared as written.
  auto recorded = checkpoint::canonical_path_text(device.recorded_path);
  // Falls back to the raw text, so an unresolvable path can still match if it is spelled exactly
  // like the current canonical path.
  const std::string recorded_text = recorded.ok() ? *recorded : device.recorded_path;

  // With verified reads, the catalog must agree with the scan evidence on both path and digest,
  // and the current path is not compared. Without them, the resolved paths are compared instead.
  if (const source::VerifiedReads* evidence = source.verified_reads()) {
    // The scan evidence names the device as the scan saw it; the names are compared as
    // written, because a link that resolves the same today proves nothing about the scan.
    if (device.recorded_path != evidence->blocks.source_path ||
        evidence->scan_source_sha256.size() != 64 ||
        !source::same_digest_text(evidence->scan_source_sha256, device.full_source_sha256))
      return invalid("catalog differs from verified-read scan evidence");
  } else if (current != recorded_text) {
    return invalid("catalog records a different source path: " + recorded_text);
  }

  // The set's insert reports whether the identifier was new, so the second use of one is refused
  // even if that group is not the one wanted.
  std::set<uint64_t> ids;
  for (const auto& group : catalog.groups)
    if (!ids.insert(group.group_id).second)
      return invalid("catalog contains duplicate group identifiers");
  // Every group lies on the source the catalog is bound to; a reversed extent is refused
  // where the extent is used.
  for (const auto& group : catalog.groups)
    if (group.start_offset > device.size_bytes || group.end_offset_exclusive > device.size_bytes)
      return invalid("catalog group " + std::to_string(group.group_id) + " extent " + std::to_string(group.start_offset) +
                     " to " + std::to_string(group.end_offset_exclusive) + " lies past the end of the source (" +
                     std::to_string(device.size_bytes) + " bytes)");
  return common::ok();
}

// Returns a pointer into the caller's vector, so it holds as long as that vector lives and is not
// reallocated. The loop runs on after a match to find a second one, which keeps the answer unique
// even without validate_catalog.
Result<const CatalogGroupInput*> select_group(const std::vector<CatalogGroupInput>& groups,
                                              uint64_t group_id) {
  const CatalogGroupInput* found = nullptr;
  for (const auto& group : groups) {
    if (group.group_id != group_id) continue;
    if (found)
      return Error("group " + std::to_string(group_id) + " is not unique in the recovery catalog",
                   ErrorKind::invalid_data);
    found = &group;
  }
  if (!found)
    return Error("group " + std::to_string(group_id) + " does not exist in the recovery catalog",
                 ErrorKind::not_found);
  return found;
}

// Spreads the samples evenly over the frames, with the first and last frame included once there
// are two or more. Ten frames and three samples give 0*9/2, 1*9/2 and 2*9/2, rounded down to 0, 4
// and 9. No frames or no samples give an empty list.
std::vector<uint64_t> sample_positions(uint64_t frame_count, uint64_t samples) {
  if (frame_count == 0 || samples == 0) return {};
  // Capping at the frame count keeps the step at one or more, so no position appears twice; asking
  // for 9 samples of 4 frames yields 0, 1, 2, 3.
  const uint64_t count = std::min(frame_count, samples);
  // A single sample takes the first frame, and leaving here keeps the divisor count - 1 from being
  // zero.
  if (count == 1) return {0};
  std::vector<uint64_t> out;
  out.reserve(count);
  // i <= count - 1 <= 8 and n - 1 < 2^64, so the product needs 128 bits at most.
  for (uint64_t i = 0; i < count; ++i)
    out.push_back(static_cast<uint64_t>(static_cast<unsigned __int128>(i) * (frame_count - 1) /
                                        (count - 1)));
  return out;
}

// Compares the geometry and metadata fields of a frame with the catalog. A field the frame lacks
// counts as a mismatch, not as a wildcard.
bool profile_matches(const CatalogProfileInput& profile, const braw::FrameCandidate& frame) {
  if (!frame.width || *frame.width != profile.width) return false;
  if (!frame.height || *frame.height != profile.height) return false;
  if (!frame.slice_columns || *frame.slice_columns != profile.slice_columns) return false;
  if (!frame.slice_rows || *frame.slice_rows != profile.slice_rows) return false;
  if (!frame.slice_height || *frame.slice_height != profile.slice_height) return false;
  if (!frame.metadata_header_size || *frame.metadata_header_size != profile.metadata_header_size)
    return false;
  if (!frame.metadata_atom_count || *frame.metadata_atom_count != profile.metadata_atom_count)
    return false;
  // The layout digest is the one optional demand: a profile without it accepts any layout, but a
  // profile with it refuses a frame that has none.
  if (!profile.metadata_layout_sha256) return true;
  return frame.metadata_layout_sha256 &&
         common::to_hex(*frame.metadata_layout_sha256) == *profile.metadata_layout_sha256;
}

// Certifies a whole group. Its markers may include candidates that are not valid frames, so those
// are skipped, and the valid ones must reproduce the catalog's count and byte total.
Status validate_group_candidates(const CatalogGroupInput& group,
                                 const braw::FrameScanReport& revalidation) {
  if (group.last_candidate_index < group.first_candidate_index)
    return invalid("catalog group candidate range is reversed");
  if (revalidation.validated_count != group.frame_count)
    return invalid("revalidated group has " + std::to_string(revalidation.validated_count) +
                   " valid frames; catalog records " + std::to_string(group.frame_count));
  // Overlapping frames would have their shared bytes counted twice in the total below.
  if (revalidation.adjacent_validated_overlap_count != 0)
    return invalid("refusing to extract a group with overlapping validated frame candidates");
  uint64_t total = 0;
  for (const auto& frame : revalidation.candidates) {
    if (!frame.validated) continue;
    if (!frame.sample_offset) return invalid("valid frame has no sample offset");
    if (!frame.candidate_end) return invalid("valid frame has no end offset");
    const uint64_t start = *frame.sample_offset;
    const uint64_t end = *frame.candidate_end;
    // Refusing start >= end first means the later end - start is positive and cannot wrap.
    if (start >= end || start < group.start_offset || end > group.end_offset_exclusive)
      return invalid("revalidated frame extent falls outside the catalog group");
    if (!profile_matches(group.profile, frame))
      return invalid("revalidated frame profile differs from the catalog group profile");
    if (__builtin_add_overflow(total, end - start, &total))
      return Error("group frame-byte total overflow", ErrorKind::overflow);
  }
  // An equal count is not enough: a frame that now ends elsewhere would keep the count but change
  // this sum.
  if (total != group.total_validated_frame_bytes)
    return invalid("revalidated frame-byte total " + std::to_string(total) +
                   " differs from catalog total " + std::to_string(group.total_validated_frame_bytes));
  return common::ok();
}

// Certifies a sample or range selection and returns its byte sum. The group's count and total
// don't apply to a part of it, so each frame is held to the profile and extent instead.
Result<uint64_t> validate_selected_frames(const CatalogGroupInput& group,
                                          const braw::FrameScanReport& revalidation,
                                          uint64_t max_output_bytes) {
  // Every chosen marker was meant to be a validated frame, so a single failure refuses the
  // selection, unlike in validate_group_candidates, where such candidates are skipped.
  if (revalidation.validated_count != revalidation.candidates.size() ||
      revalidation.adjacent_validated_overlap_count != 0)
    return invalid("a selected frame failed structural validation; the group is not certified");
  uint64_t total = 0;
  for (const auto& frame : revalidation.candidates) {
    if (!frame.sample_offset) return invalid("sample offset missing");
    if (!frame.candidate_end) return invalid("sample end missing");
    const uint64_t start = *frame.sample_offset;
    const uint64_t end = *frame.candidate_end;
    if (!profile_matches(group.profile, frame) || start < group.start_offset || start >= end ||
        end > group.end_offset_exclusive)
      return invalid("selected frame differs from source-bound group");
    if (__builtin_add_overflow(total, end - start, &total))
      return Error("sample size overflow", ErrorKind::overflow);
  }
  // A sum equal to the budget passes; one byte more is refused.
  if (total > max_output_bytes)
    return Error("selected frames exceed their bounded output budget", ErrorKind::invalid_input);
  return total;
}

// Gives the size of the whole group's output, from catalog figures alone. For an extent of 1000 to
// 5000 holding 3600 frame bytes, that is 3600, or 4000 with the inter-frame bytes.
Result<uint64_t> required_output_bytes(const CatalogGroupInput& group, const Selection& selection) {
  uint64_t required = group.total_validated_frame_bytes;
  if (selection.include_inter_frame_bytes) {
    // This is where a reversed extent is refused, since the unsigned subtraction would otherwise
    // wrap to a huge size.
    if (group.end_offset_exclusive < group.start_offset)
      return invalid("catalog group extent is reversed");
    required = group.end_offset_exclusive - group.start_offset;
  }
  // The limit binds the whole group here; samples and ranges are measured against it in
  // validate_selected_frames, once their real sizes are known.
  if (selection.kind == SelectionKind::whole_group && required > selection.max_output_bytes)
    return Error("group requires " + std::to_string(required) +
                     " output bytes, exceeding the explicit safety limit of " +
                     std::to_string(selection.max_output_bytes),
                 ErrorKind::invalid_input);
  return required;
}

// Turns a catalog group into a certified one: load the checkpoint, cut out the group's markers,
// choose among them, then validate the chosen frames against the source. The caller gets the
// result only if each step succeeds.
Result<CertifiedGroup> certify_group(const CatalogInput& catalog, const CatalogGroupInput& group,
                                     const source::FileSource& source,
                                     const std::string& checkpoint_path,
                                     const Selection& selection) {
  // Comes first so that an oversized whole group is refused before the checkpoint is loaded.
  const uint64_t required = TRY(required_output_bytes(group, selection));

  // A partial checkpoint is allowed just when the catalog itself records that its scan reached the
  // candidate limit; a catalog without a frame summary doesn't allow it.
  const bool allow_partial = catalog.frame_summary && catalog.frame_summary->candidate_limit_reached;
  CertifiedGroup out;
  out.checkpoint =
      TRY(checkpoint::load_completed_marker_checkpoint_with_policy(source, checkpoint_path, allow_partial));
  // The markers move into a local vector, so the returned checkpoint carries none of them and the
  // memory can be released early.
  std::vector<uint64_t> markers = std::move(out.checkpoint.markers);
  out.checkpoint.markers.clear();

  // first may be last + 1 (an empty range, refused for a whole group as reversed); last lies
  // within the markers, so last + 1 cannot overflow.
  if (group.last_candidate_index >= markers.size() ||
      group.first_candidate_index > group.last_candidate_index + 1)
    return invalid("catalog candidate range falls outside the completed checkpoint");
  // Both indices are inclusive, hence the + 1: first 10 and last 14 give five candidates. The span
  // is a view into markers and does not own them.
  const std::span<const uint64_t> candidates(markers.data() + group.first_candidate_index,
                                             group.last_candidate_index + 1 - group.first_candidate_index);
  out.base_index = group.first_candidate_index;

  std::vector<uint64_t> chosen;
  if (selection.kind == SelectionKind::whole_group) {
    chosen.assign(candidates.begin(), candidates.end());
  } else {
    // Two lookups lead to a marker: a frame number selects a position in validated, and that
    // position selects a candidate. If validated is 0, 3, 4, frame 1 is position 3 and its marker
    // is candidates[3].
    const std::vector<uint64_t> validated = TRY(validated_positions(group, candidates.size()));
    std::vector<uint64_t> positions;
    if (selection.kind == SelectionKind::samples) {
      for (uint64_t k : sample_positions(validated.size(), selection.samples))
        positions.push_back(validated[k]);
    } else {
      // The range is half-open over validated frames, not markers, so an end equal to the frame
      // count is accepted.
      if (selection.range_end > validated.size())
        return Error("frame range ends after the group's last frame", ErrorKind::invalid_input);
      for (uint64_t k = selection.range_start; k < selection.range_end; ++k)
        positions.push_back(validated[k]);
      // Records where the next validated frame begins when the range stops short of the group's
      // end. Noise markers in between are passed over; a range reaching the last frame sets
      // nothing here.
      if (selection.range_end < validated.size())
        out.next_frame_marker = candidates[validated[selection.range_end]];
    }
    // Markers are copied out before positions is moved away and before markers is emptied below.
    for (uint64_t p : positions) chosen.push_back(candidates[p]);
    out.selected_positions = std::move(positions);
  }
  // From here on the candidates span is dangling and must not be used; chosen holds its own
  // copies.
  markers.clear();
  markers.shrink_to_fit();

  // The blocks of the markers are read and proved ahead of the frames' checks, which read
  // from each marker on.
  std::vector<source::ByteRange> marker_reads;
  marker_reads.reserve(chosen.size());
  // Covers four bytes on either side of the marker, so 100 gives 96 to 104. A marker below 4
  // starts at 0, since the unsigned subtraction would wrap.
  for (uint64_t marker : chosen) marker_reads.push_back({marker >= 4 ? marker - 4 : 0, marker + 4});
  source.read_ahead(marker_reads);
  out.revalidation = TRY(braw::validate_frame_markers(source, chosen, false));

  // A whole group expects the size computed at the start, inter-frame bytes included if asked for.
  // A sample or range expects the sum of its validated frames.
  if (selection.kind == SelectionKind::whole_group) {
    TRY(validate_group_candidates(group, out.revalidation));
    out.expected_output_bytes = required;
  } else {
    out.expected_output_bytes =
        TRY(validate_selected_frames(group, out.revalidation, selection.max_output_bytes));
  }
  return out;
}

}  // namespace extract
