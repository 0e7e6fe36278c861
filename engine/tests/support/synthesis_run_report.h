// Synthesis run reports in the form the synthesis run writes, for the runs that read them (the
// SDK validation, the preview): every key those readers name with the values of a sound,
// eligible video-only result, and the per-frame lists ("segments", "slice_damage") and further
// keys the readers must pass over. Tests change single members with json::Value::set.
#pragma once

#include <cstdint>
#include <string>

#include "common/json.h"

namespace synthesis_run_report {

struct Output {
  std::string path;    // the synthesized BRAW as the report names it
  uint64_t bytes = 0;
  std::string sha256;
  uint64_t frames = 0;
};

// The whole report; "synthesis" carries one segment and one slice-damage entry per frame.
json::Value build(const Output& output);

// Sets `value` at a member path such as {"post_validation", "audio_track_count"}.
void set(json::Value& report, std::initializer_list<std::string_view> path, json::Value value);

}  // namespace synthesis_run_report
