/*
 * Lays out and paints a row of sample pictures, and wraps that painter in a small widget. A
 * SampleStrip is a short-lived value: of() resolves the record's picture files, tiles() works out
 * the boxes, and paint() asks the loader for each picture at its box size. A picture that is not
 * there yet comes back null and gets a placeholder. SampleStripView builds a new strip from its
 * stored group for each question or paint, and repaints when the loader reports a picture.
 */
#include "app/views/previews/sample_strip.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "app/base/design/theme.h"

namespace app {

SampleStrip::SampleStrip(int64_t frameCount, int64_t groupId, std::vector<std::filesystem::path> pictures,
                         PictureLoader& loader)
    : frameCount_(frameCount), groupId_(groupId), pictures_(std::move(pictures)), loader_(&loader) {}

SampleStrip SampleStrip::of(int64_t frameCount, int64_t groupId, const std::optional<RecordingSamples>& samples,
                            const std::optional<std::filesystem::path>& root, PictureLoader& loader) {
  std::vector<std::filesystem::path> pictures;
  // File paths need both the record and the folder; with either absent the strip has tiles but no
  // pictures.
  if (samples && root) pictures = samples->urls(*root);
  return SampleStrip(frameCount, groupId, std::move(pictures), loader);
}

int SampleStrip::tileCount() const {
  // Clamped while still 64 bits wide, so a huge frame count gives 9 and a negative one 0 before
  // the cast.
  return static_cast<int>(std::clamp<int64_t>(frameCount_, 0, maximumTiles));
}

std::vector<QRect> SampleStrip::tiles(const QRect& rect, Qt::LayoutDirection direction) const {
  const int n = tileCount();
  std::vector<QRect> out;
  if (n == 0 || rect.width() <= 0) return out;
  // For 720 pixels and 9 tiles: (720 - 48) / 9 = 74 per slot, and the 6 pixels left by the
  // division stay free at the right. A width too small for the gaps gives slots of 0, not negative
  // ones. The empty case above also guards this division.
  const int slot = std::max(0, (rect.width() - spacing * (n - 1)) / n);
  // 16:9 fitted into the slot and the rect's height.
  int width = slot;
  int height = width * 9 / 16;
  // In a low rect the height decides instead: at 20 pixels high a tile is 35 wide and sits 19
  // pixels into its slot of 74.
  if (height > rect.height()) {
    height = rect.height();
    width = height * 16 / 9;
  }
  for (int i = 0; i < n; ++i) {
    // Tile 0 keeps the first picture in both directions; from right to left it just takes the last
    // slot, 8 of 0 to 8.
    const int index = direction == Qt::RightToLeft ? n - 1 - i : i;
    const int slotLeft = rect.left() + index * (slot + spacing);
    out.emplace_back(slotLeft + (slot - width) / 2, rect.top() + (rect.height() - height) / 2, width, height);
  }
  return out;
}

int SampleStrip::height(int width) const {
  const int n = tileCount();
  if (n == 0) return 0;
  // The same slot sum as in tiles(), so a rect of this height holds the tiles at full slot width:
  // 720 gives 74 * 9 / 16 = 41. Change both together.
  return std::max(0, (width - spacing * (n - 1)) / n) * 9 / 16;
}

QString SampleStrip::accessibleName(const Localization& texts) const {
  const QString count = QString::number(pictures_.size());
  const QString group = QString::number(groupId_);
  if (pictures_.empty()) return texts.text(DOVRIN_TEXT("Nog geen voorbeeldbeelden"));
  if (pictures_.size() == 1) return texts.fill(DOVRIN_TEXT("%@ voorbeeldbeeld van opname %@"), count, group);
  return texts.fill(DOVRIN_TEXT("%@ voorbeeldbeelden van opname %@"), count, group);
}

void SampleStrip::paint(QPainter& painter, const QRect& rect, Qt::LayoutDirection direction) const {
  const std::vector<QRect> boxes = tiles(rect, direction);
  QColor placeholder = ReelkeepTheme::ink().resolve();
  placeholder.setAlphaF(static_cast<float>(placeholder.alphaF() * placeholderOpacity));
  // Hints, clip and opacity changes end with the matching restore, so a caller that paints more
  // with this painter gets its own state back.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  for (size_t i = 0; i < boxes.size(); ++i) {
    const QRect& box = boxes[i];
    QPainterPath corners;
    corners.addRoundedRect(QRectF(box), cornerRadius, cornerRadius);
    painter.save();
    painter.setClipPath(corners);
    QImage picture;
    // Pictures and tiles are paired by index. Tiles past the last picture get a null image and so
    // the placeholder; pictures past the last tile are not drawn.
    if (i < pictures_.size())
      picture = loader_->picture(QString::fromStdString(pictures_[i].string()), box.size());
    if (picture.isNull()) {
      painter.fillRect(box, placeholder);
    } else {
      painter.fillRect(box, Qt::black);
      // A picture of 400 by 300 in a tile of 74 by 41 becomes 54 by 41, which leaves black bars of
      // 10 pixels at both sides.
      const QSize fitted = picture.size().scaled(box.size(), Qt::KeepAspectRatio);
      const QRect target(box.left() + (box.width() - fitted.width()) / 2,
                         box.top() + (box.height() - fitted.height()) / 2, fitted.width(), fitted.height());
      painter.drawImage(target, picture);
    }
    painter.restore();
  }
  painter.restore();
}

SampleStripView::SampleStripView(PictureLoader& loader, const Localization& texts, QWidget* parent)
    : QWidget(parent), loader_(loader), texts_(texts) {
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // Makes layouts ask heightForWidth(), so the row's height follows the width it is given.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  // The signal repaints the whole strip, whichever picture arrived. With this view as context the
  // connection ends when the view is destroyed.
  connect(&loader_, &PictureLoader::ready, this, [this] { update(); });
  setAccessibleName(strip().accessibleName(texts_));
}

void SampleStripView::setGroup(int64_t frameCount, int64_t groupId, std::optional<RecordingSamples> samples,
                               std::optional<std::filesystem::path> root) {
  frameCount_ = frameCount;
  groupId_ = groupId;
  samples_ = std::move(samples);
  root_ = std::move(root);
  setAccessibleName(strip().accessibleName(texts_));
  // The number of tiles may have changed, and with it the height for a width, so the layout has to
  // ask again; update() alone would just repaint.
  updateGeometry();
  update();
}

SampleStrip SampleStripView::strip() const { return SampleStrip::of(frameCount_, groupId_, samples_, root_, loader_); }

int SampleStripView::heightForWidth(int width) const { return strip().height(width); }

QSize SampleStripView::sizeHint() const { return {720, heightForWidth(720)}; }

void SampleStripView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  strip().paint(painter, rect(), layoutDirection());
}

}  // namespace app
