/*
 * Describes a CRM rebuild to the shared run_rebuild skeleton: a command record with limit, paths,
 * format and title, a callback that does the rebuild, and a function that turns its summary into
 * text.
 */
#include "engine/cli/rebuild_crm_command.h"

#include "engine/cli/rebuild_skeleton.h"

namespace cli {

// Frames are counted one by one while gaps count runs, so the two numbers may differ: three lost
// in a row are 3 missing in 1 gap.
std::string crm_summary_lines(const crm_rebuild::RebuildSummary& s) {
  std::string t = "Recording: " + std::to_string(s.width) + " x " + std::to_string(s.height) + ", " +
                  std::to_string(s.frame_rate.numerator) + "/" +
                  std::to_string(s.frame_rate.denominator) + " frames per second, index " +
                  std::string(json::enum_display(s.header_basis)) + "\n";
  t += "Frames: " + std::to_string(s.output.frame_count) + " in the rebuilt file (" +
       std::to_string(s.output.duration_ms) + " ms); " + std::to_string(s.frames.found) +
       " found, " + std::to_string(s.frames.damaged) + " shown as the frame before, " +
       std::to_string(s.frames.missing) + " missing in " + std::to_string(s.gaps.size()) +
       " gap(s); " + std::to_string(s.other_tracks.size()) + " other track(s)\n";
  return t;
}

common::Status rebuild_crm_command(const RebuildCrmArgs& args, std::string& out) {
  RebuildCommand command;
  command.limit_name = "frame";
  command.limit = args.max_frames;
  // The record keeps addresses into args, which must stay alive until run_rebuild returns.
  command.report = &args.report;
  command.output = &args.output;
  command.format = args.format;
  command.title = "Reelkeep Canon RAW rebuild";
  const rebuild_run::Request request{args.source, args.start, args.end, args.reference, args.output};
  return run_rebuild(
      command,
      [&] {
        // The callback borrows request and args by reference, so it must not be kept beyond this
        // call.
        return crm_rebuild::rebuild_file(request, args.max_frames, args.max_output_bytes,
                                         args.only_if_damaged);
      },
      crm_summary_lines, out);
}

common::Status rebuild_crm_arm(const Command& command, std::string& out) {
  return rebuild_crm_command(std::get<RebuildCrmArgs>(command.args), out);
}

}  // namespace cli
