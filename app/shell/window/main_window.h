// The application's main window: at least 1080 by 680, 1300 by 860 at first (no larger than the
// screen's room for windows, so that a 1280-pixel screen shows the whole window), in the interface
// language's direction. Its content is the page it is given, or for now a greeting in the
// interface language; each time the content is shown (not on a return from minimised) it calls
// `onContentShown`, which starts the model's start-up sequence: queued after the content's first
// paint that follows, so that the window is on the screen before the sequence's first steps run.
#pragma once

#include <QMainWindow>
#include <QSize>
#include <QTimer>
#include <functional>

namespace app {

class Localization;

class MainWindow : public QMainWindow {
 public:
  static constexpr QSize minimumContentSize{1080, 680};
  static constexpr QSize defaultContentSize{1300, 860};

  // The first size: the default, within `available` (the screen's room for windows) where that
  // is larger than the minimum, else the minimum.
  static QSize firstSize(const QSize& available);

  // `texts` outlives the window. Without `content` the window shows the greeting page.
  explicit MainWindow(const Localization& texts, QWidget* content = nullptr, QWidget* parent = nullptr);

  std::function<void()> onContentShown;

  // The greeting page: heading, invitation and the version, in the interface language.
  static QWidget* greetingPage(const Localization& texts);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Calls `onContentShown` once for the showing in wait, after the events queued so far.
  void contentShown();

  bool shownInWait_ = false;
  // A window the system never exposes (shown minimised, on a hidden desktop) still starts.
  QTimer exposeWait_;
};

}  // namespace app
