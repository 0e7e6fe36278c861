/*
 * Drives the rebuild of a scene fragment into a BRAW file, first through its small pure steps and
 * then through the whole export with scripted parts. A case sets fields on a ScriptedExport and
 * calls run, which starts the export as a task and spins the Qt event loop until it ends; the
 * lambdas from parts read those fields when called and note what they were asked. Settings must
 * therefore be in place before run, and the notes are read after it. Data flows from extracted
 * windows through one joined frame pack to the engine's partial file, then to the validator and to
 * publication, and the cases also check what each failure leaves on disk.
 */
#include "app/work/fragments/fragment_export.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QUrl>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/base/core/localization.h"
#include "app/base/core/task_scheduler.h"
#include "app/records/fragments/fragment_braw_export.h"
#include "app/model/app_model_error.h"
#include "app/records/sessions/sound_summaries.h"
#include "app/records/previews/simple_preview_error.h"
#include "common/json.h"
#include "common/sha256.h"
#include "platform/file_system.h"
#include "app/clients/engine/tests/client_tests.h"
#include "support/bundle_builders.h"
#include "support/fragment_builders.h"
#include "support/scratch_dir.h"
#include "support/stall_probe.h"
#include "support/task_runs.h"

namespace app_test {
namespace {
namespace fragment_braw_export_cases {

namespace fs = std::filesystem;
using app::BrawExportResult;
using app::ChunkResult;
using app::FrameRange;
using app::GroupExtractionFailure;
using app::SceneFragmentPlan;
using app::SdkHelperFrameResult;
using app::SdkHelperFrameResults;
using app::VideoOnlySynthesisSummary;
namespace texts = app::braw_export_texts;
namespace FBE = app::FragmentBrawExport;
using test_support::ScratchDir;

// Shared by the plan, the selection and the handed-over chunks, so the scan identities agree in
// the scripted runs.
const std::string kScan = "0000002a-0000-4000-8000-000000000000";
// Sixty-four hex digits, the length of a SHA-256 text. The plan and the scripted engine's summary
// both carry it, so a summary with any other digest counts as built from another template.
const std::string kProfile(64, 'e');

// A distinct made-up digest per frame: frame 10 gives 10 * 7 + 1 = 71, written as hex 47 and
// padded with zeros to 64 digits. Salt 1 adds 1,000,003, which is not a multiple of 7, so a salted
// digest can't equal the unsalted digest of another frame either.
std::string sourceHash(int64_t n, int salt = 0) {
  // 64 digits and the terminating zero.
  char text[65];
  std::snprintf(text, sizeof text, "%064llx", static_cast<unsigned long long>(n * 7 + 1 + salt * 1'000'003));
  return text;
}

// A file that can't be opened reads as empty text, so a missing file shows up as a failed
// comparison and not as an exception.
std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces earlier content. The stream is a temporary that closes at the end of the statement, so
// the bytes can be read back as soon as the call returns.
void writeFile(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

std::string sha256Hex(const std::string& bytes) {
  common::Sha256 h;
  h.update(bytes.data(), bytes.size());
  return common::to_hex(h.finish());
}

// A plan of `version` over `frames`, with source digests that hold together.
SceneFragmentPlan plan(std::vector<int64_t> frames, int64_t version = 4) {
  SceneFragmentPlan p;
  p.frameIndices = frames;
  p.groupID = 1;
  p.profileHash = kProfile;
  p.scanID = kScan;
  p.version = version;
  // Older versions carry neither source digests nor a pack hash, which is what makes the version 2
  // plans below unfit for a rebuild.
  if (version >= 3) {
    std::vector<app::SceneSourceFrame> sources;
    std::string joined;
    for (int64_t n : frames) {
      sources.push_back({n, sourceHash(n)});
      joined += sourceHash(n);
    }
    // The hash runs over the frames' hex texts joined in frame order, not over raw digest bytes.
    // Changing one source digest afterwards breaks the plan.
    p.packHash = sha256Hex(joined);
    p.sourceFrames = sources;
  }
  return p;
}

// Half open: span(10, 14) gives 10, 11, 12 and 13, and equal bounds give no frames, matching how
// FrameRange counts.
std::vector<int64_t> span(int64_t lower, int64_t upper) {
  std::vector<int64_t> out;
  for (int64_t n = lower; n < upper; ++n) out.push_back(n);
  return out;
}

QString text(const char* key) { return app::localized(key); }

// The failure's sentence, whatever its kind.
QString described(const GroupExtractionFailure& failure) { return failure.description(); }

// ---- The records ----

TEST(FragmentBrawExportRecords, RangeRefusesPlansThatCannotBeRebuilt) {
  struct Case {
    const char* what;
    SceneFragmentPlan plan;
    std::optional<FrameRange> range;
  };
  // Starts out as a valid plan, so the one altered digest is the sole reason for its refusal.
  SceneFragmentPlan inconsistent = plan(span(10, 14));
  (*inconsistent.sourceFrames)[1].sha256 = sourceHash(99);  // packHash no longer holds
  // Its hashes hold together, because plan computes them over the frames as given; only the gap at
  // 12 can make it fail.
  SceneFragmentPlan skipping = plan({10, 11, 13}, 3);
  const Case cases[] = {
      {"version 2", plan(span(10, 14), 2), std::nullopt},
      {"version 3 skipping 12", skipping, std::nullopt},
      {"inconsistent source frames", inconsistent, std::nullopt},
      {"no frames", plan({}, 4), std::nullopt},
      {"version 3 consecutive", plan(span(10, 14), 3), FrameRange{10, 14}},
      {"version 4 from 0", plan(span(0, 1), 4), FrameRange{0, 1}},
  };
  // An accepted plan yields the half-open range, so frames 10 to 13 become {10, 14}. The refusals
  // share one sentence that asks to prepare again, whatever the cause.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto got = FBE::range(c.plan);
    if (c.range) {
      ASSERT_TRUE(got.ok()) << described(got.error()).toStdString();
      EXPECT_EQ(*got, *c.range);
    } else {
      ASSERT_FALSE(got.ok());
      EXPECT_EQ(described(got.error()), text(texts::prepareAgain));
    }
  }
}

TEST(FragmentBrawExportRecords, WindowHashesMustEqualThePlansFrameByFrame) {
  const SceneFragmentPlan p = plan(span(10, 20));
  // The default of -1 matches no frame, so the digests agree with the plan's. Naming a frame salts
  // that one digest and leaves the count unchanged.
  auto hashes = [](int64_t lower, int64_t upper, int64_t changed = -1) {
    app::FrameHashes out;
    for (int64_t n = lower; n < upper; ++n) out.append(sourceHash(n, n == changed ? 1 : 0));
    return out;
  };
  // A window is compared at its own offset in the plan: 12 to 15 are the third to sixth of the
  // plan's frames, so a comparison from the plan's first frame would fail here.
  EXPECT_TRUE(FBE::verifySourceHashes(p, {12, 16}, hashes(12, 16)).ok());
  EXPECT_TRUE(FBE::verifySourceHashes(p, {10, 20}, hashes(10, 20)).ok());
  struct Case {
    const char* what;
    FrameRange window;
    app::FrameHashes hashes;
  };
  const Case refused[] = {
      {"one frame differs", {12, 16}, hashes(12, 16, 14)},
      {"one digest short", {12, 16}, hashes(12, 15)},
      {"window past the plan", {18, 21}, hashes(18, 21)},
      {"window before the plan", {9, 11}, hashes(9, 11)},
      {"empty window", {12, 12}, hashes(12, 12)},
  };
  // In the window past the plan, frames 18 and 19 match and 20 has no counterpart, so a partial
  // match is no match. The empty window is refused too, although it holds no differing digest.
  // Each case gives the same error kind, which the export hands on unchanged.
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    auto got = FBE::verifySourceHashes(p, c.window, c.hashes);
    ASSERT_FALSE(got.ok());
    const auto* error = got.error().as<app::AppModelError>();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->kind, app::AppModelError::Case::physicalSourceChangedSinceScan);
  }
}

TEST(FragmentBrawExportRecords, AppendCopiesWholePacksWithinTheLimitAndNothingElse) {
  ScratchDir dir;
  const fs::path to = dir.file("to.bin");
  struct Case {
    const char* what;
    std::string pack;
    std::string existing;
    uint64_t limit;
    bool appended;
  };
  // The limit is on the target's size after the copy: 3 bytes there and 5 added make exactly 8.
  // With 10 bytes there and a limit of 8, an unsigned limit minus size would wrap to a huge room,
  // so that case pins the order of the comparison.
  const Case cases[] = {
      {"a 0-byte pack", "", "abc", 100, false},
      {"exactly the remaining room", "defgh", "abc", 8, true},
      {"one byte more than the room", "defghi", "abc", 8, false},
      {"a target already past the limit", "d", "abcdefghij", 8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(to, c.existing);
    writeFile(dir.file("pack.bin"), c.pack);
    auto got = FBE::append(dir.file("pack.bin"), to.string(), c.limit, app::CancellationToken());
    EXPECT_EQ(got.ok(), c.appended);
    if (!got.ok()) {
      ASSERT_NE(got.error().fragmentError(), nullptr);
      EXPECT_EQ(*got.error().fragmentError(), app::FragmentError::invalidAsset);
    }
    // A refusal comes before the first byte is written, so the target keeps its earlier content.
    EXPECT_EQ(fileText(to), c.appended ? c.existing + c.pack : c.existing);
  }
}

TEST(FragmentBrawExportRecords, AppendRefusesAPackThatShrinksWhileCopiedAndStopsWhenCancelled) {
  ScratchDir dir;
  const fs::path to = dir.file("to.bin");
  // A sysfs attribute measures 4096 bytes by seeking but reads far fewer.
  const char* shrinking = "/sys/kernel/mm/transparent_hugepage/enabled";
  // Runs only where the kernel offers this attribute; elsewhere the rest of the test still counts.
  if (fs::exists(shrinking)) {
    writeFile(to, "");
    // The limit lies far above the measured 4096 bytes, so the refusal can only come from the
    // short read.
    auto got = FBE::append(shrinking, to.string(), 1'000'000, app::CancellationToken());
    ASSERT_FALSE(got.ok());
    ASSERT_NE(got.error().fragmentError(), nullptr);
    EXPECT_EQ(*got.error().fragmentError(), app::FragmentError::invalidAsset);
  }
  // Two pieces of 8 MiB: a cancelled token stops after the first.
  const std::string pack(8'388'608 + 10, 'p');
  writeFile(dir.file("big.bin"), pack);
  writeFile(to, "");
  app::CancellationToken token;
  // Cancelled before the copy starts, yet the first piece is still written: the token is looked at
  // between pieces. The target then keeps a partial copy, which is the caller's to remove.
  token.cancel();
  // A limit of 1 TiB keeps the room check out of this case.
  auto got = FBE::append(dir.file("big.bin"), to.string(), 1ull << 40, token);
  ASSERT_FALSE(got.ok());
  EXPECT_TRUE(got.error().cancelled());
  EXPECT_EQ(fs::file_size(to), 8'388'608u);
  // A missing pack is the file system's error.
  auto missing = FBE::append(dir.file("none.bin"), to.string(), 100, app::CancellationToken());
  // A missing pack stays apart from both the invalid asset and the cancellation, so its system
  // error can be reported as such.
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().systemError(), nullptr);
  EXPECT_FALSE(missing.error().cancelled());
}

// Builds a summary that soundLine can turn into a sentence; cases then spoil one condition each.
// The lead flag says whether the engine read the sound's place from the profile itself.
VideoOnlySynthesisSummary soundSummary(const char* status, int64_t chunks, int64_t sampleRate, bool leadRead) {
  VideoOnlySynthesisSummary s;
  s.audioChunks = chunks;
  app::FoundSoundSummary sound;
  sound.status = status;
  app::FoundSoundSummary::Profile profile;
  profile.sampleRate = sampleRate;
  profile.leadReadFromProfile = leadRead;
  sound.profile = profile;
  app::FoundSoundSummary::Plan soundPlan;
  // Moments are samples per channel time, so at 48,000 a second 96,000 are the 2.00 s and 24,000
  // the 0.50 s in the expected line.
  soundPlan.momentsRecorded = 96'000;
  soundPlan.momentsSilent = 24'000;
  sound.plan = soundPlan;
  s.sound = sound;
  return s;
}

TEST(FragmentBrawExportRecords, SoundLineSaysWhatWasRebuiltAndWhereItsPlaceCameFrom) {
  const std::string head =
      "rebuilt from the sound found between the frames: 2.00 s as recorded, 0.50 s of silence where none was "
      "found; its place beside the pictures ";
  struct Case {
    const char* what;
    VideoOnlySynthesisSummary summary;
    std::optional<int> lead;
    std::string line;
  };
  VideoOnlySynthesisSummary noProfile = soundSummary("rebuilt", 1, 48'000, false);
  // The profile holds the sample rate, without which moments can't become seconds.
  noProfile.sound->profile.reset();
  const Case cases[] = {
      {"lead read from the profile", soundSummary("rebuilt", 1, 48'000, true), std::nullopt,
       head + "read from the reference recording"},
      {"lead not stated", soundSummary("rebuilt", 1, 48'000, false), std::nullopt,
       head + "not stated by the reference profile; it can be one picture off"},
      {"lead stated", soundSummary("rebuilt", 1, 48'000, false), 1,
       head + "as the recording the reference profile was learned from lays it"},
      {"not rebuilt", soundSummary("none_found", 1, 48'000, true), std::nullopt, "none"},
      {"no audio chunk", soundSummary("rebuilt", 0, 48'000, true), std::nullopt, "none"},
      {"no sample rate", soundSummary("rebuilt", 1, 0, true), std::nullopt, "none"},
      {"no profile", noProfile, std::nullopt, "none"},
      {"no sound at all", VideoOnlySynthesisSummary{}, std::nullopt, "none"},
  };
  // The line has two parts: the durations, and where the sound's place came from. If the status,
  // the chunk count, the rate, the profile or the sound itself is lacking, it falls back to a
  // plain "none" and gives no half sentence.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FBE::soundLine(c.summary, c.lead), c.line);
  }
}

TEST(FragmentBrawExportRecords, RateTextIsTheShortestDecimalWithAFraction) {
  // A whole rate keeps its ".0", so the text always reads as a decimal. 29.97 must not grow the
  // extra digits of its binary value, while 24000/1001 needs all 17 digits to read back as the
  // same double.
  EXPECT_EQ(FBE::rateText(24.0), "24.0");
  EXPECT_EQ(FBE::rateText(24000.0 / 1001.0), "23.976023976023978");
  EXPECT_EQ(FBE::rateText(29.97), "29.97");
  EXPECT_EQ(FBE::rateText(120.0), "120.0");
}

TEST(FragmentBrawExportRecords, RoomNeedsFollowTheEstimatesAndNeverWrapAround) {
  helper_protocol::HelperPhysicalScanGroupSummary group;
  group.frameCount = 1'000;
  group.totalValidatedFrameBytes = 1'000'000'000;  // p = 1,000,001
  // 100 frames are the fragment and 400 the extraction window. The bytes per frame are the group's
  // average rounded up by one: 1,000,000,000 / 1,000 + 1.
  const FBE::RoomNeeds needs = FBE::roomNeeds(group, 100, 400);
  // Each estimate adds 64 MiB on top of the frames: a is 167,108,964 bytes for the fragment and c
  // is 467,109,264 for one window.
  const uint64_t a = 1'000'001ull * 100 + 67'108'864, c = 1'000'001ull * 400 + 67'108'864;
  const uint64_t kept = a + 100 * 12'000;
  // The workspace must hold the joined pack and a window beside it, the destination only the
  // result; both keep 1,000,000,000 bytes spare. That makes 1,635,418,228 and 1,168,308,964 bytes.
  EXPECT_EQ(needs.workspace, kept + c + 1'000'000'000);
  EXPECT_EQ(needs.destination, kept + 1'000'000'000);
  // Estimates are capped by the group's bytes.
  const FBE::RoomNeeds whole = FBE::roomNeeds(group, 1'000, 1'000);
  // Uncapped, the estimate would be 1,000,001,000 + 67,108,864 bytes, more than the whole group
  // holds. The 12,000 bytes a frame and the spare room are added after the cap.
  EXPECT_EQ(whole.destination, 1'000'000'000ull + 1'000 * 12'000 + 1'000'000'000);
  // No frames in the group: no frame estimate.
  helper_protocol::HelperPhysicalScanGroupSummary empty;
  // Zero frames must not be divided by. What remains is 120,000 bytes for ten frames plus the
  // spare room.
  EXPECT_EQ(FBE::roomNeeds(empty, 10, 10).destination, 10 * 12'000ull + 1'000'000'000);
  // Counts past 64 bits are never a small need.
  helper_protocol::HelperPhysicalScanGroupSummary huge;
  huge.frameCount = 1;
  huge.totalValidatedFrameBytes = UINT64_MAX;
  const FBE::RoomNeeds past = FBE::roomNeeds(huge, INT64_MAX, INT64_MAX);
  // An overflow gives no value at all. A wrapped sum could come out small and let an export start
  // without the room it needs.
  EXPECT_FALSE(past.workspace);
  EXPECT_FALSE(past.destination);
}

// ---- The rebuild, through scripted parts ----

// The helper, the engine and the validator of an export, scripted: the group's frame n is the
// bytes "[n]"; windows carry sound when `sound` says so; the engine writes the partial file and
// its report, the validator answers every frame at 24 frames a second unless `shape` says
// otherwise.
struct ScriptedExport {
  // Must stay the first member: the paths below are built from it in declaration order, and it is
  // destroyed after them.
  ScratchDir dir;
  fs::path workspace = dir.path() / "workspace";
  fs::path destination = dir.path() / "destination";
  fs::path output = destination / "Reelkeep out";
  // Where the scripted helper puts its handed-over chunks. It has to be empty again after an
  // export, whether that succeeded or failed.
  fs::path hands = dir.path() / "hands";

  int64_t window = 400;
  std::optional<uint64_t> freeBytes = UINT64_MAX;  // none: room not known
  // Wins over freeBytes when both are set.
  std::optional<common::Error> freeSpaceError;
  std::function<std::optional<GroupExtractionFailure>(FrameRange)> extractionFailure;
  // Counts in the group's frame numbers; -1 matches none.
  int changedFrame = -1;        // a frame whose served digest differs from the plan's
  bool sound = false;           // windows carry sound
  bool soundSynthesisFails = false;
  // Applies to the picture-only run; a failing sound run has its own switch above.
  std::optional<app::EngineFailure> synthesisFailure;
  // Runs last on a finished summary, so a case can falsify one member while the others still hold.
  std::function<void(VideoOnlySynthesisSummary&)> summaryShape;
  // The batch number runs on over the waves of one export and starts at 0.
  std::function<void(int64_t batch, SdkHelperFrameResults&)> shape;
  std::optional<app::StorageFailure> destinationFailure;
  std::function<void()> beforePublication;
  platform::TestFileSystem fileSystem;
  app::CancellationToken parent;
  // Counts windows from 1, as it is compared after the window has been noted; -1 never cancels.
  int64_t cancelAtWindow = -1;
  std::optional<int> stated;  // the sound lead the template's profile states
  size_t padding = 0;  // bytes without a frame mark added to each window's pack

  // Windows asked for, including those that then failed.
  std::vector<FrameRange> extracted;
  size_t served = 0;  // extractions that handed frames over
  std::vector<std::string> discarded;
  std::vector<std::string> discardedWhileArtifactThere;
  std::vector<QString> messages;
  std::vector<std::string> soundRuns;  // the manifest each sound synthesis was given
  int videoOnlyRuns = 0;
  std::optional<int64_t> leadGiven;
  std::vector<size_t> waveSizes;
  std::string framePackSeen;
  int64_t batchesSeen = 0;
  int64_t clipFrames = 0;  // frames in the last synthesized file

  helper_protocol::HelperPhysicalScanGroupSummary group;

  ScriptedExport() {
    fs::create_directories(workspace);
    fs::create_directories(output);
    fs::create_directories(hands);
    // The frame bytes serve twice: for the room estimates, and as the limit on the joined pack.
    // 2,000,000 is ample for the short "[n]" frames.
    group.groupId = 1;
    group.frameCount = 2'000;
    group.totalValidatedFrameBytes = 2'000'000;
  }

  // Lengths differ with the number's digits, but each frame holds exactly one '[', which is how
  // the scripted engine counts frames.
  static std::string frameBytes(int64_t n) { return "[" + std::to_string(n) + "]"; }

  app::BrawExportParts parts() {
    // The lambdas hold this and read the fields when called, so a field set after parts() still
    // takes effect, and this object must outlive the parts.
    app::BrawExportParts p;
    p.windowFrames = [this](const helper_protocol::HelperPhysicalScanGroupSummary&) { return window; };
    // A coroutine lambda keeps its captures in the lambda object and not in the coroutine's frame,
    // so the part must stay alive until the task it returned has ended.
    p.extractChunk = [this](FrameRange range) -> app::Task<ChunkResult> {
      extracted.push_back(range);
      // The cancelled window is still handed over, so the export has to notice the cancellation
      // afterwards and give this window back as well.
      if (static_cast<int64_t>(extracted.size()) == cancelAtWindow) parent.cancel();
      // A failure returns before a folder exists and before served is counted: there is nothing to
      // give back for this window.
      if (extractionFailure)
        if (auto failure = extractionFailure(range)) co_return *failure;
      app::ExtractedChunk chunk;
      chunk.range = range;
      chunk.artifact = hands / ("chunk-" + std::to_string(range.lower));
      fs::create_directories(chunk.artifact);
      chunk.pack = chunk.artifact / "group-1.frames.bin";
      std::string bytes;
      for (int64_t n = range.lower; n < range.upper; ++n) {
        bytes += frameBytes(n);
        // The frame's bytes stay as they were and only the digest differs, so the case rests on
        // the digest comparison alone.
        chunk.frameHashes.append(sourceHash(n, n == changedFrame ? 1 : 0));
      }
      writeFile(chunk.pack, bytes);
      if (padding > 0) fs::resize_file(chunk.pack, bytes.size() + padding);  // sparse: no frame marks
      if (sound) {
        app::ChunkSound s;
        s.pack = (chunk.artifact / "group-1.sound.bin").string();
        // The lengths differ on purpose: "sound0" has 6 bytes, "sound400" and "sound800" have 8,
        // so a wrong offset in the joined manifest would show.
        writeFile(s.pack, "sound" + std::to_string(range.lower));
        s.sizeBytes = fs::file_size(s.pack);
        // One gap covers the whole sound file and belongs to the window's first frame.
        s.gaps = {{0, s.sizeBytes, 0}};
        chunk.sound = s;
      }
      chunk.scanJobId = kScan;
      // Carries the window's first frame, so the order in discarded tells which window was given
      // back when.
      chunk.extractionId = "x-" + std::to_string(range.lower);
      ++served;
      co_return chunk;
    };
    p.discardExtraction = [this](std::optional<fs::path> artifact, std::string, std::string extractionId) {
      discarded.push_back(extractionId);
      if (artifact) fs::remove_all(*artifact);
    };
    // One body for both synthesis parts; the flag tells which command was used.
    auto engine = [this](const fs::path& framePack, const fs::path& outputFile, const fs::path& report,
                         bool withSound) -> app::EngineResult<VideoOnlySynthesisSummary> {
      framePackSeen = fileText(framePack);
      // Refuses existing files as a create-new engine does. A second run can only succeed if the
      // export has cleared away what a failed first run left.
      if (fs::exists(outputFile) || fs::exists(report))
        return app::EngineFailure(common::Error("refusing to overwrite existing output: " + outputFile.string()));
      const std::string bytes = "BRAW(" + framePackSeen + ")";
      // Both files are written before the scripted failures below, so a failing run leaves partial
      // output behind and the export's cleanup is put to work.
      writeFile(outputFile, bytes);
      writeFile(report, "{\"report\":true}");
      if (withSound && soundSynthesisFails) return app::EngineFailure(common::Error("no sound profile"));
      if (!withSound && synthesisFailure) return *synthesisFailure;
      VideoOnlySynthesisSummary s;
      s.videoFrames = 0;
      for (char ch : framePackSeen) s.videoFrames += ch == '[';
      // Taken before summaryShape can alter the count, so the validator still reports the clip's
      // true length when the summary lies.
      clipFrames = s.videoFrames;
      s.profileFrameGeometryMatch = true;
      s.profileTemplateSha256 = kProfile;
      s.outputSha256 = sha256Hex(bytes);
      if (withSound) {
        // Starts from a summary with rebuilt sound and carries over the values that belong to this
        // very output. The lead is marked as not read from the profile, so the report's sentence
        // depends on the stated lead.
        s = [&] {
          VideoOnlySynthesisSummary withAudio = soundSummary("rebuilt", 2, 48'000, false);
          withAudio.videoFrames = s.videoFrames;
          withAudio.profileFrameGeometryMatch = true;
          withAudio.profileTemplateSha256 = kProfile;
          withAudio.outputSha256 = s.outputSha256;
          return withAudio;
        }();
      }
      if (summaryShape) summaryShape(s);
      return s;
    };
    p.synthesizeVideoOnly = [this, engine](const app::engine_commands::SynthesizeVideoOnly& c,
                                           const app::CancellationToken&) {
      ++videoOnlyRuns;
      return engine(c.framePack, c.output, c.report, false);
    };
    p.synthesizeWithSound = [this, engine](const app::engine_commands::SynthesizeWithSound& c,
                                           const app::CancellationToken&) {
      // Read during the run, because the manifest lies in the workspace, which is cleared when the
      // export ends.
      soundRuns.push_back(fileText(c.soundManifest));
      leadGiven = c.leadPictures;
      // A run without found sound must fail or fall back, not be filled with silence.
      EXPECT_FALSE(c.silenceWhenNoneFound);
      return engine(c.framePack, c.output, c.report, true);
    };
    p.sdkFrameBatches = [this](const fs::path& clip, const std::vector<app::FrameBatch>& batches, const fs::path&,
                               const app::CancellationToken&) -> app::EngineResult<std::vector<SdkHelperFrameResults>> {
      // One call is one wave. The results must come back in the order of the batches, one list for
      // each.
      waveSizes.push_back(batches.size());
      EXPECT_TRUE(fs::exists(clip));
      const int64_t frames = clipFrames;
      std::vector<SdkHelperFrameResults> out;
      for (const auto& batch : batches) {
        SdkHelperFrameResults results;
        for (int64_t n : batch) {
          SdkHelperFrameResult r;
          r.referenceFrame = n;
          r.clipFrameCount = frames;
          r.clipFrameRate = 24.0;
          r.decoded = r.processed = true;
          r.processedWidth = 64;
          r.processedHeight = 36;
          results.push_back(r);
        }
        // Applied after the good results are filled in and before the count moves on, so batch 0
        // really is the first.
        if (shape) shape(batchesSeen, results);
        ++batchesSeen;
        out.push_back(std::move(results));
      }
      return out;
    };
    // The answer is the same for each path, and the two failures differ: a system error while
    // measuring, or a room that isn't known.
    p.freeSpace = [this](const fs::path&) -> app::StorageResult<uint64_t> {
      if (freeSpaceError) return app::StorageFailure(*freeSpaceError);
      if (!freeBytes) return app::StorageFailure(app::SimplePreviewError(app::freeSpaceUncheckedMessage()));
      return *freeBytes;
    };
    p.validateDestination = [this](fs::path) -> app::Task<app::StorageResult<void>> {
      if (destinationFailure) co_return *destinationFailure;
      co_return app::StorageResult<void>();
    };
    // Two lanes make two batches a wave, which waveSizes confirms.
    p.lanes = [] { return int64_t{2}; };
    p.showMessage = [this](QString line) { messages.push_back(line); };
    p.statedLead = [this](const fs::path&) { return stated; };
    p.fileSystem = &fileSystem;
    return p;
  }

  app::BrawFragmentExport input(const SceneFragmentPlan& p) {
    app::BrawFragmentExport in;
    // The id names the first and last frame inclusively: span(100, 1'100) becomes g1-f100-1099. An
    // empty plan falls back to 0.
    in.fragment = validFragment("g1-f" + std::to_string(p.frameIndices.empty() ? 0 : p.frameIndices.front()) + "-" +
                                std::to_string(p.frameIndices.empty() ? 0 : p.frameIndices.back()),
                                static_cast<int64_t>(p.frameIndices.size()));
    in.plan = p;
    in.selection.scanID = kScan;
    in.group = group;
    in.profileTemplate.url = QUrl::fromLocalFile(QString::fromStdString((dir.path() / "template.braw").string()));
    in.workspace = workspace;
    in.destination = destination;
    in.output = output;
    // Counts from 0 here and from 1 in the messages, which therefore say part 2 of 3.
    in.position = 1;
    in.total = 3;
    return in;
  }

  // Filled in by the export and read afterwards by the cases for its pieces, decoded frames and
  // outcome.
  app::StageTimings timing{std::string(app::StageTimings::exportFragmentKind), 1, 0, "test"};

  BrawExportResult run(const SceneFragmentPlan& p) {
    // Held in a local for the whole wait, as the coroutine parts need their lambdas alive.
    const app::BrawExportParts scripted = parts();
    QObject receiver;
    std::optional<BrawExportResult> out;
    // Captures nothing: the task moves into the coroutine's frame and the result goes out through
    // a reference to the local above. The function must not return before the task has ended.
    auto task = [](app::Task<BrawExportResult> t, std::optional<BrawExportResult>& o) -> app::Task<void> {
      o = co_await std::move(t);
    };
    // Linking parent is what lets a scripted part cancel the export from inside.
    const app::TaskHandle handle = app::start(&receiver, app::systemScheduler(),
                                              task(app::exportBrawFragment(input(p), timing, scripted), out), &parent);
    QElapsedTimer clock;
    // The bound turns a hanging export into a failed test.
    clock.start();
    while (!handle.finished() && clock.elapsed() < 120'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(handle.finished()) << "the export did not end within 120 s";
    // Failures and cancellation come back as values, so the task itself must complete even in the
    // failure cases.
    EXPECT_EQ(handle.end(), app::TaskHandle::End::completed) << handle.failure().value_or("");
    return std::move(out.value());
  }

  // Sorted, as a folder's listing has no fixed order. Hidden files are listed too, so a forgotten
  // partial file would show up in the comparisons.
  std::vector<std::string> entries(const fs::path& folder) const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST(BrawFragmentExport, RebuildsTheFragmentWindowByWindowAndPublishesItWithItsReport) {
  ScriptedExport road;
  const SceneFragmentPlan p = plan(span(100, 1'100));
  const BrawExportResult got = road.run(p);
  ASSERT_TRUE(got.ok()) << described(got.error()).toStdString();

  // The last window is cut to what remains, 200 frames instead of 400.
  const std::vector<FrameRange> windows = {{100, 500}, {500, 900}, {900, 1'100}};
  EXPECT_EQ(road.extracted, windows);
  EXPECT_EQ(road.discarded, (std::vector<std::string>{"x-100", "x-500", "x-900"}));
  // Three windows, then 1,000 frames checked in 56 waves of 18, shown at most once a second.
  ASSERT_GE(road.messages.size(), 4u);
  EXPECT_LE(road.messages.size(), 3u + 56u);
  // The counts are cumulative over the windows: 400, 800, then 1,000.
  EXPECT_EQ(road.messages[0], app::localized(texts::readingPart, 2, 3, 400, 1'000));
  EXPECT_EQ(road.messages[1], app::localized(texts::readingPart, 2, 3, 800, 1'000));
  EXPECT_EQ(road.messages[2], app::localized(texts::readingPart, 2, 3, 1'000, 1'000));
  // The final count must be shown however the once-a-second limit falls.
  EXPECT_EQ(road.messages.back(), app::localized(texts::checkingPart, 2, 3, 1'000, 1'000));
  // 55 waves of 18 cover 990 frames, and the last one takes the remaining 10.
  EXPECT_EQ(road.waveSizes.size(), 56u);
  EXPECT_EQ(road.timing.pieces, 3);
  EXPECT_EQ(road.timing.framesDecoded, 1'000);
  EXPECT_EQ(road.timing.outcome, "exported");
  EXPECT_EQ(road.videoOnlyRuns, 1);
  EXPECT_TRUE(road.soundRuns.empty());
  for (size_t wave = 0; wave + 1 < road.waveSizes.size(); ++wave) EXPECT_EQ(road.waveSizes[wave], 2u);

  std::string frames;
  for (int64_t n = 100; n < 1'100; ++n) frames += ScriptedExport::frameBytes(n);
  // The windows' packs are joined in frame order with nothing between them.
  EXPECT_EQ(road.framePackSeen, frames);
  EXPECT_TRUE(road.entries(road.workspace).empty());
  // The output holds the clip and its two reports and no partial file.
  EXPECT_EQ(road.entries(road.output),
            (std::vector<std::string>{"g1-f100-1099.braw", "g1-f100-1099.json", "g1-f100-1099.synthesis.json"}));
  const std::string braw = fileText(road.output / "g1-f100-1099.braw");
  EXPECT_EQ(braw, "BRAW(" + frames + ")");
  EXPECT_EQ(got->outputSha256, sha256Hex(braw));

  const std::string report = fileText(road.output / "g1-f100-1099.json");
  auto parsed = json::parse(report);
  ASSERT_TRUE(parsed.ok());
  const json::Object& members = *parsed->as_object();
  EXPECT_EQ(members.size(), 16u);
  // Strictly ascending keys also rule out a key written twice.
  for (size_t k = 1; k < members.size(); ++k) EXPECT_LT(members[k - 1].first, members[k].first);
  // Gives "<absent>" for a value that isn't a string, so the checks below also pin that counts and
  // flags are written as text.
  auto value = [&](const char* key) -> std::string {
    for (const auto& [k, v] : members)
      if (k == key && v.as_string()) return *v.as_string();
    return "<absent>";
  };
  EXPECT_EQ(value("output_sha256"), sha256Hex(braw));
  EXPECT_EQ(value("frames"), "1000");
  EXPECT_EQ(value("playback_fps"), "24.0");
  EXPECT_EQ(value("audio"), "none");
  EXPECT_EQ(value("scan_id"), kScan);
  EXPECT_EQ(value("fragment_id"), "g1-f100-1099");
  EXPECT_EQ(value("format"), "Blackmagic RAW BRAW");
  EXPECT_EQ(value("original_timing_verified"), "false");
}

TEST(BrawFragmentExport, SoundBetweenTheFramesIsGatheredAndAFailedSoundRunFallsBackToPictureOnly) {
  for (const bool soundFails : {false, true}) {
    SCOPED_TRACE(soundFails ? "sound run fails" : "sound run succeeds");
    ScriptedExport road;
    road.sound = true;
    road.soundSynthesisFails = soundFails;
    // A stated lead of -1 must arrive as it is; the other round leaves it unset and expects none
    // to be passed on.
    if (!soundFails) road.stated = -1;
    const BrawExportResult got = road.run(plan(span(0, 1'000)));
    ASSERT_TRUE(got.ok()) << described(got.error()).toStdString();
    ASSERT_EQ(road.soundRuns.size(), 1u);
    // Each window's gap follows its first frame, at the offset where its sound was appended.
    EXPECT_EQ(road.soundRuns[0],
              "{\"gaps\":[{\"after_frame\":0,\"length_bytes\":6,\"output_offset\":0},"
              "{\"after_frame\":400,\"length_bytes\":8,\"output_offset\":6},"
              "{\"after_frame\":800,\"length_bytes\":8,\"output_offset\":14}]}");
    EXPECT_EQ(road.leadGiven, soundFails ? std::nullopt : std::optional<int64_t>(-1));
    // The fallback is a second, picture-only run over the same frames. It gets past the scripted
    // engine's refusal of existing files only because the first run's output was removed.
    EXPECT_EQ(road.videoOnlyRuns, soundFails ? 1 : 0);
    const std::string report = fileText(road.output / "g1-f0-999.json");
    if (soundFails) {
      EXPECT_NE(report.find("\"audio\":\"none\""), std::string::npos) << report;
    } else {
      EXPECT_NE(report.find("as the recording the reference profile was learned from lays it"), std::string::npos)
          << report;
    }
    EXPECT_TRUE(road.entries(road.workspace).empty());
  }
}

// What stays in the output folder after a failure, beside what was there before.
struct FailureCase {
  const char* what;
  // Changes the road before run; what it leaves alone works as in a successful export.
  std::function<void(ScriptedExport&)> arrange;
  std::function<bool(const GroupExtractionFailure&)> expected;
  size_t extractions;                 // windows asked of the helper
  std::vector<std::string> survivors;  // entries left in the output folder
};

// Compares the localized sentence, for failures whose text is all that tells them apart.
bool says(const GroupExtractionFailure& f, const char* key) { return f.description() == app::localized(key); }

TEST(BrawFragmentExport, EveryFailureLeavesOnlyWhatItsRoadKeeps) {
  const auto invalidAsset = [](const GroupExtractionFailure& f) {
    return f.description() == app::localizedDescription(app::FragmentError::invalidAsset);
  };
  // The extraction count tells how far an export came: 0 when the room check stops it, 2 when the
  // second window fails, 3 once reading is done. With a limit of 3,000 bytes, frames 0 to 399 take
  // 30 + 360 + 1,500 = 1,890 bytes and the next 400 frames take 2,000, so the second pack no
  // longer fits.
  const FailureCase cases[] = {
      {"room not known", [](ScriptedExport& r) { r.freeBytes.reset(); },
       [](const auto& f) { return says(f, texts::notEnoughRoom); }, 0, {}},
      {"reading the room fails",
       [](ScriptedExport& r) { r.freeSpaceError = common::Error::from_errno(EIO, "statvfs"); },
       [](const auto& f) { return f.template as<common::Error>() != nullptr; }, 0, {}},
      {"the helper's extraction fails",
       [](ScriptedExport& r) {
         // Fails at the second window, so the first has been handed over and must still be given
         // back.
         r.extractionFailure = [](FrameRange range) -> std::optional<GroupExtractionFailure> {
           if (range.lower == 400) return GroupExtractionFailure(app::AppModelError{
                                          app::AppModelError::Case::physicalExtractionEvidenceUnsafe, {}});
           return std::nullopt;
         };
       },
       [](const auto& f) {
         const auto* e = f.template as<app::AppModelError>();
         return e && e->kind == app::AppModelError::Case::physicalExtractionEvidenceUnsafe;
       },
       2, {}},
      {"a frame changed since the scan", [](ScriptedExport& r) { r.changedFrame = 450; },
       [](const auto& f) {
         const auto* e = f.template as<app::AppModelError>();
         return e && e->kind == app::AppModelError::Case::physicalSourceChangedSinceScan;
       },
       2, {}},
      {"a pack past the group's bytes", [](ScriptedExport& r) { r.group.totalValidatedFrameBytes = 3'000; },
       invalidAsset, 2, {}},
      {"cancelled while reading", [](ScriptedExport& r) { r.cancelAtWindow = 2; },
       [](const auto& f) { return f.cancelled(); }, 2, {}},
      {"the synthesis fails",
       [](ScriptedExport& r) { r.synthesisFailure = app::EngineFailure(common::Error("engine failed")); },
       [](const auto& f) { return f.template as<app::StorageFailure>() != nullptr; }, 3, {}},
      {"a summary of the wrong frame count",
       [](ScriptedExport& r) { r.summaryShape = [](VideoOnlySynthesisSummary& s) { --s.videoFrames; }; }, invalidAsset,
       3, {}},
      {"audio chunks without rebuilt sound",
       [](ScriptedExport& r) { r.summaryShape = [](VideoOnlySynthesisSummary& s) { s.audioChunks = 2; }; },
       invalidAsset, 3, {}},
      {"another template",
       [](ScriptedExport& r) {
         r.summaryShape = [](VideoOnlySynthesisSummary& s) { s.profileTemplateSha256 = std::string(64, 'f'); };
       },
       invalidAsset, 3, {}},
      {"an output digest that differs",
       [](ScriptedExport& r) {
         r.summaryShape = [](VideoOnlySynthesisSummary& s) { s.outputSha256 = std::string(64, '0'); };
       },
       invalidAsset, 3, {}},
      {"a rate that differs in the second batch",
       [](ScriptedExport& r) {
         r.shape = [](int64_t batch, SdkHelperFrameResults& results) {
           // The first batch has nothing to be compared with, so a deviating rate counts from the
           // second on.
           if (batch == 1) results[3].clipFrameRate = 25.0;
         };
       },
       [](const auto& f) { return says(f, texts::unreadableFrames); }, 3, {}},
      {"a frame not decoded",
       [](ScriptedExport& r) {
         r.shape = [](int64_t batch, SdkHelperFrameResults& results) {
           // A late batch, which shows that checking goes on past the first waves.
           if (batch == 40) results[0].decoded = false;
         };
       },
       [](const auto& f) { return says(f, texts::unreadableFrames); }, 3, {}},
      {"fewer results than frames",
       [](ScriptedExport& r) {
         r.shape = [](int64_t batch, SdkHelperFrameResults& results) {
           if (batch == 7) results.pop_back();
         };
       },
       [](const auto& f) { return says(f, texts::unreadableFrames); }, 3, {}},
      {"the destination no longer fit",
       [](ScriptedExport& r) {
         r.destinationFailure = app::StorageFailure(app::SimplePreviewError("Kies een map op een andere schijf."));
       },
       [](const auto& f) { return f.description() == "Kies een map op een andere schijf."; }, 3, {}},
      {"the BRAW file's name is taken",
       [](ScriptedExport& r) { writeFile(r.output / "g1-f0-999.braw", "earlier"); },
       [](const auto& f) { return f.template as<common::Error>() != nullptr; }, 3, {"g1-f0-999.braw"}},
      {"the report's name is taken",
       [](ScriptedExport& r) { writeFile(r.output / "g1-f0-999.json", "earlier"); },
       [](const auto& f) { return f.template as<common::Error>() != nullptr; }, 3,
       {"g1-f0-999.braw", "g1-f0-999.json", "g1-f0-999.synthesis.json"}},
  };
  // The two cases of a taken name show the order of publication: the clip and its synthesis report
  // come first and the report last. A taken clip name leaves just the earlier file, while a taken
  // report name leaves the two already published beside it.
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedExport road;
    c.arrange(road);
    const BrawExportResult got = road.run(plan(span(0, 1'000)));
    ASSERT_FALSE(got.ok());
    EXPECT_TRUE(c.expected(got.error())) << described(got.error()).toStdString();
    EXPECT_EQ(road.extracted.size(), c.extractions);
    // Every extraction that handed frames over was given back, its hand-over folder gone.
    EXPECT_EQ(road.discarded.size(), road.served);
    EXPECT_TRUE(road.entries(road.hands).empty());
    EXPECT_TRUE(road.entries(road.workspace).empty());
    EXPECT_EQ(road.entries(road.output), c.survivors);
    // A failed export leaves the outcome at its starting value; only success sets "exported".
    EXPECT_EQ(road.timing.outcome, "running");
  }
}

TEST(BrawFragmentExport, TheFirstBatchIsNotComparedWithItselfAndRoomMustExceedTheNeed) {
  // A rate that differs inside the first batch is not looked at; the rate kept is the last
  // batch's, which then differs from that odd one.
  ScriptedExport road;
  road.shape = [](int64_t batch, SdkHelperFrameResults& results) {
    if (batch == 0) results[4].clipFrameRate = 30.0;
  };
  ASSERT_TRUE(road.run(plan(span(0, 100))).ok());

  // The room: one volume, so each check asks for the sum of both needs.
  const FBE::RoomNeeds needs = FBE::roomNeeds(road.group, 100, 400);
  const uint64_t sum = *needs.workspace + *needs.destination;
  // The comparison is strict: free room equal to the sum is refused, and one byte more passes.
  for (const auto& [free, passes] : {std::pair{sum, false}, std::pair{sum + 1, true}}) {
    ScriptedExport room;
    room.freeBytes = free;
    const BrawExportResult got = room.run(plan(span(0, 100)));
    EXPECT_EQ(got.ok(), passes) << free;
    if (!passes) {
      EXPECT_TRUE(says(got.error(), texts::notEnoughRoom));
      // The room is checked before the helper is asked for anything.
      EXPECT_TRUE(room.extracted.empty());
    }
  }
}

TEST(BrawFragmentExport, PublishesWithoutTheExclusiveRenameAndNeverOverAnEarlierExport) {
  ScriptedExport road;
  road.fileSystem.exclusive_rename_supported = false;
  ASSERT_TRUE(road.run(plan(span(100, 200))).ok());
  // One attempt for each published file; each then has to reach its name by another way that still
  // never overwrites.
  EXPECT_EQ(road.fileSystem.exclusive_renames, 3);
  const std::vector<std::string> files = {"g1-f100-199.braw", "g1-f100-199.json", "g1-f100-199.synthesis.json"};
  ASSERT_EQ(road.entries(road.output), files);
  std::vector<std::string> first;
  for (const auto& name : files) first.push_back(fileText(road.output / name));

  // The same fragment again into the same folder: refused at publication, the first untouched.
  ScriptedExport again;
  // Shares the first road's folder, which lasts as long as road does.
  again.output = road.output;
  again.fileSystem.exclusive_rename_supported = false;
  again.summaryShape = [](VideoOnlySynthesisSummary&) {};
  const BrawExportResult second = again.run(plan(span(100, 200)));
  ASSERT_FALSE(second.ok());
  ASSERT_EQ(road.entries(road.output), files);
  // Compares contents as well as names, since an overwritten file would keep its name.
  for (size_t k = 0; k < files.size(); ++k) EXPECT_EQ(fileText(road.output / files[k]), first[k]) << files[k];
}

TEST(BrawFragmentExport, TheGuiThreadStaysFreeWhilePacksAreCopiedAndHashed) {
  ScriptedExport road;
  // 16 MiB more in each of three windows gives 48 MiB to copy and hash, enough for work on the GUI
  // thread to show as a gap.
  road.padding = 16 * 1'048'576;
  // The padding counts towards the pack limit, so the usual 2,000,000 bytes would refuse the first
  // window.
  road.group.totalValidatedFrameBytes = 1ull << 30;
  // Created before the run, so the whole export falls within its measurement.
  StallProbe probe;
  ASSERT_TRUE(road.run(plan(span(0, 1'000))).ok());
  EXPECT_LT(probe.longestGap(), testStallLimit);
}

// The engine's and the validator's runs through the engine client, over the compiled engine
// stand-in and the validator double: the command lines the export builds and the validator's
// reports it judges.
TEST(BrawFragmentExport, RunsTheEngineAndTheValidatorThroughTheEngineClient) {
  ScriptedExport road;
  const app_test::EngineBundle bundle = app_test::engineBundle(road.dir.path() / "bundle");
  app::EngineClient client(app_test::bundleOf(bundle), [] { return app::BlackmagicRuntime::statusOf(std::string("5.1")); },
                           [] { return std::optional<std::string>("5.1"); });
  const fs::path built = road.dir.path() / "built.braw", args = road.dir.path() / "args.txt";
  writeFile(built, "a rebuilt clip");
  // Has to agree with the file the engine run produces: "a rebuilt clip" is 14 bytes long, and the
  // digest is taken from the same text. Template and frame count must match the plan.
  const std::string summary =
      R"({"schema_version":1,"strategy":"template","profile_template":"t","profile_template_sha256":")" + kProfile +
      R"(","profile_frame_geometry_match":true,"output":"o","output_creation_mode":"created_new","video_frames":100,)"
      R"("audio_chunks":0,"output_bytes":14,"output_sha256":")" + sha256Hex("a rebuilt clip") + R"("})";
  // The engine run notes its arguments, copies the built clip to the path after --output, writes
  // an empty report and prints the summary.
  bundle.scenario("*\targs-append\t" + args.string() + "\nsynthesize-video-only\tcopy\t--output\t" + built.string() +
                  "\nsynthesize-video-only\twrite\t--report\t{}\nsynthesize-video-only\tprint-out\t" + summary + "\n");
  // The double decodes every frame of a clip of 100 frames at 25 frames a second.
  writeFile(road.output / ".g1-f0-99.partial.braw.scenario", "frame-count 100\n");

  // Only the engine and validator parts are replaced; extraction, room and destination stay
  // scripted.
  app::BrawExportParts parts = road.parts();
  app::EngineClient* engine = &client;
  parts.synthesizeVideoOnly = [engine](const app::engine_commands::SynthesizeVideoOnly& c, const app::CancellationToken& t) {
    return engine->synthesizeVideoOnly(c, t);
  };
  parts.sdkFrameBatches = [engine](const fs::path& clip, const std::vector<app::FrameBatch>& batches,
                                   const fs::path& directory, const app::CancellationToken& t) {
    return engine->sdkFrameBatches(clip, batches, directory, t);
  };
  QObject receiver;
  const BrawExportResult got =
      runToEnd(receiver, app::systemScheduler(), app::exportBrawFragment(road.input(plan(span(0, 100))), road.timing, parts));
  ASSERT_TRUE(got.ok()) << described(got.error()).toStdString();
  EXPECT_EQ(fileText(road.output / "g1-f0-99.braw"), "a rebuilt clip");
  const std::string report = fileText(road.output / "g1-f0-99.json");
  // The scripted validator would have said 24.0, so 25.0 shows that the rate came through the
  // client.
  EXPECT_NE(report.find("\"playback_fps\":\"25.0\""), std::string::npos) << report;
  EXPECT_NE(report.find("\"frames\":\"100\""), std::string::npos) << report;
  const std::string line = fileText(args);
  const std::string partial = (road.output / ".g1-f0-99.partial.braw").string();
  EXPECT_EQ(line.rfind("synthesize-video-only ", 0), 0u) << line;
  // The engine writes to a hidden partial name in the output folder; the clip gets its final name
  // only at publication.
  EXPECT_NE(line.find("--output " + partial), std::string::npos) << line;
  // The scripted windows carry no sound here, so no manifest may be passed.
  EXPECT_EQ(line.find("--sound-manifest"), std::string::npos) << line;
  EXPECT_TRUE(road.entries(road.workspace).empty());
}

TEST(BrawFragmentExport, APlanThatCannotBeRebuiltCreatesNothing) {
  for (const SceneFragmentPlan& p : {plan(span(10, 14), 2), plan({10, 11, 13}, 3)}) {
    ScriptedExport road;
    const BrawExportResult got = road.run(p);
    ASSERT_FALSE(got.ok());
    EXPECT_TRUE(says(got.error(), texts::prepareAgain));
    // The plan is judged before any work, so neither the helper nor the folders are touched.
    EXPECT_TRUE(road.extracted.empty());
    EXPECT_TRUE(road.entries(road.workspace).empty());
    EXPECT_TRUE(road.entries(road.output).empty());
  }
}

}  // namespace fragment_braw_export_cases
}  // namespace
}  // namespace app_test
