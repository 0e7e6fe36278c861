// The steps every preparation run leans on, kept apart from the run's own order of work: the
// test that the run is still wanted, its end step, milestones and the closing of a group's
// timing record in timings.jsonl, the reference template of each group geometry, publishing
// the fragment catalog of what is prepared so far, and one window of frames with the narrowing
// around source blocks that changed since the scan. A run makes one PreparationRun when it has marked itself running and drops it when it
// ends. GUI thread, except `check`, which any thread may call; the file work runs on workers.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/base/core/task.h"
#include "app/records/engine/physical_devices.h"
#include "app/records/fragments/fragment_catalog.h"
#include "app/records/fragments/stage_timings.h"
#include "app/work/extraction/chunk_extraction.h"
#include "app/records/scene/prepared_records.h"
#include "app/records/scene/scene_records.h"
#include "app/work/previews/simple_preview_template.h"
#include "app/work/extraction/group_extraction.h"

namespace app {

class AppModel;

class PreparationRun final {
 public:
  using PreparedMap = std::map<int64_t, PreparedGroupRecord>;
  using Publishing = common::Result<void, FragmentFailure>;
  // The fragment selection loads the scan's published catalog afresh (or drops it).
  using ReloadSelection = std::function<Task<void>(AppModel&, std::string scanID, std::string sourceIdentity)>;
  using TemplateResult = common::Result<SimplePreviewTemplate, GroupExtractionFailure>;
  // The most templates a search of one geometry hands back.
  static constexpr int64_t templateLimit = 4;

  // What a run fixes when it starts.
  struct Start {
    std::string scanID;
    PhysicalDeviceDescriptor device;  // the chosen disk; its identity goes into the catalog
    int previewGeneration = 0;
    std::filesystem::path root;  // the scan's Fragments folder
    int64_t recordings = 0;      // the scan's groups of more than one frame
  };

  // Starts watching the model for what `check` compares, and the run's clock.
  PreparationRun(AppModel& model, Start start, ReloadSelection reloadSelection);
  ~PreparationRun();
  PreparationRun(const PreparationRun&) = delete;
  PreparationRun& operator=(const PreparationRun&) = delete;

  const Start& start() const { return start_; }
  // The groups of more than one frame, once the run has counted them.
  void setRecordings(int64_t recordings) { start_.recordings = recordings; }
  // Starts the run's clock again now: the milestones count their seconds from here.
  void restartClock();

  // Whether the run is still wanted: its token is not cancelled, the wizard's current scan is
  // still the run's, the chosen disk is still the run's and the preview generation has not
  // moved on. The model's side is a copy the GUI thread keeps current, so any thread may ask.
  bool check(const CancellationToken& token) const;

  // The end step, however the run ends: not running, phase idle, no current group, the
  // progress saved to the run's folder when it exists.
  void end();

  // The run's own table of prepared records; the progress shows it group by group.
  const PreparedMap& prepared() const { return *prepared_; }
  void setPrepared(PreparedMap records);
  void setPreparedGroup(const PreparedGroupRecord& record);
  int64_t fragmentCount() const;

  // The lines of timings.jsonl are appended on a worker in the order the run hands them over.
  // The milestone's line; the task ends once it and every line before it are written.
  Task<void> milestone(PreparationMilestone::Event event);
  // A group's record as the run leaves the group: its fragments counted and, when nobody
  // finished it, "ended_early" with its end and wall time; then appended without waiting for
  // the disk (the next group need not wait for it).
  void closeGroupTiming(StageTimings record, int64_t fragments);
  // Ends once every line handed over so far is written.
  Task<void> timingsWritten();
  // The lines on their way to timings.jsonl; its workers share it with the run.
  struct TimingQueue;

  // Publishes the prepared table: the catalog assembled from it, checked, written as
  // catalog.json and loaded by the selection (the first such publish of a run records
  // "first_selectable_fragment"); with records but no fragment, an existing catalog.json is
  // deleted and the selection reloaded; with no record, nothing. The assembling and the file
  // work run on a worker. A catalog that does not check, or a catalog.json that cannot be
  // written or deleted, is the failure; the previous file then stays. With `reloadSelection`
  // false the selection is left as it is (a run that is no longer wanted).
  Task<Publishing> publishCatalog();
  Task<Publishing> publishCatalog(bool reloadSelection);

  // The progress documents (analysis.json and catalog.json) are published at most about once
  // a second on the scheduler's clock: assembling the whole catalog after every one of many
  // quick groups would cost the run more than the groups. Due when no publish happened yet,
  // when a second has passed since the last one, or when `firstFragment` (the group brings the
  // run's first fragment that can be chosen, shown at once).
  static constexpr std::chrono::seconds publicationInterval{1};
  bool publicationDue(bool firstFragment) const;
  // Whether the prepared table changed since the last publish began.
  bool publicationPending() const { return publicationPending_; }
  // Whether a publish of this run wrote a catalog (its "first_selectable_fragment").
  bool firstFragmentPublished() const { return firstSelectable_; }

  // The reference recordings the run may borrow a container from and the geometries whose
  // profiles were learned from the disk (by settings text), once the run knows them.
  void setTemplateSources(std::vector<QUrl> candidates, std::set<std::string> learnedGeometries);
  // The template of a group: the first reference that fits its geometry. Each geometry is
  // searched once per run (at most templateLimit found), also when nothing fits; a geometry
  // without a fit is the guidance for its frame size as a SimplePreviewError, at once for
  // every later group of it. A failed search is passed on and not remembered.
  Task<TemplateResult> templateFor(helper_protocol::HelperPhysicalScanGroupSummary group);

  // The clock a run measures its seconds on (the scheduler's), and the wall clock.
  std::chrono::steady_clock::time_point startedAt() const { return startedAt_; }

 private:
  struct Watch;

  AppModel& model_;
  Start start_;
  ReloadSelection reloadSelection_;
  std::shared_ptr<Watch> watch_;
  QMetaObject::Connection watching_;
  std::shared_ptr<PreparedMap> prepared_;
  std::chrono::steady_clock::time_point startedAt_;
  bool firstSelectable_ = false;
  std::shared_ptr<TimingQueue> timings_;
  std::optional<std::chrono::steady_clock::time_point> lastPublication_;
  bool publicationPending_ = false;
  std::vector<QUrl> templateCandidates_;
  std::set<std::string> learnedGeometries_;
  std::map<std::string, std::vector<SimplePreviewTemplate>> templates_;  // by settings text
};

// One group's frames as the window steps see them: its folder and checkpoint, whether its
// saved checkpoint comes as one whole-group pack, and the frames still to decode.
struct PreparationWindowGroup {
  std::filesystem::path folder;
  SceneGroupCheckpoint checkpoint;
  bool wholeGroupPack = false;
  std::set<int64_t> pendingFrames;
};

// The window decoder's step: the range's frames fetched, decoded and recorded; `wholeGroup`
// asks for the group's one pack.
using DecodeWindow = std::function<Task<ChunkStepResult>(FrameRange, bool wholeGroup)>;

// Frame ranges of at most this many frames whose source changed are refused, not split.
inline constexpr int64_t smallestNarrowedWindow = 64;
// The failure of frames whose source changed since the scan: changed, not failed.
inline constexpr const char* sourceChangedFailure = "source_changed_since_scan";

// One window of frames: a whole-group pack is decoded as it is; otherwise windows that meet a
// changed source block are halved down to smallestNarrowedWindow frames, and what still fails
// is refused. Any other failure passes on.
Task<ChunkStepResult> prepareWindow(FrameRange window, PreparationWindowGroup& group, DecodeWindow decode);

// The refusal of `range`: every pending frame in it becomes a frame whose source changed, at
// its position when the checkpoint already reaches it, appended when it is the next one; the
// checkpoint is then saved (on a worker). A frame beyond the next position would break the
// rule that frame i sits at position i: the refusal then fails and writes nothing.
Task<ChunkStepResult> refuseChangedFrames(FrameRange range, PreparationWindowGroup& group);

}  // namespace app
