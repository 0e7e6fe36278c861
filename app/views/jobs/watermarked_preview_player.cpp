/*
 * Shows a report's pictures in turn while all file work stays on a second thread. The timer calls
 * turn, which asks the Worker for the clock's frame; run takes the request, pictureOf finds or
 * decodes the picture, and a queued call brings the answer back to land, which updates the
 * PreviewPictureArea. The threads share only the waiting request and the stop flag, both under the
 * Worker's mutex. The player and the thread each hold the Worker, so it lasts until both have let
 * go. Destroying the player ends the thread without waiting for it.
 */
#include "app/views/jobs/watermarked_preview_player.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "app/base/core/localization.h"
#include "app/base/design/components.h"
#include "app/base/design/fonts.h"
#include "app/base/design/symbols.h"
#include "app/views/jobs/preview_picture_decode.h"
#include "app/views/jobs/view_parts.h"

namespace app {

namespace {

class SystemPreviewPictureFiles final : public PreviewPictureFiles {
 public:
  std::optional<Identity> look(const std::string& path) override {
    struct stat st {};
    // Only a regular file passes, so a directory or a pipe is turned away here; opening a pipe
    // could block the worker.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    // Seconds and nanoseconds become one number, 5 s and 20 ns giving 5,000,000,020, so two writes
    // within one second can still be told apart.
    return Identity{uint64_t(st.st_dev), uint64_t(st.st_ino), int64_t(st.st_size),
                    int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + int64_t(st.st_mtim.tv_nsec)};
  }

  QImage decode(const std::string& path) override {
    QFile file(QFile::decodeName(QByteArray::fromStdString(path)));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return decodePreviewPicture(file);
  }
};

constexpr size_t kMostDecoded = 12;
constexpr int kCounterInset = 10;

}  // namespace

std::shared_ptr<PreviewPictureFiles> systemPreviewPictureFiles() { return std::make_shared<SystemPreviewPictureFiles>(); }

// The player's worker: one detached thread with at most one request waiting. Its relay lives on
// the GUI thread and outlives every answer posted to it.
struct WatermarkedPreviewPlayer::Worker {
  struct Relay : QObject {
    QPointer<WatermarkedPreviewPlayer> player;
  };
  struct Request {
    uint64_t turn = 0;
    int index = 0;
    std::string path;
  };
  struct Decoded {
    PreviewPictureFiles::Identity identity;
    QImage picture;
  };

  // The last reference to the Worker may drop on its own thread, while the relay belongs to the
  // GUI thread, hence deleteLater. The deletion is queued behind the answers already posted, so
  // their raw relay pointer still holds when they run.
  explicit Worker(std::shared_ptr<PreviewPictureFiles> layer, WatermarkedPreviewPlayer* owner)
      : files(std::move(layer)), relay(new Relay, [](Relay* r) { r->deleteLater(); }) {
    relay->player = owner;
  }

  // Takes the shared pointer by value: the thread's own reference keeps the mutex, the queue and
  // the cache alive after the player has gone.
  static void run(std::shared_ptr<Worker> self) {
    for (;;) {
      Request request;
      {
        std::unique_lock lock(self->mutex);
        // The condition is tested before sleeping and after each wake, so a request made while a
        // picture was being decoded is not missed and a spurious wake does nothing.
        self->wake.wait(lock, [&] { return self->stop || self->pending.has_value(); });
        if (self->stop) return;
        request = std::move(*self->pending);
        self->pending.reset();
      }
      // Runs with the mutex released; otherwise a slow read would hold up ask and end on the GUI
      // thread.
      Answer answer{request.turn, request.index, self->pictureOf(request)};
      Relay* relay = self->relay.get();
      QMetaObject::invokeMethod(
          relay,
          [relay, answer] {
            // Runs on the GUI thread, where the player is also destroyed, so it cannot vanish
            // between the check and the call.
            if (relay->player) relay->player->land(answer);
          },
          Qt::QueuedConnection);
    }
  }

  // Looks at the file each time; decodes only when it is not the file decoded last for the frame.
  QImage pictureOf(const Request& request) {
    const std::optional<PreviewPictureFiles::Identity> identity = files->look(request.path);
    if (!identity) {
      decoded.erase(request.index);
      return {};
    }
    if (auto found = decoded.find(request.index); found != decoded.end() && found->second.identity == *identity)
      return found->second.picture;
    // Drops the outdated picture before decoding, so it takes no memory beside the new one. A file
    // that fails leaves no entry and is tried again at its next turn.
    decoded.erase(request.index);
    if (identity->size > PreviewPictureFiles::byteCeiling) return {};
    QImage picture = files->decode(request.path);
    if (picture.isNull()) return {};
    // The map is ordered by frame, so this drops the lowest index, not the oldest picture. With 13
    // frames shown in order, frames 0 and 1 push each other out and 2 to 12 stay decoded.
    if (decoded.size() >= kMostDecoded) decoded.erase(decoded.begin());
    decoded[request.index] = Decoded{*identity, picture};
    return picture;
  }

  void ask(Request request) {
    {
      std::lock_guard lock(mutex);
      // Overwrites a request not yet taken: if turns 5, 6 and 7 are asked during the read for turn
      // 4, only 7 is read next.
      pending = std::move(request);
    }
    wake.notify_one();
  }

  // Does not join the thread, so closing the player never waits for a disk. The flag is set under
  // the mutex, or the worker could test it, miss the notification and sleep on.
  void end() {
    {
      std::lock_guard lock(mutex);
      stop = true;
      pending.reset();
    }
    wake.notify_one();
  }

  std::shared_ptr<PreviewPictureFiles> files;
  std::shared_ptr<Relay> relay;
  // Guards pending and stop.
  std::mutex mutex;
  std::condition_variable wake;
  std::optional<Request> pending;
  bool stop = false;
  std::map<int, Decoded> decoded;  // the worker thread's alone
};

PreviewPictureArea::PreviewPictureArea(double aspect, QWidget* parent) : QWidget(parent), aspect_(aspect) {
  setObjectName(QStringLiteral("preview-picture"));
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setAccessibleName(localized("Previewbeeld ontbreekt"));
}

void PreviewPictureArea::showPicture(const QImage& picture, int index, int count) {
  const bool changedKind = placeholder_;
  placeholder_ = false;
  picture_ = picture;
  counter_ = localized("%@ / %@", index + 1, count);
  setAccessibleName(localized("Watermerkpreview beeld %@ van %@", index + 1, count));
  // The two kinds differ in height, so the layout is asked again only when the kind changes, not
  // at every picture.
  if (changedKind) updateGeometry();
  update();
}

void PreviewPictureArea::showPlaceholder() {
  const bool changedKind = !placeholder_;
  placeholder_ = true;
  picture_ = QImage();
  counter_.clear();
  setAccessibleName(localized("Previewbeeld ontbreekt"));
  if (changedKind) updateGeometry();
  update();
}

int PreviewPictureArea::heightForWidth(int width) const {
  // At 16:9 a width of 480 gives 270, and 1000 gives 563, cut to 420. The placeholder at 320 wide
  // would get 180 and is raised to 220. The aspect must be above zero, which aspect() ensures for
  // the player.
  const int fitted = std::min(int(std::lround(width / aspect_)), maximumHeight);
  return placeholder_ ? std::max(fitted, placeholderHeight) : fitted;
}

QSize PreviewPictureArea::sizeHint() const { return {480, heightForWidth(480)}; }
QSize PreviewPictureArea::minimumSizeHint() const { return {120, placeholder_ ? placeholderHeight : 40}; }

QRect PreviewPictureArea::pictureRect() const {
  // In an area of 1000 by 420 at 16:9 the height stays 420 and the width becomes 747. The rest is
  // left empty at the trailing side: x is 0, or 253 when the layout runs right to left.
  double h = std::min({double(height()), double(maximumHeight), width() / aspect_});
  double w = std::min(double(width()), h * aspect_);
  h = std::min(h, w / aspect_);
  const int x = layoutDirection() == Qt::RightToLeft ? int(std::lround(width() - w)) : 0;
  return QRect(x, 0, int(std::lround(w)), int(std::lround(h)));
}

void PreviewPictureArea::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (placeholder_) {
    const QColor secondary = StandardColours::secondary().resolve();
    const QPixmap icon = tintedIcon(reelkeepSymbol(QStringLiteral("photo.badge.exclamationmark")), 36, secondary,
                                    devicePixelRatioF());
    const QFont title = ReelkeepFont::ui(13, ReelkeepFont::Weight::semibold);
    const int textHeight = QFontMetrics(title).height();
    // Centres icon, gap of 10 and text as one block: at height 220 with text 16 high, the icon
    // starts at 79 and the text 46 lower, at 125.
    const int top = (height() - 36 - 10 - textHeight) / 2;
    painter.drawPixmap(QRect((width() - 36) / 2, top, 36, 36), icon);
    painter.setFont(title);
    painter.setPen(secondary);
    painter.drawText(QRect(0, top + 46, width(), textHeight), Qt::AlignCenter, localized("Previewbeeld ontbreekt"));
    return;
  }
  const QRectF area = pictureRect();
  QPainterPath clip;
  clip.addRoundedRect(area, 10, 10);
  painter.setClipPath(clip);
  painter.fillRect(area, Qt::black);
  if (!picture_.isNull()) {
    // The picture's own shape may differ from the report's; it is fitted whole and centred, and
    // the black fill shows beside it.
    QSizeF fitted = QSizeF(picture_.size()).scaled(area.size(), Qt::KeepAspectRatio);
    const QRectF target(area.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    painter.drawImage(target, picture_);
  }
  // Before the first answer there is neither picture nor counter, only the black area.
  if (counter_.isEmpty()) return;
  const QFont font = ReelkeepFont::ui(10.5);
  const QFontMetricsF metrics(font);
  const QSizeF capsule(metrics.horizontalAdvance(counter_) + 16, metrics.height() + 10);
  const QRectF rect(area.right() - kCounterInset - capsule.width(), area.bottom() - kCounterInset - capsule.height(),
                    capsule.width(), capsule.height());
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 0, int(0.7 * 255)));
  painter.drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(rect, Qt::AlignCenter, counter_);
}

double WatermarkedPreviewPlayer::intervalSeconds(int64_t frameIntervalMilliseconds) {
  // 1500 ms gives 1.5 s; 100, zero or a negative value gives 0.25, so dividing by the interval is
  // always defined.
  return std::max(double(frameIntervalMilliseconds) / 1000.0, 0.25);
}

int WatermarkedPreviewPlayer::frameIndex(std::chrono::system_clock::time_point date, double interval, size_t count) {
  if (count == 0) return 0;
  const double seconds = std::chrono::duration<double>(date.time_since_epoch()).count();
  // With an interval of 2 s and 3 pictures, second 9 is interval 4 and shows index 1. One second
  // before 1970 is interval -1, whose negative remainder is moved up to index 2.
  double index = std::fmod(std::floor(seconds / interval), double(count));
  if (index < 0) index += double(count);
  return std::clamp(int(index), 0, int(std::min<size_t>(count, size_t(INT32_MAX))) - 1);
}

double WatermarkedPreviewPlayer::aspect(int64_t previewWidth, int64_t previewHeight) {
  const double aspect = double(previewWidth) / double(std::max<int64_t>(previewHeight, 1));
  // A width of zero or less falls back to 16:9, since the area divides by this value.
  return std::isfinite(aspect) && aspect > 0 ? aspect : 16.0 / 9.0;
}

WatermarkedPreviewPlayer::WatermarkedPreviewPlayer(const WatermarkedPreviewReport& report,
                                                   std::shared_ptr<PreviewPictureFiles> files, Clock clock,
                                                   QWidget* parent)
    : QWidget(parent),
      interval_(intervalSeconds(report.playback.frameIntervalMilliseconds)),
      clock_(std::move(clock)),
      worker_(std::make_shared<Worker>(std::move(files), this)) {
  setObjectName(QStringLiteral("watermarked-preview-player"));
  paths_.reserve(report.frames.size());
  // The paths are copied, so the report need not outlive the player.
  for (const WatermarkedPreviewFrame& frame : report.frames) paths_.push_back(frame.path);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);

  auto* header = new QHBoxLayout;
  header->setSpacing(6);
  const QColor ink = palette().color(QPalette::WindowText);
  header->addWidget(iconLabel(reelkeepSymbol(QStringLiteral("play.rectangle.fill")), 15, ink));
  auto* title = new QLabel(localized("Watermerkpreview"));
  title->setFont(ReelkeepFont::ui(13, ReelkeepFont::Weight::semibold));
  header->addWidget(title);
  header->addStretch(1);
  countLabel_ = new ThemedLabel(localized("%@ beelden · zonder audio", paths_.size()),
                                StandardColours::secondary());
  countLabel_->setFont(ReelkeepFont::ui(10.5));
  header->addWidget(countLabel_);
  column->addLayout(header);

  area_ = new PreviewPictureArea(aspect(report.previewWidth, report.previewHeight));
  column->addWidget(area_);

  auto* explanation = new ThemedLabel(
      localized("Dit is een verspreide, afgeleide preview. Het watermerk is permanent in ieder beeld gebrand; audio en "
                "niet-getoonde frames zijn niet beoordeeld."),
      StandardColours::secondary());
  explanation->setFont(ReelkeepFont::ui(10.5));
  explanation->setWordWrap(true);
  column->addWidget(explanation);

  // Without frames neither thread nor timer starts and the placeholder stays. The Worker exists
  // all the same, so the destructor can call end on it.
  if (paths_.empty()) {
    area_->showPlaceholder();
    return;
  }
  std::thread(&Worker::run, worker_).detach();
  timer_.setSingleShot(true);
  // A coarse timer may fire a few percent early, which would land in the interval just shown.
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] {
    turn();
    schedule();
  });
  turn();
  schedule();
}

WatermarkedPreviewPlayer::~WatermarkedPreviewPlayer() { worker_->end(); }

void WatermarkedPreviewPlayer::turn() {
  if (paths_.empty()) return;
  const int index = frameIndex(clock_(), interval_, paths_.size());
  // Turns count from 1, so a shownTurn_ of 0 means that nothing has been shown yet.
  worker_->ask({++turns_, index, paths_[size_t(index)]});
}

void WatermarkedPreviewPlayer::schedule() {
  // To just past the start of the next interval, so each firing lands in a new turn.
  const double seconds = std::chrono::duration<double>(clock_().time_since_epoch()).count();
  // At 7.5 s with an interval of 2 the next start is 8, so the timer waits 500 ms plus the margin
  // of 2. Each wait is worked out afresh from the clock, so delays do not add up.
  const double next = (std::floor(seconds / interval_) + 1) * interval_;
  const double delay = std::clamp((next - seconds) * 1000.0, 0.0, interval_ * 1000.0) + 2.0;
  timer_.start(int(std::ceil(delay)));
}

void WatermarkedPreviewPlayer::land(const Answer& answer) {
  // Compared with the turn on screen, not the last one asked: with 9 asked and 4 shown, an answer
  // for 6 still counts, and one for 4 or earlier does not.
  if (answer.turn <= shownTurn_) return;
  shownTurn_ = answer.turn;
  if (answer.picture.isNull())
    area_->showPlaceholder();
  else
    area_->showPicture(answer.picture, answer.index, int(paths_.size()));
  emit shown();
}

}  // namespace app
