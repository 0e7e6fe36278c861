/*
 * Reads a saved scan checkpoint, reduces either of its two forms to a view of one pattern, and
 * tests that view against a source. Both entry points open and parse the file, call into_marker,
 * then validate_checkpoint, and then apply their own rules on completeness, because
 * validate_checkpoint does not look at those. load_completed_marker_checkpoint_with_policy returns
 * the markers, while validate_completed_rebinding returns only a status. The anchor digest ties a
 * checkpoint to the content of its source without hashing all of it.
 */
#include "engine/scan/checkpoint.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <array>

#include "common/sha256.h"
#include "engine/scan/combined_checkpoint.h"
#include "engine/sources/file_bytes.h"
#include "engine/sources/streamed_document.h"
#include "engine/sources/verified_reads.h"

namespace checkpoint {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;

namespace {

constexpr const char* kMixedForms = "checkpoint mixes marker and combined scan formats";
constexpr const char* kCombinedInconsistent =
    "combined checkpoint pattern or hash state is inconsistent";
constexpr const char* kMismatch =
    "checkpoint does not match the immutable source or current scan options";
constexpr const char* kNotCompletedJson = "checkpoint is not valid completed-scan JSON";

// Used for a checkpoint that contradicts itself or lacks a member; one that is well formed but
// does not fit the source or the request is reported as invalid_input.
Error invalid(const char* message) { return Error(message, ErrorKind::invalid_data); }

// Accepts whole bytes written as hex digits in either letter case: "0a" passes, while "0", "0g"
// and the empty text fail.
bool valid_pattern_text(const std::string& text) {
  if (text.empty() || text.size() % 2 != 0) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  });
}

// Equal neighbours fail, so a list that passes holds no duplicates. Lists of no or one value pass.
bool strictly_increasing(const std::vector<uint64_t>& values) {
  for (size_t i = 1; i < values.size(); ++i)
    if (values[i] <= values[i - 1]) return false;
  return true;
}

// A marker takes four bytes, all of which must lie in the source: with a length of 100, offset 96
// is the last one with room. The upper limit is tested before `m + 4` is formed.
bool markers_inside(const std::vector<uint64_t>& markers, uint64_t length) {
  for (uint64_t m : markers)
    if (m > kLargestMarkerOffset || m + 4 > length) return false;
  return true;
}

// Opens and parses the checkpoint. Failures of the open are the system error alone; failures
// of reading and parsing are the parser's (or reader's) message alone, for callers to wrap.
struct ReadCheckpoint {
  std::string sha256;  // of the bytes that were parsed
  CompletedCheckpointInput input;
};

// The checkpoint is reached through links, as its path names it, and must be a regular file
// within the ceiling of every checkpoint reader.
Result<source::OpenDocument> open_checkpoint(const std::string& path) {
  return source::open_document(
      path, {.role = "checkpoint", .maximum_bytes = source::kMaxScanEvidenceBytes, .follow_final_link = true});
}

// Read as a stream through a small buffer: a completed checkpoint holds every hit of the scan.
Result<ReadCheckpoint> parse_checkpoint(const source::OpenDocument& file) {
  ReadCheckpoint out;
  // An object is read from the stream straight into the input record, without a JSON value of the
  // whole document in between. Looking at the type first decides the route.
  TRY(source::read_streamed_document(
      file.fd.get(), static_cast<uint64_t>(file.status.st_size), combined_scan::kCheckpointReadBufferBytes,
      [&](json::StreamReader& in) -> Status {
        // The array form is measured before its values are read (see below), so it is taken
        // whole; only the object form is what scans write.
        if (TRY(in.peek_type()) == json::Type::array) {
          const json::Value whole = TRY(in.read_value());
          out.input = TRY(completed_checkpoint_input_from_json(whole));
          return common::ok();
        }
        return json::read(in, out.input);
      },
      &out.sha256));
  return out;
}

}  // namespace

// Hashes the length, the first window and the last window, in that order; bytes between the
// windows do not enter the digest. In a source shorter than two windows they overlap, and in one
// no longer than a single window both reads cover all of it. Changing the order, the window or the
// width of the length changes the digest, and saved anchors would stop matching.
Result<std::string> source_anchor_sha256(const source::ReadAt& source) {
  const uint64_t length = source.len();
  const uint64_t window = std::min(length, kAnchorWindowBytes);
  std::array<uint8_t, 8> length_be{};
  // Stores the highest byte first, whatever the machine's byte order: a length of 258 becomes six
  // zero bytes, then 1 and 2.
  for (int i = 0; i < 8; ++i) length_be[i] = static_cast<uint8_t>(length >> (56 - 8 * i));
  std::vector<uint8_t> bytes(static_cast<size_t>(window));
  common::Sha256 hash;
  hash.update(length_be.data(), length_be.size());
  TRY(source.read_exact_at(0, bytes));
  hash.update(bytes.data(), bytes.size());
  // The window is never larger than the length, so the subtraction cannot wrap. The buffer is
  // reused, which is why the first window is hashed before this read.
  TRY(source.read_exact_at(length - window, bytes));
  hash.update(bytes.data(), bytes.size());
  return common::to_hex(hash.finish());
}

std::string encode_hex() { return json::hex("bmdf"); }

Result<CompletedCheckpointInput> completed_checkpoint_input_from_json(const json::Value& value) {
  // The array form holds every member and is measured before its values are read, so that a
  // short array is refused as the record it fails to be rather than by its first value.
  static constexpr auto kRecord = json::declaration<CompletedCheckpointInput>();
  // as_array yields null for any other JSON type, which then goes directly to the record reader.
  if (const json::Array* members = value.as_array(); members && members->size() != kRecord.size)
    return json::invalid_length(members->size(), json::struct_with_elements(kRecord.name, kRecord.size),
                                value.end_position);
  return json::from_json<CompletedCheckpointInput>(value);
}

// Moves the strings and lists out of the input, so the input must not be used afterwards. The
// presence of pattern_hex selects the single-pattern form, and members of the other form are then
// refused instead of ignored. In that form requested_pattern is not consulted; comparing the
// pattern is left to validate_checkpoint.
Result<MarkerCheckpoint> CompletedCheckpointInput::into_marker(
    std::string_view requested_pattern) && {
  MarkerCheckpoint view;
  if (pattern_hex) {
    if (patterns_hex || pattern_hits || pattern_hit_limit_reached || maximum_hits_per_pattern ||
        hash_state)
      return invalid(kMixedForms);
    // Each member is tested separately so that the error names the missing one, and before the
    // dereferences below, which need all of them present.
    if (!maximum_hits) return invalid("marker limit missing");
    if (!markers) return invalid("checkpoint markers missing");
    if (!hit_limit_reached) return invalid("marker limit state missing");
    view.pattern_hex = std::move(*pattern_hex);
    view.maximum_hits = *maximum_hits;
    view.markers = std::move(*markers);
    view.hit_limit_reached = *hit_limit_reached;
  } else {
    if (maximum_hits || markers || hit_limit_reached) return invalid(kMixedForms);
    if (!patterns_hex) return invalid("checkpoint patterns missing");
    if (!pattern_hits) return invalid("checkpoint pattern hits missing");
    if (!pattern_hit_limit_reached) return invalid("checkpoint pattern limits missing");
    if (!maximum_hits_per_pattern) return invalid("checkpoint marker limit missing");
    // The three lists are parallel: one index selects a pattern, its hits and its limit flag, so
    // their sizes must agree before any indexing.
    if (patterns_hex->size() != pattern_hits->size() ||
        patterns_hex->size() != pattern_hit_limit_reached->size())
      return invalid(kCombinedInconsistent);
    if (!hash_state) return invalid("combined checkpoint hash state missing");
    // The saved hash must have taken in exactly the bytes already scanned: if next_offset is 4096,
    // its total length must be 4096 too.
    if (hash_state->total_length_bytes != next_offset) return invalid(kCombinedInconsistent);
    // Looks for each text among the ones before it. A repeated pattern would make the lookup below
    // ambiguous, as two hit lists would answer to one text.
    for (size_t i = 0; i < patterns_hex->size(); ++i) {
      const std::string& text = (*patterns_hex)[i];
      if (!valid_pattern_text(text) ||
          std::find(patterns_hex->begin(), patterns_hex->begin() + i, text) !=
              patterns_hex->begin() + i)
        return invalid(kCombinedInconsistent);
    }
    // An empty pattern list passes the loop above and ends here, as an absent pattern.
    auto found = std::find(patterns_hex->begin(), patterns_hex->end(), requested_pattern);
    if (found == patterns_hex->end())
      return invalid("requested marker pattern is absent from combined checkpoint");
    const size_t index = static_cast<size_t>(found - patterns_hex->begin());
    view.pattern_hex = std::move(*found);
    view.markers = std::move((*pattern_hits)[index]);
    view.hit_limit_reached = (*pattern_hit_limit_reached)[index];
    view.maximum_hits = *maximum_hits_per_pattern;
    // The other patterns' hit lists are not needed past this point.
    pattern_hits.reset();
  }
  // Applies to both forms. A list exactly as long as the limit is allowed: with a limit of 3,
  // three markers pass and four fail.
  if (view.maximum_hits == 0 || view.markers.size() > view.maximum_hits || chunk_size_bytes == 0)
    return invalid("checkpoint marker count or scan options are invalid");
  view.schema_version = schema_version;
  view.source_path = std::move(source_path);
  view.source_size_bytes = source_size_bytes;
  view.source_anchor_sha256 = std::move(source_anchor_sha256);
  view.chunk_size_bytes = chunk_size_bytes;
  view.next_offset = next_offset;
  view.completed = completed;
  return view;
}

// The path is compared first because it has its own message; the other differences share one. The
// completed flag, the hit-limit flag and the upper bound of the markers are not examined here, so
// a caller that relies on them has to test them itself.
Status validate_checkpoint(const MarkerCheckpoint& view, std::string_view source_path,
                           uint64_t source_size_bytes, std::string_view anchor_sha256,
                           std::string_view pattern_hex, uint64_t chunk_size_bytes,
                           uint64_t maximum_hits) {
  if (view.source_path != source_path)
    return Error(
        "checkpoint source path does not match the current source path; saved evidence was "
        "retained",
        ErrorKind::invalid_input);
  const bool matches = view.schema_version == 1 && view.source_size_bytes == source_size_bytes &&
                       view.source_anchor_sha256 == anchor_sha256 &&
                       view.pattern_hex == pattern_hex &&
                       view.chunk_size_bytes == chunk_size_bytes &&
                       view.maximum_hits == maximum_hits &&
                       view.next_offset <= source_size_bytes && strictly_increasing(view.markers);
  if (!matches) return Error(kMismatch, ErrorKind::invalid_input);
  return common::ok();
}

// The path must exist, since realpath resolves it on the file system. The text is copied into
// `out` before the allocated buffer is freed.
Result<std::string> canonical_path_text(const std::string& path) {
  char* canonical = ::realpath(path.c_str(), nullptr);
  if (!canonical) return Error::from_errno(errno);
  std::string out = json::lossy_utf8(canonical);
  ::free(canonical);
  return out;
}

// Works in two modes. Without verified reads, the path and anchor are worked out from the source;
// with them, the checkpoint must be the one the block evidence was taken from. allow_partial needs
// that evidence and waives only the refusal of a reached marker limit: the scan must still have
// run to the end of the source.
Result<CompletedMarkerCheckpoint> load_completed_marker_checkpoint_with_policy(
    const source::FileSource& source, const std::string& checkpoint_path, bool allow_partial) {
  const source::VerifiedReads* evidence = source.verified_reads();
  if (allow_partial && !evidence)
    return Error("partial checkpoint extraction requires verified scan blocks",
                 ErrorKind::invalid_input);

  source::OpenDocument file = TRY(open_checkpoint(checkpoint_path));
  // The result is kept instead of unwrapped at once so that a parse failure gains the context
  // message, while a failure to open is returned as it is.
  Result<ReadCheckpoint> read = parse_checkpoint(file);
  file.fd.reset();
  if (!read.ok()) return std::move(read).error().context(kNotCompletedJson);
  const std::string checkpoint_sha256 = std::move(read->sha256);
  MarkerCheckpoint view = TRY(std::move(read->input).into_marker(kBmdfPatternHex));

  std::string current_path;
  std::string anchor;
  if (!evidence) {
    current_path = TRY(canonical_path_text(source.path()));
    anchor = TRY(source_anchor_sha256(source));
  } else {
    // The digest is taken over the very bytes that were parsed, so that what is trusted is
    // exactly the evidence the verified reads came from, even if the file is replaced
    // meanwhile. The source is not read: every later read is compared with the block
    // evidence anyway.
    if (checkpoint_sha256 != evidence->checkpoint_sha256 ||
        view.source_path != evidence->blocks.source_path)
      return Error("verified-read checkpoint binding changed", ErrorKind::invalid_input);
    // Both values now equal the view's own, so the path and anchor comparisons in
    // validate_checkpoint hold by construction. It still tests the schema, source size, pattern,
    // scan position and marker order.
    current_path = evidence->blocks.source_path;
    anchor = view.source_anchor_sha256;
  }

  // Chunk size and hit limit are passed from the view itself, so a checkpoint made with other
  // values for them is accepted.
  TRY(validate_checkpoint(view, current_path, source.len(), anchor, kBmdfPatternHex,
                          view.chunk_size_bytes, view.maximum_hits));
  // Both conditions are needed: validate_checkpoint accepts any position up to the source length,
  // so a scan that stopped at 900 of 1000 bytes gets this far.
  if (!view.completed || view.next_offset != source.len())
    return Error("checkpoint is not a completed full-source marker scan", ErrorKind::invalid_input);
  if (view.hit_limit_reached && !allow_partial)
    return Error("checkpoint reached its marker limit and cannot support complete post-analysis",
                 ErrorKind::invalid_input);
  // validate_checkpoint has confirmed only the order of the markers, not that they fit in the
  // source.
  if (!markers_inside(view.markers, source.len()))
    return Error("checkpoint contains a marker outside source bounds", ErrorKind::invalid_data);

  CompletedMarkerCheckpoint out;
  out.checkpoint_path = TRY(canonical_path_text(checkpoint_path));
  out.source_path = std::move(view.source_path);
  out.source_anchor_sha256 = std::move(view.source_anchor_sha256);
  out.pattern_hex = std::move(view.pattern_hex);
  // The count must be taken before the next statement moves the list away.
  out.marker_count = view.markers.size();
  out.markers = std::move(view.markers);
  out.source_size_bytes = view.source_size_bytes;
  out.chunk_size_bytes = view.chunk_size_bytes;
  out.maximum_hits = view.maximum_hits;
  out.checkpoint_schema_version = view.schema_version;
  out.completed = view.completed;
  out.hit_limit_reached = view.hit_limit_reached;
  return out;
}

// Unlike the loader, this compares the saved path with one given by the caller, so `source` may be
// reached under another path. The anchor is always computed from the source's bytes, and a reached
// marker limit is always refused.
Status validate_completed_rebinding(const source::ReadAt& source,
                                    const std::string& checkpoint_path,
                                    std::string_view expected_source_path) {
  source::OpenDocument file = TRY(open_checkpoint(checkpoint_path));
  ReadCheckpoint read = TRY(parse_checkpoint(file));
  file.fd.reset();
  MarkerCheckpoint view = TRY(std::move(read.input).into_marker(kBmdfPatternHex));
  const std::string anchor = TRY(source_anchor_sha256(source));
  TRY(validate_checkpoint(view, expected_source_path, source.len(), anchor, kBmdfPatternHex,
                          view.chunk_size_bytes, view.maximum_hits));
  // The position and limit flag are tested along with the markers' bounds, and all four failures
  // share one message.
  if (!view.completed || view.next_offset != source.len() || view.hit_limit_reached ||
      !markers_inside(view.markers, source.len()))
    return Error("only complete, non-limited, source-bound checkpoints may be rebound",
                 ErrorKind::invalid_input);
  return common::ok();
}

}  // namespace checkpoint

JSON_RECORD_INSTANTIATE(checkpoint::CompletedCheckpointInput)
