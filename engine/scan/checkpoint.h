// Binding scan evidence to its source, and loading a finished scan's checkpoint for the work
// that follows the scan (group extraction, evidence rebinding).
//
// The source anchor is a cheap digest that ties every checkpoint to its source: the SHA-256 of
// the source length (8 bytes, big-endian), the first min(length, 64 KiB) bytes and the last
// min(length, 64 KiB) bytes, with no separator. It reads at most two 64 KiB windows whatever
// the size of the source.
//
// Two forms of checkpoint are read: the combined form of the single-pass scan (several
// patterns, one hit list each) and the older single-pattern marker form. Both reduce to one
// marker view of the "bmdf" pattern. Nothing here writes; a refused checkpoint stays as it was,
// available as evidence. Single-threaded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/json_record.h"
#include "common/result.h"
#include "engine/sources/read_at.h"
#include "engine/sources/resumable_sha256.h"
#include "engine/sources/source.h"

namespace checkpoint {

// The pattern every load asks for: "bmdf" in hexadecimal.
inline constexpr std::string_view kBmdfPatternHex = "626d6466";
// Bytes of each end of the source that the anchor covers.
inline constexpr uint64_t kAnchorWindowBytes = 65'536;
// A four-byte marker at m lies inside a source when m + 4 <= length; offsets above this would
// overflow that sum.
inline constexpr uint64_t kLargestMarkerOffset = 18'446'744'073'709'551'611ULL;

// The source anchor, 64 lower-case hexadecimal digits, or the source's read error unchanged.
common::Result<std::string> source_anchor_sha256(const source::ReadAt& source);

// "626d6466".
std::string encode_hex();

// A checkpoint reduced to one pattern's markers.
struct MarkerCheckpoint {
  uint32_t schema_version = 0;
  std::string source_path;
  uint64_t source_size_bytes = 0;
  std::string source_anchor_sha256;
  std::string pattern_hex;
  uint64_t chunk_size_bytes = 0;
  uint64_t maximum_hits = 0;
  std::vector<uint64_t> markers;
  bool hit_limit_reached = false;
  uint64_t next_offset = 0;
  bool completed = false;
};

// The checkpoint as read: the keys of both forms. Null for an optional key means absent.
struct CompletedCheckpointInput {
  uint32_t schema_version = 0;
  std::string source_path;
  uint64_t source_size_bytes = 0;
  std::string source_anchor_sha256;
  uint64_t chunk_size_bytes = 0;
  uint64_t next_offset = 0;
  bool completed = false;
  // The marker form.
  std::optional<std::string> pattern_hex;
  std::optional<uint64_t> maximum_hits;
  std::optional<std::vector<uint64_t>> markers;
  std::optional<bool> hit_limit_reached;
  // The combined form.
  std::optional<std::vector<std::string>> patterns_hex;
  std::optional<uint64_t> maximum_hits_per_pattern;
  std::optional<std::vector<std::vector<uint64_t>>> pattern_hits;
  std::optional<std::vector<bool>> pattern_hit_limit_reached;
  std::optional<resumable_sha256::CompletedHashLength> hash_state;

  // The marker view for `requested_pattern`; the form is chosen by "pattern_hex". Consumes
  // the input.
  common::Result<MarkerCheckpoint> into_marker(std::string_view requested_pattern) &&;

  friend bool operator==(const CompletedCheckpointInput&, const CompletedCheckpointInput&) = default;
};

// Read only: the seven required keys, the optional keys of both forms, a key given twice
// refused, other keys ignored.
template <int N = 0>
constexpr auto json_record(json::tag<CompletedCheckpointInput>) {
  using R = json::declared<CompletedCheckpointInput, N>;
  return json::record<R>("CompletedCheckpointInput", json::required("schema_version", &R::schema_version),
                         json::required("source_path", &R::source_path),
                         json::required("source_size_bytes", &R::source_size_bytes),
                         json::required("source_anchor_sha256", &R::source_anchor_sha256),
                         json::required("chunk_size_bytes", &R::chunk_size_bytes),
                         json::required("next_offset", &R::next_offset),
                         json::required("completed", &R::completed),
                         json::optional("pattern_hex", &R::pattern_hex),
                         json::optional("maximum_hits", &R::maximum_hits),
                         json::optional("markers", &R::markers),
                         json::optional("hit_limit_reached", &R::hit_limit_reached),
                         json::optional("patterns_hex", &R::patterns_hex),
                         json::optional("maximum_hits_per_pattern", &R::maximum_hits_per_pattern),
                         json::optional("pattern_hits", &R::pattern_hits),
                         json::optional("pattern_hit_limit_reached", &R::pattern_hit_limit_reached),
                         json::optional("hash_state", &R::hash_state));
}

common::Result<CompletedCheckpointInput> completed_checkpoint_input_from_json(
    const json::Value& value);

// Whether the view belongs to the current source and options.
common::Status validate_checkpoint(const MarkerCheckpoint& view, std::string_view source_path,
                                   uint64_t source_size_bytes, std::string_view anchor_sha256,
                                   std::string_view pattern_hex, uint64_t chunk_size_bytes,
                                   uint64_t maximum_hits);

// A completed checkpoint, bound to its source, reduced to the "bmdf" markers. The caller owns
// it.
struct CompletedMarkerCheckpoint {
  std::string checkpoint_path;  // canonical, every link resolved, lossy UTF-8
  std::string source_path;
  std::string source_anchor_sha256;
  std::string pattern_hex;
  std::vector<uint64_t> markers;  // strictly increasing
  uint64_t marker_count = 0;
  uint64_t source_size_bytes = 0;
  uint64_t chunk_size_bytes = 0;
  uint64_t maximum_hits = 0;
  uint32_t checkpoint_schema_version = 0;
  bool completed = true;
  bool hit_limit_reached = false;  // true only under the partial policy

  friend bool operator==(const CompletedMarkerCheckpoint&, const CompletedMarkerCheckpoint&) = default;
};

// Loads a completed checkpoint for later work on `source`. `allow_partial` also accepts a
// checkpoint that reached its marker limit, but only on a source with verified scan blocks
// attached; with verified blocks the checkpoint must be the one the evidence came from.
common::Result<CompletedMarkerCheckpoint> load_completed_marker_checkpoint_with_policy(
    const source::FileSource& source, const std::string& checkpoint_path, bool allow_partial);

// Checks, before evidence is rebound to a reconnected disk, that the checkpoint is complete,
// not limited and bound to `source` as recorded under `expected_source_path`.
common::Status validate_completed_rebinding(const source::ReadAt& source,
                                            const std::string& checkpoint_path,
                                            std::string_view expected_source_path);

// The canonical absolute path of `path` as text (bytes that are not UTF-8 become U+FFFD), or
// the system error.
common::Result<std::string> canonical_path_text(const std::string& path);

}  // namespace checkpoint

JSON_RECORD_EXTERN(checkpoint::CompletedCheckpointInput)
