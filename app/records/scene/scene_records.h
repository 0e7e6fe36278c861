// The records scene preparation keeps: a group's decoding checkpoint (frames.json), a
// fragment's frame plan (<fragment id>.plan.json), the saved progress (analysis.json), and the
// error that pauses a run the helper cannot continue.
//
// All are the application's own documents (app/base/core/documents.h): keys exactly the field
// names, sorted, compact, optional fields left out, a missing or null optional read as absent.
// Plans and receipts are small and read whole. A checkpoint grows with its recording (millions
// of frames), so it is only ever streamed (writeCheckpoint, readCheckpoint) and holds each frame
// as a small fixed record: the frame's index is its position, its picture name is derived, its
// digests are bytes, a failure text is a number into a small table of the distinct texts, and
// damaged slices live in one shared list.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/records/repair/frame_repair.h"
#include "app/records/repair/slice_damage_map.h"
#include "app/records/repair/slice_geometry.h"
#include "common/json_record.h"
#include "common/json_stream.h"
#include "common/result.h"
#include "common/sha256.h"

namespace app {

namespace scene_limits {
// Frames of one checkpoint; more than any recording holds.
inline constexpr int64_t maximumFrames = 100'000'000;
inline constexpr int64_t sliceCount = 16'384;  // damaged slices are 0 ..< sliceCount
inline constexpr size_t failureTexts = 1'024;   // distinct failure texts of one checkpoint
inline constexpr size_t failureCharacters = 256;
}  // namespace scene_limits

// One element of frames.json's `frames`, as it is written and read. In memory a checkpoint
// holds its frames compact (SceneGroupCheckpoint::frame gives this form back).
struct SceneFrame {
  std::optional<std::vector<int64_t>> damagedSlices;
  std::optional<std::string> failure;
  std::optional<std::string> image;
  int64_t index = 0;
  std::optional<std::string> sha256;
  std::optional<std::string> sourceSha256;

  bool operator==(const SceneFrame&) const = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<SceneFrame>) {
  using R = json::declared<SceneFrame, N>;
  return json::record<R>("SceneFrame", json::omittable("damagedSlices", &R::damagedSlices),
                         json::omittable("failure", &R::failure), json::omittable("image", &R::image),
                         json::required("index", &R::index), json::omittable("sha256", &R::sha256),
                         json::omittable("sourceSha256", &R::sourceSha256))
      .objects_only();
}

// frames.json: what a group's decoding has done so far, reused by a later run only when
// `validate` passes.
class SceneGroupCheckpoint {
 public:
  int64_t version = 2;
  std::string scanID;
  std::string sourceHash;
  int64_t groupID = 0;
  std::optional<std::string> packHash;  // version 1 only
  std::string profileHash;
  int64_t expectedFrames = 0;
  std::string decoderHash;
  std::string engineHash;
  std::optional<SliceDamageMap::Layout> sliceLayout;
  std::optional<int64_t> damageSchema;

  // Frames handled so far; frame i is at position i.
  size_t frameCount() const { return count_; }
  // Frame i as its JSON record (index i, the derived picture name).
  SceneFrame frame(size_t i) const;
  // The same into `into`, whose texts' room is reused.
  void frame(size_t i, SceneFrame& into) const;
  // Appends `frame` as the next frame. What the compact form cannot hold (an index other than
  // the position, another picture name, a digest that is not 64 lower-case hex digits, damaged
  // slices out of range or not strictly rising) leaves a mark on the frame that `validate`
  // refuses. Fails only for a failure text beyond the table's limits or a checkpoint of
  // scene_limits::maximumFrames frames.
  common::Status append(const SceneFrame& frame);
  // Replaces frame i (below frameCount()) as append records a frame at that position. The
  // damaged slices the frame held before stay unused in the shared list.
  common::Status replace(size_t i, const SceneFrame& frame);
  // Drops the damage data of every frame and the slice layout (pictures kept).
  void dropDamage();

  // Passes when the checkpoint may be reused for this scan, source, group, template, frame
  // count, decode contract and pipeline; otherwise the one SimplePreviewError (localized).
  void validate(std::string_view scan, std::string_view source, int64_t group, std::string_view profile,
                int64_t count, std::string_view decoder, std::string_view engine) const;
  // The same as a yes or no.
  bool reusable(std::string_view scan, std::string_view source, int64_t group, std::string_view profile,
                int64_t count, std::string_view decoder, std::string_view engine) const;

  friend bool operator==(const SceneGroupCheckpoint&, const SceneGroupCheckpoint&);

 private:
  // One frame, 67 bytes, no padding.
  struct Compact {
    std::array<uint8_t, 32> sha256;
    std::array<uint8_t, 32> sourceSha256;
    uint8_t flags;
    uint8_t failure[2];  // index into failureTexts_, little end first
  };
  static constexpr size_t kChunkFrames = 16'384;
  struct Damage {
    uint32_t frame;
    uint32_t offset;  // into slices_
    uint32_t count;
  };
  const Compact& at(size_t i) const { return chunks_[i / kChunkFrames][i % kChunkFrames]; }
  // `in` in its compact form at `position`; its damaged slices, when they are to be kept, are
  // added to the shared list and handed back as their entry.
  common::Status compact(const SceneFrame& in, size_t position, Compact& c, std::optional<Damage>& damage);

  std::vector<std::unique_ptr<Compact[]>> chunks_;
  size_t count_ = 0;
  std::vector<std::string> failureTexts_;
  std::vector<Damage> damage_;     // ascending by frame
  std::vector<uint16_t> slices_;   // every frame's damaged slices, one after another
};

// Writes `checkpoint` as frames.json, streamed through a compact writer in the application's
// form; the frames are rendered one at a time.
common::Status writeCheckpoint(const SceneGroupCheckpoint& checkpoint, const json::DocumentWriter::Sink& sink);
// Reads frames.json, streamed; nothing is allocated from a stated count. A text that is not
// a checkpoint fails with the decoder's error.
common::Result<SceneGroupCheckpoint> readCheckpoint(json::ByteSource& source);

// A look at frames.json that holds none of its frames: the header, the number of frames and how
// many of them name a picture. Streamed, in memory that does not grow with the frames; refuses
// exactly the texts readCheckpoint refuses.
struct SceneCheckpointSummary {
  SceneGroupCheckpoint header;  // every field but the frames, of which it holds none
  size_t frames = 0;
  size_t framesWithImage = 0;
};
common::Result<SceneCheckpointSummary> readCheckpointSummary(json::ByteSource& source);

// One frame a fragment plan uses, with its source digest.
struct SceneSourceFrame {
  int64_t index = 0;
  std::string sha256;  // the checkpoint's sourceSha256; empty when it has none
  bool operator==(const SceneSourceFrame&) const = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<SceneSourceFrame>) {
  using R = json::declared<SceneSourceFrame, N>;
  return json::record<R>("SceneSourceFrame", json::required("index", &R::index), json::required("sha256", &R::sha256))
      .objects_only();
}

// <fragment id>.plan.json: exactly which frames, pictures and repairs a fragment is made of.
struct SceneFragmentPlan {
  std::vector<int64_t> frameIndices;
  int64_t groupID = 0;
  std::vector<std::string> imageHashes;
  bool originalTimingVerified = false;
  std::string packHash;
  // The rate the fragment plays at, playbackRate / playbackRateDenominator frames a second; the
  // denominator is left out for a whole rate, as in every plan written before it existed.
  int64_t playbackRate = 50;
  std::optional<int64_t> playbackRateDenominator;
  std::string profileHash;
  std::optional<std::vector<int64_t>> repairGrid;  // columns, rows
  std::optional<std::vector<FrameRepair>> repairs;
  std::string scanID;
  std::optional<SliceGeometry> sliceGeometry;
  std::optional<std::vector<SceneSourceFrame>> sourceFrames;  // version 4
  std::string sourceHash;
  int64_t version = 4;

  bool operator==(const SceneFragmentPlan&) const = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<SceneFragmentPlan>) {
  using R = json::declared<SceneFragmentPlan, N>;
  return json::record<R>("SceneFragmentPlan", json::required("frameIndices", &R::frameIndices),
                         json::required("groupID", &R::groupID), json::required("imageHashes", &R::imageHashes),
                         json::required("originalTimingVerified", &R::originalTimingVerified),
                         json::required("packHash", &R::packHash), json::required("playbackRate", &R::playbackRate),
                         json::omittable("playbackRateDenominator", &R::playbackRateDenominator),
                         json::required("profileHash", &R::profileHash),
                         json::omittable("repairGrid", &R::repairGrid), json::omittable("repairs", &R::repairs),
                         json::required("scanID", &R::scanID), json::omittable("sliceGeometry", &R::sliceGeometry),
                         json::omittable("sourceFrames", &R::sourceFrames),
                         json::required("sourceHash", &R::sourceHash), json::required("version", &R::version))
      .objects_only();
}

// analysis.json: the progress of a scan's preparation as last saved.
struct SceneAnalysisReceipt {
  int64_t attemptedFrames = 0;
  int64_t completedGroups = 0;
  std::vector<std::string> issues;
  std::string message;
  std::string scanID;
  int64_t totalFrames = 0;
  int64_t totalGroups = 0;
  bool operator==(const SceneAnalysisReceipt&) const = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<SceneAnalysisReceipt>) {
  using R = json::declared<SceneAnalysisReceipt, N>;
  return json::record<R>("SceneAnalysisReceipt", json::required("attemptedFrames", &R::attemptedFrames),
                         json::required("completedGroups", &R::completedGroups), json::required("issues", &R::issues),
                         json::required("message", &R::message), json::required("scanID", &R::scanID),
                         json::required("totalFrames", &R::totalFrames), json::required("totalGroups", &R::totalGroups))
      .objects_only();
}

// The helper refused work that preparation cannot overcome by itself (a full destination, a
// catalog that failed, ...): the run pauses instead of failing.
class ScenePreparationBlocked : public std::exception {
 public:
  ScenePreparationBlocked(std::string code, QString message)
      : code_(std::move(code)), message_(std::move(message)), utf8_(message_.toStdString()) {}
  const std::string& code() const { return code_; }  // the helper's snake_case code
  const QString& message() const { return message_; }
  const QString& description() const { return message_; }
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  std::string code_;
  QString message_;
  std::string utf8_;
};

// The picture name of frame `index`: "frame-" + index + ".jpg".
std::string sceneFrameImageName(int64_t index);

}  // namespace app
