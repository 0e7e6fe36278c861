// A device scan report as the scan writes it, generated for the catalog benches.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

namespace bench_support {

// Writes the report in the pretty form the scan writes, candidate by candidate, each with a
// realistic set of members and checks that the catalog has to skip. Every tenth candidate is
// rejected; groups of `frames_per_group` validated frames follow one another.
inline bool write_scan_report(const std::string& path, uint64_t candidates, uint64_t frames_per_group) {
  // Mode "x" creates the file exclusively: a path that already exists makes the open fail and the
  // function return false, leaving the existing file untouched.
  std::FILE* f = std::fopen(path.c_str(), "wx");
  if (!f) return false;
  // Gathers the many small prints below into 1 MiB writes. The buffer has to be set before the
  // first output to the stream.
  std::setvbuf(f, nullptr, _IOFBF, 1 << 20);
  // Candidate k starts at k times this stride, so offsets in both the candidate list and the
  // groups follow from the index alone.
  const uint64_t frame_bytes = 1'048'576;
  std::fprintf(f,
               "{\n  \"validation_checks_path\": \"/scans/validation-checks-1.jsonl.gz\",\n  \"schema_version\": 5,\n"
               "  \"purpose\": \"emergency read-only BRAW discovery on an unmounted physical source without a forensic "
               "image\",\n  \"source_kind\": \"unmounted_physical_device\",\n");
  // One stride more than the candidates take up, so the last one ends inside the source: 10
  // candidates give 11 x 1,048,576 = 11,534,336 bytes.
  const uint64_t size = candidates * frame_bytes + frame_bytes;
  std::fprintf(f,
               "  \"source\": {\n    \"path\": \"/dev/sdz\",\n    \"size_bytes\": %llu,\n    \"source_open_mode\": "
               "\"read-only direct device\",\n    \"is_regular_file\": false\n  },\n",
               static_cast<unsigned long long>(size));
  // `%064d` pads a small number with zeros to 64 digits, which has the length of a SHA-256 in hex
  // without hashing anything.
  std::fprintf(f,
               "  \"stream_analysis\": {\n    \"sha256\": \"%064d\",\n    \"bytes_read\": %llu,\n    \"entropy\": null\n  },\n",
               0, static_cast<unsigned long long>(size));
  uint64_t validated = 0;
  std::fprintf(f, "  \"frame_scan\": {\n    \"detector_version\": 1,\n    \"candidates\": [");
  for (uint64_t k = 0; k < candidates; ++k) {
    // Indexes 9, 19, 29 and so on are rejected. With 25 candidates that is 9 and 19, leaving 23
    // validated. The grouping loop below repeats this test, so the two must change together.
    const bool ok = k % 10 != 9;
    validated += ok ? 1 : 0;
    const unsigned long long at = k * frame_bytes;
    // The end is exclusive and one byte short of the stride: candidate 1 runs from 1,048,576 to
    // 2,097,151 and candidate 2 starts at 2,097,152. The comma goes before every entry but the
    // first, so none trails the list.
    std::fprintf(f,
                 "%s\n      {\n        \"sample_offset\": %llu,\n        \"bmdf_marker_offset\": %llu,\n"
                 "        \"metadata_header_size\": 2048,\n        \"metadata_atom_count\": 12,\n"
                 "        \"metadata_layout_sha256\": \"%064d\",\n        \"candidate_end\": %llu,\n"
                 "        \"width\": 6144,\n        \"height\": 3456,\n        \"validated\": %s,\n"
                 "        \"checks\": [\n          {\n            \"name\": \"metadata_header_size_bounded\",\n"
                 "            \"passed\": true,\n            \"detail\": \"2048 bytes\"\n          },\n"
                 "          {\n            \"name\": \"picture_magic\",\n            \"passed\": %s,\n"
                 "            \"detail\": \"braw\"\n          }\n        ]\n      }",
                 k ? "," : "", at, at + 4, 7, at + frame_bytes - 1, ok ? "true" : "false", ok ? "true" : "false");
  }
  // The totals come after the list because `validated` is only complete once the loop has ended.
  std::fprintf(f,
               "\n    ],\n    \"candidate_count\": %llu,\n    \"validated_count\": %llu,\n    \"rejected_count\": %llu,\n"
               "    \"maximum_non_overlapping_validated_count\": %llu,\n    \"adjacent_validated_overlap_count\": 0,\n"
               "    \"candidate_limit_reached\": false\n  },\n",
               static_cast<unsigned long long>(candidates), static_cast<unsigned long long>(validated),
               static_cast<unsigned long long>(candidates - validated), static_cast<unsigned long long>(validated));

  // Groups: runs of kFramesPerGroup validated candidates.
  struct Group {
    // `first` and `last` are inclusive candidate indexes; `frames` counts only the validated ones
    // between them, so it can be less than the span.
    uint64_t first, last, frames;
  };
  uint64_t groups = 0;
  // Filled while the groups are printed, since its section comes later in the file; it grows with
  // the number of groups.
  std::string correlations;
  std::fprintf(f, "  \"grouping\": {\n    \"grouping_version\": 1,\n    \"groups\": [");
  uint64_t k = 0;
  while (k < candidates) {
    Group g{k, k, 0};
    // Rejected candidates are passed over without counting. With 4 frames per group, the third
    // group starts at 8, skips 9 and ends at 12.
    while (k < candidates && g.frames < frames_per_group) {
      if (k % 10 != 9) ++g.frames;
      g.last = k++;
    }
    // Reached when only a rejected candidate is left, as with 10 candidates in groups of 9, and
    // when `frames_per_group` is 0, where `k` would otherwise never advance.
    if (g.frames == 0) break;
    ++groups;
    // `end` is exclusive and equals the `candidate_end` of the group's last candidate.
    const unsigned long long start = g.first * frame_bytes, end = (g.last + 1) * frame_bytes - 1;
    // The gap between two frames never exceeds the bytes between frames (a group of one frame
    // has none).
    const unsigned long long intervening = end - start - g.frames * (frame_bytes - 1);
    std::fprintf(f,
                 "%s\n      {\n        \"group_id\": %llu,\n        \"hypothesis_only\": true,\n"
                 "        \"start_reason\": \"physical_gap_exceeds_limit\",\n        \"profile\": {\n"
                 "          \"width\": 6144,\n          \"height\": 3456,\n          \"slice_columns\": 4,\n"
                 "          \"slice_rows\": 8,\n          \"slice_height\": 432,\n          \"metadata_header_size\": 2048,\n"
                 "          \"metadata_atom_count\": 12,\n          \"metadata_layout_sha256\": \"%064llu\"\n        },\n"
                 "        \"first_candidate_index\": %llu,\n        \"last_candidate_index\": %llu,\n"
                 "        \"frame_count\": %llu,\n        \"start_offset\": %llu,\n        \"end_offset_exclusive\": %llu,\n"
                 "        \"extent_bytes\": %llu,\n        \"total_validated_frame_bytes\": %llu,\n"
                 "        \"intervening_bytes\": %llu,\n        \"largest_inter_frame_gap_bytes\": %llu,\n"
                 "        \"physical_layout\": \"intervening_bytes_between_validated_frames\",\n"
                 "        \"sensor_frames_per_second\": 25.0\n      }",
                 groups > 1 ? "," : "", static_cast<unsigned long long>(groups),
                 static_cast<unsigned long long>(groups % 7), static_cast<unsigned long long>(g.first),
                 static_cast<unsigned long long>(g.last), static_cast<unsigned long long>(g.frames), start, end,
                 end - start, static_cast<unsigned long long>(g.frames * (frame_bytes - 1)), intervening,
                 std::min(intervening, 1ull));
    // Picked by group number modulo 4: group 1 is allocated, 2 mixed, 3 and 4 available.
    static const char* kinds[] = {"available_for_allocation", "allocated", "mixed", "available_for_allocation"};
    correlations += std::string(groups > 1 ? "," : "") + "\n      {\n        \"group_id\": " + std::to_string(groups) +
                    ",\n        \"clusters_intersected\": 50,\n        \"allocated_clusters\": 0,\n"
                    "        \"available_clusters\": 50,\n        \"classification\": \"" +
                    kinds[groups % 4] + "\"\n      }";
  }
  std::fprintf(f, "\n    ],\n    \"group_count\": %llu\n  },\n", static_cast<unsigned long long>(groups));
  std::fprintf(f,
               "  \"exfat_allocation\": {\n    \"summary\": {\n      \"validated_candidates_correlated\": %llu,\n"
               "      \"allocated_candidates\": 0,\n      \"available_candidates\": %llu,\n      \"mixed_candidates\": 0,\n"
               "      \"outside_cluster_heap_candidates\": 0,\n      \"bitmap_unavailable_candidates\": 0\n    },\n"
               "    \"group_correlations\": [%s\n    ]\n  }\n}\n",
               static_cast<unsigned long long>(validated), static_cast<unsigned long long>(validated),
               correlations.c_str());
  // Closing flushes what is still buffered, so a failure to write that last part is reported as
  // false.
  return std::fclose(f) == 0;
}


}  // namespace bench_support
