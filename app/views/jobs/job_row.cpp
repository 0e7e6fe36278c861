/*
 * Draws a job as a list row: id and state badge on the first line, the progress bar under it and
 * the phase at the bottom. JobRowDelegate reads and checks the model's roles, and passes the
 * content to one JobRowLook, which holds the fonts, measures and labels. Painting starts from the
 * look's geometry, so the places reported and the places painted are the same. The look's const
 * methods fill stores of cut texts and badge pictures, so one look must not be used from several
 * threads at once.
 */
#include "app/views/jobs/job_row.h"

#include <QApplication>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/base/design/fonts.h"
#include "app/base/design/theme.h"
#include "app/clients/engine/phase_labels.h"
#include "app/views/jobs/job_badges.h"
#include "app/views/jobs/view_parts.h"
#include "app/work/jobs/engine_jobs.h"

namespace app {

namespace {

constexpr double kPadY = 4;
constexpr double kSpacing = 5;
constexpr double kBarHeight = 6;
constexpr double kIdToBadge = 8;  // the least room between the id and the badge
constexpr double kInset = 8;      // the delegate's room left and right of the content

// Each state needs its entry here: the constructor of JobRowLook fills states_ from this list, and
// a state left out would keep an empty label and size.
constexpr LocalJobState kStates[] = {LocalJobState::created,   LocalJobState::queued,    LocalJobState::running,
                                     LocalJobState::paused,    LocalJobState::completed, LocalJobState::cancelled,
                                     LocalJobState::failed};

// Both checks rely on the enums running without gaps from the first to the last name used here.
// They come before the casts because the state is later used as an array index.
bool validState(int value) { return value >= int(LocalJobState::created) && value <= int(LocalJobState::failed); }
bool validPhase(int value) { return value >= int(LocalJobPhase::created) && value <= int(LocalJobPhase::finished); }

bool breaksLine(QChar c) {
  // Covers the Unicode line and paragraph separators by category, and the plain control characters
  // by value, since those belong to another category.
  return c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph || c == u'\n' ||
         c == u'\r' || c == u'\t';
}

// One line: a line break or tab in an id is shown as a blank (the text copied only then).
QString oneLine(const QString& text) {
  if (std::none_of(text.cbegin(), text.cend(), breaksLine)) return text;
  QString line = text;
  for (QChar& c : line)
    if (breaksLine(c)) c = u' ';
  return line;
}

// A text's baseline for it to sit centred in `rect`'s height.
QPointF baselineIn(const QRectF& rect, const QFontMetricsF& metrics) {
  // drawText at a point expects the baseline, not the top. In a rectangle 20 high, a font of
  // height 16 and ascent 12 gets its baseline at 2 + 12 = 14 under the top.
  return {rect.left(), rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent()};
}

}  // namespace

// Basis points are hundredths of a percent: 4237 gives 0.4237. Anything over 10,000 is held at 1.
double jobProgressFraction(uint64_t overallBasisPoints) {
  return std::clamp(double(overallBasisPoints) / 10'000.0, 0.0, 1.0);
}

JobRowContent jobRowContent(const LocalJobStatusReport& job) {
  return {QString::fromStdString(job.snapshot.jobId), job.snapshot.state,
          jobProgressFraction(job.snapshot.progress.overallBasisPoints), label(job.snapshot.progress.phase)};
}

// Gives nothing when a role is missing or the state or phase lies outside its enum; the caller
// then has no job to draw.
std::optional<JobRowContent> jobRowContent(const QModelIndex& index) {
  const QVariant id = index.data(JobListModel::JobIdRole);
  const QVariant state = index.data(JobListModel::StateValueRole);
  const QVariant points = index.data(JobListModel::OverallBasisPointsRole);
  const QVariant phase = index.data(JobListModel::PhaseValueRole);
  if (!id.isValid() || !state.isValid() || !points.isValid() || !phase.isValid()) return std::nullopt;
  if (!validState(state.toInt()) || !validPhase(phase.toInt())) return std::nullopt;
  return JobRowContent{id.toString(), LocalJobState(state.toInt()), jobProgressFraction(points.toULongLong()),
                       label(LocalJobPhase(phase.toInt()))};
}

// The metrics are built from the font members, so the class must declare the fonts before them:
// members are initialised in the order of declaration, not of this list.
JobRowLook::JobRowLook()
    : idFont_(ReelkeepFont::mono(13, ReelkeepFont::Weight::medium)),
      phaseFont_(ReelkeepFont::ui(10.5)),
      idMetrics_(idFont_),
      phaseMetrics_(phaseFont_) {
  // The label and size are worked out up front; the picture stays empty until badgePicture first
  // needs it.
  for (LocalJobState state : kStates) states_[size_t(state)] = State{label(state), stateBadgeSize(state), {}, 0};
  for (size_t phase = 0; phase < phases_.size(); ++phase) phases_[phase] = label(LocalJobPhase(phase));
  // The first line is the taller of the id's line and the badge.
  firstLine_ = std::max(idMetrics_.height(), states_[0].size.height());
  // The fixed parts add up to 4 + 5 + 6 + 5 + 4 = 24; a first line of 20 and a phase line of 13
  // make a row of 57. geometry stacks the same parts in the same order, so a change here belongs
  // there too.
  rowHeight_ = kPadY + firstLine_ + kSpacing + kBarHeight + kSpacing + phaseMetrics_.height() + kPadY;
}

// Sets the badge against the right edge and centres it in the first line's height.
QRectF JobRowLook::badgeRect(LocalJobState state, const QRectF& rect) const {
  const QSizeF size = states_[size_t(state)].size;
  const double top = rect.top() + kPadY;
  return {QPointF(rect.right() - size.width(), top + (firstLine_ - size.height()) / 2), size};
}

JobRowGeometry JobRowLook::geometry(const JobRowContent& content, const QRectF& rect) const {
  JobRowGeometry geometry;
  const double top = rect.top() + kPadY;
  geometry.badge = badgeRect(content.state, rect);
  // The id gets what the badge leaves over. In a row from 8 to 308 with a badge 70 wide, the badge
  // starts at 238 and the id has 238 - 8 - 8 = 222. A row too narrow for both gives 0 instead of a
  // negative width.
  const double idWidth = std::max(0.0, geometry.badge.left() - kIdToBadge - rect.left());
  geometry.id = QRectF(rect.left(), top + (firstLine_ - idMetrics_.height()) / 2, idWidth, idMetrics_.height());
  geometry.shownId = cutId(content.jobId, idWidth);
  const double barTop = top + firstLine_ + kSpacing;
  geometry.bar = QRectF(rect.left(), barTop, rect.width(), kBarHeight);
  geometry.phase = QRectF(rect.left(), barTop + kBarHeight + kSpacing, rect.width(), phaseMetrics_.height());
  return geometry;
}

// Keeps one cut text per id, valid for the width it was made for. After a resize the width no
// longer matches, and the new entry takes the old one's place.
QString JobRowLook::cutId(const QString& id, double width) const {
  // Looked up by the id itself, so a paint of a row seen before allocates nothing.
  if (const CutId* cut = ids_.object(id); cut != nullptr && cut->width == width) return cut->text;
  QString text = idMetrics_.elidedText(oneLine(id), Qt::ElideRight, width);
  // The entry belongs to ids_ from here on, so the local text is returned and not read back from
  // the entry.
  ids_.insert(id, new CutId{width, text});
  return text;
}

// Finds the slot of a known phase, or falls back on one shared slot for other texts. Each slot
// remembers a single text and width and is laid out again when either differs. The reference
// returned holds until that slot is next refilled.
const QStaticText& JobRowLook::cutPhase(const QString& phase, double width) const {
  CutText* slot = &otherPhase_;
  for (size_t i = 0; i < phases_.size(); ++i)
    if (phases_[i].constData() == phase.constData() || phases_[i] == phase) {
      slot = &cutPhases_[i];
      break;
    }
  if (slot->width != width || slot->text != phase) {
    slot->text = phase;
    slot->width = width;
    slot->shown = QStaticText(phaseMetrics_.elidedText(phase, Qt::ElideRight, width));
    slot->shown.setTextFormat(Qt::PlainText);
    // Laid out ahead with the font that paint sets; with another font Qt would have to lay it out
    // again when drawing.
    slot->shown.prepare(QTransform(), phaseFont_);
  }
  return slot->shown;
}

// The stored picture is used only while the colour and the pixel ratio are the same, so a change
// of theme or a move to another screen draws it anew. One picture is kept per state.
const QPixmap& JobRowLook::badgePicture(LocalJobState state, const QColor& colour, qreal ratio) const {
  const State& shown = states_[size_t(state)];
  if (!shown.picture.isNull() && shown.pictureColour == colour.rgba() && shown.picture.devicePixelRatio() == ratio)
    return shown.picture;
  // Rounded up so that a part of a pixel at the edge is not lost: a badge of 70.4 by 21 at ratio 2
  // needs 141 by 42 pixels. With the ratio set on the picture, painting stays in the badge's own
  // units.
  const QSize pixels(int(std::ceil(shown.size.width() * ratio)), int(std::ceil(shown.size.height() * ratio)));
  QPixmap picture(pixels);
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::transparent);
  {
    // The painter ends with this block, before the finished picture is copied into the store.
    QPainter painter(&picture);
    paintStateBadge(painter, QRectF(QPointF(0, 0), shown.size), colour, shown.label);
  }
  shown.picture = picture;
  shown.pictureColour = colour.rgba();
  return shown.picture;
}

// Expects `rect` to be the content's area with the side inset already taken off. The painter's
// state is restored at the end.
void JobRowLook::paint(QPainter& painter, const JobRowContent& content, const QRectF& rect,
                       const QPalette& palette) const {
  const JobRowGeometry geometry = this->geometry(content, rect);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setFont(idFont_);
  painter.setPen(palette.color(QPalette::Text));
  painter.drawText(baselineIn(geometry.id, idMetrics_), geometry.shownId);
  const QPaintDevice* device = painter.device();
  // The ratio of the device painted on decides the picture's resolution; without a device it
  // counts as 1.
  const qreal ratio = device != nullptr ? device->devicePixelRatioF() : 1.0;
  painter.drawPixmap(geometry.badge.topLeft(), badgePicture(content.state, stateColour(content.state).resolve(), ratio));
  // The bar: its track, then the done part in the accent colour.
  const double radius = kBarHeight / 2;
  painter.setPen(Qt::NoPen);
  painter.setBrush(ReelkeepTheme::band().resolve());
  painter.drawRoundedRect(geometry.bar, radius, radius);
  // Clamped again, since a JobRowContent can be filled by other means than jobRowContent. A bar
  // 292 wide at 0.25 is filled for 73; at 0 nothing is drawn over the track.
  const double done = geometry.bar.width() * std::clamp(content.progress, 0.0, 1.0);
  if (done > 0) {
    painter.setBrush(palette.color(QPalette::Highlight));
    painter.drawRoundedRect(QRectF(geometry.bar.topLeft(), QSizeF(done, geometry.bar.height())), radius, radius);
  }
  painter.setFont(phaseFont_);
  painter.setPen(StandardColours::secondary().resolve());
  // A static text is placed by its top left corner, so the ascent is not added here as it is for
  // the id.
  painter.drawStaticText(geometry.phase.topLeft() + QPointF(0, (geometry.phase.height() - phaseMetrics_.height()) / 2),
                         cutPhase(content.phase, geometry.phase.width()));
  painter.restore();
}

// Sets up a whole look for a single call, with its fonts, measures and labels. The delegate keeps
// one instead, as it paints many rows.
JobRowGeometry jobRowGeometry(const JobRowContent& content, const QRectF& rect) {
  return JobRowLook().geometry(content, rect);
}

void paintJobRow(QPainter& painter, const JobRowContent& content, const QRectF& rect, const QPalette& palette) {
  JobRowLook().paint(painter, content, rect, palette);
}

// Made at the first use and kept for the delegate's lifetime, so the stores carry over from one
// paint to the next.
const JobRowLook& JobRowDelegate::look() const {
  if (!look_) look_.emplace();
  return *look_;
}

std::optional<JobRowContent> JobRowDelegate::content(const QModelIndex& index) const {
  // As jobRowContent(index), with the labels the look keeps.
  const QVariant id = index.data(JobListModel::JobIdRole);
  const QVariant state = index.data(JobListModel::StateValueRole);
  const QVariant points = index.data(JobListModel::OverallBasisPointsRole);
  const QVariant phase = index.data(JobListModel::PhaseValueRole);
  if (!id.isValid() || !state.isValid() || !points.isValid() || !phase.isValid()) return std::nullopt;
  if (!validState(state.toInt()) || !validPhase(phase.toInt())) return std::nullopt;
  return JobRowContent{id.toString(), LocalJobState(state.toInt()), jobProgressFraction(points.toULongLong()),
                       look().phaseLabel(LocalJobPhase(phase.toInt()))};
}

// A row without valid job data is left to the standard delegate, here and in sizeHint alike.
void JobRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto shown = content(index);
  if (!shown) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  // The view's own background, selection and focus, without asking the model for the roles
  // of a plain item's text and icon.
  const QWidget* widget = option.widget;
  QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
  style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);
  // Only the content is inset; the background and the focus frame use the full rectangle.
  const QRectF inner = QRectF(option.rect).adjusted(kInset, 0, -kInset, 0);
  look().paint(*painter, *shown, inner, option.palette);
  if (option.state & QStyle::State_HasFocus) {
    QStyleOptionFocusRect focus;
    // Copies just the part common to all style options, among it the rectangle, state and palette,
    // because a view item's option is of another type than a focus frame's.
    focus.QStyleOption::operator=(option);
    // Some styles draw the frame only when the focus moved by keyboard; this flag makes them draw
    // it in any case.
    focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
    focus.backgroundColor = option.palette.color(
        (option.state & QStyle::State_Selected) ? QPalette::Highlight : QPalette::Window);
    style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
  }
}

QSize JobRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (!content(index)) return QStyledItemDelegate::sizeHint(option, index);
  // The height is the same for all valid rows and is rounded up, so 57.3 becomes 58 and the phase
  // line is not cut; the remainder falls below it.
  return {200, int(std::ceil(look().rowHeight()))};
}

}  // namespace app
