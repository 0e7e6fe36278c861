/*
 * Drives the wizard's free functions against a real AppModel filled by hand with helper replies,
 * and compares the stage, scan order, labels, search state, groups and connection advice they
 * derive. The fixture gives each test a fresh model on in-memory settings, a manual scheduler and
 * Dutch texts; the small builders at the top make replies, disks and moments. Most tests set the
 * model's rows and then read a result, so a row left over from an earlier step can change a later
 * answer, and the order of the setters matters. Table tests therefore set every row they vary on
 * each round. The last test measures time instead of values: how long the event loop waits while a
 * very large group list is read again and again.
 */
#include "app/work/wizard/wizard.h"

#include <QCoreApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "build_paths.h"
#include "helper-protocol/scan_messages.h"
#include "support/stall_probe.h"

namespace app_test {
namespace {
namespace wizard_cases {

using app::AppModel;
using app::SimpleSearchState;
using app::SimpleStage;
using Plain = SimpleSearchState::Plain;
using Status = helper_protocol::HelperPhysicalScanStatusResponse;
using Clock = std::chrono::system_clock;

// The bundle the fixture's Localization reads; the path starts from a build-time macro, so the
// tests work on the built application's own resources.
const std::filesystem::path kResourceBundle =
    std::filesystem::path(DOVRIN_APP_CONTENTS) / "Resources" / "DovrinApp_DovrinApp.bundle";

// Identities are 64 hexadecimal digits, the length of a SHA-256 written as text; scan() puts them
// through the protocol's own check.
const std::string kDisk(64, 'a');
const std::string kOtherDisk(64, 'b');
// 1,767,225,600 seconds after the epoch is 1 January 2026, 00:00 UTC. The label test uses the same
// moment, and the other tests measure from it instead of from the real clock.
const Clock::time_point kNow = Clock::time_point(std::chrono::seconds(1'767'225'600));

// Takes fractions and negative values; a negative argument gives a moment before kNow. The cast
// cuts off what is finer than the clock's tick.
Clock::time_point secondsFromNow(double seconds) {
  return kNow + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// The number becomes the first eight hexadecimal digits, padded with zeros, so for small numbers
// the text order of ids is the order of the numbers. The sort by id on equal times depends on
// that. The buffer holds 36 characters and the closing zero.
std::string jobId(int n) {
  char id[37];
  std::snprintf(id, sizeof id, "%08x-0000-4000-8000-000000000000", n);
  return id;
}

// A scan reply of `disk` as the application accepts it.
Status scan(int n, const std::string& state, std::optional<double> created, const std::string& disk = kDisk) {
  Status s;
  s.jobId = jobId(n);
  s.physicalDeviceIdentitySha256 = disk;
  s.state = state;
  s.phase = state == "completed" ? "completed" : "single_pass_hash_markers_and_signatures";
  s.createdAtUnixSeconds = created;
  // A completed reply also gets full progress, a source hash and its counts, here all zero. Tests
  // that need other counts overwrite them afterwards.
  if (state == "completed") {
    s.overallBasisPoints = 10'000;
    s.sourceSha256 = std::string(64, 'c');
    s.candidateCount = s.validatedCount = s.rejectedCount = s.groupCount = 0;
  }
  if (state == "failed") s.errorCode = "engine_failed";
  // Checks the reply against the protocol's rule at once, so a test does not rest on a reply that
  // breaks it. Fields a test changes after this call are not checked again.
  EXPECT_EQ(helper_protocol::scanStatusBrokenRule(s), std::nullopt) << s.jobId;
  return s;
}

// The phase simply repeats the state, and there is no error code even for "failed", so a failed
// catalog from here does not mean denied access until a test sets a code.
helper_protocol::HelperFileCatalogStatusResponse catalog(const std::string& state, const std::string& disk = kDisk) {
  helper_protocol::HelperFileCatalogStatusResponse c;
  c.catalogId = jobId(900);
  c.physicalDeviceIdentitySha256 = disk;
  c.state = state;
  c.phase = state;
  return c;
}

// The default size of 64,000,000,000 bytes is what the slow link durations in the advice test are
// divided from.
app::PhysicalDeviceDescriptor device(const std::string& identity, uint64_t size = 64'000'000'000) {
  app::PhysicalDeviceDescriptor d;
  d.identitySha256 = identity;
  d.sizeBytes = size;
  return d;
}

// Member order matters: the model's initializer uses settings, scheduler and dutch, so they must
// be declared, and thus constructed, before it. Destruction runs the other way round, so the model
// goes first.
struct Wizard : ::testing::Test {
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::Localization dutch{kResourceBundle, QStringList{"nl"}};
  AppModel model{AppModel::Services{settings, scheduler, app::MainBundle{}, dutch}};

  // The other disk is listed first, so code that merely took the first device would be caught. The
  // chosen one stands at index 1.
  void chooseDisk() {
    model.setPhysicalDevices({device(kOtherDisk), device(kDisk)});
    model.setSelectedPhysicalDeviceIdentity(QString::fromStdString(kDisk));
  }
};

TEST_F(Wizard, ScansOfTheChosenDiskAreNewestFirstAndTheCurrentOneFollowsItsPreferences) {
  // Without a chosen disk there are no scans, no current scan, and the wizard asks for a disk.
  EXPECT_TRUE(app::simpleDiskScans(model).empty());
  EXPECT_EQ(app::simpleScanJob(model), nullptr);
  EXPECT_EQ(app::simpleStage(model), SimpleStage::chooseDisk);

  chooseDisk();
  // The ids are deliberately out of order, two scans share time 100, one has no time, one belongs
  // to the other disk, and two times lie near the ends of what a double can hold.
  model.setPhysicalScanJobs({scan(1, "completed", std::nullopt), scan(3, "completed", 100), scan(2, "completed", 100),
                             scan(4, "running", 50), scan(5, "completed", 1.7e308), scan(6, "running", 500, kOtherDisk),
                             scan(7, "failed", -1.7e308)});
  std::vector<std::string> order;
  for (const Status* s : app::simpleDiskScans(model)) order.push_back(s->jobId);
  // Scan 5 has the largest time. Scans 2 and 3 tie at 100 and fall back to their ids, then comes 4
  // at 50. Scan 7 at -1.7e308 still precedes scan 1, whose missing time counts as the lowest
  // double, about -1.8e308. Scan 6 is of the other disk and is absent.
  EXPECT_EQ(order, (std::vector<std::string>{jobId(5), jobId(2), jobId(3), jobId(4), jobId(7), jobId(1)}));
  ASSERT_EQ(app::simpleSelectedDevice(model), &model.physicalDevices()[1]);

  // The running scan beats a newer completed one; the user's pick beats both; a pick of another
  // disk's scan is ignored.
  EXPECT_EQ(app::simpleScanJob(model)->jobId, jobId(4));
  model.setSelectedPhysicalScanJobId(QString::fromStdString(jobId(6)));
  EXPECT_EQ(app::simpleScanJob(model)->jobId, jobId(4));
  model.setSelectedPhysicalScanJobId(QString::fromStdString(jobId(7)));
  EXPECT_EQ(app::simpleScanJob(model)->jobId, jobId(7));
  // The picked scan has failed and there is no catalog, so nothing can be shown and the stage goes
  // back to the choice of disk.
  EXPECT_EQ(app::simpleStage(model), SimpleStage::chooseDisk);
  model.setSelectedPhysicalScanJobId(std::nullopt);
  // With no pick and nothing running, the completed scan from time 5 wins although a failed one
  // from 20 and a cancelled one from 10 are newer.
  model.setPhysicalScanJobs({scan(1, "cancelled", 10), scan(2, "completed", 5), scan(3, "failed", 20)});
  EXPECT_EQ(app::simpleScanJob(model)->jobId, jobId(2));
  // With neither a running nor a completed scan, the newest is taken: 20 beats 10.
  model.setPhysicalScanJobs({scan(1, "cancelled", 10), scan(3, "failed", 20)});
  EXPECT_EQ(app::simpleScanJob(model)->jobId, jobId(3));
  // An identity that no listed device or scan carries gives null and an empty list, not the former
  // disk's data.
  model.setSelectedPhysicalDeviceIdentity(QString::fromStdString(std::string(64, 'f')));
  EXPECT_EQ(app::simpleSelectedDevice(model), nullptr);
  EXPECT_TRUE(app::simpleDiskScans(model).empty());
}

TEST_F(Wizard, StageFollowsItsRulesInOrder) {
  chooseDisk();
  // Rows are filled by position, so a new field must keep the order of the table. The last field
  // has a default, and rows without denied access leave it out.
  struct Case {
    const char* what;
    std::vector<Status> scans;
    std::optional<helper_protocol::HelperFileCatalogStatusResponse> catalog;
    bool restoring = false;
    bool picker = false;
    bool results = false;
    bool needsAccess = false;
    SimpleStage stage;
    bool denied = false;
  };
  // Only the error code changes: the same failed state counts as denied access or not depending on
  // this code.
  Status deniedScan = scan(1, "failed", 10);
  deniedScan.errorCode = "source_access_denied";
  auto deniedCatalog = catalog("failed");
  deniedCatalog.errorCode = "device_open_failed";
  // Many rows set up a lower rule as well, to show which one wins: the picker row has a running
  // scan that would give findings, and the denied scan row has a completed catalog that would do
  // the same.
  const Case cases[] = {
      {"nothing", {}, std::nullopt, false, false, false, false, SimpleStage::chooseDisk},
      {"catalog of the disk", {}, catalog("running"), false, false, false, false, SimpleStage::findings},
      {"catalog of another disk", {}, catalog("running", kOtherDisk), false, false, false, false, SimpleStage::chooseDisk},
      {"running scan", {scan(1, "running", 1)}, std::nullopt, false, false, false, false, SimpleStage::findings},
      {"cancelling scan", {scan(1, "cancelling", 1)}, std::nullopt, false, false, false, false, SimpleStage::findings},
      {"cancelled scan", {scan(1, "cancelled", 1)}, std::nullopt, false, false, false, false, SimpleStage::chooseDisk},
      {"failed scan and catalog", {scan(1, "failed", 1)}, catalog("completed"), false, false, false, false,
       SimpleStage::findings},
      {"denied scan before catalog", {deniedScan}, catalog("completed"), false, false, false, false,
       SimpleStage::chooseDisk, true},
      {"denied catalog", {scan(1, "completed", 1)}, deniedCatalog, false, false, false, false, SimpleStage::chooseDisk,
       true},
      {"needs access", {scan(1, "running", 1)}, std::nullopt, false, false, false, true, SimpleStage::chooseDisk, true},
      {"picker over a search", {scan(1, "running", 1)}, std::nullopt, false, true, false, false, SimpleStage::chooseDisk},
      {"results", {scan(1, "running", 1)}, std::nullopt, false, false, true, true, SimpleStage::results, true},
      {"restoring over all", {}, std::nullopt, true, true, true, true, SimpleStage::restoring, true},
  };
  // Each round sets all six rows, so no value from the row before leaks into this one.
  for (const auto& c : cases) {
    model.setPhysicalScanJobs(c.scans);
    model.setSimpleCatalog(c.catalog);
    model.setSimpleRestoring(c.restoring);
    model.setSimpleShowDiskPicker(c.picker);
    // One entry with an empty value is enough, because the stage only asks whether the results are
    // empty.
    model.setSimpleResults(c.results ? app::model_rows::RestoreResults{{3, {}}} : app::model_rows::RestoreResults{});
    model.setNeedsFullDiskAccess(c.needsAccess);
    EXPECT_EQ(app::simpleStage(model), c.stage) << c.what;
    // Checked apart from the stage because the two can differ: in the last two rows access is
    // denied while the stage stays on results or restoring.
    EXPECT_EQ(app::diskAccessDenied(model), c.denied) << c.what;
  }
}

TEST_F(Wizard, ScanLabelsNameTimeOrIdCountAndState) {
  const QLocale locale(QLocale::Dutch, QLocale::Netherlands);
  const QTimeZone utc = QTimeZone::utc();
  // The id's leading digits differ from any date, so a label that fell back to the id would show
  // at once. The time is midnight UTC on 1 January 2026.
  Status one = scan(0xabcdef12, "completed", 1'767'225'600);
  one.groupCount = 1;
  const QString dated = app::simpleScanLabel(one, locale, utc, dutch);
  // One group takes the singular "videogroep"; the rows further down cover the plural, which zero
  // takes too.
  EXPECT_TRUE(dated.endsWith(QString::fromUtf8(" · 1 videogroep · Voltooid"))) << dated.toStdString();
  // An abbreviated date: the month's short name, no weekday; the short time.
  EXPECT_TRUE(dated.startsWith("1 " + locale.monthName(1, QLocale::ShortFormat) + " 2026 00:00 "))
      << dated.toStdString();
  // 1 January 2026 is a Thursday, and Qt counts days from Monday as 1, so day 4 is the name that
  // must have been stripped from the long date.
  EXPECT_FALSE(dated.contains(locale.dayName(4))) << dated.toStdString();
  // The English locale puts the month first, which shows that the order comes from the locale and
  // not from a fixed pattern.
  const QString english = app::simpleScanLabel(one, QLocale(QLocale::English, QLocale::UnitedStates), utc, dutch);
  EXPECT_TRUE(english.startsWith("Jan 1, 2026")) << english.toStdString();
  // Tokyo is nine hours ahead of UTC, so the same moment reads 09:00 on the same day.
  const QString tokyo = app::simpleScanLabel(one, locale, QTimeZone("Asia/Tokyo"), dutch);
  EXPECT_TRUE(tokyo.startsWith("1 " + locale.monthName(1, QLocale::ShortFormat) + " 2026 09:00 "))
      << tokyo.toStdString();

  struct Case {
    std::string id;
    std::optional<double> created;
    std::optional<int64_t> groups;
    std::string state;
    const char* expected;
  };
  // In none of these rows is there a usable time, so each label starts with the id. Times of
  // 1.7e308 and -1.7e308 seconds overflow to infinity once turned into milliseconds. "abc" is
  // shorter than the eight characters taken and appears whole, a missing count reads as 0, and a
  // state without a text of its own appears as it came.
  const Case cases[] = {
      {jobId(0xabcdef12), std::nullopt, std::nullopt, "running", "abcdef12 · 0 videogroepen · Bezig"},
      {jobId(0xabcdef12), 1.7e308, 2, "preparing", "abcdef12 · 2 videogroepen · Bezig"},
      {jobId(0xabcdef12), -1.7e308, 5, "cancelling", "abcdef12 · 5 videogroepen · Annuleren…"},
      {"abc", std::nullopt, 1, "cancelled", "abc · 1 videogroep · Geannuleerd"},
      {"12345678", std::nullopt, 0, "failed", "12345678 · 0 videogroepen · Mislukt"},
      {"12345678", std::nullopt, 0, "paused_by_helper", "12345678 · 0 videogroepen · paused_by_helper"},
  };
  for (const auto& c : cases) {
    // Filled by hand rather than by scan(), so the protocol check does not run on these short ids
    // and the unlisted state.
    Status s;
    s.jobId = c.id;
    s.createdAtUnixSeconds = c.created;
    s.groupCount = c.groups;
    s.state = c.state;
    EXPECT_EQ(app::simpleScanLabel(s, locale, utc, dutch), QString::fromUtf8(c.expected)) << c.expected;
  }
}

// Two recorded operations replace the model's reset and load, so the test sees whether they ran,
// in which order, and which scan was selected at that moment.
TEST_F(Wizard, SelectingAScanResetsTheSessionOnlyWhenNothingRuns) {
  chooseDisk();
  model.setPhysicalScanJobs({scan(1, "completed", 10), scan(2, "completed", 20)});
  std::vector<std::string> calls;
  // Writes down the selection as the reset sees it, with "-" for none. That is how the test can
  // tell that the new scan is selected only after the reset.
  model.operations().simpleResetDiskSession = [&](AppModel& m) -> app::Task<void> {
    calls.push_back("reset:" + m.selectedPhysicalScanJobId().value_or("-").toStdString());
    co_return;
  };
  model.operations().simpleLoadSession = [&](AppModel& m) -> app::Task<void> {
    calls.push_back("load:" + m.selectedPhysicalScanJobId().value_or("-").toStdString());
    co_return;
  };
  // Starts the task and then gives the event loop a turn, so that steps queued there have run
  // before the calls are examined.
  const auto select = [&](int n) {
    app::start(&model, scheduler, app::simpleSelectScan(model, QString::fromStdString(jobId(n))));
    QCoreApplication::processEvents();
  };
  // Scan 2 is current without a pick, being the newer of two completed scans, so choosing it again
  // must not reset anything.
  select(2);  // already current
  select(9);  // not a scan of this disk
  EXPECT_TRUE(calls.empty());
  // Each running piece of work refuses the switch alone.
  const std::vector<std::pair<const char*, std::function<void(bool)>>> busy = {
      {"scene preparation", [&](bool on) { model.sceneAnalysis().setRunning(on); }},
      {"restore", [&](bool on) { model.setSimpleRestoring(on); }},
      {"session load", [&](bool on) { model.setSimpleSessionLoading(on); }},
      {"preview", [&](bool on) { model.setSimplePreviewingGroupId(on ? std::optional(4) : std::nullopt); }},
  };
  for (const auto& [what, set] : busy) {
    set(true);
    // Scan 1 is a listed scan that is not current, so only the work just switched on can hold the
    // switch back. It is switched off again before the next round.
    select(1);
    set(false);
    EXPECT_TRUE(calls.empty()) << what;
  }

  // The picker is opened to show that a switch that goes through also closes it.
  model.setSimpleShowDiskPicker(true);
  select(1);
  // The reset still sees no selection and the load sees scan 1: reset, select, load, in that
  // order.
  EXPECT_EQ(calls, (std::vector<std::string>{"reset:-", "load:" + jobId(1)}));
  EXPECT_EQ(app::simpleScanJob(model)->jobId, jobId(1));
  EXPECT_FALSE(model.simpleShowDiskPicker());
}

// Each row fixes the scan, catalog and carve together, because the state depends on which of the
// three takes precedence.
TEST_F(Wizard, SearchStateFollowsScanCatalogAndCarve) {
  chooseDisk();
  Status partialScan = scan(1, "completed", 1);
  // Exactly 500,000 candidates marks a scan as cut off even though its phase says "completed".
  partialScan.candidateCount = 500'000;
  Status limitScan = scan(1, "completed", 1);
  // The phase says partial, but 8,000,000 candidates reaches the limit at which the scan no longer
  // counts as partial.
  limitScan.phase = "completed_partial";
  limitScan.candidateCount = 8'000'000;
  // Copies the partial phase too and stays one candidate under the limit, so this pair pins the
  // boundary from both sides.
  Status cutScan = limitScan;
  cutScan.candidateCount = 7'999'999;
  Status resumable = scan(1, "cancelled", 1);
  resumable.resumable = true;
  Status denied = scan(1, "failed", 1);
  denied.errorCode = "source_access_denied";
  Status running = scan(1, "running", 1);
  // Progress is in basis points: 2500 of 10,000 is the 0.25 expected below, and the carve's 5000
  // is 0.5.
  running.overallBasisPoints = 2500;
  helper_protocol::HelperFileCarveStatusResponse carve;
  carve.carveId = jobId(800);
  carve.state = "running";
  carve.overallBasisPoints = 5000;
  carve.hits = 12;
  auto carveDone = carve;
  carveDone.state = "completed";

  struct Case {
    const char* what;
    std::optional<Status> scan;
    std::optional<helper_protocol::HelperFileCatalogStatusResponse> catalog;
    std::optional<helper_protocol::HelperFileCarveStatusResponse> carve;
    bool finishing;
    std::optional<QString> carveIssue;
    SimpleSearchState expected;
  };
  const auto plain = [](Plain p) { return SimpleSearchState::plain(p); };
  // Rows that look overfilled test precedence. In "scan runs" a running carve and the finishing
  // flag are both set, yet the scan's own progress is expected. In "carve issue" the carve still
  // says "running", but the issue ends it. In "failed" the catalog runs, and the failure message
  // wins all the same.
  const Case cases[] = {
      {"nothing", std::nullopt, std::nullopt, std::nullopt, false, std::nullopt, plain(Plain::namesOnly)},
      {"names only, carving", std::nullopt, catalog("completed"), carve, false, std::nullopt,
       SimpleSearchState::carving(0.5, false, 12)},
      {"catalog runs", std::nullopt, catalog("running"), std::nullopt, false, std::nullopt, plain(Plain::readingNames)},
      {"catalog runs over a scan", running, catalog("preparing"), carve, false, std::nullopt,
       plain(Plain::readingNames)},
      {"scan runs", running, std::nullopt, carve, true, std::nullopt, SimpleSearchState::scanning(0.25, std::nullopt)},
      {"exactly 500,000 candidates", partialScan, catalog("running"), std::nullopt, false, std::nullopt,
       plain(Plain::partial)},
      {"8,000,000 candidates", limitScan, catalog("completed"), std::nullopt, false, std::nullopt,
       plain(Plain::namelessPending)},
      {"partial under the limit", cutScan, catalog("completed"), std::nullopt, false, std::nullopt,
       plain(Plain::partial)},
      {"catalog of another disk", scan(1, "completed", 1), catalog("completed", kOtherDisk), std::nullopt, false,
       std::nullopt, plain(Plain::namesMissing)},
      {"no catalog", scan(1, "completed", 1), std::nullopt, std::nullopt, false, std::nullopt,
       plain(Plain::namesMissing)},
      {"finishing", scan(1, "completed", 1), catalog("completed"), std::nullopt, true, std::nullopt,
       SimpleSearchState::carving(0, true, 0)},
      {"nameless pending", scan(1, "completed", 1), catalog("completed"), std::nullopt, false, std::nullopt,
       plain(Plain::namelessPending)},
      {"failed catalog", scan(1, "completed", 1), catalog("failed"), std::nullopt, false, std::nullopt,
       plain(Plain::complete)},
      {"carve done", scan(1, "completed", 1), catalog("completed"), carveDone, false, std::nullopt,
       plain(Plain::complete)},
      {"carve issue", scan(1, "completed", 1), catalog("completed"), carve, false, QString("kapot"),
       plain(Plain::complete)},
      {"paused", resumable, catalog("running"), std::nullopt, false, std::nullopt, plain(Plain::paused)},
      {"stopped for good", scan(1, "cancelled", 1), std::nullopt, std::nullopt, false, std::nullopt,
       plain(Plain::namesOnly)},
      {"failed", denied, catalog("running"), std::nullopt, false, std::nullopt,
       SimpleSearchState::failed("De systeemhelper heeft geen toegang tot de schijf. Controleer de systeemtoegang en "
                                 "probeer opnieuw.")},
  };
  for (const auto& c : cases) {
    // A row without a scan empties the list, so the scan of the row before does not stay current.
    model.setPhysicalScanJobs(c.scan ? std::vector<Status>{*c.scan} : std::vector<Status>{});
    model.setSimpleCatalog(c.catalog);
    model.setSimpleCarve(c.carve);
    model.setSimpleSearchFinishing(c.finishing);
    model.setSimpleCarveIssue(c.carveIssue);
    EXPECT_EQ(app::simpleSearchState(model, kNow, dutch), c.expected) << c.what;
  }

  // A running scan's time left comes from its activity record.
  Status reading = running;
  // The first sample has 0 bytes at four seconds before kNow and the second 400,000,000 at kNow:
  // 100,000,000 bytes a second. The remaining 600,000,000 then take the 6.0 seconds expected. The
  // 0.25 comes from the basis points and not from these bytes.
  reading.phaseTotalBytes = 1'000'000'000;
  reading.phaseCompletedBytes = 0;
  model.setPhysicalScanJobs({reading});
  // The last row left a running catalog behind. It would turn the state into reading names, and
  // would make the check on a running search pass without the scan.
  model.setSimpleCatalog(std::nullopt);
  app::observeScanStatus(model, reading, secondsFromNow(-4));
  reading.phaseCompletedBytes = 400'000'000;
  model.setPhysicalScanJobs({reading});
  app::observeScanStatus(model, reading, kNow);
  EXPECT_EQ(app::simpleSearchState(model, kNow, dutch), SimpleSearchState::scanning(0.25, 6.0));
  EXPECT_TRUE(app::simpleSearchRunning(model));
}

// Follows one model through each combination of current scan and owner of the full list, reading
// the groups anew after every change so that a stale cached list would show.
TEST_F(Wizard, GroupsComeFromTheFullListOnlyWhenItBelongsToTheCurrentScan) {
  chooseDisk();
  const auto group = [](int64_t id) {
    helper_protocol::HelperPhysicalScanGroupSummary g;
    g.groupId = id;
    return g;
  };
  Status done = scan(1, "completed", 1);
  // The scan's own short list comes out of order, 7 before 3, so the result also shows the
  // sorting.
  done.groups = {group(7), group(3)};
  done.groupsTruncated = true;
  done.groupCount = 4;
  model.setPhysicalScanJobs({done});
  // Copies the ids out at once, because the pointers are only good until the model's lists change.
  const auto ids = [&] {
    std::vector<int64_t> out;
    for (const auto& g : app::simpleGroups(model)) out.push_back(g->groupId);
    return out;
  };
  EXPECT_EQ(ids(), (std::vector<int64_t>{3, 7}));
  model.setSimpleAllGroups({group(9), group(1), group(3), group(7)});
  EXPECT_EQ(ids(), (std::vector<int64_t>{3, 7}));  // the full list has no owner
  // The owner is now scan 2 while scan 1 is current, so the scan's own two groups are still used.
  model.setSimpleGroupsJobId(QString::fromStdString(jobId(2)));
  EXPECT_EQ(ids(), (std::vector<int64_t>{3, 7}));
  // Owner and current scan match, and the full list of four takes over.
  model.setSimpleGroupsJobId(QString::fromStdString(jobId(1)));
  EXPECT_EQ(ids(), (std::vector<int64_t>{1, 3, 7, 9}));
  // The full list is still there but belongs to a scan that is gone, so no groups are shown.
  model.setPhysicalScanJobs({});
  EXPECT_TRUE(ids().empty());
  // With no scan and no owner, the two agree again and the full list is used.
  model.setSimpleGroupsJobId(std::nullopt);
  EXPECT_EQ(ids(), (std::vector<int64_t>{1, 3, 7, 9}));
  // Equal ids keep their order.
  auto first = group(5);
  first.frameCount = 1;
  auto second = group(5);
  second.frameCount = 2;
  // The group with two frames stands before the one with one frame, and the 1 between them forces
  // a real sort. Both entries with id 5 must come out in that same order.
  model.setSimpleAllGroups({second, group(1), first});
  const auto& sorted = app::simpleGroups(model);
  ASSERT_EQ(sorted.size(), 3u);
  EXPECT_EQ(sorted[1]->frameCount, 2);
  EXPECT_EQ(sorted[2]->frameCount, 1);
}

// Fills every preview row first, then checks which rows announce a change, in what order, and that
// clearing again is silent.
TEST_F(Wizard, ClearingPreviewsEmptiesEveryPreviewRow) {
  model.setSimplePreviewMovies({{1, QUrl("file:///tmp/a.mov")}});
  model.setSimplePreviewMovieErrors({{2, "kapot"}});
  model.setSimpleAutomaticPreviewIDs({1, 2});
  model.setSimplePreviews({{4, {QImage(2, 2, QImage::Format_RGB32)}}});
  model.setSimplePreviewErrors({{3, "mislukt"}});
  model.setSimplePreviewStatuses({{3, app::SimplePreviewStatus{}}});
  model.setSimplePreviewingGroupId(3);
  // An empty list is still a value here, distinct from none, so clearing has something to change
  // and must announce it.
  model.setSimpleTemplateCandidates(std::vector<QUrl>{});
  model.setSimpleProbeCache({{"clip-key", {}}});
  std::vector<std::string> told;
  // Connected after the rows are filled, so only the announcements of the clearing are collected.
  QObject::connect(&model, &AppModel::changed, &model,
                   [&](app::AppModelProperty row) { told.emplace_back(AppModel::name(row)); });
  app::simpleClearPreviews(model);
  // The order is that of the setters in simpleClearPreviews. The probe cache is missing from this
  // list although it is emptied as well: clearing it sends no announcement.
  EXPECT_EQ(told, (std::vector<std::string>{"simplePreviewMovies", "simplePreviewMovieErrors",
                                            "simpleAutomaticPreviewIDs", "simplePreviews",
                                            "simplePreviewErrors", "simplePreviewStatuses",
                                            "simplePreviewingGroupId",
                                            "simpleTemplateCandidates"}));
  EXPECT_TRUE(model.simplePreviewMovies().empty());
  EXPECT_TRUE(model.simplePreviews().empty());
  EXPECT_TRUE(model.simpleProbeCache().empty());
  EXPECT_FALSE(model.simpleTemplateCandidates());
  // The second clearing finds everything empty already, and listeners must not be told of changes
  // that did not happen.
  told.clear();
  app::simpleClearPreviews(model);
  EXPECT_TRUE(told.empty());
}

TEST_F(Wizard, DropOutsAreRecordedOnceWithinTwentySecondsAndTheLastSixteenKept) {
  const QString disk = QString::fromStdString(kDisk);
  app::noteSourceFellAway(model, disk, secondsFromNow(0));
  app::noteSourceFellAway(model, disk, secondsFromNow(10));
  // A moment earlier than the last one kept gives a negative difference, which is below twenty
  // seconds, so it is ignored as well.
  app::noteSourceFellAway(model, disk, secondsFromNow(-100));
  EXPECT_EQ(model.sourceDrops().at(disk).size(), 1u);
  // The first of these falls exactly 20 seconds after moment 0 and counts as new. Seventeen
  // moments are then recorded, so moment 0 drops out and 20 to 320 stay.
  for (int k = 1; k <= 16; ++k) app::noteSourceFellAway(model, disk, secondsFromNow(20.0 * k));
  const auto& kept = model.sourceDrops().at(disk);
  ASSERT_EQ(kept.size(), 16u);
  EXPECT_EQ(kept.front(), secondsFromNow(20));
  EXPECT_EQ(kept.back(), secondsFromNow(320));
}

TEST_F(Wizard, ConnectionAdviceFollowsItsOrderAndThresholds) {
  using Advice = app::ConnectionAdvice;
  // No disk is chosen yet, so there is nothing to advise on.
  EXPECT_TRUE(app::simpleConnectionAdvice(model, kNow).empty());
  chooseDisk();
  const QString disk = QString::fromStdString(kDisk);

  // Drop-outs: 1800 s back still counts, 1801 s does not; the future counts.
  model.setSourceDrops({{disk, {secondsFromNow(-1801), secondsFromNow(-1800)}}});
  // Only the moment at 1800 seconds counts, and one drop-out alone gives no advice.
  EXPECT_TRUE(app::simpleConnectionAdvice(model, kNow).empty());
  // A moment 60 seconds ahead has an age of -60, which is under the limit, so two of the three
  // count.
  model.setSourceDrops({{disk, {secondsFromNow(-1801), secondsFromNow(-1800), secondsFromNow(60)}}});
  EXPECT_EQ(app::simpleConnectionAdvice(model, kNow), std::vector<Advice>{Advice::fallsAway(2)});
  model.setSourceDrops({});

  // Read stability: the first record with differing blocks, the catalog's before the scan's.
  Status scanned = scan(1, "running", 1);
  // The schema can be changed after the record is made, which gives a record that is complete but
  // no longer valid.
  const auto stability = [](uint64_t compared, uint64_t differing, int64_t schema = 1) {
    helper_protocol::HelperReadStability r = helper_protocol::HelperReadStability::make(2, 4096, compared, differing);
    r.schemaVersion = schema;
    return r;
  };
  auto withStability = catalog("running");
  struct StabilityCase {
    std::optional<helper_protocol::HelperReadStability> catalog;
    std::optional<helper_protocol::HelperReadStability> scan;
    std::vector<Advice> expected;
  };
  // A catalog record without differing blocks makes way for the scan's; with one differing block
  // it goes first, even if the scan's is worse. Eleven differing blocks out of ten compared, or
  // schema 2, make the record invalid and give no advice.
  const StabilityCase stabilityCases[] = {
      {stability(10, 0), stability(20, 3), {Advice::unstableReads(3, 20)}},
      {stability(10, 1), stability(20, 3), {Advice::unstableReads(1, 10)}},
      {stability(10, 11), std::nullopt, {}},
      {stability(10, 1, 2), std::nullopt, {}},
      {stability(10, 0), stability(20, 0), {}},
  };
  for (const auto& c : stabilityCases) {
    withStability.readStability = c.catalog;
    scanned.readStability = c.scan;
    model.setSimpleCatalog(withStability);
    model.setPhysicalScanJobs({scanned});
    EXPECT_EQ(app::simpleConnectionAdvice(model, kNow), c.expected);
  }
  // Both stability records are removed so that the link cases see only link and reading advice.
  model.setSimpleCatalog(std::nullopt);
  scanned.readStability.reset();

  // Links and reading.
  scanned.phaseTotalBytes = 64'000'000'000;
  scanned.phaseCompletedBytes = 1'000'000;
  model.setPhysicalScanJobs({scanned});
  // The phase must match the scan's for the speed to belong to it. 1,000,000 bytes a second is
  // under the 8,000,000 below which reading counts as slow.
  app::PhysicalScanActivity slow;
  slow.lastPhase = scanned.phase;
  slow.lastSampleDate = secondsFromNow(-10);
  slow.bytesPerSecond = 1'000'000;
  app::PhysicalScanActivity still = slow;
  // The two copies sit on either side of the limit for standing still: 180 seconds is still, 179
  // is merely slow.
  still.lastSampleDate = secondsFromNow(-180);
  app::PhysicalScanActivity almostStill = slow;
  almostStill.lastSampleDate = secondsFromNow(-179);
  struct LinkCase {
    std::optional<uint64_t> link;
    std::optional<app::PhysicalScanActivity> activity;
    std::vector<Advice> expected;
  };
  const auto link = [](uint64_t bits) { return app::DriveConnection{bits}; };
  // The expected durations are the disk's 64,000,000,000 bytes divided by the advised speed: 1600
  // seconds means 40,000,000 bytes a second for a link of 480,000,000 bits. One bit more gives no
  // advice. With a slow link, slow reading is left out as already explained, but standing still is
  // added.
  const LinkCase linkCases[] = {
      {480'000'000, std::nullopt, {Advice::slowLink(link(480'000'000), 1600)}},
      {480'000'001, std::nullopt, {}},
      {5'000'000, std::nullopt, {Advice::slowLink(link(5'000'000), 64'000'000'000 / 150'000.0)}},
      {100'000'000, std::nullopt, {Advice::slowLink(link(100'000'000), 64'000)}},
      {480'000'000, slow, {Advice::slowLink(link(480'000'000), 1600)}},
      {std::nullopt, slow, {Advice::slowReading(1'000'000)}},
      {480'000'000, still, {Advice::slowLink(link(480'000'000), 1600), Advice::standsStill(180)}},
      {std::nullopt, still, {Advice::standsStill(180)}},
      {std::nullopt, almostStill, {Advice::slowReading(1'000'000)}},
  };
  for (const auto& c : linkCases) {
    // A row without a link sets an empty table, so the link of the previous row is gone; in a
    // failure message it shows as 0.
    model.setDriveConnections(c.link ? app::model_rows::Connections{{disk, link(*c.link)}}
                                     : app::model_rows::Connections{});
    model.setPhysicalScanActivity(c.activity ? app::model_rows::ScanActivities{{QString::fromStdString(jobId(1)),
                                                                                 *c.activity}}
                                             : app::model_rows::ScanActivities{});
    EXPECT_EQ(app::simpleConnectionAdvice(model, kNow), c.expected) << c.link.value_or(0);
  }

  // Everything at once keeps the declared order.
  model.setSourceDrops({{disk, {secondsFromNow(-5), secondsFromNow(-60)}}});
  scanned.readStability = stability(8, 2);
  model.setPhysicalScanJobs({scanned});
  model.setDriveConnections({{disk, link(480'000'000)}});
  model.setPhysicalScanActivity({{QString::fromStdString(jobId(1)), still}});
  // Slow reading is absent: the still activity also has a low speed, but standing still and the
  // slow link take its place.
  EXPECT_EQ(app::simpleConnectionAdvice(model, kNow),
            (std::vector<Advice>{Advice::unstableReads(2, 8), Advice::fallsAway(2),
                                 Advice::slowLink(link(480'000'000), 1600), Advice::standsStill(180)}));
}

// Guards the cost of a redraw during a scan: each update of the scan list makes the kept groups
// and state be worked out again.
TEST_F(Wizard, ScanUpdatesOnAHundredThousandGroupsKeepTheGuiThreadServing) {
  chooseDisk();
  constexpr int kGroups = 100'000;
  std::vector<helper_protocol::HelperPhysicalScanGroupSummary> groups(kGroups);
  // Ids ascend from 0, so the list is already sorted and the groups take the shorter path without
  // a sort.
  for (int k = 0; k < kGroups; ++k) groups[size_t(k)].groupId = k;
  Status scanning = scan(1, "running", 1);
  scanning.phaseTotalBytes = 1'000'000'000'000;
  model.setSimpleAllGroups(std::move(groups));
  // Naming the running scan as owner makes simpleGroups use the full list; without it the result
  // would be empty and the test would measure nothing.
  model.setSimpleGroupsJobId(QString::fromStdString(scanning.jobId));

  // Created once the large list is in place, so building that list does not count towards the
  // longest gap.
  app_test::StallProbe probe;
  for (int update = 0; update < 100; ++update) {
    scanning.phaseCompletedBytes = uint64_t(update) * 1'000'000'000;
    scanning.overallBasisPoints = update;
    // The byte count differs each time, so every round is a real change that drops the kept
    // groups.
    model.setPhysicalScanJobs({scanning});
    app::observeScanStatus(model, scanning, secondsFromNow(update));
    // What a redraw of the findings page reads.
    ASSERT_EQ(app::simpleGroups(model).size(), size_t(kGroups));
    ASSERT_EQ(app::simpleGroups(model).back()->groupId, kGroups - 1);
    const auto state = app::simpleSearchState(model, secondsFromNow(update), dutch);
    ASSERT_TRUE(std::holds_alternative<SimpleSearchState::Scanning>(state.value));
    // Gives the event loop a turn after each update, as it would get between two updates in the
    // running application.
    QCoreApplication::processEvents();
  }
  EXPECT_LE(probe.longestGap(), app_test::testStallLimit);
}

}  // namespace wizard_cases
}  // namespace
}  // namespace app_test
