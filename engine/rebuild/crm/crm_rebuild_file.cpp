/*
 * Fits `rebuild` into the shared file runner: the runner hands over the opened source, its range,
 * the reference and the output, the first lambda joins them with the caller's limits in a
 * `RebuildArgs`, and the second turns a reason for writing nothing into an outcome.
 */
#include "engine/rebuild/crm/crm_rebuild.h"

namespace crm_rebuild {

common::Result<RebuildReport> rebuild_file(const rebuild_run::Request& request, uint64_t max_frames,
                                           std::optional<uint64_t> max_output_bytes,
                                           bool only_if_damaged) {
  return rebuild_run::rebuild_file<RebuildOutcome, RebuildSummary>(
      request, RebuildOutcome::rebuilt,
      [&](const rebuild_run::Opened& opened) {
        RebuildArgs args;
        args.max_output_bytes = max_output_bytes;
        args.source = &opened.source;
        args.start = opened.start;
        args.end = opened.end;
        args.reference = opened.reference;
        args.max_frames = max_frames;
        args.only_if_damaged = only_if_damaged;
        return rebuild(args, opened.output, [](uint64_t, uint64_t) {});
      },
      [](NothingToRebuild reason) { return outcome_of(reason); });
}

}  // namespace crm_rebuild
