// What a rebuilt ProRes recording will hold, frame by frame, decided before anything is written,
// and the summary its rebuild report states.
//
// `plan` takes the frames of the recording's format as the frame scan found them (prores.h),
// puts them in order (by the recording's own index when at least half of the frames found are
// where it says, else in byte order), finds where frames are missing and fills or closes each
// gap, repairs damaged frames slice by slice from the nearest whole frame, and counts what the
// report tells. It reads only the damaged frames and their donors, each once per run of damaged
// frames sharing a donor.
//
// Bounds: a byte-order gap is filled only while the recording's filled frames stay within the
// frame limit (it is closed otherwise), so a huge fill limit never makes the plan allocate more
// samples than the frame limit; own-index gaps are bounded by the index, which lists at most
// `kMaxIndexedSamples` samples.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/json_record.h"
#include "common/result.h"
#include "engine/output/rebuild_report.h"
#include "engine/quicktime/prores.h"
#include "engine/quicktime/prores_rebuild.h"
#include "engine/sources/read_at.h"

namespace prores_rebuild {

// Why a ProRes rebuild wrote nothing; each becomes the outcome of its name.
enum class NothingToRebuild : uint8_t { no_frames, no_whole_frame, whole };
inline constexpr auto kNothingToRebuild = json::enum_table<NothingToRebuild>({
    {NothingToRebuild::no_frames, "no_frames", "NoFrames"},
    {NothingToRebuild::no_whole_frame, "no_whole_frame", "NoWholeFrame"},
    {NothingToRebuild::whole, "whole", "Whole"},
});
constexpr auto json_form(json::tag<NothingToRebuild>) { return kNothingToRebuild; }
// "no ProRes frame was found", "no frame of the recording is whole: there is nothing to rebuild
// it from", "every frame of the recording is whole".
std::string_view message(NothingToRebuild reason);

enum class RebuildOutcome : uint8_t { rebuilt, no_frames, no_whole_frame, whole };
inline constexpr auto kRebuildOutcomes = json::enum_table<RebuildOutcome>({
    {RebuildOutcome::rebuilt, "rebuilt", "Rebuilt"},
    {RebuildOutcome::no_frames, "no_frames", "NoFrames"},
    {RebuildOutcome::no_whole_frame, "no_whole_frame", "NoWholeFrame"},
    {RebuildOutcome::whole, "whole", "Whole"},
});
constexpr auto json_form(json::tag<RebuildOutcome>) { return kRebuildOutcomes; }
RebuildOutcome outcome_of(NothingToRebuild reason);

// A rebuild's failure: a reason why nothing is written, or an ordinary error chain.
struct Failure {
  std::optional<NothingToRebuild> reason;
  common::Error error;

  Failure(common::Error e) : error(std::move(e)) {}  // NOLINT: implicit by design
  Failure(NothingToRebuild r) : reason(r), error(std::string(message(r))) {}  // NOLINT
};

// Where a frame rate came from.
enum class FrameRateBasis : uint8_t { stated, own_index, frame_header, reference, own_header, sound, assumed };
inline constexpr auto kFrameRateBases = json::enum_table<FrameRateBasis>({
    {FrameRateBasis::stated, "stated", "Stated"},
    {FrameRateBasis::own_index, "own_index", "OwnIndex"},
    {FrameRateBasis::frame_header, "frame_header", "FrameHeader"},
    {FrameRateBasis::reference, "reference", "Reference"},
    {FrameRateBasis::own_header, "own_header", "OwnHeader"},
    {FrameRateBasis::sound, "sound", "Sound"},
    {FrameRateBasis::assumed, "assumed", "Assumed"},
});
constexpr auto json_form(json::tag<FrameRateBasis>) { return kFrameRateBases; }

// Where the rebuilt file's picture description came from.
enum class DescriptionBasis : uint8_t { own_index, reference, frame_header };
inline constexpr auto kDescriptionBases = json::enum_table<DescriptionBasis>({
    {DescriptionBasis::own_index, "own_index", "OwnIndex"},
    {DescriptionBasis::reference, "reference", "Reference"},
    {DescriptionBasis::frame_header, "frame_header", "FrameHeader"},
});
constexpr auto json_form(json::tag<DescriptionBasis>) { return kDescriptionBases; }

struct Rate {
  uint32_t numerator = 0;
  uint32_t denominator = 0;
  friend bool operator==(const Rate&, const Rate&) = default;
};

// --- Reading frames for the plan.

struct ReadFrame {
  Bytes bytes;  // min(frame size, end - offset) bytes
  prores::FrameState state;
};

// Reads found frames again, assessed with the recording's format.
struct FrameReader {
  const source::ReadAt* source = nullptr;
  uint64_t end = 0;  // of the stretch
  prores::FrameFormat format;

  // Fails with "reading the frame at 0x{offset}" over a read failure, or "the frame at
  // 0x{offset} changed: {why}" when the bytes no longer assess.
  common::Result<ReadFrame> read(const prores::ScanEntry& entry) const;
};

// --- The plan.

struct Repair {
  uint64_t output_frame = 0;
  uint64_t source_offset = 0;
  uint64_t donor_source_offset = 0;
  uint64_t replaced_slices = 0;  // over all pictures
  uint64_t slice_count = 0;      // over all pictures
  std::vector<std::vector<std::array<uint64_t, 2>>> replaced;  // per picture, [first, end) ranges
};
template <int N = 0>
constexpr auto json_record(json::tag<Repair>) {
  using R = json::declared<Repair, N>;
  return json::record<R>("ProresRepair", json::required("output_frame", &R::output_frame),
                         json::required("source_offset", &R::source_offset),
                         json::required("donor_source_offset", &R::donor_source_offset),
                         json::required("replaced_slices", &R::replaced_slices),
                         json::required("slice_count", &R::slice_count), json::required("replaced", &R::replaced));
}

struct Gap {
  uint64_t after_output_frame = 0;  // 0 when no output frame comes before it
  uint64_t source_start = 0;
  uint64_t source_end = 0;
  uint64_t estimated_missing_frames = 0;
  bool filled = false;
};
template <int N = 0>
constexpr auto json_record(json::tag<Gap>) {
  using R = json::declared<Gap, N>;
  return json::record<R>("ProresGap", json::required("after_output_frame", &R::after_output_frame),
                         json::required("source_start", &R::source_start),
                         json::required("source_end", &R::source_end),
                         json::required("estimated_missing_frames", &R::estimated_missing_frames),
                         json::required("filled", &R::filled));
}

struct FrameCounts {
  uint64_t found = 0;
  uint64_t recorded = 0;
  uint64_t repaired = 0;
  uint64_t repaired_slices = 0;
  uint64_t beyond_repair = 0;
  uint64_t missing_filled = 0;
  uint64_t missing_not_filled = 0;
  uint64_t other_formats = 0;
  uint64_t outside_index = 0;
  uint64_t rejected_markers = 0;
};
template <int N = 0>
constexpr auto json_record(json::tag<FrameCounts>) {
  using R = json::declared<FrameCounts, N>;
  return json::record<R>("ProresFrameCounts", json::required("found", &R::found),
                         json::required("recorded", &R::recorded), json::required("repaired", &R::repaired),
                         json::required("repaired_slices", &R::repaired_slices),
                         json::required("beyond_repair", &R::beyond_repair),
                         json::required("missing_filled", &R::missing_filled),
                         json::required("missing_not_filled", &R::missing_not_filled),
                         json::required("other_formats", &R::other_formats),
                         json::required("outside_index", &R::outside_index),
                         json::required("rejected_markers", &R::rejected_markers));
}

struct PlanOptions {
  uint64_t start = 0;  // of the stretch
  uint64_t end = 0;
  uint64_t max_fill_frames = 1500;
  uint64_t max_frames = 1'000'000;
};

struct Plan {
  std::vector<PlannedSample> samples;  // in output order
  prores::FrameFormat format;
  std::vector<Repair> repairs;
  std::vector<Gap> gaps;
  // The own index's frame offsets as source offsets, one per sample, when the order came from
  // that index and it lists exactly as many offsets as there are samples; else empty.
  std::vector<uint64_t> sample_positions;
  std::vector<DamagedRange> lost;  // the stretches the recording lost
  FrameCounts counts;
  uint64_t bytes_between_frames = 0;
  std::optional<Rate> header_rate;  // from the frame rate codes
  uint64_t mean_whole_frame_bytes = 0;
  bool byte_order = false;
};

// The rate a frame rate code stands for (codes 1 to 11), else nothing.
std::optional<Rate> rate_of_code(uint8_t code);

// Plans the recording from `frames` (the scan entries of its format, in source order).
// `indexed_offsets` are frame offsets relative to the stretch's start in the order the
// recording's own index (or its MXF packets) lists them; empty when there is none. Fails with
// NoFrames or NoWholeFrame, or with the frame reader's failures.
common::Result<Plan, Failure> plan(const source::ReadAt& source, const PlanOptions& options,
                                   std::span<const prores::ScanEntry> frames, const prores::FrameFormat& format,
                                   std::span<const uint64_t> indexed_offsets, uint64_t other_formats,
                                   uint64_t rejected_markers);

// The sample offsets of a picture track as its own tables list them; nothing when
// `indexed_samples` gives nothing.
std::optional<std::vector<uint64_t>> indexed_frame_offsets(const source::ReadAt& source,
                                                           std::span<const container::Atom> stbl_children);

// --- The report's summary.

struct ReportedRate {
  uint32_t numerator = 0;
  uint32_t denominator = 0;
  FrameRateBasis basis = FrameRateBasis::assumed;
};
template <int N = 0>
constexpr auto json_record(json::tag<ReportedRate>) {
  using R = json::declared<ReportedRate, N>;
  return json::record<R>("ProresFrameRate", json::required("numerator", &R::numerator),
                         json::required("denominator", &R::denominator), json::required("basis", &R::basis));
}

struct RebuildSummary {
  json::Value format;  // the recording's FrameFormat in its document form
  std::string profile;
  std::optional<std::string> profile_basis;
  DescriptionBasis description_basis = DescriptionBasis::frame_header;
  OrderBasis order_basis = OrderBasis::byte_order;
  ReportedRate frame_rate;
  FrameTiming frame_timing = FrameTiming::constant;
  FrameCounts frames;
  uint64_t bytes_between_frames = 0;
  std::vector<Repair> repairs;
  std::vector<Gap> gaps;
  rebuild_report::Output output;
  std::vector<OtherTrack> other_tracks;
  std::optional<std::string> starts_at_timecode;
  std::vector<std::string> limitations;
};
template <int N = 0>
constexpr auto json_record(json::tag<RebuildSummary>) {
  using R = json::declared<RebuildSummary, N>;
  return json::record<R>(
      "ProresRebuildSummary", json::required("format", &R::format), json::required("profile", &R::profile),
      json::optional("profile_basis", &R::profile_basis),
      json::required("description_basis", &R::description_basis), json::required("order_basis", &R::order_basis),
      json::required("frame_rate", &R::frame_rate), json::required("frame_timing", &R::frame_timing),
      json::required("frames", &R::frames), json::required("bytes_between_frames", &R::bytes_between_frames),
      json::required("repairs", &R::repairs), json::required("gaps", &R::gaps), json::required("output", &R::output),
      json::required("other_tracks", &R::other_tracks),
      json::optional("starts_at_timecode", &R::starts_at_timecode), json::required("limitations", &R::limitations));
}
using RebuildReport = rebuild_report::Report<RebuildOutcome, RebuildSummary>;

// The command's own text lines ("Recording:", "Frames:", "Missing:", "Left behind:"); the
// profile's display name is given apart, as the summary holds its document name.
std::string summary_lines(const RebuildSummary& summary);

}  // namespace prores_rebuild
