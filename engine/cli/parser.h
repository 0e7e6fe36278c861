// The table-driven command-line parser: the definitions decide what is accepted; the
// outcome is help, version, a usage error (exit status 2) or parsed values per option.
#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/cli/definitions.h"
#include "engine/cli/value_parsers.h"

namespace cli {

using ParsedValue = std::variant<std::string, uint64_t, int64_t, FrameRate, FrameRange, OutputFormat, SourceKind>;

// The values of one subcommand's command line, keyed by option identifier. Defaults are
// already applied; flags map to an empty list when given and are missing otherwise.
struct ParsedArgs {
  const SubcommandDef* subcommand = nullptr;
  std::map<std::string, std::vector<ParsedValue>> values;

  bool has(const std::string& id) const { return values.count(id) != 0; }
};

struct HelpRequest {
  std::string text;
};
struct VersionRequest {
  std::string text;
};
struct UsageError {
  std::string text;         // the whole report, ending with a line feed
  bool to_stdout = false;   // never: usage errors go to standard error
};

using ParseOutcome = std::variant<ParsedArgs, HelpRequest, VersionRequest, UsageError>;

// `args` excludes the program path; `program` is the name shown in usage lines.
ParseOutcome parse_command_line(const ProgramDef& def, const std::string& program,
                                const std::vector<std::string>& args);

// The report of a refused command line: "error: " and `message`, the usage line of `sub`
// (of the program when null) and a hint to ask for help. Conversion failures use it too.
UsageError usage_error(const std::string& message, const SubcommandDef* sub, const std::string& program);

std::string program_help(const ProgramDef& def, const std::string& program);
std::string subcommand_help(const SubcommandDef& sub, const std::string& program);

}  // namespace cli
