/*
 * Turns scan evidence into a ranked catalog of frame groups, and gives that catalog as JSON text,
 * a published file or a short summary. The build checks the evidence, derives a tier for each
 * group from its allocation and overlaps, then sorts; ranks and recommendations depend on that
 * sorted order. When candidate flags are present, the groups share one copy of them, and index
 * lists are worked out from it only when needed. One document writer serves both the text and the
 * file. Apart from this, a reporter replaces a small progress document at a limited rate, and two
 * checks recognise such a document.
 */
#include "engine/recovery/catalog.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/sources/artifact.h"
#include "engine/sources/file_bytes.h"
#include "platform/file_system.h"

namespace recovery_catalog {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;

namespace {

// These texts become a group's selection_reasons. kReasonReview stands for a single frame and for
// an overlap alike; frame_count and boundary_overlap_ambiguity in the same group tell which one
// applied.
constexpr std::string_view kReasonAvailable = "extent is wholly in clusters currently available for allocation";
constexpr std::string_view kReasonNoOverlap = "group has no overlap at either physical boundary";
constexpr std::string_view kReasonMultiple = "group contains multiple structurally compatible frames";
constexpr std::string_view kReasonReview = "boundary ambiguity or singleton requires extra review";
constexpr std::string_view kReasonAllocated = "extent is wholly in clusters currently allocated by exFAT";
constexpr std::string_view kReasonMixed =
    "extent crosses allocation states or complete exFAT ownership is unavailable";

// One of these two opens the limitations list, depending on candidate_limit_reached; the fixed
// ones follow in both cases.
constexpr std::string_view kLimitationPartial =
    "PARTIAL SCAN: only retained candidates are catalogued; later frames may be absent and the final "
    "group may be incomplete";
constexpr std::string_view kLimitationComplete = "candidate discovery did not reach its configured limit";
constexpr std::string_view kFixedLimitations[] = {
    "ranking is deterministic triage, not a probability or recoverability score",
    "available-for-allocation clusters do not prove an original deleted filename or sequence",
    "duration scenarios are arithmetic only until timing is independently established",
    "SDK decode and visual continuity are not evaluated by this catalog",
};

// Gives the sort position of a tier, lowest first. Text that matches none of the three named tiers
// sorts last, together with tier D.
int tier_order(std::string_view tier) {
  if (tier == kTierA) return 0;
  if (tier == kTierB) return 1;
  if (tier == kTierC) return 2;
  return 3;
}

// Takes digits from the low end and puts each in front. The loop runs at least once, so zero still
// gives a digit. The width is a minimum and never cuts: 7 at width 3 gives "007", 1234 at width 2
// stays "1234".
std::string padded(unsigned __int128 value, size_t width) {
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
    value /= 10;
  } while (value > 0);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

// On overflow the builtin has already stored the wrapped sum in `total`, so a caller must drop the
// total when this fails.
Status checked_add(uint64_t& total, uint64_t value) {
  if (__builtin_add_overflow(total, value, &total))
    return Error("profile summary totals exceed 64 bits", ErrorKind::overflow);
  return common::ok();
}

// ---- document writing

void member(json::PrettyWriter& w, std::string_view key, const json::Value& v) {
  w.key(key);
  w.value(v);
}

// The fixed sections; the writer's status shows at its finish.
template <typename T>
void section(json::PrettyWriter& w, std::string_view key, const T& value) {
  w.key(key);
  (void)json::write(w, value);
}

// Written by hand: the validated candidate indices are produced from the catalog's shared
// candidate flags while the group is written.
void write_group(json::PrettyWriter& w, const RecoveryGroup& g) {
  // The order of the calls is the order of the keys in the document. The rank must have been set
  // before this, which happens only after the sort.
  w.begin_object();
  member(w, "recovery_rank", g.recovery_rank);
  member(w, "recovery_tier", g.recovery_tier);
  w.key("selection_reasons");
  w.begin_array();
  for (const auto& reason : g.selection_reasons) w.value(reason);
  w.end_array();
  member(w, "group_id", g.group_id);
  // Without candidate flags the key is left out altogether, which a reader can tell apart from an
  // empty list.
  if (g.validated_candidate_indices) {
    const auto& range = *g.validated_candidate_indices;
    const std::vector<bool>& flags = *range.candidate_validated;
    w.key("validated_candidate_indices");
    w.begin_array();
    // `last` is inclusive: first 3, last 6 with flags set at 3 and 5 writes [3, 5]. The size test
    // keeps the lookup inside the flags, and also ends the loop should `last` be the largest
    // 64-bit value, where k <= last alone would always hold.
    for (uint64_t k = range.first; k <= range.last && k < flags.size(); ++k) {
      if (flags[k]) w.value(k);
    }
    w.end_array();
  }
  member(w, "first_candidate_index", g.first_candidate_index);
  member(w, "last_candidate_index", g.last_candidate_index);
  member(w, "frame_count", g.frame_count);
  member(w, "start_offset", g.start_offset);
  member(w, "end_offset_exclusive", g.end_offset_exclusive);
  member(w, "extent_bytes", g.extent_bytes);
  member(w, "total_validated_frame_bytes", g.total_validated_frame_bytes);
  member(w, "intervening_bytes", g.intervening_bytes);
  member(w, "largest_inter_frame_gap_bytes", g.largest_inter_frame_gap_bytes);
  member(w, "start_reason", g.start_reason);
  member(w, "boundary_overlap_ambiguity", g.boundary_overlap_ambiguity);
  member(w, "overlaps_previous_group", g.overlaps_previous_group);
  member(w, "overlaps_next_group", g.overlaps_next_group);
  member(w, "physical_layout", g.physical_layout);
  section(w, "profile", g.profile);
  member(w, "allocation_classification", g.allocation_classification);
  member(w, "clusters_intersected", g.clusters_intersected);
  member(w, "allocated_clusters", g.allocated_clusters);
  member(w, "available_clusters", g.available_clusters);
  section(w, "duration_scenarios", g.duration_scenarios);
  w.end_object();
}

}  // namespace

// Makes the same walk as write_group, but into a vector; a range without flags gives an empty one.
std::vector<uint64_t> ValidatedCandidateIndices::to_vector() const {
  std::vector<uint64_t> out;
  if (!candidate_validated) return out;
  const std::vector<bool>& flags = *candidate_validated;
  for (uint64_t k = first; k <= last && k < flags.size(); ++k)
    if (flags[k]) out.push_back(k);
  return out;
}

std::string duration_display(double seconds) {
  // Halves away from zero; a count of frames is never negative, and a value beyond every
  // integer type still formats instead of wrapping.
  const double rounded = std::round(seconds * 1000.0);
  unsigned __int128 ms = 0;
  // The comparison is false for NaN as well as for zero and negative values, so all of these show
  // as zero and never reach the cast.
  if (rounded > 0) {
    // Casting a double too large for the target type is undefined, so values from 1.7e38 up, a
    // bound below 2^128, take the largest 128-bit value instead.
    ms = rounded >= 1.7e38 ? ~static_cast<unsigned __int128>(0) : static_cast<unsigned __int128>(rounded);
  }
  return padded(ms / 3'600'000, 2) + ":" + padded((ms / 60'000) % 60, 2) + ":" +
         padded((ms / 1000) % 60, 2) + "." + padded(ms % 1000, 3);
}

// Gives one scenario per entry of kScenarioRates, in that order. At a rate of 24, for example, 240
// frames last 10 seconds, shown as "00:00:10.000".
std::vector<DurationScenario> duration_scenarios(uint64_t frame_count) {
  std::vector<DurationScenario> out;
  for (uint32_t rate : kScenarioRates) {
    DurationScenario s;
    s.frames_per_second = rate;
    s.seconds = static_cast<double>(frame_count) / static_cast<double>(rate);
    s.display = duration_display(s.seconds);
    out.push_back(std::move(s));
  }
  return out;
}

// Decides the tier and its reasons, then copies the evidence across. The allocation class comes
// first; overlap and frame count only separate A from B among available groups. The rank and the
// validated indices are not set here: the catalog build adds them, because they need the other
// groups and the scan's flags.
RecoveryGroup make_recovery_group(const GroupEvidence& group, const GroupAllocationEvidence& allocation,
                                  bool overlaps_previous, bool overlaps_next) {
  RecoveryGroup g;
  const bool overlap = overlaps_previous || overlaps_next;
  if (allocation.classification == "available_for_allocation") {
    // Both conditions are needed for tier A: five frames that overlap a neighbour give B, and so
    // does one frame that overlaps nothing.
    if (group.frame_count >= 2 && !overlap) {
      g.recovery_tier = kTierA;
      g.selection_reasons = {std::string(kReasonAvailable), std::string(kReasonNoOverlap),
                             std::string(kReasonMultiple)};
    } else {
      g.recovery_tier = kTierB;
      g.selection_reasons = {std::string(kReasonAvailable), std::string(kReasonReview)};
    }
  } else if (allocation.classification == "allocated") {
    g.recovery_tier = kTierC;
    g.selection_reasons = {std::string(kReasonAllocated)};
  } else {
    // Any classification text other than the two above ends here, so an unfamiliar one is ranked
    // last and not refused.
    g.recovery_tier = kTierD;
    g.selection_reasons = {std::string(kReasonMixed)};
  }
  g.group_id = group.group_id;
  g.first_candidate_index = group.first_candidate_index;
  g.last_candidate_index = group.last_candidate_index;
  g.frame_count = group.frame_count;
  g.start_offset = group.start_offset;
  g.end_offset_exclusive = group.end_offset_exclusive;
  g.extent_bytes = group.extent_bytes;
  g.total_validated_frame_bytes = group.total_validated_frame_bytes;
  g.intervening_bytes = group.intervening_bytes;
  g.largest_inter_frame_gap_bytes = group.largest_inter_frame_gap_bytes;
  g.start_reason = group.start_reason;
  g.boundary_overlap_ambiguity = overlap;
  g.overlaps_previous_group = overlaps_previous;
  g.overlaps_next_group = overlaps_next;
  g.physical_layout = group.physical_layout;
  g.profile = group.profile;
  g.allocation_classification = allocation.classification;
  g.clusters_intersected = allocation.clusters_intersected;
  g.allocated_clusters = allocation.allocated_clusters;
  g.available_clusters = allocation.available_clusters;
  g.duration_scenarios = duration_scenarios(group.frame_count);
  return g;
}

uint64_t count_tier(const std::vector<RecoveryGroup>& groups, std::string_view tier) {
  return static_cast<uint64_t>(
      std::count_if(groups.begin(), groups.end(), [&](const RecoveryGroup& g) { return g.recovery_tier == tier; }));
}

// Builds the whole catalog in memory, and the first failure ends it without a result. Overlaps are
// taken from the evidence order, so they must be found before the sort; ranks, recommendations and
// the order of the groups come after it. A failure returned by `report` also ends the build.
Result<RecoveryCatalogReport> build_recovery_catalog_with_policy(const ScanEvidence& evidence,
                                                                 const ReportFingerprint& fingerprint,
                                                                 bool allow_partial,
                                                                 const ProgressReporter& report) {
  const CorrelationIndex correlations = TRY(check_scan_evidence(evidence, allow_partial));
  auto progress = [&](uint64_t done, uint64_t total) -> Status {
    // An empty reporter is allowed and counts as success.
    return report ? report("indexing_groups", "groups", done, total) : common::ok();
  };

  const auto& groups = evidence.grouping.groups;
  const uint64_t n = groups.size();
  const std::vector<bool>& flags = evidence.frame_scan.candidate_validated;
  std::shared_ptr<const std::vector<bool>> shared_flags;
  // The flags are copied once and owned jointly by the groups, so the catalog does not depend on
  // the evidence staying alive, and each group adds only a pointer and two indices.
  if (!flags.empty()) shared_flags = std::make_shared<const std::vector<bool>>(flags);

  RecoveryCatalogReport out;
  // 1 says that the groups carry validated candidate indices, 0 that the scan evidence had no
  // flags to take them from.
  out.preview_sampling_index_version = flags.empty() ? 0 : 1;
  out.groups.reserve(groups.size());
  TRY(progress(0, n));
  for (size_t i = 0; i < groups.size(); ++i) {
    const GroupEvidence& group = groups[i];
    // Extents are half-open: a group starting at 4096 behind one that ends at 4096 only touches
    // it, while a start at 4095 overlaps. Only direct neighbours in the evidence are compared, so
    // the answer depends on the order of the groups there.
    const bool previous = i > 0 && group.start_offset < groups[i - 1].end_offset_exclusive;
    const bool next = i + 1 < groups.size() && groups[i + 1].start_offset < group.end_offset_exclusive;
    // A group without an allocation entry fails the build, since its tier could not be derived.
    auto found = correlations.find(group.group_id);
    if (found == correlations.end())
      return Error("group " + std::to_string(group.group_id) + " has no allocation correlation",
                   ErrorKind::invalid_data);
    RecoveryGroup g = make_recovery_group(group, *found->second, previous, next);
    if (shared_flags) {
      const uint64_t first = group.first_candidate_index;
      const uint64_t last = group.last_candidate_index;
      // last < size, so last + 1 cannot overflow.
      if (last >= flags.size() || last + 1 < first)
        return Error("group candidate range exceeds scan evidence", ErrorKind::invalid_data);
      // The range may also span rejected candidates, so its length proves nothing: for candidates
      // 4 to 8 and a frame count of 3, exactly three of the five flags must be set. An empty
      // range, with `first` one past `last`, matches only a frame count of 0.
      uint64_t validated = 0;
      for (uint64_t k = first; k <= last; ++k) validated += flags[k] ? 1 : 0;
      if (validated != group.frame_count)
        return Error("group frame count differs from validated candidate indices", ErrorKind::invalid_data);
      g.validated_candidate_indices = ValidatedCandidateIndices{shared_flags, first, last};
    }
    out.groups.push_back(std::move(g));
    TRY(progress(i + 1, n));
  }

  // Orders by tier, then by more frames, then by lower group id. A tier A group of 3 frames
  // therefore comes before a tier B group of 900, and equal frame counts within a tier still give
  // the same order on each run.
  std::stable_sort(out.groups.begin(), out.groups.end(), [](const RecoveryGroup& a, const RecoveryGroup& b) {
    const int ta = tier_order(a.recovery_tier), tb = tier_order(b.recovery_tier);
    if (ta != tb) return ta < tb;
    if (a.frame_count != b.frame_count) return a.frame_count > b.frame_count;
    return a.group_id < b.group_id;
  });
  // Ranks start at 1 and equal the position in the sorted list, so the groups must not be
  // reordered after this.
  for (size_t i = 0; i < out.groups.size(); ++i) out.groups[i].recovery_rank = i + 1;

  // make_recovery_group gives each group one of these four tiers, so the four counts add up to
  // group_count.
  out.group_summary.group_count = out.groups.size();
  out.group_summary.priority_a_count = count_tier(out.groups, kTierA);
  out.group_summary.priority_b_count = count_tier(out.groups, kTierB);
  out.group_summary.allocated_count = count_tier(out.groups, kTierC);
  out.group_summary.mixed_or_unknown_count = count_tier(out.groups, kTierD);

  // Collects one summary per distinct profile. The map's key order, not the rank of the groups,
  // decides the order of the summaries in the catalog. The sums are checked because totals over
  // many groups may pass 64 bits even when each group's value fits.
  std::map<ProfileEvidence, ProfileSummary> by_profile;
  for (const auto& g : out.groups) {
    ProfileSummary& s = by_profile[g.profile];
    s.profile = g.profile;
    ++s.group_count;
    TRY(checked_add(s.frame_count, g.frame_count));
    TRY(checked_add(s.total_validated_frame_bytes, g.total_validated_frame_bytes));
  }
  // The summaries are moved out, so the map's values must not be read after this.
  for (auto& [profile, summary] : by_profile) out.profile_summaries.push_back(std::move(summary));

  // Tier A groups stand first and by falling frame count, so this picks those with the most
  // frames. Other tiers are never recommended, and the list stays empty when there is no tier A
  // group.
  for (const auto& g : out.groups) {
    if (out.recommended_first_group_ids.size() >= kMaxRecommendations) break;
    if (g.recovery_tier == kTierA) out.recommended_first_group_ids.push_back(g.group_id);
  }

  // This record and the two after it are filled by position, so the values must keep the order of
  // the struct's fields; swapping two of the same type would still compile. The hash here is that
  // of the scan report, while source_device takes the one from the stream analysis.
  out.source_scan_report = {fingerprint.canonical_path, fingerprint.size_bytes, fingerprint.sha256,
                            evidence.schema_version};
  out.source_device = {evidence.source.path, evidence.source.size_bytes, evidence.stream_analysis.sha256,
                       evidence.source.source_open_mode, evidence.stream_analysis.bytes_read};
  const FrameEvidence& f = evidence.frame_scan;
  out.frame_summary = {f.candidate_count,
                       f.validated_count,
                       f.rejected_count,
                       f.maximum_non_overlapping_validated_count,
                       f.adjacent_validated_overlap_count,
                       f.candidate_limit_reached};
  out.allocation_summary = evidence.exfat_allocation.summary;
  out.limitations.emplace_back(f.candidate_limit_reached ? kLimitationPartial : kLimitationComplete);
  for (auto text : kFixedLimitations) out.limitations.emplace_back(text);
  return out;
}

// Writes the keys in a fixed order and leaves out parent_catalog when there is none. Nothing is
// returned on failure: the caller has to call the writer's finish() and look at its status, as
// write_recovery_catalog does.
void write_catalog_document(const RecoveryCatalogReport& c, json::PrettyWriter& w) {
  w.begin_object();
  member(w, "schema_version", c.schema_version);
  member(w, "preview_sampling_index_version", c.preview_sampling_index_version);
  member(w, "purpose", c.purpose);
  section(w, "source_scan_report", c.source_scan_report);
  if (c.parent_catalog) section(w, "parent_catalog", *c.parent_catalog);
  section(w, "source_device", c.source_device);
  section(w, "frame_summary", c.frame_summary);
  section(w, "allocation_summary", c.allocation_summary);
  section(w, "group_summary", c.group_summary);
  section(w, "profile_summaries", c.profile_summaries);
  section(w, "recommended_first_group_ids", c.recommended_first_group_ids);
  w.key("groups");
  w.begin_array();
  for (const auto& g : c.groups) write_group(w, g);
  w.end_array();
  section(w, "limitations", c.limitations);
  w.end_object();
}

// Gives the document as a string, through the same writer code that fills the file in
// write_recovery_catalog.
std::string catalog_document_text(const RecoveryCatalogReport& catalog) {
  std::string text;
  json::PrettyWriter w([&](std::string_view piece) {
    text.append(piece);
    return common::ok();
  });
  write_catalog_document(catalog, w);
  (void)w.finish();  // appending to a string cannot fail
  return text;
}

// Writes the document to a temporary file and publishes it at the resolved path, which is
// returned. The final name therefore appears only once the content is complete, and a failure
// before that point removes the temporary file.
Result<std::string> write_recovery_catalog(const RecoveryCatalogReport& catalog, const std::string& output) {
  const std::string resolved = TRY(artifact::ensure_new_path(output, kCatalogLabel));
  const size_t slash = resolved.rfind('/');
  const std::string name = slash == std::string::npos ? resolved : resolved.substr(slash + 1);
  // A name that lossy_utf8 would change is refused before any file is created.
  if (name.empty() || json::lossy_utf8(name) != name)
    return Error(std::string(kCatalogLabel) + " filename is not valid UTF-8", ErrorKind::invalid_input);

  platform::FileSystem& fs = platform::linux_file_system();
  const std::string temporary = artifact::temporary_path_for(resolved);
  // A file already at the temporary name is a leftover of a dead process that had our id: it
  // is removed with the failure, so that the next run can create the catalog.
  const std::string where = std::string(kCatalogLabel) + " temporary file " + json::lossy_utf8(temporary);
  auto created = artifact::create_temporary(resolved, fs);
  if (!created.ok()) {
    ::unlink(temporary.c_str());
    return std::move(created).error().context("cannot create " + where);
  }
  platform::UniqueFd fd = std::move(created).value();
  // The lambda gathers each failure of the write into one status, so a single branch below does
  // the cleanup. The order matters: finish the JSON, empty the buffer into the descriptor, force
  // the data to storage, then close. Closing earlier would leave buffered bytes with nowhere to
  // go.
  Status written = [&]() -> Status {
    artifact::BufferedFile file(fd.get());
    json::PrettyWriter w([&](std::string_view piece) { return file.write(piece); });
    write_catalog_document(catalog, w);
    TRY(w.finish());
    TRY(file.flush());
    TRY(fs.full_flush(fd.get()));
    // Close can be the first call to report a failed write, so its result decides too.
    if (fd.close() != 0) return Error::from_errno(errno);
    return common::ok();
  }();
  if (!written.ok()) {
    // Closes the descriptor if the failure came before the close above.
    fd.reset();
    ::unlink(temporary.c_str());
    return std::move(written).error().context("writing " + where);
  }
  // Another process may have taken the path since ensure_new_path looked, so publishing has to be
  // create-new. PublishFlush::by_caller relies on the full_flush above; without that call, the
  // name could reach storage ahead of the content.
  TRY(platform::publish_create_new(temporary, resolved, kCatalogLabel, fs, platform::OnPublishFailure::remove_temporary, platform::PublishFlush::by_caller));
  return resolved;
}

// Returns the summary as text and leaves printing to the caller. In the tier line, "allocated" is
// the count of tier C and "mixed/unknown" that of tier D.
std::string print_recovery_catalog(const RecoveryCatalogReport& c, const std::string& catalog_path) {
  std::string t = "Reelkeep recovery group catalog\n\n";
  t += "Source device recorded by scan: " + c.source_device.recorded_path + "\n";
  t += "Source SHA-256: " + c.source_device.full_source_sha256 + "\n";
  t += "Validated candidates: " + std::to_string(c.frame_summary.validated_count) + " (maximum non-overlapping " +
       std::to_string(c.frame_summary.maximum_non_overlapping_validated_count) + ")\n";
  t += "Physical groups: " + std::to_string(c.group_summary.group_count) + "\n";
  t += "Tiers: A=" + std::to_string(c.group_summary.priority_a_count) +
       " B=" + std::to_string(c.group_summary.priority_b_count) +
       " allocated=" + std::to_string(c.group_summary.allocated_count) +
       " mixed/unknown=" + std::to_string(c.group_summary.mixed_or_unknown_count) + "\n";
  // The line is left out when nothing is recommended; groups 4 and 9 would show as "[4, 9]".
  if (!c.recommended_first_group_ids.empty()) {
    t += "Recommended first extraction tests: [";
    for (size_t i = 0; i < c.recommended_first_group_ids.size(); ++i) {
      if (i) t += ", ";
      t += std::to_string(c.recommended_first_group_ids[i]);
    }
    t += "]\n";
  }
  t += "Top ranked groups:\n";
  // Takes the groups from the front without sorting, so it relies on the catalog already being in
  // rank order.
  for (size_t i = 0; i < c.groups.size() && i < kTextSummaryGroups; ++i) {
    const RecoveryGroup& g = c.groups[i];
    t += "  rank " + std::to_string(g.recovery_rank) + " group " + std::to_string(g.group_id) + ": " +
         std::to_string(g.frame_count) + " frames, " + std::to_string(g.profile.width) + "x" +
         std::to_string(g.profile.height) + ", " + g.recovery_tier + ", allocation=" +
         g.allocation_classification + "\n";
  }
  t += "Catalog: " + json::lossy_utf8(catalog_path) + "\n";
  t += "No source media was modified and no recovered media was written.\n";
  return t;
}

// Gives a reporter that writes its progress to the path, or one that does nothing and succeeds
// when there is no path. Copies of one reporter share their state, so the minimum interval holds
// across them. That state has no lock.
ProgressReporter progress_reporter(std::optional<std::string> progress_path,
                                   std::chrono::steady_clock::duration minimum_interval) {
  if (!progress_path) {
    return [](std::string_view, std::string_view, uint64_t, uint64_t) { return common::ok(); };
  }
  struct Published {
    std::string phase;
    // Absent until the first document has been written.
    std::optional<std::chrono::steady_clock::time_point> at;
  };
  // The lambda is not mutable, so what it remembers between calls has to sit behind a pointer.
  auto last = std::make_shared<Published>();
  return [path = std::move(*progress_path), last, minimum_interval](
             std::string_view phase, std::string_view unit, uint64_t completed, uint64_t total) -> Status {
    const auto now = std::chrono::steady_clock::now();
    // The first call, a new phase and the end of a phase are written at once; other updates wait
    // for the interval. With an interval of one second, updates at 0, 0.4 and 1.2 seconds write
    // the first and the third. A phase with a total of 0 counts as ended.
    const bool first = !last->at || last->phase != phase;
    const bool end = completed >= total;
    // `first` is tested before `at` is read, because `at` may still be absent.
    if (!first && !end && now - *last->at < minimum_interval) return common::ok();
    json::Value doc = json::Value::object();
    doc.add("schema_version", kProgressSchemaVersion);
    doc.add("phase", phase);
    doc.add("phase_completed_units", completed);
    doc.add("phase_total_units", total);
    doc.add("phase_unit", unit);
    TRY(artifact::write_json_atomic_replace(path, doc, kProgressLabel, platform::linux_file_system(),
                                            artifact::Durability::unflushed));
    // Remembered only after a successful write, so a failed one does not hold back the next
    // attempt.
    last->phase = std::string(phase);
    last->at = now;
    return common::ok();
  };
}

// Accepts only a JSON object with the current schema version and one of the phases listed here;
// the unit fields are not looked at. The reporter writes whatever phase it is given, so a new
// phase must be added to this list for its documents to be recognised.
bool is_progress_text(std::string_view text) {
  auto document = json::parse(text);
  if (!document.ok() || !document->is_object()) return false;
  const json::Value* schema = document->find("schema_version");
  const json::Value* phase = document->find("phase");
  if (!schema || !phase || !schema->as_u64() || *schema->as_u64() != kProgressSchemaVersion || !phase->as_string())
    return false;
  for (std::string_view known :
       {"hashing_scan_report", "reading_scan_report", "indexing_groups", "writing_catalog", "catalog_ready"})
    if (*phase->as_string() == known) return true;
  return false;
}

// A file that cannot be read within the 65,536-byte limit counts as no progress document; the
// reason is not passed on.
bool is_progress_document(const std::string& path) {
  auto text = source::read_document(path, {.role = kProgressLabel, .maximum_bytes = 65'536});
  return text.ok() && is_progress_text(*text);
}

}  // namespace recovery_catalog

// RecoveryGroup and RecoveryCatalogReport are not listed here, because write_group and
// write_catalog_document write them by hand; a field added to either must be added there as well.
JSON_RECORD_INSTANTIATE(recovery_catalog::DurationScenario)
JSON_RECORD_INSTANTIATE(recovery_catalog::ProfileSummary)
JSON_RECORD_INSTANTIATE(recovery_catalog::CatalogReportProvenance)
JSON_RECORD_INSTANTIATE(recovery_catalog::CatalogSource)
JSON_RECORD_INSTANTIATE(recovery_catalog::FrameSummary)
JSON_RECORD_INSTANTIATE(recovery_catalog::GroupSummary)
