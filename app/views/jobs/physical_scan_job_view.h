// The card of one physical scan of the helper: its state and phase, how far the current pass has
// read, what the finished scan found (counts and recording groups), the choice of one group, the
// exact extraction of that group, its rebuild into a video-only BRAW with a watermarked preview,
// and cancelling and resuming. It reads the status it is given and the model's rows; every button
// starts its model operation and does not wait for it.
//
// The model replaces a running scan's status every second, so the card is kept and updated in
// place (`setJob`): texts change where they differ, group rows are reused, extraction cards are
// kept per extraction id and a preview player is made again only for a new report. The list's
// expansion and the scroll position around it survive every update.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/base/core/reveal.h"
#include "app/views/jobs/watermarked_preview_player.h"
#include "helper-protocol/extraction_messages.h"
#include "helper-protocol/scan_messages.h"

class QVBoxLayout;

namespace app {

class AppModel;

// The scan state's label: "Gereed", "Mislukt", "Geannuleerd", "Annuleren…", "Bezig met zoeken…",
// else "Voorbereiden…".
QString scanStateLabel(const std::string& state);
// The state's label for a scan that has ended, else the phase's label.
QString scanPhaseLine(const std::string& state, const std::string& phase);

// The found recordings, painted: each row "Groep #id · w × h" over "frames · size · layout", and
// a button "Kies", or "Gekozen" (disabled) for the chosen group; a divider under every row but
// the last. Painted rather than made of widgets so that a scan of 128 groups, replaced every
// second, costs the rows on screen and nothing more; only rows in view are worded.
class PhysicalGroupList : public QWidget {
  Q_OBJECT

 public:
  using Group = helper_protocol::HelperPhysicalScanGroupSummary;

  explicit PhysicalGroupList(QWidget* parent = nullptr);
  // Repaints only when the groups or the choice changed.
  void setGroups(const std::vector<Group>& groups, std::optional<int64_t> chosen);

  int rowCount() const { return int(groups_.size()); }
  QString titleText(int row) const;
  QString detailText(int row) const;
  QString buttonText(int row) const;
  bool buttonEnabled(int row) const;
  bool dividerShown(int row) const;
  QRect buttonRect(int row) const;
  int rowHeight() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // The row the keyboard is on (-1 with no rows): Up and Down move it, Space or Return presses
  // its button. The list's accessible description reads that row (title, details, button), so
  // a screen reader follows the keyboard through rows that are painted, not widgets.
  int currentRow() const { return current_; }
  void setCurrentRow(int row);

 signals:
  void chosen(int64_t groupId);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int rowAt(QPoint point) const;
  void describeCurrentRow();

  std::vector<Group> groups_;
  std::optional<int64_t> chosen_;
  int pressed_ = -1;
  int current_ = -1;
};

// One extraction of the scan: its card (group and state, frames, size and phase, the hash, and
// when handed over "Toon bewijs" and "Maak BRAW + preview"), then the rebuilt BRAW and the
// preview player when the model holds their reports.
class PhysicalExtractionCard : public QWidget {
  Q_OBJECT

 public:
  PhysicalExtractionCard(AppModel& model, Reveal reveal, std::shared_ptr<PreviewPictureFiles> files,
                         QWidget* parent = nullptr);
  void display(const helper_protocol::HelperPhysicalExtractionStatusResponse& extraction);

  QLabel& title() { return *title_; }
  QLabel& detail() { return *detail_; }
  QLabel& hash() { return *hash_; }
  QPushButton& evidence() { return *evidence_; }
  QPushButton& rebuild() { return *rebuild_; }
  QWidget& rebuilt() { return *rebuilt_; }
  QPushButton& showBraw() { return *showBraw_; }
  QPushButton& showPreview() { return *showPreview_; }
  WatermarkedPreviewPlayer* player() const { return player_; }

 private:
  AppModel& model_;
  Reveal reveal_;
  std::shared_ptr<PreviewPictureFiles> files_;
  helper_protocol::HelperPhysicalExtractionStatusResponse extraction_;
  QLabel* title_;
  QLabel* detail_;
  QLabel* hash_;
  QPushButton* evidence_;
  QPushButton* rebuild_;
  QWidget* rebuilt_;
  QPushButton* showBraw_;
  QVBoxLayout* previewColumn_;
  QPushButton* showPreview_;
  WatermarkedPreviewPlayer* player_ = nullptr;
  std::optional<WatermarkedPreviewReport> previewShown_;
};

class PhysicalScanJobView : public QFrame {
  Q_OBJECT

 public:
  using Status = helper_protocol::HelperPhysicalScanStatusResponse;

  PhysicalScanJobView(AppModel& model, const Status& job, Reveal reveal,
                      std::shared_ptr<PreviewPictureFiles> files = systemPreviewPictureFiles(),
                      QWidget* parent = nullptr);

  // Shows a newer status of the same job, changing only what differs.
  void setJob(const Status& job);
  const Status& job() const { return job_; }

  QLabel& title() { return *title_; }
  QLabel& stateLabel() { return *state_; }
  QProgressBar& passBar() { return *bar_; }
  QLabel& phaseLine() { return *phase_; }
  QWidget& completed() { return *completed_; }
  QLabel& counts() { return *counts_; }
  // The disclosure of the found recordings and what it holds.
  QToolButton& groupsToggle() { return *groupsToggle_; }
  QWidget& groupsContent() { return *groupsContent_; }
  PhysicalGroupList& groupList() { return *groupList_; }
  QWidget& truncatedNotice() { return *truncated_; }
  QWidget& extractRow() { return *extractRow_; }
  QPushButton& extractButton() { return *extract_; }
  QWidget& extractions() { return *extractions_; }
  // The extraction cards in the model's order.
  std::vector<PhysicalExtractionCard*> extractionCards() const;
  QPushButton& cancelButton() { return *cancel_; }
  QPushButton& resumeButton() { return *resume_; }
  QWidget& checkpointLabel() { return *checkpoint_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void refresh();
  void refreshGroups();
  void refreshExtractions();

  AppModel& model_;
  Status job_;
  Reveal reveal_;
  std::shared_ptr<PreviewPictureFiles> files_;
  QLabel* title_;
  QLabel* state_;
  QProgressBar* bar_;
  QLabel* phase_;
  QWidget* completed_;
  QLabel* counts_;
  QWidget* groups_;
  QToolButton* groupsToggle_;
  QWidget* groupsContent_;
  PhysicalGroupList* groupList_;
  QWidget* truncated_;
  QWidget* extractRow_;
  QPushButton* extract_;
  QWidget* extractions_;
  QVBoxLayout* extractionColumn_;
  std::map<std::string, PhysicalExtractionCard*> extractionCards_;
  std::vector<std::string> extractionOrder_;
  QPushButton* cancel_;
  QPushButton* resume_;
  QWidget* checkpoint_;
};

}  // namespace app
