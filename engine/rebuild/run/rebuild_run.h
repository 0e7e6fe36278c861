// The file side that the rebuild commands share ("rebuild-crm", and the H.26x and NEV rebuilds
// as they come): open the source and the reference read-only, check the stretch, keep the
// output path free, write the rebuild into a partial file beside the output, and publish it
// create-new; or, when the rebuild found nothing to write, remove the partial file and give the
// outcome of its reason. The command around it checks its limits and the report path first, and
// writes the report and prints afterwards (engine/cli/rebuild_skeleton.h).
//
// Steps, in order; the first failure ends the call with its message:
//  1. open the source read-only (source::FileSource::open);
//  2. the stretch: start, and the end given or the source's length; a start after the end, or an
//     end past the source, fails with "the stretch to rebuild from lies outside the source";
//  3. open the reference read-only the same way, when one is given;
//  4. the output path must be free, or hold a regular file that step 7 compares (the recording
//     of an earlier run killed before its report; artifact::ensure_new_or_taken_path, "rebuilt
//     recording"), and its file name valid UTF-8 ("the output's name is not valid UTF-8");
//  5. create ".{name}.partial-{pid}" beside it, new, 0666 before the umask, behind a ring of
//     1 MiB write buffers written out by a thread of their own (output::WriteBehindSink);
//  6. run the rebuild into it;
//  7. on a summary: flush, force to storage, close, publish create-new ("rebuilt recording"),
//     or keep the recording already there when it holds the same bytes;
//     on any failure: close and remove the partial file (a failed removal is ignored); a reason
//     why nothing was written becomes the outcome of the same name, anything else fails.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "common/json.h"
#include "common/result.h"
#include "engine/output/rebuild_report.h"
#include "engine/output/write_behind_sink.h"
#include "engine/output/writer.h"
#include "engine/sources/artifact.h"
#include "engine/sources/source.h"

namespace rebuild_run {

inline constexpr std::string_view kOutputLabel = "rebuilt recording";

// The paths and the stretch as the command line gave them.
struct Request {
  std::string source;
  uint64_t start = 0;
  std::optional<uint64_t> end;
  std::optional<std::string> reference;
  std::string output;
};

// What the rebuild is handed.
struct Opened {
  const source::FileSource& source;
  uint64_t start = 0;
  uint64_t end = 0;
  const source::FileSource* reference = nullptr;
  output::Sink& output;  // the buffered partial file
};

// Steps 1 to 4: the opened source, the stretch's end, the reference and the output's final path.
struct Prepared {
  source::FileSource source;
  uint64_t end = 0;
  std::optional<source::FileSource> reference;
  artifact::OutputPath output;
};
common::Result<Prepared> prepare(const Request& request);

// `rebuild(const Opened&)` gives a summary, or a failure with `reason` (an optional reason why
// nothing was written) and `error` (the chain). `outcome_of` maps a reason to its outcome.
template <typename Outcome, typename Summary, typename Rebuild, typename OutcomeOf>
common::Result<rebuild_report::Report<Outcome, Summary>> rebuild_file(const Request& request,
                                                                     Outcome rebuilt,
                                                                     Rebuild&& rebuild,
                                                                     OutcomeOf&& outcome_of) {
  Prepared prepared = TRY(prepare(request));
  rebuild_report::Report<Outcome, Summary> report;
  report.envelope.source = {request.source, prepared.source.len(), request.start, prepared.end};
  report.envelope.reference = request.reference;

  const std::string& output_path = prepared.output.path;
  platform::UniqueFd fd = TRY(artifact::create_temporary(output_path));
  const std::string partial = artifact::temporary_path_for(output_path);
  // The sink's thread writes to the descriptor: it is stopped before the descriptor is closed.
  std::optional<output::WriteBehindSink> sink;
  sink.emplace(fd.get());
  const auto discard = [&] {
    sink.reset();
    fd.reset();
    ::unlink(partial.c_str());
  };
  const Opened opened{prepared.source, request.start, prepared.end,
                      prepared.reference ? &*prepared.reference : nullptr, *sink};
  auto summary = rebuild(opened);
  if (!summary.ok()) {
    discard();
    auto failure = std::move(summary).error();
    if (!failure.reason) return std::move(failure.error);
    TRY(artifact::refuse_if_taken(prepared.output, kOutputLabel));
    report.envelope.outcome = outcome_of(*failure.reason);
    return report;
  }
  if (auto finished = sink->finish(); !finished.ok()) {
    discard();
    return std::move(finished).error();
  }
  sink.reset();
  if (fd.close() != 0) {
    const int error = errno;
    ::unlink(partial.c_str());
    return common::Error::from_errno(error, "closing the rebuilt recording");
  }
  TRY(artifact::publish_or_keep(partial, prepared.output, kOutputLabel));
  report.envelope.outcome = rebuilt;
  report.envelope.output_path = output_path;
  report.summary = std::move(*summary);
  return report;
}

}  // namespace rebuild_run
