// The diagnostic report for support: the document's keys and their presence rules, its values'
// forms (group-id keys, dates, versions, text that is not UTF-8), which extractions the detail
// queries ask for and the order of their failures, the destination rule, and a write that never
// replaces a file and leaves no partial one behind.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/base/core/localization.h"
#include "app/work/jobs/new_job_form.h"
#include "app/work/jobs/tests/helper_job_replies.h"
#include "app/work/jobs/tests/workflow_fixture.h"
#include "app/work/sessions/diagnostic_report.h"
#include "app/work/sessions/diagnostics_export.h"
#include "app/work/jobs/storage_preflight.h"
#include "app/records/previews/simple_preview_error.h"
#include "common/json.h"
#include "support/external_tool.h"
#include "support/loop_device.h"
#include "support/scratch_dir.h"
#include "support/scripted_helper.h"

namespace app {
namespace {
namespace diagnostic_report_cases {

namespace fs = std::filesystem;
namespace hp = helper_protocol;
using namespace std::chrono_literals;
// A scan id in UUID form for the tests that build their records by hand. The test that goes
// through the scripted helper takes its ids from `app_test::helperId` instead.
const std::string kJob = "0f5e7a2c-1b3d-4c5e-8f90-a1b2c3d4e5f6";

// Reads in binary so that line feeds and invalid UTF-8 come back byte for byte. A file that cannot
// be opened gives an empty string and no error, so a test that cares whether the file exists must
// check that separately.
std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}

// Keeps the order in which the object yields its keys, so comparing the result with a list checks
// order as well as presence. `v` must be an object: the pointer from `as_object` is dereferenced
// unchecked.
std::vector<std::string> keysOf(const json::Value& v) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : *v.as_object()) keys.push_back(key);
  return keys;
}

// A model and a helper that never answers its handshake, with the export's parts recorded.
struct Export {
  // The default script closes the connection on whatever request arrives. The parts are installed
  // in the body, after every member has its initial value, and they hold `this`, so an Export must
  // stay at one address while its model can still call them.
  explicit Export(app_test::ScriptedHelper::Script script = [](const hp::RequestFrame&) {
    return app_test::ScriptedReply{.close = true};
  })
      : f({}, std::move(script)) {
    DiagnosticsExportParts parts;
    parts.reveal = [this](const fs::path& folder) {
      revealed.push_back(folder);
      return revealAnswered;
    };
    // An empty list keeps crash records of the machine running the tests out of the document,
    // whose `recentHelperCrashes` is expected to be empty.
    parts.recentCrashes = [] { return std::vector<HelperCrashDiagnostic>{}; };
    // Reads the members when called, not when installed, so a test may set `source` or the disk
    // sets after construction. `source` is empty by default, and then a real path gets
    // `folderDisks`.
    parts.backingDisks = [this](const fs::path& path) -> StorageResult<std::set<std::string>> {
      return path == source ? sourceDisks : folderDisks;
    };
    parts.operatingSystem = QStringLiteral("Testsysteem 1.0");
    installDiagnosticsExportParts(*f.model, std::move(parts));
  }
  // A fixed name, in the form the dialog would propose, so a test can put something at that path
  // before the export runs.
  fs::path file() const { return f.scratch.path() / "Reelkeep-diagnostics-0A1B2C3D.json"; }
  // Goes past the save dialog: the destination is handed over directly, so what is tested is the
  // destination rule, the collection, the write and the reveal.
  void run() { f.run(exportSimpleDiagnosticsTo(*f.model, file())); }

  app_test::WorkflowFixture f;
  std::vector<fs::path> revealed;
  bool revealAnswered = true;  // what the file manager's reveal gives
  fs::path source;
  // The defaults share no disk, so the destination rule passes unless a test makes the two sets
  // overlap.
  std::set<std::string> sourceDisks{"sda"}, folderDisks{"sdb"};
};

// No disk, image or scan is chosen and each helper request is cut off, yet the export has to
// succeed: a silent helper is something the report tells about, not a reason to withhold it.
TEST(DiagnosticReport, NothingSelectedAndNoHelperWritesEveryRequiredKeyAndNoAbsentOne) {
  Export e;
  e.run();
  ASSERT_FALSE(e.f.model->globalError()) << e.f.model->globalError()->toStdString();
  const std::string text = contents(e.file());
  auto parsed = json::parse(text);
  ASSERT_TRUE(parsed.ok()) << text;
  const json::Value& doc = parsed.value();
  // Sorted as written, and only these: the absent optionals are left out, never null.
  EXPECT_EQ(keysOf(doc), (std::vector<std::string>{
                             "containsMedia", "createdAt", "detailErrors", "eventTailLimitPerOperation",
                             "extractionDetails", "helperDiagnostics", "helperRequiresUpdate", "helperVerified",
                             "operatingSystem", "previewErrors", "previewMovieErrors", "previewStatuses", "product",
                             "readFailureCodes", "recentHelperCrashes", "sceneAnalysisIssues", "sceneAnalysisMessage",
                             "schemaVersion", "selectedVideoIds", "transmitted"}));
  for (const char* empty : {"selectedVideoIds", "readFailureCodes", "extractionDetails", "detailErrors",
                            "sceneAnalysisIssues", "recentHelperCrashes"})
    EXPECT_EQ(doc.find(empty)->as_array()->size(), 0u) << empty;
  for (const char* empty : {"previewErrors", "previewStatuses", "previewMovieErrors"})
    EXPECT_EQ(doc.find(empty)->as_object()->size(), 0u) << empty;
  EXPECT_EQ(*doc.find("product")->as_string(), "Reelkeep");
  EXPECT_EQ(doc.find("schemaVersion")->as_i64(), 1);
  EXPECT_EQ(doc.find("eventTailLimitPerOperation")->as_i64(), 8);
  EXPECT_EQ(doc.find("containsMedia")->as_bool(), false);
  EXPECT_EQ(doc.find("transmitted")->as_bool(), false);
  EXPECT_EQ(doc.find("helperVerified")->as_bool(), false);
  EXPECT_EQ(*doc.find("operatingSystem")->as_string(), "Testsysteem 1.0");
  // The export takes the time from the real clock, so just the form can be checked here: UTC,
  // whole seconds and a final Z. The exact value is checked on a report built by hand further
  // down.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"))
                  .match(QString::fromStdString(*doc.find("createdAt")->as_string()))
                  .hasMatch());
  // The collection went wrong and says so inside; the export went on.
  const json::Value& diagnostics = *doc.find("helperDiagnostics");
  EXPECT_EQ(diagnostics.find("helperStatus"), nullptr);
  EXPECT_FALSE(diagnostics.find("errors")->as_array()->empty());
  EXPECT_EQ(diagnostics.find("succeeded")->as_bool(), false);
  EXPECT_EQ(*diagnostics.find("command")->as_string(), "helper-diagnostics");
  // Pretty, one final line feed, and the folder shown.
  EXPECT_NE(text.find("\n  \"containsMedia\": false"), std::string::npos);
  EXPECT_TRUE(text.ends_with("}\n") && !text.ends_with("\n\n"));
  // The reveal is given the folder that holds the file, not the file itself, and is called once.
  EXPECT_EQ(e.revealed, std::vector<fs::path>{e.f.scratch.path()});
}

// The reveal is the last step, so its failure must not undo the write: the file stays in place.
TEST(DiagnosticReport, AFolderNoFileManagerCouldShowIsSaidAfterTheFileIsWritten) {
  Export e;
  e.revealAnswered = false;
  e.run();
  EXPECT_TRUE(fs::is_regular_file(e.file()));
  EXPECT_EQ(e.revealed, std::vector<fs::path>{e.f.scratch.path()});
  // The failure lands in the same global error a refused export uses, so a set error does not by
  // itself mean that no file was written.
  EXPECT_EQ(e.f.model->globalError(), revealFailure());
}

// The save dialog, scripted: records what it was asked and answers `answer`.
class SaveChooser final : public FileChooser {
 public:
  // Empty stands for a cancelled dialog, which is how a new chooser starts.
  std::optional<fs::path> answer;
  // Title and proposed name of each call, in call order; a cancelled call is recorded too.
  std::vector<std::pair<QString, QString>> asked;
  std::optional<fs::path> chooseFile(const QString&) override { return std::nullopt; }
  std::optional<fs::path> chooseFolder(const QString&) override { return std::nullopt; }
  std::optional<fs::path> chooseSaveLocation(const QString& title, const QString& proposedName) override {
    asked.emplace_back(title, proposedName);
    return answer;
  }
};

TEST(DiagnosticReport, TheDialogProposesANewNameEachTimeAndCancellingDoesNothing) {
  Export e;
  auto chooser = std::make_shared<SaveChooser>();
  NewJobFormParts parts;
  // The test keeps its own share of the chooser, so it can read `asked` and change `answer` after
  // the parts have been installed.
  parts.chooser = chooser;
  installNewJobFormParts(*e.f.model, parts);
  // The dialog is asked during the call itself, and a cancel gives back an empty task with nothing
  // to drive. That is why two calls leave two entries in `asked` although no task has run.
  EXPECT_TRUE(exportSimpleDiagnostics(*e.f.model).empty());
  EXPECT_TRUE(exportSimpleDiagnostics(*e.f.model).empty());
  ASSERT_EQ(chooser->asked.size(), 2u);
  const QRegularExpression name(QStringLiteral("^Reelkeep-diagnostics-[0-9A-F]{8}\\.json$"));
  for (const auto& [title, proposed] : chooser->asked) {
    EXPECT_EQ(title, localized("Diagnostiek bewaren"));
    EXPECT_TRUE(name.match(proposed).hasMatch()) << proposed.toStdString();
  }
  EXPECT_NE(chooser->asked[0].second, chooser->asked[1].second);
  // A cancel is not a failure: no error is set and no folder is shown.
  EXPECT_FALSE(e.f.model->globalError());
  EXPECT_TRUE(e.revealed.empty());

  chooser->answer = e.file();
  // With a path chosen the call returns real work, which has to be driven before the file can
  // exist.
  e.f.drive(exportSimpleDiagnostics(*e.f.model));
  EXPECT_TRUE(fs::is_regular_file(e.file()));
  EXPECT_EQ(e.revealed.size(), 1u);
}

TEST(DiagnosticReport, ValuesTakeTheDocumentsForms) {
  RecoveryDiagnosticReport r;
  // The 700 ms check that the fraction is cut off and not rounded: 14:05:09.7 must come out as
  // 14:05:09, not 14:05:10.
  r.createdAt = std::chrono::sys_days(std::chrono::year(2026) / 12 / 16) + 14h + 5min + 9s + 700ms;
  // Integer ids become text keys, the negative one included. The byte 0xFF cannot occur in UTF-8,
  // so `fromUtf8` already turns it into U+FFFD, which is written as the bytes EF BF BD.
  r.previewErrors = {{7, QStringLiteral("kapot")}, {-1, QString::fromUtf8("a\xff")}};
  SimplePreviewStatus status;
  status.phase = SimplePreviewStatus::Phase::available;
  // Dates inside a preview status are written as a number of seconds from the reference day,
  // unlike `createdAt`, which is text. 1500 ms after that day must therefore read back as 1.5.
  status.startedAt = DocumentDate(ReferenceSecondsForm::referenceDay) + 1500ms;
  status.updatedAt = status.startedAt;
  r.previewStatuses = {{2, status}};
  hp::HelperFileCatalogStatusResponse catalog;
  // 0xC3 opens a two-byte sequence, but "(" cannot continue one. Just the stray byte may be
  // replaced: the bracket after it must survive, giving U+FFFD followed by "(".
  catalog.catalogPath = std::string("/var/tmp/\xc3(");
  r.catalogStatus = catalog;
  // The first value is a number and the second is text. `informationText` gives nothing for the
  // number, so `applicationVersion` is left out of the document, while "42" is passed on as it
  // stands.
  const QJsonObject information{{"CFBundleShortVersionString", 3}, {"CFBundleVersion", "42"}};
  r.applicationVersion = RecoveryDiagnosticReport::informationText(information, "CFBundleShortVersionString");
  r.applicationBuild = RecoveryDiagnosticReport::informationText(information, "CFBundleVersion");

  const std::string text = r.text();
  const json::Value doc = json::parse(text).value();
  EXPECT_EQ(*doc.find("createdAt")->as_string(), "2026-12-16T14:05:09Z");
  EXPECT_EQ(doc.find("applicationVersion"), nullptr);
  EXPECT_EQ(*doc.find("applicationBuild")->as_string(), "42");
  EXPECT_EQ(*doc.find("previewErrors")->find("7")->as_string(), "kapot");
  EXPECT_EQ(*doc.find("previewErrors")->find("-1")->as_string(), "a\xef\xbf\xbd");
  EXPECT_EQ(doc.find("previewStatuses")->find("2")->find("startedAt")->as_double(), 1.5);
  EXPECT_EQ(*doc.find("previewStatuses")->find("2")->find("phase")->as_string(), "available");
  EXPECT_EQ(*doc.find("catalogStatus")->find("catalogPath")->as_string(), "/var/tmp/\xef\xbf\xbd(");
  // Every object's keys sorted, nested ones included.
  EXPECT_EQ(text, json::write_pretty(json::sorted(doc), json::application_form));
}

// The document is written straight from its records: its text must be exactly the sorted
// tree's pretty text, for a report with nothing and for one with every part, including the
// forms a tree writer and a record writer could tell apart (absent optionals, empty lists,
// whole and fractional doubles, "/" and control characters, text that is not UTF-8, and
// dictionary keys that meet once made valid).
TEST(DiagnosticReport, TheTextIsThePrettyTextOfTheSortedTree) {
  RecoveryDiagnosticReport full;
  full.createdAt = std::chrono::sys_days(std::chrono::year(2026) / 12 / 16) + 14h;
  full.applicationVersion = "1.2/3";
  full.helperVerified = true;
  full.helperIssue = QStringLiteral("tab\there");
  full.scanJobId = kJob;
  full.selectedVideoIds = {3, 1};
  full.previewErrors = {{7, QStringLiteral("kapot")}};
  SimplePreviewStatus status;
  status.phase = SimplePreviewStatus::Phase::available;
  full.previewStatuses = {{2, status}};
  full.carveIssue = QStringLiteral("vol");
  hp::HelperFileCatalogStatusResponse catalog;
  catalog.catalogPath = std::string("/var/tmp/\xc3(");
  catalog.readStability = hp::HelperReadStability::make(1, 2, 3, 4);
  full.catalogStatus = catalog;
  full.carveStatus = hp::HelperFileCarveStatusResponse{};
  full.readFailureCodes = {QStringLiteral("E1"), QStringLiteral("E2")};
  HelperDiagnosticsCommand::Report helper;
  helper.requestedScanId = kJob;
  hp::HelperPhysicalScanStatusResponse scan;
  scan.jobId = kJob;
  // A fractional double, against the whole 24.0 of the group's frame rate below: the two writers
  // must agree on how each kind is printed.
  scan.createdAtUnixSeconds = 1.5;
  // "a\xff" and "a\xfe" differ as bytes but both become "a" plus U+FFFD, so two entries compete
  // for one key and both writers must settle that alike. The value "\xc3" ends in the middle of a
  // sequence, and the second event has no entries at all.
  scan.diagnosticEvents = std::vector<hp::HelperDiagnosticEvent>{
      {"2025-03-14T09:26:53Z", 4242, "1234", kJob, "helper_progress",
       {{"a\xff", "x"}, {"a\xfe", "y\x01"}, {"z/", "\xc3"}}},
      {"2025-03-14T09:26:54Z", 4242, "1234", kJob, "empty", {}}};
  hp::HelperPhysicalScanGroupSummary group;
  group.groupId = 1;
  group.sensorFramesPerSecond = 24.0;
  scan.groups = std::vector{group};
  helper.scans = {scan};
  hp::HelperPhysicalExtractionStatusResponse extraction;
  extraction.scanJobId = kJob;
  extraction.artifactDirectory = "/var/tmp/x";
  // The second list has no jobs, so an empty array nested inside a filled one is covered as well.
  helper.extractions = {{kJob, {extraction}}, {"leeg", {}}};
  helper.extractionDetails = {extraction};
  // One error without an id and one with it, so the optional field is seen both absent and present
  // within the same array.
  helper.errors = {{"scan", std::nullopt, "E", "m"}, {"extraction", kJob, "F", "n\n"}};
  full.helperDiagnostics = helper;
  full.scanDetail = scan;
  full.extractionDetails = {extraction, extraction};
  full.detailErrors = {"een", "twee"};
  full.operatingSystem = QStringLiteral("Testsysteem");
  HelperCrashDiagnostic crash;
  crash.exception = "EXC\xff";
  crash.frames = {"f\xc3", "g"};
  // The second crash is left at its defaults, next to one whose texts contain invalid bytes.
  full.recentHelperCrashes = {crash, HelperCrashDiagnostic{}};
  full.previewMovieErrors = {{-1, QStringLiteral("weg")}};
  full.sceneAnalysisScanID = kJob;
  full.sceneAnalysisIssues = {QStringLiteral("i")};
  full.fragmentExportMessage = QStringLiteral("klaar");

  // `toJson` is compared without a call to `json::sorted`, so it must itself deliver the keys in
  // the order `text` writes them. A new field has to be added to both in the same place, and
  // filled in above, or this comparison does not cover it.
  for (const RecoveryDiagnosticReport& r : {RecoveryDiagnosticReport{}, full})
    EXPECT_EQ(r.text(), json::write_pretty(r.toJson(), json::application_form));
}

// The detail queries' reading, scripted: the scan and the extraction ids given fail.
class Reading final : public HelperDiagnosticsReading {
 public:
  bool scanFails = false;
  std::set<std::string> failing;
  // Filled before a query decides to fail, so failed queries count as asked. The scan is noted as
  // "scan", an extraction by its id.
  std::vector<std::string> asked;
  // This query and the two lists answer with an error because the details are looked up from a
  // report already collected. An error line made from one of these answers would break the exact
  // lists the test expects.
  HelperOutcome<hp::HelperStatusResponse> status() override { return common::Error("unused"); }
  HelperOutcome<std::vector<hp::HelperPhysicalScanStatusResponse>> listPhysicalScans() override {
    return common::Error("unused");
  }
  HelperOutcome<hp::HelperPhysicalScanStatusResponse> physicalScanStatus(const std::string& jobId) override {
    asked.push_back("scan");
    if (scanFails) return common::Error("no scan");
    hp::HelperPhysicalScanStatusResponse scan;
    scan.jobId = jobId;
    return scan;
  }
  HelperOutcome<std::vector<hp::HelperPhysicalExtractionStatusResponse>> listPhysicalExtractions(
      const std::string&) override {
    return common::Error("unused");
  }
  HelperOutcome<hp::HelperPhysicalExtractionStatusResponse> physicalExtractionStatus(
      const std::string& scanJobId, const std::string& extractionId) override {
    asked.push_back(extractionId);
    // The text after the id in the expected line: a failing "e2" must be reported as "e2: gone".
    if (failing.contains(extractionId)) return common::Error("gone");
    hp::HelperPhysicalExtractionStatusResponse reply;
    reply.scanJobId = scanJobId;
    reply.extractionId = extractionId;
    return reply;
  }
};

// `count` extractions over two scans' lists, "e0", "e1" …, group i % 3.
HelperDiagnosticsCommand::Report collectedWith(int count) {
  // The first four extractions go into one list and the rest into the other, so eight candidates
  // can be reached only by going through both lists. With nine, e0 to e3 are in the first and e4
  // to e8 in the second.
  HelperDiagnosticsCommand::Report report;
  report.extractions.resize(2);
  for (int i = 0; i < count; ++i) {
    hp::HelperPhysicalExtractionStatusResponse job;
    job.extractionId = "e" + std::to_string(i);
    job.groupId = i % 3;
    report.extractions[i < 4 ? 0 : 1].jobs.push_back(job);
  }
  return report;
}

TEST(DiagnosticReport, DetailQueriesAskAtMostEightCandidatesAndListFailuresInOrder) {
  const std::string limit(RecoveryDiagnosticReport::limitLine);
  struct Case {
    const char* name;
    int extractions;
    // An empty set asks for every group and does not exclude them all.
    std::set<int64_t> wanted;
    bool scanFails;
    std::set<std::string> failing;
    std::vector<std::string> asked;
    std::vector<std::string> errors;
  };
  // With nine candidates e8 is not asked and the limit line is added last. A failure does not free
  // a place: e2 fails and e8 still is not asked. Groups are filtered before the limit counts:
  // groups 1 and 2 leave e1, e2, e4, e5, e7 and e8, six candidates, so e8 is asked and no limit
  // line appears.
  const std::vector<Case> cases{
      {"8 candidates", 8, {}, false, {}, {"scan", "e0", "e1", "e2", "e3", "e4", "e5", "e6", "e7"}, {}},
      {"9 candidates", 9, {}, false, {}, {"scan", "e0", "e1", "e2", "e3", "e4", "e5", "e6", "e7"}, {limit}},
      {"failures", 9, {}, true, {"e2"}, {"scan", "e0", "e1", "e2", "e3", "e4", "e5", "e6", "e7"},
       {"scan: no scan", "e2: gone", limit}},
      {"wanted groups", 9, {1, 2}, false, {}, {"scan", "e1", "e2", "e4", "e5", "e7", "e8"}, {}},
  };
  for (const auto& c : cases) {
    Reading reading;
    reading.scanFails = c.scanFails;
    reading.failing = c.failing;
    const DiagnosticDetails details = queryDiagnosticDetails(reading, kJob, collectedWith(c.extractions), c.wanted);
    EXPECT_EQ(reading.asked, c.asked) << c.name;
    EXPECT_EQ(details.errors, c.errors) << c.name;
    EXPECT_EQ(details.scan.has_value(), !c.scanFails) << c.name;
    // One query was the scan, and each failing id gives no detail. In the failures case that is 9
    // asked, less 1 for the scan, less 1 for e2, leaving 7.
    EXPECT_EQ(details.extractions.size(), c.asked.size() - 1 - c.failing.size()) << c.name;
  }
}

// The current scan with nine extractions whose second fails its status query, and a scan detail
// that fails: the document keeps what the helper answered, in the queries' order.
TEST(DiagnosticReport, TheHelpersRepliesAndTheDetailFailuresReachTheDocumentInOrder) {
  const std::string scanId = app_test::helperId(1);
  const auto scan = app_test::scanStatus(scanId, "completed", 9);
  std::vector<hp::HelperPhysicalExtractionStatusResponse> extractions;
  for (int n = 0; n < 9; ++n)
    extractions.push_back(app_test::extractionStatus(scanId, app_test::helperId(100 + n), "completed", n + 1));
  // Atomic, so the count holds whichever thread the script is called on.
  std::atomic<int> scanQueries{0};
  // The script holds references to `scan`, `extractions` and `scanQueries`. They are declared
  // before `e` and so outlive it, an order that must be kept.
  Export e([&](const hp::RequestFrame& frame) -> app_test::ScriptedReply {
    switch (frame.operation) {
      case hp::Operation::status:
        return {app_test::acceptedStatusJson()};
      case hp::Operation::listPhysicalScans:
        return {app_test::scanListJson({scan})};
      case hp::Operation::physicalScanStatus:
        // The collection's own query answers; the detail query after it fails.
        return ++scanQueries == 1 ? app_test::ScriptedReply{app_test::helperJson(scan)}
                                  : app_test::ScriptedReply{.close = true};
      case hp::Operation::listPhysicalExtractions:
        return {app_test::extractionListJson(extractions)};
      case hp::Operation::physicalExtractionStatus: {
        const std::string id = *json::parse(frame.body).value().find("extractionId")->as_string();
        // The second extraction is passed over on purpose, so its query drops out of the loop and
        // ends in a closed connection, like an id nobody knows.
        for (const auto& x : extractions)
          if (x.extractionId == id && id != extractions[1].extractionId) return {app_test::helperJson(x)};
        return {.close = true};
      }
      default:
        return {.close = true};
    }
  });
  e.f.model->setSelectedPhysicalDeviceIdentity(QString::fromStdString(app_test::kScanDisk));
  e.f.model->setPhysicalScanJobs({scan});
  e.f.model->setSelectedPhysicalScanJobId(QString::fromStdString(scanId));
  // With a disk chosen, the export puts its destination to the storage check. This one accepts, so
  // that the test gets as far as the document.
  StorageCheckParts accept;
  accept.validator = [](AppModel&, fs::path, QString, bool) -> Task<StorageResult<void>> { co_return StorageResult<void>{}; };
  installStorageCheckParts(*e.f.model, std::move(accept));
  e.run();
  ASSERT_FALSE(e.f.model->globalError()) << e.f.model->globalError()->toStdString();

  const json::Value doc = json::parse(contents(e.file())).value();
  EXPECT_EQ(*doc.find("scanJobId")->as_string(), scanId);
  // A failed scan detail leaves its key out entirely; its trace is the first line of
  // `detailErrors`.
  EXPECT_EQ(doc.find("scanDetail"), nullptr);
  const auto& errors = *doc.find("detailErrors")->as_array();
  ASSERT_EQ(errors.size(), 3u);
  // Just the prefix is compared, since the rest is whatever the helper connection says about being
  // closed.
  EXPECT_TRUE(errors[0].as_string()->starts_with("scan: "));
  EXPECT_TRUE(errors[1].as_string()->starts_with(extractions[1].extractionId + ": "));
  EXPECT_EQ(*errors[2].as_string(), RecoveryDiagnosticReport::limitLine);
  std::vector<std::string> detailed;
  for (const auto& x : *doc.find("extractionDetails")->as_array()) detailed.push_back(*x.find("extractionId")->as_string());
  std::vector<std::string> expected;
  // Nine extractions: index 8 falls beyond the limit of eight and index 1 fails, which leaves
  // these seven in list order.
  for (int n : {0, 2, 3, 4, 5, 6, 7}) expected.push_back(extractions[n].extractionId);
  EXPECT_EQ(detailed, expected);
  const json::Value& diagnostics = *doc.find("helperDiagnostics");
  EXPECT_NE(diagnostics.find("helperStatus"), nullptr);
  EXPECT_EQ(*diagnostics.find("requestedScanId")->as_string(), scanId);
  // The limit applies to the detail queries alone. The collected list keeps all nine, including
  // the one whose detail was not asked for.
  EXPECT_EQ(diagnostics.find("extractions")->as_array()->front().find("jobs")->as_array()->size(), 9u);
  // Embedded under their wire keys: the scan's group summaries too.
  EXPECT_NE(diagnostics.find("scans")->as_array()->front().find("physicalDeviceIdentitySha256"), nullptr);
}

TEST(DiagnosticReport, TheFolderMustLieOffTheSourceDisk) {
  const QString refusal = localized("Kies een map op een andere schijf.");
  struct Case {
    const char* name;
    bool physical;
    bool refuse;
    bool sourceFile;
    std::set<std::string> folderDisks;
    std::optional<QString> error;
  };
  // A chosen disk is judged by the storage check, whose own sentence is shown. For an image the
  // two disk sets are compared, and one shared disk is enough: {sdb, sda} meets the source's {sda}
  // and is refused, {sdb} is not. Without a source there is nothing to protect, so a folder on sda
  // is accepted.
  const std::vector<Case> cases{
      {"chosen disk refused", true, true, false, {}, QStringLiteral("Op de bron.")},
      {"chosen disk accepted", true, false, false, {}, std::nullopt},
      {"image on the same disk", false, false, true, {"sdb", "sda"}, refusal},
      {"image on another disk", false, false, true, {"sdb"}, std::nullopt},
      {"no source", false, false, false, {"sda"}, std::nullopt},
  };
  for (const auto& c : cases) {
    Export e;
    if (c.physical) {
      e.f.model->setSelectedPhysicalDeviceIdentity(QString(64, QLatin1Char('c')));
      StorageCheckParts parts;
      // This lambda is a coroutine, and `refuse` lives in the lambda object, not in the
      // coroutine's frame. The installed parts must therefore outlive the task.
      parts.validator = [refuse = c.refuse](AppModel&, fs::path, QString, bool writes) -> Task<StorageResult<void>> {
        // The export must announce itself as something that writes to the folder.
        EXPECT_TRUE(writes);
        if (refuse) co_return SimplePreviewError(QStringLiteral("Op de bron."));
        co_return StorageResult<void>{};
      };
      installStorageCheckParts(*e.f.model, std::move(parts));
    }
    if (c.sourceFile) {
      // Remembered in `source` so that the scripted lookup answers with `sourceDisks` for this
      // path. The image itself is not created, because the disks are scripted.
      e.source = e.f.scratch.path() / "card.img";
      e.f.model->setSourceURL(QUrl::fromLocalFile(QString::fromStdString(e.source.string())));
    }
    e.folderDisks = c.folderDisks;
    e.run();
    EXPECT_EQ(e.f.model->globalError(), c.error) << c.name;
    // A refusal must come before the file is created, so a refused folder is left without even an
    // empty file.
    EXPECT_EQ(fs::exists(e.file()), !c.error) << c.name;
    EXPECT_EQ(e.revealed.size(), c.error ? 0u : 1u) << c.name;
  }
}

// As root, through the system's own reading of the disks behind a path: an image file and a
// folder on one loop-mounted ext4 volume lie on one disk, so the export is refused.
TEST(DiagnosticReport, AnImageAndAFolderOnOneLoopMountedVolumeAreRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a loop device needs root";
  if (!tool_available("mkfs.ext4")) GTEST_SKIP() << "mkfs.ext4 is not installed (scripts/setup installs e2fsprogs)";
  test_support::ScratchDir dir;
  const std::string image = dir.file("volume.img");
  { std::ofstream(image, std::ios::binary).close(); }
  // Grows the empty file to 16 MiB without writing data, giving mkfs.ext4 room for a volume.
  fs::resize_file(image, 16 << 20);
  ASSERT_TRUE(run_tool({"mkfs.ext4", "-q", "-F", image}).has_value());
  std::string why;
  const auto loop = test_support::LoopDevice::attach(image, why, true);
  if (!loop) GTEST_SKIP() << why;
  const fs::path point = dir.path() / "mounted";
  fs::create_directories(point);
  if (::mount(loop->path().c_str(), point.c_str(), "ext4", 0, nullptr) != 0)
    GTEST_SKIP() << "the ext4 volume could not be mounted: " << std::strerror(errno);
  // Declared after `dir` and `loop`, so it is destroyed before them: the volume is unmounted
  // before the device is let go and the folder removed. `MNT_DETACH` lets the unmount succeed even
  // if something on the volume is still open.
  struct Unmount {
    fs::path at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{point};
  fs::create_directories(point / "reports");
  test_support::ScratchDir::write_at((point / "card.img").string(), std::string(4096, '\0'));

  Export e;
  // Replaces the parts the constructor installed. Just the disk lookup is the system's own; reveal
  // and crashes stay scripted, so no file manager is opened.
  DiagnosticsExportParts parts;
  parts.reveal = [&e](const fs::path& folder) {
    e.revealed.push_back(folder);
    return true;
  };
  parts.recentCrashes = [] { return std::vector<HelperCrashDiagnostic>{}; };
  parts.backingDisks = DiagnosticsExportParts::system().backingDisks;
  installDiagnosticsExportParts(*e.f.model, std::move(parts));
  e.f.model->setSourceURL(QUrl::fromLocalFile(QString::fromStdString((point / "card.img").string())));
  const fs::path file = point / "reports" / "Reelkeep-diagnostics-0A1B2C3D.json";
  e.f.run(exportSimpleDiagnosticsTo(*e.f.model, file));
  EXPECT_EQ(e.f.model->globalError(), localized("Kies een map op een andere schijf."));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(e.revealed.empty());
}

TEST(DiagnosticReport, AnExistingFileIsNeverReplacedNorALinkFollowed) {
  Export e;
  std::ofstream(e.file()) << "earlier";
  e.run();
  ASSERT_TRUE(e.f.model->globalError());
  // The system's text for EEXIST, so the failure comes from creating the file and not from an
  // earlier refusal of the folder.
  EXPECT_TRUE(e.f.model->globalError()->contains(QStringLiteral("File exists"))) << e.f.model->globalError()->toStdString();
  EXPECT_EQ(contents(e.file()), "earlier");
  EXPECT_TRUE(e.revealed.empty());

  const fs::path target = e.f.scratch.path() / "target";
  const fs::path link = e.f.scratch.path() / "link.json";
  // The link points at nothing. An ordinary create would follow it and make `target`, so the
  // missing target afterwards shows that the link itself counted as an existing file.
  fs::create_symlink(target, link);
  EXPECT_FALSE(writeNewDiagnosticsFile(link, "{}\n").ok());
  EXPECT_FALSE(fs::exists(target));
}

TEST(DiagnosticReport, AWriteThatRunsOutOfRoomLeavesNoFileAndSaysWhy) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small volume needs root";
  test_support::ScratchDir dir;
  const fs::path point = dir.path() / "small";
  fs::create_directories(point);
  // 64 KiB of room against a text of 1 MiB, sixteen times as much: the file can be created and the
  // write then fails partway, which is the case that could leave a partial file.
  if (::mount("tmpfs", point.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "no tmpfs could be mounted here: " << std::strerror(errno);
  // Destroyed before `dir`, so the volume is gone from the folder by the time the scratch folder
  // is cleared.
  struct Unmount {
    fs::path at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{point};
  const common::Status written = writeNewDiagnosticsFile(point / "r.json", std::string(1 << 20, ' '));
  ASSERT_FALSE(written.ok());
  // The error number must be that of the failed write, not one left by removing the partial file
  // afterwards.
  EXPECT_EQ(written.error().os_error, ENOSPC) << written.error().text();
  EXPECT_FALSE(fs::exists(point / "r.json"));
}

}  // namespace diagnostic_report_cases
}  // namespace
}  // namespace app
