/*
 * Turns the parsed arguments into a request and a set of limits, and hands them to the shared
 * skeleton, which runs the rebuild between its path checks and the report. The summary function
 * goes along as a callback and is used only when the report is printed as text.
 */
#include "engine/cli/rebuild_h26x_command.h"

#include "engine/cli/rebuild_skeleton.h"

namespace cli {

std::string h26x_summary_lines(const h26x_rebuild::RebuildSummary& s) {
  std::string t = "Recording: " + std::to_string(s.width) + " x " + std::to_string(s.height) + ", " +
                  std::to_string(s.frame_rate.numerator) + "/" + std::to_string(s.frame_rate.denominator) +
                  " pictures per second (" + std::string(json::enum_display(s.frame_rate.basis)) + "), order by " +
                  std::string(json::enum_display(s.order_basis)) + "\n";
  t += "Pictures: " + std::to_string(s.output.frame_count) + " in the rebuilt file (" +
       std::to_string(s.output.duration_ms) + " ms), " + std::to_string(s.pictures.key_pictures) +
       " of them decoding can begin at; " + std::to_string(s.pictures.found) + " found, " +
       std::to_string(s.pictures.damaged) + " damaged, " + std::to_string(s.pictures.missing) + " missing, " +
       std::to_string(s.pictures.dependent) + " built on what is lost\n";
  // The estimate covers pictures that no index or list names, so it is printed apart from the
  // missing count in the line above.
  t += "Gaps: " + std::to_string(s.gaps.size()) + ", with about " + std::to_string(s.pictures.estimated_missing) +
       " picture(s) missing that nothing lists; " + std::to_string(s.other_tracks.size()) +
       " other track(s) carried\n";
  return t;
}

common::Status rebuild_h26x_command(const RebuildH26xArgs& args, std::string& out) {
  // The command holds pointers into args, so args must stay alive until run_rebuild returns.
  RebuildCommand command;
  command.limit_name = "picture";
  command.limit = args.max_pictures;
  command.report = &args.report;
  command.output = &args.output;
  command.format = args.format;
  command.title = "Reelkeep H.264 and H.265 rebuild";
  const rebuild_run::Request request{args.source, args.start, args.end, args.reference, args.output};
  h26x_rebuild::RebuildArguments limits;
  limits.max_pictures = args.max_pictures;
  limits.max_fill_pictures = args.max_fill_pictures;
  // Set only when a rate was stated; otherwise the field keeps its default.
  if (args.frame_rate) limits.frame_rate = std::pair{args.frame_rate->numerator, args.frame_rate->denominator};
  limits.only_if_damaged = args.only_if_damaged;
  limits.max_output_bytes = args.max_output_bytes;
  // Capturing by reference works because run_rebuild calls the lambda before it returns, and only
  // after the limit and the report path have passed.
  return run_rebuild(
      command, [&] { return h26x_rebuild::rebuild_file(request, limits); }, h26x_summary_lines, out);
}

common::Status rebuild_h26x_arm(const Command& command, std::string& out) {
  return rebuild_h26x_command(std::get<RebuildH26xArgs>(command.args), out);
}

}  // namespace cli
