// Deleting a finished scan against a scripted helper: when it may run, each reply's notice, and
// what a confirmed deletion changes (the scan's entries, the selection and wizard state only
// when it was the selected scan, the Fragments folder without following a link inside, the
// session loaded again).
#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "app/base/core/byte_count.h"
#include "app/base/core/localization.h"
#include "app/clients/fragments/fragment_selection_model.h"
#include "app/records/fragments/fragment_export_progress.h"
#include "app/work/jobs/tests/workflow_fixture.h"
#include "app/work/sessions/scan_deletion.h"
#include "app/records/scene/scene_analysis_progress.h"
#include "helper-protocol/helper_json.h"
#include "helper-protocol/scan_messages.h"
#include "support/scripted_helper.h"

namespace app {
namespace {
namespace scan_deletion_cases {

namespace fs = std::filesystem;
namespace hp = helper_protocol;
// Most tests here run deleteScan on a model wired to a scripted helper, whose one prepared reply
// to deletePhysicalScan decides what happens; the first asks canDeleteScan directly. Deletion
// joins that reply to a list of three scans and a Fragments root inside the scratch folder, so its
// cases start from the same state. After the task has ended, the tests read the model's notice,
// scan list and selection, the fixture's counts of session resets and loads, and the files on
// disk.
const std::string kJob = "0f5e7a2c-1b3d-4c5e-8f90-a1b2c3d4e5f6";
const std::string kOther = "1a2b3c4d-1b3d-4c5e-8f90-a1b2c3d4e5f6";

hp::HelperPhysicalScanStatusResponse scanOf(const std::string& job, std::string state = "completed") {
  hp::HelperPhysicalScanStatusResponse scan;
  scan.jobId = job;
  scan.physicalDeviceIdentitySha256 = std::string(64, 'b');
  scan.state = std::move(state);
  return scan;
}

// Encodes the reply with the protocol's own encoder and always for kJob, so a test that deletes
// another job would get an answer about the wrong scan.
std::string deletion(bool deleted, std::optional<uint64_t> freed, std::optional<std::string> code) {
  return hp::HelperJSON::encode(hp::HelperScanDeletionResponse::make(kJob, deleted, freed, std::move(code))).value();
}

// Without a reply the operation is left out of the table, which makes the call itself fail instead
// of returning a refusal. The status request is answered in both cases.
app_test::ScriptedHelper::Script replying(std::optional<std::string> reply) {
  std::map<hp::Operation, std::string> table{{hp::Operation::status, app_test::acceptedStatusJson()}};
  if (reply) table[hp::Operation::deletePhysicalScan] = *reply;  // else: the connection closes
  return app_test::ScriptedHelper::table(std::move(table));
}

// The storageRoot function captures this, so a Deletion must stay where it was built: a copy or a
// move would leave the function pointing at the old object.
struct Deletion {
  explicit Deletion(std::optional<std::string> reply) : f({}, replying(std::move(reply))) {
    // kJob is listed twice on purpose. A confirmed deletion has to drop both entries, leaving just
    // kOther, where removing the first match would leave one behind.
    f.model->setPhysicalScanJobs({scanOf(kJob), scanOf(kOther), scanOf(kJob)});
    f.model->fragmentSelection().storageRoot = [this](const std::string& id) { return f.scratch.path() / "Fragments" / id; };
  }
  app_test::WorkflowFixture f;
  std::vector<std::string> jobs() const {
    std::vector<std::string> out;
    for (const auto& scan : f.model->physicalScanJobs()) out.push_back(scan.jobId);
    return out;
  }
};

TEST(ScanDeletion, MayRunOnlyWhenTheScanAndEveryOtherWorkHaveStopped) {
  app_test::WorkflowFixture f;
  AppModel& m = *f.model;
  for (const char* state : {"preparing", "running", "cancelling"}) EXPECT_FALSE(canDeleteScan(m, scanOf(kJob, state))) << state;
  for (const char* state : {"completed", "failed", "cancelled", "interrupted"}) EXPECT_TRUE(canDeleteScan(m, scanOf(kJob, state))) << state;

  struct Busy {
    const char* what;
    std::function<void(bool)> set;
  };
  // The setters capture the model by reference and are switched on one at a time below. Checking
  // again after each is switched off shows that the refusal came from that work alone and doesn't
  // linger into the next case.
  const std::vector<Busy> busy{
      {"scene preparation", [&](bool on) { m.sceneAnalysis().setRunning(on); }},
      {"fragment export", [&](bool on) { m.fragmentExport().setRunning(on); }},
      {"preview of a group", [&](bool on) { m.setSimplePreviewingGroupId(on ? std::optional<int>(3) : std::nullopt); }},
      {"restore", [&](bool on) { m.setSimpleRestoring(on); }},
  };
  // The scan itself is completed here, so its own state gives no reason to refuse.
  for (const auto& work : busy) {
    work.set(true);
    EXPECT_FALSE(canDeleteScan(m, scanOf(kJob))) << work.what;
    work.set(false);
    EXPECT_TRUE(canDeleteScan(m, scanOf(kJob))) << work.what;
  }
}

TEST(ScanDeletion, ARunningScanIsNeitherAskedForNorAnswered) {
  Deletion d(deletion(true, 10, std::nullopt));
  d.f.run(deleteScan(*d.f.model, scanOf(kJob, "running")));
  // No connection at all, not even for a status request: the scan's state is judged before the
  // helper is contacted. The prepared reply would have confirmed the deletion, so a request that
  // slipped through would show in the list below.
  EXPECT_EQ(d.f.helper->connections(), 0);
  EXPECT_FALSE(d.f.model->notice());
  EXPECT_EQ(d.jobs().size(), 3u);
}

TEST(ScanDeletion, EveryReplyThatDeletedNothingChangesOnlyTheNotice) {
  struct Case {
    const char* name;
    std::optional<std::string> reply;
    QString notice;
  };
  const QString busy = localized("Deze scan kon niet worden verwijderd; er wordt nog aan gewerkt.");
  const std::vector<Case> cases{
      {"job_not_found", deletion(false, std::nullopt, "job_not_found"), busy},
      {"scan_busy", deletion(false, std::nullopt, "scan_busy"), busy},
      {"delete_refused", deletion(false, std::nullopt, "delete_refused"), busy},
  };
  for (const auto& c : cases) {
    Deletion d(c.reply);
    d.f.model->setSelectedPhysicalScanJobId(QString::fromStdString(kJob));
    // The folder exists beforehand, so that finding it afterwards proves the refusal left it
    // alone.
    fs::create_directories(d.f.scratch.path() / "Fragments" / kJob);
    d.f.run(deleteScan(*d.f.model, scanOf(kJob)));
    EXPECT_EQ(d.f.model->notice(), c.notice) << c.name;
    EXPECT_EQ(d.jobs(), (std::vector<std::string>{kJob, kOther, kJob})) << c.name;
    EXPECT_EQ(d.f.model->selectedPhysicalScanJobId(), QString::fromStdString(kJob)) << c.name;
    EXPECT_TRUE(fs::exists(d.f.scratch.path() / "Fragments" / kJob)) << c.name;
    // The sum is zero only if both counts are, as neither can go below zero.
    EXPECT_EQ(d.f.sessionResets + d.f.sessionLoads, 0) << c.name;
  }

  // A failed call: the client's own description after the fixed opening.
  Deletion failed(std::nullopt);
  failed.f.run(deleteScan(*failed.f.model, scanOf(kJob)));
  // Formatting the text with an empty description yields just the fixed opening. A notice that
  // starts with it and is longer must therefore carry a description, whose exact wording the test
  // leaves open.
  const QString opening = localized("Deze scan kon niet worden verwijderd: %@", QString());
  ASSERT_TRUE(failed.f.model->notice());
  EXPECT_TRUE(failed.f.model->notice()->startsWith(opening)) << failed.f.model->notice()->toStdString();
  EXPECT_GT(failed.f.model->notice()->size(), opening.size());
  EXPECT_EQ(failed.jobs().size(), 3u);
}

TEST(ScanDeletion, AConfirmedDeletionToldWithTheFreedBytesCappedAtTheLargestSignedValue) {
  struct Case {
    std::optional<uint64_t> freed;
    uint64_t shown;
  };
  // A confirmed deletion without a byte count is told as 0 bytes. The largest unsigned value,
  // 18446744073709551615, is shown as 9223372036854775807, the largest signed one, rather than
  // turning negative.
  for (const Case c : {Case{1'500'000, 1'500'000}, Case{std::nullopt, 0},
                       Case{std::numeric_limits<uint64_t>::max(), uint64_t(std::numeric_limits<int64_t>::max())}}) {
    Deletion d(deletion(true, c.freed, std::nullopt));
    d.f.run(deleteScan(*d.f.model, scanOf(kJob)));
    EXPECT_EQ(d.f.model->notice(), localized("Scan verwijderd; %@ vrijgemaakt. De schijf zelf is niet gewijzigd.",
                                             byteCountText(c.shown)));
  }
}

TEST(ScanDeletion, TheSelectedScanIsForgottenWithItsFragmentsButNothingALinkInsidePointsAt) {
  Deletion d(deletion(true, 4096, std::nullopt));
  const fs::path fragments = d.f.scratch.path() / "Fragments" / kJob;
  const fs::path outside = d.f.scratch.path() / "outside";
  fs::create_directories(fragments / "selection");
  fs::create_directories(outside);
  std::ofstream(outside / "keep.txt") << "kept";
  std::ofstream(fragments / "catalog.json") << "{}";
  // The link sits one level down, inside a subfolder, so a removal that checks just the top folder
  // for links would still walk through it and delete keep.txt.
  fs::create_directory_symlink(outside, fragments / "selection" / "elsewhere");
  d.f.model->setSelectedPhysicalScanJobId(QString::fromStdString(kJob));

  d.f.run(deleteScan(*d.f.model, scanOf(kJob)));
  EXPECT_EQ(d.jobs(), std::vector<std::string>{kOther});
  EXPECT_FALSE(d.f.model->selectedPhysicalScanJobId());
  EXPECT_EQ(d.f.sessionResets, 1);
  EXPECT_EQ(d.f.sessionLoads, 1);
  // symlink_status looks at the path itself without following it, so even a dangling link left in
  // the folder's place would count as still there.
  EXPECT_FALSE(fs::exists(fs::symlink_status(fragments)));
  EXPECT_TRUE(fs::exists(outside / "keep.txt"));
}

TEST(ScanDeletion, AnotherScanLeavesTheSelectionAndWizardButIsDroppedAndTheSessionReloaded) {
  Deletion d(deletion(true, 1, std::nullopt));
  d.f.model->setSelectedPhysicalScanJobId(QString::fromStdString(kOther));
  d.f.run(deleteScan(*d.f.model, scanOf(kJob)));  // no Fragments folder: ignored
  EXPECT_EQ(d.jobs(), std::vector<std::string>{kOther});
  EXPECT_EQ(d.f.model->selectedPhysicalScanJobId(), QString::fromStdString(kOther));
  // The wizard belongs to the selected scan, kOther, and isn't reset. The session is still loaded
  // once, because the list of scans has changed.
  EXPECT_EQ(d.f.sessionResets, 0);
  EXPECT_EQ(d.f.sessionLoads, 1);
  ASSERT_TRUE(d.f.model->notice());
}

}  // namespace scan_deletion_cases
}  // namespace
}  // namespace app
