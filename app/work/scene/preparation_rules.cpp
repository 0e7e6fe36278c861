/*
 * Works out from a group's checkpoint, its repairs and its saved fragments what a preparation run
 * counts, keeps and puts in a plan. countFrames applies the five frame tests, keptScene picks the
 * scenes, and sceneRepairs narrows the repairs to one scene for repairedFrameCount, sourceFrames
 * and planHasSliceGeometry to take as input. No state is kept between calls. Frame numbers are
 * positions in the checkpoint, and a number outside it is caught before the look-up: sourceFrames
 * then leaves the digest empty, while imageHashes and framePicture fail with invalidAsset.
 */
#include "app/work/scene/preparation_rules.h"

#include <algorithm>

#include "app/base/core/localization.h"
#include "app/clients/fragments/fragment_files.h"
#include "app/records/scene/scene_pictures.h"

namespace app::preparation_rules {

bool decodedFrame(const SceneFrame& frame) { return frame.image.has_value(); }

bool failedFrame(const SceneFrame& frame) { return frame.failure && *frame.failure != sourceChangedFailure; }

bool changedFrame(const SceneFrame& frame) { return frame.failure && *frame.failure == sourceChangedFailure; }

bool frameWithoutPicture(const SceneFrame& frame) { return !frame.image; }

bool frameWithoutDamageMap(const SceneFrame& frame) { return frame.image && !frame.damagedSlices; }

// One frame can raise several tallies: a frame with a picture but no damage map counts in decoded
// and in withoutDamageMap. decoded and withoutPicture are opposites and add up to the frame count,
// while failed and changed exclude each other.
FrameCounts countFrames(const SceneGroupCheckpoint& checkpoint) {
  FrameCounts counts;
  SceneFrame frame;  // its texts' room is reused from frame to frame
  for (size_t i = 0; i < checkpoint.frameCount(); ++i) {
    checkpoint.frame(i, frame);
    counts.decoded += decodedFrame(frame) ? 1 : 0;
    counts.failed += failedFrame(frame) ? 1 : 0;
    counts.changed += changedFrame(frame) ? 1 : 0;
    counts.withoutPicture += frameWithoutPicture(frame) ? 1 : 0;
    counts.withoutDamageMap += frameWithoutDamageMap(frame) ? 1 : 0;
  }
  return counts;
}

std::optional<QString> unreadFramesIssue(int64_t groupID, int64_t withoutPicture) {
  if (withoutPicture <= 0) return std::nullopt;
  const QString group = QString::number(groupID);
  // A single frame needs its own sentence because both the noun and the verb change in Dutch.
  if (withoutPicture == 1) return localized("Opname %@: %@ beeld kon niet worden gelezen.", group, withoutPicture);
  return localized("Opname %@: %@ beelden konden niet worden gelezen.", group, withoutPicture);
}

// The slice grid is part of the text, so two groups of equal picture size with grids 4x2 and 8x2
// get separate entries in templateFor.
std::string settingsText(const helper_protocol::HelperPhysicalScanGroupSummary& group) {
  return std::to_string(group.width) + "x" + std::to_string(group.height) + ":" + std::to_string(group.sliceColumns) +
         "x" + std::to_string(group.sliceRows);
}

bool keptScene(std::span<const int64_t> scene, RecordingRate rate) {
  const auto frames = static_cast<int64_t>(scene.size());
  // The second test asks for one second of playing time without dividing: at 60000/1001, 59 frames
  // give 59059 and fail, 60 frames give 60060 and pass. The wide product keeps large rates from
  // overflowing.
  return frames >= keptSceneFrames && static_cast<__int128>(frames) * rate.denominator >= rate.numerator;
}

namespace {

// Scene ranges are frame numbers in frame order; a look-up that does not rely on it is kept for
// ranges handed in otherwise.
bool inScene(std::span<const int64_t> scene, int64_t frame) {
  if (std::is_sorted(scene.begin(), scene.end())) return std::binary_search(scene.begin(), scene.end(), frame);
  return std::find(scene.begin(), scene.end(), frame) != scene.end();
}

}  // namespace

std::vector<FrameRepair> sceneRepairs(std::span<const FrameRepair> repairs, std::span<const int64_t> scene) {
  std::vector<FrameRepair> out;
  for (const FrameRepair& repair : repairs)
    if (inScene(scene, repair.frame)) out.push_back(repair);
  return out;
}

int64_t repairedFrameCount(std::span<const FrameRepair> sceneRepairs) {
  // Several repairs may name the same frame; repairs of frames 12, 12 and 14 count as 2.
  std::set<int64_t> frames;
  for (const FrameRepair& repair : sceneRepairs) frames.insert(repair.frame);
  return static_cast<int64_t>(frames.size());
}

int64_t damagedFrameCount(std::span<const int64_t> scene, const std::map<int64_t, int64_t>& unrepaired) {
  // Having an entry is what counts, whatever its value: a frame mapped to 0 is counted as well.
  return std::count_if(scene.begin(), scene.end(), [&](int64_t frame) { return unrepaired.contains(frame); });
}

std::vector<SceneSourceFrame> sourceFrames(std::span<const int64_t> scene, std::span<const FrameRepair> sceneRepairs,
                                           const SceneGroupCheckpoint& checkpoint) {
  // The set both merges and sorts: scene frames 10, 11, 12 with repair sources 9 and 11 give 9,
  // 10, 11, 12.
  std::set<int64_t> frames(scene.begin(), scene.end());
  for (const FrameRepair& repair : sceneRepairs) frames.insert(repair.source);
  std::vector<SceneSourceFrame> out;
  out.reserve(frames.size());
  SceneFrame frame;
  for (const int64_t index : frames) {
    SceneSourceFrame source;
    source.index = index;
    if (index >= 0 && static_cast<uint64_t>(index) < checkpoint.frameCount()) {
      checkpoint.frame(static_cast<size_t>(index), frame);
      source.sha256 = frame.sourceSha256.value_or("");
    }
    out.push_back(std::move(source));
  }
  return out;
}

common::Result<std::vector<std::string>, FragmentError> imageHashes(std::span<const int64_t> scene,
                                                                     const SceneGroupCheckpoint& checkpoint) {
  std::vector<std::string> out;
  out.reserve(scene.size());
  SceneFrame frame;
  for (const int64_t index : scene) {
    if (index < 0 || static_cast<uint64_t>(index) >= checkpoint.frameCount()) return FragmentError::invalidAsset;
    checkpoint.frame(static_cast<size_t>(index), frame);
    if (!frame.sha256) return FragmentError::invalidAsset;
    out.push_back(*frame.sha256);
  }
  return out;
}

bool planHasSliceGeometry(std::span<const FrameRepair> sceneRepairs) {
  return std::any_of(sceneRepairs.begin(), sceneRepairs.end(),
                     [](const FrameRepair& repair) { return repair.slices.has_value(); });
}

common::Result<QImage, FragmentError> framePicture(const SceneGroupCheckpoint& checkpoint, int64_t frame,
                                                   int folderFd) {
  if (frame < 0 || static_cast<uint64_t>(frame) >= checkpoint.frameCount()) return FragmentError::invalidAsset;
  const SceneFrame recorded = checkpoint.frame(static_cast<size_t>(frame));
  if (!recorded.image) return FragmentError::invalidAsset;
  return SceneAnalysisIO::image(folderFd, *recorded.image);
}

bool reusableFragment(const RecoveryFragment& saved, std::string_view baseName, std::string_view planDigest,
                      int folderFd) {
  // The text comparisons come first, so the movie and the still are read only for a record that
  // already fits the new plan.
  if (saved.planSHA256 != planDigest) return false;
  const std::string base(baseName);
  if (saved.previewFile != base + ".mp4" || saved.thumbnailFile != base + ".jpg") return false;
  if (!FragmentFiles::verifyAssetAt(folderFd, saved.previewFile, saved.previewSHA256).ok()) return false;
  return FragmentFiles::verifyAssetAt(folderFd, saved.thumbnailFile, saved.thumbnailSHA256).ok();
}

// The given order decides, not the group number: with order 7, 3, 5 and group 7 attempted, the
// answer is 3. No value means the order is empty or used up.
std::optional<int64_t> nextGroup(std::span<const int64_t> order, const std::set<int64_t>& attempted) {
  for (const int64_t group : order)
    if (!attempted.contains(group)) return group;
  return std::nullopt;
}

}  // namespace app::preparation_rules
