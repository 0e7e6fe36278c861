// From a command line to the typed record of its subcommand: defaults, lists, absent
// optional fields, and the refusals that end a run with status 2 before any arm runs.
#include <gtest/gtest.h>

#include "engine/cli/convert.h"
#include "engine/cli/definitions.h"
#include "support/cli_lines.h"
#include "support/engine_process.h"

namespace {
namespace cli_convert_cases {

using namespace cli;

// The outcome of taking one command line through parsing and conversion. A success fills command
// and leaves error empty; a refusal at either stage fills error and leaves command empty.
struct Converted {
  std::optional<Command> command;
  std::string error;  // the usage report, or the conversion's message
  // Stays at other after a success as well, so a check that kind is not invalid_input does not by
  // itself show that a refusal took place. The tests pair such a check with one on the error text.
  common::ErrorKind kind = common::ErrorKind::other;
};

// Runs the two stages in turn and stops at the first that refuses. The definitions are a parameter
// so that a test can pass altered ones and reach refusals that the real tables would not lead to.
Converted convert_line(const ProgramDef& def, const std::vector<std::string>& args) {
  Converted c;
  ParseOutcome o = parse_command_line(def, "dovrin", args);
  // A refusal by the parser gets its kind here, so that it reads the same as a user error reported
  // by the conversion.
  if (auto* u = std::get_if<UsageError>(&o)) {
    c.error = u->text;
    c.kind = common::ErrorKind::invalid_input;
    return c;
  }
  auto* parsed = std::get_if<ParsedArgs>(&o);
  // An outcome that is neither a usage error nor parsed arguments gives a record with no command
  // and an empty error, so a caller that requires a command fails with no message after its label.
  if (!parsed) return c;
  auto r = convert_command(*parsed);
  // The conversion's own kind is kept as it is: it is what separates a mistake on the command line
  // from a definition that does not fit its record.
  if (!r) {
    c.error = r.error().text();
    c.kind = r.error().kind;
    return c;
  }
  c.command = std::move(*r);
  return c;
}

// The temporary definitions live until the end of the full expression, so they outlast both stages
// inside the call. That matters because ParsedArgs refers to its subcommand by pointer.
Converted convert_line(const std::vector<std::string>& args) { return convert_line(build_definitions(), args); }

// The caller has to name Args, since nothing in the parameters lets it be deduced. Failures are
// reported with EXPECT because the ASSERT macros return without a value and do not compile in a
// function that returns a record. On failure the caller gets a default record and its own
// comparison goes on from there.
template <typename Args>
Args record_of(const std::vector<std::string>& args) {
  Converted c = convert_line(args);
  EXPECT_TRUE(c.command) << c.error;
  // Without this return the next line would dereference an empty optional.
  if (!c.command) return Args{};
  // get_if gives null when the variant holds another record, where std::get would throw. The
  // pointer leads into the local c, so the record is returned by value.
  const Args* a = std::get_if<Args>(&c.command->args);
  EXPECT_TRUE(a) << "record of another type";
  return a ? *a : Args{};
}

// Every table converts, from its shortest command line and from one that gives every
// option: the record reads exactly the definition's identifiers, in order, with their types,
// and every default is accepted by its own value parser.
TEST(CliConvert, EverySubcommandConvertsToItsOwnVariant) {
  // Held in a named variable because sub, and the command lines made from it, are used over many
  // conversions against the same tables.
  auto def = build_definitions();
  for (size_t k = 0; k < def.subcommands.size(); ++k) {
    const auto& sub = def.subcommands[k];
    for (const auto& line : {test_support::minimal_command_line(sub), test_support::full_command_line(sub)}) {
      Converted c = convert_line(def, line);
      // This has to be an ASSERT, as the checks below dereference the command. The first table
      // that fails therefore ends the whole test, and its name is in the message.
      ASSERT_TRUE(c.command) << sub.name << ": " << c.error;
      // The enumerators of Subcommand must stand in the same order as the definition table: the
      // entry at index 0 has to convert to the enumerator of value 0, and so on. A subcommand
      // inserted in the middle of just one of the two shifts the ones after it and fails here.
      EXPECT_EQ(static_cast<size_t>(c.command->kind), k);
      // Checks the way back from enumerator to text, so the names cannot drift from the table
      // either.
      EXPECT_EQ(subcommand_name(c.command->kind), sub.name);
    }
  }
}

// Whole records are compared, so a field not named in an expected record must still hold its
// member default. This is how absent optional options are checked without listing them. Designated
// initializers must follow the declaration order of the fields, so reordering a record means
// reordering its expectations here.
TEST(CliConvert, DefaultsAndAbsentOptionalFields) {
  // 1GiB is 1 << 30, or 1073741824 bytes. The chunk size is not on the line and comes out as its
  // default, 8388608, which is 8 times 1048576.
  EXPECT_EQ(record_of<ScanDeviceArgs>({"scan-device", "/dev/sdb", "--device-size", "1GiB", "--report", "r.json",
                                       "--checkpoint", "c.json"}),
            (ScanDeviceArgs{.device = "/dev/sdb", .device_size = 1ull << 30, .report = "r.json",
                            .checkpoint = "c.json", .max_candidates = 8000000, .chunk_size = 8388608,
                            .entropy_block_size = 1048576, .sector_size = 512, .max_frame_gap = 67108864}));
  EXPECT_EQ(record_of<CatalogFilesArgs>({"catalog-files", "img", "--report", "c.json"}),
            (CatalogFilesArgs{.source = "img", .report = "c.json", .sector_size = 512}));
  // A given value replaces the default of its own option only: 16MiB becomes 16 * 1048576 =
  // 16777216, while the sector size keeps 512.
  EXPECT_EQ(record_of<CarveFilesArgs>({"carve-files", "img", "--report", "c.json", "--chunk-size", "16MiB"}),
            (CarveFilesArgs{.source = "img", .report = "c.json", .chunk_size = 16777216, .sector_size = 512}));
  // Byte sizes are also read in hexadecimal: 0x100000 is 1048576.
  EXPECT_EQ(record_of<RebindDeviceEvidenceArgs>({"rebind-device-evidence", "/dev/sdb", "--device-size", "0x100000",
                                                 "--expected-device-identity", "abc", "--checkpoint", "c",
                                                 "--catalog", "k", "--output-directory", "o"}),
            (RebindDeviceEvidenceArgs{.device = "/dev/sdb", .device_size = 1048576, .sector_size = 512,
                                      .expected_device_identity = "abc", .checkpoint = "c", .catalog = "k",
                                      .output_directory = "o"}));
  // The group id takes a leading plus, so +3 is 3, though the refusals below show that it does not
  // take 0x3. The range 0:4000 is split at the colon into its two ends. The ull suffix is needed
  // in 4ull << 30: the result, 4294967296, does not fit in 32 bits.
  EXPECT_EQ(record_of<ExtractDeviceGroupArgs>({"extract-device-group", "/dev/sdb", "--device-size", "1GiB",
                                               "--checkpoint", "c", "--catalog", "k", "--group-id", "+3", "--output",
                                               "o", "--report", "r", "--frame-range", "0:4000"}),
            (ExtractDeviceGroupArgs{.device = "/dev/sdb", .device_size = 1ull << 30, .checkpoint = "c",
                                    .catalog = "k", .group_id = 3, .frame_range = FrameRange{0, 4000},
                                    .output = "o", .report = "r", .max_output_bytes = 4ull << 30,
                                    .max_sound_bytes = 1ull << 30, .sector_size = 512}));
  EXPECT_EQ(record_of<SynthesizeWithSoundArgs>({"synthesize-with-sound", "pack", "--profile-template", "t",
                                                "--sound-pack", "s", "--sound-manifest", "m", "--report", "r"}),
            (SynthesizeWithSoundArgs{.frame_pack = "pack", .profile_template = "t", .sound_pack = "s",
                                     .sound_manifest = "m", .report = "r", .max_candidates = 8000000,
                                     .chunk_size = 8388608, .max_depth = 12, .max_atoms = 100000,
                                     .max_indexed_samples = 1000000}));
  EXPECT_EQ(record_of<RebuildProresArgs>({"rebuild-prores", "src", "--output", "o", "--report", "r"}),
            (RebuildProresArgs{.source = "src", .output = "o", .report = "r", .max_frames = 1000000,
                               .max_fill_frames = 1500}));
  // The start offset 0x1000 is 4096. The frame rate stays a pair of integers, 24000 and 1001, so
  // the comparison is exact and involves no rounding.
  EXPECT_EQ(record_of<RebuildH26xArgs>({"rebuild-h26x", "src", "--output", "o", "--report", "r", "--start", "0x1000",
                                        "--frame-rate", "24000/1001"}),
            (RebuildH26xArgs{.source = "src", .start = 4096, .frame_rate = FrameRate{24000, 1001}, .output = "o",
                             .report = "r", .max_pictures = 1000000, .max_fill_pictures = 1500}));
  // A flag takes no value; its presence alone makes the field true.
  EXPECT_EQ(record_of<RebuildNevArgs>({"rebuild-nev", "src", "--output", "o", "--report", "r", "--only-if-damaged"}),
            (RebuildNevArgs{.source = "src", .output = "o", .report = "r", .max_frames = 1000000,
                            .only_if_damaged = true}));
  // Options may stand before and between the positionals. The flag takes no value, so b after it
  // is the first positional, and json belongs to --format, which leaves v, h and o as the third to
  // fifth. The expected record shows which field each position fills.
  EXPECT_EQ(record_of<RenderWatermarkedPreviewArgs>({"render-watermarked-preview", "--acknowledge-derived-watermarked-preview",
                                                     "b", "s", "--format", "json", "v", "h", "o"}),
            (RenderWatermarkedPreviewArgs{.synthesized_braw = "b", .synthesis_report = "s",
                                          .sdk_validation_report = "v", .sdk_helper = "h", .output_directory = "o",
                                          .maximum_frames = 9, .maximum_output_bytes = 67108864,
                                          .acknowledge_derived_watermarked_preview = true,
                                          .format = OutputFormat::json}));
  // The three options that the execute subcommands below have in common.
  const std::vector<std::string> names = {"--job-id", "j", "--operation-id", "o1", "--output-role", "r"};
  // Builds head, then the common names, then tail. Both parts are taken by value, so head can be
  // extended and returned. The head must end with a complete option or positional, since the next
  // word is --job-id.
  auto line = [&](std::vector<std::string> head, std::vector<std::string> tail) {
    head.insert(head.end(), names.begin(), names.end());
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  // The run's ceiling: the default, and one byte size in two spellings.
  const ExecuteExtractionArgs extraction = record_of<ExecuteExtractionArgs>(
      line({"execute-extraction", "s", "d", "o", "--expected-group-id", "0"},
           {"--source-sha256", "aa", "--source-size-bytes", "0x10", "--embedded-catalog-sha256", "bb"}));
  // The group id 0 on the line is not spelled out in the expected record, so the comparison relies
  // on it being equal to that field's member default. The default ceiling, 16384ull << 30, is 2^14
  // * 2^30 = 2^44 bytes, and 0x10 is 16.
  EXPECT_EQ(extraction, (ExecuteExtractionArgs{.source = "s", .diagnosis_report = "d", .output_root = "o",
                                               .job_id = "j", .operation_id = "o1", .output_role = "r",
                                               .maximum_output_bytes = 16384ull << 30, .source_sha256 = "aa",
                                               .source_size_bytes = 16, .embedded_catalog_sha256 = "bb"}));
  // 4GiB is 4 * 1073741824 = 4294967296, one more than the largest unsigned 32-bit value, so a
  // ceiling cut to 32 bits would come out as 0 and fail.
  for (const char* ceiling : {"4GiB", "4294967296"}) {
    EXPECT_EQ(record_of<ExecuteExtractionArgs>(
                  line({"execute-extraction", "s", "d", "o", "--expected-group-id", "0"},
                       {"--source-sha256", "aa", "--source-size-bytes", "16", "--embedded-catalog-sha256", "bb",
                        "--maximum-output-bytes", ceiling}))
                  .maximum_output_bytes,
              4ull << 30);
  }
  // Here the group id is 3 and has to be named in the expected record, as does the acknowledgement
  // flag that the line sets.
  EXPECT_EQ(record_of<ExecuteSynthesisArgs>(line({"execute-synthesis", "p", "m", "h", "o", "--expected-group-id", "3"},
                                                 {"--extraction-manifest-sha256", "aa", "--healthy-profile-sha256",
                                                  "bb", "--acknowledge-video-only-output"})),
            (ExecuteSynthesisArgs{.frame_pack = "p", .extraction_manifest = "m", .healthy_profile = "h",
                                  .output_root = "o", .expected_group_id = 3, .job_id = "j", .operation_id = "o1",
                                  .output_role = "r", .maximum_output_bytes = 16384ull << 30,
                                  .extraction_manifest_sha256 = "aa", .healthy_profile_sha256 = "bb",
                                  .acknowledge_video_only_output = true}));
  // The line leaves out the acknowledgement flag, so its field must keep the member default. The
  // size 1MiB is 1ull << 20, or 1048576, and the default report limit, 16ull << 20, is 16777216.
  EXPECT_EQ(record_of<ExecuteSdkValidationArgs>(line({"execute-sdk-validation", "b", "s", "h", "o"},
                                                     {"--source-size-bytes", "1MiB", "--source-sha256", "aa",
                                                      "--synthesis-report-sha256", "bb", "--sdk-helper-sha256", "cc",
                                                      "--format", "json"})),
            (ExecuteSdkValidationArgs{.synthesized_braw = "b", .synthesis_report = "s", .sdk_helper = "h",
                                      .output_root = "o", .job_id = "j", .operation_id = "o1", .output_role = "r",
                                      .expected_sdk_version = "5.1", .maximum_frame_checks = 3,
                                      .maximum_report_bytes = 16ull << 20, .source_size_bytes = 1ull << 20,
                                      .source_sha256 = "aa", .synthesis_report_sha256 = "bb",
                                      .sdk_helper_sha256 = "cc", .format = OutputFormat::json}));
  // The text forensic-image becomes an enumerator. No job id is given here, and the field must
  // then stay empty; the next check gives one.
  EXPECT_EQ(record_of<LocalJobCreateArgs>({"local-job-create", "root", "img", "--source-kind", "forensic-image"}),
            (LocalJobCreateArgs{.jobs_root = "root", .source = "img", .source_kind = SourceKind::forensic_image,
                                .chunk_size = 8388608, .sector_size = 512, .max_candidates = 8000000,
                                .max_frame_gap = 67108864, .min_selected_group_frames = 1,
                                .max_selected_groups = 16, .max_preview_entries = 48}));
  // Compared with an optional, so that a given id is told apart from an absent one. This
  // subcommand accepts --job-id and --output-role without an operation id, unlike the execute
  // lines above.
  EXPECT_EQ(record_of<LocalJobCreateArgs>({"local-job-create", "root", "img", "--job-id", "j1", "--output-role", "r"})
                .job_id,
            std::optional<std::string>("j1"));
}

TEST(CliConvert, ListsKeepCommandLineOrderAndHyphenValues) {
  // One occurrence of --file-id can take several values, and a later occurrence adds to the
  // earlier ones. The first gives 4, the second 4 and 12, and the list ends at --report. The
  // result is 4, 4, 12: the duplicate is neither dropped nor refused.
  auto files = record_of<ExtractFileArgs>({"extract-file", "img", "--catalog", "c", "--file-id", "4", "--output-root",
                                           "o", "--file-id", "4", "12", "--report", "r"});
  EXPECT_EQ(files.file_id, (std::vector<uint64_t>{4, 4, 12}));

  // The same joining where the first occurrence holds two values: 3 and 4, then 7. The other list,
  // which the line does not mention, stays empty.
  auto samples = record_of<SampleProresFramesArgs>({"sample-prores-frames", "img", "--output-root", "o", "--report",
                                                    "r", "--catalog", "c.json", "--file-id", "3", "4", "--file-id", "7"});
  EXPECT_EQ(samples.file_id, (std::vector<uint64_t>{3, 4, 7}));
  EXPECT_TRUE(samples.carve_id.empty());
  // With neither selection given, both lists are empty and the line is still valid. The catalog is
  // an absent optional, not an empty path, and the number of frames falls back to 9.
  auto none = record_of<SampleProresFramesArgs>({"sample-prores-frames", "img", "--output-root", "o", "--report", "r"});
  EXPECT_TRUE(none.file_id.empty());
  EXPECT_TRUE(none.carve_id.empty());
  EXPECT_FALSE(none.catalog);
  EXPECT_EQ(none.frames, 9u);

  const std::vector<std::string> sound = {"synthesize-with-sound", "p", "--profile-template", "t", "--sound-pack",
                                          "s", "--sound-manifest", "m", "--report", "r"};
  // The value -2 starts with a hyphen, yet must be read as a number and not as an option, both as
  // a separate word and after an equals sign.
  for (const auto& tail : {std::vector<std::string>{"--lead-pictures", "-2"}, {"--lead-pictures=-2"}}) {
    // A copy for each spelling; appending to the shared line would give the option twice on the
    // second pass.
    auto line = sound;
    line.insert(line.end(), tail.begin(), tail.end());
    EXPECT_EQ(record_of<SynthesizeWithSoundArgs>(line).lead_pictures, -2);
  }
}

// The five job-control subcommands share one record but stay distinct commands.
TEST(CliConvert, SharedRecordStillGivesDistinctVariants) {
  Converted status = convert_line({"local-job-status", "jobs/j1"});
  Converted cancel = convert_line({"local-job-cancel", "--format", "json", "jobs/j1"});
  // Both commands are dereferenced below, so the test cannot go on without them.
  ASSERT_TRUE(status.command && cancel.command);
  // The kind is the only thing that tells these two apart. The variant holds the same
  // LocalJobPathArgs for both, so code that chose its action by the record's type would confuse a
  // status request with a cancellation.
  EXPECT_EQ(status.command->kind, Subcommand::local_job_status);
  EXPECT_EQ(cancel.command->kind, Subcommand::local_job_cancel);
  // std::get throws if the record is of another type. Without --format the output is text; the
  // cancel line gives json ahead of the positional path.
  EXPECT_EQ(std::get<LocalJobPathArgs>(status.command->args), (LocalJobPathArgs{"jobs/j1", OutputFormat::text}));
  EXPECT_EQ(std::get<LocalJobPathArgs>(cancel.command->args), (LocalJobPathArgs{"jobs/j1", OutputFormat::json}));
}

// Through the built engine: status 2, nothing on standard output, and the message.
TEST(CliConvert, RefusalsEndWithStatusTwoAndTheirMessage) {
  // Leaves out --device-size, which the first case reports as missing. The cases about other
  // options add it, so that only the value under test is wrong.
  const std::vector<std::string> scan = {"scan-device", "/dev/sdb", "--report", "r", "--checkpoint", "c"};
  // Leaves out --group-id, so that its absence can be a case of its own; the others append it with
  // the option they test.
  const std::vector<std::string> group = {"extract-device-group", "/dev/sdb", "--device-size", "1GiB", "--checkpoint",
                                          "c", "--catalog", "k", "--output", "o", "--report", "r"};
  // Valid as it stands. Adding just one of --catalog and --file-id makes the other required, which
  // two of the cases check from either side.
  const std::vector<std::string> samples = {"sample-prores-frames", "img", "--output-root", "o", "--report", "r"};
  // Complete, so each case that extends it is refused for the appended option alone.
  const std::vector<std::string> rebind = {"rebind-device-evidence", "/dev/sdb", "--device-size", "1GiB",
                                           "--expected-device-identity", "abc", "--checkpoint", "c", "--catalog",
                                           "k", "--output-directory", "o"};
  // Every required option of the runs but the positionals and the group id (the extraction also
  // leaves out its size, given once below by each case that needs it).
  const std::vector<std::string> extraction = {"execute-extraction", "s", "d", "o", "--job-id", "j", "--operation-id",
                                               "o", "--output-role", "r", "--source-sha256", "aa",
                                               "--embedded-catalog-sha256", "bb"};
  // Leaves out the positionals. The case that uses it appends three of the four, so just the last,
  // the output root, is reported as missing.
  const std::vector<std::string> synthesis = {"execute-synthesis", "--expected-group-id", "1", "--job-id", "j",
                                              "--operation-id", "o", "--output-role", "r",
                                              "--extraction-manifest-sha256", "aa", "--healthy-profile-sha256", "bb"};
  // Works on a copy, so the base lines stay unchanged from case to case. The additions go at the
  // end, which also puts positionals after options.
  auto with = [](std::vector<std::string> line, std::vector<std::string> more) {
    line.insert(line.end(), more.begin(), more.end());
    return line;
  };
  // Each entry pairs a command line with the text expected after "error: ". A bad value or an
  // unknown option is reported ahead of missing options: the extraction line with group id 2.0
  // also lacks its source size, yet the message is about 2.0. Byte sizes take units such as GiB
  // but refuse 8M, while counts take digits only. A hyphen matters by option: -3 is not taken as a
  // group id, whereas --lead-pictures takes even --report as its value and then refuses it. The
  // process id 4294967296 is 2^32, one past the 32-bit range.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {scan, "the following required arguments were not provided:\n  --device-size <DEVICE_SIZE>"},
      {with(scan, {"--device-size", "1GiB", "--chunk-size", "8M"}),
       "invalid value '8M' for '--chunk-size <CHUNK_SIZE>': invalid size: 8M"},
      {with(scan, {"--device-size", "1GiB", "--max-candidates", "1_000"}),
       "invalid value '1_000' for '--max-candidates <MAX_CANDIDATES>': invalid digit found in string"},
      {with(scan, {"--device-size", "1GiB", "--expected-parent-pid=-1"}),
       "invalid value '-1' for '--expected-parent-pid <EXPECTED_PARENT_PID>': invalid digit found in string"},
      {{"catalog-files", "", "--report", "r"}, "a value is required for '<SOURCE>' but none was supplied"},
      {{"extract-file", "img", "--catalog", "c", "--output-root", "o", "--report", "r"},
       "the following required arguments were not provided:\n  --file-id <FILE_ID>..."},
      {{"extract-file", "--catalog", "c", "--output-root", "o", "--report", "r", "--file-id", "3", "7", "img"},
       "invalid value 'img' for '--file-id <FILE_ID>...': invalid digit found in string"},
      {{"extract-file", "img", "--catalog", "c", "--file-id", "--output-root", "o", "--report", "r"},
       "a value is required for '--file-id <FILE_ID>...' but none was supplied"},
      {{"extract-file", "img", "--catalog", "c", "--file-id", "1", "--output-root", "o", "--report", "r",
        "--read-check", "x"},
       "unexpected argument '--read-check' found"},
      {{"extract-carved", "img", "--carve-report", "c", "--output-root", "o", "--report", "r"},
       "the following required arguments were not provided:\n  --carve-id <CARVE_ID>..."},
      {{"probe-braw-profile"}, "the following required arguments were not provided:\n  <FILE>"},
      {{"physical-device-preflight", "\xff"}, "invalid UTF-8 was detected in one or more arguments"},
      {{"catalog-recovery-groups", "scan.json", "--output", "o", "--allow-partial=yes"},
       "unexpected value 'yes' for '--allow-partial' found; no more were expected"},
      {with(rebind, {"--format", "json"}), "unexpected argument '--format' found"},
      {with(rebind, {"--expected-parent-pid", "4294967296"}),
       "invalid value '4294967296' for '--expected-parent-pid <EXPECTED_PARENT_PID>': number too large to fit in "
       "target type"},
      {group, "the following required arguments were not provided:\n  --group-id <GROUP_ID>"},
      {with(group, {"--group-id", "1", "--verify-scan-blocks"}),
       "the following required arguments were not provided:\n  --expected-device-identity <EXPECTED_DEVICE_IDENTITY>"},
      {with(group, {"--group-id", "1", "--frame-range", "0..4000"}),
       "invalid value '0..4000' for '--frame-range <FRAME_RANGE>': expected START:END"},
      {with(group, {"--group-id", "1", "--frame-range", "4000:4000"}),
       "invalid value '4000:4000' for '--frame-range <FRAME_RANGE>': range end must be greater than its start"},
      {with(group, {"--group-id", "0x3"}), "invalid value '0x3' for '--group-id <GROUP_ID>': invalid digit found in string"},
      {{"index", "f.mov", "--max-depth", "12KiB"},
       "invalid value '12KiB' for '--max-depth <MAX_DEPTH>': invalid digit found in string"},
      {{"synthesize-video-only", "p", "--profile-template", "t", "--report", "r"},
       "the following required arguments were not provided:\n  --output <OUTPUT>"},
      {{"synthesize-with-sound", "p", "--profile-template", "t", "--sound-pack", "s", "--sound-manifest", "m",
        "--lead-pictures", "--report", "r"},
       "invalid value '--report' for '--lead-pictures <LEAD_PICTURES>': invalid digit found in string"},
      {{"synthesize-with-sound", "p", "--profile-template", "t", "--sound-pack", "s", "--sound-manifest", "m",
        "--report", "r", "--lead-pictures", "+-2"},
       "invalid value '+-2' for '--lead-pictures <LEAD_PICTURES>': invalid digit found in string"},
      {{"rebuild-prores", "src", "--output", "o", "--report", "r", "--frame-rate", "25/0"},
       "invalid value '25/0' for '--frame-rate <FRAME_RATE>': invalid frame rate: 25/0"},
      {{"rebuild-h26x", "src", "--output", "o", "--report", "r", "--max-pictures", "1e6"},
       "invalid value '1e6' for '--max-pictures <MAX_PICTURES>': invalid digit found in string"},
      {{"rebuild-r3d", "src", "--output", "o", "--report", "r", "--only-if-damaged=yes"},
       "unexpected value 'yes' for '--only-if-damaged' found; no more were expected"},
      {with(samples, {"--file-id", "3"}), "the following required arguments were not provided:\n  --catalog <CATALOG>"},
      {with(samples, {"--catalog", "c.json"}),
       "the following required arguments were not provided:\n  --file-id <FILE_ID>..."},
      {with(samples, {"--carve-report", "r.json", "--carve-id", "12", "--catalog", "c.json", "--file-id", "1"}),
       "the argument '--catalog <CATALOG>' cannot be used with '--carve-report <CARVE_REPORT>'"},
      {with(synthesis, {"p", "m", "h"}), "the following required arguments were not provided:\n  <OUTPUT_ROOT>"},
      {with(extraction, {"--expected-group-id", "-3"}),
       "a value is required for '--expected-group-id <EXPECTED_GROUP_ID>' but none was supplied"},
      {with(extraction, {"--expected-group-id", "2.0"}),
       "invalid value '2.0' for '--expected-group-id <EXPECTED_GROUP_ID>': invalid digit found in string"},
      {with(extraction, {"--expected-group-id", "1", "--max-output-bytes", "4GiB"}),
       "unexpected argument '--max-output-bytes' found"},
      {{"execute-extraction", "s", "d", "o", "--expected-group-id", "1", "--source-sha256", "aa",
        "--source-size-bytes", "1", "--embedded-catalog-sha256", "bb", "--job-id", "j", "--operation-id", "o"},
       "the following required arguments were not provided:\n  --output-role <OUTPUT_ROLE>"},
      {with(extraction, {"--expected-group-id", "1", "--source-size-bytes", "1x"}),
       "invalid value '1x' for '--source-size-bytes <SOURCE_SIZE_BYTES>': invalid size: 1x"},
      {{"execute-sdk-validation", "b", "s", "h", "o", "--acknowledge-sdk-representative-validation",
        "--acknowledge-sdk-representative-validation"},
       "the argument '--acknowledge-sdk-representative-validation' cannot be used multiple times"},
      {{"execute-sdk-validation", "b", "s", "h", "o", "--expected-group-id", "1"},
       "unexpected argument '--expected-group-id' found"},
      {{"render-watermarked-preview", "b", "s", "v", "h", "o", "--maximum-output-bytes", "64MiB"},
       "invalid value '64MiB' for '--maximum-output-bytes <MAXIMUM_OUTPUT_BYTES>': invalid digit found in string"},
      {{"render-watermarked-preview", "b", "s", "v", "h", "o", "extra"}, "unexpected argument 'extra' found"},
      {{"local-job-create", "root", "img", "--max-candidates", "8MiB"},
       "invalid value '8MiB' for '--max-candidates <MAX_CANDIDATES>': invalid digit found in string"},
      {{"local-job-create", "root", "img", "--source-kind", "Forensic-Image"},
       "invalid value 'Forensic-Image' for '--source-kind <SOURCE_KIND>'\n  [possible values: regular-file, "
       "forensic-image]"},
      {{"local-job-run", "jobs/j1", "--chunk-size", "8MiB"}, "unexpected argument '--chunk-size' found"},
      {{"local-job-cancel", "jobs/j1", "--source-kind", "forensic-image"}, "unexpected argument '--source-kind' found"},
      {{"local-job-status", "jobs/j1", "jobs/j2"}, "unexpected argument 'jobs/j2' found"},
      {{"local-job-pause", "jobs/j1", "--format", "Json"},
       "invalid value 'Json' for '--format <FORMAT>'\n  [possible values: text, json]"},
  };
  // The first word of each line must be the subcommand, because the expected usage text is built
  // from args[0].
  for (const auto& [args, message] : cases) {
    auto r = test_support::run_engine(args);
    EXPECT_EQ(r.status, 2) << args[0] << ": " << r.err;
    EXPECT_TRUE(r.out.empty());
    // rfind with position 0 can match only at the start, so this is a prefix check that gives 0 or
    // npos. For two paths to local-job-status the output must begin with the error about
    // 'jobs/j2', an empty line and "Usage: dovrin local-job-status"; what follows is left open.
    EXPECT_EQ(r.err.rfind("error: " + message + "\n\nUsage: dovrin " + args[0], 0), 0u) << r.err;
  }
}

// Conversion guards a definition that disagrees with its record: a missing value the
// definition should have required is the user's error; a value of another type, or an
// option the record does not read, is the engine's own.
TEST(CliConvert, DefinitionsThatDisagreeWithTheirRecords) {
  // Calls the conversion directly, with no subcommand set, to reach its own answer to that state
  // without going through the parser.
  auto no_sub = convert_command(ParsedArgs{});
  ASSERT_FALSE(no_sub);
  EXPECT_EQ(no_sub.error().text(), "a subcommand is required but one was not provided");
  EXPECT_EQ(no_sub.error().kind, common::ErrorKind::invalid_input);

  // Built by hand so that conversion meets a name it has no record for. ParsedArgs stores only the
  // address, so unknown must outlive unknown_args.
  SubcommandDef unknown{"no-such-command", "", "NoArgs", {}};
  ParsedArgs unknown_args;
  unknown_args.subcommand = &unknown;
  auto not_found = convert_command(unknown_args);
  ASSERT_FALSE(not_found);
  EXPECT_EQ(not_found.error().text(), "the subcommand 'no-such-command' wasn't recognized");
  EXPECT_EQ(not_found.error().kind, common::ErrorKind::invalid_input);

  // Builds new definitions for each call and lets change edit the options of catalog-files alone,
  // so no alteration carries over into the next case.
  auto doctored = [](auto change) {
    ProgramDef def = build_definitions();
    for (auto& sub : def.subcommands)
      if (sub.name == "catalog-files") change(sub.options);
    return def;
  };
  // The return type must be written out: a deduced one would be a copy, and the edits below would
  // not reach the definition. An unknown id throws, so a renamed option stops the test instead of
  // leaving the definition unaltered.
  auto find = [](std::vector<OptionDef>& options, const std::string& id) -> OptionDef& {
    for (auto& o : options)
      if (o.id == id) return o;
    throw std::runtime_error("no option " + id);
  };
  // Valid for the unaltered definition, so a refusal below comes from the alteration.
  const std::vector<std::string> line = {"catalog-files", "img", "--report", "r"};

  // With report no longer required, the parser lets a line without it through, and the conversion
  // is left to notice that the record has no value for it.
  auto optional_report = doctored([&](auto& options) { find(options, "report").required = false; });
  Converted missing = convert_line(optional_report, {"catalog-files", "img"});
  // The wording shows which stage refused: the parser says "arguments were" and shows the option
  // as typed, while the conversion says "argument was" and gives the identifier.
  EXPECT_EQ(missing.error, "the following required argument was not provided: report");
  EXPECT_EQ(missing.kind, common::ErrorKind::invalid_input);

  // The line does not give --sector-size, so the value of the wrong type is the one the
  // definition's default supplies.
  auto text_sector = doctored([&](auto& options) { find(options, "sector_size").kind = ValueKind::text; });
  Converted mistyped = convert_line(text_sector, line);
  EXPECT_NE(mistyped.kind, common::ErrorKind::invalid_input);
  // The message has to name the identifier, which is what leads a maintainer to the option that
  // disagrees with its record.
  EXPECT_NE(mistyped.error.find("'sector_size'"), std::string::npos) << mistyped.error;

  // Adds an option that the record does not know, ahead of the last one. The line never gives
  // --surplus, so the refusal must come from the definition itself and not from a value the user
  // typed.
  auto extra = doctored([&](auto& options) {
    options.insert(options.end() - 1, option("surplus", ValueKind::path));
  });
  Converted unread = convert_line(extra, line);
  EXPECT_NE(unread.kind, common::ErrorKind::invalid_input);
  EXPECT_NE(unread.error.find("'surplus'"), std::string::npos) << unread.error;

  // The reverse case: the record reads an identifier that the definition no longer has. Unlike
  // report above, which was still defined and merely had no value, this is not the user's error,
  // so the kind must differ.
  auto no_read_check = doctored([&](auto& options) {
    std::erase_if(options, [](const OptionDef& o) { return o.id == "read_check"; });
  });
  Converted dropped = convert_line(no_read_check, line);
  EXPECT_NE(dropped.kind, common::ErrorKind::invalid_input);
  EXPECT_NE(dropped.error.find("'read_check'"), std::string::npos) << dropped.error;
}

}  // namespace cli_convert_cases
}  // namespace
