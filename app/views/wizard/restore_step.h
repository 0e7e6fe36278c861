// The wizard's page while a restore runs and after it: the progress card with its stop
// control, one row per recording with a restore result, the "Herbouwd" and "Teruggekopieerd"
// cards, and the closing row with the ways on. It keeps no state of its own: everything shown
// is read from the model and the fragment export, and every control calls one model operation.
//
// The recordings are a model/view list: a restore may hold thousands of recordings, so the
// list model announces only the rows whose result changed, and the view builds row widgets for
// the rows in sight only. GUI thread only.
#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QPushButton>
#include <QWidget>

#include <filesystem>
#include <optional>
#include <vector>

#include "app/base/core/reveal.h"
#include "app/records/wizard/wizard_records.h"
#include "helper-protocol/scan_messages.h"

class QLabel;
class QVBoxLayout;

namespace app {

class AppModel;
class ResultCard;

// The "Teruggekopieerd" card's line for `copied` of `requested` files.
QString simpleCopiedLine(int64_t copied, int64_t requested);

// What "Toon in map" shows: the first restored file's path met in the results, else the file
// restore's destination; none when neither exists.
std::optional<std::filesystem::path> simpleRevealLocation(const AppModel& model);

// The rows of the recordings card: the wizard's groups, in their order, that have a result.
class RecordingResultsModel final : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit RecordingResultsModel(AppModel& model, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  const helper_protocol::HelperPhysicalScanGroupSummary& group(int row) const { return rows_[size_t(row)].group; }
  const SimpleRestoreResult& result(int row) const { return rows_[size_t(row)].result; }

  // Reads the model again: rows whose result changed announce themselves (one range per run of
  // neighbouring rows); a change of which groups are listed resets the list.
  void refresh();

 private:
  struct Row {
    helper_protocol::HelperPhysicalScanGroupSummary group;
    SimpleRestoreResult result;
  };
  AppModel& model_;
  std::vector<Row> rows_;
};

// The recordings card's list: a SimpleResultRow for each row in sight (and a margin around it),
// each but the last with a divider below; a row's widget is made again only when its result
// changes. As tall as its rows up to `kMaxHeight`, beyond which it scrolls: a few recordings
// show whole without a scroll bar of their own, thousands do not make the page endless.
class RecordingResultsView final : public QListView {
 public:
  static constexpr int kMaxHeight = 420;

  explicit RecordingResultsView(RecordingResultsModel& rows, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // A row's height: its widget's at the list's width once made, else what most such rows take.
  int rowHeight(const QModelIndex& index) const;
  // How many row widgets were made so far.
  uint64_t rowsBuilt() const { return rowsBuilt_; }
  // Makes the widgets of the rows in sight now (otherwise done once the event loop runs).
  void populate();

 private:
  void schedulePopulate();
  void build(const QModelIndex& index);
  // The rows' heights together, counted no further than `limit`.
  int rowsHeight(int limit) const;
  void resizeEvent(QResizeEvent* event) override;
  // A row's widget that changes its height (pictures landing, its file check opened) lays the
  // list out again.
  bool eventFilter(QObject* watched, QEvent* event) override;

  RecordingResultsModel& rows_;
  uint64_t rowsBuilt_ = 0;
  bool populateQueued_ = false;
};

class SimpleRestoreStep final : public QWidget {
 public:
  SimpleRestoreStep(AppModel& model, Reveal reveal, QWidget* parent = nullptr);

  // The parts, for tests.
  QWidget& progressCard() { return *progressCard_; }
  QLabel& progressDetail() { return *progressDetail_; }
  QPushButton& stopButton() { return *stop_; }
  QPushButton& pauseButton() { return *pause_; }
  QWidget& recordingsCard() { return *recordingsCard_; }
  RecordingResultsModel& recordings() { return *rows_; }
  RecordingResultsView& recordingsView() { return *view_; }
  ResultCard* rebuiltCard() const { return rebuilt_; }
  ResultCard* copiedCard() const { return copied_; }
  QPushButton* showRebuiltButton() const { return showRebuilt_; }
  QPushButton& otherDiskButton() { return *otherDisk_; }
  QPushButton& backButton() { return *back_; }
  QPushButton& retryButton() { return *retry_; }
  QPushButton& revealButton() { return *reveal_; }

 private:
  void refreshProgress();
  void refreshCards();
  void refreshClosing();

  AppModel& model_;
  Reveal revealer_;
  QWidget* progressCard_;
  QLabel* progressDetail_;
  QPushButton* stop_;
  QPushButton* pause_;
  QWidget* recordingsCard_;
  RecordingResultsModel* rows_;
  RecordingResultsView* view_;
  QVBoxLayout* cards_;
  ResultCard* rebuilt_ = nullptr;
  ResultCard* copied_ = nullptr;
  QPushButton* showRebuilt_ = nullptr;
  QPushButton* otherDisk_;
  QPushButton* back_;
  QPushButton* retry_;
  QPushButton* reveal_;
};

}  // namespace app
