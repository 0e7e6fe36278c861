/*
 * Turns copied files into rebuilt ones by running the caller's rebuild callbacks and recording a
 * receipt for each result. ProRes attempts on damaged files run inside the copy loop, while
 * camera-RAW and picture attempts wait in queues until the loop has ended, when more intact
 * recordings are known as references. An attempt picks a free output name, validates the output
 * and report locations, runs the engine, checks the size, updates the counters and records the
 * receipt. Attempts that yield nothing remove their report and may pass the file on to the next
 * method. One Stage, shared by both callbacks, holds the queues.
 */
#include "app/work/export/rebuild_stage.h"

#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <memory>
#include <utility>

#include "app/base/core/localization.h"
#include "platform/abandoned_temporaries.h"

namespace app::OriginalFileExport {

namespace fs = std::filesystem;

namespace {

// Applies separately to the recordings of this export and to the user's references, so a damaged
// file gets at most 4 + 4 references, and with the attempt without one at most nine engine runs in
// a pass.
constexpr size_t referencesPerKind = 4;

// Anything at the path, a dangling link included; the link itself is never followed.
bool taken(const fs::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

// Finds the first free name beside the copy: for "clip.mp4" and "mov" it tries "clip
// (rebuilt).mov", then "clip (rebuilt 2).mov", and so on. fittedName shortens the stem, not the
// suffix, so the number survives in a long name.
fs::path rebuiltName(const fs::path& target, const std::string& extension) {
  const fs::path folder = target.parent_path();
  const std::string stem = target.stem().string();
  const std::string dotted = extension.empty() ? std::string() : "." + extension;
  fs::path candidate = folder / fittedName(stem, " (rebuilt)" + dotted);
  for (uint64_t n = 2; taken(candidate); ++n)
    candidate = folder / fittedName(stem, " (rebuilt " + std::to_string(n) + ")" + dotted);
  return candidate;
}

// A report of an attempt that rebuilt nothing: removed, whatever the removal says.
void removeQuietly(const fs::path& report) { (void)::unlink(report.c_str()); }

// A stopped or failed engine run cannot clean up after itself: its hidden partial movie, as
// large as the recording, would stay in the user's folder under a name no later run meets.
// The engine client has stopped and reaped the run when its function returns, so the
// temporary's writer is gone.
void clearLeftovers(const fs::path& output) { (void)platform::remove_abandoned_temporaries(output.string()); }

// The rebuilt file must be the size the engine reported, read without following a link.
ExportStatus sizeMatches(const fs::path& output, uint64_t sizeBytes) {
  struct stat status {};
  if (::lstat(output.c_str(), &status) != 0) return common::Error::from_errno(errno, "cannot read " + output.string());
  // A link, a folder or a file of another length is refused before the callers touch a counter or
  // write a receipt. The content is not hashed here; the receipt takes the SHA-256 from the
  // engine's report.
  if (!S_ISREG(status.st_mode) || static_cast<uint64_t>(status.st_size) != sizeBytes)
    return ExportError::invalidAsset();
  return {};
}

// The starting validation of a rebuilt file: passed, but with playback unverified. Only a "plays"
// verdict in played() turns playbackVerified to true.
Validation rebuiltValidation(const std::string& scope) {
  Validation validation;
  validation.passed = true;
  validation.validationScope = scope;
  validation.playbackVerified = false;
  return validation;
}

// The line says that the copy itself was made, because a failed rebuild does not undo it.
QString rebuildFailure(const std::string& relativePath, const ExportError& error) {
  return localized("%@: de kopie is gemaakt, maar het herbouwen is mislukt: %@", QString::fromStdString(relativePath),
                   error.description());
}

// A file waiting for one of the passes.
struct Pending {
  // The file's place in the export, used to measure which whole recordings are nearest.
  int64_t position = 0;
  fs::path source;
  fs::path target;
  std::string relativePath;
  // It also decides the mode: an open file gets onlyIfDamaged and no references, a damaged one
  // gets the full series of attempts.
  bool open = false;  // its validation passed: the copy opens without repair
};

using Positioned = std::vector<std::pair<int64_t, fs::path>>;

// Holds the state of one export: the whole files seen so far and the files waiting for a pass. The
// queues are never emptied, so an instance serves one copy loop followed by one afterLoop.
class Stage {
 public:
  Stage(Rebuilds rebuilds, CancellationToken token) : rebuilds_(std::move(rebuilds)), token_(std::move(token)) {}

  // Sorts one copied file into the whole lists and queues, and runs the ProRes attempt at once for
  // a damaged candidate. An error returned here ends the copy loop.
  ExportStatus afterCopy(ExportRun& run, const CopiedFile& file) {
    const std::string extension = lowerExtension(file.target);
    // A promised file counts as a picture candidate whatever its extension.
    const bool pictureCandidate = pictureExtensions().contains(extension) || file.promised;
    // The extracted source is remembered, not the copy in the user's folder, so later references
    // are read from the artifact.
    if (pictureCandidate && file.passed) wholePictures_.emplace_back(file.position, file.source);
    if (rawExtensions().contains(extension)) {
      if (file.passed) wholeRaw_.emplace_back(file.position, file.source);
      // Files that passed are queued too: the engine then decides, under onlyIfDamaged, whether
      // there is anything to rebuild.
      rawQueue_.push_back(pending(file, file.passed));
    }
    // Without a ProRes callback there is nothing to try in the loop, so damaged candidates go
    // straight to the picture queue.
    if (!rebuilds_.rebuild) {
      if (pictureCandidate) pictureQueue_.push_back(pending(file, file.passed));
      return {};
    }
    // This returns before the queueing below: proResInLoop queues the file itself, and only when
    // no ProRes rebuild was recorded, so a file rebuilt there is not rebuilt a second time as
    // pictures.
    if (!file.passed && (rebuildableExtensions().contains(extension) || file.promised))
      return proResInLoop(run, file, pictureCandidate);
    if (pictureCandidate) pictureQueue_.push_back(pending(file, file.passed));
    return {};
  }

  // Runs only after the last copy, so that a damaged file can also use whole recordings copied
  // after it. A pass returns an error only for a cancellation, which skips the rest of both
  // queues.
  ExportStatus afterLoop(ExportRun& run) {
    if (rebuilds_.rebuildRaw)
      for (const Pending& file : rawQueue_) TRY(pass(run, file, &Stage::rawOne));
    if (rebuilds_.rebuildPictures)
      for (const Pending& file : pictureQueue_) TRY(pass(run, file, &Stage::pictureOne));
    return {};
  }

 private:
  static Pending pending(const CopiedFile& file, bool open) {
    return {file.position, file.source, file.target, file.relativePath, open};
  }

  // One file of a pass: a cancellation ends the call, any other error is the file's line.
  ExportStatus pass(ExportRun& run, const Pending& file, ExportStatus (Stage::*one)(ExportRun&, const Pending&)) {
    if (token_.cancelled()) return ExportError::cancelled();
    auto done = (this->*one)(run, file);
    if (done.ok()) return {};
    // The token is asked as well, because a callback stopped by the cancellation may report it as
    // some other error, which would otherwise become a failure line.
    if (done.error().isCancelled() || token_.cancelled()) return ExportError::cancelled();
    run.result().failures.push_back(rebuildFailure(file.relativePath, done.error()));
    return {};
  }

  // The nearest whole recordings of `whole`, then the user's references that `fits` takes.
  template <typename Fits>
  std::vector<fs::path> references(const Positioned& whole, int64_t position, Fits fits) const {
    // Distance is counted in positions: for a file at 5 and whole recordings at 1, 4, 6, 7 and 9,
    // listed in that order, the result is 4, 6, 7, 1. The tie between 1 and 9 keeps the list's
    // order.
    std::vector<fs::path> out;
    const Positioned nearest = nearestFirst(whole, position);
    for (size_t i = 0; i < nearest.size() && i < referencesPerKind; ++i) out.push_back(nearest[i].second);
    size_t users = 0;
    for (const fs::path& reference : rebuilds_.references) {
      // Only references that fit count towards the limit, so unsuitable ones early in the user's
      // list do not use up the places.
      if (users == referencesPerKind) break;
      if (fits(reference)) {
        out.push_back(reference);
        ++users;
      }
    }
    return out;
  }

  // --- ProRes, inside the copy loop

  ExportStatus proResInLoop(ExportRun& run, const CopiedFile& file, bool pictureCandidate) {
    // Hands the file to the picture pass as damaged, so that it is tried there with references. It
    // does nothing for a file that is no picture candidate.
    const auto queueDamaged = [&] {
      if (pictureCandidate) pictureQueue_.push_back(pending(file, false));
    };
    const fs::path output = rebuiltMovieName(file.target);
    const fs::path report = newReportFile(run.receiptsFolder());
    // A refused location ends the loop with the copy's own line.
    if (auto accepted = rebuilds_.validate(output); !accepted.ok()) {
      queueDamaged();
      return accepted;
    }
    if (auto accepted = rebuilds_.validate(report); !accepted.ok()) {
      queueDamaged();
      return accepted;
    }
    // onlyIfDamaged is false, since the failed validation has already shown that this file needs a
    // rebuild.
    auto rebuilt = rebuilds_.rebuild(file.source, output, report, false);
    if (!rebuilt.ok()) clearLeftovers(output);
    // An engine error and a recording error are folded into one result so that both take the same
    // path below. A value of false means that the engine ran but rebuilt nothing.
    ExportResult<bool> recorded =
        rebuilt.ok() ? recordFrames(run, rebuilds_.playback, *rebuilt, file.relativePath, output, token_)
                     : ExportResult<bool>(rebuilt.error());
    if (recorded.ok()) {
      if (!*recorded) {
        removeQuietly(report);
        queueDamaged();
      }
      return {};
    }
    if (recorded.error().isCancelled()) {
      // The next file's cancellation check ends the loop; the passes then end the call.
      if (pictureCandidate) {
        queueDamaged();
        return {};
      }
      return ExportError::cancelled();
    }
    // The failure is told, but success is returned: the copy loop goes on, and the picture pass
    // may still save the file.
    run.result().failures.push_back(rebuildFailure(file.relativePath, recorded.error()));
    queueDamaged();
    return {};
  }

  // --- Camera-RAW

  ExportStatus rawOne(ExportRun& run, const Pending& file) {
    // Chosen once for all attempts, which is possible because the series ends at the first one
    // that rebuilds.
    const fs::path output = rebuiltRawName(file.target);
    TRY(rebuilds_.validate(output));
    // The empty candidate comes first: a rebuild from the file alone is preferred, and its outcome
    // decides whether references are tried at all.
    std::vector<std::optional<fs::path>> candidates{std::nullopt};
    if (!file.open)
      for (fs::path& reference : references(wholeRaw_, file.position, [&](const fs::path& candidate) {
             return sameExtension(candidate, file.target);
           }))
        candidates.emplace_back(std::move(reference));

    bool needsReference = false;
    bool notMeasured = false;
    for (const std::optional<fs::path>& candidate : candidates) {
      // Each attempt has its own report name, so the report of the successful one is not mixed
      // with those removed before it.
      const fs::path report = newReportFile(run.receiptsFolder());
      TRY(rebuilds_.validate(report));
      auto rebuilt = rebuilds_.rebuildRaw(file.source, candidate, output, report, file.open);
      // An engine error ends the series for this file; the remaining references are not tried, and
      // pass() writes the line.
      if (!rebuilt.ok()) {
        clearLeftovers(output);
        return rebuilt.error();
      }
      if (rebuilt->outcome == "rebuilt" && rebuilt->output) return recordRaw(run, file, std::move(*rebuilt), output);
      removeQuietly(report);
      // The flags gather over the attempts and are counted once after the loop. If the first
      // attempt says "needs_reference" and a later one "unknown_tracks", both counters rise by
      // one; if a still later one rebuilds, neither does.
      needsReference = needsReference || rebuilt->outcome == "needs_reference";
      notMeasured = notMeasured || rebuilt->outcome == "unknown_tracks";
      // A reference helps only when the first attempt asked for one. After "unknown_tracks", for
      // example, the loop stops and the file counts as not measured.
      if (!candidate && rebuilt->outcome != "needs_reference") break;
    }
    Result& result = run.result();
    if (needsReference) result.rawNeedingReference = added(result.rawNeedingReference, int64_t{1});
    if (notMeasured) result.rawNotMeasured = added(result.rawNotMeasured, int64_t{1});
    return {};
  }

  // Checks the size first, then adds to one of three groups of counters and records the receipt.
  // Camera-RAW gets no playback check, so its validation keeps playbackVerified false.
  ExportStatus recordRaw(ExportRun& run, const Pending& file, RawRebuild report, const fs::path& output) {
    // A copy, not a reference, because the report is moved into the receipt below.
    const rebuild_records::Output written = *report.output;
    TRY(sizeMatches(output, written.sizeBytes));
    // Without frame details the written frames count as kept and none as lost. With 3 damaged and
    // 2 missing, 5 are lost.
    const uint64_t kept = report.frames ? report.frames->kept : written.frameCount;
    const uint64_t lost = report.frames ? added(report.frames->damaged, report.frames->missing) : 0;
    Result& result = run.result();
    const std::string extension = lowerExtension(file.target);
    if (extension == "crm") {
      result.canonRebuilt = added(result.canonRebuilt, int64_t{1});
      result.canonKeptFrames = added(result.canonKeptFrames, kept);
      result.canonLostFrames = added(result.canonLostFrames, lost);
    } else if (extension == "nev") {
      result.nikonRebuilt = added(result.nikonRebuilt, int64_t{1});
      result.nikonKeptFrames = added(result.nikonKeptFrames, kept);
      result.nikonLostFrames = added(result.nikonLostFrames, lost);
    } else {
      result.rawRebuilt = added(result.rawRebuilt, int64_t{1});
      result.rawKeptFrames = added(result.rawKeptFrames, written.frameCount);
      result.rawLostFrames = added(result.rawLostFrames, lost);
    }
    Receipt receipt;
    receipt.sourceRelativePath = file.relativePath;
    receipt.outputPath = output.string();
    receipt.outputBytes = written.sizeBytes;
    receipt.outputSha256 = written.sha256;
    receipt.validation = rebuiltValidation("rebuilt_from_whole_raw_frames");
    receipt.rawRebuild = std::move(report);
    return run.recordRebuild(std::move(receipt));
  }

  // --- Pictures

  ExportStatus pictureOne(ExportRun& run, const Pending& file) {
    const fs::path output = rebuiltMovieName(file.target);
    TRY(rebuilds_.validate(output));
    // Used twice: as references for the rebuild of a damaged file and, for any rebuilt file, as
    // the whole recordings handed to the playback check.
    const std::vector<fs::path> whole = references(
        wholePictures_, file.position, [](const fs::path& candidate) { return isPicture(candidate); });

    if (file.open) {
      // A copy that opens: one run, which the engine ends early when nothing is damaged.
      const fs::path report = newReportFile(run.receiptsFolder());
      TRY(rebuilds_.validate(report));
      auto rebuilt = rebuilds_.rebuildPictures(file.source, std::nullopt, output, report, true);
      if (!rebuilt.ok()) {
        clearLeftovers(output);
        return rebuilt.error();
      }
      if (accepted(*rebuilt)) return recordPictures(run, file, std::move(*rebuilt), output, whole);
      removeQuietly(report);
      // The output name can be used again, as this run reported no rebuilt file under it.
      if (rebuilt->outcome == "no_pictures" && rebuilds_.rebuild) return proResFallback(run, file, output);
      return {};
    }

    std::vector<std::optional<fs::path>> candidates{std::nullopt};
    candidates.insert(candidates.end(), whole.begin(), whole.end());
    bool needsReference = false;
    for (const std::optional<fs::path>& candidate : candidates) {
      const fs::path report = newReportFile(run.receiptsFolder());
      TRY(rebuilds_.validate(report));
      auto rebuilt = rebuilds_.rebuildPictures(file.source, candidate, output, report, false);
      if (!rebuilt.ok()) {
        clearLeftovers(output);
        return rebuilt.error();
      }
      if (accepted(*rebuilt)) return recordPictures(run, file, std::move(*rebuilt), output, whole);
      removeQuietly(report);
      needsReference = needsReference || rebuilt->outcome == "needs_reference";
      // As in rawOne, the references are tried only after the attempt without one has asked for
      // them.
      if (!candidate && rebuilt->outcome != "needs_reference") break;
    }
    if (needsReference) run.result().needingReference = added(run.result().needingReference, int64_t{1});
    return {};
  }

  // Both parts are needed: recordPictures reads the output without testing it again.
  static bool accepted(const PictureRebuild& report) { return report.outcome == "rebuilt" && report.output; }

  ExportStatus recordPictures(ExportRun& run, const Pending& file, PictureRebuild report, const fs::path& output,
                              const std::vector<fs::path>& whole) {
    const rebuild_records::Output written = *report.output;
    TRY(sizeMatches(output, written.sizeBytes));
    // Played before the receipt is made, because the verdict becomes part of the receipt's
    // validation.
    const Played check = played(run, rebuilds_.playback, output, "rebuilt_from_decodable_pictures",
                                written.frameCount, whole, token_);
    Result& result = run.result();
    result.pictureRebuilt = added(result.pictureRebuilt, int64_t{1});
    result.keptPictures = added(result.keptPictures, written.frameCount);
    if (const auto& pictures = report.pictures) {
      // Four separate losses make one number: 4 damaged, 1 missing, 7 dependent and 2 estimated
      // missing add 14. The saturating sum stays at the maximum instead of wrapping to a small
      // count.
      uint64_t lost = added(pictures->damaged, pictures->missing);
      lost = added(added(lost, pictures->dependent), pictures->estimatedMissing);
      result.lostPictures = added(result.lostPictures, lost);
    }
    if (report.soundKept()) result.pictureRebuiltWithSound = added(result.pictureRebuiltWithSound, int64_t{1});
    if (report.soundSilenced())
      result.pictureRebuiltWithSilence = added(result.pictureRebuiltWithSilence, int64_t{1});
    Receipt receipt;
    receipt.sourceRelativePath = file.relativePath;
    receipt.outputPath = output.string();
    receipt.outputBytes = written.sizeBytes;
    receipt.outputSha256 = written.sha256;
    receipt.validation = check.validation;
    receipt.pictureRebuild = std::move(report);
    TRY(run.recordRebuild(std::move(receipt)));
    // A cancellation during playback is reported only now: the rebuilt file is already in the
    // user's folder and must have its receipt first.
    if (check.stopped) return ExportError::cancelled();
    return {};
  }

  // A copy that opens but holds no pictures the picture rebuild can use: its frames may still be
  // ProRes the frame rebuild takes.
  ExportStatus proResFallback(ExportRun& run, const Pending& file, const fs::path& output) {
    const fs::path report = newReportFile(run.receiptsFolder());
    TRY(rebuilds_.validate(report));
    // onlyIfDamaged is true here, unlike in proResInLoop, because this copy passed its validation.
    auto rebuilt = rebuilds_.rebuild(file.source, output, report, true);
    if (!rebuilt.ok()) {
      clearLeftovers(output);
      return rebuilt.error();
    }
    const bool recorded = TRY(recordFrames(run, rebuilds_.playback, *rebuilt, file.relativePath, output, token_));
    if (!recorded) removeQuietly(report);
    return {};
  }

  Rebuilds rebuilds_;
  CancellationToken token_;
  Positioned wholePictures_;
  Positioned wholeRaw_;
  std::vector<Pending> rawQueue_;
  std::vector<Pending> pictureQueue_;
};

}  // namespace

fs::path rebuiltMovieName(const fs::path& target) { return rebuiltName(target, "mov"); }

// Keeps the copy's own extension and its case, so "A001.NEV" becomes "A001 (rebuilt).NEV".
fs::path rebuiltRawName(const fs::path& target) {
  std::string extension = target.extension().string();
  // extension() includes the dot and rebuiltName adds one itself; left in, the name would end in
  // "..NEV".
  if (!extension.empty()) extension.erase(0, 1);
  return rebuiltName(target, extension);
}

// Names a report by a fresh upper-case UUID in the receipts folder. Only the name is made; the
// callers validate it and the rebuild callback is handed it to write.
fs::path newReportFile(const fs::path& receiptsFolder) {
  return receiptsFolder /
         (QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString() + ".rebuild.json");
}

// Runs the playback check on a rebuilt file and returns its validation. A failed check is not an
// error of the rebuild: the file keeps a receipt without playback members, no playback counter
// rises, and `stopped` tells the caller whether a cancellation was the cause.
Played played(ExportRun& run, const Playback& playback, const fs::path& rebuilt, const std::string& scope,
              uint64_t pictures, const std::vector<fs::path>& whole, const CancellationToken& token) {
  Played out{rebuiltValidation(scope), false};
  if (!playback) return out;
  const auto largest = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  // The callback takes a signed count, so a larger number is held at the int64_t maximum instead
  // of turning negative.
  const int64_t expected = static_cast<int64_t>(pictures > largest ? largest : pictures);
  auto verdict = playback(rebuilt, expected, whole);
  if (!verdict.ok()) {
    out.stopped = verdict.error().isCancelled() || token.cancelled();
    return out;
  }
  Validation& validation = out.validation;
  validation.playbackDecodedPictures = verdict->decoded();
  validation.playbackExpectedPictures = expected;
  validation.playback = PlaybackCheck::name(verdict->verdict());
  Result& result = run.result();
  switch (verdict->verdict()) {
    case PlaybackCheck::Verdict::plays:
      validation.playbackVerified = true;
      result.rebuiltPlaying = added(result.rebuiltPlaying, int64_t{1});
      break;
    case PlaybackCheck::Verdict::stops:
      // playbackVerified stays false and the file is named in a line such as "clip (rebuilt).mov
      // stopt na ongeveer 120 van de 300 beelden". The rebuild itself still counts and gets its
      // receipt.
      result.rebuiltStopping.push_back(localized("%@ stopt na ongeveer %@ van de %@ beelden",
                                                 QString::fromStdString(rebuilt.filename().string()),
                                                 verdict->decoded(),
                                                 verdict->expected()));
      break;
    case PlaybackCheck::Verdict::unchecked:
      result.rebuiltUnchecked = added(result.rebuiltUnchecked, int64_t{1});
      break;
  }
  return out;
}

// Shared by the attempt in the loop and the fallback of the picture pass. False means that nothing
// was rebuilt and nothing recorded, so the caller removes the report; true means that the receipt
// is recorded and the report must stay.
ExportResult<bool> recordFrames(ExportRun& run, const Playback& playback, const ProResRebuild& report,
                                const std::string& relativePath, const fs::path& output,
                                const CancellationToken& token) {
  // The frame details are required as well as the output, since the counters below read both.
  if (report.outcome != "rebuilt" || !report.output || !report.frames) return false;
  const rebuild_records::Output& written = *report.output;
  const ProResRebuild::Frames& frames = *report.frames;
  TRY(sizeMatches(output, written.sizeBytes));
  // No whole recordings are passed for comparison, unlike in the picture rebuild.
  const Played check = played(run, playback, output, "rebuilt_from_prores_frames", written.frameCount, {}, token);
  Result& result = run.result();
  result.rebuilt = added(result.rebuilt, int64_t{1});
  result.rebuiltFrames = added(result.rebuiltFrames, written.frameCount);
  result.repairedFrames = added(result.repairedFrames, frames.repaired);
  // Frames beyond repair and missing frames that were filled count together: 5 and 3 add 8.
  result.filledFrames = added(added(result.filledFrames, frames.beyondRepair), frames.missingFilled);
  if (report.frameRate && report.frameRate->basis == "assumed")
    result.rebuiltAtAssumedRate = added(result.rebuiltAtAssumedRate, int64_t{1});
  if (report.soundKept()) result.rebuiltWithSound = added(result.rebuiltWithSound, int64_t{1});
  if (report.soundSilenced()) result.rebuiltWithSilence = added(result.rebuiltWithSilence, int64_t{1});
  Receipt receipt;
  receipt.sourceRelativePath = relativePath;
  receipt.outputPath = output.string();
  receipt.outputBytes = written.sizeBytes;
  receipt.outputSha256 = written.sha256;
  receipt.validation = check.validation;
  receipt.rebuild = report;
  TRY(run.recordRebuild(std::move(receipt)));
  // The receipt comes before the cancellation here too, so a file that was written does not go
  // unrecorded.
  if (check.stopped) return ExportError::cancelled();
  return true;
}

RebuildStage rebuildStage(Rebuilds rebuilds, const CancellationToken& token) {
  // Calling an empty std::function throws, so an absent check becomes one that accepts every
  // location and Stage can call it without testing.
  if (!rebuilds.validate) rebuilds.validate = [](const fs::path&) -> ExportStatus { return {}; };
  // Shared ownership lets both callbacks work on the same queues and keeps the Stage alive as long
  // as either exists, also when the RebuildStage is copied. Make a new stage for each export, or
  // files of an earlier one would be queued again.
  auto stage = std::make_shared<Stage>(std::move(rebuilds), token);
  RebuildStage out;
  out.afterCopy = [stage](ExportRun& run, const CopiedFile& file) { return stage->afterCopy(run, file); };
  out.afterLoop = [stage](ExportRun& run) { return stage->afterLoop(run); };
  return out;
}

}  // namespace app::OriginalFileExport
