// One arm per subcommand: it reads its typed record, does its work, and writes its
// result into `out` (text lines or one JSON document). The entry prints `out` only when
// the arm succeeded, and prints the error line otherwise.
//
// An arm whose output grows with the media (an index of a million samples) prints instead
// as it writes, through a `Printer`, so that the document is never held whole. Such an arm
// normally finishes every step that can fail before it prints its first piece, so a failure
// prints nothing; a failed write comes back from the printer, the arm passes it on, and the
// entry ends the run as an internal failure, as it does for a buffered arm. What a printing
// arm has printed stays printed when it then returns an error: a batch command ("extract-file")
// prints its summary and then fails with the count of items that failed, so its caller sees
// both the summary and the "error: " line, with exit status 1.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "engine/cli/args.h"

namespace cli {

// `command.args` always holds the record of `command.kind`.
using Handler = common::Status (*)(const Command& command, std::string& out);
// Writes one piece to standard output.
using Printer = std::function<common::Status(std::string_view piece)>;
using StreamingHandler = common::Status (*)(const Command& command, const Printer& print);

struct Arm {
  std::string_view name;
  Handler handler = nullptr;  // neither handler: the subcommand is not available in this build
  StreamingHandler streaming = nullptr;
};

// In the declaration order of the subcommands.
const std::vector<Arm>& dispatch_table();

// Subcommands whose subsystems this build does not have yet.
std::vector<std::string_view> unavailable_subcommands();

}  // namespace cli
