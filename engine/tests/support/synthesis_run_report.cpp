/*
 * Builds the JSON report of a finished synthesis run in memory and lets a test change one member
 * of it. build combines fixed values with the fields of Output, and set then follows a path of
 * keys into the result, so a test can start from a complete report and alter just the member it is
 * about.
 */
#include "support/synthesis_run_report.h"

namespace synthesis_run_report {

json::Value build(const Output& output) {
  json::Value report = json::Value::object();
  report.add("schema_version", 1);
  report.add("purpose", "Synthesize a video-only BRAW from an exact frame pack and a healthy profile");
  json::Value execution = json::Value::object();
  execution.add("operation", "synthesize_video_only_v1");
  execution.add("group_id", 2);
  execution.add("operations_executed", 1);
  // The section is moved into its parent here, so a member it needs must be added before this
  // line; the other sections follow the same order.
  report.add("execution", std::move(execution));
  json::Value safety = json::Value::object();
  safety.add("audio_track_omitted", true);
  safety.add("recording_identity_neutralized", true);
  safety.add("final_input_hashes_recomputed", true);
  safety.add("input_writes_performed", false);
  report.add("safety", std::move(safety));
  json::Value synthesis = json::Value::object();
  synthesis.add("output", output.path);
  synthesis.add("output_bytes", output.bytes);
  synthesis.add("output_sha256", output.sha256);
  synthesis.add("video_frames", output.frames);
  synthesis.add("audio_chunks", 0);
  synthesis.add("audio_samples", 0);
  json::Value segments = json::Value::array();
  json::Value damage = json::Value::array();
  for (uint64_t k = 0; k < output.frames; ++k) {
    json::Value segment = json::Value::object();
    segment.add("frame_index", k);
    // Made-up positions 4096 bytes apart: frame 2 stands at 8192, whatever the size of the output.
    segment.add("source_offset", k * 4096);
    segments.push(std::move(segment));
    json::Value slices = json::Value::object();
    slices.add("frame_index", k);
    slices.add("damaged_slices", json::Value::array());
    damage.push(std::move(slices));
  }
  synthesis.add("segments", std::move(segments));
  synthesis.add("slice_damage", std::move(damage));
  report.add("synthesis", std::move(synthesis));
  json::Value post = json::Value::object();
  post.add("complete_atom_tree", true);
  post.add("audio_track_count", 0);
  post.add("rejected_frame_candidate_count", 0);
  post.add("index_and_validated_candidates_exactly_agree", true);
  post.add("playable_container_structurally_supported", true);
  post.add("official_sdk_decode_attempted", false);
  report.add("post_validation", std::move(post));
  report.add("report_path", "/elsewhere/recovery-run-j-s-braw.json");
  return report;
}

void set(json::Value& report, std::initializer_list<std::string_view> path, json::Value value) {
  json::Value* at = &report;
  // The path needs at least one key, and the keys before the last must exist already, as the walk
  // follows them unchecked. For {"post_validation", "audio_track_count"} it steps once, into
  // post_validation, and sets audio_track_count there.
  const std::string_view* last = path.end() - 1;
  for (const std::string_view* key = path.begin(); key != last; ++key) at = at->find(*key);
  at->set(std::string(*last), std::move(value));
}

}  // namespace synthesis_run_report
