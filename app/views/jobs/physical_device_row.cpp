/*
 * Draws one disk of the inventory as a single large button, and supplies the one-line label it
 * uses for the disk's details. The constructor lays out the icon, texts, mount state and selection
 * mark from the descriptor and the `selected` flag, and these child widgets let the mouse through
 * so that the row itself is pressed. For a screen reader the row is likewise one button: a factory
 * installed with the first row hands Qt an interface that reports no children and takes its value
 * and selection from the row. A press by mouse, keyboard or accessibility ends in the same clicked
 * signal, which runs the given action.
 */
#include "app/views/jobs/physical_device_row.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QVBoxLayout>
#include <cstdint>
#include <limits>

#include "app/base/core/byte_count.h"
#include "app/base/core/localization.h"
#include "app/base/design/components.h"
#include "app/base/design/wrapping_text.h"
#include "app/base/design/fonts.h"
#include "app/base/design/symbols.h"
#include "app/base/design/theme.h"
#include "app/views/jobs/view_parts.h"

namespace app {

namespace {

// The cap for a disk's size before it is turned into text, keeping it within the signed 64-bit
// range: a size of 2^63 is shown as 2^63 - 1.
constexpr uint64_t kLargestSigned = uint64_t(std::numeric_limits<int64_t>::max());

// These texts are functions and not file-level constants, so localized runs when a row asks for
// them and not before main has started.
QString selectionHint() { return localized("Selecteer deze schijf als bron voor een read-only scan."); }
QString selectedValue() { return localized("Geselecteerd"); }
QString unmountedText() { return localized("Ontkoppeld"); }
QString mountedText() { return localized("Nog gekoppeld"); }

// The disk's symbol on the band, 36 by 36 with corners of 10.
class DiskIcon : public QWidget {
 public:
  // The symbol's colour arrives already resolved and stays as given, while the band behind it is
  // resolved at each paint.
  DiskIcon(const QIcon& icon, const QColor& colour) : icon_(icon), colour_(colour) {
    setObjectName(QStringLiteral("device-icon"));
    setFixedSize(36, 36);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ReelkeepTheme::band().resolve());
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
    // The symbol of 20 in a square of 36 leaves 8 on each side. It is tinted at the widget's own
    // pixel ratio, so it stays sharp on a dense screen.
    const int size = 20;
    painter.drawPixmap(QPoint((width() - size) / 2, (height() - size) / 2),
                       tintedIcon(icon_, size, colour_, devicePixelRatioF()));
  }

 private:
  QIcon icon_;
  QColor colour_;
};

// The row as accessibility reads it: one button whose name, description and value are the row's.
class DeviceRowAccessible : public QAccessibleWidget {
 public:
  explicit DeviceRowAccessible(PhysicalDeviceRow* row) : QAccessibleWidget(row, QAccessible::Button) {}
  QString text(QAccessible::Text kind) const override {
    auto* row = static_cast<PhysicalDeviceRow*>(widget());
    // Only the value needs the row: the base class already reads the name and description that the
    // row's constructor sets.
    if (kind == QAccessible::Value) return row->accessibleValue();
    return QAccessibleWidget::text(kind);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    auto* row = static_cast<PhysicalDeviceRow*>(widget());
    state.selectable = true;
    state.selected = row->selected();
    return state;
  }
  // The labels inside are kept from the reader, because the row's name already joins their texts
  // and they would be read twice. child() must agree with this count and so returns null.
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    // click() takes the same path as a mouse press, so the row's action runs through clicked, and
    // a disabled row does nothing. Another action name is ignored.
    if (name == pressAction()) static_cast<PhysicalDeviceRow*>(widget())->click();
  }
};

// Qt offers objects of many classes to an installed factory, and null tells it to look further.
// The name must match the class with its namespace, so renaming or moving PhysicalDeviceRow means
// changing this string; the cast below relies on the match. Qt's accessibility cache takes over
// the interface returned.
QAccessibleInterface* deviceRowAccessible(const QString& className, QObject* object) {
  if (className == QLatin1String("app::PhysicalDeviceRow") && object != nullptr && object->isWidgetType())
    return new DeviceRowAccessible(static_cast<PhysicalDeviceRow*>(object));
  return nullptr;
}

}  // namespace

// Joins up to three parts in a fixed order. Volumes named A and B on a disk without a known
// connection, with bus protocol USB, give "A, B · USB · " and the size. Volumes without a name are
// passed over, and if none has one the text begins with the connection.
QString physicalDeviceDetail(const PhysicalDeviceDescriptor& device, const std::optional<DriveConnection>& connection) {
  QStringList parts;
  QStringList names;
  for (const PhysicalVolumeDescriptor& volume : device.volumes)
    if (volume.volumeName) names << QString::fromStdString(*volume.volumeName);
  if (!names.isEmpty()) parts << names.join(QStringLiteral(", "));
  parts << (connection ? connection->label() : QString::fromStdString(device.busProtocol));
  parts << byteCountText(std::min(device.sizeBytes, kLargestSigned));
  return parts.join(QStringLiteral(" · "));
}

PhysicalDeviceRow::PhysicalDeviceRow(const PhysicalDeviceDescriptor& device, bool selected,
                                     const std::optional<DriveConnection>& connection, std::function<void()> action,
                                     QWidget* parent)
    : QAbstractButton(parent), device_(device), selected_(selected), detail_(physicalDeviceDetail(device, connection)) {
  // A function-local static runs its initialiser once per process, so the factory is installed
  // with the first row and not again for later ones.
  static const bool installed = [] {
    QAccessible::installFactory(deviceRowAccessible);
    return true;
  }();
  (void)installed;
  setObjectName(QStringLiteral("physical-device-row"));
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(14, 12, 14, 12);
  row->setSpacing(14);

  // A disk that does not report whether it is solid state is treated as one that is not, and gets
  // the outlined symbol.
  const bool solid = device.solidState.value_or(false);
  // The name kept here and the icon made below follow the same test and must be changed together;
  // the selection mark further down has the same pairing.
  diskSymbol_ = solid ? QStringLiteral("externaldrive.fill") : QStringLiteral("externaldrive");
  const QIcon diskIcon = solid ? reelkeepSymbol(QStringLiteral("externaldrive.fill"))
                               : reelkeepSymbol(QStringLiteral("externaldrive"));
  auto* icon = new DiskIcon(diskIcon, (selected ? ReelkeepTheme::ink() : ReelkeepTheme::ink3()).resolve());
  icon->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(icon, 0, Qt::AlignVCenter);

  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  // The inventory's name as it is, never markup; it may be hundreds of characters without a
  // space, and then breaks inside its word rather than widening the list.
  auto* name = new WrappingText(QString::fromStdString(device.mediaName), ReelkeepTheme::ink());
  name->setObjectName(QStringLiteral("device-name"));
  name->setFont(ReelkeepFont::ui(13, ReelkeepFont::Weight::semibold));
  name->setDisplayOnly();
  auto* detail = new OneLineLabel(detail_, ReelkeepTheme::ink3());
  detail->setObjectName(QStringLiteral("device-detail"));
  detail->setAttribute(Qt::WA_TransparentForMouseEvents);
  detail->setFont(ReelkeepFont::mono(11.5));
  texts->addWidget(name);
  texts->addWidget(detail);
  // The stretch of 1 gives the spare width to the texts, while the icon, mount state and mark keep
  // their own.
  row->addLayout(texts, 1);

  // The mount state: its symbol and text in the mono face of 11.5.
  const ThemeColour& mountTheme = device.allVolumesUnmounted ? ReelkeepTheme::success() : ReelkeepTheme::warning();
  const QColor mountColour = mountTheme.resolve();
  auto* mount = new QWidget;
  mount->setObjectName(QStringLiteral("device-mount"));
  mount->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* mountRow = new QHBoxLayout(mount);
  mountRow->setContentsMargins(0, 0, 0, 0);
  mountRow->setSpacing(4);
  const QIcon mountIcon = device.allVolumesUnmounted
                              ? reelkeepSymbol(QStringLiteral("checkmark.circle"))
                              : reelkeepSymbol(QStringLiteral("externaldrive.connected.to.line.below"));
  auto* mountLabel = new ThemedLabel(mountText(), mountTheme);
  mountLabel->setTextFormat(Qt::PlainText);
  mountLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
  mountLabel->setObjectName(QStringLiteral("device-mount-text"));
  mountLabel->setFont(ReelkeepFont::mono(11.5));
  // The symbol's size is read from the label's font, so the font has to be set before this line.
  mountRow->addWidget(iconLabel(mountIcon, int(QFontMetricsF(mountLabel->font()).height()), mountColour));
  mountRow->addWidget(mountLabel);
  row->addWidget(mount, 0, Qt::AlignVCenter);

  markSymbol_ = selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle");
  const QIcon markIcon =
      selected ? reelkeepSymbol(QStringLiteral("checkmark.circle.fill")) : reelkeepSymbol(QStringLiteral("circle"));
  auto* mark = iconLabel(markIcon, 20,
                         selected ? ReelkeepTheme::accent().resolve() : StandardColours::tertiary().resolve());
  mark->setObjectName(QStringLiteral("device-mark"));
  mark->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(mark, 0, Qt::AlignVCenter);

  // The details come from `detail_` and not from their label, whose text may already be cut with
  // an ellipsis. The tooltip uses the full text for the same reason.
  setAccessibleName(QStringList{name->text(), detail_, mountLabel->text()}.join(QStringLiteral(", ")));
  setAccessibleDescription(selectionHint());
  setToolTip(detail_);
  // An empty action is not connected, because calling an empty std::function throws. The row can
  // then still be pressed, without effect.
  if (action) connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

QString PhysicalDeviceRow::mountText() const { return device_.allVolumesUnmounted ? unmountedText() : mountedText(); }

QString PhysicalDeviceRow::accessibleValue() const { return selected_ ? selectedValue() : QString(); }

// Both sizes come from the layout and rely on the constructor having set one.
QSize PhysicalDeviceRow::sizeHint() const { return layout()->sizeHint(); }
QSize PhysicalDeviceRow::minimumSizeHint() const { return layout()->minimumSize(); }

void PhysicalDeviceRow::paintEvent(QPaintEvent*) {
  // The plain style: nothing behind the row but the focus ring while it has the keyboard.
  if (!hasFocus()) return;
  QPainter painter(this);
  QStyleOptionFocusRect option;
  // Takes over the row's rectangle, palette, state and direction, which the style needs to draw
  // the ring in the right place and look.
  option.initFrom(this);
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

OneLineLabel::OneLineLabel(const QString& text, const ThemeColour& colour, QWidget* parent)
    : ThemedLabel(QString(), colour, parent), full_(text) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  // Ignored lets the layout give the label any width, whatever the length of its text, so long
  // details are cut and do not widen the row.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  alignToLeadingEdge();
  // The width is not yet the one the layout will give, so this first cut is provisional;
  // resizeEvent makes it again.
  cut();
}

void OneLineLabel::alignToLeadingEdge() {
  // A label aligns by its text's own direction: Latin figures in a right-to-left row would stand
  // on the left, away from the name above them.
  setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter |
               (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
}

// Measured from the full text, so the hint does not shrink to what cut() last left in the label.
QSize OneLineLabel::sizeHint() const {
  const QFontMetrics metrics(font());
  return {metrics.horizontalAdvance(full_), metrics.height()};
}

QSize OneLineLabel::minimumSizeHint() const { return {0, QFontMetrics(font()).height()}; }

void OneLineLabel::resizeEvent(QResizeEvent* event) {
  ThemedLabel::resizeEvent(event);
  // Setting the text asks for a new layout, but both size hints depend on the full text and the
  // font alone, so cutting does not set off a chain of resizes.
  cut();
}

void OneLineLabel::changeEvent(QEvent* event) {
  ThemedLabel::changeEvent(event);
  // The same width holds a different number of characters in another font. A change of direction
  // only moves the text to the other side, so it needs no new cut.
  if (event->type() == QEvent::FontChange) cut();
  if (event->type() == QEvent::LayoutDirectionChange) alignToLeadingEdge();
}

void OneLineLabel::cut() {
  // Each cut starts from the full text, so a label made wider gets its lost characters back. Line
  // breaks become spaces one for one, since a break would start a second line even with wrapping
  // off; a CR and LF pair leaves two spaces.
  QString oneLine = full_;
  oneLine.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
  setText(QFontMetrics(font()).elidedText(oneLine, Qt::ElideRight, qMax(0, width())));
}

}  // namespace app
