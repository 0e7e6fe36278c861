#include "app/recovery_lists/findings_source.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include "app/model/app_model.h"

namespace app {

RecoveryFindingsSource::RecoveryFindingsSource(AppModel& model, QLocale locale, QObject* parent)
    : QObject(parent), model_(model), locale_(std::move(locale)) {
  using P = AppModel::Property;
  model_.subscribe({P::simpleCatalogFiles, P::simpleCarveFiles, P::simpleCatalogRecordingsJudged}, this,
                   [this] { inputsChanged(); });
  model_.subscribe({P::simpleSelectedFileIds, P::simpleSelectedCarveIds}, this, [this] {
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
