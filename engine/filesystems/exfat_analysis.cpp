// The exFAT allocation analysis of the device scan.
#include "engine/filesystems/exfat_analysis.h"

#include <algorithm>
#include <bit>

#include "common/bounded.h"

namespace exfat {

using common::Error;
using common::ErrorKind;
using common::Result;

namespace {

// Copied in this order into the report of any run that succeeds, whatever it found. The texts
// describe limits the code below really has, such as the NoFatChain test before an extent is
// computed, so a change there needs a matching change here.
constexpr const char* kLimitations[] = {
    "an available cluster may contain stale deleted data, padding, or unrelated bytes",
    "a directory filename or extent association does not prove byte ownership or recoverability",
    "candidate classification covers intersecting clusters, not byte-level ownership within a cluster",
    "deleted entry sets are hypotheses validated by restoring cleared InUse bits before checksum calculation",
    "physical extents are reported only for NoFatChain streams; fragmented file chains are not inferred",
    "only the exFAT root directory is inspected in this bounded implementation",
    "the Stream Extension name hash is preserved as unverified because the exFAT up-case table is not loaded",
};

// Ranges sorted by start, with a segment tree of the largest and smallest end under every node,
// so that the ranges meeting a file's extent are found in O((hits + 1) · log n) instead of by
// comparing every range with every file: a scan holds millions of candidates.
struct SpanIndex {
  // A half-open range [start, end). The position travels with it through the sort, so a hit can
  // still be traced to the list it came from.
  struct Item {
    uint64_t start = 0;
    uint64_t end = 0;
    size_t position = 0;  // index into the caller's list
  };
  std::vector<Item> items;
  // Both trees are numbered like a heap: the root is node 1 and node k has the children 2k and 2k
  // + 1. Slot 0 is unused, and slots without a node keep 0 and are not visited.
  std::vector<uint64_t> max_end;
  std::vector<uint64_t> min_end;
};

// Fills the node covering items [lo, hi), children before parent. The range must not be empty:
// with lo == hi the one-item case is never reached and the recursion would not end, which is why
// make_index skips an empty list.
void build_node(SpanIndex& x, size_t node, size_t lo, size_t hi) {
  if (hi - lo == 1) {
    x.max_end[node] = x.min_end[node] = x.items[lo].end;
    return;
  }
  // Five items split into 2 and 3. collect walks the tree with the same midpoint and must keep
  // doing so, since the nodes do not store which items they cover.
  const size_t mid = lo + (hi - lo) / 2;
  build_node(x, 2 * node, lo, mid);
  build_node(x, 2 * node + 1, mid, hi);
  x.max_end[node] = std::max(x.max_end[2 * node], x.max_end[2 * node + 1]);
  x.min_end[node] = std::min(x.min_end[2 * node], x.min_end[2 * node + 1]);
}

SpanIndex make_index(std::vector<SpanIndex::Item> items) {
  SpanIndex x;
  x.items = std::move(items);
  // Candidates come in the order of the device already: the sort's buffer, as large as the
  // list, is taken only for a list out of order.
  const auto by_start = [](const auto& a, const auto& b) { return a.start < b.start; };
  if (!std::is_sorted(x.items.begin(), x.items.end(), by_start))
    std::stable_sort(x.items.begin(), x.items.end(), by_start);
  if (!x.items.empty()) {
    // Halving n items gives a tree ceil(log2 n) deep, whose nodes are numbered below twice the
    // next power of two: about half of the common bound 4n, on a full card tens of megabytes.
    const size_t nodes = 2 * std::bit_ceil(x.items.size());
    // For 5 items there are 2 · 8 = 16 slots, and the deepest leaves are nodes 14 and 15. An empty
    // list leaves both vectors empty, without even a root, so the queries test for that before
    // they descend.
    x.max_end.assign(nodes, 0);
    x.min_end.assign(nodes, 0);
    build_node(x, 1, 0, x.items.size());
  }
  return x;
}

// Reports, among items [from, to) of the sorted order, those whose end is above `end_above`
// (want_above) or at most `end_at_most` (!want_above). The depth is log2 of the item count.
void collect(const SpanIndex& x, size_t node, size_t lo, size_t hi, size_t from, size_t to,
             bool want_above, uint64_t bound, std::vector<size_t>& out) {
  // Nothing under this node lies in [from, to). An empty window, from == to, rejects each leaf
  // here and so reports nothing.
  if (to <= lo || hi <= from) return;
  // The largest end rules out a subtree when even it is not above the bound; the smallest end does
  // so when even it exceeds the bound. At a leaf both equal the item's own end, so passing this
  // line is the exact test and the item can be reported without another comparison.
  if (want_above ? x.max_end[node] <= bound : x.min_end[node] > bound) return;
  if (hi - lo == 1) {
    out.push_back(x.items[lo].position);
    return;
  }
  const size_t mid = lo + (hi - lo) / 2;
  collect(x, 2 * node, lo, mid, from, to, want_above, bound, out);
  collect(x, 2 * node + 1, mid, hi, from, to, want_above, bound, out);
}

// Binary search, valid only because make_index left the items sorted by start. With starts 10, 20,
// 20, 30 the value 20 gives 1, the first of the equal ones, and 31 gives 4, the item count.
size_t first_start_at_least(const SpanIndex& x, uint64_t value) {
  return static_cast<size_t>(std::lower_bound(x.items.begin(), x.items.end(), value,
                                              [](const auto& item, uint64_t v) { return item.start < v; }) -
                             x.items.begin());
}

// Positions of the ranges [s, e) with s < end and e > start, in list order.
std::vector<size_t> overlapping(const SpanIndex& x, uint64_t start, uint64_t end) {
  std::vector<size_t> out;
  if (x.items.empty()) return out;
  // Items before the first start at or past `end` are those with s < end; the tree then keeps the
  // ones with e > start. Ranges that only touch do not count: [100, 200) is not reported for the
  // query [200, 300).
  collect(x, 1, 0, x.items.size(), 0, first_start_at_least(x, end), true, start, out);
  // Hits arrive in order of start, which differs from the caller's order when make_index had to
  // sort.
  std::sort(out.begin(), out.end());
  return out;
}

// Positions of the ranges [s, e) with s >= start and e <= end, in list order.
std::vector<size_t> contained(const SpanIndex& x, uint64_t start, uint64_t end) {
  std::vector<size_t> out;
  if (x.items.empty()) return out;
  // The mirror image of overlapping: the window runs from the first start at or past `start` to
  // the end of the list, and the smallest ends prune. Equal bounds count as contained.
  collect(x, 1, 0, x.items.size(), first_start_at_least(x, start), x.items.size(), false, end, out);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

// Compares the last five characters without regard to ASCII case, so "A001.BRAW" matches, and so
// does a name that is only ".braw".
bool has_braw_extension(std::string_view name) {
  // Without this the unsigned subtraction below would wrap for a shorter name and substr would
  // throw.
  if (name.size() < 5) return false;
  std::string tail(name.substr(name.size() - 5));
  for (char& c : tail) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return tail == ".braw";
}

// Copies the reportable fields of a parsed volume. The root directory files are not among them:
// analyze_exfat_allocation reports those in a list of their own, tied to the volume by its index.
ExfatVolumeReport volume_report(const ParsedVolume& v) {
  ExfatVolumeReport r;
  r.volume_index = v.volume_index;
  r.discovery_method = v.discovery_method;
  r.volume_offset_bytes = v.volume_offset_bytes;
  r.boot_region_checksum_valid = v.boot_region_checksum_valid;
  r.partition_offset_sectors_recorded = v.partition_offset_sectors_recorded;
  r.partition_offset_matches_source_position = v.partition_offset_matches_source_position;
  r.volume_length_sectors = v.volume_length_sectors;
  r.volume_length_bytes = v.volume_length_bytes;
  r.bytes_per_sector = v.bytes_per_sector;
  r.sectors_per_cluster = v.sectors_per_cluster;
  r.cluster_size_bytes = v.cluster_size_bytes;
  r.fat_offset_sectors = v.fat_offset_sectors;
  r.fat_length_sectors = v.fat_length_sectors;
  r.number_of_fats = v.number_of_fats;
  r.active_fat_index = v.active_fat_index;
  r.cluster_heap_offset_sectors = v.cluster_heap_offset_sectors;
  r.cluster_heap_offset_bytes_absolute = v.cluster_heap_offset_bytes_absolute;
  r.cluster_count = v.cluster_count;
  r.first_cluster_of_root_directory = v.first_cluster_of_root_directory;
  r.percent_in_use = v.percent_in_use;
  if (v.allocation_bitmap) {
    const auto& b = *v.allocation_bitmap;
    // The six values are matched by position, so their order must follow the report type. The
    // bitmap's bits themselves stay out of the report.
    r.allocation_bitmap = AllocationBitmapReport{b.bitmap_identifier,        b.first_cluster,
                                                 b.declared_data_length_bytes, b.required_bitmap_bytes,
                                                 b.loaded_bitmap_bytes,       b.cluster_chain_length};
  }
  r.allocation_bitmap_error = v.allocation_bitmap_error;
  r.root_directory_file_entry_error = v.root_directory_file_entry_error;
  return r;
}

// Finds the volumes first, then classifies candidates and groups against them, then places the
// root directory files and looks up which candidates and groups they meet, and counts last. The
// order matters: classify_range needs the complete volume list, and the file loop needs both range
// indexes.
Result<ExfatAnalysisReport> analyze_exfat_allocation(const source::ReadAt& source,
                                                     std::span<const CandidateSpan> candidates,
                                                     std::span<const GroupSpan> groups,
                                                     uint64_t logical_sector_size) {
  // A power of two shares no bit with its predecessor: 4096 & 4095 is 0, while 1536 & 1535 is 1024
  // and is refused. discover_volume_offsets relies on its caller for this check.
  if (logical_sector_size < 512 || (logical_sector_size & (logical_sector_size - 1)) != 0) {
    return Error("partition discovery sector size must be a power of two of at least 512 bytes",
                 ErrorKind::invalid_input);
  }
  // A failure here ends the analysis, whereas a failure at a single probe below becomes a warning
  // and the remaining probes are still tried.
  auto discovery = TRY(discover_volume_offsets(source, logical_sector_size));

  ExfatAnalysisReport report;
  report.partition_discovery = std::move(discovery.report);
  std::vector<ParsedVolume> volumes;
  for (const auto& probe : discovery.probes) {
    auto parsed = parse_volume(source, probe.byte_offset, probe.discovery_method);
    if (!parsed) {
      report.partition_discovery.warnings.push_back("exFAT probe at byte " + std::to_string(probe.byte_offset) +
                                                    " ignored: " + parsed.error().text());
      continue;
    }
    // No volume at this probe is an ordinary outcome, not an error, and leaves no warning.
    if (!parsed->has_value()) continue;
    ParsedVolume v = std::move(**parsed);
    // Taken before the push, so volumes count from 1 without gaps for rejected probes.
    v.volume_index = volumes.size() + 1;
    volumes.push_back(std::move(v));
  }

  // Candidates: every validated one with both offsets, each classified once.
  // Both lists are made at their final size: grown by doubling, the correlations (kept in the
  // report) would hold up to twice their room, and each step both the old and the new room.
  const auto correlated = [](const auto& c) { return c.validated && c.sample_offset && c.candidate_end; };
  const size_t correlated_count = static_cast<size_t>(std::count_if(candidates.begin(), candidates.end(), correlated));
  std::vector<SpanIndex::Item> candidate_items;
  candidate_items.reserve(correlated_count);
  report.candidate_correlations.reserve(correlated_count);
  for (size_t i = 0; i < candidates.size(); ++i) {
    const auto& c = candidates[i];
    if (!correlated(c)) continue;
    CandidateCorrelation k;
    k.candidate_index = i;
    k.sample_offset = *c.sample_offset;
    k.end_offset_exclusive = *c.candidate_end;
    k.range = classify_range(volumes, k.sample_offset, k.end_offset_exclusive);
    // The position is the index in candidate_correlations, not in `candidates`, because skipped
    // candidates shift the two apart: if candidate 1 of 0, 1, 2 is not validated, candidate 2 has
    // position 1. It must be read before the push below.
    candidate_items.push_back({k.sample_offset, k.end_offset_exclusive, report.candidate_correlations.size()});
    report.candidate_correlations.push_back(k);
  }
  std::vector<SpanIndex::Item> group_items;
  for (size_t i = 0; i < groups.size(); ++i) {
    const auto& g = groups[i];
    GroupCorrelation k;
    k.group_id = g.group_id;
    k.start_offset = g.start_offset;
    k.end_offset_exclusive = g.end_offset_exclusive;
    k.includes_inter_frame_bytes = g.intervening_bytes != 0;
    k.range = classify_range(volumes, g.start_offset, g.end_offset_exclusive);
    // No group is skipped, so here the position is directly the index into `groups`.
    group_items.push_back({g.start_offset, g.end_offset_exclusive, i});
    report.group_correlations.push_back(k);
  }
  const SpanIndex candidate_index = make_index(std::move(candidate_items));
  const SpanIndex group_index = make_index(std::move(group_items));

  for (const auto& v : volumes) {
    for (const auto& f : v.root_files) {
      RootDirectoryFileEntryReport e;
      e.volume_index = v.volume_index;
      e.entry_index = f.entry_index;
      e.entry_state = f.deleted ? "deleted_candidate" : "active";
      e.hypothesis_only = f.deleted;
      e.checksum_validation_method = f.checksum_validation_method;
      e.file_name = f.file_name;
      e.braw_file_name_extension = has_braw_extension(f.file_name);
      e.file_attributes = f.file_attributes;
      e.no_fat_chain = f.no_fat_chain;
      e.first_cluster = f.first_cluster;
      e.valid_data_length_bytes = f.valid_data_length_bytes;
      e.data_length_bytes = f.data_length_bytes;

      std::optional<uint64_t> start, end;
      // Only a contiguous stream has an extent that follows from its first cluster and length.
      // Clusters are numbered from 2, so the last one is cluster_count + 1; the sum is made in 64
      // bits so that it cannot wrap.
      if (f.no_fat_chain && f.data_length_bytes != 0 && f.first_cluster >= 2 &&
          uint64_t{f.first_cluster} <= uint64_t{v.cluster_count} + 1) {
        // With the heap at 1048576 and clusters of 131072 bytes, first cluster 5 starts at 1048576
        // + 3 · 131072 = 1441792, and a length of 200000 ends it at 1641792. An overflow at any
        // step leaves `end` empty.
        auto rel = bounded::checked_mul(uint64_t{f.first_cluster} - 2, v.cluster_size_bytes);
        start = rel ? bounded::checked_add(v.cluster_heap_offset_bytes_absolute, *rel) : std::nullopt;
        end = start ? bounded::checked_add(*start, f.data_length_bytes) : std::nullopt;
        // An extent running past the cluster heap is dropped whole, not cut. Both ends are cleared
        // together, so testing `start` alone is enough from here on.
        if (!end || *end > heap_end_bytes(v)) start = end = std::nullopt;
      }
      if (start) {
        e.physical_extent_known = true;
        e.physical_extent_start_offset = start;
        e.physical_extent_end_offset_exclusive = end;
        // The lookup goes over all volumes, not just `v`, and takes the first whose heap holds the
        // extent.
        e.allocation_classification = classify_range(volumes, *start, *end).classification;
        if (f.valid_data_length_bytes != 0) {
          auto initialized = bounded::checked_add(*start, f.valid_data_length_bytes);
          // A valid length above the data length gives no initialized end, and neither does a
          // length of 0; such an entry keeps its extent but is matched with no candidate or group.
          if (initialized && *initialized <= *end) e.initialized_data_end_offset_exclusive = initialized;
        }
      }
      if (e.initialized_data_end_offset_exclusive) {
        // `start` is set whenever the initialized end is. Matching uses only this initialized
        // part, since the file's own data does not reach beyond it. In the example above, a valid
        // length of 100000 gives [1441792, 1541792): a candidate [1500000, 1600000) overlaps it
        // but is not contained.
        const uint64_t s = *start, i = *e.initialized_data_end_offset_exclusive;
        for (size_t p : overlapping(candidate_index, s, i)) {
          // Turns the position among the correlations back into the caller's candidate index.
          e.overlapping_candidate_indices.push_back(report.candidate_correlations[p].candidate_index);
        }
        for (size_t p : contained(candidate_index, s, i)) {
          e.fully_contained_candidate_indices.push_back(report.candidate_correlations[p].candidate_index);
        }
        for (size_t p : overlapping(group_index, s, i)) e.overlapping_group_ids.push_back(groups[p].group_id);
      }

      // Counted before `e` is moved into the report below, which would leave its lists unusable.
      // The flags add 0 or 1, so an entry meeting many candidates still counts once, and active
      // plus deleted entries make up the validated total.
      auto& fs = report.root_directory_file_summary;
      ++fs.validated_entry_sets;
      ++(f.deleted ? fs.deleted_entry_set_hypotheses : fs.active_entry_sets);
      fs.braw_file_name_extensions += e.braw_file_name_extension;
      fs.contiguous_physical_extents += e.physical_extent_known;
      fs.entries_overlapping_validated_candidates += !e.overlapping_candidate_indices.empty();
      fs.entries_overlapping_recording_groups += !e.overlapping_group_ids.empty();
      report.root_directory_files.push_back(std::move(e));
    }
  }

  auto& s = report.summary;
  s.validated_candidates_correlated = report.candidate_correlations.size();
  for (const auto& c : report.candidate_correlations) {
    // The cases cover the whole enumeration, so the five counts add up to
    // validated_candidates_correlated. Without a default, a compiler can warn when a new
    // classification has no count.
    switch (c.range.classification) {
      case AllocationClassification::allocated: ++s.allocated_candidates; break;
      case AllocationClassification::available_for_allocation: ++s.available_candidates; break;
      case AllocationClassification::mixed: ++s.mixed_candidates; break;
      case AllocationClassification::outside_exfat_cluster_heap: ++s.outside_cluster_heap_candidates; break;
      case AllocationClassification::allocation_bitmap_unavailable: ++s.bitmap_unavailable_candidates; break;
    }
  }
  for (const auto& v : volumes) {
    report.volumes.push_back(volume_report(v));
    report.allocation_bitmap_available_count += v.allocation_bitmap.has_value();
  }
  report.volume_count = volumes.size();
  // Must come first: with no volumes both counts are 0, and the equality below would claim a
  // bitmap for every volume.
  if (volumes.empty()) {
    report.assessment = "no validated exFAT volume detected at raw, MBR, or GPT volume starts";
  } else if (report.allocation_bitmap_available_count == report.volume_count) {
    report.assessment = "validated exFAT allocation bitmap available for every detected volume";
  } else {
    report.assessment = "exFAT detected, but one or more allocation bitmaps could not be validated";
  }
  for (const char* l : kLimitations) report.limitations.emplace_back(l);
  return report;
}

// The `json::` qualifier is needed: an unqualified call would find this same function and recurse.
json::Value to_json(const ExfatVolumeReport& volume) { return json::to_json(volume); }

json::Value to_json(const ExfatAnalysisReport& r) {
  json::Value o = json::Value::object();
  o.add("analyzer_version", r.analyzer_version);
  o.add("assessment", r.assessment);
  o.add("partition_discovery", json::to_json(r.partition_discovery));
  o.add("volumes", json::to_json(r.volumes));
  o.add("volume_count", r.volume_count);
  o.add("allocation_bitmap_available_count", r.allocation_bitmap_available_count);

  json::Value candidates = json::Value::array();
  // Built by hand so that the seven classification members stand beside the candidate's own
  // members instead of in a nested object. The groups below are written the same way.
  for (const auto& c : r.candidate_correlations) {
    json::Value k = json::Value::object();
    k.add("candidate_index", c.candidate_index);
    k.add("sample_offset", c.sample_offset);
    k.add("end_offset_exclusive", c.end_offset_exclusive);
    add_classification_members(k, c.range);
    candidates.push(std::move(k));
  }
  o.add("candidate_correlations", std::move(candidates));

  json::Value groups = json::Value::array();
  for (const auto& g : r.group_correlations) {
    json::Value k = json::Value::object();
    k.add("group_id", g.group_id);
    k.add("start_offset", g.start_offset);
    k.add("end_offset_exclusive", g.end_offset_exclusive);
    k.add("includes_inter_frame_bytes", g.includes_inter_frame_bytes);
    add_classification_members(k, g.range);
    groups.push(std::move(k));
  }
  o.add("group_correlations", std::move(groups));

  o.add("root_directory_files", json::to_json(r.root_directory_files));
  o.add("root_directory_file_summary", json::to_json(r.root_directory_file_summary));
  o.add("summary", json::to_json(r.summary));
  o.add("limitations", json::to_json(r.limitations));
  return o;
}

}  // namespace exfat

// These stand outside the namespace, like the JSON_RECORD_EXTERN lines of exfat.h, so the types
// are named in full.
JSON_RECORD_INSTANTIATE(exfat::AllocationBitmapReport)
JSON_RECORD_INSTANTIATE(exfat::ExfatVolumeReport)
JSON_RECORD_INSTANTIATE(exfat::RootDirectoryFileEntryReport)
JSON_RECORD_INSTANTIATE(exfat::RootDirectoryFileSummary)
JSON_RECORD_INSTANTIATE(exfat::CorrelationSummary)
JSON_RECORD_INSTANTIATE(exfat::CandidateCorrelation)
JSON_RECORD_INSTANTIATE(exfat::GroupCorrelation)
JSON_RECORD_INSTANTIATE(exfat::ExfatAnalysisReport)
