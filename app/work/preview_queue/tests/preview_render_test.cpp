/*
 * Drives simpleRenderPreview from start to end against a scripted helper, played templates,
 * synthesis and decode, and real folders on disk. PreviewFixture prepares a state in which a
 * preview may run; a typical test offers templates, writes one AttemptScript for each, calls
 * render(), then reads status, error, pictures and cache entry back. Synthesis and decode share
 * the counter `synthesized`: a synthesis raises it, and the decode after it picks its script by
 * it. Checks on folders that are gone once render() returns have to run inside the hooks.
 */
#include "app/work/preview_queue/preview_render.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QColor>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/work/jobs/physical_scans.h"
#include "app/clients/engine/tests/client_tests.h"
#include "app/work/jobs/tests/helper_job_replies.h"
#include "app/records/previews/preview_cache.h"
#include "app/work/jobs/storage_preflight.h"
#include "app/records/previews/failure_texts.h"
#include "app/work/previews/preview_statuses.h"
#include "app/work/extraction/group_extraction.h"
#include "app/work/wizard/wizard.h"
#include "common/sha256.h"
#include "helper-protocol/storage_paths.h"
#include "support/stall_probe.h"

namespace app_test {
namespace {
namespace preview_render_cases {

namespace fs = std::filesystem;
using Op = hp::Operation;
using Phase = app::SimplePreviewStatus::Phase;

const std::string kScan = helperId(1);
// The scans here have groups 1 to 3, so this one has a neighbour on both sides; the queue test
// uses 1 and 3 as the groups that wait.
constexpr int kGroup = 2;

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// The colour depends on the index, so pictures of one set differ: number 0 is (0, 40, 200) and
// number 8 is (160, 40, 120). Red passes 255 from index 13 on, which QColor does not accept, so
// keep `count` at 13 or less.
std::vector<QImage> pictures(int count, int width = 16, int height = 9) {
  std::vector<QImage> out;
  for (int i = 0; i < count; ++i) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(20 * i, 40, 200 - 10 * i));
    out.push_back(picture);
  }
  return out;
}

// What one attempt's engine and SDK do: the synthesis fails with `synthesisFailure`, or reports
// `videoFrames`, `audioChunks` and the geometry match; the decode then delivers `delivered`
// pictures one by one and ends with `decodeFailure` (none: it returns).
struct AttemptScript {
  // When set, the played synthesis returns this error before it writes the clip or the report, and
  // the fields below have no effect on it.
  std::optional<std::string> synthesisFailure;
  // The defaults describe a passing attempt for a group of two frames, so `{}` in a test means
  // "this one works". A group with more frames needs its own numbers here and in `delivered`.
  int64_t videoFrames = 2;
  int64_t audioChunks = 0;
  bool geometry = true;
  int delivered = 2;
  // Returned after the `delivered` pictures, not instead of them: with 2 delivered and an error
  // the preview has something to keep, with 0 delivered it has nothing.
  std::optional<QString> decodeFailure;
};

// A completed nine-sample extraction of a group, its frames file written in this process's own
// hand-over folder, as the helper lists it.
struct Retained {
  // The stream is a temporary, so the file is flushed and closed when the statement ends and can
  // be read as soon as the constructor returns. `n` goes into the id and the id into the folder,
  // so objects that live side by side with different contents need different numbers.
  Retained(int64_t group, int n) : group(group), id(processHelperId(n)) {
    fs::create_directories(folder());
    std::ofstream(app::extractionFramesFile(folder(), group), std::ios::binary) << "frames of " << id;
  }
  // The object owns its folder on disk. A copy would remove the same folder when it dies, so pass
  // it by reference. The error code overload keeps a failed removal from throwing out of the
  // destructor.
  ~Retained() {
    std::error_code ignored;
    fs::remove_all(folder(), ignored);
  }
  fs::path folder() const {
    return hp::HelperArtifactPath::path(hp::HelperArtifactPath::Kind::physicalExtraction, ::getuid(), id).value();
  }
  // Builds the listing entry from the current fields, so `frameCount` has to be set before this is
  // called. The digest is taken over the same text the constructor wrote to the frames file;
  // change one and the other has to follow.
  hp::HelperPhysicalExtractionStatusResponse status() const {
    auto s = extractionStatus(kScan, id, "completed", group);
    s.previewSamples = 9;
    s.expectedFrameCount = frameCount;
    s.outputSha256 = common::sha256_hex("frames of " + id);
    return s;
  }
  int64_t group;
  int64_t frameCount = 2;  // the group's
  std::string id;
};

// A chosen disk with a completed scan of three groups, a verified helper that keeps a nine-sample
// extraction of kGroup, a workspace, storage checks that pass (and record), and the preview's
// outside parts played from `attempts`, one script per attempt in order.
struct PreviewFixture {
  // Sets the stage in order: helper and disk, scan, workspace, the replaceable parts, and last a
  // waiting status for kGroup. `frameCount` goes both to the scan's groups and to the retained
  // extraction, so that the two agree about the recording.
  explicit PreviewFixture(int64_t frameCount = 2) {
    t.helperVerified();
    t.diskReady();
    auto scan = scanStatus(kScan, "completed", 3);
    // The group's frame count is part of the cache key and decides how many samples a preview
    // expects: the tests see 2 for 2 frames, 3 for 3, and 9 for 9 as well as for 40.
    for (auto& g : *scan.groups) g.frameCount = frameCount;
    app::upsertPhysicalScan(model(), scan);
    model().setWorkspaceURL(QUrl::fromLocalFile(QString::fromStdString(workspace().string())));
    app::StorageCheckParts storage;
    storage.validator = [this](app::AppModel&, fs::path folder, QString, bool) -> app::Task<app::StorageResult<void>> {
      // The session's own saves check their folder too.
      if (folder.filename() != "recovery-sessions") checked.push_back(folder);
      // A refused folder has already been recorded in `checked` at this point, so that list tells
      // what was asked and not what was accepted.
      if (refuse && folder == *refuse) co_return app::SimplePreviewError(text("Kies een map op een andere schijf."));
      co_return app::StorageResult<void>{};
    };
    app::installStorageCheckParts(model(), std::move(storage));
    app::installSimpleExtractionParts(model(), {});
    retained.frameCount = frameCount;
    // Has to come after `retained.frameCount` is set, since status() copies the count into the
    // reply.
    t.helper.say(Op::listPhysicalExtractions, extractionListJson({retained.status()}));

    app::SimplePreviewParts parts;
    parts.templateCandidates = [this](app::AppModel&, app::PhysicalDeviceDescriptor, bool ask,
                                      bool references) -> app::Task<app::SimplePreviewStepResult<std::vector<QUrl>>> {
      // One flag for two arguments: true means that both were true, while false does not tell
      // which of them was off.
      asked.push_back(ask && references);
      co_return candidates;
    };
    parts.matchingTemplates = [this](app::AppModel&, hp::HelperPhysicalScanGroupSummary, std::vector<QUrl> given,
                                     int limit) -> app::Task<app::SimplePreviewStepResult<std::vector<app::SimplePreviewTemplate>>> {
      // The limit and the list are checked on each call. The candidates then go on unfiltered and
      // in the order offered, which is what ties template number i to script number i.
      EXPECT_EQ(limit, 4);
      EXPECT_EQ(given, candidates);
      if (onMatching) onMatching();
      std::vector<app::SimplePreviewTemplate> out;
      // This geometry is expected again in the decode request, as its displayGeometry.
      for (const QUrl& clip : given) out.push_back({clip, {1920, 1080}});
      co_return out;
    };
    parts.synthesize = [this](app::EngineClient&, const fs::path& pack, const fs::path& profileTemplate,
                              const fs::path& output, const fs::path& report,
                              const app::CancellationToken&) -> app::EngineResult<app::VideoOnlySynthesisSummary> {
      // Counted before the script is looked at, so a failing synthesis counts too. The old value
      // is the zero-based index of the attempt, whereas the folders count from one: attempt 0
      // works in "attempt-1".
      const size_t attempt = synthesized++;
      packs.push_back(pack);
      // The hook runs before the outputs exist and before the script is read. It gets the
      // attempt's folder, and a test can cancel from here or put something in the way of the next
      // attempt.
      if (onSynthesis) onSynthesis(attempt, output.parent_path());
      // at() throws when the preview makes more attempts than the test wrote scripts for, so an
      // unexpected extra attempt does not pass unnoticed.
      const AttemptScript script = attempts.at(attempt);
      if (script.synthesisFailure) return common::Error(*script.synthesisFailure, common::ErrorKind::invalid_data);
      // Real files, because the decode hook of the first test checks that the clip exists when the
      // decode begins.
      std::ofstream(output) << "clip";
      std::ofstream(report) << "{}";
      app::VideoOnlySynthesisSummary summary;
      summary.profileTemplate = profileTemplate.string();
      summary.profileTemplateSha256 = std::string(64, 'c');
      // Geometry, video frames and audio chunks are what the preview judges before it decodes; a
      // wrong value in one of the three rejects the attempt.
      summary.profileFrameGeometryMatch = script.geometry;
      summary.videoFrames = script.videoFrames;
      summary.audioChunks = script.audioChunks;
      return summary;
    };
    parts.sdkThumbnails = [this](app::AppModel&, app::SimplePreviewDecodeRequest request,
                                 app::SimplePreviewPicturesCallback onSample) -> app::Task<app::SimplePreviewStepResult<void>> {
      return decode(this, std::move(request), std::move(onSample));
    };
    // The same version text is used in key(). If the two differed, the seeded cache entries would
    // lie under another key and the cache tests would see misses.
    parts.installedRuntimeVersion = [] { return std::optional<std::string>("5.1"); };
    app::installSimplePreviewParts(model(), std::move(parts));
    // The preview starts from a waiting status, which counts as active, so a refusal is written to
    // it. The expected count is 2 whatever `frameCount` is; a test that later reads 9 therefore
    // sees a number the preview worked out itself.
    model().edit<app::AppModel::Property::simplePreviewStatuses>([&](auto& statuses) {
      app::SimplePreviewStatus queued;
      queued.expectedSampleCount = 2;
      statuses[kGroup] = queued;
    });
  }

  // Work a preview left running (the session's saves) ends before the model does.
  ~PreviewFixture() { HelperJobsFixture::waitFor([] { return app::task_detail::workSettled(); }); }

  // Static, with the fixture passed as a pointer: a coroutine copies its parameters into its own
  // frame, so it does not lean on the closure that started it once that call has returned.
  static app::Task<app::SimplePreviewStepResult<void>> decode(PreviewFixture* self, app::SimplePreviewDecodeRequest request,
                                                              app::SimplePreviewPicturesCallback onSample) {
    // The latest synthesis has already raised the counter, so its script is at `synthesized - 1`.
    // A decode with no synthesis before it would wrap below zero and at() would throw.
    const AttemptScript script = self->attempts.at(self->synthesized - 1);
    self->decoded.push_back(request);
    if (self->onDecode) self->onDecode(request);
    const std::vector<QImage> all = pictures(script.delivered);
    // Deliveries are cumulative: with `delivered` 3 the callback gets one picture, then two, then
    // three, and not one new picture each time.
    for (int n = 1; n <= script.delivered; ++n) {
      auto delivering = onSample(std::vector<QImage>(all.begin(), all.begin() + n));
      const bool goOn = co_await std::move(delivering);
      // False from the callback means that the preview no longer wants pictures. The played decode
      // then ends as cancelled, and `decodeFailure` is not reported.
      if (!goOn) co_return app::SimplePreviewStepFailure::cancellation();
    }
    if (script.decodeFailure) co_return app::SimplePreviewStepFailure::failure(*script.decodeFailure);
    co_return app::SimplePreviewStepResult<void>{};
  }

  app::AppModel& model() { return *t.f.model; }
  fs::path workspace() const { return t.f.scratch.path() / "workspace"; }
  fs::path previewsFolder() const { return workspace() / "simple-previews"; }
  // Tests write entries here before a run, so this has to be the folder the preview itself looks
  // in; the first test compares it with the folder that was checked.
  fs::path cacheRoot() const { return workspace() / "preview-cache-v1"; }
  // The templates offered, one per attempt.
  void offer(size_t count) {
    // Replaces earlier offers. offer(2) gives A001.braw and A002.braw; the files do not exist,
    // which is fine because the played parts only compare the paths and pass them on.
    candidates.clear();
    for (size_t i = 0; i < count; ++i)
      candidates.push_back(QUrl::fromLocalFile(QString::fromStdString("/healthy/A00" + std::to_string(i + 1) + ".braw")));
  }

  // Starts the preview of `group`; runs it to its end.
  void render(int group = kGroup, bool automatic = false) {
    // The handle is kept in the fixture so that a hook or a helper reply can cancel the preview
    // while drive() is still running it.
    handle = app::start(&model(), t.f.scheduler, app::simpleRenderPreview(model(), group, automatic));
    t.f.drive(handle);
  }
  // Throws when the group has no status. The result refers into the model, so take it after
  // render() rather than holding it across a run.
  const app::SimplePreviewStatus& status(int group = kGroup) { return model().simplePreviewStatuses().at(group); }
  // None means that the model has no error entry for the group, which differs from an entry with
  // an empty text.
  std::optional<QString> error(int group = kGroup) {
    const auto found = model().simplePreviewErrors().find(group);
    return found == model().simplePreviewErrors().end() ? std::nullopt : std::optional<QString>(found->second);
  }
  // Gives 0 both for a group without an entry and for one whose list is empty.
  size_t shown(int group = kGroup) {
    const auto found = model().simplePreviews().find(group);
    return found == model().simplePreviews().end() ? 0 : found->second.size();
  }
  // The folders a preview left in the work area.
  std::vector<fs::path> leftOver() const {
    // Looks inside "simple-previews" only. The folder itself may stay, and one that was not
    // created counts as empty too.
    std::vector<fs::path> out;
    std::error_code ignored;
    if (fs::exists(previewsFolder()))
      for (const auto& entry : fs::directory_iterator(previewsFolder(), ignored)) out.push_back(entry.path());
    return out;
  }
  std::string key() {
    // Rebuilds the key from the same ingredients as the preview. The group has to come from the
    // model, since the constructor changed its frame count: the key of a 40-frame group differs
    // from that of the plain scanGroup(kGroup), and entries saved under the latter would not be
    // found.
    const auto scan = scanStatus(kScan, "completed", 3);
    auto group = scanGroup(kGroup);
    for (const auto* listed : app::simpleGroups(model()))
      if (listed->groupId == kGroup) group = *listed;
    return app::PreviewCache::key(app::simplePreviewKeyText(scan, HelperJobsFixture::disk(), model().engineDescriptor(),
                                                            std::string("5.1"), group));
  }
  // The cache entry of the group's key: its number of pictures, none when it is absent.
  std::optional<size_t> cachedPictures() {
    // An error while loading and an absent entry both give none, so this cannot tell a damaged
    // entry from one that was not written.
    auto loaded = app::PreviewCache::load(cacheRoot(), key());
    if (!loaded.ok() || !loaded.value()) return std::nullopt;
    return loaded.value()->size();
  }

  // Declared first and so destroyed last: it holds the model, whose installed parts capture `this`
  // and use the members below.
  HelperJobsFixture t;
  Retained retained{kGroup, 7301};
  std::vector<QUrl> candidates;
  std::vector<AttemptScript> attempts;
  // Atomic because the synthesis raises it on a worker while tests and the decode read it
  // elsewhere. The other records are plain containers; read `packs`, which the worker also fills,
  // when render() has returned.
  std::atomic<size_t> synthesized{0};
  std::vector<fs::path> packs;
  std::vector<app::SimplePreviewDecodeRequest> decoded;
  // One entry for each search for templates, so an empty list shows that the preview ended before
  // it looked for one.
  std::vector<bool> asked;
  std::vector<fs::path> checked;
  // The one folder the played storage check turns down; none lets them pass.
  std::optional<fs::path> refuse;
  std::function<void()> onMatching;
  std::function<void(size_t, fs::path)> onSynthesis;  // on a worker
  std::function<void(const app::SimplePreviewDecodeRequest&)> onDecode;
  app::TaskHandle handle;
};

// The full good path: a group of 40 frames is previewed by nine samples, which the helper still
// keeps from an earlier extraction.
TEST(SimpleRenderPreview, NineSamplesRebuiltAndDecodedBecomeAvailableAndCachedWithNothingLeftInTheWorkArea) {
  PreviewFixture x(40);
  x.offer(1);
  x.attempts = {{.videoFrames = 9, .delivered = 9}};
  // These checks have to run during the decode, because the attempt's folder and its parent have
  // been removed by the time render() returns.
  x.onDecode = [&](const app::SimplePreviewDecodeRequest& request) {
    EXPECT_TRUE(fs::exists(request.clip)) << "the decode gets the synthesized clip";
    EXPECT_EQ(request.directory.filename(), "attempt-1");
    EXPECT_EQ(request.sampledFrameCount, 9);
    EXPECT_EQ(request.displayGeometry, (app::SimpleDisplayGeometry{1920, 1080}));
    struct stat info {};
    ASSERT_EQ(::stat(request.directory.c_str(), &info), 0);
    // Only the permission bits are compared. 0700 leaves the folder to its owner, and the same is
    // asked of the work folder above it.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(request.directory.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
  };
  x.render();

  const app::SimplePreviewStatus& s = x.status();
  ASSERT_EQ(s.phase, Phase::available) << s.technicalDetail.value_or("").toStdString();
  EXPECT_EQ(s.sampleCount, 9);
  EXPECT_EQ(s.expectedSampleCount, 9);
  // The status carries the key under which the pictures were saved, and it has to equal the one
  // rebuilt by key().
  EXPECT_EQ(s.cacheKey, QString::fromStdString(x.key()));
  EXPECT_TRUE(s.firstImageAt.has_value());
  EXPECT_FALSE(x.error());
  EXPECT_EQ(x.shown(), 9u);
  EXPECT_EQ(x.cachedPictures(), 9u);
  EXPECT_EQ(x.packs, std::vector<fs::path>{app::extractionFramesFile(x.retained.folder(), kGroup)});
  EXPECT_EQ(x.t.asked(Op::startPhysicalExtraction), 0) << "the retained nine samples are reused";
  EXPECT_EQ(x.asked, std::vector<bool>{true}) << "a preview the user asked for may ask and use references";
  EXPECT_FALSE(x.model().simplePreviewingGroupId());
  EXPECT_EQ(x.model().simpleDetail(), QString());
  EXPECT_TRUE(x.leftOver().empty());
  // An ASSERT, because the lines below index the list. The order matters as well: each place is
  // checked before the preview goes on to the next.
  ASSERT_EQ(x.checked.size(), 3u) << "the workspace, the cache root and the work folder: " << ::testing::PrintToString(x.checked);
  EXPECT_EQ(x.checked[0], x.workspace());
  EXPECT_EQ(x.checked[1], x.cacheRoot());
  EXPECT_EQ(x.checked[2].parent_path(), x.previewsFolder());
  // The name equals its own upper-case form, so the work folder's name has no lower-case letters.
  EXPECT_EQ(x.checked[2].filename().string(),
            QString::fromStdString(x.checked[2].filename().string()).toUpper().toStdString());
}

// Each table row: the scripts of the attempts (one template each), and what the group ends with.
TEST(SimpleRenderPreview, AttemptsGoFromTemplateToTemplateUntilOneGivesPictures) {
  // A wrong number of frames, a sound chunk and a different geometry share this one text, so the
  // rows below tell them apart only by their scripts.
  const QString mismatch = text("De opgebouwde BRAW bevat niet exact de gevonden beelden.");
  const QString unread = text("Voorbeeld kon niet worden gelezen.");
  // `syntheses` shows how far the preview got. In the row with three rejections it is 3 and the
  // text is that of the third. In the partial row it is 1 although a second, complete script
  // waits: two pictures in hand are kept rather than risked on another template.
  const struct Case {
    const char* name;
    int64_t frameCount;
    std::vector<AttemptScript> attempts;
    Phase phase;
    int samples;
    size_t syntheses;
    // A failed row has to fill this in, since the loop dereferences it to build the expected
    // detail.
    std::optional<QString> technical;  // of a failed or partial end
  } cases[] = {
      {"a synthesis that fails, then one that passes", 2, {{.synthesisFailure = "engine gave up"}, {}}, Phase::available, 2, 2, {}},
      {"8 of 20 frames", 20, {{.videoFrames = 8}}, Phase::failed, 0, 1, mismatch},
      {"a sound chunk", 2, {{.audioChunks = 1}}, Phase::failed, 0, 1, mismatch},
      {"another frame geometry", 2, {{.geometry = false}}, Phase::failed, 0, 1, mismatch},
      {"5 of 5", 5, {{.videoFrames = 5, .delivered = 5}}, Phase::available, 5, 1, {}},
      {"the last rejection's text is the one shown", 2,
       {{.synthesisFailure = "engine gave up"}, {.delivered = 0, .decodeFailure = text("SDK weigert")}, {.audioChunks = 1}},
       Phase::failed, 0, 3, mismatch},
      {"a decode without pictures, then one with", 2, {{.delivered = 0, .decodeFailure = text("SDK weigert")}, {}},
       Phase::available, 2, 2, {}},
      {"a decode that returns without pictures", 2, {{.delivered = 0}}, Phase::failed, 0, 1, unread},
      {"2 of 9 pictures, then an error: partial, no next template", 9,
       {{.videoFrames = 9, .delivered = 2, .decodeFailure = text("frame 3 failed")}, {.videoFrames = 9, .delivered = 9}},
       Phase::partial, 2, 1, text("frame 3 failed")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each row, so that cache entries, counters and statuses of one row do not
    // reach the next.
    PreviewFixture x(c.frameCount);
    x.offer(c.attempts.size());
    x.attempts = c.attempts;
    std::vector<bool> earlierAttemptGone;
    x.onDecode = [&](const app::SimplePreviewDecodeRequest& request) {
      const fs::path work = request.directory.parent_path();
      // During the decode of attempt 2 the counter is 2, so the loop looks at "attempt-1" only.
      // The answers are collected here and judged after the run.
      for (size_t k = 1; k < x.synthesized; ++k) earlierAttemptGone.push_back(!fs::exists(work / ("attempt-" + std::to_string(k))));
      // The next folder must not exist yet either: during attempt 1 there is no "attempt-2", so
      // folders are made one at a time.
      EXPECT_FALSE(fs::exists(work / ("attempt-" + std::to_string(x.synthesized + 1))));
    };
    x.render();
    const app::SimplePreviewStatus& s = x.status();
    EXPECT_EQ(s.phase, c.phase) << s.technicalDetail.value_or("").toStdString();
    EXPECT_EQ(s.sampleCount, c.samples);
    EXPECT_EQ(x.synthesized, c.syntheses);
    // Holds for failures too, where both sides are 0.
    EXPECT_EQ(x.shown(), static_cast<size_t>(c.samples));
    EXPECT_EQ(s.technicalDetail, c.technical);
    for (const bool gone : earlierAttemptGone) EXPECT_TRUE(gone) << "a rejected attempt's folder goes before the next";
    if (c.phase == Phase::failed) {
      // The user sees a summary of the technical text inside a fixed sentence, while
      // technicalDetail keeps the full text. The group's error repeats the detail.
      EXPECT_EQ(s.detail, app::localized("Voorbeeld mislukt: %@", app::previewFailureSummary(*c.technical)));
      EXPECT_EQ(x.error(), s.detail);
      EXPECT_EQ(x.cachedPictures(), std::nullopt);
    } else {
      // A partial result is cached as well: the row with 2 of 9 pictures leaves an entry of 2.
      EXPECT_EQ(x.cachedPictures(), static_cast<size_t>(c.samples));
    }
    if (c.phase == Phase::partial) {
      EXPECT_EQ(s.detail, text("Een deel van de voorbeeldbeelden is beschikbaar. Probeer opnieuw voor de ontbrekende beelden."));
    }
    EXPECT_TRUE(x.leftOver().empty());
    EXPECT_FALSE(x.model().simplePreviewingGroupId());
  }
}

// The fixture's decode is replaced by one that looks at the model and the cache between two
// deliveries.
TEST(SimpleRenderPreview, TheFirstPictureIsCachedBeforeTheNextFrameAndCountsFollowEachDelivery) {
  PreviewFixture x(9);
  x.offer(1);
  x.attempts = {{.videoFrames = 9, .delivered = 3}};
  // Pairs of the status's sample count and the number of cached pictures, taken after each
  // delivery.
  std::vector<std::pair<int, std::optional<size_t>>> seen;
  // Take the installed parts, change one and install them again; the played templates and
  // synthesis stay as they were.
  app::SimplePreviewParts parts = app::simplePreviewParts(x.model());
  parts.sdkThumbnails = [&](app::AppModel& model, app::SimplePreviewDecodeRequest,
                            app::SimplePreviewPicturesCallback onSample) -> app::Task<app::SimplePreviewStepResult<void>> {
    // The coroutine lambda captures nothing and gets pointers as parameters. Parameters live in
    // the coroutine's frame, whereas captures would live in a temporary closure that is gone after
    // this statement.
    return [](PreviewFixture* x, app::AppModel* model, app::SimplePreviewPicturesCallback onSample,
              std::vector<std::pair<int, std::optional<size_t>>>* seen) -> app::Task<app::SimplePreviewStepResult<void>> {
      const std::vector<QImage> all = pictures(3);
      for (int n = 1; n <= 3; ++n) {
        auto delivering = onSample(std::vector<QImage>(all.begin(), all.begin() + n));
        const bool goOn = co_await std::move(delivering);
        EXPECT_TRUE(goOn);
        // Read after the co_await, when the preview has finished with this delivery, so the pair
        // shows what the delivery itself changed.
        seen->push_back({model->simplePreviewStatuses().at(kGroup).sampleCount, x->cachedPictures()});
      }
      // The error after three of nine pictures makes the end partial, so the final save can be
      // told apart from a complete one.
      co_return app::SimplePreviewStepFailure::failure(text("frame 4 failed"));
    }(&x, &model, std::move(onSample), &seen);
  };
  app::installSimplePreviewParts(x.model(), std::move(parts));
  x.render();
  // The count moves 1, 2, 3 while the cache stays at 1: the first picture is saved at once, the
  // second and third are only shown until the end.
  EXPECT_EQ(seen, (std::vector<std::pair<int, std::optional<size_t>>>{{1, 1u}, {2, 1u}, {3, 1u}}));
  EXPECT_EQ(x.status().phase, Phase::partial);
  EXPECT_EQ(x.status().expectedSampleCount, 9);
  EXPECT_EQ(x.cachedPictures(), 3u) << "the judgement caches every picture delivered";
}

TEST(SimpleRenderPreview, AnAttemptFolderThatCannotBeMadeEndsThePreviewAtOnce) {
  PreviewFixture x;
  x.offer(3);
  x.attempts = {{.synthesisFailure = "engine gave up"}, {}, {}};
  // Attempt 0 works in "attempt-1". A plain file named "attempt-2" beside it makes the creation of
  // the next folder fail, after the first template was rejected in the ordinary way.
  x.onSynthesis = [](size_t attempt, fs::path folder) {
    if (attempt == 0) std::ofstream(folder.parent_path() / "attempt-2") << "in the way";
  };
  x.render();
  // A rejected template leads to the next one, but a folder that cannot be made ends the run,
  // since the fault does not lie with the template.
  EXPECT_EQ(x.synthesized, 1u) << "the third template is not tried";
  EXPECT_EQ(x.status().phase, Phase::failed);
  ASSERT_TRUE(x.status().technicalDetail);
  EXPECT_NE(x.status().technicalDetail, text("engine gave up")) << "the folder's own failure is shown";
  // The file that was put in the way lies in the work folder and goes with it.
  EXPECT_TRUE(x.leftOver().empty());
}

TEST(SimpleRenderPreview, ACompleteCacheEntryEndsThePreviewWithoutHelperOrEngine) {
  PreviewFixture x(3);
  x.offer(1);
  // Three pictures for a group of three frames make the entry complete. No attempts are scripted,
  // so a synthesis would throw in at().
  ASSERT_TRUE(app::PreviewCache::save(x.cacheRoot(), x.key(), pictures(3), std::string(64, 'c'), std::string(64, 'e')).ok());
  x.render();
  EXPECT_EQ(x.status().phase, Phase::available);
  EXPECT_EQ(x.status().sampleCount, 3);
  EXPECT_EQ(x.status().expectedSampleCount, 3);
  EXPECT_EQ(x.shown(), 3u);
  EXPECT_EQ(x.synthesized, 0u);
  EXPECT_TRUE(x.asked.empty());
  // Neither the template search nor the helper's list is reached; the cache is looked at before
  // both.
  EXPECT_EQ(x.t.asked(Op::listPhysicalExtractions), 0);
  EXPECT_FALSE(x.model().simplePreviewingGroupId());
}

TEST(SimpleRenderPreview, IncompleteCachedPicturesAreShownAndStayWhenTheHelperCannotBeUsed) {
  PreviewFixture x(40);
  x.offer(1);
  // Five pictures where a group of 40 frames wants nine: enough to show, not enough to finish.
  ASSERT_TRUE(app::PreviewCache::save(x.cacheRoot(), x.key(), pictures(5), std::string(64, 'c'), std::string(64, 'e')).ok());
  auto state = *x.model().privilegedHelperState();
  // One operation fewer in the helper's list is enough for it to count as unavailable here. The
  // rest of the state stays as it was.
  state.helperStatus->supportedOperations.pop_back();
  x.model().setPrivilegedHelperState(state);
  x.render();
  const QString unavailable = app::AppModelError{app::AppModelError::Case::physicalDeviceHelperUnavailable, {}}.errorDescription();
  EXPECT_EQ(x.status().phase, Phase::partial);
  EXPECT_EQ(x.status().sampleCount, 5);
  // The pictures stay and the status is partial, while the reason why no more could be made is
  // kept as the technical detail.
  EXPECT_EQ(x.status().technicalDetail, unavailable);
  EXPECT_EQ(x.shown(), 5u);
  EXPECT_TRUE(x.asked.empty()) << "no candidates are sought without a usable helper";
}

// Entries that the cache does not trust count as none: the preview is made anew.
TEST(SimpleRenderPreview, UntrustworthyCacheEntriesAreMissesAndThePreviewIsMadeAnew) {
  // Each row damages a saved entry in a different way: the folder, the manifest, or the bytes of
  // one picture.
  const struct Case {
    const char* name;
    std::function<void(const fs::path& entry)> spoil;
  } cases[] = {
      {"an entry folder that is a link",
       [](const fs::path& entry) {
         // The entry stays intact behind the link, so it is the link itself that makes this a miss
         // and not a damaged content.
         fs::rename(entry, entry.string() + ".real");
         fs::create_directory_symlink(entry.string() + ".real", entry);
       }},
      {"a manifest that disagrees", [](const fs::path& entry) { std::ofstream(entry / "manifest.json") << "{}"; }},
      {"a picture that is not the manifest's",
       [](const fs::path& entry) { std::ofstream(entry / "sample-0.png", std::ios::app) << "x"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PreviewFixture x(2);
    x.offer(1);
    x.attempts = {{}};
    // Complete for a group of two frames. Left alone it would end the preview without a synthesis,
    // so the single synthesis expected below shows that the entry was passed over.
    ASSERT_TRUE(app::PreviewCache::save(x.cacheRoot(), x.key(), pictures(2), std::string(64, 'c'), std::string(64, 'e')).ok());
    c.spoil(x.cacheRoot() / x.key());
    x.render();
    EXPECT_EQ(x.synthesized, 1u);
    EXPECT_EQ(x.status().phase, Phase::available);
  }
}

// The key is a text of six parts with '|' between them: scan, source digest, disk, engine digest,
// validator digest and the group as base64 JSON.
TEST(SimpleRenderPreview, TheCacheKeyCoversScanSourceDiskEngineValidatorAndGroup) {
  const auto scan = scanStatus(kScan, "completed", 1);
  const auto disk = HelperJobsFixture::disk();
  const auto group = scanGroup(1);
  app::EngineDescriptor engine;
  engine.engine.sha256 = std::string(64, '1');
  // Two validators with different digests, so the result shows which one was chosen: version 5.1
  // has to give the fives and 6.0 the sixes.
  engine.sdkHelpers = {{"5.1", {"/v51", std::string(64, '5'), {}}}, {"6.0", {"/v60", std::string(64, '6'), {}}}};

  const QString key = app::simplePreviewKeyText(scan, disk, engine, std::string("5.1"), group);
  const QStringList parts = key.split('|');
  // Stops here on another count, as the lines below index the parts. Base64 has no '|', so the
  // last part cannot add a split.
  ASSERT_EQ(parts.size(), 6);
  EXPECT_EQ(parts[0].toStdString(), kScan);
  EXPECT_EQ(parts[1].toStdString(), std::string(64, 'd'));
  EXPECT_EQ(parts[2].toStdString(), kScanDisk);
  EXPECT_EQ(parts[3].toStdString(), std::string(64, '1'));
  EXPECT_EQ(parts[4].toStdString(), std::string(64, '5'));
  const QByteArray json = QByteArray::fromBase64(parts[5].toLatin1());
  // Encoding the decoded bytes again has to give the same text, which rules out line breaks and
  // another alphabet.
  EXPECT_EQ(json.toBase64(), parts[5].toLatin1()) << "standard base64 without line breaks";
  // The fields come in alphabetical order. The order has to be fixed, because the same group
  // written in another order would give another key and lose its cache entry.
  EXPECT_TRUE(json.startsWith(R"({"endOffsetExclusive":4096,"frameCount":2,"groupId":1,"height":1080,)")) << json.toStdString();
  EXPECT_FALSE(json.contains("sensorFramesPerSecond")) << "absent fields are left out";

  EXPECT_EQ(app::simplePreviewKeyText(scan, disk, engine, std::string("5.1"), group), key) << "the same every time";
  EXPECT_EQ(app::simplePreviewKeyText(scan, disk, engine, std::string("6.0"), group).split('|')[4].toStdString(),
            std::string(64, '6'));
  auto otherEngine = engine;
  otherEngine.engine.sha256 = std::string(64, '2');
  EXPECT_NE(app::simplePreviewKeyText(scan, disk, otherEngine, std::string("5.1"), group), key);
  auto otherGroup = group;
  // A change in a group's own fields is enough for a new key, even when scan, disk and engine stay
  // the same.
  otherGroup.frameCount = 3;
  EXPECT_NE(app::simplePreviewKeyText(scan, disk, engine, std::string("5.1"), otherGroup), key);
  auto noSource = scan;
  // An absent source digest leaves its part empty and does not drop it, so the parts behind it
  // keep their places.
  noSource.sourceSha256.reset();
  EXPECT_EQ(app::simplePreviewKeyText(noSource, disk, engine, std::string("5.1"), group).split('|')[1], QString());

  // Without an engine both the engine's and the validator's parts are empty, even though a version
  // is given, since the validators belong to the engine's description.
  const QStringList bare = app::simplePreviewKeyText(scan, disk, std::nullopt, std::string("5.1"), group).split('|');
  EXPECT_EQ(bare[3], QString());
  EXPECT_EQ(bare[4], QString());
  auto noValidator = engine;
  // An engine without validators still fills its own part; only the validator's stays empty.
  noValidator.sdkHelpers.clear();
  const QStringList unvalidated = app::simplePreviewKeyText(scan, disk, noValidator, std::nullopt, group).split('|');
  EXPECT_EQ(unvalidated[3].toStdString(), std::string(64, '1'));
  EXPECT_EQ(unvalidated[4], QString());
}

// Refused calls: only a group whose status is active learns of it.
TEST(SimpleRenderPreview, AdmissionRefusesAndOnlyAnActiveStatusSaysSo) {
  const QString refused = text("Het voorbeeld kon niet starten. Controleer de bron en de voltooide scan en probeer opnieuw.");
  // `arrange` spoils one condition of an otherwise good fixture, so that a refusal can be traced
  // to it.
  const struct Case {
    const char* name;
    std::function<void(PreviewFixture&)> arrange;
    int group;
    std::optional<Phase> before;  // none: the group has no status
    std::optional<Phase> after;
  } cases[] = {
      {"another group is being previewed", [](PreviewFixture& x) { x.model().setSimplePreviewingGroupId(3); }, kGroup,
       Phase::queued, Phase::failed},
      {"a restore runs", [](PreviewFixture& x) { x.model().setSimpleRestoring(true); }, kGroup, Phase::catalog, Phase::failed},
      {"a partly completed scan",
       [](PreviewFixture& x) {
         // The state is changed by hand while the groups stay listed, so the refusal comes from
         // the scan's state and not from an unknown group.
         auto scan = scanStatus(kScan, "completed", 3);
         scan.state = "completed_partial";
         app::upsertPhysicalScan(x.model(), scan);
       },
       kGroup, Phase::queued, Phase::failed},
      {"an unknown group", [](PreviewFixture&) {}, 99, Phase::queued, Phase::failed},
      {"no disk", [](PreviewFixture& x) { x.model().setSelectedPhysicalDeviceIdentity(std::nullopt); }, kGroup,
       Phase::queued, Phase::failed},
      {"a status that is not active stays", [](PreviewFixture& x) { x.model().setSimpleRestoring(true); }, kGroup,
       Phase::failed, Phase::failed},
      {"a group without status gets none", [](PreviewFixture& x) { x.model().setSimpleRestoring(true); }, kGroup,
       std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PreviewFixture x;
    x.offer(1);
    x.attempts = {{}};
    // Replaces the status the fixture made, so that the group starts in the row's phase or with no
    // status.
    x.model().edit<app::AppModel::Property::simplePreviewStatuses>([&](auto& statuses) {
      statuses.clear();
      if (c.before) {
        app::SimplePreviewStatus s;
        s.phase = *c.before;
        // A mark to recognise: a refusal changes phase and detail but has to leave this count at
        // 1.
        s.sampleCount = 1;
        statuses[c.group] = s;
      }
    });
    c.arrange(x);
    // Taken after arrange() and before render(), so a difference found below comes from the
    // refused call.
    const auto statusesBefore = x.model().simplePreviewStatuses();
    const auto markBefore = x.model().simplePreviewingGroupId();
    x.render(c.group);
    EXPECT_EQ(x.synthesized, 0u);
    // In the first row the mark belongs to group 3 and has to survive; in the others there is
    // none, and a refused call must not leave one.
    EXPECT_EQ(x.model().simplePreviewingGroupId(), markBefore) << "the running preview keeps its mark";
    if (!c.after) {
      EXPECT_TRUE(x.model().simplePreviewStatuses().empty());
    } else if (c.before && app::SimplePreviewStatus::isActive(*c.before)) {
      EXPECT_EQ(x.status(c.group).phase, *c.after);
      EXPECT_EQ(x.status(c.group).detail, refused);
      EXPECT_EQ(x.status(c.group).sampleCount, 1);
      EXPECT_EQ(x.error(c.group), refused);
    } else {
      EXPECT_EQ(x.model().simplePreviewStatuses(), statusesBefore);
    }
  }
}

TEST(SimpleRenderPreview, ACallOfACancelledQueueTaskIsRefusedAsCancelled) {
  PreviewFixture x;
  app::CancellationToken stopped;
  stopped.cancel();
  // Started by hand because render() has no parameter for a token. The token is cancelled before
  // the task first runs, so the call is turned away at admission and not stopped halfway.
  x.handle = app::start(&x.model(), x.t.f.scheduler, app::simpleRenderPreview(x.model(), kGroup, true), stopped);
  x.t.f.drive(x.handle);
  // The phase tells that it was cancelled, while the detail is the ordinary refusal text.
  EXPECT_EQ(x.status().phase, Phase::cancelled);
  EXPECT_EQ(x.status().detail,
            text("Het voorbeeld kon niet starten. Controleer de bron en de voltooide scan en probeer opnieuw."));
}

TEST(SimpleRenderPreview, FailuresBeforeTheAttemptsEndAsTheGroupsStatus) {
  // Three fixtures, one for each place where a preview can end before its first attempt: no
  // workspace, no template, and a cache folder that is turned down.
  PreviewFixture noWorkspace;
  noWorkspace.model().setWorkspaceURL(std::nullopt);
  noWorkspace.render();
  EXPECT_EQ(noWorkspace.status().phase, Phase::failed);
  EXPECT_EQ(noWorkspace.status().detail, app::localized("Voorbeeld mislukt: %@", text("De werkmap van Reelkeep is niet beschikbaar.")));
  EXPECT_EQ(noWorkspace.error(), noWorkspace.status().detail);
  EXPECT_FALSE(noWorkspace.model().simplePreviewingGroupId());

  PreviewFixture noTemplate;
  // No offer() before this, so the search returns an empty list.
  noTemplate.render();
  EXPECT_EQ(noTemplate.status().phase, Phase::failed);
  EXPECT_EQ(noTemplate.status().technicalDetail, app::simpleNoTemplateMessage(scanGroup(kGroup)));
  // Templates are sought before the helper is asked, so a group that cannot be rebuilt costs no
  // reading of the disk.
  EXPECT_EQ(noTemplate.t.asked(Op::listPhysicalExtractions), 0) << "no extraction without a template";

  PreviewFixture refusedCache;
  refusedCache.offer(1);
  refusedCache.refuse = refusedCache.cacheRoot();
  refusedCache.render();
  EXPECT_EQ(refusedCache.status().phase, Phase::failed);
  // The text of the storage check is passed on as the technical detail.
  EXPECT_EQ(refusedCache.status().technicalDetail, text("Kies een map op een andere schijf."));
}

// The helper's extraction fails by its code: the class of the error decides the status.
TEST(SimpleRenderPreview, ExtractionFailuresEndByTheirClass) {
  // Both codes come from the helper in the same way; only the first is about the recording itself
  // and so reaches other waiting groups too.
  const struct Case {
    std::string code;
    Phase phase;
    QString detail;
  } cases[] = {
      {"source_changed_since_scan", Phase::sourceChanged,
       app::AppModelError{app::AppModelError::Case::physicalSourceChangedSinceScan, {}}.errorDescription()},
      {"source_disconnected", Phase::failed,
       app::localized("Voorbeeld mislukt: %@", text("Sluit de oorspronkelijke schijf opnieuw aan."))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    PreviewFixture x;
    x.offer(1);
    x.attempts = {{}};
    // Group 1 is waiting with nine samples the helper keeps, group 3 without.
    const Retained kept(1, 7302);
    x.t.helper.say(Op::listPhysicalExtractions, extractionListJson({kept.status()}));
    x.model().setSimplePreviewQueue({1, 3});
    x.model().edit<app::AppModel::Property::simplePreviewStatuses>([&](auto& statuses) {
      // Groups 1 and 3 get the same waiting status as kGroup, so the difference at the end comes
      // from the helper's kept samples alone.
      statuses[1] = statuses[3] = statuses[kGroup];
    });
    // Both replies carry one id: the start is answered with a running extraction, and a later
    // question about it gets the failure with its code.
    auto running = extractionStatus(kScan, processHelperId(7303), "running", kGroup);
    running.previewSamples = 9;
    auto failed = extractionStatus(kScan, processHelperId(7303), "failed", kGroup);
    failed.previewSamples = 9;
    failed.errorCode = c.code;
    x.t.helper.say(Op::startPhysicalExtraction, helperJson(running));
    x.t.helper.say(Op::physicalExtractionStatus, helperJson(failed));
    // The retained extraction of kGroup is not listed, so the helper is asked anew.
    x.render();
    EXPECT_EQ(x.status().phase, c.phase);
    EXPECT_EQ(x.status().detail, c.detail);
    EXPECT_EQ(x.t.asked(Op::startPhysicalExtraction), 1);
    // A changed source makes new reading pointless. Group 3 would need it, so it leaves the queue
    // with the same status as kGroup; group 1 has nine kept samples and goes on waiting.
    if (c.phase == Phase::sourceChanged) {
      EXPECT_EQ(x.model().simplePreviewQueue(), (app::model_rows::IntList{1}));
      EXPECT_EQ(x.status(1).phase, Phase::queued) << "kept samples keep the group waiting";
      EXPECT_EQ(x.status(3).phase, Phase::sourceChanged);
      EXPECT_EQ(x.status(3).detail, c.detail);
    } else {
      // A disconnected disk can come back, so the queue stays {1, 3} and the waiting groups keep
      // their phase.
      EXPECT_EQ(x.model().simplePreviewQueue(), (app::model_rows::IntList{1, 3}));
      EXPECT_EQ(x.status(3).phase, Phase::queued);
    }
    EXPECT_EQ(x.synthesized, 0u);
  }
}

// A stop while the helper reads: it ends cancelled when the helper confirms that its extraction
// ended, else failed with the line that blocks new searches.
// An automatic preview neither asks for a folder nor uses the source's references, and keeps
// the helper to the disk session it found the recording in.
TEST(SimpleRenderPreview, AnAutomaticPreviewAsksTheHelperForNineSamplesOfTheSameSessionOnly) {
  PreviewFixture x;
  x.offer(1);
  x.attempts = {{}};
  // An empty list takes away the kept samples, so the preview has to send a start request, which
  // is what this test inspects.
  x.t.helper.say(Op::listPhysicalExtractions, extractionListJson({}));
  auto failed = extractionStatus(kScan, processHelperId(7305), "failed", kGroup);
  failed.previewSamples = 9;
  failed.errorCode = "catalog_failed";
  // The start itself is answered as failed. The run ends there, and no replies for later questions
  // are needed.
  x.t.helper.say(Op::startPhysicalExtraction, helperJson(failed));
  x.render(kGroup, true);
  EXPECT_EQ(x.asked, std::vector<bool>{false});
  const auto sent = x.t.requests<hp::HelperPhysicalExtractionStartRequest>(Op::startPhysicalExtraction);
  // An ASSERT, since the next line reads the first request; a second one would be wrong as well.
  ASSERT_EQ(sent.size(), 1u);
  // The whole request is compared, so a change in one of its fields shows up here.
  EXPECT_EQ(sent[0], hp::HelperPhysicalExtractionStartRequest::make(kScan, kGroup, 9, std::nullopt, true, true, true));
  EXPECT_EQ(x.status().phase, Phase::failed);
  EXPECT_EQ(x.status().detail,
            app::localized("Voorbeeld mislukt: %@", app::previewFailureSummary(app::extractionFailureMessage("catalog_failed"))));
}

TEST(SimpleRenderPreview, AStopDuringTheExtractionEndsByWhetherTheHelperConfirmedIt) {
  for (const bool confirmed : {true, false}) {
    SCOPED_TRACE(confirmed ? "confirmed" : "never confirmed");
    PreviewFixture x;
    x.offer(1);
    x.attempts = {{}};
    x.t.helper.say(Op::listPhysicalExtractions, extractionListJson({}));
    auto running = extractionStatus(kScan, processHelperId(7304), "running", kGroup);
    running.previewSamples = 9;
    auto answer = running;
    // "cancelled" says that the extraction has ended; "cancelling" only that the helper heard the
    // request, which leaves open whether it still reads.
    answer.state = confirmed ? "cancelled" : "cancelling";
    x.t.helper.say(Op::startPhysicalExtraction, helperJson(running));
    x.t.helper.say(Op::cancelPhysicalExtraction, helperJson(answer));
    // The stop comes from inside the helper's answer to a status question, so it falls while the
    // extraction is known to run. The reply still says running, so the end cannot come from that
    // answer. `running` is captured by value, `x` by reference because the handle is needed.
    x.t.helper.answer(Op::physicalExtractionStatus, [&x, running](const hp::RequestFrame&) {
      x.handle.cancel();
      return ScriptedReply{helperJson(running)};
    });
    x.render();
    EXPECT_EQ(x.t.asked(Op::cancelPhysicalExtraction), 1);
    // Without the confirmation the phase is failed and not cancelled, since the work may still go
    // on.
    EXPECT_EQ(x.status().phase, confirmed ? Phase::cancelled : Phase::failed);
    EXPECT_EQ(x.status().detail, confirmed ? text("Voorbeeld geannuleerd.")
                                           : text("Stoppen is niet bevestigd. De achtergrondopdracht kan nog actief zijn."));
    EXPECT_EQ(x.error(), x.status().detail);
    EXPECT_EQ(x.synthesized, 0u);
    EXPECT_FALSE(x.model().simplePreviewingGroupId());
  }
}

TEST(SimpleRenderPreview, AStopDuringTheSynthesisEndsCancelledWithoutTryingTheNextTemplate) {
  PreviewFixture x;
  x.offer(2);
  x.attempts = {{}, {}};
  // The hook cancels but the synthesis still returns a good summary, so it is the stop, and not a
  // rejected attempt, that ends the run.
  x.onSynthesis = [&](size_t, fs::path) { x.handle.cancel(); };
  x.render();
  // The second template and its script are there, so a count of 1 shows that the stop is seen
  // before the next attempt.
  EXPECT_EQ(x.synthesized, 1u);
  EXPECT_EQ(x.status().phase, Phase::cancelled);
  EXPECT_EQ(x.status().detail, text("Voorbeeld geannuleerd."));
  EXPECT_EQ(x.error(), text("Voorbeeld geannuleerd."));
  EXPECT_TRUE(x.leftOver().empty());
  EXPECT_FALSE(x.model().simplePreviewingGroupId());
}

TEST(SimpleRenderPreview, AStalePreviewWritesNothingAndStillRemovesItsWorkFolder) {
  PreviewFixture x;
  x.offer(1);
  x.attempts = {{.delivered = 0}};
  // Raising the generation during the decode makes the running preview outdated. The decode then
  // returns without pictures, which in a current preview would end as failed.
  x.onDecode = [&](const app::SimplePreviewDecodeRequest&) {
    x.model().setSimplePreviewGeneration(x.model().simplePreviewGeneration() + 1);
  };
  x.render();
  EXPECT_EQ(x.status().phase, Phase::decoding) << "the status stays as the stale preview last left it";
  EXPECT_FALSE(x.error());
  // The fixture has no newer preview, so the mark simply stays on kGroup; an outdated one that
  // cleared it could release a group that another run is working on.
  EXPECT_EQ(x.model().simplePreviewingGroupId(), kGroup) << "the mark is the newer work's to clear";
  EXPECT_TRUE(x.leftOver().empty());
}

// The engine's own synthesis, played by the compiled stand-in: the frames file, the template
// and the attempt's two outputs reach it, and its summary is judged.
TEST(SimpleRenderPreview, TheEnginesSynthesisGetsTheFramesFileTheTemplateAndTheAttemptsOutputs) {
  PreviewFixture x;
  x.offer(1);
  const fs::path args = x.t.f.scratch.path() / "synthesis-args.txt";
  // The summary has to pass the same judgement as the played one: two video frames for a group of
  // two, no audio and a matching geometry.
  const std::string summary =
      R"({"schema_version":1,"strategy":"template","profile_template":"/healthy/A001.braw","profile_template_sha256":")" +
      std::string(64, 'a') +
      R"(","profile_frame_geometry_match":true,"output":"/o.braw","output_creation_mode":"created_new",)"
      R"("video_frames":2,"audio_chunks":0,"output_bytes":4096,"output_sha256":")" + std::string(64, 'b') + R"("})";
  // Two script lines with tabs between the fields: the first has the arguments written to a file,
  // the second prints the summary.
  x.t.f.engineSays("synthesize-video-only\targs\t" + args.string() + "\nsynthesize-video-only\tprint-out\t" + summary + "\n");
  app::SimplePreviewParts parts = app::simplePreviewParts(x.model());
  // Puts the real synthesis back in place of the fixture's. With the decode replaced as well,
  // nothing here reads `attempts`, which stays empty.
  parts.synthesize = app::SimplePreviewParts::system().synthesize;
  parts.sdkThumbnails = [](app::AppModel&, app::SimplePreviewDecodeRequest,
                           app::SimplePreviewPicturesCallback onSample) -> app::Task<app::SimplePreviewStepResult<void>> {
    return [](app::SimplePreviewPicturesCallback onSample) -> app::Task<app::SimplePreviewStepResult<void>> {
      auto delivering = onSample(pictures(1));
      // One picture followed by a normal return is enough for this test to expect an available
      // preview.
      const bool goOn = co_await std::move(delivering);
      if (!goOn) co_return app::SimplePreviewStepFailure::cancellation();
      co_return app::SimplePreviewStepResult<void>{};
    }(std::move(onSample));
  };
  app::installSimplePreviewParts(x.model(), std::move(parts));
  x.render();
  EXPECT_EQ(x.status().phase, Phase::available);
  const std::vector<std::string> sent = recordedArguments(args);
  // The checks below read up to index 7. The places in between, 4 and 6, are not compared.
  ASSERT_GE(sent.size(), 8u);
  EXPECT_EQ(sent[0], "synthesize-video-only");
  EXPECT_EQ(sent[1], app::extractionFramesFile(x.retained.folder(), kGroup).string());
  EXPECT_EQ(sent[2], "--profile-template");
  EXPECT_EQ(sent[3], "/healthy/A001.braw");
  EXPECT_EQ(fs::path(sent[5]).filename(), "preview-2.braw");
  // Clip and report are written into the attempt's own folder, so they go when that folder is
  // removed.
  EXPECT_EQ(fs::path(sent[5]).parent_path().filename(), "attempt-1");
  EXPECT_EQ(fs::path(sent[7]).filename(), "preview-2.synthesis.json");
  EXPECT_TRUE(x.leftOver().empty());
}

TEST(SimpleRenderPreview, TheGuiThreadKeepsServingWhileNineLargePicturesAreCachedAndShown) {
  PreviewFixture x(40);
  x.offer(1);
  // Only `videoFrames` matters here: it lets the synthesis pass the judgement. `delivered` belongs
  // to the fixture's decode, which is replaced below.
  x.attempts = {{.videoFrames = 9, .delivered = 0}};
  // Made before the probe starts: the pictures stand for what the validator's runs deliver.
  const std::vector<QImage> large = pictures(9, 960, 540);
  app::SimplePreviewParts parts = app::simplePreviewParts(x.model());
  parts.sdkThumbnails = [&large](app::AppModel&, app::SimplePreviewDecodeRequest,
                                 app::SimplePreviewPicturesCallback onSample) -> app::Task<app::SimplePreviewStepResult<void>> {
    return [](const std::vector<QImage>* all,
              app::SimplePreviewPicturesCallback onSample) -> app::Task<app::SimplePreviewStepResult<void>> {
      for (size_t n = 1; n <= all->size(); ++n) {
        // Nine deliveries hand over 1 + 2 + ... + 9 = 45 pictures, but QImage shares its pixels
        // between copies, so building these lists costs the thread little.
        auto delivering = onSample(std::vector<QImage>(all->begin(), all->begin() + static_cast<ptrdiff_t>(n)));
        const bool goOn = co_await std::move(delivering);
        if (!goOn) co_return app::SimplePreviewStepFailure::cancellation();
      }
      co_return app::SimplePreviewStepResult<void>{};
    }(&large, std::move(onSample));
  };
  app::installSimplePreviewParts(x.model(), std::move(parts));
  // Held in an optional so that emplace() can end one measurement and begin a fresh one for the
  // second run.
  std::optional<StallProbe> probe;
  probe.emplace();
  x.render();
  // Read straight after the run. cachedPictures() below loads the entry on this same thread, and
  // that time would otherwise count as a gap.
  const std::chrono::milliseconds made = probe->longestGap();
  EXPECT_EQ(x.status().phase, Phase::available);
  EXPECT_EQ(x.cachedPictures(), 9u);

  // A second preview of the same group is served from the cache.
  x.model().setSimplePreviews({});
  probe.emplace();
  x.render();
  const std::chrono::milliseconds served = probe->longestGap();
  EXPECT_EQ(x.shown(), 9u);
  // Still 1 after two runs: the second one did not synthesize.
  EXPECT_EQ(x.synthesized, 1u);
  EXPECT_LE(made, testStallLimit) << "made anew";
  EXPECT_LE(served, testStallLimit) << "served from the cache";
}

}  // namespace preview_render_cases
}  // namespace
}  // namespace app_test
