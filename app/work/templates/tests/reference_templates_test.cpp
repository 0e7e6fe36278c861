/*
 * Tests the choice of a template recording for a scan group: candidates are probed, filtered by
 * layout and timing, ordered by sound, then decoded by the SDK. The shared fixture replaces the
 * engine's probe, the SDK's frame check, the storage check and the folder panel with answers
 * looked up by file or folder name, and records the runs so that tests can assert their order and
 * number. Two tests put the real engine and the system's template parts back and leave only the
 * decode scripted, so built movie files pass through the real probe. The folder tests queue the
 * panel's answers and then look at what the model keeps: the chosen folder, the cached candidates,
 * the notice and the error line.
 */
#include "app/work/templates/reference_templates.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/work/jobs/new_job_form.h"
#include "app/work/jobs/tests/helper_job_replies.h"
#include "app/model/app_model.h"
#include "app/work/jobs/storage_preflight.h"
#include "app/work/preview_queue/preview_queue.h"
#include "app/records/previews/simple_preview_error.h"
#include "app/work/templates/template_candidates.h"
#include "platform/file_grants.h"
#include "support/coded_recording.h"
#include "support/movie_builder.h"

namespace app_test {
namespace {
namespace reference_templates_cases {

namespace fs = std::filesystem;
using Group = helper_protocol::HelperPhysicalScanGroupSummary;
using Probe = app::BrawProfileProbe;

// Compared whole, both for scripted probes and for the real engine's, so a change of the app's
// wording has to be made here too.
const QString kVariableTiming = QString::fromUtf8(
    "Dit referentiebestand gebruikt variabele beeldtiming die nog niet wordt ondersteund. Kies een intact "
    "BRAW-referentiebestand met constante beeldtiming van dezelfde camera.");

// Sets the id and the four layout numbers and leaves every other field of the summary at its
// default.
Group groupOf(int64_t id, int64_t width, int64_t height, int64_t sliceColumns, int64_t sliceRows) {
  Group g;
  g.groupId = id;
  g.width = width;
  g.height = height;
  g.sliceColumns = sliceColumns;
  g.sliceRows = sliceRows;
  return g;
}

// The id 5 comes back in the progress line the first test expects, "Video 5: …".
Group group4x2() { return groupOf(5, 4096, 2160, 4, 2); }

// A probe within its contract that fits group4x2 with constant timing.
Probe fitting(int64_t soundTracks = 1) {
  // The numbers agree with each other: two slice rows of 1080 lines make the 2160 of the picture,
  // and 24 frames of 1000 ticks at a timescale of 24000 last one second. Tests spoil one field of
  // a copy, so a clip that is passed over can be traced to that field.
  Probe p;
  p.schemaVersion = 1;
  p.sizeBytes = 2'000'000;
  p.codedWidth = 4096;
  p.codedHeight = 2160;
  p.sliceColumns = 4;
  p.sliceRows = 2;
  p.sliceHeight = 1080;
  p.indexedFrameCount = 24;
  p.videoTimescale = 24000;
  p.constantSampleDelta = 1000;
  p.constantTiming = true;
  p.soundTracks = soundTracks;
  p.firstFrameStructurallyValidated = true;
  return p;
}

// Stands in for the folder dialog: each question takes the next queued answer from the front.
class PanelAnswers final : public app::FileChooser {
 public:
  std::deque<std::optional<fs::path>> folders;
  std::vector<QString> titles;
  // Choosing a single file always counts as cancelled; these tests only ask for folders.
  std::optional<fs::path> chooseFile(const QString&) override { return std::nullopt; }
  std::optional<fs::path> chooseFolder(const QString& title) override {
    // The title is kept before the queue is looked at, so a cancelled question is recorded as
    // well.
    titles.push_back(title);
    // With no answer queued the panel is cancelled, so a test that sets up nothing gets the
    // cancelled case.
    if (folders.empty()) return std::nullopt;
    auto answer = folders.front();
    folders.pop_front();
    return answer;
  }
};

// A model whose engine probes and SDK decodes are scripted by file name: `probes` answers the
// profile probe (a missing name fails it), `decodes` the SDK's frame check (a missing name
// decodes a 4096 × 2160 picture); every run is counted. Storage checks refuse folders named
// "on-source".
struct TemplateFixture {
  // The setup goes on to the helper fixture, which lets a test bring a real engine. The scripted
  // parts are installed here, so a test that wants the system's own parts installs those after
  // construction.
  explicit TemplateFixture(WorkflowSetup setup = {}) : t(std::move(setup)) {
    t.diskReady();
    app::StorageCheckParts storage;
    // The folder is a value parameter, so the coroutine's frame owns its copy for as long as the
    // check runs.
    storage.validator = [](app::AppModel&, fs::path folder, QString, bool) -> app::Task<app::StorageResult<void>> {
      if (folder.filename() == "on-source")
        co_return app::StorageResult<void>(app::StorageFailure(app::SimplePreviewError(QStringLiteral("bron"))));
      co_return app::StorageResult<void>{};
    };
    app::installStorageCheckParts(model(), std::move(storage));
    app::SimpleTemplateParts parts;
    parts.profileProbe = [this](app::EngineClient&, const fs::path& clip,
                                const app::CancellationToken&) -> app::EngineResult<Probe> {
      // Recorded before the lookup, so a probe that fails is counted too; the caching test relies
      // on this to see a failure run again.
      profileRuns.push_back(clip.filename().string());
      const auto found = probes.find(clip.filename().string());
      if (found == probes.end()) return app::EngineFailure(app::EngineClientError::invalidJSON("no probe"));
      return found->second;
    };
    // No profile folders of the system are searched, so clips on the machine that runs the test
    // cannot turn up as candidates.
    parts.profileRoots = [] { return std::vector<fs::path>{}; };
    app::installSimpleTemplateParts(model(), std::move(parts));
    scriptSdk();
    app::NewJobFormParts form;
    form.chooser = panel;
    form.bookmarks = std::make_shared<app::SecurityScopedBookmarkStore>(t.f.settings, *grants);
    app::installNewJobFormParts(model(), std::move(form));
  }
  // The scripted parts capture this fixture and use the maps and lists declared after `t`, which
  // are destroyed before it. The destructor's body runs ahead of that, so the wait for running
  // work has to stand here.
  ~TemplateFixture() { HelperJobsFixture::waitFor([] { return app::task_detail::workSettled(); }); }

  void scriptSdk() {
    app::SimplePreviewQueueParts queue;
    queue.frameCheck = [this](app::EngineClient&, const fs::path& clip,
                              const app::CancellationToken&) -> app::EngineResult<app::SdkHelperFrameResult> {
      // Recorded first, so the run that finds the runtime gone also appears in the list.
      sdkRuns.push_back(clip.filename().string());
      // The current run is already counted: with a value of 1 the first run compares 1 > 1 and
      // goes on, the second compares 2 > 1 and fails.
      if (runtimeGoneAfter && static_cast<int>(sdkRuns.size()) > *runtimeGoneAfter)
        return app::EngineFailure(app::EngineClientError::blackmagicRuntimeUnavailable(QStringLiteral("geen SDK")));
      const auto found = decodes.find(clip.filename().string());
      if (found != decodes.end()) return found->second;
      // The default is a full success at 4096 × 2160, the picture size of `fitting()` and
      // `group4x2()`. A group of another size needs its own entry in `decodes`.
      app::SdkHelperFrameResult r;
      r.decoded = r.processed = true;
      r.processedWidth = r.clipWidth = 4096;
      r.processedHeight = r.clipHeight = 2160;
      return r;
    };
    app::installSimplePreviewQueueParts(model(), std::move(queue));
  }

  app::AppModel& model() { return *t.f.model; }

  // A file of `bytes` bytes in the scratch folder `folder`.
  QUrl clip(const std::string& name, const std::string& folder = "clips", size_t bytes = 16) {
    // The bytes are filler, so such a clip is only of use with a scripted probe. The stream is a
    // temporary that closes at the end of its statement, so the file is complete before its URL is
    // returned.
    const fs::path dir = t.f.scratch.path() / folder;
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary) << std::string(bytes, 'x');
    return QUrl::fromLocalFile(QString::fromStdString((dir / name).string()));
  }

  // Runs the asynchronous choice to its end and returns its result; the defaults are a limit of
  // four and the 4 × 2 group.
  app::SimplePreviewStepResult<std::vector<app::SimplePreviewTemplate>> match(std::vector<QUrl> candidates,
                                                                              int limit = 4, Group group = group4x2()) {
    return t.f.result(app::simpleMatchingTemplates(model(), group, std::move(candidates), limit));
  }

  // Keeps the order of the choice, since the tests compare order as well as content.
  static std::vector<std::string> names(const std::vector<app::SimplePreviewTemplate>& templates) {
    std::vector<std::string> out;
    for (const auto& chosen : templates) out.push_back(fs::path(chosen.url.toLocalFile().toStdString()).filename());
    return out;
  }

  HelperJobsFixture t;
  // Read at the moment of each run, so a test may add or change answers after construction and
  // between calls.
  std::map<std::string, Probe> probes;
  std::map<std::string, app::SdkHelperFrameResult> decodes;
  // How many SDK runs are still answered before the runtime is reported missing; unset, it never
  // goes missing.
  std::optional<int> runtimeGoneAfter;
  std::vector<std::string> profileRuns;
  std::vector<std::string> sdkRuns;
  std::shared_ptr<PanelAnswers> panel = std::make_shared<PanelAnswers>();
  std::shared_ptr<platform::ScriptedFileGrants> grants = std::make_shared<platform::ScriptedFileGrants>();
};

// Six probes each have one defect, "none.braw" has no probe at all, and only A, B and C fit, with
// two, no and one sound tracks.
TEST(SimpleMatchingTemplates, OnlyUsableProbesOfTheGroupsLayoutWithConstantTimingReachTheSdkSingleSoundFirst) {
  TemplateFixture x;
  Probe allValidated = fitting();
  allValidated.allFramesValidated = true;
  Probe wrote = fitting();
  wrote.sourceWritesPerformed = true;
  Probe flat = fitting();
  flat.sliceHeight = 0;
  Probe schema2 = fitting();
  schema2.schemaVersion = 2;
  Probe oneRow = fitting();
  oneRow.sliceRows = 1;
  Probe variable = fitting();
  variable.constantTiming = false;
  x.probes = {{"all.braw", allValidated}, {"wrote.braw", wrote},   {"flat.braw", flat},
              {"s2.braw", schema2},       {"row.braw", oneRow},    {"var.braw", variable},
              {"A.braw", fitting(2)},     {"B.braw", fitting(0)},  {"C.braw", fitting(1)}};
  std::vector<QUrl> candidates;
  for (const char* name : {"all.braw", "wrote.braw", "flat.braw", "s2.braw", "row.braw", "var.braw", "none.braw",
                           "A.braw", "B.braw", "C.braw"})
    candidates.push_back(x.clip(name));
  const auto matched = x.match(candidates);
  ASSERT_TRUE(matched.ok()) << matched.error().description.toStdString();
  // C comes first for its single sound track although it is the last candidate; A and B follow in
  // the order they were given.
  EXPECT_EQ(TemplateFixture::names(matched.value()), (std::vector<std::string>{"C.braw", "A.braw", "B.braw"}));
  // The SDK sees the clips in the sorted order, and none of the seven rejected ones costs a
  // decode.
  EXPECT_EQ(x.sdkRuns, (std::vector<std::string>{"C.braw", "A.braw", "B.braw"}));
  EXPECT_EQ(matched.value().front().displayGeometry, (app::SimpleDisplayGeometry{4096, 2160}));
  // The line left standing is that of the last clip decoded, B.
  EXPECT_EQ(x.model().simpleDetail().toStdString(), "Video 5: intacte video B.braw controleren…");

  // Only variable timing fits: its sentence. One other fitting clip: that one, no error.
  const auto variableOnly = x.match({candidates[5], candidates[0]});
  // The clip at index 0 fits the layout but breaks the probe's contract, so it does not count as
  // an alternative and the variable timing is reported.
  ASSERT_FALSE(variableOnly.ok());
  EXPECT_EQ(variableOnly.error().description, kVariableTiming);
  const auto withOther = x.match({candidates[5], candidates[9]});
  // Index 9 is C.braw: one usable clip is enough to keep the timing error away.
  ASSERT_TRUE(withOther.ok());
  EXPECT_EQ(TemplateFixture::names(withOther.value()), (std::vector<std::string>{"C.braw"}));
  // A 4 × 1 layout for a 4 × 2 group: nothing, and no error.
  const auto noneFit = x.match({candidates[4]});
  ASSERT_TRUE(noneFit.ok());
  EXPECT_TRUE(noneFit.value().empty());
}

TEST(SimpleMatchingTemplates, TheSdkPassStopsAtTheLimitPassesOverFailedDecodesAndEndsWithoutTheRuntime) {
  TemplateFixture x;
  std::vector<QUrl> candidates;
  for (int i = 1; i <= 6; ++i) {
    const std::string name = "c" + std::to_string(i) + ".braw";
    x.probes[name] = fitting(0);
    candidates.push_back(x.clip(name));
  }
  // The picture was decoded but not processed, which is expected to count as a failed decode of
  // that clip alone.
  app::SdkHelperFrameResult undecoded;
  undecoded.decoded = true;  // processed false
  x.decodes["c2.braw"] = undecoded;
  const auto matched = x.match(candidates, 4);
  ASSERT_TRUE(matched.ok());
  // Four successes are needed: c1 counts, c2 fails, and c3, c4 and c5 fill the limit on the fifth
  // run.
  EXPECT_EQ(TemplateFixture::names(matched.value()),
            (std::vector<std::string>{"c1.braw", "c3.braw", "c4.braw", "c5.braw"}));
  EXPECT_EQ(x.sdkRuns.size(), 5u) << "c6 is never decoded";

  // The runtime goes missing during the pass: the whole choice fails with its words.
  TemplateFixture y;
  for (int i = 1; i <= 3; ++i) {
    const std::string name = "c" + std::to_string(i) + ".braw";
    y.probes[name] = fitting(0);
  }
  // c1 decodes and c2 meets the missing runtime.
  y.runtimeGoneAfter = 1;
  const auto gone = y.match({y.clip("c1.braw"), y.clip("c2.braw"), y.clip("c3.braw")});
  ASSERT_FALSE(gone.ok());
  EXPECT_EQ(gone.error().description, QStringLiteral("geen SDK"));
  // The pass ends at c2 without trying c3, and the success of c1 does not save the result.
  EXPECT_EQ(y.sdkRuns, (std::vector<std::string>{"c1.braw", "c2.braw"}));
}

TEST(SimpleProfileProbe, EachVersionOfAFileIsProbedOnceAndAFailureIsNotCached) {
  TemplateFixture x;
  x.probes["a.braw"] = fitting();
  const QUrl a = x.clip("a.braw");
  ASSERT_TRUE(x.t.f.result(app::simpleProfileProbe(x.model(), a)).has_value());
  // The same file, unchanged, is answered from the model's cache, so the count stays at one run.
  ASSERT_TRUE(x.t.f.result(app::simpleProfileProbe(x.model(), a)).has_value());
  EXPECT_EQ(x.profileRuns.size(), 1u);
  // A new modification time: probed again.
  const fs::path path = a.toLocalFile().toStdString();
  // Only the time moves; name, size and bytes stay the same, so the time alone must make it a new
  // version.
  fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(3));
  ASSERT_TRUE(x.t.f.result(app::simpleProfileProbe(x.model(), a)).has_value());
  EXPECT_EQ(x.profileRuns.size(), 2u);
  // The entry of the older version stays beside the new one, which makes two.
  EXPECT_EQ(x.model().profileProbes().size(), 2u);
  // A failed probe: none, not cached, run again next time.
  const QUrl b = x.clip("b.braw");
  // "b.braw" has no entry in `probes`, so its probe fails.
  EXPECT_FALSE(x.t.f.result(app::simpleProfileProbe(x.model(), b)).has_value());
  EXPECT_FALSE(x.t.f.result(app::simpleProfileProbe(x.model(), b)).has_value());
  // Two runs for the versions of a.braw and two for the failures of b.braw.
  EXPECT_EQ(x.profileRuns.size(), 4u);
  EXPECT_EQ(x.model().profileProbes().size(), 2u);
}

// Six intact recordings built here and probed by the engine built in this tree: two with one
// sound track, one with two, one without sound, one with variable timing and one of 4 × 1
// slices for a 4 × 2 group.
TEST(SimpleMatchingTemplates, TheEnginesProbesOfSixBuiltRecordingsGiveTheExpectedFourInOrder) {
  WorkflowSetup setup;
  setup.engine = realEngine();
  TemplateFixture x(std::move(setup));
  // Takes the place of the scripted probe the constructor installed. The SDK's frame check is
  // installed separately and stays scripted.
  app::installSimpleTemplateParts(x.model(), app::SimpleTemplateParts::system());
  using namespace coded_recording;
  // Builds one recording with the given number of sound tracks, timing and slice rows, writes it
  // to the scratch folder and returns its URL.
  auto write = [&](const std::string& name, size_t soundTracks, bool variable, int64_t rows) {
    movie_builder::ReferenceClipSpec spec;
    braw_builder::FrameSpec one = frame(scenePicture(0));
    one.picture.slice_rows = rows;
    // Follows the row count so that the slices still cover the whole picture: half its height for
    // two rows, all of it for one.
    one.picture.slice_height = height / rows;
    spec.frames.assign(25, one);
    spec.sound.assign(soundTracks, movie_builder::SoundTrackSpec{});
    for (auto& sound : spec.sound) sound.chunk_samples = {48'000};
    movie_builder::BrawMovieSpec movie = movie_builder::reference_clip(spec);
    // Two runs of different frame durations make the timing variable; their counts, 12 and 13, add
    // up to the 25 frames above.
    if (variable) movie.video_timing = {{12, 1000}, {13, 1001}};
    const auto built = movie_builder::braw_movie(movie);
    const fs::path dir = x.t.f.scratch.path() / "built";
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(built.bytes.data()), static_cast<std::streamsize>(built.bytes.size()));
    return QUrl::fromLocalFile(QString::fromStdString((dir / name).string()));
  };
  // Given in the order of the names, with two sounds ahead of one, so the expected result can only
  // come from sorting.
  const std::vector<QUrl> six = {write("a-two-sounds.braw", 2, false, 2), write("b-one-sound.braw", 1, false, 2),
                                 write("c-silent.braw", 0, false, 2),     write("d-variable.braw", 1, true, 2),
                                 write("e-one-row.braw", 1, false, 1),    write("f-one-sound.braw", 1, false, 2)};
  // Needed because the fixture's default answer is a 4096 × 2160 picture, which is not the size of
  // these recordings.
  app::SdkHelperFrameResult decoded;
  decoded.decoded = decoded.processed = true;
  decoded.processedWidth = decoded.clipWidth = width;
  decoded.processedHeight = decoded.clipHeight = height;
  for (const char* name : {"a-two-sounds.braw", "b-one-sound.braw", "c-silent.braw", "f-one-sound.braw"})
    x.decodes[name] = decoded;
  const Group group = groupOf(9, width, height, sliceColumns, sliceRows);

  const auto matched = x.match(six, 4, group);
  ASSERT_TRUE(matched.ok()) << matched.error().description.toStdString();
  // The two clips with one sound track lead in their given order, then the others in theirs. Four
  // clips fit and the limit is four, so the limit hides none.
  EXPECT_EQ(TemplateFixture::names(matched.value()),
            (std::vector<std::string>{"b-one-sound.braw", "f-one-sound.braw", "a-two-sounds.braw", "c-silent.braw"}));
  // Failed probes are not cached, so six entries show that the variable and the one-row recordings
  // were probed well and dropped for their timing and layout.
  EXPECT_EQ(x.model().profileProbes().size(), 6u) << "every built recording is a probe the engine accepts";

  const auto variableOnly = x.match({six[3]}, 4, group);
  ASSERT_FALSE(variableOnly.ok());
  EXPECT_EQ(variableOnly.error().description, kVariableTiming);
}

// The demo card's recordings are 64 × 40 pictures, a few kilobytes a frame: the whole clip of
// that size which the user's folder holds is far below a megabyte. Chosen, it is found, the
// engine built in this tree profiles it, and it becomes the template of a group of its size, as
// scene preparation asks for one.
TEST(SimpleAskForHealthyFolder, AWholeClipOfASmallPictureInTheChosenFolderBecomesTheTemplateOfItsGroups) {
  WorkflowSetup setup;
  setup.engine = realEngine();
  TemplateFixture x(std::move(setup));
  app::installSimpleTemplateParts(x.model(), app::SimpleTemplateParts::system());
  braw_builder::Image clip;
  // Each frame gets a gradient made from its own index. Only the pixels are set; the slice layout
  // is the builder's default.
  movie_builder::append_camera_movie(clip, 48, [](uint64_t k) {
    braw_builder::FrameSpec spec;
    spec.picture.pixels = braw_builder::sample_gradient(k);
    return spec;
  });
  const fs::path folder = x.t.f.scratch.path() / "Healthy";
  fs::create_directories(folder);
  const fs::path file = folder / "A001_C001.braw";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(clip.bytes.data()), static_cast<std::streamsize>(clip.bytes.size()));
  // Guards the point of the test: a clip of a million bytes or more would no longer show that a
  // small one is accepted.
  ASSERT_LT(fs::file_size(file), 1'000'000u);
  const QUrl url = QUrl::fromLocalFile(QString::fromStdString(file.string()));

  x.panel->folders = {folder};
  EXPECT_EQ(x.t.f.result(app::simpleAskForHealthyFolder(x.model())), std::vector<QUrl>{url});
  // The text after << is evaluated only when the expectation fails, so the error is dereferenced
  // only when there is one.
  EXPECT_FALSE(x.model().globalError()) << x.model().globalError()->toStdString();
  const std::vector<QUrl> candidates =
      x.t.f.result(app::simpleTemplateCandidatesCached(x.model(), HelperJobsFixture::disk(), false, false));
  // No panel answer is left in the queue, so the clip has to come from the folder the model kept.
  EXPECT_EQ(candidates, std::vector<QUrl>{url});

  app::SdkHelperFrameResult decoded;
  decoded.decoded = decoded.processed = true;
  decoded.processedWidth = decoded.clipWidth = 64;
  decoded.processedHeight = decoded.clipHeight = 40;
  x.decodes["A001_C001.braw"] = decoded;
  // The probe of the real engine has to report 2 × 3 slices for the clip to fit this group.
  const auto matched = x.match(candidates, 4, groupOf(1, 64, 40, 2, 3));
  ASSERT_TRUE(matched.ok()) << matched.error().description.toStdString();
  EXPECT_EQ(TemplateFixture::names(matched.value()), std::vector<std::string>{"A001_C001.braw"});
  EXPECT_EQ(matched.value().front().displayGeometry, (app::SimpleDisplayGeometry{64, 40}));
}

TEST(SimpleAskForHealthyFolder, AChosenFolderIsKeptAndSearchedACancelledOneChangesNothing) {
  TemplateFixture x;
  // A filled cache makes it visible whether a step drops it or leaves it alone.
  x.model().setSimpleTemplateCandidates(std::vector<QUrl>{x.clip("old.braw")});

  // Cancelled: nothing changes.
  EXPECT_TRUE(x.t.f.result(app::simpleAskForHealthyFolder(x.model())).empty());
  ASSERT_EQ(x.panel->titles.size(), 1u);
  EXPECT_EQ(x.panel->titles.front().toStdString(),
            "Kies een map op een gezonde schijf met een intacte video van dezelfde camera en instellingen.");
  EXPECT_FALSE(x.model().simpleProfileFolderURL());
  EXPECT_TRUE(x.model().simpleTemplateCandidates());

  // A folder with a whole recording: its candidates, the folder kept, the cache dropped.
  const QUrl big = x.clip("A001.BRAW", "Healthy", 1'000'001);
  // An empty file with the right extension must not show up among the candidates.
  x.clip("empty.braw", "Healthy", 0);
  x.panel->folders = {x.t.f.scratch.path() / "Healthy"};
  const std::vector<QUrl> found = x.t.f.result(app::simpleAskForHealthyFolder(x.model()));
  EXPECT_EQ(found, std::vector<QUrl>{big});
  EXPECT_EQ(x.model().simpleProfileFolderURL(),
            QUrl::fromLocalFile(QString::fromStdString((x.t.f.scratch.path() / "Healthy").string())));
  EXPECT_FALSE(x.model().simpleTemplateCandidates());
  EXPECT_EQ(x.model().notice().value_or(QString()).toStdString(),
            "Reelkeep gebruikt de opnamen in Healthy bij het herbouwen. Haal je opnamen opnieuw terug.");
  // Exactly one grant, for the chosen folder; the cancelled question before it made none.
  EXPECT_EQ(x.grants->made, std::vector<std::string>{(x.t.f.scratch.path() / "Healthy").string()});

  // A folder with nothing usable: the error line.
  fs::create_directories(x.t.f.scratch.path() / "Empty");
  x.panel->folders = {x.t.f.scratch.path() / "Empty"};
  EXPECT_TRUE(x.t.f.result(app::simpleAskForHealthyFolder(x.model())).empty());
  // Only the start of the sentence is compared, so the rest may change freely.
  EXPECT_TRUE(x.model().globalError().value_or(QString()).startsWith(QStringLiteral("In deze map staat geen hele")));

  // A folder the storage check refuses: its message; the folder stays chosen, the cache dropped.
  x.model().setSimpleTemplateCandidates(std::vector<QUrl>{big});
  // The clip would be usable by its name and size, so the refusal of its folder is what empties
  // the result.
  x.clip("B001.braw", "on-source", 2'000'000);
  x.panel->folders = {x.t.f.scratch.path() / "on-source"};
  EXPECT_TRUE(x.t.f.result(app::simpleAskForHealthyFolder(x.model())).empty());
  EXPECT_EQ(x.model().globalError(), QStringLiteral("bron"));
  // A refused check does not bring back the earlier choice: the model now names this folder
  // instead of the one chosen before.
  EXPECT_EQ(x.model().simpleProfileFolderURL()->toLocalFile().toStdString(),
            (x.t.f.scratch.path() / "on-source").string());
  EXPECT_FALSE(x.model().simpleTemplateCandidates());
}

}  // namespace reference_templates_cases
}  // namespace
}  // namespace app_test
