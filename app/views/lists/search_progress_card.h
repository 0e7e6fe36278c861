// The card at the top of the findings page that tells what the search of the chosen disk and
// the preparation of its recordings are doing, with the one button that fits each: the search
// line, the preparation line, one row per search step, the line on recordings that could not be
// prepared, and the battery warning while long work runs. It holds no state: every part follows
// the model when one of the rows it reads changes, and a part changes its widgets only when its
// content does (a poll that moves one step's figure redraws that row alone). With nothing to
// say it collapses to no height, invisible and hidden from assistive technology.
//
// Each button starts its model operation as a task of the model and returns at once; the card
// keeps no handle and disables nothing while it runs. GUI thread only.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

#include "app/base/core/task.h"
#include "app/model/app_model.h"
#include "app/views/lists/search_step_row.h"
#include "app/records/wizard/wizard_records.h"
#include "platform/power_source.h"

namespace app {

class LongTaskPowerNotice;

// Clears the carve problem, takes over an earlier pass of the disk and, when none is found,
// starts one: what "Zoek ze" and the list's "Probeer het opnieuw" do.
Task<void> simpleSearchNamelessFiles(AppModel& model);

// One line of the card: title and note on the left, up to two buttons on the right.
class SearchCardLine final : public QWidget {
 public:
  enum class Look { plain, primary };
  struct Button {
    QString text;
    Look look = Look::plain;
    std::function<void()> action;
    bool operator==(const Button& other) const { return text == other.text && look == other.look; }
  };
  explicit SearchCardLine(QWidget* parent = nullptr);
  // Shows the texts and buttons; changes nothing when they equal those shown.
  void set(const QString& title, const QString& note, std::vector<Button> buttons);
  QString title() const { return title_->text(); }
  QString note() const { return note_->text(); }
  // The texts of the buttons shown, left to right.
  QStringList buttonTexts() const;
  QPushButton* button(const QString& text) const;
  int changes() const { return changes_; }

 private:
  QLabel* title_;
  QLabel* note_;
  QPushButton* buttons_[2];
  std::vector<Button> shown_;
  int changes_ = 0;
};

class SearchProgressCard final : public QWidget {
  Q_OBJECT

 public:
  // What the buttons start. `wizard` gives the model's operations; tests record the calls.
  struct Actions {
    std::function<void(QString jobId)> cancelScan;       // "Stop voorlopig"
    std::function<void()> continueSearch;                // "Probeer het opnieuw", "Ga door", "Lees de hele schijf"
    std::function<void()> extendScan;                    // "Ga door" past the listing limit
    std::function<void()> rereadNames;                   // "Lees ze opnieuw"
    std::function<void()> searchNameless;                // "Zoek ze"
    std::function<void()> pausePreparation;              // "Pauzeer"
    std::function<void()> stopWaitingForSource;          // "Stop met wachten"
    std::function<void()> prepareAll;                    // "Ga door" of waiting recordings
    std::function<void()> chooseHealthyFolder;           // "Kies een map…"
    std::function<void()> retryRecordings;               // "Probeer het opnieuw" of the issues
    static Actions wizard(AppModel& model);
  };

  // `power`: asked by the battery warning while it shows (the machine's when null).
  SearchProgressCard(AppModel& model, Actions actions, std::shared_ptr<const platform::PowerSource> power = nullptr,
                     QWidget* parent = nullptr);

  bool shown() const { return shown_; }
  bool issuesShown() const;
  SearchCardLine& searchLine() { return *search_; }
  SearchCardLine& preparationLine() { return *preparation_; }
  SearchCardLine& issuesLine() { return *issues_; }
  bool preparationDividerShown() const { return !prepDivider_->isHidden(); }
  // The step rows, in the model's order.
  std::vector<SearchStepRow*> rows() const;
  // The battery warning while long work runs; null otherwise.
  LongTaskPowerNotice* powerNotice() const { return notice_; }
  QFrame& body() { return *body_; }

  // Reads the model again (what a change of a row it reads does).
  void refresh();

 private:
  void placeNotice(bool present);

  AppModel& model_;
  Actions actions_;
  std::shared_ptr<const platform::PowerSource> power_;
  QFrame* body_;
  SearchCardLine* search_;
  QFrame* prepDivider_;
  SearchCardLine* preparation_;
  QWidget* grid_;
  std::map<SearchStep::Kind, SearchStepRow*> rows_;
  std::vector<SearchStep::Kind> order_;
  QWidget* issuesBox_;
  SearchCardLine* issues_;
  QWidget* noticeBox_;
  LongTaskPowerNotice* notice_ = nullptr;
  bool shown_ = true;
};

}  // namespace app
