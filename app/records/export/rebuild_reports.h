// The engine's rebuild reports as the application reads them: the ProRes rebuild
// ("rebuild-prores"), the picture-by-picture rebuild ("rebuild-h26x") and the camera-RAW
// rebuilds ("rebuild-r3d", "rebuild-crm", "rebuild-nev", one model for all three).
//
// Each record has two declarations over the same members:
//  - the engine's: the snake_case keys the engine writes ("schema_version", "other_tracks"),
//    used to read the engine's standard output or report file;
//  - the default one (json_record): the member names as keys ("schemaVersion",
//    "otherTracks"), used where the application writes a report into its own documents (a
//    receipt) and reads it back.
// In both, `schemaVersion` and `outcome` are required; every other member may be missing or
// null (read as absent) and is left out when absent; a nested record that is present must be
// whole. Unknown keys are skipped, the array form of a record is refused, and no value is
// judged beyond its type (an outcome outside the engine's list reads unchanged). A failed read
// gives the reader's message with its position and no partial report.
//
// Reports are plain values, compared member by member (texts byte for byte).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_record.h"
#include "common/json_stream.h"
#include "common/result.h"

namespace app {

// The records of the reports are declared apart and named inside their report
// (ProResRebuild::Output, ...): a record defined inside the struct that holds it as an optional
// member is not yet default-constructible for clang while that struct is being defined.
namespace rebuild_records {

struct FrameRate {
  uint32_t numerator = 0;
  uint32_t denominator = 0;
  std::string basis;  // "stated", "own_index", "frame_header", "reference", "own_header", "sound", "assumed"
  bool operator==(const FrameRate&) const = default;
};
struct ProResFrames {
  uint64_t found = 0;
  uint64_t recorded = 0;
  uint64_t repaired = 0;
  uint64_t beyondRepair = 0;
  uint64_t missingFilled = 0;
  uint64_t missingNotFilled = 0;
  bool operator==(const ProResFrames&) const = default;
};
// The rebuilt file; shared by all three reports.
struct Output {
  uint64_t sizeBytes = 0;
  std::string sha256;  // 64 lower-case hexadecimal digits
  uint64_t frameCount = 0;
  uint64_t durationMs = 0;
  bool operator==(const Output&) const = default;
};
// A track other than the pictures carried into the rebuilt file; shared by the ProRes and the
// picture report.
struct OtherTrack {
  std::string handler;  // four characters; "soun" is sound
  std::string codec;
  uint64_t silencedBytes = 0;
  bool operator==(const OtherTrack&) const = default;
};
struct Pictures {
  uint64_t found = 0;
  uint64_t recorded = 0;
  uint64_t damaged = 0;
  uint64_t missing = 0;
  uint64_t dependent = 0;
  uint64_t estimatedMissing = 0;
  bool operator==(const Pictures&) const = default;
};
// 24 bytes: a report with a gap every few pictures stays small per gap.
struct Gap {
  uint64_t pictures = 0;
  bool exact = false;  // the count is exact, not estimated
  uint64_t heldMs = 0;
  bool operator==(const Gap&) const = default;
};
struct RawFrames {
  uint64_t found = 0;
  uint64_t kept = 0;
  uint64_t damaged = 0;
  uint64_t missing = 0;
  bool operator==(const RawFrames&) const = default;
};

}  // namespace rebuild_records

struct ProResRebuild {
  using FrameRate = rebuild_records::FrameRate;
  using Frames = rebuild_records::ProResFrames;
  using Output = rebuild_records::Output;
  using OtherTrack = rebuild_records::OtherTrack;

  int64_t schemaVersion = 0;
  std::string outcome;  // "rebuilt", "no_frames", "no_whole_frame", "whole"
  std::optional<std::string> outputPath;
  std::optional<FrameRate> frameRate;
  std::optional<Frames> frames;
  std::optional<Output> output;
  std::optional<std::vector<OtherTrack>> otherTracks;

  // A sound track ("soun", exactly) was carried into the rebuilt file.
  bool soundKept() const;
  // A carried sound track had bytes replaced with silence.
  bool soundSilenced() const;
  bool operator==(const ProResRebuild&) const = default;
};

struct PictureRebuild {
  using Pictures = rebuild_records::Pictures;
  using Gap = rebuild_records::Gap;

  int64_t schemaVersion = 0;
  std::string outcome;  // "rebuilt", "no_pictures", "needs_reference", "whole"
  std::optional<std::string> outputPath;
  std::optional<std::string> orderBasis;  // "byte_order", "own_index"
  std::optional<Pictures> pictures;
  std::optional<std::vector<Gap>> gaps;
  std::optional<ProResRebuild::Output> output;
  std::optional<std::vector<ProResRebuild::OtherTrack>> otherTracks;

  bool soundKept() const;
  bool soundSilenced() const;
  bool operator==(const PictureRebuild&) const = default;
};

struct RawRebuild {
  using Frames = rebuild_records::RawFrames;

  int64_t schemaVersion = 0;
  std::string outcome;  // "rebuilt", "no_frames", "needs_reference", "unknown_tracks", "whole"
  std::optional<std::string> outputPath;
  std::optional<std::string> headerBasis;  // "own", "reference"
  std::optional<Frames> frames;
  std::optional<ProResRebuild::Output> output;

  bool operator==(const RawRebuild&) const = default;
};

// --- The declarations with the member names as keys (receipts).

namespace rebuild_records {

template <int N = 0>
constexpr auto json_record(json::tag<FrameRate>) {
  using R = json::declared<FrameRate, N>;
  return json::record<R>("FrameRate", json::required("numerator", &R::numerator),
                         json::required("denominator", &R::denominator), json::required("basis", &R::basis))
      .objects_only();
}
template <int N = 0>
constexpr auto json_record(json::tag<ProResFrames>) {
  using R = json::declared<ProResFrames, N>;
  return json::record<R>("Frames", json::required("found", &R::found), json::required("recorded", &R::recorded),
                         json::required("repaired", &R::repaired),
                         json::required("beyondRepair", &R::beyondRepair),
                         json::required("missingFilled", &R::missingFilled),
                         json::required("missingNotFilled", &R::missingNotFilled))
      .objects_only();
}
template <int N = 0>
constexpr auto json_record(json::tag<Output>) {
  using R = json::declared<Output, N>;
  return json::record<R>("Output", json::required("sizeBytes", &R::sizeBytes), json::required("sha256", &R::sha256),
                         json::required("frameCount", &R::frameCount),
                         json::required("durationMs", &R::durationMs))
      .objects_only();
}
template <int N = 0>
constexpr auto json_record(json::tag<OtherTrack>) {
  using R = json::declared<OtherTrack, N>;
  return json::record<R>("OtherTrack", json::required("handler", &R::handler), json::required("codec", &R::codec),
                         json::required("silencedBytes", &R::silencedBytes))
      .objects_only();
}
template <int N = 0>
constexpr auto json_record(json::tag<Pictures>) {
  using R = json::declared<Pictures, N>;
  return json::record<R>("Pictures", json::required("found", &R::found), json::required("recorded", &R::recorded),
                         json::required("damaged", &R::damaged), json::required("missing", &R::missing),
                         json::required("dependent", &R::dependent),
                         json::required("estimatedMissing", &R::estimatedMissing))
      .objects_only();
}
template <int N = 0>
constexpr auto json_record(json::tag<Gap>) {
  using R = json::declared<Gap, N>;
  return json::record<R>("Gap", json::required("pictures", &R::pictures), json::required("exact", &R::exact),
                         json::required("heldMs", &R::heldMs))
      .objects_only();
}
template <int N = 0>
constexpr auto json_record(json::tag<RawFrames>) {
  using R = json::declared<RawFrames, N>;
  return json::record<R>("Frames", json::required("found", &R::found), json::required("kept", &R::kept),
                         json::required("damaged", &R::damaged), json::required("missing", &R::missing))
      .objects_only();
}

}  // namespace rebuild_records

template <int N = 0>
constexpr auto json_record(json::tag<ProResRebuild>) {
  using R = json::declared<ProResRebuild, N>;
  return json::record<R>("ProResRebuild", json::required("schemaVersion", &R::schemaVersion),
                         json::required("outcome", &R::outcome), json::omittable("outputPath", &R::outputPath),
                         json::omittable("frameRate", &R::frameRate), json::omittable("frames", &R::frames),
                         json::omittable("output", &R::output), json::omittable("otherTracks", &R::otherTracks))
      .objects_only();
}
template <int N = 0>
constexpr auto json_record(json::tag<PictureRebuild>) {
  using R = json::declared<PictureRebuild, N>;
  return json::record<R>("PictureRebuild", json::required("schemaVersion", &R::schemaVersion),
                         json::required("outcome", &R::outcome), json::omittable("outputPath", &R::outputPath),
                         json::omittable("orderBasis", &R::orderBasis), json::omittable("pictures", &R::pictures),
                         json::omittable("gaps", &R::gaps), json::omittable("output", &R::output),
                         json::omittable("otherTracks", &R::otherTracks))
      .objects_only();
}
template <int N = 0>
constexpr auto json_record(json::tag<RawRebuild>) {
  using R = json::declared<RawRebuild, N>;
  return json::record<R>("RawRebuild", json::required("schemaVersion", &R::schemaVersion),
                         json::required("outcome", &R::outcome), json::omittable("outputPath", &R::outputPath),
                         json::omittable("headerBasis", &R::headerBasis), json::omittable("frames", &R::frames),
                         json::omittable("output", &R::output))
      .objects_only();
}

// Reads one report the engine wrote (its standard output with "--format json", or its
// "--report" file), streamed: nothing but the report itself is held. Only white space may
// follow the report.
common::Result<ProResRebuild> readProResRebuild(json::ByteSource& engineOutput);
common::Result<PictureRebuild> readPictureRebuild(json::ByteSource& engineOutput);
common::Result<RawRebuild> readRawRebuild(json::ByteSource& engineOutput);
common::Result<ProResRebuild> readProResRebuild(std::string_view engineOutput);
common::Result<PictureRebuild> readPictureRebuild(std::string_view engineOutput);
common::Result<RawRebuild> readRawRebuild(std::string_view engineOutput);

// The report with the member names as keys, compact on one line without a line end, absent
// members left out; json::read / json::from_json (the default declarations) read it back into
// an equal report.
std::string receiptText(const ProResRebuild& report);
std::string receiptText(const PictureRebuild& report);
std::string receiptText(const RawRebuild& report);

}  // namespace app
