// The command side that the rebuild commands share ("rebuild-crm", and "rebuild-h26x" and
// "rebuild-nev" as they come), around the file side of engine/rebuild/run/rebuild_run.h:
//  1. the command's limit, from 1 to 1,000,000 ("the {what} limit must be between 1 and
//     1000000"), before anything is touched;
//  2. the report path free, its name UTF-8, and not the output's (rebuild_report::check_paths);
//  3. the file side (`rebuild_file()`): source, stretch, reference, output path, partial file,
//     rebuild, publishing; a reason why nothing was written arrives as the report's outcome;
//  4. the report written create-new, after the recording was published;
//  5. the report printed compact on one line ("--format" "json") or as text lines, and success
//     for every outcome.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"
#include "engine/cli/args.h"
#include "engine/output/rebuild_report.h"

namespace cli {

inline constexpr uint64_t kMaxRebuildLimit = 1'000'000;

struct RebuildCommand {
  std::string_view limit_name;  // "frame", "picture"
  uint64_t limit = 0;
  const std::string* report = nullptr;
  const std::string* output = nullptr;
  OutputFormat format = OutputFormat::text;
  std::string_view title;  // "Reelkeep Canon RAW rebuild"
};

// `rebuild_file()` gives the report; `own_lines(summary)` the command's own text lines.
template <typename RebuildFile, typename OwnLines>
common::Status run_rebuild(const RebuildCommand& command, RebuildFile&& rebuild_file,
                           OwnLines&& own_lines, std::string& out) {
  if (command.limit < 1 || command.limit > kMaxRebuildLimit)
    return common::Error("the " + std::string(command.limit_name) + " limit must be between 1 and " +
                             std::to_string(kMaxRebuildLimit),
                         common::ErrorKind::invalid_input);
  TRY(rebuild_report::check_paths(*command.report, *command.output));
  const auto report = TRY(rebuild_file());
  TRY(rebuild_report::write_file(*command.report, report));
  if (command.format == OutputFormat::json) {
    out.clear();
    return rebuild_report::print_json(report, [&](std::string_view piece) {
      out.append(piece);
      return common::ok();
    });
  }
  out = rebuild_report::text(command.title, report, own_lines);
  return common::ok();
}

}  // namespace cli
