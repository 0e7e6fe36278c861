// The bar at the foot of the findings page: what the choice restores (files to copy and their
// size, recordings to rebuild and their running time), the folder the results go to ("Opslaan
// in", the path in the mono face elided in the middle), "Kies…" and the restore button. Both
// buttons are disabled while the application is busy with a restore, an eject, a preview, a
// session load, a fragment export or a fragment choice still being saved; the restore button
// also with nothing chosen. The rows follow the source's summary, worked out once per change.
// GUI thread only.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <functional>

#include "app/base/design/middle_elided_label.h"
#include "app/views/lists/findings_source.h"

namespace app {

class RecoveryBar final : public QWidget {
  Q_OBJECT

 public:
  // What the bar calls outside itself; a running application passes the wizard's own.
  struct Actions {
    std::function<void()> chooseDestination;  // "Kies…"
    std::function<void()> bringBack;          // the restore button
    // While the search runs and nothing found can be chosen yet.
    std::function<bool()> nothingToChooseYet;
  };
  // The wizard's: the folder panel for "Kies…", and "nothing to choose yet" while the search
  // runs and nothing offered, carved or prepared can be chosen; `bringBack` as given.
  static Actions wizard(RecoveryFindingsSource& source, std::function<void()> bringBack);

  RecoveryBar(RecoveryFindingsSource& source, Actions actions, QWidget* parent = nullptr);

  // The summary rows shown, top to bottom.
  QStringList rows() const;
  bool busy() const;
  QPushButton& chooseButton() { return *choose_; }
  QPushButton& restoreButton() { return *restore_; }
  MiddleElidedLabel& destination() { return *destination_; }

 private:
  void refresh();

  RecoveryFindingsSource& source_;
  Actions actions_;
  QLabel* empty_;
  QLabel* copyRow_;
  QLabel* rebuildRow_;
  MiddleElidedLabel* destination_;
  QPushButton* choose_;
  QPushButton* restore_;
};

}  // namespace app
