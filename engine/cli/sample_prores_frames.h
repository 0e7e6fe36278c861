// Frame samples of found recordings: a few whole frames of a run of ProRes frames, or the key
// pictures of an H.264 or H.265 recording, copied unchanged into one small QuickTime movie that
// shows each for one second, so that a user sees what a recording still holds before anything
// is rebuilt.
//
// A stretch that begins with a ProRes frame header is sampled from its bytes: N targets spread
// over the stretch, each searched for at most 32 MiB, three frames per scan, until a whole
// frame of the first taken frame's format that ends inside the stretch is found. A QuickTime
// file whose video track is ProRes is sampled through its own index: the targets are spread
// over its samples, and each sample is judged as a whole frame before it is taken. Anything
// else is taken as a QuickTime or MP4 file whose index names H.264 or H.265 pictures: its key
// samples are tried, up to four per target, and a sound IDR picture, recovery point or (with a
// sync-sample list) all-intra picture is taken.
//
// Every scan of one recording takes its bytes from one read-ahead window, so a target whose
// search crosses many small damaged frames reads each byte of its search once, not once per
// scan. Nothing here writes to the source; a movie is written to a partial file beside its
// final name and published create-new, and any failure removes the partial file.
//
// These functions stand on the QuickTime writer and the H.26x readers alike, so they live
// above both, beside the command that runs them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/json_record.h"
#include "common/result.h"
#include "engine/carve/carve_report.h"
#include "engine/catalog/records.h"
#include "engine/output/rebuild_report.h"
#include "engine/quicktime/prores.h"
#include "engine/quicktime/prores_rebuild.h"
#include "engine/quicktime/prores_rebuild_plan.h"
#include "engine/rebuild/h26x/h26x_rebuild.h"
#include "engine/sources/read_at.h"
#include "platform/file_system.h"

namespace sample_prores_frames {

inline constexpr uint64_t kMaxFrames = 9;
// How far one target's frame is searched for, and how many frames one scan of it finds.
inline constexpr uint64_t kSearchBytes = 33'554'432;
inline constexpr uint64_t kFramesPerScan = 3;
// Key samples tried per target, and the largest picture taken.
inline constexpr uint64_t kCandidatesPerTarget = 4;
inline constexpr uint64_t kMaxPictureBytes = 67'108'864;
// Every sample shows for one second.
inline constexpr uint32_t kTimescale = 100;
inline constexpr uint32_t kFrameDuration = 100;

inline constexpr std::string_view kPurpose = "whole_frames_of_prores_recordings_to_show_before_rebuilding";
inline constexpr std::string_view kFrameSamplesLabel = "frame samples";
inline constexpr std::string_view kPictureSamplesLabel = "picture samples";
inline constexpr std::string_view kReportLabel = "frame sample report";

// A stretch [start, end) of the source.
struct Stretch {
  uint64_t start = 0;
  uint64_t end = 0;
  friend bool operator==(const Stretch&, const Stretch&) = default;
};

// One recording to sample: "file-{id}" or "carve-{id}", and its stretch or why it has none.
struct Wanted {
  std::string name;
  std::optional<uint64_t> file_id;
  std::optional<uint64_t> carve_id;
  std::variant<Stretch, std::string> stretch;  // the error text when there is no stretch
  friend bool operator==(const Wanted&, const Wanted&) = default;
};

// The wanted list from a catalog: one entry per id in the order given. Fails with "the
// catalog was built for a source of another size" when the catalog's source size is not
// `source_bytes`.
common::Result<std::vector<Wanted>> wanted_from_catalog(const file_catalog::FileCatalogReport& catalog,
                                                        const std::vector<uint64_t>& file_ids,
                                                        uint64_t source_bytes);

// The carved files a carve report lists at the requested positions (only those are kept),
// with the report's source and how many it lists.
struct RequestedCarves {
  file_carve::CarveSource source;
  uint64_t listed = 0;
  std::vector<std::pair<uint64_t, file_carve::CarvedFile>> at;  // by position, ascending
};
common::Result<RequestedCarves> load_requested_carves(const std::string& path, const std::vector<uint64_t>& ids);

// The wanted list from a carve report. Fails with "the carve report was built for a source of
// another size" when its source size is not `source_bytes`.
common::Result<std::vector<Wanted>> wanted_from_carves(const RequestedCarves& report,
                                                       const std::vector<uint64_t>& carve_ids,
                                                       uint64_t source_bytes);

// What was taken of a ProRes run.
struct ProresStills {
  prores::FrameFormat format;
  prores::Profile profile = prores::Profile::standard;
  std::optional<prores_rebuild::Rate> frame_rate;
  std::vector<uint64_t> frame_offsets;  // source offsets, in the order taken
};

// What was taken of an H.264 or H.265 recording.
struct PictureStills {
  h26x_rebuild::PictureCodec kind = h26x_rebuild::PictureCodec::h264;
  std::vector<uint64_t> picture_offsets;
};

using Stills = std::variant<ProresStills, PictureStills>;

// The written movie: its size, digest, frame count and duration, as a rebuilt file states them.
using SampleOutput = rebuild_report::Output;

// One sampled recording as the report lists it: "file_id" or "carve_id", "output_path",
// "source_writes_performed", the stills' own keys ("format", "profile", "frame_rate",
// "frame_offsets"; or "kind", "picture_offsets"), then "output".
struct Sampled {
  std::optional<uint64_t> file_id;
  std::optional<uint64_t> carve_id;
  std::string output_path;
  bool source_writes_performed = false;
  Stills stills;
  SampleOutput output;
};

json::Value to_json(const Sampled& sampled);

// The report is written, never read back: reading refuses it.
struct SampledForm {
  json::Value to_value(const Sampled& sampled) const { return to_json(sampled); }
  common::Status from_value(const json::Value& value, Sampled&) const;
  void write(json::DocumentWriter& out, const Sampled& sampled) const { out.value(to_json(sampled)); }
};
constexpr auto json_form(json::tag<Sampled>) { return SampledForm{}; }

struct BatchReport {
  uint32_t schema_version = 1;
  std::string purpose{kPurpose};
  uint64_t frames_requested = 0;
  uint64_t extracted = 0;
  uint64_t passed_validation = 0;
  std::vector<std::string> failures;  // "{name}: {error chain}"
  std::vector<Sampled> samples;
};
template <int N = 0>
constexpr auto json_record(json::tag<BatchReport>) {
  using R = json::declared<BatchReport, N>;
  return json::record<R>("BatchReport", json::required("schema_version", &R::schema_version),
                         json::required("purpose", &R::purpose),
                         json::required("frames_requested", &R::frames_requested),
                         json::required("extracted", &R::extracted),
                         json::required("passed_validation", &R::passed_validation),
                         json::required("failures", &R::failures), json::required("samples", &R::samples));
}

// --- Choosing what to take (nothing is written).

// One frame taken of a ProRes run.
struct TakenFrame {
  uint64_t offset = 0;
  uint32_t size = 0;
  uint8_t frame_rate_code = 0;
};
struct ChosenFrames {
  std::optional<prores::FrameFormat> format;  // absent when nothing was taken
  std::vector<TakenFrame> frames;
};
// The frames of [start, end) that `frames` targets spread over it lead to. Every scan reads
// through one read-ahead window over the stretch. Fails with "the range to scan lies outside
// the source" or a read failure; taking nothing is not a failure here.
common::Result<ChosenFrames> choose_frames(const source::ReadAt& source, uint64_t start, uint64_t end,
                                           uint64_t frames);

// The frames of a QuickTime recording of ProRes that `frames` targets spread over its indexed
// samples (offsets in `stretch`, which holds the recording) lead to: from each target the
// samples are tried in order, over at most 32 MiB, and the first that holds a whole frame of
// the chosen format is taken, never one taken before. Unreadable samples are passed over.
ChosenFrames choose_indexed_frames(const source::ReadAt& stretch,
                                   std::span<const prores_rebuild::IndexedSample> samples, uint64_t frames);

// The frame rate of the taken frames: the code 1 to 15 seen most often (ties to the higher),
// none when no code was seen or it is above 11.
std::optional<prores_rebuild::Rate> frame_rate_of(const std::vector<TakenFrame>& frames);

// One picture taken of an H.26x recording: its offset in the stretch, and its size.
struct TakenPicture {
  uint64_t offset = 0;
  uint64_t size = 0;
};
// The key pictures of `track` (read from a stretch of `stretch_bytes` bytes through `stretch`)
// that `pictures` targets lead to. A candidate that is empty, over 64 MiB, outside the stretch,
// unreadable or not a sound key picture is passed over for the next, up to four per target.
std::vector<TakenPicture> choose_pictures(const source::ReadAt& stretch, uint64_t stretch_bytes,
                                          const h26x_rebuild::PictureTrack& track, uint64_t pictures);

// --- Sampling one recording into its movie.

struct Sample {
  Stills stills;
  SampleOutput output;
};

// Samples [start, end) of `source` into a new movie at `path`, N frames or pictures spread
// over the stretch; see the top of this file. Fails with the errors of either road; no file is
// left at `path` or beside it on failure.
common::Result<Sample> sample_recording(const source::ReadAt& source, Stretch stretch, uint64_t frames,
                                        const std::string& path,
                                        platform::FileSystem& fs = platform::linux_file_system());

}  // namespace sample_prores_frames
