/*
 * Builds every part of the list once, top to bottom, and afterwards only changes texts and
 * visibility. Model properties, the findings source, the fragment selection and the scene analysis
 * all report into one `refresh()`, which reads the current state afresh instead of applying a
 * change. The connect-window job hangs on two remembered values, `onScreen_` and `connectKeyNow_`:
 * show and hide events set the first, and `restartConnectJob()` records the second whenever it
 * decides whether a job should run.
 */
#include "app/views/lists/recovery_list_view.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QShowEvent>

#include <cstdint>

#include "app/base/core/localization.h"
#include "app/base/design/components.h"
#include "app/base/design/fonts.h"
#include "app/base/design/symbols.h"
#include "app/base/design/theme.h"
#include "app/work/disks/source_protection_model.h"
#include "app/work/search/search_passes.h"
#include "app/work/wizard/wizard.h"

namespace app {

namespace {

// A failure notice: the warning line, the technical detail (filled in later) and the button.
QWidget* problemNotice(const QString& text, const QString& buttonText, QVBoxLayout*& detail, QPushButton*& button,
                       QWidget* parent) {
  auto* notice = new QWidget(parent);
  auto* stack = new QVBoxLayout(notice);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(8);
  auto* line = new QHBoxLayout;
  line->setSpacing(6);
  auto* symbol = new QLabel(notice);
  // The symbol is as tall as one line of the label's font and is aligned to the top, so it stays
  // beside the first line when the text wraps.
  const int side = QFontMetrics(ReelkeepFont::ui(12)).height();
  symbol->setPixmap(reelkeepSymbol(QStringLiteral("exclamationmark.triangle")).pixmap(side, side));
  auto* label = new QLabel(text, notice);
  label->setFont(ReelkeepFont::ui(12));
  label->setWordWrap(true);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, ReelkeepTheme::warning().resolve());
  label->setPalette(palette);
  line->addWidget(symbol, 0, Qt::AlignTop);
  line->addWidget(label, 1);
  stack->addLayout(line);
  detail = new QVBoxLayout;
  detail->setContentsMargins(0, 0, 0, 0);
  stack->addLayout(detail);
  button = new QPushButton(buttonText, notice);
  stack->addWidget(button, 0, Qt::AlignLeft);
  // Hidden until `showIssue` finds an issue; `refresh()` decides this for both notices.
  notice->hide();
  return notice;
}

// Shows `issue` in the notice's detail when it differs from the one shown.
void showIssue(QWidget& notice, QVBoxLayout& detail, const std::optional<QString>& issue,
               std::optional<QString>& shown) {
  // Visibility follows whether an issue is present, not its text, so an empty text still shows the
  // notice. The detail is rebuilt only when the issue differs from `shown`, which keeps the
  // existing widget through the many refreshes that leave the issue alone.
  notice.setVisible(issue.has_value());
  if (issue == shown) return;
  shown = issue;
  // `takeAt` hands over the layout item but not the widget in it, so both have to be disposed of:
  // the item at once, the widget when control returns to the event loop.
  while (QLayoutItem* item = detail.takeAt(0)) {
    if (QWidget* widget = item->widget()) widget->deleteLater();
    delete item;
  }
  if (issue) detail.addWidget(new ReelkeepDiagnostic(*issue, &notice));
}

}  // namespace

RecoveryListView::Actions RecoveryListView::Actions::wizard(AppModel& model) {
  // The stored functions keep this pointer, so the model must outlive the actions. The tasks are
  // started with the model as owner rather than a view. `release` is left empty here.
  AppModel* m = &model;
  Actions actions;
  actions.card = SearchProgressCard::Actions::wizard(model);
  actions.readListAgain = [m] { start(m, m->scheduler(), simpleAdoptExistingCatalog(*m)); };
  actions.retryNameless = [m] { start(m, m->scheduler(), simpleSearchNamelessFiles(*m)); };
  actions.keepConnectWindowOpen = [](AppModel& on) { return app::keepConnectWindowOpen(on); };
  return actions;
}

RecoveryListView::RecoveryListView(AppModel& model, RecoveryFindingsSource& source, Actions actions,
                                   std::shared_ptr<const platform::PowerSource> power,
                                   const platform::MountTable* mounts, QWidget* parent)
    : QWidget(parent), model_(model), source_(source), actions_(std::move(actions)) {
  // The wizard's cache of derived values must hear of a change before any part of the list
  // reads.
  (void)simpleScanJob(model_);
  stack_ = new QVBoxLayout(this);
  stack_->setSpacing(18);

  auto* heading = new QWidget(this);
  auto* headingStack = new QVBoxLayout(heading);
  headingStack->setContentsMargins(0, 0, 0, 0);
  headingStack->setSpacing(3);
  auto* title = new QLabel(localized("Wat terug kan"), heading);
  title->setFont(ReelkeepFont::display(22));
  auto* subtitle = new QLabel(localized("Kies wat je wilt. Alles wordt op een andere schijf bewaard, nooit op deze."), heading);
  subtitle->setFont(ReelkeepFont::ui(11));
  subtitle->setForegroundRole(QPalette::PlaceholderText);
  subtitle->setWordWrap(true);
  headingStack->addWidget(title);
  headingStack->addWidget(subtitle);
  stack_->addWidget(heading);

  advice_ = new ConnectionAdviceLines(model_, this);
  stack_->addWidget(advice_);
  readOnly_ = new ReadOnlyDrivesNotice(model_, actions_.release, mounts, this);
  stack_->addWidget(readOnly_);
  card_ = new SearchProgressCard(model_, actions_.card, std::move(power), this);
  stack_->addWidget(card_);

  catalogNotice_ = problemNotice(localized("De lijst van deze schijf kon niet worden gelezen."),
                                 localized("Lees de lijst opnieuw"), catalogDetail_, readAgain_, this);
  carveNotice_ = problemNotice(localized("Er kon niet worden gezocht naar bestanden die hun naam kwijt zijn."),
                               localized("Probeer het opnieuw"), carveDetail_, retryCarve_, this);
  stack_->addWidget(catalogNotice_);
  stack_->addWidget(carveNotice_);
  // The action is looked up at the click, and an empty one makes the button do nothing.
  connect(readAgain_, &QPushButton::clicked, this, [this] {
    if (actions_.readListAgain) actions_.readListAgain();
  });
  connect(retryCarve_, &QPushButton::clicked, this, [this] {
    if (actions_.retryNameless) actions_.retryNameless();
  });

  empty_ = new QLabel(this);
  empty_->setFont(ReelkeepFont::ui(12));
  empty_->setForegroundRole(QPalette::PlaceholderText);
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setWordWrap(true);
  empty_->setMinimumHeight(120);
  stack_->addWidget(empty_);

  // The slot holds the card's place in the stack, so the page can set or replace the card later
  // without disturbing the order of the parts.
  rebuiltSlot_ = new QWidget(this);
  auto* slotStack = new QVBoxLayout(rebuiltSlot_);
  slotStack->setContentsMargins(0, 0, 0, 0);
  rebuiltSlot_->hide();
  stack_->addWidget(rebuiltSlot_);

  copied_ = new CopiedGroup(source_, this);
  stack_->addWidget(copied_);
  stack_->addStretch(1);

  using P = AppModelProperty;
  // These properties cover the notices, the empty text and the connect key. What
  // `blackmagicFindingsEmpty()` reads from the fragment selection and the scene analysis is not
  // among them and arrives through the signals connected below.
  model_.subscribe({P::simpleCatalogIssue, P::simpleCarveIssue, P::simpleCatalog, P::simpleCarve,
                    P::physicalScanJobs, P::selectedPhysicalScanJobId, P::selectedPhysicalDeviceIdentity,
                    P::simpleSearchFinishing, P::simpleAllGroups, P::simpleCachedRecordingsStillOnDisk},
                   this, [this] { refresh(); });
  connect(&source_, &RecoveryFindingsSource::findingsChanged, this, &RecoveryListView::refresh);
  FragmentSelectionModel* fragments = &model_.fragmentSelection();
  connect(fragments, &FragmentSelectionModel::catalogChanged, this, &RecoveryListView::refresh);
  connect(fragments, &FragmentSelectionModel::selectionChanged, this, &RecoveryListView::refresh);
  connect(&model_.sceneAnalysis(), &SceneAnalysisProgress::preparedChanged, this, &RecoveryListView::refresh);
  // Subscriptions report changes only, so the starting state is read here, after all widgets
  // exist, because `refresh()` dereferences them. No job starts yet, as `onScreen_` is still
  // false.
  refresh();
}

// The job runs as a task of the model, not of this widget, so the list cancels it explicitly when
// it goes.
RecoveryListView::~RecoveryListView() { connectJob_.cancel(); }

void RecoveryListView::setRebuiltCard(QWidget* card) {
  if (rebuilt_) rebuilt_->deleteLater();
  rebuilt_ = card;
  if (card) rebuiltSlot_->layout()->addWidget(card);
  // `isHidden()` tells whether the empty text itself was hidden, also while the whole list is not
  // yet on screen; `isVisible()` would be false then in either case.
  rebuiltSlot_->setVisible(card != nullptr && empty_->isHidden());
}

bool RecoveryListView::blackmagicFindingsEmpty() const {
  const FragmentSelectionModel& fragments = model_.fragmentSelection();
  if (fragments.catalog() && !fragments.catalog()->fragments.empty()) return false;
  if (!fragments.selectedElsewhere().empty()) return false;
  // Recordings of the completed scan that still wait for their preparation.
  const ScanStatus* scan = simpleScanJob(model_);
  // Groups count as waiting recordings only once the scan has completed; in any other state the
  // answer rests on the fragments alone.
  if (!scan || scan->state != "completed") return true;
  const auto& prepared = model_.sceneAnalysis().prepared();
  const auto& keptOnDisk = model_.simpleCachedRecordingsStillOnDisk();
  for (const auto* group : simpleGroups(model_)) {
    // Groups of at most one frame and groups already prepared are passed over. An unprepared group
    // of 240 frames that is not kept on disk makes the list non-empty.
    if (group->frameCount <= 1 || prepared.contains(group->groupId)) continue;
    // The range is checked before narrowing because the set is looked up by int: id 4294967303
    // would otherwise become 7 and match another group. An id outside the range therefore still
    // counts as waiting.
    if (group->groupId >= 0 && group->groupId <= INT32_MAX && keptOnDisk.contains(int(group->groupId))) continue;
    return false;
  }
  return true;
}

void RecoveryListView::refresh() {
  showIssue(*catalogNotice_, *catalogDetail_, model_.simpleCatalogIssue(), catalogIssueShown_);
  showIssue(*carveNotice_, *carveDetail_, model_.simpleCarveIssue(), carveIssueShown_);
  const RecoveryFindings& findings = source_.findings();
  const bool empty = findings.copiedCount() == 0 && findings.rebuilt().empty() && blackmagicFindingsEmpty();
  empty_->setVisible(empty);
  // With nothing found yet the rebuilt card would only stand empty beside the line that says so.
  rebuiltSlot_->setVisible(rebuilt_ != nullptr && !empty);
  // The text is chosen again on each refresh while the list is empty, so it changes from "nothing
  // yet" to "nothing found" when the search ends.
  if (empty) {
    empty_->setText(simpleSearchRunning(model_) ? localized("Nog niets gevonden. Wat de zoektocht vindt, verschijnt hier.")
                                                : localized("Op deze schijf is niets gevonden dat terug kan."));
  }
  copied_->setVisible(findings.copiedCount() >= 1);
  const bool key = connectKey();
  // Refreshes are frequent, so the job is touched only when the key really changed. An unset
  // `connectKeyNow_` differs from both true and false.
  if (onScreen_ && connectKeyNow_ != key) restartConnectJob();
}

bool RecoveryListView::connectKey() const { return simpleSearchRunning(model_) || model_.simpleSearchFinishing(); }

// Cancelling first keeps this view to one job at a time. The key is recorded before the early
// return, so when it goes from true to false the job ends and later refreshes with false do
// nothing.
void RecoveryListView::restartConnectJob() {
  connectJob_.cancel();
  connectJob_ = {};
  const bool key = connectKey();
  connectKeyNow_ = key;
  if (!onScreen_ || !key || !actions_.keepConnectWindowOpen) return;
  // The model's task, so that the loop closes the window on its way out even when the list
  // goes first.
  connectJob_ = start(&model_, model_.scheduler(), actions_.keepConnectWindowOpen(model_));
}

void RecoveryListView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Qt can send a show event again, for instance when a minimised window is restored; the guard
  // keeps that from restarting a running job. `onScreen_` must be set before
  // `restartConnectJob()`, which starts nothing without it.
  if (onScreen_) return;
  onScreen_ = true;
  advice_->setTicking(true);
  restartConnectJob();
}

void RecoveryListView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (!onScreen_) return;
  onScreen_ = false;
  advice_->setTicking(false);
  connectJob_.cancel();
  connectJob_ = {};
  // Forgetting the key leaves no stale value to compare with. While hidden, `refresh()` leaves the
  // job alone, and the next show works the key out anew.
  connectKeyNow_.reset();
}

}  // namespace app
