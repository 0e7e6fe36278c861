// Command layer of "rebuild-crm": a damaged Canon Cinema RAW Light recording rebuilt into a new
// CRM file, with its rebuild report, through the shared rebuild skeleton. Every outcome,
// nothing rebuilt included, exits 0.
#pragma once

#include <string>

#include "common/result.h"
#include "engine/cli/args.h"
#include "engine/rebuild/crm/crm_rebuild.h"

namespace cli {

common::Status rebuild_crm_command(const RebuildCrmArgs& args, std::string& out);

// The text lines of a CRM summary between "Output:" and "Output SHA-256:".
std::string crm_summary_lines(const crm_rebuild::RebuildSummary& summary);

// The dispatch arm.
common::Status rebuild_crm_arm(const Command& command, std::string& out);

}  // namespace cli
