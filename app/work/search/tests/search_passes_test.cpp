// The file catalog pass through the real helper client and a scripted helper: the start request,
// the polling on the scheduler's clock, the document handed over in the helper's artifact
// folder, take-overs, and everything dropped when it belongs to another disk.
#include "app/work/search/search_passes.h"

#include "app/work/search/search_parts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/work/jobs/physical_scans.h"
#include "app/work/jobs/tests/helper_job_replies.h"
#include "app/records/sessions/file_catalog_model.h"
#include "app/work/sessions/session_reset.h"
#include "app/work/search/kept_names.h"
#include "build_paths.h"
#include "helper-protocol/catalog_messages.h"
#include "helper-protocol/storage_paths.h"
#include "support/gz_file.h"
#include "support/scratch_dir.h"

namespace app_test {
namespace {
namespace search_passes_cases {

using Catalog = hp::HelperFileCatalogStatusResponse;
using Carve = hp::HelperFileCarveStatusResponse;
using std::chrono::milliseconds;
using Op = hp::Operation;

// Sixty-four characters, the length of a SHA-256 in hex, as the identity fields are named for. The
// tests need it to differ from kScanDisk, which the fixture chooses.
const std::string kOtherDisk(64, 'b');

// The same `n` gives the same id again, so a test can call this once for a reply and once more for
// the comparison. Carves take their ids from here too.
std::string catalogId(int n) { return processHelperId(n); }

// Builds a status reply that fits its state: the counts, the ready artifact and its path come only
// with "completed", an error code only with "failed". Phase is "listing" for the other states, so
// a failed catalog says "listing" as well.
Catalog catalog(const std::string& id, const std::string& state, const std::string& disk = kScanDisk) {
  Catalog c;
  c.catalogId = id;
  c.physicalDeviceIdentitySha256 = disk;
  c.state = state;
  c.phase = state == "completed" ? "completed" : "listing";
  if (state == "completed") {
    // These stay zero even when the document in the artifact folder lists files. Tests must
    // therefore compare the loaded list with the document and not with these counts.
    c.filesTotal = c.activeFiles = c.deletedFileHypotheses = c.extractableFiles = 0;
    c.videoFiles = c.imageFiles = c.audioFiles = c.documentFiles = c.otherFiles = 0;
    c.totalExtractableBytes = 0;
    c.artifactReady = true;
    // The same call with the same kind, user and id as in HandedOver, so a completed reply points
    // at the very file a test has placed there.
    c.catalogPath = hp::HelperArtifactPath::path(hp::HelperArtifactPath::Kind::catalog, getuid(), id);
  }
  if (state == "failed") c.errorCode = "engine_failed";
  return Catalog::make(c);
}

// The carve's counterpart of catalog(), with the same rule: result fields only for "completed", an
// error code only for "failed".
Carve carve(const std::string& id, const std::string& state, const std::string& disk = kScanDisk) {
  Carve c;
  c.carveId = id;
  c.physicalDeviceIdentitySha256 = disk;
  c.state = state;
  c.phase = state == "completed" ? "completed" : "carving";
  if (state == "completed") {
    c.hits = c.completeFiles = 0;
    c.artifactReady = true;
    c.reportPath = hp::HelperArtifactPath::path(hp::HelperArtifactPath::Kind::carve, getuid(), id);
  }
  if (state == "failed") c.errorCode = "engine_failed";
  return Carve::make(c);
}

// Keeps the order given, which the take-over test relies on to tell which catalog is listed first.
std::string listJson(std::vector<Catalog> catalogs) {
  return helperJson(hp::HelperFileCatalogListResponse::make(std::move(catalogs)));
}

// catalog.json where the helper hands it over, written with `text`; removed with its folder.
struct HandedOver {
  // The id decides the path, so it must be the id used in the status reply; a carve report must
  // also name its kind, or it lands where a catalog is expected.
  HandedOver(const std::string& id, const std::string& text,
             hp::HelperArtifactPath::Kind kind = hp::HelperArtifactPath::Kind::catalog) {
    path = *hp::HelperArtifactPath::path(kind, getuid(), id);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The stream is a temporary, closed at the end of this statement, so the text is in the file
    // before a test lets the app read it.
    std::ofstream(path) << text;
  }
  // Takes the whole folder away, with whatever else a test put beside the document, such as the
  // target of a link.
  ~HandedOver() { std::filesystem::remove_all(std::filesystem::path(path).parent_path()); }
  std::string path;
};

// Unpacked from the test data on each call. Tests use it as the document that loads well and has
// files in it, or cut it up to make one that does not load.
std::string engineCatalog() {
  return gunzipFile(std::string(DOVRIN_APP_TEST_DATA) + "/recovery_sessions/catalog-card.catalog.json.gz");
}

// Sets up what a start needs, a ready disk and a verified helper, so a test has to arrange only
// what it wants to be different.
struct CatalogPass : HelperJobsFixture {
  CatalogPass() {
    diskReady();
    helperVerified();
  }
  app::AppModel& model() { return *f.model; }
};

// Follows one catalog from start to loaded list: preparing after the start, running after the
// first poll, completed after the second, and then the files from the document.
TEST(CatalogPassTest, StartsPollsEachSecondAndLoadsTheEnginesCatalog) {
  CatalogPass t;
  const std::string id = catalogId(1);
  const HandedOver document(id, engineCatalog());
  t.helper.say(Op::startFileCatalog, helperJson(catalog(id, "preparing")));
  t.helper.say(Op::fileCatalogStatus, {ScriptedReply{helperJson(catalog(id, "running"))},
                                       ScriptedReply{helperJson(catalog(id, "completed"))}});
  // Leftovers of an earlier session. The start has to clear the problem text, the selection and
  // the disk picker, which is checked below; without them those checks would pass on a fresh
  // model.
  t.model().setSimpleCatalogIssue(QString("an earlier problem"));
  t.model().setSimpleSelectedFileIds({3});
  t.model().setSimpleShowDiskPicker(true);
  // The start is complete once the helper has taken the request. Polling goes on in a task of its
  // own, which is why the state below is still "preparing".
  t.complete(app::simpleStartCatalog(t.model(), true));

  const auto starts = t.requests<hp::HelperFileCatalogStartRequest>(Op::startFileCatalog);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0], hp::HelperFileCatalogStartRequest::make(kScanDisk, 16'777'216, 512, true, true));
  ASSERT_TRUE(t.model().simpleCatalog());
  EXPECT_EQ(t.model().simpleCatalog()->state, "preparing");
  EXPECT_FALSE(t.model().simpleCatalogIssue());
  EXPECT_TRUE(t.model().simpleSelectedFileIds().empty());
  EXPECT_FALSE(t.model().simpleShowDiskPicker());

  // Stops one millisecond short of the second, then serves the helper for a while so that a
  // request sent too early would be counted. 999 + 1 = 1000 ms brings the first request.
  t.advance(milliseconds(999));
  t.serve(milliseconds(100));
  EXPECT_EQ(t.asked(Op::fileCatalogStatus), 0) << "the first status request comes a second after the start";
  t.advance(milliseconds(1));
  ASSERT_TRUE(t.waitFor([&] { return t.model().simpleCatalog()->state == "running"; }));
  // One more full second for the second request, whose reply is "completed"; the list is filled
  // only after that.
  t.advance(milliseconds(1000));
  ASSERT_TRUE(t.waitFor([&] { return !t.model().simpleCatalogFiles().empty(); }));

  // Read with the app's own loader from the same file, so this compares what reached the model,
  // not how the JSON is parsed.
  const auto expected = app::FileCatalogDocument::load(document.path);
  ASSERT_TRUE(expected.ok());
  EXPECT_EQ(t.model().simpleCatalogFiles(), expected.value().files);
  // True only when the document has a summary and that summary has `recordingsChecked`; a missing
  // summary counts as not judged.
  EXPECT_EQ(t.model().simpleCatalogRecordingsJudged(),
            expected.value().summary && expected.value().summary->recordingsChecked.has_value());
  EXPECT_EQ(t.model().simpleCatalogJudgedInPart(), expected.value().recordingsJudgedInPart());
  EXPECT_EQ(t.model().simpleCatalog()->state, "completed");
  EXPECT_TRUE(t.waitFor([&] { return t.model().simpleCatalogPollTask().finished(); }));
  // One request answered "running" and one answered "completed": after the completed reply the
  // helper is not asked again.
  EXPECT_EQ(t.asked(Op::fileCatalogStatus), 2);
}

// Takes away one condition at a time from a fixture that could otherwise start, and checks that
// the start then ends without a request and without a problem text.
TEST(CatalogPassTest, StartsNothingUnlessEveryConditionHolds) {
  struct Case {
    const char* what;
    std::function<void(CatalogPass&)> arrange;
  };
  const std::vector<Case> cases = {
      {"no chosen disk", [](CatalogPass& t) { t.model().setSelectedPhysicalDeviceIdentity(std::nullopt); }},
      {"the chosen disk is not listed", [](CatalogPass& t) { t.model().setPhysicalDevices({}); }},
      {"no helper state", [](CatalogPass& t) { t.model().setPrivilegedHelperState(std::nullopt); }},
      {"the catalog runs", [](CatalogPass& t) { t.model().setSimpleCatalog(catalog(catalogId(2), "running")); }},
      {"a restore runs", [](CatalogPass& t) { t.model().setSimpleRestoring(true); }},
      {"a fragment export runs", [](CatalogPass& t) { t.model().fragmentExport().setRunning(true); }},
      {"an eject runs", [](CatalogPass& t) { t.model().setSimpleEjecting(true); }},
  };
  for (const Case& c : cases) {
    // A fresh fixture for each case, so that one case's change cannot be the reason the next one
    // starts nothing.
    CatalogPass t;
    // The helper is ready to accept a start, so a count of zero means that the app did not ask.
    t.helper.say(Op::startFileCatalog, helperJson(catalog(catalogId(3), "preparing")));
    c.arrange(t);
    t.complete(app::simpleStartCatalog(t.model(), false));
    EXPECT_EQ(t.asked(Op::startFileCatalog), 0) << c.what;
    EXPECT_FALSE(t.model().simpleCatalogIssue()) << c.what;
  }
  // A problem text makes a running catalog count as not running: a new one starts.
  CatalogPass t;
  t.helper.say(Op::startFileCatalog, helperJson(catalog(catalogId(4), "preparing")));
  t.model().setSimpleCatalog(catalog(catalogId(2), "running"));
  t.model().setSimpleCatalogIssue(QString("problem"));
  t.complete(app::simpleStartCatalog(t.model(), false));
  EXPECT_EQ(t.asked(Op::startFileCatalog), 1);
  EXPECT_FALSE(t.model().simpleCatalogIssue());
  EXPECT_EQ(t.model().simpleCatalog()->catalogId, catalogId(4));
}

TEST(CatalogPassTest, RefusalsForWantOfAccessAskForItAndOtherFailuresAreShown) {
  {
    CatalogPass t;
    // This code leads to the request for full disk access instead of a problem text, and the
    // refused reply is not kept as the catalog.
    t.helper.say(Op::startFileCatalog, helperJson(Catalog::refusedStart(kScanDisk, "source_access_denied")));
    // Set beforehand so that the check below proves the refusal takes it back; access once marked
    // as done must be asked for again.
    t.model().setFullDiskAccessDone(true);
    t.complete(app::simpleStartCatalog(t.model(), false));
    EXPECT_TRUE(t.model().needsFullDiskAccess());
    EXPECT_FALSE(t.model().fullDiskAccessDone());
    EXPECT_FALSE(t.model().simpleCatalogIssue());
    EXPECT_FALSE(t.model().simpleCatalog());
  }
  {
    CatalogPass t;
    t.helper.say(Op::startFileCatalog, helperJson(Catalog::refusedStart(kScanDisk, "engine_busy")));
    t.complete(app::simpleStartCatalog(t.model(), false));
    EXPECT_FALSE(t.model().needsFullDiskAccess());
    ASSERT_TRUE(t.model().simpleCatalogIssue());
    EXPECT_TRUE(t.model().simpleCatalogIssue()->startsWith("Bestandenlijst kon niet worden gemaakt: "))
        << t.model().simpleCatalogIssue()->toStdString();
  }
  {
    // The user chose another disk while the start was under way: the refusal is dropped.
    CatalogPass t;
    // The reply is held back for 300 ms, which leaves room to change the disk while the start
    // still waits for it.
    t.helper.answer(Op::startFileCatalog, [](const hp::RequestFrame&) {
      return ScriptedReply{helperJson(Catalog::refusedStart(kScanDisk, "engine_busy")), milliseconds(300)};
    });
    // Started without waiting for its end, unlike complete(), because the next line has to run
    // while the request is open.
    const app::TaskHandle start = app::start(t.f.model.get(), t.f.scheduler, app::simpleStartCatalog(t.model(), false));
    t.model().setSelectedPhysicalDeviceIdentity(QString::fromStdString(kOtherDisk));
    ASSERT_TRUE(t.waitFor([&] { return start.finished(); }));
    EXPECT_FALSE(t.model().simpleCatalogIssue());
    EXPECT_FALSE(t.model().simpleCatalog());
  }
}

// Runs the polling alone, without a start, and checks three things at its end: the state shown,
// the problem text and an empty file list.
TEST(CatalogPassTest, PollingEndsAsThePassAndTheChosenDiskSay) {
  struct Case {
    const char* what;
    std::vector<ScriptedReply> replies;
    bool switchDisk;       // another disk is chosen before the first request
    bool holdsThisCatalog; // the model still shows this catalog after the switch
    std::optional<std::string> state;  // simpleCatalog's state at the end
    const char* issueStart;            // nullptr: no problem text
  };
  const std::string id = catalogId(5);
  // A failed status read leaves the last good state in place: after "running" and a closed
  // connection the model still says "running". A reply with another catalog's id counts as such a
  // failure, so "preparing" stays. Replies or a choice of another disk still update the state to
  // "completed", but load no files.
  const std::vector<Case> cases = {
      {"failed", {ScriptedReply{helperJson(catalog(id, "failed"))}}, false, true, "failed",
       "De lijst met bestanden kon niet worden gemaakt."},
      {"a status error after running",
       {ScriptedReply{helperJson(catalog(id, "running"))}, ScriptedReply{.close = true}}, false, true, "running",
       "Bestandenlijst kon niet worden gelezen: "},
      {"a reply about another catalog", {ScriptedReply{helperJson(catalog(catalogId(12), "completed"))}}, false, true,
       "preparing", "Bestandenlijst kon niet worden gelezen: "},
      {"a reply of another disk", {ScriptedReply{helperJson(catalog(id, "running", kOtherDisk))},
                                   ScriptedReply{helperJson(catalog(id, "completed", kOtherDisk))}},
       false, true, "completed", nullptr},
      {"disk switched, catalog still shown: updated, ends on completed without loading",
       {ScriptedReply{helperJson(catalog(id, "running"))}, ScriptedReply{helperJson(catalog(id, "completed"))}},
       true, true, "completed", nullptr},
      {"disk switched, another catalog shown: nothing changes",
       {ScriptedReply{helperJson(catalog(id, "completed"))}}, true, false, "running", nullptr},
      {"disk switched, a status error is silent when another catalog is shown",
       {ScriptedReply{.close = true}}, true, false, "running", nullptr},
  };
  for (const Case& c : cases) {
    CatalogPass t;
    t.helper.say(Op::fileCatalogStatus, c.replies);
    // The polling compares with the catalog the model shows, so this has to be in place before it
    // starts.
    t.model().setSimpleCatalog(catalog(id, "preparing"));
    app::startCatalogPolling(t.model(), QString::fromStdString(id));
    // The first request waits for the clock, which has not moved yet, so both changes below come
    // before any reply is handled.
    if (c.switchDisk) t.model().setSelectedPhysicalDeviceIdentity(QString::fromStdString(kOtherDisk));
    // The "running" expected in these cases is the state of this other catalog, untouched by the
    // poll; it does not come from a reply.
    if (!c.holdsThisCatalog) t.model().setSimpleCatalog(catalog(catalogId(6), "running"));
    // Kept in a variable so that the wait below follows this one task to its end.
    const app::TaskHandle poll = t.model().simpleCatalogPollTask();
    ASSERT_TRUE(t.waitFor([&] {
      // Jumps to the next moment a task waits for, at each look. The cases need different numbers
      // of polls, and this way none has to say how many.
      if (const auto wake = t.f.scheduler.nextWake()) t.f.scheduler.advanceTo(*wake);
      return poll.finished();
    })) << c.what;
    EXPECT_EQ(t.model().simpleCatalog()->state, c.state) << c.what;
    // No document is placed in this test, and a load that was tried would leave a problem text.
    // With the empty list, the cases expecting no text show that no load took place.
    EXPECT_TRUE(t.model().simpleCatalogFiles().empty()) << c.what;
    if (c.issueStart) {
      ASSERT_TRUE(t.model().simpleCatalogIssue()) << c.what;
      EXPECT_TRUE(t.model().simpleCatalogIssue()->startsWith(c.issueStart)) << c.what;
    } else {
      EXPECT_FALSE(t.model().simpleCatalogIssue()) << c.what;
    }
  }
}

// Calls the loader directly with a completed status and varies only what lies at the path. A list
// that was already shown must survive each failed load.
TEST(CatalogPassTest, BadDocumentsGiveTheProblemTextAndKeepTheEarlierList) {
  const std::string id = catalogId(7);
  const std::string fine = engineCatalog();
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> place;  // nothing placed: the file is missing
    const char* issueStart;
  };
  const std::vector<Case> cases = {
      {"missing", [](const std::string&) {}, "Bestandenlijst kon niet worden gelezen: "},
      {"a link", [&](const std::string& path) {
         // The link leads to a document that is good in itself, so the refusal can only be about
         // the link.
         const std::string target = path + ".real";
         std::ofstream(target) << fine;
         std::filesystem::create_symlink(target, path);
       }, "Bestandenlijst kon niet worden gelezen: "},
      {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
       "Bestandenlijst kon niet worden gelezen: "},
      {"one byte above the ceiling, sparse", [](const std::string& path) {
         std::ofstream(path) << "{";
         // Growing the file this way sets its size without writing the bytes, so the test need not
         // fill a file up to the ceiling.
         std::filesystem::resize_file(path, app::recovery_limits::catalogBytes + 1);
       }, "Bestandenlijst kon niet worden gelezen: "},
      {"a wrong schema", [](const std::string& path) {
         std::ofstream(path) << R"({"schema_version": 2, "files": []})";
       }, "Bestandenlijst kon niet worden gelezen: "},
      {"cut off", [&](const std::string& path) { std::ofstream(path) << fine.substr(0, fine.size() / 2); },
       "Bestandenlijst kon niet worden gelezen: "},
  };
  for (const Case& c : cases) {
    CatalogPass t;
    // Used for its folder only: the constructor makes it and the destructor clears it. The empty
    // file is removed next, so each case starts with nothing at the path.
    const HandedOver folder(id, "");
    std::filesystem::remove(folder.path);
    c.place(folder.path);
    std::vector<app::CatalogFileEntry> earlier(1);
    // An entry easy to recognise; the comparison at the end of the loop shows that the list was
    // neither emptied nor replaced.
    earlier[0].fileId = 42;
    t.model().setSimpleCatalogFiles(earlier);
    t.complete(app::loadCatalogFiles(t.model(), catalog(id, "completed")));
    ASSERT_TRUE(t.model().simpleCatalogIssue()) << c.what;
    EXPECT_TRUE(t.model().simpleCatalogIssue()->startsWith(c.issueStart)) << c.what;
    EXPECT_EQ(t.model().simpleCatalogFiles(), earlier) << c.what;
  }
  CatalogPass t;
  Catalog pathless = catalog(id, "completed");
  // A completed status that names no document. Nothing can be opened, so the text is a different
  // one, without the reading error behind it.
  pathless.catalogPath.reset();
  t.complete(app::loadCatalogFiles(t.model(), pathless));
  EXPECT_EQ(t.model().simpleCatalogIssue(),
            QString("Het bestandenrapport ontbreekt. Probeer de bestandenlijst opnieuw te laden."));
}

TEST(CatalogPassTest, TakesOverTheFirstCatalogOfTheDiskUnlessItIsFollowed) {
  const std::string running = catalogId(8), completed = catalogId(9), failed = catalogId(10);
  const HandedOver document(completed, engineCatalog());
  {
    // Two catalogs of the disk: the first listed is taken, whatever its state.
    CatalogPass t;
    // The first entry is passed over because of its disk. Of the two that remain, the completed
    // one comes before the running one and is taken; a rule that preferred running catalogs would
    // fail here.
    t.helper.say(Op::listFileCatalogs, listJson({catalog(catalogId(11), "running", kOtherDisk),
                                                 catalog(completed, "completed"), catalog(running, "running")}));
    t.complete(app::simpleAdoptExistingCatalog(t.model()));
    EXPECT_EQ(t.model().simpleCatalog()->catalogId, completed);
    EXPECT_FALSE(t.model().simpleCatalogFiles().empty()) << "a completed catalog is loaded at once";
    EXPECT_TRUE(t.model().simpleCatalogPollTask().finished()) << "and not polled";
  }
  {
    CatalogPass t;
    // A failed catalog is taken over for its state alone: unlike a failure seen while polling, it
    // brings no problem text.
    t.helper.say(Op::listFileCatalogs, listJson({catalog(failed, "failed")}));
    t.complete(app::simpleAdoptExistingCatalog(t.model()));
    EXPECT_EQ(t.model().simpleCatalog()->state, "failed");
    EXPECT_FALSE(t.model().simpleCatalogIssue());
    EXPECT_TRUE(t.model().simpleCatalogPollTask().finished());
  }
  {
    // Already followed without a problem: no second polling task.
    CatalogPass t;
    t.helper.say(Op::listFileCatalogs, listJson({catalog(running, "running")}));
    t.helper.say(Op::fileCatalogStatus, helperJson(catalog(running, "running")));
    t.model().setSimpleCatalog(catalog(running, "running"));
    app::startCatalogPolling(t.model(), QString::fromStdString(running));
    // Handles compare equal when they stand for the same task, so this one tells later whether the
    // polling was left alone or started anew.
    const app::TaskHandle first = t.model().simpleCatalogPollTask();
    t.complete(app::simpleAdoptExistingCatalog(t.model()));
    EXPECT_FALSE(first.finished());
    EXPECT_TRUE(t.model().simpleCatalogPollTask() == first);
    // With a problem text it is taken over again, and the text cleared.
    t.model().setSimpleCatalogIssue(QString("problem"));
    t.complete(app::simpleAdoptExistingCatalog(t.model()));
    EXPECT_FALSE(t.model().simpleCatalogIssue());
    EXPECT_FALSE(t.model().simpleCatalogPollTask() == first);
    // The scripted status is "running", which would not end the polling by itself.
    t.model().simpleCatalogPollTask().cancel();
  }
  {
    // Only a verified connection is needed; a failing list does nothing.
    CatalogPass t;
    // Without a helper state the list is not even requested; the count of zero below is taken
    // before the connection is set up again.
    t.model().setPrivilegedHelperState(std::nullopt);
    t.complete(app::simpleAdoptExistingCatalog(t.model()));
    EXPECT_EQ(t.asked(Op::listFileCatalogs), 0);
    t.helperVerified();
    t.helper.close(Op::listFileCatalogs);
    t.complete(app::simpleAdoptExistingCatalog(t.model()));
    EXPECT_EQ(t.asked(Op::listFileCatalogs), 1);
    EXPECT_FALSE(t.model().simpleCatalog());
  }
}

// A catalog loaded once is kept for the disk in the workspace: another disk chosen and this one
// chosen again, or Reelkeep started again (a helper that no longer lists the catalog), gets the
// names back from the kept catalog, without reading the disk again.
TEST(CatalogPassTest, ALoadedCatalogIsKeptForTheDiskAndTakenBackWithoutReadingTheDiskAgain) {
  const std::string id = catalogId(12);
  const HandedOver document(id, engineCatalog());
  // Needed for anything to be kept: the place of the record is worked out from the workspace and
  // the chosen disk's identity.
  test_support::ScratchDir workspace;
  CatalogPass t;
  t.model().setWorkspaceURL(QUrl::fromLocalFile(QString::fromStdString(workspace.path().string())));
  t.helper.say(Op::listFileCatalogs, listJson({catalog(id, "completed")}));
  t.complete(app::simpleAdoptExistingCatalog(t.model()));
  const auto files = t.model().simpleCatalogFiles();
  ASSERT_FALSE(files.empty());
  const auto kept = app::keptNamesPath(t.model().workspaceURL(), t.model().selectedPhysicalDeviceIdentity());
  ASSERT_TRUE(kept && std::filesystem::is_regular_file(*kept));
  // Of the permission bits, the folder must have exactly read, write and search for its owner, and
  // none for group or others.
  EXPECT_EQ(std::filesystem::status(kept->parent_path()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);

  // Another disk, then this one again: the helper lists nothing any more (it was restarted).
  app::simpleResetDiskSession(t.model());
  t.model().setSelectedPhysicalDeviceIdentity(QString::fromStdString(kOtherDisk));
  t.model().setSelectedPhysicalDeviceIdentity(QString::fromStdString(kScanDisk));
  // Makes sure the reset has emptied the list; otherwise the comparison further down could pass on
  // files that never went away.
  ASSERT_TRUE(t.model().simpleCatalogFiles().empty());
  // The helper offers no catalog now, so names that come back can only come from the kept record
  // and the document it points to.
  t.helper.say(Op::listFileCatalogs, listJson({}));
  bool back = false;
  // Wraps the call because complete() takes a task without a result. Model and result are
  // parameters, not captures: a coroutine keeps its parameters in its frame, while captures stay
  // in the lambda object.
  t.complete([](app::AppModel& model, bool& out) -> app::Task<void> {
    out = co_await app::simpleTakeBackNames(model);
  }(t.model(), back));
  EXPECT_TRUE(back);
  EXPECT_EQ(t.model().simpleCatalogFiles(), files);
  ASSERT_TRUE(t.model().simpleCatalog());
  EXPECT_EQ(t.model().simpleCatalog()->catalogId, id);
  EXPECT_EQ(t.model().simpleCatalog()->state, "completed");
  // Neither a start nor a status request was made, so the completed state was rebuilt from the
  // record.
  EXPECT_EQ(t.asked(Op::startFileCatalog), 0);
  EXPECT_EQ(t.asked(Op::fileCatalogStatus), 0);
}

// What the workspace keeps is a file on disk like any other: only a record of this disk, of this
// boot and of a document that still reads gives the names back.
TEST(CatalogPassTest, KeptNamesCountOnlyForThisDiskThisBootAndADocumentThatReads) {
  const std::string id = catalogId(13);
  const HandedOver document(id, engineCatalog());
  const std::string boot = app::currentBootId().value_or("");
  ASSERT_FALSE(boot.empty()) << "the boot id of the kernel";
  // A record that is good when given this boot, this disk and the document's path. Each case
  // spoils one thing, so a refusal has one cause; the first case spoils nothing and proves that
  // the record can work.
  const auto record = [&](const std::string& bootId, const std::string& disk, const std::string& path) {
    return app::KeptNames{1, bootId, id, disk, path};
  };
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> write;
    bool back;
  };
  const std::vector<Case> cases = {
      {"this disk, this boot", [&](const auto& file) { ASSERT_TRUE(app::writeKeptNames(file, record(boot, kScanDisk, document.path)).ok()); }, true},
      {"an earlier boot",
       [&](const auto& file) { ASSERT_TRUE(app::writeKeptNames(file, record("another-boot", kScanDisk, document.path)).ok()); }, false},
      {"another disk's record under this disk's name",
       [&](const auto& file) { ASSERT_TRUE(app::writeKeptNames(file, record(boot, kOtherDisk, document.path)).ok()); }, false},
      {"a document that is gone",
       [&](const auto& file) { ASSERT_TRUE(app::writeKeptNames(file, record(boot, kScanDisk, document.path + ".gone")).ok()); }, false},
      {"a document by a relative path",
       [&](const auto& file) { ASSERT_TRUE(app::writeKeptNames(file, record(boot, kScanDisk, "catalog.json")).ok()); }, false},
      {"a link to a good record",
       [&](const auto& file) {
         // The good record lies next to the expected name and the link points to it. Only being a
         // link sets this case apart from the first one.
         ASSERT_TRUE(app::writeKeptNames(file.parent_path() / "real.json", record(boot, kScanDisk, document.path)).ok());
         std::filesystem::create_symlink(file.parent_path() / "real.json", file);
       }, false},
      {"a record past its size",
       [&](const auto& file) {
         app::KeptNames big = record(boot, kScanDisk, document.path);
         // The id alone now exceeds the limit, so the file does too. Writing it still succeeds:
         // the limit is held against the record when it is read.
         big.catalogId.append(app::keptNamesByteLimit, 'x');
         ASSERT_TRUE(app::writeKeptNames(file, big).ok());
       }, false},
      {"bytes that are no record",
       [&](const auto& file) {
         // This case writes the file itself, without writeKeptNames, so it has to see to the
         // folder first.
         std::filesystem::create_directories(file.parent_path());
         // An array that is opened and never closed, so the text is not valid JSON although its
         // beginning looks like a record.
         std::ofstream(file) << "{\"schemaVersion\":1,\"bootId\":[";
       }, false},
      {"a record of another schema",
       [&](const auto& file) {
         app::KeptNames other = record(boot, kScanDisk, document.path);
         other.schemaVersion = 2;
         ASSERT_TRUE(app::writeKeptNames(file, other).ok());
       }, false},
  };
  for (const Case& c : cases) {
    test_support::ScratchDir workspace;
    CatalogPass t;
    t.model().setWorkspaceURL(QUrl::fromLocalFile(QString::fromStdString(workspace.path().string())));
    const auto file = app::keptNamesPath(t.model().workspaceURL(), t.model().selectedPhysicalDeviceIdentity());
    ASSERT_TRUE(file);
    c.write(*file);
    // With an empty list from the helper the outcome depends on the record alone.
    t.helper.say(Op::listFileCatalogs, listJson({}));
    bool back = false;
    t.complete([](app::AppModel& model, bool& out) -> app::Task<void> {
      out = co_await app::simpleTakeBackNames(model);
    }(t.model(), back));
    EXPECT_EQ(back, c.back) << c.what;
    EXPECT_EQ(!t.model().simpleCatalogFiles().empty(), c.back) << c.what;
    // A record that does not count is passed over in silence; the user is not told of a problem.
    EXPECT_FALSE(t.model().simpleCatalogIssue()) << c.what;
  }
}

// A carve can refer to a catalog, and does so only if that catalog is completed and of the chosen
// disk. In the other cases the carve still starts, with no catalog id in its request.
TEST(CarvePassTest, NamesTheCatalogOnlyWhenItIsACompletedCatalogOfTheChosenDisk) {
  struct Case {
    const char* what;
    std::optional<Catalog> held;
    bool named;
  };
  const std::string id = catalogId(20);
  const std::vector<Case> cases = {
      {"completed, this disk", catalog(id, "completed"), true},
      {"completed, another disk", catalog(id, "completed", kOtherDisk), false},
      {"still running", catalog(id, "running"), false},
      {"failed", catalog(id, "failed"), false},
      {"no catalog", std::nullopt, false},
  };
  for (const Case& c : cases) {
    CatalogPass t;
    t.helper.say(Op::startFileCarve, helperJson(carve(catalogId(21), "preparing")));
    t.model().setSimpleCatalog(c.held);
    t.model().setSimpleRestoring(true);  // the carve starts all the same
    t.complete(app::simpleStartCarve(t.model()));
    const auto starts = t.requests<hp::HelperFileCarveStartRequest>(Op::startFileCarve);
    ASSERT_EQ(starts.size(), 1u) << c.what;
    EXPECT_EQ(starts[0], hp::HelperFileCarveStartRequest::make(kScanDisk, 16'777'216, 512,
                                                               c.named ? std::optional(id) : std::nullopt, true, true))
        << c.what;
    EXPECT_EQ(t.model().simpleCarve()->carveId, catalogId(21)) << c.what;
    // The start has set off the carve's polling; it is ended here because this test looks at the
    // request only.
    t.model().simpleCarvePollTask().cancel();
  }
}

// The carve's path from start to loaded report, like the catalog's but with two seconds between
// looks, followed by a refused start on a second fixture.
TEST(CarvePassTest, PollsEveryTwoSecondsLoadsTheReportAndShowsEveryRefusal) {
  CatalogPass t;
  const std::string id = catalogId(22);
  const HandedOver report(
      id, gunzipFile(std::string(DOVRIN_APP_TEST_DATA) + "/recovery_sessions/carve-card.carve.json.gz"),
      hp::HelperArtifactPath::Kind::carve);
  t.helper.say(Op::startFileCarve, helperJson(carve(id, "preparing")));
  t.helper.say(Op::fileCarveStatus, helperJson(carve(id, "completed")));
  // A leftover selection that the start must clear, since its ids belong to an earlier list.
  t.model().setSimpleSelectedCarveIds({4});
  t.complete(app::simpleStartCarve(t.model()));
  EXPECT_TRUE(t.model().simpleSelectedCarveIds().empty());
  // 1999 ms brings no request and 1999 + 1 = 2000 ms brings the first. Its reply is already
  // "completed", so one look is enough to load the report.
  t.advance(milliseconds(1999));
  t.serve(milliseconds(100));
  EXPECT_EQ(t.asked(Op::fileCarveStatus), 0) << "the first status request comes two seconds after the start";
  t.advance(milliseconds(1));
  ASSERT_TRUE(t.waitFor([&] { return !t.model().simpleCarveFiles().empty(); }));
  const auto expected = app::CarveReportDocument::load(report.path);
  ASSERT_TRUE(expected.ok());
  EXPECT_EQ(t.model().simpleCarveFiles(), expected.value().files);

  // A refusal for want of disk access is an ordinary start problem here.
  CatalogPass refused;
  refused.helper.say(Op::startFileCarve, helperJson(Carve::refusedStart(kScanDisk, "device_open_failed")));
  refused.complete(app::simpleStartCarve(refused.model()));
  EXPECT_FALSE(refused.model().needsFullDiskAccess());
  ASSERT_TRUE(refused.model().simpleCarveIssue());
  EXPECT_TRUE(refused.model().simpleCarveIssue()->startsWith("Zoeken zonder mapvermelding kon niet starten: "));
}

TEST(CarvePassTest, TakesOverACompletedCarveByLoadingItsReportAtOnce) {
  CatalogPass t;
  const std::string id = catalogId(23);
  const HandedOver report(
      id, gunzipFile(std::string(DOVRIN_APP_TEST_DATA) + "/recovery_sessions/carve-card.carve.json.gz"),
      hp::HelperArtifactPath::Kind::carve);
  t.helper.say(Op::listFileCarves, helperJson(hp::HelperFileCarveListResponse::make({carve(id, "completed")})));
  t.complete(app::simpleAdoptExistingCarve(t.model()));
  EXPECT_FALSE(t.model().simpleCarveFiles().empty());
  EXPECT_TRUE(t.model().simpleCarvePollTask().finished());
  // The list reply already says "completed" and names the report, so no status request is needed.
  EXPECT_EQ(t.asked(Op::fileCarveStatus), 0);
}

// The search's finish with the scan `job` current and completed, and scene preparation recorded.
struct Finishing : CatalogPass {
  explicit Finishing(const std::string& job) {
    model().setPhysicalScanJobs({scanStatus(job, "completed", 1)});
    app::SimpleSearchParts parts;
    // Stands in for the real scene preparation and notes the scan id. It holds `this`, so the
    // fixture has to stay where it is while the model can call the part.
    parts.prepareSceneFragments = [this](app::AppModel&, QString scan) -> app::Task<void> {
      prepared.push_back(scan);
      co_return;
    };
    app::installSimpleSearchParts(model(), std::move(parts));
    helper.say(Op::startFileCarve, helperJson(carve(catalogId(30), "preparing")));
  }
  // The scans scene preparation was asked for, in order; a second call for the same scan would
  // show up as a second entry.
  std::vector<QString> prepared;
};

TEST(SearchFinishTest, StartsTheCarveForTheCurrentCompletedScanThenPreparesScenes) {
  const std::string job = helperId(31);
  {
    // No catalog: the carve starts at once; the carve's end lets scene preparation start.
    Finishing t(job);
    // A carve that fails has ended as well, and that is enough for scene preparation to go on.
    t.helper.say(Op::fileCarveStatus, helperJson(carve(catalogId(30), "failed")));
    bool finishingSeen = false;
    // run() returns only after the flag has been lowered again, so the raised flag has to be
    // caught by a subscription. The `|=` keeps it once seen, even when the later change to false
    // is reported.
    t.model().subscribe({app::AppModel::Property::simpleSearchFinishing}, t.f.model.get(),
                        [&] { finishingSeen |= t.model().simpleSearchFinishing(); });
    t.f.run(app::simpleFinishSearch(t.model(), QString::fromStdString(job)));
    EXPECT_TRUE(finishingSeen);
    EXPECT_FALSE(t.model().simpleSearchFinishing());
    EXPECT_EQ(t.asked(Op::startFileCarve), 1);
    EXPECT_EQ(t.prepared, std::vector<QString>{QString::fromStdString(job)});
  }
  {
    // Another scan is current: no carve, scene preparation all the same.
    Finishing t(job);
    // The finish is asked for scan 32 while scan 31 is the listed one. The carve is tied to the
    // current scan, scene preparation to the id that was passed in.
    t.f.run(app::simpleFinishSearch(t.model(), QString::fromStdString(helperId(32))));
    EXPECT_EQ(t.asked(Op::startFileCarve), 0);
    EXPECT_EQ(t.prepared, std::vector<QString>{QString::fromStdString(helperId(32))});
  }
  {
    // The current scan is running again: no carve.
    Finishing t(job);
    // The id matches but the state does not: being current is not enough, the scan must also be
    // completed.
    t.model().setPhysicalScanJobs({scanStatus(job, "running")});
    t.f.run(app::simpleFinishSearch(t.model(), QString::fromStdString(job)));
    EXPECT_EQ(t.asked(Op::startFileCarve), 0);
  }
}

TEST(SearchFinishTest, ACancelledFinishStartsNoCarveAndNoScenePreparation) {
  const std::string job = helperId(33);
  Finishing t(job);
  // The catalog runs: the finish waits for it; cancelled there, it goes on to the carve's start.
  t.model().setSimpleCatalog(catalog(catalogId(34), "running"));
  const app::TaskHandle finish =
      app::start(t.f.model.get(), t.f.scheduler, app::simpleFinishSearch(t.model(), QString::fromStdString(job)));
  // start() runs the task up to its first wait, so the flag is up before the clock or the helper
  // has moved.
  EXPECT_TRUE(t.model().simpleSearchFinishing());
  finish.cancel();
  ASSERT_TRUE(t.waitFor([&] { return finish.finished(); }));
  EXPECT_EQ(t.asked(Op::startFileCarve), 0);
  EXPECT_TRUE(t.prepared.empty());
  // The flag must come down on the cancelled way out too, or the model would go on showing a
  // search that is finishing.
  EXPECT_FALSE(t.model().simpleSearchFinishing());
}

// Goes in through the scan update, not through simpleFinishSearch: a scan that turns completed and
// is the one the wizard waits for must set off the finish by itself.
TEST(SearchFinishTest, TheScanUpdateFinishesTheWizardsSearchThroughTheFilledSlot) {
  const std::string job = helperId(35);
  Finishing t(job);
  // Fills the slot through which the scan update reaches the finish; it has to come before the
  // update below.
  app::installSimpleSearchOperations(t.model());
  // The fixture lists the scan as completed. Put back to running, the update below is a real
  // change to completed.
  t.model().setPhysicalScanJobs({scanStatus(job, "running")});
  t.model().setSimpleAutomaticPreviewScanID(QString::fromStdString(job));
  app::upsertPhysicalScan(t.model(), scanStatus(job, "completed", 1));
  // The id is cleared as the finish is set off, so a further update of the same scan does not find
  // it waiting.
  EXPECT_FALSE(t.model().simpleAutomaticPreviewScanID());
  const app::TaskHandle finish = t.model().simpleAutomaticPreviewTask();
  ASSERT_FALSE(finish.empty());
  ASSERT_TRUE(t.waitFor([&] { return t.asked(Op::startFileCarve) == 1; }));
  // The carve's start is all this test needs. No carve status is scripted here, so the finish is
  // ended rather than left to poll.
  finish.cancel();
  ASSERT_TRUE(t.waitFor([&] { return finish.finished(); }));
}

// On the clock: the restore is still on at 2000 ms, ends right after that look, goes unnoticed at
// 3999 ms, and the carve starts at 4000 ms.
TEST(SearchFinishTest, ARunningRestoreDelaysTheCarveAndScenePreparationByTwoSecondLooks) {
  const std::string job = helperId(36);
  Finishing t(job);
  t.helper.say(Op::fileCarveStatus, helperJson(carve(catalogId(30), "failed")));
  t.model().setSimpleRestoring(true);
  const app::TaskHandle finish =
      app::start(t.f.model.get(), t.f.scheduler, app::simpleFinishSearch(t.model(), QString::fromStdString(job)));
  t.advance(milliseconds(2000));
  t.serve(milliseconds(100));
  EXPECT_EQ(t.asked(Op::startFileCarve), 0);
  t.model().setSimpleRestoring(false);
  t.advance(milliseconds(1999));
  t.serve(milliseconds(100));
  EXPECT_EQ(t.asked(Op::startFileCarve), 0) << "the restore is looked at again only every two seconds";
  t.advance(milliseconds(1));
  ASSERT_TRUE(t.waitFor([&] { return t.asked(Op::startFileCarve) == 1; }));
  // From here the exact times no longer matter: the clock jumps from wait to wait until the failed
  // carve has been seen and the scenes are prepared.
  ASSERT_TRUE(t.waitFor([&] {
    if (const auto wake = t.f.scheduler.nextWake()) t.f.scheduler.advanceTo(*wake);
    return finish.finished();
  }));
  EXPECT_EQ(t.prepared, std::vector<QString>{QString::fromStdString(job)});
}

}  // namespace search_passes_cases
}  // namespace
}  // namespace app_test
