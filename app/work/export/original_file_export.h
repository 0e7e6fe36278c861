// The export of the files the privileged helper extracted for the user: one artifact folder
// ("extraction.json" and the folder "files"), copied file by file to the user's destination,
// byte for byte and proven by SHA-256, under visible names that never replace anything, with a
// receipt per exported file in "Reelkeep receipts/<UUID>.json", and the outcome told in notes.
//
// The whole manifest, every listed file included, is checked before the first write: a refused
// manifest or entry leaves the destination as it was. The copy blocks for the whole batch: run
// it on a worker. Its callbacks are called on that worker and waited for; one that needs the
// GUI thread (the destination check) hops there itself, and the GUI thread never waits on the
// worker. Cancellation is the token of the options.
#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/base/core/localization.h"
#include "app/base/core/task_token.h"
#include "app/records/export/rebuild_reports.h"
#include "app/records/fragments/fragment_catalog.h"
#include "app/base/media/playback_check.h"
#include "app/clients/storage/verified_copy.h"
#include "common/json_record.h"
#include "common/result.h"
#include "platform/file_system.h"

namespace app::OriginalFileExport {

// The largest manifest read (the helper refuses larger ones too).
inline constexpr uint64_t manifestMaximumBytes = 268'435'456;
inline constexpr const char* manifestName = "extraction.json";
inline constexpr const char* filesFolderName = "files";
inline constexpr const char* receiptsFolderName = "Reelkeep receipts";
// The longest file name the destination's file systems take, in bytes.
inline constexpr size_t nameMaximumBytes = 255;

// What ends the export or one of its files: a refused manifest, entry or file
// (FragmentError::invalidAsset), a system error passed on unchanged, the caller's own error (the
// destination check's, the copy's) with its text, or the cancellation.
class ExportError {
 public:
  enum class Kind { invalidAsset, system, caller, cancelled };

  static ExportError invalidAsset() { return ExportError(Kind::invalidAsset); }
  static ExportError cancelled() { return ExportError(Kind::cancelled); }
  ExportError(common::Error error) : kind_(Kind::system), cause_(std::move(error)) {}  // NOLINT: TRY converts
  // An error of the caller's with the text the user sees.
  static ExportError caller(QString description);

  Kind kind() const { return kind_; }
  bool isInvalidAsset() const { return kind_ == Kind::invalidAsset; }
  bool isCancelled() const { return kind_ == Kind::cancelled; }
  const common::Error& cause() const { return cause_; }
  // The text of a failure line: the fragment error's message, the system's own text, the
  // caller's text, the cancellation's message.
  QString description() const;

 private:
  explicit ExportError(Kind kind) : kind_(kind) {}
  Kind kind_;
  common::Error cause_;
  QString text_;
};

template <typename T>
using ExportResult = common::Result<T, ExportError>;
using ExportStatus = common::Result<void, ExportError>;

// --- Records

// The engine's validation of one extracted file; the last three members are filled for rebuilt
// files. Read from the manifest under snake_case keys, written into receipts under the member
// names, absent members left out.
struct Validation {
  bool passed = false;
  std::optional<std::string> validationScope;
  std::optional<bool> playbackVerified;
  std::optional<std::string> failureReason;
  std::optional<std::vector<std::string>> conditions;
  std::optional<uint64_t> trailingZeroBytes;
  std::optional<bool> sampleTablesInspected;
  std::optional<uint64_t> indexedVideoSamples;
  std::optional<uint64_t> unindexedMediaBytes;
  std::optional<std::string> playback;  // "plays", "stops", "unchecked"
  std::optional<int64_t> playbackDecodedPictures;
  std::optional<int64_t> playbackExpectedPictures;
  bool operator==(const Validation&) const = default;
};

// One extracted file of the manifest.
struct Entry {
  std::string outputPath;  // absolute, below the artifact's "files" folder
  uint64_t outputBytes = 0;
  std::string outputSha256;
  bool sourceWritesPerformed = false;
  Validation validation;
  bool operator==(const Entry&) const = default;
};

// The manifest "extraction.json".
struct Report {
  int64_t schemaVersion = 0;
  int64_t extracted = 0;
  int64_t passedValidation = 0;
  std::vector<Entry> extractions;
};

// The receipt of one exported file: a copy, or a file rebuilt from it.
struct Receipt {
  std::string sourceRelativePath;
  std::string outputPath;
  uint64_t outputBytes = 0;
  std::string outputSha256;
  Validation validation;
  bool converted = false;
  std::optional<ProResRebuild> rebuild;
  std::optional<PictureRebuild> pictureRebuild;
  std::optional<RawRebuild> rawRebuild;
  bool carriesRebuild() const { return rebuild || pictureRebuild || rawRebuild; }
  bool operator==(const Receipt&) const = default;
};

// The receipts' form: the member names as keys, declared in sorted order (the writer sorts
// every object anyway, the reports' included).
template <int N = 0>
constexpr auto json_record(json::tag<Validation>) {
  using R = json::declared<Validation, N>;
  return json::record<R>(
             "Validation", json::omittable("conditions", &R::conditions),
             json::omittable("failureReason", &R::failureReason),
             json::omittable("indexedVideoSamples", &R::indexedVideoSamples), json::required("passed", &R::passed),
             json::omittable("playback", &R::playback),
             json::omittable("playbackDecodedPictures", &R::playbackDecodedPictures),
             json::omittable("playbackExpectedPictures", &R::playbackExpectedPictures),
             json::omittable("playbackVerified", &R::playbackVerified),
             json::omittable("sampleTablesInspected", &R::sampleTablesInspected),
             json::omittable("trailingZeroBytes", &R::trailingZeroBytes),
             json::omittable("unindexedMediaBytes", &R::unindexedMediaBytes),
             json::omittable("validationScope", &R::validationScope))
      .objects_only();
}
template <int N = 0>
constexpr auto json_record(json::tag<Receipt>) {
  using R = json::declared<Receipt, N>;
  return json::record<R>("Receipt", json::required("converted", &R::converted),
                         json::required("outputBytes", &R::outputBytes), json::required("outputPath", &R::outputPath),
                         json::required("outputSha256", &R::outputSha256),
                         json::omittable("pictureRebuild", &R::pictureRebuild),
                         json::omittable("rawRebuild", &R::rawRebuild), json::omittable("rebuild", &R::rebuild),
                         json::required("sourceRelativePath", &R::sourceRelativePath),
                         json::required("validation", &R::validation))
      .objects_only();
}

// The manifest read from `artifact`: lstat first (an error of it passed on; anything but a
// regular file of at most manifestMaximumBytes refused as invalidAsset before a byte is read),
// then streamed into compact entries; decoding errors passed on; schema, count and validation
// count checked.
ExportResult<Report> readManifest(const std::filesystem::path& artifact);
// The decoding and checks of the manifest's bytes alone.
ExportResult<Report> decodeManifest(json::ByteSource& bytes);

// An admitted entry: the entry, its standardized source path and its path below "files".
struct AdmittedEntry {
  Entry entry;
  std::filesystem::path source;
  std::string relativePath;
};

// The path with "." and ".." taken out lexically and no trailing or doubled "/"; ".." at the
// root stays at the root.
std::string standardized(std::string_view path);

// Admits one entry against the "files" folder (links resolved) and the paths admitted so far
// in this run (updated). Fails with invalidAsset, or with the error of reading the file's
// attributes.
ExportResult<AdmittedEntry> admit(Entry entry, const std::filesystem::path& filesRoot, std::set<std::string>& admitted);

// --- Names at the destination

// "name (n).ext" (or "name (n)" without an extension), the stem cut at a UTF-8 character
// boundary where the whole would pass nameMaximumBytes.
std::string numberedName(std::string_view stem, std::string_view extension, uint64_t number);
// stem + tail, the stem cut at a UTF-8 character boundary where the whole would pass
// nameMaximumBytes.
std::string fittedName(std::string_view stem, std::string_view tail);
// The folder for a file's folder parts under `base`: each part taken where nothing or a real
// folder is at its name, else numbered from 2. Looks at every name without following a link;
// creates nothing; does not fail.
std::filesystem::path visibleFolder(const std::vector<std::string>& components, const std::filesystem::path& base);
// The relative path with empty parts dropped and leading full stops removed from each part
// ("_" for a part of full stops only).
std::string visiblePath(std::string_view relativePath);

// --- Extension sets and selection rules

bool isRaw(const std::filesystem::path& file);
bool isPicture(const std::filesystem::path& file);
bool isRebuildable(const std::filesystem::path& file);
const std::set<std::string>& rawExtensions();
const std::set<std::string>& pictureExtensions();
const std::set<std::string>& rebuildableExtensions();
// The file's extension, lower-cased, without the dot ("" when it has none).
std::string lowerExtension(const std::filesystem::path& file);
bool sameExtension(const std::filesystem::path& candidate, const std::filesystem::path& handled);
std::vector<std::filesystem::path> pictureFiles(const std::vector<std::filesystem::path>& files);
// Stable: equal distances keep their order.
std::vector<std::pair<int64_t, std::filesystem::path>> nearestFirst(
    std::vector<std::pair<int64_t, std::filesystem::path>> files, int64_t target);

// --- Result

// The counters of one export, added with saturation (a report's numbers never end the
// application).
struct Result {
  int64_t copied = 0;
  int64_t unverifiedFormats = 0;
  int64_t withoutIndexedVideo = 0;
  int64_t partiallyIndexed = 0;
  int64_t rebuilt = 0;
  uint64_t rebuiltFrames = 0;
  uint64_t repairedFrames = 0;
  uint64_t filledFrames = 0;
  int64_t rebuiltAtAssumedRate = 0;
  int64_t rebuiltWithSound = 0;
  int64_t rebuiltWithSilence = 0;
  int64_t pictureRebuilt = 0;
  uint64_t keptPictures = 0;
  uint64_t lostPictures = 0;
  int64_t pictureRebuiltWithSound = 0;
  int64_t pictureRebuiltWithSilence = 0;
  int64_t needingReference = 0;
  int64_t rawRebuilt = 0;
  uint64_t rawKeptFrames = 0;
  uint64_t rawLostFrames = 0;
  int64_t canonRebuilt = 0;
  uint64_t canonKeptFrames = 0;
  uint64_t canonLostFrames = 0;
  int64_t nikonRebuilt = 0;
  uint64_t nikonKeptFrames = 0;
  uint64_t nikonLostFrames = 0;
  int64_t rawNeedingReference = 0;
  int64_t rawNotMeasured = 0;
  int64_t promisedNotRebuilt = 0;
  int64_t rebuiltPlaying = 0;
  std::vector<QString> rebuiltStopping;
  int64_t rebuiltUnchecked = 0;
  std::vector<QString> failures;
  bool operator==(const Result&) const = default;
};

// Saturating additions for the counters.
int64_t added(int64_t counter, int64_t amount);
uint64_t added(uint64_t counter, uint64_t amount);

// `promisedNotRebuilt` set to the promised paths that some receipt names and no receipt with a
// rebuild report names.
Result closed(Result result, const std::vector<Receipt>& receipts, const std::set<std::string>& promised);

// --- Receipts

// The receipts text: the array pretty-printed, keys sorted at every level, "/" written "\/".
std::string receiptsText(const std::vector<Receipt>& receipts);

// One call's receipts file: saved whole through a temporary file in its folder; the first
// save creates the file new (never replacing one this call did not write), later ones replace
// it. A failed save leaves the last whole one. A save succeeds only once the file and its name
// in the folder are on permanent storage.
class ReceiptsFile {
 public:
  explicit ReceiptsFile(std::filesystem::path file, platform::FileSystem& fs = platform::linux_file_system())
      : file_(std::move(file)), fs_(&fs) {}
  const std::filesystem::path& path() const { return file_; }
  ExportStatus save(const std::vector<Receipt>& receipts);

 private:
  std::filesystem::path file_;
  platform::FileSystem* fs_;
  bool created_ = false;
};

// --- The copy

using Validate = std::function<ExportStatus(const std::filesystem::path& location)>;
using RebuildProRes = std::function<ExportResult<ProResRebuild>(
    const std::filesystem::path& source, const std::filesystem::path& output, const std::filesystem::path& report,
    bool onlyIfDamaged)>;
using RebuildPictures = std::function<ExportResult<PictureRebuild>(
    const std::filesystem::path& source, const std::optional<std::filesystem::path>& reference,
    const std::filesystem::path& output, const std::filesystem::path& report, bool onlyIfDamaged)>;
using RebuildRaw = std::function<ExportResult<RawRebuild>(
    const std::filesystem::path& source, const std::optional<std::filesystem::path>& reference,
    const std::filesystem::path& output, const std::filesystem::path& report, bool onlyIfDamaged)>;
using Playback = std::function<ExportResult<PlaybackCheck>(
    const std::filesystem::path& rebuilt, int64_t expected, const std::vector<std::filesystem::path>& whole)>;

// What a run needs beside its arguments: the cancellation, the monotonic clock of the receipts'
// saving, and the copy operation (the verified copy's own by default).
struct CopyOptions {
  CancellationToken token;
  std::function<std::chrono::steady_clock::time_point()> clock = [] { return std::chrono::steady_clock::now(); };
  CopyOperation copyOperation = copyFileCreateNew;
};

// A copied file, as the rebuild stage is handed it.
struct CopiedFile {
  int64_t position = 0;
  std::filesystem::path source;
  std::filesystem::path target;
  std::string relativePath;
  bool passed = false;
  bool promised = false;
};

// What the rebuild stage reaches of one call: its counters and lines, its receipts, and the
// recording of a rebuilt file's receipt, which is saved at once.
class ExportRun {
 public:
  virtual ~ExportRun() = default;
  virtual Result& result() = 0;
  virtual const std::vector<Receipt>& receipts() const = 0;
  virtual ExportStatus recordRebuild(Receipt receipt) = 0;
  // The folder of the receipts file, where the engine's rebuild reports go.
  virtual std::filesystem::path receiptsFolder() const = 0;
};

// The rebuild stage's parts of one call: handed each copied file in the loop, and the rest
// after it (what is unsaved is saved before and after). Absent: the files are only copied.
struct RebuildStage {
  // A failure ends the loop with the file's line (a refused check, a cancellation).
  std::function<ExportStatus(ExportRun& run, const CopiedFile& file)> afterCopy;
  // A failure ends the call with that error (only a cancellation).
  std::function<ExportStatus(ExportRun& run)> afterLoop;
};

// The export of one artifact into `destination`. A refused manifest or entry, or a failing
// set-up, is the returned error with nothing written (or only the folders made before);
// a failed file becomes a line of `failures` and ends the loop.
ExportResult<Result> copy(const std::filesystem::path& artifact, const std::filesystem::path& destination,
                          const std::vector<std::filesystem::path>& references, const Validate& validate,
                          const RebuildProRes& rebuild, const RebuildPictures& rebuildPictures,
                          const RebuildRaw& rebuildRaw, const std::set<std::string>& promised,
                          const Playback& playback, const CopyOptions& options);
// The same with the rebuild stage's parts, which hold the rebuild callbacks and the references.
ExportResult<Result> copy(const std::filesystem::path& artifact, const std::filesystem::path& destination,
                          const Validate& validate, const std::set<std::string>& promised,
                          const CopyOptions& options, const RebuildStage& stage);

// --- Notes (pure; numbers as plain decimal text), in the process's language or in `texts`'

std::vector<QString> indexWarnings(const Result& result);
std::vector<QString> frameNotes(const Result& result);
std::vector<QString> pictureNotes(const Result& result);
std::vector<QString> rawNotes(const Result& result);
std::vector<QString> playbackNotes(const Result& result);
std::vector<QString> toCheckNotes(const Result& result);
std::vector<QString> rebuildNotes(const Result& result, bool toCheck);
std::vector<QString> indexWarnings(const Result& result, const Localization& texts);
std::vector<QString> frameNotes(const Result& result, const Localization& texts);
std::vector<QString> pictureNotes(const Result& result, const Localization& texts);
std::vector<QString> rawNotes(const Result& result, const Localization& texts);
std::vector<QString> playbackNotes(const Result& result, const Localization& texts);
std::vector<QString> toCheckNotes(const Result& result, const Localization& texts);
std::vector<QString> rebuildNotes(const Result& result, bool toCheck, const Localization& texts);

}  // namespace app::OriginalFileExport
