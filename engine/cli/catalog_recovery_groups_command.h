// Command layer of "catalog-recovery-groups": reads one completed device scan report (never
// the scanned device), ranks its frame groups and publishes a new recovery catalog, then
// writes the text summary or the catalog document into `out` for the entry to print.
//
// It creates at most two files: the progress file (only with a progress path; replaced at
// every phase) and the catalog (create-new, only once everything was read and ranked). An
// occupied output or progress path is refused before the scan report is opened.
#pragma once

#include <optional>
#include <string>

#include "common/result.h"
#include "engine/cli/args.h"

namespace cli {

common::Status run_catalog_recovery_groups(bool allow_partial, const std::string& scan_report,
                                           const std::string& output,
                                           const std::optional<std::string>& progress, bool json_output,
                                           std::string& out);

// The dispatch arm.
common::Status catalog_recovery_groups_arm(const Command& command, std::string& out);

}  // namespace cli
