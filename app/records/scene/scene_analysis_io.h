// SceneAnalysisIO: scene preparation's file operations on a scan's Fragments folder. A
// namespace of free functions, so that the file work and the picture work (frame pictures,
// feature prints, movies) can each live in a header of their own.
//
//  - save: the one writer of preparation's JSON records and of the other documents kept beside
//    them: the application's document form (app/base/core/documents.h), written to a temporary file
//    beside the target, flushed, renamed over the target and the folder flushed, so that a
//    crash or a full disk leaves either the old file or the new one, never a part of one. The
//    folder must exist; the file gets the process's default permissions.
//  - preparedGroupDirectory: the folder of one group's decoded pictures and checkpoint,
//    "group-<id>-<12 of the template's hash>-<decode contract>", created on demand; its
//    siblings under another contract that hold no pictures are removed.
//  - savedCheckpoints: the checkpoints already saved under a decode contract, one per group.
//
// Stateless; any thread. The folder work runs off the interface thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "app/base/core/documents.h"
#include "app/records/scene/scene_records.h"
#include "common/json_stream.h"
#include "common/result.h"
#include "platform/file_system.h"

namespace app::SceneAnalysisIO {

// A group's frames.json is streamed, never held as text; this only refuses what no recording
// comes near (100,000,000 frames of a few hundred bytes each).
inline constexpr uint64_t checkpointBytes = 68'719'476'736;  // 64 GiB
inline constexpr const char* checkpointName = "frames.json";

// Writes what `produce` hands its sink as the file `path`, atomically (above). On failure the
// file keeps what it held and the temporary file is gone; a failure to flush the folder after
// the rename is reported too, though the file then already holds the new bytes. Without
// `flush` the file and the folder are left to the system to write out (see keepUnflushed).
common::Status saveProduced(const std::filesystem::path& path,
                            const std::function<common::Status(const json::DocumentWriter::Sink&)>& produce,
                            platform::FileSystem& fileSystem = platform::linux_file_system(), bool flush = true);

// A record in the application's document form (compact, keys sorted, "/" escaped, optional
// fields left out while absent).
template <typename T>
common::Status save(const T& record, const std::filesystem::path& path,
                    platform::FileSystem& fileSystem = platform::linux_file_system()) {
  const std::string text = documentText(record);
  return saveProduced(
      path, [&text](const json::DocumentWriter::Sink& sink) { return sink(text); }, fileSystem);
}

// A checkpoint, streamed frame by frame.
common::Status save(const SceneGroupCheckpoint& checkpoint, const std::filesystem::path& path,
                    platform::FileSystem& fileSystem = platform::linux_file_system());

// The checkpoint frames.json inside the open group folder `folderFd`, or nothing when it is
// absent, not a regular file, unreadable or not a checkpoint.
std::optional<SceneGroupCheckpoint> loadCheckpoint(int folderFd);
// The same, counted rather than held (SceneCheckpointSummary).
std::optional<SceneCheckpointSummary> loadCheckpointSummary(int folderFd);

// The group folder root/"group-<groupID>-<first 12 of profileHash>-<contract>", which exists on
// return. Folders of the same group and template under another contract are removed, without
// following any link, unless their checkpoint names a picture or they hold a ".jpg" file; a
// removal that fails leaves the folder. `root` and its parents are created as needed; a link
// standing at the group folder's name is replaced by a folder. Fails only when the folder
// cannot be made. Older pictures are never adopted: `adoptsLegacyImages` and `matches` are
// accepted for the callers' sake and not consulted.
common::Result<std::filesystem::path> preparedGroupDirectory(
    const std::filesystem::path& root, int64_t groupID, std::string_view profileHash, std::string_view contract,
    bool adoptsLegacyImages = false, const std::function<bool(const SceneGroupCheckpoint&)>& matches = {});

// The checkpoints saved in root's group folders under `contract`, by group: folders named
// "group-<digits>-<12 lower-case hex>-<contract>" whose checkpoint names the same group and
// contract. Of several folders of one group, the one whose checkpoint holds the most frames
// wins; of equal ones, the first by name. Every folder that cannot be read is left out; the
// caller checks what it uses.
std::map<int64_t, SceneGroupCheckpoint> savedCheckpoints(const std::filesystem::path& root, std::string_view contract);

}  // namespace app::SceneAnalysisIO
