/*
 * Drives the physical scan operations against a helper that answers from a script and a clock that
 * the tests move by hand, then checks the app model and counts the requests that reached the
 * helper. A start first needs a usable preflight and a reachable helper; its reply goes into the
 * model's job list, and a polling loop then asks for the status one interval at a time. Replies,
 * polls, cancels and resumes meet in that list, so most checks compare it as "id:state" text.
 * Replies have to be scripted before the call that uses them, and results that arrive through the
 * event loop are awaited before they are read.
 */
#include "app/work/jobs/physical_scans.h"

#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <string>
#include <vector>

#include "app/work/jobs/physical_extractions.h"
#include "app/model/app_model.h"
#include "app/model/app_model_error.h"
#include "helper_job_replies.h"

namespace app_test {
namespace {
namespace physical_scans_cases {

using Op = hp::Operation;
using namespace std::chrono_literals;

// The model keys jobs and disks by QString while helper replies carry std::string, so ids are
// converted here before they are looked up or compared.
QString q(const std::string& text) { return QString::fromStdString(text); }

// Two distinct ids let a test tell a job from another one: kOlder serves as the scan to extend, as
// the job already listed, and as the wrong job in a reply.
const std::string kJob = helperId(1);
const std::string kOlder = helperId(2);
// This notice is compared whole, so a change of its wording in the application has to be made here
// too. The failure alerts below are mostly matched by their opening words, since a reason follows
// those.
const QString kStarted = QString::fromUtf8(
    "De fysieke read-only scan is gestart. De schijf blijft ontkoppeld; checkpoint en rapport staan in beveiligde "
    "systeemopslag.");

// Keeps the model's order, so one comparison checks which jobs are listed, their order and their
// state. A running kJob ahead of a completed kOlder gives two entries, kJob's id with ":running"
// and then kOlder's with ":completed".
std::vector<std::string> states(const app::AppModel& model) {
  std::vector<std::string> out;
  for (const auto& job : model.physicalScanJobs()) out.push_back(job.jobId + ":" + job.state);
  return out;
}

TEST(StartSelectedPhysicalScan, AsksTheHelperForAReadOnlyScanOfTheListedDiskAndFollowsIt) {
  // The same expectations hold for a new scan and for one that extends kOlder; the id to extend is
  // the only difference between the two runs.
  for (const std::optional<std::string>& extend : {std::optional<std::string>(), std::optional<std::string>(kOlder)}) {
    SCOPED_TRACE(extend.value_or("a new scan"));
    HelperJobsFixture t;
    // Any engine run would leave its arguments here: a kept preflight of a mounted disk is used
    // as it is, and the helper is asked to unmount.
    const auto engineRuns = t.f.scratch.path() / "engine-runs";
    t.f.engineSays("*\targs\t" + engineRuns.string() + "\n");
    t.diskReady("volumes_mounted");
    // The start answers "preparing" and the status query "running", so the state in the model
    // tells which of the two replies was taken last.
    t.helper.say(Op::startPhysicalScan, helperJson(scanStatus(kJob, "preparing")));
    t.helper.say(Op::physicalScanStatus, helperJson(scanStatus(kJob, "running")));
    // Both the alert and its settings offer are put up beforehand, because on a fresh model the
    // later checks that they are gone would hold even if the start cleared nothing.
    t.f.model->setGlobalError(QString("an earlier alert"));
    t.f.model->setGlobalErrorOffersRemovableVolumeSettings(true);

    std::optional<QString> extendId;
    if (extend) extendId = q(*extend);
    t.complete(app::startSelectedPhysicalScan(*t.f.model, extendId));

    EXPECT_FALSE(std::filesystem::exists(engineRuns));
    const auto sent = t.requests<hp::HelperPhysicalScanStartRequest>(Op::startPhysicalScan);
    ASSERT_EQ(sent.size(), 1u);
    // The id to extend comes last and must arrive unchanged: empty in the first run, kOlder in the
    // second.
    EXPECT_EQ(sent[0], hp::HelperPhysicalScanStartRequest::make(kScanDisk, 16'777'216, 512, true, true, true, extend));
    EXPECT_EQ(sent[0].schemaVersion, 1);
    EXPECT_TRUE(sent[0].requestUnmountIfNeeded);
    EXPECT_EQ(states(*t.f.model), std::vector<std::string>{kJob + ":preparing"});
    EXPECT_EQ(t.f.model->selectedPhysicalScanJobId(), q(kJob));
    EXPECT_EQ(t.f.model->notice(), kStarted);
    EXPECT_FALSE(t.f.model->globalError());
    EXPECT_FALSE(t.f.model->globalErrorOffersRemovableVolumeSettings());
    EXPECT_FALSE(t.f.model->isStartingPhysicalScan());
    EXPECT_TRUE(t.f.model->physicalScanActivity().count(q(kJob)));

    // The first query comes one interval after the start.
    t.advance(999ms);
    // With the clock at 999 ms no query is due. Serving events for a moment gives a query sent too
    // early the chance to be counted; without it the zero below would prove little. One more
    // millisecond completes the interval.
    HelperJobsFixture::serve(30ms);
    EXPECT_EQ(t.asked(Op::physicalScanStatus), 0);
    t.advance(1ms);
    ASSERT_TRUE(HelperJobsFixture::waitFor([&] { return t.f.model->physicalScanJobs().front().state == "running"; }));
  }
}

// In each case the start has to end with an alert, no start request and the starting flag down. A
// flag left up would make the next start return at once.
TEST(StartSelectedPhysicalScan, StopsBeforeTheHelperWithoutAUsableDisk) {
  struct Case {
    const char* name;
    bool listed;
    // The status of the preflight the model already holds, and below it the disk that preflight
    // was made for. Both have to fit the listed disk before it can stand in for a new run.
    std::optional<std::string> kept;
    std::string keptFor;
    std::string engine;  // the engine's preflight when a new one is run
    std::optional<QString> alertBefore;
    // An empty text means that the preflight raises its own alert, which is then checked by its
    // opening words only.
    QString alert;
  };
  // Engine script lines are separated by tabs: the command, what to do, and the argument. Here the
  // command prints the JSON that follows; the last case makes it exit with 3 instead.
  const std::string preflightRun = "physical-device-preflight\tprint-out\t";
  // The answer names the very disk that was asked for, with no match. The stop therefore comes
  // from the status and not from an identity that differs.
  const std::string notPresent = R"({"schema_version":1,"requested_identity_sha256":")" + kScanDisk +
                                 R"(","match_count":0,"status":"device_not_present","ready_for_privileged_read_only_open":false,)"
                                 R"("safety":{"discovery_is_read_only":true,"source_opened":false,"volumes_unmounted":false,)"
                                 R"("scan_started":false,"privileged_helper_required_for_scan":true}})";
  const QString check = QString::fromUtf8("De automatische veiligheidscontrole van de schijf is niet geslaagd.");
  // In the second case the kept preflight reads "ready" but belongs to an identity of 64 times
  // 'b', which shows that a ready status counts only for its own disk. The fourth case repeats the
  // third with an alert already up, which the general text must not replace.
  const std::vector<Case> cases = {
      {"no disk listed", false, "ready", kScanDisk, "", std::nullopt,
       QString::fromUtf8("Kies eerst de fysieke schijf die je wilt scannen.")},
      {"a kept preflight of another disk, the new one finds none", true, "ready", std::string(64, 'b'),
       preflightRun + notPresent + "\n", std::nullopt, check},
      {"a kept preflight of a disk not present", true, "device_not_present", kScanDisk, preflightRun + notPresent + "\n",
       std::nullopt, check},
      {"the alert already up stays", true, "device_not_present", kScanDisk, preflightRun + notPresent + "\n",
       QString("up already"), QString("up already")},
      {"the preflight itself fails", true, std::nullopt, kScanDisk, "physical-device-preflight\texit\t3\n", std::nullopt,
       QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HelperJobsFixture t;
    t.f.engineSays(c.engine);
    t.diskReady(c.kept, c.keptFor);
    // The disk list is emptied after diskReady, since doing it before would let that call list the
    // disk again.
    if (!c.listed) t.f.model->setPhysicalDevices({});
    t.f.model->setGlobalError(c.alertBefore);
    t.complete(app::startSelectedPhysicalScan(*t.f.model, std::nullopt));
    ASSERT_TRUE(t.f.model->globalError());
    if (!c.alert.isEmpty()) {
      EXPECT_EQ(t.f.model->globalError(), c.alert);
    } else {
      EXPECT_TRUE(t.f.model->globalError()->startsWith(QString::fromUtf8("Schijfcontrole is mislukt: ")))
          << "the preflight's own alert stays: " << t.f.model->globalError()->toStdString();
    }
    EXPECT_EQ(t.asked(Op::startPhysicalScan), 0);
    EXPECT_FALSE(t.f.model->isStartingPhysicalScan());
  }
}

TEST(StartSelectedPhysicalScan, ARefusalForWantOfAccessAsksForItAndOtherFailuresAlert) {
  // The refusal names the requested disk, so the code is the only thing that varies between the
  // three refusals.
  const auto refused = [](const std::string& code) {
    return helperJson(hp::HelperPhysicalScanStatusResponse::refusedStart(kScanDisk, code));
  };
  struct Case {
    const char* name;
    std::optional<std::string> reply;  // none: the helper drops the connection
    // Chooses between two outcomes that exclude each other: the request for disk access with the
    // disk picker and no alert, or an alert with the access setting left as it was.
    bool asksForAccess;
  };
  const std::vector<Case> cases = {
      {"source_access_denied", refused("source_access_denied"), true},
      {"device_open_failed", refused("device_open_failed"), true},
      {"scan_already_running", refused("scan_already_running"), false},
      {"a reply about another disk", helperJson([] {
         auto s = scanStatus(kJob, "preparing");
         // The reply is an ordinary "preparing" status except for the disk it names. Accepting it
         // would list and follow a scan of a disk the user did not choose.
         s.physicalDeviceIdentitySha256 = std::string(64, 'c');
         return s;
       }()),
       false},
      {"no answer", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HelperJobsFixture t;
    t.diskReady("ready");
    if (c.reply) t.helper.say(Op::startPhysicalScan, *c.reply);
    // Access is marked as done first, so that a refusal for want of access can be seen to withdraw
    // it and the other failures can be seen to leave it alone.
    t.f.model->setFullDiskAccessDone(true);
    t.complete(app::startSelectedPhysicalScan(*t.f.model, std::nullopt));
    // A start that failed leaves no job in the list and no loop asking about one.
    EXPECT_TRUE(t.f.model->physicalScanJobs().empty());
    EXPECT_TRUE(t.f.model->physicalScanPollTasks().empty());
    EXPECT_EQ(t.f.model->needsFullDiskAccess(), c.asksForAccess);
    EXPECT_EQ(t.f.model->fullDiskAccessDone(), !c.asksForAccess);
    EXPECT_EQ(t.f.model->simpleShowDiskPicker(), c.asksForAccess);
    if (c.asksForAccess) {
      EXPECT_FALSE(t.f.model->globalError());
    } else {
      ASSERT_TRUE(t.f.model->globalError());
      EXPECT_TRUE(t.f.model->globalError()->startsWith(QString::fromUtf8("De fysieke scan kon niet starten: ")))
          << t.f.model->globalError()->toStdString();
    }
    EXPECT_FALSE(t.f.model->isStartingPhysicalScan());
  }
}

TEST(StartSelectedPhysicalScan, AGateThatFailsShowsItsReasonAndAStartUnderWayReturnsAtOnce) {
  // An unregistered helper in a build that may not register it.
  HelperJobsFixture t({{platform::HelperRegistrationState::notRegistered}, {}, false});
  t.diskReady("ready");
  t.complete(app::startSelectedPhysicalScan(*t.f.model, std::nullopt));
  const QString unavailable =
      app::AppModelError{app::AppModelError::Case::physicalDeviceHelperUnavailable, {}}.errorDescription();
  EXPECT_EQ(t.f.model->globalError(), unavailable);
  EXPECT_EQ(t.asked(Op::startPhysicalScan), 0);

  // The helper is still unregistered, so passing the gate again would bring the same alert back.
  // Clearing it first makes an empty alert the sign that the second call returned before the gate.
  t.f.model->setGlobalError(std::nullopt);
  t.f.model->setIsStartingPhysicalScan(true);
  t.complete(app::startSelectedPhysicalScan(*t.f.model, std::nullopt));
  EXPECT_FALSE(t.f.model->globalError());
}

TEST(PhysicalScanPolling, FollowsAScanToItsEndAndFinishesTheArmedWizardSearchOnce) {
  HelperJobsFixture t;
  // Replies are handed out in order: the first query gets "running", the second "completed" with
  // two groups. The last one also answers the third query, made when polling is started again
  // below.
  t.helper.say(Op::physicalScanStatus, {ScriptedReply{helperJson(scanStatus(kJob, "running"))},
                                        ScriptedReply{helperJson(scanStatus(kJob, "completed", 2))}});
  app::upsertPhysicalScan(*t.f.model, scanStatus(kJob, "preparing"));
  // Arms the wizard for this scan. The completed reply has to report the id once in finishes and
  // clear it here.
  t.f.model->setSimpleAutomaticPreviewScanID(q(kJob));
  app::startPhysicalScanPolling(*t.f.model, q(kJob));
  // Each state is awaited before the clock moves again, so the queries are taken one by one:
  // "running" after one second, "completed" after two.
  for (const char* state : {"running", "completed"}) {
    t.advance(1s);
    ASSERT_TRUE(HelperJobsFixture::waitFor([&] { return t.f.model->physicalScanJobs().front().state == state; }));
  }
  ASSERT_TRUE(t.f.model->physicalScanJobs().front().groups.has_value());
  EXPECT_EQ(t.f.model->physicalScanJobs().front().groups->size(), 2u);
  // The model shows the completed state before the loop itself has necessarily ended, so the end
  // of the task is awaited separately before the queries are counted.
  ASSERT_TRUE(HelperJobsFixture::waitFor([&] { return t.f.model->physicalScanPollTasks().at(q(kJob)).finished(); }));
  EXPECT_EQ(t.asked(Op::physicalScanStatus), 2);
  EXPECT_EQ(t.finishes, std::vector<QString>{q(kJob)});
  EXPECT_FALSE(t.f.model->simpleAutomaticPreviewScanID());

  // Further completed replies, by a poll started again or a cancel, do not finish it again.
  app::startPhysicalScanPolling(*t.f.model, q(kJob));
  t.advance(1s);
  ASSERT_TRUE(HelperJobsFixture::waitFor([&] { return t.f.model->physicalScanPollTasks().at(q(kJob)).finished(); }));
  EXPECT_EQ(t.finishes.size(), 1u);
  // Two queries came from the first loop and one from the restarted loop. Five more seconds leave
  // the count at three.
  t.advance(5s);
  HelperJobsFixture::serve(30ms);
  EXPECT_EQ(t.asked(Op::physicalScanStatus), 3) << "an ended scan is not asked about again";
}

TEST(PhysicalScanPolling, PollingTwiceLeavesOneLoopWhoseCutSleepStillAsksOnce) {
  HelperJobsFixture t;
  t.helper.say(Op::physicalScanStatus, helperJson(scanStatus(kJob, "running")));
  app::upsertPhysicalScan(*t.f.model, scanStatus(kJob, "running"));
  app::startPhysicalScanPolling(*t.f.model, q(kJob));
  // The model keeps one handle per job, and the second start replaces it. The copy taken here is
  // the only way left to watch the first loop end.
  const app::TaskHandle first = t.f.model->physicalScanPollTasks().at(q(kJob));
  app::startPhysicalScanPolling(*t.f.model, q(kJob));
  const app::TaskHandle second = t.f.model->physicalScanPollTasks().at(q(kJob));
  EXPECT_FALSE(first == second);
  // The replaced loop, cut short in its sleep, asks once more and ends.
  ASSERT_TRUE(HelperJobsFixture::waitFor([&] { return first.finished(); }));
  // The clock has not moved yet, so this one query comes from the sleep that was cut short; the
  // second loop still has its whole interval ahead.
  EXPECT_EQ(t.asked(Op::physicalScanStatus), 1);
  EXPECT_EQ(t.f.model->physicalScanPollTasks().size(), 1u);
  for (int second_ = 1; second_ <= 3; ++second_) {
    t.advance(1s);
    ASSERT_TRUE(HelperJobsFixture::waitFor([&] { return t.asked(Op::physicalScanStatus) == 1 + second_; }));
    // waitFor returns as soon as the count fits, so events are served a little longer to let a
    // surplus query show up. The expected counts are 2, 3 and 4, the first of the four being the
    // replaced loop's.
    HelperJobsFixture::serve(20ms);
  }
  EXPECT_EQ(t.asked(Op::physicalScanStatus), 4) << "one query a second for the one live loop";
  EXPECT_FALSE(second.finished());
}

TEST(PhysicalScanPolling, AFailedQueryPutsTheJobOutOfReachUntilTheNextReplyForIt) {
  struct Case {
    const char* name;
    // Scripts the one failure on a new helper, before polling starts, so that the first query
    // already meets it.
    std::function<void(HelperJobScript&)> failure;
  };
  const std::vector<Case> cases = {
      {"no answer", [](HelperJobScript& h) { h.close(Op::physicalScanStatus); }},
      {"a reply about another job",
       [](HelperJobScript& h) { h.say(Op::physicalScanStatus, helperJson(scanStatus(kOlder, "running"))); }},
      {"a refusal: the helper does not know the job",
       [](HelperJobScript& h) {
         h.say(Op::physicalScanStatus, helperJson(hp::HelperPhysicalScanStatusResponse::refusedJobOperation(kJob)));
       }},
      {"a reply breaking the rules", [](HelperJobScript& h) {
         auto s = scanStatus(kJob, "running");
         s.phaseCompletedBytes = 1000;  // more than the phase's total
         h.say(Op::physicalScanStatus, helperJson(s));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HelperJobsFixture t;
    c.failure(t.helper);
    app::upsertPhysicalScan(*t.f.model, scanStatus(kJob, "running"));
    app::startPhysicalScanPolling(*t.f.model, q(kJob));
    t.advance(1s);
    // A failed query ends the loop instead of leading to another sleep, so the task finishes after
    // a single interval.
    ASSERT_TRUE(HelperJobsFixture::waitFor([&] { return t.f.model->physicalScanPollTasks().at(q(kJob)).finished(); }));
    EXPECT_TRUE(t.f.model->helperJobsOutOfReach().contains(q(kJob)));
    ASSERT_TRUE(t.f.model->globalError());
    EXPECT_TRUE(t.f.model->globalError()->startsWith(QString::fromUtf8("Fysieke scanstatus kon niet worden vernieuwd: ")));
    EXPECT_EQ(states(*t.f.model), std::vector<std::string>{kJob + ":running"}) << "the last reply stays";
    t.advance(3s);
    HelperJobsFixture::serve(20ms);
    EXPECT_EQ(t.asked(Op::physicalScanStatus), 1) << "no retry";
    // The state is the same as the one already listed. The arrival of a reply for the job is what
    // brings it back within reach, not a change of state.
    app::upsertPhysicalScan(*t.f.model, scanStatus(kJob, "running"));
    EXPECT_FALSE(t.f.model->helperJobsOutOfReach().contains(q(kJob)));
  }
}

TEST(UpsertPhysicalScan, PlacesRepliesAndRecordsADiskThatFellAwayOnceOnTheTransition) {
  HelperJobsFixture t;
  app::upsertPhysicalScan(*t.f.model, scanStatus(kOlder, "completed", 1));
  // A job that is not listed yet goes to the front, so kJob, added second, stands before kOlder.
  app::upsertPhysicalScan(*t.f.model, scanStatus(kJob, "running"));
  EXPECT_EQ(states(*t.f.model), (std::vector<std::string>{kJob + ":running", kOlder + ":completed"}));
  app::upsertPhysicalScan(*t.f.model, scanStatus(kOlder, "completed", 1));
  EXPECT_EQ(states(*t.f.model), (std::vector<std::string>{kJob + ":running", kOlder + ":completed"}))
      << "a listed job keeps its place";

  // The model still has this job as running, which makes the first failed reply a transition. The
  // error code is what marks the failure as a disk that fell away.
  auto disconnected = scanStatus(kJob, "failed");
  disconnected.errorCode = "source_disconnected";
  const QString disk = q(kScanDisk);
  app::upsertPhysicalScan(*t.f.model, disconnected);
  ASSERT_TRUE(t.f.model->sourceDrops().count(disk));
  EXPECT_EQ(t.f.model->sourceDrops().at(disk).size(), 1u);
  // The repeat comes a minute later, so it could not pass for the same moment. It still adds no
  // drop, because the job had already failed.
  t.advance(60s);
  app::upsertPhysicalScan(*t.f.model, disconnected);
  EXPECT_EQ(t.f.model->sourceDrops().at(disk).size(), 1u) << "a repeated failed reply is no new drop";

  // A disk the application ejected did not fall away.
  HelperJobsFixture ejected;
  ejected.f.model->setEjectedSourceIdentities({disk});
  // The job is listed first so that the failed reply is a transition here as well. The ejected
  // identity is then the only reason that no drop is recorded.
  app::upsertPhysicalScan(*ejected.f.model, scanStatus(kJob, "preparing"));
  app::upsertPhysicalScan(*ejected.f.model, disconnected);
  EXPECT_FALSE(ejected.f.model->sourceDrops().count(disk));
}

TEST(RefreshPhysicalScanJobs, TakesTheHelpersListFollowsWhatRunsAndOffersTheGroupsOfCompletedScans) {
  HelperJobsFixture t;
  const std::string running = helperId(3);
  // The list leaves groups out; the client fetches a completed scan with groups whole.
  t.helper.say(Op::listPhysicalScans, scanListJson({scanStatus(running, "running"), scanStatus(kJob, "completed", 2),
                                                    scanStatus(kOlder, "cancelled")}));
  // This reply is meant for the fetch of kJob's groups. The test does not advance the clock, so
  // the loop of the running scan is still in its first interval and does not ask for a status.
  t.helper.say(Op::physicalScanStatus, helperJson(scanStatus(kJob, "completed", 2)));
  const std::string extraction = helperId(10);
  t.helper.say(Op::listPhysicalExtractions, extractionListJson({extractionStatus(kJob, extraction, "completed", 2)}));

  // Without a verified connection nothing changes, not even an outdated list.
  app::upsertPhysicalScan(*t.f.model, scanStatus(helperId(9), "running"));
  t.complete(app::refreshPhysicalScanJobs(*t.f.model));
  EXPECT_EQ(states(*t.f.model), std::vector<std::string>{helperId(9) + ":running"});
  EXPECT_EQ(t.asked(Op::listPhysicalScans), 0);

  t.helperVerified();
  t.complete(app::refreshPhysicalScanJobs(*t.f.model));
  EXPECT_EQ(states(*t.f.model),
            (std::vector<std::string>{running + ":running", kJob + ":completed", kOlder + ":cancelled"}));
  // Only the running scan gets a loop; the completed and the cancelled one have nothing left to
  // follow.
  EXPECT_EQ(t.f.model->physicalScanPollTasks().size(), 1u);
  EXPECT_TRUE(t.f.model->physicalScanPollTasks().count(q(running)));
  ASSERT_EQ(t.f.model->physicalExtractions().size(), 1u);
  EXPECT_EQ(t.f.model->physicalExtractions().front().extractionId, extraction);
  EXPECT_EQ(t.asked(Op::listPhysicalExtractions), 1) << "only completed scans have extractions listed";

  // As after a restart: the completed scan shows its groups and one can be chosen.
  app::selectPhysicalRecoveryGroup(*t.f.model, q(kJob), 2);
  EXPECT_EQ(t.f.model->selectedPhysicalRecoveryGroups().at(q(kJob)), 2);
}

TEST(RefreshPhysicalScanJobs, AFailedListingAlertsAndKeepsWhatTheModelHas) {
  HelperJobsFixture t;
  t.helperVerified();
  app::upsertPhysicalScan(*t.f.model, scanStatus(kJob, "completed", 1));
  t.helper.close(Op::listPhysicalScans);
  t.complete(app::refreshPhysicalScanJobs(*t.f.model));
  ASSERT_TRUE(t.f.model->globalError());
  EXPECT_TRUE(t.f.model->globalError()->startsWith(QString::fromUtf8("Fysieke scanstatus kon niet worden gelezen: ")));
  EXPECT_EQ(states(*t.f.model), std::vector<std::string>{kJob + ":completed"});

  // A completed scan whose extractions cannot be listed: the alert, and the next scan's turn.
  t.f.model->setGlobalError(std::nullopt);
  // Neither scan has groups here, so what follows rests on their completed state alone: both have
  // their extractions asked for.
  t.helper.say(Op::listPhysicalScans, scanListJson({scanStatus(kJob, "completed"), scanStatus(kOlder, "completed")}));
  t.helper.close(Op::listPhysicalExtractions);
  t.complete(app::refreshPhysicalScanJobs(*t.f.model));
  ASSERT_TRUE(t.f.model->globalError());
  EXPECT_TRUE(
      t.f.model->globalError()->startsWith(QString::fromUtf8("Fysieke extractiestatus kon niet worden gelezen: ")));
  // One request for each of the two completed scans, so the failure of the first did not end the
  // round.
  EXPECT_EQ(t.asked(Op::listPhysicalExtractions), 2);
}

TEST(CancelAndResumePhysicalScan, MergeTheReplyResumeArmsTheWizardAndFollowsAgain) {
  HelperJobsFixture t;
  app::upsertPhysicalScan(*t.f.model, scanStatus(kJob, "running"));
  // The reply is an intermediate state, and the model has to show it as given instead of assuming
  // that the scan has already been cancelled.
  t.helper.say(Op::cancelPhysicalScan, helperJson(scanStatus(kJob, "cancelling")));
  t.complete(app::cancelPhysicalScan(*t.f.model, q(kJob)));
  EXPECT_EQ(states(*t.f.model), std::vector<std::string>{kJob + ":cancelling"});
  EXPECT_FALSE(t.f.model->notice());

  t.helper.say(Op::resumePhysicalScan, helperJson(scanStatus(kJob, "preparing")));
  t.complete(app::resumePhysicalScan(*t.f.model, q(kJob)));
  EXPECT_EQ(states(*t.f.model), std::vector<std::string>{kJob + ":preparing"});
  // A resumed scan is armed for the wizard, so that its completion can finish the search as in the
  // polling test above.
  EXPECT_EQ(t.f.model->simpleAutomaticPreviewScanID(), q(kJob));
  EXPECT_EQ(t.f.model->notice(), QString::fromUtf8("De scan is hervat vanaf het brongebonden checkpoint."));
  ASSERT_TRUE(t.f.model->physicalScanPollTasks().count(q(kJob)));
  EXPECT_FALSE(t.f.model->physicalScanPollTasks().at(q(kJob)).finished());

  struct Case {
    const char* name;
    // The model is a parameter because each failure runs on a fixture of its own, free of the
    // notice and the armed scan left by the successful calls above.
    std::function<app::Task<void>(app::AppModel&)> call;
    const char* alert;
  };
  const std::vector<Case> failures = {
      {"cancel", [](app::AppModel& m) { return app::cancelPhysicalScan(m, q(kJob)); }, "Annuleren is mislukt: "},
      {"resume", [](app::AppModel& m) { return app::resumePhysicalScan(m, q(kJob)); }, "Hervatten is mislukt: "},
  };
  for (const Case& c : failures) {
    SCOPED_TRACE(c.name);
    HelperJobsFixture other;
    app::upsertPhysicalScan(*other.f.model, scanStatus(kJob, "running"));
    // The helper refuses; its refusal is no state of the job.
    other.helper.say(Op::cancelPhysicalScan, helperJson(hp::HelperPhysicalScanStatusResponse::refusedJobOperation(kJob)));
    other.helper.say(Op::resumePhysicalScan, helperJson(hp::HelperPhysicalScanStatusResponse::refusedJobOperation(kJob)));
    other.complete(c.call(*other.f.model));
    ASSERT_TRUE(other.f.model->globalError());
    EXPECT_TRUE(other.f.model->globalError()->startsWith(QString::fromUtf8(c.alert)));
    EXPECT_EQ(states(*other.f.model), std::vector<std::string>{kJob + ":running"});
    // A refused resume must leave the wizard unarmed; otherwise it would wait for a scan that was
    // not taken up again.
    EXPECT_FALSE(other.f.model->simpleAutomaticPreviewScanID());
  }
}

}  // namespace physical_scans_cases
}  // namespace
}  // namespace app_test
