// The findings page's Blackmagic RAW part: the prepared pieces of the current completed scan,
// the pieces chosen earlier that its catalog no longer shows, and the recordings still waiting
// for preparation, largest first.
//
// The value is built by a pure function of its inputs; `BlackmagicFindingsSource` gathers the
// inputs on the GUI thread whenever one of them changes and builds on a worker, so the page never
// filters and sorts a million groups while it draws. Nothing is worked out when it is read.
#pragma once

#include <QObject>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/records/fragments/fragment_catalog.h"

namespace app {

class AppModel;

// What a waiting row needs of a recording group; small and fixed, since a scan may hold a
// million groups.
struct BlackmagicWaitingGroup {
  int64_t groupId = 0;
  int64_t frameCount = 0;
  std::optional<double> framesPerSecond;  // the sensor's rate, when the scan read one
  // Made ready without a single piece that plays: it stays in the list to say so, where it
  // would otherwise leave it without a word.
  bool nothingPlayable = false;
  friend bool operator==(const BlackmagicWaitingGroup&, const BlackmagicWaitingGroup&) = default;
};

struct BlackmagicFindings {
  // The prepared pieces of the current scan, in the catalog's order.
  std::vector<RecoveryFragment> fragments;
  // Pieces of the saved selection that the current catalog no longer shows.
  std::vector<RecoveryFragment> chosenEarlier;
  // Recordings of the current scan without a prepared record: more frames first, equal frame
  // counts by group id.
  std::vector<BlackmagicWaitingGroup> waiting;
  // The scan's prepared pieces' folder, and its "selection" folder of the chosen copies.
  std::optional<std::filesystem::path> root;
  std::optional<std::filesystem::path> selectionDirectory;

  friend bool operator==(const BlackmagicFindings&, const BlackmagicFindings&) = default;
};

// Everything the findings are built from, taken off the model at one moment.
struct BlackmagicInputs {
  // The current scan's job id and state; no job id when there is no scan.
  std::optional<std::string> scanJobId;
  std::string scanState;
  // The fragment selection's catalog scan id, its fragments, the saved pieces it no longer
  // shows, and its folder.
  std::optional<std::string> catalogScanId;
  std::vector<RecoveryFragment> catalogFragments;
  std::vector<RecoveryFragment> selectedElsewhere;
  std::optional<std::filesystem::path> root;
  // The scan's groups in the model's order, those still whole on the disk, and those with a
  // prepared record.
  std::vector<BlackmagicWaitingGroup> groups;
  // Both ascending (plain sorted lists: copied off the model quicker than sets).
  std::vector<int> stillOnDisk;
  std::vector<int64_t> prepared;
  // Of those prepared, the ones whose record holds no piece (ascending).
  std::vector<int64_t> preparedEmpty;

  // Reads the model's current state (GUI thread).
  static BlackmagicInputs of(AppModel& model);
};

// Empty until the scan is exactly "completed"; the pieces and folders only from a catalog of
// this very scan; waiting = groups of at least 2 frames, not still on the disk, without a
// prepared record or with one that holds no piece (marked `nothingPlayable`), sorted stably by frame count descending, then by group id.
BlackmagicFindings buildBlackmagicFindings(BlackmagicInputs inputs);

// The page's one copy of the findings, rebuilt on a worker after every change of an input (the
// scan's poll that changes nothing of the scan's job, state and groups starts no build). At
// most one build runs; a change during a build starts the next once it is back. GUI thread only.
class BlackmagicFindingsSource final : public QObject {
  Q_OBJECT

 public:
  // Starts the first build at once.
  explicit BlackmagicFindingsSource(AppModel& model, QObject* parent = nullptr);
  ~BlackmagicFindingsSource() override;

  const BlackmagicFindings& findings() const { return findings_; }
  bool building() const { return building_; }
  uint64_t builds() const { return builds_; }

 signals:
  void findingsChanged();

 private:
  void inputsChanged();
  void scanRowsChanged();
  void startBuild();
  void built(uint64_t generation, std::shared_ptr<BlackmagicFindings> result);

  AppModel& model_;
  BlackmagicFindings findings_;
  bool building_ = false;
  bool again_ = false;
  uint64_t generation_ = 0;
  uint64_t builds_ = 0;
  // What of the polled scan rows the findings read: job id, state and group count.
  std::string scanKey_;
};

}  // namespace app
