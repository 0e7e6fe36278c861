/*
 * Rebuilds a RED recording without the shared skeleton, running the file handling and the report
 * steps itself. Paths, stretch and limit are checked first, then the rebuild writes into a
 * temporary file that takes the output's name only once it is complete. The report follows the
 * publishing, so a report that says rebuilt has its recording in place. A reason for writing
 * nothing still gives a report and success, while an error returns before one is written.
 */
#include "engine/cli/rebuild_r3d_command.h"

#include <unistd.h>

#include "engine/output/hashing.h"
#include "engine/output/rebuild_report.h"
#include "engine/output/writer.h"
#include "engine/rebuild/r3d/r3d_rebuild.h"
#include "engine/sources/artifact.h"
#include "engine/sources/source.h"

namespace cli {

namespace {

using common::Error;
using common::ErrorKind;
using common::Status;

constexpr uint64_t kMaxFrames = 1'000'000;
constexpr std::string_view kOutputLabel = "rebuilt recording";

// What the rebuild gave: a summary, or the reason nothing was written.
using Rebuilt = r3d_rebuild::Result<r3d_rebuild::RebuildSummary>;

// Runs the rebuild into a partial file beside `output` and publishes it on success. The
// partial file is removed on any failure.
Rebuilt rebuild_into(const r3d_rebuild::Request& request, const artifact::OutputPath& output) {
  // This name is used for removing and publishing the file, so it must be the one create_temporary
  // uses for the same output path.
  const std::string temporary = artifact::temporary_path_for(output.path);
  auto created = artifact::create_temporary(output.path);
  if (!created.ok()) return std::move(created).error();
  platform::UniqueFd fd = std::move(created).value();
  // Closes the descriptor before removing the name.
  auto discard = [&] {
    fd.reset();
    ::unlink(temporary.c_str());  // a failed removal leaves nothing worse than a hidden file
  };
  output::FileSink sink(fd.get(), crm_rebuild::kCopyBufferBytes);
  auto summary = r3d_rebuild::rebuild(request, sink);
  if (!summary.ok()) {
    discard();
    return summary;
  }
  // A write error may show only when the file is closed, so the result is checked before
  // publishing. errno is saved first because the cleanup can overwrite it.
  if (fd.close() != 0) {
    const int err = errno;
    discard();
    return Error::from_errno(err, "writing the rebuilt recording");
  }
  if (auto published = artifact::publish_or_keep(temporary, output, kOutputLabel); !published.ok())
    return std::move(published).error();
  return summary;
}

// Passed to the text report as a callback; the JSON form does not use it.
std::string own_lines(const r3d_rebuild::RebuildSummary& s) {
  std::string t = "Recording: " + std::to_string(s.width) + " x " + std::to_string(s.height) +
                  ", layout " + std::string(json::enum_display(s.layout)) + ", version " + s.version +
                  ", first chunk " + std::string(json::enum_display(s.header_basis)) + "\n";
  t += "Frames: " + std::to_string(s.output.frame_count) + " in the rebuilt file (" +
       std::to_string(s.output.duration_ms) + " ms); " + std::to_string(s.frames.found) + " found, " +
       std::to_string(s.frames.damaged) + " left out, " + std::to_string(s.frames.missing) +
       " missing in " + std::to_string(s.gaps.size()) + " gap(s); " + std::to_string(s.sound_chunks) +
       " chunk(s) of sound\n";
  return t;
}

}  // namespace

Status rebuild_r3d(const RebuildR3dArgs& args, std::string& out) {
  if (args.max_frames < 1 || args.max_frames > kMaxFrames)
    return Error("the frame limit must be between 1 and " + std::to_string(kMaxFrames),
                 ErrorKind::invalid_input);
  const std::string report_path = TRY(rebuild_report::check_paths(args.report, args.output));
  const source::FileSource source = TRY(source::FileSource::open(args.source));
  // Without a stated end the stretch runs to the end of the source. A start beyond that is then
  // caught by the check below, as end would be smaller than start.
  const uint64_t end = args.end.value_or(source.len());
  if (end < args.start || end > source.len())
    return Error("the stretch to rebuild from lies outside the source", ErrorKind::invalid_input);
  std::optional<source::FileSource> reference;
  if (args.reference) reference.emplace(TRY(source::FileSource::open(*args.reference)));
  // A recording already there may be the one an earlier run published before it was killed,
  // short of its report: it is kept when the rebuild comes out the same.
  const artifact::OutputPath taken = TRY(artifact::ensure_new_or_taken_path(args.output, kOutputLabel));
  // A reference into taken, which therefore has to outlive every use of the name below.
  const std::string& output = taken.path;
  const size_t slash = output.rfind('/');
  const std::string name = slash == std::string::npos ? output : output.substr(slash + 1);
  // The conversion changes a name only if it has invalid bytes, so any difference means the report
  // could not give the name exactly. Only the part after the last slash is tested.
  if (json::lossy_utf8(name) != name)
    return Error("the output's name is not valid UTF-8", ErrorKind::invalid_input);

  // The request points to source and reference and does not own them; both stay open until
  // rebuild_into returns.
  r3d_rebuild::Request request;
  request.byte_limit = args.max_output_bytes;
  request.source = &source;
  request.start = args.start;
  request.end = end;
  request.reference = reference ? &*reference : nullptr;
  request.frame_limit = args.max_frames;
  request.only_if_damaged = args.only_if_damaged;

  r3d_rebuild::RebuildReport report;
  report.envelope.source = {args.source, source.len(), args.start, end};
  report.envelope.reference = args.reference;
  auto rebuilt = rebuild_into(request, taken);
  // There are three endings: a summary, a reason for writing nothing, or an error. Only the first
  // sets the output path in the report.
  if (rebuilt.ok()) {
    report.envelope.outcome = crm_rebuild::RebuildOutcome::rebuilt;
    report.envelope.output_path = output;
    report.summary = std::move(rebuilt).value();
  } else if (rebuilt.error().reason) {
    // A file kept from an earlier run may stand at the output path, and a report saying nothing
    // was written must not be put beside it.
    TRY(artifact::refuse_if_taken(taken, kOutputLabel));
    report.envelope.outcome = r3d_rebuild::outcome_of(*rebuilt.error().reason);
  } else {
    return std::move(rebuilt).error().error;
  }
  // If this fails, the published recording stays, and the same command can be run again to supply
  // the report.
  TRY(rebuild_report::write_file(report_path, report));
  if (args.format == OutputFormat::json) {
    // The JSON arrives in pieces, which are joined in out.
    return rebuild_report::print_json(report, [&](std::string_view piece) {
      out.append(piece);
      return common::ok();
    });
  }
  out = rebuild_report::text("Reelkeep RED rebuild", report, own_lines);
  return common::ok();
}

Status rebuild_r3d_arm(const Command& command, std::string& out) {
  return rebuild_r3d(std::get<RebuildR3dArgs>(command.args), out);
}

}  // namespace cli
