#include "app/shell/window/desktop_app.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

#include "app/base/design/components.h"
#include "app/shell/window/main_window.h"

namespace app {

namespace {

// Shows `window` and brings it in front of the others.
void bringToFront(QWidget& window) {
  if (window.isMinimized()) window.showNormal();
  window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace

DovrinDesktopApp::DovrinDesktopApp(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  // The menus stay in the window, in their Linux form. A menu bar may otherwise ask the session
  // bus whether a global menu is offered, a blocking round trip (which starts a bus where none
  // runs) before the main window's first paint.
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
  // Before any window exists: set later, it would polish every widget made until then again.
  useReelkeepStyle();
  model_ = std::make_unique<AppModel>(
      AppModel::Services{services_.settings, services_.scheduler, services_.bundle, services_.texts});
  if (services_.wire) services_.wire(*model_);
  services_.settings.setBoolean(QString::fromLatin1(quitKeepsWindowsKey), false);
}

DovrinDesktopApp::~DovrinDesktopApp() {
  // The windows show the model: they go first.
  for (const QPointer<MainWindow>& window : mainWindows_) delete window.data();
  delete about_.data();
  delete help_.data();
  delete settingsWindow_.data();
}

MainWindow* DovrinDesktopApp::openMainWindow() {
  QWidget* content = services_.rootView ? services_.rootView(*model_) : nullptr;
  auto* window = new MainWindow(services_.texts, content);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->onContentShown = [this] { startBootstrap(); };
  addMenus(*window);
  std::erase_if(mainWindows_, [](const QPointer<MainWindow>& open) { return open.isNull(); });
  mainWindows_.emplace_back(window);
  window->show();
  return window;
}

std::vector<MainWindow*> DovrinDesktopApp::mainWindows() const {
  std::vector<MainWindow*> open;
  for (const QPointer<MainWindow>& window : mainWindows_)
    if (window) open.push_back(window.data());
  return open;
}

QWidget* DovrinDesktopApp::bringForward(QPointer<QWidget>& slot, const std::function<std::unique_ptr<QWidget>()>& make) {
  const bool made = slot.isNull();
  if (made) {
    QWidget* window = make().release();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setLocale(services_.texts.locale());
    window->setLayoutDirection(services_.texts.direction());
    slot = window;
  }
  bringToFront(*slot);
  return slot.data();
}

QWidget* DovrinDesktopApp::openWindow(const QString& identifier) {
  if (identifier == QLatin1String(aboutIdentifier)) {
    return bringForward(about_, [this] {
      auto window = aboutWindow(*model_, services_.sources(), services_.actions());
      window->setObjectName(QString::fromLatin1(aboutIdentifier));
      // Sized to its content, first placed at the centre of the screen.
      window->adjustSize();
      if (QScreen* screen = QGuiApplication::primaryScreen())
        window->move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->size(), screen->availableGeometry())
                         .topLeft());
      return window;
    });
  }
  if (identifier == QLatin1String(helpIdentifier)) {
    return bringForward(help_, [this] {
      auto window = helpWindow(services_.sources(), services_.actions());
      window->setObjectName(QString::fromLatin1(helpIdentifier));
      window->resize(helpDefaultSize);
      return window;
    });
  }
  return nullptr;
}

QWidget* DovrinDesktopApp::openSettings() {
  return bringForward(settingsWindow_, [this] { return settingsWindow(*model_, services_.sources(), services_.actions()); });
}

void DovrinDesktopApp::checkForUpdates() { model_->softwareUpdate().checkNow(); }

void DovrinDesktopApp::newDiagnosis() {
  model_->setSelection(std::nullopt);
  model_->setGlobalError(std::nullopt);
}

void DovrinDesktopApp::refreshJobs() {
  if (!model_->operations().refreshJobs) return;
  refreshing_ = start(model_.get(), services_.scheduler, model_->perform(&AppModel::Operations::refreshJobs));
}

void DovrinDesktopApp::setAdvancedMode(bool on) {
  // Only a real change is written, so an unchanged value sends no notice.
  if (model_->advancedMode() == on) return;
  // A notice speaks of the page it arose on ("kies hieronder de juiste schijf", the wizard's
  // reference folder): the other page starts without it.
  model_->setNotice(std::nullopt);
  model_->setAdvancedMode(on);
}

void DovrinDesktopApp::startBootstrap() {
  if (!model_->operations().bootstrap) return;
  bootstrapping_ = start(model_.get(), services_.scheduler, model_->perform(&AppModel::Operations::bootstrap));
}

void DovrinDesktopApp::addMenus(MainWindow& window) {
  const Localization& texts = services_.texts;
  QMenuBar* bar = window.menuBar();
  // Qt's own button for the menus that no longer fit a narrow window has no name of its own.
  if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button")))
    more->setAccessibleName(texts.text(DOVRIN_TEXT("Meer menu’s")));
  auto add = [&window](QMenu* menu, const QString& title, const QKeySequence& shortcut, const QString& name,
                       auto&& action) {
    QAction* item = menu->addAction(title);
    item->setObjectName(name);
    item->setShortcut(shortcut);
    item->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(item, &QAction::triggered, &window, std::forward<decltype(action)>(action));
    return item;
  };

  QMenu* application = bar->addMenu(texts.text(DOVRIN_TEXT("Reelkeep")));
  application->setObjectName(QStringLiteral("menu-application"));
  add(application, texts.text(DOVRIN_TEXT("Over Reelkeep")), {}, QStringLiteral("about"),
      [this] { openWindow(QString::fromLatin1(aboutIdentifier)); });
  if (services_.updatesConfigured) {
    add(application, texts.text(DOVRIN_TEXT("Zoek naar updates…")), {}, QStringLiteral("check-for-updates"),
        [this] { checkForUpdates(); });
  }
  application->addSeparator();
  add(application, texts.text(DOVRIN_TEXT("Instellingen…")), QKeySequence(Qt::CTRL | Qt::Key_Comma),
      QStringLiteral("settings"), [this] { openSettings(); });
  application->addSeparator();
  add(application, texts.text(DOVRIN_TEXT("Reelkeep afsluiten")), QKeySequence(Qt::CTRL | Qt::Key_Q),
      QStringLiteral("quit"), [] { QApplication::closeAllWindows(); QCoreApplication::quit(); });

  QMenu* file = bar->addMenu(texts.text(DOVRIN_TEXT("Archief")));
  file->setObjectName(QStringLiteral("menu-file"));
  add(file, texts.text(DOVRIN_TEXT("Nieuw venster")), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N),
      QStringLiteral("new-window"), [this] { openMainWindow(); });
  file->addSeparator();
  add(file, texts.text(DOVRIN_TEXT("Nieuwe diagnose")), QKeySequence(Qt::CTRL | Qt::Key_N),
      QStringLiteral("new-diagnosis"), [this] { newDiagnosis(); });
  add(file, texts.text(DOVRIN_TEXT("Vernieuw jobs")), QKeySequence(Qt::CTRL | Qt::Key_R),
      QStringLiteral("refresh-jobs"), [this] { refreshJobs(); });
  QAction* advanced = file->addAction(texts.text(DOVRIN_TEXT("Geavanceerde weergave")));
  advanced->setObjectName(QStringLiteral("advanced-mode"));
  advanced->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
  advanced->setShortcutContext(Qt::WindowShortcut);
  advanced->setCheckable(true);
  advanced->setChecked(model_->advancedMode());
  QObject::connect(advanced, &QAction::triggered, &window, [this](bool on) { setAdvancedMode(on); });
  // The item follows the model, whichever window or view changed it.
  model_->subscribe({AppModel::Property::advancedMode}, advanced,
                    [this, advanced] { advanced->setChecked(model_->advancedMode()); });

  QMenu* help = bar->addMenu(texts.text(DOVRIN_TEXT("Help")));
  help->setObjectName(QStringLiteral("menu-help"));
  add(help, texts.text(DOVRIN_TEXT("Reelkeep Help")), QKeySequence(Qt::CTRL | Qt::Key_Question),
      QStringLiteral("help"), [this] { openWindow(QString::fromLatin1(helpIdentifier)); });
}

}  // namespace app
