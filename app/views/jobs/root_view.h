// The main window's content: the guided wizard, or (in the advanced mode) the split view of the
// engine jobs: the sidebar with the trust header and one list ("Nieuwe diagnose", then the
// section "Jobs" with a row per job, newest first) bound both ways to the model's selection,
// and beside it the selected job's detail, "Job niet gevonden" for a job that left the list, or
// the new-job page. Over both: the small busy indicator while the model starts up, and the one
// error alert of the application.
//
// The view keeps no state of its own beyond what it shows: a switch of the mode keeps the
// selection, so coming back shows the same detail. The job rows follow the job list model,
// which changes rows in place while jobs are polled; the detail is made again only when the
// selected job (or whether it is listed) changes.
#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include "app/base/core/task.h"
#include "app/base/core/reveal.h"

class QListView;
class QMessageBox;
class QProgressBar;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QVBoxLayout;

namespace app {

class AppModel;
class JobListModel;

// The sidebar's rows: "Nieuwe diagnose", the heading "Jobs", then the job list model's rows,
// each change of those passed on in place (a reset stays a reset).
class SidebarListModel final : public QAbstractListModel {
 public:
  // The first job's row.
  static constexpr int firstJobRow = 2;
  enum Role { KindRole = Qt::UserRole + 100 };
  enum class Kind { newJob, heading, job };

  SidebarListModel(AppModel& model, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // The row of the job `jobId`, or none.
  std::optional<int> rowOf(const QString& jobId) const;
  JobListModel& jobs() { return *jobs_; }

 private:
  JobListModel* jobs_;
};

// The application's error alert: "Reelkeep", the model's global error (or "Onbekende fout"),
// one button "Sluiten". Opened window-modal over `owner`'s window without a nested event loop
// while the error is set; a new error replaces the text of the open alert. Any dismissal
// (the button, Escape, closing) clears the error.
class ErrorAlert final : public QObject {
 public:
  ErrorAlert(AppModel& model, QWidget& owner);
  ~ErrorAlert() override;
  // The open alert, or null.
  QMessageBox* box() const;

 private:
  void follow();

  AppModel& model_;
  QWidget& owner_;
  QPointer<QMessageBox> box_;
  bool closing_ = false;
};

// What the root view shows besides its own parts. The wizard's page and a job's detail belong to
// other parts of the application; the shell passes them in.
struct RootViewParts {
  bool engineeringBuild = false;
  Reveal reveal;
  // The guided wizard's page (made with loading its data itself), made once when first shown.
  std::function<QWidget*(AppModel&)> wizard;
  // The detail of the listed job `jobId`.
  std::function<QWidget*(AppModel&, const QString& jobId)> jobDetail;
  // The new-job page; empty: the new-job view with the model's operations.
  std::function<QWidget*(AppModel&)> newJob;
  // What "Vernieuw" awaits; empty: the model's job refresh.
  std::function<Task<void>(AppModel&)> refreshJobs;
};

class RootView : public QWidget {
  Q_OBJECT

 public:
  enum class Detail { newJob, job, notFound };

  RootView(AppModel& model, RootViewParts parts, QWidget* parent = nullptr);
  ~RootView() override;

  // The wizard's page (null until first shown) and the split view (made when first asked for).
  QWidget* wizard() const { return wizard_; }
  QSplitter& split();
  bool showsWizard() const;
  QWidget& sidebar();
  QListView& list();
  SidebarListModel& rows();
  Detail detail() const { return detail_; }
  QWidget* detailWidget() const { return detailWidget_; }
  QPushButton& refreshButton() { return *refresh_; }
  QProgressBar& bootstrapIndicator() { return *busy_; }
  ErrorAlert& alert() { return *alert_; }
  const TaskHandle& lastRefresh() const { return refreshTask_; }

 private:
  void makeSplit();
  void followMode();
  void followSelection();
  void followJobs();
  void listSelectionChanged();
  void showDetail(Detail detail, const QString& jobId);

  AppModel& model_;
  RootViewParts parts_;
  QStackedWidget* pages_;
  QWidget* wizard_ = nullptr;
  QSplitter* split_ = nullptr;
  QWidget* sidebar_ = nullptr;
  QListView* list_ = nullptr;
  SidebarListModel* rows_ = nullptr;
  QVBoxLayout* detailColumn_ = nullptr;
  QWidget* detailWidget_ = nullptr;
  Detail detail_ = Detail::newJob;
  QString detailJob_;
  bool detailMade_ = false;
  bool syncing_ = false;
  QPushButton* refresh_;
  QProgressBar* busy_;
  ErrorAlert* alert_;
  TaskHandle refreshTask_;
};

}  // namespace app
