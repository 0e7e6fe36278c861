#include "engine/cli/synthesis_command.h"

#include "engine/quicktime/sample_table.h"
#include "engine/scan/scan_limits.h"
#include "engine/sources/artifact.h"

namespace cli {

using common::Error;
using common::ErrorKind;
using common::Status;

Status run_synthesis_command(const SynthesisCommand& c, const Printer& print) {
  TRY(scan_limits::validate_scan_limits(c.chunk_size, c.max_candidates));
  TRY(sample_table::validate_index_limits(c.max_depth, c.max_atoms, c.max_indexed_samples));
  if (!c.output) return Error(std::string(kMissingSynthesisOutput), ErrorKind::invalid_input);
  // The report path is settled before the synthesis: a taken or clashing report path found only
  // after hours of writing would leave an output without its report.
  const std::string report = TRY(synthesize::resolve_new_output(c.report));
  TRY(synthesize::temporary_output_path(report));
  if (auto output = synthesize::resolve_new_output(*c.output); output.ok() && *output == report)
    return Error(std::string(kReportIsOutput), ErrorKind::invalid_input);

  synthesize::SynthesisOptions options;
  options.scan_chunk_size = c.chunk_size;
  options.max_candidates = c.max_candidates;
  options.max_atom_depth = c.max_depth;
  options.max_atoms = c.max_atoms;
  options.max_indexed_samples = c.max_indexed_samples;
  const synthesize::SynthesisReport result = TRY(
      synthesize::synthesize_profile_assisted_core(c.frame_pack, c.profile_template, c.sound, *c.output, options));
  TRY(synthesize::write_synthesis_report(result, c.report));
  if (c.format == OutputFormat::text) return synthesize::print_synthesis(result, print);
  // The compact writer ends its document with the line feed.
  json::CompactWriter line(print);
  TRY(synthesize::write_report(line, result));
  return line.finish();
}

}  // namespace cli
