// A synthesis run's report as the run writes it, with every key the application's model
// requires, for the application's benches that read one.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "common/json.h"
#include "support/synthesis_run_report.h"

namespace bench_support {

// Writes the report of `frames` frames to `path` and returns its text.
inline std::string write_synthesis_run_report(const std::string& path, uint64_t frames) {
  json::Value r = synthesis_run_report::build({"/work/rebuilt.braw", frames * 4096, std::string(64, 'a'), frames});
  namespace s = synthesis_run_report;
  s::set(r, {"execution", "job_id"}, "job");
  s::set(r, {"execution", "maximum_output_bytes"}, uint64_t{1} << 40);
  s::set(r, {"safety", "output_limit_enforced_before_publication"}, true);
  s::set(r, {"synthesis", "audio_track_status"}, "omitted");
  s::set(r, {"synthesis", "metadata_policy"}, "neutralized");
  s::set(r, {"post_validation", "braw_video_track_count"}, 1);
  s::set(r, {"post_validation", "validated_frame_count"}, frames);
  s::set(r, {"post_validation", "adjacent_validated_overlap_count"}, 0);
  s::set(r, {"post_validation", "indexed_braw_video_sample_count"}, frames);
  r.add("limitations", json::Value::array());
  std::ofstream out(path, std::ios::binary);
  const std::string text = json::write_pretty(r);
  out << text;
  return text;
}

}  // namespace bench_support
