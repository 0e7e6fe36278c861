/*
 * Builds a panel of three steps for one job and keeps it in line with the model: extract the
 * chosen group, build a video-only BRAW from it, check the result with the official SDK. The
 * constructor nests each later step in the result block of the step before, so a step comes into
 * view only once the earlier report exists. Clicks start model operations or reveal files, and
 * their outcome is not read there. Model changes lead to `refresh`, which looks up this job's
 * entries, compares them with the copies on screen and writes the differences. Three block
 * functions decide when a start button is enabled.
 */
#include "app/views/jobs/recovery_steps_view.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

#include "app/base/core/byte_count.h"
#include "app/base/core/localization.h"
#include "app/base/design/components.h"
#include "app/base/design/fonts.h"
#include "app/base/design/style.h"
#include "app/base/design/symbols.h"
#include "app/base/design/theme.h"
#include "app/views/jobs/file_selection_row.h"
#include "app/views/jobs/job_badges.h"
#include "app/views/jobs/reference_audio_summary.h"
#include "app/views/jobs/view_parts.h"
#include "app/work/jobs/new_job_form.h"
#include "app/work/jobs/recovery_steps.h"
#include "app/model/app_model.h"

namespace app {

namespace {

constexpr uint64_t kLargestSigned = uint64_t(std::numeric_limits<int64_t>::max());

QString text(const std::string& value) { return QString::fromStdString(value); }
// A count above the signed range is capped: 2^63 is worded as 2^63 - 1, so it cannot turn negative
// where a signed number is taken.
QString bytes(uint64_t value) { return byteCountText(std::min(value, kLargestSigned)); }
// Group numbers carry a "#" that no language changes.
QString groupNumber(int64_t id) { return QStringLiteral("#") + QString::number(id); }

// The round from click to model to `refresh` ends here: after a user's click the box already holds
// the model's value and is left alone.
void check(QCheckBox& toggle, bool checked) {
  if (toggle.isChecked() != checked) toggle.setChecked(checked);
}

std::optional<QString> shownPath(const std::optional<QUrl>& url) {
  if (!url) return std::nullopt;
  return url->isLocalFile() ? url->toLocalFile() : url->toString();
}

QLabel* secondaryText(const QString& value, const char* name) {
  auto* label = new ThemedLabel(value, StandardColours::secondary());
  label->setObjectName(QLatin1String(name));
  // Plain text keeps Qt from reading markup in a value, which would otherwise be guessed from its
  // content.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

// The small print under a result block: the text face of 10.5, secondary.
QLabel* note(const QString& value, const char* name) {
  QLabel* label = secondaryText(value, name);
  label->setFont(ReelkeepFont::ui(10.5));
  return label;
}

QLabel* stepTitle(const QString& value) {
  auto* label = new QLabel(value);
  label->setTextFormat(Qt::PlainText);
  label->setFont(ReelkeepFont::ui(13, ReelkeepFont::Weight::semibold));
  return label;
}

QGridLayout* detailGrid() {
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(18);
  grid->setVerticalSpacing(8);
  // The value column takes the spare width, so the label column stays as narrow as its texts and
  // long values such as hashes get the room.
  grid->setColumnStretch(1, 1);
  return grid;
}

QCheckBox* toggle(const QString& value, const char* name) {
  auto* box = new QCheckBox(value);
  box->setObjectName(QLatin1String(name));
  return box;
}

QPushButton* plainButton(const QString& value, const char* name) {
  auto* button = new QPushButton(value);
  button->setObjectName(QLatin1String(name));
  return button;
}

// A block of the steps: no margins, its items 12 apart, leading-aligned.
QVBoxLayout* blockColumn(QWidget* block) {
  // Constructing the layout on `block` installs it there, so a widget added to it later becomes a
  // child of `block` and is deleted with it.
  auto* column = new QVBoxLayout(block);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  return column;
}

// Two plain reveal buttons side by side, vertically centred.
QHBoxLayout* revealRow(QPushButton* first, QPushButton* second) {
  auto* row = new QHBoxLayout;
  row->addWidget(first, 0, Qt::AlignVCenter);
  row->addWidget(second, 0, Qt::AlignVCenter);
  // The stretch takes the remaining width, which holds both buttons at the left in their natural
  // size.
  row->addStretch(1);
  return row;
}

// A primary step button whose label gives way to its running indicator while its run is this
// job's.
QPushButton* stepButton(const QString& symbol, const QString& title, const char* name, QProgressBar*& busy,
                        const char* busyName) {
  auto* button = new QPushButton(reelkeepSymbol(symbol), title);
  button->setObjectName(QLatin1String(name));
  // `showRunning` empties the button's text and icon during a run and needs these two properties
  // to put them back.
  button->setProperty("symbol", symbol);
  button->setProperty("title", title);
  setButtonKind(*button, ButtonKind::primary);
  // The layout sits inside the button itself, so the indicator becomes the button's child and is
  // centred where the label was. `busy` is an out parameter: the caller keeps the pointer to show
  // and hide it.
  auto* inside = new QHBoxLayout(button);
  inside->setContentsMargins(12, 0, 12, 0);
  busy = busyIndicator(busyName);
  inside->addWidget(busy, 0, Qt::AlignCenter);
  busy->hide();
  return button;
}

// Switches a step button between its label and its indicator. It can be called on every refresh,
// since the button's own text records which of the two it shows.
void showRunning(QPushButton& button, QProgressBar& busy, bool running) {
  setShown(busy, running);
  const QString title = running ? QString() : button.property("title").toString();
  // An empty text means running and the stored title means idle, so a call that changes nothing
  // stops here, before the icon and accessible name are set again.
  if (button.text() == title) return;
  // The indicator takes the label's place on screen; a screen reader still names the button.
  button.setAccessibleName(running ? button.property("title").toString() : QString());
  button.setText(title);
  button.setIcon(running ? QIcon() : reelkeepSymbol(button.property("symbol").toString()));
  // Without text or icon the button would shrink around the indicator; 120 holds it open during
  // the run and 0 lifts that floor again.
  button.setMinimumWidth(running ? 120 : 0);
}

bool isSet(const std::optional<QString>& id) { return id.has_value(); }

}  // namespace

// Gives the first hindrance in order, so a running extraction is reported even when the
// acknowledgement is missing too. The running id is tested for presence, not compared with
// `jobId`: another job's extraction blocks this one as well. Only the group choice is looked up
// per job.
StepBlock extractionBlock(const AppModel& model, const QString& jobId) {
  if (isSet(model.extractingJobId())) return StepBlock::extractionRunning;
  if (!model.extractionAcknowledged()) return StepBlock::notAcknowledged;
  if (!model.selectedRecoveryGroups().contains(jobId)) return StepBlock::noGroupChosen;
  return StepBlock::none;
}

// Takes no job id because each condition is model-wide: a run of any job blocks the synthesis, and
// the reference and acknowledgement are shared. Running work is tested before missing input, so
// with a synthesis under way and no reference the answer is `synthesisRunning`. That an extraction
// report exists is not tested here; the view keeps the button inside the block that is hidden
// without one.
StepBlock synthesisBlock(const AppModel& model) {
  if (isSet(model.extractingJobId())) return StepBlock::extractionRunning;
  if (isSet(model.synthesizingJobId())) return StepBlock::synthesisRunning;
  if (isSet(model.sdkValidatingJobId())) return StepBlock::sdkValidationRunning;
  if (!model.referenceURL()) return StepBlock::noReference;
  if (!model.synthesisAcknowledged()) return StepBlock::notAcknowledged;
  return StepBlock::none;
}

// Follows the same order as `synthesisBlock`, but needs no reference. The synthesis report it
// depends on is likewise not tested: the button stands in the synthesis result block, which
// `refresh` hides while there is no report.
StepBlock sdkValidationBlock(const AppModel& model) {
  if (isSet(model.extractingJobId())) return StepBlock::extractionRunning;
  if (isSet(model.synthesizingJobId())) return StepBlock::synthesisRunning;
  if (isSet(model.sdkValidatingJobId())) return StepBlock::sdkValidationRunning;
  if (!model.sdkValidationAcknowledged()) return StepBlock::notAcknowledged;
  return StepBlock::none;
}

RecoveryStepActions RecoveryStepActions::standard() {
  RecoveryStepActions actions;
  actions.extract = extractSelectedGroup;
  actions.synthesize = synthesizeSelectedGroup;
  actions.validate = validateSynthesizedBrawWithSdk;
  // Inside this member function the bare name would find the struct's own field, so `app::` is
  // needed to reach the free function.
  actions.chooseReference = [](AppModel& model) { app::chooseReference(model); };
  return actions;
}

// Creates the widgets with empty values first, then connects the buttons and toggles, subscribes
// to the model and ends with one `refresh` that fills in the values. That order matters: `refresh`
// dereferences nearly every widget pointer set here, so it must not run before they all exist.
RecoveryStepsView::RecoveryStepsView(AppModel& model, LocalJobStatusReport job, std::string catalogSha256,
                                     Reveal reveal, RecoveryStepActions actions, QWidget* parent)
    : QWidget(parent), model_(model), job_(std::move(job)), reveal_(std::move(reveal)), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("recovery-steps"));
  QVBoxLayout* column = blockColumn(this);
  const QColor success = ReelkeepTheme::success().resolve();

  // Step 1: the header, the acknowledgement and the extraction.
  QWidget* intro = symbolLabel(QStringLiteral("externaldrive.badge.checkmark"),
                               localized("Deze stap kopieert uitsluitend opnieuw gevalideerde framebytes naar een "
                                         "nieuw bestand. Het bronbestand blijft alleen-lezen."),
                               ReelkeepFont::ui(13), StandardColours::secondary().resolve(), true);
  column->addWidget(intro);
  QGridLayout* header = detailGrid();
  // `addDetailRow` returns the row's label and value widgets; only the value is kept, because the
  // label's text stays as it is while `refresh` rewrites the value.
  chosenGroup_ = addDetailRow(*header, localized("Gekozen groep"), QString()).second;
  chosenGroup_->setObjectName(QStringLiteral("steps-chosen-group"));
  // The catalogue hash does not come from the model: it is given here and replaced through
  // `setCatalogSha256`, and `refresh` leaves it alone. The last argument asks for the monospaced
  // face.
  catalog_ = addDetailRow(*header, localized("Catalogus SHA-256"), text(catalogSha256), true).second;
  catalog_->setObjectName(QStringLiteral("steps-catalog-sha256"));
  column->addLayout(header);
  extractionToggle_ =
      toggle(localized("Ik begrijp dat dit een exact framepakket maakt, nog geen speelbare BRAW"), "extraction-ack");
  column->addWidget(extractionToggle_);
  // `stepButton` also sets `extractProgress_`, which is passed by reference; `refresh` hands the
  // pair to `showRunning`.
  extract_ = stepButton(QStringLiteral("square.and.arrow.down"), localized("Extraheer gekozen groep"),
                        "extract-selected-group", extractProgress_, "extract-progress");
  column->addWidget(extract_, 0, Qt::AlignLeft);

  // Steps 2 and 3 are added inside this block, so hiding it for want of an extraction report hides
  // both of them too, whatever reports they have.
  extractionResult_ = new QWidget;
  extractionResult_->setObjectName(QStringLiteral("extraction-result"));
  QVBoxLayout* extraction = blockColumn(extractionResult_);
  extraction->addWidget(divider());
  extraction->addWidget(symbolLabel(QStringLiteral("checkmark.seal.fill"),
                                    localized("Exact framepakket veilig aangemaakt"), ReelkeepFont::ui(13), success));
  QGridLayout* extractionRows = detailGrid();
  extractionGroup_ = addDetailRow(*extractionRows, localized("Groep"), QString()).second;
  extractionBytes_ = addDetailRow(*extractionRows, localized("Exacte bytes"), QString()).second;
  extractionSha_ = addDetailRow(*extractionRows, QStringLiteral("SHA-256"), QString(), true).second;
  extraction->addLayout(extractionRows);
  revealFramePack_ = plainButton(localized("Toon framepakket"), "reveal-frame-pack");
  revealExtractionReport_ = plainButton(localized("Toon extractierapport"), "reveal-extraction-report");
  extraction->addLayout(revealRow(revealFramePack_, revealExtractionReport_));
  extraction->addWidget(note(localized("Dit bestand is bewijs/input voor de volgende containersynthese; het is nog "
                                       "niet afspeelbaar."),
                             "extraction-note"));

  // Step 2, inside the extraction's block.
  extraction->addWidget(divider());
  extraction->addWidget(stepTitle(localized("Volgende stap: video-only BRAW bouwen")));
  extraction->addWidget(secondaryText(localized("De app maakt een nieuwe BRAW-container rond de exacte frames. Audio "
                                                "en opname-specifieke identiteit worden bewust niet overgenomen."),
                                      "synthesis-explanation"));
  // The callback only starts the choice. The chosen path returns through the model's
  // `referenceURL`, which `refresh` compares with the row's path.
  referenceRow_ = new FileSelectionRow(localized("Gezond compatibel BRAW-profiel"), shownPath(model_.referenceURL()),
                                       true, [this] { actions_.chooseReference(model_); });
  referenceRow_->setObjectName(QStringLiteral("synthesis-reference"));
  extraction->addWidget(referenceRow_);
  // This summary is given the model itself; `refresh` does not write to it.
  referenceAudio_ = new ReferenceAudioProfileSummary(model_);
  extraction->addWidget(referenceAudio_);
  synthesisToggle_ = toggle(localized("Ik begrijp dat deze eerste herstelde BRAW alleen video bevat"), "synthesis-ack");
  extraction->addWidget(synthesisToggle_);
  synthesize_ = stepButton(QStringLiteral("film.stack"), localized("Bouw video-only BRAW"), "synthesize-video-only",
                           synthesizeProgress_, "synthesize-progress");
  extraction->addWidget(synthesize_, 0, Qt::AlignLeft);

  synthesisResult_ = new QWidget;
  synthesisResult_->setObjectName(QStringLiteral("synthesis-result"));
  QVBoxLayout* synthesis = blockColumn(synthesisResult_);
  synthesis->addWidget(divider());
  synthesis->addWidget(symbolLabel(QStringLiteral("checkmark.seal.fill"),
                                   localized("Video-only BRAW structureel gevalideerd"), ReelkeepFont::ui(13), success));
  QGridLayout* synthesisRows = detailGrid();
  // The order is a contract with `refresh`, which writes the values by index: 0 group, 1 frames, 2
  // size, 3 hash. A row put in between shifts those after it, so both places have to change
  // together. The flag selects the monospaced face.
  const std::pair<QString, bool> synthesisLabels[] = {{localized("Groep"), false},
                                                      {localized("Frames"), false},
                                                      {localized("Grootte"), false},
                                                      {QStringLiteral("SHA-256"), true},
                                                      {localized("Audio"), false}};
  for (const auto& [label, mono] : synthesisLabels)
    synthesisValues_.push_back(addDetailRow(*synthesisRows, label, QString(), mono).second);
  // The audio row comes last and holds a fixed text, so it is set once here and `refresh` stops at
  // index 3.
  synthesisValues_.back()->setText(localized("Bewust weggelaten"));
  synthesis->addLayout(synthesisRows);
  revealBraw_ = plainButton(localized("Toon herstelde BRAW"), "reveal-synthesized-braw");
  revealSynthesisReport_ = plainButton(localized("Toon syntheserapport"), "reveal-synthesis-report");
  synthesis->addLayout(revealRow(revealBraw_, revealSynthesisReport_));
  // The note starts empty because its wording depends on the synthesis report.
  synthesisNote_ = note(QString(), "synthesis-note");
  synthesis->addWidget(synthesisNote_);

  // Step 3, inside the synthesis's block.
  synthesis->addWidget(divider());
  synthesis->addWidget(stepTitle(localized("Laatste technische poort: officiële SDK")));
  synthesis->addWidget(secondaryText(localized("De app controleert de eerste, middelste en laatste unieke "
                                               "framepositie met de geïnstalleerde Blackmagic RAW SDK. Er worden "
                                               "geen previews of bronwijzigingen gemaakt."),
                                     "sdk-explanation"));
  sdkToggle_ = toggle(localized("Ik geef toestemming voor read-only SDK-decode van maximaal drie controleframes"),
                      "sdk-validation-ack");
  synthesis->addWidget(sdkToggle_);
  validate_ = stepButton(QStringLiteral("checkmark.shield"), localized("Valideer met officiële SDK"),
                         "validate-with-sdk", validateProgress_, "validate-progress");
  synthesis->addWidget(validate_, 0, Qt::AlignLeft);

  sdkResult_ = new QWidget;
  sdkResult_->setObjectName(QStringLiteral("sdk-result"));
  QVBoxLayout* sdk = blockColumn(sdkResult_);
  // Both outcomes are built in advance, and `refresh` shows the one that fits the report.
  sdkPassed_ = symbolLabel(QStringLiteral("checkmark.seal.fill"), localized("Officiële SDK-validatie geslaagd"),
                           ReelkeepFont::ui(13), StandardColours::green().resolve());
  sdkPassed_->setObjectName(QStringLiteral("sdk-passed"));
  sdkFailed_ = symbolLabel(QStringLiteral("xmark.octagon.fill"), localized("Officiële SDK-validatie gefaald"),
                           ReelkeepFont::ui(13), StandardColours::red().resolve());
  sdkFailed_->setObjectName(QStringLiteral("sdk-failed"));
  sdk->addWidget(sdkPassed_);
  sdk->addWidget(sdkFailed_);
  // The grid is kept as a member because `showFrameResults` adds a row per checked frame to it
  // later. The three labels below fill rows 0 to 2, and the number 3 there depends on that count.
  frameGrid_ = detailGrid();
  for (const QString& label : {localized("SDK-versie"), localized("Frames gecontroleerd"), localized("Frameposities")})
    sdkValues_.push_back(addDetailRow(*frameGrid_, label, QString()).second);
  sdk->addLayout(frameGrid_);
  revealSdkReport_ = plainButton(localized("Toon SDK-validatierapport"), "reveal-sdk-report");
  sdk->addWidget(revealSdkReport_, 0, Qt::AlignLeft);
  synthesis->addWidget(sdkResult_);

  // The result blocks join their parents from the inside out: the SDK result is already in the
  // synthesis block, which now goes into the extraction block and with that into the view.
  extraction->addWidget(synthesisResult_);
  column->addWidget(extractionResult_);

  // The toggles write the model's model-wide acknowledgements; the model's changes come back
  // through refresh, which sets a toggle only where it differs (so no write echoes).
  connect(extractionToggle_, &QCheckBox::toggled, this, [this](bool on) { model_.setExtractionAcknowledged(on); });
  connect(synthesisToggle_, &QCheckBox::toggled, this, [this](bool on) { model_.setSynthesisAcknowledged(on); });
  connect(sdkToggle_, &QCheckBox::toggled, this, [this](bool on) { model_.setSdkValidationAcknowledged(on); });
  // The runs are the model's: the view starts them with the model as their receiver and waits
  // for nothing; their outcomes come back through the model's rows.
  connect(extract_, &QPushButton::clicked, this,
          [this] { start(&model_, model_.scheduler(), actions_.extract(model_, job_)); });
  // `job_` is read at the click, so a run starts with the status last given to `setJob`, not the
  // one the view was built with.
  connect(synthesize_, &QPushButton::clicked, this,
          [this] { start(&model_, model_.scheduler(), actions_.synthesize(model_, job_)); });
  connect(validate_, &QPushButton::clicked, this,
          [this] { start(&model_, model_.scheduler(), actions_.validate(model_, job_)); });
  // The reveal buttons read the view's own report copies at the click, so they open the path
  // belonging to the report on screen. The test guards the dereference when there is no report.
  connect(revealFramePack_, &QPushButton::clicked, this, [this] {
    if (extraction_) reveal_(extraction_->output.path);
  });
  connect(revealExtractionReport_, &QPushButton::clicked, this, [this] {
    if (extraction_) reveal_(extraction_->output.reportPath);
  });
  connect(revealBraw_, &QPushButton::clicked, this, [this] {
    if (synthesis_) reveal_(synthesis_->synthesis.output);
  });
  connect(revealSynthesisReport_, &QPushButton::clicked, this, [this] {
    if (synthesis_) reveal_(synthesis_->reportPath);
  });
  connect(revealSdkReport_, &QPushButton::clicked, this, [this] {
    if (validation_) reveal_(validation_->reportPath);
  });

  using P = AppModelProperty;
  // This list has to name each property that `refresh` and the three block functions read. One
  // left out would leave a label or an enabled button stale until some other listed property
  // changes.
  model_.subscribe({P::selectedRecoveryGroups, P::extractionAcknowledged, P::synthesisAcknowledged,
                    P::sdkValidationAcknowledged, P::extractingJobId, P::synthesizingJobId, P::sdkValidatingJobId,
                    P::referenceURL, P::extractionReports, P::synthesisReports, P::sdkValidationReports},
                   this, [this] { refresh(); });
  // Until this call the value labels are empty and the result blocks have not been hidden, so it
  // must come before the view is first shown.
  refresh();
}

// The key under which the model holds this job's chosen group and its three reports, and against
// which the running ids are compared.
QString RecoveryStepsView::jobId() const { return text(job_.snapshot.jobId); }

// An equal status costs nothing more than the comparison. If the new status has another job id,
// `refresh` looks up that id's reports, and blocks of the old job without a counterpart disappear.
void RecoveryStepsView::setJob(const LocalJobStatusReport& job) {
  if (job == job_) return;
  job_ = job;
  refresh();
}

void RecoveryStepsView::setCatalogSha256(const std::string& sha256) { setText(*catalog_, text(sha256)); }

// Brings the whole view in line with the model, whichever property changed. Running it again
// without a change writes no new report texts and rebuilds no frame rows, so callers need not know
// what differs.
void RecoveryStepsView::refresh() {
  const QString id = jobId();

  const auto& chosenGroups = model_.selectedRecoveryGroups();
  const auto chosen = chosenGroups.find(id);
  setText(*chosenGroup_, chosen != chosenGroups.end() ? groupNumber(chosen->second) : localized("Geen"));

  check(*extractionToggle_, model_.extractionAcknowledged());
  check(*synthesisToggle_, model_.synthesisAcknowledged());
  check(*sdkToggle_, model_.sdkValidationAcknowledged());
  // An empty optional equals no id, so nothing spins while the model is idle. With job A
  // extracting, the view of job B shows no indicator, yet its extract button is disabled below,
  // because the block functions look at runs of any job.
  showRunning(*extract_, *extractProgress_, model_.extractingJobId() == id);
  showRunning(*synthesize_, *synthesizeProgress_, model_.synthesizingJobId() == id);
  showRunning(*validate_, *validateProgress_, model_.sdkValidatingJobId() == id);
  enable(*extract_, extractionBlock(model_, id) == StepBlock::none);
  enable(*synthesize_, synthesisBlock(model_) == StepBlock::none);
  enable(*validate_, sdkValidationBlock(model_) == StepBlock::none);
  const std::optional<QString> reference = shownPath(model_.referenceURL());
  // The row is written only for a different path, and a cleared reference counts as different
  // because the optionals are compared whole.
  if (referenceRow_->path() != reference) referenceRow_->setPath(reference);

  // Each report is taken in only when it differs from the one on screen: the report rows
  // announce every write, and a restore writes them at each of its steps.
  const auto& extractions = model_.extractionReports();
  const auto extraction = extractions.find(id);
  // A job without an entry gives an empty optional. A report that was removed from the model
  // therefore differs from the copy held here and clears it, just as a new report replaces it.
  std::optional<ExtractionRunReport> extractionNow;
  if (extraction != extractions.end()) extractionNow = extraction->second;
  if (extractionNow != extraction_) {
    extraction_ = std::move(extractionNow);
    // With the report gone the labels keep their old texts, which is harmless because the block is
    // hidden just below, and the next report overwrites them before it is shown again.
    if (extraction_) {
      setText(*extractionGroup_, groupNumber(extraction_->selectedGroup.groupId));
      setText(*extractionBytes_, bytes(extraction_->output.sizeBytes));
      setText(*extractionSha_, text(extraction_->output.sha256));
    }
  }
  // This stands outside the comparison because the first refresh of a job without a report finds
  // no difference, empty against empty, and must still hide the block.
  setShown(*extractionResult_, extraction_.has_value());

  const auto& syntheses = model_.synthesisReports();
  const auto synthesis = syntheses.find(id);
  std::optional<SynthesisRunReport> synthesisNow;
  if (synthesis != syntheses.end()) synthesisNow = synthesis->second;
  if (synthesisNow != synthesis_) {
    synthesis_ = std::move(synthesisNow);
    if (synthesis_) {
      // The indices follow the order of `synthesisLabels` in the constructor.
      setText(*synthesisValues_[0], groupNumber(synthesis_->execution.groupId));
      setText(*synthesisValues_[1], QString::number(synthesis_->synthesis.videoFrames));
      setText(*synthesisValues_[2], bytes(synthesis_->synthesis.outputBytes));
      setText(*synthesisValues_[3], text(synthesis_->synthesis.outputSha256));
      // The wording follows the flag recorded in the synthesis report itself, not `validation_`,
      // so a separate SDK report arriving later does not change this note.
      setText(*synthesisNote_, synthesis_->postValidation.officialSdkDecodeAttempted
                                   ? localized("Officiële SDK-validatie is uitgevoerd.")
                                   : localized("Container, index en frames zijn gevalideerd; officiële SDK-decode "
                                               "volgt nog als aparte controle."));
    }
  }
  setShown(*synthesisResult_, synthesis_.has_value());

  const auto& validations = model_.sdkValidationReports();
  const auto validation = validations.find(id);
  std::optional<SdkValidationRunReport> validationNow;
  if (validation != validations.end()) validationNow = validation->second;
  if (validationNow != validation_) {
    validation_ = std::move(validationNow);
    if (validation_) {
      // The two headings get opposite values of one flag, so exactly one is visible whenever there
      // is a report.
      setShown(*sdkPassed_, validation_->passed);
      setShown(*sdkFailed_, !validation_->passed);
      const SdkValidationRunExecution& execution = validation_->execution;
      setText(*sdkValues_[0], text(execution.expectedSdkVersion));
      setText(*sdkValues_[1], QString::number(execution.actualFrameChecks));
      // The positions are listed in the report's order: 0, 50 and 99 become "0, 50, 99", and an
      // empty list gives an empty value.
      QStringList positions;
      for (int64_t index : execution.selectedFrameIndices) positions << QString::number(index);
      setText(*sdkValues_[2], positions.join(QStringLiteral(", ")));
      // Called only inside this branch, so the frame rows are deleted and made again for a
      // different report and not at each model change.
      showFrameResults(validation_->frameResults);
    }
  }
  setShown(*sdkResult_, validation_.has_value());
}

// Replaces all frame rows rather than matching old to new, since two reports may differ in both
// the number and the choice of frames.
void RecoveryStepsView::showFrameResults(const std::vector<SdkFrameValidationResult>& results) {
  for (auto& [label, value] : frameRows_) {
    // Removing a widget from a layout neither deletes it nor takes it from its parent, so each
    // label is also deleted by hand; otherwise the old rows would stay visible on top of the new
    // ones.
    frameGrid_->removeWidget(label);
    frameGrid_->removeWidget(value);
    delete label;
    delete value;
  }
  // The pairs now point at deleted labels, so they have to be dropped before new rows are added.
  frameRows_.clear();
  // Below the three fixed rows, in report order.
  int row = 3;
  // Two results take rows 3 and 4; a following report with one result uses row 3 again, and an
  // empty list leaves just the fixed rows. A frame is worded as passed only when it was both
  // decoded and processed: decoded alone reads "gefaald". This is judged per frame, apart from the
  // report's overall `passed`.
  for (const SdkFrameValidationResult& result : results) {
    // The frame's label is the same in every language.
    auto [label, value] = addDetailRow(*frameGrid_, QStringLiteral("Frame ") + QString::number(result.referenceFrame),
                                       result.decoded && result.processed ? localized("decode + verwerking geslaagd")
                                                                          : localized("gefaald"));
    // addDetailRow appends after the grid's last row, which keeps its count after a removal:
    // place the rows straight below the fixed ones instead.
    frameGrid_->removeWidget(label);
    frameGrid_->removeWidget(value);
    // The labels are still children of the same widget after the removal, so adding them again
    // only changes their cell.
    frameGrid_->addWidget(label, row, 0);
    frameGrid_->addWidget(value, row, 1);
    // Remembered so that the next report can remove and delete exactly these labels and leave the
    // fixed rows in place.
    frameRows_.emplace_back(label, value);
    ++row;
  }
}

}  // namespace app
