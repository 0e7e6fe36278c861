// Command layer of "probe-braw-profile": the profile probe of one healthy BRAW clip, printed as
// one text line (no title line) or as one pretty JSON document. Nothing is printed when the
// probe refuses the clip; the refusal goes back to the entry. No file is written.
#pragma once

#include <string>

#include "common/result.h"
#include "engine/cli/args.h"

namespace cli {

common::Status probe_braw_profile_command(const ProbeBrawProfileArgs& args, std::string& out);

// The dispatch arm.
common::Status probe_braw_profile_arm(const Command& command, std::string& out);

}  // namespace cli
