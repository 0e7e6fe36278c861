// Command lines built from the engine's own definitions, for tests that go over every
// subcommand.
#pragma once

#include <string>
#include <vector>

#include "engine/cli/definitions.h"

namespace test_support {

// A value that the option's value parser accepts.
std::string sample_value(cli::ValueKind kind);

// The subcommand name followed by its required positionals and required options, each with
// a sample value: the shortest command line the parser accepts.
std::vector<std::string> minimal_command_line(const cli::SubcommandDef& sub);

// Every option given once ("--name=value"), except those that conflict with one given
// earlier and those whose companions are thereby left out.
std::vector<std::string> full_command_line(const cli::SubcommandDef& sub);

}  // namespace test_support
