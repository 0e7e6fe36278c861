#include "app/views/lists/blackmagic_findings.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <limits>
#include <string>

#include "app/model/app_model.h"
#include "app/records/scene/scene_analysis_progress.h"
#include "app/work/wizard/wizard.h"

namespace app {

BlackmagicInputs BlackmagicInputs::of(AppModel& model) {
  BlackmagicInputs in;
  if (const ScanStatus* scan = simpleScanJob(model)) {
    in.scanJobId = scan->jobId;
    in.scanState = scan->state;
  }
  // Nothing else counts before the scan has completed: the lists stay empty then.
  if (!in.scanJobId || in.scanState != "completed") return in;
  const FragmentSelectionModel& selection = model.fragmentSelection();
  if (const auto& catalog = selection.catalog()) {
    in.catalogScanId = catalog->scanID;
    if (catalog->scanID == *in.scanJobId) {
      in.catalogFragments = catalog->fragments;
      in.selectedElsewhere = selection.selectedElsewhere();
      in.root = selection.root();
    }
  }
  const auto& groups = simpleGroups(model);
  in.groups.reserve(groups.size());
  for (const auto* group : groups) {
    in.groups.push_back({group->groupId, group->frameCount, group->sensorFramesPerSecond});
  }
  const auto& kept = model.simpleCachedRecordingsStillOnDisk();
  in.stillOnDisk.assign(kept.begin(), kept.end());
  const auto& prepared = model.sceneAnalysis().prepared();
  in.prepared.reserve(prepared.size());
  for (const auto& [groupId, record] : prepared) {
    in.prepared.push_back(groupId);
    if (record.fragments.empty()) in.preparedEmpty.push_back(groupId);
  }
  return in;
}

BlackmagicFindings buildBlackmagicFindings(BlackmagicInputs in) {
  BlackmagicFindings out;
  if (!in.scanJobId || in.scanState != "completed") return out;
  if (in.catalogScanId && *in.catalogScanId == *in.scanJobId) {
    out.fragments = std::move(in.catalogFragments);
    out.chosenEarlier = std::move(in.selectedElsewhere);
    out.root = std::move(in.root);
    if (out.root) out.selectionDirectory = *out.root / "selection";
  }
  // The groups come in id order from the model: the kept and prepared ids are then met by one
  // walk along each ordered set rather than a lookup per group. Out of order, each is looked up.
  const bool ordered = std::is_sorted(in.groups.begin(), in.groups.end(),
                                      [](const auto& a, const auto& b) { return a.groupId < b.groupId; });
  auto kept = in.stillOnDisk.begin();
  auto made = in.prepared.begin();
  const auto stillOnDisk = [&](int64_t id) {
    if (id < std::numeric_limits<int>::min() || id > std::numeric_limits<int>::max()) return false;
    if (!ordered) return std::binary_search(in.stillOnDisk.begin(), in.stillOnDisk.end(), int(id));
    while (kept != in.stillOnDisk.end() && *kept < id) ++kept;
    return kept != in.stillOnDisk.end() && *kept == id;
  };
  const auto prepared = [&](int64_t id) {
    if (!ordered) return std::binary_search(in.prepared.begin(), in.prepared.end(), id);
    while (made != in.prepared.end() && *made < id) ++made;
    return made != in.prepared.end() && *made == id;
  };
  out.waiting.reserve(in.groups.size());
  for (const BlackmagicWaitingGroup& group : in.groups) {
    if (group.frameCount < 2) continue;
    // Both walks move on with every group, so neither is asked out of order.
    const bool kept = stillOnDisk(group.groupId);
    const bool done = prepared(group.groupId);
    if (kept) continue;
    if (done) {
      if (!std::binary_search(in.preparedEmpty.begin(), in.preparedEmpty.end(), group.groupId)) continue;
      BlackmagicWaitingGroup empty = group;
      empty.nothingPlayable = true;
      out.waiting.push_back(empty);
      continue;
    }
    out.waiting.push_back(group);
  }
  std::stable_sort(out.waiting.begin(), out.waiting.end(),
                   [](const BlackmagicWaitingGroup& a, const BlackmagicWaitingGroup& b) {
                     if (a.frameCount != b.frameCount) return a.frameCount > b.frameCount;
                     return a.groupId < b.groupId;
                   });
  return out;
}

BlackmagicFindingsSource::BlackmagicFindingsSource(AppModel& model, QObject* parent) : QObject(parent), model_(model) {
  using P = AppModel::Property;
  // The wizard's derived scan and groups are forgotten by the model's own listener, which must
  // hear of a change first: reading them once here makes it listen before this source does.
  (void)simpleGroups(model_);
  // The scan list is polled every second: only a change of what the findings read of it counts.
  model_.subscribe({P::physicalScanJobs, P::selectedPhysicalScanJobId, P::selectedPhysicalDeviceIdentity,
                    P::simpleAllGroups, P::simpleGroupsJobId},
                   this, [this] { scanRowsChanged(); });
  model_.subscribe({P::simpleCachedRecordingsStillOnDisk}, this, [this] { inputsChanged(); });
  const FragmentSelectionModel& selection = model_.fragmentSelection();
  connect(&selection, &FragmentSelectionModel::catalogChanged, this, &BlackmagicFindingsSource::inputsChanged);
  connect(&selection, &FragmentSelectionModel::rootChanged, this, &BlackmagicFindingsSource::inputsChanged);
  connect(&selection, &FragmentSelectionModel::selectionChanged, this, &BlackmagicFindingsSource::inputsChanged);
  connect(&model_.sceneAnalysis(), &SceneAnalysisProgress::preparedChanged, this,
          &BlackmagicFindingsSource::inputsChanged);
  scanRowsChanged();
}

BlackmagicFindingsSource::~BlackmagicFindingsSource() = default;

void BlackmagicFindingsSource::scanRowsChanged() {
  std::string key;
  if (const ScanStatus* scan = simpleScanJob(model_)) {
    // The groups' place in the model and the last one's id stand for the list: a list that is
    // replaced lands elsewhere or ends otherwise, a poll that keeps it changes neither.
    const auto& groups = simpleGroups(model_);
    key = scan->jobId + '\n' + scan->state + '\n' + std::to_string(groups.size());
    if (!groups.empty()) {
      key += '\n' + std::to_string(reinterpret_cast<uintptr_t>(groups.front())) + '\n' +
             std::to_string(groups.back()->groupId) + '\n' + std::to_string(groups.back()->frameCount);
    }
  }
  if (builds_ > 0 || building_) {
    if (key == scanKey_) return;
  }
  scanKey_ = std::move(key);
  inputsChanged();
}

void BlackmagicFindingsSource::inputsChanged() {
  ++generation_;
  if (building_) {
    again_ = true;
    return;
  }
  startBuild();
}

void BlackmagicFindingsSource::startBuild() {
  building_ = true;
  again_ = false;
  auto inputs = std::make_shared<BlackmagicInputs>(BlackmagicInputs::of(model_));
  QPointer<BlackmagicFindingsSource> self(this);
  const uint64_t generation = generation_;
  QThreadPool::globalInstance()->start([self, inputs, generation] {
    auto result = std::make_shared<BlackmagicFindings>(buildBlackmagicFindings(std::move(*inputs)));
    // Delivered through the application object, which outlives this source; the pointer is
    // looked at on the GUI thread.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, result, generation] {
          if (self) self->built(generation, result);
        },
        Qt::QueuedConnection);
  });
}

void BlackmagicFindingsSource::built(uint64_t generation, std::shared_ptr<BlackmagicFindings> result) {
  building_ = false;
  // Shown even when an input changed meanwhile (the value holds its own copies, so it is never
  // wrong about a record, only late); the next build starts at once.
  const bool stale = again_ || generation != generation_;
  findings_ = std::move(*result);
  ++builds_;
  emit findingsChanged();
  if (stale) startBuild();
}

}  // namespace app
