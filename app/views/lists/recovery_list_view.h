// The findings list of the guided recovery, while a disk is searched and afterwards: the
// heading, the advice on the disk's connection, the notice on drives mounted read-only, the
// search progress card, the notices on a file list or a nameless-file search that failed, the
// text of an empty list, then the rebuilt recordings' card (placed by the page) and the card of
// files copied as they are. It keeps no state of its own: every part follows the model and the
// findings source.
//
// While the list is on screen and a search runs or finishes, it keeps the helper's connect
// window open (a disk attached meanwhile is mounted read-only): the job starts when the list
// shows and again whenever "runs or finishes" changes, and is cancelled when the list hides.
// GUI thread only.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>

#include "app/base/core/task.h"
#include "app/model/app_model.h"
#include "app/views/lists/copied_group.h"
#include "app/views/lists/drive_notices.h"
#include "app/views/lists/findings_source.h"
#include "app/views/lists/search_progress_card.h"
#include "platform/power_source.h"

class QScrollArea;

namespace app {

class RecoveryListView final : public QWidget {
  Q_OBJECT

 public:
  struct Actions {
    SearchProgressCard::Actions card;
    std::function<void()> readListAgain;      // "Lees de lijst opnieuw"
    std::function<void()> retryNameless;      // "Probeer het opnieuw" of the carve notice
    ReadOnlyDrivesNotice::Release release;    // "Vrijgeven om op te slaan"; the model's when empty
    // Keeps the connect window open until cancelled; run as a task of the model.
    std::function<Task<void>(AppModel&)> keepConnectWindowOpen;
    static Actions wizard(AppModel& model);
  };

  RecoveryListView(AppModel& model, RecoveryFindingsSource& source, Actions actions,
                   std::shared_ptr<const platform::PowerSource> power = nullptr,
                   const platform::MountTable* mounts = nullptr, QWidget* parent = nullptr);
  ~RecoveryListView() override;

  // Where the rebuilt recordings' card goes (between the empty text and the copied card); the
  // widget placed decides when it shows. Replaces (and deletes) the one placed before.
  void setRebuiltCard(QWidget* card);
  QWidget* rebuiltCard() const { return rebuilt_; }

  ConnectionAdviceLines& advice() { return *advice_; }
  ReadOnlyDrivesNotice& readOnlyNotice() { return *readOnly_; }
  SearchProgressCard& card() { return *card_; }
  CopiedGroup& copied() { return *copied_; }
  QWidget& catalogNotice() { return *catalogNotice_; }
  QWidget& carveNotice() { return *carveNotice_; }
  QPushButton& readListAgainButton() { return *readAgain_; }
  QPushButton& retryNamelessButton() { return *retryCarve_; }
  QLabel& emptyText() { return *empty_; }
  // Whether the connect-window job runs now.
  bool keepsConnectWindowOpen() const { return !connectJob_.empty() && !connectJob_.finished(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void refresh();
  void restartConnectJob();
  bool connectKey() const;
  bool blackmagicFindingsEmpty() const;

  AppModel& model_;
  RecoveryFindingsSource& source_;
  Actions actions_;
  QVBoxLayout* stack_;
  ConnectionAdviceLines* advice_;
  ReadOnlyDrivesNotice* readOnly_;
  SearchProgressCard* card_;
  QWidget* catalogNotice_;
  QVBoxLayout* catalogDetail_;
  QPushButton* readAgain_;
  QWidget* carveNotice_;
  QVBoxLayout* carveDetail_;
  QPushButton* retryCarve_;
  QLabel* empty_;
  QWidget* rebuiltSlot_;
  QWidget* rebuilt_ = nullptr;
  CopiedGroup* copied_;
  std::optional<QString> catalogIssueShown_;
  std::optional<QString> carveIssueShown_;
  bool onScreen_ = false;
  std::optional<bool> connectKeyNow_;
  TaskHandle connectJob_;
};

}  // namespace app
