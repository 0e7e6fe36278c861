// The steps of a preparation run that read or hash many files, run on a worker so that the GUI
// thread never waits on a disk; the run awaits each one's value and applies it itself. Each
// takes what it needs by value (the run goes on changing its own state meanwhile) and hands back
// a value; none of them touches the model.
//
//  - readOlderCatalog: the catalog.json a scan's folder holds from before prepared records
//    existed, checked for the scan and disk with every asset's digest;
//  - adoptOlderCatalog: that catalog turned into prepared records, with the checkpoints saved
//    under the decode contract;
//  - templateProfileHash: the lower-case SHA-256 of the template clip, the group's profile hash;
//  - findGroupFolder: the group's folder for its template and contract, found or made (older
//    pictures never adopted);
//  - verifyCheckpointPictures: every picture a checkpoint names is "frame-<index>.jpg" in the
//    group folder and still has its digest;
//  - analyseScenes: the scene ranges of a decoded group; the run's cancellation reaches it
//    through the task's token, and it then ends early.
//
// Task functions on the GUI thread (the application core's task layer); the work itself runs on
// its workers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/base/core/concurrently.h"
#include "app/base/core/task.h"
#include "app/clients/fragments/fragment_files.h"
#include "app/records/fragments/fragment_catalog.h"
#include "app/records/scene/prepared_records.h"
#include "app/records/scene/scene_records.h"
#include "app/work/scene/scene_ranges.h"
#include "app/records/repair/slice_damage_map.h"
#include "common/result.h"
#include "platform/digest_cache.h"

namespace app {

Task<FragmentResult<FragmentCatalog>> readOlderCatalog(std::filesystem::path root, std::string scanID,
                                                        std::string sourceIdentity);

Task<std::map<int64_t, PreparedGroupRecord>> adoptOlderCatalog(FragmentCatalog catalog, std::filesystem::path root,
                                                              std::string contract);

// Template digests are kept by the opened file's identity (device, inode, size and times), so a
// multi-gigabyte reference clip is read once for all the recordings of its geometry and again
// only once it changed. One cache for the application: the exports hash their templates in it.
platform::DigestCache& templateDigests();
// The digest of the template file through `digests` (opened without waiting on a FIFO).
common::Result<std::string> templateDigest(const std::filesystem::path& templateFile, platform::DigestCache& digests);
Task<common::Result<std::string>> templateProfileHash(std::filesystem::path templateFile);

Task<common::Result<std::filesystem::path>> findGroupFolder(std::filesystem::path root, int64_t groupID,
                                                            std::string profileHash, std::string contract);

// The checkpoint is shared, not copied: it may hold millions of frames. A folder that cannot be
// opened, a name that is not the frame's own, a picture that cannot be read or whose digest
// differs: invalidAsset. The run's cancellation ends the check early as a cancellation, never as
// a verdict on the pictures.
using PictureCheckFailure = MapFailure<FragmentError>;
Task<common::Result<void, PictureCheckFailure>> verifyCheckpointPictures(
    std::filesystem::path folder, std::shared_ptr<const SceneGroupCheckpoint> checkpoint);

// What the scene analysis of a group is asked with; the checkpoint's frames are its input.
struct SceneAnalysisInput {
  std::filesystem::path folder;  // the group folder holding the pictures
  std::shared_ptr<const SceneGroupCheckpoint> checkpoint;
  int64_t sliceColumns = 0;
  int64_t sliceRows = 0;
  int64_t width = 0;   // the recording's full frame size
  int64_t height = 0;
};
// The scene ranges with align on, the slice layout the checkpoint keeps. A folder that cannot be
// opened is invalidAsset.
Task<common::Result<SceneRanges, SceneRepair::Failure>> analyseScenes(SceneAnalysisInput input);

}  // namespace app
