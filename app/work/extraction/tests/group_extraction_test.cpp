/*
 * Runs whole extractions against a scripted helper and a manual clock, and checks what was sent,
 * what came back and what the model showed meanwhile. A test scripts the replies, starts the
 * extraction on the fixture, moves the clock from one status query to the next and then reads the
 * result. The frames files are real ones in the helper's hand-over location, because the digest
 * check opens them there. The tests cover new and reused extractions, the helper's ways of ending,
 * cancellation at different moments and the unmount that comes first.
 */
#include "app/work/extraction/group_extraction.h"

#include <gtest/gtest.h>

#include "helper-protocol/extraction_messages.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/work/jobs/physical_scans.h"
#include "app/work/jobs/tests/helper_job_replies.h"
#include "app/work/jobs/storage_preflight.h"
#include "app/records/previews/failure_texts.h"
#include "common/sha256.h"
#include "support/bundle_builders.h"
#include "support/scratch_dir.h"
#include "helper-protocol/storage_paths.h"

namespace app_test {
namespace {
namespace group_extraction_cases {

namespace fs = std::filesystem;
using Op = hp::Operation;
using namespace std::chrono_literals;
using Phase = app::SimplePreviewStatus::Phase;

const std::string kScan = helperId(1);
constexpr int64_t kGroup = 2;

// A completed extraction of kGroup whose frames file holds `frames` (written by `write`).
struct Artifact {
  // The hand-over folder follows from this id, so two artifacts in one test need different ones.
  std::string id;
  std::string frames;
  // The digest is taken from the bytes in memory and not from the file. A test can therefore spoil
  // the file and still have the helper report the original digest.
  hp::HelperPhysicalExtractionStatusResponse status(const std::string& state = "completed") const {
    auto s = extractionStatus(kScan, id, state, kGroup);
    if (state == "completed") s.outputSha256 = common::sha256_hex(frames);
    return s;
  }
  // Not a scratch folder: this is the path the protocol derives for the current user and this id,
  // which is why the destructor has to clean it up.
  fs::path folder() const {
    return hp::HelperArtifactPath::path(hp::HelperArtifactPath::Kind::physicalExtraction, ::getuid(), id).value();
  }
  // Asks the application for the name, so the file lies exactly where the extraction will look.
  fs::path file() const { return app::extractionFramesFile(folder(), kGroup); }
  // The stream is a temporary and closes at the end of its statement, so the bytes are in the file
  // before a reply can point to it.
  void write() const {
    fs::create_directories(folder());
    std::ofstream(file(), std::ios::binary) << frames;
  }
  // Takes an error code so that nothing is thrown out of a destructor; a folder that was never
  // written is no problem either.
  ~Artifact() {
    std::error_code ignored;
    fs::remove_all(folder(), ignored);
  }
};

// A chosen disk with a completed scan, a verified helper that lists no extractions, a staging
// check that records what it was asked, and no disk tool.
struct ExtractionFixture {
  // Leaves the model ready for an extraction that finds nothing to reuse. A test that wants
  // another list, or a disk tool, sets it again after this.
  ExtractionFixture() {
    t.helperVerified();
    t.diskReady();
    app::upsertPhysicalScan(*t.f.model, scanStatus(kScan, "completed", 3));
    app::StorageCheckParts parts;
    // Accepts every folder and notes whether writing was asked for, as in "/var/tmp writes". It
    // holds a pointer to the fixture, which must stay where it is while an extraction runs.
    parts.validator = [this](app::AppModel&, fs::path folder, QString, bool writes) -> app::Task<app::StorageResult<void>> {
      staged.push_back(folder.string() + (writes ? " writes" : ""));
      co_return app::StorageResult<void>{};
    };
    app::installStorageCheckParts(*t.f.model, std::move(parts));
    // Neither a disk tool nor a scene progress display is set, so the extraction has to run with
    // both left empty.
    app::installSimpleExtractionParts(*t.f.model, {});
    t.helper.say(Op::listPhysicalExtractions, extractionListJson({}));
  }

  // Starts the extraction; `result` holds its end.
  // `preview`: the gallery's own preview extraction, whose phases show in the preview status.
  app::TaskHandle start(std::optional<int64_t> samples = std::nullopt,
                        std::optional<std::vector<int64_t>> range = std::nullopt, bool preview = false) {
    // Everything is passed as a parameter and nothing captured, because the coroutine keeps its
    // parameters while the lambda object is gone once this method returns. Captures would dangle
    // at the first resumption.
    auto run = [](ExtractionFixture* self, std::optional<int64_t> samples, std::optional<std::vector<int64_t>> range,
                  bool preview) -> app::Task<void> {
      // Seconds become whole milliseconds behind the step's name: 0.25 s of preparing is kept as
      // "preparing 250".
      app::ExtractionMeasure measure = [self](app::HelperReadingStep step, double seconds) {
        self->measured.push_back(std::string(app::rawValue(step)) + " " + std::to_string(static_cast<int>(seconds * 1000)));
      };
      // A preview always needs a sample count, as it is dereferenced here; a range is not passed
      // on in this branch.
      if (preview) {
        auto extraction = app::simpleEnsurePreviewExtraction(*self->t.f.model, scanStatus(kScan, "completed", 3),
                                                             self->group, HelperJobsFixture::disk(), *samples, false,
                                                             measure);
        // Set as the very last step, so a filled result marks the end for the waiting helpers
        // below.
        self->result.emplace(co_await std::move(extraction));
        co_return;
      }
      auto extraction = app::simpleEnsureExtraction(*self->t.f.model, scanStatus(kScan, "completed", 3), self->group,
                                                    HelperJobsFixture::disk(), samples, false, range, measure);
      self->result.emplace(co_await std::move(extraction));
    };
    return app::start(t.f.model.get(), t.f.scheduler, run(this, samples, range, preview));
  }
  // Waits for the result but leaves the manual clock alone. An extraction that sleeps until its
  // next query has to be brought on with queriedTo first.
  const app::GroupExtractionResult& finish() {
    EXPECT_TRUE(HelperJobsFixture::waitFor([&] { return result.has_value(); })) << "the extraction did not end";
    return *result;
  }
  // Moves the clock from one wake of the extraction to the next until the helper had `queries`
  // status queries in all; each wait is kept in `waits`.
  bool queriedTo(int queries) {
    // True only when the count is met exactly; an extraction that ends earlier gives false, which
    // some tests expect and ignore.
    auto& clock = t.f.scheduler;
    while (t.asked(Op::physicalExtractionStatus) < queries) {
      // The extraction resumes only after a reply has come back from a worker, so its next wake
      // may not be set yet. A result ends the wait as well, since no further wake will follow.
      if (!HelperJobsFixture::waitFor([&] { return clock.nextWake().has_value() || result.has_value(); })) return false;
      if (result) break;
      // The distance to the wake is the pause the extraction chose, noted before the clock jumps
      // there.
      waits.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(*clock.nextWake() - clock.now()));
      // Read before the clock moves; taken afterwards it could already include the query that the
      // wake sets off.
      const int before = t.asked(Op::physicalExtractionStatus);
      clock.advanceTo(*clock.nextWake());
      HelperJobsFixture::waitFor([&] { return t.asked(Op::physicalExtractionStatus) > before || result.has_value(); });
    }
    // Compared for equality, so a query too many is noticed too.
    return t.asked(Op::physicalExtractionStatus) == queries;
  }

  HelperJobsFixture t;
  // The range and sample tests use it unchanged; a test may enlarge it before the start.
  hp::HelperPhysicalScanGroupSummary group = scanGroup(kGroup);
  std::vector<std::string> staged;
  std::vector<std::string> measured;
  std::vector<std::chrono::milliseconds> waits;
  // Empty until the extraction has ended, whether with frames or a failure.
  std::optional<app::GroupExtractionResult> result;
};

// A status of an extraction of nine samples, as a preview and scene preparation's overview ask.
hp::HelperPhysicalExtractionStatusResponse nineSamples(hp::HelperPhysicalExtractionStatusResponse status) {
  // Puts the sample count into the reply, to match an extraction started with 9.
  status.previewSamples = 9;
  return status;
}

// A reply that is not an end, so the extraction goes on asking. The phase is what the detail line,
// the preview status and the measured steps follow.
hp::HelperPhysicalExtractionStatusResponse running(const std::string& id, const std::string& phase) {
  auto s = extractionStatus(kScan, id, "running", kGroup);
  s.phase = phase;
  return s;
}

// The phases arrive one at a time: preparing in the start reply, extracting_frames with the first
// query and the completed status with the second. Only then is the frames file hashed and the
// result returned.
TEST(SimpleEnsureExtraction, FollowsANewWholeGroupExtractionToItsProvenFramesFile) {
  ExtractionFixture x;
  const Artifact artifact{processHelperId(9101), std::string(4096, '\x5a')};
  artifact.write();
  auto preparing = running(artifact.id, "preparing");
  // The state is changed along with the phase, as the function above always sets it to running.
  preparing.state = "preparing";
  x.t.helper.say(Op::startPhysicalExtraction, helperJson(preparing));
  x.t.helper.say(Op::physicalExtractionStatus, {ScriptedReply{helperJson(running(artifact.id, "extracting_frames"))},
                                                ScriptedReply{helperJson(artifact.status())}});
  x.start();
  ASSERT_TRUE(HelperJobsFixture::waitFor([&] { return x.t.asked(Op::startPhysicalExtraction) == 1; }));
  ASSERT_TRUE(x.queriedTo(2));
  const auto& result = x.finish();
  ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
  EXPECT_EQ(result.value().extractionId, artifact.id);

  const auto sent = x.t.requests<hp::HelperPhysicalExtractionStartRequest>(Op::startPhysicalExtraction);
  ASSERT_EQ(sent.size(), 1u);
  // Neither samples nor a range are in the request, which asks for the whole group.
  EXPECT_EQ(sent[0], hp::HelperPhysicalExtractionStartRequest::make(kScan, kGroup, std::nullopt, std::nullopt, false, true, true));
  // The staging folder is checked once, and for writing.
  EXPECT_EQ(x.staged, std::vector<std::string>{"/var/tmp writes"});
  // The manual clock stands still until queriedTo moves it, so the first two steps take 0. Each
  // 250 ms pause counts for the phase reported before it: one for preparing, one for
  // extracting_frames.
  EXPECT_EQ(x.measured, (std::vector<std::string>{"before 0", "asking 0", "preparing 250", "extracting_frames 250"}));
  EXPECT_EQ(x.t.f.model->simpleDetail(),
            QString::fromUtf8("Video 2: exacte beelden veilig uitlezen… ") + app::extractionPhaseMessage("completed"));
  EXPECT_TRUE(x.t.f.model->simplePreviewStatuses().empty()) << "only sample extractions touch the preview status";
}

// An hour of 4K at 25 fps is about 100,000 frames of several MiB each: nothing on the way caps the
// length of a whole group, so the helper is asked for all of it, with neither range nor samples.
TEST(SimpleEnsureExtraction, AGroupOfAHundredThousandFramesIsAskedForWhole) {
  ExtractionFixture x;
  x.group.frameCount = 100'000;
  // 100,000 frames of 5,000,000 bytes are 500,000,000,000 bytes, far beyond 32 bits, so the
  // multiplication has to be done in 64 bits from the start.
  x.group.totalValidatedFrameBytes = int64_t{100'000} * 5'000'000;
  // Keeps the group consistent, its end lying as many bytes after its start as its frames take.
  x.group.endOffsetExclusive = x.group.startOffset + x.group.totalValidatedFrameBytes;
  const Artifact artifact{processHelperId(9102), std::string(4096, '\x33')};
  artifact.write();
  x.t.helper.say(Op::startPhysicalExtraction, helperJson(running(artifact.id, "extracting_frames")));
  x.t.helper.say(Op::physicalExtractionStatus, helperJson(artifact.status()));
  x.start();
  ASSERT_TRUE(x.queriedTo(1));
  const auto& result = x.finish();
  ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
  EXPECT_EQ(result.value().extractionId, artifact.id);
  const auto sent = x.t.requests<hp::HelperPhysicalExtractionStartRequest>(Op::startPhysicalExtraction);
  ASSERT_EQ(sent.size(), 1u);
  // The same request as for a short group: the number of frames leaves no trace in it.
  EXPECT_EQ(sent[0], hp::HelperPhysicalExtractionStartRequest::make(kScan, kGroup, std::nullopt, std::nullopt, false, true, true));
}

// Scene preparation's overview reads the same nine samples: its extraction never touches the
// gallery's preview status, which nothing would end and which would keep the gallery loading.
TEST(SimpleEnsureExtraction, AnotherSampleExtractionLeavesThePreviewStatusAlone) {
  ExtractionFixture x;
  const Artifact artifact{processHelperId(9103), "nine samples"};
  artifact.write();
  x.t.helper.say(Op::startPhysicalExtraction, helperJson(nineSamples(running(artifact.id, "extracting_frames"))));
  x.t.helper.say(Op::physicalExtractionStatus, helperJson(nineSamples(artifact.status())));
  // Nine samples without the preview flag, which is the one difference from the preview test that
  // follows.
  x.start(9);
  ASSERT_TRUE(x.queriedTo(1));
  const auto& result = x.finish();
  ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
  EXPECT_TRUE(x.t.f.model->simplePreviewStatuses().empty());
}

TEST(SimpleEnsureExtraction, ThePreviewsSampleExtractionCarriesTheHelperPhasesIntoThePreviewStatus) {
  ExtractionFixture x;
  const Artifact artifact{processHelperId(9102), "nine samples"};
  artifact.write();
  // An old failure is planted so that its removal by the first phase change can be seen.
  x.t.f.model->edit<app::AppModel::Property::simplePreviewErrors>([](auto& errors) { errors[kGroup] = "old failure"; });
  const auto samples = nineSamples;
  // Halfway through, 500 of 1000 bytes, so completed and total cannot be mixed up unnoticed.
  auto reading = samples(running(artifact.id, "extracting_frames"));
  reading.phaseCompletedUnits = 500;
  reading.phaseTotalUnits = 1000;
  reading.phaseUnit = "bytes";
  // The start reply's phase has to show as verifying, and extracting_frames from the first query
  // as reading.
  x.t.helper.say(Op::startPhysicalExtraction, helperJson(samples(running(artifact.id, "revalidating_source"))));
  x.t.helper.say(Op::physicalExtractionStatus,
                 {ScriptedReply{helperJson(reading)}, ScriptedReply{helperJson(samples(artifact.status()))}});
  x.start(9, std::nullopt, true);
  ASSERT_TRUE(HelperJobsFixture::waitFor([&] { return x.t.asked(Op::startPhysicalExtraction) == 1; }));
  // The status is set after the reply has come back to the model's thread, so the request having
  // arrived is not enough.
  ASSERT_TRUE(HelperJobsFixture::waitFor([&] {
    const auto& statuses = x.t.f.model->simplePreviewStatuses();
    return statuses.count(kGroup) && statuses.at(kGroup).phase == Phase::verifying;
  }));
  EXPECT_FALSE(x.t.f.model->simplePreviewErrors().count(kGroup)) << "a phase change clears the failure line";
  ASSERT_TRUE(x.queriedTo(1));
  ASSERT_TRUE(HelperJobsFixture::waitFor(
      [&] { return x.t.f.model->simplePreviewStatuses().at(kGroup).phase == Phase::reading; }));
  // A copy, since it is compared with the model's status after the extraction has gone on.
  const app::SimplePreviewStatus status = x.t.f.model->simplePreviewStatuses().at(kGroup);
  EXPECT_EQ(status.completedUnits, 500u);
  EXPECT_EQ(status.totalUnits, 1000u);
  EXPECT_EQ(status.unit, QString("bytes"));
  EXPECT_EQ(status.detail, app::extractionPhaseMessage("extracting_frames"));
  EXPECT_EQ(status.expectedSampleCount, 9);
  EXPECT_EQ(status.sampleCount, 0);

  // A new search: the preview no longer follows this extraction, the detail line still does.
  x.t.f.model->setSimplePreviewGeneration(x.t.f.model->simplePreviewGeneration() + 1);
  // The second query brings the completed status. The saved copy must still match afterwards,
  // while the detail line has moved on to the completed phase.
  ASSERT_TRUE(x.queriedTo(2));
  const auto& result = x.finish();
  ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
  EXPECT_EQ(x.t.f.model->simplePreviewStatuses().at(kGroup), status);
  EXPECT_TRUE(x.t.f.model->simpleDetail().endsWith(app::extractionPhaseMessage("completed")));
  const auto sent = x.t.requests<hp::HelperPhysicalExtractionStartRequest>(Op::startPhysicalExtraction);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].previewSamples, 9);
}

// The replies never change, so only the pause between queries is under test: 60 pauses of 250 ms
// make up the 15 s, and the two after them last 1000 ms each.
TEST(SimpleEnsureExtraction, AsksFourTimesASecondForFifteenSecondsThenOnceASecond) {
  ExtractionFixture x;
  const std::string id = helperId(9103);
  // No artifact is written, because this extraction never completes and no file is opened.
  x.t.helper.say(Op::startPhysicalExtraction, helperJson(running(id, "extracting_frames")));
  x.t.helper.say(Op::physicalExtractionStatus, helperJson(running(id, "extracting_frames")));
  x.start();
  ASSERT_TRUE(HelperJobsFixture::waitFor([&] { return x.t.asked(Op::startPhysicalExtraction) == 1; }));
  ASSERT_TRUE(x.queriedTo(62));
  std::vector<std::chrono::milliseconds> expected(60, 250ms);
  expected.push_back(1000ms);
  expected.push_back(1000ms);
  EXPECT_EQ(x.waits, expected) << "60 queries in the first 15 s, then one a second";
  // Replaces the endless running reply, so the 63rd query ends the extraction. Nobody cancelled
  // the task here; the helper's state alone gives the cancelled failure.
  x.t.helper.say(Op::physicalExtractionStatus, helperJson(extractionStatus(kScan, id, "cancelled", kGroup)));
  ASSERT_TRUE(x.queriedTo(63));
  EXPECT_TRUE(x.finish().error().cancelled()) << "the helper's own cancellation";
}

// In each case the helper offers the same kept extraction with its original digest, and only the
// file on disk differs. A file that fails the check is no error: a new extraction takes its place.
TEST(SimpleEnsureExtraction, ReusesARetainedExtractionOnlyWhileItsFramesFileHasTheDigest) {
  struct Case {
    const char* name;
    // Runs after the kept file has been written and before the extraction starts.
    std::function<void(const Artifact&)> spoil;
    bool reused;
  };
  const std::vector<Case> cases = {
      {"intact", [](const Artifact&) {}, true},
      {"changed bytes", [](const Artifact& a) { std::ofstream(a.file(), std::ios::binary) << "other"; }, false},
      {"missing", [](const Artifact& a) { fs::remove(a.file()); }, false},
      {"a link to the right bytes",
       [](const Artifact& a) {
         // The copy holds the right bytes, so a reader that followed the link would find the right
         // digest. Only a refusal of the link itself rejects this file.
         std::ofstream(a.folder() / "copy", std::ios::binary) << a.frames;
         fs::remove(a.file());
         fs::create_symlink(a.folder() / "copy", a.file());
       },
       false},
      {"a FIFO",
       [](const Artifact& a) {
         // Opening a FIFO for reading normally blocks until a writer comes, and none does here. A
         // reader that waited would never finish this case.
         fs::remove(a.file());
         ::mkfifo(a.file().c_str(), 0600);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case, so the request counts start at zero.
    ExtractionFixture x;
    const Artifact kept{processHelperId(9104), "kept frames"};
    kept.write();
    c.spoil(kept);
    x.t.helper.say(Op::listPhysicalExtractions, extractionListJson({kept.status()}));
    // The start is answered with a finished extraction, so no case has to move the clock.
    const Artifact fresh{processHelperId(9105), "fresh frames"};
    fresh.write();
    x.t.helper.say(Op::startPhysicalExtraction, helperJson(fresh.status()));
    x.start();
    const auto& result = x.finish();
    ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
    // The id tells which of the two was returned, and the count below that nothing was started for
    // a reused one.
    EXPECT_EQ(result.value().extractionId, c.reused ? kept.id : fresh.id);
    EXPECT_EQ(x.t.asked(Op::startPhysicalExtraction), c.reused ? 0 : 1);
    EXPECT_EQ(x.measured.empty(), c.reused) << "a reused extraction reports no time";
  }
}

// Scene preparation's overview may be reading the very samples a preview asks for: the helper
// refuses the second while the first runs, and the preview waits for it to end and then asks for
// its own (the overview gives its frames back once it has read them).
TEST(SimpleEnsureExtraction, AStartRefusedBecauseTheSameExtractionRunsWaitsForItThenAsksAgain) {
  ExtractionFixture x;
  // Its frames file is intact and its digest right, so it would pass the check for reuse. That the
  // preview still gets its own extraction is therefore a decision and not a failed check.
  const Artifact other{processHelperId(9107), "the overview's samples"};
  other.write();
  const auto done = nineSamples(other.status());
  const Artifact own{processHelperId(9108), "the preview's samples"};
  own.write();
  const auto mine = nineSamples(own.status());
  // The first list offers nothing, which leads to the start that is refused; a later list shows
  // the other extraction completed.
  x.t.helper.say(Op::listPhysicalExtractions,
                 {ScriptedReply{extractionListJson({})}, ScriptedReply{extractionListJson({done})}});
  // The refusal carries the code for an extraction that is already running, the second start is
  // answered with the preview's own finished samples.
  x.t.helper.say(Op::startPhysicalExtraction,
                 {ScriptedReply{helperJson(hp::HelperPhysicalExtractionStatusResponse::refusedStart(
                      kScan, std::string(hp::extractionRunningCode)))},
                  ScriptedReply{helperJson(mine)}});
  x.start(9);
  auto& clock = x.t.f.scheduler;
  ASSERT_TRUE(HelperJobsFixture::waitFor([&] { return x.t.asked(Op::startPhysicalExtraction) == 1; }));
  // A wake means that the extraction is pausing before it looks again. The result is watched as
  // well, so that a wrong early end is reported by the next assertion and not by a timeout.
  ASSERT_TRUE(HelperJobsFixture::waitFor([&] { return clock.nextWake().has_value() || x.result.has_value(); }));
  ASSERT_FALSE(x.result) << "a refusal for the same running extraction is not the end";
  clock.advanceTo(*clock.nextWake());
  const auto& result = x.finish();
  ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
  EXPECT_EQ(result.value().extractionId, own.id) << "the other's frames, which their owner gives back, are not taken";
  EXPECT_EQ(x.t.asked(Op::startPhysicalExtraction), 2);
}

// The helper's error codes are turned into types the application tells apart; a code it does not
// know, or none at all, ends as a preview error with the code in brackets.
TEST(SimpleEnsureExtraction, MapsEachEndOfTheHelperToItsError) {
  struct Case {
    // "digest" and "fifo" are no states of the helper but orders to the loop below, which sends a
    // completed reply and spoils the digest or the file.
    std::string state;
    std::optional<std::string> code;
    std::function<bool(const app::GroupExtractionFailure&)> expected;
  };
  const auto evidence = [](const app::GroupExtractionFailure& f) {
    return f.as<app::AppModelError>() && f.as<app::AppModelError>()->kind == app::AppModelError::Case::physicalExtractionEvidenceUnsafe;
  };
  // For "helper_exploded" the message has to end with " [helper_exploded]". A failure without a
  // code must carry "missing_error_code" in the same place.
  const auto preview = [](const char* code) {
    return [code](const app::GroupExtractionFailure& f) {
      return f.as<app::SimplePreviewError>() && f.as<app::SimplePreviewError>()->message().endsWith(QString(" [%1]").arg(code));
    };
  };
  const std::vector<Case> cases = {
      {"failed", "source_changed_since_scan",
       [](const auto& f) { return f.template as<app::AppModelError>() && f.template as<app::AppModelError>()->kind == app::AppModelError::Case::physicalSourceChangedSinceScan; }},
      {"failed", "selected_group_source_changed", [](const auto& f) { return f.template as<app::SourceBlocksChanged>() != nullptr; }},
      {"failed", "source_session_lost", [](const auto& f) { return f.template as<app::SourceDisconnected>() != nullptr; }},
      {"failed", "source_disconnected", [](const auto& f) { return f.template as<app::SourceDisconnected>() != nullptr; }},
      {"failed", "destination_full",
       [](const auto& f) { return f.template as<app::ScenePreparationBlocked>() && f.template as<app::ScenePreparationBlocked>()->code() == "destination_full"; }},
      {"failed", "helper_exploded", preview("helper_exploded")},
      {"failed", std::nullopt, preview("missing_error_code")},
      {"cancelled", std::nullopt, [](const auto& f) { return f.cancelled(); }},
      {"digest", std::nullopt, evidence},
      // A frames file that cannot be read back is told in the interface's words, without the
      // system's English text or the helper's path.
      {"fifo", std::nullopt,
       [](const auto& f) {
         return f.template as<app::SimplePreviewError>() != nullptr &&
                f.description() == app::localized("Reelkeep kon de uitgelezen beelden niet controleren: het bestand "
                                                  "dat de systeemhelper heeft klaargezet ontbreekt of is onleesbaar. "
                                                  "De bron is niet gewijzigd.");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state + " " + c.code.value_or("-"));
    ExtractionFixture x;
    const Artifact artifact{processHelperId(9106), "frames"};
    artifact.write();
    auto reply = artifact.status(c.state == "digest" || c.state == "fifo" ? "completed" : c.state);
    reply.errorCode = c.code;
    // Well formed at 64 lower-case digits, so it is the comparison with the file that fails and
    // not the digest's form.
    if (c.state == "digest") reply.outputSha256 = std::string(64, 'f');
    if (c.state == "fifo") {
      // The path still exists but is no regular file, so it cannot be read back even though the
      // helper reported success.
      fs::remove(artifact.file());
      ::mkfifo(artifact.file().c_str(), 0600);
    }
    // A start reply that is already terminal is judged at once, without a status query.
    x.t.helper.say(Op::startPhysicalExtraction, helperJson(reply));
    x.start();
    const auto& result = x.finish();
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(c.expected(result.error())) << result.error().description().toStdString();
    EXPECT_EQ(x.t.asked(Op::physicalExtractionStatus), 0);
  }
}

// After a cancellation the extraction keeps asking until the helper reports an end, and gives up
// after 15 more queries. The two outcomes are different failures, since without a confirmation the
// helper may still be reading.
TEST(SimpleEnsureExtraction, ACancelledExtractionIsStoppedAndWaitsForTheHelperToConfirm) {
  for (const bool confirmed : {true, false}) {
    SCOPED_TRACE(confirmed ? "confirmed" : "never confirmed");
    ExtractionFixture x;
    const std::string id = helperId(9107);
    x.t.helper.say(Op::startPhysicalExtraction, helperJson(running(id, "extracting_frames")));
    x.t.helper.say(Op::physicalExtractionStatus, helperJson(running(id, "extracting_frames")));
    // The answer to the stop request is not an end yet, which forces the extraction to go on with
    // status queries.
    auto cancelling = running(id, "extracting_frames");
    cancelling.state = "cancelling";
    x.t.helper.say(Op::cancelPhysicalExtraction, helperJson(cancelling));
    const app::TaskHandle task = x.start();
    ASSERT_TRUE(HelperJobsFixture::waitFor([&] { return x.t.asked(Op::startPhysicalExtraction) == 1; }));
    ASSERT_TRUE(x.queriedTo(2));
    task.cancel();
    ASSERT_TRUE(HelperJobsFixture::waitFor([&] { return x.t.asked(Op::cancelPhysicalExtraction) == 1; }));
    // The helper was quicker than the stop and completed. No frames file exists for this reply,
    // and none is needed, as the cancellation wins.
    if (confirmed) x.t.helper.say(Op::physicalExtractionStatus, helperJson(extractionStatus(kScan, id, "completed", kGroup)));
    // The return value is not looked at: the confirmed case ends at the third query, so only the
    // other one reaches 2 + 15 = 17.
    x.queriedTo(2 + 15);
    const auto& result = x.finish();
    ASSERT_FALSE(result.ok());
    if (confirmed) {
      EXPECT_TRUE(result.error().cancelled()) << "a stop that ends in completed still is the cancellation";
      EXPECT_EQ(x.t.asked(Op::physicalExtractionStatus), 3);
    } else {
      EXPECT_TRUE(result.error().as<app::SimplePreviewStopUnconfirmed>());
      EXPECT_EQ(x.t.asked(Op::physicalExtractionStatus), 2 + 15);
    }
  }
}

TEST(SimpleEnsureExtraction, CancelledBeforeTheRequestSendsNothingAndAFailedQueryEndsIt) {
  {
    ExtractionFixture x;
    // The delayed list holds the extraction back before its start request, so the cancellation
    // arrives in time.
    x.t.helper.sayAfter(Op::listPhysicalExtractions, extractionListJson({}), 100ms);
    const app::TaskHandle task = x.start();
    task.cancel();
    EXPECT_TRUE(x.finish().error().cancelled());
    EXPECT_EQ(x.t.asked(Op::startPhysicalExtraction), 0);
  }
  ExtractionFixture x;
  const std::string id = helperId(9108);
  x.t.helper.say(Op::startPhysicalExtraction, helperJson(running(id, "extracting_frames")));
  // The helper accepts the start and then hangs up on the status query.
  x.t.helper.close(Op::physicalExtractionStatus);
  x.start();
  ASSERT_TRUE(HelperJobsFixture::waitFor([&] { return x.t.asked(Op::startPhysicalExtraction) == 1; }));
  // Not asserted, because the hang-up ends the extraction and the outcome is judged by its
  // failure.
  x.queriedTo(1);
  const auto& result = x.finish();
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(result.error().as<app::HelperClientFailure>());
  // A failed query is not a cancellation, so no stop request follows it.
  EXPECT_EQ(x.t.asked(Op::cancelPhysicalExtraction), 0);
}

// sdb with its mounted partition sdb1.
class MountedCard final : public platform::DiskTool {
 public:
  // One whole disk whose only volume is mounted; the mount point is what gives the unmount
  // something to do.
  common::Result<platform::DiskList> list_physical() const override {
    platform::ListedVolume volume;
    volume.device_identifier = "sdb1";
    volume.mount_point = "/media/user/CARD";
    platform::ListedDisk disk;
    disk.device_identifier = "sdb";
    disk.volumes = {volume};
    platform::DiskList list;
    list.whole_disks = {"sdb"};
    list.disks = {disk};
    return list;
  }
  // Answers with an error, so the partition to unmount has to be found through the list alone.
  common::Result<platform::DiskInfo> info(std::string_view) const override {
    return common::Error("not asked", common::ErrorKind::unsupported);
  }
};

// A cancellation during the unmount does not cut the sequence short: the start request still goes
// out, and the stop follows once the helper has replied.
TEST(SimpleEnsureExtraction, UnmountsTheSourceFirstAndACancellationDuringItStillSendsTheRequest) {
  ExtractionFixture x;
  test_support::ScratchDir tool;
  fs::create_directories(tool.path() / "sys/block/sdb");
  fs::copy_file(engineStandin(), tool.path() / "udisksctl");
  const std::string runs = tool.file("runs");
  test_support::ScratchDir::write_at(tool.file("udisksctl-scenario"), "*\targs-append\t" + runs + "\n*\tsleep\t300\n");
  app::DiskControl::Parts parts;
  parts.tool = tool.path() / "udisksctl";
  parts.disks = std::make_shared<const MountedCard>();
  parts.temporaryFolder = tool.path();
  parts.sysRoot = tool.path() / "sys";
  app::SimpleExtractionParts extraction;
  extraction.diskControl = std::make_shared<const app::DiskControl>(std::move(parts));
  // Takes the place of the empty parts installed by the fixture, which skip the unmount.
  app::installSimpleExtractionParts(*x.t.f.model, std::move(extraction));
  const std::string id = helperId(9109);
  x.t.helper.say(Op::startPhysicalExtraction, helperJson(running(id, "extracting_frames")));
  // Already an end, so the extraction needs no status query and the clock never has to move.
  x.t.helper.say(Op::cancelPhysicalExtraction, helperJson(extractionStatus(kScan, id, "cancelled", kGroup)));

  const app::TaskHandle task = x.start();
  ASSERT_TRUE(HelperJobsFixture::waitFor([&] { return fs::exists(runs); }));
  task.cancel();
  EXPECT_TRUE(x.finish().error().cancelled());
  EXPECT_EQ(x.t.asked(Op::startPhysicalExtraction), 1);
  EXPECT_EQ(x.t.asked(Op::cancelPhysicalExtraction), 1);
  EXPECT_EQ(x.t.asked(Op::physicalExtractionStatus), 0) << "the stop follows the first reply";
  std::ifstream recorded(runs);
  std::string line;
  std::getline(recorded, line);
  // The mounted partition is unmounted, not the whole disk, and without asking the user for
  // anything.
  EXPECT_EQ(line, "unmount --block-device /dev/sdb1 --no-user-interaction");
}

}  // namespace group_extraction_cases
}  // namespace
}  // namespace app_test
