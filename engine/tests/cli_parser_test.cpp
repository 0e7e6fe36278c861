/*
 * Runs the command line parser on a small hand-built program and checks its three outcomes: parsed
 * values, a usage error or a help text. The tests hand their arguments to parse, which puts the
 * subcommand name in front and builds the definition anew, so no state passes from one call to the
 * next. The outcome is a variant: tests take out the alternative they expect, and error_of
 * supplies the error text for comparison or for the failure message.
 */
#include "engine/cli/parser.h"

#include <gtest/gtest.h>

namespace {
namespace cli_parser_cases {

using namespace cli;

// A small definition that exercises every rule of the parser.
ProgramDef test_program() {
  ProgramDef def;
  SubcommandDef sub{"work", "Does work", "WorkArgs", {}};
  sub.options.push_back(positional("source", ValueKind::path));
  OptionDef size = option("sector_size", ValueKind::byte_size, "Sector size");
  size.default_value = "512";
  sub.options.push_back(size);
  OptionDef ids = option("file_id", ValueKind::count);
  ids.occurrence = Occurrence::list;
  ids.required = true;
  // The options are stored as copies, so the settings of each one must be complete before it is
  // pushed; a later change to the local variable would have no effect.
  sub.options.push_back(ids);
  OptionDef lead = option("lead", ValueKind::signed_count);
  lead.allow_hyphen_values = true;
  sub.options.push_back(lead);
  OptionDef range = option("frame_range", ValueKind::frame_range);
  // Ties name the id, "lead", not the spelling "--lead". The error case with "--frame-range" alone
  // relies on this one.
  range.requires_ids = {"lead"};
  sub.options.push_back(range);
  sub.options.push_back(flag("acknowledge_source_unmounted"));
  sub.options.push_back(format_option());
  def.subcommands.push_back(sub);
  return def;
}

ParseOutcome parse(std::vector<std::string> args) {
  args.insert(args.begin(), "work");
  return parse_command_line(test_program(), "dovrin", args);
}

// Returns an empty string when the outcome is not a usage error, so an expected message cannot
// match a successful parse.
std::string error_of(const ParseOutcome& o) {
  auto* e = std::get_if<UsageError>(&o);
  return e ? e->text : "";
}

TEST(CliParser, ListsAccumulateDefaultsApplyAndPositionalsMayStandAnywhere) {
  // The list takes 3 and 7 and ends at the next option; its second use adds 9, giving 3, 7, 9. The
  // flag takes no value, so the "img" behind it is free to become the positional.
  auto o = parse({"--file-id", "3", "7", "--format", "json", "--file-id", "9", "--acknowledge-source-unmounted", "img"});
  auto* p = std::get_if<ParsedArgs>(&o);
  ASSERT_TRUE(p) << error_of(o);
  const auto& ids = p->values.at("file_id");
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(std::get<uint64_t>(ids[0]), 3u);
  EXPECT_EQ(std::get<uint64_t>(ids[2]), 9u);
  // The option was not given, so the table's text "512" has gone through the same size conversion
  // as typed input and arrives as a number.
  EXPECT_EQ(std::get<uint64_t>(p->values.at("sector_size")[0]), 512u);
  EXPECT_EQ(std::get<OutputFormat>(p->values.at("format")[0]), OutputFormat::json);
  EXPECT_EQ(std::get<std::string>(p->values.at("source")[0]), "img");
  EXPECT_TRUE(p->has("acknowledge_source_unmounted"));

  // "-4" is accepted as a value because "lead" allows hyphens; "--file-id -1" is refused in the
  // error cases below. The size is 4 * 1024 = 4096.
  auto hyphen = parse({"img", "--file-id", "1", "--lead", "-4", "--sector-size=4KiB"});
  auto* h = std::get_if<ParsedArgs>(&hyphen);
  ASSERT_TRUE(h) << error_of(hyphen);
  EXPECT_EQ(std::get<int64_t>(h->values.at("lead")[0]), -4);
  EXPECT_EQ(std::get<uint64_t>(h->values.at("sector_size")[0]), 4096u);
}

TEST(CliParser, UsageErrors) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"img"}, "the following required arguments were not provided:\n  --file-id <FILE_ID>..."},
      {{"--file-id", "1"}, "the following required arguments were not provided:\n  <SOURCE>"},
      {{"img", "--file-id", "1", "--sector-size", "8 MiB"}, "invalid value '8 MiB' for '--sector-size <SECTOR_SIZE>': invalid size: 8 MiB"},
      {{"img", "--file-id", "1", "--format"}, "a value is required for '--format <FORMAT>' but none was supplied"},
      {{"img", "--file-id", "1", "--format", "JSON"}, "invalid value 'JSON' for '--format <FORMAT>'\n  [possible values: text, json]"},
      {{"img", "--file-id", "1", "--sector-size", "1", "--sector-size", "2"}, "the argument '--sector-size <SECTOR_SIZE>' cannot be used multiple times"},
      {{"img", "--file-id", "1", "--acknowledge-source-unmounted=yes"}, "unexpected value 'yes' for '--acknowledge-source-unmounted' found; no more were expected"},
      {{"img", "--file-id", "1", "--nope"}, "unexpected argument '--nope' found"},
      {{"img", "extra", "--file-id", "1"}, "unexpected argument 'extra' found"},
      {{"", "--file-id", "1"}, "a value is required for '<SOURCE>' but none was supplied"},
      {{"img", "--file-id", "1", "--frame-range", "0:4"}, "the following required arguments were not provided:\n  --lead <LEAD>"},
      {{"img", "--file-id", "-1"}, "a value is required for '--file-id <FILE_ID>...' but none was supplied"},
  };
  for (const auto& [args, message] : cases) {
    std::string text = error_of(parse(args));
    // Compares the start of the text up to the line feed after the message; what the parser prints
    // after that is left open.
    EXPECT_EQ(text.rfind("error: " + message + "\n", 0), 0u) << text;
  }
}

TEST(CliParser, HelpAnywhereAndTheHelpSubcommandAgree) {
  auto a = parse_command_line(test_program(), "dovrin", {"help", "work"});
  // The required "--file-id" is missing here, so the test also shows that a help request takes
  // precedence over that error.
  auto b = parse({"img", "--help"});
  ASSERT_TRUE(std::holds_alternative<HelpRequest>(a));
  ASSERT_TRUE(std::holds_alternative<HelpRequest>(b));
  const std::string& text = std::get<HelpRequest>(a).text;
  EXPECT_EQ(text, std::get<HelpRequest>(b).text);
  EXPECT_NE(text.find("[default: 512]"), std::string::npos);
  EXPECT_NE(text.find("[possible values: text, json]"), std::string::npos);
}

}  // namespace cli_parser_cases
}  // namespace
