/*
 * Checks an extracted frame pack against its manifest, has the synthesis core wrap it with a
 * healthy profile into a new video-only file, then proves that file and writes a report.
 * execute_synthesis drives the steps in a fixed order: the pack is hashed first because the
 * manifest is judged against it, and the output names are settled before the core runs. The two
 * HeldFile objects are the shared state, since the core, the result check and the closing re-hash
 * all use their handles and digests. Failures return early through TRY, and once the core has
 * returned, a guard removes the output on such a return until the report exists too.
 */
#include "engine/runs/recovery_synthesize.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "common/sha256.h"
#include "engine/quicktime/container.h"
#include "engine/quicktime/sample_table.h"
#include "engine/runs/recovery_sdk_validate.h"
#include "engine/sources/analysis.h"
#include "engine/sources/artifact.h"
#include "engine/sources/file_bytes.h"
#include "engine/sources/hashed_bytes.h"
#include "engine/sources/source.h"

namespace recovery_synthesize {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;

namespace {

// For inputs that do not fit the request: a wrong digest, an ineligible manifest, a pack that is
// not the manifest's. `invalid` is for what the checks after the synthesis find wrong, so the two
// differ in error kind as well as text.
Error refused(std::string_view message) { return Error(std::string(message), ErrorKind::invalid_input); }
Error invalid(std::string_view message) { return Error(std::string(message), ErrorKind::invalid_data); }

Result<std::string> canonical(const std::string& path, const std::string& message) {
  // With a null buffer realpath allocates the result by malloc, hence the free deleter, which
  // covers both returns. The path must exist: a missing file fails here with the caller's message.
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) return Error::from_errno(errno, message);
  return std::string(resolved.get());
}

// The value of a field that a manifest may give under either of two names.
Result<uint64_t> one_of(const std::optional<uint64_t>& first, std::string_view first_key,
                        const std::optional<uint64_t>& second, std::string_view second_key) {
  // Giving both names is refused even when the values agree, so 240 under each name is still a
  // duplicate.
  if (first && second)
    return Error("duplicate field `" + std::string(first_key) + "` (also given as `" + std::string(second_key) + "`)",
                 ErrorKind::invalid_data);
  if (!first && !second) return Error("missing field `" + std::string(first_key) + "`", ErrorKind::invalid_data);
  // Presence is tested, not the value: a given 0 is passed on. For the frame count,
  // validate_extraction_manifest then refuses it.
  return first ? *first : *second;
}

// An opened input and the digest taken when it was opened. The core is given a pointer to
// `source`, so the object must outlive the synthesis call.
struct HeldFile {
  std::string canonical_path;
  source::FileSource source;
  std::string sha256;
};

// The manifest read once through one handle: its bytes hashed, compared with the expected
// digest, and parsed from those same bytes.
struct ManifestFile {
  std::string canonical_path;
  uint64_t size_bytes = 0;
  std::string sha256;
  // Assigned after the digest has matched, so a returned ManifestFile holds no fields from another
  // document.
  ExtractionManifestInput view;
};

Result<ManifestFile> read_manifest_file(const SynthesisRequest& request) {
  ManifestFile file;
  file.canonical_path = TRY(canonical(request.extraction_manifest, "cannot resolve extraction manifest"));
  source::DocumentRules rules;
  rules.role = "extraction manifest";
  rules.maximum_bytes = kMaximumManifestBytes;
  rules.refusal = kManifestNotBounded;
  source::OpenDocument document = TRY(source::open_document(file.canonical_path, rules));
  // The size reported is the size of the bytes that are hashed and parsed.
  file.size_bytes = static_cast<uint64_t>(document.status.st_size);
  const std::string unreadable = "cannot read extraction manifest " + file.canonical_path;
  // One pass through the one handle, as a stream: the manifest lists every frame of the group
  // and is never held whole. The bytes a failed parse left unread are hashed too, so that a
  // manifest of another digest is refused as such, whatever its text.
  const source::DocumentReadAt held(document.fd.get(), file.size_bytes);
  source::HashedReadAtBytes bytes(held);
  json::StreamReader in(bytes, kManifestReadBufferBytes);
  // Kept as a Result without TRY: returning on a parse error here would skip the digest comparison
  // below.
  Result<ExtractionManifestInput> view = read_extraction_manifest(in);
  std::vector<uint8_t> rest(kManifestReadBufferBytes);
  // The empty body is intended, as the read itself feeds the hash; zero marks the end. Bytes the
  // JSON reader had buffered without parsing came through `bytes` already and are not counted
  // twice.
  while (TRY_CTX(bytes.read(rest), unreadable) != 0) {
  }
  file.sha256 = bytes.digest();
  if (file.sha256 != request.extraction_manifest_sha256) return refused(kManifestDigestMismatch);
  // The parse error surfaces only now. A malformed manifest is reported as incompatible if its
  // digest is the expected one, and as a digest mismatch otherwise.
  file.view = TRY_CTX(std::move(view), std::string(kManifestIncompatible));
  return file;
}

Result<HeldFile> hold(std::string canonical_path, std::string_view expected_sha256,
                      std::string_view mismatch) {
  source::FileSource opened = TRY(source::FileSource::open(canonical_path));
  std::string sha256 = TRY(analysis::sha256(opened));
  // An empty `mismatch` means there is no digest to compare yet. The pack is held that way,
  // because its expected digest comes from the manifest, which is read later; the profile is
  // compared here with the one in the request.
  if (!mismatch.empty() && sha256 != expected_sha256) return refused(mismatch);
  return HeldFile{std::move(canonical_path), std::move(opened), std::move(sha256)};
}

// The file behind a held handle is still the one hashed at the start: the same length and the
// same digest, read through the same handle.
Status check_unchanged(const HeldFile& file) {
  // The length goes first because it is cheap: a file of 4,000 bytes that is now 4,100 fails
  // without being hashed again. The digest then catches a change that kept the length.
  if (TRY(file.source.current_len()) != file.source.len() || TRY(analysis::sha256(file.source)) != file.sha256)
    return invalid(kInputChanged);
  return common::ok();
}

// Compares what the core reports with values this run established itself: the manifest's frame
// count and the digests and lengths of the held files. An output of exactly the maximum size
// passes. The audio status is compared as a whole sentence, so rewording it in the core without
// changing kVideoOnlyAudioStatus would fail every run.
Status check_result(const synthesize::SynthesisReport& r, uint64_t frames, const HeldFile& pack,
                    const HeldFile& profile, uint64_t maximum_output_bytes) {
  const bool agrees = r.video_frames == frames && r.damaged_source_size_bytes == pack.source.len() &&
                      r.damaged_source_sha256 == pack.sha256 && r.profile_template_sha256 == profile.sha256 &&
                      r.output_bytes <= maximum_output_bytes && r.audio_chunks == 0 && r.audio_samples == 0 &&
                      r.audio_track_status == kVideoOnlyAudioStatus && !r.sound;
  if (!agrees) return invalid(kResultDisagrees);
  return common::ok();
}

// Step 8 after the result and input checks: the published file parsed and scanned again.
Result<SynthesisPostValidation> post_validate(const std::string& output, uint64_t frames) {
  // Opened anew by its path, so the checks below rest on the published file and not on the core's
  // account of it.
  const source::FileSource braw = TRY(source::FileSource::open(output));
  const container::AtomReport atoms = TRY(container::parse_atoms(braw, kAtomDepth, kAtomLimit));
  // A tree cut off at the limit counts as a failure even without issues, because a track could lie
  // in the part not listed. The sample limit below is treated the same way.
  if (!atoms.issues.empty() || atoms.limit_reached) return invalid(kAtomTreeIncomplete);
  const sample_table::SampleTableReport tables = TRY(
      sample_table::parse_sample_tables(braw, atoms.atoms, kSampleLimit, sample_table::ChunkRecords::dropped));
  if (!tables.issues.empty() || tables.sample_limit_reached) return invalid(kSampleTablesIncomplete);
  uint64_t videos = 0, sounds = 0;
  for (const auto& track : tables.tracks) {
    if (track.is_braw_video) ++videos;
    if (track.handler_type == "soun") ++sounds;
  }
  // A stray "bmdf" inside a validated frame is part of that frame; only candidates outside
  // every validated frame count as rejected.
  const recovery_sdk_validate::FrameCensus census =
      TRY(recovery_sdk_validate::census_frames(braw, kChunkBytes, kCandidateLimit));
  std::vector<sample_table::ScannedFrame> scanned;
  scanned.reserve(census.validated.size());
  // The frames found by scanning the bytes are put in the form the correlation takes, so that the
  // index is compared with positions that were not read from the index.
  for (const auto& f : census.validated) scanned.push_back({true, f.start, f.end});
  const sample_table::BrawIndexCorrelation correlation = sample_table::correlate_braw_index(tables.tracks, scanned);
  // For a manifest of 240 frames, the scan must validate 240, the video track must index 240
  // samples, and the two must agree exactly; 240 validated with 239 indexed fails. A scan that
  // reached its candidate limit fails too, since it may have stopped short of further frames.
  const bool sound = sounds == 0 && videos == 1 && !census.candidate_limit_reached &&
                     census.validated.size() == frames && census.rejected_outside_frames == 0 &&
                     census.adjacent_validated_overlaps == 0 && tables.braw_video_indexed_samples == frames &&
                     correlation.index_and_validated_candidates_exactly_agree;
  if (!sound) return invalid(kFrameValidationFailed);
  // The track, rejected and overlap counts keep their defaults of one or zero because `sound` has
  // just required exactly those values. Loosening a condition above means setting the matching
  // field here, or the report would state something unchecked.
  SynthesisPostValidation post;
  post.validated_frame_count = frames;
  post.indexed_braw_video_sample_count = frames;
  return post;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The manifest.

Result<ExtractionManifestInput> read_extraction_manifest(json::StreamReader& in) {
  ExtractionManifestInput manifest;
  TRY(json::read(in, manifest));
  // Without this, text after the closing brace would be accepted.
  TRY(in.finish());
  ExtractionGroupInput& g = manifest.selected_group;
  // The record marks all four keys as omittable, so a missing count is noticed only here. Later
  // code reads the merged `frame_count` and `exact_frame_bytes`, not the key fields.
  g.frame_count = TRY(one_of(g.frame_count_key, "frame_count", g.expected_frame_count_key, "expected_frame_count"));
  g.exact_frame_bytes = TRY(one_of(g.exact_frame_bytes_key, "exact_frame_bytes",
                                   g.expected_total_validated_frame_bytes_key, "expected_total_validated_frame_bytes"));
  return manifest;
}

// Wraps the text as a byte source and calls the stream reader, so both ways in follow the same
// rules.
Result<ExtractionManifestInput> read_extraction_manifest(std::string_view text) {
  json::TextByteSource bytes(text);
  json::StreamReader in(bytes);
  return read_extraction_manifest(in);
}

Status validate_extraction_manifest(uint64_t expected_group_id, const ExtractionManifestInput& m) {
  const ExtractionGroupInput& g = m.selected_group;
  const ExtractionOutputInput& o = m.output;
  // These rules hold for both forms. The recorded frame bytes must equal the pack's size: three
  // frames of 1,000 bytes need a pack of 3,000, and one byte more would be something other than a
  // frame. The upper bound on frames also limits what report_ceiling_bytes is given.
  const bool always = m.schema_version == 1 && g.group_id == expected_group_id && g.frame_count >= 1 &&
                      g.frame_count <= kMaximumFrames && g.width != 0 && g.height != 0 &&
                      g.exact_frame_bytes == o.size_bytes;
  bool form = false;
  // The presence of "execution" alone selects the form. A run report that fails its own rules is
  // not tried as a group report.
  if (m.execution) {
    const auto& s = m.safety;
    // `s` is tested before it is dereferenced, so a run report without "safety" is refused and not
    // read. The sections of the other form are guarded the same way.
    form = m.execution->operation == "extract_validated_group_v1" && m.execution->operations_executed == 1 && s &&
           s->adjacent_validated_overlap_count == 0 && s->every_frame_structurally_revalidated &&
           s->final_source_sha256_match && !s->source_writes_performed && !s->recovered_playable_media_created &&
           o.format == kRunReportPackFormat;
  } else {
    const auto& v = m.validation;
    const auto& c = m.checkpoint_audit;
    const auto& src = m.source;
    // A "safety" section without "execution" is refused, so a mix of the two forms does not pass.
    // An empty optional equals no value: leaving out `source_writes_performed` or
    // `included_inter_frame_bytes` fails just as a wrong value does.
    form = !m.safety && v && v->valid_frames_revalidated == g.frame_count && v->adjacent_validated_overlap_count == 0 &&
           v->exact_group_frame_count_match && v->exact_group_byte_count_match && v->profile_match_for_every_frame &&
           c && c->completed && !c->hit_limit_reached && src && src->open_mode == "read_only_direct_device" &&
           src->full_hash_recomputed_during_extraction == false && o.format == kGroupPackFormat &&
           o.validated_frame_bytes == g.exact_frame_bytes && o.included_inter_frame_bytes == 0u &&
           o.source_writes_performed == false;
  }
  if (!always || !form) return refused(kManifestIneligible);
  return common::ok();
}

// ---------------------------------------------------------------------------------------
// The report.

const std::vector<std::string>& synthesis_run_limitations() {
  // Built on the first call and shared afterwards, so the returned reference stays valid. Adjacent
  // literals join, five making three entries here; a lost comma would silently merge two
  // limitations.
  static const std::vector<std::string> texts = {
      "the output is video-only; audio and recording-specific timecode are intentionally omitted",
      "compatible healthy-profile technical metadata is reused while recording identity and unknown timestamps "
      "are neutralized",
      "structural validation is complete, but official Blackmagic RAW SDK decode and visual validation remain "
      "separate gates",
  };
  return texts;
}

// The order of the calls is the order of the keys in the document. A failed member returns at once
// and leaves the object unclosed, so the caller must discard what was written.
Status write_synthesis_run_report(json::DocumentWriter& out, const SynthesisRunReport& r) {
  out.begin_object();
  out.key("schema_version");
  out.unsigned_integer(r.schema_version);
  out.key("purpose");
  out.string(r.purpose);
  out.key("execution");
  TRY(json::write(out, r.execution));
  out.key("safety");
  TRY(json::write(out, r.safety));
  out.key("extraction_manifest");
  TRY(json::write(out, r.extraction_manifest));
  out.key("healthy_profile");
  TRY(json::write(out, r.healthy_profile));
  out.key("synthesis");
  TRY(synthesize::write_report(out, r.synthesis));
  out.key("post_validation");
  TRY(json::write(out, r.post_validation));
  out.key("report_path");
  // A path may hold bytes that are not UTF-8, so this text can differ from the real name.
  // SynthesisRunResult carries the path unconverted.
  out.string(json::lossy_utf8(r.report_path));
  out.key("limitations");
  TRY(json::write(out, synthesis_run_limitations()));
  out.end_object();
  return common::ok();
}

// For 1,000 frames this is 33,554,432 + 2,048,000 = 35,602,432 bytes.
uint64_t report_ceiling_bytes(uint64_t frames) {
  // Frame counts above the largest accepted one never reach the writer.
  return run_output::report_ceiling(kReportBaseBytes, kReportBytesPerFrame, frames);
}

// ---------------------------------------------------------------------------------------
// The run.

Result<SynthesisRunResult> execute_synthesis(const SynthesisRequest& request,
                                             const run_output::RunOutputRoot& output_root,
                                             const SynthesisRunServices& services) {
  // 1: the frame pack, held for the whole run.
  const HeldFile pack = TRY(hold(TRY(canonical(request.frame_pack, "cannot resolve frame pack")), "", ""));

  // 2-3: the manifest, read once, and its eligibility.
  const ManifestFile manifest = TRY(read_manifest_file(request));
  TRY(validate_extraction_manifest(request.expected_group_id, manifest.view));
  // Known from here on to lie between 1 and 999,999. The result check, the post-validation and the
  // report's ceiling all use this one count.
  const uint64_t frames = manifest.view.selected_group.frame_count;

  // 4: the pack is the manifest's output.
  const std::string recorded =
      TRY(canonical(manifest.view.output.path, "cannot resolve the frame pack recorded by the extraction manifest"));
  // Both paths are resolved first, so a link to the same file still matches. Equal content is not
  // enough: a copy of the pack in another folder is refused.
  if (!recovery_sdk_validate::same_path(recorded, pack.canonical_path) ||
      manifest.view.output.size_bytes != pack.source.len() || manifest.view.output.sha256 != pack.sha256)
    return refused(kPackMismatch);

  // 5: the profile, held for the whole run.
  const HeldFile profile = TRY(hold(TRY(canonical(request.healthy_profile, "cannot resolve healthy BRAW profile")),
                                    request.healthy_profile_sha256, kProfileDigestMismatch));

  // 6: both names free before anything is created.
  const std::string braw_path = TRY(output_root.artifact_path(request.job_id, request.operation_id,
                                                              request.output_role, kBrawSuffix, kOutputLabel));
  const std::string report_path =
      TRY(output_root.report_path(request.job_id, request.operation_id, request.output_role, kReportLabel));

  // 7: the synthesis, through the held handles and with their digests.
  synthesize::SynthesisOptions options;
  options.max_output_bytes = request.maximum_output_bytes;
  // The same limits serve post_validate, so raising one for the core raises it for the check of
  // the output as well.
  options.scan_chunk_size = kChunkBytes;
  options.max_candidates = kCandidateLimit;
  options.max_atom_depth = kAtomDepth;
  options.max_atoms = kAtomLimit;
  options.max_indexed_samples = kSampleLimit;
  SynthesisRunResult result;
  // A reference into `result`: filling `report` fills what is returned.
  SynthesisRunReport& report = result.report;
  report.synthesis = TRY(synthesize::synthesize_held_inputs({&pack.source, pack.canonical_path, pack.sha256},
                                                            {&profile.source, profile.canonical_path, profile.sha256},
                                                            std::nullopt, braw_path, options));
  // Must stand before the first step that can fail after the core returns, since each TRY below
  // relies on its destructor to remove the file.
  run_output::RemoveUnlessKept published(report.synthesis.output);

  // 8: post-validation.
  if (services.after_synthesis) TRY(services.after_synthesis());
  // The comparison of values already in memory comes before the two full re-hashes and the new
  // scan of the output.
  TRY(check_result(report.synthesis, frames, pack, profile, request.maximum_output_bytes));
  TRY(check_unchanged(pack));
  TRY(check_unchanged(profile));
  report.post_validation = TRY(post_validate(report.synthesis.output, frames));

  // 9: the report, streamed within its ceiling; the output goes again when it cannot be
  // published.
  report.execution.operation_id = request.operation_id;
  report.execution.job_id = request.job_id;
  report.execution.group_id = request.expected_group_id;
  report.execution.output_role = request.output_role;
  report.execution.maximum_output_bytes = request.maximum_output_bytes;
  report.extraction_manifest = {manifest.canonical_path, manifest.size_bytes, manifest.sha256, "read-only"};
  // The profile's handle is still open here, while the manifest's was local to read_manifest_file,
  // hence the different open modes. The pack has no entry of its own; its size and digest are in
  // the synthesis report.
  report.healthy_profile = {profile.canonical_path, profile.source.len(), profile.sha256,
                            "retained-read-only-handle"};
  report.report_path = report_path;
  // The callback reads `report` by reference while the file is being written, so all its fields,
  // its own path included, must be set before this call.
  result.report_path = TRY(artifact::write_new_json_stream_bounded(
      report_path, kReportLabel, report_ceiling_bytes(frames),
      [&](json::PrettyWriter& document) { return write_synthesis_run_report(document, report); }));
  // Any earlier, a failed report would leave the video file behind without one.
  published.keep();
  return result;
}

// The audio, validation, decode and input-write lines are fixed text, not read from the report, so
// they are true only of a report that execute_synthesis returned successfully.
std::string print_synthesis_run(const SynthesisRunReport& report, const std::string& report_path) {
  const synthesize::SynthesisReport& s = report.synthesis;
  std::string t = "Reelkeep video-only synthesis run\n\n";
  t += "Job: " + report.execution.job_id + "\n";
  t += "Operation: " + report.execution.operation_id + "\n";
  t += "Group: " + std::to_string(report.execution.group_id) + "\n";
  t += "Frames: " + std::to_string(s.video_frames) + "\n";
  t += "Output: " + json::lossy_utf8(s.output) + "\n";
  t += "Output bytes: " + std::to_string(s.output_bytes) + "\n";
  t += "Output SHA-256: " + s.output_sha256 + "\n";
  t += "Audio track: omitted\n";
  t += "Structural/index validation: PASS\n";
  t += "Official SDK decode attempted: false\n";
  t += "Input writes: none\n";
  t += "Report: " + json::lossy_utf8(report_path) + "\n";
  return t;
}

}  // namespace recovery_synthesize
