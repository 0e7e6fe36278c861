/*
 * Shows two kinds of message about drives: volumes held read-only, each with a button to release
 * it, and lines of advice about connections. Both widgets subscribe to model properties, build
 * their rows from the model's current state and hide when there is nothing to say. One release
 * runs at a time: `free` marks it and starts a coroutine owned by the model, which reports back
 * through `releaseEnded` if the notice still exists. Advice also depends on the clock, so a
 * ticking coroutine can refresh it between model changes.
 */
#include "app/views/lists/drive_notices.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <filesystem>

#include "app/base/core/localization.h"
#include "app/base/design/fonts.h"
#include "app/base/design/symbols.h"
#include "app/base/design/theme.h"
#include "app/work/disks/source_protection_model.h"
#include "app/work/wizard/wizard.h"

namespace app {

namespace {

// Made on the first call and kept until the program ends, so a reference to it stays valid for any
// widget.
const platform::MountTable& processMounts() {
  static const platform::LinuxMountTable table;
  return table;
}

// A name from the mount table as the interface shows it: control characters (a line break in
// a volume's name) become U+FFFD.
QString shownName(const std::string& name) {
  QString text = QString::fromUtf8(name);
  // Format characters are replaced as well: U+202E, for one, would reverse the direction of the
  // sentence around the name.
  for (QChar& c : text)
    if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) c = QChar(0xFFFD);
  return text;
}

QLabel* symbolLabel(const char* symbol, double size, QWidget* parent) {
  auto* label = new QLabel(parent);
  const int side = QFontMetrics(ReelkeepFont::ui(size)).height();
  label->setPixmap(reelkeepSymbol(QString::fromLatin1(symbol)).pixmap(side, side));
  return label;
}

// Deleting a layout does not delete the widgets it arranges, so nested rows are emptied first.
// `takeAt` hands over the item, hence the `delete`; widgets go through `deleteLater` because one
// of them may be the button whose click is still being handled.
void clearLayout(QLayout& layout) {
  while (QLayoutItem* item = layout.takeAt(0)) {
    if (QLayout* inner = item->layout()) clearLayout(*inner);
    if (QWidget* widget = item->widget()) widget->deleteLater();
    delete item;
  }
}

// The volume, the release function and the view pointer are taken by value, so they live in the
// coroutine across the wait even if the notice is destroyed. The `QPointer` is null by then, and
// the report is skipped.
Task<void> releaseVolume(AppModel& model, QString volume, ReadOnlyDrivesNotice::Release release,
                         QPointer<ReadOnlyDrivesNotice> view) {
  Task<void> freed = release(model, volume);
  co_await std::move(freed);
  if (view) view->releaseEnded();
}

}  // namespace

std::optional<QString> MountedVolumeName::of(const QString& device, const platform::MountTable& mounts) {
  const auto table = mounts.list();
  if (!table) return std::nullopt;
  // Compared as a whole: "sdb1" matches "/dev/sdb1" and not "/dev/sdb10". With several mounts of
  // one device the first in the table gives the name.
  const std::string source = "/dev/" + device.toStdString();
  for (const platform::Mount& mount : *table) {
    if (mount.source != source) continue;
    const std::filesystem::path point(mount.mount_point);
    // "/media/x/CARD" gives "CARD" at once; "/media/x/CARD/" has an empty file name, so its parent
    // gives "CARD"; "/" is empty both times and is shown as it stands.
    std::string last = point.filename().string();
    if (last.empty()) last = point.parent_path().filename().string();  // a trailing "/"
    if (last.empty()) last = mount.mount_point;                        // the root itself
    return shownName(last);
  }
  return std::nullopt;
}

std::optional<QString> MountedVolumeName::of(const QString& device) { return of(device, processMounts()); }

// An empty `release` falls back to `freeReadOnlyVolume`, and null `mounts` to the process's own
// table.
ReadOnlyDrivesNotice::ReadOnlyDrivesNotice(AppModel& model, Release release, const platform::MountTable* mounts,
                                           QWidget* parent)
    : QWidget(parent),
      model_(model),
      release_(release ? std::move(release)
                       : Release([](AppModel& m, QString volume) { return freeReadOnlyVolume(m, std::move(volume)); })),
      mounts_(mounts ? *mounts : processMounts()) {
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(8);
  model_.subscribe({AppModelProperty::readOnlyWindowVolumes}, this, [this] { refresh(); });
  refresh();
}

QStringList ReadOnlyDrivesNotice::sentences() const {
  QStringList out;
  for (const QLabel* label : labels_) out << label->text();
  return out;
}

std::vector<QPushButton*> ReadOnlyDrivesNotice::buttons() const { return buttons_; }

void ReadOnlyDrivesNotice::refresh() {
  auto* stack = static_cast<QVBoxLayout*>(layout());
  clearLayout(*stack);
  // The old widgets are already due for deletion, so pointers to them must not stay where
  // `sentences`, `buttons` or `releaseEnded` would use them.
  labels_.clear();
  buttons_.clear();
  volumes_ = model_.readOnlyWindowVolumes();
  for (const QString& volume : volumes_) {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* symbol = symbolLabel("lock", 12, this);
    // A volume that is not mounted, or a mount table that cannot be read, leaves the device name
    // as the label.
    const QString name = MountedVolumeName::of(volume, mounts_).value_or(shownName(volume.toStdString()));
    auto* text = new QLabel(localized("%@ is aangesloten terwijl Reelkeep zoekt, en daarom alleen-lezen gekoppeld: zo komt er niets op. Wil je daar opslaan wat terugkomt, geef hem dan vrij. Na het zoeken wordt hij vanzelf weer gewoon gekoppeld.", name), this);
    text->setFont(ReelkeepFont::ui(12));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    auto* button = new QPushButton(localized("Vrijgeven om op te slaan"), this);
    // The list can be rebuilt while a release runs; `free` disabled only the buttons of that
    // moment, so new ones have to start disabled.
    button->setEnabled(!freeing_);
    connect(button, &QPushButton::clicked, this, [this, volume] { free(volume); });
    row->addWidget(symbol, 0, Qt::AlignTop);
    row->addWidget(text, 1);
    row->addSpacing(12);
    row->addWidget(button, 0, Qt::AlignTop);
    stack->addLayout(row);
    labels_.push_back(text);
    buttons_.push_back(button);
  }
  // Nothing to say: no room taken.
  setVisible(!volumes_.isEmpty());
}

void ReadOnlyDrivesNotice::free(const QString& volume) {
  if (freeing_) return;
  // Set before the task starts, so a refresh caused by the release already sees it.
  freeing_ = volume;
  for (QPushButton* button : buttons_) button->setEnabled(false);
  // The release is the model's task: it runs to its end even when the notice goes first.
  start(&model_, model_.scheduler(), releaseVolume(model_, volume, release_, QPointer<ReadOnlyDrivesNotice>(this)));
}

// Runs whatever became of the volume: one that is still listed can be tried again. The buttons are
// those of the latest refresh, not necessarily the ones `free` disabled.
void ReadOnlyDrivesNotice::releaseEnded() {
  freeing_.reset();
  for (QPushButton* button : buttons_) button->setEnabled(true);
}

ConnectionAdviceLines::ConnectionAdviceLines(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(6);
  // The wizard's cache of derived values must hear of a change before this view reads.
  (void)simpleScanJob(model_);
  using P = AppModelProperty;
  model_.subscribe({P::physicalDevices, P::selectedPhysicalDeviceIdentity, P::physicalScanJobs,
                    P::selectedPhysicalScanJobId, P::simpleCatalog, P::physicalScanActivity, P::driveConnections,
                    P::sourceDrops},
                   this, [this] { refresh(); });
  // `refresh` returns early when the lines equal the stored ones, as an empty first result does,
  // so it would never hide the widget itself.
  hide();  // until there is advice
  refresh();
}

ConnectionAdviceLines::~ConnectionAdviceLines() { ticks_.cancel(); }

void ConnectionAdviceLines::setTicking(bool on) {
  if (on == ticking()) return;
  if (on) {
    // The tick sleeps before its first refresh, so the lines are brought up to date here.
    refresh();
    ticks_ = start(this, model_.scheduler(), tick());
  } else {
    ticks_.cancel();
    ticks_ = {};
  }
}

Task<void> ConnectionAdviceLines::tick() {
  for (;;) {
    const bool slept = co_await sleep_for(tickInterval);
    // A sleep that did not run its course ends the loop without another refresh.
    if (!slept) co_return;
    refresh();
  }
}

void ConnectionAdviceLines::refresh() {
  // Counts each evaluation, including those that change nothing on screen.
  ++evaluations_;
  QStringList lines;
  for (const ConnectionAdvice& advice : simpleConnectionAdvice(model_, model_.scheduler().wallNow()))
    lines << advice.text();
  // Most of the work is skipped when text and order are unchanged, so a tick does not rebuild the
  // labels or set the accessible name again.
  if (lines == lines_) return;
  lines_ = lines;
  auto* stack = static_cast<QVBoxLayout*>(layout());
  clearLayout(*stack);
  for (const QString& line : lines_) {
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    auto* text = new QLabel(line, this);
    text->setFont(ReelkeepFont::ui(12));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, ReelkeepTheme::warning().resolve());
    text->setPalette(palette);
    row->addWidget(symbolLabel("cable.connector.slash", 12, this), 0, Qt::AlignTop);
    row->addWidget(text, 1);
    stack->addLayout(row);
  }
  // One element for assistive technology: every line in one name.
  setAccessibleName(lines_.join(QLatin1Char('\n')));
  setVisible(!lines_.isEmpty());
}

}  // namespace app
