/*
 * Classifies the recording groups of one scan into a catalog, picks the best of them, and gathers
 * hashed sample frames as evidence for chosen groups. The catalog is built in two passes: the
 * first tiers and counts the groups in the order given, the second ranks the eligible ones and
 * sums up those kept. The evidence builder takes group ids, finds each group again, checks it
 * against the frame candidates and hashes up to three frame ranges from the source. Either
 * finished record can then be reduced to a size and hash by the identity functions. The functions
 * share no state, so the order of the input groups and ids is what carries meaning between them.
 */
#include "engine/jobs/recovery_job.h"

#include <algorithm>

#include "common/json_stream.h"
#include "common/sha256.h"

namespace recovery_job {
namespace {

// These lines are serialized with the catalog, so changing a word changes its identity hash.
// Adjacent literals without a comma join into one entry; this array has three.
constexpr std::string_view kCatalogLimitations[] = {
    "group boundaries are physical and structural hypotheses, not original filenames or proven "
    "recording identities",
    "selected groups remain evidence only until a later step extracts and validates them",
    "inter-frame bytes are unclassified and are not an audio claim",
};
constexpr std::string_view kPreviewLimitations[] = {
    "frame hashes prove byte identity only; they do not prove codec decode success or visible "
    "image quality",
    "no preview image is written by the diagnosis capability",
};

constexpr uint64_t kHashPieceBytes = 1'048'576;

// Gives the refusals made in this file one error kind, while errors passed on by TRY come from the
// callee.
common::Error failure(std::string message) {
  return common::Error(std::move(message), common::ErrorKind::invalid_input);
}

// Tier and tier reason of a group that does not overlap a neighbour.
std::pair<CatalogTier, std::string_view> tier_of(const image_scan::RecordingGroup& g,
                                                 bool complete, uint64_t minimum_frames) {
  // Tested before the frame count, so a scan cut off by its candidate limit makes no group
  // eligible, however long it is. With a complete scan and a minimum of 10, a group of 9 frames
  // stays evidence and one of 10 is eligible.
  if (!complete) return {CatalogTier::evidence_only, "candidate_limit_prevents_complete_catalog_selection"};
  if (g.frame_count < minimum_frames) return {CatalogTier::evidence_only, "group_below_minimum_frame_count"};
  return {CatalogTier::eligible, "complete_non_overlapping_validated_run"};
}

// Serves both record types; schema version and serialization name keep the defaults of
// EmbeddedIdentity.
template <typename Record>
common::Result<EmbeddedIdentity> identity_of(const Record& record) {
  const catalog_identity::CompactIdentity compact = TRY(catalog_identity::compact_identity(record));
  EmbeddedIdentity identity;
  identity.serialized_size_bytes = compact.serialized_size_bytes;
  identity.sha256 = compact.sha256;
  return identity;
}

}  // namespace

common::Result<VideoCandidateCatalog> build_video_candidate_catalog(
    std::string_view source_sha256, const image_scan::ImageGroupingReport& grouping,
    uint64_t minimum_selected_group_frames, uint64_t maximum_selected_groups) {
  VideoCandidateCatalog catalog;
  catalog.source_sha256 = source_sha256;
  catalog.complete_within_candidate_limit = grouping.complete_within_candidate_limit;
  catalog.minimum_selected_group_frames = minimum_selected_group_frames;
  catalog.maximum_selected_groups = maximum_selected_groups;
  const std::span<const image_scan::RecordingGroup> groups = grouping.groups;
  catalog.group_count = groups.size();
  catalog.groups.reserve(groups.size());
  for (size_t i = 0; i < groups.size(); ++i) {
    const image_scan::RecordingGroup& g = groups[i];
    // Ends are exclusive, so a group ending at 100 and a next one starting at 100 do not overlap,
    // but a start of 99 does. The test looks only at direct neighbours and therefore relies on
    // physical order. Both groups of an overlapping pair are excluded, since each sees the other.
    const bool overlaps_previous = i > 0 && g.start_offset < groups[i - 1].end_offset_exclusive;
    const bool overlaps_next =
        i + 1 < groups.size() && groups[i + 1].start_offset < g.end_offset_exclusive;
    VideoCatalogGroup out;
    out.group_id = g.group_id;
    std::string_view reason;
    // Overlap outranks the other tiers: tier_of is not asked, so an overlapping group gets this
    // reason even in an incomplete scan.
    if (overlaps_previous || overlaps_next) {
      out.catalog_tier = CatalogTier::excluded_overlap;
      reason = "overlapping_candidate_boundary_requires_manual_review";
      out.overlaps_previous_group = overlaps_previous;
      out.overlaps_next_group = overlaps_next;
    } else {
      std::tie(out.catalog_tier, reason) =
          tier_of(g, grouping.complete_within_candidate_limit, minimum_selected_group_frames);
    }
    // The selection pass below reads this flag, so it must be derived after the tier is final.
    out.selection_eligible = out.catalog_tier == CatalogTier::eligible;
    out.selection_reasons = {std::string(reason),
                             g.intervening_bytes == 0 ? "validated_frames_are_physically_adjacent"
                                                      : "contains_unclassified_inter_frame_bytes"};
    out.physical_rank = i + 1;
    out.frame_count = g.frame_count;
    out.first_candidate_index = g.first_candidate_index;
    out.last_candidate_index = g.last_candidate_index;
    out.start_offset = g.start_offset;
    out.end_offset_exclusive = g.end_offset_exclusive;
    out.total_validated_frame_bytes = g.total_validated_frame_bytes;
    out.intervening_bytes = g.intervening_bytes;
    out.largest_inter_frame_gap_bytes = g.largest_inter_frame_gap_bytes;
    out.physical_layout = image_scan::physical_layout_name(g.physical_layout);
    out.profile = g.profile;
    // Each group adds to exactly one counter, so the three sum to group_count. A new tier needs
    // its own case here to keep that true.
    switch (out.catalog_tier) {
      case CatalogTier::eligible: ++catalog.eligible_group_count; break;
      case CatalogTier::evidence_only: ++catalog.evidence_only_group_count; break;
      case CatalogTier::excluded_overlap: ++catalog.excluded_overlap_group_count; break;
    }
    catalog.groups.push_back(std::move(out));
  }
  for (std::string_view line : kCatalogLimitations) catalog.limitations.emplace_back(line);

  // One sort of the eligible groups, by position in the catalog.
  std::vector<uint32_t> eligible;
  eligible.reserve(catalog.eligible_group_count);
  for (size_t i = 0; i < catalog.groups.size(); ++i)
    if (catalog.groups[i].selection_eligible) eligible.push_back(static_cast<uint32_t>(i));
  // More frames win, then fewer intervening bytes, then the lower id. For example, groups 3 (100
  // frames, 50 bytes), 7 (100 frames, 0 bytes) and 5 (200 frames, 900 bytes) rank as 5, 7, 3. The
  // id makes the order repeatable, because std::sort does not keep the order of equal elements.
  std::sort(eligible.begin(), eligible.end(), [&](uint32_t a, uint32_t b) {
    const VideoCatalogGroup& x = catalog.groups[a];
    const VideoCatalogGroup& y = catalog.groups[b];
    if (x.frame_count != y.frame_count) return x.frame_count > y.frame_count;
    if (x.intervening_bytes != y.intervening_bytes) return x.intervening_bytes < y.intervening_bytes;
    return x.group_id < y.group_id;
  });
  // Cutting after the sort keeps the best groups; a maximum of 0 selects none.
  // eligible_group_count still counts those cut here.
  if (eligible.size() > maximum_selected_groups) eligible.resize(maximum_selected_groups);

  CatalogSelection& selection = catalog.selection;
  selection.requested_maximum_groups = maximum_selected_groups;
  selection.selected_group_count = eligible.size();
  for (uint32_t i : eligible) {
    const VideoCatalogGroup& g = catalog.groups[i];
    selection.selected_group_ids.push_back(g.group_id);
    // Counts and byte sums come from hostile scans as much as from real ones.
    if (__builtin_add_overflow(selection.selected_validated_frame_count, g.frame_count,
                               &selection.selected_validated_frame_count)) {
      return failure("selected validated frame count overflow");
    }
    // The builtin stores the wrapped sum even when it reports overflow, so the catalog must be
    // dropped at that point.
    if (__builtin_add_overflow(selection.selected_validated_frame_bytes,
                               g.total_validated_frame_bytes,
                               &selection.selected_validated_frame_bytes)) {
      return failure("selected validated frame byte count overflow");
    }
  }
  return catalog;
}

common::Result<PreviewEvidenceReport> build_preview_evidence(
    const source::ReadAt& source, std::span<const braw::FrameCandidate> candidates,
    std::span<const image_scan::RecordingGroup> groups,
    std::span<const uint64_t> selected_group_ids, bool index_and_candidates_exactly_agree,
    const diagnosis::RecoveryDiagnosis& diagnosis, uint64_t maximum_entries) {
  PreviewEvidenceReport report;
  report.maximum_entries = maximum_entries;
  for (std::string_view line : kPreviewLimitations) report.limitations.emplace_back(line);

  // Group ids in ascending order with their positions, built once; among equal ids the first
  // in the grouping's order is found.
  std::vector<std::pair<uint64_t, size_t>> by_id;
  by_id.reserve(groups.size());
  for (size_t i = 0; i < groups.size(); ++i) by_id.emplace_back(groups[i].group_id, i);
  std::sort(by_id.begin(), by_id.end());

  // Computed once for the whole source, so every entry carries the same status. One failed
  // condition is enough to require reconstruction.
  const PreviewStatus status =
      index_and_candidates_exactly_agree && diagnosis.container_metadata_present &&
              !diagnosis.container_metadata_truncated && !diagnosis.media_atom_truncated
          ? PreviewStatus::eligible_for_sdk_decode_attempt_from_exact_source
          : PreviewStatus::requires_container_reconstruction_before_sdk_decode_attempt;

  std::vector<uint8_t> buffer;  // one 1 MiB buffer for every frame, taken at the first hash
  std::vector<uint64_t> validated;
  // An id given twice is sampled twice. Ids reached after the entry limit are not looked up, so an
  // unknown id there raises no error.
  for (uint64_t id : selected_group_ids) {
    if (report.entries.size() >= maximum_entries) break;
    // Position 0 is the lowest possible, so the search lands on the first pair with this id. A
    // missing id lands on the next larger one or on the end (5 among 4 and 9 finds 9), hence both
    // checks below.
    const auto found = std::lower_bound(by_id.begin(), by_id.end(), std::pair<uint64_t, size_t>{id, 0});
    if (found == by_id.end() || found->first != id) {
      return failure("selected group " + std::to_string(id) + " is absent from grouping");
    }
    const image_scan::RecordingGroup& group = groups[found->second];

    // Walked only up to the last candidate that exists, so a range past the list costs
    // nothing and ends in the count mismatch below.
    validated.clear();
    if (!candidates.empty() && group.first_candidate_index < candidates.size()) {
      // The last index is inclusive, and the emptiness test above keeps size() - 1 from wrapping.
      const uint64_t last = std::min<uint64_t>(group.last_candidate_index, candidates.size() - 1);
      for (uint64_t k = group.first_candidate_index; k <= last; ++k) {
        if (candidates[k].validated) validated.push_back(k);
      }
    }
    // A group of zero frames with no validated candidate passes this check and adds no entry.
    if (validated.size() != group.frame_count) {
      return failure("group frame count does not match validated preview candidates");
    }

    struct Pick {
      uint64_t index;
      std::string_view role;
    };
    std::vector<Pick> picks;
    // The middle pick rounds down: 5 validated frames give position 2, and 4 give position 1.
    // Positions count validated frames only, so the candidate index stored may be further along.
    const size_t k = validated.size();
    if (k == 1) {
      picks = {{validated[0], "first_and_only"}};
    } else if (k == 2) {
      picks = {{validated[0], "first"}, {validated[1], "last"}};
    } else if (k >= 3) {
      picks = {{validated[0], "first"}, {validated[(k - 1) / 2], "middle"}, {validated[k - 1], "last"}};
    }
    for (const Pick& pick : picks) {
      // The limit can cut a group short: with a maximum of 4 and two groups of three frames, the
      // second contributes only its "first" frame.
      if (report.entries.size() >= maximum_entries) break;
      if (pick.index >= candidates.size()) return failure("preview candidate index exceeds frame scan");
      const braw::FrameCandidate& c = candidates[pick.index];
      if (!c.validated) return failure("preview evidence refuses a non-validated frame candidate");
      // Both offsets are optional and must be known to be present before they are dereferenced
      // below.
      if (!c.sample_offset) return failure("validated preview candidate has no sample offset");
      if (!c.candidate_end) return failure("validated preview candidate has no end offset");
      const uint64_t start = *c.sample_offset;
      const uint64_t end = *c.candidate_end;
      // Must precede the subtraction end - start, which is unsigned and would wrap to a huge
      // length. Equal offsets pass as a frame of zero bytes.
      if (end < start) return failure("validated preview candidate range is reversed");
      if (end > source.len()) return failure("frame hash range exceeds the retained source");
      if (buffer.empty()) buffer.resize(kHashPieceBytes);
      const common::Sha256Digest digest =
          TRY(braw::hash_through(source, start, end - start, buffer));
      PreviewEvidenceEntry entry;
      entry.group_id = group.group_id;
      entry.candidate_index = pick.index;
      entry.selection_role = pick.role;
      entry.source_offset = start;
      entry.source_end_offset_exclusive = end;
      entry.frame_size_bytes = end - start;
      entry.exact_frame_sha256 = common::to_hex(digest);
      entry.width = c.width;
      entry.height = c.height;
      entry.preview_status = status;
      report.entries.push_back(std::move(entry));
    }
  }
  report.entry_count = report.entries.size();
  // With one shared status, one of the two counts equals entry_count and the other is zero: 6
  // entries give 6 and 0, or 0 and 6.
  report.direct_source_sdk_attempt_eligible_count =
      status == PreviewStatus::eligible_for_sdk_decode_attempt_from_exact_source ? report.entry_count : 0;
  report.reconstruction_required_before_sdk_attempt_count =
      report.entry_count - report.direct_source_sdk_attempt_eligible_count;
  return report;
}

// The selection limits are serialized catalog fields, so another maximum changes the identity even
// when the same groups are chosen.
common::Result<EmbeddedIdentity> embedded_identity(const VideoCandidateCatalog& catalog) {
  return identity_of(catalog);
}

// Covers maximum_entries as well as the entries, so equal samples taken under different limits
// have different identities.
common::Result<EmbeddedIdentity> embedded_identity(const PreviewEvidenceReport& preview) {
  return identity_of(preview);
}

}  // namespace recovery_job
