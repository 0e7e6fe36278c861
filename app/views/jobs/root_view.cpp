/*
 * Builds the main window's content and keeps it in step with the model, in both directions. The
 * root view's constructor makes the toolbar and the page stack and subscribes to the model; each
 * notice then runs a follow method that reads the model afresh and updates the widgets. A click in
 * the sidebar goes the other way, through listSelectionChanged into the model, and the flag
 * syncing_ keeps the view's own highlighting from being taken for such a click. The split view is
 * made late, so the methods that touch its widgets return at once while split_ is null. The error
 * alert follows the model separately, with closing_ in a similar role to syncing_.
 */
#include "app/views/jobs/root_view.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/base/core/localization.h"
#include "app/base/design/fonts.h"
#include "app/base/design/symbols.h"
#include "app/base/design/theme.h"
#include "app/views/jobs/job_row.h"
#include "app/views/jobs/new_job_view.h"
#include "app/views/jobs/trust_summary.h"
#include "app/views/jobs/view_parts.h"
#include "app/work/jobs/engine_jobs.h"
#include "app/work/jobs/selected_job.h"
#include "app/model/app_model.h"

namespace app {

namespace {

using P = AppModel::Property;

// The preferred width is only the splitter's starting size and must lie between the other two,
// which makeSplit sets as the sidebar's hard limits.
constexpr int kSidebarPreferred = 300;
constexpr int kSidebarNarrowest = 260;
constexpr int kSidebarWidest = 360;

// The system's empty-content form: a symbol and a title, centred.
QWidget* unavailable(const QString& symbol, const QString& title) {
  // Made without a parent; it gets one when showDetail puts it in the detail column's layout.
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("job-not-found"));
  auto* column = new QVBoxLayout(box);
  column->setSpacing(8);
  column->addStretch(1);
  column->addWidget(iconLabel(reelkeepSymbol(symbol), 40, StandardColours::secondary().resolve(), 48), 0,
                    Qt::AlignHCenter);
  auto* heading = new QLabel(title);
  heading->setTextFormat(Qt::PlainText);
  heading->setFont(ReelkeepFont::ui(17, ReelkeepFont::Weight::semibold));
  column->addWidget(heading, 0, Qt::AlignHCenter);
  column->addStretch(1);
  box->setAccessibleName(title);
  return box;
}

}  // namespace

// Each "about to" signal of the job model becomes a begin call and each "done" signal the matching
// end call. The pairing matters because rowCount() reads the job model live: views must hear of a
// change before the count moves and again after it.
SidebarListModel::SidebarListModel(AppModel& model, QObject* parent)
    : QAbstractListModel(parent), jobs_(new JobListModel(model, this)) {
  constexpr int shift = firstJobRow;
  connect(jobs_, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
            emit dataChanged(index(from.row() + shift), index(to.row() + shift), roles);
          });
  // The target is the row before which the moved rows land, counted before the move, so it shifts
  // by the same 2 as the source. Job 3 moving to the top, 3 to 0, becomes row 5 to 2.
  connect(jobs_, &QAbstractItemModel::rowsAboutToBeMoved, this,
          [this](const QModelIndex&, int first, int last, const QModelIndex&, int target) {
            beginMoveRows({}, first + shift, last + shift, {}, target + shift);
          });
  connect(jobs_, &QAbstractItemModel::rowsMoved, this, [this] { endMoveRows(); });
  // Two jobs inserted at 0 and 1 are announced as rows 2 and 3.
  connect(jobs_, &QAbstractItemModel::rowsAboutToBeInserted, this,
          [this](const QModelIndex&, int first, int last) { beginInsertRows({}, first + shift, last + shift); });
  connect(jobs_, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
  connect(jobs_, &QAbstractItemModel::rowsAboutToBeRemoved, this,
          [this](const QModelIndex&, int first, int last) { beginRemoveRows({}, first + shift, last + shift); });
  connect(jobs_, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
  connect(jobs_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
  connect(jobs_, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
}

// A flat list: a valid parent has no children. Three jobs give 5 rows, and no jobs still give the
// 2 fixed ones.
int SidebarListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : firstJobRow + jobs_->rowCount();
}

QVariant SidebarListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
  const int row = index.row();
  if (row >= firstJobRow) {
    // Answered before the role is passed on, because the kind of a row is known only to this
    // model. All other roles of row 2 go to job 0, of row 3 to job 1, and so on.
    if (role == KindRole) return int(Kind::job);
    return jobs_->data(jobs_->index(row - firstJobRow), role);
  }
  // Only rows 0 and 1 get this far.
  const Kind kind = row == 0 ? Kind::newJob : Kind::heading;
  switch (role) {
    case KindRole:
      return int(kind);
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      return kind == Kind::newJob ? localized("Nieuwe diagnose") : localized("Jobs");
    case Qt::DecorationRole:
      if (kind == Kind::newJob) return reelkeepSymbol(QStringLiteral("plus.circle.fill"));
      return {};
    case Qt::FontRole:
      return kind == Kind::newJob ? ReelkeepFont::ui(13) : ReelkeepFont::ui(11, ReelkeepFont::Weight::semibold);
    case Qt::ForegroundRole:
      if (kind == Kind::heading) return StandardColours::secondary().resolve();
      return {};
    case Qt::SizeHintRole:
      // The fixed rows differ in height, so the list showing them must not assume uniform item
      // sizes.
      return kind == Kind::newJob ? QSize(200, 30) : QSize(200, 28);
    default:
      return {};
  }
}

Qt::ItemFlags SidebarListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // The heading is not a choice.
  if (index.row() == 1) return Qt::ItemIsEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// Searches the job model from the top and returns the row in sidebar numbering: a job at index 1
// gives 3. The result holds only until the rows next change, so callers look it up again each
// time.
std::optional<int> SidebarListModel::rowOf(const QString& jobId) const {
  const int count = jobs_->rowCount();
  for (int row = 0; row < count; ++row) {
    if (jobs_->data(jobs_->index(row), JobListModel::JobIdRole).toString() == jobId) return row + firstJobRow;
  }
  return std::nullopt;
}

ErrorAlert::ErrorAlert(AppModel& model, QWidget& owner) : QObject(&owner), model_(model), owner_(owner) {
  model_.subscribe({P::globalError}, this, [this] { follow(); });
}

ErrorAlert::~ErrorAlert() {
  // Should the box report that it finished while it is being deleted, the flag keeps that from
  // clearing the model's error.
  closing_ = true;
  // The box's parent is the window, not this object, so it is deleted here. The pointer is already
  // null if the window took the box with it, and deleting null does nothing.
  delete box_.data();
}

QMessageBox* ErrorAlert::box() const { return box_.data(); }

// Runs on each notice of the global error and compares it with the box: no error closes an open
// box, an error with a box open changes its text, and an error without one opens a new box.
void ErrorAlert::follow() {
  const std::optional<QString>& error = model_.globalError();
  if (!error) {
    if (box_) {
      // Closed by the model: nothing to clear.
      QMessageBox* box = box_.data();
      // Forgotten before it is closed, since close() runs the finished handler below at once. With
      // closing_ set as well, that handler does not write to the model again.
      box_.clear();
      closing_ = true;
      box->setText(localized("Onbekende fout"));
      box->close();
      // The finished handler asks for the same deletion; asking twice still deletes the box once.
      box->deleteLater();
      closing_ = false;
    }
    return;
  }
  if (box_) {
    box_->setText(*error);
    return;
  }
  // The window is looked up when the alert opens: this object is made inside the root view's
  // constructor, when the view may not yet be in its window.
  auto* box = new QMessageBox(QMessageBox::Warning, localized("Reelkeep"), *error, QMessageBox::NoButton, owner_.window());
  box->setObjectName(QStringLiteral("error-alert"));
  box->setTextFormat(Qt::PlainText);
  box->setWindowModality(Qt::WindowModal);
  QPushButton* close = box->addButton(localized("Sluiten"), QMessageBox::RejectRole);
  // Escape and closing the window count as this button, so they reach the finished handler too.
  box->setEscapeButton(close);
  box->setDefaultButton(close);
  box_ = box;
  // Any dismissal clears the error; the box goes once it is closed.
  connect(box, &QMessageBox::finished, this, [this, box] {
    // Cleared before the model's error is, so the notice that follows finds no open box and
    // follow() returns without doing anything. The comparison protects a newer box from the late
    // end of an older one.
    if (box_ == box) box_.clear();
    box->deleteLater();
    if (!closing_) model_.setGlobalError(std::nullopt);
  });
  box->open();
}

RootView::RootView(AppModel& model, RootViewParts parts, QWidget* parent)
    : QWidget(parent), model_(model), parts_(std::move(parts)) {
  setObjectName(QStringLiteral("root-view"));
  // Filling in the default here lets the button's handler call the function without checking it.
  if (!parts_.refreshJobs) parts_.refreshJobs = [](AppModel& target) { return app::refreshJobs(target); };
  // The tint of everything inside: the selection and the controls' accent.
  QPalette tinted = palette();
  tinted.setColor(QPalette::Highlight, ReelkeepTheme::ok().resolve());
  setPalette(tinted);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // The toolbar: the start-up indicator over both interfaces, "Vernieuw" over the split view.
  auto* toolbar = new QWidget;
  toolbar->setObjectName(QStringLiteral("root-toolbar"));
  auto* tools = new QHBoxLayout(toolbar);
  tools->setContentsMargins(12, 6, 12, 6);
  tools->addStretch(1);
  busy_ = new QProgressBar;
  busy_->setObjectName(QStringLiteral("bootstrap-indicator"));
  // An empty range makes the bar run without showing a share of work done.
  busy_->setRange(0, 0);
  busy_->setTextVisible(false);
  busy_->setFixedSize(40, 6);
  tools->addWidget(busy_);
  refresh_ = new QPushButton(reelkeepSymbol(QStringLiteral("arrow.clockwise")), localized("Vernieuw"));
  refresh_->setObjectName(QStringLiteral("refresh-jobs"));
  // Each press starts its own refresh; the model keeps two apart.
  connect(refresh_, &QPushButton::clicked, this,
          [this] { refreshTask_ = start(&model_, model_.scheduler(), parts_.refreshJobs(model_)); });
  tools->addWidget(refresh_);
  column->addWidget(toolbar);

  pages_ = new QStackedWidget;
  column->addWidget(pages_, 1);

  alert_ = new ErrorAlert(model_, *this);

  model_.subscribe({P::advancedMode}, this, [this] { followMode(); });
  model_.subscribe({P::selection}, this, [this] { followSelection(); });
  model_.subscribe({P::jobs}, this, [this] { followJobs(); });
  model_.subscribe({P::isBootstrapping}, this, [this] { busy_->setVisible(model_.isBootstrapping()); });
  // The subscription reports later changes; the value at creation is read here.
  busy_->setVisible(model_.isBootstrapping());
  // Comes last because it uses the page stack and the refresh button, and in the advanced mode
  // also builds the split view.
  followMode();
}

RootView::~RootView() = default;

// The split view is made the first time the advanced mode is shown (or asked for): a start in
// the wizard, the usual one, does not pay for the sidebar and the new-job page before its first
// paint.
void RootView::makeSplit() {
  if (split_ != nullptr) return;
  split_ = new QSplitter(Qt::Horizontal);
  split_->setObjectName(QStringLiteral("advanced-split"));
  // Dragging the handle can narrow the sidebar to its minimum but not hide it.
  split_->setChildrenCollapsible(false);
  sidebar_ = new QWidget;
  sidebar_->setObjectName(QStringLiteral("sidebar"));
  sidebar_->setMinimumWidth(kSidebarNarrowest);
  sidebar_->setMaximumWidth(kSidebarWidest);
  auto* side = new QVBoxLayout(sidebar_);
  side->setContentsMargins(0, 0, 0, 0);
  side->setSpacing(0);
  auto* trust = new TrustSummaryView(parts_.engineeringBuild);
  trust->setContentsMargins(12, 12, 12, 12);
  side->addWidget(trust);
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  side->addWidget(line);
  list_ = new QListView;
  list_->setObjectName(QStringLiteral("job-list"));
  list_->setFrameShape(QFrame::NoFrame);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setUniformItemSizes(false);
  list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // A view does not own its model or its delegate; giving both the list as parent is what deletes
  // them with it.
  rows_ = new SidebarListModel(model_, list_);
  list_->setModel(rows_);
  list_->setItemDelegate(new JobRowDelegate(list_));
  side->addWidget(list_, 1);
  split_->addWidget(sidebar_);

  auto* detail = new QWidget;
  detail->setObjectName(QStringLiteral("detail"));
  detailColumn_ = new QVBoxLayout(detail);
  detailColumn_->setContentsMargins(0, 0, 0, 0);
  split_->addWidget(detail);
  // Extra window width goes to the detail; the sidebar keeps the width it has.
  split_->setStretchFactor(0, 0);
  split_->setStretchFactor(1, 1);
  split_->setSizes({kSidebarPreferred, 1000});
  // Joins the stack without being made the current page, so asking for the split view while the
  // wizard shows does not switch to it. That is followMode's task.
  pages_->addWidget(split_);

  // Must come after setModel, which gives the list a new selection model. On a reset that
  // selection model clears itself without a signal, so a reload is not taken for the user dropping
  // the choice.
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { listSelectionChanged(); });
  // A reset of the rows (a reload, a new job) drops the list's selection: it is shown again.
  connect(rows_, &QAbstractItemModel::modelReset, this, [this] { followSelection(); });

  // Selection and job notices that came before the split view existed were ignored, so the present
  // state is caught up here.
  followSelection();
}

// This accessor and the three after it build the split view if needed, which lets them return
// references that are never null.
QSplitter& RootView::split() {
  makeSplit();
  return *split_;
}

QWidget& RootView::sidebar() {
  makeSplit();
  return *sidebar_;
}

QListView& RootView::list() {
  makeSplit();
  return *list_;
}

SidebarListModel& RootView::rows() {
  makeSplit();
  return *rows_;
}

// The null check keeps an empty stack, whose current widget is null too, from counting as the
// wizard.
bool RootView::showsWizard() const { return wizard_ != nullptr && pages_->currentWidget() == wizard_; }

// Makes the page the mode needs if it is missing, then turns the stack to it. Neither page is
// destroyed on a switch, so each keeps its state.
void RootView::followMode() {
  const bool advanced = model_.advancedMode();
  if (advanced) makeSplit();
  if (!advanced && wizard_ == nullptr) {
    wizard_ = parts_.wizard ? parts_.wizard(model_) : new QWidget;
    // A name set by the maker of the page is kept; "wizard" is only the fallback.
    wizard_->setObjectName(wizard_->objectName().isEmpty() ? QStringLiteral("wizard") : wizard_->objectName());
    // The stack shows its first page at once, and a widget shown lays itself out even inside a
    // hidden window: the whole page would be laid out for a new widget's size, its wrapped texts
    // broken into lines for it, before the window's first paint lays it out again at its own.
    QLayout* layout = wizard_->layout();
    // The earlier state is put back after the page is added, so a layout that arrived disabled
    // stays disabled. In a window already visible the layout is left working, as the page is about
    // to be seen.
    const bool enabled = layout != nullptr && layout->isEnabled();
    if (layout != nullptr && !isVisible()) layout->setEnabled(false);
    pages_->addWidget(wizard_);
    if (layout != nullptr) layout->setEnabled(enabled);
  }
  pages_->setCurrentWidget(advanced ? static_cast<QWidget*>(split_) : wizard_);
  refresh_->setVisible(advanced);
}

void RootView::followSelection() {
  if (split_ == nullptr) return;
  const std::optional<AppModel::Selection>& selection = model_.selection();
  // The list shows the model's choice; its own change notice is not a choice of the user.
  syncing_ = true;
  std::optional<int> row;
  // A selected job the list does not hold leaves the row empty, just as no selection does.
  if (selection && selection->kind == AppModel::Selection::Kind::newJob) row = 0;
  if (selection && selection->kind == AppModel::Selection::Kind::job) row = rows_->rowOf(selection->jobId);
  if (row) {
    list_->selectionModel()->setCurrentIndex(rows_->index(*row), QItemSelectionModel::ClearAndSelect);
  } else {
    // Without the syncing_ guard this would come back as an empty choice and erase the model's
    // selection, for example of a job that is selected but not yet listed.
    list_->selectionModel()->clearSelection();
  }
  syncing_ = false;
  // The detail depends on the selection too, so it is brought up to date in the same pass, after
  // the guard is lifted.
  followJobs();
}

// Picks the detail page from the selection and from whether the job is listed. It runs on every
// notice of the jobs and relies on showDetail to do nothing when the answer is the same.
void RootView::followJobs() {
  if (split_ == nullptr) return;
  const std::optional<AppModel::Selection>& selection = model_.selection();
  if (!selection || selection->kind == AppModel::Selection::Kind::newJob) {
    showDetail(Detail::newJob, {});
    return;
  }
  // Only the presence of the report counts here; the detail page is given the id, not the report.
  const std::optional<LocalJobStatusReport> job = selectedJob(model_);
  showDetail(job ? Detail::job : Detail::notFound, selection->jobId);
  // A job that joins the list under a kept selection is highlighted again.
  if (job && list_->selectionModel()->selectedIndexes().isEmpty()) {
    // The row may still be missing from the sidebar's model; then the highlight is left as it is.
    if (const std::optional<int> row = rows_->rowOf(selection->jobId)) {
      syncing_ = true;
      list_->selectionModel()->setCurrentIndex(rows_->index(*row), QItemSelectionModel::ClearAndSelect);
      syncing_ = false;
    }
  }
}

// Carries the user's choice into the model and touches no widget itself; the pages change through
// the model's notice.
void RootView::listSelectionChanged() {
  if (syncing_) return;
  const QModelIndexList chosen = list_->selectionModel()->selectedIndexes();
  if (chosen.isEmpty()) {
    model_.setSelection(std::nullopt);
    return;
  }
  // The list allows a single selection, so the first index is the only one.
  const QModelIndex index = chosen.front();
  const auto kind = SidebarListModel::Kind(index.data(SidebarListModel::KindRole).toInt());
  if (kind == SidebarListModel::Kind::newJob) {
    model_.setSelection(AppModel::Selection::newJob());
  } else if (kind == SidebarListModel::Kind::job) {
    model_.setSelection(AppModel::Selection::job(index.data(JobListModel::JobIdRole).toString()));
  }
}

// Replaces the detail page unless the same one is already there. detailMade_ is needed because
// detail_ starts as newJob: without it the first request for the new-job page would seem already
// met. A selected job that leaves the list changes from job to notFound under the same id, which
// does rebuild the page.
void RootView::showDetail(Detail detail, const QString& jobId) {
  // New job and no selection share the page; a job's detail is made once per job.
  if (detailMade_ && detail == detail_ && (detail == Detail::newJob || jobId == detailJob_)) return;
  detail_ = detail;
  detailJob_ = jobId;
  detailMade_ = true;
  if (detailWidget_ != nullptr) {
    detailColumn_->removeWidget(detailWidget_);
    // Deleted from the event loop rather than here, because the change may have been started by a
    // control inside the old page, whose handler is still running.
    detailWidget_->deleteLater();
  }
  switch (detail) {
    case Detail::newJob:
      detailWidget_ = parts_.newJob ? parts_.newJob(model_)
                                    : new NewJobView(model_, parts_.engineeringBuild, parts_.reveal);
      break;
    case Detail::job:
      // Without a maker for the detail an empty widget holds the place, so the layout always
      // receives a page.
      detailWidget_ = parts_.jobDetail ? parts_.jobDetail(model_, jobId) : new QWidget;
      break;
    case Detail::notFound:
      detailWidget_ = unavailable(QStringLiteral("questionmark.folder"), localized("Job niet gevonden"));
      break;
  }
  detailColumn_->addWidget(detailWidget_);
}

}  // namespace app
