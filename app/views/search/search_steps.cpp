/*
 * Turns the model's search state into the rows of a progress card, each with a title, a mark and a
 * line of detail. Three steps are built on each read and a fourth joins them once the scan is
 * complete and there is something to tell about preparation. In the names and nameless steps a
 * recorded issue outranks running work, which outranks a completed result. The same state also
 * answers whether anything found can be chosen yet, with one part of that answer cached in a child
 * object of the model. A view subscribes here to learn when to read everything again.
 */
#include "app/views/search/search_steps.h"

#include <QObject>

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/base/core/byte_count.h"
#include "app/work/wizard/wizard.h"

namespace app {

namespace {

using Mark = SearchStep::Mark;
using ScanStatus = helper_protocol::HelperPhysicalScanStatusResponse;

// Between the parts of one figure: a blank, the middle dot, a blank.
const QString& separator() {
  static const QString text = QStringLiteral(" \u00B7 ");
  return text;
}

QString joined(const QStringList& parts) { return parts.join(separator()); }

bool isOneOf(const std::string& word, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// False when no disk is chosen, so a completed catalog or carve counts only while the disk it
// belongs to is the chosen one.
bool ofChosenDisk(const AppModel& model, const std::string& identity) {
  const auto& chosen = model.selectedPhysicalDeviceIdentity();
  return chosen && *chosen == QString::fromStdString(identity);
}

// Basis points as a share of 1, clamped to 0…10,000 first.
double basisFraction(int64_t basisPoints) { return double(std::clamp<int64_t>(basisPoints, 0, 10'000)) / 10'000.0; }

// "%.0f%%", never localized: the share as whole percent.
// In the interface's digits, as every other figure of the card.
QString percentText(double fraction, const Localization& texts) {
  // Rounds to the nearest whole percent, so a step that is still busy at 9,960 basis points
  // already reads 100%.
  return texts.locale().toString(qlonglong(std::llround(fraction * 100.0))) + texts.locale().percent();
}

SearchStep namesStep(const AppModel& model, const Localization& texts) {
  SearchStep step{SearchStep::Kind::names, texts.text(DOVRIN_TEXT("De namen op deze schijf")), Mark::waiting(), {}};
  const auto& catalog = model.simpleCatalog();
  if (model.simpleCatalogIssue()) {
    step.mark = Mark::halted();
    step.figure = texts.text(DOVRIN_TEXT("konden niet worden gelezen"));
  } else if (simpleCatalogRunning(model)) {
    step.mark = Mark::busy();
    step.figure = texts.text(DOVRIN_TEXT("worden gelezen, ongeveer een minuut"));
  } else if (catalog && catalog->state == "completed" && ofChosenDisk(model, catalog->physicalDeviceIdentitySha256)) {
    step.mark = Mark::done();
    step.figure = texts.text(DOVRIN_TEXT("gelezen"));
  } else {
    // The mark stays waiting as set at the top. A completed catalog of another disk also ends
    // here.
    step.figure = texts.text(DOVRIN_TEXT("nog niet gelezen"));
  }
  return step;
}

SearchStep wholeDriveStep(const AppModel& model, PhysicalScanActivity::Date now, const Localization& texts) {
  SearchStep step{SearchStep::Kind::wholeDrive, texts.text(DOVRIN_TEXT("De hele schijf, voor wat zijn naam kwijt is")),
                  Mark::waiting(), {}};
  const ScanStatus* scan = simpleScanJob(model);
  if (!scan) {
    step.figure = texts.text(DOVRIN_TEXT("nog niet gelezen"));
    return step;
  }
  // Worked out before the state is looked at, because both the busy and the stopped figure use it.
  const double fraction = basisFraction(scan->overallBasisPoints);
  const QString percent = percentText(fraction, texts);
  if (isOneOf(scan->state, {"preparing", "running", "cancelling"})) {
    step.mark = Mark::busy(fraction);
    QStringList parts{percent};
    // Byte counts need this phase and a known total, and they take the place of the text for 9,000
    // and up: at 9,500 with 3 of 4 GB read, the figure shows the bytes.
    if (scan->phase == "single_pass_hash_markers_and_signatures" && scan->phaseTotalBytes != 0) {
      constexpr uint64_t largest = uint64_t(std::numeric_limits<int64_t>::max());
      // Both counts are held within the signed 64-bit range and done never exceeds total. A total
      // of 2^64 - 1 becomes 2^63 - 1, shown as 9,22 EB.
      const uint64_t total = std::min(scan->phaseTotalBytes, largest);
      const uint64_t done = std::min(scan->phaseCompletedBytes, total);
      parts << texts.fill(DOVRIN_TEXT("%@ van %@"), byteCountText(done, texts.locale()), byteCountText(total, texts.locale()));
    } else if (scan->overallBasisPoints >= 9000) {
      parts << texts.text(DOVRIN_TEXT("beoordelen wat er gevonden is"));
    }
    const auto& activities = model.physicalScanActivity();
    // Activities are kept by job id. Without an entry for this job, or without an estimate from
    // it, the figure simply has no time left.
    if (const auto found = activities.find(QString::fromStdString(scan->jobId)); found != activities.end()) {
      if (const auto left = found->second.estimatedSecondsRemaining(*scan, now)) {
        // A time left that is too long to say adds nothing to the figure; under a minute is
        // said on its own, "ongeveer" would not fit it.
        switch (PhysicalScanActivity::durationKind(*left)) {
          case PhysicalScanActivity::DurationKind::unknown:
            break;
          case PhysicalScanActivity::DurationKind::underAMinute:
            parts << texts.text(DOVRIN_TEXT("nog minder dan een minuut"));
            break;
          case PhysicalScanActivity::DurationKind::minutes:
            parts << texts.fill(DOVRIN_TEXT("nog ongeveer %@"), PhysicalScanActivity::duration(*left, texts));
            break;
        }
      }
    }
    step.figure = joined(parts);
  } else if (scan->state == "completed") {
    step.mark = Mark::done();
    step.figure = texts.text(DOVRIN_TEXT("gelezen"));
  } else {
    // Any state word outside the two groups above lands here, "cancelled" and "failed" among them.
    step.mark = Mark::halted();
    // Tests the unclamped value, so a scan stopped at 0 or below names no percentage, while 4,200
    // gives "gestopt bij 42%".
    step.figure = scan->overallBasisPoints >= 1 ? texts.fill(DOVRIN_TEXT("gestopt bij %@"), percent) : texts.text(DOVRIN_TEXT("gestopt"));
  }
  return step;
}

SearchStep namelessStep(const AppModel& model, const Localization& texts) {
  SearchStep step{SearchStep::Kind::nameless, texts.text(DOVRIN_TEXT("Bestanden die hun naam kwijt zijn")), Mark::waiting(), {}};
  const auto& carve = model.simpleCarve();
  // An absent count and a count of 0 are treated alike: neither is shown as a number.
  const bool hits = carve && carve->hits && *carve->hits >= 1;
  if (model.simpleCarveIssue()) {
    step.mark = Mark::halted();
    step.figure = texts.text(DOVRIN_TEXT("er kon niet naar worden gezocht"));
  } else if (carve && simpleCarveRunning(model)) {
    const double fraction = basisFraction(carve->overallBasisPoints);
    step.mark = Mark::busy(fraction);
    QStringList parts{percentText(fraction, texts)};
    if (hits) parts << texts.fill(DOVRIN_TEXT("%@ gevonden"), int64_t(*carve->hits));
    step.figure = joined(parts);
  } else if (model.simpleSearchFinishing()) {
    // Reached only when no carve is running, so there is no share to show and the mark is busy
    // without a fraction.
    step.mark = Mark::busy();
    step.figure = texts.text(DOVRIN_TEXT("begint"));
  } else if (carve && carve->state == "completed" && ofChosenDisk(model, carve->physicalDeviceIdentitySha256)) {
    step.mark = Mark::done();
    // The count is filled in as a plain integer and 1,234 hits read "1234"; frame counts go
    // through counted() and do get digit grouping.
    step.figure = hits ? texts.fill(DOVRIN_TEXT("%@ gevonden"), int64_t(*carve->hits)) : texts.text(DOVRIN_TEXT("niets gevonden"));
  } else {
    // Nothing has been carved for this disk. The text tells whether the carve could follow now or
    // still has to wait for the scan.
    const ScanStatus* scan = simpleScanJob(model);
    step.figure = scan && scan->state == "completed" ? texts.text(DOVRIN_TEXT("nog niet gezocht"))
                                                     : texts.text(DOVRIN_TEXT("nadat de hele schijf is gelezen"));
  }
  return step;
}

// Gives no step when preparation is not in view, or when it is idle with neither groups nor
// issues. Otherwise the order of the checks decides: waiting for the disk, the overview phase,
// other running work, and last the idle states.
std::optional<SearchStep> blackmagicStep(const AppModel& model, const Localization& texts) {
  if (!simplePreparationInView(model)) return std::nullopt;
  const SceneAnalysisProgress& p = model.sceneAnalysis();
  SearchStep step{SearchStep::Kind::blackmagic, texts.text(DOVRIN_TEXT("Blackmagic RAW-opnamen")), Mark::waiting(), {}};
  const int64_t total = p.totalGroups();
  // Capped at the total, so 9 completed of 4 reads "4 van 4 klaar".
  const int64_t doneGroups = std::min(p.totalGroups(), p.completedGroups());
  const auto issueCount = p.issues().size();
  const QString issueText =
      issueCount == 0 ? QString()
      : issueCount == 1
          ? texts.fill(DOVRIN_TEXT("%@ kon niet worden klaargemaakt"), int64_t(1))
          : texts.fill(DOVRIN_TEXT("%@ konden niet worden klaargemaakt"), int64_t(issueCount));
  const QString readyText = texts.fill(DOVRIN_TEXT("%@ van %@ klaar"), int64_t(doneGroups), int64_t(total));
  // Checked before everything else, so a missing disk hides the counts and the issues as well.
  if (p.waitingForSource()) {
    step.mark = Mark::halted();
    step.figure = texts.text(DOVRIN_TEXT("wacht op je schijf"));
    return step;
  }
  if (p.running() && p.phase() == SceneAnalysisProgress::Phase::overview) {
    // Stays empty when the total is absent or 0, which also avoids dividing by zero. An absent
    // completed count is taken as 0, and 7 of 4 is capped to a full 1.0.
    std::optional<double> fraction;
    if (p.phaseTotal() && *p.phaseTotal() != 0) {
      const uint64_t done = p.phaseCompleted() ? std::min(*p.phaseCompleted(), *p.phaseTotal()) : 0;
      fraction = double(done) / double(*p.phaseTotal());
    }
    step.mark = Mark::busy(fraction);
    step.figure = total < 1    ? texts.text(DOVRIN_TEXT("een eerste blik op elke opname"))
                  : total == 1 ? texts.fill(DOVRIN_TEXT("een eerste blik op %@ opname"), int64_t(total))
                               : texts.fill(DOVRIN_TEXT("een eerste blik op %@ opnamen"), int64_t(total));
    return step;
  }
  if (p.running()) {
    // The share counts whole groups only: 3 of 8 gives 0.375 however far the current one is. The
    // lower bound keeps a negative count from giving a negative share, and no groups means no
    // share.
    step.mark = Mark::busy(total >= 1 ? std::optional<double>(double(std::max<int64_t>(doneGroups, 0)) / double(total))
                                      : std::nullopt);
    QStringList parts{readyText};
    const int64_t frames = p.currentFramesTotal();
    if (frames >= 1) {
      const QString done = counted(std::min(frames, p.currentFramesDone()), texts);
      // Singular or plural follows the total number of frames, not the number done.
      parts << (frames == 1 ? texts.fill(DOVRIN_TEXT("deze: %@ van %@ beeld"), done, counted(frames, texts))
                            : texts.fill(DOVRIN_TEXT("deze: %@ van %@ beelden"), done, counted(frames, texts)));
    }
    step.figure = joined(parts);
    return step;
  }
  QStringList parts;
  // From here on nothing is running. Waiting is tested before the issues, so a step that still
  // waits keeps the waiting mark and only adds the issue text.
  if (simplePreparationWaits(model)) {
    step.mark = Mark::waiting();
    parts << (total < 1 ? texts.text(DOVRIN_TEXT("wacht om te worden klaargemaakt")) : readyText);
  } else if (total < 1) {
    // No groups and no issues leave nothing to tell. With issues alone the figure is just the
    // issue text.
    if (issueCount == 0) return std::nullopt;
    step.mark = Mark::halted();
  } else {
    // One issue is enough for halted, even when all groups are ready.
    step.mark = issueCount == 0 ? Mark::done() : Mark::halted();
    parts << readyText;
  }
  if (issueCount != 0) parts << issueText;
  step.figure = joined(parts);
  return step;
}

// The answer of "is any catalogued file offered", kept with the catalog files it was worked out
// from: a child of the model, dropped when the files change.
class OfferedCache final : public QObject {
 public:
  // The model is the parent and so deletes the cache; there is at most one per model as long as it
  // is made through of().
  explicit OfferedCache(AppModel& model) : QObject(&model) {
    setObjectName(name());
    QObject::connect(&model, &AppModel::changed, this, [this](AppModelProperty row) {
      // Only drops the answer. The next read works it out again, so a run of file changes without
      // reads costs no walk.
      if (row == AppModelProperty::simpleCatalogFiles) anyOffered.reset();
    });
  }
  static const QString& name() {
    static const QString text = QStringLiteral("dovrin.simpleViews.offered");
    return text;
  }
  // Finds the cache by its object name among the model's direct children. The static_cast relies
  // on no other direct child carrying that name.
  static OfferedCache& of(const AppModel& model) {
    if (auto* found = model.findChild<QObject*>(name(), Qt::FindDirectChildrenOnly))
      return *static_cast<OfferedCache*>(found);
    // Adding a child needs a non-const model. The new object belongs to the model, so nothing here
    // has to delete it.
    return *new OfferedCache(const_cast<AppModel&>(model));
  }
  // Empty until the first read after a change of the catalog files; false is a real answer and is
  // kept too.
  std::optional<bool> anyOffered;
};

}  // namespace

std::vector<SearchStep> simpleSearchSteps(const AppModel& model, PhysicalScanActivity::Date now,
                                          const Localization& texts) {
  std::vector<SearchStep> steps{namesStep(model, texts), wholeDriveStep(model, now, texts), namelessStep(model, texts)};
  if (auto step = blackmagicStep(model, texts)) steps.push_back(std::move(*step));
  return steps;
}

bool simplePreparationInView(const AppModel& model) {
  const ScanStatus* scan = simpleScanJob(model);
  if (!scan || scan->state != "completed") return false;
  const auto& scanID = model.sceneAnalysis().scanID();
  // Preparation that has no scan id yet counts as belonging to the current scan.
  return !scanID || *scanID == scan->jobId;
}

bool simpleNothingToChooseYet(const AppModel& model) {
  const ScanStatus* scan = simpleScanJob(model);
  // The scan states are the same three that make the whole-drive step busy, so a scan being
  // cancelled still counts as searching.
  const bool searching = simpleCatalogRunning(model) || simpleCarveRunning(model) ||
                         (scan && isOneOf(scan->state, {"preparing", "running", "cancelling"}));
  if (!searching) return false;
  OfferedCache& cache = OfferedCache::of(model);
  // The walk over the catalog files happens once per change of those files, and any_of stops at
  // the first offered one.
  if (!cache.anyOffered) {
    const auto& files = model.simpleCatalogFiles();
    cache.anyOffered = std::any_of(files.begin(), files.end(), [](const CatalogFileEntry& f) { return f.offered(); });
  }
  if (*cache.anyOffered) return false;
  if (!model.simpleCarveFiles().empty()) return false;
  // fragmentSelection() is called on a non-const model, though only its catalog is read here.
  const auto& catalog = const_cast<AppModel&>(model).fragmentSelection().catalog();
  return !catalog || catalog->fragments.empty();
}

QString counted(int64_t value, const Localization& texts) { return texts.locale().toString(qlonglong(value)); }

void subscribeToSearchSteps(AppModel& model, QObject* context, std::function<void()> onChange) {
  // The wizard keeps derived values (the current scan among them) until a row changes; its
  // cache must hear of a change before this subscriber reads, so it is made first.
  (void)simpleScanJob(model);
  using P = AppModelProperty;
  // A model row that the steps or the two predicates start to read must be added to this list, or
  // the card keeps showing the old state until another row changes.
  model.subscribe({P::simpleCatalog, P::simpleCatalogIssue, P::simpleCarve, P::simpleCarveIssue,
                   P::selectedPhysicalDeviceIdentity, P::physicalScanJobs, P::selectedPhysicalScanJobId,
                   P::physicalScanActivity, P::simpleSearchFinishing, P::simpleRestoring, P::simpleAllGroups,
                   P::simpleGroupsJobId, P::simpleCachedRecordingsStillOnDisk, P::simpleCatalogFiles,
                   P::simpleCarveFiles},
                  context, onChange);
  // Scene preparation reports through its own signals rather than model rows, so each is connected
  // here. Values that change together call onChange once per signal.
  SceneAnalysisProgress* p = &model.sceneAnalysis();
  for (auto signal : {&SceneAnalysisProgress::runningChanged, &SceneAnalysisProgress::phaseChanged,
                      &SceneAnalysisProgress::waitingForSourceChanged, &SceneAnalysisProgress::scanIDChanged,
                      &SceneAnalysisProgress::completedGroupsChanged, &SceneAnalysisProgress::totalGroupsChanged,
                      &SceneAnalysisProgress::issuesChanged, &SceneAnalysisProgress::preparedChanged,
                      &SceneAnalysisProgress::phaseCompletedChanged, &SceneAnalysisProgress::phaseTotalChanged,
                      &SceneAnalysisProgress::currentFramesDoneChanged,
                      &SceneAnalysisProgress::currentFramesTotalChanged})
    QObject::connect(p, signal, context, onChange);
  // The fragment catalog matters only to simpleNothingToChooseYet and has a signal of its own.
  QObject::connect(&model.fragmentSelection(), &FragmentSelectionModel::catalogChanged, context, onChange);
}

}  // namespace app
