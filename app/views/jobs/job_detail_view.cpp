/*
 * Builds the job page once and afterwards writes the model's current data into the widgets it
 * keeps. The constructor makes the widgets, connects to the model's change signal and calls
 * display, which finds the job by id, stops when nothing differs, and otherwise updates the texts,
 * controls and boxes. A change of the diagnosis summaries takes the shorter way through
 * showSummary. The report's load waits until the page is visible, and its handle is kept in load_
 * so that a newer load or the destructor can cancel it.
 */
#include "app/views/jobs/job_detail_view.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/base/core/byte_count.h"
#include "app/base/core/localization.h"
#include "app/base/design/fonts.h"
#include "app/base/design/style.h"
#include "app/base/design/symbols.h"
#include "app/clients/engine/phase_labels.h"
#include "app/views/jobs/diagnosis_summary_view.h"
#include "app/views/jobs/job_badges.h"
#include "app/views/jobs/job_row.h"
#include "app/views/jobs/view_parts.h"
#include "app/work/jobs/engine_jobs.h"
#include "app/work/jobs/recovery_workflow.h"
#include "app/work/jobs/selected_job.h"
#include "app/model/app_model.h"
#include "app/model/model_reveal.h"

namespace app {

namespace {

// The ceiling for the source size handed to byteCountText. A larger uint64_t would turn negative
// in a conversion to a signed 64-bit number.
constexpr uint64_t kLargestSigned = uint64_t(std::numeric_limits<int64_t>::max());
// One step of the bar is one basis point, as jobProgressFraction divides by the same 10,000: 4237
// points give 0.4237 and step 4237.
constexpr int kBarSteps = 10'000;

QString text(const std::string& value) { return QString::fromStdString(value); }


// A label without a parent; the caller has to put it into a layout. Plain text keeps markup in an
// id or an error message from being interpreted.
QLabel* selectable(QFont font) {
  auto* label = new QLabel;
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setFont(font);
  return label;
}

// Installs `content` on a new group box, which then owns it and the widgets in it. The side and
// bottom margins go to zero, so `top` is the one margin the layout itself adds.
QGroupBox* box(const QString& title, QLayout* content, int top) {
  auto* group = new QGroupBox(title);
  content->setContentsMargins(0, top, 0, 0);
  group->setLayout(content);
  return group;
}

}  // namespace

// A paused job gets start, resume and cancel; a running one gets start, pause and cancel, and
// resume as well once a pause has been requested. A failed job without such a request can only be
// started. Whether the job exists at all is not asked here; display adds that condition.
JobControls jobControls(LocalJobState state, bool pauseRequested) {
  using S = LocalJobState;
  const bool ended = state == S::completed || state == S::cancelled;
  return JobControls{
      .start = !ended,
      .pause = !(state == S::paused || ended || state == S::failed),
      .resume = state == S::paused || pauseRequested,
      .cancel = !(ended || state == S::failed),
  };
}

// Clamps before rounding, so a fraction outside 0 to 1 still gives 0 to 100. Rounding goes to the
// nearest whole: 0.4237 gives 42, and 0.996 already gives 100.
QString jobPercentText(double fraction) {
  // The locale's digits and percent sign; the languages whose percent form sets the sign apart
  // put a no-break space before it ("42 %").
  const QLocale locale;
  const QString digits = locale.toString(int(std::lround(std::clamp(fraction, 0.0, 1.0) * 100.0)));
  switch (locale.language()) {
    case QLocale::French:
    case QLocale::German:
    case QLocale::Russian:
    case QLocale::Spanish:
      return digits + QChar(0x00A0) + locale.percent();
    default:
      return digits + locale.percent();
  }
}

// Fills in the system's preview files and the model's own report load, and leaves the building of
// the page to the other constructor.
JobDetailView::JobDetailView(AppModel& model, QString jobId, Reveal reveal, QWidget* parent)
    : JobDetailView(model, std::move(jobId), std::move(reveal), systemPreviewPictureFiles(), loadDiagnosisSummary,
                    parent) {}

JobDetailView::JobDetailView(AppModel& model, QString jobId, Reveal reveal,
                             std::shared_ptr<PreviewPictureFiles> files, SummaryLoad load, QWidget* parent)
    : QScrollArea(parent),
      model_(model),
      jobId_(std::move(jobId)),
      reveal_(reveal ? std::move(reveal) : modelReveal(model)),
      files_(std::move(files)),
      loadSummary_(std::move(load)) {
  setObjectName(QStringLiteral("job-detail"));
  // The page takes the viewport's width, which is what makes the long paths below shorten instead
  // of causing sideways scrolling.
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  // With the bar permanently there, the page keeps its width when the result, summary or error box
  // appears and makes it taller.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* page = new QWidget;
  column_ = new QVBoxLayout(page);
  column_->setContentsMargins(28, 28, 28, 28);
  column_->setSpacing(22);

  // Header: the id and the source, both selectable, and the state's badge.
  auto* header = new QHBoxLayout;
  auto* names = new QVBoxLayout;
  names->setSpacing(5);
  QFont idFont = ReelkeepFont::mono(26, ReelkeepFont::Weight::semibold);
  idFont.setWeight(QFont::Bold);
  title_ = selectable(idFont);
  title_->setObjectName(QStringLiteral("job-id"));
  // The source's path, cut in the middle rather than widening the page past its badge and
  // buttons; whole in its tooltip.
  source_ = new MiddleElidedLabel;
  source_->setFont(ReelkeepFont::ui(13));
  source_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  source_->setObjectName(QStringLiteral("job-source"));
  setForeground(*source_, StandardColours::secondary().resolve());
  names->addWidget(title_);
  names->addWidget(source_);
  header->addLayout(names, 1);
  // The badge has a layout of its own, so display can swap it for another without touching its
  // place in the header.
  badgeSlot_ = new QHBoxLayout;
  header->addLayout(badgeSlot_);
  header->setAlignment(badgeSlot_, Qt::AlignTop);
  column_->addLayout(header);

  // Progress: the phase and the percentage over the large bar.
  auto* progress = new QVBoxLayout;
  progress->setSpacing(8);
  auto* phaseRow = new QHBoxLayout;
  phase_ = new QLabel;
  phase_->setObjectName(QStringLiteral("job-phase"));
  phase_->setTextFormat(Qt::PlainText);
  phase_->setFont(ReelkeepFont::ui(13, ReelkeepFont::Weight::semibold));
  percent_ = new QLabel;
  percent_->setObjectName(QStringLiteral("job-percent"));
  percent_->setTextFormat(Qt::PlainText);
  // Digits of one width, so the figure does not jitter as it climbs.
  percent_->setFont(ReelkeepFont::mono(13));
  phaseRow->addWidget(phase_);
  phaseRow->addStretch(1);
  phaseRow->addWidget(percent_);
  progress->addLayout(phaseRow);
  bar_ = new QProgressBar;
  bar_->setObjectName(QStringLiteral("job-progress"));
  bar_->setRange(0, kBarSteps);
  bar_->setTextVisible(false);
  setControlSize(*bar_, ControlSize::large);
  progress->addWidget(bar_);
  column_->addLayout(progress);

  // Controls.
  auto* controls = new QHBoxLayout;
  start_ = new QPushButton(localized("Start / herstel"));
  pause_ = new QPushButton(localized("Pauzeer"));
  resume_ = new QPushButton(localized("Hervat"));
  cancel_ = new QPushButton(localized("Annuleer"));
  revealFolder_ = new QPushButton(localized("Toon jobmap"));
  setDestructive(*cancel_, true);
  for (QPushButton* button : {start_, pause_, resume_, cancel_}) controls->addWidget(button);
  controls->addStretch(1);
  controls->addWidget(revealFolder_);
  column_->addLayout(controls);
  // The run controls act on the model's selected job, looked up at the click, while their enabled
  // state comes from job_. The two agree only as long as this page shows the selected job. Without
  // a selection a click on start does nothing.
  connect(start_, &QPushButton::clicked, this, [this] {
    if (const std::optional<LocalJobStatusReport> selected = selectedJob(model_)) startRun(model_, *selected);
  });
  // The operation is started on behalf of the model, not the page, and its handle is not kept. The
  // destructor cancels load_ alone, so closing the page does not cancel a pause, resume or cancel
  // through it.
  connect(pause_, &QPushButton::clicked, this,
          [this] { start(&model_, model_.scheduler(), pauseSelectedJob(model_)); });
  connect(resume_, &QPushButton::clicked, this,
          [this] { start(&model_, model_.scheduler(), resumeSelectedJob(model_)); });
  connect(cancel_, &QPushButton::clicked, this,
          [this] { start(&model_, model_.scheduler(), cancelSelectedJob(model_)); });
  // Reads job_ at the click, so it opens the folder of the job as last displayed, and does nothing
  // while the job is not listed.
  connect(revealFolder_, &QPushButton::clicked, this, [this] {
    if (job_) reveal_(job_->jobDirectory);
  });

  // The forensic identity.
  auto* identity = new QGridLayout;
  identity->setHorizontalSpacing(18);
  identity->setVerticalSpacing(9);
  // The values start empty and are filled by display, which addresses them by the same index; a
  // change of the row order here has to be made there and for the callers of identityValue too.
  identity_[0] = addDetailRow(*identity, localized("Bron SHA-256"), QString(), true).second;
  identity_[1] = addDetailRow(*identity, localized("Brongrootte"), QString()).second;
  identity_[2] = addDetailRow(*identity, localized("Operation"), QString()).second;
  identity_[3] = addDetailRow(*identity, localized("Events"), QString()).second;
  identity_[4] = addDetailRow(*identity, localized("Herstarts"), QString()).second;
  identity->setColumnStretch(1, 1);
  column_->addWidget(box(localized("Forensische identiteit"), identity, 5));

  // The result.
  auto* result = new QVBoxLayout;
  result->setSpacing(9);
  auto* resultGrid = new QGridLayout;
  resultGrid->setHorizontalSpacing(18);
  resultGrid->setVerticalSpacing(9);
  resultValues_[0] = addDetailRow(*resultGrid, localized("Type"), QString()).second;
  resultValues_[1] = addDetailRow(*resultGrid, QStringLiteral("SHA-256"), QString(), true).second;
  resultValues_[2] = addDetailRow(*resultGrid, localized("Pad"), QString()).second;
  // The result's path is cut in the middle, whole in its tooltip.
  resultPath_ = new MiddleElidedLabel;
  resultPath_->setObjectName(QStringLiteral("detail-value"));
  resultPath_->setFont(resultValues_[2]->font());
  resultPath_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // replaceWidget hands back the old layout item, which the caller must delete; the label it held
  // is a separate object and is deleted on the next line. Afterwards resultValues_[2] and
  // resultPath_ point to the same widget.
  delete resultGrid->replaceWidget(resultValues_[2], resultPath_);
  delete resultValues_[2];
  resultValues_[2] = resultPath_;
  resultGrid->setColumnStretch(1, 1);
  result->addLayout(resultGrid);
  revealResult_ = new QPushButton(localized("Toon resultaat in map"));
  result->addWidget(revealResult_, 0, Qt::AlignLeft);
  result_ = box(localized("Resultaat"), result, 5);
  result_->setObjectName(QStringLiteral("job-result"));
  column_->addWidget(result_);
  // Checks job and result again at the click, since a later display may have replaced job_.
  connect(revealResult_, &QPushButton::clicked, this, [this] {
    if (job_ && job_->snapshot.result) reveal_(job_->snapshot.result->canonicalPath);
  });

  // The error; the diagnosis summary goes before it when the model holds one.
  auto* error = new QVBoxLayout;
  error->setSpacing(7);
  auto* codeRow = new QHBoxLayout;
  codeRow->setSpacing(5);
  const QColor red = StandardColours::red().resolve();
  codeRow->addWidget(iconLabel(reelkeepSymbol(QStringLiteral("exclamationmark.triangle.fill")), 15, red));
  errorCode_ = selectable(ReelkeepFont::ui(13));
  errorCode_->setObjectName(QStringLiteral("job-error-code"));
  setForeground(*errorCode_, red);
  codeRow->addWidget(errorCode_, 1);
  error->addLayout(codeRow);
  errorMessage_ = selectable(ReelkeepFont::ui(13));
  errorMessage_->setObjectName(QStringLiteral("job-error-message"));
  errorMessage_->setWordWrap(true);
  error->addWidget(errorMessage_);
  retry_ = new QLabel;
  retry_->setObjectName(QStringLiteral("job-error-retry"));
  retry_->setTextFormat(Qt::PlainText);
  retry_->setWordWrap(true);
  retry_->setFont(ReelkeepFont::ui(10.5));
  setForeground(*retry_, StandardColours::secondary().resolve());
  error->addWidget(retry_);
  // Kept as a member for its position as well: showSummary inserts the diagnosis summary directly
  // before this box.
  error_ = box(localized("Fout"), error, 5);
  error_->setObjectName(QStringLiteral("job-error"));
  column_->addWidget(error_);
  // Takes up the spare height, so the boxes stay at the top at their own size when some are
  // hidden.
  column_->addStretch(1);
  // QScrollArea needs the page's layout to be in place before this call, and owns the page from
  // here on.
  setWidget(page);

  connect(&model_, &AppModel::changed, this, &JobDetailView::followModel);
  // Has to come last, as it writes to the widgets made above. The badge is still null here, which
  // carries this first call past the check for an unchanged job.
  display();
}

// Ends a report load still under way, which was started with this page as its context.
JobDetailView::~JobDetailView() { load_.cancel(); }

void JobDetailView::followModel(AppModelProperty property) {
  // A change of the jobs needs no separate showSummary, because display calls it whenever the job
  // differs.
  if (property == AppModelProperty::jobs) display();
  if (property == AppModelProperty::diagnosisSummaries) showSummary();
}

// Brings the page in line with the model's job list. When the id is not listed, job_ becomes
// empty, the title falls back to jobId_, the other fields show a default report and the buttons in
// the controls row are disabled.
void JobDetailView::display() {
  std::optional<LocalJobStatusReport> found;
  for (const LocalJobStatusReport& job : model_.jobs())
    if (text(job.snapshot.jobId) == jobId_) {
      // Copied, because the model replaces its list and a reference into it would not outlive
      // that.
      found = job;
      break;
    }
  // An unchanged job ends here without touching a widget, which keeps a user's text selection
  // through the regular refreshes.
  if (found == job_ && badge_ != nullptr) return;
  job_ = std::move(found);
  const LocalJobStatusReport shown = job_.value_or(LocalJobStatusReport{});
  const LocalJobSnapshot& snapshot = shown.snapshot;

  setText(*title_, job_ ? text(snapshot.jobId) : jobId_);
  if (source_->fullText() != text(shown.request.source.canonicalPath))
    source_->setFullText(text(shown.request.source.canonicalPath));
  // A StateBadge cannot change its state, so another state needs a new badge. Deleting the old one
  // also takes it out of the slot's layout.
  if (badge_ == nullptr || badge_->state() != snapshot.state) {
    delete badge_;
    badge_ = new StateBadge(snapshot.state);
    badgeSlot_->addWidget(badge_);
  }
  setText(*phase_, label(snapshot.progress.phase));
  const double fraction = jobProgressFraction(uint64_t(snapshot.progress.overallBasisPoints));
  setText(*percent_, jobPercentText(fraction));
  // Rounded, not truncated, since a fraction such as 0.4237 has no exact binary form and its
  // product may fall just under the whole step.
  const int steps = int(std::lround(fraction * kBarSteps));
  if (bar_->value() != steps) bar_->setValue(steps);

  const JobControls controls = jobControls(snapshot.state, shown.controls.pauseRequested);
  enable(*start_, job_ && controls.start);
  enable(*pause_, job_ && controls.pause);
  enable(*resume_, job_ && controls.resume);
  enable(*cancel_, job_ && controls.cancel);
  enable(*revealFolder_, job_.has_value());

  setText(*identity_[0], text(shown.request.source.sha256));
  setText(*identity_[1], byteCountText(std::min(shown.request.source.sizeBytes, kLargestSigned)));
  setText(*identity_[2], text(shown.request.operation));
  setText(*identity_[3], QString::number(shown.eventCount));
  setText(*identity_[4], QString::number(snapshot.restartCount));

  // Without a result the box is hidden and its labels keep their former text, so they are to be
  // read only while a result is present.
  setShown(*result_, snapshot.result.has_value());
  if (snapshot.result) {
    setText(*resultValues_[0], text(snapshot.result->kind));
    setText(*resultValues_[1], text(snapshot.result->sha256));
    if (resultPath_->fullText() != text(snapshot.result->canonicalPath))
      resultPath_->setFullText(text(snapshot.result->canonicalPath));
  }
  setShown(*error_, snapshot.error.has_value());
  if (snapshot.error) {
    setText(*errorCode_, text(snapshot.error->code));
    setText(*errorMessage_, text(snapshot.error->message));
    setText(*retry_, snapshot.error->retryable ? localized("Deze fout is mogelijk opnieuw uitvoerbaar.")
                                               : localized("Voor deze fout is nieuwe, geldige invoer nodig."));
  }
  // The order matters: showSummary may create or remove summary_, and only then can the current
  // job be handed to it. The load comes last and works from the new job_.
  showSummary();
  if (summary_ != nullptr && job_) summary_->setJob(*job_);
  loadSummaryWhenNeeded();
}

// Matches the summary view to the model: it is removed when the model has no summary for this id
// or the job is not listed, created when there is one to show for the first time, and otherwise
// given the newer summary in place, so what the user unfolded is not lost to a new view.
void JobDetailView::showSummary() {
  const auto& summaries = model_.diagnosisSummaries();
  const auto found = summaries.find(jobId_);
  if (found == summaries.end() || !job_) {
    if (summary_ != nullptr) {
      // Hidden at once, but deleted later from the event loop, so a call that began in one of the
      // view's own handlers does not return into a deleted object. Clearing the pointer lets a
      // later summary get a new view.
      summary_->hide();
      summary_->deleteLater();
      summary_ = nullptr;
    }
    return;
  }
  if (summary_ == nullptr) {
    // A new summary starts with its engineering steps folded away.
    summary_ = new DiagnosisSummaryView(model_, *job_, found->second, reveal_, files_);
    // The position is looked up anew at each insertion and lies directly before the error box.
    column_->insertWidget(column_->indexOf(error_), summary_);
  } else {
    summary_->setSummary(found->second);
  }
}

// The constructor's display runs while the page is still hidden and loads nothing; this call makes
// up for it. The widget already counts as visible when Qt delivers the event.
void JobDetailView::showEvent(QShowEvent* event) {
  QScrollArea::showEvent(event);
  loadSummaryWhenNeeded();
}

// Called after each changed job and on each showing. With a result present its hash decides: the
// hash loaded before starts nothing, so a mere change of the event count causes no load, while
// another hash does.
void JobDetailView::loadSummaryWhenNeeded() {
  if (!isVisible() || !job_) return;
  std::optional<std::string> key;
  if (job_->snapshot.result) key = job_->snapshot.result->sha256;
  if (loadedFor_ == key) return;
  // Noted before the load starts, so a display that arrives while it runs does not start a second
  // one for the same hash.
  loadedFor_ = key;
  // The earlier load is cancelled before its handle is overwritten; after that it could no longer
  // be reached.
  load_.cancel();
  load_ = start(this, model_.scheduler(), loadSummary_(model_, *job_));
}

}  // namespace app
