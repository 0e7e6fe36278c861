/*
 * Builds the card of copied-back findings: a header, a warning line and one collapsible section
 * for each category that has files, each with a list that sizes itself to its rows. The shared
 * findings source signals a change of findings or of selection, and the card and its sections then
 * read their counts from it again; button handlers do not touch the labels. Each findings handler
 * ends by running the selection handler, because totals feed the button states and header counts
 * too. The constructors run these handlers once themselves, after their widgets exist, since the
 * handlers dereference them.
 */
#include "app/views/lists/copied_group.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <limits>

#include "app/base/core/byte_count.h"
#include "app/base/design/components.h"
#include "app/base/design/fonts.h"
#include "app/base/design/style.h"
#include "app/base/design/symbols.h"
#include "app/base/design/theme.h"
#include "app/model/app_model.h"
#include "app/views/previews/frame_sample_views.h"
#include "app/views/lists/assistive_rows.h"

namespace app {

namespace {

QFrame* divider(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Plain);
  line->setForegroundRole(QPalette::Mid);
  return line;
}

// Plain text format keeps Qt from guessing that a label's text is markup.
QLabel* secondaryLabel(QWidget* parent, double size) {
  auto* label = new QLabel(parent);
  label->setFont(ReelkeepFont::ui(size));
  label->setTextFormat(Qt::PlainText);
  label->setForegroundRole(QPalette::PlaceholderText);
  return label;
}

}  // namespace

const char* copiedCategorySymbol(CatalogCategory category) {
  switch (category) {
    case CatalogCategory::video: return "film";
    case CatalogCategory::image: return "photo";
    case CatalogCategory::audio: return "waveform";
    case CatalogCategory::document: return "doc.text";
    case CatalogCategory::other: break;
  }
  // Reached for `other` and for a value outside the enumerators, so the result is never null.
  return "questionmark.folder";
}

QString copiedCategoryTitle(CatalogCategory category) {
  switch (category) {
    case CatalogCategory::video: return localized("Video's");
    case CatalogCategory::image: return localized("Foto's");
    case CatalogCategory::audio: return localized("Audio");
    case CatalogCategory::document: return localized("Documenten");
    case CatalogCategory::other: break;
  }
  return localized("Overig");
}

FindingsListView::FindingsListView(FindingsListModel& model, QWidget* parent) : QTreeView(parent), model_(model) {
  setModel(&model);
  setItemDelegate(new FindingRowDelegate(this));
  setRootIsDecorated(false);
  setHeaderHidden(true);
  // Rows may differ in height and may change height later (see `sampleRowsChanged` below), so the
  // view must ask the delegate about each row instead of reusing the height of the first.
  setUniformRowHeights(false);
  // What is chosen lives in the model as check state; a selection of the view's own would be a
  // second, conflicting one.
  setSelectionMode(QAbstractItemView::NoSelection);
  setFocusPolicy(Qt::StrongFocus);
  // By row: the view then measures only the rows in view, where scrolling by pixel would
  // measure every row shown to size its scroll bar.
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::NoFrame);
  setMouseTracking(true);
  viewport()->setAttribute(Qt::WA_Hover, true);
  viewport()->setAutoFillBackground(false);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Both signals have the same member-pointer type, which lets the braced list deduce;
  // `modelReset` has another signature and is connected on its own.
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(&model, signal, this, [this] { refit(); });
  connect(&model, &QAbstractItemModel::modelReset, this, [this] { refit(); });
  // A screen reader's press chooses or leaves the file (or shows more), as the space bar does.
  pressRowsOnAssistiveToggle(*this, [&model](const QModelIndex& index) {
    // The row that shows more is tested first and returns, otherwise the press would go on to set
    // a check state on it.
    if (index.data(FindingsListModel::MoreRowRole).toBool()) {
      model.setData(index, true, FindingsListModel::ShowMoreRole);
      return;
    }
    const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    model.setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
  });
  connect(&model, &FindingsListModel::sampleRowsChanged, this, [this] {
    // The view's own layout is only scheduled here, but `refit` need not wait for it: the height
    // comes straight from the model and the delegate.
    scheduleDelayedItemsLayout();
    refit();
  });
}

QSize FindingsListView::sizeHint() const {
  // Rows are measured until the cap is reached: never more than a few dozen.
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  // The delegate gets the viewport's width and no height, so a row's height may depend on the
  // width. That is why a resize has to measure again.
  option.rect = QRect(0, 0, viewport()->width(), 0);
  int height = 0;
  const int rows = model_.rowCount();
  // The row that crosses the cap is still added and the sum is cut afterwards: with rows of 50
  // pixels, 12 give 600, the 13th gives 650 and ends the loop, and the result is 640. An empty
  // model gives 0.
  for (int row = 0; row < rows && height < maximumHeight; ++row)
    height += itemDelegate()->sizeHint(option, model_.index(row, 0)).height();
  return {QTreeView::sizeHint().width(), std::min(height, maximumHeight) + 2 * frameWidth()};
}

void FindingsListView::resizeEvent(QResizeEvent* event) {
  QTreeView::resizeEvent(event);
  // Setting the height can cause another resize event; at an unchanged viewport width it yields
  // the same height, so the sequence settles.
  refit();
}

void FindingsListView::wheelEvent(QWheelEvent* event) {
  const QPoint at = event->position().toPoint();
  const QModelIndex index = indexAt(at);
  const QPoint delta = event->angleDelta();
  // A horizontal delta wins; a vertical one counts only with Shift. A turn of (0, -120) gives -120
  // with Shift and 0 without, and 0 leaves the event to the ordinary scrolling below.
  const int step = delta.x() != 0 ? delta.x() : (event->modifiers().testFlag(Qt::ShiftModifier) ? delta.y() : 0);
  if (index.isValid() && step != 0) {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // `visualRect` is in viewport coordinates, like `at`, so the strip's rectangle from the
    // delegate can be tested against the pointer directly.
    option.rect = visualRect(index);
    const FindingRowDelegate::Geometry g = FindingRowDelegate::geometry(option, index);
    if (g.strip.contains(at)) {
      const FrameSampleStrip strip(model_.sampleState(index.row()), model_.rebuilt(index.row()));
      // The part of the picture row that does not fit, and so the largest offset. For instance,
      // pictures 900 wide in a strip of 600 with a padding of 10 leave 900 - 590 = 310; pictures
      // that all fit leave 0.
      const int overflow =
          std::max(0, strip.pictureRowWidth() - (g.strip.width() - FrameSampleStrip::leadingPadding));
      const int now = index.data(FindingsListModel::SampleScrollRole).toInt();
      // Half the delta, with the sign turned: a step of -120 adds 60 to the offset. From 280 with
      // an overflow of 310 that would be 340, so it stops at 310.
      const int moved = std::clamp(now - step / 2, 0, overflow);
      // The event is consumed only when the pictures really move. At either end, or when they all
      // fit, it falls through to the base class.
      if (moved != now) {
        model_.setData(index, moved, FindingsListModel::SampleScrollRole);
        event->accept();
        return;
      }
    }
  }
  QTreeView::wheelEvent(event);
}

// Pins the height to the current size hint. A fixed height does not follow the rows by itself, so
// this must run after anything that alters the row count, a row's height or the width.
void FindingsListView::refit() {
  setFixedHeight(sizeHint().height());
  updateGeometry();
}

CopiedCategory::CopiedCategory(RecoveryFindingsSource& source, CatalogCategory category, QWidget* parent)
    : QWidget(parent),
      source_(source),
      category_(category),
      model_(source, category),
      expanded_(category == CatalogCategory::video) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  auto* label = new QWidget(this);
  setControlSize(*label, ControlSize::small);
  auto* row = new QHBoxLayout(label);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  // The disclosure: an arrow that opens and closes the section, the category's icon and title.
  disclosure_ = new QToolButton(label);
  disclosure_->setAutoRaise(true);
  disclosure_->setAccessibleName(copiedCategoryTitle(category));
  auto* icon = new QLabel(label);
  icon->setPixmap(reelkeepSymbol(QString::fromLatin1(copiedCategorySymbol(category))).pixmap(16, 16));
  icon->setForegroundRole(QPalette::PlaceholderText);
  title_ = new QLabel(copiedCategoryTitle(category), label);
  title_->setFont(ReelkeepFont::ui(13, ReelkeepFont::Weight::semibold));
  count_ = secondaryLabel(label, 10.5);
  chosen_ = secondaryLabel(label, 10.5);
  all_ = new QPushButton(localized("Alles"), label);
  none_ = new QPushButton(localized("Geen"), label);
  row->addWidget(disclosure_);
  row->addWidget(icon);
  row->addWidget(title_);
  row->addWidget(count_);
  row->addStretch(1);
  row->addWidget(chosen_);
  row->addWidget(all_);
  row->addWidget(none_);
  column->addWidget(label);
  list_ = new FindingsListView(model_, this);
  column->addWidget(list_);
  connect(disclosure_, &QToolButton::clicked, this, [this] { setExpanded(!expanded_); });
  // Neither handler updates the chosen count or the enabled states; `selectionChanged` does that
  // when the source reports the change.
  connect(all_, &QPushButton::clicked, this, [this] { model_.selectAll(true); });
  connect(none_, &QPushButton::clicked, this, [this] { model_.selectAll(false); });
  connect(&source_, &RecoveryFindingsSource::findingsChanged, this, &CopiedCategory::findingsChanged);
  connect(&source_, &RecoveryFindingsSource::selectionChanged, this, &CopiedCategory::selectionChanged);
  // Called with the value the field already has, to apply the arrow and the list's visibility.
  // `setExpanded` must therefore not return early on an equal value.
  setExpanded(expanded_);
  findingsChanged();
}

void CopiedCategory::setExpanded(bool expanded) {
  expanded_ = expanded;
  // A closed section's arrow points in the reading direction, so it is mirrored in a right-to-left
  // layout.
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  disclosure_->setArrowType(expanded ? Qt::DownArrow : (rtl ? Qt::LeftArrow : Qt::RightArrow));
  list_->setVisible(expanded);
  // A hidden list may have been measured at an outdated width, so its height is taken again once
  // it is shown.
  if (expanded) list_->refit();
}

void CopiedCategory::findingsChanged() {
  const auto& entries = source_.findings().copied(category_);
  const uint64_t bytes = source_.findings().copiedBytes(category_);
  const QString files =
      localizedCount(static_cast<int64_t>(entries.size()), DOVRIN_TEXT("%@ bestand"), DOVRIN_TEXT("%@ bestanden"));
  count_->setText(files + QStringLiteral(" · ") + byteCountText(bytes));
  // The total takes part in the button states: with 3 of 3 chosen "Alles" is off, and when a
  // fourth file arrives it must come on again although the selection is the same.
  selectionChanged();
}

void CopiedCategory::selectionChanged() {
  const size_t chosen = source_.chosenCopied(category_);
  const size_t total = source_.findings().copied(category_).size();
  chosen_->setVisible(chosen > 0);
  chosen_->setText(localized("%@ gekozen", chosen));
  // "Alles" is on while something is left to choose, "Geen" while something is chosen: 0 of 5
  // enables only the first, 5 of 5 only the second, 2 of 5 both.
  all_->setEnabled(chosen != total);
  none_->setEnabled(chosen > 0);
}

CopiedGroup::CopiedGroup(RecoveryFindingsSource& source, QWidget* parent) : QWidget(parent), source_(source) {
  reelkeepCard(*this, false);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(10);
  header_ = new GroupHeader(localized("Teruggekopieerd zoals ze waren"),
                            localized("Hele bestanden in hun eigen formaat, met hun geluid en mappen. Zonder limiet."), this);
  column->addWidget(header_);
  notice_ = new QWidget(this);
  auto* noticeRow = new QHBoxLayout(notice_);
  noticeRow->setContentsMargins(0, 0, 0, 0);
  noticeRow->setSpacing(6);
  auto* icon = new QLabel(notice_);
  icon->setPixmap(reelkeepSymbol(QStringLiteral("clock.badge.exclamationmark")).pixmap(12, 12));
  noticeText_ = new QLabel(notice_);
  noticeText_->setFont(ReelkeepFont::ui(12));
  noticeText_->setWordWrap(true);
  noticeText_->setTextFormat(Qt::PlainText);
  QPalette warning = noticeText_->palette();
  warning.setColor(QPalette::WindowText, ReelkeepTheme::warning().resolve());
  noticeText_->setPalette(warning);
  noticeRow->addWidget(icon, 0, Qt::AlignTop);
  noticeRow->addWidget(noticeText_, 1);
  column->addWidget(notice_);
  // The sections have a layout of their own, so their positions count from 0 whatever stands above
  // them.
  sectionsLayout_ = new QVBoxLayout;
  sectionsLayout_->setContentsMargins(0, 0, 0, 0);
  sectionsLayout_->setSpacing(10);
  column->addLayout(sectionsLayout_);
  connect(header_, &GroupHeader::all, this, [this] { source_.selectAllCopied(true); });
  connect(header_, &GroupHeader::none, this, [this] { source_.selectAllCopied(false); });
  connect(&source_, &RecoveryFindingsSource::findingsChanged, this, &CopiedGroup::findingsChanged);
  connect(&source_, &RecoveryFindingsSource::selectionChanged, this, &CopiedGroup::selectionChanged);
  source_.model().subscribe({AppModel::Property::simpleCatalogJudgedInPart}, this, [this] { noticeChanged(); });
  findingsChanged();
}

// `isHidden` reports the notice's own state; `isVisible` would also be false whenever the card or
// its window is not on screen.
bool CopiedGroup::noticeShown() const { return !notice_->isHidden(); }

std::vector<CopiedCategory*> CopiedGroup::sections() const {
  std::vector<CopiedCategory*> out;
  for (CopiedCategory* s : sections_)
    if (s != nullptr) out.push_back(s);
  return out;
}

void CopiedGroup::findingsChanged() {
  const RecoveryFindings& found = source_.findings();
  // Kept in a field because `noticeChanged` also runs on a change of the model's flag, without new
  // findings. It must be set before the call below.
  unjudged_ = found.unjudgedVideos();
  // Sections come and go with their categories; one that stays keeps its state.
  int position = 0;
  for (CatalogCategory category : kAllCatalogCategories) {
    // The category's value is the index into both arrays, so the enumerators have to stay within
    // `categoryCount`.
    const size_t k = static_cast<size_t>(category);
    const bool present = !found.copied(category).empty();
    // A new section reads the findings in its own constructor, so it does not depend on receiving
    // the signal now being handled.
    if (present && sections_[k] == nullptr) {
      dividers_[k] = divider(this);
      sections_[k] = new CopiedCategory(source_, category, this);
      sectionsLayout_->insertWidget(position, dividers_[k]);
      sectionsLayout_->insertWidget(position + 1, sections_[k]);
    } else if (!present && sections_[k] != nullptr) {
      // Deleting a widget also takes it out of the layout and drops its connections, so later
      // positions stay right. The pointers are cleared because `sections()` and `section()` hand
      // them out.
      delete sections_[k];
      delete dividers_[k];
      sections_[k] = nullptr;
      dividers_[k] = nullptr;
    }
    // Each present category fills two slots, divider then section. If the first and third are
    // present and the second arrives, it is reached at position 2, takes slots 2 and 3, and the
    // third moves to 4 and 5.
    if (sections_[k] != nullptr) position += 2;
  }
  setVisible(found.copiedCount() > 0);
  noticeChanged();
  selectionChanged();
}

void CopiedGroup::selectionChanged() {
  header_->setCounts(static_cast<int64_t>(source_.chosenCopiedTotal()),
                     static_cast<int64_t>(source_.findings().copiedCount()));
}

void CopiedGroup::noticeChanged() {
  // Either half can change alone: the flag through the model's subscription, the count through new
  // findings. Both paths end here.
  const bool show = source_.model().simpleCatalogJudgedInPart() && unjudged_ > 0;
  notice_->setVisible(show);
  if (!show) return;
  noticeText_->setText(localizedCount(
      static_cast<int64_t>(unjudged_),
      DOVRIN_TEXT("%@ opname kon niet worden beoordeeld in de tijd die de lijst neemt. Ze wordt teruggekopieerd zoals ze is: of ze opent, is niet bekend, en als ze beschadigd is, wordt ze niet herbouwd."),
      DOVRIN_TEXT("%@ opnamen konden niet worden beoordeeld in de tijd die de lijst neemt. Ze worden teruggekopieerd zoals ze zijn: of ze openen, is niet bekend, en een beschadigde ertussen wordt niet herbouwd.")));
}

}  // namespace app
