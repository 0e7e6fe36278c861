/*
 * Drives the choosing, starting, polling and listing of physical extractions against a scripted
 * helper and checks what the app model holds afterwards. A test scripts the helper's reply for an
 * operation before the task that asks for it runs, then reads the outcome from the model's rows,
 * notice, alert and poll tasks and from the requests the helper counted. The clock of the polling
 * loops moves only by t.advance, while waitFor and serve let replies arrive, so a poll has to be
 * made due first and waited for second. Each test builds its own fixture, the table tests one per
 * case, so nothing carries over.
 */
#include "app/work/jobs/physical_extractions.h"

#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "app/work/jobs/physical_scans.h"
#include "app/model/app_model.h"
#include "app/model/app_model_error.h"
#include "helper_job_replies.h"
#include "support/stall_probe.h"

namespace app_test {
namespace {
namespace physical_extractions_cases {

using Op = hp::Operation;
using namespace std::chrono_literals;

QString q(const std::string& text) { return QString::fromStdString(text); }

// Ids differ by number, so a status filed under the wrong job shows up as a wrong row instead of
// matching by chance.
const std::string kScan = helperId(1);
const std::string kOtherScan = helperId(2);
const std::string kExtraction = helperId(10);

// The group number is part of the text: a test comparing with this or with kExtracting2 must
// choose group 2.
const QString kChosen2 =
    QString::fromUtf8("Fysieke videogroep #2 is gekozen en kan nu uitsluitend-lezen worden geëxtraheerd.");
const QString kExtracting2 = QString::fromUtf8(
    "Groep #2 wordt nu opnieuw gevalideerd en exact uitgelezen. Dit bewijsbestand is nog geen afspeelbare BRAW.");
const QString kReady = QString::fromUtf8(
    "De exacte frame-extractie is klaar en gehasht. De volgende stap maakt hiervan een valide BRAW-container en "
    "preview.");

// Flattens the rows to "id:state" in the model's own order, so one comparison covers membership,
// order, duplicates and state.
std::vector<std::string> extractions(const app::AppModel& model) {
  std::vector<std::string> out;
  for (const auto& e : model.physicalExtractions()) out.push_back(e.extractionId + ":" + e.state);
  return out;
}

// A loop that was never registered counts as not ended, so waiting on this fails if polling did
// not start at all.
bool ended(const app::AppModel& model, const std::string& extraction) {
  const auto& loops = model.physicalExtractionPollTasks();
  const auto loop = loops.find(q(extraction));
  return loop != loops.end() && loop->second.finished();
}

TEST(SelectPhysicalRecoveryGroup, RemembersOnlyAGroupTheScanLists) {
  HelperJobsFixture t;
  app::upsertPhysicalScan(*t.f.model, scanStatus(kScan, "completed", 3));
  app::upsertPhysicalScan(*t.f.model, scanStatus(kOtherScan, "completed", 3, true));  // as listed: no groups
  // The first scan lists three groups: 4 is one past the last and 0 one before the first. The
  // other scan is known but has no groups yet, and the last one is not in the model at all.
  for (const auto& [scan, group] : std::vector<std::pair<std::string, int>>{
           {kScan, 4}, {kScan, 0}, {kOtherScan, 1}, {helperId(3), 1}}) {
    app::selectPhysicalRecoveryGroup(*t.f.model, q(scan), group);
    EXPECT_TRUE(t.f.model->selectedPhysicalRecoveryGroups().empty()) << scan << " #" << group;
    EXPECT_FALSE(t.f.model->notice());
  }
  app::selectPhysicalRecoveryGroup(*t.f.model, q(kScan), 1);
  // One group is remembered per scan, so the second choice replaces the first instead of joining
  // it.
  app::selectPhysicalRecoveryGroup(*t.f.model, q(kScan), 2);
  EXPECT_EQ(t.f.model->selectedPhysicalRecoveryGroups(), (app::model_rows::TextToInt{{q(kScan), 2}}));
  EXPECT_EQ(t.f.model->notice(), kChosen2);
}

// Walks one extraction through the whole chain: choice, start request, first row, two polls, final
// notice. The order matters, since the start reads the group chosen before it and the polls follow
// the id in the start's reply.
TEST(StartSelectedPhysicalExtraction, ExtractsTheWholeChosenGroupAndFollowsItUntilTheEvidenceIsReady) {
  HelperJobsFixture t;
  t.helperVerified();
  app::upsertPhysicalScan(*t.f.model, scanStatus(kScan, "completed", 3));
  app::selectPhysicalRecoveryGroup(*t.f.model, q(kScan), 2);
  EXPECT_EQ(t.f.model->notice(), kChosen2);
  t.helper.say(Op::startPhysicalExtraction, helperJson(extractionStatus(kScan, kExtraction, "preparing", 2)));
  // Taken in turn, one per poll: the first poll finds the job running, the second finds it
  // completed and ends the loop.
  t.helper.say(Op::physicalExtractionStatus,
               {ScriptedReply{helperJson(extractionStatus(kScan, kExtraction, "running", 2))},
                ScriptedReply{helperJson(extractionStatus(kScan, kExtraction, "completed", 2))}});
  // Planted so that the check after the start can show that a new start clears an older alert.
  t.f.model->setGlobalError(QString("an earlier alert"));

  const app::TaskHandle start =
      app::start(t.f.model.get(), t.f.scheduler, app::startSelectedPhysicalExtraction(*t.f.model, q(kScan)));
  // Read directly after app::start, before any event is served: the marker is set and the old
  // alert cleared before the task first waits. That is what lets a second start see that one is
  // under way.
  EXPECT_EQ(t.f.model->startingPhysicalExtractionScanJobId(), q(kScan));
  EXPECT_FALSE(t.f.model->globalError());
  // One start at a time in the whole model, for any scan.
  t.complete(app::startSelectedPhysicalExtraction(*t.f.model, q(kOtherScan)));
  ASSERT_TRUE(HelperJobsFixture::waitFor([&] { return start.finished(); }));
  EXPECT_FALSE(t.f.model->startingPhysicalExtractionScanJobId());

  const auto sent = t.requests<hp::HelperPhysicalExtractionStartRequest>(Op::startPhysicalExtraction);
  // Two starts were tried but one request went out: the one for the other scan ended without
  // asking the helper.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], hp::HelperPhysicalExtractionStartRequest::make(kScan, 2, std::nullopt, std::nullopt, false, true, true));
  ASSERT_TRUE(sent[0].sameSessionOnly.has_value()) << "sent as false, not left out";
  // The raw body is searched because a decoded request cannot tell a field that was left out from
  // one sent as null.
  EXPECT_EQ(t.f.helper->requests().back().body.find("previewSamples"), std::string::npos);
  EXPECT_EQ(extractions(*t.f.model), std::vector<std::string>{kExtraction + ":preparing"});
  EXPECT_EQ(t.f.model->notice(), kExtracting2);

  // The loop waits a second before its first query, so this advance makes exactly the "running"
  // reply due. The next one brings "completed".
  t.advance(1s);
  ASSERT_TRUE(HelperJobsFixture::waitFor([&] { return t.f.model->physicalExtractions().front().state == "running"; }));
  EXPECT_EQ(t.f.model->notice(), kExtracting2);
  t.advance(1s);
  ASSERT_TRUE(HelperJobsFixture::waitFor([&] { return ended(*t.f.model, kExtraction); }));
  EXPECT_EQ(extractions(*t.f.model), std::vector<std::string>{kExtraction + ":completed"});
  EXPECT_TRUE(t.f.model->physicalExtractions().front().artifactReady);
  EXPECT_EQ(t.f.model->notice(), kReady);
  EXPECT_FALSE(t.f.model->globalError());
}

// Whatever stops a start, it must leave an alert and nothing else: no row, no poll loop, and no
// marker that would block the next start.
TEST(StartSelectedPhysicalExtraction, RefusesWithoutAGroupOrAReadyHelperAndAlertsOnAFailedStart) {
  const QString unavailable =
      app::AppModelError{app::AppModelError::Case::physicalDeviceHelperUnavailable, {}}.errorDescription();
  struct Case {
    const char* name;
    bool chosen;
    std::function<void(hp::HelperStatusResponse&)> helper;  // none: no helper state
    std::optional<std::string> reply;                        // none: the connection is dropped
    QString alert;
    int requests;
  };
  auto other = extractionStatus(kScan, kExtraction, "preparing", 3);  // another group than asked
  // The first four cases stop before anything is sent, the last two after one request. The swapped
  // operations still form the same set, so that case is refused only if their order is compared as
  // well.
  const std::vector<Case> cases = {
      {"no group chosen", false, [](auto&) {}, std::nullopt, QString::fromUtf8("Kies eerst één gevonden videogroep."), 0},
      {"no helper state", true, nullptr, std::nullopt, unavailable, 0},
      {"operations in another order", true,
       [](auto& s) { std::swap(s.supportedOperations[0], s.supportedOperations[1]); }, std::nullopt, unavailable, 0},
      {"a helper not running as root", true, [](auto& s) { s.effectiveUserId = 501; }, std::nullopt, unavailable, 0},
      {"no answer", true, [](auto&) {}, std::nullopt, QString("De fysieke extractie kon niet starten: "), 1},
      {"a reply about another group", true, [](auto&) {}, helperJson(other),
       QString("De fysieke extractie kon niet starten: "), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HelperJobsFixture t;
    if (c.helper) {
      // Starts from a status that is accepted and lets the case spoil one thing, so a refusal can
      // be put down to that change alone.
      hp::HelperStatusResponse status = acceptedStatus(testIdentity());
      c.helper(status);
      t.f.model->setPrivilegedHelperState(
          app::PrivilegedHelperState{app::PrivilegedHelperRegistrationStatus::enabled, true, true, status, false});
    }
    app::upsertPhysicalScan(*t.f.model, scanStatus(kScan, "completed", 3));
    if (c.chosen) app::selectPhysicalRecoveryGroup(*t.f.model, q(kScan), 2);
    if (c.reply) t.helper.say(Op::startPhysicalExtraction, *c.reply);
    t.complete(app::startSelectedPhysicalExtraction(*t.f.model, q(kScan)));
    ASSERT_TRUE(t.f.model->globalError());
    // Only the start of the alert is compared, because the start failures add their own detail
    // after the colon.
    EXPECT_TRUE(t.f.model->globalError()->startsWith(c.alert)) << t.f.model->globalError()->toStdString();
    EXPECT_EQ(t.asked(Op::startPhysicalExtraction), c.requests);
    EXPECT_TRUE(t.f.model->physicalExtractions().empty());
    EXPECT_TRUE(t.f.model->physicalExtractionPollTasks().empty());
    EXPECT_FALSE(t.f.model->startingPhysicalExtractionScanJobId());
  }
}

TEST(PhysicalExtractionPolling, EndsOnCompletedFailedAndCancelledAndOnAFailedQuery) {
  struct Case {
    const char* state;  // none: the query fails
    std::optional<QString> notice;
    bool alert, outOfReach;
  };
  const std::vector<Case> cases = {
      {"completed", kReady, false, false},
      {"failed", std::nullopt, false, false},
      // Left to run it would ask once a second for ever.
      {"cancelled", std::nullopt, false, false},
      {nullptr, std::nullopt, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state ? c.state : "a failed query");
    HelperJobsFixture t;
    if (c.state)
      t.helper.say(Op::physicalExtractionStatus, helperJson(extractionStatus(kScan, kExtraction, c.state)));
    else
      t.helper.close(Op::physicalExtractionStatus);
    app::upsertPhysicalExtraction(*t.f.model, extractionStatus(kScan, kExtraction, "running"));
    // Marked out of reach beforehand, so the cases show both directions: an answered query takes
    // the mark away, whatever state it reports, and after a failed one it is there.
    t.f.model->edit<app::AppModel::Property::helperJobsOutOfReach>([](auto& ids) { ids.insert(q(kExtraction)); });
    app::startPhysicalExtractionPolling(*t.f.model, q(kScan), q(kExtraction));
    t.advance(1s);
    ASSERT_TRUE(HelperJobsFixture::waitFor([&] { return ended(*t.f.model, kExtraction); }));
    // Five more poll intervals pass, and the serving below gives a stray query time to arrive. A
    // loop still alive would push the count above one.
    t.advance(5s);
    HelperJobsFixture::serve(20ms);
    EXPECT_EQ(t.asked(Op::physicalExtractionStatus), 1);
    EXPECT_EQ(t.f.model->notice(), c.notice);
    EXPECT_EQ(t.f.model->globalError().has_value(), c.alert);
    if (c.alert) {
      EXPECT_TRUE(t.f.model->globalError()->startsWith(
          QString::fromUtf8("Fysieke extractiestatus kon niet worden vernieuwd: ")));
    }
    EXPECT_EQ(t.f.model->helperJobsOutOfReach().contains(q(kExtraction)), c.outOfReach);
    // A failed query tells nothing about the job, so the row keeps the last state known,
    // "running".
    EXPECT_EQ(extractions(*t.f.model), std::vector<std::string>{kExtraction + ":" + (c.state ? c.state : "running")});
  }
}

TEST(RefreshPhysicalExtractions, ListingTwiceKeepsOneEntryEachInPlaceAndOneLoopEach) {
  HelperJobsFixture t;
  const std::string running = helperId(11), done = helperId(12), cancelled = helperId(13);
  const auto listing = extractionListJson({extractionStatus(kScan, cancelled, "cancelled"),
                                           extractionStatus(kScan, done, "completed"),
                                           extractionStatus(kScan, running, "running")});
  t.helper.say(Op::listPhysicalExtractions, listing);
  t.helper.say(Op::physicalExtractionStatus, helperJson(extractionStatus(kScan, running, "running")));
  // A row of another scan, there before the listing: refreshing kScan must neither drop nor move
  // it relative to the new rows, which go in front.
  app::upsertPhysicalExtraction(*t.f.model, extractionStatus(kOtherScan, helperId(20), "completed"));
  t.complete(app::refreshPhysicalExtractions(*t.f.model, q(kScan)));
  const std::vector<std::string> order = {running + ":running", done + ":completed", cancelled + ":cancelled",
                                          helperId(20) + ":completed"};
  EXPECT_EQ(extractions(*t.f.model), order) << "each new one at the front: the helper's order turned round";
  ASSERT_EQ(t.f.model->physicalExtractionPollTasks().size(), 1u) << "only what has not ended is followed";
  // Keeps the first loop's handle, since the second listing replaces it in the map and the test
  // must still see it finish.
  const app::TaskHandle first = t.f.model->physicalExtractionPollTasks().at(q(running));

  t.complete(app::refreshPhysicalExtractions(*t.f.model, q(kScan)));
  EXPECT_EQ(extractions(*t.f.model), order);
  ASSERT_EQ(t.f.model->physicalExtractionPollTasks().size(), 1u);
  EXPECT_FALSE(t.f.model->physicalExtractionPollTasks().at(q(running)) == first);
  ASSERT_TRUE(HelperJobsFixture::waitFor([&] { return first.finished(); })) << "the old loop is cancelled";

  // A listing that fails says nothing about what the helper still holds, so the rows stay and only
  // the alert is added.
  t.helper.close(Op::listPhysicalExtractions);
  t.complete(app::refreshPhysicalExtractions(*t.f.model, q(kScan)));
  ASSERT_TRUE(t.f.model->globalError());
  EXPECT_TRUE(t.f.model->globalError()->startsWith(QString::fromUtf8("Fysieke extractiestatus kon niet worden gelezen: ")));
  EXPECT_EQ(extractions(*t.f.model), order);
}

TEST(RefreshPhysicalExtractions, DropsWhatTheHelperDiscardedOnceAListingHoldsAllOfTheScan) {
  HelperJobsFixture t;
  const std::string kept = helperId(11), discarded = helperId(12), runningDiscarded = helperId(13),
                    mergedMeanwhile = helperId(14), otherScans = helperId(15);
  app::upsertPhysicalExtraction(*t.f.model, extractionStatus(kOtherScan, otherScans, "completed"));
  app::upsertPhysicalExtraction(*t.f.model, extractionStatus(kScan, discarded, "completed"));
  app::upsertPhysicalExtraction(*t.f.model, extractionStatus(kScan, kept, "completed"));
  app::upsertPhysicalExtraction(*t.f.model, extractionStatus(kScan, runningDiscarded, "running"));
  // A discarded extraction still followed: its loop ends without a query and without an alert.
  t.helper.close(Op::physicalExtractionStatus);
  app::startPhysicalExtractionPolling(*t.f.model, q(kScan), q(runningDiscarded));
  t.f.model->edit<app::AppModel::Property::helperJobsOutOfReach>([&](auto& ids) { ids.insert(q(runningDiscarded)); });

  // The listing answers late; an extraction started meanwhile is merged before it lands.
  t.helper.sayAfter(Op::listPhysicalExtractions, extractionListJson({extractionStatus(kScan, kept, "completed")}), 300ms);
  // Started but not waited for, so the row added next falls between the request and its late
  // answer. That row is missing from the listing too, yet must survive because it is newer than
  // the question.
  const app::TaskHandle listing =
      app::start(t.f.model.get(), t.f.scheduler, app::refreshPhysicalExtractions(*t.f.model, q(kScan)));
  app::upsertPhysicalExtraction(*t.f.model, extractionStatus(kScan, mergedMeanwhile, "preparing"));
  ASSERT_TRUE(HelperJobsFixture::waitFor([&] { return listing.finished(); }));

  // New rows go to the front, giving merged, running, kept, discarded, other scan. Taking out the
  // two the listing no longer names leaves these three in the same order.
  EXPECT_EQ(extractions(*t.f.model), (std::vector<std::string>{mergedMeanwhile + ":preparing", kept + ":completed",
                                                               otherScans + ":completed"}));
  EXPECT_FALSE(t.f.model->physicalExtractionPollTasks().count(q(runningDiscarded)));
  EXPECT_FALSE(t.f.model->helperJobsOutOfReach().contains(q(runningDiscarded)));
  // Time had not moved since the loop was started, so it had no query due yet. Two seconds would
  // bring some if it were still alive.
  t.advance(2s);
  HelperJobsFixture::serve(50ms);
  EXPECT_EQ(t.asked(Op::physicalExtractionStatus), 0);
  EXPECT_FALSE(t.f.model->globalError());

  // A full listing may have been cut anywhere: it drops nothing.
  std::vector<hp::HelperPhysicalExtractionStatusResponse> full;
  // Ids 100 to 163 make 64 entries, none of them a row already present. Were this listing taken as
  // complete, the two older rows of kScan would go and 65 would remain instead of 67.
  for (int n = 100; n < 164; ++n) full.push_back(extractionStatus(kScan, helperId(n), "completed"));
  t.helper.say(Op::listPhysicalExtractions, extractionListJson(full));
  t.complete(app::refreshPhysicalExtractions(*t.f.model, q(kScan)));
  EXPECT_EQ(t.f.model->physicalExtractions().size(), 64u + 3u);
}

TEST(RefreshPhysicalExtractions, ListingsTakeTurnsAtTheHelper) {
  HelperJobsFixture t;
  t.helperVerified();
  // Counts the listings the helper serves at once.
  auto open = std::make_shared<std::atomic<int>>(0);
  // Shared ownership, because both answers below hold copies of the lambda and must count in the
  // same place.
  auto most = std::make_shared<std::atomic<int>>(0);
  auto listing = [open, most](const std::string& body) {
    const int now = ++*open;
    // Raises the maximum to `now`. A failed exchange reloads `seen`, so the loop also ends when
    // another thread has meanwhile stored a value at least as high.
    for (int seen = *most; now > seen && !most->compare_exchange_weak(seen, now);) {
    }
    // Holds the listing open long enough for a second one to overlap it and be counted, if the
    // model let it through.
    std::this_thread::sleep_for(100ms);
    --*open;
    return ScriptedReply{body};
  };
  t.helper.answer(Op::listPhysicalExtractions, [listing](const hp::RequestFrame& frame) {
    const auto asked = hp::HelperJSON::decode<hp::HelperPhysicalScanJobRequest>(frame.body).value();
    return listing(extractionListJson({extractionStatus(asked.jobId, helperId(50), "completed")}));
  });
  t.helper.answer(Op::listPhysicalScans, [listing](const hp::RequestFrame&) {
    return listing(scanListJson({scanStatus(kScan, "completed"), scanStatus(kOtherScan, "completed")}));
  });
  std::vector<app::TaskHandle> calls;
  calls.push_back(app::start(t.f.model.get(), t.f.scheduler, app::refreshPhysicalScanJobs(*t.f.model)));
  for (const std::string& scan : {kScan, kOtherScan, kScan})
    calls.push_back(app::start(t.f.model.get(), t.f.scheduler, app::refreshPhysicalExtractions(*t.f.model, q(scan))));
  // The waiting listings look again every few hundredths of a second.
  ASSERT_TRUE(HelperJobsFixture::waitFor([&] {
    t.advance(20ms);
    return std::all_of(calls.begin(), calls.end(), [](const app::TaskHandle& c) { return c.finished(); });
  }));
  // Four calls give six requests: one scan listing, three extraction listings asked for directly,
  // and two more that match the two completed scans in the scan listing.
  EXPECT_EQ(t.asked(Op::listPhysicalScans) + t.asked(Op::listPhysicalExtractions), 6);
  EXPECT_EQ(most->load(), 1);
}

// Forty jobs polled together against a helper that takes two seconds per reply: the waiting must
// not happen on the thread that serves the interface.
TEST(HelperJobPolling, TwentyScansAndTwentyExtractionsAnsweringSlowlyKeepTheGuiThreadServing) {
  HelperJobsFixture t;
  t.helper.answer(Op::physicalScanStatus, [](const hp::RequestFrame& frame) {
    const auto asked = hp::HelperJSON::decode<hp::HelperPhysicalScanJobRequest>(frame.body).value();
    auto reply = scanStatus(asked.jobId, "running");
    // A value the seeded row is not expected to have, so finding it in the model proves the reply
    // was merged. The phase "reading" does the same for extractions.
    reply.phaseCompletedBytes = 50;
    return ScriptedReply{helperJson(reply), 2s};
  });
  t.helper.answer(Op::physicalExtractionStatus, [](const hp::RequestFrame& frame) {
    const auto asked = hp::HelperJSON::decode<hp::HelperPhysicalExtractionJobRequest>(frame.body).value();
    auto reply = extractionStatus(asked.scanJobId, asked.extractionId, "running");
    reply.phase = "reading";
    return ScriptedReply{helperJson(reply), 2s};
  });
  // Set up before the loops start, so the gaps it measures include starting them and merging their
  // replies.
  StallProbe probe;
  for (int n = 1; n <= 20; ++n) {
    app::upsertPhysicalScan(*t.f.model, scanStatus(helperId(n), "running"));
    app::startPhysicalScanPolling(*t.f.model, q(helperId(n)));
    // Extractions use ids 101 to 120 and scans 1 to 20, so the two kinds cannot be mistaken for
    // each other in the set of jobs out of reach.
    app::upsertPhysicalExtraction(*t.f.model, extractionStatus(kScan, helperId(100 + n), "running"));
    app::startPhysicalExtractionPolling(*t.f.model, q(kScan), q(helperId(100 + n)));
  }
  // Makes all forty first queries due at once. The clock is not advanced again, so no second query
  // can fall due and the counts below stay at 20 each.
  t.advance(1s);
  const auto allAnswered = [&] {
    for (const auto& scan : t.f.model->physicalScanJobs())
      if (scan.phaseCompletedBytes != 50) return false;
    for (const auto& extraction : t.f.model->physicalExtractions())
      if (extraction.phase != "reading") return false;
    return true;
  };
  ASSERT_TRUE(HelperJobsFixture::waitFor(allAnswered));
  EXPECT_LT(probe.longestGap(), testStallLimit);
  EXPECT_EQ(t.asked(Op::physicalScanStatus), 20) << "one query per job, the next only a second after its reply";
  EXPECT_EQ(t.asked(Op::physicalExtractionStatus), 20);
  EXPECT_TRUE(t.f.model->helperJobsOutOfReach().empty());
  EXPECT_FALSE(t.f.model->globalError());
}

}  // namespace physical_extractions_cases
}  // namespace
}  // namespace app_test
