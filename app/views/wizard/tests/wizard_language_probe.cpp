// Started by the wizard's display tests: shows the wizard's page at one of its steps in a main
// window of 1300 × 860 in the interface language argv[3] and saves the window as the picture
// argv[2]. The step argv[1] is "disk" (three disks, one chosen and protected), "findings" (a
// finished search of the chosen card with copied and deleted files) or "restored" (the results
// of a restore: recordings rebuilt with their thumbnails, one failed, and the copied files).
// The language is set as the user's choice in the settings under the configuration folder
// argv[4]; the translations are the resource bundle found beside this program, as the
// application finds its own. The window is laid out in the language's direction.
// A process of its own because the views read the process's one localization, chosen once.
// The page loads nothing by itself and every action it could start does nothing.
// Prints the language and the direction it used ("ar rtl").
#include <QApplication>
#include <QBuffer>
#include <QEventLoop>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/base/core/localization.h"
#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/model/app_model.h"
#include "app/views/wizard/simple_recovery_view.h"
#include "platform/mounts.h"
#include "platform/power_source.h"
#include "inert_page_parts.h"
#include "support/finding_records.h"
#include "support/search_states.h"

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

// A small picture of a frame: a gradient shifted by `frame`, as a camera's pan would move it.
QByteArray thumbnail(int frame) {
  QImage picture(256, 144, QImage::Format_RGB32);
  QPainter painter(&picture);
  QLinearGradient sky(0, 0, 256, 144);
  sky.setColorAt(0, QColor::fromHsv((frame * 23) % 360, 120, 220));
  sky.setColorAt(1, QColor::fromHsv((frame * 23 + 140) % 360, 160, 90));
  painter.fillRect(picture.rect(), sky);
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "JPEG");
  return bytes;
}

void chooseCard(app::AppModel& model) {
  app::PhysicalDeviceDescriptor card = disk('a', "sdb", "CARD", 64'000'000'000);
  card.identitySha256 = app_test::kSearchDisk;
  model.setPhysicalDevices({card});
  model.setSelectedPhysicalDeviceIdentity(app_test::searchDisk());
}

void findings(app::AppModel& model) {
  chooseCard(model);
  std::vector<app::CatalogFileEntry> files;
  for (int i = 0; i < 24; ++i) {
    const std::string name = "A001_C0" + std::to_string(10 + i) + ".MOV";
    files.push_back(i % 2 ? app_test::deletedFile(i + 1, name, "video", 734'003'200)
                          : app_test::offeredFile(i + 1, name, "video", 1'288'490'188));
  }
  model.setSimpleCatalog(app_test::searchCatalog("completed"));
  model.setSimpleCatalogFiles(std::move(files));
  model.setPhysicalScanJobs({app_test::searchScan("completed")});
}

void restored(app::AppModel& model) {
  findings(model);
  std::vector<helper_protocol::HelperPhysicalScanGroupSummary> groups;
  for (int id = 1; id <= 3; ++id) {
    helper_protocol::HelperPhysicalScanGroupSummary group;
    group.groupId = id;
    group.width = 6144;
    group.height = 3240;
    groups.push_back(group);
  }
  model.setSimpleAllGroups(groups);
  model.setSimpleGroupsJobId(QString::fromStdString(app_test::searchScan("completed").jobId));
  app::model_rows::RestoreResults results;
  for (int id = 1; id <= 3; ++id) {
    app::SimpleRestoreResult r;
    if (id == 3) {
      r.state = app::SimpleRestoreResult::State::failed;
      r.detail = QStringLiteral("De schijf gaf een leesfout op blok 1.204.332.");
    } else {
      r.state = app::SimpleRestoreResult::State::restored;
      r.durationSeconds = 75.4 * id;
      r.frameRate = 25;
      r.outputSha256 = QString(64, QChar('0' + id));
      r.outputPath = QStringLiteral("/media/doel/Reelkeep/A001_C00%1.braw").arg(id);
      r.thumbnails = {thumbnail(id), thumbnail(id + 4), thumbnail(id + 8)};
    }
    results[id] = r;
  }
  model.setSimpleResults(results);
  app::SimpleFileRestoreSummary summary;
  summary.requested = 4;
  summary.extracted = 4;
  summary.passedValidation = 4;
  summary.copied = 4;
  summary.rebuilt = 2;
  summary.destination = QStringLiteral("/media/doel/Reelkeep");
  model.setSimpleFileRestoreSummary(summary);
  model.setSimpleRestoring(false);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const std::string step = argv[1];
  if (step != "disk" && step != "findings" && step != "restored") return 2;
  ::setenv("XDG_CONFIG_HOME", argv[4], 1);
  {
    app::IniSettingsStore settings(app::IniSettingsStore::standardPath());
    settings.setTexts(QString::fromLatin1(app::preferredLanguagesKey), {QString::fromUtf8(argv[3])});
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
  if (step == "disk") {
    // A name in Arabic and one of 300 characters without a space, as an inventory may give them.
    const std::string longName = "SanDiskExtremePRO" + std::string(283, 'X');
    model.setPhysicalDevices({disk('a', "sdb", "CFexpress 512 GB", 512'000'000'000),
                              disk('b', "sdc", "بطاقة الذاكرة", 2'000'000'000'000),
                              disk('c', "sdd", longName.c_str(), 256'000'000'000)});
    model.setSelectedPhysicalDeviceIdentity(QString(64, QChar('a')));
    model.setProtectedSourceIdentities({QString(64, QChar('a'))});
  } else if (step == "findings") {
    findings(model);
    model.setSimpleSelectedFileIds({1, 2, 3});
  } else {
    restored(model);
  }

  auto power = std::make_shared<platform::TestPowerSource>();
  platform::TestMountTable mounts;
  QMainWindow window;
  window.setCentralWidget(new app::SimpleRecoveryView(model, false, app_test::inertPageParts(power, mounts)));
  window.resize(1300, 860);
  window.show();
  // Long enough for the window to be mapped and drawn on a loaded machine.
  QEventLoop settle;
  QTimer::singleShot(500, &settle, &QEventLoop::quit);
  settle.exec();
  if (!window.grab().toImage().save(QString::fromUtf8(argv[2]), "PNG")) return 3;
  std::printf("%s %s\n", qPrintable(texts.language()), texts.direction() == Qt::RightToLeft ? "rtl" : "ltr");
  return 0;
}
