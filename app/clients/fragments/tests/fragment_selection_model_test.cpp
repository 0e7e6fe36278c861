#include "app/clients/fragments/fragment_selection_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/base/core/documents.h"
#include "app/base/core/localization.h"
#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/clients/fragments/fragment_files.h"
#include "common/sha256.h"
#include "support/fragment_builders.h"
#include "support/scratch_dir.h"
#include "support/stall_probe.h"

namespace app {
namespace {
namespace fragment_selection_model_cases {

namespace fs = std::filesystem;
using app_test::FragmentFolder;

const char* kSaveFailed = "Je keuze kon niet worden bewaard. Controleer de vrije ruimte op deze computer.";
const char* kUpdating = "Dit deel wordt bijgewerkt door de voorbereiding. Kies het zo meteen opnieuw.";

// Runs the events until the given tasks have finished and every piece of file work started so
// far has landed.
void settle(const std::vector<TaskHandle>& tasks = {}) {
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const bool finished = std::all_of(tasks.begin(), tasks.end(), [](const TaskHandle& t) { return t.finished(); });
    if (finished && task_detail::workSettled()) return;
    ASSERT_LT(clock.elapsed(), 20'000) << "the file work did not end within 20 s";
  }
}

class FragmentSelection : public ::testing::Test {
 protected:
  FragmentSelection() : folder(scratch.path() / "scan"), model(settings, systemScheduler()) {
    model.storageRoot = [this](const std::string&) { return folder.root(); };
  }

  void run(Task<void> task) {
    TaskHandle handle = start(&model, systemScheduler(), std::move(task));
    settle({handle});
    ASSERT_TRUE(handle.finished());
  }
  void load() { run(model.load(FragmentFolder::scanID, FragmentFolder::sourceIdentity())); }
  void choose(const std::string& id, bool enabled = true) { run(model.select(id, enabled)); }
  const RecoveryFragment& shown(size_t i) const { return model.catalog()->fragments.at(i); }
  std::vector<std::string> selectedIds() const {
    std::vector<std::string> ids;
    if (model.selection())
      for (const auto& f : model.selection()->fragments) ids.push_back(f.id);
    return ids;
  }
  std::optional<FrozenSelection> onDisk() {
    auto loaded = FragmentFiles::loadSelection(folder.root(), FragmentFolder::scanID, FragmentFolder::sourceIdentity());
    return loaded.ok() ? *loaded : std::nullopt;
  }

  test_support::ScratchDir scratch;
  FragmentFolder folder;
  MemorySettingsStore settings;
  FragmentSelectionModel model;
};

TEST_F(FragmentSelection, LoadsTheCheckedCatalogOrSaysWhyNot) {
  // No catalog yet: nothing, not even a root.
  load();
  EXPECT_FALSE(model.catalog() || model.root() || model.issue());
  folder.add(1);
  folder.add(2, 24);  // shorter than a second
  folder.publish();
  load();
  ASSERT_TRUE(model.catalog());
  EXPECT_EQ(model.catalog()->fragments.size(), 1u);
  EXPECT_EQ(model.root(), folder.root());
  EXPECT_FALSE(model.selection());

  // A first load of a broken catalog: its message, a root, no catalog.
  model.reset();
  folder.write(folder.fragments()[0].previewFile, "changed");
  load();
  EXPECT_FALSE(model.catalog());
  EXPECT_EQ(model.root(), folder.root());
  EXPECT_EQ(model.issue(), localized("Een preview ontbreekt of is veranderd. Je scan blijft bewaard."));

  // Another scan id that is no UUID: the model stays reset.
  run(model.load("not a uuid", FragmentFolder::sourceIdentity()));
  EXPECT_FALSE(model.root() || model.issue());
}

TEST_F(FragmentSelection, AReloadKeepsWhatItCannotReadAgain) {
  folder.add(1);
  folder.add(2);
  folder.publish();
  load();
  model.setPreviewID("g2-f0-49");
  // Preparation publishes again while a preview is being replaced: the shown catalog stays.
  folder.write(folder.fragments()[0].previewFile, "half written");
  load();
  ASSERT_TRUE(model.catalog());
  EXPECT_EQ(model.catalog()->fragments.size(), 2u);
  EXPECT_FALSE(model.issue());
  // It publishes a catalog without g2: the preview shown goes.
  folder.write(folder.fragments()[0].previewFile, "preview of g1-f0-49");
  folder.fragments().pop_back();
  folder.publish();
  load();
  EXPECT_EQ(model.catalog()->fragments.size(), 1u);
  EXPECT_FALSE(model.previewID());
  // catalog.json gone: the catalog goes, the root stays.
  fs::remove(folder.root() / "catalog.json");
  load();
  EXPECT_FALSE(model.catalog());
  EXPECT_EQ(model.root(), folder.root());
}

TEST_F(FragmentSelection, ChoosingFreezesAndDroppingRemovesTheCopies) {
  const RecoveryFragment a = folder.add(1);
  folder.add(2);
  folder.publish();
  load();
  EXPECT_FALSE(model.selectionReady());

  // The choice counts as made from the moment it starts; a second call meanwhile does nothing.
  TaskHandle first = start(&model, systemScheduler(), model.select("g1-f0-49", true));
  EXPECT_TRUE(model.isSelected(shown(0)));
  EXPECT_EQ(model.freezing(), std::set<std::string>{"g1-f0-49"});
  TaskHandle second = start(&model, systemScheduler(), model.select("g1-f0-49", true));
  EXPECT_TRUE(second.finished());
  settle({first});
  EXPECT_TRUE(model.freezing().empty());
  EXPECT_EQ(selectedIds(), std::vector<std::string>{"g1-f0-49"});
  EXPECT_TRUE(model.selectionReady());
  EXPECT_FALSE(model.selectionIssue());
  for (const std::string& name : {a.planSHA256 + ".plan.json", a.previewSHA256 + ".mp4", a.thumbnailSHA256 + ".jpg",
                                 std::string("selection.json")})
    EXPECT_TRUE(fs::exists(folder.root() / "selection" / name)) << name;
  EXPECT_EQ(onDisk(), model.selection());

  choose("g1-f0-49", false);
  EXPECT_TRUE(selectedIds().empty());
  EXPECT_FALSE(model.selectionReady()) << "an empty selection cannot be exported";
  EXPECT_EQ(test_support::list_dir(folder.root() / "selection"), std::vector<std::string>{"selection.json"});

  // Dropping what was never chosen still writes the selection.
  fs::remove(folder.root() / "selection" / "selection.json");
  choose("g2-f0-49", false);
  ASSERT_TRUE(onDisk());
  EXPECT_TRUE(onDisk()->fragments.empty());
}

TEST_F(FragmentSelection, ChoicesLandTogetherAndAReloadDropsThoseRunning) {
  for (int g = 1; g <= 4; ++g) folder.add(g);
  folder.publish();
  load();
  // Freezes of different fragments side by side: each lands in the selection of its time.
  std::vector<TaskHandle> running;
  for (const char* id : {"g1-f0-49", "g2-f0-49", "g3-f0-49"})
    running.push_back(start(&model, systemScheduler(), model.select(id, true)));
  settle(running);
  EXPECT_EQ(selectedIds(), (std::vector<std::string>{"g1-f0-49", "g2-f0-49", "g3-f0-49"}));
  EXPECT_EQ(onDisk(), model.selection());

  // Preparation publishes while g4 freezes: that choice is dropped without a word.
  TaskHandle late = start(&model, systemScheduler(), model.select("g4-f0-49", true));
  TaskHandle reload = start(&model, systemScheduler(), model.load(FragmentFolder::scanID, FragmentFolder::sourceIdentity()));
  settle({late, reload});
  EXPECT_TRUE(late.finished() && reload.finished());
  EXPECT_EQ(selectedIds().size(), 3u);
  EXPECT_TRUE(model.freezing().empty());
  EXPECT_FALSE(model.selectionIssue());
}

TEST_F(FragmentSelection, ABatchChoosesAndClearsWithOneSelection) {
  for (int g = 1; g <= 3; ++g) folder.add(g);
  folder.publish();
  load();
  // g2's preview changes under way: it alone is refused, with its message.
  folder.write(folder.fragments()[1].previewFile, "prepared again");
  // One save, and the freezing ids change three times: all start, the refused one ends, the
  // saved ones end together.
  int saves = 0;
  int freezingChanges = 0;
  QObject::connect(&model, &FragmentSelectionModel::selectionChanged, [&saves] { ++saves; });
  QObject::connect(&model, &FragmentSelectionModel::freezingChanged, [&freezingChanges] { ++freezingChanges; });
  run(model.select(std::vector<std::string>{"g3-f0-49", "g2-f0-49", "g1-f0-49", "unknown"}, true));
  EXPECT_EQ(selectedIds(), (std::vector<std::string>{"g1-f0-49", "g3-f0-49"}));
  EXPECT_EQ(model.selectionIssue(), localized(kUpdating));
  EXPECT_TRUE(model.freezing().empty());
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(freezingChanges, 3);
  EXPECT_TRUE(model.isSelected(shown(0)));
  EXPECT_FALSE(model.isSelected(shown(1)));
  RecoveryFragment replanned = shown(2);
  replanned.planSHA256 = std::string(64, 'e');
  EXPECT_FALSE(model.isSelected(replanned)) << "the same id with another plan is not the one chosen";
  run(model.select(std::vector<std::string>{"g1-f0-49", "g3-f0-49"}, false));
  EXPECT_TRUE(selectedIds().empty());
  EXPECT_EQ(test_support::list_dir(folder.root() / "selection"), std::vector<std::string>{"selection.json"});
}

// A batch longer than one worker's turn, with a refusal in each of two turns: every other piece
// is chosen, as choosing each in turn would give, with one save of selection.json; the copies on
// disk are exactly those the saved selection names and none is left under a hidden name.
TEST_F(FragmentSelection, ABatchOfManyTurnsChoosesEachAsAloneWithOneSave) {
  const int count = 300;
  std::vector<std::string> ids;
  for (int g = 1; g <= count; ++g) {
    // g290's rate is one its plan cannot hold: prepared by an older version.
    if (g == 290)
      folder.add(g, 50, 24000, 1001);
    else
      folder.add(g, 50, 25, 1, "preview " + std::to_string(g), "picture " + std::to_string(g));
    ids.push_back(folder.fragments().back().id);
  }
  folder.publish();
  load();
  folder.write(folder.fragments()[4].previewFile, "prepared again");
  int saves = 0;
  QObject::connect(&model, &FragmentSelectionModel::selectionChanged, [&saves] { ++saves; });
  run(model.select(ids, true));

  std::vector<std::string> expected;
  for (const std::string& id : ids)
    if (id != ids[4] && id != ids[289]) expected.push_back(id);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(selectedIds(), expected);
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(model.freezing().empty());
  EXPECT_EQ(model.selectionIssue(),
            localized("Dit deel is voorbereid door een eerdere versie van Reelkeep en kan niet worden geëxporteerd. "
                      "Bereid je beelden opnieuw voor om het te kiezen."))
      << "the last refusal stands";
  ASSERT_TRUE(model.selection());
  EXPECT_EQ(onDisk(), model.selection());
  EXPECT_TRUE(model.selectionReady());
  std::set<std::string> named{"selection.json"};
  for (const RecoveryFragment& f : model.selection()->fragments) {
    const std::set<std::string> copies = FragmentFiles::frozenCopyNames(f);
    named.insert(copies.begin(), copies.end());
  }
  const std::vector<std::string> listed = test_support::list_dir(folder.root() / "selection");
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), named);
}

TEST_F(FragmentSelection, AFragmentPreparedAgainIsChosenElsewhereUntilChosenAnew) {
  RecoveryFragment& a = folder.add(1);
  folder.publish();
  load();
  choose("g1-f0-49");
  folder.replan(a);
  folder.publish();
  load();
  EXPECT_FALSE(model.isSelected(shown(0)));
  ASSERT_EQ(model.selectedElsewhere().size(), 1u);
  EXPECT_NE(model.selectedElsewhere()[0].planSHA256, a.planSHA256);
  EXPECT_TRUE(model.selectionReady()) << "the frozen copy still stands";
  choose("g1-f0-49");
  EXPECT_TRUE(model.isSelected(shown(0)));
  EXPECT_TRUE(model.selectedElsewhere().empty());
  EXPECT_EQ(model.selection()->fragments.size(), 1u);
}

TEST_F(FragmentSelection, RefusalsAndFailuresLeaveTheSelectionAsItWas) {
  folder.add(1);
  folder.add(2, 50, 24000, 1001);  // a rate its plan cannot hold: prepared by an older version
  folder.publish();
  load();
  choose("g1-f0-49");
  const auto before = model.selection();

  choose("g2-f0-49");
  EXPECT_EQ(model.selection(), before);
  EXPECT_EQ(model.selectionIssue(), localized("Dit deel is voorbereid door een eerdere versie van Reelkeep en kan niet "
                                              "worden geëxporteerd. Bereid je beelden opnieuw voor om het te kiezen."));

  // selection.json cannot be written.
  fs::remove(folder.root() / "selection" / "selection.json");
  fs::create_directories(folder.root() / "selection" / "selection.json" / "in the way");
  choose("g1-f0-49", false);
  EXPECT_EQ(model.selection(), before);
  EXPECT_EQ(model.selectionIssue(), localized(kSaveFailed));
}

TEST_F(FragmentSelection, AnUnreadableSavedSelectionIsSaidAndNotAdopted) {
  folder.add(1);
  folder.publish();
  fs::create_directories(folder.root() / "selection");
  folder.write("selection/selection.json", "not json");
  settings.setTexts(FragmentSelectionModel::savedSelectionKey(FragmentFolder::sourceIdentity(), FragmentFolder::scanID),
                    {"g1-f0-49"});
  load();
  EXPECT_FALSE(model.selection());
  EXPECT_EQ(model.selectionIssue(),
            localized("Je eerdere keuze kon niet worden gelezen. Kies de delen die je wilt bewaren opnieuw."));
  EXPECT_TRUE(settings.contains(
      FragmentSelectionModel::savedSelectionKey(FragmentFolder::sourceIdentity(), FragmentFolder::scanID)));
}

TEST_F(FragmentSelection, AdoptsAnOlderListOnceWhereNoSelectionWasSaved) {
  for (int g = 1; g <= 3; ++g) folder.add(g);
  folder.publish();
  const QString key = FragmentSelectionModel::savedSelectionKey(FragmentFolder::sourceIdentity(), FragmentFolder::scanID);
  settings.setTexts(key, {"g3-f0-49", "g9-f0-49", "g1-f0-49"});
  load();
  EXPECT_EQ(selectedIds(), (std::vector<std::string>{"g1-f0-49", "g3-f0-49"}));
  EXPECT_FALSE(settings.contains(key));

  // Nothing of the list in the catalog, or a value of another form (a settings file keeps a
  // one-text list as a text, so only a value that is no text counts): the key goes all the same.
  for (const QVariant& stored : {QVariant(QStringList{"g7-f0-49"}), QVariant(42), QVariant(QByteArray("g1-f0-49"))}) {
    model.reset();
    fs::remove_all(folder.root() / "selection");
    settings.set(key, stored);
    load();
    EXPECT_FALSE(model.selection());
    EXPECT_FALSE(settings.contains(key));
  }

  // A saved selection, even an empty one, is never joined by the list.
  model.reset();
  fs::create_directories(folder.root() / "selection");
  folder.write("selection/selection.json",
               documentText(FrozenSelection{{}, FragmentFolder::scanID, 1, FragmentFolder::sourceIdentity()}));
  settings.setTexts(key, {"g1-f0-49"});
  load();
  ASSERT_TRUE(model.selection());
  EXPECT_TRUE(model.selection()->fragments.empty());
  EXPECT_TRUE(settings.contains(key));
}

// The GUI thread keeps serving events while a catalog of many fragments is checked and while
// fragments are frozen one after another.
TEST_F(FragmentSelection, TheInterfaceNeverWaitsOnTheFiles) {
  const std::string preview(256 * 1024, 'p');
  for (int g = 1; g <= 300; ++g) folder.add(g, 50, 25, 1, preview + std::to_string(g));
  folder.publish();
  app_test::StallProbe probe;
  load();
  ASSERT_EQ(model.catalog()->fragments.size(), 300u);
  std::vector<std::string> ids;
  for (int g = 1; g <= 50; ++g) ids.push_back("g" + std::to_string(g) + "-f0-49");
  std::vector<TaskHandle> choices;
  for (const std::string& id : ids) choices.push_back(start(&model, systemScheduler(), model.select(id, true)));
  settle(choices);
  EXPECT_EQ(model.selection()->fragments.size(), 50u);
  EXPECT_LE(probe.longestGap(), app_test::testStallLimit);
}

}  // namespace fragment_selection_model_cases
}  // namespace
}  // namespace app
