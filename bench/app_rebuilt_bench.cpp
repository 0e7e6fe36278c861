// The rebuilt recordings at a big card's scale, in one run:
//   1. with 1,000,000 recording groups and 200,000 catalogued files, a refresh of the cached
//      catalog matches costs at most 1.1 times the matching alone; the GUI thread's longest stall
//      during the refresh is printed against the 50 ms goal (tests fail above 250 ms);
//   2. building the Blackmagic findings' waiting list of the same groups costs at most 1.5 times
//      a std::stable_sort of them;
//   3. scrolling the card's list of 5,000 piece rows with thumbnails through its whole length
//      reads no picture file on the GUI thread (the loader counts where it reads) and paints each
//      view in at most 16 ms (the slowest paint is printed);
//   4. choosing all of 2,000 pieces saves the selection once and costs at most 1.2 times what
//      every choice of them must do: freezing the same pieces alone (each piece's plan, preview
//      and thumbnail copied, checked and flushed) and one save of that selection. One save of
//      the final selection (the same 2,002 pieces written again) is printed beside it: it is no
//      bound, as it copies none of the pieces (choosing all took 58 times it, and 0.88 times
//      the freezing alone, whose two flushes a piece are most of its time).
// Each line prints the measured value and its limit; the program exits with status 1 when a
// limit is missed (the stall is a goal and only printed).
//
//   QT_QPA_PLATFORM=offscreen app_rebuilt_bench
#include <QApplication>
#include <QScrollBar>
#include <QTreeView>


#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <set>
#include <vector>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/clients/fragments/fragment_files.h"
#include "app/model/app_model.h"
#include "app/views/lists/blackmagic_findings.h"
#include "app/work/wizard/catalog_matching.h"
#include "app/work/wizard/catalog_refresh.h"
#include "app/views/lists/tests/rebuilt_card.h"
#include "support/limit_check.h"
#include "support/stall_probe.h"

namespace {

using BenchClock = std::chrono::steady_clock;
using Group = helper_protocol::HelperPhysicalScanGroupSummary;

using bench_support::seconds_since;

using bench_support::print_at_most;

using bench_support::best_seconds;

constexpr uint64_t kDisk = 4'000'000'000'000ULL;

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  bool met = true;
  std::mt19937_64 random(7);

  // 1,000,000 groups over a 4 TB disk, 200,000 BRAW files each covering a run of them.
  const size_t groupCount = 1'000'000;
  const size_t fileCount = 200'000;
  const uint64_t slot = kDisk / groupCount;
  std::vector<Group> groups(groupCount);
  for (size_t k = 0; k < groupCount; ++k) {
    Group& g = groups[k];
    g.groupId = int64_t(k + 1);
    g.frameCount = 2 + int64_t(random() % 400);
    g.startOffset = k * slot;
    g.endOffsetExclusive = g.startOffset + slot / 2;
    g.totalValidatedFrameBytes = slot / 2;
    g.physicalLayout = "contiguous";
  }
  std::vector<app::CatalogFileEntry> files(fileCount);
  const uint64_t fileSlot = kDisk / fileCount;
  for (size_t k = 0; k < fileCount; ++k) {
    app::CatalogFileEntry& f = files[k];
    f.fileId = int64_t(k + 1);
    f.fileExtension = k % 5 == 0 ? "mov" : "braw";
    f.fileName = "A001_C" + std::to_string(k) + "." + f.fileExtension;
    f.entryState = app::EntryStateText("active");
    app::RecordingCheck check;
    check.state = app::RecordingCheckStateText("complete");
    f.recordingCheck = check;
    f.extents = std::vector<app::CatalogFileExtent>{{k * fileSlot, k * fileSlot + fileSlot}};
  }

  const double matching = best_seconds(3, [&] { (void)app::matchCatalogEntries(groups, files).size(); });

  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{{settings, scheduler, app::MainBundle{}}};
  app::PhysicalDeviceDescriptor disk;
  disk.identitySha256 = std::string(64, 'a');
  model.setPhysicalDevices({disk});
  model.setSelectedPhysicalDeviceIdentity(QString::fromStdString(disk.identitySha256));
  helper_protocol::HelperPhysicalScanStatusResponse scan;
  scan.jobId = "00000001-0000-4000-8000-000000000000";
  scan.physicalDeviceIdentitySha256 = disk.identitySha256;
  scan.state = "completed";
  model.setPhysicalScanJobs({scan});
  model.setSimpleAllGroups(groups);
  model.setSimpleGroupsJobId(QString::fromStdString(scan.jobId));
  model.setSimpleCatalogRecordingsJudged(true);
  double refresh = 1e30;
  std::chrono::milliseconds stall{0};
  for (int round = 0; round < 3; ++round) {
    // Another file count each round: another key, so each refresh works.
    std::vector<app::CatalogFileEntry> round_files = files;
    round_files.resize(fileCount - size_t(round));
    model.setSimpleCatalogFiles(std::move(round_files));
    app_test::StallProbe probe;
    const auto start = BenchClock::now();
    const app::TaskHandle handle = app::start(&model, scheduler, app::simpleRefreshCatalogMatches(model));
    while (!handle.finished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    refresh = std::min(refresh, seconds_since(start));
    stall = std::max(stall, probe.longestGap());
  }
  // The refresh keeps what the matching alone gives on the same groups and files.
  {
    const app::CatalogMatches alone = app::matchCatalogEntries(groups, model.simpleCatalogFiles());
    const app::CatalogMatches& cached = app::simpleCachedCatalogMatches(model);
    bool same = alone.size() == cached.size();
    for (const auto& [id, file] : alone) {
      const auto found = cached.find(id);
      same = same && found != cached.end() && found->second.fileId == file.fileId;
    }
    const std::set<int64_t> still = app::recordingsStillOnDisk(groups, alone, true);
    const auto& kept = model.simpleCachedRecordingsStillOnDisk();
    same = same && std::equal(still.begin(), still.end(), kept.begin(), kept.end());
    std::printf("%-72s %s (%zu matches, %zu still on the disk)\n", "the refresh's matches against the matching alone",
                same ? "equal" : "DIFFERENT", cached.size(), kept.size());
    met &= same;
  }
  met &= print_at_most("refresh of the matches against the matching alone", refresh / matching, 1.1, "x", 72);
  std::printf("%-72s %lldms (goal 50ms)\n", "GUI thread's longest stall during a refresh", (long long)stall.count());

  // 2. The waiting list against a stable sort of the same groups.
  app::BlackmagicInputs inputs;
  inputs.scanJobId = scan.jobId;
  inputs.scanState = "completed";
  for (const Group& g : groups) inputs.groups.push_back({g.groupId, g.frameCount, g.sensorFramesPerSecond});
  for (size_t k = 0; k < groupCount; k += 50) inputs.stillOnDisk.push_back(int(k + 1));
  for (size_t k = 0; k < groupCount; k += 70) inputs.prepared.push_back(int64_t(k + 1));
  // Each build consumes its inputs (the source moves them in): the copy is made outside the time.
  double building = 1e30;
  for (int round = 0; round < 3; ++round) {
    app::BlackmagicInputs copy = inputs;
    const auto start = BenchClock::now();
    (void)app::buildBlackmagicFindings(std::move(copy)).waiting.size();
    building = std::min(building, seconds_since(start));
  }
  double sorting = 1e30;
  for (int round = 0; round < 3; ++round) {
    std::vector<app::BlackmagicWaitingGroup> copy = inputs.groups;
    const auto start = BenchClock::now();
    std::stable_sort(copy.begin(), copy.end(), [](const auto& a, const auto& b) {
      if (a.frameCount != b.frameCount) return a.frameCount > b.frameCount;
      return a.groupId < b.groupId;
    });
    sorting = std::min(sorting, seconds_since(start));
  }
  met &= print_at_most("waiting list against std::stable_sort of the groups", building / sorting, 1.5, "x", 72);

  // 3. Scrolling 5,000 piece rows (4,998 prepared, 2 chosen earlier) with their thumbnails.
  {
    app_test::Card card(5'000);
    card.group->resize(900, 900);
    QTreeView& view = card.group->rowsView();
    const int rows = card.group->rowsModel().rowCount();
    QImage canvas(view.size(), QImage::Format_ARGB32);
    QScrollBar& bar = *view.verticalScrollBar();
    std::vector<double> paints;
    // Twice through: first as the pictures arrive, then from the cache.
    for (int pass = 0; pass < 2; ++pass) {
      for (int value = 0; value <= bar.maximum(); value += 5) {
        bar.setValue(value);
        const auto start = BenchClock::now();
        view.render(&canvas);
        paints.push_back(seconds_since(start) * 1000);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      }
    }
    const double first = paints.front();
    std::sort(paints.begin(), paints.end());
    const double slowest = paints.back();
    std::printf("%-72s %d rows, %zu paints (first %.1f ms, median %.1f ms, 99th percentile %.1f ms), %d files read, "
                "%d on the GUI thread\n",
                "scrolling the pieces:", rows, paints.size(), first, paints[paints.size() / 2],
                paints[paints.size() * 99 / 100], card.reads->load(), card.guiReads->load());
    met &= rows >= 5'000 && card.reads->load() > 0;
    met &= print_at_most("picture files read on the GUI thread while scrolling", card.guiReads->load(), 0, "", 72);
    met &= print_at_most("slowest paint of the list in view while scrolling", slowest, 16, "ms", 72);
  }

  // 4. Choosing all of 2,000 pieces against one save of the final selection.
  {
    app_test::Card card(2'002);
    auto& selection = card.model.fragmentSelection();
    const auto settled = [&] {
      return selection.freezing().empty() && app::task_detail::workSettled() && !card.findings->building() &&
             !card.blackmagic->building();
    };
    int saves = 0;
    QObject::connect(&selection, &app::FragmentSelectionModel::selectionChanged, [&saves] { ++saves; });
    const auto start = BenchClock::now();
    card.group->chooseAll();
    const bool chosen = app_test::serveUntil([&] { return settled() && card.savedIds().size() == 2'002; });
    const double choosing = seconds_since(start);
    const int chooseSaves = saves;
    // One save of the final selection, as the model's save writes it: selection.json of all
    // 2,002 pieces and the look through the selection folder (which keeps every copy).
    bool saved = chosen && selection.selection() && selection.root();
    const double oneSave = best_seconds(3, [&] {
      if (saved) saved = app::FragmentFiles::save(*selection.selection(), *selection.root()).ok();
    });
    std::printf("%-72s %zu chosen in %.3f s with %d saves; one save %.3f s\n", "choosing all pieces:", size_t(2'002),
                choosing, chooseSaves, oneSave);
    met &= chosen && saved && card.savedIds().size() == 2'002;
    met &= print_at_most("selection saves while choosing all 2,000 pieces", chooseSaves, 1, "", 72);
    std::printf("%-72s %.1fx\n", "choosing all 2,000 pieces against one save of the selection (no bound)",
                choosing / oneSave);

    // What no choice of these pieces can avoid, the bound: freezing each of the catalog's
    // 2,000 pieces (its plan, preview and thumbnail copied, checked and flushed under their
    // digests) into a second card's empty selection folder, 256 at a time as the model freezes
    // them, then one save of that selection.
    app_test::Card other(2'002);
    auto& otherSelection = other.model.fragmentSelection();
    if (otherSelection.catalog() && otherSelection.root() && otherSelection.selection()) {
      const app::FragmentCatalog& catalog = *otherSelection.catalog();
      app::FrozenSelection frozen = *otherSelection.selection();
      frozen.fragments.clear();
      const auto freezeStart = BenchClock::now();
      constexpr size_t kPerTurn = 256;  // the model's turn of freezes
      size_t refused = 0;
      for (size_t from = 0; from < catalog.fragments.size(); from += kPerTurn) {
        const std::vector<app::RecoveryFragment> part(
            catalog.fragments.begin() + std::ptrdiff_t(from),
            catalog.fragments.begin() + std::ptrdiff_t(std::min(catalog.fragments.size(), from + kPerTurn)));
        for (auto& result : app::FragmentFiles::freezeAll(part, catalog, *otherSelection.root())) {
          if (result.ok())
            frozen.fragments.push_back(std::move(result).value());
          else
            ++refused;
        }
      }
      // The catalog's ids are unique: one sort gives the selection's order by id.
      std::sort(frozen.fragments.begin(), frozen.fragments.end(),
                [](const app::RecoveryFragment& a, const app::RecoveryFragment& b) { return a.id < b.id; });
      const bool frozenSaved = app::FragmentFiles::save(frozen, *otherSelection.root()).ok();
      const double freezing = seconds_since(freezeStart);
      std::printf("%-72s %zu frozen (%zu refused) and saved in %.3f s%s; choosing all %.2f times that\n",
                  "freezing the same pieces alone, then one save:", frozen.fragments.size(), refused, freezing,
                  frozenSaved ? "" : " (the save failed)", choosing / freezing);
      met &= frozenSaved && refused == 0;
      met &= print_at_most("choosing all 2,000 pieces against freezing them alone and one save", choosing / freezing,
                           1.2, "x", 72);
    } else {
      std::printf("the second card gave no catalog to freeze\n");
      met = false;
    }
  }

  return met ? 0 : 1;
}
