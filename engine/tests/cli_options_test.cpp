// The option tables of every subcommand: order, value kinds, required and hidden options,
// defaults, list options, hyphen values and ties between options; and what help shows.
#include <gtest/gtest.h>

#include <map>

#include "engine/cli/definitions.h"
#include "engine/cli/parser.h"

namespace {
namespace cli_options_cases {

using namespace cli;

// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when a ValueKind is added. The final return catches a value outside the enumeration and prints
// "?", which matches no expected signature.
const char* kind_name(ValueKind k) {
  switch (k) {
    case ValueKind::path: return "path";
    case ValueKind::text: return "text";
    case ValueKind::count: return "count";
    case ValueKind::process_id: return "pid";
    case ValueKind::signed_count: return "int";
    case ValueKind::byte_size: return "size";
    case ValueKind::frame_rate: return "rate";
    case ValueKind::frame_range: return "range";
    case ValueKind::output_format: return "format";
    case ValueKind::source_kind: return "kind";
    case ValueKind::none: return "";
  }
  return "?";
}

// One compact line per table: "<VALUE_NAME>" or "--long-name", ":kind", "..." for a list,
// "!" when required, "=default", then the settings in parentheses.
std::string signature(const SubcommandDef& sub) {
  // A list option that is also required comes out as "--file-id:count...!". The marks are appended
  // in the order of the ifs below, so moving one of them changes the expected strings in the table
  // test.
  std::string out;
  for (const auto& o : sub.options) {
    // The separator goes in front of every entry except the first, so the line has no trailing
    // space and a subcommand without options gives an empty string.
    if (!out.empty()) out += " ";
    // Positionals print their value name in angle brackets and the others their dashed spelling,
    // so turning an option into a positional changes the signature even when the id stays the
    // same.
    out += o.positional ? "<" + o.value_name() + ">" : o.long_name();
    // A flag has kind none and gets no colon: "--only-if-damaged" stands bare, while "--end:size"
    // shows its kind.
    if (o.kind != ValueKind::none) out += std::string(":") + kind_name(o.kind);
    if (o.occurrence == Occurrence::list) out += "...";
    if (o.required) out += "!";
    // The default is printed as the text stored in the table, not as a parsed number. A table that
    // says "8MiB" therefore differs from one that says "8388608", although both mean the same
    // size.
    if (o.default_value) out += "=" + *o.default_value;
    if (o.hidden) out += "(hidden)";
    if (o.allow_hyphen_values) out += "(-)";
    // Ties are printed with option ids, which use underscores, and not with the dashed names. That
    // is why the table below reads "(requires file_id)" next to "--file-id".
    for (const auto& r : o.requires_ids) out += "(requires " + r + ")";
    for (const auto& c : o.conflicts_ids) out += "(conflicts " + c + ")";
  }
  return out;
}

TEST(CliOptions, EveryTableInFieldOrder) {
  // Shared by "index" and "profile-reference-audio", which must keep the same table. An option
  // added to one of them alone needs its own string here.
  const std::string index_shape =
      "<FILE>:path! --max-depth:count=12 --max-atoms:count=100000 --max-indexed-samples:count=1000000 "
      "--format:format=text";
  // Shared by the three camera raw rebuilds. Their tables agree in every setting shown by
  // signature; their differing help texts are checked in a later test.
  const std::string camera_raw =
      "<SOURCE>:path! --start:size=0 --end:size --reference:path --output:path! --report:path! "
      "--max-frames:count=1000000 --max-output-bytes:size --only-if-damaged --format:format=text";
  const std::string job_path = "<JOB_DIRECTORY>:path! --format:format=text";
  // The order of the pairs is itself tested, since entry k is compared with subcommand k.
  // Positionals need not come first: catalog-recovery-groups has "--allow-partial" before
  // "<SCAN_REPORT>". Kinds matter too: "--maximum-output-bytes" is a size in execute-extraction
  // but a plain count, 67108864, in render-watermarked-preview.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"probe-braw-profile", "<FILE>:path! --format:format=text"},
      {"scan-device",
       "<DEVICE>:path! --device-size:size! --report:path! --checkpoint:path! --extend-checkpoint:path "
       "--progress:path --signature-candidates:path --expected-parent-pid:pid(hidden) "
       "--max-candidates:count=8000000 --chunk-size:size=8MiB --entropy-block-size:size=1MiB "
       "--sector-size:size=512 --max-frame-gap:size=64MiB --acknowledge-no-image --acknowledge-source-unmounted "
       "--format:format=text"},
      {"catalog-files",
       "<SOURCE>:path! --device-size:size --report:path! --sector-size:size=512 --acknowledge-source-unmounted "
       "--read-check:path --format:format=text"},
      {"extract-file",
       "<SOURCE>:path! --device-size:size --catalog:path! --file-id:count...! --output-root:path! --report:path! "
       "--sector-size:size=512 --acknowledge-source-unmounted --format:format=text"},
      {"carve-files",
       "<SOURCE>:path! --device-size:size --report:path! --catalog:path --signature-candidates:path --progress:path "
       "--chunk-size:size=8MiB --sector-size:size=512 --acknowledge-source-unmounted --format:format=text"},
      {"extract-carved",
       "<SOURCE>:path! --device-size:size --carve-report:path! --carve-id:count...! --output-root:path! "
       "--report:path! --sector-size:size=512 --acknowledge-source-unmounted --format:format=text"},
      {"physical-devices", "--format:format=text"},
      {"physical-device-preflight", "<IDENTITY_SHA256>:text! --format:format=text"},
      {"catalog-recovery-groups",
       "--allow-partial <SCAN_REPORT>:path! --output:path! --progress:path --format:format=text"},
      {"rebind-device-evidence",
       "<DEVICE>:path! --device-size:size! --sector-size:size=512 --expected-device-identity:text! "
       "--expected-parent-pid:pid --checkpoint:path! --catalog:path! --output-directory:path! "
       "--acknowledge-source-unmounted"},
      {"extract-device-group",
       "<DEVICE>:path! --verify-scan-blocks(requires expected_device_identity) --expected-device-identity:text "
       "--expected-parent-pid:pid --device-size:size! --checkpoint:path! --catalog:path! --group-id:count! "
       "--preview-samples:count --frame-range:range --output:path! --report:path! --max-output-bytes:size=4GiB "
       "--include-inter-frame-bytes --sound-output:path --max-sound-bytes:size=1GiB --sector-size:size=512 "
       "--acknowledge-source-unmounted --format:format=text"},
      {"index", index_shape},
      {"profile-reference-audio", index_shape},
      {"synthesize-video-only",
       "<FRAME_PACK>:path! --profile-template:path! --output:path! --report:path! --max-candidates:count=8000000 "
       "--chunk-size:size=8MiB --max-depth:count=12 --max-atoms:count=100000 --max-indexed-samples:count=1000000 "
       "--format:format=text"},
      {"synthesize-with-sound",
       "<FRAME_PACK>:path! --profile-template:path! --sound-pack:path! --sound-manifest:path! "
       "--lead-pictures:int(-) --silence-when-none-found --output:path --report:path! "
       "--max-candidates:count=8000000 --chunk-size:size=8MiB --max-depth:count=12 --max-atoms:count=100000 "
       "--max-indexed-samples:count=1000000 --format:format=text"},
      {"rebuild-prores",
       "<SOURCE>:path! --start:size=0 --end:size --reference:path --frame-rate:rate --output:path! --report:path! "
       "--max-frames:count=1000000 --max-fill-frames:count=1500 --max-output-bytes:size --only-if-damaged "
       "--format:format=text"},
      {"sample-prores-frames",
       "<SOURCE>:path! --device-size:size --catalog:path(requires file_id)(conflicts carve_report) "
       "--file-id:count...(requires catalog) --carve-report:path(requires carve_id) "
       "--carve-id:count...(requires carve_report) --frames:count=9 --output-root:path! --report:path! "
       "--sector-size:size=512 --acknowledge-source-unmounted --format:format=text"},
      {"rebuild-h26x",
       "<SOURCE>:path! --start:size=0 --end:size --reference:path --frame-rate:rate --output:path! --report:path! "
       "--max-pictures:count=1000000 --max-fill-pictures:count=1500 --max-output-bytes:size --only-if-damaged "
       "--format:format=text"},
      {"rebuild-r3d", camera_raw},
      {"rebuild-crm", camera_raw},
      {"rebuild-nev", camera_raw},
      {"execute-extraction",
       "<SOURCE>:path! <DIAGNOSIS_REPORT>:path! <OUTPUT_ROOT>:path! --expected-group-id:count! --job-id:text! "
       "--operation-id:text! --output-role:text! --maximum-output-bytes:size=16384GiB --source-sha256:text! "
       "--source-size-bytes:size! --embedded-catalog-sha256:text! --source-kind:kind=regular-file "
       "--format:format=text"},
      {"execute-synthesis",
       "<FRAME_PACK>:path! <EXTRACTION_MANIFEST>:path! <HEALTHY_PROFILE>:path! <OUTPUT_ROOT>:path! "
       "--expected-group-id:count! --job-id:text! --operation-id:text! --output-role:text! "
       "--maximum-output-bytes:size=16384GiB --extraction-manifest-sha256:text! --healthy-profile-sha256:text! "
       "--acknowledge-video-only-output --format:format=text"},
      {"execute-sdk-validation",
       "<SYNTHESIZED_BRAW>:path! <SYNTHESIS_REPORT>:path! <SDK_HELPER>:path! <OUTPUT_ROOT>:path! --job-id:text! "
       "--operation-id:text! --output-role:text! --expected-sdk-version:text=5.1 --maximum-frame-checks:count=3 "
       "--maximum-report-bytes:size=16MiB --source-size-bytes:size! --source-sha256:text! "
       "--synthesis-report-sha256:text! --sdk-helper-sha256:text! --acknowledge-sdk-representative-validation "
       "--format:format=text"},
      {"render-watermarked-preview",
       "<SYNTHESIZED_BRAW>:path! <SYNTHESIS_REPORT>:path! <SDK_VALIDATION_REPORT>:path! <SDK_HELPER>:path! "
       "<OUTPUT_DIRECTORY>:path! --maximum-frames:count=9 --maximum-output-bytes:count=67108864 "
       "--acknowledge-derived-watermarked-preview --format:format=text"},
      {"local-job-create",
       "<JOBS_ROOT>:path! <SOURCE>:path! --source-kind:kind=regular-file --chunk-size:size=8MiB "
       "--sector-size:size=512 --max-candidates:count=8000000 --max-frame-gap:size=64MiB "
       "--min-selected-group-frames:count=1 --max-selected-groups:count=16 --max-preview-entries:count=48 "
       "--max-report-bytes:size --job-id:text --plan-id:text --operation-id:text --output-role:text "
       "--format:format=text"},
      {"local-job-run", job_path},
      {"local-job-status", job_path},
      {"local-job-pause", job_path},
      {"local-job-resume", job_path},
      {"local-job-cancel", job_path},
  };
  auto def = build_definitions();
  // This must stop the test on a mismatch, because the loop below indexes both vectors with the
  // same k and would run past the end of a shorter subcommand list.
  ASSERT_EQ(def.subcommands.size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(def.subcommands[k].name, expected[k].first);
    // The subcommand name is added to the failure message, since a signature alone may belong to
    // several subcommands, such as the five that share job_path.
    EXPECT_EQ(signature(def.subcommands[k]), expected[k].second) << expected[k].first;
  }
}

// Gives the help text for the arguments, or an empty string when the parser answers with anything
// else, such as a usage error. A search for a required phrase then fails in the calling test.
std::string help_of(const std::vector<std::string>& args) {
  auto o = parse_command_line(build_definitions(), "dovrin", args);
  auto* h = std::get_if<HelpRequest>(&o);
  return h ? h->text : "";
}

// `dovrin <sub> --help`: the description, then every option that is not hidden with its
// help text, in table order; hidden options stay out.
TEST(CliOptions, HelpShowsEveryOptionWithItsTextAndHidesHiddenOnes) {
  for (const auto& sub : build_definitions().subcommands) {
    std::string text = help_of({sub.name, "--help"});
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix. The description must be followed directly by a line feed.
    ASSERT_EQ(text.rfind(sub.description + "\n", 0), 0u) << sub.name;
    // Positional arguments are listed first, under their own heading.
    std::vector<const OptionDef*> listed;
    // Two passes keep the table order inside each group. For catalog-recovery-groups the table
    // starts with "--allow-partial", yet the help is expected to show "<SCAN_REPORT>" first.
    for (const auto& o : sub.options)
      if (o.positional) listed.push_back(&o);
    for (const auto& o : sub.options)
      if (!o.positional) listed.push_back(&o);
    // Marks the end of the last entry found. Each search starts from here, so an option printed
    // ahead of its predecessor is not found and the test fails on order as well as on absence.
    size_t at = 0;
    for (const OptionDef* option : listed) {
      const OptionDef& o = *option;
      // The two leading spaces are the indentation of an entry line, which tells the entry apart
      // from an option named within a sentence.
      std::string shown = o.positional ? "  <" + o.value_name() + ">" : "  " + o.long_name();
      size_t found = text.find(shown, at);
      if (o.hidden) {
        // The whole text is searched, without the indentation, so a hidden option may not be
        // mentioned in another option's help either. The position is left alone because nothing
        // was matched. In scan-device this covers "--expected-parent-pid", which
        // rebind-device-evidence shows openly.
        EXPECT_EQ(text.find(o.long_name()), std::string::npos) << sub.name << " shows " << o.id;
        continue;
      }
      // Has to end the test on a miss: adding the length to npos would wrap round to a small
      // position and make the following searches meaningless.
      ASSERT_NE(found, std::string::npos) << sub.name << " lacks " << o.id;
      at = found + shown.size();
      if (!o.help.empty()) {
        // The help must start on the next line after ten spaces. With the line feed at position
        // 40, the spaces fill 41 to 50 and the text starts at 51, which is 40 + 11. A help text
        // found nowhere gives npos and does not match.
        EXPECT_EQ(text.find(o.help, at), text.find('\n', at) + 11) << sub.name << " " << o.id;
      }
    }
  }
}

TEST(CliOptions, HelpTextsThatDifferBetweenLikeSubcommands) {
  // Both spellings must give the same text, so a caller may use either one.
  EXPECT_EQ(help_of({"help", "catalog-files"}), help_of({"catalog-files", "--help"}));
  const std::string catalog = help_of({"catalog-files", "--help"});
  EXPECT_NE(catalog.find("Forensic image file, or a raw whole-device path when --device-size is given"),
            std::string::npos);
  // The help shows the default as written in the table, here the same "512" that the signature
  // test expects.
  EXPECT_NE(catalog.find("[default: 512]"), std::string::npos);
  EXPECT_NE(catalog.find("[possible values: text, json]"), std::string::npos);

  // These three subcommands have equal signatures, so a help text copied to the wrong one would
  // pass the table test. The phrases below are what tells them apart.
  const std::string r3d = help_of({"rebuild-r3d", "--help"});
  const std::string crm = help_of({"rebuild-crm", "--help"});
  const std::string nev = help_of({"rebuild-nev", "--help"});
  EXPECT_NE(r3d.find("whose first chunk is gone"), std::string::npos);
  EXPECT_NE(r3d.find("New R3D file"), std::string::npos);
  EXPECT_NE(r3d.find("whole and closed"), std::string::npos);
  // The CRM and NEV texts speak of a lost index, and the R3D phrase must be absent from them,
  // which catches wording carried over from the R3D table.
  for (const auto* text : {&crm, &nev}) {
    EXPECT_NE(text->find("whose index is gone"), std::string::npos);
    EXPECT_EQ(text->find("whole and closed"), std::string::npos);
  }
  EXPECT_NE(crm.find("New CRM file"), std::string::npos);
  EXPECT_NE(nev.find("New NEV file"), std::string::npos);

  // No subcommand that does not exist is named in a help text.
  EXPECT_EQ(help_of({"synthesize-with-sound", "--help"}).find("extract-image-group"), std::string::npos);
}

}  // namespace cli_options_cases
}  // namespace
