// The rules by which a preparation run counts a group's frames, chooses the scenes that become
// fragments, fills a fragment's plan and decides whether a fragment made before may stay:
//
//  - a decoded frame has a picture; a failed frame has a failure other than a changed source;
//    a changed frame's source block changed since the scan (it is left alone by a retry);
//    a frame without picture counts towards the group's "could not be read" line; a decoded
//    frame without damaged slices still waits for its damage marks;
//  - only scenes of at least keptSceneFrames frames become fragments;
//  - a scene's repairs are those of its own frames; it counts its repaired frames once each and
//    its damaged frames by the analysis's map of damage left;
//  - a plan lists the scene's frames and its repairs' sources once each, ascending, with their
//    source digests (empty when none is known), the scene's picture digests in scene order, and
//    a slice geometry only when some repair names slices;
//  - a frame's picture is read only when the checkpoint names one for it;
//  - a fragment made before is reused only when its plan digest, file names and the digests of
//    the movie and still standing in the folder all match;
//  - the next group is the first of the plan's order the run has not attempted.
//
// Values and pure functions, except framePicture and reusableFragment, which read files
// (blocking: off the interface thread). Any thread.
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/records/fragments/fragment_catalog.h"
#include "app/records/fragments/recording_rate.h"
#include "app/records/scene/scene_records.h"
#include "app/records/repair/frame_repair.h"
#include "common/result.h"
#include "helper-protocol/scan_messages.h"

namespace app::preparation_rules {

// Scenes shorter than this stay without a fragment.
inline constexpr int64_t keptSceneFrames = 50;
// The failure of frames whose source block changed since the scan.
inline constexpr std::string_view sourceChangedFailure = "source_changed_since_scan";

bool decodedFrame(const SceneFrame& frame);
bool failedFrame(const SceneFrame& frame);
bool changedFrame(const SceneFrame& frame);
bool frameWithoutPicture(const SceneFrame& frame);
bool frameWithoutDamageMap(const SceneFrame& frame);

// A checkpoint's frames counted by the rules above, in one pass.
struct FrameCounts {
  int64_t decoded = 0;
  int64_t failed = 0;
  int64_t changed = 0;
  int64_t withoutPicture = 0;
  int64_t withoutDamageMap = 0;
  bool operator==(const FrameCounts&) const = default;
};
FrameCounts countFrames(const SceneGroupCheckpoint& checkpoint);

// The issue line of a group whose frames were not all read ("Opname 7: 3 beelden konden niet
// worden gelezen.", one frame in the singular); none when every frame has a picture.
std::optional<QString> unreadFramesIssue(int64_t groupID, int64_t withoutPicture);

// The settings text of a group's geometry: "3840x2160:4x2" (width x height : slice columns x
// slice rows, in decimal). Templates, scene labels and learned geometries are kept by it.
std::string settingsText(const helper_protocol::HelperPhysicalScanGroupSummary& group);

// Whether a scene range (its frame numbers) becomes a fragment: at least keptSceneFrames frames,
// and at least one second at the rate its fragment plays at (the catalog holds no shorter piece).
bool keptScene(std::span<const int64_t> scene, RecordingRate rate = {RecordingRate::unknownRate, 1});

// The repairs whose frame lies in the scene, in their order.
std::vector<FrameRepair> sceneRepairs(std::span<const FrameRepair> repairs, std::span<const int64_t> scene);
// The distinct frames those repairs repair.
int64_t repairedFrameCount(std::span<const FrameRepair> sceneRepairs);
// The scene's frames that still show damage (an entry in the analysis's map of damage left).
int64_t damagedFrameCount(std::span<const int64_t> scene, const std::map<int64_t, int64_t>& unrepaired);

// The plan's source frames: the scene's frames and its repairs' sources, each once, ascending,
// with the checkpoint's source digest ("" when it has none or does not reach the frame).
std::vector<SceneSourceFrame> sourceFrames(std::span<const int64_t> scene, std::span<const FrameRepair> sceneRepairs,
                                           const SceneGroupCheckpoint& checkpoint);
// The plan's picture digests, in scene order. A frame the checkpoint does not reach, or one
// without a picture digest, is a missing picture: invalidAsset.
common::Result<std::vector<std::string>, FragmentError> imageHashes(std::span<const int64_t> scene,
                                                                     const SceneGroupCheckpoint& checkpoint);
// Whether the plan carries the slice geometry: some repair of the scene names slices.
bool planHasSliceGeometry(std::span<const FrameRepair> sceneRepairs);

// The decoded picture of frame `frame`: the checkpoint must reach it and name its picture, which
// is read from the group folder open as `folderFd`; anything else is invalidAsset. Blocking.
common::Result<QImage, FragmentError> framePicture(const SceneGroupCheckpoint& checkpoint, int64_t frame,
                                                   int folderFd);

// Whether the fragment saved for a scene (its assets file, `saved`) may stay as it is: its plan
// digest equals `planDigest` (of the newly encoded plan), its movie and still are named
// `baseName` + ".mp4" and ".jpg", and those two files in the folder open as `folderFd` still
// have the digests it names. A file that cannot be read makes it not reusable. Blocking.
bool reusableFragment(const RecoveryFragment& saved, std::string_view baseName, std::string_view planDigest,
                      int folderFd);

// The first group of `order` not in `attempted`.
std::optional<int64_t> nextGroup(std::span<const int64_t> order, const std::set<int64_t>& attempted);

}  // namespace app::preparation_rules
