#include "app/recovery_lists/findings_source.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <set>

#include "app/model/app_model.h"

namespace app {

RecoveryFindingsSource::RecoveryFindingsSource(AppModel& model, QLocale locale, QObject* parent)
    : QObject(parent), model_(model), locale_(std::move(locale)) {
  using P = AppModel::Property;
  model_.subscribe({P::simpleCatalogFiles, P::simpleCarveFiles, P::simpleCatalogRecordingsJudged}, this,
                   [this] { inputsChanged(); });
  model_.subscribe({P::simpleSelectedFileIds, P::simpleSelectedCarveIds}, this, [this] {
    ++selectionRevision_;
    tally_.reset();
    filesSummary_.reset();
    summary_.reset();
    emit selectionChanged();
  });
  model_.subscribe({P::selectedPhysicalDeviceIdentity, P::physicalScanJobs, P::selectedPhysicalScanJobId}, this,
                   [this] {
                     summary_.reset();
                     emit summaryChanged();
                   });
  connect(&model_.fragmentSelection(), &FragmentSelectionModel::selectionChanged, this, [this] {
    summary_.reset();
    emit summaryChanged();
  });
  inputsChanged();
}

RecoveryFindingsSource::~RecoveryFindingsSource() = default;

FindingRecords RecoveryFindingsSource::records() const {
  return {&model_.simpleCatalogFiles(), &model_.simpleCarveFiles()};
}

void RecoveryFindingsSource::select(std::span<const FindingEntry> entries, bool selected) {
  const FindingRecords current = records();
  if (entries.size() < backgroundChoice && choices_.empty()) {
    if (building())
      simpleSelect(model_, entries, current, selected);
    else
      simpleSelectCurrent(model_, entries, selected);
    return;
  }
  choices_.push_back(Choice{restorableIds(entries, building() ? &current : nullptr), selected});
  if (choices_.size() == 1) startChoice();
}

// One choice with a worker: what the sets held when it left, and the sets it built from them.
struct RecoveryFindingsSource::ChoiceRun {
  Choice choice;  // its ids sorted by the worker
  uint64_t revision = 0;
  std::vector<int> files;   // the sets as they were, ascending
  std::vector<int> carves;
  std::optional<std::set<int>> builtFiles;  // none when the choice leaves the set as it was
  std::optional<std::set<int>> builtCarves;
};

namespace {

// The set `was` with `ids` added or removed (both ascending), or none when that changes nothing.
std::optional<std::set<int>> chosenSet(const std::vector<int>& was, const std::vector<int>& ids, bool selected) {
  std::vector<int> now;
  now.reserve(selected ? was.size() + ids.size() : was.size());
  if (selected)
    std::set_union(was.begin(), was.end(), ids.begin(), ids.end(), std::back_inserter(now));
  else
    std::set_difference(was.begin(), was.end(), ids.begin(), ids.end(), std::back_inserter(now));
  if (now == was) return std::nullopt;
  std::set<int> set;
  for (int id : now) set.insert(set.end(), id);
  return set;
}

// Frees a replaced set's nodes off the GUI thread.
void freeOnWorker(std::set<int> set) {
  if (set.empty()) return;
  auto held = std::make_shared<std::set<int>>(std::move(set));
  QThreadPool::globalInstance()->start([held]() mutable { held->clear(); });
}

}  // namespace

void RecoveryFindingsSource::startChoice() {
  if (choices_.empty()) return;
  auto run = std::make_shared<ChoiceRun>();
  run->choice = choices_.front();
  run->revision = selectionRevision_;
  run->files.assign(model_.simpleSelectedFileIds().begin(), model_.simpleSelectedFileIds().end());
  run->carves.assign(model_.simpleSelectedCarveIds().begin(), model_.simpleSelectedCarveIds().end());
  QPointer<RecoveryFindingsSource> self(this);
  QThreadPool::globalInstance()->start([self, run] {
    run->choice.ids.sort();
    run->builtFiles = chosenSet(run->files, run->choice.ids.files, run->choice.selected);
    run->builtCarves = chosenSet(run->carves, run->choice.ids.carves, run->choice.selected);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, run] {
          if (self) self->choiceBuilt(run);
        },
        Qt::QueuedConnection);
  });
}

void RecoveryFindingsSource::choiceBuilt(const std::shared_ptr<ChoiceRun>& run) {
  if (run->revision != selectionRevision_) {
    // The sets changed while the worker built from them: build again from what they hold now.
    freeOnWorker(std::move(run->builtFiles).value_or(std::set<int>{}));
    freeOnWorker(std::move(run->builtCarves).value_or(std::set<int>{}));
    startChoice();
    return;
  }
  choices_.pop_front();
  if (run->builtFiles)
    model_.edit<AppModel::Property::simpleSelectedFileIds>([&](std::set<int>& set) { set.swap(*run->builtFiles); });
  if (run->builtCarves)
    model_.edit<AppModel::Property::simpleSelectedCarveIds>([&](std::set<int>& set) { set.swap(*run->builtCarves); });
  // What the swaps took out.
  freeOnWorker(std::move(run->builtFiles).value_or(std::set<int>{}));
  freeOnWorker(std::move(run->builtCarves).value_or(std::set<int>{}));
  startChoice();
}

void RecoveryFindingsSource::setLocale(const QLocale& locale) {
  if (locale == locale_) return;
  locale_ = locale;
  inputsChanged();
}

void RecoveryFindingsSource::inputsChanged() {
  ++generation_;
  filesSummary_.reset();
  summary_.reset();
  if (state_ == State::ordering) {
    // The worker's result will be stale; start over once it is back, so that one worker runs.
    restartAfterOrdering_ = true;
    return;
  }
  state_ = State::gathering;
  input_ = std::make_unique<FindingsInput>();
  // Room for every record at once: a doubling of a million names would stall one turn.
  input_->files.reserve(model_.simpleCatalogFiles().size());
  input_->carves.reserve(model_.simpleCarveFiles().size());
  gatheredFiles_ = 0;
  gatheredCarves_ = 0;
  const uint64_t generation = generation_;
  QTimer::singleShot(0, this, [this, generation] { gatherStep(generation); });
}

void RecoveryFindingsSource::gatherStep(uint64_t generation) {
  if (generation != generation_ || state_ != State::gathering) return;  // a later change restarted it
  const auto& files = model_.simpleCatalogFiles();
  const auto& carves = model_.simpleCarveFiles();
  QElapsedTimer turn;
  turn.start();
  while ((gatheredFiles_ < files.size() || gatheredCarves_ < carves.size()) &&
         turn.elapsed() < gatherTurn.count()) {
    if (gatheredFiles_ < files.size()) {
      const size_t end = gatheredFiles_ + std::min(gatherStride, files.size() - gatheredFiles_);
      input_->gatherFiles(files, gatheredFiles_, end);
      gatheredFiles_ = end;
    } else {
      const size_t end = gatheredCarves_ + std::min(gatherStride, carves.size() - gatheredCarves_);
      input_->gatherCarves(carves, gatheredCarves_, end);
      gatheredCarves_ = end;
    }
  }
  if (gatheredFiles_ < files.size() || gatheredCarves_ < carves.size()) {
    QTimer::singleShot(0, this, [this, generation] { gatherStep(generation); });
    return;
  }
  state_ = State::ordering;
  QPointer<RecoveryFindingsSource> self(this);
  auto input = std::make_shared<FindingsInput>(std::move(*input_));
  input_.reset();
  QThreadPool::globalInstance()->start([self, input, locale = locale_, generation] {
    auto found = std::make_shared<RecoveryFindings>(RecoveryFindings::order(std::move(*input), locale));
    // Delivered on the GUI thread through the application object, which outlives this source;
    // the pointer is looked at there.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, found, generation] {
          if (self) self->ordered(generation, found);
        },
        Qt::QueuedConnection);
  });
}

void RecoveryFindingsSource::ordered(uint64_t generation, std::shared_ptr<RecoveryFindings> found) {
  state_ = State::idle;
  // Shown even when an input changed meanwhile: its entries read as absent where a list was
  // replaced, and a poll that announces the catalog every second while a build takes longer
  // would otherwise keep the page from ever showing one. The next build starts at once.
  const bool stale = restartAfterOrdering_ || generation != generation_;
  restartAfterOrdering_ = false;
  findings_ = std::move(*found);
  ++builds_;
  tally_.reset();
  filesSummary_.reset();
  summary_.reset();
  emit findingsChanged();
  if (stale) inputsChanged();
}

const RecoveryFindingsSource::Tally& RecoveryFindingsSource::tally() {
  if (!tally_) {
    const auto& files = model_.simpleSelectedFileIds();
    const auto& carves = model_.simpleSelectedCarveIds();
    Tally t;
    for (CatalogCategory category : kAllCatalogCategories)
      t.copied[static_cast<size_t>(category)] = findings_.copiedIds(category).chosen(files, carves);
    t.rebuilt = findings_.rebuiltIds().chosen(files, carves);
    tally_ = t;
  }
  return *tally_;
}

size_t RecoveryFindingsSource::chosenCopied(CatalogCategory category) {
  return tally().copied[static_cast<size_t>(category)];
}

size_t RecoveryFindingsSource::chosenCopiedTotal() {
  size_t total = 0;
  for (size_t n : tally().copied) total += n;
  return total;
}

size_t RecoveryFindingsSource::chosenRebuilt() { return tally().rebuilt; }

const SelectionSummary& RecoveryFindingsSource::summary() {
  if (!filesSummary_)
    filesSummary_ = summarizeSelection(model_.simpleCatalogFiles(), model_.simpleSelectedFileIds(),
                                       model_.simpleCarveFiles(), model_.simpleSelectedCarveIds(), nullptr);
  if (!summary_) summary_ = withFragments(*filesSummary_, simpleSummaryFragments(model_));
  return *summary_;
}

}  // namespace app
