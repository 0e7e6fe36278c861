/*
 * Presents Blackmagic RAW pieces and waiting recordings as one flat list, and draws and handles
 * its rows. The order is fixed: pieces chosen earlier, then prepared pieces, then waiting
 * recordings; row numbers are turned into entries of the findings source on demand, so the model
 * holds no copy. The delegate reads what it needs through roles and sends presses back through
 * setData, which passes them to the selection or the app model. Their signals return as
 * dataChanged and repaint the rows. sizeHint, paint and editorEvent share margins and rectangles,
 * so a change to one must be made in the others.
 */
#include "app/views/lists/rebuilt_rows.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <algorithm>
#include <map>
#include <limits>

#include "app/base/core/task.h"
#include "app/base/design/fonts.h"
#include "app/records/fragments/recording_rate.h"
#include "app/base/design/picture_loader.h"
#include "app/base/design/style.h"
#include "app/base/design/symbols.h"
#include "app/base/design/theme.h"
#include "app/records/fragments/shown_names.h"
#include "app/model/app_model.h"
#include "app/views/previews/sample_strip.h"
#include "app/views/lists/finding_views.h"
#include "app/views/lists/recovery_findings.h"
#include "app/views/lists/selection_summary.h"
#include "app/records/scene/scene_analysis_progress.h"
#include "app/work/wizard/catalog_refresh.h"
#include "app/records/wizard/wizard_records.h"

namespace app {

namespace {

constexpr int kBox = 16;
constexpr int kGap = 12;
constexpr int kPieceMargin = 7;
constexpr int kWaitingMargin = 8;
// Equals kBox + kGap, 16 + 12 = 28, so a waiting recording's strip starts exactly under its title.
constexpr int kIndent = 28;

QFont titleFont() { return ReelkeepFont::ui(13); }
QFont smallFont() { return ReelkeepFont::ui(10.5); }

// Height of a title line and a small line with 2 between them. Both sizeHint and paint build on
// it, which keeps the measured and the drawn rows in step.
int textHeight() {
  return QFontMetrics(titleFont()).height() + 2 + QFontMetrics(smallFont()).height();
}

// The play symbol in white over a soft black shadow (0.33, radius 3, no offset), 28 × 28 with
// the 20-point symbol in its middle; made once per pixel ratio.
QImage playSymbol(qreal ratio) {
  // The cache has no lock, so this may be called from the GUI thread only, where painting happens.
  static std::map<int, QImage> made;
  // A whole-number key avoids comparing floating-point ratios: 1.25 becomes 125 and 2.0 becomes
  // 200.
  const int key = qRound(ratio * 100);
  auto found = made.find(key);
  if (found != made.end()) return found->second;
  // Sizes are in device pixels: at a ratio of 2 the image is 56 wide and the symbol in it 40,
  // leaving 8 on each side for the shadow.
  const int side = qRound(28 * ratio);
  const int inner = qRound(20 * ratio);
  QImage glyph(side, side, QImage::Format_ARGB32_Premultiplied);
  glyph.fill(Qt::transparent);
  {
    QPainter p(&glyph);
    reelkeepSymbol(QStringLiteral("play.circle.fill")).paint(&p, QRect((side - inner) / 2, (side - inner) / 2, inner, inner));
    // SourceIn keeps the coverage already drawn and replaces its colour, so the fill turns the
    // symbol white and leaves the transparent part alone.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(glyph.rect(), Qt::white);
  }
  // The shadow: the glyph's shape in black, spread by a small box blur.
  QImage shadow(side, side, QImage::Format_ARGB32_Premultiplied);
  shadow.fill(Qt::transparent);
  {
    QPainter p(&shadow);
    const int radius = qRound(3 * ratio);
    // The blur is many faint copies of the glyph, shifted over a square. At a ratio of 1 the
    // radius is 3, so 7 × 7 = 49 copies are drawn at 0.33 / 49 × 4, about 0.027 each, and they add
    // up where they overlap.
    const double share = 0.33 / ((2 * radius + 1) * (2 * radius + 1)) * 4;
    p.setOpacity(std::min(1.0, share));
    for (int dx = -radius; dx <= radius; ++dx)
      for (int dy = -radius; dy <= radius; ++dy) p.drawImage(dx, dy, glyph);
    // Recolours the built-up shape to black and scales its alpha by 84 / 255, about 0.33. The
    // opacity goes back to 1 first so the copies' faintness does not apply to this fill as well.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.setOpacity(1.0);
    p.fillRect(shadow.rect(), QColor(0, 0, 0, 84));
  }
  // A new painter starts in normal composition at full opacity, so the white glyph lands on top of
  // its shadow.
  QPainter p(&shadow);
  p.drawImage(0, 0, glyph);
  // The painter must let go of the image before it is stored and returned; copying an image that
  // is still being painted on forces a deep copy.
  p.end();
  // With the ratio set, 56 pixels at a ratio of 2 are drawn as 28 points.
  shadow.setDevicePixelRatio(ratio);
  made.emplace(key, shadow);
  return shadow;
}

}  // namespace

QString pieceSceneLine(const RecoveryFragment& fragment, bool earlier) {
  const QString scene = shownSceneLabel(fragment.scene);
  return earlier ? localized("Blackmagic RAW · %@ · bewaard zoals je het eerder koos", scene)
                 : localized("Blackmagic RAW · %@ · zonder naam gevonden", scene);
}

QString piecePill(const RecoveryFragment& fragment) {
  return localized("%@ komt terug", RecoveryClock::label(fragmentDurationMs(fragment)));
}

// A file name matched from the catalog serves as the title; without a match, or with an empty
// name, the group's number stands in.
QString waitingTitle(int64_t groupId, const CatalogMatches& matches) {
  const auto found = matches.find(groupId);
  if (found != matches.end() && !found->second.fileName.empty()) {
    return QString::fromStdString(found->second.fileName);
  }
  return localized("Opname %@", groupId);
}

QString waitingDetails(int64_t frameCount, std::optional<double> framesPerSecond) {
  QString details = QStringLiteral("Blackmagic RAW · ") + localized("zonder naam gevonden");
  // At the rate its pieces will play at, and measured as they will be: the row and its pieces agree.
  const std::optional<RecordingRate> rate = RecordingRate::ofSensor(framesPerSecond);
  // The length is left out when no rate could be worked out or there are no frames, rather than
  // shown as zero.
  if (rate && frameCount > 0) {
    const int64_t ms = recording_length::milliseconds(frameCount, *rate);
    details += QStringLiteral(" · ") + localized("ongeveer %@", RecoveryClock::label(ms));
  }
  return details;
}

// The order of the tests is the order of precedence: work under way on this group hides an older
// failure, a failure hides the finding that nothing plays, and waiting is what remains.
QString waitingState(int64_t groupId, const SceneAnalysisProgress& analysis, bool nothingPlayable) {
  if (analysis.running() && analysis.currentGroupID() == groupId) {
    // The frame counts are shown as a percentage in the preparing phase alone; other phases get
    // the plain text.
    if (analysis.phase() != SceneAnalysisProgress::Phase::preparing) return localized("Wordt klaargemaakt");
    // A negative count becomes 0 and a total below 1 becomes 1, so an unknown total cannot divide
    // by zero.
    const int64_t done = std::max<int64_t>(analysis.currentFramesDone(), 0);
    const int64_t total = std::max<int64_t>(analysis.currentFramesTotal(), 1);
    // Worked out wide: a frame count near the top of 64 bits times 100 must not wrap.
    const __int128 percent = static_cast<__int128>(done) * 100 / total;
    // Division rounds down and the result is capped: 45 of 180 frames shows 25, 199 of 200 shows
    // 99, and 200 of 180 would be 111 but shows 100.
    const int64_t shown = static_cast<int64_t>(std::min<__int128>(percent, 100));
    return localized("Wordt klaargemaakt · %@%%", shown);
  }
  if (analysis.groupFailures().count(groupId)) return localized("Kon niet worden klaargemaakt");
  if (nothingPlayable) return localized("Niets afspeelbaars gevonden");
  return localized("Wacht op zijn beurt");
}

// Gives the longer explanation under a row, or an empty text when there is no problem. Recorded
// failures go first, as in waitingState, so the line agrees with the pill when the group is not
// being worked on.
QString waitingProblem(int64_t groupId, const SceneAnalysisProgress& analysis, bool nothingPlayable) {
  if (const auto failed = analysis.groupFailures().find(groupId); failed != analysis.groupFailures().end())
    return failed->second;
  if (nothingPlayable) {
    const auto record = analysis.prepared().find(groupId);
    // A record with zero decoded frames means nothing could be read. Frames that decoded but form
    // no playable part, or a missing record, get the more general sentence.
    if (record != analysis.prepared().end() && record->second.decodedFrames == 0)
      return localized("Geen enkel beeld van deze opname kon worden gedecodeerd.");
    return localized("De beelden van deze opname vormen geen deel dat afspeelt.");
  }
  const auto& samples = analysis.samples();
  const auto found = samples.find(groupId);
  // A failure to make samples is mentioned only when no image came out of it; with some images
  // present the strip has something to show.
  if (found == samples.end() || !found->second.failure || !found->second.images.empty()) return {};
  return QString::fromStdString(*found->second.failure);
}

BlackmagicRowsModel::BlackmagicRowsModel(AppModel& model, BlackmagicFindingsSource& source, QObject* parent)
    : QAbstractListModel(parent), model_(model), source_(source) {
  connect(&source_, &BlackmagicFindingsSource::findingsChanged, this, &BlackmagicRowsModel::findingsChanged);
  FragmentSelectionModel& selection = model_.fragmentSelection();
  connect(&selection, &FragmentSelectionModel::selectionChanged, this, &BlackmagicRowsModel::piecesChanged);
  connect(&selection, &FragmentSelectionModel::freezingChanged, this, &BlackmagicRowsModel::piecesChanged);
  SceneAnalysisProgress& analysis = model_.sceneAnalysis();
  // One braced list can hold these because the signals share one type; a signal with another
  // signature needs its own connect.
  for (auto signal : {&SceneAnalysisProgress::runningChanged, &SceneAnalysisProgress::phaseChanged,
                      &SceneAnalysisProgress::currentGroupIDChanged, &SceneAnalysisProgress::currentFramesDoneChanged,
                      &SceneAnalysisProgress::currentFramesTotalChanged, &SceneAnalysisProgress::samplesChanged,
                      &SceneAnalysisProgress::rootChanged, &SceneAnalysisProgress::groupFailuresChanged}) {
    connect(&analysis, signal, this, &BlackmagicRowsModel::waitingChanged);
  }
  // Row titles come from the cached catalog matches, so new matches have to refresh the waiting
  // rows as well.
  model_.subscribe({AppModel::Property::simpleCatalogMatchKey}, this, [this] { waitingChanged(); });
}

void BlackmagicRowsModel::findingsChanged() {
  // A whole reset instead of single inserts and removals: rows are read straight from the source
  // and no old list is kept to compare with. Indexes held elsewhere become invalid, and modelReset
  // makes the card fit its height again.
  beginResetModel();
  endResetModel();
}

void BlackmagicRowsModel::piecesChanged() {
  const auto& f = source_.findings();
  const int pieces = static_cast<int>(f.chosenEarlier.size() + f.fragments.size());
  // Only the ticks depend on the choice. The guard matters because without pieces the last row
  // would be -1, which has no valid index.
  if (pieces > 0) emit dataChanged(index(0), index(pieces - 1), {TickedRole});
}

void BlackmagicRowsModel::waitingChanged() {
  const auto& f = source_.findings();
  if (f.waiting.empty()) return;
  // Waiting rows come after both kinds of piece. With 2 earlier, 3 prepared and 4 waiting, this
  // covers rows 5 to 8. No role is named, since title, state and problem may all have changed.
  const int first = static_cast<int>(f.chosenEarlier.size() + f.fragments.size());
  emit dataChanged(index(first), index(rowCount() - 1));
}

int BlackmagicRowsModel::rowCount(const QModelIndex& parent) const {
  // A valid parent means a row of this list, and rows have no children; a tree view asks this for
  // its rows.
  if (parent.isValid()) return 0;
  const auto& f = source_.findings();
  // Added up as size_t and capped, so the count stays within the int that Qt expects.
  return static_cast<int>(std::min<size_t>(f.chosenEarlier.size() + f.fragments.size() + f.waiting.size(),
                                           std::numeric_limits<int>::max()));
}

BlackmagicRowsModel::Kind BlackmagicRowsModel::kind(int row) const {
  const auto& f = source_.findings();
  // Does not check the range: a negative row is taken as row 0, and a row past the end counts as
  // waiting. Callers pass rows that exist; fragment() and waiting() do their own checks.
  const size_t r = static_cast<size_t>(std::max(row, 0));
  if (r < f.chosenEarlier.size()) return Kind::earlier;
  if (r < f.chosenEarlier.size() + f.fragments.size()) return Kind::piece;
  return Kind::waiting;
}

// Finds the piece behind a row, or null for a waiting or negative one. The pointer leads into the
// source's lists and is good until the findings change.
const RecoveryFragment* BlackmagicRowsModel::fragment(int row) const {
  const auto& f = source_.findings();
  if (row < 0) return nullptr;
  const size_t r = static_cast<size_t>(row);
  if (r < f.chosenEarlier.size()) return &f.chosenEarlier[r];
  // The offset of the earlier pieces comes off first: with 2 of them, row 3 is the prepared piece
  // at position 1.
  if (r < f.chosenEarlier.size() + f.fragments.size()) return &f.fragments[r - f.chosenEarlier.size()];
  return nullptr;
}

const BlackmagicWaitingGroup* BlackmagicRowsModel::waiting(int row) const {
  const auto& f = source_.findings();
  if (row < 0) return nullptr;
  const size_t first = f.chosenEarlier.size() + f.fragments.size();
  const size_t r = static_cast<size_t>(row);
  // The first test also protects the subtraction, which is unsigned and would wrap for a row
  // before the waiting ones. With 5 pieces ahead, row 6 is the waiting recording at position 1.
  if (r < first || r - first >= f.waiting.size()) return nullptr;
  return &f.waiting[r - first];
}

QVariant BlackmagicRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int row = index.row();
  const Kind k = kind(row);
  // Answered before the row is looked up, because the delegate asks for the kind first and picks
  // its layout by it.
  if (role == KindRole) return static_cast<int>(k);
  if (const RecoveryFragment* piece = fragment(row)) {
    const bool earlier = k == Kind::earlier;
    const auto& f = source_.findings();
    switch (role) {
      case Qt::DisplayRole:
      case Qt::AccessibleTextRole:
        return shownFragmentTitle(piece->title);
      case TickedRole:
        // An earlier piece is ticked by definition; a prepared one is looked up in the selection
        // model, where the saved plan counts too.
        return earlier || model_.fragmentSelection().isSelected(*piece);
      case SceneRole:
        return pieceSceneLine(*piece, earlier);
      case RepairRole:
        if (auto label = piece->repairLabel()) return *label;
        return {};
      case PillRole:
        return piecePill(*piece);
      case ThumbnailRole: {
        // Earlier pieces have their thumbnails in the selection's directory, the others in the
        // root. Without a folder the role is empty and the delegate leaves the frame black.
        const auto& folder = earlier ? f.selectionDirectory : f.root;
        // A name that is not one plain file name never reaches the loader.
        if (!folder || !RecoveryFragment::validAssetName(piece->thumbnailFile, "jpg")) return {};
        return QString::fromStdString((*folder / piece->thumbnailFile).string());
      }
      default:
        return {};
    }
  }
  if (const BlackmagicWaitingGroup* group = waiting(row)) {
    switch (role) {
      case Qt::DisplayRole:
      case Qt::AccessibleTextRole:
        return waitingTitle(group->groupId, simpleCachedCatalogMatches(model_));
      case DetailsRole:
        return waitingDetails(group->frameCount, group->framesPerSecond);
      case PillRole:
        return waitingState(group->groupId, model_.sceneAnalysis(), group->nothingPlayable);
      case GroupIdRole:
        // Passed on in full 64 bits; narrowing to int happens in setData, after a range check.
        return QVariant::fromValue<qlonglong>(group->groupId);
      case FrameCountRole:
        return QVariant::fromValue<qlonglong>(group->frameCount);
      case FailureRole: {
        const QString problem = waitingProblem(group->groupId, model_.sceneAnalysis(), group->nothingPlayable);
        // An invalid value reads as an empty string in the delegate, which then reserves no room
        // and draws no text.
        if (problem.isEmpty()) return {};
        return problem;
      }
      case Qt::AccessibleDescriptionRole: {
        // A screen reader hears the row's state and its problem, which the row only draws.
        const SceneAnalysisProgress& analysis = model_.sceneAnalysis();
        const QString state = waitingState(group->groupId, analysis, group->nothingPlayable);
        const QString problem = waitingProblem(group->groupId, analysis, group->nothingPlayable);
        return problem.isEmpty() ? state : state + QStringLiteral(" · ") + problem;
      }
      default:
        return {};
    }
  }
  return {};
}

bool BlackmagicRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // A waiting recording opens its preview gallery: its samples, its preview movie, or the offer
  // to make one.
  if (const BlackmagicWaitingGroup* group = index.isValid() ? waiting(index.row()) : nullptr) {
    // The app model takes the group as an int, so an id outside 0 to 2147483647 is refused here
    // instead of being cut to another group's number. Waiting rows accept no tick.
    if (role != PlayRole || group->groupId < 0 || group->groupId > std::numeric_limits<int>::max()) return false;
    model_.setSimpleInspectGroupId(static_cast<int>(group->groupId));
    return true;
  }
  const RecoveryFragment* piece = index.isValid() ? fragment(index.row()) : nullptr;
  if (!piece) return false;
  if (role == TickedRole) {
    // The box follows the selection model once it has changed; nothing waits here.
    start(&model_, model_.scheduler(), model_.fragmentSelection().select(piece->id, value.toBool()));
    return true;
  }
  if (role == PlayRole) {
    // The preview id is looked up in the catalog, and an earlier piece plays from another folder,
    // so that one is handed over whole by signal instead.
    if (kind(index.row()) == Kind::earlier) {
      emit playEarlier(*piece);
    } else {
      model_.fragmentSelection().setPreviewID(piece->id);
    }
    return true;
  }
  return false;
}

// Puts together the sample strip of a waiting row from the current analysis. sizeHint and paint
// both call it, so the height reserved and the strip drawn come from the same data. A group
// without samples yet gets a strip with none.
SampleStrip BlackmagicRowDelegate::stripOf(const QModelIndex& index) const {
  const int64_t groupId = index.data(BlackmagicRowsModel::GroupIdRole).toLongLong();
  const int64_t frames = index.data(BlackmagicRowsModel::FrameCountRole).toLongLong();
  const auto& analysis = model_.sceneAnalysis();
  const auto found = analysis.samples().find(groupId);
  std::optional<RecordingSamples> samples;
  if (found != analysis.samples().end()) samples = found->second;
  return SampleStrip::of(frames, groupId, samples, analysis.root(), loader_);
}

BlackmagicRowDelegate::BlackmagicRowDelegate(AppModel& model, PictureLoader& loader, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), loader_(loader) {}

// Expects the row with its margins taken off and gives a left-to-right place; callers mirror the
// result. paint and editorEvent both use it, so the box is pressed where it is drawn.
QRect BlackmagicRowDelegate::box(const QRect& row) {
  return QRect(row.left(), row.center().y() - kBox / 2, kBox, kBox);
}

QRect BlackmagicRowDelegate::thumbnail(const QRect& row) {
  return QRect(row.left() + kBox + kGap, row.center().y() - thumbnailHeight / 2, thumbnailWidth, thumbnailHeight);
}

QSize BlackmagicRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto kind = static_cast<BlackmagicRowsModel::Kind>(index.data(BlackmagicRowsModel::KindRole).toInt());
  // The width the row is drawn at: the view's, which the item's own rectangle does not carry yet.
  int width = option.rect.width();
  if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget)) width = view->viewport()->width();
  // Keeps the text and strip sums below sensible while the view is still narrow or has not been
  // laid out.
  width = std::max(width, 320);
  if (kind != BlackmagicRowsModel::Kind::waiting) {
    // Room for two lines of repair text is reserved whether or not the piece has any, so pieces
    // are equally tall and the title block can be centred within.
    return {width, std::max(thumbnailHeight, textHeight() + QFontMetrics(smallFont()).height() * 2) + 2 * kPieceMargin};
  }
  const SampleStrip strip = stripOf(index);
  // Mirrors paint from top to bottom: margin, two text lines, a gap of 8, the strip, margin. The
  // strip is measured at the width left after the indent.
  int height = kWaitingMargin + textHeight() + 8 + strip.height(width - kIndent) + kWaitingMargin;
  const QString failure = index.data(BlackmagicRowsModel::FailureRole).toString();
  if (!failure.isEmpty()) {
    // The rectangle of 10'000 stands for unlimited height, so the result is what the wrapped text
    // really takes up at this width.
    height += 8 + QFontMetrics(smallFont()).boundingRect(QRect(0, 0, width - kIndent, 10'000), Qt::TextWordWrap, failure).height();
  }
  return {width, height};
}

void BlackmagicRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  const auto kind = static_cast<BlackmagicRowsModel::Kind>(index.data(BlackmagicRowsModel::KindRole).toInt());
  const QRect rect = option.rect;
  // Laid out left to right, then mirrored for a right-to-left interface; texts stand against
  // the leading edge whatever the painter's own direction.
  const bool rtl = option.direction == Qt::RightToLeft;
  // Positions are worked out left to right and go through v just before drawing. Sums must use the
  // unmirrored rectangles, because left and right change places after v.
  const auto v = [&](const QRect& r) { return QStyle::visualRect(option.direction, rect, r); };
  const Qt::Alignment lead = Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft);
  const FindingPill pill{index.data(BlackmagicRowsModel::PillRole).toString(), FindingPill::Tone::quiet};
  const QFontMetrics titleMetrics(titleFont());
  const QFontMetrics smallMetrics(smallFont());
  // The divider above every row.
  painter->setPen(QPen(ReelkeepTheme::outline().resolve(), 1));
  painter->drawLine(rect.topLeft(), rect.topRight());

  if (kind != BlackmagicRowsModel::Kind::waiting) {
    const QRect row = rect.adjusted(0, kPieceMargin, 0, -kPieceMargin);
    const QRect b = v(box(row));
    const CheckboxLook look = checkboxLook(index.data(BlackmagicRowsModel::TickedRole).toBool(), true);
    QPainterPath boxPath;
    // Inset by 0.75, half the width of the 1.5 pen, so the outline stays inside the 16-point box.
    boxPath.addRoundedRect(QRectF(b).adjusted(0.75, 0.75, -0.75, -0.75), 4.5, 4.5);
    painter->fillPath(boxPath, look.fill);
    painter->setPen(QPen(look.border, 1.5));
    painter->drawPath(boxPath);
    if (look.tick) {
      painter->setPen(QPen(ReelkeepTheme::accentInk().resolve(), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      QPainterPath tick;
      // Points within the 16-point box. In a right-to-left interface the box moves but the tick
      // keeps its shape.
      tick.moveTo(b.left() + 4.2, b.top() + 8.4);
      tick.lineTo(b.left() + 6.9, b.top() + 11.0);
      tick.lineTo(b.left() + 11.8, b.top() + 5.2);
      painter->drawPath(tick);
    }
    // The thumbnail, cropped to fill its frame; black while it loads or when it cannot be read.
    const QRect t = v(thumbnail(row));
    QPainterPath frame;
    frame.addRoundedRect(QRectF(t), 6, 6);
    // A nested save, so the rounded clip ends with the thumbnail; left in place, it would cut off
    // the pill and the texts.
    painter->save();
    painter->setClipPath(frame);
    painter->fillRect(t, Qt::black);
    const QString file = index.data(BlackmagicRowsModel::ThumbnailRole).toString();
    if (!file.isEmpty()) {
      const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
      // Asked for in device pixels to stay sharp at higher ratios. A null picture leaves the black
      // ground, and the loader's ready signal repaints the view once one arrives.
      const QImage picture = loader_.picture(file, QSize(thumbnailWidth, thumbnailHeight) * ratio);
      if (!picture.isNull()) {
        // Scaled until both sides are covered, and the clip cuts the rest. A 200 × 100 picture in
        // a frame of 90 × 60, say, becomes 120 × 60 and loses 15 at the left and right.
        const QSizeF filled = QSizeF(picture.size()).scaled(QSizeF(t.size()), Qt::KeepAspectRatioByExpanding);
        const QRectF target(t.center().x() - filled.width() / 2 + 0.5, t.center().y() - filled.height() / 2 + 0.5,
                            filled.width(), filled.height());
        painter->drawImage(target, picture);
      }
    }
    painter->restore();
    // The play symbol with its soft shadow.
    const QRect symbol(t.center().x() - 10, t.center().y() - 10, 20, 20);
    // The image is 28 wide around a 20-point symbol, so it starts (28 - 20) / 2 = 4 further up and
    // left.
    painter->drawImage(symbol.topLeft() - QPoint(4, 4), playSymbol(painter->device() ? painter->device()->devicePixelRatioF() : 1.0));
    const QSize pillSize = pill.size();
    // The pill is placed before the texts because its width decides how much is left for them.
    const QRect pillPlace(rect.right() - pillSize.width(), row.center().y() - pillSize.height() / 2, pillSize.width(),
                          pillSize.height());
    const QRect pillRect = v(pillPlace);
    const int textLeft = thumbnail(row).right() + 1 + kGap;
    // Zero at the least: a long pill in a narrow row would otherwise give the text a negative
    // width.
    const int textWidth = std::max(0, pillPlace.left() - kGap - textLeft);
    const QString repair = index.data(BlackmagicRowsModel::RepairRole).toString();
    // Counts the gap of 2 and at most two lines, the amount sizeHint reserved. With lines of 14, a
    // text that wraps to three counts as 2 + 28 = 30, and the drawing rectangle below cuts it at
    // two as well.
    const int repairHeight = repair.isEmpty() ? 0 : 2 + std::min(smallMetrics.height() * 2,
        smallMetrics.boundingRect(QRect(0, 0, textWidth, 10'000), Qt::TextWordWrap, repair).height());
    // Centres title, scene line and repair text as one block, so a piece without repair text still
    // sits in the middle of the row.
    int y = row.center().y() - (textHeight() + repairHeight) / 2;
    painter->setFont(titleFont());
    painter->setPen(ReelkeepTheme::ink().resolve());
    painter->drawText(v(QRect(textLeft, y, textWidth, titleMetrics.height())), lead | Qt::AlignTop,
                      titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textWidth));
    y += titleMetrics.height() + 2;
    painter->setFont(smallFont());
    painter->setPen(ReelkeepTheme::ink2().resolve());
    painter->drawText(v(QRect(textLeft, y, textWidth, smallMetrics.height())), lead | Qt::AlignTop,
                      smallMetrics.elidedText(index.data(BlackmagicRowsModel::SceneRole).toString(), Qt::ElideRight,
                                              textWidth));
    if (!repair.isEmpty()) {
      y += smallMetrics.height() + 2;
      painter->setPen(ReelkeepTheme::warning().resolve());
      painter->drawText(v(QRect(textLeft, y, textWidth, smallMetrics.height() * 2)),
                        lead | Qt::AlignTop | Qt::TextWordWrap, repair);
    }
    pill.paint(*painter, pillRect, rtl);
    // Balances the save at the top before leaving early; the waiting layout below has its own
    // restore.
    painter->restore();
    return;
  }

  const QRect row = rect.adjusted(0, kWaitingMargin, 0, -kWaitingMargin);
  const QRect top(row.left(), row.top(), row.width(), textHeight());
  // The clock is 16 wide like the tick box, so titles under it line up with the strip's indent.
  reelkeepSymbol(QStringLiteral("clock")).paint(painter, v(QRect(top.left(), top.center().y() - 8, 16, 16)));
  const QSize pillSize = pill.size();
  const QRect pillPlace(top.right() - pillSize.width(), top.center().y() - pillSize.height() / 2, pillSize.width(),
                        pillSize.height());
  const QRect pillRect = v(pillPlace);
  const int textLeft = top.left() + 16 + kGap;
  const int textWidth = std::max(0, pillPlace.left() - kGap - textLeft);
  painter->setFont(titleFont());
  painter->setPen(ReelkeepTheme::ink().resolve());
  painter->drawText(v(QRect(textLeft, top.top(), textWidth, titleMetrics.height())), lead | Qt::AlignTop,
                    titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textWidth));
  painter->setFont(smallFont());
  painter->setPen(ReelkeepTheme::ink2().resolve());
  painter->drawText(v(QRect(textLeft, top.top() + titleMetrics.height() + 2, textWidth, smallMetrics.height())),
                    lead | Qt::AlignTop,
                    smallMetrics.elidedText(index.data(BlackmagicRowsModel::DetailsRole).toString(), Qt::ElideRight,
                                            textWidth));
  pill.paint(*painter, pillRect, rtl);
  const SampleStrip strip = stripOf(index);
  const QRect stripRect(row.left() + kIndent, top.bottom() + 1 + 8, row.width() - kIndent,
                        strip.height(row.width() - kIndent));
  // Mirroring the rectangle moves the strip as a whole; the direction is passed along as well for
  // the layout inside it.
  strip.paint(*painter, v(stripRect), option.direction);
  const QString failure = index.data(BlackmagicRowsModel::FailureRole).toString();
  if (!failure.isEmpty()) {
    painter->setPen(ReelkeepTheme::warning().resolve());
    // Starts 8 below the strip and reaches past the row's bottom margin, so the wrapped lines
    // measured by sizeHint fit.
    painter->drawText(v(QRect(stripRect.left(), stripRect.bottom() + 1 + 8, stripRect.width(),
                              row.bottom() - stripRect.bottom())),
                      lead | Qt::AlignTop | Qt::TextWordWrap, failure);
  }
  painter->restore();
}

bool BlackmagicRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) {
  const auto kind = static_cast<BlackmagicRowsModel::Kind>(index.data(BlackmagicRowsModel::KindRole).toInt());
  // Acts on the release of the left button; other events return false and stay with the view.
  if (event->type() != QEvent::MouseButtonRelease) return false;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton) return false;
  // A waiting recording has nothing to tick: a press anywhere on it opens its gallery.
  if (kind == BlackmagicRowsModel::Kind::waiting) return model->setData(index, true, BlackmagicRowsModel::PlayRole);
  const QPoint at = mouse->position().toPoint();
  const QRect row = option.rect.adjusted(0, kPieceMargin, 0, -kPieceMargin);
  const auto v = [&](const QRect& r) { return QStyle::visualRect(option.direction, option.rect, r); };
  // The box answers 6 points beyond its edges, 28 × 28 in all. The gap to the thumbnail is 12, so
  // the larger area does not reach into it.
  if (v(box(row)).adjusted(-6, -6, 6, 6).contains(at)) {
    // Asks for the opposite of the tick shown. On an earlier piece, ticked by definition, that
    // means letting it go.
    return model->setData(index, !index.data(BlackmagicRowsModel::TickedRole).toBool(), BlackmagicRowsModel::TickedRole);
  }
  if (v(thumbnail(row)).contains(at)) return model->setData(index, true, BlackmagicRowsModel::PlayRole);
  // A press on the title, the texts or the pill does nothing for a piece, unlike on a waiting row.
  return false;
}

}  // namespace app
