// The export's rebuilds, driven by a scripted engine: which files are rebuilt with which
// references, the names beside the copies, the reports kept and removed, the receipts and
// counters, the playback verdicts, failures and cancellation.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QEventLoop>
#include <QThread>

#include <algorithm>
#include <fstream>
#include <limits>
#include <map>
#include <thread>

#include "app/work/export/rebuild_stage.h"
#include "common/json.h"
#include "support/artifact_builders.h"
#include "support/scratch_dir.h"
#include "support/scripted_rebuilds.h"
#include "support/stall_probe.h"

namespace app::OriginalFileExport {
namespace {
namespace rebuild_stage_cases {

namespace fs = std::filesystem;
using test_support::ArtifactBuilder;
using test_support::ScriptedAnswer;
using test_support::ScriptedRebuilds;

std::vector<std::string> names(const fs::path& folder) { return ::test_support::list_dir(folder); }

size_t reportsIn(const fs::path& destination) {
  const auto all = names(destination / receiptsFolderName);
  return std::count_if(all.begin(), all.end(),
                       [](const std::string& n) { return n.ends_with(".rebuild.json"); });
}

std::vector<Receipt> receiptsIn(const fs::path& destination) {
  for (const std::string& name : names(destination / receiptsFolderName)) {
    if (name.ends_with(".rebuild.json")) continue;
    auto parsed = json::parse(::test_support::read_file((destination / receiptsFolderName / name).string()));
    EXPECT_TRUE(parsed.ok());
    auto receipts = json::from_json<std::vector<Receipt>>(*parsed);
    EXPECT_TRUE(receipts.ok());
    return receipts.ok() ? *receipts : std::vector<Receipt>{};
  }
  return {};
}

// An artifact of files named by `files`; the names listed in `damaged` fail their validation.
struct Batch {
  ::test_support::ScratchDir scratch;
  ArtifactBuilder artifact{scratch.path() / "A"};
  fs::path destination = scratch.path() / "D";

  Batch(const std::vector<std::string>& files, const std::set<std::string>& damaged) {
    for (const std::string& name : files) {
      ArtifactBuilder::File& file = artifact.add(name, "bytes of " + name);
      if (damaged.contains(name)) file.validation.set("passed", false);
    }
    artifact.write();
  }

  ExportResult<Result> run(Rebuilds rebuilds, const CopyOptions& options = {}, const std::set<std::string>& promised = {}) {
    if (!rebuilds.validate) rebuilds.validate = [](const fs::path&) -> ExportStatus { return {}; };
    const Validate validate = rebuilds.validate;
    return copy(artifact.folder(), destination, validate, promised, options,
                rebuildStage(std::move(rebuilds), options.token));
  }
  fs::path source(const std::string& name) const { return artifact.files() / name; }
};

// The references the runs of one source were given, "-" for none.
std::vector<std::string> referencesOf(const ScriptedRebuilds& engine, const fs::path& source) {
  std::vector<std::string> out;
  for (const auto& call : engine.calls)
    if (call.source == source) out.push_back(call.reference ? call.reference->filename().string() : "-");
  return out;
}

QString rebuildLine(const std::string& relative, const QString& reason) {
  return localized("%@: de kopie is gemaakt, maar het herbouwen is mislukt: %@", QString::fromStdString(relative),
                   reason);
}

TEST(RebuildStage, RebuiltNamesTakeNothingThatExistsAndFitTheNameLimit) {
  ::test_support::ScratchDir scratch;
  const fs::path d = scratch.path();
  EXPECT_EQ(rebuiltMovieName(d / "B002.MXF"), d / "B002 (rebuilt).mov");
  ::test_support::ScratchDir::write_at((d / "A001 (rebuilt).mov").string(), "x");
  fs::create_directory(d / "A001 (rebuilt 2).mov");                   // a folder takes the name too
  fs::create_symlink(d / "nowhere", d / "A001 (rebuilt 3).mov");      // and a dangling link
  EXPECT_EQ(rebuiltMovieName(d / "A001.MOV"), d / "A001 (rebuilt 4).mov");
  ::test_support::ScratchDir::write_at((d / "C0001 (rebuilt).CRM").string(), "x");
  EXPECT_EQ(rebuiltRawName(d / "C0001.CRM"), d / "C0001 (rebuilt 2).CRM");

  // A stem from damaged media as long as the file system allows: the name is cut at a character.
  const std::string stem = std::string(238, 'a') + "\xE2\x82\xAC\xE2\x82\xAC";  // 244 bytes
  const std::string name = rebuiltMovieName(d / (stem + ".mp4")).filename().string();
  EXPECT_EQ(name, std::string(238, 'a') + "\xE2\x82\xAC (rebuilt).mov");
  EXPECT_LE(name.size(), nameMaximumBytes);

  const std::string report = newReportFile(d).filename().string();
  EXPECT_TRUE(report.ends_with(".rebuild.json"));
  EXPECT_EQ(report.size(), 36u + 13u);
  EXPECT_EQ(report, QString::fromStdString(report).toUpper().toStdString().substr(0, 36) + ".rebuild.json");
}

// Every road of a damaged movie's frame rebuild inside the copy loop.
TEST(RebuildStage, FrameRebuildInsideTheLoop) {
  struct Case {
    const char* name;
    ScriptedAnswer answer;
    bool recorded;
    size_t reportsLeft;
    bool lined;  // a failure line
    QString reason;
  };
  ScriptedAnswer shortOne = ScriptedAnswer::rebuilt();
  shortOne.shortByOne = true;
  ScriptedAnswer noFrames = ScriptedAnswer::rebuilt();
  noFrames.withCounts = false;
  ScriptedAnswer withSound = ScriptedAnswer::rebuilt();
  withSound.withSound = true;
  withSound.lost = 3;
  const QString engineText = "the engine stopped with exit status 1";
  const Case cases[] = {
      {"rebuilt", withSound, true, 1, false, {}},
      {"rebuilt nothing", ScriptedAnswer::nothing("no_frames"), false, 0, false, {}},
      {"rebuilt without frames", noFrames, false, 0, false, {}},
      {"engine failed", ScriptedAnswer::failing(), false, 1, true, engineText},
      {"one byte short", shortOne, false, 1, true, ExportError::invalidAsset().description()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Batch batch({"A001.MOV", "B.mov"}, {"A001.MOV"});
    ScriptedRebuilds engine;
    engine.prores.push_back(c.answer);
    const auto result = batch.run(engine.all());
    ASSERT_TRUE(result.ok());
    ASSERT_EQ(engine.count("prores"), 1u);  // the whole B.mov is not rebuilt frame by frame
    const auto& call = engine.calls.front();
    EXPECT_EQ(call.source, batch.source("A001.MOV"));  // the extracted source, never the copy
    EXPECT_EQ(call.output, batch.destination / "A001 (rebuilt).mov");
    EXPECT_FALSE(call.onlyIfDamaged);
    EXPECT_EQ(reportsIn(batch.destination), c.reportsLeft);
    const auto receipts = receiptsIn(batch.destination);
    EXPECT_EQ(receipts.size(), c.recorded ? 3u : 2u);
    EXPECT_EQ(result->rebuilt, c.recorded ? 1 : 0);
    if (c.recorded) {
      EXPECT_EQ(result->rebuiltFrames, 10u);
      EXPECT_EQ(result->filledFrames, 3u);
      EXPECT_EQ(result->rebuiltWithSound, 1);
      const Receipt& receipt = receipts[1];
      EXPECT_EQ(receipt.sourceRelativePath, "A001.MOV");
      EXPECT_EQ(receipt.outputPath, call.output.string());
      EXPECT_TRUE(receipt.rebuild);
      EXPECT_EQ(receipt.validation.validationScope, "rebuilt_from_prores_frames");
      EXPECT_EQ(receipt.validation.playbackVerified, false);
      EXPECT_FALSE(receipt.validation.playback);
      // Recorded: the movie is not handed to the picture pass.
      EXPECT_EQ(engine.references("pictures"), (std::vector<std::string>{"-"}));
      EXPECT_TRUE(engine.calls.back().onlyIfDamaged);  // that is B.mov, which opens
    } else {
      // The damaged movie goes on to the picture pass without a reference first, then B.mov.
      EXPECT_EQ(engine.references("pictures"), (std::vector<std::string>{"-", "-"}));
      EXPECT_EQ(engine.calls[1].source, batch.source("A001.MOV"));
      EXPECT_FALSE(engine.calls[1].onlyIfDamaged);
    }
    EXPECT_EQ(result->failures, c.lined ? std::vector<QString>{rebuildLine("A001.MOV", c.reason)}
                                        : std::vector<QString>{});
    EXPECT_EQ(fs::exists(batch.destination / "A001 (rebuilt).mov"), c.answer.withOutput && c.answer.ending ==
                                                                         ScriptedAnswer::Ending::answers);
  }
}

TEST(RebuildStage, WhichFilesGoWhere) {
  // A passed promised MP4: no frame rebuild, a picture rebuild without reference that the
  // engine ends early. A damaged camera-RAW file: only its own pass. A promised MKV that is
  // damaged: the frame rebuild, then the picture pass. Without functions: only copies.
  Batch batch({"a.mp4", "C0001.CRM", "x.mkv", "notes.txt"}, {"C0001.CRM", "x.mkv"});
  ScriptedRebuilds engine;
  const auto result = batch.run(engine.all(), {}, {"a.mp4", "x.mkv"});
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(engine.references("prores"), (std::vector<std::string>{"-"}));
  EXPECT_EQ(engine.calls[0].source, batch.source("x.mkv"));
  EXPECT_EQ(engine.references("raw"), (std::vector<std::string>{"-"}));
  EXPECT_EQ(engine.calls[1].output, batch.destination / "C0001 (rebuilt).CRM");
  EXPECT_FALSE(engine.calls[1].onlyIfDamaged);
  // a.mp4 once; x.mkv once without a reference, which rebuilt nothing without asking for one.
  ASSERT_EQ(engine.count("pictures"), 2u);
  EXPECT_EQ(engine.calls[2].source, batch.source("a.mp4"));
  EXPECT_TRUE(engine.calls[2].onlyIfDamaged);
  EXPECT_EQ(result->promisedNotRebuilt, 2);
  EXPECT_EQ(reportsIn(batch.destination), 0u);

  Batch plain({"a.mp4", "C0001.CRM"}, {"a.mp4", "C0001.CRM"});
  const auto copiedOnly = plain.run(Rebuilds{});
  ASSERT_TRUE(copiedOnly.ok());
  EXPECT_EQ(copiedOnly->copied, 2);
  EXPECT_EQ(names(plain.destination).size(), 3u);  // two copies and the receipts folder
}

TEST(RebuildStage, CameraRawReferencesComeNearestFirstThenTheUsersOfTheSameKind) {
  // A damaged RED file at position 6; whole RED recordings at 2, 5 and 9; whole recordings at 4
  // and 8 of the second batch tie and keep their order.
  std::vector<std::string> files;
  for (int i = 0; i < 10; ++i) files.push_back("R" + std::to_string(i) + (i == 2 || i == 5 || i == 6 || i == 9 ? ".R3D" : ".bin"));
  Batch batch(files, {"R6.R3D"});
  ScriptedRebuilds engine;
  // Manifest order: R2 and R5 (whole: one run each), R6, R9.
  engine.raw = {ScriptedAnswer::nothing("whole"), ScriptedAnswer::nothing("whole")};
  for (int i = 0; i < 5; ++i) engine.raw.push_back(ScriptedAnswer::nothing("needs_reference"));
  const fs::path x = batch.scratch.path() / "X.r3d";
  const fs::path y = batch.scratch.path() / "Y.CRM";
  const auto result = batch.run(engine.all({y, x}));
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(referencesOf(engine, batch.source("R6.R3D")),
            (std::vector<std::string>{"-", "R5.R3D", "R9.R3D", "R2.R3D", "X.r3d"}));
  EXPECT_EQ(result->rawNeedingReference, 1);
  EXPECT_EQ(reportsIn(batch.destination), 0u);
  for (const auto& call : engine.calls)
    if (call.source == batch.source("R6.R3D")) {
      EXPECT_EQ(call.output, batch.destination / "R6 (rebuilt).R3D");
    }

  Batch tie({"a.bin", "b.bin", "c.bin", "d.bin", "W4.nev", "e.bin", "N6.NEV", "f.bin", "W8.NEV"}, {"N6.NEV"});
  ScriptedRebuilds second;
  second.raw = {ScriptedAnswer::nothing("whole"), ScriptedAnswer::nothing("needs_reference"),
                ScriptedAnswer::nothing("no_frames"), ScriptedAnswer::nothing("no_frames")};
  ASSERT_TRUE(tie.run(second.all()).ok());
  EXPECT_EQ(referencesOf(second, tie.source("N6.NEV")), (std::vector<std::string>{"-", "W4.nev", "W8.NEV"}));
}

TEST(RebuildStage, CameraRawOutcomesAndCounts) {
  struct Case {
    const char* name;
    const char* file;
    bool damaged;
    std::vector<ScriptedAnswer> answers;
    size_t attempts;
    int64_t needing, notMeasured;
    bool recorded;
  };
  ScriptedAnswer late = ScriptedAnswer::rebuilt();
  const std::vector<Case> cases = {
      {"passed: one run, only if damaged", "C1.CRM", false, {ScriptedAnswer::nothing("whole")}, 1, 0, 0, false},
      {"not measured: no reference tried", "C1.CRM", true, {ScriptedAnswer::nothing("unknown_tracks")}, 1, 0, 1, false},
      {"both flags", "C1.CRM", true,
       {ScriptedAnswer::nothing("needs_reference"), ScriptedAnswer::nothing("needs_reference"),
        ScriptedAnswer::nothing("unknown_tracks")}, 3, 1, 1, false},
      {"a reference rebuilds", "C1.CRM", true,
       {ScriptedAnswer::nothing("needs_reference"), ScriptedAnswer::nothing("unknown_tracks"), late}, 3, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Batch batch({"W1.CRM", c.file, "W2.crm"}, c.damaged ? std::set<std::string>{c.file} : std::set<std::string>{});
    ScriptedRebuilds engine;
    engine.raw = {ScriptedAnswer::nothing("whole")};  // W1's own run
    engine.raw.insert(engine.raw.end(), c.answers.begin(), c.answers.end());
    const auto result = batch.run(engine.all());
    ASSERT_TRUE(result.ok());
    // The whole neighbours are rebuilt only if the engine finds them damaged: one run each.
    EXPECT_EQ(engine.count("raw"), c.attempts + 2);
    EXPECT_EQ(result->rawNeedingReference, c.needing);
    EXPECT_EQ(result->rawNotMeasured, c.notMeasured);
    EXPECT_EQ(result->canonRebuilt, c.recorded ? 1 : 0);
    EXPECT_EQ(reportsIn(batch.destination), c.recorded ? 1u : 0u);
    EXPECT_EQ(engine.calls[1].onlyIfDamaged, !c.damaged);
  }

  // Kept frames: a RED rebuild counts its file's frames, Canon and Nikon their kept frames.
  Batch kinds({"R.R3D", "C.CRM", "N.NEV"}, {"R.R3D", "C.CRM", "N.NEV"});
  ScriptedRebuilds engine;
  ScriptedAnswer counted = ScriptedAnswer::rebuilt();
  counted.frameCount = 100;
  counted.kept = 90;
  counted.lost = 4;
  ScriptedAnswer uncounted = counted;
  uncounted.withCounts = false;
  engine.raw = {counted, counted, uncounted};
  const auto result = kinds.run(engine.all());
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result->rawKeptFrames, 100u);
  EXPECT_EQ(result->rawLostFrames, 4u);
  EXPECT_EQ(result->canonKeptFrames, 90u);
  EXPECT_EQ(result->canonLostFrames, 4u);
  EXPECT_EQ(result->nikonKeptFrames, 100u);
  EXPECT_EQ(result->nikonLostFrames, 0u);
  EXPECT_EQ(reportsIn(kinds.destination), 3u);
  const auto receipts = receiptsIn(kinds.destination);
  ASSERT_EQ(receipts.size(), 6u);
  EXPECT_EQ(receipts[3].outputPath, (kinds.destination / "R (rebuilt).R3D").string());
  EXPECT_EQ(receipts[3].validation.validationScope, "rebuilt_from_whole_raw_frames");
  EXPECT_EQ(receipts[3].validation.playbackVerified, false);
  EXPECT_TRUE(receipts[3].rawRebuild);
}

TEST(RebuildStage, PictureRebuildRoutes) {
  struct Case {
    const char* name;
    bool damaged;
    bool withFrameRebuild;
    std::vector<ScriptedAnswer> pictures;
    std::vector<ScriptedAnswer> prores;
    std::vector<std::string> references;  // of the picture attempts of the file
    int64_t pictureRebuilt, rebuilt, needing;
    size_t reports;
  };
  ScriptedAnswer noOutput = ScriptedAnswer::rebuilt();
  noOutput.withOutput = false;
  const std::vector<Case> cases = {
      {"opens: whole", false, false, {ScriptedAnswer::nothing("whole")}, {}, {"-"}, 0, 0, 0, 0},
      {"opens: no pictures, then frames", false, true, {ScriptedAnswer::nothing("no_pictures")},
       {ScriptedAnswer::rebuilt()}, {"-"}, 0, 1, 0, 1},
      {"opens: no pictures, frames rebuild nothing", false, true, {ScriptedAnswer::nothing("no_pictures")},
       {ScriptedAnswer::nothing("no_frames")}, {"-"}, 0, 0, 0, 0},
      {"damaged: no pictures, no reference tried", true, false, {ScriptedAnswer::nothing("no_pictures")}, {},
       {"-"}, 0, 0, 0, 0},
      {"damaged: the nearest whole recording rebuilds it", true, false,
       {ScriptedAnswer::nothing("needs_reference"), ScriptedAnswer::rebuilt()}, {}, {"-", "W1.mov"}, 1, 0, 0, 1},
      {"damaged: every reference tried", true, false,
       {ScriptedAnswer::nothing("needs_reference"), ScriptedAnswer::nothing("no_pictures"), noOutput,
        ScriptedAnswer::nothing("needs_reference")},
       {}, {"-", "W1.mov", "W2.mp4", "U.MXF"}, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file at 1 between whole recordings at 0 and 3; the user's references of other kinds
    // are never tried.
    Batch batch({"W1.mov", "P.mp4", "x.bin", "W2.mp4"}, c.damaged ? std::set<std::string>{"P.mp4"}
                                                                   : std::set<std::string>{});
    ScriptedRebuilds engine;
    // The whole recordings' own runs come first (W1) and last (W2).
    engine.pictures.push_back(ScriptedAnswer::nothing("whole"));
    for (const auto& answer : c.pictures) engine.pictures.push_back(answer);
    engine.prores.assign(c.prores.begin(), c.prores.end());
    Rebuilds rebuilds = engine.all({batch.scratch.path() / "U.MXF", batch.scratch.path() / "V.R3D"});
    if (!c.withFrameRebuild) rebuilds.rebuild = nullptr;
    const auto result = batch.run(rebuilds);
    ASSERT_TRUE(result.ok());
    std::vector<std::string> references;
    for (const auto& call : engine.calls)
      if (call.kind == "pictures" && call.source == batch.source("P.mp4")) {
        references.push_back(call.reference ? call.reference->filename().string() : "-");
        EXPECT_EQ(call.onlyIfDamaged, !c.damaged);
        EXPECT_EQ(call.output, batch.destination / "P (rebuilt).mov");
      }
    EXPECT_EQ(references, c.references);
    EXPECT_EQ(result->pictureRebuilt, c.pictureRebuilt);
    EXPECT_EQ(result->rebuilt, c.rebuilt);
    EXPECT_EQ(result->needingReference, c.needing);
    EXPECT_EQ(reportsIn(batch.destination), c.reports);
    EXPECT_TRUE(result->failures.empty());
    if (c.withFrameRebuild) {
      // The fallback of a copy that opens: only if damaged, into the same name.
      const auto fallback = std::find_if(engine.calls.begin(), engine.calls.end(),
                                         [](const auto& call) { return call.kind == "prores"; });
      ASSERT_NE(fallback, engine.calls.end());
      EXPECT_EQ(engine.count("prores"), 1u);
      EXPECT_TRUE(fallback->onlyIfDamaged);
      EXPECT_EQ(fallback->output, batch.destination / "P (rebuilt).mov");
    }
  }
}

TEST(RebuildStage, PictureRebuildReceiptCountsAndPlayback) {
  Batch batch({"W.mov", "P.mp4"}, {"P.mp4"});
  ScriptedRebuilds engine;
  ScriptedAnswer rebuilt = ScriptedAnswer::rebuilt();
  rebuilt.frameCount = 240;
  rebuilt.lost = 5;
  rebuilt.withSound = true;
  engine.pictures = {ScriptedAnswer::nothing("whole"), rebuilt};
  std::vector<fs::path> handed;
  const Playback playback = [&](const fs::path& file, int64_t expected,
                                const std::vector<fs::path>& whole) -> ExportResult<PlaybackCheck> {
    handed = whole;
    EXPECT_EQ(file, batch.destination / "P (rebuilt).mov");
    return PlaybackCheck::stops(100, expected);
  };
  const auto result = batch.run(engine.all({}, playback));
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(handed, (std::vector<fs::path>{batch.source("W.mov")}));
  EXPECT_EQ(result->pictureRebuilt, 1);
  EXPECT_EQ(result->keptPictures, 240u);
  EXPECT_EQ(result->lostPictures, 5u);
  EXPECT_EQ(result->pictureRebuiltWithSound, 1);
  EXPECT_EQ(result->rebuiltStopping,
            std::vector<QString>{localized("%@ stopt na ongeveer %@ van de %@ beelden", "P (rebuilt).mov", "100", "240")});
  const auto receipts = receiptsIn(batch.destination);
  ASSERT_EQ(receipts.size(), 3u);
  const Validation& v = receipts[2].validation;
  EXPECT_EQ(v.validationScope, "rebuilt_from_decodable_pictures");
  EXPECT_EQ(v.playback, "stops");
  EXPECT_EQ(v.playbackVerified, false);
  EXPECT_EQ(v.playbackDecodedPictures, 100);
  EXPECT_EQ(v.playbackExpectedPictures, 240);
  EXPECT_TRUE(receipts[2].pictureRebuild);
}

// A run that takes the receipts only, to judge playback on its own.
class BareRun final : public ExportRun {
 public:
  Result& result() override { return result_; }
  const std::vector<Receipt>& receipts() const override { return receipts_; }
  ExportStatus recordRebuild(Receipt receipt) override {
    receipts_.push_back(std::move(receipt));
    return {};
  }
  fs::path receiptsFolder() const override { return "/nonexistent"; }
  Result result_;
  std::vector<Receipt> receipts_;
};

TEST(RebuildStage, PlaybackVerdictsBecomeTheReceiptsValidation) {
  struct Case {
    const char* name;
    std::optional<ExportResult<PlaybackCheck>> answer;  // none: no playback function
    bool cancelTask;
    std::optional<std::string> playback;
    bool verified, stopped;
    int64_t playing, unchecked;
  };
  const std::vector<Case> cases = {
      {"no check", std::nullopt, false, std::nullopt, false, false, 0, 0},
      {"plays", PlaybackCheck::plays(240), false, "plays", true, false, 1, 0},
      {"unchecked", PlaybackCheck::unchecked(0, 240), false, "unchecked", false, false, 0, 1},
      {"fails", ExportError::caller("no decoder"), false, std::nullopt, false, false, 0, 0},
      {"fails while the task is cancelled", ExportError::caller("no decoder"), true, std::nullopt, false, true, 0, 0},
      {"cancelled", ExportError::cancelled(), false, std::nullopt, false, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BareRun run;
    CancellationToken token;
    if (c.cancelTask) token.cancel();
    int64_t asked = -1;
    Playback playback;
    if (c.answer)
      playback = [&](const fs::path&, int64_t expected, const std::vector<fs::path>&) {
        asked = expected;
        return *c.answer;
      };
    const Played p = played(run, playback, "/d/A (rebuilt).mov", "rebuilt_from_prores_frames", 240, {}, token);
    EXPECT_TRUE(p.validation.passed);
    EXPECT_EQ(p.validation.validationScope, "rebuilt_from_prores_frames");
    EXPECT_EQ(p.validation.playback, c.playback);
    EXPECT_EQ(p.validation.playbackVerified, c.verified);
    EXPECT_EQ(p.validation.playbackExpectedPictures.has_value(), c.playback.has_value());
    EXPECT_EQ(p.stopped, c.stopped);
    EXPECT_EQ(run.result_.rebuiltPlaying, c.playing);
    EXPECT_EQ(run.result_.rebuiltUnchecked, c.unchecked);
    if (c.answer) {
      EXPECT_EQ(asked, 240);
    }
  }
  BareRun run;
  int64_t asked = 0;
  const Playback largest = [&](const fs::path&, int64_t expected, const std::vector<fs::path>&) {
    asked = expected;
    return ExportResult<PlaybackCheck>(PlaybackCheck::plays(1));
  };
  (void)played(run, largest, "/d/x.mov", "s", std::numeric_limits<uint64_t>::max(), {}, {});
  EXPECT_EQ(asked, std::numeric_limits<int64_t>::max());
}

TEST(RebuildStage, FailuresAreLinesAndTheNextFileIsStillRebuilt) {
  // The second of three damaged camera-RAW files fails; a refused output location is a line
  // with no engine run; a rebuilt file one byte short keeps its movie and report, no receipt.
  Batch batch({"A.CRM", "B.CRM", "C.CRM", "D.CRM", "E.CRM"}, {"A.CRM", "B.CRM", "C.CRM", "D.CRM", "E.CRM"});
  ScriptedRebuilds engine;
  ScriptedAnswer shortOne = ScriptedAnswer::rebuilt();
  shortOne.shortByOne = true;
  engine.raw = {ScriptedAnswer::rebuilt(), ScriptedAnswer::failing(), ScriptedAnswer::rebuilt(), shortOne};
  Rebuilds rebuilds = engine.all();
  const fs::path refused = batch.destination / "E (rebuilt).CRM";
  rebuilds.validate = [&](const fs::path& location) -> ExportStatus {
    if (location == refused) return ExportError::caller("geen schrijfrechten");
    return {};
  };
  const auto result = batch.run(rebuilds);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result->canonRebuilt, 2);
  EXPECT_EQ(engine.count("raw"), 4u);
  EXPECT_EQ(result->failures,
            (std::vector<QString>{rebuildLine("B.CRM", "the engine stopped with exit status 1"),
                                  rebuildLine("D.CRM", ExportError::invalidAsset().description()),
                                  rebuildLine("E.CRM", "geen schrijfrechten")}));
  EXPECT_TRUE(fs::exists(batch.destination / "D (rebuilt).CRM"));
  EXPECT_EQ(reportsIn(batch.destination), 4u);  // A, C and D recorded or failed; B's failed run
  EXPECT_EQ(receiptsIn(batch.destination).size(), 7u);

  // In the loop, a refused output ends the loop with the copy's own line; the picture pass then
  // meets the same refusal.
  Batch loop({"A.mov", "B.mov"}, {"A.mov"});
  ScriptedRebuilds second;
  Rebuilds refusing = second.all();
  refusing.validate = [&](const fs::path& location) -> ExportStatus {
    if (location.filename() == "A (rebuilt).mov") return ExportError::caller("geen schrijfrechten");
    return {};
  };
  const auto ended = loop.run(refusing);
  ASSERT_TRUE(ended.ok());
  EXPECT_EQ(ended->copied, 1);
  EXPECT_EQ(ended->failures, (std::vector<QString>{"A.mov: geen schrijfrechten",
                                                   rebuildLine("A.mov", "geen schrijfrechten")}));
  EXPECT_EQ(second.count("prores"), 0u);
}

TEST(RebuildStage, CancellationInTheLoopAndInThePasses) {
  {
    // A cancelled frame rebuild of a movie: the next file's check ends the loop with its line,
    // and the picture pass, which has the movie queued, ends the call.
    Batch batch({"A.mov", "B.mov", "C.mov"}, {"A.mov"});
    ScriptedRebuilds engine;
    CopyOptions options;
    ScriptedAnswer cancelling = ScriptedAnswer::cancelling();
    cancelling.during = [&] { options.token.cancel(); };
    engine.prores = {cancelling};
    const auto result = batch.run(engine.all(), options);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().isCancelled());
    EXPECT_EQ(engine.count("pictures"), 0u);
    EXPECT_EQ(receiptsIn(batch.destination).size(), 1u);  // A's copy; B never copied
  }
  {
    // Cancelled during the second camera-RAW rebuild: the first one's receipt is saved.
    Batch batch({"A.CRM", "B.CRM", "C.CRM"}, {"A.CRM", "B.CRM", "C.CRM"});
    ScriptedRebuilds engine;
    CopyOptions options;
    ScriptedAnswer cancelling = ScriptedAnswer::cancelling();
    cancelling.during = [&] { options.token.cancel(); };
    engine.raw = {ScriptedAnswer::rebuilt(), cancelling};
    const auto result = batch.run(engine.all(), options);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().isCancelled());
    EXPECT_EQ(engine.count("raw"), 2u);
    const auto receipts = receiptsIn(batch.destination);
    ASSERT_EQ(receipts.size(), 4u);
    EXPECT_TRUE(receipts.back().rawRebuild);
  }
  {
    // A playback check cancelled during a picture rebuild: its receipt is saved, then the call ends.
    Batch batch({"P.mp4", "Q.mp4"}, {"P.mp4", "Q.mp4"});
    ScriptedRebuilds engine;
    CopyOptions options;
    engine.pictures = {ScriptedAnswer::rebuilt(), ScriptedAnswer::rebuilt()};
    const Playback playback = [&](const fs::path&, int64_t, const std::vector<fs::path>&) -> ExportResult<PlaybackCheck> {
      options.token.cancel();
      return ExportError::cancelled();
    };
    const auto result = batch.run(engine.all({}, playback), options);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(engine.count("pictures"), 1u);
    const auto receipts = receiptsIn(batch.destination);
    ASSERT_EQ(receipts.size(), 3u);
    EXPECT_EQ(receipts.back().validation.playbackVerified, false);
    EXPECT_FALSE(receipts.back().validation.playback);
  }
}

// A rebuild stopped mid-write, as the engine client stops one: the child is killed while it
// holds its hidden partial movie, and reaped; the export removes what it left.
TEST(RebuildStage, AStoppedRebuildLeavesNoPartialMovie) {
  Batch batch({"A.mov", "B.mov"}, {"A.mov"});
  ScriptedRebuilds engine;
  fs::path partial;
  ScriptedAnswer stopped = ScriptedAnswer::failing();
  const fs::path output = batch.destination / "A (rebuilt).mov";
  stopped.during = [&] {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      const std::string name = "." + output.filename().string() + ".partial-" + std::to_string(::getpid());
      const int fd = ::open((output.parent_path() / name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      ::flock(fd, LOCK_EX);
      const std::string block(1 << 16, 'p');
      (void)!::write(fd, block.data(), block.size());
      (void)!::write(ready[1], "r", 1);
      ::pause();
      ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    partial = output.parent_path() / ("." + output.filename().string() + ".partial-" + std::to_string(child));
    EXPECT_TRUE(fs::exists(partial));
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
  };
  engine.prores = {stopped};
  const auto result = batch.run(engine.all());
  ASSERT_TRUE(result.ok());
  ASSERT_FALSE(partial.empty());
  EXPECT_FALSE(fs::exists(partial));
  EXPECT_EQ(result->failures.size(), 1u);
}

// 1,000 files with scripted rebuilds on a worker while every location check hops to the GUI
// thread: the GUI thread never waits, and a damaged camera-RAW or picture file costs at most
// nine runs, a file that passed one.
TEST(RebuildStage, AThousandFilesWithRebuildsOnAWorkerNeverStallTheGuiThread) {
  std::vector<std::string> files;
  std::set<std::string> damaged;
  for (int i = 0; i < 1000; ++i) {
    const std::string name = (i % 4 == 0 ? "C" : "M") + std::to_string(i) + (i % 4 == 0 ? ".CRM" : ".MP4");
    files.push_back(name);
    if (i % 3 == 0) damaged.insert(name);
  }
  Batch batch(files, damaged);
  ScriptedRebuilds engine;
  // Every run asks for a reference: damaged files go through all their candidates.
  for (int i = 0; i < 5000; ++i) {
    engine.raw.push_back(ScriptedAnswer::nothing("needs_reference"));
    engine.pictures.push_back(ScriptedAnswer::nothing("needs_reference"));
  }
  QObject gui;
  QEventLoop loop;
  const app_test::StallProbe probe;
  int checksOnGui = 0;
  std::vector<fs::path> references;
  for (int i = 0; i < 5; ++i)
    for (const char* kind : {".mov", ".crm"}) references.push_back(batch.scratch.path() / ("U" + std::to_string(i) + kind));
  Rebuilds rebuilds = engine.all(references);
  rebuilds.validate = [&](const fs::path&) -> ExportStatus {
    QMetaObject::invokeMethod(&gui, [&] { checksOnGui += QThread::currentThread() == gui.thread(); },
                              Qt::BlockingQueuedConnection);
    return {};
  };
  std::optional<ExportResult<Result>> result;
  std::thread worker([&] {
    result = batch.run(rebuilds);
    QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
  ASSERT_TRUE(result && result->ok());
  const Result& r = **result;
  EXPECT_EQ(r.copied, 1000);
  EXPECT_EQ(r.rawNeedingReference, 250);  // every CRM file: the whole ones asked too
  EXPECT_EQ(r.needingReference, 250);     // the damaged MP4 files only
  std::map<fs::path, size_t> runs;
  for (const auto& call : engine.calls)
    if (call.kind != "prores") ++runs[call.source];
  for (const auto& [source, count] : runs) {
    if (damaged.contains(source.filename().string()))
      EXPECT_EQ(count, 9u) << source;  // none, four whole neighbours, four references of the kind
    else
      EXPECT_EQ(count, 1u) << source;
  }
  EXPECT_EQ(runs.size(), 1000u);
  EXPECT_GT(checksOnGui, 3 + 1000 * 3);
  EXPECT_LE(probe.longestGap().count(), 250);
}

}  // namespace rebuild_stage_cases
}  // namespace
}  // namespace app::OriginalFileExport
