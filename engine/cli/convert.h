// Conversion of a parsed command line into one typed `Command`.
#pragma once

#include "common/result.h"
#include "engine/cli/args.h"
#include "engine/cli/parser.h"

namespace cli {

// Builds the record of the parsed subcommand field by field from its parsed values.
// Errors of kind `invalid_input` are usage errors (exit status 2):
//   "a subcommand is required but one was not provided",
//   "the subcommand '<name>' wasn't recognized",
//   "the following required argument was not provided: <identifier>".
// Any other kind means the subcommand's definition and its record disagree (a value of
// another type, an identifier the record does not read, fields in another order): an
// internal failure, never the user's fault.
common::Result<Command> convert_command(const ParsedArgs& parsed);

}  // namespace cli
