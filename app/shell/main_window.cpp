#include "app/shell/main_window.h"

#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/core/localization.h"
#include "app/design/components.h"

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

MainWindow::MainWindow(const Localization& texts, QWidget* content, QWidget* parent) : QMainWindow(parent) {
  setLayoutDirection(texts.direction());
  setLocale(texts.locale());
  setWindowTitle(texts.text(DOVRIN_TEXT("Reelkeep")));
  if (!content) content = greetingPage(texts);
  content->setMinimumSize(minimumContentSize);
  setCentralWidget(content);
  resize(defaultContentSize);
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // A spontaneous show is the window system's (a return from minimised): the content was
  // already there.
  if (!event->spontaneous() && onContentShown) onContentShown();
}

}  // namespace app
