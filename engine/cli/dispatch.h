// One arm per subcommand: it reads its typed record, does its work, and writes its
// result into `out` (text lines or one JSON document). The entry prints `out` only when
// the arm succeeded, and prints the error line otherwise.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "engine/cli/args.h"

namespace cli {

// `command.args` always holds the record of `command.kind`.
using Handler = common::Status (*)(const Command& command, std::string& out);

struct Arm {
  std::string_view name;
  Handler handler = nullptr;  // nullptr: the subcommand is not available in this build
};

// In the declaration order of the subcommands.
const std::vector<Arm>& dispatch_table();

// Subcommands whose subsystems this build does not have yet.
std::vector<std::string_view> unavailable_subcommands();

}  // namespace cli
