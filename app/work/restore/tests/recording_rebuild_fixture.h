// A chosen disk with a completed scan, a verified helper, a workspace, storage checks that pass
// (and record the folders they were asked about), and the rebuild's outside parts played from a
// script per template attempt: the engine's synthesis, the SDK's sample pictures and its check
// of every frame. The copy is the real verified copy unless a test replaces it.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/work/jobs/physical_scans.h"
#include "app/work/jobs/tests/helper_job_replies.h"
#include "app/work/jobs/storage_preflight.h"
#include "app/work/restore/recording_rebuild.h"
#include "common/sha256.h"

namespace app_test {

// What one template's attempt does: the synthesis fails with `synthesisFailure`, or reports
// `videoFrames` (none: the group's), `audioChunks`, the geometry match and `creationMode`; the
// SDK's sample pictures fail with `thumbnailFailure`; the check of every frame fails with
// `checkFailure` or finds `failedFrames`.
struct RebuildAttempt {
  std::optional<std::string> synthesisFailure;
  // Empty takes the fixture's frameCount; a set value makes the synthesis report a count that
  // differs from the group's.
  std::optional<int64_t> videoFrames;
  int64_t audioChunks = 0;
  bool geometry = true;
  std::string creationMode = "created_new";
  // The summary then gives 64 zeros as digest while the written output stays intact.
  bool wrongHash = false;
  size_t largeOutput = 0;  // not 0: the output holds this many bytes
  std::optional<QString> thumbnailFailure;
  double clipFrameRate = 25;
  std::optional<QString> checkFailure;
  int64_t failedFrames = 0;
};

// Plays a rebuild from `attempts`. Each synthesis takes the next entry and advances `synthesized`;
// the sample pictures and the frame check then read the entry at `synthesized - 1`, so all three
// parts of one attempt follow the same script. A test fills `attempts` with at least as many
// entries as syntheses it expects, since at() throws past the end. The installed parts capture
// `this`, and what they were asked is kept in the public vectors.
struct RebuildFixture {
  static constexpr int64_t kFrames = 1000;

  RebuildFixture() {
    t.helperVerified();
    t.diskReady();
    model().setWorkspaceURL(QUrl::fromLocalFile(QString::fromStdString(workspace().string())));
    std::filesystem::create_directories(destination());
    app::StorageCheckParts storage;
    storage.validator = [this](app::AppModel&, std::filesystem::path folder, QString,
                               bool) -> app::Task<app::StorageResult<void>> {
      // Checks of the session folder are answered but not recorded, which leaves `checked` with
      // the folders a restore test cares about.
      if (folder.filename() != "recovery-sessions") checked.push_back(folder);
      // The refusal compares the whole path and comes after the recording, so a refused folder
      // still shows in `checked`.
      if (refuse && folder == *refuse) co_return app::SimplePreviewError(QString::fromUtf8("Kies een map op een andere schijf."));
      co_return app::StorageResult<void>{};
    };
    app::installStorageCheckParts(model(), std::move(storage));

    app::SimplePreviewParts preview;
    preview.templateCandidates = [this](app::AppModel&, app::PhysicalDeviceDescriptor, bool ask,
                                        bool references) -> app::Task<app::SimplePreviewStepResult<std::vector<QUrl>>> {
      // One flag per request, true only when both arguments were true.
      asked.push_back(ask && references);
      if (candidatesFailure) co_return app::SimplePreviewStepFailure::failure(*candidatesFailure);
      co_return candidates;
    };
    preview.matchingTemplates = [this](app::AppModel&, hp::HelperPhysicalScanGroupSummary, std::vector<QUrl> given,
                                       int limit) -> app::Task<app::SimplePreviewStepResult<std::vector<app::SimplePreviewTemplate>>> {
      // The limit is only checked, not applied: every clip given comes back as a match, in its
      // order, at 1920 by 1080.
      EXPECT_EQ(limit, 4);
      if (matchingFailure) co_return app::SimplePreviewStepFailure::failure(*matchingFailure);
      std::vector<app::SimplePreviewTemplate> out;
      for (const QUrl& clip : given) out.push_back({clip, {1920, 1080}});
      co_return out;
    };
    preview.synthesize = [this](app::EngineClient&, const std::filesystem::path& pack,
                                const std::filesystem::path& profile, const std::filesystem::path& output,
                                const std::filesystem::path& report,
                                const app::CancellationToken&) -> app::EngineResult<app::VideoOnlySynthesisSummary> {
      // Counted before the script is read, so a synthesis that fails uses up its attempt too. The
      // first call gets index 0.
      const size_t attempt = synthesized++;
      packs.push_back(pack);
      const RebuildAttempt script = attempts.at(attempt);
      // A scripted failure leaves neither output nor report behind, though its pack has been
      // recorded.
      if (script.synthesisFailure) return common::Error(*script.synthesisFailure, common::ErrorKind::invalid_data);
      // The text names the attempt and its template, so the bytes of a restored copy tell which
      // attempt made it: index 0 writes "attempt 1".
      std::string bytes = "rebuilt clip of attempt " + std::to_string(attempt + 1) + " from " + profile.string();
      // Done before the size and digest are taken, so both describe the resized bytes. A value
      // below the text's length would cut it short.
      if (script.largeOutput > 0) bytes.resize(script.largeOutput, '\x5a');
      std::ofstream(output, std::ios::binary) << bytes;
      std::ofstream(report) << "{}";
      app::VideoOnlySynthesisSummary summary;
      summary.profileTemplate = profile.string();
      summary.profileTemplateSha256 = std::string(64, 'c');
      summary.profileFrameGeometryMatch = script.geometry;
      summary.videoFrames = script.videoFrames.value_or(frameCount);
      summary.audioChunks = script.audioChunks;
      summary.outputCreationMode = script.creationMode;
      summary.outputBytes = bytes.size();
      summary.outputSha256 = script.wrongHash ? std::string(64, '0') : common::sha256_hex(bytes);
      return summary;
    };
    app::installSimplePreviewParts(model(), std::move(preview));

    // Starting from the system's parts keeps every part not replaced below real.
    app::SimpleRebuildParts rebuild = app::SimpleRebuildParts::system();
    rebuild.sdkThumbnails = [this](app::AppModel& m, std::filesystem::path clip, hp::HelperPhysicalScanGroupSummary group,
                                   std::filesystem::path directory,
                                   app::SimpleDisplayGeometry) -> app::Task<app::SimplePreviewStepResult<app::SimpleSdkThumbnails>> {
      const RebuildAttempt script = attempts.at(synthesized - 1);
      // Looks up the group's result as it stands while the pictures are made; an empty entry means
      // the model had none yet.
      const auto shown = m.simpleResults().find(static_cast<int>(group.groupId));
      statesWhileChecked.push_back(shown == m.simpleResults().end() ? std::nullopt : std::optional(shown->second.state));
      EXPECT_TRUE(std::filesystem::exists(clip));
      EXPECT_EQ(clip.parent_path(), directory);
      if (script.thumbnailFailure) co_return app::SimplePreviewStepFailure::failure(*script.thumbnailFailure);
      app::SimpleSdkThumbnails out;
      // Always the group's count, whatever `videoFrames` told the synthesis to report.
      out.clip.clipFrameCount = group.frameCount;
      out.clip.clipFrameRate = script.clipFrameRate;
      for (int i = 0; i < 3; ++i) {
        QImage picture(16, 9, QImage::Format_RGB32);
        // Red is 0, 40 and 80, so the three pictures differ from each other.
        picture.fill(QColor(40 * i, 80, 120));
        out.pictures.push_back(picture);
      }
      co_return out;
    };
    rebuild.verifyAllFrames = [this](app::AppModel&, std::filesystem::path, int64_t count, app::SimpleDisplayGeometry,
                                     std::filesystem::path directory,
                                     int64_t) -> app::Task<app::EngineResult<app::FullFrameVerification>> {
      const RebuildAttempt script = attempts.at(synthesized - 1);
      // Runs before the scripted outcome, so a test can look at or change the folder mid-check
      // even when the check then fails.
      if (onCheck) onCheck(directory);
      if (script.checkFailure)
        co_return app::EngineClientError::invalidJSON(script.checkFailure->toStdString());
      app::FullFrameVerification checks;
      checks.expectedFrames = checks.checkedFrames = count;
      checks.failureCount = script.failedFrames;
      // Spreads the failures seven frames apart: three failed frames are 0, 7 and 14. With 1000
      // frames, up to 143 failures stay within the clip, the last at 994.
      for (int64_t i = 0; i < script.failedFrames; ++i) checks.failedFrames.push_back(i * 7);
      // Bad frames still make a complete check; only the integrity flag turns false.
      checks.complete = true;
      checks.visualIntegrityVerified = script.failedFrames == 0;
      co_return checks;
    };
    app::installSimpleRebuildParts(model(), std::move(rebuild));
  }

  // Outstanding work may still call the lambdas that hold `this`, so it is waited for here, before
  // any member is destroyed.
  ~RebuildFixture() { HelperJobsFixture::waitFor([] { return app::task_detail::workSettled(); }); }

  app::AppModel& model() { return *t.f.model; }
  std::filesystem::path workspace() const { return t.f.scratch.path() / "workspace"; }
  std::filesystem::path destination() const { return t.f.scratch.path() / "Restored"; }
  std::filesystem::path diskFolder() const { return destination() / "Reelkeep - Camera Card"; }
  std::filesystem::path workFolder(const std::string& extraction) const {
    return workspace() / "simple-recoveries" / extraction;
  }
  // The templates offered, one per attempt.
  void offer(size_t count) {
    // Replaces earlier offers. Only the templates are set, so the test scripts `attempts` itself.
    candidates.clear();
    for (size_t i = 0; i < count; ++i)
      candidates.push_back(QUrl::fromLocalFile(QString::fromStdString("/healthy/A00" + std::to_string(i + 1) + ".braw")));
  }
  // Reads `frameCount` when called, so a test changes that field before building the group.
  hp::HelperPhysicalScanGroupSummary group(int64_t id = 2) const {
    hp::HelperPhysicalScanGroupSummary g = scanGroup(id);
    g.frameCount = frameCount;
    return g;
  }
  // The default group id matches that of group(), which keeps the pair in rebuild() about one
  // group.
  hp::HelperPhysicalExtractionStatusResponse extraction(const std::string& id = helperId(41), int64_t groupId = 2) const {
    return extractionStatus(helperId(1), id, "completed", groupId);
  }

  // Passes `candidates` as they stand at the call, so offer() has to come first.
  app::SimpleRebuildResult rebuild(const hp::HelperPhysicalScanGroupSummary& g,
                                   const hp::HelperPhysicalExtractionStatusResponse& e) {
    return t.f.result(app::simpleRebuild(model(), g, e, t.f.scratch.path() / "group.frames.bin", candidates,
                                         destination(), HelperJobsFixture::disk()));
  }
  app::SimpleRebuildResult rebuild() { return rebuild(group(), extraction()); }

  // The entries of `folder` by name, none when it is absent.
  static std::vector<std::string> names(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    std::error_code ignored;
    if (std::filesystem::exists(folder))
      for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        out.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order; sorting lets tests compare with a plain list.
    std::sort(out.begin(), out.end());
    return out;
  }

  // Declared first and so destroyed last: the model outlives the script and the records below,
  // which its installed parts refer to.
  HelperJobsFixture t;
  int64_t frameCount = kFrames;
  std::vector<QUrl> candidates;
  std::optional<QString> candidatesFailure;
  std::optional<QString> matchingFailure;
  std::vector<RebuildAttempt> attempts;
  std::atomic<size_t> synthesized{0};
  std::vector<std::filesystem::path> packs;
  std::vector<bool> asked;
  std::vector<std::filesystem::path> checked;
  std::optional<std::filesystem::path> refuse;
  std::vector<std::optional<app::SimpleRestoreResult::State>> statesWhileChecked;
  std::function<void(const std::filesystem::path&)> onCheck;
};

}  // namespace app_test
