// The second half of a recording's group stage: its decoded and analysed frames become
// fragments, one per scene of at least 50 frames, and the group's prepared record.
//
// Per scene, in the analysis's order, numbered from 1 among the scenes kept:
//  - the run is asked whether it is still wanted and the line "Preview <n> van <scenes> voor
//    opname <group> maken…" shown;
//  - every frame of the scene must have a picture and a picture digest and every repair source
//    of the scene a picture, before anything of the fragment is written (invalidAsset else);
//  - its repairs, repaired and damaged frame counts and rebuilt share; the poster (the first
//    frame repaired), its feature print and the scene label, taken before any file is written;
//  - the plan: version 2 with the checkpoint's pack hash, else version 4 with the source frames
//    and the digest of their joined source digests; encoded in the application's form, refused
//    (invalidAsset) above the plan reader's ceiling so that no unreadable plan is written;
//  - the movie "<id>.mp4" kept when the saved assets record (decoded only) names this plan's
//    digest, the fragment's own file names and the digests the movie and poster still have;
//    otherwise written as "<UUID>.mp4" in the Fragments folder and renamed over the old movie
//    in one step (the folder then flushed), so the published catalog never names a movie that
//    is gone; a temporary the writer or the rename leaves is removed;
//  - the poster "<id>.jpg" and the plan "<id>.plan.json" written atomically, then the three
//    files hashed and the fragment record written atomically as "<id>.assets.json".
// Then the group's record (counts, damage schema 4, analysis rules 3, frames no fragment shows)
// is saved, the labels saved (a failure passed over) and the group's fragment files of scenes
// it no longer has removed. A record that cannot be saved fails the group and removes nothing.
//
// The work of one fragment (makeFragment) blocks: pictures, files and the movie. The group's
// Task runs each fragment and the end of the group on a worker; the scene labels are used only
// there while the stage runs, the run touching them again only after it.
#pragma once

#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/base/core/task.h"
#include "app/records/fragments/fragment_catalog.h"
#include "app/records/fragments/recording_rate.h"
#include "app/records/fragments/stage_timings.h"
#include "app/records/scene/prepared_records.h"
#include "app/records/scene/scene_labels.h"
#include "app/records/scene/scene_records.h"
#include "app/work/scene/scene_movie.h"
#include "app/work/scene/scene_ranges.h"
#include "app/work/extraction/group_extraction.h"
#include "common/result.h"
#include "platform/file_system.h"

namespace app {

// What every fragment of a group is made from; fixed while the fragments are made.
struct GroupFragmentSource {
  std::string scanID;
  std::string sourceHash;  // the scan's source digest
  int64_t groupID = 0;
  std::filesystem::path root;    // the scan's Fragments folder
  std::filesystem::path folder;  // the group folder holding the decoded pictures
  std::shared_ptr<const SceneGroupCheckpoint> checkpoint;
  SceneRanges analysis;
  std::string settings;  // the group's settings text, under which its scenes are labelled
  // The rate its pieces play at: the recording's own (RecordingRate::playing of the scan's sensor
  // rate), 50 frames a second where that is not known.
  RecordingRate rate{RecordingRate::unknownRate, 1};
};

// One scene to make a fragment of.
struct FragmentScene {
  std::vector<int64_t> frames;  // the scene's frame numbers, in order
  QString title;                // "Opname <group> · deel <n>"
};

// How a fragment's files are written; tests put their own in.
struct FragmentWriting {
  using MovieWriter = std::function<common::Result<void, FragmentFailure>(
      int64_t count, const std::filesystem::path& output, int64_t lanes, const SceneAnalysisIO::MoviePicture& image,
      const CancellationToken& token)>;
  MovieWriter movie;                                        // empty: SceneAnalysisIO::movie
  platform::FileSystem* fileSystem = nullptr;               // null: the system's
  int64_t lanes = 1;                                        // pictures drawn at once
  std::function<bool()> stillWanted;                        // any thread; empty: always
};

// Why a fragment or the group's end failed: the run no longer wanted it, or the failure.
struct FragmentStepFailure {
  bool cancelled = false;
  FragmentFailure failure{FragmentError::invalidAsset};
};

struct MadeFragment {
  RecoveryFragment fragment;
  bool movieWritten = false;  // false: the movie made before was kept
};

// The fragment "g<group>-f<first>-<last>" of `scene`, with its four files (above). The labels
// gain the scene's label. Blocking.
common::Result<MadeFragment, FragmentStepFailure> makeFragment(const GroupFragmentSource& source,
                                                               const FragmentScene& scene, SceneLabels& labels,
                                                               const FragmentWriting& writing,
                                                               const CancellationToken& token);

// The end of the group: its record built and saved, the labels saved, its outdated fragment
// files removed. Blocking.
common::Result<PreparedGroupRecord, FragmentStepFailure> finishGroupFragments(
    const GroupFragmentSource& source, int64_t frameCount, const std::string& contract,
    const std::vector<RecoveryFragment>& fragments, const SceneLabels& labels, platform::FileSystem& fileSystem);

// The fragment's id for a scene of `group`.
std::string fragmentId(int64_t groupID, int64_t first, int64_t last);

struct GroupFragmentsParts {
  std::function<bool()> stillWanted;          // the run's check, any thread
  std::function<void(QString)> showMessage;   // the progress line, GUI thread
  FragmentWriting writing;                    // its stillWanted is set from the one above
};

using GroupFragmentsResult = common::Result<PreparedGroupRecord, GroupExtractionFailure>;

// The whole step on the GUI thread, the work on workers: "scenes" timed from `stepStart`, each
// fragment appended to `fragments` as it is finished, "previews" timed, the group's record
// saved and returned. A stop is ExtractionCancelled; a file or picture failure the fragment
// error's sentence or the system's error. `timings`, `stepStart` and `fragments` outlive the task.
Task<GroupFragmentsResult> makeGroupFragments(GroupFragmentSource source, int64_t frameCount, std::string contract,
                                              std::shared_ptr<SceneLabels> labels, GroupFragmentsParts parts,
                                              StageTimings& timings,
                                              StageTimings::MonotonicClock::time_point& stepStart,
                                              std::vector<RecoveryFragment>& fragments);

}  // namespace app
