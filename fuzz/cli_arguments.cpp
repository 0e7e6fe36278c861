// The command-line parser and the typed arguments: the input split at NUL bytes into the
// arguments after the program name, parsed against the real subcommand table and converted into
// the subcommand's record. A conversion may only fail as a usage error: any other failure means
// the table and the records disagree.
#include <string>
#include <vector>

#include "engine/cli/convert.h"
#include "engine/cli/definitions.h"
#include "engine/cli/parser.h"
#include "fuzz/support/fuzz_target.h"

namespace {

const cli::ProgramDef& definitions() {
  static const cli::ProgramDef def = cli::build_definitions();
  return def;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  const std::string_view text = fuzz::text_of(data, size);
  for (size_t at = 0; at <= text.size() && args.size() < 64;) {
    const size_t end = std::min(text.find('\0', at), text.size());
    args.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  const cli::ParseOutcome outcome = cli::parse_command_line(definitions(), "dovrin", args);
  if (const auto* parsed = std::get_if<cli::ParsedArgs>(&outcome)) {
    auto command = cli::convert_command(*parsed);
    if (!command.ok() && command.error().kind != common::ErrorKind::invalid_input)
      fuzz::fail("a parsed command line does not convert: " + command.error().text());
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  auto line = [&](const char* name, std::initializer_list<std::string_view> words) {
    std::string text;
    for (std::string_view w : words) {
      if (!text.empty()) text.push_back('\0');
      text.append(w);
    }
    seeds.add(name, text);
  };
  line("scan-device", {"scan-device", "/dev/sdb", "--device-size", "64MiB", "--report", "r.json", "--checkpoint",
                       "c.json", "--progress", "p.json", "--acknowledge-no-image", "--acknowledge-source-unmounted",
                       "--chunk-size", "8MiB", "--format", "json"});
  line("catalog", {"catalog-recovery-groups", "report.json", "--output", "catalog.json", "--allow-partial-scan"});
  line("extract", {"extract-device-group", "/dev/sdb", "--catalog", "catalog.json", "--group-id", "2",
                   "--frame-range", "0:10", "--output", "out.bin"});
  line("help", {"help", "scan-device"});
  line("version", {"--version"});
  line("synthesize", {"synthesize-with-sound", "--frame-rate", "24000/1001", "--frames", "f.bin"});
}
