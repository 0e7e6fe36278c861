/*
 * Exercises the preview queue against a real model with a scripted render and a manual clock. Each
 * test builds a QueueFixture, queues or cancels groups through the public functions, and then
 * pumps events and moves the clock until the worker has reached the wanted state. The fixture
 * records what the queue asked of its parts (renders, refreshes, frame checks) and counts session
 * saves, and the tests compare those records with the model's statuses, queue and budget. The
 * probe, findings and picture store tests use the same fixture without starting a render.
 */
#include "app/work/preview_queue/preview_queue.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QColor>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/work/jobs/physical_scans.h"
#include "app/work/jobs/tests/helper_job_replies.h"
#include "app/work/jobs/storage_preflight.h"
#include "app/work/previews/preview_statuses.h"
#include "app/work/wizard/wizard.h"

namespace app_test {
namespace {
namespace preview_queue_cases {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Phase = app::SimplePreviewStatus::Phase;
using Property = app::AppModel::Property;

const std::string kScan = helperId(1);
const QString kCancelled = QString::fromUtf8("Voorbeeld geannuleerd.");
const QString kStopping = QString::fromUtf8("Achtergrondopdracht stoppen…");
const QString kSkipped = QString::fromUtf8(
    "Automatisch voorbeeld overgeslagen om opslag te begrenzen. Je kunt het later zelf starten.");
constexpr uint64_t MiB = 1024 * 1024;

// Small pictures that differ in their red value, 30 × i. Keep the count at 9 or less: the ninth
// has red 240, and a tenth would ask for 270, beyond the 255 QColor accepts.
std::vector<QImage> pictures(int count) {
  std::vector<QImage> out;
  for (int i = 0; i < count; ++i) {
    QImage picture(16, 9, QImage::Format_RGB32);
    picture.fill(QColor(30 * i, 60, 90));
    out.push_back(picture);
  }
  return out;
}

// A chosen disk with a completed scan of `groups` groups (the frame counts given, else 2), a
// workspace whose storage checks pass, and a scripted render in place of the real one: it walks
// the render's phases one second apart on the manual clock, stores two pictures and ends
// available; a cancelled render ends cancelled, one whose generation moved on changes nothing.
struct QueueFixture {
  // The disk and the scan have to be in the model before a test queues anything, and the parts
  // have to be installed before the first request, or the queue would reach for the real render.
  explicit QueueFixture(int groups = 4, std::map<int, int64_t> frames = {}) {
    t.helperVerified();
    t.diskReady();
    auto scan = scanStatus(kScan, "completed", groups);
    for (auto& group : *scan.groups)
      if (frames.count(static_cast<int>(group.groupId))) group.frameCount = frames.at(static_cast<int>(group.groupId));
    app::upsertPhysicalScan(model(), scan);
    model().setWorkspaceURL(QUrl::fromLocalFile(QString::fromStdString((t.f.scratch.path() / "workspace").string())));
    app::StorageCheckParts storage;
    // Answers every storage check with success at once, so no test depends on the free space or
    // the file system of the machine it runs on.
    storage.validator = [](app::AppModel&, fs::path, QString, bool) -> app::Task<app::StorageResult<void>> {
      co_return app::StorageResult<void>{};
    };
    app::installStorageCheckParts(model(), std::move(storage));

    app::SimplePreviewQueueParts parts;
    parts.render = [this](app::AppModel& target, int group, bool automatic) {
      return scriptedRender(this, target, group, automatic);
    };
    parts.prepareMovie = [this](app::AppModel&, int group) -> app::Task<void> {
      calls.push_back("movie " + std::to_string(group));
      co_return;
    };
    parts.loadCachedPreview = [this](app::AppModel&, int group) -> app::Task<void> {
      calls.push_back("cache " + std::to_string(group));
      co_return;
    };
    parts.frameCheck = [this](app::EngineClient&, const fs::path& clip,
                              const app::CancellationToken&) -> app::EngineResult<app::SdkHelperFrameResult> {
      // Counted before the failure is decided, so failed runs show up in the count too; the probe
      // test relies on that.
      ++frameChecks;
      if (engineFails) return app::EngineFailure(app::EngineClientError::commandFailed(1, "no frame"));
      app::SdkHelperFrameResult result;
      result.clip = clip.string();
      return result;
    };
    app::installSimplePreviewQueueParts(model(), std::move(parts));
    // Each change of the pending session writes counts as one save, which is how the cancel test
    // can tell one combined save from several.
    QObject::connect(&model(), &app::AppModel::changed, &model(), [this](app::AppModelProperty row) {
      if (row == Property::simplePendingSessionWrites) ++saves;
    });
  }
  // The installed parts capture `this`, so outstanding worker jobs are given time to settle before
  // the records they write to are destroyed.
  ~QueueFixture() { HelperJobsFixture::waitFor([] { return app::task_detail::workSettled(); }); }

  // A static coroutine that takes the fixture as a parameter, so the pointer lives in the
  // coroutine's own frame and does not depend on the closure that started it.
  static app::Task<void> scriptedRender(QueueFixture* self, app::AppModel& model, int group, bool automatic) {
    self->renders.push_back({group, automatic});
    const app::CancellationToken token = co_await app::current_token();
    // Remembered before the first wait. A different value after a sleep means the queue was reset
    // in the meantime and this render may no longer touch the model.
    const int generation = model.simplePreviewGeneration();
    ++self->rendering;
    self->mostAtOnce = std::max(self->mostAtOnce, self->rendering);
    model.setSimplePreviewingGroupId(group);
    bool ended = false;
    // Four phases of one second each, so an undisturbed render takes four seconds of manual time
    // and a test can step in during any of them.
    for (const Phase phase : {Phase::catalog, Phase::verifying, Phase::reading, Phase::decoding}) {
      app::simpleSetPreviewStatus(model, group, phase, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                  std::nullopt);
      const bool slept = co_await app::sleep_for(1s);
      // Asked before the cancellation test: a render that is both outdated and cancelled must
      // leave without writing a status, because the group may already belong to a newer worker.
      if (model.simplePreviewGeneration() != generation) {
        ended = true;  // no longer current: the reset owns the statuses now
        break;
      }
      if (!slept || token.cancelled()) {
        // Both the status and the current group are settled here, since draining waits for the
        // current group to be cleared.
        app::simpleSetPreviewStatus(model, group, Phase::cancelled, 0, std::nullopt, kCancelled, std::nullopt,
                                    std::nullopt);
        model.setSimplePreviewingGroupId(std::nullopt);
        ended = true;
        break;
      }
    }
    if (!ended) {
      // Pictures go in before the status becomes available, so whoever reacts to that status finds
      // them already stored.
      app::simpleStorePreviews(model, pictures(2), group);
      app::simpleSetPreviewStatus(model, group, Phase::available, 2, std::nullopt, std::nullopt, std::nullopt,
                                  std::nullopt);
      model.setSimplePreviewingGroupId(std::nullopt);
    }
    // Reached on each way out of the loop, as the loop leaves by break and not by return;
    // otherwise the count of simultaneous renders would drift upwards.
    --self->rendering;
  }

  app::AppModel& model() { return *t.f.model; }
  const app::SimplePreviewStatus& status(int group) { return model().simplePreviewStatuses().at(group); }
  // The error line of a group, or nothing when it has none, so tests can tell a missing line from
  // an empty one.
  std::optional<QString> line(int group) {
    const auto found = model().simplePreviewErrors().find(group);
    return found == model().simplePreviewErrors().end() ? std::nullopt : std::optional<QString>(found->second);
  }
  // Serves events and moves the clock to each wake until `done` holds.
  void until(const std::function<bool()>& done) {
    // Real time, unlike the scheduler's manual clock: it limits how long a stuck test can hang,
    // while manual time may jump by hours within it.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 60'000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      // Asked again before the clock moves, so that time does not run past a state the events have
      // just produced.
      if (done()) break;
      // Jumps straight to the next sleeper's wake time; with nobody asleep the loop only serves
      // events, which lets results from worker threads arrive.
      if (const auto wake = t.f.scheduler.nextWake()) t.f.scheduler.advanceTo(*wake);
    }
    // A fatal assertion leaves only this helper, which must therefore return void; the calling
    // test carries on with its next line.
    ASSERT_TRUE(done()) << "the queue did not get there within 60 s";
  }
  // Until the worker has ended.
  void drain() {
    // Both conditions are needed: the worker's handle can be gone while a group is still marked as
    // being made, for instance right after a generation change.
    until([this] { return model().simplePreviewTask().empty() && !model().simplePreviewingGroupId(); });
  }
  // Until `group` is being made.
  void rendering_(int group) {
    until([this, group] { return model().simplePreviewingGroupId() == group; });
  }
  std::vector<int> rendered() const {
    std::vector<int> out;
    for (const auto& [group, automatic] : renders) out.push_back(group);
    return out;
  }
  // Replaces the whole list of extractions by one completed extraction of `group`, whose output
  // bytes the queue uses when it settles an automatic preview's charge.
  void withExtraction(int group, uint64_t outputBytes) {
    auto extraction = extractionStatus(kScan, processHelperId(7), "completed", group);
    extraction.previewSamples = 9;
    extraction.outputBytes = outputBytes;
    extraction.artifactReady = true;
    model().setPhysicalExtractions({extraction});
  }
  // Works on a copy of the scan and puts it back through the upsert, so the model sees an ordinary
  // update. The group is then marked automatic, which makes the queue charge it to the budget.
  void automaticGroup(int group, uint64_t validatedBytes) {
    auto scan = *app::simpleScanJob(model());
    for (auto& g : *scan.groups)
      if (g.groupId == group) g.totalValidatedFrameBytes = validatedBytes;
    app::upsertPhysicalScan(model(), scan);
    model().edit<Property::simpleAutomaticPreviewIDs>([group](auto& ids) { ids.insert(group); });
  }

  // Declared first, so it is constructed before the records below and destroyed after them.
  HelperJobsFixture t;
  std::vector<std::pair<int, bool>> renders;
  std::vector<std::string> calls;
  int rendering = 0;
  int mostAtOnce = 0;
  int saves = 0;
  int frameChecks = 0;
  bool engineFails = false;
};

// Puts group 2 in a failed state with an error line, applies one obstacle and queues it. Since a
// request that is accepted would clear the line and start a worker, unchanged statuses, queue,
// line and handle together prove the refusal left no trace.
TEST(SimpleQueuePreview, RefusesSilentlyWhatCannotBeServedNow) {
  struct Case {
    const char* name;
    std::function<void(QueueFixture&)> before;
  };
  const std::vector<Case> cases = {
      {"a restore runs", [](QueueFixture& q) { q.model().setSimpleRestoring(true); }},
      {"a session loads", [](QueueFixture& q) { q.model().setSimpleSessionLoading(true); }},
      {"no scan", [](QueueFixture& q) { q.model().setPhysicalScanJobs({}); }},
      {"the scan runs", [](QueueFixture& q) { app::upsertPhysicalScan(q.model(), scanStatus(kScan, "running")); }},
      {"the group is being made", [](QueueFixture& q) { q.model().setSimplePreviewingGroupId(2); }},
      {"the group waits", [](QueueFixture& q) { q.model().setSimplePreviewQueue({3, 2}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QueueFixture q;
    app::simpleSetPreviewStatus(q.model(), 2, Phase::failed, 1, std::nullopt, QString("Mislukt."), std::nullopt,
                                std::nullopt);
    c.before(q);
    // Copied after the obstacle is in place, because some obstacles change the queue themselves.
    const auto statuses = q.model().simplePreviewStatuses();
    const auto queue = q.model().simplePreviewQueue();
    app::simpleQueuePreview(q.model(), 2);
    EXPECT_EQ(q.model().simplePreviewStatuses(), statuses);
    EXPECT_EQ(q.model().simplePreviewQueue(), queue);
    EXPECT_EQ(q.line(2), QString("Mislukt."));
    EXPECT_TRUE(q.model().simplePreviewTask().empty());
    EXPECT_TRUE(q.renders.empty());
  }
}

// The expected number is the group's frame count, at most 9: 4 frames give 4, 30 give 9, and a
// group missing from the scan gets 9 as well.
TEST(SimpleQueuePreview, GivesAFreshQueuedStatusExpectingAtMostNineSamples) {
  struct Case {
    int group;
    int expected;
  };
  // Group 1 has 4 frames, group 2 has 30; group 99 is not listed. Each waits behind group 3.
  for (const Case c : {Case{1, 4}, Case{2, 9}, Case{99, 9}}) {
    SCOPED_TRACE(c.group);
    QueueFixture q(3, {{1, 4}, {2, 30}});
    // Group 3 occupies the worker, so the group under test stays in the queue long enough for its
    // fresh status to be examined.
    app::simpleQueuePreview(q.model(), 3);
    // Fills in every field the new request has to reset: sample count, detail, technical detail
    // and cache key.
    app::simpleSetPreviewStatus(q.model(), c.group, Phase::failed, 3, std::nullopt, QString("Mislukt."),
                                QString("tech"), QString(64, 'a'));
    q.t.f.scheduler.advance(500ms);  // less than a render step: group 3 is still being made
    // Taken after the clock has moved, so a start time left over from the earlier status would not
    // match.
    const auto now = q.t.f.scheduler.wallNow();
    app::simpleQueuePreview(q.model(), c.group);
    const app::SimplePreviewStatus& status = q.status(c.group);
    EXPECT_EQ(status.phase, Phase::queued);
    EXPECT_EQ(status.sampleCount, 0);
    EXPECT_EQ(status.expectedSampleCount, c.expected);
    EXPECT_FALSE(status.detail);
    EXPECT_FALSE(status.technicalDetail);
    EXPECT_FALSE(status.cacheKey);
    EXPECT_FALSE(status.firstImageAt);
    EXPECT_EQ(status.startedAt, now);
    EXPECT_FALSE(q.line(c.group));
    EXPECT_EQ(q.model().simplePreviewQueue(), std::vector<int>{c.group});
    EXPECT_TRUE(app::simplePreviewQueued(q.model(), c.group));
    EXPECT_FALSE(app::simplePreviewQueued(q.model(), 3)) << "being made, no longer waiting";
    q.drain();
    EXPECT_EQ(q.rendered(), (std::vector<int>{3, c.group}));
  }
}

// Queueing a group that is already available calls the movie and cache parts, in that order, and
// nothing else: no queue entry, no worker and no render.
TEST(SimpleQueuePreview, AnAvailablePreviewIsOnlyRefreshedNeverMadeAgain) {
  QueueFixture q;
  app::simpleSetPreviewStatus(q.model(), 2, Phase::available, 9, std::nullopt, std::nullopt, std::nullopt,
                              QString(64, 'b'));
  const app::SimplePreviewStatus before = q.status(2);
  app::simpleQueuePreview(q.model(), 2);
  // The refresh runs in the background, so the test waits for both calls before it looks at what
  // changed.
  q.until([&] { return q.calls.size() == 2; });
  EXPECT_EQ(q.calls, (std::vector<std::string>{"movie 2", "cache 2"}));
  EXPECT_EQ(q.status(2), before);
  EXPECT_TRUE(q.model().simplePreviewQueue().empty());
  EXPECT_TRUE(q.model().simplePreviewTask().empty());
  EXPECT_TRUE(q.renders.empty());
}

// Covers order, refusal of duplicates and the end of the worker. Queueing 3, 1, 4, 2 takes 3 at
// once and leaves 1, 4, 2 waiting, and the renders follow in that order with no two overlapping.
TEST(SimplePreviewWorker, MakesThePreviewsOneAtATimeInTheOrderAsked) {
  QueueFixture q;
  for (const int group : {3, 1, 4, 2}) app::simpleQueuePreview(q.model(), group);
  EXPECT_FALSE(q.model().simplePreviewTask().empty());
  // The first was taken at once; the others wait in order.
  EXPECT_EQ(q.model().simplePreviewQueue(), (std::vector<int>{1, 4, 2}));
  app::simpleQueuePreview(q.model(), 4);
  app::simpleQueuePreview(q.model(), 3);
  EXPECT_EQ(q.model().simplePreviewQueue(), (std::vector<int>{1, 4, 2})) << "waiting or being made: refused";
  q.drain();
  EXPECT_EQ(q.rendered(), (std::vector<int>{3, 1, 4, 2}));
  EXPECT_EQ(q.mostAtOnce, 1);
  for (const int group : {1, 2, 3, 4}) EXPECT_EQ(q.status(group).phase, Phase::available);
  EXPECT_TRUE(q.model().simplePreviewTask().empty());
  // A later request gets a worker of its own.
  app::simpleSetPreviewStatus(q.model(), 1, Phase::failed, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  // The failed status set just above is needed: an available group would only be refreshed and
  // would not start a worker.
  app::simpleQueuePreview(q.model(), 1);
  q.drain();
  EXPECT_EQ(q.rendered().back(), 1);
  EXPECT_EQ(q.status(1).phase, Phase::available);
}

// Sets up every kind of work a cancel has to reach: group 1 being made, 2 to 4 waiting, 3 and 5
// marked automatic, and an automatic task still running. The waiting groups end at once, while the
// one being made passes through a stopping state that its render has to finish.
TEST(SimpleCancelPreview, CancelsTheWaitingStopsTheOneBeingMadeAndSavesOnce) {
  QueueFixture q(5);
  for (const int group : {1, 2, 3, 4}) app::simpleQueuePreview(q.model(), group);
  q.rendering_(1);
  q.model().setSimpleAutomaticPreviewScanID(QString::fromStdString(kScan));
  q.model().setSimpleAutomaticPreviewIDs({3, 5});
  // Sleeps for an hour of manual time, so it is certainly still running when the cancel arrives.
  const app::TaskHandle automatic =
      app::start(&q.model(), q.t.f.scheduler, [](app::AppModel&) -> app::Task<void> {
        const bool slept = co_await app::sleep_for(1h);
        (void)slept;
      }(q.model()));
  q.model().setSimpleAutomaticPreviewTask(automatic);
  // Kept for comparison: the cancel must leave this same handle in place, as clearing it early
  // would let a second worker start beside the one that is stopping.
  const app::TaskHandle worker = q.model().simplePreviewTask();

  // Queueing saves as well, so only the difference across the cancel is counted.
  const int savesBefore = q.saves;
  app::simpleCancelPreview(q.model());
  EXPECT_EQ(q.saves - savesBefore, 1) << "one save for the whole cancel";
  // The one record saved holds every change of the cancel.
  const auto& pending = q.model().simplePendingSessionWrites();
  ASSERT_EQ(pending.size(), 1u);
  ASSERT_TRUE(pending.begin()->second.previewStatuses);
  EXPECT_EQ(*pending.begin()->second.previewStatuses, q.model().simplePreviewStatuses());
  for (const int group : {2, 3, 4}) {
    EXPECT_EQ(q.status(group).phase, Phase::cancelled) << group;
    EXPECT_EQ(q.status(group).detail, kCancelled);
    EXPECT_EQ(q.line(group), kCancelled);
  }
  // The group being made is not yet cancelled, only stopping, and has no error line; its final
  // status comes once the render notices the cancellation.
  EXPECT_EQ(q.status(1).phase, Phase::cancelling);
  EXPECT_EQ(q.status(1).detail, kStopping);
  EXPECT_FALSE(q.line(1));
  EXPECT_TRUE(q.model().simplePreviewQueue().empty());
  EXPECT_FALSE(app::simplePreviewQueued(q.model(), 2));
  EXPECT_TRUE(q.model().simpleAutomaticPreviewIDs().empty());
  EXPECT_FALSE(q.model().simpleAutomaticPreviewScanID());
  EXPECT_TRUE(q.model().simpleAutomaticPreviewTask().empty());
  EXPECT_FALSE(q.model().simplePreviewTask().empty()) << "the worker clears its own handle when it ends";
  EXPECT_EQ(q.model().simplePreviewTask(), worker);
  q.drain();
  EXPECT_TRUE(automatic.finished());
  EXPECT_EQ(q.status(1).phase, Phase::cancelled) << "the render ends the stop";
  EXPECT_EQ(q.rendered(), std::vector<int>{1});
}

// Raising the generation during group 1's render makes that worker stop without finishing, while
// group 2 remains queued and is rendered by a successor.
TEST(SimplePreviewWorker, ARaisedGenerationRetiresTheWorkerAndANewOneTakesTheQueue) {
  QueueFixture q;
  app::simpleQueuePreview(q.model(), 1);
  app::simpleQueuePreview(q.model(), 2);
  q.rendering_(1);
  // The old worker's handle is held here because the model's own handle moves on to the successor.
  const app::TaskHandle first = q.model().simplePreviewTask();
  q.model().setSimplePreviewGeneration(q.model().simplePreviewGeneration() + 1);
  q.until([&] { return first.finished(); });
  q.drain();
  EXPECT_EQ(q.rendered(), (std::vector<int>{1, 2}));
  // Compared only with available, because an outdated render writes no final status and leaves the
  // phase it had reached.
  EXPECT_NE(q.status(1).phase, Phase::available) << "the old render stops once its generation is gone";
  EXPECT_EQ(q.status(2).phase, Phase::available) << "taken by a new worker";
  EXPECT_TRUE(q.model().simplePreviewTask().empty());
}

// First checks the cost functions by themselves, then the budget around a whole render. A charge
// that does not fit skips the render; one that fits is corrected afterwards to what the extraction
// really kept on disk.
TEST(SimplePreviewWorker, ChargesAutomaticPreviewsAndSettlesOnTheRetainedExtraction) {
  // In MiB: 1024 and 500 validated both cost 272, so large groups share a ceiling, and a group
  // without validated bytes still costs 16.
  EXPECT_EQ(app::simpleAutomaticPreviewCost(1024 * MiB), 285'212'672u);
  EXPECT_EQ(app::simpleAutomaticPreviewCost(500 * MiB), 285'212'672u);
  EXPECT_EQ(app::simpleAutomaticPreviewCost(0), 16'777'216u);
  // 40 MiB retained settles at 56 MiB, again 16 more. The largest 64-bit value settles at the
  // original charge, so adding the 16 neither overflows nor raises the cost.
  EXPECT_EQ(app::simpleAutomaticPreviewSettledCost(40 * MiB, 285'212'672), 58'720'256u);
  EXPECT_EQ(app::simpleAutomaticPreviewSettledCost(UINT64_MAX, 285'212'672), 285'212'672u);

  struct Case {
    const char* name;
    bool automatic;
    uint64_t validated;
    uint64_t budget;
    std::optional<uint64_t> extractionBytes;
    uint64_t budgetAfter;
    bool rendered;
  };
  // The budgets in MiB: a charge of 272 does not fit into 100, which stays untouched; 1024 ends at
  // 968 with 40 retained, and at 752 when no extraction is found and the full charge stands.
  const std::vector<Case> cases = {
      {"over budget: skipped", true, 1024 * MiB, 100 * MiB, std::nullopt, 100 * MiB, false},
      {"charged, 40 MiB retained", true, 500 * MiB, 1024 * MiB, 40 * MiB, 1024 * MiB - 58'720'256, true},
      {"charged, nothing retained", true, 500 * MiB, 1024 * MiB, std::nullopt, 1024 * MiB - 285'212'672, true},
      {"asked for by the user: free", false, 1024 * MiB, 0, std::nullopt, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QueueFixture q;
    if (c.automatic) q.automaticGroup(2, c.validated);
    q.model().setSimpleAutomaticPreviewBytesRemaining(c.budget);
    // In place before the request, so the queue finds the extraction when it settles after the
    // render.
    if (c.extractionBytes) q.withExtraction(2, *c.extractionBytes);
    app::simpleQueuePreview(q.model(), 2);
    q.drain();
    EXPECT_EQ(q.model().simpleAutomaticPreviewBytesRemaining(), c.budgetAfter);
    EXPECT_TRUE(q.model().simpleAutomaticPreviewIDs().empty());
    if (c.rendered) {
      EXPECT_EQ(q.renders, (std::vector<std::pair<int, bool>>{{2, c.automatic}}));
    } else {
      EXPECT_TRUE(q.renders.empty());
      EXPECT_EQ(q.status(2).phase, Phase::cancelled);
      EXPECT_EQ(q.status(2).detail, kSkipped);
      EXPECT_EQ(q.line(2), kSkipped) << "the user can start it later";
    }
  }
  // An automatic preview of a group that is not listed costs nothing.
  QueueFixture q;
  // Group 99 is outside the scan, so there are no validated bytes to base a charge on; the 5 bytes
  // of budget would not cover even the smallest charge, yet the render runs.
  q.model().setSimpleAutomaticPreviewIDs({99});
  q.model().setSimpleAutomaticPreviewBytesRemaining(5);
  app::simpleQueuePreview(q.model(), 99);
  q.drain();
  EXPECT_EQ(q.renders, (std::vector<std::pair<int, bool>>{{99, true}}));
  EXPECT_EQ(q.model().simpleAutomaticPreviewBytesRemaining(), 5u);
}

// Follows the number of frame checks through a series of probes: 1 after the clip and its link, 2
// after a touch, still 2 after a missing file and a FIFO, and 4 after two failing runs on the same
// clip.
TEST(SimpleProbe, ProbesEachVersionOfAClipOnceAndCachesNoFailure) {
  QueueFixture q;
  const fs::path folder = q.t.f.scratch.path() / "clips";
  fs::create_directories(folder);
  const fs::path clip = folder / "A001.braw";
  std::ofstream(clip) << "clip bytes";
  fs::create_symlink(clip, folder / "link.braw");
  auto probe = [&](const fs::path& path) {
    return q.t.f.result(app::simpleProbe(q.model(), QUrl::fromLocalFile(QString::fromStdString(path.string()))));
  };

  // As `touch -d` sets it: whole seconds.
  auto touch = [](const fs::path& path, time_t seconds) {
    // Access and modification time are both set with zero nanoseconds, which is why the cache key
    // below ends its time in \".0\".
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  };
  touch(clip, 1'767'225'600);
  ASSERT_TRUE(probe(clip).ok());
  ASSERT_TRUE(probe(folder / "link.braw").ok());
  EXPECT_EQ(q.frameChecks, 1) << "the link leads to the same file version";
  struct stat status {};
  ASSERT_EQ(::stat(clip.c_str(), &status), 0);
  ASSERT_EQ(q.model().simpleProbeCache().size(), 1u);
  // The key joins the canonical path, the size (10 for \"clip bytes\"), the modification time and
  // the device with the inode. A change in any of them makes a new key; a link resolves to the
  // same one.
  EXPECT_EQ(q.model().simpleProbeCache().begin()->first.toStdString(),
            fs::canonical(clip).string() + "|10|1767225600.0|" + std::to_string(status.st_dev) + ":" +
                std::to_string(status.st_ino));

  touch(clip, 1'767'229'200);
  ASSERT_TRUE(probe(clip).ok());
  EXPECT_EQ(q.frameChecks, 2) << "a touched file is probed again";

  // Failures reach the caller and leave nothing cached.
  const size_t cached = q.model().simpleProbeCache().size();
  EXPECT_FALSE(probe(folder / "missing.braw").ok());
  // Opening a FIFO for reading can block until a writer appears, so the probe has to turn it down
  // from its file type alone.
  const fs::path fifo = folder / "pipe.braw";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(probe(fifo).ok()) << "a FIFO is examined, never opened";
  EXPECT_EQ(q.frameChecks, 2);
  q.engineFails = true;
  std::ofstream(folder / "B001.braw") << "other";
  EXPECT_FALSE(probe(folder / "B001.braw").ok());
  EXPECT_FALSE(probe(folder / "B001.braw").ok());
  EXPECT_EQ(q.frameChecks, 4) << "a failed run is not cached";
  EXPECT_EQ(q.model().simpleProbeCache().size(), cached);
}

// Each value is given content first, so the checks show that going back really clears it.
TEST(SimpleBackToFindings, LeavesTheResultsForTheFindings) {
  QueueFixture q;
  q.model().setSimpleResults({{2, app::SimpleRestoreResult{}}});
  q.model().setSimpleFileRestoreSummary(app::SimpleFileRestoreSummary{});
  q.model().setSimpleShowDiskPicker(true);
  app::simpleBackToFindings(q.model());
  EXPECT_TRUE(q.model().simpleResults().empty());
  EXPECT_FALSE(q.model().simpleFileRestoreSummary());
  EXPECT_FALSE(q.model().simpleShowDiskPicker());
}

// Fills the store, stores one more group and compares which groups remain. When a 17th arrives,
// the lowest id goes, but neither the inspected group nor the one just stored is chosen.
TEST(SimpleStorePreviews, KeepsSixteenGroupsAnnouncingEachRemoval) {
  struct Case {
    const char* name;
    std::vector<int> stored;  // before, one picture each
    std::optional<int> inspected;
    int storing;
    std::vector<int> kept;
    int announced;  // changes of the store for the last store
  };
  std::vector<int> oneTo16;
  for (int group = 1; group <= 16; ++group) oneTo16.push_back(group);
  // The groups 1 to 16 without `gone` and with `added`, sorted so that the list can be compared
  // with the ids read from the store: without({2}, {20}) gives 1, 3 to 16 and 20.
  auto without = [&](std::initializer_list<int> gone, std::initializer_list<int> added) {
    std::vector<int> out;
    for (const int group : oneTo16)
      if (std::find(gone.begin(), gone.end(), group) == gone.end()) out.push_back(group);
    out.insert(out.end(), added);
    std::sort(out.begin(), out.end());
    return out;
  };
  // Storing 0 pushes out 1, although 0 is the lowest id, because it has just been stored. Storing
  // 7 again replaces its pictures without a removal, hence one announcement and not two.
  const std::vector<Case> cases = {
      {"the inspected group stays", oneTo16, 1, 20, without({2}, {20}), 2},
      {"the lowest other id goes", oneTo16, std::nullopt, 0, without({1}, {0}), 2},
      {"a group kept already is replaced", oneTo16, std::nullopt, 7, oneTo16, 1},
      {"an inspected group without pictures", oneTo16, 30, 17, without({1}, {17}), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QueueFixture q;
    for (const int group : c.stored) app::simpleStorePreviews(q.model(), pictures(1), group);
    // Set only after the store has been filled, so it can affect nothing but the last store.
    q.model().setSimpleInspectGroupId(c.inspected);
    int announced = 0;
    std::vector<size_t> sizes;
    // Connected after the filling, so only the last store is counted; the size is noted at each
    // signal to show the order of adding and removing.
    const auto counting = QObject::connect(&q.model(), &app::AppModel::changed, [&](app::AppModelProperty row) {
      if (row != Property::simplePreviews) return;
      ++announced;
      sizes.push_back(q.model().simplePreviews().size());
    });
    app::simpleStorePreviews(q.model(), pictures(3), c.storing);
    // The handler refers to local variables that are destroyed before the fixture, so it is
    // disconnected before they go.
    QObject::disconnect(counting);
    std::vector<int> kept;
    for (const auto& [group, held] : q.model().simplePreviews()) kept.push_back(group);
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(q.model().simplePreviews().at(c.storing).size(), 3u);
    EXPECT_EQ(announced, c.announced);
    if (c.announced == 2) {
      EXPECT_EQ(sizes, (std::vector<size_t>{17, 16})) << "views see it grow, then shrink";
    }
  }
}

}  // namespace preview_queue_cases
}  // namespace
}  // namespace app_test
