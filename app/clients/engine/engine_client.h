// The application's one way to the engine and the frame validators of its own bundle: it finds
// them, proves each against the bundle's SHA256SUMS before every run, and runs the very
// descriptor it hashed as a child with a fixed environment, capped outputs and a sure stop.
//
// Every operation blocks (hashing, waiting for a child) and runs on a worker thread, never on
// the GUI thread: calling one there aborts the program.
//
// The listing, SHA256SUMS beside the engine: UTF-8 text of at most 65,536 bytes, cut into lines
// at every line break character (LF, CR, CR LF, VT, FF, NEL, LS, PS) with empty lines skipped,
// each line into exactly two fields at runs of blanks and tabs: 64 lower-case hexadecimal
// digits, then a bare file name. Exactly three lines, one each for "dovrin",
// "dovrin-frameverify-5.1" and "dovrin-frameverify-6.0".
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/base/core/main_bundle.h"
#include "app/base/core/task_token.h"
#include "app/records/first_run/blackmagic_runtime.h"
#include "app/records/engine/diagnosis_report.h"
#include "app/records/engine/local_jobs.h"
#include "app/records/engine/physical_devices.h"
#include "app/records/engine/recovery_runs.h"
#include "app/records/engine/reference_audio.h"
#include "app/records/engine/watermarked_preview.h"
#include "app/clients/engine/engine_client_error.h"
#include "app/clients/engine/engine_command.h"
#include "app/records/engine/sdk_frame_results.h"
#include "app/clients/engine/video_only_synthesis.h"
#include "app/records/export/rebuild_reports.h"
#include "app/records/previews/decode_clip.h"
#include "app/records/previews/braw_profile_probe.h"
#include "platform/digest_cache.h"
#include "platform/unique_fd.h"

namespace app {

inline constexpr const char* engineFileName = "dovrin";
inline constexpr const char* manifestFileName = "SHA256SUMS";
inline constexpr const char* validatorNamePrefix = "dovrin-frameverify-";
inline constexpr const char* bundleProvenance = "app_bundle";
inline constexpr size_t maximumManifestBytes = 65'536;
// Both streams of an engine command, and standard error of every bounded run.
inline constexpr size_t commandOutputCap = 16'777'216;
// How much of standard error becomes a failed command's message.
inline constexpr size_t executeMessageBytes = 8'192;
inline constexpr size_t boundedMessageBytes = 2'048;
// A child that ignores the termination request is killed this long after it.
inline constexpr std::chrono::milliseconds stopGrace{10'000};
// How much of an undecodable output a decoding failure's detail quotes.
inline constexpr size_t decodingExcerptBytes = 2'048;
// The largest diagnosis report the application reads: the ceiling the engine sets a diagnosis job
// made as the application makes it, whose scan keeps up to 8,000,000 frame candidates: 16 MiB for
// everything but the candidates and 858 bytes, the least a candidate takes, for each of them.
// Such a report is never held whole: it is decoded as it is read (diagnosis_report.h).
inline constexpr uint64_t diagnosisReportLimit = 16'777'216 + uint64_t{8'000'000} * 858;
// The cap on a synthesis's standard output, decoded as it arrives: above the engine's largest
// synthesis report, which it prints as one line.
inline constexpr size_t synthesisOutputCap = 2'147'483'648u;
// The largest first sample of a BRAW clip's index the application accepts.
inline constexpr uint64_t largestFirstBrawSample = 268'435'456;
// The longest side of the validator's pictures: at full size, for previews, and the smallest it
// draws (for callers that need only its results).
inline constexpr int fullPictureSide = 0;
inline constexpr int previewPictureSide = 960;
inline constexpr int smallestPictureSide = 64;
// The most frames one validator run decodes.
inline constexpr size_t maximumBatchFrames = 9;
// The validator's runs: one frame, one batch.
inline constexpr std::chrono::seconds frameCheckTimeout{120};
inline constexpr std::chrono::seconds frameBatchTimeout{240};
// A picture is read only when it is a regular file of at most this size (a 960-pixel PPM is
// under 3 MiB).
inline constexpr uint64_t largestPictureBytes = 16'777'216;

inline constexpr const char* brawClipIndexText = "BRAW clip index";
inline constexpr const char* brawProfileProbeText = "BRAW profile probe contract";
inline constexpr const char* invalidSamplePositionsText = "invalid sample positions";
inline constexpr const char* tooManyStretchesText = "more stretches than decoders that may run at once";

// Where a BRAW clip's first video sample lies.
struct FirstVideoSample {
  uint64_t offset = 0;
  uint64_t size = 0;
  friend bool operator==(const FirstVideoSample&, const FirstVideoSample&) = default;
};

// One frame of a preview batch: the validator's result and its picture file's bytes (a P6 PPM),
// when it wrote one that could be read.
struct PreviewPicture {
  SdkHelperFrameResult result;
  std::optional<std::string> picture;
};

// The largest synthesis run report read from its file: the engine's own ceiling of that
// report at the most frames a synthesis takes.
inline constexpr uint64_t synthesisRunReportLimit = 2'081'552'384;

// One program of the bundle: where it lies, its digest in the listing and, once verified, the
// open descriptor that was hashed (the run executes that descriptor, never the path again).
struct EngineProgram {
  std::filesystem::path executable;
  std::string sha256;
  std::shared_ptr<const platform::UniqueFd> held;  // empty until verified
};

struct SdkHelper {
  std::string version;  // the RAW SDK version the validator is built for
  EngineProgram program;
  // Equal when version, location and digest are.
  bool operator==(const SdkHelper& other) const {
    return version == other.version && program.executable == other.program.executable &&
           program.sha256 == other.program.sha256;
  }
};

// A finished synthesis run: its report, read from the file the run wrote, that file's path and
// the SHA-256 of the bytes read (what the SDK validation is told to expect).
struct SynthesisRunOutcome {
  SynthesisRunReport report;
  std::filesystem::path reportPath;
  std::string reportSha256;
};

struct EngineDescriptor {
  EngineProgram engine;
  std::vector<SdkHelper> sdkHelpers;  // "5.1", then "6.0"
  std::string provenance;             // always "app_bundle"

  // The validator built for `runtimeVersion`; with no version, or one no validator is built
  // for, the newest.
  const SdkHelper& sdkHelper(const std::optional<std::string>& runtimeVersion) const;
};

class EngineClient {
 public:
  using RuntimeStatusProvider = std::function<BlackmagicRuntime::Status()>;
  using InstalledVersionProvider = std::function<std::optional<std::string>()>;

  // The installed framework's status, read afresh at each call.
  static BlackmagicRuntime::Status defaultRuntimeStatus() { return BlackmagicRuntime::currentStatus(); }
  // The installed framework's version, read afresh at each call.
  static std::optional<std::string> defaultInstalledVersion() {
    return BlackmagicRuntime::installedVersion(BlackmagicRuntime::framework());
  }

  explicit EngineClient(MainBundle bundle, RuntimeStatusProvider runtimeStatus = defaultRuntimeStatus,
                        InstalledVersionProvider installedVersion = defaultInstalledVersion);
  EngineClient(const EngineClient&) = delete;
  EngineClient& operator=(const EngineClient&) = delete;

  // Where the engine is sought, first first: Contents/MacOS, Contents/Resources and
  // Contents/SharedSupport of an installed bundle; a plain program's own folder.
  static std::vector<std::filesystem::path> engineCandidates(const MainBundle& bundle);
  // The first candidate that is a regular file the current user may execute, with the listing
  // beside it, not yet verified. engineNotFound when none is.
  static EngineResult<EngineDescriptor> locateEngine(const MainBundle& bundle);
  // The descriptor the listing `manifest` gives for the engine at `executable`.
  static EngineResult<EngineDescriptor> descriptorFrom(const std::filesystem::path& executable,
                                                       const std::filesystem::path& manifest,
                                                       const std::string& provenance);
  // The lower-case hexadecimal SHA-256 of a file.
  static common::Result<std::string> sha256(const std::filesystem::path& file);
  // A job folder's path with "." and ".." removed (links not resolved) and no trailing
  // separator: the run key of its `run` command.
  static std::string standardizedPath(const std::filesystem::path& path);

  // The verified engine and validators, each held open as hashed. The first success is kept
  // (the listing is not read again); every call hashes again whatever changed since.
  EngineResult<EngineDescriptor> descriptor();

  // The status of the installed RAW SDK, from the provider given at construction.
  BlackmagicRuntime::Status runtimeStatus() const { return runtimeStatus_(); }

  // Runs the engine with `arguments` (without the program's name) to its end, however long:
  // cancellation does not stop an engine command. With a run key, a second run of the same key
  // is refused (jobAlreadyRunning) while this one lasts. Standard output is the result.
  EngineResult<std::string> execute(const std::vector<std::string>& arguments,
                                    const std::optional<std::string>& runKey = std::nullopt);

  // Runs a verified program with a time-out and a cap on standard output; stops it at the
  // time-out, at a passed cap and when `token` is cancelled (SIGTERM, then SIGKILL after
  // stopGrace). Standard output is the result.
  EngineResult<std::string> runBounded(const EngineProgram& program, const std::vector<std::string>& arguments,
                                       std::chrono::seconds timeout, size_t maximumBytes,
                                       const CancellationToken& token);
  // The same with standard output handed to `consumer` as it arrives (up to `maximumBytes`);
  // the result is then empty.
  using OutputConsumer = std::function<void(std::string_view)>;
  EngineResult<std::string> runBounded(const EngineProgram& program, const std::vector<std::string>& arguments,
                                       std::chrono::seconds timeout, size_t maximumBytes,
                                       const CancellationToken& token, const OutputConsumer& consumer);

  // Single engine runs on files: each checks its command, verifies the engine, runs it once
  // with the command's time-out and output cap (EngineCommand::boundedRun) and decodes the one
  // document it prints as it arrives. A document that does not decode fails with the
  // decoder's own error, unchanged. Nothing is retried, no file is removed after a failure,
  // and none of these runs enters the table of active runs. Cancelling `token` stops the engine.
  EngineResult<VideoOnlySynthesisSummary> synthesizeVideoOnly(const engine_commands::SynthesizeVideoOnly& command,
                                                              const CancellationToken& token = {});
  // Into the clip the validator then decodes.
  EngineResult<VideoOnlySynthesisSummary> synthesizeVideoOnly(const std::filesystem::path& framePack,
                                                              const std::filesystem::path& profileTemplate,
                                                              const DecodeClip& output,
                                                              const std::filesystem::path& report,
                                                              const CancellationToken& token = {});
  EngineResult<VideoOnlySynthesisSummary> synthesizeWithSound(const engine_commands::SynthesizeWithSound& command,
                                                              const CancellationToken& token = {});
  EngineResult<ProResRebuild> rebuildProRes(const engine_commands::RebuildProRes& command,
                                            const CancellationToken& token = {});
  EngineResult<PictureRebuild> rebuildPictures(const std::filesystem::path& source,
                                               const std::optional<std::filesystem::path>& reference,
                                               const std::filesystem::path& output,
                                               const std::filesystem::path& report, bool onlyIfDamaged,
                                               const CancellationToken& token = {});
  // "rebuild-crm" for the extension crm, "rebuild-nev" for nev (in any case), "rebuild-r3d"
  // for every other one and for none.
  EngineResult<RawRebuild> rebuildRaw(const std::filesystem::path& source,
                                      const std::optional<std::filesystem::path>& reference,
                                      const std::filesystem::path& output, const std::filesystem::path& report,
                                      bool onlyIfDamaged, const CancellationToken& token = {});
  static engine_commands::RebuildWithReference::Kind rawRebuildKind(const std::filesystem::path& source);
  // The first sample of the clip's one BRAW video track, read from the engine's index as it
  // arrives (only each track's kind and first sample are kept, so a clip of any length is
  // read in little memory). Refused with invalidJSON "BRAW clip index" unless the index is of
  // schema 1, exactly one track is BRAW video and its first sample holds 1 to 256 MiB.
  EngineResult<FirstVideoSample> firstVideoSample(const std::filesystem::path& file,
                                                  const CancellationToken& token = {});
  // Refused with invalidJSON "BRAW profile probe contract" unless the probe keeps its contract
  // and names `file` (both with links resolved).
  EngineResult<BrawProfileProbe> probeBrawProfile(const std::filesystem::path& file,
                                                  const CancellationToken& token = {});
  // The clip `name` inside `folder`; runs nothing, creates nothing.
  static DecodeClip previewClip(const std::filesystem::path& folder, const std::string& name);

  // The frame validator built for the installed RAW SDK. Each run first asks the runtime
  // status: a missing SDK, or one of a version no validator is built for, fails with
  // blackmagicRuntimeUnavailable and its explanation, starting nothing. A result that does not
  // answer the request fails with invalidJSON "sdk helper contract" (one frame) or "sdk batch
  // contract" (a batch). None of these runs enters the table of active runs.
  //
  // One frame; with `outputPicture` its picture is written there at preview size and left for
  // the caller. The frame number is the validator's to judge.
  EngineResult<SdkHelperFrameResult> sdkFrameCheck(const std::filesystem::path& clip, int64_t frame,
                                                   const std::optional<std::filesystem::path>& outputPicture,
                                                   const CancellationToken& token = {});
  // One run of 1 to 9 distinct frames (else invalidJSON "invalid sample positions", before
  // anything else), their pictures written into `directory` as "frame-<n>.ppm" with the longest
  // side `pictureSide` (fullPictureSide, previewPictureSide or smallestPictureSide) and left
  // there. The results follow the order of `frames`.
  EngineResult<SdkHelperFrameResults> sdkFrameBatch(const std::filesystem::path& clip,
                                                    const std::vector<int64_t>& frames,
                                                    const std::filesystem::path& directory, int pictureSide,
                                                    const CancellationToken& token = {});
  // Every batch at once into one folder (no frame in two batches), results only: each batch's
  // pictures are drawn at the smallest size and deleted whether its run succeeded or not. One
  // list of results per batch, in the order of `batches`; the first failure stops the other
  // runs and is returned once all have ended.
  EngineResult<std::vector<SdkHelperFrameResults>> sdkFrameBatches(const std::filesystem::path& clip,
                                                                   const std::vector<FrameBatch>& batches,
                                                                   const std::filesystem::path& directory,
                                                                   const CancellationToken& token = {});
  // One batch at preview size into `scratch`, its pictures read (a regular file of at most
  // largestPictureBytes, opened without waiting or following a link) and deleted, also when
  // the run failed. `lane` does not change the run.
  EngineResult<std::vector<PreviewPicture>> previewPictures(const DecodeClip& clip, const std::vector<int64_t>& frames,
                                                            const std::filesystem::path& scratch, int64_t lane,
                                                            const CancellationToken& token = {});
  // At most `clip.lanes()` batches at once (else invalidJSON "more stretches than decoders
  // that may run at once", starting nothing), joined as sdkFrameBatches joins them.
  EngineResult<std::vector<std::vector<PreviewPicture>>> previewPictures(const DecodeClip& clip,
                                                                         const std::vector<FrameBatch>& batches,
                                                                         const std::filesystem::path& scratch,
                                                                         const CancellationToken& token = {});

  // Whether an engine command of this job folder runs now. Never waits on hashing.
  bool hasActiveRun(const std::filesystem::path& jobDirectory) const;

  // The command operations: each checks its command (a refused path or name runs nothing),
  // runs it once through `execute` under its run key and decodes the one document the engine
  // prints. A document that does not decode fails with invalidJSON carrying the decoder's
  // description, "; " and the output's first 2,048 bytes as text. Nothing is retried.
  // `decode` is instantiated for the eight report types below.
  template <typename Report>
  EngineResult<Report> decode(const EngineCommand& command);

  EngineResult<ReferenceAudioProfileReport> profileReferenceAudio(const std::filesystem::path& file);
  EngineResult<PhysicalDeviceInventory> physicalDevices();
  EngineResult<PhysicalDevicePreflight> preflightPhysicalDevice(const std::string& identitySha256);
  EngineResult<LocalJobStatusReport> createJob(const std::filesystem::path& jobsRoot,
                                               const std::filesystem::path& source, JobSourceKind sourceKind);
  EngineResult<LocalJobStatusReport> run(const std::filesystem::path& jobDirectory);
  EngineResult<LocalJobStatusReport> status(const std::filesystem::path& jobDirectory);
  EngineResult<LocalJobStatusReport> pause(const std::filesystem::path& jobDirectory);
  EngineResult<LocalJobStatusReport> resume(const std::filesystem::path& jobDirectory);
  EngineResult<LocalJobStatusReport> cancel(const std::filesystem::path& jobDirectory);
  EngineResult<ExtractionRunReport> extractGroup(const engine_commands::ExecuteExtraction& command);
  // Runs the synthesis with a text summary, which names the report the run wrote: that must be
  // "recovery-run-<job>-<operation>-<role>.json" in the output root, a regular file reached
  // without a link, read as a stream (at most synthesisRunReportLimit bytes) and hashed as read.
  EngineResult<SynthesisRunOutcome> synthesizeGroupVideoOnly(const engine_commands::ExecuteSynthesis& command);
  // The validator (its path, digest and version) is the one built for the installed RAW SDK,
  // the newest when none or another is installed; the engine's run judges the SDK.
  // `command.sdkHelper`, `sdkHelperSha256` and `expectedSdkVersion` are filled here.
  EngineResult<SdkValidationRunReport> validateGroupWithSdk(engine_commands::ExecuteSdkValidation command);
  // `command.sdkHelper` is filled here, as for the validation.
  EngineResult<WatermarkedPreviewReport> renderWatermarkedPreview(engine_commands::RenderWatermarkedPreview command);

  // The finished diagnosis job's report, checked against the job's record of it: at most
  // diagnosisReportLimit bytes by the record and on disk (outputTooLarge), a regular file (a FIFO
  // or a device is refused without waiting on it), exactly the recorded size (invalidJSON
  // "result size differs from the job status") and digest (artifactHashMismatch, compared
  // exactly), and a summary (invalidJSON). It is read once, as a stream, hashed and decoded as
  // it is read; the size and the digest are judged before the decoding's verdict.
  EngineResult<DiagnosisReportSummary> diagnosisSummary(const LocalJobResultArtifact& artifact);

 private:
  EngineResult<EngineDescriptor> verified(const EngineDescriptor& descriptor);

  const MainBundle bundle_;
  const RuntimeStatusProvider runtimeStatus_;
  const InstalledVersionProvider installedVersion_;

  // The validator chosen for the installed RAW SDK, verified.
  EngineResult<SdkHelper> chosenSdkHelper();
  // `execute` of a checked command under its run key.
  EngineResult<std::string> executeCommand(const EngineCommand& command);
  // A checked bounded command run on the verified engine, its output decoded as it arrives.
  template <typename Report>
  EngineResult<Report> runDecoded(const EngineCommand& command,
                                  const std::function<common::Result<Report>(json::ByteSource&)>& decoder,
                                  const CancellationToken& token);
  // The runtime gate of the validator's runs, then the validator chosen for the installed SDK.
  EngineResult<SdkHelper> gatedSdkHelper();
  // sdkFrameBatch, then its pictures deleted whatever the run gave.
  EngineResult<SdkHelperFrameResults> batchThenClear(const std::filesystem::path& clip, const FrameBatch& frames,
                                                     const std::filesystem::path& directory, int pictureSide,
                                                     const CancellationToken& token);

  std::mutex descriptorMutex_;  // held while locating and hashing, never while a child runs
  std::optional<EngineDescriptor> cachedDescriptor_;
  platform::DigestCache digests_;

  mutable std::mutex runsMutex_;
  std::map<std::string, std::uint64_t> activeRuns_;  // run key to the run that holds it
  std::uint64_t nextRun_ = 0;
};

}  // namespace app
