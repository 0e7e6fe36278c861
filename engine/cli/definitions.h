// The command-line definitions: pure data built once at start, before the arguments are
// parsed. Each subcommand lists its options in the field order of its argument record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cli {

enum class ValueKind {
  path,          // any non-empty value, taken byte for byte
  text,          // any valid UTF-8 value
  count,         // unsigned 64-bit decimal (optionally within `range`)
  process_id,    // unsigned 32-bit decimal
  signed_count,  // signed 64-bit decimal
  byte_size,     // parse_byte_size
  frame_rate,    // parse_frame_rate
  frame_range,   // parse_frame_range
  output_format, // "text" or "json"
  source_kind,   // "regular-file" or "forensic-image"
  none,          // a flag
};

enum class Occurrence { single, flag, list };

struct OptionDef {
  std::string id;  // field identifier, lower case with "_": "device_size"
  ValueKind kind = ValueKind::path;
  Occurrence occurrence = Occurrence::single;
  bool positional = false;
  bool required = false;
  std::optional<std::string> default_value;  // text fed to the value parser when absent
  std::string help;
  bool hidden = false;               // left out of help
  bool allow_hyphen_values = false;  // a value may begin with "-"
  std::optional<uint64_t> min_value, max_value;  // range of a count
  std::vector<std::string> requires_ids;   // options that must be given with this one
  std::vector<std::string> conflicts_ids;  // options that must not be given with this one

  std::string long_name() const;   // "--device-size"
  std::string value_name() const;  // "DEVICE_SIZE"
};

struct SubcommandDef {
  std::string name;
  std::string description;
  std::string record;  // name of the typed argument record, "CatalogFilesArgs"
  std::vector<OptionDef> options;
};

struct ProgramDef {
  std::string name = "dovrin";
  std::string version = "0.1.0";
  std::string description = "Read-only forensic inspection tools for professional video recovery research";
  std::vector<SubcommandDef> subcommands;

  const SubcommandDef* find(std::string_view name) const;
};

// Every subcommand in its fixed order, with its options.
ProgramDef build_definitions();

// Small builders for option tables.
OptionDef positional(std::string id, ValueKind kind, std::string help = {});
OptionDef option(std::string id, ValueKind kind, std::string help = {});
OptionDef flag(std::string id, std::string help = {});
OptionDef format_option();
OptionDef source_kind_option();

}  // namespace cli
