#include "app/views/lists/findings_source.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <set>

#include "app/base/core/free_on_worker.h"
#include "app/model/app_model.h"

namespace app {

RecoveryFindingsSource::RecoveryFindingsSource(AppModel& model, QLocale locale, QObject* parent)
    : QObject(parent), model_(model), locale_(std::move(locale)), findings_(std::make_shared<RecoveryFindings>()) {
  using P = AppModel::Property;
  model_.subscribe({P::simpleCatalogFiles, P::simpleCarveFiles, P::simpleCatalogRecordingsJudged}, this,
                   [this] { inputsChanged(); });
  model_.subscribe({P::simpleSelectedFileIds, P::simpleSelectedCarveIds}, this, [this] {
    ++selectionRevision_;
    if (ownEdit_) {
      // `chosen_`, the counts and the summary were brought along with the change.
      chosenRevision_ = selectionRevision_;
    } else {
      tally_.reset();
      filesSummary_.reset();
    }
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

const RecoveryFindingsSource::Chosen& RecoveryFindingsSource::chosen() {
  if (chosenRevision_ != selectionRevision_) {
    const auto& files = model_.simpleSelectedFileIds();
    const auto& carves = model_.simpleSelectedCarveIds();
    chosen_.files = std::make_shared<const std::vector<int>>(files.begin(), files.end());
    chosen_.carves = std::make_shared<const std::vector<int>>(carves.begin(), carves.end());
    chosenRevision_ = selectionRevision_;
  }
  return chosen_;
}

namespace {

// `was` with `ids` added or removed (both ascending), or none when that changes nothing.
std::optional<std::vector<int>> chosenIds(const std::vector<int>& was, const std::vector<int>& ids, bool selected) {
  std::vector<int> now;
  now.reserve(selected ? was.size() + ids.size() : was.size());
  if (selected)
    std::set_union(was.begin(), was.end(), ids.begin(), ids.end(), std::back_inserter(now));
  else
    std::set_difference(was.begin(), was.end(), ids.begin(), ids.end(), std::back_inserter(now));
  if (now.size() == was.size()) return std::nullopt;  // a union or difference of the same size is `was`
  return now;
}

// The ids as the model's set, made from ascending ids.
std::set<int> setOf(const std::vector<int>& ids) {
  std::set<int> set;
  for (int id : ids) set.insert(set.end(), id);
  return set;
}

}  // namespace

void RecoveryFindingsSource::applyNow(const ChoiceIds& ids, bool selected) {
  const Chosen was = chosen();
  auto files = chosenIds(*was.files, ids.files, selected);
  auto carves = chosenIds(*was.carves, ids.carves, selected);
  if (!files && !carves) return;
  if (files) chosen_.files = std::make_shared<const std::vector<int>>(std::move(*files));
  if (carves) chosen_.carves = std::make_shared<const std::vector<int>>(std::move(*carves));
  tally_.reset();
  filesSummary_.reset();
  // Each id is placed by its own search: a hint walk from the start of a million nodes would
  // cost more than the change.
  auto change = [&](std::set<int>& set, const std::vector<int>& list) {
    for (int id : list) selected ? (void)set.insert(id) : (void)set.erase(id);
  };
  ownEdit_ = true;
  if (files) model_.edit<AppModel::Property::simpleSelectedFileIds>([&](std::set<int>& set) { change(set, ids.files); });
  if (carves)
    model_.edit<AppModel::Property::simpleSelectedCarveIds>([&](std::set<int>& set) { change(set, ids.carves); });
  ownEdit_ = false;
}

void RecoveryFindingsSource::select(std::span<const FindingEntry> entries, bool selected) {
  const FindingRecords current = records();
  ChoiceIds ids = restorableIds(entries, building() ? &current : nullptr);
  if (entries.size() < backgroundChoice && choices_.empty()) {
    ids.sort();
    applyNow(ids, selected);
    return;
  }
  choices_.push_back(Choice{std::move(ids), selected, std::nullopt, nullptr});
  if (choices_.size() == 1) startChoice();
}

std::span<const FindingEntry> RecoveryFindingsSource::listedIn(const RecoveryFindings& findings, Listed listed,
                                                               size_t part) {
  switch (listed.kind) {
    case Listed::Kind::allCopied:
      if (part < RecoveryFindings::categoryCount) return findings.copied(kAllCatalogCategories[part]);
      return {};
    case Listed::Kind::copied:
      return part == 0 ? std::span<const FindingEntry>(findings.copied(listed.category)) : std::span<const FindingEntry>();
    case Listed::Kind::rebuilt:
      return part == 0 ? std::span<const FindingEntry>(findings.rebuilt()) : std::span<const FindingEntry>();
  }
  return {};
}

void RecoveryFindingsSource::selectAllCopied(bool selected) { selectEvery(Listed{Listed::Kind::allCopied, {}}, selected); }

void RecoveryFindingsSource::selectListed(std::optional<CatalogCategory> category, bool selected) {
  selectEvery(category ? Listed{Listed::Kind::copied, *category} : Listed{Listed::Kind::rebuilt, {}}, selected);
}

void RecoveryFindingsSource::selectEvery(Listed listed, bool selected) {
  size_t count = 0;
  for (size_t part = 0; part < RecoveryFindings::categoryCount; ++part) count += listedIn(*findings_, listed, part).size();
  if ((count < backgroundChoice && choices_.empty()) || building()) {
    // Small, or judged by the records while a build is under way (the entries' own judgement
    // may be out of date): the ids are gathered here, where the records live.
    const FindingRecords current = records();
    ChoiceIds ids;
    for (size_t part = 0; part < RecoveryFindings::categoryCount; ++part) {
      ChoiceIds more = restorableIds(listedIn(*findings_, listed, part), building() ? &current : nullptr);
      ids.files.insert(ids.files.end(), more.files.begin(), more.files.end());
      ids.carves.insert(ids.carves.end(), more.carves.begin(), more.carves.end());
    }
    if (count < backgroundChoice && choices_.empty()) {
      ids.sort();
      applyNow(ids, selected);
      return;
    }
    choices_.push_back(Choice{std::move(ids), selected, std::nullopt, nullptr});
  } else {
    choices_.push_back(Choice{{}, selected, listed, findings_});
  }
  if (choices_.size() == 1) startChoice();
}

// One choice with a worker: what the sets held when it left, and what it made of them.
struct RecoveryFindingsSource::ChoiceRun {
  Choice choice;  // its ids gathered and sorted by the worker
  uint64_t revision = 0;
  Chosen was;
  std::shared_ptr<const RecoveryFindings> findings;  // those shown when it left
  Chosen now;                                         // the chosen ids after the choice
  std::optional<std::set<int>> builtFiles;            // none when the choice leaves the set as it was
  std::optional<std::set<int>> builtCarves;
  Tally tally;  // of `findings` and `now`
  SelectionSummary summary;
};

RecoveryFindingsSource::Tally RecoveryFindingsSource::tallyOf(const RecoveryFindings& findings, const Chosen& chosen) {
  Tally t;
  for (CatalogCategory category : kAllCatalogCategories)
    t.copied[static_cast<size_t>(category)] = findings.copiedIds(category).chosen(*chosen.files, *chosen.carves);
  t.rebuilt = findings.rebuiltIds().chosen(*chosen.files, *chosen.carves);
  return t;
}

void RecoveryFindingsSource::startChoice() {
  if (choices_.empty()) return;
  auto run = std::make_shared<ChoiceRun>();
  run->choice = choices_.front();
  run->revision = selectionRevision_;
  run->was = chosen();
  run->findings = findings_;
  QPointer<RecoveryFindingsSource> self(this);
  QThreadPool::globalInstance()->start([self, run] {
    Choice& choice = run->choice;
    if (choice.listed) {
      for (size_t part = 0; part < RecoveryFindings::categoryCount; ++part) {
        ChoiceIds more = restorableIds(listedIn(*choice.from, *choice.listed, part), nullptr);
        choice.ids.files.insert(choice.ids.files.end(), more.files.begin(), more.files.end());
        choice.ids.carves.insert(choice.ids.carves.end(), more.carves.begin(), more.carves.end());
      }
      choice.from.reset();
    }
    choice.ids.sort();
    run->now = run->was;
    if (auto files = chosenIds(*run->was.files, choice.ids.files, choice.selected)) {
      run->builtFiles = setOf(*files);
      run->now.files = std::make_shared<const std::vector<int>>(std::move(*files));
    }
    if (auto carves = chosenIds(*run->was.carves, choice.ids.carves, choice.selected)) {
      run->builtCarves = setOf(*carves);
      run->now.carves = std::make_shared<const std::vector<int>>(std::move(*carves));
    }
    choice.ids = {};
    if (run->builtFiles || run->builtCarves) {
      run->tally = tallyOf(*run->findings, run->now);
      run->summary = summarizeFacts(run->findings->fileFacts(), *run->now.files, run->findings->carveFacts(),
                                    *run->now.carves);
    }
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
  if (run->builtFiles || run->builtCarves) {
    chosen_ = run->now;
    // The counts and summary came along, unless other findings were swapped in meanwhile.
    if (run->findings == findings_) {
      tally_ = run->tally;
      filesSummary_ = std::move(run->summary);
    } else {
      tally_.reset();
      filesSummary_.reset();
    }
    ownEdit_ = true;
    if (run->builtFiles)
      model_.edit<AppModel::Property::simpleSelectedFileIds>([&](std::set<int>& set) { set.swap(*run->builtFiles); });
    if (run->builtCarves)
      model_.edit<AppModel::Property::simpleSelectedCarveIds>([&](std::set<int>& set) { set.swap(*run->builtCarves); });
    ownEdit_ = false;
  }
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
  // The counts and summary of the new findings are worked out with them, for the choice as it
  // is now; a choice changed by the time they are back is counted afresh.
  auto counted = std::make_shared<Counted>();
  counted->revision = selectionRevision_;
  counted->chosen = chosen();
  QThreadPool::globalInstance()->start([self, input, counted, locale = locale_, generation] {
    auto found = std::make_shared<RecoveryFindings>(RecoveryFindings::order(std::move(*input), locale));
    counted->tally = tallyOf(*found, counted->chosen);
    counted->summary = summarizeFacts(found->fileFacts(), *counted->chosen.files, found->carveFacts(),
                                      *counted->chosen.carves);
    // Delivered on the GUI thread through the application object, which outlives this source;
    // the pointer is looked at there.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, found, counted, generation] {
          if (self) self->ordered(generation, found, *counted);
        },
        Qt::QueuedConnection);
  });
}

void RecoveryFindingsSource::ordered(uint64_t generation, std::shared_ptr<const RecoveryFindings> found,
                                     Counted& counted) {
  state_ = State::idle;
  // Shown even when an input changed meanwhile: its entries read as absent where a list was
  // replaced, and a poll that announces the catalog every second while a build takes longer
  // would otherwise keep the page from ever showing one. The next build starts at once.
  const bool stale = restartAfterOrdering_ || generation != generation_;
  restartAfterOrdering_ = false;
  findings_ = std::move(found);
  ++builds_;
  if (counted.revision == selectionRevision_) {
    tally_ = counted.tally;
    filesSummary_ = std::move(counted.summary);
  } else {
    tally_.reset();
    filesSummary_.reset();
  }
  summary_.reset();
  emit findingsChanged();
  if (stale) inputsChanged();
}

const RecoveryFindingsSource::Tally& RecoveryFindingsSource::tally() {
  if (!tally_) tally_ = tallyOf(*findings_, chosen());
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
  if (!filesSummary_) {
    const Chosen& ids = chosen();
    filesSummary_ = summarizeFacts(findings_->fileFacts(), *ids.files, findings_->carveFacts(), *ids.carves);
  }
  // Without fragments the summary is the files' one itself: a copy of a million ids is no cheaper
  // to make than to work out.
  const std::vector<RecoveryFragment>* fragments = simpleSummaryFragments(model_);
  if (fragments == nullptr) return *filesSummary_;
  if (!summary_) summary_ = withFragments(*filesSummary_, fragments);
  return *summary_;
}

}  // namespace app
