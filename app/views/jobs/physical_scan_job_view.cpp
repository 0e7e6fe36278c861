/*
 * Draws the card of one scan job, with its progress, found frame groups and extractions. A new
 * status enters through setJob, while choices, extractions and reports come from model
 * subscriptions; both lead to refresh, which passes groups to a self-painted list and extractions
 * to one child card each. A group picked in the list goes to the model and returns as the chosen
 * group through the subscription. Since refresh runs often, much of the code compares before it
 * writes, so that layout, focus, screen reader and a loaded preview are left alone when nothing
 * changed.
 */
#include "app/views/jobs/physical_scan_job_view.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QPaintEvent>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

#include "app/base/core/byte_count.h"
#include "app/base/core/localization.h"
#include "app/base/core/task.h"
#include "app/base/design/components.h"
#include "app/base/design/fonts.h"
#include "app/base/design/style.h"
#include "app/base/design/symbols.h"
#include "app/base/design/theme.h"
#include "app/views/jobs/view_parts.h"
#include "app/work/jobs/physical_extractions.h"
#include "app/work/jobs/physical_restore.h"
#include "app/work/jobs/physical_scans.h"
#include "app/model/app_model.h"
#include "app/records/wizard/physical_scan_activity.h"

namespace app {

namespace {

constexpr uint64_t kLargestSigned = uint64_t(std::numeric_limits<int64_t>::max());

QString number(int64_t value) { return QString::number(value); }
QString text(const std::string& value) { return QString::fromStdString(value); }
// A protocol word such as "a_b" is shown as "a b".
QString withBlanks(const std::string& word) { return text(word).replace(QLatin1Char('_'), QLatin1Char(' ')); }
// The size is capped before formatting, so a value of 2^63 or more shows as 2^63 - 1 and cannot
// turn negative as a signed number.
QString bytes(uint64_t value) { return byteCountText(std::min(value, kLargestSigned)); }

// Without a colour the label is an ordinary QLabel in the palette's text colour. With one it is a
// ThemedLabel built on that colour.
QLabel* plain(const QString& value, QFont font, const ThemeColour* colour = nullptr) {
  QLabel* label = colour ? new ThemedLabel(value, *colour) : new QLabel(value);
  label->setTextFormat(Qt::PlainText);
  label->setFont(font);
  return label;
}

void setText(QAbstractButton& button, const QString& value) {
  // Setting a text triggers a new layout and repaint, so an equal text is skipped.
  if (button.text() != value) button.setText(value);
}
// A rounded rectangle filled in one colour behind its children.
class FilledBox : public QWidget {
 public:
  // The colour is kept as a reference and must outlive the box, so pass a lasting theme colour and
  // not a temporary.
  FilledBox(const ThemeColour& colour, double opacity, double radius)
      : colour_(colour), opacity_(opacity), radius_(radius) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The colour is resolved on each paint, so a repaint picks up the theme's present value. The
    // opacity scales the colour's own alpha: 0.5 with an opacity of 0.12 gives 0.06.
    QColor fill = colour_.resolve();
    fill.setAlphaF(fill.alphaF() * opacity_);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), radius_, radius_);
  }

 private:
  const ThemeColour& colour_;
  double opacity_;
  double radius_;
};

// "cancelling" does not count as ended; its phase is still shown.
bool scanEnded(const std::string& state) { return state == "completed" || state == "failed" || state == "cancelled"; }

}  // namespace

QString scanStateLabel(const std::string& state) {
  if (state == "completed") return localized("Gereed");
  if (state == "failed") return localized("Mislukt");
  if (state == "cancelled") return localized("Geannuleerd");
  if (state == "cancelling") return localized("Annuleren…");
  if (state == "running") return localized("Bezig met zoeken…");
  // "preparing" ends here, and so does any state that is not known above.
  return localized("Voorbereiden…");
}

QString scanPhaseLine(const std::string& state, const std::string& phase) {
  // Once a scan has ended its last phase no longer matters: "failed" gives "Mislukt" whatever the
  // phase says.
  return scanEnded(state) ? scanStateLabel(state) : PhysicalScanActivity::phaseLabel(phase);
}

namespace {

constexpr int kRowPadding = 7;
constexpr int kTextGap = 3;

// rowHeight and paintEvent both take their fonts from these two functions, so the measured height
// fits the drawn text.
QFont groupTitleFont() { return ReelkeepFont::ui(11, ReelkeepFont::Weight::semibold); }
QFont groupDetailFont() { return ReelkeepFont::ui(10.5); }

}  // namespace

PhysicalGroupList::PhysicalGroupList(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("physical-group-list"));
  // The rows and their buttons are painted; the list is what a screen reader meets and names.
  setAccessibleName(localized("Gevonden videogroepen"));
  // The height is fixed to the size hint, which has room for all rows; the list does not scroll by
  // itself.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFocusPolicy(Qt::StrongFocus);
}

void PhysicalGroupList::setCurrentRow(int row) {
  // The row is brought into range instead of refused: with 3 rows, 7 becomes 2 and -5 becomes 0.
  // An empty list has no current row, written as -1.
  row = rowCount() == 0 ? -1 : std::clamp(row, 0, rowCount() - 1);
  if (row == current_) return;
  // Only the row that loses the mark and the row that gets it are repainted, not the whole list.
  if (current_ >= 0) update(QRect(0, current_ * rowHeight(), width(), rowHeight()));
  current_ = row;
  if (current_ >= 0) update(QRect(0, current_ * rowHeight(), width(), rowHeight()));
  describeCurrentRow();
}

void PhysicalGroupList::describeCurrentRow() {
  const QString description =
      current_ < 0 ? QString()
                   : titleText(current_) + QStringLiteral(", ") + detailText(current_) + QStringLiteral(", ") +
                         buttonText(current_);
  // Setting the description makes a screen reader speak, so an equal one must not be set again on
  // a refresh.
  if (description == accessibleDescription()) return;
  setAccessibleDescription(description);  // announces the change to assistive technology
}

// The arrow keys rely on setCurrentRow to stop at both ends; with no current row, Down and Up both
// go to the first. Space and Enter do the same as a click on the row's button and are ignored on
// the group already chosen. Other keys go to the base class.
void PhysicalGroupList::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Down: setCurrentRow(current_ + 1); return;
    case Qt::Key_Up: setCurrentRow(current_ < 0 ? 0 : current_ - 1); return;
    case Qt::Key_Home: setCurrentRow(0); return;
    case Qt::Key_End: setCurrentRow(rowCount() - 1); return;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (current_ >= 0 && buttonEnabled(current_)) emit chosen(groups_.at(size_t(current_)).groupId);
      return;
    default: QWidget::keyPressEvent(event);
  }
}

// Takes the groups and the chosen id together, so the buttons are painted from a matching pair.
// Equal input returns early and costs no repaint.
void PhysicalGroupList::setGroups(const std::vector<Group>& groups, std::optional<int64_t> chosen) {
  if (groups == groups_ && chosen == chosen_) return;
  const bool resized = groups.size() != groups_.size();
  groups_ = groups;
  chosen_ = chosen;
  // The size hint depends on the number of rows alone, so the surrounding layout is asked again
  // only when that changes.
  if (resized) updateGeometry();
  // A shorter list pulls the current row back to its last row, from 4 to 2 when 3 rows remain, and
  // to -1 when none do. This must come before the description, which reads that row.
  if (current_ >= rowCount()) current_ = rowCount() - 1;
  describeCurrentRow();
  update();
}

QString PhysicalGroupList::titleText(int row) const {
  const Group& group = groups_.at(size_t(row));
  return localized("Groep #%@ · %@ × %@", number(group.groupId), number(group.width), number(group.height));
}

QString PhysicalGroupList::detailText(int row) const {
  const Group& group = groups_.at(size_t(row));
  return localized("%@ frames · %@ · %@", number(group.frameCount), bytes(group.totalValidatedFrameBytes),
                   withBlanks(group.physicalLayout));
}

QString PhysicalGroupList::buttonText(int row) const {
  return buttonEnabled(row) ? localized("Kies") : localized("Gekozen");
}

// An empty choice differs from every id, so with nothing chosen all buttons are enabled. The
// chosen group's button is the disabled one, and buttonText derives its word from this.
bool PhysicalGroupList::buttonEnabled(int row) const { return chosen_ != groups_.at(size_t(row)).groupId; }

bool PhysicalGroupList::dividerShown(int row) const {
  // The last row has no divider. Ids are compared and not positions, so a row with the same id as
  // the last one has none either.
  return groups_.at(size_t(row)).groupId != groups_.back().groupId;
}

int PhysicalGroupList::rowHeight() const {
  // Padding above and below, two text lines with the gap between them, and one pixel for the
  // divider. Text heights of 14 and 13 give 14 + 14 + 3 + 13 + 1 = 45. Painting and hit testing
  // both divide by this height, so all rows must share it.
  return kRowPadding * 2 + QFontMetrics(groupTitleFont()).height() + kTextGap +
         QFontMetrics(groupDetailFont()).height() + 1;
}

QRect PhysicalGroupList::buttonRect(int row) const {
  const QFontMetrics metrics(font());
  // The width fits the wider of the two words, so the button and the text beside it keep their
  // place when a group is chosen.
  const int width =
      std::max(metrics.horizontalAdvance(localized("Kies")), metrics.horizontalAdvance(localized("Gekozen"))) + 28;
  const int height = std::min(metrics.height() + 12, rowHeight() - 2 * kRowPadding);
  // Centred in the row without its divider pixel: in a 45 pixel row a 28 pixel button starts 8
  // below the top, so row 2 has it at 90 + 8 = 98.
  const int top = row * rowHeight() + (rowHeight() - 1 - height) / 2;
  const int x = layoutDirection() == Qt::RightToLeft ? 0 : this->width() - width;
  return QRect(x, top, width, height);
}

QSize PhysicalGroupList::sizeHint() const { return {360, rowHeight() * rowCount()}; }
// Only the width may shrink; the height equals that of the size hint, so no layout can cut off
// rows.
QSize PhysicalGroupList::minimumSizeHint() const { return {160, rowHeight() * rowCount()}; }

void PhysicalGroupList::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const int height = rowHeight();
  // Only rows touched by the damaged area are drawn: with 45 pixel rows, an area from 100 to 200
  // needs rows 2 to 4. For an empty list last is -1 and the loop does not run.
  const int first = std::max(0, event->rect().top() / height);
  const int last = std::min(rowCount() - 1, event->rect().bottom() / height);
  const QFont title = groupTitleFont();
  const QFont detail = groupDetailFont();
  const int titleHeight = QFontMetrics(title).height();
  const int detailHeight = QFontMetrics(detail).height();
  const QColor ink = palette().color(QPalette::WindowText);
  const QColor secondary = StandardColours::secondary().resolve();
  const QColor divider = StandardColours::tertiary().resolve();
  const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
  for (int row = first; row <= last; ++row) {
    const int top = row * height;
    const QRect button = buttonRect(row);
    const int textLeft = rightToLeft ? button.right() + 10 : 0;
    // The text gets what the button leaves, less 10 pixels: 280 in a list 360 wide with a 70 pixel
    // button. Longer text is cut at the end. In a right-to-left layout the button is on the left
    // and the text starts beyond it.
    const int textWidth = width() - button.width() - 10;
    const Qt::Alignment align = (rightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    painter.setFont(title);
    painter.setPen(ink);
    painter.drawText(QRect(textLeft, top + kRowPadding, textWidth, titleHeight), align,
                     QFontMetrics(title).elidedText(titleText(row), Qt::ElideRight, textWidth));
    painter.setFont(detail);
    painter.setPen(secondary);
    painter.drawText(QRect(textLeft, top + kRowPadding + titleHeight + kTextGap, textWidth, detailHeight), align,
                     QFontMetrics(detail).elidedText(detailText(row), Qt::ElideRight, textWidth));
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = button;
    option.text = buttonText(row);
    // initFrom took over the state of the whole list, including its focus. The state is therefore
    // built anew from this row, or each button would look focused along with the list.
    option.state = QStyle::State_Raised;
    if (buttonEnabled(row)) option.state |= QStyle::State_Enabled;
    if (pressed_ == row) option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionButton::None;
    // The button's word is drawn in the widget's own font, the one buttonRect measured it with.
    painter.setFont(font());
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
    if (dividerShown(row)) painter.fillRect(QRect(0, top + height - 1, width(), 1), divider);
    if (row == current_ && hasFocus()) {
      QStyleOptionFocusRect focus;
      focus.initFrom(this);
      // Drawn just inside the row and short of the divider: in a 45 pixel row the frame covers
      // pixels 1 to 42 and the divider is pixel 44.
      focus.rect = QRect(0, top, width(), height).adjusted(1, 1, -1, -2);
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
  }
}

int PhysicalGroupList::rowAt(QPoint point) const {
  const int row = point.y() / std::max(rowHeight(), 1);
  // The test for a negative y is needed because integer division rounds towards zero: -3 / 45 is 0
  // and would pass for the first row. The range is checked before the button is, since
  // buttonEnabled reads the group at that row.
  if (point.y() < 0 || row >= rowCount() || !buttonRect(row).contains(point) || !buttonEnabled(row)) return -1;
  return row;
}

void PhysicalGroupList::mousePressEvent(QMouseEvent* event) {
  // Remembers the button under the press without choosing yet. Another mouse button, or a press
  // beside an enabled button, sets -1 and so drops an earlier press.
  pressed_ = event->button() == Qt::LeftButton ? rowAt(event->position().toPoint()) : -1;
  if (pressed_ >= 0) update(buttonRect(pressed_));
}

void PhysicalGroupList::mouseReleaseEvent(QMouseEvent* event) {
  const int pressed = pressed_;
  // Cleared before the signal, because its receiver may change the groups and lead back into this
  // list.
  pressed_ = -1;
  if (pressed < 0) return;
  update(buttonRect(pressed));
  // The choice counts only when the release is on the same button, so dragging off it cancels.
  // rowAt also checks again that the row still exists and can be chosen.
  if (rowAt(event->position().toPoint()) == pressed) emit chosen(groups_.at(size_t(pressed)).groupId);
}

// Builds the card without content: the texts stay empty until display is called, which
// refreshExtractions does right after making a card. The button handlers read extraction_ when
// clicked, so they act on the status shown last.
PhysicalExtractionCard::PhysicalExtractionCard(AppModel& model, Reveal reveal,
                                               std::shared_ptr<PreviewPictureFiles> files, QWidget* parent)
    : QWidget(parent), model_(model), reveal_(std::move(reveal)), files_(std::move(files)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(7);

  auto* box = new FilledBox(StandardColours::secondary(), 0.12, 6);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(7, 7, 7, 7);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  title_ = plain(QString(), ReelkeepFont::ui(10.5));
  detail_ = plain(QString(), ReelkeepFont::ui(10.5), &StandardColours::secondary());
  hash_ = plain(QString(), ReelkeepFont::mono(10));
  // The hash can be selected with mouse or keyboard, so that it can be copied.
  hash_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  hash_->setMinimumWidth(1);  // a narrow card cuts the hash rather than widening the page
  texts->addWidget(title_);
  texts->addWidget(detail_);
  texts->addWidget(hash_);
  row->addLayout(texts);
  row->addStretch(1);
  evidence_ = new QPushButton(localized("Toon bewijs"));
  connect(evidence_, &QPushButton::clicked, this, [this] {
    if (extraction_.artifactDirectory) reveal_(*extraction_.artifactDirectory);
  });
  row->addWidget(evidence_);
  rebuild_ = new QPushButton(reelkeepSymbol(QStringLiteral("wand.and.stars")), localized("Maak BRAW + preview"));
  setButtonKind(*rebuild_, ButtonKind::primary);
  auto* busy = new QProgressBar(rebuild_);
  // display looks the bar up by this name and dereferences it, so both strings must stay equal.
  busy->setObjectName(QStringLiteral("rebuild-progress"));
  busy->setRange(0, 0);
  busy->setTextVisible(false);
  busy->setFixedSize(48, 6);
  busy->hide();
  auto* busyRow = new QHBoxLayout(rebuild_);
  busyRow->addWidget(busy, 0, Qt::AlignCenter);
  connect(rebuild_, &QPushButton::clicked, this, [this] {
    start(&model_, model_.scheduler(), restorePhysicalExtraction(model_, extraction_));
  });
  row->addWidget(rebuild_);
  column->addWidget(box);

  rebuilt_ = new QWidget;
  auto* rebuiltRow = new QHBoxLayout(rebuilt_);
  rebuiltRow->setContentsMargins(0, 0, 0, 0);
  rebuiltRow->addWidget(symbolLabel(QStringLiteral("checkmark.seal.fill"), localized("Video-only BRAW opgebouwd"),
                                    ReelkeepFont::ui(10.5), ReelkeepTheme::success().resolve()));
  showBraw_ = new QPushButton(localized("Toon herstelde BRAW"));
  connect(showBraw_, &QPushButton::clicked, this, [this] {
    const auto& reports = model_.physicalSynthesisReports();
    // The report is looked up at the click and not stored, so the latest one is used; if it has
    // gone, nothing happens.
    if (auto found = reports.find(text(extraction_.extractionId)); found != reports.end())
      reveal_(found->second.synthesis.output);
  });
  rebuiltRow->addWidget(showBraw_);
  rebuiltRow->addStretch(1);
  column->addWidget(rebuilt_);

  // No member points to this widget; display reaches it as the parent of previewColumn_.
  auto* preview = new QWidget;
  previewColumn_ = new QVBoxLayout(preview);
  previewColumn_->setContentsMargins(0, 0, 0, 0);
  previewColumn_->setSpacing(7);
  showPreview_ = new QPushButton(localized("Toon previewbestanden"));
  connect(showPreview_, &QPushButton::clicked, this, [this] {
    if (previewShown_) reveal_(previewShown_->outputDirectory);
  });
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addWidget(showPreview_);
  buttonRow->addStretch(1);
  previewColumn_->addLayout(buttonRow);
  column->addWidget(preview);
}

// Stores the extraction first, then derives the visible state from it and from the model's
// restore, synthesis and preview data. It can be called again at any time, also for a model change
// that left the extraction itself as it was.
void PhysicalExtractionCard::display(const helper_protocol::HelperPhysicalExtractionStatusResponse& extraction) {
  extraction_ = extraction;
  const QString id = text(extraction.extractionId);
  setText(*title_, localized("Groep #%@ · %@", number(extraction.groupId), text(extraction.state)));
  setText(*detail_, localized("%@ frames · %@ · %@", number(extraction.expectedFrameCount),
                              bytes(extraction.expectedOutputBytes), withBlanks(extraction.phase)));
  setShown(*hash_, extraction.outputSha256.has_value());
  if (extraction.outputSha256) setText(*hash_, localized("SHA-256 %@", text(*extraction.outputSha256)));

  setShown(*evidence_, extraction.artifactReady);
  setShown(*rebuild_, extraction.artifactReady);
  const std::optional<QString>& restoring = model_.restoringPhysicalExtractionId();
  // An empty optional equals no id, so nothing is busy without a restore. While "a" is being
  // restored, card a shows the indicator and card b does not, but the button is disabled on both.
  // It also needs a reference to be set.
  const bool busy = restoring == id;
  rebuild_->setEnabled(!restoring.has_value() && model_.referenceURL().has_value());
  rebuild_->findChild<QProgressBar*>(QStringLiteral("rebuild-progress"))->setVisible(busy);
  // The button's text tells whether the label has already been swapped out, so repeated calls
  // during a restore change nothing. The width is taken while the label is still there, which
  // keeps the button from shrinking when the text goes.
  if (busy && !rebuild_->text().isEmpty()) {
    rebuild_->setMinimumWidth(rebuild_->sizeHint().width());
    // The indicator takes the label's place on screen; a screen reader still names the button.
    rebuild_->setAccessibleName(rebuild_->text());
    rebuild_->setText(QString());
    rebuild_->setIcon(QIcon());
  } else if (!busy && rebuild_->text().isEmpty()) {
    rebuild_->setAccessibleName(QString());
    rebuild_->setText(localized("Maak BRAW + preview"));
    rebuild_->setIcon(reelkeepSymbol(QStringLiteral("wand.and.stars")));
  }

  const auto& syntheses = model_.physicalSynthesisReports();
  setShown(*rebuilt_, syntheses.find(id) != syntheses.end());

  const auto& previews = model_.physicalPreviewReports();
  const auto preview = previews.find(id);
  std::optional<WatermarkedPreviewReport> wanted;
  if (preview != previews.end()) wanted = preview->second;
  // The player is replaced only when the report differs, so a refresh for another reason does not
  // disturb a preview on screen.
  if (wanted != previewShown_) {
    // Deleting the widget also takes it out of its layout, and deleting null does nothing. The
    // pointer is reset because the new report may be absent.
    delete player_;
    player_ = nullptr;
    previewShown_ = wanted;
    if (wanted) {
      player_ = new WatermarkedPreviewPlayer(*wanted, files_);
      // Position 0 puts the player above the button row that the constructor added.
      previewColumn_->insertWidget(0, player_);
    }
  }
  setShown(*previewColumn_->parentWidget(), wanted.has_value());
}

// Keeps its own copy of the job; the owner passes later ones to setJob. The button handlers read
// the id from that copy. reveal and files are kept to be handed on to the extraction cards.
PhysicalScanJobView::PhysicalScanJobView(AppModel& model, const Status& job, Reveal reveal,
                                         std::shared_ptr<PreviewPictureFiles> files, QWidget* parent)
    : QFrame(parent), model_(model), job_(job), reveal_(std::move(reveal)), files_(std::move(files)) {
  setObjectName(QStringLiteral("physical-scan-job"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(10, 10, 10, 10);
  column->setSpacing(7);

  auto* header = new QHBoxLayout;
  title_ = plain(QString(), ReelkeepFont::ui(13, ReelkeepFont::Weight::semibold));
  header->addWidget(title_);
  header->addStretch(1);
  state_ = plain(QString(), font());
  header->addWidget(state_);
  column->addLayout(header);

  bar_ = new QProgressBar;
  // The bar counts in whole numbers, and byte totals can exceed an int, so progress is scaled to
  // ten thousand steps, each a hundredth of a percent.
  bar_->setRange(0, 10'000);
  bar_->setTextVisible(false);
  bar_->setMaximumHeight(8);
  bar_->setAccessibleName(localized("Gelezen in deze doorgang"));
  column->addWidget(bar_);

  phase_ = plain(QString(), ReelkeepFont::ui(10.5), &StandardColours::secondary());
  column->addWidget(phase_);

  // Everything that makes sense only after a finished scan is in this container, so refresh shows
  // or hides it with one switch.
  completed_ = new QWidget;
  auto* done = new QVBoxLayout(completed_);
  done->setContentsMargins(0, 0, 0, 0);
  done->setSpacing(7);
  counts_ = plain(QString(), ReelkeepFont::ui(10.5));
  done->addWidget(counts_);

  groups_ = new QWidget;
  groups_->setFont(ReelkeepFont::ui(11));
  auto* groupsColumn = new QVBoxLayout(groups_);
  groupsColumn->setContentsMargins(0, 0, 0, 0);
  groupsColumn->setSpacing(4);
  groupsToggle_ = new QToolButton;
  groupsToggle_->setCheckable(true);
  groupsToggle_->setAutoRaise(true);
  groupsToggle_->setArrowType(Qt::RightArrow);
  groupsToggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  groupsToggle_->setFont(ReelkeepFont::ui(11));
  groupsColumn->addWidget(groupsToggle_);
  groupsContent_ = new QWidget;
  auto* content = new QVBoxLayout(groupsContent_);
  content->setContentsMargins(16, 0, 0, 0);
  content->setSpacing(4);
  groupList_ = new PhysicalGroupList;
  connect(groupList_, &PhysicalGroupList::chosen, this,
          [this](int64_t groupId) { selectPhysicalRecoveryGroup(model_, text(job_.jobId), int(groupId)); });
  content->addWidget(groupList_);
  truncated_ = symbolLabel(QStringLiteral("info.circle"),
                           localized("Alleen de 128 grootste groepen worden in deze eerste GUI-laag getoond."),
                           ReelkeepFont::ui(10.5), ReelkeepTheme::warning().resolve(), true);
  content->addWidget(truncated_);
  groupsContent_->hide();
  groupsColumn->addWidget(groupsContent_);
  // The toggle's checked state is the record of whether the list is open. Groups are handed to the
  // list on opening, and refresh keeps it up to date only while it is open.
  connect(groupsToggle_, &QToolButton::toggled, this, [this](bool open) {
    groupsToggle_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    groupsContent_->setVisible(open);
    if (open) refreshGroups();
  });
  done->addWidget(groups_);

  extractRow_ = new QWidget;
  auto* extractLine = new QHBoxLayout(extractRow_);
  extractLine->setContentsMargins(0, 0, 0, 0);
  extract_ = new QPushButton;
  setButtonKind(*extract_, ButtonKind::primary);
  connect(extract_, &QPushButton::clicked, this, [this] {
    start(&model_, model_.scheduler(), startSelectedPhysicalExtraction(model_, text(job_.jobId)));
  });
  extractLine->addWidget(extract_);
  extractLine->addWidget(
      plain(localized("Exact framebewijs; nog niet afspeelbaar"), ReelkeepFont::ui(10.5), &StandardColours::secondary()));
  extractLine->addStretch(1);
  done->addWidget(extractRow_);

  extractions_ = new QWidget;
  extractionColumn_ = new QVBoxLayout(extractions_);
  extractionColumn_->setContentsMargins(0, 0, 0, 0);
  extractionColumn_->setSpacing(7);
  extractionColumn_->addWidget(plain(localized("Extracties"), ReelkeepFont::ui(11, ReelkeepFont::Weight::semibold)));
  done->addWidget(extractions_);
  column->addWidget(completed_);

  auto* controls = new QHBoxLayout;
  cancel_ = new QPushButton(localized("Annuleer"));
  connect(cancel_, &QPushButton::clicked, this,
          [this] { start(&model_, model_.scheduler(), cancelPhysicalScan(model_, text(job_.jobId))); });
  controls->addWidget(cancel_);
  resume_ = new QPushButton(localized("Hervat vanaf checkpoint"));
  connect(resume_, &QPushButton::clicked, this,
          [this] { start(&model_, model_.scheduler(), resumePhysicalScan(model_, text(job_.jobId))); });
  controls->addWidget(resume_);
  checkpoint_ = symbolLabel(QStringLiteral("checkmark.circle"), localized("Checkpoint bewaard"), ReelkeepFont::ui(10.5),
                            StandardColours::secondary().resolve());
  controls->addWidget(checkpoint_);
  controls->addStretch(1);
  column->addLayout(controls);

  using P = AppModel::Property;
  // Covers what the card shows besides the scan status. The scan jobs are not among these
  // properties, because the owner finds this card's job and calls setJob.
  model_.subscribe({P::selectedPhysicalRecoveryGroups, P::startingPhysicalExtractionScanJobId, P::physicalExtractions,
                    P::restoringPhysicalExtractionId, P::referenceURL, P::physicalSynthesisReports,
                    P::physicalPreviewReports},
                   this, [this] { refresh(); });
  refresh();
}

void PhysicalScanJobView::setJob(const Status& job) {
  // An equal status costs no refresh.
  if (job == job_) return;
  job_ = job;
  refresh();
}

void PhysicalScanJobView::refresh() {
  const QString id = text(job_.jobId);
  // The first eight characters of the id serve as a short title; a shorter id appears whole.
  setText(*title_, localized("Scan %@", id.left(8)));
  setText(*state_, scanStateLabel(job_.state));
  setForeground(*state_, job_.state == "completed" ? ReelkeepTheme::success().resolve()
                                                   : StandardColours::secondary().resolve());

  // A total of 0 means there is no progress to show, and the same test keeps the division below
  // from dividing by zero.
  setShown(*bar_, job_.phaseTotalBytes != 0);
  if (job_.phaseTotalBytes != 0) {
    // Both counts become double before dividing, since whole numbers would give 0 until the end. 3
    // of 8 bytes gives 0.375 and so 3750 steps; a count beyond the total stops at 10,000.
    const double fraction = std::clamp(double(job_.phaseCompletedBytes) / double(job_.phaseTotalBytes), 0.0, 1.0);
    const int value = int(std::lround(fraction * 10'000));
    if (bar_->value() != value) bar_->setValue(value);
  }
  setText(*phase_, scanPhaseLine(job_.state, job_.phase));

  const bool completed = job_.state == "completed";
  setShown(*completed_, completed);
  // For other states the texts inside keep their old values, which is harmless because the
  // container is hidden. Counts missing from the status are written as 0.
  if (completed) {
    setText(*counts_, localized("%@ geldige frames · %@ afgewezen · %@ fysieke groepen", number(job_.validatedCount.value_or(0)),
                                number(job_.rejectedCount.value_or(0)), number(job_.groupCount.value_or(0))));
    // A missing list and an empty one are treated alike: the toggle and all beneath it disappear.
    const size_t groupCount = job_.groups ? job_.groups->size() : 0;
    setShown(*groups_, groupCount != 0);
    setText(*groupsToggle_, localized("Gevonden video’s (%@)", groupCount));
    setShown(*truncated_, job_.groupsTruncated.value_or(false));
    if (groupsToggle_->isChecked()) refreshGroups();

    const auto& chosen = model_.selectedPhysicalRecoveryGroups();
    const auto selected = chosen.find(id);
    // The extraction button needs a chosen group for this scan, and its text may read the iterator
    // only after this check.
    setShown(*extractRow_, selected != chosen.end());
    if (selected != chosen.end()) setText(*extract_, localized("Extraheer groep #%@ veilig", selected->second));
    // The test is whether any scan is starting an extraction, so the button is disabled on the
    // other scans' cards as well.
    const bool starting = model_.startingPhysicalExtractionScanJobId().has_value();
    if (extract_->isEnabled() == starting) extract_->setEnabled(!starting);
    refreshExtractions();
  }

  // "cancelling" is left out, so the button goes once the cancellation is under way. Resuming and
  // the checkpoint note follow the job's own flags and not its state.
  const bool cancellable = job_.state == "preparing" || job_.state == "running";
  setShown(*cancel_, cancellable);
  setShown(*resume_, job_.resumable);
  setShown(*checkpoint_, job_.checkpointRetained);
}

void PhysicalScanJobView::refreshGroups() {
  // With a lasting empty vector both sides of the choice below refer to an existing object, so the
  // groups are passed on without a copy.
  static const std::vector<helper_protocol::HelperPhysicalScanGroupSummary> none;
  const auto& chosen = model_.selectedPhysicalRecoveryGroups();
  const auto selected = chosen.find(text(job_.jobId));
  groupList_->setGroups(job_.groups ? *job_.groups : none,
                        selected != chosen.end() ? std::optional<int64_t>(selected->second) : std::nullopt);
}

std::vector<PhysicalExtractionCard*> PhysicalScanJobView::extractionCards() const {
  std::vector<PhysicalExtractionCard*> cards;
  for (const std::string& id : extractionOrder_) cards.push_back(extractionCards_.at(id));
  return cards;
}

// Keeps one card per extraction of this scan, by the same steps as the scan cards: update or make,
// drop, then reorder. Extractions of other scans are skipped, and the first entry of a repeated id
// counts.
void PhysicalScanJobView::refreshExtractions() {
  std::vector<std::string> order;
  for (const auto& extraction : model_.physicalExtractions()) {
    if (extraction.scanJobId != job_.jobId) continue;
    if (std::find(order.begin(), order.end(), extraction.extractionId) != order.end()) continue;  // listed twice
    auto [card, made] = extractionCards_.try_emplace(extraction.extractionId, nullptr);
    if (made) card->second = new PhysicalExtractionCard(model_, reveal_, files_);
    // New and kept cards both pass through display, because the constructor takes no extraction.
    card->second->display(extraction);
    order.push_back(extraction.extractionId);
  }
  for (auto it = extractionCards_.begin(); it != extractionCards_.end();) {
    if (std::find(order.begin(), order.end(), it->first) == order.end()) {
      extractionColumn_->removeWidget(it->second);
      it->second->hide();
      // Deferred deletion keeps the card alive until control is back in the event loop, so a
      // handler of one of its buttons can still finish. Hiding it first takes it off the screen at
      // once.
      it->second->deleteLater();
      it = extractionCards_.erase(it);
    } else {
      ++it;
    }
  }
  // A new id always makes the order differ, so a new card gets into the column here. The heading
  // is not taken out and therefore stays above the cards.
  if (order != extractionOrder_) {
    for (const std::string& id : order) extractionColumn_->removeWidget(extractionCards_.at(id));
    for (const std::string& id : order) extractionColumn_->addWidget(extractionCards_.at(id));
    extractionOrder_ = order;
  }
  setShown(*extractions_, !order.empty());
}

// Replaces the painting of QFrame, so no frame line is drawn, just a rounded background at half
// the colour's own alpha. The child widgets paint on top of it.
void PhysicalScanJobView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor fill = StandardColours::tertiary().resolve();
  fill.setAlphaF(fill.alphaF() * 0.5);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

}  // namespace app
