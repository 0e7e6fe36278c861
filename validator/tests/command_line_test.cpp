// The validator's command line in process: the number conversion, the options of one frame
// run, the entry's walk and refusals, and whole batches (folder and stream mode, refusal
// reports, failing and oversized runs) through a scratch installation of the stand-in.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/json.h"
#include "support/scratch_dir.h"
#include "validator/command/command_line.h"
#include "validator/frame/ppm.h"
#include "validator/tests/coded_clip.h"
#include "validator/tests/scratch_installation.h"

namespace {
namespace command_line_cases {

using namespace frameverify;
using test_support::ScratchDir;
using Args = std::vector<std::string>;

// Tests the command line from its smallest piece outward: one number, the options of one frame,
// the entry's plan, then runs of run_entry on a clip written to disk. plan_entry either forwards a
// command line whole for a single frame, or takes the batch options out and leaves the rest for
// each frame, where parse_options judges it; an unknown option therefore passes the plan and fails
// in the frame. The parsers expect the program name first, which this helper adds. The batch tests
// parse the printed array back as JSON, and the runs of one test share one loaded framework.
Args with_program(Args args) {
  args.insert(args.begin(), "dovrin-frameverify");
  return args;
}

std::string shown(const Args& args) {
  std::string text;
  for (const std::string& a : args) text += a + " ";
  return text;
}

// Decimal digits only: a number is read as the user wrote it. (These cases once expected the
// C library's base detection, "010" as 8 and "-1" as the largest number; a frame number typed
// with a leading zero named another frame.)
TEST(ParseU64, DecimalDigitsOfTheWholeText) {
  struct Case {
    std::string text;
    std::optional<uint64_t> value;
  };
  // The largest value that fits is 2^64 - 1, and the row one above it must be refused rather than
  // wrap to 0. In the last row the literal is split because "\01" would be read as a single octal
  // escape, and the length 3 keeps the null and the digit after it in the string.
  const std::vector<Case> cases = {
      {"0", 0},
      {"42", 42},
      {"010", 10},                                   // a leading 0 is not octal
      {"08", 8},
      {"0009", 9},
      {"18446744073709551615", UINT64_MAX},
      {"00018446744073709551615", UINT64_MAX},       // leading zeros do not count towards the fit
      {"18446744073709551616", std::nullopt},        // does not fit
      {"99999999999999999999", std::nullopt},
      {"0x10", std::nullopt},                        // no base prefix
      {"0XfF", std::nullopt},
      {" \t\n7", std::nullopt},                      // no leading white space
      {" 7", std::nullopt},
      {"+7", std::nullopt},                          // no sign
      {"+9", std::nullopt},
      {"-1", std::nullopt},
      {"-18446744073709551615", std::nullopt},
      {"", std::nullopt},                            // no digits
      {" ", std::nullopt},
      {"-", std::nullopt},
      {"x1", std::nullopt},
      {"0x", std::nullopt},
      {"7 ", std::nullopt},                          // trailing characters
      {"7a", std::nullopt},
      {"1,2", std::nullopt},
      {"\xd9\xa3", std::nullopt},                     // a non-ASCII digit
      {std::string("5\0" "1", 3), std::nullopt},     // an embedded null is not the end
  };
  for (const Case& c : cases) {
    // No row expects 12345, so a number written on refusal, or left unwritten on success, shows
    // up.
    uint64_t value = 12345;
    const bool parsed = parseU64(c.text, value);
    EXPECT_EQ(parsed, c.value.has_value()) << '"' << c.text << '"';
    if (c.value && parsed) {
      EXPECT_EQ(value, *c.value) << '"' << c.text << '"';
    }
    if (!parsed) {
      EXPECT_EQ(value, 12345u) << "a refused text leaves the number alone: " << c.text;
    }
  }
}

// Covers parse_options alone, which sees one frame's options. The preview limit runs from 64 to
// 1920, so 63 and 1921 are the nearest refusals, and 4294967360 is 2^32 + 64: cut to 32 bits
// before the range check it would pass as 64. An offset needs a candidate source, and an empty
// source does not count as one.
TEST(FrameOptions, UsageErrorsAndValues) {
  // Refused: each of these is a usage error.
  const std::vector<Args> refused = {
      {},
      {"--clip"},                                              // no value
      {"--clip", "a.braw", "--reference-frame"},
      {"--reference-frame", "3"},                              // no clip
      {"--clip", ""},
      {"--clip", "a.braw", "--bogus", "x"},
      {"--clip", "a.braw", "--output-directory", "/tmp/out"},  // an entry option, not a frame one
      {"--clip", "a.braw", "--output-stream", "x"},
      {"--clip", "a.braw", "--reference-frame", "3x"},
      {"--clip", "a.braw", "--reference-frame", ""},
      {"--clip", "a.braw", "--sample-offset", "-"},
      {"--clip", "a.braw", "--preview-max-dimension", "63"},
      {"--clip", "a.braw", "--preview-max-dimension", "1921"},
      {"--clip", "a.braw", "--preview-max-dimension", "-64"},  // no sign
      {"--clip", "a.braw", "--reference-frame", "+9"},
      {"--clip", "a.braw", "--reference-frame", "-1"},
      {"--clip", "a.braw", "--reference-frame", " 3"},
      {"--clip", "a.braw", "--reference-frame", "0x10"},       // no base prefix
      {"--clip", "a.braw", "--candidate-source", "d.mov", "--sample-offset", "0x10"},
      {"--clip", "a.braw", "--preview-max-dimension", "4294967360"},
      {"--clip", "a.braw", "--sample-offset", "5"},            // an offset names no candidate
      {"--clip", "a.braw", "--candidate-source", "", "--sample-offset", "5"},
  };
  for (const Args& args : refused) {
    EXPECT_FALSE(parse_options(with_program(args)).has_value()) << shown(args);
  }
  // A list without even a program name is refused too, so the parser may not count on a first
  // element.
  EXPECT_FALSE(parse_options({}).has_value());

  // The defaults: frame 0, no candidate, no picture, no scaling, the Linux library folder.
  const auto plain = parse_options(with_program({"--clip", "a.braw"}));
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(plain->clip, "a.braw");
  EXPECT_EQ(plain->sdk_libraries, "/opt/Blackmagic RAW/Blackmagic RAW SDK/Linux/Libraries");
  EXPECT_EQ(plain->reference_frame, 0u);
  EXPECT_FALSE(plain->custom_candidate);
  EXPECT_EQ(plain->output_ppm, "");
  EXPECT_EQ(plain->preview_max_dimension, 0u);

  // Every option, a later one replacing an earlier.
  const auto full = parse_options(with_program(
      {"--clip", "a.braw", "--reference-frame", "3", "--reference-frame", "016", "--sdk-libraries", "/x",
       "--candidate-source", "d.mov", "--sample-offset", "010", "--output-ppm", "p.ppm", "--preview-max-dimension",
       "1920", "--preview-max-dimension", "64", "--clip", "b.braw"}));
  // The values tell decimal from octal and last from first: "016" must give 16, not 14, and
  // replace the earlier 3, and "010" must give 10, not 8. The 64 that replaces 1920 is the lower
  // end of the range, so both ends are accepted.
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ(full->clip, "b.braw");
  EXPECT_EQ(full->reference_frame, 16u);
  EXPECT_EQ(full->sdk_libraries, "/x");
  EXPECT_TRUE(full->custom_candidate);
  EXPECT_EQ(full->candidate_source, "d.mov");
  EXPECT_EQ(full->sample_offset, 10u);
  EXPECT_EQ(full->output_ppm, "p.ppm");
  EXPECT_EQ(full->preview_max_dimension, 64u);

  // A candidate source alone takes offset 0; 1920 is within the range.
  const auto source_only =
      parse_options(with_program({"--clip", "a.braw", "--candidate-source", "d.mov", "--preview-max-dimension", "1920"}));
  ASSERT_TRUE(source_only.has_value());
  EXPECT_TRUE(source_only->custom_candidate);
  EXPECT_EQ(source_only->sample_offset, 0u);
  EXPECT_EQ(source_only->preview_max_dimension, 1920u);
}

// The offset comes without a clip or a candidate, so the options fail to parse and the run ends
// with status 2. Nothing may reach the report stream, because a batch collects its reports from
// there. The usage text repeats the program path exactly as given, folder and version included.
TEST(FrameOptions, AUsageErrorPrintsTheUsageTextAndNothingElse) {
  sdk_preflight::Policy policy;
  sdk_preflight::LoadedFramework loaded;
  std::ostringstream out, err;
  EXPECT_EQ(runSingleFrame({"/usr/bin/dovrin-frameverify-5.1", "--sample-offset", "5"}, policy, loaded, {out, err}), 2);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(),
            "Usage: /usr/bin/dovrin-frameverify-5.1 --clip reference.braw [--reference-frame N] [--candidate-source "
            "damaged.braw --sample-offset N] [--output-ppm preview.ppm] [--sdk-libraries PATH]\n");
  // Still unloaded: the options are judged before the framework is touched.
  EXPECT_FALSE(loaded.loaded);
}

// The plan wants a list of one to nine different frames and exactly one output mode, either an
// absolute folder or the stream. Frames are compared as numbers, so "8,08" is a repeat. Options
// that name a frame, a candidate or a picture file are refused beside a batch, since the batch
// adds the frame and the picture name itself. Of the stray commas, a leading, a doubled and a lone
// one are refused; one at the end is accepted further down.
TEST(Entry, RefusalsOfTheWalkAndOfBatchMode) {
  const std::vector<Args> refused = {
      {"--batch-frames", "3,3", "--output-directory", "/tmp/out"},
      {"--batch-frames", "0,1,2,3,4,5,6,7,8,9", "--output-directory", "/tmp/out"},
      {"--batch-frames", ",1", "--output-directory", "/tmp/out"},
      {"--batch-frames", "1,-2", "--output-directory", "/tmp/out"},
      {"--batch-frames", "1,,2", "--output-directory", "/tmp/out"},
      {"--batch-frames", ",", "--output-directory", "/tmp/out"},
      {"--batch-frames", "1,x", "--output-directory", "/tmp/out"},
      {"--batch-frames", "8,08", "--output-directory", "/tmp/out"},   // the same frame twice
      {"--batch-frames", "0x10", "--output-directory", "/tmp/out"},   // no base prefix
      {"--batch-frames", "1,+2", "--output-directory", "/tmp/out"},
      {"--batch-frames", "1, 2", "--output-directory", "/tmp/out"},
      {"--batch-frames", "", "--output-directory", "/tmp/out"},       // an empty list
      {"--batch-frames", "1", "--batch-frames", "2", "--output-directory", "/tmp/out"},
      {"--batch-frames", "1", "--output-directory", "/a", "--output-directory", "/b"},
      {"--batch-frames", "1", "--output-stream", "--output-stream"},
      {"--output-stream"},                                            // stream without a batch
      {"--clip", "a.braw", "--output-stream"},
      {"--batch-frames", "1", "--output-directory", "/tmp/out", "--output-stream"},
      {"--batch-frames", "1", "--clip", "a.braw"},                    // neither output mode
      {"--batch-frames", "1", "--output-directory", "tmp/out"},       // relative
      {"--batch-frames", "1", "--output-directory", ""},
      {"--batch-frames", "1", "--output-directory", "/tmp/out", "--output-ppm", "p.ppm"},
      {"--batch-frames", "1", "--output-stream", "--reference-frame", "2"},
      {"--batch-frames", "1", "--output-stream", "--candidate-source", "d.mov"},
      {"--batch-frames", "1", "--output-stream", "--sample-offset", "0"},
  };
  for (const Args& args : refused) {
    EXPECT_FALSE(plan_entry(with_program(args)).has_value()) << shown(args);
  }

  struct Accepted {
    Args args;
    std::vector<uint64_t> frames;
  };
  // Ten frames were refused above and nine pass here, which fixes the limit. "8,010" is accepted
  // because 010 is ten; read as octal it would be a second 8. "016,7,5" must come out as 16, 7, 5:
  // the order given is the order of the reports, so the list may not be sorted.
  const std::vector<Accepted> accepted = {
      {{"--batch-frames", "1,2,", "--output-directory", "/tmp/out"}, {1, 2}},
      {{"--batch-frames", "010", "--output-directory", "/tmp/out"}, {10}},
      {{"--batch-frames", "8,010", "--output-directory", "/tmp/out"}, {8, 10}},
      {{"--batch-frames", "016,7,5", "--output-stream"}, {16, 7, 5}},
      {{"--batch-frames", "1,2,3,4,5,6,7,8,9", "--output-stream"}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      // An empty first folder may be named again.
      {{"--batch-frames", "4", "--output-directory", "", "--output-directory", "/o"}, {4}},
  };
  for (const Accepted& a : accepted) {
    const auto plan = plan_entry(with_program(a.args));
    // Each row starts with --batch-frames, so args[1] is the frame list and names the case.
    ASSERT_TRUE(plan.has_value()) << a.args[1];
    EXPECT_TRUE(plan->batch);
    EXPECT_EQ(plan->frames, a.frames) << a.args[1];
  }

  // The forwarded arguments keep their order, the program path first; a frame's own options
  // follow them.
  const auto plan = plan_entry(
      with_program({"--clip", "a.braw", "--batch-frames", "5,7", "--sdk-libraries", "/l", "--output-directory",
                    "/tmp/out", "--preview-max-dimension", "64"}));
  ASSERT_TRUE(plan.has_value());
  EXPECT_EQ(plan->forwarded,
            with_program({"--clip", "a.braw", "--sdk-libraries", "/l", "--preview-max-dimension", "64"}));
  // The picture's name is built from the folder and the frame number, without padding: frame 5
  // goes to /tmp/out/frame-5.ppm. Both options go after the forwarded ones because a later option
  // replaces an earlier one.
  EXPECT_EQ(batch_frame_arguments(*plan, 5),
            with_program({"--clip", "a.braw", "--sdk-libraries", "/l", "--preview-max-dimension", "64",
                          "--reference-frame", "5", "--output-ppm", "/tmp/out/frame-5.ppm"}));
  // The copy keeps its output folder, so this also checks that the stream flag outweighs the
  // folder when the picture is named.
  EntryPlan streamed = *plan;
  streamed.stream = true;
  EXPECT_EQ(batch_frame_arguments(streamed, 16).back(), "standard output");
  // The added tail is four arguments long: --reference-frame, 16, --output-ppm, standard output.
  // The frame number is therefore third from the end.
  EXPECT_EQ(batch_frame_arguments(streamed, 16)[batch_frame_arguments(streamed, 16).size() - 3], "16");

  // Single mode hands over the command line unchanged, entry options at the end included.
  for (const Args& args : std::vector<Args>{{"--clip", "a.braw", "--output-directory", "/tmp/out"},
                                            {"--clip", "a.braw", "--batch-frames"},
                                            {}}) {
    const auto single = plan_entry(with_program(args));
    ASSERT_TRUE(single.has_value());
    EXPECT_FALSE(single->batch);
    EXPECT_EQ(single->forwarded, with_program(args));
  }
}

// --- Whole batches through a scratch installation of the stand-in.

class Batch : public ::testing::Test {
 protected:
  // Both are globals of the process, and a stream batch leaves the first one set when it returns.
  // Without the reset, a later test would start out in stream mode.
  void TearDown() override {
    gPicturesToStandardOutput = false;
    gPictureFrame = 0;
  }
  // The same loaded framework goes into each call, so a second run in a test meets what the first
  // one left. Descriptor 1 is standard output; a test that streams passes a descriptor of its own,
  // or -1 where no picture has to arrive.
  int run(const Args& args, std::ostream& out, std::ostream& err, int picture_fd = 1) {
    return run_entry(with_program(args), installation.policy, installation.loaded, {out, err, picture_fd});
  }

  // The order of these members matters: they are initialized from top to bottom, and the two
  // strings below are made from the installation and the folder. Each test gets a new fixture, and
  // so a framework not yet loaded.
  validator_test::Installation installation;
  ScratchDir dir;
  std::string clip_path = dir.write("A001.braw", validator_test::clip().bytes);
  std::string libraries = installation.libraries.string();
};

// The reports of a batch's array, each checked to be an object.
std::vector<json::Value> array_of(const std::string& text) {
  // Text that does not parse, or is not an array, records a failure and gives an empty list.
  // Callers must therefore assert the size before they index a report.
  auto parsed = json::parse(text);
  EXPECT_TRUE(parsed.ok()) << text;
  if (!parsed.ok() || !parsed.value().is_array()) return {};
  return *parsed.value().as_array();
}

// A missing key gives no value, which differs from every expected number; the comparison then
// fails instead of following a null pointer. flag does the same for booleans.
std::optional<uint64_t> number(const json::Value& report, std::string_view key) {
  const json::Value* member = report.find(key);
  return member != nullptr ? member->as_u64() : std::nullopt;
}
std::optional<bool> flag(const json::Value& report, std::string_view key) {
  const json::Value* member = report.find(key);
  return member != nullptr ? member->as_bool() : std::nullopt;
}
// The placeholder equals no text that a test expects. Where two texts must differ, two missing
// ones both give the placeholder, compare equal and fail that check too.
std::string text_of(const json::Value& report, std::string_view key) {
  const json::Value* member = report.find(key);
  return member != nullptr && member->is_string() ? *member->as_string() : "<not a string>";
}

// Runs two frames into one folder, then one of them again. It holds the shape of the printed
// array, the picture files and the reports against each other, and checks that a file already
// there is never replaced.
TEST_F(Batch, FolderModeJoinsTheReportsAndWritesEachPicture) {
  std::ostringstream out, err;
  EXPECT_EQ(run({"--clip", clip_path, "--sdk-libraries", libraries, "--batch-frames", "5,7", "--output-directory",
                 dir.path().string(), "--preview-max-dimension", "64"},
                out, err),
            0)
      << err.str();
  EXPECT_EQ(err.str(), "");
  const std::string text = out.str();
  // "[", the reports as printed (each ending in a line feed) joined by ",", "]\n".
  EXPECT_EQ(text.substr(0, 3), "[{\n");
  EXPECT_NE(text.find("}\n,{\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 4), "}\n]\n");
  const auto reports = array_of(text);
  ASSERT_EQ(reports.size(), 2u);
  const uint64_t frames[] = {5, 7};
  for (size_t i = 0; i < 2; ++i) {
    const std::string picture = dir.file("frame-" + std::to_string(frames[i]) + ".ppm");
    EXPECT_EQ(number(reports[i], "reference_frame"), frames[i]);
    EXPECT_EQ(true, flag(reports[i], "processed"));
    EXPECT_EQ(text_of(reports[i], "output_ppm"), picture);
    EXPECT_EQ(true, flag(reports[i], "output_written"));
    // The 256 x 144 frame is scaled until its longer side is 64: 256 / 64 = 4, and 144 / 4 = 36.
    // The header takes 13 characters, 3 + 6 + 4.
    EXPECT_EQ(test_support::read_file(picture).substr(0, 13), "P6\n64 36\n255\n");
  }
  // The clip's picture changes with the frame number, so equal sums would mean that one frame was
  // decoded twice.
  EXPECT_NE(text_of(reports[0], "processed_fnv1a64"), text_of(reports[1], "processed_fnv1a64"));
  // The framework was checked and loaded by the first frame and kept.
  EXPECT_TRUE(installation.loaded.loaded);

  // Again into the same folder: the pictures are taken, left alone and reported unwritten.
  const std::string before = test_support::read_file(dir.file("frame-5.ppm"));
  std::ostringstream again;
  // This run leaves out the preview limit, so a picture written over the old one would have
  // another size and could not match the bytes kept above. A picture that was not written does not
  // change the status: the frame was still processed.
  EXPECT_EQ(run({"--clip", clip_path, "--sdk-libraries", libraries, "--batch-frames", "5", "--output-directory",
                 dir.path().string()},
                again, err),
            0);
  const auto second = array_of(again.str());
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(true, flag(second[0], "processed"));
  EXPECT_EQ(false, flag(second[0], "output_written"));
  EXPECT_EQ(test_support::read_file(dir.file("frame-5.ppm")), before);
}

// The frames are asked for in falling order, so reports and pictures can only match if both keep
// the order of the list. The pictures go to a file of their own, which lets the test look for
// stray picture bytes among the reports.
TEST_F(Batch, StreamModeSendsPicturesToTheirDescriptorAndOnlyReportsToTheArray) {
  const std::string pictures_path = dir.file("pictures");
  const int fd = ::open(pictures_path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  std::ostringstream out, err;
  const int status = run({"--clip", clip_path, "--sdk-libraries", libraries, "--batch-frames", "7,5",
                          "--output-stream", "--preview-max-dimension", "64"},
                         out, err, fd);
  ::close(fd);
  EXPECT_EQ(status, 0) << err.str();
  // The flag outlives the run, which is why TearDown clears it.
  EXPECT_TRUE(gPicturesToStandardOutput);
  const auto reports = array_of(out.str());
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(number(reports[0], "reference_frame"), 7u);
  EXPECT_EQ(text_of(reports[0], "output_ppm"), "standard output");
  EXPECT_EQ(true, flag(reports[1], "output_written"));
  EXPECT_EQ(out.str().find("PICTURE"), std::string::npos);
  // In stream mode "standard output" is only a label in the report. Taken as a path, it would
  // leave a file of that name in the working folder.
  EXPECT_FALSE(std::filesystem::exists("standard output"));

  const std::string ppm_header = "P6\n64 36\n255\n";
  // The size counts the PPM header and the pixels but not the record line: 13 + 3 * 64 * 36 =
  // 6925.
  const std::string ppm_size = std::to_string(ppm_header.size() + 3 * 64 * 36);
  const std::string stream = test_support::read_file(pictures_path);
  const std::string first = "PICTURE 7 " + ppm_size + "\n" + ppm_header;
  const std::string record_bytes = "PICTURE 7 " + ppm_size + "\n";
  // Both frame numbers have one digit, so the two records are equally long: 15 bytes of record
  // line and 6925 of picture, 6940 each and 13880 in all. The second record therefore starts at
  // 6940, with nothing between the two.
  ASSERT_EQ(stream.size(), 2 * (record_bytes.size() + ppm_header.size() + 3 * 64 * 36));
  EXPECT_EQ(stream.substr(0, first.size()), first);
  const size_t second = record_bytes.size() + ppm_header.size() + 3 * 64 * 36;
  EXPECT_EQ(stream.substr(second, first.size()), "PICTURE 5 " + ppm_size + "\n" + ppm_header);
}

// A frame that fails but still prints a report counts as done, so each of these batches ends with
// status 0, and the failure is told only by the report. A caller has to read "processed" and
// "failure_stage" rather than the status.
TEST_F(Batch, ReportsOfFailedFramesAndRefusalsAreKept) {
  // Frame 99 is past the clip's end: its report says so and the batch goes on.
  std::ostringstream out, err;
  // The clip holds frames 0 to 23. The bad frame comes first, so the second report proves that the
  // batch went on after it. Descriptor -1 takes no pictures; only the reports are looked at.
  EXPECT_EQ(run({"--clip", clip_path, "--sdk-libraries", libraries, "--batch-frames", "99,2", "--output-stream"},
                out, err, -1),
            0);
  auto reports = array_of(out.str());
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(false, flag(reports[0], "processed"));
  EXPECT_EQ(false, flag(reports[0], "output_written"));
  EXPECT_EQ(number(reports[1], "reference_frame"), 2u);

  // A build of other headers: every frame yields the ABI refusal report, and the batch still
  // ends with status 0.
  sdk_preflight::Policy other = installation.policy;
  // Only the copy of the policy changes: the installation keeps its 5.1 runtime, and the
  // difference alone must cause the refusal.
  other.compiled_header_version = "6.0";
  std::ostringstream abi, abi_err;
  EXPECT_EQ(run_entry(with_program({"--clip", clip_path, "--sdk-libraries", libraries, "--batch-frames", "5,7",
                                    "--output-directory", dir.path().string()}),
                      other, installation.loaded, {abi, abi_err, 1}),
            0);
  reports = array_of(abi.str());
  ASSERT_EQ(reports.size(), 2u);
  for (const json::Value& report : reports) {
    EXPECT_EQ(text_of(report, "failure_stage"), "sdk_abi_preflight");
  }
  const std::string line = "refusing ABI-unsafe SDK mix: helper headers are 6.0, runtime is 5.1\n";
  // The line appears once for each frame, so the check runs again for the second frame although
  // the first was already refused.
  EXPECT_EQ(abi_err.str(), line + line);
  // The refusal comes before any picture is made. Folder mode is used here so that there would be
  // a file to find.
  EXPECT_FALSE(std::filesystem::exists(dir.file("frame-5.ppm")));

  // A framework that cannot be found: signature refusal reports.
  std::ostringstream missing, missing_err;
  // The loaded framework passed in is the one from the runs above, yet the folder named on this
  // command line is still the one that must pass the check.
  EXPECT_EQ(run({"--clip", clip_path, "--sdk-libraries", "/nonexistent", "--batch-frames", "1", "--output-stream"},
                missing, missing_err, -1),
            0);
  reports = array_of(missing.str());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(text_of(reports[0], "failure_stage"), "sdk_signature_preflight");
}

// Unlike the failures above, these leave the batch without a report it can use. It stops at once,
// takes over the status of that run and prints no array.
TEST_F(Batch, ARunWithoutAReportOrWithAnOversizedOneStopsTheBatch) {
  struct Case {
    const char* why;
    Args args;
    int status;
    bool usage;
  };
  // The path alone is longer than 64 KiB, 70000 characters against 65536, so a report that quotes
  // it cannot fit.
  const std::string long_clip = "/nonexistent/" + std::string(70000, 'a') + ".braw";
  const std::vector<Case> cases = {
      {"an unknown forwarded option is a usage error of the first frame",
       {"--clip", clip_path, "--bogus", "x", "--batch-frames", "1,2", "--output-stream"}, 2, true},
      {"an output folder left last is forwarded and breaks the frame's option walk",
       {"--clip", clip_path, "--batch-frames", "1", "--output-stream", "--output-directory"}, 2, true},
      {"a report over 64 KiB stops with the run's status (1: the clip did not open)",
       {"--clip", long_clip, "--sdk-libraries", libraries, "--batch-frames", "1,2", "--output-stream"}, 1, false},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(run(c.args, out, err, -1), c.status) << c.why;
    // Not even the opening bracket may appear, or a reader would be left with half an array.
    EXPECT_EQ(out.str(), "") << c.why;
    // Tests only whether the text starts with the usage line, so the result is 0 or 1 and not a
    // count of usages.
    const size_t usages = err.str().find("Usage: dovrin-frameverify --clip") == 0 ? 1 : 0;
    EXPECT_EQ(usages, c.usage ? 1u : 0u) << c.why << ": " << err.str();
    if (c.usage) {
      // Equality with a single usage text also shows that the batch stopped: in the case with
      // frames 1 and 2, a second run would print it twice.
      EXPECT_EQ(err.str(), usage_text("dovrin-frameverify")) << c.why;
    }
  }
}

}  // namespace command_line_cases
}  // namespace
