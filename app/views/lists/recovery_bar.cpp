/*
 * Lays out the bar once, then keeps its texts and button states in step with the source's summary
 * and the model. The constructor builds the labels and buttons, hooks up the notifications and
 * calls refresh() so that the bar starts filled. Later changes go through the same refresh(),
 * which reads the summary, the destination and busy() anew instead of tracking what changed.
 * Button presses leave the bar only through the callbacks in Actions.
 */
#include "app/views/lists/recovery_bar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <limits>

#include "app/base/core/byte_count.h"
#include "app/base/design/fonts.h"
#include "app/base/design/style.h"
#include "app/model/app_model.h"
#include "app/work/restore/destination_choice.h"
#include "app/work/wizard/wizard.h"
#include "app/views/search/search_steps.h"

namespace app {

// The lambdas keep `source` by reference, so it must outlive the returned Actions and the bar that
// holds them. The model is asked for at each call, not when the actions are made.
RecoveryBar::Actions RecoveryBar::wizard(RecoveryFindingsSource& source, std::function<void()> bringBack) {
  Actions actions;
  actions.chooseDestination = [&source] { chooseSimpleDestination(source.model()); };
  actions.bringBack = std::move(bringBack);
  actions.nothingToChooseYet = [&source] { return simpleNothingToChooseYet(source.model()); };
  return actions;
}

RecoveryBar::RecoveryBar(RecoveryFindingsSource& source, Actions actions, QWidget* parent)
    : QWidget(parent), source_(source), actions_(std::move(actions)) {
  auto* row = new QHBoxLayout(this);
  row->setSpacing(24);
  auto* grid = new QVBoxLayout;
  grid->setSpacing(4);
  auto makeRow = [this](bool secondary) {
    auto* label = new QLabel(this);
    label->setFont(ReelkeepFont::ui(13));
    // Left on automatic, a QLabel may read its text as rich text; these rows show it literally.
    label->setTextFormat(Qt::PlainText);
    if (secondary) label->setForegroundRole(QPalette::PlaceholderText);
    return label;
  };
  empty_ = makeRow(true);
  copyRow_ = makeRow(false);
  rebuildRow_ = makeRow(false);
  for (QLabel* label : {empty_, copyRow_, rebuildRow_}) grid->addWidget(label);
  row->addLayout(grid);
  row->addStretch(1);
  auto* where = new QVBoxLayout;
  where->setSpacing(2);
  auto* saveIn = new QLabel(localized("Opslaan in"), this);
  saveIn->setFont(ReelkeepFont::ui(10.5));
  saveIn->setForegroundRole(QPalette::PlaceholderText);
  saveIn->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
  destination_ = new MiddleElidedLabel(this);
  destination_->setFont(ReelkeepFont::mono(10.5));
  destination_->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
  // Ignored makes the layout disregard the label's own width hint, so a long path cannot widen the
  // bar; the minimum below keeps some of it readable.
  destination_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  destination_->setMinimumWidth(160);
  where->addWidget(saveIn);
  where->addWidget(destination_);
  row->addLayout(where, 1);
  choose_ = new QPushButton(localized("Kies…"), this);
  setButtonKind(*choose_, ButtonKind::ghost);
  setControlSize(*choose_, ControlSize::large);
  restore_ = new QPushButton(this);
  setButtonKind(*restore_, ButtonKind::primary);
  setControlSize(*restore_, ControlSize::large);
  row->addWidget(choose_);
  row->addWidget(restore_);
  connect(choose_, &QPushButton::clicked, this, [this] {
    // A callback may be left out: calling an empty std::function throws, so the button then does
    // nothing.
    if (actions_.chooseDestination) actions_.chooseDestination();
  });
  connect(restore_, &QPushButton::clicked, this, [this] {
    if (actions_.bringBack) actions_.bringBack();
  });

  using P = AppModel::Property;
  AppModel& model = source_.model();
  // These are the model's properties behind busy() and the destination text. A condition added to
  // busy() needs its notification here or below as well, otherwise the buttons keep their old
  // state until something else changes.
  model.subscribe({P::simpleDestinationURL, P::simpleRestoring, P::simpleEjecting, P::simplePreviewingGroupId,
                   P::simpleSessionLoading, P::simpleCatalog, P::simpleCarve, P::physicalScanJobs},
                  this, [this] { refresh(); });
  connect(&model.fragmentExport(), &FragmentExportProgress::runningChanged, this, &RecoveryBar::refresh);
  connect(&model.fragmentSelection(), &FragmentSelectionModel::freezingChanged, this, &RecoveryBar::refresh);
  // One loop can connect all three because the signals share one member pointer type.
  for (auto signal : {&RecoveryFindingsSource::findingsChanged, &RecoveryFindingsSource::selectionChanged,
                      &RecoveryFindingsSource::summaryChanged})
    connect(&source_, signal, this, &RecoveryBar::refresh);
  refresh();
}

// Asked afresh at each call and not stored; the buttons take up the answer only at the next
// refresh().
bool RecoveryBar::busy() const {
  AppModel& model = source_.model();
  return model.fragmentExport().running() || model.simpleRestoring() || model.simpleEjecting() ||
         model.simplePreviewingGroupId().has_value() || model.simpleSessionLoading() ||
         !model.fragmentSelection().freezing().empty();
}

QStringList RecoveryBar::rows() const {
  QStringList out;
  // isHidden() tells whether the label itself was hidden. isVisible() would also be false while
  // the window is not on screen, and the list would then be empty.
  for (const QLabel* label : {empty_, copyRow_, rebuildRow_})
    if (!label->isHidden()) out << label->text();
  return out;
}

void RecoveryBar::refresh() {
  const SelectionSummary& summary = source_.summary();
  const size_t copies = summary.copyCount();
  const size_t rebuilds = summary.rebuildCount();
  const size_t total = copies + rebuilds;
  empty_->setVisible(total == 0);
  if (total == 0) {
    // Without the callback the row falls back to the plain invitation to choose.
    const bool waiting = actions_.nothingToChooseYet && actions_.nothingToChooseYet();
    empty_->setText(waiting ? localized("Nog niets om te kiezen. Wat de zoektocht vindt, kun je hier kiezen.")
                            : localized("Kies wat je wilt terughalen."));
  }
  copyRow_->setVisible(copies > 0);
  // With a count of zero the label is only hidden and keeps its old text, which rows() skips.
  if (copies > 0) {
    const auto count = copies;
    const QString bytes = byteCountText(summary.copyBytes);
    copyRow_->setText(copies == 1 ? localized("%@ bestand om terug te kopiëren · %@", count, bytes)
                                  : localized("%@ bestanden om terug te kopiëren · %@", count, bytes));
  }
  rebuildRow_->setVisible(rebuilds > 0);
  if (rebuilds > 0) {
    const auto count = rebuilds;
    const QString time = RecoveryClock::label(summary.rebuildMilliseconds);
    rebuildRow_->setText(rebuilds == 1 ? localized("%@ opname om te herbouwen · %@ aan beeld", count, time)
                                       : localized("%@ opnamen om te herbouwen · %@ aan beeld", count, time));
  }
  const auto& url = source_.model().simpleDestinationURL();
  if (url) {
    // A local folder shows as a plain path, any other destination as its whole URL.
    destination_->setFullText(url->isLocalFile() ? url->toLocalFile() : url->toString());
    destination_->setForegroundRole(QPalette::WindowText);
  } else {
    destination_->setFullText(localized("Een map op een andere schijf"));
    destination_->setForegroundRole(QPalette::PlaceholderText);
  }
  const bool isBusy = busy();
  choose_->setEnabled(!isBusy);
  restore_->setEnabled(!isBusy && total > 0);
  // The number covers both kinds: 2 files to copy and 1 recording to rebuild give a total of 3 and
  // "3 onderdelen terughalen…".
  restore_->setText(total == 0   ? localized("Terughalen…")
                    : total == 1 ? localized("%@ onderdeel terughalen…", 1)
                                 : localized("%@ onderdelen terughalen…", total));
}

}  // namespace app
