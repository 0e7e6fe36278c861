/*
 * Checks how the frames of one range become a chunk, and how a hand-over folder is given up
 * afterwards. A script answers in place of the real extraction, so the chunk code sees a prepared
 * reply and reads a folder on disk holding a report, a frames pack and sound; the tests spoil one
 * of these and look at the chunk or failure that comes back. Hand-overs written by the engine go
 * the same way, with sha256sum as the independent judge of their digests. The discard tests build
 * a read-only folder and count what a scripted helper is asked. Unfinished discards outlive a
 * test, so those that count or time them settle the earlier ones first.
 */
#include "app/work/extraction/chunk_extraction.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/work/jobs/tests/helper_job_replies.h"
#include "app/model/app_model_error.h"
#include "build_paths.h"
#include "common/json.h"
#include "support/chunk_reports.h"
#include "support/external_tool.h"
#include "support/gz_file.h"
#include "support/scratch_dir.h"

namespace app_test {
namespace {
namespace chunk_extraction_cases {

namespace fs = std::filesystem;
using app::FrameRange;
using Op = hp::Operation;

const std::string kScan = helperId(1);
// Also the name of the hand-over folder below, so the reply's id and its folder agree.
const std::string kExtraction = helperId(77);
// The upper end is not part of the range: frames 40 to 47, eight in all.
constexpr FrameRange kRange{40, 48};

// simpleEnsureExtraction answering from a script: the reply it gives, and what it was asked.
struct ScriptedEnsure {
  // A test that sets no reply gets a failure, never a chunk by accident.
  app::GroupExtractionResult reply = app::ExtractionCancelled{};
  std::vector<std::string> asked;

  // The coroutine reaches the script through the function object's captured pointer, so both the
  // script and the returned function must live until the task has ended. The reply is copied out
  // and can be given more than once.
  app::EnsureExtraction ensure() {
    return [this](app::AppModel&, hp::HelperPhysicalScanStatusResponse, hp::HelperPhysicalScanGroupSummary group,
                  app::PhysicalDeviceDescriptor, std::optional<int64_t> samples, bool sameSessionOnly,
                  std::optional<std::vector<int64_t>> range, app::ExtractionMeasure) -> app::Task<app::GroupExtractionResult> {
      // Group 1 with the range [40, 48) becomes "group 1 40 48". Samples or the same-session flag
      // would add words to the line, so comparing it whole also proves that neither was asked for.
      std::string line = "group " + std::to_string(group.groupId) + (samples ? " samples" : "") +
                         (sameSessionOnly ? " same session" : "");
      if (range)
        for (const int64_t n : *range) line += " " + std::to_string(n);
      asked.push_back(line);
      co_return reply;
    };
  }
};

// A hand-over folder of frames [40, 48) of group 1 with its report, frames and sound.
struct Artifact {
  // The digests are made from the frame numbers alone, without a look at the pack's bytes. A chunk
  // that carries them therefore took them from the report and did not compute them from the pack.
  explicit Artifact(const fs::path& where) : folder(where / kExtraction) {
    fs::create_directories(folder);
    report.digests = ChunkReport::digestsOf(40, 48);
    // The single gap takes up all 64 bytes that the sound file written below holds.
    report.sound = chunkSoundJson(64, {soundGapJson(2, 64, 0)});
    write();
    test_support::ScratchDir::write_at((folder / "group-1.frames.bin").string(), std::string(4096, 'f'));
    test_support::ScratchDir::write_at((folder / "group-1.sound.bin").string(), std::string(64, 's'));
  }
  // Rewrites the report only. A test that edits the report has to call this again, as the edit
  // otherwise stays in memory and the chunk code reads the old file.
  void write() const { test_support::ScratchDir::write_at((folder / "extraction.json").string(), report.text()); }
  // A reply that fits the request in full: completed, with the same range and the folder that
  // really holds the files. The failing cases start from it and change one thing.
  hp::HelperPhysicalExtractionStatusResponse status() const {
    auto s = extractionStatus(kScan, kExtraction, "completed", 1);
    s.frameRange = std::vector<int64_t>{kRange.lower, kRange.upper};
    s.artifactDirectory = folder.string();
    return s;
  }
  fs::path folder;
  ChunkReport report;
};

// Scan, group, disk and range are the same on each call, so a different outcome can only come from
// the scripted reply or from the files in its folder.
app::ChunkResult extract(HelperJobsFixture& t, ScriptedEnsure& script) {
  return t.f.result(app::extractChunk(*t.f.model, script.ensure(), scanStatus(kScan, "completed", 1), scanGroup(1),
                                      HelperJobsFixture::disk(), kRange, {}));
}

// True for this one kind of model error; a failure of another type yields a null pointer and so
// false.
bool evidenceUnsafe(const app::GroupExtractionFailure& failure) {
  const auto* e = failure.as<app::AppModelError>();
  return e && e->kind == app::AppModelError::Case::physicalExtractionEvidenceUnsafe;
}

// The plain successful path: each part of the chunk is traced back to the reply (range, ids,
// folder) or to the report and files in the folder (digests, pack, sound).
TEST(ExtractChunk, AsksForExactlyTheRangeAndReturnsItsFramesHashesAndSound) {
  HelperJobsFixture t;
  const Artifact artifact(t.f.scratch.path());
  ScriptedEnsure script;
  script.reply = artifact.status();
  const app::ChunkResult chunk = extract(t, script);
  ASSERT_TRUE(chunk.ok()) << chunk.error().description().toStdString();
  // One entry also means that the range was asked for once.
  EXPECT_EQ(script.asked, std::vector<std::string>{"group 1 40 48"});
  EXPECT_EQ(chunk->range, kRange);
  EXPECT_EQ(chunk->frameHashes.list(), ChunkReport::digestsOf(40, 48));
  EXPECT_EQ(chunk->pack, artifact.folder / "group-1.frames.bin");
  EXPECT_EQ(chunk->artifact, artifact.folder);
  EXPECT_EQ(chunk->scanJobId, kScan);
  EXPECT_EQ(chunk->extractionId, kExtraction);
  // An assertion, since the lines below dereference the sound.
  ASSERT_TRUE(chunk->sound.has_value());
  EXPECT_EQ(chunk->sound->pack, (artifact.folder / "group-1.sound.bin").string());
  EXPECT_EQ(chunk->sound->gaps, (std::vector<app::SoundGap>{{2, 64, 0}}));
}

// Each case spoils one thing in a valid hand-over. Content that contradicts the request is unsafe
// evidence, while a report that is missing or cannot be parsed comes back as a plain error from
// below.
TEST(ExtractChunk, RefusesAReplyOrReportOfAnythingButTheRangeAndPassesFailuresOn) {
  HelperJobsFixture t;
  Artifact artifact(t.f.scratch.path());
  struct Case {
    const char* name;
    // Gets both the reply and the folder. An edit of the report has to write it out itself.
    std::function<void(hp::HelperPhysicalExtractionStatusResponse&, Artifact&)> edit;
    std::function<bool(const app::GroupExtractionFailure&)> expected;
  };
  const auto isError = [](const app::GroupExtractionFailure& f) { return f.as<common::Error>() != nullptr; };
  // The spoiled values stay close to the right ones: [40, 47) is one frame short of [40, 48), and
  // the upper-case digit replaces one character, so the digest keeps its length.
  const std::vector<Case> cases = {
      {"a reply of another range",
       [](auto& s, auto&) { s.frameRange = std::vector<int64_t>{40, 47}; }, evidenceUnsafe},
      {"a reply without a range (the whole group)", [](auto& s, auto&) { s.frameRange.reset(); }, evidenceUnsafe},
      {"a reply without a folder", [](auto& s, auto&) { s.artifactDirectory.reset(); }, evidenceUnsafe},
      {"a report of one frame too few", [](auto&, Artifact& a) { a.report.digests.pop_back(); a.write(); },
       evidenceUnsafe},
      {"a report with an upper-case digit", [](auto&, Artifact& a) { a.report.digests[0][0] = 'F'; a.write(); },
       evidenceUnsafe},
      {"a report without a frame range", [](auto&, Artifact& a) { a.report.frameRange.clear(); a.write(); },
       evidenceUnsafe},
      {"a report that is not JSON",
       [](auto&, Artifact& a) { test_support::ScratchDir::write_at((a.folder / "extraction.json").string(), "{"); },
       isError},
      {"no report", [](auto&, Artifact& a) { fs::remove(a.folder / "extraction.json"); }, isError},
  };
  for (const Case& c : cases) {
    // Uses the same folder in each round. The constructor writes all three files again, which
    // undoes what the previous case changed or removed.
    Artifact fresh(t.f.scratch.path());
    auto status = fresh.status();
    c.edit(status, fresh);
    ScriptedEnsure script;
    script.reply = status;
    const app::ChunkResult chunk = extract(t, script);
    ASSERT_FALSE(chunk.ok()) << c.name;
    EXPECT_TRUE(c.expected(chunk.error())) << c.name << ": " << chunk.error().description().toStdString();
    // Left to the helper's retention.
    EXPECT_TRUE(fs::exists(fresh.folder / "group-1.frames.bin")) << c.name;
  }

  // The extraction's own failures come back as they are.
  ScriptedEnsure changed;
  // No folder is involved here; the failure must keep its type on the way through the chunk code.
  changed.reply = app::SourceBlocksChanged{};
  const app::ChunkResult refused = extract(t, changed);
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().as<app::SourceBlocksChanged>(), nullptr);

  // A report without sound still gives the chunk, without sound.
  artifact.report.sound.clear();
  // The last case removed the report from this shared folder, so this puts one back, now without
  // sound. The sound file itself still lies there, which shows that the report decides whether the
  // chunk has sound.
  artifact.write();
  ScriptedEnsure silent;
  silent.reply = artifact.status();
  const app::ChunkResult quiet = extract(t, silent);
  ASSERT_TRUE(quiet.ok()) << quiet.error().description().toStdString();
  EXPECT_FALSE(quiet->sound.has_value());
}

// The engine's own hand-overs, made by "dovrin extract-device-group" on a loop device of the
// demo's card with sound (app/tests/data/chunk_extraction/make_fixtures.sh): frames [40, 48) of
// group 1, a recording of 49 frames with sound after frame 47, and 9 samples of that group.
const std::string kEngineHandOvers = std::string(DOVRIN_APP_TEST_DATA) + "/chunk_extraction/";

// A committed hand-over unpacked into `folder`: each gzipped file under its name without ".gz".
void unpack(const std::string& name, const fs::path& folder) {
  fs::create_directories(folder);
  // Dropping the last extension turns "group-1.frames.bin.gz" into "group-1.frames.bin"; entries
  // with another extension are passed over.
  for (const auto& entry : fs::directory_iterator(kEngineHandOvers + name))
    if (entry.path().extension() == ".gz")
      test_support::ScratchDir::write_at((folder / entry.path().stem()).string(), gunzipFile(entry.path().string()));
}

// What `sha256sum` says of each frame of the folder's pack, cut where the report places it.
std::vector<std::string> sha256sumOfFrames(const fs::path& folder) {
  // Gives an empty list when the report cannot be parsed, has no frames array or places a frame
  // outside the pack, so callers check the number of digests before they rely on them.
  const std::string pack = test_support::read_file((folder / "group-1.frames.bin").string());
  auto report = json::parse(test_support::read_file((folder / "extraction.json").string()));
  const json::Value* frames = report.ok() ? report.value().find("frames") : nullptr;
  if (frames == nullptr || !frames->is_array()) return {};
  std::vector<std::string> command{"sha256sum"};
  for (const json::Value& frame : *frames->as_array()) {
    // A frame may end exactly at the end of the pack: offset 100 with length 50 needs at least 150
    // bytes. One frame beyond it empties the whole result instead of leaving a shorter list.
    const auto offset = frame.find("output_offset")->as_u64();
    const auto length = frame.find("length_bytes")->as_u64();
    if (!offset || !length || *offset + *length > pack.size()) return {};
    // The program's name already fills the first place, so the files are called frame-1, frame-2
    // and so on, in the report's order. The tool lists them in the order of its arguments, which
    // keeps the digests in frame order.
    command.push_back((folder / ("frame-" + std::to_string(command.size()))).string());
    test_support::ScratchDir::write_at(command.back(), pack.substr(*offset, *length));
  }
  const std::optional<std::string> listed = run_tool(command);
  std::vector<std::string> digests;
  std::istringstream lines(listed.value_or(""));
  // Each line starts with the 64 hexadecimal digits of the digest; the file name after them is cut
  // off.
  for (std::string line; std::getline(lines, line);) digests.push_back(line.substr(0, 64));
  return digests;
}

// The reply is put together by hand, as the folder comes from the engine's files and not from
// Artifact.
TEST(ExtractChunk, TheEnginesFramesFortyToFortyEightGiveTheDigestsOfTheirBytesAndTheSoundAfterThem) {
  // Without the tool the test fails rather than skips, since nothing else here judges the digests
  // independently.
  ASSERT_TRUE(tool_available("sha256sum")) << "coreutils' sha256sum is missing";
  HelperJobsFixture t;
  const fs::path folder = t.f.scratch.path() / kExtraction;
  unpack("range-40-48", folder);
  auto status = extractionStatus(kScan, kExtraction, "completed", 1);
  status.frameRange = std::vector<int64_t>{kRange.lower, kRange.upper};
  status.artifactDirectory = folder.string();
  ScriptedEnsure script;
  script.reply = status;
  const app::ChunkResult chunk = extract(t, script);
  ASSERT_TRUE(chunk.ok()) << chunk.error().description().toStdString();
  // Eight lower-case digests, each `sha256sum` of its frame's bytes.
  const std::vector<std::string> digests = sha256sumOfFrames(folder);
  // Checked before the comparison, because an unreadable folder gives an empty list.
  ASSERT_EQ(digests.size(), 8u);
  EXPECT_EQ(chunk->frameHashes.list(), digests);
  // The sound between the range's last frame and the next one, the whole sound file.
  const uint64_t soundBytes = fs::file_size(folder / "group-1.sound.bin");
  ASSERT_TRUE(chunk->sound.has_value());
  ASSERT_GT(soundBytes, 0u);
  EXPECT_EQ(chunk->sound->sizeBytes, soundBytes);
  ASSERT_EQ(chunk->sound->gaps.size(), 1u);
  // The gap's frame counts from the start of the range: frame 47 is 47 - 40 = 7.
  EXPECT_EQ(chunk->sound->gaps[0], (app::SoundGap{7, soundBytes, 0}));
}

// Samples are scattered frames of a group, so their report must not pass for a range even where
// the number of frames fits.
TEST(ExtractChunk, TheEnginesNineSamplesAreNoChunk) {
  test_support::ScratchDir scratch;
  const fs::path folder = scratch.path() / "samples";
  unpack("samples-9", folder);
  // The report of samples names no range, so no range's hashes come from it, and it has no sound.
  for (const FrameRange range : {FrameRange{0, 9}, FrameRange{40, 48}}) {
    // The range [0, 9) has as many frames as there are samples, so a check of the count alone
    // would let it through.
    const auto hashes = app::chunkFrameHashes(folder / "extraction.json", range);
    ASSERT_FALSE(hashes.ok());
    EXPECT_EQ(hashes.error().kind, app::ChunkReportFailure::Kind::evidenceUnsafe) << hashes.error().cause.text();
  }
  EXPECT_FALSE(app::chunkSound(folder / "extraction.json", folder / "group-1.sound.bin", 9).has_value());
  // Nine digests show that the report and pack are readable, so the refusals above are not due to
  // a damaged folder.
  EXPECT_EQ(sha256sumOfFrames(folder).size(), 9u);
}

// Remade as root: the engine still writes the committed frames and sound, and the same digests.
TEST(ExtractChunk, TheEnginesHandOversAreRemadeAlike) {
  // Setting up a loop device needs root; any other user skips the test.
  if (::geteuid() != 0) GTEST_SKIP() << "the hand-overs are made on a loop device: run as root";
  test_support::ScratchDir scratch;
  // The first entry names the committed folder and the remade one, the other two are passed to the
  // fixture program.
  const std::vector<std::vector<std::string>> forms = {{"range-40-48", "--frame-range", "40:48"},
                                                       {"samples-9", "--preview-samples", "9"}};
  for (const auto& form : forms) {
    const fs::path committed = scratch.path() / ("committed-" + form[0]);
    const fs::path remade = scratch.path() / form[0];
    unpack(form[0], committed);
    const auto made = run_tool({DOVRIN_EXTRACTION_FIXTURE, remade.string(), form[1], form[2]}, true);
    ASSERT_TRUE(made.has_value()) << form[0] << ": the fixture program failed";
    for (const char* name : {"group-1.frames.bin", "group-1.sound.bin"}) {
      // Compared in both directions: a file that exists on one side only is a difference, one that
      // is missing on both is not.
      EXPECT_EQ(fs::exists(remade / name), fs::exists(committed / name)) << form[0] << " " << name;
      if (fs::exists(committed / name)) {
        // A bare truth check, so that a mismatch does not print two binary files.
        EXPECT_TRUE(test_support::read_file((remade / name).string()) ==
                    test_support::read_file((committed / name).string()))
            << form[0] << " " << name;
      }
    }
    EXPECT_EQ(sha256sumOfFrames(remade), sha256sumOfFrames(committed)) << form[0];
  }
  // Ties the report the engine has just written to the application's reader, with the committed
  // bytes as the measure.
  const auto hashes = app::chunkFrameHashes(scratch.path() / "range-40-48" / "extraction.json", kRange);
  ASSERT_TRUE(hashes.ok()) << hashes.error().cause.text();
  EXPECT_EQ(hashes->list(), sha256sumOfFrames(scratch.path() / "committed-range-40-48"));
}

// A folder left as the helper leaves it (files 0400, folders 0500), with a link to a file outside.
fs::path handedOver(const fs::path& where, const fs::path& outside) {
  // The permissions are taken away last, because a user other than root can no longer add entries
  // to a folder with mode 0500. The link itself gets no chmod, which would follow it and change
  // the file outside.
  const fs::path folder = where / "handed-over";
  fs::create_directories(folder / "inner");
  test_support::ScratchDir::write_at((folder / "extraction.json").string(), "{}");
  test_support::ScratchDir::write_at((folder / "inner" / "group-1.frames.bin").string(), "frames");
  fs::create_symlink(outside, folder / "link");
  ::chmod((folder / "extraction.json").c_str(), 0400);
  ::chmod((folder / "inner" / "group-1.frames.bin").c_str(), 0400);
  ::chmod((folder / "inner").c_str(), 0500);
  ::chmod(folder.c_str(), 0500);
  return folder;
}

// Looks at the entry itself and not at a link's target, and drops the file type: a regular file's
// 0100400 becomes 0400. If the entry is missing the zeroed structure gives 0, which matches no
// mode expected here.
mode_t modeOf(const fs::path& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// Entries of a 0500 folder cannot be unlinked by an ordinary user, so the removal has to loosen
// permissions first. Doing that through the link would change the file outside, whose mode is
// compared for this reason.
TEST(DiscardArtifact, RemovesAReadOnlyFolderWithoutChangingWhatALinkInItPointsTo) {
  test_support::ScratchDir scratch;
  const std::string outside = scratch.write("outside.txt", "not the helper's");
  ::chmod(outside.c_str(), 0400);
  const fs::path folder = handedOver(scratch.path(), outside);
  app::discardArtifact(folder);
  // Asked without following links, so that a dangling link left in place would count as still
  // there.
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder)));
  EXPECT_EQ(modeOf(outside), 0400u);
  // A folder that is not there, or a link to a folder, is passed over; the link's folder stays.
  app::discardArtifact(scratch.path() / "missing");
  fs::create_directory(scratch.path() / "real");
  fs::create_directory_symlink(scratch.path() / "real", scratch.path() / "to-real");
  app::discardArtifact(scratch.path() / "to-real");
  EXPECT_TRUE(fs::is_directory(scratch.path() / "real"));
}

TEST(DiscardExtraction, RemovesTheFolderAtOnceAndThenAsksTheHelperOnce) {
  HelperJobsFixture t;
  t.helper.say(Op::discardPhysicalExtraction,
               helperJson(hp::HelperExtractionDiscardResponse::make(kExtraction, true, 4096, std::nullopt)));
  // The link's target does not exist, so the removal also has to cope with a dangling link.
  const fs::path folder = handedOver(t.f.scratch.path(), t.f.scratch.path() / "nothing");
  app::discardExtraction(*t.f.model, folder, kScan, kExtraction);
  // Checked without waiting: the folder is gone by the time the call returns, while the request to
  // the helper may still be on its way.
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder)));
  ASSERT_TRUE(HelperJobsFixture::waitFor([&] { return t.asked(Op::discardPhysicalExtraction) == 1; }));
  EXPECT_EQ(t.requests<hp::HelperPhysicalExtractionJobRequest>(Op::discardPhysicalExtraction),
            std::vector<hp::HelperPhysicalExtractionJobRequest>{
                hp::HelperPhysicalExtractionJobRequest::make(kScan, kExtraction)});

  // Without a folder, and with a helper that hangs up: asked all the same, nothing reported.
  ASSERT_TRUE(app::settleDiscards(std::chrono::steady_clock::now() + std::chrono::seconds(10)));
  // The first discard was settled above, so it cannot run into this closed connection.
  t.helper.close(Op::discardPhysicalExtraction);
  app::discardExtraction(*t.f.model, std::nullopt, kScan, helperId(78));
  ASSERT_TRUE(HelperJobsFixture::waitFor([&] { return t.asked(Op::discardPhysicalExtraction) == 2; }));
  // Leaves time for a second attempt to show up. The count staying at 2, one for each discard,
  // proves that a helper that hangs up is not asked again.
  HelperJobsFixture::serve(std::chrono::milliseconds(50));
  EXPECT_EQ(t.asked(Op::discardPhysicalExtraction), 2);
}

// A program about to end waits for the discards it started, at most until its deadline: the
// thread that tells the helper would otherwise run on while the program tears down what it uses.
TEST(DiscardExtraction, AProgramThatEndsWaitsUntilTheHelperAnsweredItsDiscards) {
  HelperJobsFixture t;
  // The wait takes no model and covers discards started elsewhere in the process, so those of
  // earlier tests must be over before this one measures.
  ASSERT_TRUE(app::settleDiscards(std::chrono::steady_clock::now() + std::chrono::seconds(10)));
  // The deadline has already come, yet the answer is true: with nothing outstanding, no time is
  // needed.
  EXPECT_TRUE(app::settleDiscards(std::chrono::steady_clock::now())) << "nothing to wait for";
  // The delay lies well above the 50 ms of the wait that must fail and well below the 10 s of the
  // one that must succeed.
  t.helper.sayAfter(Op::discardPhysicalExtraction,
                    helperJson(hp::HelperExtractionDiscardResponse::make(kExtraction, true, 4096, std::nullopt)),
                    std::chrono::milliseconds(400));
  // The same extraction twice: each call leads to its own request, and the wait covers both.
  app::discardExtraction(*t.f.model, std::nullopt, kScan, kExtraction);
  app::discardExtraction(*t.f.model, std::nullopt, kScan, kExtraction);
  // The helper is still holding its answers back.
  EXPECT_FALSE(app::settleDiscards(std::chrono::steady_clock::now() + std::chrono::milliseconds(50)));
  ASSERT_TRUE(app::settleDiscards(std::chrono::steady_clock::now() + std::chrono::seconds(10)));
  // Both were asked and answered before the wait ended.
  EXPECT_EQ(t.asked(Op::discardPhysicalExtraction), 2);
}

}  // namespace chunk_extraction_cases
}  // namespace
}  // namespace app_test
