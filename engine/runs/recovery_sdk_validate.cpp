/*
 * Decides whether a synthesized BRAW decodes with the SDK and writes one report of the verdict.
 * execute_sdk_validation pins the BRAW, the synthesis report and the validator program by digest,
 * ties the report to the BRAW, and compares the container's index with a scan of the raw bytes
 * before a validator is started. It then runs the validator once for each chosen frame through
 * run_sdk_helper_contract, whose parsed answers frames_passed turns into the verdict. The three
 * inputs stay open throughout and are hashed again before the report is written, so an input that
 * changed leaves an error and no report. A frame that fails to decode is a result, not an error:
 * the run still succeeds and its report says that it did not pass.
 */
#include "engine/runs/recovery_sdk_validate.h"

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/json_stream.h"
#include "common/sha256.h"
#include "engine/quicktime/container.h"
#include "engine/quicktime/sample_table.h"
#include "engine/braw/braw.h"
#include "engine/sources/analysis.h"
#include "engine/sources/artifact.h"
#include "engine/sources/hashed_bytes.h"
#include "platform/child_process.h"

namespace recovery_sdk_validate {

using common::Error;
using common::Result;
using common::Status;

namespace {

constexpr std::string_view kLaunchFailed = "cannot launch the signed Blackmagic RAW SDK helper";
constexpr std::string_view kTimedOut = "SDK helper exceeded the 120-second per-frame timeout";
constexpr std::string_view kOverCaps = "SDK helper output exceeds its bounded contract";
constexpr std::string_view kContractViolated = "SDK helper response violates its signed invocation contract";
constexpr std::string_view kNoPreviewFrame = "SDK helper did not produce a valid rendered preview frame";

// Splits at slashes and drops empty and "." parts, so "/a//b/./c/" gives a, b, c. A ".." part is
// kept as it stands, because removing it without asking the file system would be wrong where a
// link is involved. The parts are views into `path`, which must outlive them.
std::vector<std::string_view> components(std::string_view path) {
  std::vector<std::string_view> out;
  size_t at = 0;
  // With `at` equal to the size, substr still yields a valid empty part, which is dropped; the
  // step to next + 1 then passes the size and ends the loop. This covers an empty path and one
  // that ends in a slash.
  while (at <= path.size()) {
    size_t next = path.find('/', at);
    if (next == std::string_view::npos) next = path.size();
    const std::string_view part = path.substr(at, next - at);
    if (!part.empty() && part != ".") out.push_back(part);
    at = next + 1;
  }
  return out;
}

Error contract_error(std::string_view message) { return Error(std::string(message), common::ErrorKind::invalid_data); }

// Holds the validator's answer against the question it was asked. Without `output_ppm`, a failed
// decode still returns ok here as long as the answer describes the requested clip, frame and
// versions; frames_passed judges it later. The exit status must already be filled in, since
// picture mode tests it.
Status check_contract(const SdkHelperFrameResult& r, const std::string& clip, uint64_t frame_index,
                      std::string_view version, uint64_t frame_count, const std::optional<std::string>& output_ppm) {
  const bool picture_mode = output_ppm.has_value();
  // The clip is compared part by part, the picture path as exact text in its lossy UTF-8 form. An
  // absent picture path compares unequal to a requested one, so leaving it out breaks the contract
  // too, as does naming one when none was requested.
  const bool holds = r.schema_version == kHelperSchemaVersion && same_path(r.clip, clip) &&
                     r.compiled_header_sdk_version == version && r.runtime_sdk_version == version &&
                     r.clip_frame_count == frame_count && r.reference_frame == frame_index &&
                     (picture_mode ? r.output_ppm == json::lossy_utf8(*output_ppm) : !r.output_ppm.has_value()) &&
                     r.output_written == picture_mode;
  if (!holds) return contract_error(kContractViolated);
  if (picture_mode) {
    // A caller that asked for a picture has no use for a failed decode, so here the failure
    // becomes an error instead of a recorded result.
    const bool rendered = r.process_exit_status == 0 && r.api_result == "0x00000000" && r.output_ppm.has_value() &&
                          !r.failure_stage.has_value() && r.decoded && r.processed && r.processed_width != 0 &&
                          r.processed_height != 0 && r.processed_resource_size != 0;
    if (!rendered) return contract_error(kNoPreviewFrame);
  }
  return common::ok();
}

}  // namespace

// Compares the text of the paths without touching the file system: "/a//b" equals "/a/./b", but
// "/a/b" differs from "a/b" and a link differs from its target. Callers that need links resolved
// do so first, as validate_synthesis_chain does.
bool same_path(std::string_view a, std::string_view b) {
  const bool absolute_a = !a.empty() && a.front() == '/';
  const bool absolute_b = !b.empty() && b.front() == '/';
  return absolute_a == absolute_b && components(a) == components(b);
}

// The reader has to finish cleanly after the record, so a well-formed record alone does not make
// the text acceptable.
Result<SdkHelperFrameResult> read_frame_result(std::string_view text) {
  json::TextByteSource bytes(text);
  json::StreamReader in(bytes);
  SdkHelperFrameResult result;
  TRY(json::read(in, result));
  TRY(in.finish());
  return result;
}

// One validator run: launch, drain both pipes, kill the group, reap, then judge. When several
// things went wrong the first in this order is reported: failed wait, time-out, read error, output
// over its cap, invalid JSON, broken contract. The program is started from the descriptor, so the
// file that was hashed runs even if its path now names another; the path serves as the first
// argument.
Result<SdkHelperFrameResult> run_sdk_helper_contract(const HelperProgram& helper, const std::string& clip,
                                                     uint64_t frame_index, std::string_view expected_sdk_version,
                                                     uint64_t expected_clip_frame_count,
                                                     const std::optional<std::string>& output_ppm,
                                                     const ContractTiming& timing) {
  platform::ChildLaunch launch;
  launch.executable = helper.descriptor;
  launch.arguments = {helper.path, "--clip", clip, "--reference-frame", std::to_string(frame_index)};
  if (output_ppm) {
    launch.arguments.push_back("--output-ppm");
    launch.arguments.push_back(*output_ppm);
  }
  // The validator sees what the engine sees; only standard input is /dev/null, since the
  // validator reads none and one that read a terminal would hang to the time-out.
  launch.environment = platform::currentEnvironment();
  // Whatever the validator or the SDK inside it starts is in its group and ends with its run;
  // the validator itself ends with the engine.
  launch.ownProcessGroup = true;
  launch.endWithParent = true;
  auto started = platform::launchChild(launch);
  if (!started.ok()) return std::move(started).error().context(std::string(kLaunchFailed));
  platform::Child child = std::move(started).value();

  // The clock starts after the launch and is a steady one, so a change of the system time neither
  // shortens nor extends the limit.
  const auto deadline = std::chrono::steady_clock::now() + timing.timeout;
  // Both streams are read while the validator runs, so a report larger than a pipe holds never
  // blocks it; one byte over each cap is kept to tell "at the cap" from "over it".
  const platform::CapturedOutput captured =
      platform::drainChild(child.outputPipe.get(), child.errorPipe.get(), child.pidfd.get(),
                           platform::CaptureCaps{kHelperOutputCapBytes + 1, kHelperErrorCapBytes + 1},
                           deadline);
  // Before the reap, while the validator's pid still names its group: nothing it started stays.
  (void)platform::signalChildGroup(child, SIGKILL);
  if (captured.waitErrno != 0) {
    // The wait failed, so the validator may run on: it is stopped and reaped all the same.
    (void)platform::signalChild(child.pidfd.get(), SIGKILL);
    (void)platform::reapChild(child.pidfd.get());
    return Error::from_errno(captured.waitErrno);
  }
  // Reaping comes before the remaining checks because each of them can return early, and an early
  // return here would leave a zombie process behind. After a time-out the group kill above is what
  // lets this wait end.
  const platform::ChildExit exit = TRY(platform::reapChild(child.pidfd.get()));
  if (captured.timedOut) return Error(std::string(kTimedOut), common::ErrorKind::other);
  if (captured.readErrno != 0) return Error::from_errno(captured.readErrno);
  // Exactly the cap passes and one byte more fails. This precedes parsing, so a cut-off answer is
  // reported as too long rather than as invalid JSON.
  if (captured.output.size() > kHelperOutputCapBytes || captured.error.size() > kHelperErrorCapBytes ||
      captured.outputTruncated || captured.errorTruncated)
    return Error(std::string(kOverCaps), common::ErrorKind::limit_exceeded);

  auto parsed = read_frame_result(captured.output);
  if (!parsed.ok())
    return std::move(parsed).error().context("SDK helper returned invalid JSON for frame " +
                                             std::to_string(frame_index));
  SdkHelperFrameResult result = std::move(parsed).value();
  // The status observed by the engine replaces whatever the record held. An end by signal becomes
  // -1, which cannot be mistaken for the 0 that both the picture check and frames_passed require.
  result.process_exit_status = exit.signalled ? -1 : exit.code;
  TRY(check_contract(result, clip, frame_index, expected_sdk_version, expected_clip_frame_count, output_ppm));
  return result;
}


// ---------------------------------------------------------------------------------------
// The run

namespace {

// Bounds for the structural check. The chunk is 8 MiB; reaching the atom or sample limit makes
// validate_structure refuse the file, so a partly read index is not taken for a complete one.
constexpr uint64_t kChunkBytes = 8'388'608;
constexpr uint64_t kAtomDepth = 12;
constexpr uint64_t kAtomLimit = 100'000;
constexpr uint64_t kSampleLimit = 1'000'000;

constexpr std::string_view kPurpose =
    "Validate deterministic representative frames of one synthesized BRAW with the official Blackmagic RAW SDK";
const std::vector<std::string>& limitations() {
  static const std::vector<std::string> texts = {
      "representative first/middle/last SDK decoding is strong evidence but is not a decode of every frame",
      "no preview image, audio, timecode, or recording identity is created or validated by this operation",
      "the Blackmagic RAW SDK runtime is installed separately and must match the expected SDK version",
  };
  return texts;
}

// `message` leads the system's cause when the path does not resolve.
Result<std::string> canonical(const std::string& path, const std::string& message) {
  // Given a null buffer, realpath allocates the result with malloc, hence the deleter that calls
  // free. The path must exist, and links in it are resolved.
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) return Error::from_errno(errno, message);
  return std::string(resolved.get());
}

Result<struct stat> status_of(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Error::from_errno(errno);
  return st;
}

// The file behind the held handle is still the one hashed at the start: the same length (bytes
// appended would escape a digest over the first length) and the same digest.
common::Status check_unchanged(const source::FileSource& file, const std::string& sha256) {
  // The length is compared first, so a file that has grown or shrunk is refused without the cost
  // of hashing it again.
  if (TRY(file.current_len()) != file.len() || TRY(analysis::sha256(file)) != sha256)
    return Error("an SDK-validation input changed during execution", common::ErrorKind::invalid_data);
  return common::ok();
}

}  // namespace

// Parses and hashes in one pass, so the digest returned belongs to the very bytes the view was
// built from. The caller compares it with the digest it took earlier.
Result<ReadSynthesisReport> read_synthesis_report(const source::ReadAt& report) {
  source::HashedReadAtBytes bytes(report);
  json::StreamReader in(bytes);
  ReadSynthesisReport out;
  // The lambda gathers the failures of both parse steps in one status, so they get the same
  // context; TRY directly in the function would return without it.
  const Status parsed = [&]() -> Status {
    TRY(json::read(in, out.view));
    return in.finish();
  }();
  if (!parsed.ok()) return Error(parsed.error()).context("synthesis report is not compatible schema-1 JSON");
  // The digest covers the bytes that were consumed, so it speaks for the whole report only when
  // their number equals the length.
  if (bytes.consumed() != report.len())
    return Error("synthesis report changed while it was read", common::ErrorKind::invalid_data);
  out.sha256 = bytes.digest();
  return out;
}

// Ties the report to the held BRAW by path, size and digest together; an identical copy elsewhere
// is therefore refused. The recorded output is resolved first, so it must still exist, and a
// failure there carries the system's cause. Every other mismatch gives the one eligibility error.
Status validate_synthesis_chain(const HeldFile& braw, const SynthesisReportInput& report) {
  const std::string recorded = TRY(canonical(report.synthesis.output, "cannot resolve synthesized BRAW recorded in its report"));
  const SynthesisOutputInput& s = report.synthesis;
  const SynthesisSafetyInput& safety = report.safety;
  const SynthesisValidationInput& post = report.post_validation;
  // At least one frame is required here, which later lets representative_indices take the last
  // index without underflow. A report that already claims an SDK decode is refused, since that
  // decode is what this run is to supply.
  const bool eligible =
      report.schema_version == 1 && report.execution.operation == "synthesize_video_only_v1" &&
      report.execution.operations_executed == 1 && same_path(recorded, braw.canonical_path) &&
      s.output_bytes == braw.size_bytes && s.output_sha256 == braw.sha256 && s.video_frames >= 1 &&
      s.video_frames <= kMaxSynthesisFrames && s.audio_chunks == 0 && s.audio_samples == 0 &&
      safety.audio_track_omitted && safety.recording_identity_neutralized && safety.final_input_hashes_recomputed &&
      !safety.input_writes_performed && post.complete_atom_tree && post.audio_track_count == 0 &&
      post.index_and_validated_candidates_exactly_agree && post.playable_container_structurally_supported &&
      !post.official_sdk_decode_attempted;
  if (!eligible)
    return Error("synthesis report is not eligible for separate official SDK validation",
                 common::ErrorKind::invalid_input);
  return common::ok();
}

// Finds each "bmdf" marker in ascending order and has the bytes around it validated. A rejected
// candidate is counted or ignored, while a read or validation error ends the census. An empty
// source yields an empty census, and a source shorter than the chunk gets a buffer of its own size
// plus the carry.
Result<FrameCensus> census_frames(const source::ReadAt& source, uint64_t chunk_size, uint64_t max_candidates) {
  if (chunk_size == 0) return Error("chunk size must be greater than zero", common::ErrorKind::invalid_input);
  FrameCensus census;
  const uint64_t length = source.len();
  constexpr uint64_t kCarry = 3;  // a marker may begin in the last three bytes of a chunk
  const uint64_t read_size = std::min(chunk_size, length);
  std::vector<uint8_t> buffer(static_cast<size_t>(read_size + kCarry));
  static constexpr uint8_t kMarker[4] = {'b', 'm', 'd', 'f'};
  uint64_t candidates = 0;
  uint64_t furthest_end = 0;  // of the validated frames so far
  std::optional<FrameCensus::Frame> previous;
  // Each candidate is judged as it is found and only its range kept: a million frames cost a
  // few megabytes, not their validation records.
  auto judge = [&](uint64_t marker) -> Status {
    const braw::FrameCandidate c = TRY(braw::validate_candidate(source, marker));
    if (c.validated && c.sample_offset && c.candidate_end) {
      const FrameCensus::Frame frame{*c.sample_offset, *c.candidate_end};
      // Frames that merely touch do not overlap: after 100 to 200, a frame starting at 200 adds
      // nothing and one starting at 199 adds one. Each frame is compared with the validated frame
      // found just before it.
      if (previous && frame.start < previous->end) ++census.adjacent_validated_overlaps;
      previous = frame;
      // The maximum is kept rather than the latest end, because a later frame may end before an
      // earlier one. With a furthest end of 5000, a rejected marker at 4200 is ignored as frame
      // content, while one at 5000 is counted.
      furthest_end = std::max(furthest_end, frame.end);
      census.validated.push_back(frame);
    } else if (marker >= furthest_end) {
      // Markers come in ascending order and every validated frame begins before its own
      // marker, so a marker inside any earlier frame lies below the furthest end seen.
      ++census.rejected_outside_frames;
    }
    return common::ok();
  };
  uint64_t position = 0, carried = 0;
  while (position < length && !census.candidate_limit_reached) {
    const uint64_t n = std::min(read_size, length - position);
    // New bytes go directly behind the carried ones, so buffer index 0 stands for file offset
    // position - carried until `position` advances at the end of the round.
    TRY(source.read_exact_at(position, std::span<uint8_t>(buffer.data() + carried, static_cast<size_t>(n))));
    const uint64_t filled = carried + n;
    for (uint64_t i = 0; i + 4 <= filled; ++i) {
      // The search covers starting places with four bytes left, up to index filled - 4, so the
      // comparison below stays within the filled part. The loop condition keeps the length at one
      // or more, which also prevents the unsigned subtraction from wrapping.
      const void* b = std::memchr(buffer.data() + i, 'b', static_cast<size_t>(filled - 3 - i));
      if (b == nullptr) break;
      i = static_cast<uint64_t>(static_cast<const uint8_t*>(b) - buffer.data());
      if (std::memcmp(buffer.data() + i, kMarker, 4) != 0) continue;
      // Tested before counting, so a source with exactly `max_candidates` markers is scanned to
      // its end without the flag; it takes one more marker to set it.
      if (candidates == max_candidates) {
        census.candidate_limit_reached = true;
        break;
      }
      ++candidates;
      // Example with chunks of 4 and the bytes "xxbmdf": the first round finds nothing and carries
      // "xbm". The second reads "df" at position 4, finds the marker at index 1 of "xbmdf" and
      // reports 4 - 3 + 1 = 2, its place in the file.
      TRY(judge(position - carried + i));
    }
    // Three bytes cannot hold a whole marker, so carrying them finds a split marker without
    // finding any marker twice. The two ranges can overlap when little was read, which is why this
    // is memmove.
    const uint64_t keep = std::min(kCarry, filled);
    std::memmove(buffer.data(), buffer.data() + filled - keep, static_cast<size_t>(keep));
    carried = keep;
    position += n;
  }
  return census;
}

// Reads the frames in two ways, from the container's sample tables and from the markers in the
// data, and requires both to agree with the count in the synthesis report. The atoms come first
// because the tables are located through them; an issue in either ends the check before the full
// scan.
Result<StructuralPreflight> validate_structure(const source::ReadAt& braw, uint64_t expected_frames) {
  const container::AtomReport atoms = TRY(container::parse_atoms(braw, kAtomDepth, kAtomLimit));
  if (!atoms.issues.empty() || atoms.limit_reached)
    return Error("SDK validation source atom tree is incomplete", common::ErrorKind::invalid_data);
  const sample_table::SampleTableReport tables =
      TRY(sample_table::parse_sample_tables(braw, atoms.atoms, kSampleLimit, sample_table::ChunkRecords::dropped));
  if (!tables.issues.empty() || tables.sample_limit_reached)
    return Error("SDK validation source sample tables are incomplete", common::ErrorKind::invalid_data);
  const FrameCensus census = TRY(census_frames(braw, kChunkBytes, kCensusCandidateLimit));
  std::vector<sample_table::ScannedFrame> frames;
  frames.reserve(census.validated.size());
  // The census kept validated frames alone, so each one is passed on with its flag set to true.
  for (const FrameCensus::Frame& f : census.validated) frames.push_back({true, f.start, f.end});
  const sample_table::BrawIndexCorrelation correlation = sample_table::correlate_braw_index(tables.tracks, frames);
  // Equal counts are not enough: 240 indexed samples and 240 scanned frames could still lie at
  // different places, so the correlation must agree as well. A scan stopped at its limit is
  // refused whatever it had found.
  const bool sound = !census.candidate_limit_reached && census.validated.size() == expected_frames &&
                     census.rejected_outside_frames == 0 && census.adjacent_validated_overlaps == 0 &&
                     tables.braw_video_indexed_samples == expected_frames &&
                     correlation.index_and_validated_candidates_exactly_agree;
  if (!sound)
    return Error("SDK validation source failed independent structural preflight", common::ErrorKind::invalid_data);
  // The values can be written as constants because the check above has just proved them. They are
  // given by position, so they depend on the field order of the struct.
  return StructuralPreflight{true, expected_frames, 0, expected_frames, true};
}

// First, middle and last frame, ascending and without repeats: 240 frames with a maximum of 3 give
// 0, 120 and 239. A maximum of 2 drops the last frame, not the middle one, and a maximum of 0
// still gives frame 0.
std::vector<uint64_t> representative_indices(uint64_t frame_count, uint64_t maximum_checks) {
  std::vector<uint64_t> out = {0};
  if (maximum_checks >= 2 && frame_count / 2 != 0) out.push_back(frame_count / 2);
  // In short clips the last frame may already be listed: with 2 frames the middle is 1 and so is
  // the last, and with 1 frame both are 0.
  if (maximum_checks >= 3 && frame_count >= 1 && std::find(out.begin(), out.end(), frame_count - 1) == out.end())
    out.push_back(frame_count - 1);
  return out;
}

FileIdentity artifact(const std::string& path, uint64_t size_bytes, const std::string& sha256,
                      std::string_view open_mode) {
  return FileIdentity{json::lossy_utf8(path), size_bytes, sha256, std::string(open_mode)};
}

// An empty list would pass, so this relies on representative_indices returning at least frame 0.
// Beyond a clean exit it demands non-zero clip and picture sizes and that no picture was written,
// since these runs ask for a decode alone.
bool frames_passed(const std::vector<SdkHelperFrameResult>& results) {
  return std::all_of(results.begin(), results.end(), [](const SdkHelperFrameResult& r) {
    return r.process_exit_status == 0 && r.api_result == "0x00000000" && !r.failure_stage && r.clip_width != 0 &&
           r.clip_height != 0 && r.processed_width != 0 && r.processed_height != 0 &&
           r.processed_resource_size != 0 && !r.output_ppm && r.decoded && r.processed && !r.output_written;
  });
}

// The report path is a separate argument because the one inside the report is a lossy UTF-8 copy
// made for JSON. The lines on preview files and input writes are fixed text, not read from the
// report.
std::string print_sdk_validation_run(const SdkValidationRunReport& report, const std::string& report_path) {
  const SdkExecution& e = report.execution;
  std::string indices;
  for (size_t i = 0; i < e.selected_frame_indices.size(); ++i)
    indices += (i == 0 ? "" : ", ") + std::to_string(e.selected_frame_indices[i]);
  std::string out = "Reelkeep official SDK validation run\n\n";
  out += "Job: " + e.job_id + "\n";
  out += "Operation: " + e.operation_id + "\n";
  out += "SDK version: " + e.expected_sdk_version + "\n";
  out += "Frames checked: " + std::to_string(e.actual_frame_checks) + "\n";
  out += "Frame indices: [" + indices + "]\n";
  out += std::string("Official SDK validation: ") + (report.passed ? "PASS" : "FAIL") + "\n";
  out += "Preview files created: false\n";
  out += "Input writes: none\n";
  out += "Report: " + report_path + "\n";
  return out;
}

// The order matters: cheap identity checks come before the full scan, the scan before the
// validator runs, and the report name is requested after the inputs are confirmed unchanged. A
// caller must look at `passed` in the result, as success here means that the run was completed and
// recorded.
Result<SdkValidationRunResult> execute_sdk_validation(const SdkValidationRequest& request,
                                                      const run_output::RunOutputRoot& root,
                                                      const SdkValidationLimits& limits) {
  // 1. The synthesized BRAW, held from its first hash to its last.
  const std::string braw_path = TRY(canonical(request.synthesized_braw, "cannot resolve synthesized BRAW " + request.synthesized_braw));
  const source::FileSource braw = TRY(source::FileSource::open(braw_path));
  const HeldFile held{braw_path, braw.len(), TRY(analysis::sha256(braw))};
  if (held.size_bytes != request.source_size_bytes || held.sha256 != request.source_sha256)
    return Error("synthesized BRAW " + braw_path + " does not have the expected identity (size " +
                     std::to_string(request.source_size_bytes) + ", SHA-256 " + request.source_sha256 + ")",
                 common::ErrorKind::invalid_input);

  // 2. The synthesis report: bounded, pinned, and parsed from the bytes that were hashed.
  const std::string report_in = TRY(canonical(request.synthesis_report, "cannot resolve synthesis report " + request.synthesis_report));
  const struct stat report_status = TRY(status_of(report_in));
  // Type and size are checked before the file is opened, so an oversized report is refused without
  // being hashed.
  if (!S_ISREG(report_status.st_mode) ||
      static_cast<uint64_t>(report_status.st_size) > limits.synthesis_report_max_bytes)
    return Error("synthesis report is not a bounded regular file", common::ErrorKind::invalid_input);
  const source::FileSource report_file = TRY(source::FileSource::open(report_in));
  const std::string report_sha256 = TRY(analysis::sha256(report_file));
  if (report_sha256 != request.synthesis_report_sha256)
    return Error("synthesis report " + report_in + " does not match the expected digest " +
                     request.synthesis_report_sha256,
                 common::ErrorKind::invalid_input);
  const ReadSynthesisReport read = TRY(read_synthesis_report(report_file));
  // The report is read twice, once for the pinned digest and once for parsing; equal digests show
  // that the parsed view belongs to the pinned bytes.
  if (read.sha256 != report_sha256)
    return Error("synthesis report changed while it was read", common::ErrorKind::invalid_data);
  const SynthesisReportInput& view = read.view;

  // 3. The report belongs to this file and may be validated.
  TRY(validate_synthesis_chain(held, view));

  // 4. The validator: a regular, executable file pinned by digest, started from this handle.
  const std::string helper_path = TRY(canonical(request.sdk_helper, "cannot resolve SDK helper"));
  const struct stat helper_status = TRY(status_of(helper_path));
  if (!S_ISREG(helper_status.st_mode)) return Error("SDK helper is not a regular file", common::ErrorKind::invalid_input);
  // One execute bit for owner, group or others is enough here; whether this process may run the
  // file shows at launch.
  if ((helper_status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0)
    return Error("SDK helper is not executable", common::ErrorKind::invalid_input);
  const source::FileSource helper = TRY(source::FileSource::open(helper_path));
  const std::string helper_sha256 = TRY(analysis::sha256(helper));
  if (helper_sha256 != request.sdk_helper_sha256)
    return Error("SDK helper " + helper_path + " does not match the expected digest " + request.sdk_helper_sha256,
                 common::ErrorKind::invalid_input);

  // 5. An independent structural check of the file.
  const uint64_t frames = view.synthesis.video_frames;
  const StructuralPreflight preflight = TRY(validate_structure(braw, frames));

  // 6-7. The representative frames, one validator run after another.
  const std::vector<uint64_t> indices =
      representative_indices(preflight.indexed_braw_video_sample_count, request.maximum_frame_checks);
  // The program borrows the descriptor of `helper`, which therefore has to stay open until the
  // last run has started.
  const HelperProgram program{helper.descriptor(), helper_path};
  std::vector<SdkHelperFrameResult> results;
  // The first run that breaks the contract, times out or cannot be read ends the operation, and
  // the results gathered so far are dropped.
  for (const uint64_t index : indices)
    results.push_back(TRY(run_sdk_helper_contract(program, braw_path, index, request.expected_sdk_version,
                                                  preflight.indexed_braw_video_sample_count, std::nullopt,
                                                  limits.timing)));

  // 8. The verdict; 9. nothing changed meanwhile.
  const bool passed = frames_passed(results);
  // The verdict is already known but counts for nothing if one of these checks fails: the
  // validator would have been judging other bytes than those the report names.
  TRY(check_unchanged(braw, held.sha256));
  TRY(check_unchanged(report_file, report_sha256));
  TRY(check_unchanged(helper, helper_sha256));

  // 10. The report's name, only now; 11. the report.
  const std::string report_path =
      TRY(root.report_path(request.job_id, request.operation_id, request.output_role, kReportLabel));
  SdkValidationRunReport report;
  report.purpose = std::string(kPurpose);
  // Filled by position, so the values must follow the field order of SdkExecution; a swap between
  // two fields of the same type would compile unnoticed.
  report.execution = SdkExecution{std::string(kOperation),
                                  request.operation_id,
                                  request.job_id,
                                  request.output_role,
                                  request.expected_sdk_version,
                                  request.maximum_frame_checks,
                                  indices.size(),
                                  indices,
                                  request.maximum_report_bytes,
                                  1};
  report.source = artifact(braw_path, held.size_bytes, held.sha256, kRetainedHandle);
  report.synthesis_report =
      artifact(report_in, static_cast<uint64_t>(report_status.st_size), report_sha256, kReadOnly);
  report.sdk_helper = artifact(helper_path, static_cast<uint64_t>(helper_status.st_size), helper_sha256,
                               kRetainedHandle);
  report.structural_preflight = preflight;
  report.frame_results = std::move(results);
  report.passed = passed;
  report.report_path = json::lossy_utf8(report_path);
  report.limitations = limitations();
  const std::string written =
      TRY(artifact::write_new_json_bounded(report_path, json::to_json(report), kReportLabel,
                                           request.maximum_report_bytes));
  // The report is moved out after its JSON has been written, since serializing it needs the
  // contents in place.
  return SdkValidationRunResult{std::move(report), written};
}

}  // namespace recovery_sdk_validate
