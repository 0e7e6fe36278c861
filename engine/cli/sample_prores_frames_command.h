// Command layer of "sample-prores-frames": a few whole frames of each recording that a file
// catalog or a carve report names, one small QuickTime movie per recording under the output
// root, a frame sample report written create-new, and the summary or the report on standard
// output.
//
// The frame count, the source, the catalog or carve report (and its source size), the report
// path and the output root stop the whole run before any movie is written. After that, one
// recording's trouble (an id the document does not hold, a file in pieces, an existing movie,
// any sampling error) is one failure text and the others go on; the report and the output
// come first, then the run fails with "{n} recording(s) could not be sampled".
#pragma once

#include <string>

#include "common/result.h"
#include "engine/cli/args.h"
#include "engine/cli/dispatch.h"
#include "engine/cli/sample_prores_frames.h"
#include "platform/file_system.h"

namespace cli {

// "Reelkeep frame samples", an empty line, one "{n} frame(s) -> {path} ({size} bytes)" line per
// movie, one "failed: {}" line per failure, then "Report: {path}".
std::string sample_prores_frames_text(const sample_prores_frames::BatchReport& report,
                                      const std::string& report_path);

// The run. With both a catalog and a carve report (which the command line refuses) the catalog
// is used; with either and no ids, the report lists nothing and the run succeeds.
common::Status run_sample_prores_frames(const SampleProresFramesArgs& args, const Printer& print,
                                        platform::FileSystem& fs = platform::linux_file_system());

// The dispatch arm.
common::Status sample_prores_frames_arm(const Command& command, const Printer& print);

}  // namespace cli
