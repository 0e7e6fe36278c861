/*
 * Turns a list of words into parsed values, a help or version text, or a usage error, guided by a
 * table of option definitions. parse_command_line settles help, version and the subcommand name
 * first, then reads the words from left to right, then checks the options as a set, and fills in
 * defaults last. Values from the line and defaults pass through the same add_value lambda, which
 * calls convert and files the result under the option's id. Once the subcommand is known, refusals
 * go through the fail lambda and carry that subcommand's usage line. Usage lines, subcommand help
 * and messages share option_display, so an option is spelled alike in them.
 */
#include "engine/cli/parser.h"

#include <algorithm>
#include <set>

namespace cli {

namespace {

// Walks the text one sequence at a time: the lead byte gives the length, and the bytes after it
// must have the form 10xxxxxx. Empty text is valid.
bool valid_utf8(const std::string& s) {
  size_t k = 0;
  while (k < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[k]);
    // Length 0 marks a byte that cannot start a sequence: a stray continuation byte (0x80 to
    // 0xBF), 0xC0, 0xC1, or anything above 0xF4.
    size_t len = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3
               : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
    // The loop condition keeps k below the size, so the subtraction cannot wrap. It stops a
    // sequence cut off at the end, such as a lone 0xC3, before s[k + n] would be read past the
    // text.
    if (len == 0 || s.size() - k < len) return false;
    for (size_t n = 1; n < len; ++n)
      if ((static_cast<unsigned char>(s[k + n]) & 0xC0) != 0x80) return false;
    k += len;
  }
  return true;
}

std::string option_display(const OptionDef& o) {
  if (o.positional) return "<" + o.value_name() + ">";
  if (o.occurrence == Occurrence::flag) return o.long_name();
  if (o.occurrence == Occurrence::list) return o.long_name() + " <" + o.value_name() + ">...";
  return o.long_name() + " <" + o.value_name() + ">";
}

// Builds the line in two passes, so required options come before positionals whatever their order
// in the table. A required option --a with value A, another optional one and an optional
// positional B give "--a <A> [OPTIONS] [B]".
std::string usage_line(const SubcommandDef* sub, const std::string& program) {
  if (!sub) return "Usage: " + program + " <COMMAND>";
  std::string line = "Usage: " + program + " " + sub->name;
  bool has_optional = false;
  for (const auto& o : sub->options) {
    if (o.positional) continue;
    // A hidden option is not spelled out even when required; it only makes [OPTIONS] appear.
    if (o.required && !o.hidden) line += " " + option_display(o);
    else has_optional = true;
  }
  if (has_optional) line += " [OPTIONS]";
  for (const auto& o : sub->options) {
    if (!o.positional) continue;
    line += o.required ? " <" + o.value_name() + ">" : " [" + o.value_name() + "]";
  }
  return line;
}

// The views point at string literals, so they stay valid after the return. These texts must match
// the comparisons in convert: a new value has to be added in both places, or help and parser
// disagree.
std::vector<std::string_view> possible_values(ValueKind kind) {
  if (kind == ValueKind::output_format) return {"text", "json"};
  if (kind == ValueKind::source_kind) return {"regular-file", "forensic-image"};
  return {};
}

// Converts one value text; on refusal returns the parser's message.
common::Result<ParsedValue> convert(const OptionDef& o, const std::string& text) {
  using common::Error;
  switch (o.kind) {
    case ValueKind::path:
      return ParsedValue(text);
    case ValueKind::text:
      return ParsedValue(text);
    case ValueKind::count: {
      uint64_t n = TRY(parse_count(text));
      // Both limits are inclusive and optional. This is the only kind that looks at min_value and
      // max_value; setting them on another kind has no effect here.
      if ((o.min_value && n < *o.min_value) || (o.max_value && n > *o.max_value)) {
        // With limits 1 and 64, the value 100 reads "100 is not in 1..=64"; without an upper
        // limit, 0 reads "0 is not in 1..".
        return Error(std::to_string(n) + " is not in " + std::to_string(o.min_value.value_or(0)) + ".." +
                     (o.max_value ? "=" + std::to_string(*o.max_value) : std::string()));
      }
      return ParsedValue(n);
    }
    case ValueKind::process_id:
      return ParsedValue(TRY(parse_count(text, UINT32_MAX)));
    case ValueKind::signed_count:
      return ParsedValue(TRY(parse_signed_count(text)));
    case ValueKind::byte_size:
      return ParsedValue(TRY(parse_byte_size(text)));
    case ValueKind::frame_rate:
      return ParsedValue(TRY(parse_frame_rate(text)));
    case ValueKind::frame_range:
      return ParsedValue(TRY(parse_frame_range(text)));
    case ValueKind::output_format:
      if (text == "text") return ParsedValue(OutputFormat::text);
      if (text == "json") return ParsedValue(OutputFormat::json);
      // The text can stay empty because invalid_value_message lists the possible values for this
      // kind and does not use the error's text.
      return Error("");
    case ValueKind::source_kind:
      if (text == "regular-file") return ParsedValue(SourceKind::regular_file);
      if (text == "forensic-image") return ParsedValue(SourceKind::forensic_image);
      return Error("");
    case ValueKind::none:
      break;
  }
  // A flag written on the command line does not get this far, since the parser handles flags
  // before it converts anything.
  return Error("option takes no value");
}

// The report for a refused value: it names the option and repeats the value as written.
std::string invalid_value_message(const OptionDef& o, const std::string& text, const common::Error& e) {
  std::string head = "invalid value '" + text + "' for '" + option_display(o) + "'";
  auto values = possible_values(o.kind);
  if (!values.empty()) {
    std::string list;
    for (size_t k = 0; k < values.size(); ++k) list += (k ? ", " : "") + std::string(values[k]);
    return head + "\n  [possible values: " + list + "]";
  }
  return head + ": " + e.text();
}

}  // namespace

// The sub pointer may be null; usage_line then falls back to the program's own usage.
UsageError usage_error(const std::string& message, const SubcommandDef* sub, const std::string& program) {
  return UsageError{"error: " + message + "\n\n" + usage_line(sub, program) +
                    "\n\nFor more information, try '--help'.\n"};
}

std::string program_help(const ProgramDef& def, const std::string& program) {
  std::string out = def.description + "\n\nUsage: " + program + " <COMMAND>\n\nCommands:\n";
  // Starts at the length of "help", which is not in the table, so that width - 4 below cannot
  // wrap. With a longest name of 10 characters, "help" is followed by 10 - 4 + 2 = 8 spaces.
  size_t width = 4;
  for (const auto& s : def.subcommands) width = std::max(width, s.name.size());
  for (const auto& s : def.subcommands)
    out += "  " + s.name + std::string(width - s.name.size() + 2, ' ') + s.description + "\n";
  out += "  help" + std::string(width - 4 + 2, ' ') + "Print this message or the help of the given subcommand(s)\n";
  out += "\nOptions:\n  -h, --help     Print help\n  -V, --version  Print version\n";
  return out;
}

std::string subcommand_help(const SubcommandDef& sub, const std::string& program) {
  std::string out = sub.description + "\n\n" + usage_line(&sub, program) + "\n";
  bool any_positional = false;
  for (const auto& o : sub.options) any_positional |= o.positional;
  if (any_positional) {
    out += "\nArguments:\n";
    for (const auto& o : sub.options) {
      if (!o.positional) continue;
      out += "  <" + o.value_name() + ">";
      if (!o.help.empty()) out += "\n          " + o.help;
      out += "\n";
    }
  }
  out += "\nOptions:\n";
  for (const auto& o : sub.options) {
    if (o.positional || o.hidden) continue;
    out += "  " + option_display(o);
    std::string notes = o.help;
    // The std::string around the literal is needed: without it the line would add two character
    // pointers, which does not compile.
    if (o.default_value) notes += (notes.empty() ? "" : " ") + std::string("[default: ") + *o.default_value + "]";
    auto values = possible_values(o.kind);
    if (!values.empty()) {
      std::string list;
      for (size_t k = 0; k < values.size(); ++k) list += (k ? ", " : "") + std::string(values[k]);
      notes += (notes.empty() ? "" : " ") + std::string("[possible values: ") + list + "]";
    }
    if (!notes.empty()) out += "\n          " + notes;
    out += "\n";
  }
  out += "  -h, --help\n          Print help\n";
  return out;
}

ParseOutcome parse_command_line(const ProgramDef& def, const std::string& program,
                                const std::vector<std::string>& args) {
  // An empty command line gets the full help text, but as a usage error, so the caller still sees
  // a failure.
  if (args.empty()) return UsageError{program_help(def, program)};
  const std::string& first = args[0];
  if (first == "-h" || first == "--help") return HelpRequest{program_help(def, program)};
  if (first == "-V" || first == "--version") return VersionRequest{def.name + " " + def.version + "\n"};
  if (first == "help") {
    if (args.size() == 1) return HelpRequest{program_help(def, program)};
    const SubcommandDef* sub = def.find(args[1]);
    if (!sub) return usage_error("unrecognized subcommand '" + args[1] + "'", nullptr, program);
    return HelpRequest{subcommand_help(*sub, program)};
  }
  // Tested before the lookup so that a mistyped option is reported as an argument and not as an
  // unknown subcommand. The empty check guards first[0]; an empty word goes on to the lookup.
  if (!first.empty() && first[0] == '-')
    return usage_error("unexpected argument '" + first + "' found", nullptr, program);
  const SubcommandDef* sub = def.find(first);
  if (!sub) return usage_error("unrecognized subcommand '" + first + "'", nullptr, program);

  // Help anywhere on the subcommand's line wins, as long as it stands as an option.
  for (size_t k = 1; k < args.size(); ++k) {
    if (args[k] == "--") break;
    // This scan runs before any option is read, so help wins over mistakes earlier on the line. It
    // does not know which words are values: "--name -h" is a request for help too.
    if (args[k] == "-h" || args[k] == "--help") return HelpRequest{subcommand_help(*sub, program)};
  }

  ParsedArgs parsed;
  // The result keeps a pointer to the definition, so the definitions must outlive it.
  parsed.subcommand = sub;
  std::vector<std::string> positionals;
  // Holds the ids written on the command line. It is kept apart from parsed.values because
  // defaults land there as well, and they must not count as given in the checks below.
  std::set<std::string> given;
  auto fail = [&](const std::string& message) -> ParseOutcome { return usage_error(message, sub, program); };

  // Converts and stores one value; nullopt means success, otherwise the string is the message for
  // fail. It appends, so repeated calls for a list option collect the values in the order written.
  auto add_value = [&](const OptionDef& o, const std::string& text) -> std::optional<std::string> {
    // A path is exempt because Linux file names are bytes and need not be UTF-8.
    if (o.kind != ValueKind::path && !valid_utf8(text)) return std::string("invalid UTF-8 was detected in one or more arguments");
    if (o.kind == ValueKind::path && text.empty())
      return "a value is required for '" + option_display(o) + "' but none was supplied";
    auto v = convert(o, text);
    if (!v) return invalid_value_message(o, text, v.error());
    parsed.values[o.id].push_back(std::move(*v));
    return std::nullopt;
  };
  // A lone "-" is an ordinary word, since the size must exceed 1. "--" passes this test, so
  // callers have to treat it separately.
  auto looks_like_option = [](const std::string& a) { return a.size() > 1 && a[0] == '-'; };

  bool only_positionals = false;
  for (size_t k = 1; k < args.size(); ++k) {
    const std::string& a = args[k];
    if (only_positionals || !looks_like_option(a)) {
      positionals.push_back(a);
      continue;
    }
    if (a == "--") {
      only_positionals = true;
      continue;
    }
    // Only long options exist here besides -h and -V, so "-x" is refused. A positional that starts
    // with a hyphen has to stand after "--".
    if (a.rfind("--", 0) != 0) return fail("unexpected argument '" + a + "' found");
    std::string name = a;
    std::optional<std::string> inline_value;
    // Splits at the first "=" only: "--name=a=b" gives the name "--name" and the value "a=b".
    // "--name=" gives an empty value, which is not the same as no value.
    if (size_t eq = a.find('='); eq != std::string::npos) {
      name = a.substr(0, eq);
      inline_value = a.substr(eq + 1);
    }
    const OptionDef* o = nullptr;
    for (const auto& cand : sub->options)
      if (!cand.positional && cand.long_name() == name) o = &cand;
    if (!o) return fail("unexpected argument '" + name + "' found");
    // A list option may be repeated: "--x a --x b" stores the same two values as "--x a b".
    if (o->occurrence != Occurrence::list && given.count(o->id))
      return fail("the argument '" + option_display(*o) + "' cannot be used multiple times");
    given.insert(o->id);
    if (o->occurrence == Occurrence::flag) {
      if (inline_value)
        return fail("unexpected value '" + *inline_value + "' for '" + o->long_name() + "' found; no more were expected");
      // Indexing the map creates the empty list that makes has() return true for the flag.
      parsed.values[o->id];
      continue;
    }
    // The inline form supplies exactly one value, even to a list: in "--x=a b" the word b is a
    // positional.
    if (inline_value) {
      if (auto err = add_value(*o, *inline_value)) return fail(*err);
      continue;
    }
    // Values follow as separate arguments: one for a single option, every following value
    // up to the next option for a list.
    size_t taken = 0;
    // Looks one word ahead and moves k only once that word is accepted, so the outer loop resumes
    // at the first word not taken. A list also takes plain words meant as positionals; these need
    // "--" or another option in front of them.
    while (k + 1 < args.size()) {
      const std::string& next = args[k + 1];
      if (next == "--") break;
      if (looks_like_option(next) && !o->allow_hyphen_values) break;
      if (auto err = add_value(*o, next)) return fail(*err);
      ++k;
      ++taken;
      if (o->occurrence == Occurrence::single) break;
    }
    if (taken == 0) return fail("a value is required for '" + option_display(*o) + "' but none was supplied");
  }

  // Positional arguments in their declared order.
  size_t next_positional = 0;
  // Each positional definition takes one word. When the words run out, the remaining definitions
  // are left out of given, and the check for required options below reports those that matter.
  for (const auto& o : sub->options) {
    if (!o.positional) continue;
    if (next_positional < positionals.size()) {
      if (auto err = add_value(o, positionals[next_positional])) return fail(*err);
      given.insert(o.id);
      ++next_positional;
    }
  }
  if (next_positional < positionals.size())
    return fail("unexpected argument '" + positionals[next_positional] + "' found");

  // Collects what is missing so that one report names all of it. A default does not satisfy a
  // required option, because defaults are applied later.
  std::vector<std::string> missing;
  for (const auto& o : sub->options) {
    if (o.required && !given.count(o.id)) missing.push_back(option_display(o));
  }
  if (!missing.empty()) {
    std::string m = "the following required arguments were not provided:";
    for (const auto& x : missing) m += "\n  " + x;
    return fail(m);
  }
  for (const auto& o : sub->options) {
    if (!given.count(o.id)) continue;
    // An id that has no definition in this subcommand is passed over without a message.
    for (const auto& r : o.requires_ids) {
      if (given.count(r)) continue;
      for (const auto& other : sub->options)
        if (other.id == r)
          return fail("the following required arguments were not provided:\n  " + option_display(other));
    }
    // The outer loop visits each given option, so a conflict needs declaring on only one of the
    // two.
    for (const auto& c : o.conflicts_ids) {
      if (!given.count(c)) continue;
      for (const auto& other : sub->options)
        if (other.id == c)
          return fail("the argument '" + option_display(o) + "' cannot be used with '" + option_display(other) + "'");
    }
  }
  // Defaults are texts read by the option's own value parser.
  for (const auto& o : sub->options) {
    // Runs after the requires and conflicts checks, so a default cannot trigger either. A default
    // its own converter refuses makes each otherwise valid command line that omits the option
    // fail.
    if (given.count(o.id) || !o.default_value) continue;
    if (auto err = add_value(o, *o.default_value)) return fail(*err);
  }
  return parsed;
}

}  // namespace cli
