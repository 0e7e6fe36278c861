/*
 * Turns the names the views use into icons by a search through one constant table. A row with a
 * theme name is looked up first in the desktop's icon theme and then in the resource bundle, while
 * a row without one is painted here. The first theme lookup also sets up the icon search for the
 * whole process, once, so it has to come before the question whether the theme has the icon.
 * bundledSymbol takes the same path without the theme, and setSymbolWhenShown puts the lookup off
 * until a label's show event.
 */
#include "app/base/design/symbols.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QStandardPaths>
#include <array>

#include "app/base/core/resources.h"
#include "app/base/design/fonts.h"
#include "app/base/design/theme.h"

namespace app {

namespace {

// The size must grow with the rows: one too many does not compile, and one too few leaves a last
// row with null names. Several names may share one theme icon, as "lock.shield" and
// "lock.shield.fill" do. A null theme name sends the row to drawn(), which knows just the form
// "<number>.circle".
constexpr std::array<SymbolRow, 75> kSymbols = {{
    {"1.circle", nullptr},
    {"2.circle", nullptr},
    {"3.circle", nullptr},
    {"4.circle", nullptr},
    {"arrow.clockwise", "view-refresh-symbolic"},
    {"arrow.down.app", "software-update-available-symbolic"},
    {"arrow.down.circle", "go-down-symbolic"},
    {"arrow.triangle.2.circlepath", "view-refresh-symbolic"},
    {"battery.25", "battery-caution-symbolic"},
    {"cable.connector.slash", "network-offline-symbolic"},
    {"checkmark", "object-select-symbolic"},
    {"checkmark.circle", "emblem-ok-symbolic"},
    {"checkmark.circle.fill", "emblem-ok-symbolic"},
    {"checkmark.seal.fill", "emblem-default-symbolic"},
    {"checkmark.shield.fill", "security-high-symbolic"},
    {"clock", "document-open-recent-symbolic"},
    {"clock.badge.exclamationmark", "alarm-symbolic"},
    {"exclamationmark.circle.fill", "dialog-error-symbolic"},
    {"exclamationmark.triangle", "dialog-warning-symbolic"},
    {"exclamationmark.triangle.fill", "dialog-warning-symbolic"},
    {"externaldrive", "drive-harddisk-symbolic"},
    {"externaldrive.badge.questionmark", "drive-harddisk-symbolic"},
    {"externaldrive.connected.to.line.below", "drive-removable-media-symbolic"},
    {"externaldrive.fill", "drive-harddisk-symbolic"},
    {"eye.slash", "view-conceal-symbolic"},
    {"film.stack", "video-x-generic-symbolic"},
    {"folder", "folder-symbolic"},
    {"hourglass", "content-loading-symbolic"},
    {"info.circle", "dialog-information-symbolic"},
    {"lock", "changes-prevent-symbolic"},
    {"lock.open", "changes-allow-symbolic"},
    {"lock.shield", "security-high-symbolic"},
    {"lock.shield.fill", "security-high-symbolic"},
    {"magnifyingglass", "system-search-symbolic"},
    {"pause.fill", "media-playback-pause-symbolic"},
    {"photo.badge.exclamationmark", "image-missing-symbolic"},
    {"photo.fill", "image-x-generic-symbolic"},
    {"play.circle.fill", "media-playback-start-symbolic"},
    {"play.fill", "media-playback-start-symbolic"},
    {"play.rectangle", "media-playback-start-symbolic"},
    {"plus.circle.fill", "list-add-symbolic"},
    {"questionmark.circle", "dialog-question-symbolic"},
    {"questionmark.folder", "folder-symbolic"},
    {"stop.circle", "media-playback-stop-symbolic"},
    {"wand.and.stars", "tools-check-spelling-symbolic"},
    {"waveform.badge.checkmark", "audio-x-generic-symbolic"},
    {"xmark", "window-close-symbolic"},
    {"xmark.circle.fill", "window-close-symbolic"},
    {"gearshape", "emblem-system-symbolic"},
    {"doc.on.doc", "edit-copy-symbolic"},
    {"arrow.uturn.backward", "edit-undo-symbolic"},
    {"trash", "user-trash-symbolic"},
    {"circle", "radio-symbolic"},
    {"doc.badge.plus", "document-new-symbolic"},
    {"externaldrive.badge.checkmark", "drive-harddisk-symbolic"},
    {"cable.connector", "drive-removable-media-symbolic"},
    {"checkmark.seal", "emblem-default-symbolic"},
    {"film", "video-x-generic-symbolic"},
    {"speaker.wave.2", "audio-volume-high-symbolic"},
    {"doc.viewfinder", "document-properties-symbolic"},
    {"xmark.circle", "window-close-symbolic"},
    {"list.bullet.rectangle", "view-list-symbolic"},
    {"checkmark.shield", "security-medium-symbolic"},
    {"photo", "image-x-generic-symbolic"},
    {"exclamationmark.circle", "dialog-error-symbolic"},
    {"externaldrive.badge.exclamationmark", "drive-harddisk-symbolic"},
    {"waveform", "audio-x-generic-symbolic"},
    {"doc.text", "text-x-generic-symbolic"},
    {"play.rectangle.fill", "media-playback-start-symbolic"},
    {"exclamationmark.shield.fill", "security-low-symbolic"},
    {"circle.inset.filled", "radio-checked-symbolic"},
    {"xmark.octagon.fill", "process-stop-symbolic"},
    {"chevron.right", "go-next-symbolic"},
    {"eject", "media-eject-symbolic"},
    {"ellipsis.circle", "view-more-horizontal-symbolic"},
}};

// A circle stroked in ink with its number inside.
QIcon numberedCircle(int number) {
  QPixmap pixmap(64, 64);
  // A new pixmap's contents are undefined, so it is cleared before the circle is drawn.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // The colour is fixed in the pixels here, so an icon already handed out keeps it after a change
  // of appearance; a new request paints it in the new ink.
  const QColor ink = ReelkeepTheme::ink().resolve();
  painter.setPen(QPen(ink, 4));
  // The 4-wide pen reaches 2 beyond the outline on both sides, so the circle covers 2 to 62 and
  // stays inside the 64 pixels.
  painter.drawEllipse(QRectF(4, 4, 56, 56));
  QFont font = ReelkeepFont::ui(28, ReelkeepFont::Weight::semibold);
  // The pixel size replaces the 28 points asked for above, so the digits fill the same part of the
  // pixmap at any screen resolution.
  font.setPixelSize(34);
  painter.setFont(font);
  painter.drawText(QRect(0, 0, 64, 64), Qt::AlignCenter, QString::number(number));
  return QIcon(pixmap);
}

}  // namespace

// The span points into static storage and stays valid for the whole run.
std::span<const SymbolRow> symbolTable() { return kSymbols; }

namespace {

// Compares the exact name, case included, from the top, so the first of two equal names would win.
// The result points into the constant table and is null for an unknown name.
const SymbolRow* rowOf(const QString& name) {
  for (const SymbolRow& row : kSymbols) {
    if (name == QLatin1String(row.name)) return &row;
  }
  return nullptr;
}

QIcon drawn(const QString& name) {
  // Compiled once, at the first drawn symbol. "3.circle" captures "3" and is painted with that
  // number; a name of another form gives an empty icon.
  static const QRegularExpression numbered(QStringLiteral("^(\\d+)\\.circle$"));
  const auto match = numbered.match(name);
  return match.hasMatch() ? numberedCircle(match.captured(1).toInt()) : QIcon();
}

// The file is named after the theme icon and not after the views' name: "lock" looks for
// changes-prevent-symbolic with the extension svg. Without that file the icon is empty.
QIcon fromBundle(const SymbolRow& row, const std::filesystem::path& bundle) {
  if (auto file = AppResources::resourceIn(bundle, row.themeName, "svg")) {
    return QIcon(QString::fromStdString(file->string()));
  }
  return {};
}

}  // namespace

QIcon reelkeepSymbol(const QString& name) {
  const SymbolRow* row = rowOf(name);
  if (row == nullptr) return {};
  // Drawn symbols leave here, before the theme is set up or asked.
  if (row->themeName == nullptr) return drawn(name);
  // Where the desktop names no theme of its own (or only the bare hicolor), Adwaita's icons
  // are looked for.
  static const bool themed = [] {
    // Platforms without a desktop theme of their own (the offscreen one) search no shared
    // icon folders: the XDG data folders' "icons" are added.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& folder :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                   QStandardPaths::LocateDirectory)) {
      // Folders are added at the end and without duplicates, so the paths Qt already had are still
      // searched first.
      if (!paths.contains(folder)) paths << folder;
    }
    QIcon::setThemeSearchPaths(paths);
    // A theme the desktop did choose is left alone. The setting holds for the whole process and so
    // also for icons other code takes from the theme.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor")) {
      QIcon::setThemeName(QStringLiteral("Adwaita"));
    }
    return true;
  }();
  (void)themed;
  const QString themeName = QString::fromLatin1(row->themeName);
  // Asked first because fromTheme gives an empty icon for a missing name, which would hide that
  // the bundle has to be tried.
  if (QIcon::hasThemeIcon(themeName)) return QIcon::fromTheme(themeName);
  if (const auto& bundle = AppResources::bundle()) return fromBundle(*row, *bundle);
  return {};
}

QIcon applicationIcon() {
  // Looked up once. A missing file is remembered too, as an empty icon, until the program ends.
  static const QIcon icon = [] {
    const auto file = AppResources::url("AppIcon", "svg");
    return file ? QIcon(QString::fromStdString(file->string())) : QIcon();
  }();
  return icon;
}

QIcon bundledSymbol(const QString& name, const std::filesystem::path& bundle) {
  const SymbolRow* row = rowOf(name);
  if (row == nullptr) return {};
  if (row->themeName == nullptr) return drawn(name);
  return fromBundle(*row, bundle);
}

namespace {

// Sets its label's symbol at the label's first showing, and then goes.
class SymbolOnShow final : public QObject {
 public:
  // The label is the parent, so a label deleted before it was ever shown takes this object with
  // it.
  SymbolOnShow(QLabel& label, QString name, int side) : QObject(&label), name_(std::move(name)), side_(side) {
    label.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      auto* label = static_cast<QLabel*>(watched);
      // Removed at once, since deleteLater waits for the event loop and a second show before then
      // would set the picture again. Deleting directly is not possible while Qt is still inside
      // this object's eventFilter.
      label->removeEventFilter(this);
      label->setPixmap(reelkeepSymbol(name_).pixmap(side_, side_));
      deleteLater();
    }
    // The event goes on to the label, which has to handle its own showing.
    return false;
  }

 private:
  QString name_;
  int side_;
};

}  // namespace

// The label owns the new object, so no pointer is kept. On a label that is already visible the
// picture comes at its next show event.
void setSymbolWhenShown(QLabel& label, const QString& name, int side) { new SymbolOnShow(label, name, side); }

}  // namespace app
