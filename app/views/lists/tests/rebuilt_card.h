// The rebuilt recordings card on a model: a completed scan of the fragment builder's disk with
// four damaged files, prepared pieces with thumbnails, pieces chosen earlier and recordings
// still waiting; a card of thousands of waiting recordings with their overview strips, and a
// list scrolled through under the stall probe.
#pragma once

#include <QBuffer>
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/base/design/picture_loader.h"
#include "app/model/app_model.h"
#include "app/views/lists/rebuilt_group.h"
#include "support/finding_records.h"
#include "support/fragment_builders.h"
#include "app/records/scene/recording_samples.h"
#include "app/records/scene/scene_analysis_progress.h"
#include "support/scratch_dir.h"
#include "support/stall_probe.h"
#include "support/task_runs.h"

namespace app_test {

// A JPEG thumbnail of 160 × 90 in a colour of its own.
inline std::string thumbnail(int n) {
  QImage picture(160, 90, QImage::Format_RGB32);
  picture.fill(QColor::fromHsv((n * 67) % 360, 160, 200));
  QPainter painter(&picture);
  painter.fillRect(QRect(0, 60, 160, 30), QColor(30, 30, 30));
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "JPG");
  return bytes.toStdString();
}

// A completed scan of the fragment builder's disk with four damaged files (the first chosen),
// three prepared pieces (the first chosen; or `pieces` − 2) and two pieces chosen in an earlier
// preparation, and three recordings still waiting.
struct Card {
  test_support::ScratchDir scratch;
  FragmentFolder folder{scratch.path() / "scan"};
  app::MemorySettingsStore settings;
  app::AppModel model{{settings, app::systemScheduler(), app::MainBundle{}}};
  std::unique_ptr<app::RecoveryFindingsSource> findings;
  std::unique_ptr<app::BlackmagicFindingsSource> blackmagic;
  // Files the loader opened, and those opened on the GUI thread.
  std::shared_ptr<std::atomic<int>> reads = std::make_shared<std::atomic<int>>(0);
  std::shared_ptr<std::atomic<int>> guiReads = std::make_shared<std::atomic<int>>(0);
  app::PictureLoader loader{countingReader(reads, guiReads), stamp};
  std::unique_ptr<app::RebuiltGroup> group;

  // With `pieces` prepared pieces (at least 3) in place of five: the bench's bigger cards.
  explicit Card(int pieces = 5) {
    app::PhysicalDeviceDescriptor disk;
    disk.identitySha256 = FragmentFolder::sourceIdentity();
    model.setPhysicalDevices({disk});
    model.setSelectedPhysicalDeviceIdentity(QString::fromStdString(disk.identitySha256));
    helper_protocol::HelperPhysicalScanStatusResponse scan;
    scan.jobId = FragmentFolder::scanID;
    scan.physicalDeviceIdentitySha256 = disk.identitySha256;
    scan.state = "completed";
    model.setPhysicalScanJobs({scan});
    model.setSimpleAllGroups({scanGroup(7, 10), scanGroup(3, 10), scanGroup(9, 50)});
    model.setSimpleGroupsJobId(QString::fromStdString(scan.jobId));
    std::vector<app::CatalogFileEntry> files;
    for (int id = 1; id <= 4; ++id) {
      app::CatalogFileEntry file = offeredFile(id, "damaged" + std::to_string(id) + ".mov");
      file.recordingCheck = rebuildCheck(100, 4'000);
      files.push_back(file);
    }
    model.setSimpleCatalogFiles(files);
    model.setSimpleSelectedFileIds({1});

    // Five pieces, three chosen; then preparation publishes three others: two chosen ones are
    // only in the saved choice now.
    for (int g = 1; g <= pieces; ++g) folder.add(g, 50, 25, 1, {}, thumbnail(g));
    folder.publish();
    auto& selection = model.fragmentSelection();
    selection.storageRoot = [this](const std::string&) { return folder.root(); };
    run(selection.load(FragmentFolder::scanID, FragmentFolder::sourceIdentity()));
    run(selection.select(std::vector<std::string>{"g1-f0-49", "g2-f0-49", "g3-f0-49"}, true));
    folder.fragments().erase(folder.fragments().begin(), folder.fragments().begin() + 2);
    folder.publish();
    run(selection.load(FragmentFolder::scanID, FragmentFolder::sourceIdentity()));

    findings = std::make_unique<app::RecoveryFindingsSource>(model, QLocale(QStringLiteral("nl_NL")));
    blackmagic = std::make_unique<app::BlackmagicFindingsSource>(model);
    EXPECT_TRUE(serveUntil([&] { return !findings->building() && !blackmagic->building(); }));
    group = std::make_unique<app::RebuiltGroup>(*findings, *blackmagic, loader);
  }
  static std::optional<app::PictureLoader::Stamp> stamp(const QString& file) {
    struct stat status {};
    if (::lstat(QFile::encodeName(file).constData(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return app::PictureLoader::Stamp{static_cast<int64_t>(status.st_size), static_cast<int64_t>(status.st_mtime)};
  }
  // Reads regular files only, counting where it runs.
  static app::PictureLoader::Reader countingReader(std::shared_ptr<std::atomic<int>> reads,
                                                   std::shared_ptr<std::atomic<int>> guiReads) {
    return [reads, guiReads](const QString& file, QSize fit) {
      app::PictureLoader::Read out;
      out.stamp = stamp(file);
      if (!out.stamp) return out;
      ++*reads;
      if (QThread::currentThread() == QCoreApplication::instance()->thread()) ++*guiReads;
      QImageReader reader(file);
      const QSize size = reader.size();
      if (size.isValid()) reader.setScaledSize(size.scaled(fit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
      out.picture = reader.read();
      return out;
    };
  }
  static helper_protocol::HelperPhysicalScanGroupSummary scanGroup(int64_t id, int64_t frames) {
    helper_protocol::HelperPhysicalScanGroupSummary g;
    g.groupId = id;
    g.frameCount = frames;
    return g;
  }
  void run(app::Task<void> task) {
    const app::TaskHandle handle = app::start(&model, model.scheduler(), std::move(task));
    EXPECT_TRUE(serveUntil([&] { return handle.finished() && app::task_detail::workSettled(); }));
  }
  std::vector<std::string> savedIds() {
    std::vector<std::string> ids;
    if (const auto& saved = model.fragmentSelection().selection())
      for (const app::RecoveryFragment& f : saved->fragments) ids.push_back(f.id);
    return ids;
  }
};


// `count` recordings waiting in place of the card's three (groups 1001 on, 9 to 58 frames, so
// each strip has nine tiles), every one with an overview record of nine pictures in the card's
// Fragments folder, which the scene analysis shows. The pictures are nine JPEG files of 480 × 270
// and each group's names hard links to them: every strip asks the loader for files of its own,
// as on a card of that many recordings. Returns once the card's list holds them.
inline bool addWaitingStrips(Card& card, int count) {
  namespace fs = std::filesystem;
  const fs::path root = card.folder.root();
  const fs::path overview = app::RecordingSamples::overviewFolder(root);
  fs::create_directories(overview);
  constexpr int64_t first = 1001;
  std::vector<helper_protocol::HelperPhysicalScanGroupSummary> groups;
  app::SceneAnalysisProgress::SamplesMap samples;
  for (int64_t g = first; g < first + count; ++g) {
    groups.push_back(Card::scanGroup(g, 9 + g % 50));
    app::RecordingSamples record;
    record.scanID = FragmentFolder::scanID;
    record.groupID = g;
    for (int i = 0; i < 9; ++i) {
      const std::string name = "group-" + std::to_string(g) + "-" + std::to_string(i) + ".jpg";
      const fs::path file = overview / name;
      if (g == first) {
        QImage picture(480, 270, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(i * 40, 150, 210));
        QPainter painter(&picture);
        painter.fillRect(QRect(0, 180, 480, 90), QColor(40, 40, 40));
        painter.end();
        if (!picture.save(QString::fromStdString(file.string()), "JPG", 85)) return false;
      } else if (::link((overview / ("group-" + std::to_string(first) + "-" + std::to_string(i) + ".jpg")).c_str(),
                        file.c_str()) != 0) {
        return false;
      }
      record.images.push_back({name, std::string(64, 'a')});
    }
    samples.emplace(g, std::move(record));
  }
  auto& analysis = card.model.sceneAnalysis();
  analysis.setRoot(root);
  analysis.setSamples(std::move(samples));
  card.model.setSimpleAllGroups(std::move(groups));
  return serveUntil([&] {
    return !card.blackmagic->building() && card.blackmagic->findings().waiting.size() == static_cast<size_t>(count);
  });
}

// The longest stalls of the GUI thread while a list scrolls (see StallProbe), the steps taken and
// the time they took.
struct ListScroll {
  std::chrono::milliseconds longestGap{0};
  std::chrono::milliseconds longestWallGap{0};
  int steps = 0;
  int64_t milliseconds = 0;
};

// Scrolls `view` from its first row to its last, `rowsPerStep` rows a step, the rows in view
// painted at every step and the events served between steps, as the list moves under a person's
// scrolling; the loader's pictures land meanwhile.
inline ListScroll scrollThrough(QTreeView& view, int rowsPerStep) {
  QScrollBar& bar = *view.verticalScrollBar();
  bar.setValue(0);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  ListScroll out;
  const StallProbe probe(std::chrono::milliseconds(1));
  QElapsedTimer clock;
  clock.start();
  for (int value = 0;; value += rowsPerStep) {
    bar.setValue(std::min(value, bar.maximum()));
    view.viewport()->repaint();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    ++out.steps;
    if (value >= bar.maximum()) break;
  }
  out.milliseconds = clock.elapsed();
  out.longestGap = probe.longestGap();
  out.longestWallGap = probe.longestWallGap();
  return out;
}

}  // namespace app_test
