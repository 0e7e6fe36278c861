// Template clips from the disk's own catalog: which entries are asked for, how the helper's copy
// is followed to its end, and which files of the handed-over folder come back.
#include "app/work/templates/catalog_templates.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "app/work/templates/tests/intact_copy_fixture.h"
#include "support/task_runs.h"

namespace app_test {
namespace {
namespace catalog_templates_cases {

using namespace intact_copies;
using Op = hp::Operation;
constexpr uint64_t MiB = 1'048'576;

// The defaults pass every filter of the choice, so a case needs to change just one property to
// show what that property does. The name is built before `extension` is moved from; the other way
// round it would lose its ending.
app::CatalogFileEntry entry(int64_t id, uint64_t bytes, std::string extension = "braw") {
  app::CatalogFileEntry e;
  e.fileId = id;
  e.fileName = "C" + std::to_string(id) + "." + extension;
  e.fileExtension = std::move(extension);
  e.entryState = app::EntryStateText("active");
  e.extractable = true;
  e.validDataLengthBytes = bytes;
  return e;
}

// Choice and order are separate steps: the four smallest are chosen by size, then sorted by id. In
// the first list 50, 100, 100 and 200 MiB belong to 15, 12, 11 and 14, which come back as 11, 12,
// 14, 15. In the second, id 2 is dropped despite its low number because it stands fifth among
// equals.
TEST(CatalogTemplates, TheFourSmallestIntactBrawEntriesAreAskedForInIdOrder) {
  // 300, 100, 200, 100, 50 and 400 MiB: the 50, both 100 (in catalog order) and the 200.
  EXPECT_EQ(app::simpleCatalogTemplateIds({entry(16, 300 * MiB), entry(12, 100 * MiB), entry(14, 200 * MiB),
                                           entry(11, 100 * MiB), entry(15, 50 * MiB), entry(13, 400 * MiB)}),
            (std::vector<int64_t>{11, 12, 14, 15}));
  // Equal sizes beyond the fourth: catalog order decides who stays.
  EXPECT_EQ(app::simpleCatalogTemplateIds({entry(9, 5), entry(3, 5), entry(7, 5), entry(1, 5), entry(2, 5)}),
            (std::vector<int64_t>{1, 3, 7, 9}));

  // Each case is given to the choice as the only entry, so the limit of four cannot hide why it
  // was kept or dropped.
  struct Case {
    const char* what;
    app::CatalogFileEntry file;
    bool kept;
  };
  // Small and otherwise acceptable, so the state alone must exclude it; the next two entries
  // isolate their flags the same way.
  auto deleted = entry(1, 10);
  deleted.entryState = app::EntryStateText("deleted_candidate");
  auto hypothesis = entry(1, 10);
  hypothesis.hypothesisOnly = true;
  auto locked = entry(1, 10);
  locked.extractable = false;
  const std::vector<Case> cases = {
      {"upper-case extension", entry(1, 10, "BRAW"), true},
      {"exactly 512 MiB", entry(1, 536'870'912), true},
      {"one byte more", entry(1, 536'870'913), false},
      {"a movie", entry(1, 10, "mov"), false},
      {"a longer extension", entry(1, 10, "braw2"), false},
      {"a deleted candidate", deleted, false},
      {"a hypothesis", hypothesis, false},
      {"not extractable", locked, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::simpleCatalogTemplateIds({c.file}).size(), c.kept ? 1u : 0u) << c.what;
  }
}

// Adds three eligible entries to the helper fixture. Three is below the limit of four, so all are
// asked for, and their catalog order 5, 2, 9 differs from the 2, 5, 9 expected in the request.
struct TemplateFixture : CopyFixture {
  TemplateFixture() {
    t.f.model->setSimpleCatalogFiles({entry(5, 300), entry(2, 100), entry(9, 200)});
  }
  std::vector<fs::path> templates() { return t.f.result(app::simpleCatalogTemplates(*t.f.model)); }
  // A completed copy whose "files" folder `lay` fills; its status.
  Status copyLaidBy(const std::string& id, const std::function<void(const fs::path&)>& lay) {
    // The status names the extraction's folder, while the clips lie one level down in "files";
    // expected paths must add that level.
    const fs::path folder = folderOf(id);
    fs::create_directories(folder / "files");
    lay(folder / "files");
    return status(id, "completed", folder.string());
  }
};

// Each case breaks one precondition of a fixture that would otherwise start a copy. An empty
// result alone could also come from a failed copy, so the test also requires that no start request
// reached the helper.
TEST(CatalogTemplates, NothingIsAskedOfTheHelperWithoutACompletedCatalogOfTheChosenDiskOrACandidate) {
  struct Case {
    const char* what;
    std::function<void(TemplateFixture&)> change;
  };
  const std::vector<Case> cases = {
      {"no catalog", [](TemplateFixture& f) { f.t.f.model->setSimpleCatalog(std::nullopt); }},
      {"a running catalog", [](TemplateFixture& f) { f.setCatalog("running"); }},
      {"another disk's catalog",
       [](TemplateFixture& f) {
         // Changes a copy of the completed catalog, so that the disk identity is the only thing
         // that no longer matches.
         auto catalog = *f.t.f.model->simpleCatalog();
         catalog.physicalDeviceIdentitySha256 = std::string(64, 'b');
         f.t.f.model->setSimpleCatalog(catalog);
       }},
      {"no disk chosen", [](TemplateFixture& f) { f.t.f.model->setSelectedPhysicalDeviceIdentity(std::nullopt); }},
      {"no candidate", [](TemplateFixture& f) { f.t.f.model->setSimpleCatalogFiles({entry(1, 10, "mov")}); }},
      {"/var/tmp refused", [](TemplateFixture& f) { f.refuseStaging = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new fixture for each case keeps one case's change from reaching the next.
    TemplateFixture f;
    c.change(f);
    EXPECT_TRUE(f.templates().empty());
    EXPECT_EQ(f.t.asked(Op::startFileExtraction), 0);
  }
}

// Four endings of the same copy, with the same clips on disk each time. Only the ending without
// failures may hand them over, so the files' presence alone must not be enough.
TEST(CatalogTemplates, OnlyACopyCompletedWithoutFailuresGivesItsFirstFourClips) {
  enum class Ending { completed, oneFailed, failed, refused };
  for (const Ending ending : {Ending::completed, Ending::oneFailed, Ending::failed, Ending::refused}) {
    SCOPED_TRACE(static_cast<int>(ending));
    TemplateFixture f;
    const std::string id = f.newExtraction();
    // Five clips written out of order: the expected a, b, c, d shows both the sorting and the cut
    // at four. The cut goes by the files found, not by the three that were requested.
    Status done = f.copyLaidBy(id, [](const fs::path& files) {
      for (const char* name : {"e.braw", "b.braw", "d.braw", "a.braw", "c.braw"}) writeFile(files / name, name);
    });
    done.requestedCount = 3;
    // With one failure the counts are 2 extracted and 1 failed of 3, while the state still says
    // "completed"; the state alone therefore does not decide.
    done.extractedCount = done.passedValidationCount = ending == Ending::oneFailed ? 2 : 3;
    done.failureCount = ending == Ending::oneFailed ? 1 : 0;
    // A refusal arrives as the answer to the start itself, so no status question may follow; the
    // other endings take two, one answered "running" and one with the ending.
    if (ending == Ending::refused) {
      f.t.helper.say(Op::startFileExtraction, helperJson(Status::refusedFileStart(kCatalog, 3)));
    } else {
      f.t.helper.say(Op::startFileExtraction, helperJson(CopyFixture::status(id, "running")));
    }
    f.t.helper.say(Op::fileExtractionStatus, {ScriptedReply{helperJson(CopyFixture::status(id, "running"))},
                                              ScriptedReply{helperJson(ending == Ending::failed
                                                                           ? CopyFixture::status(id, "failed")
                                                                           : done)}});
    const std::vector<fs::path> found = f.templates();
    const fs::path files = fs::path(*done.artifactDirectory) / "files";
    if (ending == Ending::completed) {
      EXPECT_EQ(found, (std::vector<fs::path>{files / "a.braw", files / "b.braw", files / "c.braw", files / "d.braw"}));
    } else {
      EXPECT_TRUE(found.empty());
    }
    // Checked for every ending, the refused one included: the request is the same and is sent
    // once, without a retry.
    const auto starts = f.t.requests<hp::HelperFileExtractionStartRequest>(Op::startFileExtraction);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].catalogId, kCatalog);
    EXPECT_EQ(starts[0].fileIds, (std::vector<int64_t>{2, 5, 9}));
    EXPECT_TRUE(starts[0].acknowledgeSourceWillRemainUnmounted);
    EXPECT_FALSE(starts[0].sampleFrames);
    EXPECT_EQ(f.checked, (std::vector<std::string>{"/var/tmp writes"}));
    EXPECT_EQ(f.t.asked(Op::fileExtractionStatus), ending == Ending::refused ? 0 : 2);
  }
}

// The disk is switched while the task sleeps between two questions. The task can notice only when
// it wakes, and must then stop before asking again.
TEST(CatalogTemplates, AnotherDiskChosenDuringTheCopyEndsItAtTheNextQuestion) {
  TemplateFixture f;
  const std::string id = f.newExtraction();
  f.t.helper.say(Op::startFileExtraction, helperJson(CopyFixture::status(id, "running")));
  f.t.helper.say(Op::fileExtractionStatus, helperJson(CopyFixture::status(id, "running")));
  std::optional<std::vector<fs::path>> out;
  auto& scheduler = f.t.f.scheduler;
  const app::TaskHandle handle =
      app::start(f.t.f.model.get(), scheduler, app_test::WorkflowFixture::into(app::simpleCatalogTemplates(*f.t.f.model), out));
  // Two questions answered and the next wait begun.
  ASSERT_TRUE(serveUntil([&] {
    // Once two questions are counted the clock is no longer moved; the loop just waits for the
    // next sleep to be registered. Advancing here would allow a third question before the disk is
    // changed.
    if (f.t.asked(Op::fileExtractionStatus) >= 2) return scheduler.pendingWakes() > 0;
    if (const auto wake = scheduler.nextWake()) scheduler.advanceTo(*wake);
    return false;
  }));
  f.t.f.model->setSelectedPhysicalDeviceIdentity(QString(64, QLatin1Char('b')));
  // The clock has to move on, since the task is still inside its wait and compares the disk only
  // after that.
  ASSERT_TRUE(serveUntil([&] {
    if (const auto wake = scheduler.nextWake()) scheduler.advanceTo(*wake);
    return handle.finished();
  }));
  // A value is present, so the task ended normally with an empty list rather than being cut off
  // without a result.
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->empty());
  EXPECT_EQ(f.t.asked(Op::fileExtractionStatus), 2);
}

// The extension is not enough: the hidden file, the link and the FIFO all end in .braw and are
// still left out. The clip in DCIM shows that subfolders are walked and that the case of the
// extension does not matter.
TEST(CatalogTemplates, TheCopysFolderGivesOnlyVisibleRegularBrawFiles) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&, const fs::path&)> lay;  // files folder, a folder outside
    std::vector<std::string> found;
  };
  const std::vector<Case> cases = {
      {"only movies",
       [](const fs::path& files, const fs::path&) {
         writeFile(files / "a.mov", "a");
         writeFile(files / "b.MOV", "b");
       },
       {}},
      {"a hidden clip, a link out, a FIFO",
       [](const fs::path& files, const fs::path& outside) {
         writeFile(files / ".hidden.braw", "h");
         writeFile(outside / "elsewhere.braw", "e");
         fs::create_symlink(outside / "elsewhere.braw", files / "link.braw");
         // ASSERT_EQ may stand in this lambda because it returns void; a failure leaves the lambda
         // only, not the test.
         ASSERT_EQ(::mkfifo((files / "x.braw").c_str(), 0600), 0);
         writeFile(files / "DCIM" / "y.BRAW", "y");
       },
       {"DCIM/y.BRAW"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemplateFixture f;
    test_support::ScratchDir outside;
    const std::string id = f.newExtraction();
    const Status done = f.copyLaidBy(id, [&](const fs::path& files) { c.lay(files, outside.path()); });
    // The start is answered with the completed status at once, so the clips must be listed without
    // any status question.
    f.t.helper.say(Op::startFileExtraction, helperJson(done));
    std::vector<fs::path> expected;
    for (const std::string& name : c.found) expected.push_back(fs::path(*done.artifactDirectory) / "files" / name);
    EXPECT_EQ(f.templates(), expected);
  }
}

}  // namespace catalog_templates_cases
}  // namespace
}  // namespace app_test
