/*
 * Builds the form's widgets once and from then on fills them from the model. The constructor
 * subscribes three refresh steps to separate groups of model properties, then runs them once for
 * the present state. A click calls a model operation and leaves the widgets here alone; what it
 * changed comes back through the subscribed refresh. Disk rows are thrown away and made again on a
 * refresh, while scan cards are found by job id and kept, so what is open or selected inside a
 * card survives a status update.
 */
#include "app/views/jobs/physical_device_selection_view.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

#include "app/base/core/localization.h"
#include "app/base/core/task.h"
#include "app/base/design/fonts.h"
#include "app/base/design/symbols.h"
#include "app/base/design/theme.h"
#include "app/work/first_run/first_run_operations.h"
#include "app/views/jobs/view_parts.h"
#include "app/work/jobs/helper_state.h"
#include "app/work/jobs/physical_devices.h"
#include "app/work/jobs/physical_scans.h"
#include "app/model/app_model.h"

namespace app {

namespace {

// Plain text is set because QLabel otherwise guesses the format and would render a value such as
// "<b>x</b>" as markup. The label has no parent yet; the layout it is added to gives it one.
QLabel* plain(const QString& value, const QFont& font) {
  auto* label = new QLabel(value);
  label->setTextFormat(Qt::PlainText);
  label->setFont(font);
  return label;
}

// The system's empty-content form: a symbol, a title and a description, centred.
QWidget* emptyContent(const QString& symbol, const QString& title, const QString& description) {
  auto* box = new QWidget;
  box->setMinimumHeight(120);
  box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* column = new QVBoxLayout(box);
  column->setSpacing(6);
  // This stretch and the equal one after the last text keep the content in the vertical middle
  // when the box is higher than it needs.
  column->addStretch(1);
  const QColor secondary = StandardColours::secondary().resolve();
  column->addWidget(iconLabel(reelkeepSymbol(symbol), 32, secondary, 40), 0, Qt::AlignHCenter);
  QLabel* heading = plain(title, ReelkeepFont::ui(15, ReelkeepFont::Weight::semibold));
  column->addWidget(heading, 0, Qt::AlignHCenter);
  auto* text = new ThemedLabel(description, StandardColours::secondary());
  text->setTextFormat(Qt::PlainText);
  text->setFont(ReelkeepFont::ui(11));
  column->addWidget(text, 0, Qt::AlignHCenter);
  column->addStretch(1);
  box->setAccessibleName(title);
  return box;
}

}  // namespace

QString preflightLabel(const std::string& status) {
  // The comparison is exact, so an empty status or one in another case also ends at the last
  // label.
  if (status == "ready") return localized("Klaar voor read-only scan");
  if (status == "volumes_mounted") return localized("Klaar (wordt bij de scan veilig ontkoppeld)");
  return localized("Controle vereist");
}

// The refresh steps dereference the widgets made here, so they may run only once the whole tree
// stands. The model is held by reference and must outlive the view.
PhysicalDeviceSelectionView::PhysicalDeviceSelectionView(AppModel& model, bool engineeringBuild, Reveal reveal,
                                                         std::shared_ptr<PreviewPictureFiles> files, QWidget* parent)
    : QWidget(parent), model_(model), reveal_(std::move(reveal)), files_(std::move(files)) {
  setObjectName(QStringLiteral("physical-device-selection"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);

  auto* header = new QHBoxLayout;
  header->addWidget(plain(localized("Gevonden schijf"), ReelkeepFont::ui(13, ReelkeepFont::Weight::semibold)));
  header->addStretch(1);
  refresh_ = new QPushButton;
  auto* busy = new QProgressBar(refresh_);
  // refreshDevices finds the bar by this name and dereferences the result, so both strings have to
  // stay equal.
  busy->setObjectName(QStringLiteral("discovery-progress"));
  // A minimum and maximum of 0 turn the bar into a moving busy indicator without a percentage.
  busy->setRange(0, 0);
  busy->setTextVisible(false);
  busy->setFixedSize(40, 6);
  busy->hide();
  auto* busyRow = new QHBoxLayout(refresh_);
  busyRow->addWidget(busy, 0, Qt::AlignCenter);
  connect(refresh_, &QPushButton::clicked, this,
          [this] { start(&model_, model_.scheduler(), refreshPhysicalDevices(model_)); });
  header->addWidget(refresh_);
  column->addLayout(header);

  status_ = plain(QString(), ReelkeepFont::ui(10.5));
  status_->setWordWrap(true);
  column->addWidget(status_);

  empty_ = emptyContent(QStringLiteral("externaldrive.badge.questionmark"), localized("Geen externe schijf gevonden"),
                        localized("Sluit de schijf aan en kies Vernieuw."));
  column->addWidget(empty_);

  rowsColumn_ = new QVBoxLayout;
  rowsColumn_->setSpacing(6);
  column->addLayout(rowsColumn_);

  preflight_ = new QWidget;
  // The layout installs itself on the widget it is given; refreshDevices gets it back through
  // layout() and fills it there.
  new QHBoxLayout(preflight_);
  preflight_->layout()->setContentsMargins(0, 0, 0, 0);
  column->addWidget(preflight_);

  const QFont small = ReelkeepFont::ui(10.5);
  // The three helper lines all stay in the column; refreshHelper decides which one is visible.
  helperReady_ = symbolLabel(QStringLiteral("checkmark.shield.fill"), localized("Veilige systeemtoegang is klaar"), small,
                             ReelkeepTheme::success().resolve());
  column->addWidget(helperReady_);
  helperApproval_ = new QWidget;
  auto* approvalRow = new QHBoxLayout(helperApproval_);
  approvalRow->setContentsMargins(0, 0, 0, 0);
  approvalRow->addWidget(symbolLabel(QStringLiteral("lock.shield.fill"), localized("Eenmalig het wachtwoord van een beheerder is nodig (pkexec)"),
                                     small, palette().color(QPalette::WindowText), true),
                         1);
  approve_ = new QPushButton(localized("Geef toestemming"));
  connect(approve_, &QPushButton::clicked, this, [this] { start(&model_, model_.scheduler(), askForApproval(model_)); });
  approvalRow->addWidget(approve_);
  column->addWidget(helperApproval_);
  helperPreparing_ = symbolLabel(QStringLiteral("lock.shield"), localized("Systeemtoegang wordt automatisch voorbereid"),
                                 small, StandardColours::secondary().resolve());
  column->addWidget(helperPreparing_);

  column->addWidget(symbolLabel(QStringLiteral("lock.shield.fill"),
                                localized("Met Start veilige scan wordt de schijf automatisch gecontroleerd, tijdelijk "
                                          "ontkoppeld en uitsluitend read-only gelezen. De bron wordt nooit gewijzigd."),
                                small, StandardColours::secondary().resolve(), true));
  warning_ = new EngineeringBuildWarning(engineeringBuild);
  column->addWidget(warning_);

  // Divider, heading, refresh button and cards share this container, so refreshScans can hide the
  // whole section with one switch when no job is listed.
  scans_ = new QWidget;
  auto* scans = new QVBoxLayout(scans_);
  scans->setContentsMargins(0, 0, 0, 0);
  scans->setSpacing(10);
  auto* divider = new QFrame;
  divider->setFrameShape(QFrame::HLine);
  divider->setFrameShadow(QFrame::Plain);
  setForeground(*divider, StandardColours::tertiary().resolve());
  scans->addWidget(divider);
  auto* scanHeader = new QHBoxLayout;
  scanHeader->addWidget(plain(localized("Fysieke scanjobs"), ReelkeepFont::ui(13, ReelkeepFont::Weight::semibold)));
  scanHeader->addStretch(1);
  scanRefresh_ = new QPushButton(localized("Vernieuw"));
  connect(scanRefresh_, &QPushButton::clicked, this,
          [this] { start(&model_, model_.scheduler(), refreshPhysicalScanJobs(model_)); });
  scanHeader->addWidget(scanRefresh_);
  scans->addLayout(scanHeader);
  cardsColumn_ = new QVBoxLayout;
  cardsColumn_->setSpacing(10);
  scans->addLayout(cardsColumn_);
  column->addWidget(scans_);

  using P = AppModel::Property;
  // The subscriptions are split so that a scan status change does not rebuild the disk rows, which
  // would replace a row while it is being pressed or holds the focus.
  model_.subscribe({P::physicalDevices, P::isDiscoveringPhysicalDevices, P::physicalDeviceDiscoveryFailed,
                    P::physicalDeviceDiscoveryDetail, P::selectedPhysicalDeviceIdentity, P::physicalDevicePreflight},
                   this, [this] { refreshDevices(); });
  model_.subscribe({P::privilegedHelperState}, this, [this] { refreshHelper(); });
  model_.subscribe({P::physicalScanJobs}, this, [this] { refreshScans(); });
  refreshDevices();
  refreshHelper();
  refreshScans();
}

void PhysicalDeviceSelectionView::refreshDevices() {
  const bool discovering = model_.isDiscoveringPhysicalDevices();
  // Disabling the button while a discovery runs keeps a second one from being started here.
  refresh_->setEnabled(!discovering);
  refresh_->findChild<QProgressBar*>(QStringLiteral("discovery-progress"))->setVisible(discovering);
  if (discovering) {
    refresh_->setMinimumWidth(refresh_->sizeHint().width());
    // The indicator takes the label's place on screen; a screen reader still names the button.
    refresh_->setAccessibleName(localized("Vernieuw"));
    refresh_->setText(QString());
    refresh_->setIcon(QIcon());
  } else {
    // With an empty accessible name the button is announced by its visible text again.
    refresh_->setAccessibleName(QString());
    refresh_->setText(localized("Vernieuw"));
    refresh_->setIcon(reelkeepSymbol(QStringLiteral("arrow.clockwise")));
  }

  const auto& devices = model_.physicalDevices();
  // A failure goes first: with three disks still listed, the failure detail shows and not the
  // prompt to choose. One disk or none needs no prompt, so the line is hidden.
  if (model_.physicalDeviceDiscoveryFailed()) {
    status_->setText(model_.physicalDeviceDiscoveryDetail());
    setForeground(*status_, StandardColours::red().resolve());
    status_->show();
  } else if (devices.size() >= 2) {
    status_->setText(localized("Kies de schijf die je wilt scannen."));
    setForeground(*status_, StandardColours::secondary().resolve());
    status_->show();
  } else {
    status_->hide();
  }
  // During a discovery an empty list does not yet mean that there is no disk, so the message waits
  // until it has ended.
  empty_->setVisible(devices.empty() && !discovering);

  // A handful of disks: the rows are made again, each with its selection. A row may be the one
  // whose click led here, so it goes once the event is over.
  for (PhysicalDeviceRow* row : rows_) {
    rowsColumn_->removeWidget(row);
    // Leaving the layout does not make a widget invisible. Without this the old row would still be
    // drawn beside its replacement until the deferred deletion runs.
    row->hide();
    row->deleteLater();
  }
  rows_.clear();
  // Without a chosen identity no row is marked. The mark compares identity hashes, not positions,
  // so it follows the disk when the list changes order.
  const std::optional<QString>& chosen = model_.selectedPhysicalDeviceIdentity();
  for (const PhysicalDeviceDescriptor& device : devices) {
    const bool selected = chosen && *chosen == QString::fromStdString(device.identitySha256);
    // The action keeps its own copy of the descriptor, so it stays valid when the model replaces
    // its list. No connection is passed, so the detail line has none to take a label from.
    auto* row = new PhysicalDeviceRow(device, selected, std::nullopt,
                                      [this, device] { selectPhysicalDevice(model_, device); });
    rowsColumn_->addWidget(row);
    rows_.push_back(row);
  }

  QLayout* line = preflight_->layout();
  // takeAt hands over ownership of the item but not of its widget, so both are deleted, the widget
  // first because it is reached through the item.
  while (QLayoutItem* item = line->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  const std::optional<PhysicalDevicePreflight>& preflight = model_.physicalDevicePreflight();
  // Without a preflight the container is hidden and the text stays empty, so preflightText()
  // cannot return the label of an earlier disk.
  preflight_->setVisible(preflight.has_value());
  preflightText_.clear();
  if (preflight) {
    const std::string& status = preflight->status;
    preflightText_ = preflightLabel(status);
    // "ready" and "volumes_mounted" are both green and differ in symbol and text. Any other status
    // gets the exclamation mark in orange.
    const bool ready = status == "ready" || status == "volumes_mounted";
    const QString symbol = status == "ready"             ? QStringLiteral("checkmark.shield.fill")
                           : status == "volumes_mounted" ? QStringLiteral("externaldrive.badge.checkmark")
                                                         : QStringLiteral("exclamationmark.shield.fill");
    line->addWidget(symbolLabel(symbol, preflightText_, ReelkeepFont::ui(10.5),
                                (ready ? StandardColours::green() : StandardColours::orange()).resolve()));
  }
}

void PhysicalDeviceSelectionView::refreshHelper() {
  const std::optional<PrivilegedHelperState>& state = model_.privilegedHelperState();
  // Readiness is tested first and wins over a pending approval. A state that is absent, or neither
  // ready nor waiting for approval, counts as preparing, so exactly one line shows.
  if (helperReadyForDiskWork(state))
    helperLine_ = HelperLine::ready;
  else if (state && state->registrationStatus == PrivilegedHelperRegistrationStatus::requiresApproval)
    helperLine_ = HelperLine::approval;
  else
    helperLine_ = HelperLine::preparing;
  helperReady_->setVisible(helperLine_ == HelperLine::ready);
  helperApproval_->setVisible(helperLine_ == HelperLine::approval);
  helperPreparing_->setVisible(helperLine_ == HelperLine::preparing);
}

// Brings the cards in line with the model in three steps: update or make a card per job, drop the
// cards whose job is gone, then lay out again if the order differs. When an id is listed twice,
// its first entry counts.
void PhysicalDeviceSelectionView::refreshScans() {
  std::vector<std::string> order;
  for (const auto& job : model_.physicalScanJobs()) {
    if (std::find(order.begin(), order.end(), job.jobId) != order.end()) continue;  // listed twice
    // One lookup either finds the card or reserves an empty slot; a reserved slot must be filled
    // at once, since the code below dereferences it. A new id also makes the order differ, which
    // is what puts the new card in the column.
    auto [card, made] = cards_.try_emplace(job.jobId, nullptr);
    if (made)
      card->second = new PhysicalScanJobView(model_, job, reveal_, files_);
    else
      card->second->setJob(job);
    order.push_back(job.jobId);
  }
  for (auto it = cards_.begin(); it != cards_.end();) {
    if (std::find(order.begin(), order.end(), it->first) == order.end()) {
      cardsColumn_->removeWidget(it->second);
      it->second->hide();
      it->second->deleteLater();
      // erase returns the next valid iterator, so the loop advances here and in the other branch,
      // but not in its header.
      it = cards_.erase(it);
    } else {
      ++it;
    }
  }
  // An unchanged order leaves the layout alone. For a change from a, b to b, a both cards are
  // taken out first, so that appending them in turn gives the new order; the widgets themselves
  // live on.
  if (order != cardOrder_) {
    for (const std::string& id : order) cardsColumn_->removeWidget(cards_.at(id));
    for (const std::string& id : order) cardsColumn_->addWidget(cards_.at(id));
    cardOrder_ = order;
  }
  scans_->setVisible(!order.empty());
}

std::vector<PhysicalScanJobView*> PhysicalDeviceSelectionView::scanCards() const {
  std::vector<PhysicalScanJobView*> cards;
  // Every id in cardOrder_ has a card once refreshScans has run, so at() finds it.
  for (const std::string& id : cardOrder_) cards.push_back(cards_.at(id));
  return cards;
}

}  // namespace app
