/*
 * Builds the request for a rebuild from the parsed arguments and lets the shared skeleton run it,
 * write the report and print it, with the summary function supplying the text lines in between.
 */
#include "engine/cli/rebuild_nev_command.h"

#include "engine/cli/rebuild_skeleton.h"

namespace cli {

std::string nev_summary_lines(const nev_rebuild::RebuildSummary& s) {
  std::string t = "Recording: " + std::to_string(s.width) + " x " + std::to_string(s.height) + ", " +
                  std::to_string(s.frame_rate.numerator) + "/" +
                  std::to_string(s.frame_rate.denominator) + " frames per second, index " +
                  std::string(json::enum_display(s.header_basis)) + "\n";
  // Damaged frames still take a place in the rebuilt file, filled by another frame, while missing
  // ones take none and are counted over all gaps.
  t += "Frames: " + std::to_string(s.output.frame_count) + " in the rebuilt file (" +
       std::to_string(s.output.duration_ms) + " ms); " + std::to_string(s.frames.kept) +
       " as recorded, " + std::to_string(s.frames.damaged) + " shown as another frame, " +
       std::to_string(s.frames.missing) + " left out in " + std::to_string(s.gaps.size()) +
       " gap(s)\n";
  return t;
}

common::Status rebuild_nev_command(const RebuildNevArgs& args, std::string& out) {
  RebuildCommand command;
  command.limit_name = "frame";
  // The same number is range-checked by the skeleton and then passed to the rebuild as its frame
  // limit, so the rebuild never sees 0 or more than 1,000,000.
  command.limit = args.max_frames;
  command.report = &args.report;
  command.output = &args.output;
  command.format = args.format;
  command.title = "Reelkeep Nikon RAW rebuild";
  const rebuild_run::Request request{args.source, args.start, args.end, args.reference, args.output};
  return run_rebuild(
      command,
      [&] {
        return nev_rebuild::rebuild_file(request, args.max_frames, args.max_output_bytes,
                                         args.only_if_damaged);
      },
      nev_summary_lines, out);
}

common::Status rebuild_nev_arm(const Command& command, std::string& out) {
  return rebuild_nev_command(std::get<RebuildNevArgs>(command.args), out);
}

}  // namespace cli
