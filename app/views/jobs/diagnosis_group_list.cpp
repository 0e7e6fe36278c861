/*
 * Turns a diagnosis report into compact rows, paints them and reports clicks on their chips. The
 * widget passes groups and choice to the model, the delegate reads what it paints back through the
 * model's roles, and a model reset makes the widget fit its height again. Painting and hit-testing
 * share one buttonRect, so the chip is clicked where it is drawn. A click only travels outwards as
 * `chosen`: the chip changes once the owner calls setGroups with the new choice.
 */
#include "app/views/jobs/diagnosis_group_list.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

#include "app/base/core/byte_count.h"
#include "app/base/core/localization.h"
#include "app/base/design/fonts.h"
#include "app/base/design/style.h"
#include "app/base/design/symbols.h"
#include "app/base/design/theme.h"
#include "app/views/jobs/view_parts.h"

namespace app {

namespace {

// The cap for byte totals before they are formatted: the unsigned total of a group can exceed what
// a signed 64-bit number holds.
constexpr uint64_t kLargestSigned = uint64_t(std::numeric_limits<int64_t>::max());
constexpr int kRowPadding = 10;
constexpr int kItemGap = 14;
constexpr int kNumberWidth = 55;
constexpr int kLineGap = 3;
constexpr int kVisibleRows = 10;

QString text(const std::string& value) { return QString::fromStdString(value); }

QFont numberFont() { return ReelkeepFont::mono(13, ReelkeepFont::Weight::medium); }
QFont titleFont() { return ReelkeepFont::ui(13, ReelkeepFont::Weight::semibold); }
QFont detailFont() { return ReelkeepFont::ui(10.5); }
QFont statusFont() { return ReelkeepFont::ui(13); }

// evidenceOnly leaves the switch for the last return, which also gives any value outside the enum
// a text. statusColour works the same way.
QString statusText(DiagnosisGroupStatus status) {
  switch (status) {
    case DiagnosisGroupStatus::scannerSelection:
      return localized("Scannerselectie");
    case DiagnosisGroupStatus::eligible:
      return localized("Geschikt");
    case DiagnosisGroupStatus::evidenceOnly:
      break;
  }
  return localized("Alleen bewijs");
}

QColor statusColour(DiagnosisGroupStatus status) {
  switch (status) {
    case DiagnosisGroupStatus::scannerSelection:
      return ReelkeepTheme::success().resolve();
    case DiagnosisGroupStatus::eligible:
      return StandardColours::blue().resolve();
    case DiagnosisGroupStatus::evidenceOnly:
      break;
  }
  return StandardColours::secondary().resolve();
}

}  // namespace

DiagnosisGroupListModel::DiagnosisGroupListModel(QObject* parent) : QAbstractListModel(parent) {}

// Builds the new rows and words apart from the shown ones and swaps them in only when something
// differs. Word indexes are handed out in order of first appearance, so an identical report gives
// identical rows and the comparison holds.
void DiagnosisGroupListModel::setGroups(const std::vector<DiagnosisGroup>& groups,
                                        const std::vector<int64_t>& selectedGroupIds) {
  std::vector<QString> words;
  std::unordered_map<std::string, uint32_t> wordIndex;
  // A report repeats a handful of words over tens of thousands of groups: the last two answers
  // are looked at before the table.
  std::pair<const std::string*, uint32_t> recent[2] = {{nullptr, 0}, {nullptr, 0}};
  // Gives the index in `words` of a tier or layout. With tier "a" and layout "b" in the first
  // group, they get 0 and 1. A second group with the same pair finds both in `recent` without
  // hashing, which is why two answers are kept rather than one.
  const auto word = [&](const std::string& value) {
    for (const auto& [seen, index] : recent)
      if (seen != nullptr && *seen == value) return index;
    // The index is the size of `words` before the push, so it is the position the new word then
    // takes.
    const auto [found, added] = wordIndex.try_emplace(value, uint32_t(words.size()));
    if (added) words.push_back(text(value));
    recent[1] = recent[0];
    // Pointing at the key is sound because an unordered_map keeps its elements in place when it
    // rehashes.
    recent[0] = {&found->first, found->second};
    return found->second;
  };
  std::vector<Row> rows;
  rows.reserve(groups.size());
  for (const DiagnosisGroup& group : groups)
    rows.push_back(Row{group.groupId, group.frameCount, group.totalValidatedFrameBytes, word(group.catalogTier),
                       word(group.physicalLayout), group.profile.width, group.profile.height,
                       group.selectionEligible});
  // The words must be compared as well: a report with one word replaced throughout has the same
  // indexes in its rows. The selection is compared as a list, so the same ids in another order
  // count as a change.
  if (rows == rows_ && words == words_ && selectedGroupIds == selectedIds_) return;
  // Everything up to endResetModel belongs to one reset, including the id index, so whoever
  // handles modelReset finds rows and lookup in step. The choice is left as it is; setChosen
  // handles that.
  beginResetModel();
  rows_ = std::move(rows);
  words_ = std::move(words);
  selectedIds_ = selectedGroupIds;
  selected_ = std::set<int64_t>(selectedGroupIds.begin(), selectedGroupIds.end());
  firstRow_.clear();
  firstRow_.reserve(rows_.size());
  for (size_t row = 0; row < rows_.size(); ++row) firstRow_.emplace_back(rows_[row].groupId, int(row));
  // Stable: of a repeated id, its first row comes first and is the one kept.
  std::stable_sort(firstRow_.begin(), firstRow_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // Ids 7, 3, 7 give the pairs (7,0), (3,1), (7,2), sorted (3,1), (7,0), (7,2), and after this
  // step (3,1), (7,0). rowOf relies on this order for its binary search.
  firstRow_.erase(std::unique(firstRow_.begin(), firstRow_.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                  firstRow_.end());
  endResetModel();
}

// The first row with this id, or -1 when there is no id or the report doesn't contain it.
int DiagnosisGroupListModel::rowOf(std::optional<int64_t> groupId) const {
  if (!groupId) return -1;
  const auto found = std::lower_bound(firstRow_.begin(), firstRow_.end(), *groupId,
                                      [](const auto& entry, int64_t id) { return entry.first < id; });
  return found == firstRow_.end() || found->first != *groupId ? -1 : found->second;
}

void DiagnosisGroupListModel::setChosen(std::optional<int64_t> chosen) {
  if (chosen == chosen_) return;
  const std::optional<int64_t> former = chosen_;
  // Stored before the signals go out, because a view that reacts to dataChanged reads the new
  // button state through data().
  chosen_ = chosen;
  // A report may repeat an id: every row of the former and the new id changes.
  for (const std::optional<int64_t>& id : {former, chosen}) {
    // No choice, or an id that isn't in the report, has no row to announce. Otherwise the scan
    // starts at the first match and runs to the end: with ids 7, 3, 7, moving from 7 to 3
    // announces rows 0 and 2, then row 1.
    if (rowOf(id) < 0) continue;
    for (size_t row = size_t(rowOf(id)); row < rows_.size(); ++row) {
      if (rows_[row].groupId != *id) continue;
      const QModelIndex changed = index(int(row));
      // Only these two roles depend on the choice; a new role that does must be added here.
      emit dataChanged(changed, changed, {buttonTextRole, buttonEnabledRole});
    }
  }
}

int DiagnosisGroupListModel::rowCount(const QModelIndex& parent) const {
  // A flat list: rows have no children of their own.
  return parent.isValid() ? 0 : int(rows_.size());
}

QVariant DiagnosisGroupListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || size_t(index.row()) >= rows_.size()) return {};
  const Row& group = rows_[size_t(index.row())];
  // The scanner's selection goes before eligibility. A selected group that isn't eligible
  // therefore shows the selection status but gets no chip, as the chip depends on `eligible`
  // alone.
  const DiagnosisGroupStatus status = selected_.contains(group.groupId) ? DiagnosisGroupStatus::scannerSelection
                                      : group.eligible                  ? DiagnosisGroupStatus::eligible
                                                                        : DiagnosisGroupStatus::evidenceOnly;
  const bool isChosen = chosen_ == group.groupId;
  switch (role) {
    case groupIdRole:
      return QVariant::fromValue<qlonglong>(group.groupId);
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      return localized("#%@", group.groupId) + QLatin1Char(' ') +
             data(index, titleRole).toString() + QLatin1Char(' ') + statusText(status);
    case numberRole:
      return localized("#%@", group.groupId);
    case titleRole:
      return localized("%@ × %@ · %@ frames", group.width, group.height,
                       group.frameCount);
    case detailRole:
      // Tier and layout are indexes into `words_`, so rows and words must be replaced together. A
      // byte total above the signed maximum is shown as that maximum.
      return localized("%@ · %@ · %@", words_[group.tier], words_[group.layout],
                       byteCountText(std::min(group.bytes, kLargestSigned)));
    case statusRole:
      return int(status);
    case statusTextRole:
      return statusText(status);
    case buttonShownRole:
      return group.eligible;
    case buttonTextRole:
      if (!group.eligible) return {};
      return isChosen ? localized("Herstelkeuze") : localized("Kies");
    case buttonEnabledRole:
      // The group that is already chosen keeps its chip, but disabled, so it can't be chosen
      // again.
      return group.eligible && !isChosen;
    case dividerRole:
      // Compares ids, not positions: with ids 7, 3, 7 only the middle row has a divider.
      // rows_.back() exists, as the range check above has ruled out an empty list.
      return group.groupId != rows_.back().groupId;
    default:
      return {};
  }
}

DiagnosisGroupDelegate::DiagnosisGroupDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

int DiagnosisGroupDelegate::rowHeight() {
  return kRowPadding * 2 + QFontMetrics(titleFont()).height() + kLineGap + QFontMetrics(detailFont()).height() + 1;
}

QSize DiagnosisGroupDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return {360, rowHeight()};
}

QRect DiagnosisGroupDelegate::buttonRect(const QRect& row, const QString& label, Qt::LayoutDirection direction) {
  const ButtonMetrics metrics = buttonMetrics(ControlSize::regular);
  QFont font = ReelkeepFont::ui(metrics.fontSize, ReelkeepFont::Weight::medium);
  const QFontMetrics fontMetrics(font);
  const int width = fontMetrics.horizontalAdvance(label) + 2 * metrics.horizontal;
  // Never taller than the row without its padding, whatever the font's height.
  const int height = std::min(fontMetrics.height() + 2 * metrics.vertical, row.height() - 2 * kRowPadding);
  // Centred over the row without its divider pixel: in a row of 53 a chip of 24 starts (53 - 1 -
  // 24) / 2 = 14 below the top.
  const int top = row.top() + (row.height() - 1 - height) / 2;
  // QRect::right() is the last pixel inside, hence the + 1: a row from 0 to 399 and a chip of 60
  // give x = 340.
  const int x = direction == Qt::RightToLeft ? row.left() : row.right() + 1 - width;
  return QRect(x, top, width, height);
}

// Works inwards from the trailing edge: chip, then status, with `trailing` adding up the width
// used. The number has a fixed column at the leading edge, and title and detail share what is left
// between them.
void DiagnosisGroupDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const QRect row = option.rect;
  const bool rightToLeft = option.direction == Qt::RightToLeft;
  // Turns an offset from the leading edge into a position, mirrored for right to left; just x and
  // width count, the height is 0. In a row from 0 to 399, offset 69 and width 100 give x = 69, or
  // 400 - 69 - 100 = 231 when mirrored.
  const auto side = [&](int left, int width) {
    return rightToLeft ? QRect(row.right() + 1 - left - width, 0, width, 0) : QRect(row.left() + left, 0, width, 0);
  };
  const Qt::Alignment lead = (rightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
  const QColor ink = option.palette.color(QPalette::WindowText);
  const QColor secondary = StandardColours::secondary().resolve();

  // The chip at the trailing end, then the status before it.
  int trailing = 0;
  if (index.data(DiagnosisGroupListModel::buttonShownRole).toBool()) {
    const QString label = index.data(DiagnosisGroupListModel::buttonTextRole).toString();
    const QRect chip = buttonRect(row, label, option.direction);
    ButtonState state;
    state.kind = ButtonKind::chip;
    state.enabled = index.data(DiagnosisGroupListModel::buttonEnabledRole).toBool();
    state.pressed = pressed_ == index;
    const ButtonLook look = buttonLook(state);
    painter->setOpacity(look.opacity);
    QPainterPath path;
    const int corner = buttonMetrics(ControlSize::regular).corner;
    // Inset by half a pixel so that the border, one pixel wide, falls within whole pixels instead
    // of across two.
    path.addRoundedRect(QRectF(chip).adjusted(0.5, 0.5, -0.5, -0.5), corner, corner);
    if (look.fill.alpha() > 0) painter->fillPath(path, look.fill);
    if (look.border.alpha() > 0) {
      painter->setPen(QPen(look.border, 1));
      painter->drawPath(path);
    }
    painter->setFont(look.font);
    painter->setPen(look.text);
    painter->drawText(chip, Qt::AlignCenter, label);
    // Back to full opacity, or the look of the chip would also fade the status and texts drawn
    // after it.
    painter->setOpacity(1.0);
    // Without a chip `trailing` stays 0 and the status moves up to the edge.
    trailing = chip.width() + kItemGap;
  }
  const auto status = DiagnosisGroupStatus(index.data(DiagnosisGroupListModel::statusRole).toInt());
  const QString statusLabel = index.data(DiagnosisGroupListModel::statusTextRole).toString();
  const QFont status13 = statusFont();
  const QFontMetrics statusMetrics(status13);
  const bool withSymbol = status == DiagnosisGroupStatus::scannerSelection;
  const int symbolSize = withSymbol ? 15 : 0;
  const int statusWidth = statusMetrics.horizontalAdvance(statusLabel) + (withSymbol ? symbolSize + 5 : 0);
  const QColor colour = statusColour(status);
  {
    const int left = row.width() - trailing - statusWidth;
    const QRect area = side(left, statusWidth);
    int x = area.left();
    const int middle = row.top() + row.height() / 2;
    if (withSymbol) {
      // The symbol leads the text in both directions. Mirrored, it takes the right end of the area
      // and the text keeps x at the left; otherwise x moves past the symbol and its gap of 5.
      const int symbolX = rightToLeft ? area.right() + 1 - symbolSize : x;
      painter->drawPixmap(QRect(symbolX, middle - symbolSize / 2, symbolSize, symbolSize),
                          tintedIcon(reelkeepSymbol(QStringLiteral("checkmark.circle.fill")), symbolSize, colour,
                                     painter->device()->devicePixelRatioF()));
      if (!rightToLeft) x += symbolSize + 5;
    }
    painter->setFont(status13);
    painter->setPen(colour);
    painter->drawText(QRect(x, row.top(), statusWidth - (withSymbol ? symbolSize + 5 : 0), row.height()), lead,
                      statusLabel);
    trailing += statusWidth + kItemGap;
  }

  // The number in its 55 points, then the two lines in what remains.
  const QFont number = numberFont();
  painter->setFont(number);
  painter->setPen(ink);
  const QRect numberArea = side(0, kNumberWidth);
  painter->drawText(QRect(numberArea.left(), row.top(), kNumberWidth, row.height()), lead,
                    QFontMetrics(number).elidedText(index.data(DiagnosisGroupListModel::numberRole).toString(),
                                                    Qt::ElideRight, kNumberWidth));
  // With a row of 400, a chip of 60 and a status of 100, `trailing` is 74 + 114 = 188 and 400 - 55
  // - 14 - 188 = 143 remains. In a narrow row the result could fall below zero, so it stops at 0.
  const int textWidth = std::max(0, row.width() - kNumberWidth - kItemGap - trailing);
  const QRect textArea = side(kNumberWidth + kItemGap, textWidth);
  const QFont title = titleFont();
  const QFont detail = detailFont();
  const int titleHeight = QFontMetrics(title).height();
  painter->setFont(title);
  painter->drawText(QRect(textArea.left(), row.top() + kRowPadding, textWidth, titleHeight), lead,
                    QFontMetrics(title).elidedText(index.data(DiagnosisGroupListModel::titleRole).toString(),
                                                   Qt::ElideRight, textWidth));
  painter->setFont(detail);
  painter->setPen(secondary);
  painter->drawText(QRect(textArea.left(), row.top() + kRowPadding + titleHeight + kLineGap, textWidth,
                          QFontMetrics(detail).height()),
                    lead,
                    QFontMetrics(detail).elidedText(index.data(DiagnosisGroupListModel::detailRole).toString(),
                                                    Qt::ElideRight, textWidth));
  // Drawn in the bottom pixel that rowHeight adds for it.
  if (index.data(DiagnosisGroupListModel::dividerRole).toBool())
    painter->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), StandardColours::tertiary().resolve());
  painter->restore();
}

// A click takes a press and a release on the chip of the same row. The press is remembered in
// `pressed_`, which paint also uses for the pressed look; a release on another row or beside the
// chip drops it without a choice.
bool DiagnosisGroupDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) {
  if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  // The enabled role is false for groups without a chip and for the chosen one, so neither can
  // emit `chosen`.
  const bool onChip =
      index.data(DiagnosisGroupListModel::buttonEnabledRole).toBool() &&
      buttonRect(option.rect, index.data(DiagnosisGroupListModel::buttonTextRole).toString(), option.direction)
          .contains(mouse->position().toPoint());
  if (event->type() == QEvent::MouseButtonPress) {
    // A press beside the chip or with another button also clears an earlier press. The index is
    // persistent, so it becomes invalid when the model resets between press and release.
    pressed_ = mouse->button() == Qt::LeftButton && onChip ? QPersistentModelIndex(index) : QPersistentModelIndex();
    return pressed_.isValid();
  }
  const bool wasPressed = pressed_.isValid() && pressed_ == index;
  // Cleared before the signal, so a slot that repaints or resets the list no longer finds a
  // pressed chip.
  pressed_ = QPersistentModelIndex();
  if (!wasPressed || !onChip) return false;
  emit chosen(index.data(DiagnosisGroupListModel::groupIdRole).toLongLong());
  return true;
}

DiagnosisGroupList::DiagnosisGroupList(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("diagnosis-group-list"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 3, 0, 0);
  column->setSpacing(0);
  // Model and delegate get this widget as parent because the view doesn't take ownership of
  // either.
  model_ = new DiagnosisGroupListModel(this);
  delegate_ = new DiagnosisGroupDelegate(this);
  view_ = new QListView;
  view_->setObjectName(QStringLiteral("diagnosis-groups"));
  view_->setModel(model_);
  view_->setItemDelegate(delegate_);
  // Lets the view use one size for all rows instead of asking for each; this holds because
  // sizeHint ignores the index.
  view_->setUniformItemSizes(true);
  // Tens of thousands of rows are laid out a batch per turn of the event loop, not all at once.
  view_->setLayoutMode(QListView::Batched);
  // At this size 50'000 rows take 25 batches.
  view_->setBatchSize(2'000);
  // Neither selection nor focus: a group is chosen through its chip alone.
  view_->setSelectionMode(QAbstractItemView::NoSelection);
  view_->setFocusPolicy(Qt::NoFocus);
  view_->setFrameShape(QFrame::NoFrame);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  view_->setMouseTracking(true);
  view_->viewport()->setAutoFillBackground(false);
  column->addWidget(view_);

  // The empty placeholder: the film symbol over the title, centred.
  placeholder_ = new QWidget;
  placeholder_->setObjectName(QStringLiteral("diagnosis-groups-empty"));
  auto* empty = new QVBoxLayout(placeholder_);
  empty->setContentsMargins(0, 18, 0, 18);
  empty->setSpacing(8);
  const QColor secondary = StandardColours::secondary().resolve();
  empty->addWidget(iconLabel(reelkeepSymbol(QStringLiteral("film.stack")), 34, secondary, 40), 0, Qt::AlignHCenter);
  auto* title = new QLabel(localized("Geen groepen gevonden"));
  title->setTextFormat(Qt::PlainText);
  title->setFont(ReelkeepFont::ui(17, ReelkeepFont::Weight::semibold));
  empty->addWidget(title, 0, Qt::AlignHCenter);
  placeholder_->setAccessibleName(title->text());
  column->addWidget(placeholder_);

  // Passed on as it is; the model isn't told of the choice here.
  connect(delegate_, &DiagnosisGroupDelegate::chosen, this, &DiagnosisGroupList::chosen);
  connect(model_, &QAbstractItemModel::modelReset, this, &DiagnosisGroupList::fitHeight);
  // No reset has happened yet, so this call puts the empty list in its placeholder state.
  fitHeight();
}

void DiagnosisGroupList::setGroups(const std::vector<DiagnosisGroup>& groups,
                                   const std::vector<int64_t>& selectedGroupIds, std::optional<int64_t> chosen) {
  // The groups go first, so that setChosen looks up its rows in the new report. When the report is
  // unchanged, only the rows touched by the choice are announced.
  model_->setGroups(groups, selectedGroupIds);
  model_->setChosen(chosen);
}

// Meant for rows with a chip: elsewhere the label is empty and the rectangle is only as wide as
// the button's padding.
QRect DiagnosisGroupList::buttonRect(int row) const {
  const QModelIndex index = model_->index(row);
  return DiagnosisGroupDelegate::buttonRect(view_->visualRect(index),
                                            index.data(DiagnosisGroupListModel::buttonTextRole).toString(),
                                            view_->layoutDirection());
}

void DiagnosisGroupList::fitHeight() {
  const int rows = model_->rowCount();
  const bool empty = rows == 0;
  // isHidden tells whether the widget itself was hidden, while isVisible would also be false as
  // long as the window isn't shown. The check avoids setting a state that already holds.
  if (view_->isHidden() != empty) view_->setHidden(empty);
  if (placeholder_->isHidden() == empty) placeholder_->setHidden(!empty);
  // Between one row and ten: 0 rows count as 1, 4 as 4 and 25 as 10, so at 53 a row the last is
  // 530 high and the view scrolls.
  view_->setFixedHeight(DiagnosisGroupDelegate::rowHeight() * std::min(std::max(rows, 1), kVisibleRows) +
                        2 * view_->frameWidth());
}

}  // namespace app
