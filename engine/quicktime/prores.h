// Apple ProRes frames where they lie in a source: checks and parses frame headers, lays out
// each picture's slice table, judges slices, names the profile, finds the frame at an offset
// and follows a run of frames through a stretch. Reads only; never decodes picture data.
//
// Every function that takes a byte span reads nothing but that span: the span's size is the
// number of valid bytes. Functions that take a `source::ReadAt` read only through it and
// never at or past the limit they are given. Nothing here keeps state between calls except
// `Window`, which one thread uses at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.h"
#include "engine/sources/read_at.h"

#include "common/json.h"
#include "common/json_record.h"

namespace prores {

// The largest frame a frame header may declare (256 MiB).
inline constexpr uint64_t kMaxFrameBytes = 268'435'456;
// The bytes the scan hands to `read_frame_start`: a header with both matrices.
inline constexpr size_t kFullHeaderBytes = 156;

enum class Chroma { half, full };  // 4:2:2 (chroma format 2), 4:4:4 (chroma format 3)
enum class FieldOrder { progressive, top_field_first, bottom_field_first };

enum class Profile { proxy, lt, standard, hq, four_four, four_four_xq };
enum class ProfileBasis { quantization_matrix, chroma_format_only, frame_size, own_header };

// The enumerations' names in documents, and the profiles' names for people.
inline constexpr auto kChromas = json::enum_table<Chroma>({
    {Chroma::half, "half"},
    {Chroma::full, "full"},
});
constexpr auto json_form(json::tag<Chroma>) { return kChromas; }
inline constexpr auto kFieldOrders = json::enum_table<FieldOrder>({
    {FieldOrder::progressive, "progressive"},
    {FieldOrder::top_field_first, "top_field_first"},
    {FieldOrder::bottom_field_first, "bottom_field_first"},
});
constexpr auto json_form(json::tag<FieldOrder>) { return kFieldOrders; }
inline constexpr auto kProfileNames = json::enum_table<Profile>({
    {Profile::proxy, "proxy", "Apple ProRes 422 Proxy"},
    {Profile::lt, "lt", "Apple ProRes 422 LT"},
    {Profile::standard, "standard", "Apple ProRes 422"},
    {Profile::hq, "hq", "Apple ProRes 422 HQ"},
    {Profile::four_four, "four_four", "Apple ProRes 4444"},
    {Profile::four_four_xq, "four_four_xq", "Apple ProRes 4444 XQ"},
});
constexpr auto json_form(json::tag<Profile>) { return kProfileNames; }
inline constexpr auto kProfileBases = json::enum_table<ProfileBasis>({
    {ProfileBasis::quantization_matrix, "quantization_matrix"},
    {ProfileBasis::chroma_format_only, "chroma_format_only"},
    {ProfileBasis::frame_size, "frame_size"},
    {ProfileBasis::own_header, "own_header"},
});
constexpr auto json_form(json::tag<ProfileBasis>) { return kProfileBases; }

using Matrix = std::array<uint8_t, 64>;

// What every frame of one recording shares. Equal only when every field is equal; the frame
// size and the frame rate code are not part of it.
struct FrameFormat {
  std::string encoder;  // the encoder identifier made printable by `printable_fourcc`
  uint16_t header_size = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  Chroma chroma = Chroma::half;
  std::optional<Matrix> luma_matrix;
  std::optional<Matrix> chroma_matrix;
  FieldOrder field_order = FieldOrder::progressive;
  uint8_t bitstream_version = 0;
  uint8_t color_primaries = 0;
  uint8_t transfer_characteristic = 0;
  uint8_t matrix_coefficients = 0;
  uint8_t alpha_channel_type = 0;

  friend bool operator==(const FrameFormat&, const FrameFormat&) = default;

  // The profile a frame of this format was most likely coded with, judged from the luma
  // matrix (or the chroma format alone) and raised when the frame is larger per pixel than
  // that profile makes frames.
  static std::pair<Profile, ProfileBasis> profile_for(const FrameFormat& format,
                                                      std::optional<uint64_t> frame_size_bytes);
};

struct FrameStart {
  uint32_t frame_size_bytes = 0;
  FrameFormat format;
};

struct PictureLayout {
  // Slice count + 1 frame offsets: the first is where the slice data begins, each next one
  // adds one slice's size.
  std::vector<uint64_t> slice_boundaries;
  uint64_t position = 0;  // frame offset of the picture's first byte
  uint32_t header_size_bytes = 0;
  uint32_t picture_size_bytes = 0;
  uint8_t log2_slice_width = 0;
};

// A run of slice indexes [first, end).
struct SliceRange {
  uint64_t first = 0;
  uint64_t end = 0;
  friend bool operator==(const SliceRange&, const SliceRange&) = default;
};

struct PictureState {
  PictureLayout layout;
  std::vector<SliceRange> damaged;  // increasing, none touching or overlapping another
};

struct FoundFrame {
  FrameFormat format;
  uint64_t offset = 0;
  uint32_t frame_size_bytes = 0;
  uint8_t frame_rate_code = 0;  // 0 when fewer than 22 bytes lie before the limit
};

struct FollowedFrames {
  bool found = false;
  uint64_t end = 0;  // just after the last frame followed; the start when none was found
  uint64_t count = 0;
  uint8_t frame_rate_code = 0;  // the code 1-15 seen most often (ties to the higher), else 0
  friend bool operator==(const FollowedFrames&, const FollowedFrames&) = default;
};

// Parses the frame header at the start of `bytes` (the frame size, "icpf", the header and its
// matrices). Fails with an invalid_data error whose single message says which check failed,
// for example "the frame header is cut off" or "no frame marker".
common::Result<FrameStart> read_frame_start(std::span<const uint8_t> bytes);

// Reads the picture header and slice table at frame offset `position` of a frame whose first
// `bytes.size()` bytes are given. The slice table must lie inside `bytes`, so the layout never
// holds more boundaries than the given bytes can describe.
common::Result<PictureLayout> read_picture_layout(std::span<const uint8_t> bytes,
                                                  uint64_t frame_size_bytes,
                                                  const FrameFormat& format, uint64_t position);

// One state per picture (two for an interlaced frame, unless the second field's layout cannot
// be read). Fails with the first picture's layout message.
common::Result<std::vector<PictureState>> assess_frame(std::span<const uint8_t> bytes,
                                                       uint64_t frame_size_bytes,
                                                       const FrameFormat& format);

// The frame that would start at `offset`, tested without reading at or past `limit`.
// Nothing when no acceptable frame is there; an error only when the source read fails.
// With `expected`, only a frame of exactly that format is accepted.
common::Result<std::optional<FoundFrame>> frame_at(const source::ReadAt& source, uint64_t offset,
                                                   uint64_t limit, const FrameFormat* expected);

// Follows frames through [start, end): the first one anywhere within 16 MiB of `start` with a
// readable picture layout, each next one within 16 MiB of the previous frame's end with the
// same format. A file type atom on a 512-byte boundary before a candidate ends the run, and so
// does a frame that declares more bytes than are left before `end` (it is cut off).
// Fails with "the range to follow lies outside the source" or on a read failure.
common::Result<FollowedFrames> follow_frames(const source::ReadAt& source, uint64_t start,
                                             uint64_t end);

// A four-byte code as text: printable ASCII stands as itself, any other byte as \xNN.
std::string printable_fourcc(std::span<const uint8_t, 4> code);

// A read-ahead window over a source, for readers that walk frames in order. `limit` is the
// source's length or the end of the stretch being read.
struct Window {
  const source::ReadAt* source = nullptr;
  uint64_t limit = 0;
  uint64_t buffer_offset = 0;  // source offset of buffer[0]
  std::vector<uint8_t> buffer;

  // The buffered bytes from `offset` on, at least min(want, limit - offset) of them (more
  // when the buffer holds more). Refills with max(want, 8 MiB) bytes, cut at the limit, when
  // the wanted stretch is not buffered. The caller bounds `want`: it is what gets allocated.
  // The span stays valid until the next call.
  common::Result<std::span<const uint8_t>> at(uint64_t offset, uint64_t want);
};

// The pictures of one frame as assessed: one state per picture read.
using FrameState = std::vector<PictureState>;

// One frame found by the scan.
struct ScanEntry {
  uint64_t offset = 0;           // in the source
  uint32_t format = 0;           // index into `FrameScan::formats`
  uint32_t frame_size_bytes = 0;
  uint8_t frame_rate_code = 0;   // 0-15; 0 when fewer than 22 header bytes could be read
  bool whole = false;
  friend bool operator==(const ScanEntry&, const ScanEntry&) = default;
};

struct FrameScan {
  std::vector<ScanEntry> entries;    // in source order
  std::vector<FrameFormat> formats;  // distinct, in order of first appearance
  uint64_t rejected_markers = 0;     // an "icpf" whose header or picture layout did not read
  bool limit_reached = false;
};

// Whether every picture the field order asks for is there, none with a damaged slice.
bool frame_is_whole(const FrameState& state, const FrameFormat& format);
// How far a frame can be trusted: the first damaged slice of the first damaged picture, else
// the end of the first picture when a field is missing, else the frame size. May be 0.
uint64_t trusted_length(const FrameState& state, const FrameFormat& format, uint64_t frame_size_bytes);

// Finds every frame in [start, end) through one read-ahead window: a marker whose frame header
// and picture layout read is a frame, judged whole or damaged; the search goes on after the
// frame's trusted length, or one byte after a rejected marker. Stops with `limit_reached` when
// `limit` frames are found. Fails with "the range to scan lies outside the source", or with the
// window's read failure.
common::Result<FrameScan> scan_frames(const source::ReadAt& source, uint64_t start, uint64_t end,
                                      uint64_t limit);
// The same scan taking its bytes from the caller's window, whose limit is at least `end`:
// several scans of one stretch share the window and so read each byte once between them.
common::Result<FrameScan> scan_frames(Window& window, uint64_t start, uint64_t end, uint64_t limit);

// Names of the profile and the format's enumerations in the documents.
std::string_view profile_json_name(Profile profile);
std::string_view profile_display_name(Profile profile);
std::string_view profile_code(Profile profile);  // the sample description code, "apcn" ...
double profile_bytes_per_pixel_bound(Profile profile);
std::string_view basis_json_name(ProfileBasis basis);
std::string_view chroma_json_name(Chroma chroma);
std::string_view field_order_json_name(FieldOrder order);

// The format as the reports write it: "header_size", "bitstream_version", "encoder", "width",
// "height", "chroma", "field_order", "color_primaries", "transfer_characteristic",
// "matrix_coefficients", "alpha_channel_type", in that order. The matrices are not written.
json::Value to_json(const FrameFormat& format);
// A profile basis as the reports write it; null when none was judged.
json::Value basis_to_json(std::optional<ProfileBasis> basis);

}  // namespace prores
