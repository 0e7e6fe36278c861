// The container check of a QuickTime-family file (MOV, MP4, M4V, 3GP, CRM, NEV, BRAW, HEIF and
// the like) where it lies: the atom tree, zero padding after the last atom, whether the index
// (moov) and the media (mdat) are there and whole, the sample tables, and how much of the media
// the index covers. It decodes nothing and never fails: what it cannot read becomes an issue.
//
// The catalog runs it on a metered view of a catalogued file inside the source, the check of
// extracted copies on the written file. Reads go only through the view it is given: the atom
// headers, the sample tables and at most 64 MiB of trailing bytes in 1 MiB pieces.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sources/read_at.h"

namespace file_catalog {

// The bounds of one check.
inline constexpr uint64_t kQuickTimeMaxDepth = 12;
inline constexpr uint64_t kQuickTimeMaxAtoms = 100'000;
inline constexpr uint64_t kQuickTimeMaxSamples = 4'000'000;
// Zero padding is looked for only in this many bytes before the end, read this much at a time.
inline constexpr uint64_t kMaxTrailingZeroBytes = 67'108'864;
inline constexpr uint64_t kTrailingZeroPiece = 1'048'576;
// Unindexed BRAW media counts only from this many bytes on (or one frame, when larger).
inline constexpr uint64_t kUnindexedMediaThreshold = 65'536;
// Durations are capped at 30 days of milliseconds.
inline constexpr uint64_t kMaxDurationMs = 2'592'000'000;

// The issues, each a fixed text, in the order the check can find them.
inline constexpr std::string_view kContainerUnparsed = "container_unparsed";
inline constexpr std::string_view kContainerTruncated = "container_truncated";
inline constexpr std::string_view kMediaDataMissing = "media_data_missing";
inline constexpr std::string_view kIndexMissing = "index_missing";
inline constexpr std::string_view kContainerStructureIssues = "container_structure_issues";
inline constexpr std::string_view kContainerIncompleteIssue = "container_incomplete";
inline constexpr std::string_view kNoIndexedVideoSamples = "no_indexed_video_samples";
inline constexpr std::string_view kSamplesOutsideFile = "samples_outside_file";
inline constexpr std::string_view kSamplesOutsideMediaData = "samples_outside_media_data";
inline constexpr std::string_view kMediaPartiallyIndexed = "media_partially_indexed";

// The notes, which say what the check saw without counting as a failure.
inline constexpr std::string_view kTrailingZeroPadding = "trailing_zero_padding";
inline constexpr std::string_view kSampleTablesNotInspected = "sample_tables_not_inspected";
inline constexpr std::string_view kSampleTableIssues = "sample_table_issues";
inline constexpr std::string_view kNoMediaTracks = "no_media_tracks";
inline constexpr std::string_view kAuxiliarySamplesOutsideMediaData = "auxiliary_samples_outside_media_data";

struct QuickTimeCheck {
  // The sum of the video tracks' declared sample counts, when every video track declares one.
  std::optional<uint64_t> indexed_video_samples;
  // Media bytes after the end of the indexed media; only for files with a BRAW video track.
  std::optional<uint64_t> unindexed_media_bytes;
  // The longest video track, in milliseconds (capped at 30 days).
  std::optional<uint64_t> video_duration_ms;
  std::vector<std::string> top_level_atoms;  // printable types of the atoms taken into account
  std::vector<std::string> issues;           // in the order found
  std::vector<std::string> notes;
  uint64_t structure_issue_count = 0;  // parser issues before the zero padding
  uint64_t trailing_zero_bytes = 0;
  bool parsed = false;
  bool complete = false;
  bool sample_tables_inspected = false;

  friend bool operator==(const QuickTimeCheck&, const QuickTimeCheck&) = default;
};

// Judges the file `view` holds from its offset 0 to its length.
QuickTimeCheck check_quicktime(const source::ReadAt& view);

// The same check for a pass over many files: it keeps its buffers from one file to the next
// and reads a sound index without building the parsers' trees, so a whole recording costs
// little more than reading its index. Not for use by two threads at once.
class QuickTimeChecker {
 public:
  QuickTimeChecker();
  ~QuickTimeChecker();
  QuickTimeChecker(const QuickTimeChecker&) = delete;
  QuickTimeChecker& operator=(const QuickTimeChecker&) = delete;

  // Fills `check` (whatever it held before) with the verdict on `view`.
  void check(const source::ReadAt& view, QuickTimeCheck& check);

 private:
  friend QuickTimeCheck check_quicktime_with_parsers(const source::ReadAt& view);
  struct State;
  std::unique_ptr<State> state_;
};

// The check made on the atom parser's tree and the sample-table parser's report for every
// file, sound or not: what the lean reading of a sound index must agree with.
QuickTimeCheck check_quicktime_with_parsers(const source::ReadAt& view);

// Whether `extension` (lower case) names a QuickTime-family file whose copies get this check.
bool quicktime_family_extension(std::string_view extension);

// ceil(value) milliseconds of a duration in seconds, capped at 30 days; nothing for a duration
// that is not a positive finite number.
std::optional<uint64_t> duration_ms_of_seconds(double seconds);
// count x 1000 x per_unit / divisor milliseconds, rounded up when `round_up`, else down,
// capped at 30 days without overflowing for any count; nothing when the divisor is 0 (a
// damaged frame rate or timescale).
std::optional<uint64_t> duration_ms(uint64_t count, uint64_t per_unit, uint64_t divisor, bool round_up);

}  // namespace file_catalog
