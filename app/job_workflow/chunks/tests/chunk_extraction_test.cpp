/*
 * Tests how one chunk of a group's frames is extracted and how the folder it came from is removed,
 * with scripted replies and real files in a scratch folder. For extraction, Artifact writes the
 * folder and builds the status that points to it, ScriptedEnsure gives that status to extractChunk
 * and records what it was asked, and the test compares the chunk or the failure. An edit to an
 * Artifact's report stays in memory until write() puts it on disk. For removal, handedOver builds
 * a read-only tree with a link in it, and the fixture's helper counts the discard requests.
 */
#include "app/job_workflow/chunks/chunk_extraction.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/job_workflow/tests/helper_job_replies.h"
#include "app/model/app_model_error.h"
#include "support/chunk_reports.h"
#include "support/scratch_dir.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;
using app::FrameRange;
using Op = hp::Operation;

const std::string kScan = helperId(1);
const std::string kExtraction = helperId(77);
// The upper end is excluded: frames 40 to 47, eight in all.
constexpr FrameRange kRange{40, 48};

// simpleEnsureExtraction answering from a script: the reply it gives, and what it was asked.
struct ScriptedEnsure {
  // Until a test sets it the answer is a cancellation, so a forgotten reply cannot pass for a
  // finished extraction.
  app::GroupExtractionResult reply = app::ExtractionCancelled{};
  std::vector<std::string> asked;

  // The lambda holds `this` and, being a coroutine, reads its captures through the closure; the
  // script and the returned function both have to live until the task has ended.
  app::EnsureExtraction ensure() {
    return [this](app::AppModel&, hp::HelperPhysicalScanStatusResponse, hp::HelperPhysicalScanGroupSummary group,
                  app::PhysicalDeviceDescriptor, std::optional<int64_t> samples, bool sameSessionOnly,
                  std::optional<std::vector<int64_t>> range, app::ExtractionMeasure) -> app::Task<app::GroupExtractionResult> {
      // Options leave a mark only when they are asked for: a plain request reads "group 1 40 48",
      // one with both options "group 1 samples same session 40 48".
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
  explicit Artifact(const fs::path& where) : folder(where / kExtraction) {
    fs::create_directories(folder);
    report.digests = ChunkReport::digestsOf(40, 48);
    // The first test expects this gap back as SoundGap{2, 64, 0}; the leading 64 equals the size
    // of the sound file written below.
    report.sound = chunkSoundJson(64, {soundGapJson(2, 64, 0)});
    write();
    test_support::ScratchDir::write_at((folder / "group-1.frames.bin").string(), std::string(4096, 'f'));
    test_support::ScratchDir::write_at((folder / "group-1.sound.bin").string(), std::string(64, 's'));
  }
  // Rewrites the report alone; the frames and the sound keep the bytes the constructor gave them.
  void write() const { test_support::ScratchDir::write_at((folder / "extraction.json").string(), report.text()); }
  hp::HelperPhysicalExtractionStatusResponse status() const {
    // A reply that extractChunk accepts: the range equals kRange and the folder is named. The
    // refusal cases spoil one of these or the report.
    auto s = extractionStatus(kScan, kExtraction, "completed", 1);
    s.frameRange = std::vector<int64_t>{kRange.lower, kRange.upper};
    s.artifactDirectory = folder.string();
    return s;
  }
  fs::path folder;
  ChunkReport report;
};

// Scan, group, disk and range are the same for each call, so results differ only through the
// script's reply and the files on disk.
app::ChunkResult extract(HelperJobsFixture& t, ScriptedEnsure& script) {
  return t.f.result(app::extractChunk(*t.f.model, script.ensure(), scanStatus(kScan, "completed", 1), scanGroup(1),
                                      HelperJobsFixture::disk(), kRange, {}));
}

// Both the type and the case must match; an AppModelError of another case does not count.
bool evidenceUnsafe(const app::GroupExtractionFailure& failure) {
  const auto* e = failure.as<app::AppModelError>();
  return e && e->kind == app::AppModelError::Case::physicalExtractionEvidenceUnsafe;
}

TEST(ExtractChunk, AsksForExactlyTheRangeAndReturnsItsFramesHashesAndSound) {
  HelperJobsFixture t;
  const Artifact artifact(t.f.scratch.path());
  ScriptedEnsure script;
  script.reply = artifact.status();
  const app::ChunkResult chunk = extract(t, script);
  ASSERT_TRUE(chunk.ok()) << chunk.error().description().toStdString();
  // The whole list is compared, so a second request or an added option fails the test just as a
  // wrong range does.
  EXPECT_EQ(script.asked, std::vector<std::string>{"group 1 40 48"});
  EXPECT_EQ(chunk->range, kRange);
  EXPECT_EQ(chunk->frameHashes.list(), ChunkReport::digestsOf(40, 48));
  EXPECT_EQ(chunk->pack, artifact.folder / "group-1.frames.bin");
  EXPECT_EQ(chunk->artifact, artifact.folder);
  EXPECT_EQ(chunk->scanJobId, kScan);
  EXPECT_EQ(chunk->extractionId, kExtraction);
  ASSERT_TRUE(chunk->sound.has_value());
  EXPECT_EQ(chunk->sound->pack, (artifact.folder / "group-1.sound.bin").string());
  EXPECT_EQ(chunk->sound->gaps, (std::vector<app::SoundGap>{{2, 64, 0}}));
}

TEST(ExtractChunk, RefusesAReplyOrReportOfAnythingButTheRangeAndPassesFailuresOn) {
  HelperJobsFixture t;
  Artifact artifact(t.f.scratch.path());
  struct Case {
    const char* name;
    std::function<void(hp::HelperPhysicalExtractionStatusResponse&, Artifact&)> edit;
    std::function<bool(const app::GroupExtractionFailure&)> expected;
  };
  // A report that cannot be read or parsed is expected as a common::Error, whereas one that parses
  // but does not fit the range is expected as unsafe evidence.
  const auto isError = [](const app::GroupExtractionFailure& f) { return f.as<common::Error>() != nullptr; };
  // The first three cases edit only the reply, the others only the report on disk. Each spoils one
  // thing: [40, 47) is one frame short, and 'F' is still a hexadecimal digit, so only its case is
  // wrong.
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
    // Each round writes to the same folder, which restores the report that the round before it
    // edited or removed.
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
  changed.reply = app::SourceBlocksChanged{};
  const app::ChunkResult refused = extract(t, changed);
  ASSERT_FALSE(refused.ok());
  // The failure must keep its own type on its way through extractChunk, and not turn into an
  // evidence error.
  EXPECT_NE(refused.error().as<app::SourceBlocksChanged>(), nullptr);

  // A report without sound still gives the chunk, without sound.
  artifact.report.sound.clear();
  // Also puts back the report that the last case removed; this Artifact's digests were not touched
  // by the loop, which edited its own copies.
  artifact.write();
  ScriptedEnsure silent;
  silent.reply = artifact.status();
  const app::ChunkResult quiet = extract(t, silent);
  ASSERT_TRUE(quiet.ok()) << quiet.error().description().toStdString();
  EXPECT_FALSE(quiet->sound.has_value());
}

// A folder left as the helper leaves it (files 0400, folders 0500), with a link to a file outside.
fs::path handedOver(const fs::path& where, const fs::path& outside) {
  const fs::path folder = where / "handed-over";
  // Everything is created before the modes are set, because a folder of 0500 takes no new entries
  // from an ordinary user.
  fs::create_directories(folder / "inner");
  test_support::ScratchDir::write_at((folder / "extraction.json").string(), "{}");
  test_support::ScratchDir::write_at((folder / "inner" / "group-1.frames.bin").string(), "frames");
  // The target need not exist: the DiscardExtraction test passes a path that it does not create,
  // which leaves a dangling link.
  fs::create_symlink(outside, folder / "link");
  ::chmod((folder / "extraction.json").c_str(), 0400);
  ::chmod((folder / "inner" / "group-1.frames.bin").c_str(), 0400);
  ::chmod((folder / "inner").c_str(), 0500);
  ::chmod(folder.c_str(), 0500);
  return folder;
}

// Uses lstat, so a link would report its own mode and not its target's. The mask drops the file
// type, and a path that is missing gives 0, which cannot equal 0400.
mode_t modeOf(const fs::path& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st.st_mode & 07777;
}

TEST(DiscardArtifact, RemovesAReadOnlyFolderWithoutChangingWhatALinkInItPointsTo) {
  test_support::ScratchDir scratch;
  const std::string outside = scratch.write("outside.txt", "not the helper's");
  ::chmod(outside.c_str(), 0400);
  const fs::path folder = handedOver(scratch.path(), outside);
  app::discardArtifact(folder);
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder)));
  // A mode change that followed the link would show here, as would the file's removal: it went in
  // as 0400.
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
  const fs::path folder = handedOver(t.f.scratch.path(), t.f.scratch.path() / "nothing");
  app::discardExtraction(*t.f.model, folder, kScan, kExtraction);
  // Checked without waiting, since the folder must be gone when discardExtraction returns; the
  // request reaches the helper later, hence the wait below.
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder)));
  ASSERT_TRUE(HelperJobsFixture::waitFor([&] { return t.asked(Op::discardPhysicalExtraction) == 1; }));
  // Comparing the full list proves that there was one request and that it carried the scan's and
  // the extraction's ids in their right places.
  EXPECT_EQ(t.requests<hp::HelperPhysicalExtractionJobRequest>(Op::discardPhysicalExtraction),
            std::vector<hp::HelperPhysicalExtractionJobRequest>{
                hp::HelperPhysicalExtractionJobRequest::make(kScan, kExtraction)});

  // Without a folder, and with a helper that hangs up: asked all the same, nothing reported.
  t.helper.close(Op::discardPhysicalExtraction);
  app::discardExtraction(*t.f.model, std::nullopt, kScan, helperId(78));
  // The count runs on from the first discard, so 2 means one further request.
  ASSERT_TRUE(HelperJobsFixture::waitFor([&] { return t.asked(Op::discardPhysicalExtraction) == 2; }));
  // Gives a repeated request 50 ms to arrive; a count that stays at 2 shows that the hang-up led
  // to no second try in that time.
  HelperJobsFixture::serve(std::chrono::milliseconds(50));
  EXPECT_EQ(t.asked(Op::discardPhysicalExtraction), 2);
}

}  // namespace
}  // namespace app_test
