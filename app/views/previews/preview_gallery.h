// The sheet in which the user looks closely at one found recording: the sample pictures the
// guided flow decoded from it and the small watermarked slideshow movie made from them. It says
// that these are samples, lets the user step through them or play the movie, and offers to make
// a preview when none exists. It reads the model and changes it only by closing itself (the
// inspected group cleared), by queueing a preview, and by its loading task, which prepares the
// movie and reloads the cached pictures.
//
// A window-modal dialog. Pictures are scaled for the strip and the picture area on a worker;
// painting draws cached scaled pictures only. The movie player is loaded, never started by the
// sheet, and paused by a thumbnail press, by turning the movie off and when the sheet closes.
// GUI thread only.
#pragma once

#include <QDialog>
#include <QImage>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "app/base/core/task.h"
#include "app/base/playback/movie_playback.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QListView;

class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace app {

class AppModel;
class PreviewStatusLabel;
class PreviewVideoPlayer;
class ReelkeepDiagnostic;

// Pictures scaled to the sizes views ask for, made on a worker and kept for the view's life:
// `scaled` gives a kept one or a null image and starts the scale once; `ready` says one arrived.
class ScaledPictures final : public QObject {
  Q_OBJECT

 public:
  explicit ScaledPictures(Scheduler& scheduler, QObject* parent = nullptr);
  QImage scaled(const QImage& picture, QSize fit);
  // Forgets pictures no longer shown (their keys are not in `kept`).
  void keepOnly(const std::vector<QImage>& kept);
  // Scales waiting or running (for tests and benches).
  int pending() const { return static_cast<int>(running_.size()); }

 signals:
  void ready();

 private:
  using Key = std::tuple<qint64, int, int>;
  Task<void> scale(QImage picture, QSize fit, Key key);

  Scheduler& scheduler_;
  std::map<Key, QImage> done_;
  std::map<Key, bool> running_;
};

// Whether the desktop asks for reduced motion: where it offers it (the platform theme's switch
// for interface effects), else no.
bool desktopReducesMotion();

class SimplePreviewGallery : public QDialog {
  Q_OBJECT

 public:
  // What the picture area shows, by the first rule that holds.
  enum class Content { movie, picture, loading, placeholder };

  SimplePreviewGallery(AppModel& model, int groupId, QWidget* parent = nullptr);
  SimplePreviewGallery(AppModel& model, int groupId, std::function<bool()> reduceMotion, QWidget* parent);
  ~SimplePreviewGallery() override;

  int groupId() const { return groupId_; }
  int selectedSample() const { return selected_; }
  bool loadingCache() const { return loadingCache_; }
  bool showMovie() const { return showMovie_; }
  MoviePlayback* player() const { return player_.get(); }
  Content content() const;
  // The picture index drawn large (min(N − 1, selected)), when pictures exist.
  std::optional<int> shownPicture() const;
  // The large picture's change is being animated now.
  bool animating() const;

  // The thumbnail press, as the strip does it.
  void pressThumbnail(int index);

  QPushButton* closeButton() const { return close_; }
  QPushButton* previousButton() const { return previous_; }
  QPushButton* nextButton() const { return next_; }
  QPushButton* makeButton() const { return make_; }
  QCheckBox* movieToggle() const { return movieToggle_; }
  QListView* strip() const { return strip_; }
  QString countText() const;
  QString placeholderText() const;
  QString pictureAccessibleName() const;
  QString footerDetail() const;  // empty when not shown
  ReelkeepDiagnostic* diagnostic() const { return diagnostic_; }
  PreviewStatusLabel* statusLabel() const { return statusLabel_; }
  ScaledPictures& scaledPictures() { return *scaled_; }

 protected:
  void reject() override;
  void hideEvent(QHideEvent* event) override;

 private:
  class PictureArea;
  class StripModel;
  class StripDelegate;
  friend class PictureArea;
  friend class StripDelegate;

  Task<void> load();
  void select(int index);
  void setShowMovie(bool on);
  void refresh();
  void dropPlayer();
  const std::vector<QImage>& pictures() const;

  AppModel& model_;
  const int groupId_;
  std::function<bool()> reduceMotion_;
  int selected_ = 0;
  bool loadingCache_ = true;
  bool showMovie_ = true;
  std::unique_ptr<MoviePlayback> player_;
  TaskHandle loading_;

  ScaledPictures* scaled_;
  QLabel* title_;
  QVBoxLayout* titleColumn_;
  PreviewStatusLabel* statusLabel_ = nullptr;
  QPushButton* close_;
  QStackedWidget* area_;
  PictureArea* picture_;
  PreviewVideoPlayer* video_;
  QLabel* loadingLabel_;
  QLabel* placeholderSymbol_;
  QLabel* placeholder_;
  QPushButton* make_;
  QCheckBox* movieToggle_;
  QLabel* movieCaption_;
  QWidget* samples_;
  QListView* strip_;
  StripModel* stripModel_;
  QPushButton* previous_;
  QPushButton* next_;
  QLabel* count_;
  QLabel* detail_;
  QVBoxLayout* footer_;
  ReelkeepDiagnostic* diagnostic_ = nullptr;
};

}  // namespace app
