// Started by the wizard steps' display test: shows the disk step with three disks, one chosen
// and protected, in a window of 1300 × 860 in the interface language argv[2], and saves the
// window as the picture argv[1]. The language is set as the user's choice in the settings under
// the configuration folder argv[3]; the translations are the resource bundle found beside this
// program, as the application finds its own. The window is laid out in the language's direction.
// A process of its own because the views read the process's one localization, chosen once.
// Prints the language and the direction it used ("ar rtl").
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>

#include "app/core/localization.h"
#include "app/core/settings_store.h"
#include "app/core/task_scheduler.h"
#include "app/design/components.h"
#include "app/model/app_model.h"
#include "app/simple_views/steps/disk_step.h"

namespace {

app::PhysicalDeviceDescriptor disk(char mark, const char* name, const char* media, uint64_t bytes) {
  app::PhysicalDeviceDescriptor device;
  device.identitySchema = 1;
  device.identitySha256 = std::string(64, mark);
  device.deviceIdentifier = name;
  device.blockDevicePath = std::string("/dev/") + name;
  device.mediaName = media;
  device.sizeBytes = bytes;
  return device;
}

app::Task<void> nothing(app::AppModel&) { co_return; }

app::SimpleDiskStep::Actions idle() {
  app::SimpleDiskStep::Actions a;
  a.keepConnectWindowOpen = nothing;
  a.refreshDevices = nothing;
  a.selectDevice = [](app::AppModel&, const app::PhysicalDeviceDescriptor&) {};
  a.releaseProtection = [](app::AppModel&, app::PhysicalDeviceDescriptor) -> app::Task<void> { co_return; };
  a.resumeScan = [](app::AppModel&, QString) -> app::Task<void> { co_return; };
  a.search = nothing;
  a.chooseImage = [](app::AppModel&) {};
  return a;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  ::setenv("XDG_CONFIG_HOME", argv[3], 1);
  {
    app::IniSettingsStore settings(app::IniSettingsStore::standardPath());
    settings.setTexts(QString::fromLatin1(app::preferredLanguagesKey), {QString::fromUtf8(argv[2])});
  }
  QApplication application(argc, argv);
  const app::Localization& texts = app::Localization::shared();
  QApplication::setLayoutDirection(texts.direction());

  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model({settings, scheduler, app::MainBundle{}});
  app::InstallLocation location;
  location.place = app::InstallLocation::Place::applicationsFolder;
  location.bundleProtected = true;
  model.setInstallLocation(location);
  app::EngineDescriptor engine;
  engine.engine.executable = "/opt/Reelkeep.app/Contents/MacOS/dovrin";
  engine.engine.sha256 = std::string(64, 'e');
  engine.provenance = "app_bundle";
  model.setEngineDescriptor(engine);
  model.setPhysicalDevices({disk('a', "sdb", "CFexpress 512 GB", 512'000'000'000),
                            disk('b', "sdc", "Samsung T7", 2'000'000'000'000),
                            disk('c', "sdd", "SanDisk Extreme PRO", 256'000'000'000)});
  model.setSelectedPhysicalDeviceIdentity(QString(64, QChar('a')));
  model.setProtectedSourceIdentities({QString(64, QChar('a'))});

  QWidget window;
  window.setWindowTitle(QStringLiteral("Reelkeep"));
  auto* column = new QVBoxLayout(&window);
  column->setContentsMargins(32, 28, 32, 28);
  column->addWidget(new app::SimpleDiskStep(model, idle()));
  app::reelkeepWindow(window);
  window.resize(1300, 860);
  window.show();
  // Long enough for the window to be mapped and drawn on a loaded machine.
  QEventLoop settle;
  QTimer::singleShot(500, &settle, &QEventLoop::quit);
  settle.exec();
  if (!window.grab().toImage().save(QString::fromUtf8(argv[1]), "PNG")) return 3;
  std::printf("%s %s\n", qPrintable(texts.language()), texts.direction() == Qt::RightToLeft ? "rtl" : "ltr");
  return 0;
}
