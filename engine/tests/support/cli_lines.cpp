/*
 * Generates sample command lines from a subcommand's option definitions. The minimal and full
 * variants each choose a set of option ids, and line_with turns that set into arguments, using
 * sample_value for the values.
 */
#include "support/cli_lines.h"

#include <algorithm>
#include <set>

namespace test_support {

using cli::OptionDef;
using cli::ValueKind;

std::string sample_value(ValueKind kind) {
  switch (kind) {
    case ValueKind::path: return "some/path";
    case ValueKind::text: return "some text";
    case ValueKind::count: return "7";
    case ValueKind::process_id: return "4242";
    case ValueKind::signed_count: return "-3";
    case ValueKind::byte_size: return "4KiB";
    case ValueKind::frame_rate: return "24000/1001";
    case ValueKind::frame_range: return "0:4";
    case ValueKind::output_format: return "json";
    case ValueKind::source_kind: return "forensic-image";
    case ValueKind::none: break;
  }
  return "";
}

namespace {

std::vector<std::string> line_with(const cli::SubcommandDef& sub, const std::set<std::string>& ids) {
  std::vector<std::string> line = {sub.name};
  // Walks the definitions, not the id set, so arguments and positionals come out in declared order
  // instead of alphabetical order.
  for (const OptionDef& o : sub.options) {
    if (!ids.count(o.id)) continue;
    if (o.positional) line.push_back(sample_value(o.kind));
    else if (o.kind == ValueKind::none) line.push_back(o.long_name());
    else line.push_back(o.long_name() + "=" + sample_value(o.kind));
  }
  return line;
}

}  // namespace

std::vector<std::string> minimal_command_line(const cli::SubcommandDef& sub) {
  std::set<std::string> ids;
  for (const OptionDef& o : sub.options)
    if (o.required) ids.insert(o.id);
  return line_with(sub, ids);
}

// Chooses greedily: of two conflicting options the one declared first stays. Options whose
// requirements are not met are then removed.
std::vector<std::string> full_command_line(const cli::SubcommandDef& sub) {
  std::set<std::string> ids;
  for (const OptionDef& o : sub.options) {
    bool conflicts = false;
    for (const OptionDef& given : sub.options) {
      if (!ids.count(given.id)) continue;
      auto has = [](const std::vector<std::string>& v, const std::string& x) {
        return std::find(v.begin(), v.end(), x) != v.end();
      };
      // Either side may declare the conflict, so both directions are checked.
      conflicts |= has(given.conflicts_ids, o.id) || has(o.conflicts_ids, given.id);
    }
    if (!conflicts) ids.insert(o.id);
  }
  // Drop options whose companions were left out, until nothing changes.
  for (bool changed = true; changed;) {
    // One sweep may not be enough. If a requires b, b requires c and c was left out, a sweep in
    // that order drops b and only the next drops a. The loop ends because ids only shrinks.
    changed = false;
    for (const OptionDef& o : sub.options) {
      if (!ids.count(o.id)) continue;
      for (const auto& r : o.requires_ids)
        if (!ids.count(r)) {
          ids.erase(o.id);
          changed = true;
          break;
        }
    }
  }
  return line_with(sub, ids);
}

}  // namespace test_support
