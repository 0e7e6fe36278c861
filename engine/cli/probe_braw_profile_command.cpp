/*
 * Probes one clip and renders the report in the chosen format; a failed probe returns before the
 * output is touched.
 */
#include "engine/cli/probe_braw_profile_command.h"

#include "engine/synthesis/profile_probe.h"

namespace cli {

common::Status probe_braw_profile_command(const ProbeBrawProfileArgs& args, std::string& out) {
  const profile_probe::ProbeReport report = TRY(profile_probe::probe_file(args.file));
  // Assigns, so earlier content of out is lost; only the text form gets a line feed added here.
  out = args.format == OutputFormat::json ? json::write_pretty(profile_probe::to_json(report))
                                          : profile_probe::text_line(report) + "\n";
  return common::ok();
}

common::Status probe_braw_profile_arm(const Command& command, std::string& out) {
  return probe_braw_profile_command(std::get<ProbeBrawProfileArgs>(command.args), out);
}

}  // namespace cli
