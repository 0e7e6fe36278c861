/*
 * Shows a warning row while the computer runs on battery, and keeps it current by polling while
 * the widget is visible. The constructor builds the row and applies the first state; showing
 * starts one coroutine that asks on a worker, applies the answer through setOnBattery and then
 * sleeps. Hiding or destroying the widget cancels that coroutine.
 */
#include "app/views/search/long_task_power_notice.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QShowEvent>

#include "app/base/core/localization.h"
#include "app/base/design/fonts.h"
#include "app/base/design/symbols.h"
#include "app/base/design/theme.h"

namespace app {

std::shared_ptr<const platform::PowerSource> LongTaskPowerNotice::machinePowerSource() {
  // The process's one source lives until the process ends; the pointer only shares it.
  static const std::shared_ptr<const platform::PowerSource> shared(&platform::linux_power_source(),
                                                                   [](const platform::PowerSource*) {});
  return shared;
}

LongTaskPowerNotice::LongTaskPowerNotice(bool onBattery, QWidget* parent)
    : LongTaskPowerNotice(onBattery, machinePowerSource(), systemScheduler(), parent) {}

LongTaskPowerNotice::LongTaskPowerNotice(bool onBattery, std::shared_ptr<const platform::PowerSource> source,
                                         Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), source_(std::move(source)), scheduler_(scheduler) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  symbol_ = new QLabel(this);
  const int side = QFontMetrics(ReelkeepFont::ui(10.5)).height();
  symbol_->setPixmap(reelkeepSymbol(QStringLiteral("battery.25")).pixmap(side, side));
  label_ = new QLabel(localized("Je computer werkt op de batterij. Sluit de lader aan en houd het deksel open: met het deksel dicht pauzeert het werk tot de computer weer wakker wordt."), this);
  label_->setFont(ReelkeepFont::ui(10.5));
  label_->setWordWrap(true);
  label_->setTextFormat(Qt::PlainText);
  QPalette palette = label_->palette();
  palette.setColor(QPalette::WindowText, ReelkeepTheme::warning().resolve());
  label_->setPalette(palette);
  row->addWidget(symbol_, 0, Qt::AlignTop);
  row->addWidget(label_, 1);
  // Must come after both labels exist, since it sets their visibility.
  setOnBattery(onBattery);
}

LongTaskPowerNotice::~LongTaskPowerNotice() { poll_.cancel(); }

void LongTaskPowerNotice::setOnBattery(bool onBattery) {
  // Only the signal and the layout update depend on a change. Visibility is set on each call,
  // because a first call with false equals the default of onBattery_ and must still hide the
  // labels.
  const bool changed = onBattery != onBattery_;
  onBattery_ = onBattery;
  symbol_->setVisible(onBattery);
  label_->setVisible(onBattery);
  // On mains power nothing is there to be read out either.
  setAccessibleName(onBattery ? label_->text() : QString());
  if (changed) {
    updateGeometry();
    emit onBatteryChanged(onBattery);
  }
}

void LongTaskPowerNotice::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A second show event without a hide between them must not start a second loop.
  if (!polling()) poll_ = start(this, scheduler_, poll());
}

void LongTaskPowerNotice::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  poll_.cancel();
  // An empty handle makes polling() false at once, even while a question is still out on the
  // worker.
  poll_ = {};
}

Task<void> LongTaskPowerNotice::poll() {
  const CancellationToken token = co_await current_token();
  for (;;) {
    if (token.cancelled()) co_return;
    // The copied pointer keeps the source alive on the worker even if the notice is destroyed
    // meanwhile.
    auto ask = [source = source_] { return source->isOnBattery(); };
    const bool onBattery = co_await on_worker(ask, token);
    if (token.cancelled()) co_return;
    setOnBattery(onBattery);
    // The pause starts after the answer: one that takes 5 s puts 35 s between two questions.
    const bool slept = co_await sleep_for(pollInterval);
    if (!slept) co_return;
  }
}

}  // namespace app
