/*
 * Presents one list of findings as a Qt item model and paints its rows with a delegate instead of
 * row widgets. The model reads its entries from the source when asked and keeps, by row number,
 * what it made for the rows a view has requested: texts, tick, sample key and scroll position. A
 * findings change drops all of that, while selection and frame sample changes are announced on the
 * rows already made. The delegate measures rows without making texts, and paints and hit-tests
 * from one shared geometry. Clicks and keys return through setData, which hands ticks to the
 * source, so a kept tick changes in selectionChanged.
 */
#include "app/views/lists/finding_rows.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimeZone>

#include "app/base/design/fonts.h"
#include "app/base/design/style.h"
#include "app/base/design/theme.h"
#include "app/model/app_model.h"
#include "app/work/previews/frame_sample_flow.h"
#include "app/views/previews/frame_sample_views.h"

namespace app {

namespace {

// Pixel sizes shared by measuring, painting and hit-testing: the side of the tick box, the gap
// between the parts of a row, and the space above and below an entry's texts and the "Toon meer"
// button.
constexpr int kBox = 16;
constexpr int kSpacing = 12;
constexpr int kLinePadding = 7;
constexpr int kMorePadding = 8;

QFont titleFont() { return ReelkeepFont::ui(13); }
QFont detailsFont() { return ReelkeepFont::ui(10.5); }

// Turns a rectangle laid out left to right into its place in the view's direction, by flipping it
// inside the row. In a row 400 wide starting at 0, a box 16 wide at 0 moves to 384 when the
// direction is right to left, and stays put otherwise.
QRect mirrored(const QStyleOptionViewItem& option, const QRect& rect) {
  return QStyle::visualRect(option.direction, option.rect, rect);
}

QString remainderText(size_t remainder) {
  return localized("Nog %@. Met “Alles” kies je deze ook.", remainder);
}

}  // namespace

// The time zone is looked up here once and used for the details of all rows. The timer is only
// configured; it starts when a made row is found to be loading.
FindingsListModel::FindingsListModel(RecoveryFindingsSource& source, std::optional<CatalogCategory> category,
                                     QObject* parent)
    : QAbstractListModel(parent), source_(source), category_(category), zone_(QTimeZone::systemTimeZone()) {
  connect(&source_, &RecoveryFindingsSource::findingsChanged, this, &FindingsListModel::findingsChanged);
  connect(&source_, &RecoveryFindingsSource::selectionChanged, this, &FindingsListModel::selectionChanged);
  source_.model().subscribe({AppModel::Property::simpleFrameSamples}, this, [this] { samplesChanged(); });
  busyTimer_.setInterval(FrameSampleButton::busyInterval);
  connect(&busyTimer_, &QTimer::timeout, this, [this] { busyStep(); });
}

// Returns a reference into the source's findings, so it must not be held across a findings change.
// Without a category the list is the rebuilt recordings.
const std::vector<FindingEntry>& FindingsListModel::entries() const {
  return category_ ? source_.findings().copied(*category_) : source_.findings().rebuilt();
}

size_t FindingsListModel::shownEntries() const { return std::min(displayLimit_, entries().size()); }

// The list is flat, so a valid parent has no children. The extra row exists only while entries
// remain hidden: 250 entries with a limit of 100 give 101 rows, and with a limit of 300 they give
// 250.
int FindingsListModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  const size_t shown = shownEntries();
  return static_cast<int>(shown + (shown < entries().size() ? 1 : 0));
}

size_t FindingsListModel::madeRows() const {
  size_t n = 0;
  for (const auto& m : made_) n += m != nullptr;
  return n;
}

// With 250 entries and a limit of 100, one page inserts rows 100 to 199, moves the more row to 200
// and refreshes its remainder from 150 to 50. The next page inserts 200 to 249 and takes the more
// row away. The limit then stands at 300, above the number of entries, which is why shownEntries
// takes the smaller of the two.
void FindingsListModel::showMore(size_t pages) {
  const size_t before = shownEntries();
  const size_t total = entries().size();
  if (before >= total || pages == 0) return;
  // Caps the pages at just enough to cover the list, so that a huge request cannot overflow the
  // multiplication. For 250 entries the cap is 3 pages, a step of 300.
  const size_t step = pages > (total / pageSize + 1) ? (total / pageSize + 1) * pageSize : pages * pageSize;
  const size_t after = std::min(total, displayLimit_ + step);
  // The more row stays last: the new rows go in before it, and it leaves when none remain.
  beginInsertRows({}, static_cast<int>(before), static_cast<int>(after) - 1);
  displayLimit_ += step;
  endInsertRows();
  const int moreRow = static_cast<int>(after);
  if (after >= total) {
    beginRemoveRows({}, moreRow, moreRow);
    endRemoveRows();
  } else {
    emit dataChanged(index(moreRow), index(moreRow), {RemainderRole});
  }
}

// Emits nothing itself: the rows repaint when the source reports selectionChanged.
void FindingsListModel::selectAll(bool selected) {
  source_.selectListed(category_, selected);
}

// The selection sets hold int ids. An id outside that range counts as not ticked, because
// narrowing it could make it match another finding's id. Files and carved findings have separate
// sets, so the kind must be checked before the id.
bool FindingsListModel::ticked(const FindingEntry& entry) const {
  if (entry.id < std::numeric_limits<int>::min() || entry.id > std::numeric_limits<int>::max()) return false;
  const auto& set = entry.kind == FindingEntry::Kind::file ? source_.model().simpleSelectedFileIds()
                                                          : source_.model().simpleSelectedCarveIds();
  return set.contains(static_cast<int>(entry.id));
}

// Makes a row's texts on first request and returns the kept copy afterwards. The vector grows to
// the highest row asked for, leaving empty slots for rows skipped over. Growing it moves the
// pointers but not what they point to, so a returned reference lasts until findingsChanged clears
// the slots. The caller must pass an entry row, not the more row.
const FindingsListModel::Made& FindingsListModel::made(int row) const {
  if (made_.size() <= static_cast<size_t>(row)) made_.resize(static_cast<size_t>(row) + 1);
  auto& slot = made_[static_cast<size_t>(row)];
  if (!slot) {
    const FindingEntry& entry = entries()[static_cast<size_t>(row)];
    const FindingRecords records = source_.records();
    slot = std::make_unique<Made>();
    slot->title = findingTitle(entry, records);
    slot->details = findingDetails(entry, records, zone_);
    slot->pill = findingPill(entry, records);
    // Must be set before the busy check below, since sampleState finds the slot already filled and
    // takes the key from it.
    slot->sampleKey = simpleFrameSampleKey(source_.model(), entry, records);
    slot->ticked = ticked(entry);
    // A row made while its frames load (scrolled into view) turns its indicator too.
    if (slot->sampleKey && !busyTimer_.isActive() && FrameSampleButton(sampleState(row), {}).busy())
      busyTimer_.start();
  }
  return *slot;
}

// Takes the kept key of a made row and otherwise works the key out without filling the slot, so
// that measuring a row does not cost its texts. With no frame samples at all it returns before
// working out a key.
const FrameSamples::State* FindingsListModel::sampleState(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= shownEntries()) return nullptr;
  const auto& states = source_.model().simpleFrameSamples();
  if (states.empty()) return nullptr;
  const size_t at = static_cast<size_t>(row);
  std::optional<FrameSamples::Key> key;
  if (at < made_.size() && made_[at])
    key = made_[at]->sampleKey;
  else
    key = simpleFrameSampleKey(source_.model(), entries()[at], source_.records());
  if (!key) return nullptr;
  const auto found = states.find(*key);
  return found == states.end() ? nullptr : &found->second;
}

bool FindingsListModel::rebuilt(int row) const {
  return row >= 0 && static_cast<size_t>(row) < shownEntries() && entries()[static_cast<size_t>(row)].rebuilt;
}

void FindingsListModel::showSamples(int row) {
  if (row < 0 || static_cast<size_t>(row) >= shownEntries()) return;
  const Made& m = made(row);
  if (m.sampleKey) simpleShowFrameSamples(source_.model(), *m.sampleKey);
}

// The more row is answered first, because it has no entry behind it and must not reach made() or
// the entries lookup.
QVariant FindingsListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const int row = index.row();
  const bool more = static_cast<size_t>(row) >= shownEntries();
  if (role == MoreRowRole) return more;
  if (more) {
    switch (role) {
      case Qt::DisplayRole:
      case Qt::AccessibleTextRole: return localized("Toon meer");
      // Cannot wrap below zero: the more row exists only while the limit is smaller than the
      // number of entries.
      case RemainderRole: return remainderText(entries().size() - displayLimit_);
      default: return {};
    }
  }
  // These roles are answered before made() is called, so asking for them does not make the row's
  // texts.
  switch (role) {
    case RebuiltRole: return entries()[static_cast<size_t>(row)].rebuilt;
    case EntryKeyRole: return entries()[static_cast<size_t>(row)].key();
    case BusyTickRole: return busyTick_;
    default: break;
  }
  const Made& m = made(row);
  switch (role) {
    case Qt::DisplayRole: return m.title;
    case DetailsRole: return m.details;
    case Qt::CheckStateRole: return m.ticked ? Qt::Checked : Qt::Unchecked;
    case PillTextRole: return m.pill.text;
    case PillToneRole: return static_cast<int>(m.pill.tone);
    case HasSampleKeyRole: return m.sampleKey.has_value();
    case SampleScrollRole: return m.scroll;
    case Qt::AccessibleTextRole: return localized("Selecteer bestand %@", m.title);
    case Qt::AccessibleDescriptionRole: return m.details + QStringLiteral(" · ") + m.pill.text;
    default: return {};
  }
}

// Besides the tick, this takes presses as writes: for ShowMoreRole and ShowSamplesRole the value
// is ignored and the role alone is the command. The more row accepts ShowMoreRole and refuses the
// rest.
bool FindingsListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.row() >= rowCount()) return false;
  const int row = index.row();
  const bool more = static_cast<size_t>(row) >= shownEntries();
  if (more) {
    if (role != ShowMoreRole) return false;
    showMore();
    return true;
  }
  // A copy, so that the span given to the source below stays valid even if the list behind
  // entries() changes during the call.
  const FindingEntry entry = entries()[static_cast<size_t>(row)];
  switch (role) {
    case Qt::CheckStateRole: {
      // A bool needs its own test: true converts to 1, which is Qt::PartiallyChecked, while
      // Qt::Checked is 2.
      const bool on = value.toInt() == Qt::Checked || (value.typeId() == QMetaType::Bool && value.toBool());
      source_.select(std::span<const FindingEntry>(&entry, 1), on);
      return true;
    }
    case ShowSamplesRole: showSamples(row); return true;
    case SampleScrollRole: {
      // Called for its effect: it fills the slot, so the pointer on the next line is not null. The
      // position is held at 0 or above but has no upper limit here, and an unchanged one returns
      // false without a repaint.
      made(row);
      Made& m = *made_[static_cast<size_t>(row)];
      const int scroll = std::max(0, value.toInt());
      if (scroll == m.scroll) return false;
      m.scroll = scroll;
      emit dataChanged(index, index, {SampleScrollRole});
      return true;
    }
    default: return false;
  }
}

Qt::ItemFlags FindingsListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Selectable only so that a screen reader's press of the row reaches the view (which keeps no
  // selection: assistive_rows.h).
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (static_cast<size_t>(index.row()) < shownEntries()) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

// The kept rows are indexed by row number, so they would describe the wrong entries once the list
// changes. Their scroll positions go with them, but the display limit stays, so a list that was
// extended remains extended. A running busy timer stops at its next step if no made row is
// loading.
void FindingsListModel::findingsChanged() {
  beginResetModel();
  made_.clear();
  endResetModel();
}

void FindingsListModel::selectionChanged() {
  // Only rows made so far can be on screen; of those, only the ones whose tick moved repaint.
  const auto& list = entries();
  int first = -1;
  // Announces the open run of changed rows, which ends just before `end`, and closes it. If the
  // ticks of rows 3, 4 and 5 moved and row 6 did not, flush(6) sends one dataChanged for 3 to 5.
  // Without an open run it does nothing.
  auto flush = [&](int end) {
    if (first >= 0) emit dataChanged(index(first), index(end - 1), {Qt::CheckStateRole});
    first = -1;
  };
  for (size_t row = 0; row < made_.size() && row < list.size(); ++row) {
    Made* m = made_[row].get();
    const bool now = m != nullptr && ticked(list[row]);
    if (m != nullptr && now != m->ticked) {
      m->ticked = now;
      if (first < 0) first = static_cast<int>(row);
    } else {
      flush(static_cast<int>(row));
    }
  }
  // Closes a run that reaches the last row examined, which the loop has no later row to end.
  flush(static_cast<int>(std::min(made_.size(), list.size())));
}

// Announces the made rows that have a sample key, without comparing old and new states, and names
// no roles because the button, the strip and the row's height may all differ. sampleRowsChanged is
// sent once after them, however many rows there were.
void FindingsListModel::samplesChanged() {
  bool any = false;
  for (size_t row = 0; row < made_.size(); ++row)
    if (made_[row] && made_[row]->sampleKey) {
      any = true;
      emit dataChanged(index(static_cast<int>(row)), index(static_cast<int>(row)));
    }
  if (any) emit sampleRowsChanged();
  followBusyRows();
}

// Looks at made rows only and stops at the first loading one. The timer is started only when idle,
// because QTimer::start on a running timer begins its interval again, and frequent sample changes
// would then keep delaying the next step.
void FindingsListModel::followBusyRows() const {
  for (size_t row = 0; row < made_.size(); ++row)
    if (made_[row] && made_[row]->sampleKey && FrameSampleButton(sampleState(static_cast<int>(row)), {}).busy()) {
      if (!busyTimer_.isActive()) busyTimer_.start();
      return;
    }
  busyTimer_.stop();
}

// Moves one step shared by the loading rows, so their indicators turn together, and repaints just
// those rows. When none is loading any more the timer stops itself.
void FindingsListModel::busyStep() {
  ++busyTick_;
  bool any = false;
  for (size_t row = 0; row < made_.size(); ++row)
    if (made_[row] && made_[row]->sampleKey && FrameSampleButton(sampleState(static_cast<int>(row)), {}).busy()) {
      any = true;
      emit dataChanged(index(static_cast<int>(row)), index(static_cast<int>(row)), {BusyTickRole});
    }
  if (!any) busyTimer_.stop();
}

FindingRowDelegate::FindingRowDelegate(QObject* parent)
    : QStyledItemDelegate(parent), line_(lineHeight()), more_(moreRowHeight()) {}

// With font heights of 17 and 13 this gives 14 + 17 + 2 + 13 = 46. The 2 is the gap between title
// and details, which paint() repeats when it places the details.
int FindingRowDelegate::lineHeight() {
  return kLinePadding * 2 + QFontMetrics(titleFont()).height() + 2 + QFontMetrics(detailsFont()).height();
}

namespace {
QSize moreButtonSize() {
  const ButtonMetrics metrics = buttonMetrics(ControlSize::small);
  const QFontMetrics fm(ReelkeepFont::ui(metrics.fontSize));
  return {fm.horizontalAdvance(localized("Toon meer")) + 2 * metrics.horizontal, fm.height() + 2 * metrics.vertical};
}
}  // namespace

int FindingRowDelegate::moreRowHeight() { return kMorePadding * 2 + moreButtonSize().height(); }

namespace {
// Gives null when the index belongs to another model class, such as a proxy. Callers then fall
// back to a plain line without sample button or strip.
const FindingsListModel* listModel(const QModelIndex& index) {
  return qobject_cast<const FindingsListModel*>(index.model());
}
}  // namespace

QSize FindingRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // Asked for every row a view scrolls past, so it reads the list model directly, makes no
  // texts and measures a strip only where a row has sample frames.
  const int line = line_;
  const int more = more_;
  int width = option.rect.width();
  const FindingsListModel* model = listModel(index);
  if (model == nullptr) return {width, line};
  if (model->isMoreRow(index.row())) return {width, more};
  const FrameSamples::State* state = model->sampleState(index.row());
  if (state == nullptr) return {width, line};
  // The strip wraps its caption to the row's width: the view's, where the option has none yet.
  if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget)) width = view->viewport()->width();
  // A strip is measured for a width of at least 200, so a very narrow or not yet laid out view
  // does not wrap its caption into an extremely tall row.
  return {width, line + FrameSampleStrip(state, model->rebuilt(index.row())).height(std::max(width, 200))};
}

// Places the parts from both edges inwards and leaves the rest to the texts. In a row 400 wide at
// 0 the box takes 0 to 16 and the texts start at 28. A pill 80 wide, below its limit of (400 - 28)
// / 2 = 186, starts at 320, so without a sample button the texts end at 308 and are 280 wide.
FindingRowDelegate::Geometry FindingRowDelegate::geometry(const QStyleOptionViewItem& option,
                                                          const QModelIndex& index) {
  Geometry g;
  const QRect row = option.rect;
  const int line = lineHeight();
  const int centre = row.top() + line / 2;
  int left = row.left();
  // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the edge that
  // widths are subtracted from.
  int right = row.right() + 1;
  g.box = QRect(left, centre - kBox / 2, kBox, kBox);
  left += kBox + kSpacing;
  const FindingPill pill{index.data(FindingsListModel::PillTextRole).toString(),
                         static_cast<FindingPill::Tone>(index.data(FindingsListModel::PillToneRole).toInt())};
  // The pill keeps at most half of what is left, so the name always shows.
  const QSize pillSize = pill.size();
  const int pillWidth = std::min(pillSize.width(), std::max(0, (right - left) / 2));
  g.pill = QRect(right - pillWidth, centre - pillSize.height() / 2, pillWidth, pillSize.height());
  right = g.pill.left() - kSpacing;
  if (const FindingsListModel* model = listModel(index);
      model != nullptr && index.data(FindingsListModel::HasSampleKeyRole).toBool()) {
    const FrameSampleButton button(model->sampleState(index.row()), {});
    const QSize size = button.size();
    if (!size.isEmpty()) {
      g.sampleButton = QRect(right - size.width(), centre - size.height() / 2, size.width(), size.height());
      right = g.sampleButton.left() - kSpacing;
    }
  }
  g.texts = QRect(left, row.top() + kLinePadding, std::max(0, right - left), line - 2 * kLinePadding);
  // The strip gets whatever height sizeHint added below the line, and is empty for a row of plain
  // height. It spans the full row, so mirroring would not move it.
  g.strip = QRect(row.left(), row.top() + line, row.width(), std::max(0, row.height() - line));
  g.box = mirrored(option, g.box);
  g.pill = mirrored(option, g.pill);
  g.sampleButton = g.sampleButton.isNull() ? QRect() : mirrored(option, g.sampleButton);
  g.texts = mirrored(option, g.texts);
  return g;
}

// Used for both painting and clicks, so the button answers exactly where it is drawn.
QRect FindingRowDelegate::moreButton(const QStyleOptionViewItem& option) {
  const QSize button = moreButtonSize();
  const QRect rect(option.rect.left(), option.rect.top() + kMorePadding, button.width(), button.height());
  return mirrored(option, rect);
}

void FindingRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  painter->save();
  const bool rtl = option.direction == Qt::RightToLeft;
  if (index.data(FindingsListModel::MoreRowRole).toBool()) {
    const QRect button = moreButton(option);
    ButtonState state;
    state.kind = ButtonKind::chip;
    state.size = ControlSize::small;
    state.hovered = option.state.testFlag(QStyle::State_MouseOver);
    const ButtonLook look = buttonLook(state);
    painter->setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    // Half a pixel inwards keeps a one-pixel outline within the button's rectangle and on whole
    // pixels.
    path.addRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter->fillPath(path, look.fill);
    painter->setPen(look.border);
    painter->drawPath(path);
    painter->setFont(look.font);
    painter->setPen(look.text);
    painter->drawText(button, Qt::AlignCenter, index.data(Qt::DisplayRole).toString());
    // The remainder text takes the space beside the button, 10 pixels away; right to left, the
    // button is at the right edge, so the space is cut from that side instead.
    QRect rest = option.rect.adjusted(button.width() + 10, 0, 0, 0);
    if (rtl) rest = option.rect.adjusted(0, 0, -(button.width() + 10), 0);
    painter->setFont(detailsFont());
    painter->setPen(ReelkeepTheme::ink2().resolve());
    const QString remainder = index.data(FindingsListModel::RemainderRole).toString();
    painter->drawText(rest, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft),
                      QFontMetrics(detailsFont()).elidedText(remainder, Qt::ElideRight, rest.width()));
    painter->restore();
    return;
  }
  const Geometry g = geometry(option, index);
  const CheckboxLook look = checkboxLook(index.data(Qt::CheckStateRole).toInt() == Qt::Checked, true);
  painter->setRenderHint(QPainter::Antialiasing, true);
  QPainterPath box;
  // The inset is half the 1.5 pen, so the outline stays inside the 16-pixel box.
  box.addRoundedRect(QRectF(g.box).adjusted(0.75, 0.75, -0.75, -0.75), 4.5, 4.5);
  painter->fillPath(box, look.fill);
  painter->setPen(QPen(look.border, 1.5));
  painter->drawPath(box);
  if (look.tick) {
    painter->setPen(QPen(ReelkeepTheme::accentInk().resolve(), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    // The points are offsets within the 16-pixel box, measured from its left edge in both
    // directions, so the tick moves with a mirrored box but is not itself flipped.
    tick.moveTo(g.box.left() + 4.2, g.box.top() + 8.4);
    tick.lineTo(g.box.left() + 6.9, g.box.top() + 11.0);
    tick.lineTo(g.box.left() + 11.8, g.box.top() + 5.2);
    painter->drawPath(tick);
  }
  // Absolute: the painter of a right-to-left view would turn a plain "right" into the left edge.
  const Qt::Alignment align = Qt::AlignTop | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft);
  const QFontMetrics titleMetrics(titleFont());
  painter->setFont(titleFont());
  painter->setPen(ReelkeepTheme::ink().resolve());
  painter->drawText(g.texts, align,
                    titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, g.texts.width()));
  const QRect detailsRect = g.texts.adjusted(0, titleMetrics.height() + 2, 0, 0);
  painter->setFont(detailsFont());
  painter->setPen(ReelkeepTheme::ink2().resolve());
  painter->drawText(detailsRect, align,
                    QFontMetrics(detailsFont())
                        .elidedText(index.data(FindingsListModel::DetailsRole).toString(), Qt::ElideRight,
                                    detailsRect.width()));
  const FindingPill pill{index.data(FindingsListModel::PillTextRole).toString(),
                         static_cast<FindingPill::Tone>(index.data(FindingsListModel::PillToneRole).toInt())};
  pill.paint(*painter, g.pill, rtl);
  if (const FindingsListModel* model = listModel(index)) {
    const FrameSamples::State* state = model->sampleState(index.row());
    FrameSamplePainting how;
    how.hovered = option.state.testFlag(QStyle::State_MouseOver);
    how.tick = index.data(FindingsListModel::BusyTickRole).toInt();
    if (!g.sampleButton.isNull()) FrameSampleButton(state, {}).paint(*painter, g.sampleButton, how);
    if (g.strip.height() > 0)
      FrameSampleStrip(state, index.data(FindingsListModel::RebuiltRole).toBool())
          .paint(*painter, g.strip, how, index.data(FindingsListModel::SampleScrollRole).toInt());
  }
  painter->restore();
}

// Turns keys and clicks into setData calls and returns false for what it does not handle. Space
// and Select toggle an entry or, on the more row, show more. A mouse click acts on the release of
// the left button.
bool FindingRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
  const bool more = index.data(FindingsListModel::MoreRowRole).toBool();
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Space && key->key() != Qt::Key_Select) return false;
    if (more) return model->setData(index, true, FindingsListModel::ShowMoreRole);
    const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
  }
  if (event->type() != QEvent::MouseButtonRelease) return false;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton) return false;
  const QPoint at = mouse->position().toPoint();
  if (more) {
    if (!moreButton(option).contains(at)) return false;
    return model->setData(index, true, FindingsListModel::ShowMoreRole);
  }
  // Worked out from the same option as in paint(), so the targets match what is drawn, also right
  // to left. The tick's target grows from 16 to 28 pixels square; its 6 extra pixels are half the
  // gap to the texts, so a click on the title does not toggle the row.
  const Geometry g = geometry(option, index);
  // The tick answers on its box and a little around it, as a check box's label would.
  if (g.box.adjusted(-6, -6, 6, 6).contains(at)) {
    const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
  }
  if (!g.sampleButton.isNull() && g.sampleButton.contains(at))
    return model->setData(index, true, FindingsListModel::ShowSamplesRole);
  return false;
}

}  // namespace app
