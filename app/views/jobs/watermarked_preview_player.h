// The watermarked preview of a rebuilt recording: the few pictures the engine's preview run
// wrote, each with its watermark burned in, shown one after another as a silent slideshow that
// never ends. Which picture shows follows the wall clock (index = whole turns since 1970 modulo
// the number of pictures), so two players of one report agree and a player shown again does not
// restart at the first picture.
//
// The GUI thread never touches a picture file. Every turn asks the player's own worker for the
// picture of that turn's frame; the worker looks at the file (device, inode, size, modification
// time) each time and decodes it again only when it changed since its last decode, keeping at
// most one decoded picture per frame (at most 12). The answer is shown when it arrives: until
// then the previous picture stays, and an answer that comes after later turns were asked is
// still shown when it is newer than what is on screen, so a slow disk slows the slideshow
// instead of freezing the window. A file that is missing, too large or no picture gives the
// placeholder for its turn. The worker holds one request at a time and keeps only the newest
// one waiting; it is a detached thread that ends after its current read once the player is gone.
//
// The player is made from the report alone (model-free), with the picture-file layer and the
// clock injectable for tests.
#pragma once

#include <QImage>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/records/engine/watermarked_preview.h"
#include "app/views/jobs/preview_picture_decode.h"

namespace app {

// Where the player's pictures come from. Called on the player's worker only.
class PreviewPictureFiles {
 public:
  // What identifies a file's content without reading it.
  struct Identity {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNanoseconds = 0;
    friend bool operator==(const Identity&, const Identity&) = default;
  };

  // The preview run's ceiling for its whole folder; no single picture may need more, neither
  // as a file nor decoded.
  static constexpr int64_t byteCeiling = previewPictureByteCeiling;

  virtual ~PreviewPictureFiles() = default;
  // The identity of the regular file at `path`; nothing when it is missing or not a regular file.
  virtual std::optional<Identity> look(const std::string& path) = 0;
  // The picture in the file; a null image when it cannot be read as a picture within the ceiling.
  virtual QImage decode(const std::string& path) = 0;
};

// stat(2) and decodePreviewPicture: a file above the ceiling, a header whose picture would need
// more than the ceiling decoded, and a picture that fails to decode whole all give a null image.
std::shared_ptr<PreviewPictureFiles> systemPreviewPictureFiles();

// The picture area: the black fill, the picture fitted, the counter in its capsule 10 from the
// bottom-right corner, clipped to a radius of 10; or the placeholder. Its height follows its
// width: the fitted aspect, at most 420; the placeholder at least 220.
class PreviewPictureArea : public QWidget {
  Q_OBJECT

 public:
  explicit PreviewPictureArea(double aspect, QWidget* parent = nullptr);

  void showPicture(const QImage& picture, int index, int count);
  void showPlaceholder();

  bool placeholderShown() const { return placeholder_; }
  const QImage& picture() const { return picture_; }
  // "index + 1 / count" while a picture shows, else empty.
  QString counterText() const { return placeholder_ ? QString() : counter_; }
  // The rectangle the picture, its fill and its counter take within the area.
  QRect pictureRect() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  static constexpr int maximumHeight = 420;
  static constexpr int placeholderHeight = 220;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double aspect_;
  bool placeholder_ = false;
  QImage picture_;
  QString counter_;
};

class WatermarkedPreviewPlayer : public QWidget {
  Q_OBJECT

 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  explicit WatermarkedPreviewPlayer(const WatermarkedPreviewReport& report,
                                    std::shared_ptr<PreviewPictureFiles> files = systemPreviewPictureFiles(),
                                    Clock clock = std::chrono::system_clock::now, QWidget* parent = nullptr);
  ~WatermarkedPreviewPlayer() override;

  // max(milliseconds / 1000, 0.25) seconds.
  static double intervalSeconds(int64_t frameIntervalMilliseconds);
  // The whole number of intervals since 1970 at `date`, modulo `count` (0 without frames).
  static int frameIndex(std::chrono::system_clock::time_point date, double interval, size_t count);
  // previewWidth / max(previewHeight, 1); 16:9 where that gives no usable shape.
  static double aspect(int64_t previewWidth, int64_t previewHeight);

  double interval() const { return interval_; }
  int frameCount() const { return int(paths_.size()); }
  PreviewPictureArea& area() { return *area_; }
  QLabel& countLabel() { return *countLabel_; }

  // One turn now: asks the worker for the picture of the clock's frame. The schedule calls it
  // at each interval's start; tests call it with their own clock.
  void turn();

 signals:
  // The area changed: a picture or the placeholder arrived.
  void shown();

 private:
  struct Worker;
  struct Answer {
    uint64_t turn = 0;
    int index = 0;
    QImage picture;  // null: the placeholder
  };
  void schedule();
  void land(const Answer& answer);

  std::vector<std::string> paths_;
  double interval_;
  Clock clock_;
  PreviewPictureArea* area_;
  QLabel* countLabel_;
  QTimer timer_;
  std::shared_ptr<Worker> worker_;
  uint64_t turns_ = 0;
  uint64_t shownTurn_ = 0;
};

}  // namespace app
