#include "app/shell/window/main_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWindow>

#include <chrono>

#include "app/base/core/localization.h"
#include "app/base/design/components.h"

namespace app {

QWidget* MainWindow::greetingPage(const Localization& texts) {
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  auto* heading = new QLabel(texts.text(DOVRIN_TEXT("Opnamen terughalen van kaarten en schijven")), content);
  heading->setObjectName(QStringLiteral("heading"));
  QFont large = heading->font();
  large.setPointSizeF(large.pointSizeF() * 1.6);
  large.setBold(true);
  heading->setFont(large);
  auto* invitation = new QLabel(texts.text(DOVRIN_TEXT("Kies een schijf of schijfkopie om te beginnen.")), content);
  invitation->setObjectName(QStringLiteral("invitation"));
  auto* version = new QLabel(texts.fill(DOVRIN_TEXT("Versie %@"), QStringLiteral(DOVRIN_VERSION)), content);
  version->setObjectName(QStringLiteral("version"));
  layout->addWidget(heading);
  layout->addWidget(invitation);
  layout->addStretch(1);
  layout->addWidget(version);
  reelkeepWindow(*content);
  return content;
}

QSize MainWindow::firstSize(const QSize& available) {
  if (!available.isValid() || available.isEmpty()) return defaultContentSize;
  return defaultContentSize.boundedTo(available).expandedTo(minimumContentSize);
}

MainWindow::MainWindow(const Localization& texts, QWidget* content, QWidget* parent) : QMainWindow(parent) {
  setLayoutDirection(texts.direction());
  setLocale(texts.locale());
  setWindowTitle(texts.text(DOVRIN_TEXT("Reelkeep")));
  if (!content) content = greetingPage(texts);
  content->setMinimumSize(minimumContentSize);
  setCentralWidget(content);
  const QScreen* screen = QGuiApplication::primaryScreen();
  resize(firstSize(screen ? screen->availableGeometry().size() : QSize()));
  exposeWait_.setSingleShot(true);
  exposeWait_.setInterval(std::chrono::seconds(1));
  connect(&exposeWait_, &QTimer::timeout, this, [this] { contentShown(); });
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // A spontaneous show is the window system's (a return from minimised): the content was
  // already there.
  if (event->spontaneous() || !onContentShown) return;
  // The window paints its content while it handles the system's exposure of it; the sequence
  // starts behind that, not inside the show, where its first steps (a settings write, the grants
  // read) would hold back the first paint.
  shownInWait_ = true;
  if (QWindow* handle = windowHandle()) {
    handle->removeEventFilter(this);
    handle->installEventFilter(this);
  }
  exposeWait_.start();
}

void MainWindow::hideEvent(QHideEvent* event) {
  QMainWindow::hideEvent(event);
  if (event->spontaneous()) return;
  // Hidden before it was painted: the next showing starts the sequence.
  shownInWait_ = false;
  exposeWait_.stop();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && shownInWait_ && watched == windowHandle() && windowHandle()->isExposed()) {
    // Queued: the content paints in this exposure's handling, after the filters.
    exposeWait_.stop();
    QMetaObject::invokeMethod(this, [this] { contentShown(); }, Qt::QueuedConnection);
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::contentShown() {
  if (!shownInWait_) return;
  shownInWait_ = false;
  exposeWait_.stop();
  if (onContentShown) onContentShown();
}

}  // namespace app
