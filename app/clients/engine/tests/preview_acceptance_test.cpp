// The acceptance of watermarked preview reports: the engine's real render is kept; every step of
// the rule refuses in its order, the first eight before any picture is read; the folder test
// holds against "..", links and the folder itself, and a link put in after the test is refused,
// not followed; a missing picture gives its read error; the rule runs on a worker.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/base/core/task.h"
#include "app/base/core/task_scheduler.h"
#include "app/records/engine/recovery_runs.h"
#include "app/clients/engine/preview_acceptance.h"
#include "app/clients/engine/tests/run_samples.h"
#include "app/tests/support/document_edit.h"
#include "app/tests/support/gz_file.h"
#include "build_paths.h"
#include "common/json.h"
#include "common/sha256.h"
#include "support/program_process.h"
#include "support/scratch_dir.h"
#include "support/stall_probe.h"

namespace {
namespace preview_acceptance_cases {

namespace fs = std::filesystem;
using app::PreviewVerdict;
using Outcome = PreviewVerdict::Outcome;

// Takes the bare document name and gives the unpacked JSON text; the folder and the ending are
// added here.
std::string fixture(const std::string& name) {
  return app_test::gunzipFile(std::string(DOVRIN_APP_TEST_DATA) + "/engine_documents/" + name + ".json.gz");
}

// A failed decoding is recorded as a test failure and an empty report is returned, so the caller
// goes on without reading a value that is not there.
app::WatermarkedPreviewReport decodedPreview(const std::string& text) {
  auto r = app::decodeEngineDocument<app::WatermarkedPreviewReport>(text);
  EXPECT_TRUE(r.ok()) << r.error().text();
  return r.ok() ? *r : app::WatermarkedPreviewReport{};
}

// The real file access, counting the pictures it opens.
class CountingAccess final : public app::PreviewPictureAccess {
 public:
  // Calls are passed on to the real access, so the tests meet true file system behaviour with
  // links, FIFOs and missing files.
  std::shared_ptr<app::PreviewPictureAccess> real = app::pictureFileAccess();
  // Raised before the real call, so an attempt that fails counts as well: a missing picture gives
  // 1, one refused by the folder test gives 0.
  int digests = 0;
  // Runs after the folder test has passed and just before the real opening, which lets a test
  // change the files in that gap. Left empty, it does nothing.
  std::function<void(const std::string&)> beforeDigest;  // given the picture's remainder
  common::Result<Folder> openFolder(const std::string& path) override { return real->openFolder(path); }
  common::Result<std::string> canonicalPicture(const std::string& path) override {
    return real->canonicalPicture(path);
  }
  Digest digest(const Folder& folder, const std::string& relative, const app::CancellationToken& token) override {
    ++digests;
    if (beforeDigest) beforeDigest(relative);
    return real->digest(folder, relative, token);
  }
};

// The engine's real render copied into a folder of this test, its paths rewritten there.
struct RealPreview {
  // Must stay the first member: members are made in the order of declaration, and the folder's
  // path is taken from it.
  test_support::ScratchDir dir;
  std::string folder = dir.file("PREVIEW");
  json::Value report = json::parse(fixture("watermarked_preview")).value();
  app::PreviewExpectation expected;

  // The pictures are copied byte for byte, so the digests in the engine's report still hold; the
  // paths are what has to change.
  RealPreview() {
    fs::create_directory(folder);
    const std::string pictures = std::string(DOVRIN_APP_TEST_DATA) + "/engine_documents/preview";
    for (json::Value& frame : *report.find("frames")->as_array()) {
      const std::string name = fs::path(*frame.find("path")->as_string()).filename().string();
      fs::copy_file(pictures + "/" + name, folder + "/" + name);
      // The frame is a reference into the report, so this changes the report itself.
      frame.set("path", json::Value(folder + "/" + name));
    }
    // Must name the same folder as the picture paths, since the rule tests the pictures against
    // this directory.
    report.set("output_directory", json::Value(folder));
    report.set("report_path", json::Value(folder + "/preview-report.json"));
    // What the chain's synthesis run reported of the rebuilt file.
    const json::Value synthesis = json::parse(fixture("recovery_synthesis")).value();
    // Group and digest come from the synthesis report, not from the preview's own, so steps 2 and
    // 3 compare two separate documents.
    expected = {app::PreviewRoute::job, *synthesis.find("execution")->find("group_id")->as_i64(),
                *synthesis.find("synthesis")->find("output_sha256")->as_string()};
  }
  std::string text() const { return json::write_pretty(report); }
  // Reads the path from the report, so a test that alters picture k alters the file the rule will
  // open. The index is not checked; the engine's report has four frames.
  std::string picture(size_t k) const { return *(*report.find("frames")->as_array())[k].find("path")->as_string(); }
  // Goes through text and the decoder instead of a ready struct, so edits made to the JSON take
  // the same way as a real report.
  PreviewVerdict judge(const std::string& text, CountingAccess& access) const {
    return app::acceptWatermarkedPreview(decodedPreview(text), expected, access);
  }
};

TEST(PreviewAcceptance, TheEnginesRenderIsKeptOnBothRoadsAndOneChangedByteRefusesIt) {
  RealPreview p;
  CountingAccess access;
  EXPECT_EQ(p.judge(p.text(), access).outcome, Outcome::accepted);
  // One digest for each of the four frames. The counter runs on through the later judgements with
  // this access, so it is read here.
  EXPECT_EQ(access.digests, 4);
  app::PreviewExpectation extraction = p.expected;
  extraction.route = app::PreviewRoute::helperExtraction;
  EXPECT_TRUE(app::acceptWatermarkedPreview(decodedPreview(p.text()), extraction, access).accepted());
  // The folder with a trailing "/" gives the same.
  EXPECT_TRUE(p.judge(app_test::withMember(p.text(), {"output_directory"}, json::Value(p.folder + "/")), access)
                  .accepted());

  std::string bytes = test_support::read_file(p.picture(2));
  // Flips the lowest bit of the middle byte. The file keeps its length, so the digest is what
  // gives the change away, at step 9.
  bytes[bytes.size() / 2] ^= 1;
  test_support::ScratchDir::write_at(p.picture(2), bytes);
  const PreviewVerdict changed = p.judge(p.text(), access);
  EXPECT_EQ(changed.outcome, Outcome::refused);
  EXPECT_EQ(changed.step, 9);
}

TEST(PreviewAcceptance, EachStatementRefusesAtItsStepBeforeAnyPictureIsRead) {
  RealPreview p;
  const std::string base = p.text();
  const std::string frame = json::write_compact((*p.report.find("frames")->as_array())[0]);
  // Repeats the first frame n times: 0 gives "[]", 2 gives the frame twice with a comma between.
  // Used for the list lengths at the limit, 12 and 13.
  auto frames = [&](size_t n) {
    std::string list = "[";
    for (size_t i = 0; i < n; ++i) list += (i ? "," : "") + frame;
    return list + "]";
  };
  // The digest in upper case is refused at step 3 although it means the same bytes: the statement
  // must match the expected text exactly.
  std::string upper = p.expected.sourceSha256;
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case {
    app_test::Path path;
    std::string value;
    // The step expected to refuse. Without it a row could pass because some other step had refused
    // the report.
    int step;
  };
  // A row changes one member of a report that is otherwise accepted. Both ends of the frame count
  // are covered, none and 13. The flags of step 8 are spoilt in frame "3", the last of four, so a
  // rule that looked at the first frame alone would fail here.
  const std::vector<Case> cases = {
      {{"schema_version"}, "2", 1},
      {{"group_id"}, "3", 2},
      {{"source", "sha256"}, json::quote(upper), 3},
      {{"validation_chain", "prior_sdk_validation_passed"}, "false", 4},
      {{"safety", "exact_source_identity_recomputed_before_render"}, "false", 5},
      {{"safety", "exact_source_identity_recomputed_after_render"}, "false", 5},
      {{"safety", "synthesis_and_sdk_reports_cross_bound"}, "false", 5},
      {{"safety", "sdk_helper_identity_recomputed"}, "false", 5},
      {{"safety", "output_directory_create_new"}, "false", 5},
      {{"safety", "every_frame_visibly_watermarked"}, "false", 5},
      {{"safety", "preview_is_recovery_evidence"}, "true", 6},
      {{"safety", "audio_created"}, "true", 6},
      {{"safety", "source_writes_performed"}, "true", 6},
      {{"frames"}, "[]", 7},
      {{"frames"}, frames(13), 7},
      {{"frames", "3", "sdk_decoded"}, "false", 8},
      {{"frames", "3", "sdk_processed"}, "false", 8},
      {{"frames", "3", "watermark_burned_in"}, "false", 8},
  };
  for (const Case& c : cases) {
    // A new access for each row, so the count of zero speaks for this row alone.
    CountingAccess access;
    const PreviewVerdict v = p.judge(app_test::withMemberText(base, c.path, c.value), access);
    EXPECT_EQ(v.outcome, Outcome::refused) << c.path.back() << " = " << c.value;
    EXPECT_EQ(v.step, c.step) << c.path.back() << " = " << c.value;
    EXPECT_EQ(access.digests, 0) << c.path.back() << " = " << c.value;
  }
  // The road of a helper extraction does not test the schema version.
  CountingAccess access;
  // The same schema version 2 that step 1 refuses on the job route passes here, which shows that
  // the route decides whether the step applies.
  app::PreviewExpectation extraction = p.expected;
  extraction.route = app::PreviewRoute::helperExtraction;
  EXPECT_TRUE(app::acceptWatermarkedPreview(
                  decodedPreview(app_test::withMemberText(base, {"schema_version"}, "2")), extraction, access)
                  .accepted());
  // Twelve pictures pass (one file stated twelve times).
  EXPECT_TRUE(p.judge(app_test::withMemberText(base, {"frames"}, frames(12)), access).accepted());
}

TEST(PreviewAcceptance, DecodingFailsWholeOnAMissingOrNullStatement) {
  RealPreview p;
  const std::string base = p.text();
  // A flag left out or null must not turn into a default, since the rule would then judge
  // something the report never stated. A negative size fails in the same way.
  for (const std::string& text :
       {app_test::withoutMember(base, {"playback", "audio_present"}),
        app_test::withMemberText(base, {"frames", "0", "sdk_processed"}, "null"),
        app_test::withMemberText(base, {"frames", "0", "size_bytes"}, "-1"),
        app_test::withoutMember(base, {"validation_chain", "prior_sdk_validation_passed"})})
    EXPECT_FALSE(app::decodeEngineDocument<app::WatermarkedPreviewReport>(text).ok());
  // A member the decoder does not know is no error, so a report with added fields can still be
  // read.
  const auto extra = app::decodeEngineDocument<app::WatermarkedPreviewReport>(
      app_test::withMemberText(base, {"watermark", "opacity"}, "0.5"));
  ASSERT_TRUE(extra.ok());
  EXPECT_EQ(extra->frames.size(), 4u);
  // Ids count from 0, so the fourth frame has id 3.
  EXPECT_EQ(extra->frames[3].id(), 3);
  EXPECT_EQ(extra->playback.frameIntervalMilliseconds, 650);
}

// A folder of pictures of our own: a few bytes each, digests as sha256sum writes them.
struct OwnPreview {
  // Declared first because the paths below are built from it when the members are initialised.
  test_support::ScratchDir dir;
  std::string folder = dir.file("PREVIEW");
  std::string outside = dir.file("elsewhere");
  // Has the file name of the picture in the sample report, whose placeholder text report()
  // replaces.
  std::string picture = folder + "/preview-000-frame-0.png";
  std::string digest;

  OwnPreview() {
    fs::create_directory(folder);
    fs::create_directory(outside);
    test_support::ScratchDir::write_at(picture, "our own picture bytes");
    // The same bytes as the picture inside, so the digest would match: a refusal of this copy can
    // come only from where it lies.
    test_support::ScratchDir::write_at(outside + "/copy.png", "our own picture bytes");
    digest = common::sha256_hex("our own picture bytes");
  }
  // The sample report of one picture at `path` stating `sha256`.
  std::string report(const std::string& path, const std::string& sha256) const {
    std::string text = app_test::kPreview;
    auto replace = [&](const std::string& key, const std::string& value) {
      // The search goes on behind the inserted value, so a value that contained its own key could
      // not keep the loop running.
      for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    };
    // The full picture path has to be replaced before the bare folder mark. The other way round,
    // "@DIR@" inside it would already be gone, this key would not be found, and the path asked for
    // would be ignored.
    replace("@DIR@/preview-000-frame-0.png", path);
    replace("@DIR@", folder);
    replace("@SHA@", sha256);
    return text;
  }
  PreviewVerdict judge(const std::string& text, CountingAccess& access) const {
    // Group 2 and this digest are what the sample report states, so steps 2 and 3 pass and the
    // tests reach the pictures.
    const app::PreviewExpectation expected{app::PreviewRoute::job, 2,
                                           "2222222222222222222222222222222222222222222222222222222222222222"};
    return app::acceptWatermarkedPreview(decodedPreview(text), expected, access);
  }
};

TEST(PreviewAcceptance, PicturesMustLieInTheFolderAndHashAsStated) {
  OwnPreview p;
  // Opening a FIFO for reading normally waits for a writer, and there is none here. The row
  // therefore also shows that the rule comes back with a refusal instead of hanging.
  ASSERT_EQ(::mkfifo((p.folder + "/fifo.png").c_str(), 0600), 0);
  // One link leads out of the folder and one stays in it. Both targets have the stated digest, so
  // the target's place decides.
  fs::create_symlink(p.outside + "/copy.png", p.folder + "/link-out.png");
  fs::create_symlink(p.picture, p.folder + "/link-in.png");
  std::string upper = p.digest;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case {
    std::string name;
    std::string path;
    std::string sha256;
    Outcome outcome;
    // Tells the two halves of step 9 apart: 0 means the folder test refused the path, 1 means the
    // rule went on to open the picture.
    int digests;  // pictures opened
  };
  // The ".." row starts with the folder's own path but resolves to "elsewhere/copy.png" beside it,
  // so a comparison of the raw text would let it pass. The missing picture is unreadable rather
  // than refused: nothing was found that contradicts the report.
  const std::vector<Case> cases = {
      {"the picture", p.picture, p.digest, Outcome::accepted, 1},
      {"through a link inside", p.folder + "/link-in.png", p.digest, Outcome::accepted, 1},
      {"through \"..\" out", p.folder + "/../elsewhere/copy.png", p.digest, Outcome::refused, 0},
      {"a link out", p.folder + "/link-out.png", p.digest, Outcome::refused, 0},
      {"the folder itself", p.folder, p.digest, Outcome::refused, 0},
      {"the folder with \"/\"", p.folder + "/", p.digest, Outcome::refused, 0},
      {"upper-case digest", p.picture, upper, Outcome::refused, 1},
      {"another digest", p.picture, std::string(64, '0'), Outcome::refused, 1},
      {"a FIFO", p.folder + "/fifo.png", p.digest, Outcome::refused, 1},
      {"missing", p.folder + "/gone.png", p.digest, Outcome::unreadable, 1},
  };
  for (const Case& c : cases) {
    CountingAccess access;
    const PreviewVerdict v = p.judge(p.report(c.path, c.sha256), access);
    EXPECT_EQ(v.outcome, c.outcome) << c.name;
    EXPECT_EQ(access.digests, c.digests) << c.name;
    // The step is compared for refusals alone, as the other outcomes are not tied to one here.
    if (c.outcome == Outcome::refused) {
      EXPECT_EQ(v.step, 9) << c.name;
    }
    if (c.outcome == Outcome::unreadable) {
      // Ends the test if there is no error, because the next line reads through the optional.
      ASSERT_TRUE(v.readError.has_value()) << c.name;
      EXPECT_EQ(v.readError->os_error, ENOENT) << v.readError->text();
    }
  }
  // A folder that is not there: the read error, not a refusal.
  CountingAccess access;
  // The picture itself is still there; the stated directory alone is missing, and that is enough
  // to make the report unreadable.
  const PreviewVerdict none = p.judge(
      app_test::withMember(p.report(p.picture, p.digest), {"output_directory"}, json::Value(p.dir.file("none"))),
      access);
  EXPECT_EQ(none.outcome, Outcome::unreadable);
}

TEST(PreviewAcceptance, ALinkPutInAfterTheFolderTestIsRefusedNotFollowed) {
  OwnPreview p;
  CountingAccess access;
  // Between the folder test and the opening, the picture becomes a link to an equal copy outside
  // the folder: following it would hash as stated.
  access.beforeDigest = [&](const std::string&) {
    // The name must be free first, as a link cannot be made over an existing file.
    fs::remove(p.picture);
    fs::create_symlink(p.outside + "/copy.png", p.picture);
  };
  const PreviewVerdict v = p.judge(p.report(p.picture, p.digest), access);
  EXPECT_EQ(v.outcome, Outcome::refused);
  EXPECT_EQ(v.step, 9);
  // The same with a folder on the way swapped for a link.
  fs::remove(p.picture);
  // A real directory at the time of the folder test, so the path passes; the hook below then swaps
  // it.
  fs::create_directory(p.folder + "/sub");
  test_support::ScratchDir::write_at(p.folder + "/sub/x.png", "our own picture bytes");
  access.beforeDigest = [&](const std::string&) {
    fs::remove_all(p.folder + "/sub");
    // The path "sub/x.png" now leads through the link to the folder outside.
    fs::create_directory_symlink(p.outside, p.folder + "/sub");
    // Puts an equal picture under the expected name behind the link. If the link were followed,
    // the digest would match and the report would be accepted.
    fs::copy_file(p.outside + "/copy.png", p.outside + "/x.png", fs::copy_options::overwrite_existing);
  };
  const PreviewVerdict folder = p.judge(p.report(p.folder + "/sub/x.png", p.digest), access);
  EXPECT_EQ(folder.outcome, Outcome::refused);
}

TEST(PreviewAcceptance, AppProbeJudgesAReportFile) {
  RealPreview p;
  const std::string file = p.folder + "/preview-report.json";
  test_support::ScratchDir::write_at(file, p.text());
  // The group and digest on the command line come from the synthesis report. The same arguments
  // and the same report file serve all the runs below; the picture alone changes between them.
  const std::vector<std::string> args = {"report", "preview", file, "--group", std::to_string(p.expected.groupId),
                                         "--sha256", p.expected.sourceSha256};
  // The exit status and the word on standard output give the verdict, while the reason goes to
  // standard error.
  auto run = test_support::run_program(DOVRIN_APP_PROBE, args);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "accepted\n");

  // A picture replaced by a link to an equal copy outside the folder: refused before any digest.
  const std::string copy = p.dir.file("copy.png");
  fs::copy_file(p.picture(1), copy);
  fs::remove(p.picture(1));
  // The path in the report stays the same and the bytes behind it are equal, so the link is the
  // sole reason for the refusal.
  fs::create_symlink(copy, p.picture(1));
  run = test_support::run_program(DOVRIN_APP_PROBE, args);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "rejected\n");
  EXPECT_EQ(run.err, "refused at step 9\n");

  // One byte of a picture changed.
  fs::remove(p.picture(1));
  std::string bytes = test_support::read_file(copy);
  // The link was removed first, because writing through it would have changed the copy outside and
  // left the link in place. The length stays the same; one bit differs.
  bytes[bytes.size() - 20] ^= 0x40;
  test_support::ScratchDir::write_at(p.picture(1), bytes);
  run = test_support::run_program(DOVRIN_APP_PROBE, args);
  EXPECT_EQ(run.out, "rejected\n");
  fs::remove(p.picture(1));
  // With the picture gone the word is "unreadable", not "rejected", and the system's own message
  // is passed on.
  run = test_support::run_program(DOVRIN_APP_PROBE, args);
  EXPECT_EQ(run.out, "unreadable\n");
  EXPECT_NE(run.err.find("No such file or directory"), std::string::npos) << run.err;
}

// Report and expectation are taken by value because a coroutine keeps its parameters in its own
// frame; references to the caller's temporaries would dangle after the first suspension. The
// verdict is written through the pointer, so its target must outlive the task.
app::Task<void> judgeOnWorker(app::WatermarkedPreviewReport report, app::PreviewExpectation expected,
                              PreviewVerdict* verdict) {
  std::shared_ptr<app::PreviewPictureAccess> access = app::pictureFileAccess();
  *verdict = co_await app::acceptPreviewTask(std::move(report), std::move(expected), std::move(access));
}

TEST(PreviewAcceptance, TwelvePicturesAreHashedOnAWorkerWhileTheGuiThreadServesItsEvents) {
  OwnPreview p;
  // 5 * 1024 * 1024 = 5242880 bytes, the size stated in the frames below; the two must be changed
  // together. Twelve such pictures give 60 MiB to hash.
  std::string bytes(5u << 20, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 2654435761u >> 13);
  std::string list = "[";
  for (int k = 0; k < 12; ++k) {
    // One differing byte gives each picture a digest of its own, so a digest compared with the
    // wrong frame would be noticed.
    bytes[0] = static_cast<char>(k);
    const std::string path = p.folder + "/big-" + std::to_string(k) + ".png";
    test_support::ScratchDir::write_at(path, bytes);
    json::Value frame = json::parse(R"({"sequence_index": 0, "source_frame_index": 0, "size_bytes": 5242880,
        "sdk_decoded": true, "sdk_processed": true, "watermark_burned_in": true})").value();
    // Replaces the 0 of the template, so the frames are numbered 0 to 11.
    frame.set("sequence_index", json::Value(int64_t{k}));
    frame.set("path", json::Value(path));
    frame.set("sha256", json::Value(common::sha256_hex(bytes)));
    list += (k ? "," : "") + json::write_compact(frame);
  }
  // The sample's single frame is replaced by the twelve, so the small picture named in report() is
  // not judged here.
  const std::string text = app_test::withMemberText(p.report(p.picture, p.digest), {"frames"}, list + "]");
  // The receiver and the verdict are declared before the handle and so are destroyed after it.
  QObject receiver;
  PreviewVerdict verdict;
  app_test::StallProbe probe;
  const app::PreviewExpectation expected{app::PreviewRoute::job, 2,
                                         "2222222222222222222222222222222222222222222222222222222222222222"};
  app::TaskHandle handle = app::start(&receiver, app::systemScheduler(), judgeOnWorker(decodedPreview(text), expected, &verdict));
  // The loop below serves events for up to 20 ms at a time until the task is done; the clock ends
  // it after 30 seconds, so a task that hangs fails the test instead of blocking it.
  QElapsedTimer clock;
  clock.start();
  while (!handle.finished() && clock.elapsed() < 30'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // Must come before the verdict is read: until the task has finished, the worker's result may not
  // have been written.
  ASSERT_TRUE(handle.finished());
  EXPECT_EQ(verdict.outcome, Outcome::accepted);
  // The longest time the event loop went unserved. Hashing on this thread would show up here as
  // one long gap.
  EXPECT_LT(probe.longestGap(), app_test::testStallLimit);
}

}  // namespace preview_acceptance_cases
}  // namespace
