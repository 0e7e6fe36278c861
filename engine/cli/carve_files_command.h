// Command layer of "carve-files": opens an image or an unmounted device read-only, finds the
// files whose directory entries are gone by their signatures (reading the whole source, or only
// the candidates a device scan recorded), places each against the exFAT allocation and the file
// catalog, and publishes the carve report create-new.
//
// Every path is checked before the source is read: the report must be new and its folder
// writable, and the progress file, which is replaced by rename, must name none of the run's
// inputs or outputs. The report is written once, after the pass; a failed run leaves none.
#pragma once

#include <string>

#include "common/result.h"
#include "engine/carve/carve_report.h"
#include "engine/cli/args.h"
#include "engine/cli/dispatch.h"

namespace cli {

// The text block: source, hits, categories, carved bytes, the limit line when reached, the
// published report path.
std::string carve_files_text(const file_carve::CarveSource& source, const file_carve::CarveSummary& summary,
                             const std::string& report_path);

// `warn` takes notes meant for standard error.
common::Status run_carve_files(const CarveFilesArgs& args, const Printer& print, const Printer& warn);

// The dispatch arm.
common::Status carve_files_arm(const Command& command, const Printer& print);

}  // namespace cli
