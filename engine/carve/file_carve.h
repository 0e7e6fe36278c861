// The carver's knowledge of formats: recognising a file start by its first bytes, and walking
// the structure of the file that starts there to find where it ends and whether it is whole.
// Nothing here writes. Functions are safe to call from several threads on sources whose reads
// are.
//
// Every measurement starting at S stays inside the region [S, min(S + 256 GiB, source length))
// and the formats found by searching (JPEG, PDF, ZIP) inside the search window
// [S, min(S + 256 MiB, region end)); no length read from the media is used before it has been
// checked against them.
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
#include "engine/quicktime/prores.h"
#include "engine/sources/read_at.h"

namespace file_carve {

// The formats carving knows, in their document order.
enum class CarveFormat {
  quick_time,
  mxf,
  r3d,
  riff_avi,
  riff_wave,
  matroska,
  mpeg_transport_stream,
  jpeg,
  png,
  pdf,
  zip,
  prores_frames,
};

// The formats' names in documents, in declaration order.
inline constexpr auto kCarveFormats = json::enum_table<CarveFormat>({
    {CarveFormat::quick_time, "quick_time"},
    {CarveFormat::mxf, "mxf"},
    {CarveFormat::r3d, "r3d"},
    {CarveFormat::riff_avi, "riff_avi"},
    {CarveFormat::riff_wave, "riff_wave"},
    {CarveFormat::matroska, "matroska"},
    {CarveFormat::mpeg_transport_stream, "mpeg_transport_stream"},
    {CarveFormat::jpeg, "jpeg"},
    {CarveFormat::png, "png"},
    {CarveFormat::pdf, "pdf"},
    {CarveFormat::zip, "zip"},
    {CarveFormat::prores_frames, "prores_frames"},
});
constexpr auto json_form(json::tag<CarveFormat>) { return kCarveFormats; }
inline constexpr auto kCarveFormatNames = kCarveFormats.names();

std::string_view format_name(CarveFormat format);
std::optional<CarveFormat> format_from_name(std::string_view name);
// "mov", "mxf", "r3d", "avi", "wav", "mkv", "m2ts", "jpg", "png", "pdf", "zip", "prores".
std::string_view suggested_extension(CarveFormat format);

// How the end of a carved range was found.
enum class LengthMethod { structural_end, truncated_at_last_valid_unit, unit_run_end };

inline constexpr auto kLengthMethods = json::enum_table<LengthMethod>({
    {LengthMethod::structural_end, "structural_end"},
    {LengthMethod::truncated_at_last_valid_unit, "truncated_at_last_valid_unit"},
    {LengthMethod::unit_run_end, "unit_run_end"},
});
constexpr auto json_form(json::tag<LengthMethod>) { return kLengthMethods; }
inline constexpr auto kLengthMethodNames = kLengthMethods.names();

std::string_view method_name(LengthMethod method);
std::optional<LengthMethod> method_from_name(std::string_view name);

// Reading the enumerations from a document: any other name is refused with the reader's
// unknown-variant error, which lists the known names.
common::Result<CarveFormat> format_from_json(const json::Value& value);
common::Result<LengthMethod> method_from_json(const json::Value& value);

struct Measurement {
  uint64_t end = 0;  // exclusive; always beyond the start
  bool complete = false;
  LengthMethod length_method = LengthMethod::structural_end;
  std::vector<std::string> details;
  std::optional<prores::FollowedFrames> followed_frames;
};

// Largest carved file, and the longest stretch searched for an end marker.
inline constexpr uint64_t kMaxCarvedBytes = 274'877'906'944;  // 256 GiB
inline constexpr uint64_t kMaxSearchBytes = 268'435'456;      // 256 MiB
// Searches read at most this much at a time.
inline constexpr uint64_t kSearchBlockBytes = 8'388'608;

// The format of the file that begins at the first byte of `bytes`, judged from its first 16
// bytes only; none for fewer than 16 bytes. Never reads anything else.
std::optional<CarveFormat> detect_signature(std::span<const uint8_t> bytes);

// Every format whose test matches the first 16 bytes, in the order the tests run (the first is
// detect_signature's answer). A camera photo's Exif length can pass the transport stream's
// one-byte test, so a carver measures the next match when one measures nothing.
struct Signatures {
  std::array<CarveFormat, 11> formats{};
  size_t count = 0;
  std::span<const CarveFormat> all() const { return {formats.data(), count}; }
  bool empty() const { return count == 0; }
};
Signatures detect_signatures(std::span<const uint8_t> bytes);

// `found` without the formats whose measurement the bytes at the offset (as many as the caller
// holds) already show to give nothing: a transport stream whose packets fail before the eighth.
// Lets a pass skip the reads of a measurement that cannot succeed; the result is the same.
Signatures worth_measuring(const Signatures& found, std::span<const uint8_t> bytes);

// Of the signatures at the sector-aligned `offset` (`bytes` are the up to 64 bytes there), those
// that open a file with confidence: any signature but the transport stream's, a JPEG only as
// FF D8 FF followed by an APPn marker (E0 to EF), and the transport stream's only when the
// eight packets its measurement needs follow. A single sync byte is common inside other files
// and never counts. Fails only when reading the packets fails.
common::Result<Signatures> strong_file_starts(const source::ReadAt& source, uint64_t offset,
                                              std::span<const uint8_t> bytes);

// A stretch [start, end) of a measured file that its walk stepped over by a length it
// trusted, without reading it: another file may have been written there since.
struct Stretch {
  uint64_t start = 0;
  uint64_t end = 0;
  friend bool operator==(const Stretch&, const Stretch&) = default;
};

// A measurement with what the carve pass needs besides it.
struct Walk {
  Measurement measurement;
  // Sorted and disjoint, inside the carved range. Stretches a few header bytes apart are
  // joined: those headers were read and vouched for by the walk, so testing them again finds
  // nothing, and a file of millions of small units keeps one stretch.
  std::vector<Stretch> unread;
  // Set when the file is a QuickTime recording whose mdat never closed and holds no ProRes
  // frames: the measurement runs to the region end, and the pass ends it at the first file it
  // records inside [open_media_from, end), where the recording must have stopped.
  std::optional<uint64_t> open_media_from;
};

// measure with the stretches its walk stepped over.
std::optional<Walk> measure_walk(const source::ReadAt& source, CarveFormat format, uint64_t start);

// The last detail of a recording whose unclosed mdat the carve pass ended at `offset`.
std::string closed_media_detail(uint64_t offset);

// Where the file of `format` that starts at `start` ends, and whether it is whole. None when
// no such file can be carved there, including when any read of the source fails: a failed
// read drops the hit rather than failing the caller.
std::optional<Measurement> measure(const source::ReadAt& source, CarveFormat format, uint64_t start);

// The QuickTime step for an atom that does not close inside the region: for an "mdat" whose
// payload starts within the region, the ProRes frames that follow from the payload start to
// the region end, with a detail added; nothing for any other atom or when no frame follows.
common::Result<std::optional<prores::FollowedFrames>> unclosed_media(const source::ReadAt& source,
                                                                     std::string_view atom_type,
                                                                     uint64_t payload_start,
                                                                     uint64_t region_end,
                                                                     std::vector<std::string>& details);

// A QuickTime measurement ending at `position` (never before `start`): the atom types listed
// lead the details.
Measurement finish_quicktime(uint64_t start, uint64_t position, const std::vector<std::string>& atom_types,
                             std::vector<std::string> details, bool complete);

// Exactly `length` bytes at `offset`, or the read failure. The caller bounds `length`.
common::Result<std::vector<uint8_t>> read_at(const source::ReadAt& source, uint64_t offset, uint64_t length);

}  // namespace file_carve
