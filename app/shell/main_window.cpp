#include "app/shell/main_window.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/core/localization.h"
#include "app/design/components.h"

namespace app {

MainWindow::MainWindow(const Localization& texts, QWidget* parent) : QMainWindow(parent) {
  setLayoutDirection(texts.direction());
  setWindowTitle(texts.text(DOVRIN_TEXT("Reelkeep")));

  auto* content = new QWidget(this);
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
  setCentralWidget(content);
  reelkeepWindow(*content);
  resize(640, 400);
}

}  // namespace app
