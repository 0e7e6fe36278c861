/*
 * Shows the restore step: progress, the recordings with their results, the result cards and the
 * closing buttons. Model changes and export signals call the refresh methods, each of which reads
 * the model afresh for its own part of the page. Recordings pass through a list model that keeps
 * copies and announces only differences, to a view that gives widgets just to rows in or near
 * sight. Row heights begin as estimates, so the view lays out and builds in repeated turns until
 * no row in range lacks its widget.
 */
#include "app/views/wizard/restore_step.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>

#include "app/base/core/localization.h"
#include "app/base/design/components.h"
#include "app/base/design/fonts.h"
#include "app/base/design/style.h"
#include "app/base/design/symbols.h"
#include "app/base/design/theme.h"
#include "app/records/fragments/fragment_export_progress.h"
#include "app/model/app_model.h"
#include "app/views/lists/recovery_findings.h"
#include "app/work/sessions/session_saving.h"
#include "app/work/preview_queue/preview_queue.h"
#include "app/work/restore/restore_runs.h"
#include "app/work/wizard/wizard.h"
#include "app/views/wizard/result_views.h"

namespace app {

namespace {

using Group = helper_protocol::HelperPhysicalScanGroupSummary;
using State = SimpleRestoreResult::State;

// A null colour gives an ordinary label with the palette's text colour. Plain text is set so that
// a message containing markup characters is shown literally.
QLabel* plainLabel(const QString& text, const QFont& font, const ThemeColour* colour, QWidget* parent) {
  QLabel* label = colour ? new ThemedLabel(text, *colour, parent) : new QLabel(text, parent);
  label->setFont(font);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

QPushButton* largeButton(const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  setControlSize(*button, ControlSize::large);
  return button;
}

// Row heights before a row's widget exists: what most rows take, so that the scroll bar is
// about right before the rows are in sight.
constexpr int kEstimatedRowHeight = 72;
// Chosen when the result has thumbnails. A wrong guess lasts only until build() gives the row its
// widget and rowHeight() can measure it.
constexpr int kEstimatedRowHeightWithPictures = 96;
// Rows beyond those in sight that keep or get their widgets.
constexpr int kRowMargin = 4;
// Row widgets made in one turn of the event loop; the rest follow in the next turns, so a
// list that comes into sight all at once never holds the loop up.
constexpr int kRowsPerTurn = 6;

// Sizes a row by its widget once made.
class RowDelegate final : public QStyledItemDelegate {
 public:
  // The view is also the delegate's QObject parent and deletes it, so the reference does not
  // outlive the view.
  explicit RowDelegate(RecordingResultsView& view) : QStyledItemDelegate(&view), view_(view) {}
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    // The full viewport width makes each row span the list; the height is measured or estimated by
    // the view.
    return {view_.viewport()->width(), view_.rowHeight(index)};
  }
  // Painting nothing is deliberate: the row's widget draws everything, and a row without one stays
  // blank until populate() reaches it.
  void paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const override {}

 private:
  RecordingResultsView& view_;
};

}  // namespace

// Picks the sentence by completeness first and then by number: 1 of 1 and 3 of 3 give the two
// complete forms, singular and plural. In the partial forms the noun follows the requested count,
// so 0 of 1 is singular and 2 of 5 plural. Only the complete forms say that the copies were
// checked.
QString simpleCopiedLine(int64_t copied, int64_t requested) {
  if (copied == requested) {
    return copied == 1 ? localized("%@ bestand is precies zo gekopieerd als het op de schijf stond, en gecontroleerd "
                                   "tegen wat er is gelezen.",
                                   copied)
                       : localized("%@ bestanden zijn precies zo gekopieerd als ze op de schijf stonden, en "
                                   "gecontroleerd tegen wat er is gelezen.",
                                   copied);
  }
  return requested == 1
             ? localized("%@ van %@ bestand is precies zo gekopieerd als het op de schijf stond.", copied, requested)
             : localized("%@ van %@ bestanden zijn precies zo gekopieerd als ze op de schijf stonden.", copied, requested);
}

// The first result with an output path wins, then the destination of the file copies. An empty
// answer means there is nothing to show, and refreshClosing() hides the button on it.
std::optional<std::filesystem::path> simpleRevealLocation(const AppModel& model) {
  for (const auto& [groupId, result] : model.simpleResults()) {
    if (result.outputPath) return std::filesystem::path(result.outputPath->toStdString());
  }
  const auto& summary = model.simpleFileRestoreSummary();
  if (summary && summary->destination) return std::filesystem::path(summary->destination->toStdString());
  return std::nullopt;
}

// ---- RecordingResultsModel

RecordingResultsModel::RecordingResultsModel(AppModel& model, QObject* parent)
    : QAbstractListModel(parent), model_(model) {
  refresh();
}

int RecordingResultsModel::rowCount(const QModelIndex& parent) const {
  // A flat list has no children, so a valid parent has zero rows, as Qt expects of list models.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant RecordingResultsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Row& row = rows_[size_t(index.row())];
  // The delegate paints no text, so this string is what accessibility tools and other readers of
  // the model get for a row.
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
    return localized("Video %@", row.group.groupId) + QStringLiteral(" · ") + SimpleResultRow::stateLabel(row.result.state);
  }
  return {};
}

// Lists the groups that have a result, in the order of simpleGroups(). With groups 4, 7 and 9 and
// results for 4 and 9 there are two rows. The same groups as before lead to dataChanged for the
// rows that differ; anything else resets the list.
void RecordingResultsModel::refresh() {
  const auto& results = model_.simpleResults();
  // These pointers are borrowed for the length of this call; rows_ stores copies, so that old and
  // new can be compared next time.
  std::vector<std::pair<const Group*, const SimpleRestoreResult*>> listed;
  for (const Group* group : simpleGroups(model_)) {
    // Result keys are int while group ids can be larger; without this test the cast could turn
    // such an id into the key of another group.
    if (group->groupId < INT_MIN || group->groupId > INT_MAX) continue;  // no result can name it
    const auto found = results.find(static_cast<int>(group->groupId));
    if (found != results.end()) listed.emplace_back(group, &found->second);
  }
  bool sameRows = listed.size() == rows_.size();
  // A group whose summary changed counts as a different row, because its widget is built from the
  // summary as well as the result.
  for (size_t k = 0; sameRows && k < listed.size(); ++k) sameRows = rows_[k].group == *listed[k].first;
  if (!sameRows) {
    beginResetModel();
    rows_.clear();
    rows_.reserve(listed.size());
    for (const auto& [group, result] : listed) rows_.push_back({*group, *result});
    endResetModel();
    return;
  }
  // Each run of neighbouring changed rows is announced once.
  int runStart = -1;
  // Runs one step past the end to close a run that reaches the last row. With rows 1, 2 and 4 of
  // five changed, it announces 1 to 2 at k = 3 and row 4 at k = 5.
  for (size_t k = 0; k <= listed.size(); ++k) {
    const bool changed = k < listed.size() && !(rows_[k].result == *listed[k].second);
    if (changed) {
      // Stored before the signal goes out, since the view rebuilds the row from this copy when it
      // receives it.
      rows_[k].result = *listed[k].second;
      if (runStart < 0) runStart = static_cast<int>(k);
    } else if (runStart >= 0) {
      emit dataChanged(index(runStart), index(static_cast<int>(k) - 1));
      runStart = -1;
    }
  }
}

// ---- RecordingResultsView

RecordingResultsView::RecordingResultsView(RecordingResultsModel& rows, QWidget* parent)
    : QListView(parent), rows_(rows) {
  setModel(&rows);
  setItemDelegate(new RowDelegate(*this));
  // With a fixed vertical policy the height comes from sizeHint() alone, so whatever changes a
  // row's height must also call updateGeometry().
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setSelectionMode(QAbstractItemView::NoSelection);
  setFocusPolicy(Qt::NoFocus);
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setResizeMode(QListView::Adjust);
  viewport()->setAutoFillBackground(false);
  setAutoFillBackground(false);
  connect(&rows, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& first, const QModelIndex& last) {
    for (int row = first.row(); row <= last.row(); ++row) {
      const QModelIndex index = rows_.index(row);
      // Rows without a widget need nothing now; they read the current result when they are built.
      if (indexWidget(index)) build(index);
    }
  });
  // A reset drops the row widgets, and the number of rows may be new, so both the height and the
  // widgets are worked out again.
  connect(&rows, &QAbstractItemModel::modelReset, this, [this] {
    updateGeometry();
    schedulePopulate();
  });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { schedulePopulate(); });
  schedulePopulate();
}

// Gives the real height once the row has a widget, asked for the current width because wrapped
// text grows as the width shrinks. Before that it gives one of the two estimates.
int RecordingResultsView::rowHeight(const QModelIndex& index) const {
  if (QWidget* widget = indexWidget(index)) {
    const int width = viewport()->width();
    return widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
  }
  const bool pictures = index.isValid() && !rows_.result(index.row()).thumbnails.empty();
  return pictures ? kEstimatedRowHeightWithPictures : kEstimatedRowHeight;
}

// Stops adding once the total is over the limit, so a long list is not walked to its end. With a
// limit of 200 and rows of 72 it returns 216 after three rows; sizeHint() cuts the excess off.
int RecordingResultsView::rowsHeight(int limit) const {
  int total = 0;
  for (int row = 0; row < rows_.rowCount() && total <= limit; ++row) total += rowHeight(rows_.index(row));
  return total;
}

QSize RecordingResultsView::sizeHint() const {
  const QMargins frame = contentsMargins();
  // A short list is as tall as its rows; a long one stops at kMaxHeight and scrolls within itself.
  return {QListView::sizeHint().width(), std::min(rowsHeight(kMaxHeight), kMaxHeight) + frame.top() + frame.bottom()};
}

// As tall as its hint: the page around it scrolls rather than squeezing the list.
QSize RecordingResultsView::minimumSizeHint() const { return {QListView::minimumSizeHint().width(), sizeHint().height()}; }

void RecordingResultsView::resizeEvent(QResizeEvent* event) {
  QListView::resizeEvent(event);
  // Rows wrap their texts and pictures to the width: a new width may make them taller or
  // shorter.
  if (event->size().width() != event->oldSize().width()) {
    // The delayed layout asks the delegate for all heights again, and updateGeometry() makes the
    // surrounding layout read the new size hint.
    scheduleDelayedItemsLayout();
    updateGeometry();
  }
}

// Watches the row holders, on which build() installs it. Qt sends a holder LayoutRequest when
// something inside it changes size, and the list has to follow. The event is passed on, so the
// holder still lays itself out.
bool RecordingResultsView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::LayoutRequest) {
    scheduleDelayedItemsLayout();
    updateGeometry();
  }
  return QListView::eventFilter(watched, event);
}

// Requests made before the queued turn runs fold into one, so fast scrolling does not pile up
// work. The timer is tied to the view and does not fire after its destruction.
void RecordingResultsView::schedulePopulate() {
  if (populateQueued_) return;
  populateQueued_ = true;
  QTimer::singleShot(0, this, [this] { populate(); });
}

// Makes a row's widget from the current group and result, replacing one that is already there. It
// serves both populate(), for rows that lack a widget, and dataChanged, for rows whose result
// changed.
void RecordingResultsView::build(const QModelIndex& index) {
  // Made without a parent; setIndexWidget() below hands it to the view.
  auto* holder = new QWidget;
  auto* layout = new QVBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(new SimpleResultRow(rows_.group(index.row()), rows_.result(index.row()), holder));
  holder->installEventFilter(this);
  // The last row has no line under it. The number of rows changes only through a reset, which
  // discards the widgets, so this choice stays right while the widget lives.
  if (index.row() + 1 < rows_.rowCount()) {
    auto* divider = new QFrame(holder);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette line = divider->palette();
    line.setColor(QPalette::Window, ReelkeepTheme::outline().resolve());
    divider->setPalette(line);
    layout->addWidget(divider);
  }
  const QWidget* before = indexWidget(index);
  // Read now because the old widget is gone after setIndexWidget(). The -1 for a row that had none
  // differs from any real height and so forces a layout.
  const int oldHeight = before ? before->sizeHint().height() : -1;
  setIndexWidget(index, holder);  // the widget it replaces is deleted
  ++rowsBuilt_;
  // Laying out the whole list again is needed only when the row's height changed.
  if (holder->sizeHint().height() != oldHeight) {
    scheduleDelayedItemsLayout();
    updateGeometry();
  }
}

// Gives widgets to the rows in sight and kRowMargin beyond, and takes them from the others. It
// makes at most kRowsPerTurn in a turn and queues itself again as long as it made something.
void RecordingResultsView::populate() {
  // Cleared first, so that a request arising during this turn can queue the next one.
  populateQueued_ = false;
  const int count = rows_.rowCount();
  if (count == 0) return;
  // Pending layouts are carried out before indexAt() is asked, as it would otherwise answer from
  // old row positions.
  executeDelayedItemsLayout();
  const QModelIndex top = indexAt(QPoint(1, 0));
  const QModelIndex bottom = indexAt(QPoint(1, std::max(0, viewport()->height() - 1)));
  // A point with no row under it falls back to the start or end of the list. With rows 10 to 15 of
  // 40 in sight, the range is 6 to 19.
  const int first = std::max(0, (top.isValid() ? top.row() : 0) - kRowMargin);
  const int last = std::min(count - 1, (bottom.isValid() ? bottom.row() : count - 1) + kRowMargin);
  // Rows far out of sight give their widgets back, so a long list holds few widgets.
  for (int row = 0; row < count; ++row) {
    if (row >= first && row <= last) {
      // Jumps over the rows in range; the loop's own step continues with the one after `last`.
      row = last;
      continue;
    }
    const QModelIndex index = rows_.index(row);
    // Setting a null widget deletes the old one; rowHeight() then answers with an estimate for
    // this row again.
    if (indexWidget(index)) setIndexWidget(index, nullptr);
  }
  int built = 0;
  // If the 14 rows from 6 to 19 all lack widgets and the range stays put, the turns make 6, 6 and
  // 2, and a fourth finds nothing to do and ends the chain.
  for (int row = first; row <= last && built < kRowsPerTurn; ++row) {
    const QModelIndex index = rows_.index(row);
    if (!indexWidget(index)) {
      build(index);
      ++built;
    }
  }
  // The rows made may be taller or shorter than guessed: those now in sight may be others.
  if (built > 0) schedulePopulate();
}

// ---- SimpleRestoreStep

SimpleRestoreStep::SimpleRestoreStep(AppModel& model, Reveal reveal, QWidget* parent)
    : QWidget(parent), model_(model), revealer_(std::move(reveal)) {
  auto* column = new QVBoxLayout(this);
  column->setSpacing(16);

  // 1. The progress card.
  progressCard_ = new QWidget(this);
  reelkeepCard(*progressCard_, false);
  auto* progress = new QHBoxLayout(progressCard_);
  progress->setContentsMargins(16, 16, 16, 16);
  progress->setSpacing(12);
  auto* spinner = new QProgressBar(progressCard_);
  // An empty range turns the bar into a busy indicator, with no percentage to report.
  spinner->setRange(0, 0);
  spinner->setTextVisible(false);
  spinner->setFixedSize(24, 6);
  progress->addWidget(spinner, 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(plainLabel(localized("Bezig met terughalen…"), ReelkeepFont::ui(13, ReelkeepFont::Weight::semibold),
                              nullptr, progressCard_));
  progressDetail_ = plainLabel(QString(), ReelkeepFont::ui(11), &ReelkeepTheme::ink2(), progressCard_);
  // Capped at two lines of this font, so a long message cannot stretch the card.
  progressDetail_->setMaximumHeight(2 * QFontMetrics(progressDetail_->font()).lineSpacing());
  texts->addWidget(progressDetail_);
  progress->addLayout(texts, 1);
  progress->addSpacing(12);
  stop_ = new QPushButton(localized("Stop"), progressCard_);
  pause_ = new QPushButton(progressCard_);
  progress->addWidget(stop_, 0, Qt::AlignVCenter);
  progress->addWidget(pause_, 0, Qt::AlignVCenter);
  column->addWidget(progressCard_);
  // Stop cancels the export's task directly, while the pause button only sets a request in the
  // model. refreshProgress() offers one or the other, depending on whether an export runs.
  connect(stop_, &QPushButton::clicked, this, [this] { model_.fragmentExport().task.cancel(); });
  connect(pause_, &QPushButton::clicked, this, [this] { model_.setSimpleRestoreStopRequested(true); });

  // 2. The recordings card.
  recordingsCard_ = new QWidget(this);
  reelkeepCard(*recordingsCard_, false);
  auto* recordings = new QVBoxLayout(recordingsCard_);
  recordings->setContentsMargins(16, 16, 16, 16);
  rows_ = new RecordingResultsModel(model, this);
  view_ = new RecordingResultsView(*rows_, recordingsCard_);
  recordings->addWidget(view_);
  // The Maximum policy keeps the card from growing beyond its contents when the page has height to
  // spare.
  recordingsCard_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
  column->addWidget(recordingsCard_);

  // 3. and 4. The result cards, made again whenever what they show changes.
  cards_ = new QVBoxLayout;
  cards_->setSpacing(16);
  column->addLayout(cards_);

  // 5. The closing row.
  auto* closing = new QHBoxLayout;
  closing->setSpacing(10);
  auto* reminder = plainLabel(localized("Naast wat terugkwam wordt een verslag bewaard. Controleer belangrijke "
                                        "opnamen ook in je montageprogramma."),
                              ReelkeepFont::ui(10), &ReelkeepTheme::ink2(), this);
  closing->addWidget(reminder, 1, Qt::AlignVCenter);
  closing->addSpacing(12);
  otherDisk_ = largeButton(localized("Andere schijf"), this);
  back_ = largeButton(localized("Terug naar de lijst"), this);
  retry_ = largeButton(localized("Ga verder met onafgemaakte bestanden"), this);
  reveal_ = largeButton(localized("Toon in map"), this);
  reveal_->setIcon(reelkeepSymbol(QStringLiteral("folder")));
  setButtonKind(*reveal_, ButtonKind::primary);
  reveal_->setDefault(true);
  for (QPushButton* button : {otherDisk_, back_, retry_, reveal_}) closing->addWidget(button, 0, Qt::AlignVCenter);
  column->addLayout(closing);
  // The parts stack from the top; room to spare stays below them.
  column->addStretch(1);

  // Return presses the default button wherever the focus is in the window.
  for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
    auto* shortcut = new QShortcut(key, this);
    connect(shortcut, &QShortcut::activated, this, [this] {
      // Return does nothing while the button is hidden, as it is during a restore or when there is
      // no location to show.
      if (reveal_->isVisibleTo(this) && reveal_->isEnabled()) reveal_->click();
    });
  }
  connect(otherDisk_, &QPushButton::clicked, this, [this] {
    simpleCancelPreview(model_);
    simpleSaveSession(model_);
    model_.setSimpleShowDiskPicker(true);
  });
  connect(back_, &QPushButton::clicked, this, [this] { simpleBackToFindings(model_); });
  connect(retry_, &QPushButton::clicked, this,
          [this] { start(&model_, model_.scheduler(), simpleRetryUnfinished(model_)); });
  connect(reveal_, &QPushButton::clicked, this, [this] {
    // The location is worked out anew at the click, so it follows results that arrived since the
    // button appeared.
    if (const auto location = simpleRevealLocation(model_); location && revealer_) revealer_(*location);
  });

  using P = AppModelProperty;
  model.subscribe({P::simpleResults, P::simpleAllGroups, P::simpleGroupsJobId, P::physicalScanJobs,
                   P::selectedPhysicalDeviceIdentity, P::selectedPhysicalScanJobId},
                  this, [this] {
                    // Cheap to repeat: when neither groups nor results differ, refresh() announces
                    // nothing and the view keeps its widgets.
                    rows_->refresh();
                    recordingsCard_->setVisible(rows_->rowCount() > 0);
                    refreshClosing();
                  });
  model.subscribe({P::simpleRestoring, P::simpleDetail, P::simpleRestoreStopRequested}, this, [this] {
    refreshProgress();
    refreshClosing();
  });
  model.subscribe({P::simpleFileRestoreSummary, P::simpleRebuildsLeftOut}, this, [this] {
    refreshCards();
    refreshClosing();
  });
  FragmentExportProgress& exports = model.fragmentExport();
  // The export's message and counts appear in both the progress card and the result cards. The
  // closing row reads nothing from the export, so it is left out here.
  for (auto signal : {&FragmentExportProgress::runningChanged, &FragmentExportProgress::messageChanged,
                      &FragmentExportProgress::outputChanged, &FragmentExportProgress::exportedChanged}) {
    connect(&exports, signal, this, [this] {
      refreshProgress();
      refreshCards();
    });
  }
  // The first drawing, so that the page is right before any change is announced.
  recordingsCard_->setVisible(rows_->rowCount() > 0);
  refreshProgress();
  refreshCards();
  refreshClosing();
}

void SimpleRestoreStep::refreshProgress() {
  const bool restoring = model_.simpleRestoring();
  progressCard_->setVisible(restoring);
  const FragmentExportProgress& exports = model_.fragmentExport();
  const bool exporting = exports.running();
  // A running export's own message takes precedence; without one the wizard's detail text fills
  // the line.
  progressDetail_->setText(exporting && exports.message() ? *exports.message() : model_.simpleDetail());
  stop_->setVisible(exporting);
  pause_->setVisible(!exporting);
  const bool asked = model_.simpleRestoreStopRequested();
  pause_->setText(asked ? localized("Stopt na de huidige stap…") : localized("Pauzeer na deze stap"));
  // Once asked, the button stays disabled with its "Stopt" text until the model withdraws the
  // request.
  pause_->setEnabled(!asked);
}

// Discards both result cards and makes them again from the restore summary and the export. Without
// a summary neither card is shown, even if the export has left a message.
void SimpleRestoreStep::refreshCards() {
  for (ResultCard* card : {rebuilt_, copied_}) {
    if (!card) continue;
    // Hidden at once because deleteLater() waits for the event loop; otherwise old and new cards
    // could be seen together.
    card->hide();
    card->deleteLater();
  }
  rebuilt_ = nullptr;
  copied_ = nullptr;
  // This button sits inside the "Herbouwd" card and goes with it, so its pointer must not outlive
  // the card.
  showRebuilt_ = nullptr;
  const auto& summary = model_.simpleFileRestoreSummary();
  if (!summary) return;
  const FragmentExportProgress& exports = model_.fragmentExport();

  // "Herbouwd": rebuilt recordings and exported fragments, or an export's last word.
  const int64_t rebuiltCount = summary->rebuilt + exports.exported();
  if (rebuiltCount > 0 || (exports.message() && !exports.running())) {
    rebuilt_ = new ResultCard(localized("Herbouwd"), localizedCount(rebuiltCount, DOVRIN_TEXT("%@ opname"), DOVRIN_TEXT("%@ opnamen")), false, this);
    for (const QString& note : summary->notes) rebuilt_->addLine(new ResultLine(note, false));
    for (const QString& check : summary->toCheck) rebuilt_->addLine(new ResultLine(check, true));
    if (exports.message()) {
      auto* line = new QWidget;
      auto* layout = new QHBoxLayout(line);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->setSpacing(12);
      // The line carries the same mark as the items to check when the export produced nothing.
      layout->addWidget(new ResultLine(*exports.message(), exports.exported() == 0, line), 1);
      if (exports.output()) {
        showRebuilt_ = new QPushButton(localized("Toon ze"), line);
        setControlSize(*showRebuilt_, ControlSize::small);
        // Copied into the handler, so the button opens the folder this card was drawn for.
        const QString folder = exports.output()->toLocalFile();
        connect(showRebuilt_, &QPushButton::clicked, this, [this, folder] {
          if (revealer_) revealer_(std::filesystem::path(folder.toStdString()));
        });
        layout->addWidget(showRebuilt_, 0, Qt::AlignTop);
      }
      rebuilt_->addLine(line);
    }
    cards_->addWidget(rebuilt_);
  }

  // "Teruggekopieerd": files copied as they were on the disk.
  const int leftOut = model_.simpleRebuildsLeftOut();
  // Any one of the three is enough. With nothing requested, no failures and two rebuilds left out,
  // the card shows only the line about those two.
  if (summary->requested > 0 || !summary->failures.isEmpty() || leftOut >= 1) {
    copied_ = new ResultCard(localized("Teruggekopieerd"),
                             localizedCount(summary->copied, DOVRIN_TEXT("%@ bestand"), DOVRIN_TEXT("%@ bestanden")), true, this);
    // Skipped when nothing was requested, because simpleCopiedLine() would then report 0 of 0 as a
    // complete copy.
    if (summary->requested >= 1) {
      copied_->addLine(
          new ResultLine(simpleCopiedLine(summary->copied, summary->requested), summary->copied < summary->requested));
    }
    for (const QString& failure : summary->failures) copied_->addLine(new ResultLine(failure, true));
    if (leftOut >= 1) {
      copied_->addLine(new ResultLine(
          leftOut == 1 ? localized("%@ beschadigde opname is gekozen en niet herbouwd. Die staat nog in de lijst.", leftOut)
                       : localized("%@ beschadigde opnamen zijn gekozen en niet herbouwd. Ze staan nog in de lijst.",
                                   leftOut),
          false));
    }
    cards_->addWidget(copied_);
  }
}

// All four buttons are hidden during a restore. Afterwards the first two return unconditionally,
// retry needs an unfinished result and reveal needs a location.
void SimpleRestoreStep::refreshClosing() {
  const bool closed = !model_.simpleRestoring();
  otherDisk_->setVisible(closed);
  back_->setVisible(closed);
  bool unfinished = false;
  for (const auto& [groupId, result] : model_.simpleResults()) {
    // Every state other than restored counts as unfinished, and one such result is enough. With no
    // results at all retry stays hidden.
    if (result.state != State::restored) {
      unfinished = true;
      break;
    }
  }
  retry_->setVisible(closed && unfinished);
  reveal_->setVisible(closed && simpleRevealLocation(model_).has_value());
}

}  // namespace app
