/*
 * Shows one group's samples in a dialog: a movie, a large picture over a strip of thumbnails, a
 * busy page or a placeholder. Model notices, a changed selection and the end of load all lead to
 * refresh, which reads the model anew and sets the widgets from it. Painting asks ScaledPictures
 * for a picture at a given size; a miss starts a worker scale and gives nothing to draw, and ready
 * later causes the repaint that finds the result. The stepping buttons, the thumbnails and the
 * large picture share selected_, which is clamped when a picture is picked because the number of
 * pictures can change under it. The player is made only in load and let go through dropPlayer.
 */
#include "app/views/previews/preview_gallery.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QCheckBox>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

#include "app/base/core/localization.h"
#include "app/base/design/components.h"
#include "app/base/design/fonts.h"
#include "app/base/design/style.h"
#include "app/base/design/symbols.h"
#include "app/base/design/theme.h"
#include "app/model/app_model.h"
#include "app/views/previews/preview_video_player.h"
#include "app/views/previews/preview_status_label.h"
#include "app/work/previews/preview_movie_preparation.h"
#include "app/work/preview_queue/preview_queue.h"
#include "app/work/previews/preview_statuses.h"

namespace app {

namespace {

using Phase = SimplePreviewStatus::Phase;

// Also part of the cache's rules: ScaledPictures::scale recognises a thumbnail entry by this exact
// size and spares it when it drops outdated large ones.
constexpr QSize kThumbnail(120, 70);
constexpr int kThumbnailGap = 12;
constexpr int kCaptionGap = 7;
constexpr int kRing = 2;
constexpr int kFadeMilliseconds = 150;

// One static empty vector, so that pictures() can return a reference even when the model has no
// entry for the group.
const std::vector<QImage>& noPictures() {
  static const std::vector<QImage> none;
  return none;
}

// Changes a copy of the label's own palette, so its other colour roles stay as they were.
void paintText(QLabel& label, const QColor& colour) {
  QPalette palette = label.palette();
  palette.setColor(QPalette::WindowText, colour);
  label.setPalette(palette);
}

// The label has no parent yet; it gets one, and with it an owner, when the caller adds it to a
// layout of the dialog.
QLabel* line(const QString& text, double size, bool secondary) {
  auto* label = new QLabel(text);
  label->setFont(ReelkeepFont::ui(size));
  label->setWordWrap(true);
  if (secondary) paintText(*label, ReelkeepTheme::ink2().resolve());
  return label;
}

// The picture area's ground: black with rounded corners of 12, whatever page it shows.
class BlackPanel final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  // Fills only the rounded path, so the four corners stay unpainted and show the dialog behind
  // them.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(path, Qt::black);
  }
};

}  // namespace

// ---- ScaledPictures ----

ScaledPictures::ScaledPictures(Scheduler& scheduler, QObject* parent) : QObject(parent), scheduler_(scheduler) {}

// The key joins the image's cacheKey with the box asked for, not with the size that results: 1200
// x 600 asked at 120 x 70 gives a 120 x 60 image stored under 120 and 70. A null picture or an
// empty box gives a null image and starts nothing.
QImage ScaledPictures::scaled(const QImage& picture, QSize fit) {
  if (picture.isNull() || fit.isEmpty()) return {};
  const Key key{picture.cacheKey(), fit.width(), fit.height()};
  if (const auto found = done_.find(key); found != done_.end()) return found->second;
  // emplace succeeds only for a key not yet running, so repeated paints during one scale do not
  // start a second one.
  if (running_.emplace(key, true).second) start(this, scheduler_, scale(picture, fit, key));
  return {};
}

// Compares the cacheKey alone, so a kept picture keeps its entries at each size. A scale still
// running is not stopped; its result enters done_ afterwards and, if its picture is gone, leaves
// at the next call.
void ScaledPictures::keepOnly(const std::vector<QImage>& kept) {
  std::vector<qint64> keys;
  for (const QImage& picture : kept) keys.push_back(picture.cacheKey());
  std::erase_if(done_, [&](const auto& entry) {
    return std::find(keys.begin(), keys.end(), std::get<0>(entry.first)) == keys.end();
  });
}

// The parameters are taken by value because the coroutine outlives the paint call that started it.
// The worker gets its own copies too; done_ and running_ are touched outside the worker's
// function.
Task<void> ScaledPictures::scale(QImage picture, QSize fit, Key key) {
  const CancellationToken token = co_await current_token();
  auto work = [picture, fit] { return picture.scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation); };
  QImage out = co_await on_worker(work, token);
  running_.erase(key);
  // One large size per picture is kept beside its thumbnail: a resized sheet drops the old one.
  std::erase_if(done_, [&](const auto& entry) {
    const auto& [picked, width, height] = entry.first;
    // After a resize from 900 x 500 to 960 x 540, the finished 960 x 540 scale removes the 900 x
    // 500 entry of the same picture and leaves its 120 x 70 one.
    return picked == std::get<0>(key) && QSize(width, height) != fit && QSize(width, height) != kThumbnail;
  });
  done_[key] = std::move(out);
  // Sent after the result is stored, so that whoever repaints on this signal finds it in done_.
  emit ready();
}

bool desktopReducesMotion() {
  // The platform theme turns interface effects off where the desktop asks for less motion.
  return !QApplication::isEffectEnabled(Qt::UI_General);
}

// ---- the large picture ----

class SimplePreviewGallery::PictureArea final : public QWidget {
 public:
  // Each step of the fade only asks for a repaint; paintEvent reads the fade's current value
  // itself.
  explicit PictureArea(SimplePreviewGallery& gallery) : gallery_(gallery) {
    fade_.setDuration(kFadeMilliseconds);
    fade_.setEasingCurve(QEasingCurve::InOutQuad);
    fade_.setStartValue(0.0);
    fade_.setEndValue(1.0);
    QObject::connect(&fade_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    setAttribute(Qt::WA_OpaquePaintEvent, false);
  }

  // Leaves one pixel free on each side, so a 964 x 510 area asks for 962 x 508. The lower bound of
  // 1 x 1 matters in a tiny area, since ScaledPictures refuses an empty size.
  QSize fit() const { return (size() - QSize(2, 2)).boundedTo(size()).expandedTo(QSize(1, 1)); }

  // The shown picture changes: from what was drawn, animated unless motion is reduced.
  void changed(bool reduceMotion) {
    // drawn_ still holds the old picture here: select calls this after moving selected_ but before
    // the next paint replaces it.
    from_ = drawn_;
    // Starting a running animation does nothing, so a second step within 150 ms must stop the
    // first for the fade to begin again at 0.
    fade_.stop();
    if (reduceMotion || from_.isNull()) return update();
    fade_.start();
  }
  bool animating() const { return fade_.state() == QAbstractAnimation::Running; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const std::optional<int> index = gallery_.shownPicture();
    // Stays null until the worker delivers the scaled picture; until then only the old picture can
    // be drawn, and only while the fade runs. drawn_ keeps its last real picture meanwhile.
    QImage current;
    if (index) current = gallery_.scaled_->scaled(gallery_.pictures()[*index], fit());
    if (!current.isNull()) drawn_ = current;
    // The two opacities add up to 1. A quarter of the way through, the InOutQuad curve gives
    // 0.125, so the old picture is drawn at 0.875 and the new one at 0.125. Without a fade t is 1
    // and the old picture is skipped.
    const double t = animating() ? fade_.currentValue().toDouble() : 1.0;
    if (t < 1.0 && !from_.isNull()) {
      painter.setOpacity(1.0 - t);
      draw(painter, from_);
    }
    painter.setOpacity(t);
    if (!current.isNull()) draw(painter, current);
  }

 private:
  // Fits the picture to the area again, because from_ may have been scaled for the size the area
  // had before a resize.
  void draw(QPainter& painter, const QImage& picture) {
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    QRect target(QPoint(), picture.size().scaled(inside.size(), Qt::KeepAspectRatio));
    target.moveCenter(inside.center());
    painter.drawImage(target, picture);
  }

  SimplePreviewGallery& gallery_;
  QVariantAnimation fade_;
  QImage from_;
  QImage drawn_;
};

// ---- the strip ----

class SimplePreviewGallery::StripModel final : public QAbstractListModel {
 public:
  explicit StripModel(QObject* parent) : QAbstractListModel(parent) {}
  void setCount(int count) {
    // The same number of rows can stand for other pictures, so the rows are announced as changed.
    // Unlike a reset, this leaves the view's selection in place.
    if (count == count_) return emit dataChanged(index(0), index(std::max(0, count_ - 1)));
    beginResetModel();
    count_ = count;
    endResetModel();
  }
  // A flat list: a valid parent is a row, and rows have no children.
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : count_; }
  QVariant data(const QModelIndex& item, int role) const override {
    if (!item.isValid()) return {};
    // Rows count from 0 and texts from 1: row 0 of 5 is captioned as number 1 and read aloud as
    // sample 1 of 5.
    const QString number = QString::number(item.row() + 1);
    if (role == Qt::DisplayRole) return localized("Beeld %@", number);
    if (role == Qt::AccessibleTextRole) return localized("Steekproef %@ van %@", number, count_);
    return {};
  }

 private:
  int count_ = 0;
};

// Draws one thumbnail with its caption. The ring follows the gallery's selected_, not the view's
// selection state, so it agrees with what the stepping buttons set.
class SimplePreviewGallery::StripDelegate final : public QStyledItemDelegate {
 public:
  StripDelegate(SimplePreviewGallery& gallery, QObject* parent) : QStyledItemDelegate(parent), gallery_(gallery) {}

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {kThumbnail.width(), kThumbnail.height() + kCaptionGap + captionHeight()};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& item) const override {
    // The view uses one painter for its items, so the clip, pen, brush and font set here must be
    // undone before the next one.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect face(option.rect.topLeft(), kThumbnail);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(face), 5, 5);
    painter->fillPath(outline, Qt::black);
    const auto& pictures = gallery_.pictures();
    // The row count dates from the last refresh while the pictures are read live from the model,
    // so a row may have no picture; it then shows the black face and its caption alone.
    if (item.row() < static_cast<int>(pictures.size())) {
      const QImage small = gallery_.scaled_->scaled(pictures[item.row()], kThumbnail);
      if (!small.isNull()) {
        QRect target(QPoint(), small.size());
        target.moveCenter(face.center());
        // Clips to the rounded outline so that the picture's square corners do not stick out; the
        // clip ends before the ring and the caption, which lies outside the face.
        painter->setClipPath(outline);
        painter->drawImage(target, small);
        painter->setClipping(false);
      }
    }
    if (item.row() == gallery_.selected_) {
      QPen ring(ReelkeepTheme::accent().resolve(), kRing);
      painter->setPen(ring);
      painter->setBrush(Qt::NoBrush);
      // A pen is centred on its line, so a ring 2 wide is moved in by 1 to stay wholly inside the
      // face.
      const double half = kRing / 2.0;
      painter->drawRoundedRect(QRectF(face).adjusted(half, half, -half, -half), 5, 5);
    }
    painter->setPen(ReelkeepTheme::ink().resolve());
    painter->setFont(ReelkeepFont::ui(10.5));
    // QRect's bottom is its last row of pixels, hence the + 1: a face from 0 to 69 puts the
    // caption at 77, exactly 7 below it.
    const QRect caption(face.left(), face.bottom() + 1 + kCaptionGap, face.width(), captionHeight());
    painter->drawText(caption, Qt::AlignHCenter | Qt::AlignTop, item.data(Qt::DisplayRole).toString());
    painter->restore();
  }

 private:
  static int captionHeight() { return QFontMetrics(ReelkeepFont::ui(10.5)).height(); }
  SimplePreviewGallery& gallery_;
};

// ---- the sheet ----

SimplePreviewGallery::SimplePreviewGallery(AppModel& model, int groupId, QWidget* parent)
    : SimplePreviewGallery(model, groupId, desktopReducesMotion, parent) {}

// reduceMotion is kept as a function and asked at each change of picture, so a changed desktop
// setting counts at once; an empty function means the fade is shown.
SimplePreviewGallery::SimplePreviewGallery(AppModel& model, int groupId, std::function<bool()> reduceMotion,
                                           QWidget* parent)
    : QDialog(parent), model_(model), groupId_(groupId), reduceMotion_(std::move(reduceMotion)) {
  setObjectName(QStringLiteral("preview-gallery"));
  setWindowModality(Qt::WindowModal);
  setWindowTitle(localized("Video %@", groupId_));
  setMinimumSize(900, 680);
  resize(1020, 760);
  // Must exist before the first refresh, which calls keepOnly. The slot below uses picture_ and
  // strip_, which are set further down; scales start only from painting, so ready cannot come
  // before them.
  scaled_ = new ScaledPictures(model_.scheduler(), this);
  connect(scaled_, &ScaledPictures::ready, this, [this] {
    picture_->update();
    strip_->viewport()->update();
  });

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(28, 28, 28, 28);
  column->setSpacing(20);

  // Header.
  auto* header = new QHBoxLayout;
  titleColumn_ = new QVBoxLayout;
  titleColumn_->setSpacing(5);
  title_ = new QLabel(localized("Video %@", groupId_));
  title_->setObjectName(QStringLiteral("preview-gallery-title"));
  title_->setFont(ReelkeepFont::ui(17, ReelkeepFont::Weight::semibold));
  titleColumn_->addWidget(title_);
  titleColumn_->setAlignment(Qt::AlignTop);
  header->addLayout(titleColumn_);
  header->addStretch(1);
  close_ = new QPushButton(localized("Sluiten"));
  close_->setObjectName(QStringLiteral("preview-gallery-close"));
  close_->setAutoDefault(false);
  // Only clears the model's inspected group; the subscription at the end of this constructor sees
  // the change and closes the sheet.
  connect(close_, &QPushButton::clicked, this, [this] { model_.setSimpleInspectGroupId(std::nullopt); });
  header->addWidget(close_, 0, Qt::AlignTop);
  column->addLayout(header);

  // Picture area.
  auto* panel = new BlackPanel;
  panel->setObjectName(QStringLiteral("preview-gallery-area"));
  panel->setMinimumHeight(300);
  panel->setMaximumHeight(510);
  panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  area_ = new QStackedWidget;
  panelLayout->addWidget(area_);
  video_ = new PreviewVideoPlayer(nullptr);
  picture_ = new PictureArea(*this);
  picture_->setObjectName(QStringLiteral("preview-gallery-picture"));
  auto* loading = new QWidget;
  auto* loadingColumn = new QVBoxLayout(loading);
  loadingColumn->addStretch(1);
  auto* spinner = new QProgressBar;
  // An empty range turns the bar into a busy indicator without a percentage.
  spinner->setRange(0, 0);
  spinner->setTextVisible(false);
  spinner->setFixedWidth(160);
  loadingColumn->addWidget(spinner, 0, Qt::AlignHCenter);
  loadingLabel_ = new QLabel(localized("Voorbeeld laden…"));
  paintText(*loadingLabel_, Qt::white);
  loadingColumn->addWidget(loadingLabel_, 0, Qt::AlignHCenter);
  loadingColumn->addStretch(1);
  auto* placeholder = new QWidget;
  auto* placeholderColumn = new QVBoxLayout(placeholder);
  placeholderColumn->setSpacing(12);
  placeholderColumn->addStretch(1);
  const QColor dimmed(255, 255, 255, 204);
  placeholderSymbol_ = new QLabel;
  QPixmap symbol = reelkeepSymbol(QStringLiteral("photo.badge.exclamationmark")).pixmap(26, 26);
  // The tint replaces the symbol's colour and keeps its shape, as SourceIn paints only where the
  // pixmap already has alpha. The check is needed because a painter cannot work on a null pixmap.
  if (!symbol.isNull()) {
    QPainter tint(&symbol);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(symbol.rect(), dimmed);
  }
  placeholderSymbol_->setPixmap(symbol);
  placeholderColumn->addWidget(placeholderSymbol_, 0, Qt::AlignHCenter);
  placeholder_ = new QLabel;
  placeholder_->setObjectName(QStringLiteral("preview-gallery-placeholder"));
  placeholder_->setWordWrap(true);
  placeholder_->setAlignment(Qt::AlignHCenter);
  placeholder_->setFixedWidth(540);
  paintText(*placeholder_, dimmed);
  placeholderColumn->addWidget(placeholder_, 0, Qt::AlignHCenter);
  make_ = new QPushButton(localized("Maak voorbeeld"));
  make_->setObjectName(QStringLiteral("preview-gallery-make"));
  make_->setAutoDefault(false);
  setButtonKind(*make_, ButtonKind::primary);
  // Changes nothing in the sheet itself; the busy page appears once the model reports an active
  // status and refresh runs.
  connect(make_, &QPushButton::clicked, this, [this] { simpleQueuePreview(model_, groupId_); });
  placeholderColumn->addWidget(make_, 0, Qt::AlignHCenter);
  placeholderColumn->addStretch(1);
  // The order of these four pages must match the Content enum, since refresh uses its value as the
  // page index: movie 0, picture 1, loading 2, placeholder 3.
  area_->addWidget(video_);
  area_->addWidget(picture_);
  area_->addWidget(loading);
  area_->addWidget(placeholder);
  column->addWidget(panel, 1);

  // Movie switch.
  movieToggle_ = new QCheckBox(localized("Klein voorbeeldfilmpje met watermerk"));
  movieToggle_->setObjectName(QStringLiteral("preview-gallery-movie"));
  connect(movieToggle_, &QCheckBox::toggled, this, [this](bool on) { setShowMovie(on); });
  movieCaption_ = line(localized("Een reeks gevonden steekproeven; dit is geen doorlopend herstelde video."), 10.5, true);
  auto* movieColumn = new QVBoxLayout;
  movieColumn->setSpacing(4);
  movieColumn->addWidget(movieToggle_);
  movieColumn->addWidget(movieCaption_);
  column->addLayout(movieColumn);

  // Strip and stepping row.
  samples_ = new QWidget;
  auto* samplesColumn = new QVBoxLayout(samples_);
  samplesColumn->setContentsMargins(0, 0, 0, 0);
  samplesColumn->setSpacing(10);
  strip_ = new QListView;
  strip_->setObjectName(QStringLiteral("preview-gallery-strip"));
  strip_->setFlow(QListView::LeftToRight);
  strip_->setWrapping(false);
  strip_->setUniformItemSizes(true);
  strip_->setSpacing(kThumbnailGap / 2);
  strip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  strip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Without focus the list cannot move its own current row by key, so the keyboard changes the
  // picture only through the buttons and the shortcuts below.
  strip_->setFocusPolicy(Qt::NoFocus);
  strip_->setFrameShape(QFrame::NoFrame);
  strip_->viewport()->setAutoFillBackground(false);
  strip_->setAutoFillBackground(false);
  strip_->setSelectionMode(QAbstractItemView::SingleSelection);
  strip_->setContentsMargins(2, 2, 2, 2);
  stripModel_ = new StripModel(this);
  strip_->setModel(stripModel_);
  strip_->setItemDelegate(new StripDelegate(*this, strip_));
  // Counts the scroll bar in, which is always shown, so nothing is cut off below the captions.
  // With a caption 15 high and a bar 14 high: 70 + 7 + 15 + 12 + 14 + 4 = 122.
  const int stripHeight = kThumbnail.height() + kCaptionGap + QFontMetrics(ReelkeepFont::ui(10.5)).height() +
                          kThumbnailGap + strip_->horizontalScrollBar()->sizeHint().height() + 4;
  strip_->setFixedHeight(stripHeight);
  connect(strip_, &QListView::pressed, this, [this](const QModelIndex& item) { pressThumbnail(item.row()); });
  samplesColumn->addWidget(strip_);
  auto* stepping = new QHBoxLayout;
  previous_ = new QPushButton(localized("Vorig beeld"));
  previous_->setObjectName(QStringLiteral("preview-gallery-previous"));
  previous_->setAutoDefault(false);
  connect(previous_, &QPushButton::clicked, this, [this] { select(std::max(0, selected_ - 1)); });
  next_ = new QPushButton(localized("Volgend beeld"));
  next_->setObjectName(QStringLiteral("preview-gallery-next"));
  next_->setAutoDefault(false);
  connect(next_, &QPushButton::clicked, this, [this] {
    const int last = static_cast<int>(pictures().size()) - 1;
    // Clamps to the last picture: with 5 pictures and index 4 selected, min(4, 5) stays at 4.
    select(std::min(last, selected_ + 1));
  });
  // The bare arrow keys step at once (a button's own shortcut clicks it only after its press
  // animation).
  for (const auto& arrow : {std::pair{Qt::Key_Left, previous_}, std::pair{Qt::Key_Right, next_}}) {
    auto* button = arrow.second;
    auto* shortcut = new QShortcut(QKeySequence(arrow.first), this);
    connect(shortcut, &QShortcut::activated, button, [button] {
      // click() itself ignores a disabled button but not a hidden one, and the buttons are hidden
      // along with the strip when there are no pictures.
      if (button->isEnabled() && button->isVisible()) button->click();
    });
  }
  count_ = line(QString(), 10.5, true);
  count_->setWordWrap(false);
  count_->setObjectName(QStringLiteral("preview-gallery-count"));
  stepping->addWidget(previous_);
  stepping->addWidget(next_);
  stepping->addStretch(1);
  stepping->addWidget(count_);
  samplesColumn->addLayout(stepping);
  column->addWidget(samples_);

  // Footer.
  footer_ = new QVBoxLayout;
  footer_->setSpacing(5);
  footer_->addWidget(line(localized("Deze beelden zijn steekproeven, geen volledige afspeelcontrole."), 12, false));
  footer_->addWidget(line(localized("Alleen beeld · geen audio"), 10.5, true));
  detail_ = line(QString(), 10.5, true);
  detail_->setObjectName(QStringLiteral("preview-gallery-detail"));
  footer_->addWidget(detail_);
  column->addLayout(footer_);
  column->addStretch(0);

  reelkeepWindow(*this);
  model_.subscribe({AppModelProperty::simplePreviews, AppModelProperty::simplePreviewStatuses,
                    AppModelProperty::simpleInspectGroupId},
                   this, [this] {
                     // Another inspected group, or none, closes a visible sheet. Before it is
                     // shown a differing id is tolerated and only refreshes. The base class's
                     // reject is enough, as the id no longer needs clearing.
                     if (model_.simpleInspectGroupId() != groupId_ && isVisible()) {
                       QDialog::reject();
                       return;
                     }
                     refresh();
                   });
  // Fills the sheet before loading begins; loadingCache_ is still true, so without pictures it
  // opens on the busy page rather than the placeholder.
  refresh();
  loading_ = start(this, model_.scheduler(), load());
}

SimplePreviewGallery::~SimplePreviewGallery() {
  // Cancelled first, so that load does not go on working with members that are being destroyed.
  loading_.cancel();
  // Members are destroyed before child widgets, so video_ would outlive player_ and keep a pointer
  // to it; this detaches it in time.
  dropPlayer();
}

// The reference points into the model, so it should not be held across a change of the model's
// previews.
const std::vector<QImage>& SimplePreviewGallery::pictures() const {
  const auto found = model_.simplePreviews().find(groupId_);
  return found == model_.simplePreviews().end() ? noPictures() : found->second;
}

// showMovie_ starts as true but counts only once load has made a player, so pictures show until
// then. Pictures also win over loading: while a new preview is being made, those already there
// stay in view.
SimplePreviewGallery::Content SimplePreviewGallery::content() const {
  if (showMovie_ && player_) return Content::movie;
  if (!pictures().empty()) return Content::picture;
  const auto status = model_.simplePreviewStatuses().find(groupId_);
  const bool active = status != model_.simplePreviewStatuses().end() && SimplePreviewStatus::isActive(status->second.phase);
  if (loadingCache_ || active) return Content::loading;
  return Content::placeholder;
}

std::optional<int> SimplePreviewGallery::shownPicture() const {
  const int count = static_cast<int>(pictures().size());
  if (count == 0) return std::nullopt;
  // With 3 pictures and selected_ at 5, after the set has shrunk, this gives 2; selected_ itself
  // is not changed.
  return std::min(count - 1, selected_);
}

bool SimplePreviewGallery::animating() const { return picture_->animating(); }

QString SimplePreviewGallery::countText() const { return count_->text(); }
QString SimplePreviewGallery::placeholderText() const { return placeholder_->text(); }
QString SimplePreviewGallery::pictureAccessibleName() const { return picture_->accessibleName(); }
// Asks isHidden rather than isVisible, so the text is also given while the sheet itself has not
// been shown yet.
QString SimplePreviewGallery::footerDetail() const { return detail_->isHidden() ? QString() : detail_->text(); }

void SimplePreviewGallery::pressThumbnail(int index) {
  if (index < 0 || index >= static_cast<int>(pictures().size())) return;
  if (player_) player_->pause();
  // Set directly rather than through setShowMovie, which would refresh once more, and before
  // select, which starts the fade only when content() is already the picture page.
  showMovie_ = false;
  select(index);
}

void SimplePreviewGallery::select(int index) {
  const bool moved = index != selected_;
  selected_ = std::max(0, index);
  if (moved && content() == Content::picture) picture_->changed(reduceMotion_ && reduceMotion_());
  // Needed even when the index did not move: pressing the thumbnail that is already selected while
  // the movie shows must still switch the page.
  refresh();
}

void SimplePreviewGallery::setShowMovie(bool on) {
  // Turning the movie on only changes the page and does not start playback; turning it off pauses
  // it, so it does not run on out of sight.
  if (on == showMovie_) return;
  showMovie_ = on;
  if (!on && player_) player_->pause();
  refresh();
}

void SimplePreviewGallery::dropPlayer() {
  if (!player_) return;
  player_->pause();
  // The view lets go of the player before it is destroyed. Calling dropPlayer without a player
  // does nothing, so its callers need not check.
  video_->setPlayer(nullptr);
  // May be inside one of the player's own notices: the playback defers its deletion.
  player_.reset();
}

void SimplePreviewGallery::reject() {
  // Clears the id only while it is still this group's, so closing this sheet cannot end the
  // inspection of another group.
  if (model_.simpleInspectGroupId() == groupId_) model_.setSimpleInspectGroupId(std::nullopt);
  QDialog::reject();
}

void SimplePreviewGallery::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  // A spontaneous hide comes from the window system, such as minimising, and keeps the player. Any
  // other hide releases it, and since only load makes one, a sheet shown again offers the stills
  // alone.
  if (event->spontaneous()) return;
  dropPlayer();
  refresh();
}

Task<void> SimplePreviewGallery::load() {
  co_await simplePreparePreviewMovie(model_, groupId_);
  co_await simpleLoadCachedPreview(model_, groupId_);
  // Asked again because the cached pictures may have arrived only in the step before, after the
  // first attempt to prepare the movie.
  co_await simplePreparePreviewMovie(model_, groupId_);
  if (const auto movie = model_.simplePreviewMovies().find(groupId_); movie != model_.simplePreviewMovies().end()) {
    dropPlayer();
    // No player to be had (its module missing) leaves the sheet without its switch, as a movie
    // that cannot be played does.
    if (model_.operations().moviePlayback) player_ = model_.operations().moviePlayback();
    if (player_) {
      MoviePlayback::Listener listener;
      listener.mediaChanged = [this](MoviePlayback::Media media) {
        // A movie that cannot be played leaves the sheet without its switch; the stills stay.
        if (media == MoviePlayback::Media::failed) {
          dropPlayer();
          refresh();
          // Must leave here: dropPlayer has emptied player_, which the test below would use.
          return;
        }
        // Paused once loaded, so that the movie's first picture shows; it never plays by itself.
        if (media == MoviePlayback::Media::loaded && player_->state() == MoviePlayback::State::stopped)
          player_->pause();
      };
      (void)player_->listen(std::move(listener));
      // The listener is registered before the source is set, so a media change reported straight
      // away is not missed.
      player_->setSource(movie->second);
      video_->setPlayer(player_.get());
    }
  }
  // Reached with or without a movie. From here on only an active status can bring up the busy
  // page; otherwise a group without pictures gets the placeholder.
  loadingCache_ = false;
  refresh();
}

// Can be called at any time and as often as needed: it keeps no record of what changed, but
// derives the widgets from the model, player_, showMovie_, selected_ and loadingCache_.
void SimplePreviewGallery::refresh() {
  const auto& all = pictures();
  const int count = static_cast<int>(all.size());
  const auto found = model_.simplePreviewStatuses().find(groupId_);
  const SimplePreviewStatus* status = found == model_.simplePreviewStatuses().end() ? nullptr : &found->second;

  // Header.
  if (status && !statusLabel_) {
    // Made only when a status first appears, and deleted and set to null when it goes, so that a
    // later status makes a new one.
    statusLabel_ = new PreviewStatusLabel(*status);
    statusLabel_->setFont(ReelkeepFont::ui(10.5));
    titleColumn_->addWidget(statusLabel_);
  } else if (status) {
    statusLabel_->setStatus(*status);
  } else if (statusLabel_) {
    delete statusLabel_;
    statusLabel_ = nullptr;
  }

  // Picture area.
  scaled_->keepOnly(all);
  const Content shown = content();
  area_->setCurrentIndex(static_cast<int>(shown));
  if (shownPicture()) {
    picture_->setAccessibleName(localized("Steekproef %@ van %@", std::min(count, selected_ + 1),
                                          count));
    picture_->update();
  }
  placeholder_->setText(status && status->detail ? *status->detail : localized("Geen voorbeeld beschikbaar."));

  // Movie switch.
  movieToggle_->setVisible(player_ != nullptr);
  movieCaption_->setVisible(player_ != nullptr);
  {
    // The box follows showMovie_, which pressThumbnail also changes; blocking its signals keeps
    // this from coming back as if the user had toggled it.
    const QSignalBlocker quiet(movieToggle_);
    movieToggle_->setChecked(showMovie_);
  }

  // Strip.
  samples_->setVisible(count > 0);
  stripModel_->setCount(count);
  if (count > 0) {
    // Has to follow setCount, because a model reset clears the view's selection.
    const QModelIndex current = stripModel_->index(std::min(count - 1, selected_));
    strip_->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
  }
  previous_->setEnabled(count > 0 && selected_ > 0);
  next_->setEnabled(count > 0 && selected_ < count - 1);
  // Never below the number at hand: 3 pictures with 8 expected reads 3 of 8, while 3 with 2
  // expected, or without a status, reads 3 of 3.
  const int expected = status ? std::max(count, status->expectedSampleCount) : count;
  count_->setText(localized("%@ van %@ steekproeven beschikbaar", count, expected));

  // Footer.
  const bool retryDetail = status && status->detail && status->canRetry();
  detail_->setText(retryDetail ? *status->detail : QString());
  detail_->setVisible(retryDetail);
  const std::optional<QString> technical = status ? status->technicalDetail : std::nullopt;
  // Rebuilt only when its text changes or goes, so the many refreshes with the same detail leave
  // the existing widget, and whatever state it has, alone.
  if (diagnostic_ && (!technical || diagnostic_->detail() != *technical)) {
    delete diagnostic_;
    diagnostic_ = nullptr;
  }
  if (technical && !diagnostic_) {
    diagnostic_ = new ReelkeepDiagnostic(*technical);
    footer_->addWidget(diagnostic_);
  }
}

}  // namespace app
