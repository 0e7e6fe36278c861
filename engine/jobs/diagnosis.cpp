/*
 * Boils the four reports down to counts and three atom flags, then walks an if-chain that selects
 * one constant Verdict. The verdict supplies only the category, confidence and action; the counts
 * and evidence lines are filled in the same way whichever rule won. Since the chain stops at its
 * first hit, later branches rely on the earlier conditions having failed, and moving a branch
 * changes results.
 */
#include "engine/jobs/diagnosis.h"

#include <string_view>

namespace diagnosis {
namespace {

// The views point at string literals, which last as long as the program; the report copies them
// into its own strings.
struct Verdict {
  std::string_view category;
  std::string_view confidence;
  std::string_view action;
};

// One line per rule, in the order the rules are tried.
constexpr Verdict kLimitReached{
    "inconclusive_scan_limit_reached", "low",
    "repeat the scan with reviewed higher safety limits before reconstruction"};
constexpr Verdict kOverlapping{
    "ambiguous_overlapping_frame_candidates", "high",
    "resolve overlapping byte claims before sequence or container reconstruction"};
constexpr Verdict kPhysicalTruncation{
    "physical_truncation_with_partial_media", "high",
    "preserve complete carved frames, omit incomplete tail data, and rebuild a new container"};
constexpr Verdict kShiftedLayout{
    "inserted_or_shifted_media_layout", "high",
    "ignore stale physical offsets, preserve validated frame boundaries, and rebuild a compact "
    "media layout"};
constexpr Verdict kTruncatedMetadata{
    "truncated_container_metadata_with_carveable_media", "high",
    "discard the incomplete outer index and rebuild timing and sample tables from validated "
    "media"};
constexpr Verdict kMissingMetadata{
    "missing_container_metadata_with_carveable_media", "high",
    "reconstruct timing and sample tables from validated frames and separately discovered audio"};
constexpr Verdict kOutsideSource{
    "indexed_media_outside_source_bounds", "high",
    "discard out-of-bounds chunk offsets and rebuild affected track tables from independently "
    "validated payload"};
constexpr Verdict kChunkOffsets{
    "chunk_offset_table_corruption", "high",
    "regenerate chunk offsets from validated frame boundaries while preserving media bytes"};
constexpr Verdict kPayloadMissing{
    "indexed_video_payload_missing_or_corrupt", "high",
    "omit or quarantine indexed samples without valid frame structure, then regenerate container "
    "tables"};
constexpr Verdict kSampleSizes{
    "sample_size_table_corruption", "high",
    "regenerate sample sizes from validated frame boundaries while preserving media bytes"};
constexpr Verdict kConsistent{
    "structurally_consistent_braw_container", "high",
    "perform codec decode and image-integrity validation; no structural rebuild is currently "
    "indicated"};
constexpr Verdict kNoFrames{
    "no_recoverable_braw_frames_detected", "moderate",
    "verify format/profile assumptions and scan limits before concluding that no BRAW media "
    "survives"};
constexpr Verdict kInconsistent{
    "unindexed_or_inconsistent_braw_media", "moderate",
    "inspect discontinuities and sequence evidence before deterministic reconstruction"};

// Added to the report whatever the verdict, so none of them may depend on the evidence.
constexpr std::string_view kLimitations[] = {
    "Structural frame validation does not prove that every compressed slice decodes to an "
    "undamaged image.",
    "Audio recoverability is evaluated separately from this video-focused diagnosis.",
    "Confidence labels describe deterministic evidence coverage, not a statistical probability.",
};

// Sums of per-track counts saturate rather than wrap: a hostile table could declare counts
// that add past 64 bits, and only "more than zero" is asked of them.
uint64_t saturating_add(uint64_t a, uint64_t b) {
  uint64_t sum = 0;
  return __builtin_add_overflow(a, b, &sum) ? UINT64_MAX : sum;
}

// 4 × M ≥ max(V, 1), without the product: M ≥ ceil(max(V, 1) / 4).
bool covers_quarter(uint64_t matches, uint64_t validated) {
  // With 10 validated frames the threshold is 2 + 1 = 3, since 2 matches cover only 8. With none
  // it is 0 + 1 = 1, so zero matches do not pass.
  const uint64_t v = validated == 0 ? 1 : validated;
  return matches >= v / 4 + (v % 4 != 0 ? 1 : 0);
}

}  // namespace

RecoveryDiagnosis diagnose_recovery(const container::AtomReport& atoms,
                                    const sample_table::SampleTableReport& sample_tables,
                                    const braw::FrameScanReport& frame_scan,
                                    const sample_table::BrawIndexCorrelation& c) {
  const uint64_t V = frame_scan.validated_count;
  const uint64_t R = frame_scan.rejected_count;
  const uint64_t O = frame_scan.adjacent_validated_overlap_count;
  const uint64_t I = c.braw_indexed_sample_count;
  const uint64_t X = c.exact_offset_and_size_matches;
  const uint64_t S = c.offset_matches_with_size_mismatch;
  const uint64_t U = c.indexed_samples_without_validated_candidate;
  const uint64_t N = c.validated_candidates_not_indexed;
  // Stays optional because a missing delta must neither trigger the shifted-layout rule nor
  // produce an evidence line.
  const std::optional<int64_t> D = c.dominant_nonzero_offset_delta_bytes;
  const uint64_t M = c.dominant_nonzero_offset_delta_matches;
  const uint64_t A = atoms.issues.size();
  const uint64_t T = sample_tables.issues.size();
  uint64_t F = 0;
  uint64_t Q = 0;
  for (const sample_table::TrackSampleTable& track : sample_tables.tracks) {
    F = saturating_add(F, track.samples_outside_file);
    Q = saturating_add(Q, track.samples_outside_mdat);
  }
  // The flags are independent: a truncated moov does not count as present, while one intact and
  // one truncated moov set both.
  bool moov_present = false;
  bool moov_truncated = false;
  bool mdat_truncated = false;
  for (const container::Atom& atom : atoms.atoms) {
    const bool truncated = atom.status == container::AtomStatus::truncated;
    if (container::has_type(atom, "moov")) {
      (truncated ? moov_truncated : moov_present) = true;
    } else if (container::has_type(atom, "mdat") && truncated) {
      mdat_truncated = true;
    }
  }
  // A scan that hit its limit may have left its counts incomplete, so this outranks the rules that
  // compare them.
  const bool limit = atoms.limit_reached || sample_tables.sample_limit_reached ||
                     frame_scan.candidate_limit_reached;

  // The fallback when no branch fires, for example 5 validated frames against 3 indexed samples
  // that all match exactly, with moov intact and 2 frames left unindexed.
  const Verdict* verdict = &kInconsistent;
  if (limit) {
    verdict = &kLimitReached;
  } else if (O > 0) {
    verdict = &kOverlapping;
  } else if (mdat_truncated && V > 0) {
    verdict = &kPhysicalTruncation;
  } else if (D && M > 1 && covers_quarter(M, V)) {
    // A single match would agree with its own delta, so at least two are needed as well as a
    // quarter of the frames: 8 frames need 2 matches, 9 need 3.
    verdict = &kShiftedLayout;
  } else if (moov_truncated && V > 0) {
    verdict = &kTruncatedMetadata;
  } else if (V > 0 && !moov_present) {
    // A truncated moov with validated frames was taken by the branch above, so here the top level
    // has no moov at all.
    verdict = &kMissingMetadata;
  } else if (F > 0) {
    // One sample past the end of the file is enough. Samples merely outside mdat (Q) decide
    // nothing and appear only in the evidence.
    verdict = &kOutsideSource;
  } else if (U > 0 && N > 0 && V == I && S == 0) {
    // Equal totals with leftovers on both sides and no size conflict point at wrong offsets: 10
    // frames and 10 samples, of which 2 samples hit no frame and 2 frames have no sample.
    verdict = &kChunkOffsets;
  } else if (U > 0 && I > 0) {
    // Takes the unmatched samples the stricter rule above declined, such as 10 indexed samples
    // against 8 frames. It must stay below that rule or it would swallow its cases.
    verdict = &kPayloadMissing;
  } else if (S > 0 && V == I && N == 0) {
    verdict = &kSampleSizes;
  } else if (I > 0 && V == I && I == X && A == 0 && T == 0) {
    // Needs full agreement and no reported issue: 10 frames, 10 samples and 10 exact matches with
    // a single atom issue fall through to kInconsistent.
    verdict = &kConsistent;
  } else if (V == 0) {
    // An index whose samples all lack a frame was already taken by the payload rule, so this
    // serves sources where the index gives nothing to contradict either.
    verdict = &kNoFrames;
  }

  RecoveryDiagnosis d;
  d.primary_category = verdict->category;
  d.confidence = verdict->confidence;
  d.recommended_action = verdict->action;
  d.recoverable_complete_video_frames = V;
  d.incomplete_candidate_frames = R;
  d.indexed_video_samples = I;
  d.container_metadata_present = moov_present;
  d.container_metadata_truncated = moov_truncated;
  d.media_atom_truncated = mdat_truncated;
  d.payload_index_exact_agreement = c.index_and_validated_candidates_exactly_agree;

  using std::to_string;
  // The first four lines are written even when their counts are zero; the later ones appear only
  // when there is something to report.
  d.evidence.push_back(to_string(V) + " structurally complete BRAW frame(s)");
  d.evidence.push_back(to_string(R) + " rejected frame candidate(s)");
  d.evidence.push_back(to_string(I) + " indexed BRAW video sample(s)");
  d.evidence.push_back(to_string(X) + " exact payload/index match(es)");
  if (S > 0) d.evidence.push_back(to_string(S) + " indexed sample size mismatch(es)");
  if (U > 0) d.evidence.push_back(to_string(U) + " indexed sample(s) without a valid carved frame");
  if (N > 0) d.evidence.push_back(to_string(N) + " valid carved frame(s) absent from the index");
  // Shown whenever a delta exists, even if too few frames share it for the shifted-layout verdict.
  if (D) {
    d.evidence.push_back(to_string(M) + " sequence-aligned frame(s) share a " + to_string(*D) +
                         " byte physical offset delta");
  }
  if (F > 0 || Q > 0) {
    d.evidence.push_back(to_string(F) + " indexed sample(s) outside the file, " + to_string(Q) +
                         " outside mdat");
  }
  if (A > 0 || T > 0) {
    d.evidence.push_back(to_string(A) + " atom issue(s), " + to_string(T) +
                         " sample-table issue(s)");
  }
  for (std::string_view line : kLimitations) d.limitations.emplace_back(line);
  return d;
}

}  // namespace diagnosis
