// The Canon Cinema RAW Light (CRM) rebuild, and what the camera-RAW rebuilds (CRM, NEV, R3D)
// share with it: the outcome and header-basis enumerations, the summary records of their
// reports, and the byte builders of the boxes and blocks they write.
//
// The builders return new byte buffers and never fail. Their bounds are preconditions, stated
// with each one and checked by every caller before it builds (the index writers refuse with
// their own messages): a size field is never allowed to wrap. A violated precondition aborts
// the process rather than write a size that does not describe its bytes.
//
// The readers (`block_of`, `block_entries`) take bytes from damaged media: every count and
// length is bounded by the bytes at hand before anything is allocated.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_record.h"
#include "engine/output/rebuild_report.h"

namespace crm_rebuild {

// Where a camera-RAW rebuild's header or index came from.
enum class HeaderBasis : uint8_t { own, reference };
inline constexpr auto kHeaderBases = json::enum_table<HeaderBasis>({
    {HeaderBasis::own, "own", "Own"},
    {HeaderBasis::reference, "reference", "Reference"},
});
constexpr auto json_form(json::tag<HeaderBasis>) { return kHeaderBases; }

// The outcome of a CRM, NEV or R3D rebuild, as the report and the text name it.
enum class RebuildOutcome : uint8_t { rebuilt, no_frames, needs_reference, unknown_tracks, whole };
inline constexpr auto kRebuildOutcomes = json::enum_table<RebuildOutcome>({
    {RebuildOutcome::rebuilt, "rebuilt", "Rebuilt"},
    {RebuildOutcome::no_frames, "no_frames", "NoFrames"},
    {RebuildOutcome::needs_reference, "needs_reference", "NeedsReference"},
    {RebuildOutcome::unknown_tracks, "unknown_tracks", "UnknownTracks"},
    {RebuildOutcome::whole, "whole", "Whole"},
});
constexpr auto json_form(json::tag<RebuildOutcome>) { return kRebuildOutcomes; }

// Why a CRM rebuild wrote nothing. Not a failure: the command reports the outcome of the same
// name and exits 0. The NEV and R3D rebuilds have enumerations of their own with the same
// members and their own messages.
enum class NothingToRebuild : uint8_t { no_frames, needs_reference, unknown_tracks, whole };

// The names of any of the camera-RAW `NothingToRebuild` enumerations, which all have the
// members of the CRM one.
template <typename Reason>
constexpr auto reason_table() {
  return json::enum_table<Reason>({
      {Reason::no_frames, "no_frames", "NoFrames"},
      {Reason::needs_reference, "needs_reference", "NeedsReference"},
      {Reason::unknown_tracks, "unknown_tracks", "UnknownTracks"},
      {Reason::whole, "whole", "Whole"},
  });
}
inline constexpr auto kNothingToRebuild = reason_table<NothingToRebuild>();
constexpr auto json_form(json::tag<NothingToRebuild>) { return kNothingToRebuild; }
std::string_view message(NothingToRebuild reason);
RebuildOutcome outcome_of(NothingToRebuild reason);

// The outcome of a reason of any of the camera-RAW `NothingToRebuild` enumerations.
template <typename Reason>
constexpr RebuildOutcome outcome_of_reason(Reason reason) {
  switch (reason) {
    case Reason::no_frames: return RebuildOutcome::no_frames;
    case Reason::needs_reference: return RebuildOutcome::needs_reference;
    case Reason::unknown_tracks: return RebuildOutcome::unknown_tracks;
    case Reason::whole: return RebuildOutcome::whole;
  }
  return RebuildOutcome::no_frames;
}

// ---------------------------------------------------------------------------------------
// Summary records shared by the CRM, NEV and R3D reports (each report writes the ones its
// summary holds, with these keys in this order).

// The picture track's timescale and sample delta; no basis is written.
struct FrameRate {
  uint32_t numerator = 0;
  uint32_t denominator = 0;
};
constexpr auto json_record(json::tag<FrameRate>) {
  using R = FrameRate;
  return json::record<R>("FrameRate", json::required("numerator", &R::numerator),
                         json::required("denominator", &R::denominator));
}

struct FrameCounts {
  uint64_t found = 0;
  uint64_t kept = 0;
  uint64_t damaged = 0;
  uint64_t missing = 0;
};
constexpr auto json_record(json::tag<FrameCounts>) {
  using R = FrameCounts;
  return json::record<R>("FrameCounts", json::required("found", &R::found),
                         json::required("kept", &R::kept), json::required("damaged", &R::damaged),
                         json::required("missing", &R::missing));
}

// One place where frames are missing (CRM and NEV).
struct Gap {
  uint64_t after_output_frame = 0;
  uint64_t missing_frames = 0;
  bool exact = false;  // counted by the timecode, not estimated from the distance
  uint64_t source_start = 0;
  uint64_t source_end = 0;
};
constexpr auto json_record(json::tag<Gap>) {
  using R = Gap;
  return json::record<R>("Gap", json::required("after_output_frame", &R::after_output_frame),
                         json::required("missing_frames", &R::missing_frames),
                         json::required("exact", &R::exact),
                         json::required("source_start", &R::source_start),
                         json::required("source_end", &R::source_end));
}

// One non-picture track of the rebuilt file (CRM and NEV).
struct OtherTrack {
  std::string handler;  // "soun", "tmcd" or "meta"
  uint64_t chunks = 0;
  uint64_t bytes = 0;
  uint64_t written_anew_bytes = 0;
};
constexpr auto json_record(json::tag<OtherTrack>) {
  using R = OtherTrack;
  return json::record<R>("OtherTrack", json::required("handler", &R::handler),
                         json::required("chunks", &R::chunks), json::required("bytes", &R::bytes),
                         json::required("written_anew_bytes", &R::written_anew_bytes));
}

// The CRM rebuild's summary, flattened into its report behind the envelope.
struct RebuildSummary {
  uint32_t width = 0;
  uint32_t height = 0;
  FrameRate frame_rate;
  HeaderBasis header_basis = HeaderBasis::own;
  FrameCounts frames;
  std::vector<Gap> gaps;
  std::vector<OtherTrack> other_tracks;
  std::optional<uint32_t> starts_at_timecode_frame;
  rebuild_report::Output output;
  std::vector<std::string> limitations;
};
constexpr auto json_record(json::tag<RebuildSummary>) {
  using R = RebuildSummary;
  return json::record<R>("CrmRebuildSummary", json::required("width", &R::width),
                         json::required("height", &R::height),
                         json::required("frame_rate", &R::frame_rate),
                         json::required("header_basis", &R::header_basis),
                         json::required("frames", &R::frames), json::required("gaps", &R::gaps),
                         json::required("other_tracks", &R::other_tracks),
                         json::optional("starts_at_timecode_frame", &R::starts_at_timecode_frame),
                         json::required("output", &R::output),
                         json::required("limitations", &R::limitations));
}

using RebuildReport = rebuild_report::Report<RebuildOutcome, RebuildSummary>;

// ---------------------------------------------------------------------------------------
// Byte builders and the block reader

// The largest payload an atom's 32-bit size can describe: payload + 8 stays below 2^32.
inline constexpr uint64_t kMaxAtomPayloadBytes = 0xFFFF'FFFFull - 8;

// An ISO base media box: the 32-bit big-endian size (payload length + 8), the 4-byte type, the
// payload. Preconditions: `type` is 4 bytes; payload.size() <= kMaxAtomPayloadBytes.
std::vector<uint8_t> atom(std::string_view type, std::span<const uint8_t> payload);

// The most sizes a block header's 24-bit length (24 + 4 per size) can describe.
inline constexpr uint64_t kMaxBlockEntries = (0xFF'FFFFull - 24) / 4;

// A CRM block header: "repi", the byte 0x83, the header length 24 + 4 x sizes as a 24-bit
// big-endian number, the tag, X and N (32-bit big-endian), each size (32-bit big-endian), four
// zero bytes. Preconditions: `tag` is 4 bytes; sizes.size() <= kMaxBlockEntries. (The block
// reader takes headers of at most 65,536 bytes, which a picture block of at most 16,378 sizes
// keeps to.)
std::vector<uint8_t> block_again(std::string_view tag, uint32_t x, uint32_t n,
                                 std::span<const uint32_t> sizes);

// Header lengths the block reader accepts.
inline constexpr uint32_t kMinBlockHeaderBytes = 20;
inline constexpr uint32_t kMaxBlockHeaderBytes = 65'536;

// One block header as read.
struct Block {
  uint64_t position = 0;  // absolute, in the source
  uint32_t header_length = 0;
  std::array<char, 4> tag{};
  uint32_t x = 0;
  uint32_t n = 0;
  std::vector<uint32_t> sizes;  // the N sizes when X is 0, else empty
};

// The `count` 32-bit big-endian entries from offset 20 of a block's bytes; absent when the
// bytes end before the last entry is whole. A count of 0 gives an empty list.
std::optional<std::vector<uint32_t>> block_entries(std::span<const uint8_t> bytes, uint32_t count);

// A block header from its bytes (at least the header's first 20, as many as the header holds)
// lying at `position`: the marker "repi" 0x83; a header length from 20 to 65,536; a tag of four
// letters a-z (the camera's "vide", "lpcm", "tmcd" and "tdmt", and tags not met yet); N not
// 0; with X = 0 a header long enough for N sizes, which must lie within the bytes. Absent
// otherwise.
std::optional<Block> block_of(std::span<const uint8_t> bytes, uint64_t position);

}  // namespace crm_rebuild
