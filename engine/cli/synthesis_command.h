// What "synthesize-video-only" and "synthesize-with-sound" share: the limits refused before
// any file is opened, the report path proved new (and not the output's) before the synthesis
// starts, the synthesis, the report file, and the result printed as one compact JSON line or
// the text summary. The printed document grows with the frames, so it goes out piece by piece.
#pragma once

#include <optional>
#include <string>

#include "common/result.h"
#include "engine/cli/args.h"
#include "engine/cli/dispatch.h"
#include "engine/synthesis/synthesize.h"

namespace cli {

inline constexpr std::string_view kMissingSynthesisOutput = "--output is required: the path of the new BRAW file";
inline constexpr std::string_view kReportIsOutput = "report path must differ from the synthesized output path";

struct SynthesisCommand {
  std::string frame_pack;
  std::string profile_template;
  std::optional<synthesize::SoundInput> sound;  // absent: video only
  std::optional<std::string> output;
  std::string report;
  uint64_t max_candidates = 0;
  uint64_t chunk_size = 0;
  uint64_t max_depth = 0;
  uint64_t max_atoms = 0;
  uint64_t max_indexed_samples = 0;
  OutputFormat format = OutputFormat::text;
};

// The members both commands' records share; the sound input is the caller's.
template <typename Args>
SynthesisCommand synthesis_command_of(const Args& a) {
  SynthesisCommand c;
  c.frame_pack = a.frame_pack;
  c.profile_template = a.profile_template;
  c.output = a.output;
  c.report = a.report;
  c.max_candidates = a.max_candidates;
  c.chunk_size = a.chunk_size;
  c.max_depth = a.max_depth;
  c.max_atoms = a.max_atoms;
  c.max_indexed_samples = a.max_indexed_samples;
  c.format = a.format;
  return c;
}

common::Status run_synthesis_command(const SynthesisCommand& command, const Printer& print);

}  // namespace cli
