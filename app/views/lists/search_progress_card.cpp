/*
 * Turns the model's state into the widgets of one card. The constructor builds the widgets once,
 * subscribes to the model and calls refresh(), which then runs again on the subscribed changes.
 * refresh() derives the search state and the steps from one clock reading, hands texts and buttons
 * to three SearchCardLine objects, reuses step rows by kind, and finally decides whether the body
 * is visible. A click goes the other way: the line looks up the action of its current button,
 * which leads to an entry of Actions and from there to a model operation.
 */
#include "app/views/lists/search_progress_card.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

#include "app/base/core/localization.h"
#include "app/base/design/components.h"
#include "app/base/design/fonts.h"
#include "app/base/design/style.h"
#include "app/work/jobs/physical_scans.h"
#include "app/work/scene/scene_analysis.h"
#include "app/work/search/disk_search.h"
#include "app/work/search/search_passes.h"
#include "app/work/wizard/wizard.h"
#include "app/views/search/long_task_power_notice.h"

namespace app {

namespace {

using Plain = SimpleSearchState::Plain;

// A plain-shadowed line is drawn in the widget's foreground colour, so the Mid role is what sets
// its shade. The parent owns the result.
QFrame* divider(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Plain);
  line->setForegroundRole(QPalette::Mid);
  return line;
}

}  // namespace

// The model is held by reference across the suspensions, so it must outlive the task.
Task<void> simpleSearchNamelessFiles(AppModel& model) {
  // Cleared before the first suspension, so an earlier problem does not stay on view during the
  // new attempt, and one reported by the steps below is not wiped.
  model.setSimpleCarveIssue(std::nullopt);
  co_await simpleAdoptExistingCarve(model);
  // Adoption hands back no result of its own: whether it found a pass shows only in the model, and
  // only once the await is over.
  const bool adopted = model.simpleCarve().has_value();
  if (adopted) co_return;
  co_await simpleStartCarve(model);
}

// Makes both buttons up front and hidden; set() later only changes their text, look and
// visibility. The widgets and their click connections therefore last as long as the line.
SearchCardLine::SearchCardLine(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(16);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  title_ = new QLabel(this);
  title_->setFont(ReelkeepFont::ui(13, ReelkeepFont::Weight::semibold));
  note_ = new QLabel(this);
  note_->setFont(ReelkeepFont::ui(11));
  note_->setForegroundRole(QPalette::PlaceholderText);
  // Plain text matters for the note, which can carry a failure message from the model: characters
  // such as < are then shown literally and not read as markup.
  for (QLabel* label : {title_, note_}) {
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    texts->addWidget(label);
  }
  row->addLayout(texts, 1);
  row->addSpacing(12);
  for (int k = 0; k < 2; ++k) {
    buttons_[k] = new QPushButton(this);
    buttons_[k]->hide();
    row->addWidget(buttons_[k], 0, Qt::AlignVCenter);
    // The connection holds the position k, not an action, so a click runs whatever set() last
    // stored there. A position with no button or with an empty action does nothing.
    connect(buttons_[k], &QPushButton::clicked, this, [this, k] {
      // The action of the button as shown now; copied, since it may change what is shown.
      if (size_t(k) < shown_.size() && shown_[size_t(k)].action) {
        const std::function<void()> action = shown_[size_t(k)].action;
        action();
      }
    });
  }
}

// Button equality compares text and look, not the action, since a std::function cannot be
// compared. Equal content therefore still takes the new actions but leaves the widgets and the
// change count alone.
void SearchCardLine::set(const QString& title, const QString& note, std::vector<Button> buttons) {
  if (title == title_->text() && note == note_->text() && buttons == shown_) {
    shown_ = std::move(buttons);  // the same buttons, with the actions of this reading
    return;
  }
  ++changes_;
  title_->setText(title);
  note_->setText(note);
  shown_ = std::move(buttons);
  // Only the first two entries get a widget. With one entry, button 0 is filled and shown, and
  // button 1 is hidden with its old text, which button() cannot find because it searches shown_.
  for (size_t k = 0; k < 2; ++k) {
    QPushButton& button = *buttons_[k];
    const bool present = k < shown_.size();
    button.setVisible(present);
    if (!present) continue;
    button.setText(shown_[k].text);
    setButtonKind(button, shown_[k].look == Look::primary ? ButtonKind::primary : ButtonKind::chip);
  }
}

// Read from shown_ and not from the widgets, so the answer is the same while the line or the whole
// card is hidden.
QStringList SearchCardLine::buttonTexts() const {
  QStringList out;
  for (const Button& button : shown_) out << button.text;
  return out;
}

// Gives the first button with this text, or null. The pointer stays owned by the line and is
// reused, so after a later set() it may stand for a different button.
QPushButton* SearchCardLine::button(const QString& text) const {
  for (size_t k = 0; k < shown_.size() && k < 2; ++k)
    if (shown_[k].text == text) return buttons_[k];
  return nullptr;
}

// The closures keep a pointer to the model, which must outlive the returned Actions. Operations
// that take only the model go through `run`; those with further arguments get their own closure.
SearchProgressCard::Actions SearchProgressCard::Actions::wizard(AppModel& model) {
  AppModel* m = &model;
  auto run = [m](Task<void> (*operation)(AppModel&)) { start(m, m->scheduler(), operation(*m)); };
  Actions actions;
  actions.cancelScan = [m](QString jobId) { start(m, m->scheduler(), cancelPhysicalScan(*m, std::move(jobId))); };
  actions.continueSearch = [run] { run(&simpleContinueSearch); };
  actions.extendScan = [m] { start(m, m->scheduler(), simpleBeginScan(*m, true, false)); };
  actions.rereadNames = [m] { start(m, m->scheduler(), simpleStartCatalog(*m, false)); };
  actions.searchNameless = [run] { run(&simpleSearchNamelessFiles); };
  // The `app::` is needed: inside Actions the bare name finds the field of the same name, not the
  // function. The same holds for stopWaitingForSource below, which is called directly and not
  // started as a task.
  actions.pausePreparation = [run] { run(&app::pausePreparation); };
  actions.stopWaitingForSource = [m] { app::stopWaitingForSource(*m); };
  actions.prepareAll = [run] { run(&prepareAllRecordings); };
  actions.retryRecordings = [run] { run(&retryRecordingsNeedingAttention); };
  // The question for a folder with a whole recording of the same camera is the restore's; the
  // page that places the card passes it in.
  return actions;
}

SearchProgressCard::SearchProgressCard(AppModel& model, Actions actions,
                                       std::shared_ptr<const platform::PowerSource> power, QWidget* parent)
    : QWidget(parent),
      model_(model),
      actions_(std::move(actions)),
      power_(power ? std::move(power) : LongTaskPowerNotice::machinePowerSource()) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  body_ = new QFrame(this);
  reelkeepCard(*body_, false);
  outer->addWidget(body_);
  auto* stack = new QVBoxLayout(body_);
  stack->setContentsMargins(16, 16, 16, 16);
  stack->setSpacing(12);
  search_ = new SearchCardLine(body_);
  prepDivider_ = divider(body_);
  preparation_ = new SearchCardLine(body_);
  grid_ = new QWidget(body_);
  auto* gridRows = new QVBoxLayout(grid_);
  gridRows->setContentsMargins(0, 2, 0, 0);
  gridRows->setSpacing(9);
  // The issues line and the battery warning bring their own gap, so that a part with nothing
  // to show leaves none.
  issuesBox_ = new QWidget(body_);
  auto* issuesStack = new QVBoxLayout(issuesBox_);
  issuesStack->setContentsMargins(0, 12, 0, 0);
  issuesStack->setSpacing(12);
  issuesStack->addWidget(divider(issuesBox_));
  issues_ = new SearchCardLine(issuesBox_);
  issuesStack->addWidget(issues_);
  noticeBox_ = new QWidget(body_);
  auto* noticeStack = new QVBoxLayout(noticeBox_);
  noticeStack->setContentsMargins(0, 0, 0, 0);
  // The outer stack puts 12 pixels between its items. These three share one item with no spacing,
  // so a hidden issues box or an empty notice box adds nothing, while a visible issues box adds
  // its own 12.
  auto* tail = new QVBoxLayout;
  tail->setSpacing(0);
  tail->addWidget(grid_);
  tail->addWidget(issuesBox_);
  tail->addWidget(noticeBox_);
  stack->addWidget(search_);
  stack->addWidget(prepDivider_);
  stack->addWidget(preparation_);
  stack->addLayout(tail);

  // Subscribed after the widgets exist, because refresh() writes to nearly all of them without
  // checking for null.
  subscribeToSearchSteps(model_, this, [this] { refresh(); });
  model_.subscribe({AppModelProperty::simpleSearchFinishing}, this, [this] { refresh(); });
  refresh();
}

// Asked of the model, not of the widgets. While preparation runs or waits for the disk the issues
// stay hidden, so their retry button is not offered beside the pause or stop button.
bool SearchProgressCard::issuesShown() const {
  const SceneAnalysisProgress& p = model_.sceneAnalysis();
  return simplePreparationInView(model_) && !p.issues().isEmpty() && !p.running() && !p.waitingForSource();
}

// order_ holds the kinds on view, while rows_ also keeps the hidden ones. refresh() adds a row to
// rows_ before it replaces order_, so at() finds each kind.
std::vector<SearchStepRow*> SearchProgressCard::rows() const {
  std::vector<SearchStepRow*> out;
  for (SearchStep::Kind kind : order_) out.push_back(rows_.at(kind));
  return out;
}

// Safe to repeat at no great cost: the lines and rows compare new content with what they show. The
// search line, preparation line, steps, issues and notice are settled first, as the visibility of
// the card is decided last.
void SearchProgressCard::refresh() {
  // One reading of the clock serves both the state and the steps below, so the two describe the
  // same moment.
  const auto now = model_.scheduler().wallNow();
  const SimpleSearchState state = simpleSearchState(model_, now);
  const bool complete = state == SimpleSearchState::plain(Plain::complete);
  const QString searchingTitle = localized("Deze schijf wordt doorzocht");
  const QString searchingNote =
      localized("Wat er gevonden wordt, komt in de lijst hieronder. Je kunt al bestanden terughalen terwijl er gezocht wordt.");
  using Button = SearchCardLine::Button;
  using Look = SearchCardLine::Look;
  AppModel* m = &model_;
  const Actions* a = &actions_;
  // Wraps an action that may be empty, such as chooseHealthyFolder straight from wizard(). The
  // line sees a non-empty function either way, so the check has to be made here, at the click.
  auto call = [](const std::function<void()>& action) {
    return [action] {
      if (action) action();
    };
  };

  // The search line.
  if (std::holds_alternative<SimpleSearchState::Scanning>(state.value)) {
    // Looks the job up at the click, since the scan may have ended or been replaced after the
    // button appeared. Only a job that is "preparing" or "running" is cancelled.
    auto stop = [m, a] {
      const ScanStatus* scan = simpleScanJob(*m);
      if (scan && (scan->state == "preparing" || scan->state == "running") && a->cancelScan)
        a->cancelScan(QString::fromStdString(scan->jobId));
    };
    search_->set(searchingTitle, searchingNote,
                 {Button{localized("Stop voorlopig"), Look::plain, stop}});
  } else if (std::holds_alternative<SimpleSearchState::Carving>(state.value)) {
    search_->set(searchingTitle, searchingNote, {});
  } else if (const auto* failed = std::get_if<SimpleSearchState::Failed>(&state.value)) {
    search_->set(localized("Het zoeken stopte voordat de hele schijf was gelezen"), failed->message,
                 {Button{localized("Probeer het opnieuw"), Look::primary, call(actions_.continueSearch)}});
  } else {
    // std::get throws when the variant holds something else, so an alternative other than Plain
    // needs its own branch above.
    switch (std::get<Plain>(state.value)) {
      case Plain::readingNames:
        search_->set(searchingTitle, searchingNote, {});
        break;
      case Plain::paused:
        search_->set(localized("Het zoeken is stilgezet voordat de hele schijf was gelezen"),
                     localized("Opnamen die hun naam kwijt zijn, kunnen nog ontbreken. Doorgaan controleert eerst wat al gelezen was."),
                     {Button{localized("Ga door"), Look::primary, call(actions_.continueSearch)}});
        break;
      case Plain::namesOnly:
        search_->set(localized("Alleen de namen op deze schijf zijn gelezen"),
                     localized("Lees de hele schijf één keer om opnamen te vinden die hun naam kwijt zijn. Bij een schijf van 1 TB kan dat een paar uur duren."),
                     {Button{localized("Lees de hele schijf"), Look::primary, call(actions_.continueSearch)}});
        break;
      case Plain::partial:
        search_->set(localized("Op deze schijf staat meer dan één zoektocht kon opsommen"),
                     localized("Ga door om de opnamen te vinden die nog ontbreken."),
                     {Button{localized("Ga door"), Look::primary, call(actions_.extendScan)}});
        break;
      case Plain::namesMissing:
        search_->set(localized("De namen op deze schijf moeten opnieuw worden gelezen"),
                     localized("Reelkeep bewaart ze tot de computer opnieuw opstart. Het lezen ervan duurt ongeveer een minuut."),
                     {Button{localized("Lees ze opnieuw"), Look::primary, call(actions_.rereadNames)}});
        break;
      case Plain::namelessPending:
        search_->set(localized("Er is nog niet gezocht naar bestanden die hun naam kwijt zijn"),
                     localized("Reelkeep zoekt ze op de plekken die het lezen van de schijf heeft gevonden."),
                     {Button{localized("Zoek ze"), Look::primary, call(actions_.searchNameless)}});
        break;
      case Plain::complete:
        // Emptied as well as hidden, so title() and buttonTexts() do not go on reporting the last
        // search.
        search_->set({}, {}, {});
        break;
    }
  }
  search_->setVisible(!complete);

  // The preparation line.
  const SceneAnalysisProgress& p = model_.sceneAnalysis();
  bool preparationLine = true;
  // Waiting is tested first inside this branch, so it wins when both flags are set.
  if (p.running() || p.waitingForSource()) {
    if (p.waitingForSource()) {
      preparation_->set(localized("Wachten op je schijf…"), localized("Het gaat vanzelf verder als de schijf terug is."),
                        {Button{localized("Stop met wachten"), Look::plain, call(actions_.stopWaitingForSource)}});
    } else {
      preparation_->set(localized("Je Blackmagic RAW-opnamen worden klaargemaakt"),
                        localized("Elke opname verschijnt in de lijst zodra ze klaar is, en kan dan worden gekozen."),
                        {Button{localized("Pauzeer"), Look::plain, call(actions_.pausePreparation)}});
    }
  } else if (simplePreparationWaits(model_)) {
    preparation_->set(localized("Blackmagic RAW-opnamen wachten om te worden klaargemaakt"),
                      localized("Ze kunnen worden gekozen zodra hun beelden zijn gelezen."),
                      {Button{localized("Ga door"), Look::primary, call(actions_.prepareAll)}});
  } else {
    // The line is only hidden here and keeps its last texts; preparationLine() still returns them.
    preparationLine = false;
  }
  preparation_->setVisible(preparationLine);
  // The divider separates two lines, so it needs both: preparation running after a complete search
  // shows no divider.
  prepDivider_->setVisible(preparationLine && !complete);

  // The step rows, each changed only when its step did.
  std::vector<SearchStep> steps = simpleSearchSteps(model_, now);
  std::vector<SearchStep::Kind> order;
  for (SearchStep& step : steps) {
    // Noted before the step is moved into its row; from then on the kind is read from `order`, not
    // from the moved-from step.
    order.push_back(step.kind);
    auto found = rows_.find(step.kind);
    if (found == rows_.end()) {
      auto* row = new SearchStepRow(std::move(step), grid_);
      grid_->layout()->addWidget(row);
      rows_.emplace(order.back(), row);
    } else {
      found->second->setStep(std::move(step));
      // The row may have been hidden by an earlier refresh in which its step was absent.
      found->second->show();
    }
  }
  // Rows of absent steps are hidden, not deleted, and are used again when their kind returns.
  for (auto& [kind, row] : rows_)
    if (std::find(order.begin(), order.end(), kind) == order.end()) row->hide();
  order_ = std::move(order);
  int titleWidth = 0;
  // The widest title on view sets the column: hints of 120 and 180 give both rows 180. Hidden rows
  // do not count.
  for (SearchStep::Kind kind : order_) titleWidth = std::max(titleWidth, rows_.at(kind)->titleWidthHint());
  for (SearchStep::Kind kind : order_) rows_.at(kind)->setTitleWidth(titleWidth);

  // The issues line.
  const bool withIssues = issuesShown();
  if (withIssues) {
    const auto n = p.issues().size();
    const auto count = n;
    issues_->set(n == 1 ? localized("%@ Blackmagic RAW-opname kon niet worden klaargemaakt", count)
                        : localized("%@ Blackmagic RAW-opnamen konden niet worden klaargemaakt", count),
                 localized("Een Blackmagic RAW-opname wordt gelezen met een hele opname van dezelfde camera. Kies een map waar er een in staat, of probeer het opnieuw."),
                 {Button{localized("Kies een map…"), Look::plain, call(actions_.chooseHealthyFolder)},
                  Button{localized("Probeer het opnieuw"), Look::plain, call(actions_.retryRecordings)}});
  }
  // Hiding the box takes its divider, its line and its top margin away together.
  issuesBox_->setVisible(withIssues);

  placeNotice(simpleSearchRunning(model_) || p.running());

  shown_ = !complete || p.running() || p.waitingForSource() || simplePreparationWaits(model_) || withIssues;
  body_->setVisible(shown_);
  // QWIDGETSIZE_MAX is Qt's default maximum, so showing the card again lifts the limit of 0.
  setMaximumHeight(shown_ ? QWIDGETSIZE_MAX : 0);
}

// Runs at each refresh but acts only on a change: a notice that should stay is kept, not rebuilt.
void SearchProgressCard::placeNotice(bool present) {
  if (present == (notice_ != nullptr)) return;
  auto* stack = static_cast<QVBoxLayout*>(noticeBox_->layout());
  if (!present) {
    notice_->hide();  // stops its questions
    // Deletion waits for the event loop, so the pointer is cleared at once; a later call can then
    // make a new notice while the old one is still pending.
    notice_->deleteLater();
    notice_ = nullptr;
    // Takes back the 12 pixels a battery warning may have left, as the removed notice is no longer
    // there to do it.
    stack->setContentsMargins(0, 0, 0, 0);
    return;
  }
  // Until the power source answers (on a worker, as soon as the notice shows) the notice shows
  // nothing: no answer counts as mains power.
  notice_ = new LongTaskPowerNotice(false, power_, model_.scheduler(), noticeBox_);
  stack->addWidget(notice_);
  // The layout belongs to noticeBox_, which outlives the notice, so the captured pointer holds: 12
  // pixels above the warning on battery, 0 otherwise.
  connect(notice_, &LongTaskPowerNotice::onBatteryChanged, this,
          [stack](bool onBattery) { stack->setContentsMargins(0, onBattery ? 12 : 0, 0, 0); });
}

}  // namespace app
