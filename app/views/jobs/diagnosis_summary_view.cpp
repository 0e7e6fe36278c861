/*
 * Builds the page for one diagnosis job once and afterwards only updates it. Model changes arrive
 * in followModel, which passes the relevant ones to the restore section's refresh and, for a new
 * choice, to the group list. refresh looks up the choice and the reports in the model under the
 * job's id and works out texts, visibility and enabled states from them. The restore and preview
 * buttons therefore change no widgets themselves: they start a model operation, and its effects
 * show when the model reports them. Newer job records and reports come in through setJob and
 * setSummary.
 */
#include "app/views/jobs/diagnosis_summary_view.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

#include "app/base/core/byte_count.h"
#include "app/base/core/localization.h"
#include "app/base/core/task.h"
#include "app/base/design/components.h"
#include "app/base/design/fonts.h"
#include "app/base/design/style.h"
#include "app/base/design/symbols.h"
#include "app/base/design/theme.h"
#include "app/clients/engine/phase_labels.h"
#include "app/views/jobs/job_badges.h"
#include "app/views/jobs/view_parts.h"
#include "app/work/jobs/recovery_steps.h"
#include "app/work/jobs/recovery_workflow.h"
#include "app/model/app_model.h"
#include "app/model/model_reveal.h"

namespace app {

namespace {

// Kept as uint64_t because std::min in bytes() needs both arguments to have the same type.
constexpr uint64_t kLargestSigned = uint64_t(std::numeric_limits<int64_t>::max());

QString number(int64_t value) { return QString::number(value); }
QString text(const std::string& value) { return QString::fromStdString(value); }
// A count above the signed 64-bit maximum is shown as that maximum: 2^63 becomes 2^63 - 1.
QString bytes(uint64_t value) { return byteCountText(std::min(value, kLargestSigned)); }


// The switch has no default, so a compiler that checks enum switches can point out a phase that
// was added without a symbol. Both failure phases leave the switch and share the final return,
// which also gives any unlisted value a symbol.
QString phaseSymbolName(RecoveryWorkflowPhase phase) {
  switch (phase) {
    case RecoveryWorkflowPhase::scanning:
      return QStringLiteral("externaldrive.badge.magnifyingglass");
    case RecoveryWorkflowPhase::review:
      return QStringLiteral("film.stack");
    case RecoveryWorkflowPhase::extracting:
      return QStringLiteral("square.and.arrow.down");
    case RecoveryWorkflowPhase::rebuilding:
      return QStringLiteral("hammer.fill");
    case RecoveryWorkflowPhase::sdkValidation:
      return QStringLiteral("checkmark.shield");
    case RecoveryWorkflowPhase::previewRendering:
      return QStringLiteral("play.rectangle.fill");
    case RecoveryWorkflowPhase::restored:
      return QStringLiteral("checkmark.seal.fill");
    case RecoveryWorkflowPhase::validationFailed:
    case RecoveryWorkflowPhase::failed:
      break;
  }
  return QStringLiteral("xmark.octagon.fill");
}

// A group box of the summary: its title, its content laid out below with `top` points above.
QGroupBox* section(const QString& title, QLayout* content, int top) {
  auto* box = new QGroupBox(title);
  content->setContentsMargins(0, top, 0, 0);
  // setLayout makes the box the parent of the widgets already in the layout. The box itself has no
  // parent until the caller adds it to a layout.
  box->setLayout(content);
  return box;
}

}  // namespace

// Creates the widgets with the properties that stay fixed and leaves the phase, status, choice and
// visibility to refresh. The model is held by reference, so it must outlive this widget; the job
// is the section's own copy, replaced only through setJob.
DiagnosisRestoreSection::DiagnosisRestoreSection(AppModel& model, LocalJobStatusReport job, Reveal reveal,
                                                 std::shared_ptr<PreviewPictureFiles> files, QWidget* parent)
    : QWidget(parent), model_(model), job_(std::move(job)), reveal_(std::move(reveal)), files_(std::move(files)) {
  setObjectName(QStringLiteral("restore-section"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 5, 0, 0);
  column->setSpacing(12);

  auto* header = new QHBoxLayout;
  header->setSpacing(6);
  phaseSymbol_ = new QLabel;
  phaseSymbol_->setObjectName(QStringLiteral("restore-phase-symbol"));
  phaseText_ = new QLabel;
  phaseText_->setObjectName(QStringLiteral("restore-phase"));
  phaseText_->setTextFormat(Qt::PlainText);
  phaseText_->setFont(ReelkeepFont::ui(13, ReelkeepFont::Weight::semibold));
  phaseProgress_ = busyIndicator("restore-phase-progress");
  header->addWidget(phaseSymbol_);
  header->addWidget(phaseText_);
  header->addStretch(1);
  header->addWidget(phaseProgress_);
  column->addLayout(header);

  status_ = new ThemedLabel(QString(), StandardColours::secondary());
  status_->setObjectName(QStringLiteral("restore-status"));
  status_->setTextFormat(Qt::PlainText);
  status_->setWordWrap(true);
  column->addWidget(status_);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(18);
  // The second part of the returned pair is the row's value label. It starts empty and refresh
  // fills it with the chosen group.
  chosen_ = addDetailRow(*grid, localized("Gekozen video"), QString()).second;
  chosen_->setObjectName(QStringLiteral("restore-chosen"));
  grid->setColumnStretch(1, 1);
  column->addLayout(grid);

  ready_ = new QWidget;
  ready_->setObjectName(QStringLiteral("restore-ready"));
  auto* readyRow = new QHBoxLayout(ready_);
  readyRow->setContentsMargins(0, 0, 0, 0);
  readyRow->setSpacing(12);
  readyRow->addWidget(symbolLabel(QStringLiteral("checkmark.seal.fill"), localized("Herstelde BRAW is gereed"),
                                  ReelkeepFont::ui(13), ReelkeepTheme::success().resolve()));
  revealVideo_ = new QPushButton(localized("Toon herstelde video in map"));
  revealVideo_->setObjectName(QStringLiteral("reveal-restored-video"));
  setButtonKind(*revealVideo_, ButtonKind::primary);
  readyRow->addWidget(revealVideo_);
  readyRow->addStretch(1);
  column->addWidget(ready_);
  // The path is read at the click, not captured here, so the button opens what the latest refresh
  // found. The test covers the time when there is no restored file.
  connect(revealVideo_, &QPushButton::clicked, this, [this] {
    if (restoredPath_) reveal_(restoredPath_->toStdString());
  });

  restore_ = new QPushButton(reelkeepSymbol(QStringLiteral("wand.and.stars")), localized("Herstel geselecteerde video"));
  restore_->setObjectName(QStringLiteral("restore-selected-video"));
  setButtonKind(*restore_, ButtonKind::primary);
  // The layout puts the indicator in the middle of the button itself. A push button takes its size
  // from its text and icon and not from such a layout, which is why refresh gives it a minimum
  // width while the text is gone.
  auto* restoreInside = new QHBoxLayout(restore_);
  restoreInside->setContentsMargins(12, 0, 12, 0);
  restoreProgress_ = busyIndicator("restore-progress");
  restoreInside->addWidget(restoreProgress_, 0, Qt::AlignCenter);
  column->addWidget(restore_, 0, Qt::AlignLeft);
  // job_ is read when the click comes, so after setJob the newer record is the one that is
  // restored.
  connect(restore_, &QPushButton::clicked, this,
          [this] { start(&model_, model_.scheduler(), restoreSelectedVideo(model_, job_)); });

  // The divider sits inside this container, so hiding the container also removes the line above an
  // absent preview.
  previewArea_ = new QWidget;
  previewArea_->setObjectName(QStringLiteral("restore-preview-area"));
  auto* previewColumn = new QVBoxLayout(previewArea_);
  previewColumn->setContentsMargins(0, 0, 0, 0);
  previewColumn->setSpacing(12);
  previewColumn->addWidget(divider());
  preview_ = new QPushButton(reelkeepSymbol(QStringLiteral("play.rectangle")), localized("Maak watermerkpreview"));
  preview_->setObjectName(QStringLiteral("render-preview"));
  setButtonKind(*preview_, ButtonKind::chip);
  auto* previewInside = new QHBoxLayout(preview_);
  previewInside->setContentsMargins(12, 0, 12, 0);
  previewProgress_ = busyIndicator("preview-progress");
  previewInside->addWidget(previewProgress_, 0, Qt::AlignCenter);
  previewColumn->addWidget(preview_, 0, Qt::AlignLeft);
  connect(preview_, &QPushButton::clicked, this,
          [this] { start(&model_, model_.scheduler(), renderWatermarkedPreview(model_, job_)); });
  // Holds the player and the two reveal buttons, so they appear and vanish together. Only the
  // button row is added here; refresh later inserts the player above it.
  playerArea_ = new QWidget;
  playerColumn_ = new QVBoxLayout(playerArea_);
  playerColumn_->setContentsMargins(0, 0, 0, 0);
  playerColumn_->setSpacing(12);
  auto* reveals = new QHBoxLayout;
  revealPreviewFiles_ = new QPushButton(localized("Toon previewbestanden"));
  revealPreviewFiles_->setObjectName(QStringLiteral("reveal-preview-files"));
  revealPreviewReport_ = new QPushButton(localized("Toon previewrapport"));
  revealPreviewReport_->setObjectName(QStringLiteral("reveal-preview-report"));
  for (QPushButton* button : {revealPreviewFiles_, revealPreviewReport_}) setButtonKind(*button, ButtonKind::ghost);
  reveals->addWidget(revealPreviewFiles_);
  reveals->addWidget(revealPreviewReport_);
  reveals->addStretch(1);
  playerColumn_->addLayout(reveals);
  previewColumn->addWidget(playerArea_);
  column->addWidget(previewArea_);
  // Both reveal buttons read previewShown_, the report the current player was made from, so the
  // files they open belong to the preview on screen.
  connect(revealPreviewFiles_, &QPushButton::clicked, this, [this] {
    if (previewShown_) reveal_(previewShown_->outputDirectory);
  });
  connect(revealPreviewReport_, &QPushButton::clicked, this, [this] {
    if (previewShown_) reveal_(previewShown_->reportPath);
  });
  // Must stay last: refresh writes to nearly every widget made above, and those pointers have no
  // value before their assignment.
  refresh();
}

QString DiagnosisRestoreSection::jobId() const { return text(job_.snapshot.jobId); }

// Refreshes even when the record is unchanged; DiagnosisSummaryView::setJob filters out equal
// records before calling this.
void DiagnosisRestoreSection::setJob(const LocalJobStatusReport& job) {
  job_ = job;
  refresh();
}

// Brings every changing part of the section in line with the model. It starts no operation and
// works from current state alone, so it may be called at any time and repeatedly.
void DiagnosisRestoreSection::refresh() {
  const QString id = jobId();
  const RecoveryWorkflowStatus status = workflowStatus(model_, job_);
  // An empty optional equals no id, so this is false while nothing is being restored. If the model
  // restores job B while this section shows job A, restoringHere is false and restoringAny is
  // true: no indicator runs here, but the restore button is disabled.
  const bool restoringHere = model_.restoringJobId() == id;
  const bool restoringAny = model_.restoringJobId().has_value();

  const QString symbol = phaseSymbolName(status.phase);
  // The name of the symbol on screen is kept as a dynamic property, so the pixmap is drawn again
  // only when the phase brings another symbol. On the first call the property is unset and reads
  // as an empty string, which differs from every name phaseSymbolName returns, so the first pixmap
  // is always drawn.
  if (phaseSymbol_->property("symbol").toString() != symbol) {
    phaseSymbol_->setProperty("symbol", symbol);
    phaseSymbol_->setPixmap(tintedIcon(reelkeepSymbol(symbol), 15, palette().color(QPalette::WindowText),
                                       devicePixelRatioF()));
  }
  setText(*phaseText_, label(status.phase));
  setShown(*phaseProgress_, restoringHere);
  setText(*status_, status.message);

  const auto& chosenGroups = model_.selectedRecoveryGroups();
  const auto chosen = chosenGroups.find(id);
  const bool hasChoice = chosen != chosenGroups.end();
  // A choice of group 12 puts 12 in the placeholder, giving "Groep #12"; a job without an entry in
  // the map shows "Geen".
  setText(*chosen_, hasChoice ? localized("Groep #%@", number(chosen->second)) : localized("Geen"));

  // Stored for the click handler of the reveal button. The two calls below test the same value in
  // opposite ways, so exactly one of the ready row and the restore button is meant to be visible.
  restoredPath_ = status.restoredVideoPath;
  setShown(*ready_, restoredPath_.has_value());
  setShown(*restore_, !restoredPath_.has_value());
  setShown(*restoreProgress_, restoringHere);
  // While it runs here the button shows only its indicator.
  const QString restoreTitle = restoringHere ? QString() : localized("Herstel geselecteerde video");
  if (restore_->text() != restoreTitle) restore_->setText(restoreTitle);
  // The indicator takes the label's place on screen; a screen reader still names the button.
  restore_->setAccessibleName(restoringHere ? localized("Herstel geselecteerde video") : QString());
  restore_->setIcon(restoringHere ? QIcon() : reelkeepSymbol(QStringLiteral("wand.and.stars")));
  // Without text and icon the button would shrink to almost nothing around the indicator. Setting
  // 0 afterwards lets the label decide the width again.
  restore_->setMinimumWidth(restoringHere ? 120 : 0);
  // One restore at a time across all jobs, and only with a chosen group. validationFailed blocks
  // another attempt, while the failed phase does not, so the button stays usable after such a
  // failure.
  enable(*restore_, !restoringAny && hasChoice && status.phase != RecoveryWorkflowPhase::validationFailed);

  const auto& previews = model_.watermarkedPreviewReports();
  const auto previewReport = previews.find(id);
  const auto& validations = model_.sdkValidationReports();
  const auto validation = validations.find(id);
  const bool hasPreview = previewReport != previews.end();
  // A report alone is not enough: a validation that ran but did not pass counts the same as none.
  const bool validated = validation != validations.end() && validation->second.passed;
  // A passed validation without a preview shows the area with only the render button. Once a
  // report exists the button gives way to the player, even if no validation is known. With
  // neither, the whole area is hidden.
  setShown(*previewArea_, hasPreview || validated);
  setShown(*preview_, !hasPreview && validated);
  setShown(*playerArea_, hasPreview);
  const bool renderingHere = model_.previewRenderingJobId() == id;
  setShown(*previewProgress_, renderingHere);
  const QString previewTitle = renderingHere ? QString() : localized("Maak watermerkpreview");
  if (preview_->text() != previewTitle) preview_->setText(previewTitle);
  preview_->setAccessibleName(renderingHere ? localized("Maak watermerkpreview") : QString());
  preview_->setIcon(renderingHere ? QIcon() : reelkeepSymbol(QStringLiteral("play.rectangle")));
  preview_->setMinimumWidth(renderingHere ? 120 : 0);
  // A preview being rendered for any job disables the button, while the indicator above runs only
  // for this one.
  enable(*preview_, !model_.previewRenderingJobId().has_value());
  // The player is made again only for a report that differs from the one it plays.
  const std::optional<WatermarkedPreviewReport> wanted =
      hasPreview ? std::optional(previewReport->second) : std::nullopt;
  // Two empty optionals compare equal, as do two equal reports, so an ordinary refresh leaves a
  // playing preview alone. A changed report replaces the player, and a vanished one only removes
  // it.
  if (wanted != previewShown_) {
    previewShown_ = wanted;
    if (player_ != nullptr) {
      // deleteLater waits for the event loop, so the old player is hidden at once to keep it from
      // showing beside its successor. Deferring the deletion also means the player is not
      // destroyed while one of its own events may still be handled.
      player_->hide();
      player_->deleteLater();
      player_ = nullptr;
    }
    if (previewShown_) {
      player_ = new WatermarkedPreviewPlayer(*previewShown_, files_);
      // Index 0 places the player above the reveal buttons, and the layout gives it playerArea_ as
      // its parent.
      playerColumn_->insertWidget(0, player_);
    }
  }
}

// Builds the sections from top to bottom, then connects to the model and fills in the values. The
// summary is only read during construction; later reports come through setSummary.
DiagnosisSummaryView::DiagnosisSummaryView(AppModel& model, LocalJobStatusReport job,
                                           const DiagnosisReportSummary& summary, Reveal reveal,
                                           std::shared_ptr<PreviewPictureFiles> files, QWidget* parent)
    : QWidget(parent), model_(model), job_(std::move(job)) {
  // Must come before the first use, since the same function goes to both the restore section and
  // the engineering steps. The restore section gets a copy and the steps, made later, get the
  // moved original; swapping that order would hand the restore section a moved-from function.
  if (!reveal) reveal = modelReveal(model);
  setObjectName(QStringLiteral("diagnosis-summary"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(18);

  auto* overview = new QGridLayout;
  overview->setHorizontalSpacing(18);
  overview->setVerticalSpacing(9);
  const QString overviewLabels[] = {localized("Categorie"),
                                     localized("Bewijssterkte"),
                                     localized("Geldige frames"),
                                     localized("Afgewezen kandidaten"),
                                     localized("Kandidaatgroepen"),
                                     localized("Selecteerbare groepen"),
                                     localized("Geselecteerde frames"),
                                     localized("Geselecteerde bytes")};
  // Labels and values are matched by position only: row 0 is the category here and in showSummary,
  // row 7 the selected bytes. A row added or moved must change in both lists and in the size of
  // overview_, which sets the loop's bound.
  for (size_t row = 0; row < overview_.size(); ++row)
    overview_[row] = addDetailRow(*overview, overviewLabels[row], QString()).second;
  overview->setColumnStretch(1, 1);
  column->addWidget(section(localized("Diagnoseoverzicht"), overview, 5));

  auto* groupColumn = new QVBoxLayout;
  groups_ = new DiagnosisGroupList;
  groupColumn->addWidget(groups_);
  column->addWidget(section(localized("Gevonden videogroepen"), groupColumn, 0));
  connect(groups_, &DiagnosisGroupList::chosen, this,
          [this](int64_t groupId) {
            // The model keeps a choice as an int: a report's id beyond that range cannot be chosen
            // rather than choosing another group by truncation.
            if (groupId < std::numeric_limits<int>::min() || groupId > std::numeric_limits<int>::max()) return;
            // With a 32-bit int, id 2147483648 has already been dropped by the test above; the
            // cast would have turned it into -2147483648. The list's mark follows when the model
            // reports selectedRecoveryGroups, not from here.
            selectRecoveryGroup(model_, int(groupId), job_);
          });

  auto* evidence = new QVBoxLayout;
  evidence->setSpacing(8);
  auto* evidenceGrid = new QGridLayout;
  evidenceGrid->setHorizontalSpacing(18);
  evidenceGrid->setVerticalSpacing(8);
  const QString evidenceLabels[] = {localized("Exact gehashte frames"), localized("Direct SDK-geschikt"),
                                     localized("Eerst reconstructie nodig")};
  // Matched by position with evidenceValues in showSummary, in the same way as the overview rows.
  for (size_t row = 0; row < evidence_.size(); ++row)
    evidence_[row] = addDetailRow(*evidenceGrid, evidenceLabels[row], QString()).second;
  evidenceGrid->setColumnStretch(1, 1);
  evidence->addLayout(evidenceGrid);
  previewFiles_ = symbolLabel(QStringLiteral("photo.fill"), localized("Previewbestanden aanwezig"),
                              ReelkeepFont::ui(13), StandardColours::green().resolve());
  previewFiles_->setObjectName(QStringLiteral("preview-files-present"));
  evidence->addWidget(previewFiles_);
  column->addWidget(section(localized("Preview-evidence"), evidence, 5));

  auto* restoreColumn = new QVBoxLayout;
  restore_ = new DiagnosisRestoreSection(model_, job_, reveal, std::move(files));
  restoreColumn->addWidget(restore_);
  column->addWidget(section(localized("Herstel geselecteerde video"), restoreColumn, 0));

  technicalToggle_ = new QToolButton;
  technicalToggle_->setObjectName(QStringLiteral("technical-recovery-toggle"));
  technicalToggle_->setText(localized("Technische herstelinstellingen (engineering)"));
  technicalToggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  technicalToggle_->setArrowType(Qt::RightArrow);
  technicalToggle_->setCheckable(true);
  technicalToggle_->setChecked(false);
  technicalToggle_->setAutoRaise(true);
  column->addWidget(technicalToggle_);
  technicalContent_ = new QGroupBox;
  technicalContent_->setObjectName(QStringLiteral("technical-recovery"));
  auto* technicalColumn = new QVBoxLayout(technicalContent_);
  technicalColumn->setContentsMargins(12, 5, 12, 12);
  technicalColumn->setSpacing(12);
  steps_ = new RecoveryStepsView(model_, job_, summary.catalogIdentity.sha256, std::move(reveal));
  technicalColumn->addWidget(steps_);
  // toggled fires only when the state changes, so the closed state has to be set by hand here, to
  // agree with the unchecked button and its right arrow.
  technicalContent_->hide();
  column->addWidget(technicalContent_);
  connect(technicalToggle_, &QToolButton::toggled, this, [this](bool open) {
    technicalToggle_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    technicalContent_->setVisible(open);
  });

  // With this view as the receiver, Qt drops the connection when the view is destroyed, so the
  // model cannot call into a deleted view.
  connect(&model_, &AppModel::changed, this, &DiagnosisSummaryView::followModel);
  showSummary(summary);
}

// The model's choice for this job, widened from int to the 64-bit ids the group list uses. Empty
// when the job has no entry.
std::optional<int64_t> DiagnosisSummaryView::chosenGroup() const {
  const auto& chosen = model_.selectedRecoveryGroups();
  const auto found = chosen.find(text(job_.snapshot.jobId));
  return found == chosen.end() ? std::nullopt : std::optional<int64_t>(found->second);
}

// An equal record ends here and costs no refresh. job_ is replaced before anything else because
// chosenGroup looks up the choice under the id in job_.
void DiagnosisSummaryView::setJob(const LocalJobStatusReport& job) {
  if (job == job_) return;
  job_ = job;
  restore_->setJob(job_);
  steps_->setJob(job_);
  groups_->model().setChosen(chosenGroup());
}

void DiagnosisSummaryView::setSummary(const DiagnosisReportSummary& summary) { showSummary(summary); }

// Writes a report's values into the existing labels; the constructor and setSummary share it. The
// restore section is not touched, because what it shows comes from the model and the job record,
// not from the summary.
void DiagnosisSummaryView::showSummary(const DiagnosisReportSummary& summary) {
  const DiagnosisAssessment& assessment = summary.evidence.assessment;
  const QString overviewValues[] = {text(assessment.primaryCategory),
                                    text(assessment.confidence),
                                    number(assessment.validFrameCount),
                                    number(assessment.rejectedFrameCandidateCount),
                                    number(summary.catalog.groupCount),
                                    number(summary.catalog.eligibleGroupCount),
                                    number(summary.selection.selectedValidatedFrameCount),
                                    bytes(summary.selection.selectedValidatedFrameBytes)};
  for (size_t row = 0; row < overview_.size(); ++row) setText(*overview_[row], overviewValues[row]);
  const DiagnosisPreviewEvidence& preview = summary.previewEvidence;
  const QString evidenceValues[] = {number(preview.entryCount), number(preview.directSourceSdkAttemptEligibleCount),
                                    number(preview.reconstructionRequiredBeforeSdkAttemptCount)};
  for (size_t row = 0; row < evidence_.size(); ++row) setText(*evidence_[row], evidenceValues[row]);
  setShown(*previewFiles_, preview.renderedPreviewFilesCreated);
  steps_->setCatalogSha256(summary.catalogIdentity.sha256);
  // The current choice goes along with the new groups, so replacing the list does not lose the
  // mark on the chosen one.
  groups_->setGroups(summary.catalog.groups, summary.selection.selectedGroupIds, chosenGroup());
}

// The signal names only the property, not the job it concerns. A change for another job therefore
// also leads to a refresh, which then finds this job's values as they were.
void DiagnosisSummaryView::followModel(AppModelProperty property) {
  switch (property) {
    case AppModelProperty::selectedRecoveryGroups:
      groups_->model().setChosen(chosenGroup());
      restore_->refresh();
      break;
    case AppModelProperty::restoringJobId:
    case AppModelProperty::previewRenderingJobId:
    case AppModelProperty::workflowPhases:
    case AppModelProperty::extractionReports:
    case AppModelProperty::synthesisReports:
    case AppModelProperty::sdkValidationReports:
    case AppModelProperty::watermarkedPreviewReports:
    // For these two only the restore section is read again. The counts and groups wait for
    // setSummary, and the job record for setJob.
    case AppModelProperty::diagnosisSummaries:
    case AppModelProperty::jobs:
      restore_->refresh();
      break;
    default:
      break;
  }
}

}  // namespace app
