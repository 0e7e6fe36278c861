// The rebuild stage of the export: damaged recordings rebuilt beside their exact copies.
//
// Three kinds, each through the caller's own function (absent: that kind is only copied):
//  - ProRes and other QuickTime movies, rebuilt frame by frame inside the copy loop, right after
//    the file's copy, from the extracted source (never the copy);
//  - camera-RAW recordings (RED, Canon RAW, Nikon RAW), in a pass after the loop, tried without
//    a reference and then with the nearest whole recordings of the export and the user's
//    references of the same extension (at most nine runs);
//  - H.264, H.265 and MPEG-2 recordings, in a pass after that, rebuilt picture by picture, with
//    the same kind of references, and the ProRes rebuild as a fallback for a file that opens but
//    holds no pictures this rebuild can use.
//
// Every rebuilt file is written beside its copy under a "(rebuilt)" name that replaces nothing
// ("A001 (rebuilt).mov", "A001 (rebuilt 2).mov"; camera-RAW keeps the copy's extension as
// written), gets a receipt saved at once, and keeps the engine's report as
// "Reelkeep receipts/<UUID>.rebuild.json"; the report of an attempt that rebuilt nothing is
// removed. Rebuilt movies are played through (the caller's playback function); camera-RAW
// rebuilds are not, since this computer cannot decode them.
//
// A failed rebuild is the line "<path>: de kopie is gemaakt, maar het herbouwen is mislukt:
// <reason>" and the export goes on. Cancellation: inside the loop a cancelled movie rebuild
// queues its file for the picture pass and lets the next file's check end the loop; in the
// passes it ends the whole call, after the receipts saved so far. After a rebuild that failed
// or was stopped, the hidden partial file its engine run left beside the output is removed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/work/export/original_file_export.h"

namespace app::OriginalFileExport {

// The caller's check of every location written, its rebuild and playback functions and the
// user's references.
struct Rebuilds {
  Validate validate;
  std::vector<std::filesystem::path> references;
  RebuildProRes rebuild;
  RebuildPictures rebuildPictures;
  RebuildRaw rebuildRaw;
  Playback playback;
};

// The stage for one call of `copy`; `token` is the call's cancellation.
RebuildStage rebuildStage(Rebuilds rebuilds, const CancellationToken& token);

// --- Names

// "stem (rebuilt).mov", then "stem (rebuilt 2).mov" ... beside `target`, the first name at
// which nothing exists (links not followed). The stem is cut at a UTF-8 character boundary
// where the name would pass nameMaximumBytes.
std::filesystem::path rebuiltMovieName(const std::filesystem::path& target);
// The same with the target's extension as written ("C0001 (rebuilt).CRM").
std::filesystem::path rebuiltRawName(const std::filesystem::path& target);
// A new "<UPPER-CASE UUID>.rebuild.json" in `receiptsFolder`.
std::filesystem::path newReportFile(const std::filesystem::path& receiptsFolder);

// --- Recording a rebuilt movie

// A rebuilt movie's validation for its receipt, and whether its playback check was cancelled.
struct Played {
  Validation validation;
  bool stopped = false;
};

// Plays one rebuilt movie through `playback` (absent: not played) and counts the verdict in the
// run's result. Never fails: a failing check leaves the file unverified and uncounted.
Played played(ExportRun& run, const Playback& playback, const std::filesystem::path& rebuilt,
              const std::string& scope, uint64_t pictures, const std::vector<std::filesystem::path>& whole,
              const CancellationToken& token);

// Records a ProRes rebuild: true when a rebuilt file was recorded (size checked against the
// report, played, receipt saved, counted), false when the report rebuilt nothing. Fails with the
// size check's invalidAsset, the attributes' or the save's error, or the cancellation of a
// stopped playback check (after the receipt is saved).
ExportResult<bool> recordFrames(ExportRun& run, const Playback& playback, const ProResRebuild& report,
                                const std::string& relativePath, const std::filesystem::path& output,
                                const CancellationToken& token);

}  // namespace app::OriginalFileExport
