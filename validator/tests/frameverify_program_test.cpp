// The built programs run as the engine and the application run them, against the stand-in
// installed with the real policy (root-owned, under a fresh root-owned folder): single frames,
// folder and stream batches, the other version's refusal, and what reaches standard output.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/json.h"
#include "support/external_tool.h"
#include "support/program_process.h"
#include "support/scratch_dir.h"
#include "validator/command/command_line.h"
#include "validator/sdk/raw_sdk.h"
#include "validator/tests/coded_clip.h"
#include "validator/tests/scratch_installation.h"
#include "build_paths.h"

namespace {
namespace frameverify_program_cases {

namespace fs = std::filesystem;
using test_support::ProgramRun;
using test_support::ScratchDir;

// Starts the two built programs, looks at exit status, standard output and standard error, and
// compares them with literal text, so the layout of a report counts as well as its content. The
// Program tests share one installed framework and need root and cmake; each gets its own scratch
// folder with a clip in it. The ProgramCommandLine tests use no installation and run without
// either. Across both, status 0 stands for a finished run, 1 for a report on a clip that could not
// be processed, and 2 for a refusal or a bad command line.
const std::string kProgram51 = DOVRIN_FRAMEVERIFY_5_1;
const std::string kProgram60 = DOVRIN_FRAMEVERIFY_6_0;

// gtest builds a new Program for each test, so dir and the clip in it are private to the test,
// while the installation is shared. A test must not change the shared framework and has to build
// its own when it needs a different one.
class Program : public ::testing::Test {
 protected:
  // One installation for the whole suite.
  static void SetUpTestSuite() {
    // The pointer stays null when root or cmake is lacking. SetUp tests the same two conditions
    // and skips before it is dereferenced, so the two places must stay alike.
    if (::geteuid() == 0 && tool_available("cmake")) installation_ = new validator_test::RootInstallation();
  }
  static void TearDownTestSuite() {
    delete installation_;
    // Back to null, so a repeated run of the suite in one process, as with --gtest_repeat, does
    // not start from a dangling pointer.
    installation_ = nullptr;
  }
  void SetUp() override {
    // A skip returns from SetUp at once and gtest then leaves out the test body, so both skips
    // have to stand before the first use of installation_.
    if (::geteuid() != 0) GTEST_SKIP() << "installing the stand-in root-owned, as the programs demand, needs root";
    if (!tool_available("cmake")) GTEST_SKIP() << "cmake is not on PATH";
    ASSERT_TRUE(installation_->installed) << "cmake --install of the sdk-standin component failed";
  }
  // Valid only once SetUp has passed; before that installation_ may be null.
  static std::string libraries() { return installation_->libraries; }

  ProgramRun run(const std::string& program, std::vector<std::string> args) {
    return test_support::run_program(program, std::move(args));
  }

  static validator_test::RootInstallation* installation_;
  ScratchDir dir;
  // Members are built in the order they are declared, and this one writes into dir. Moved above
  // it, the initialiser would use a folder object that does not exist yet.
  std::string clip_path = dir.write("clip.braw", validator_test::clip().bytes);
};

validator_test::RootInstallation* Program::installation_ = nullptr;

// Callers pass indentation, commas and line ends along, so a report with the right values in
// another layout does not match.
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// What `identify` says of a picture: "PPM 256x144" and the like; empty when it failed.
std::string identified(const std::string& path) {
  const auto out = run_tool({"identify", "-format", "%m %wx%h", path});
  // An empty optional becomes an empty string, so a failed tool shows as a mismatch in the
  // caller's EXPECT_EQ.
  return out ? *out : std::string();
}

TEST_F(Program, OneFrameWithItsReportAndPicture) {
  const std::string picture = dir.file("f3.ppm");
  const ProgramRun r = run(kProgram51, {"--clip", clip_path, "--reference-frame", "3", "--output-ppm", picture,
                                        "--sdk-libraries", libraries()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  ASSERT_TRUE(json::parse(r.out).ok()) << r.out;
  // A single report opens with the brace itself; a batch puts a bracket before it.
  EXPECT_EQ(r.out.substr(0, 2), "{\n");
  for (const char* line : {"  \"processed\": true,\n", "  \"reference_frame\": 3,\n", "  \"output_written\": true\n",
                           "  \"compiled_header_sdk_version\": \"5.1\",\n", "  \"clip_width\": 256,\n"}) {
    EXPECT_TRUE(has(r.out, line)) << line;
  }
  // The path goes through json::quote because the report holds it as an escaped JSON string.
  EXPECT_TRUE(has(r.out, "  \"output_ppm\": " + json::quote(picture) + ",\n"));

  // The picture's place is now taken: left untouched, reported unwritten.
  const std::string before = test_support::read_file(picture);
  // The leading zero in 03 is accepted. A taken path does not fail the run: the status stays 0 and
  // only output_written and output_error tell of it, so a caller has to read the report.
  const ProgramRun again = run(kProgram51, {"--clip", clip_path, "--reference-frame", "03", "--output-ppm", picture,
                                            "--sdk-libraries", libraries()});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_TRUE(has(again.out, "  \"output_written\": false,\n  \"output_error\": \"the picture's path already exists\"\n"))
      << again.out;
  EXPECT_EQ(test_support::read_file(picture), before);

  // Stands last, so the checks above have already run where the tool is missing.
  if (!tool_available("identify")) GTEST_SKIP() << "identify (imagemagick, scripts/setup) judges the picture";
  EXPECT_EQ(identified(picture), "PPM 256x144");
}

TEST_F(Program, RefusalsOfTheOtherVersionAndOfAMissingFramework) {
  // The installed framework is 5.1, so the 6.0 build has to stop at the version comparison, with a
  // JSON report and one line on standard error.
  const ProgramRun abi = run(kProgram60, {"--clip", clip_path, "--sdk-libraries", libraries()});
  EXPECT_EQ(abi.status, 2);
  ASSERT_TRUE(json::parse(abi.out).ok()) << abi.out;
  EXPECT_TRUE(has(abi.out, "\"failure_stage\": \"sdk_abi_preflight\"")) << abi.out;
  EXPECT_TRUE(has(abi.out, "\"compiled_header_sdk_version\": \"6.0\"")) << abi.out;
  EXPECT_EQ(abi.err, "refusing ABI-unsafe SDK mix: helper headers are 6.0, runtime is 5.1\n");

  // Both builds answer alike, because without a framework there is no runtime version to compare
  // and the refusal comes from the earlier search for it.
  for (const std::string& program : {kProgram51, kProgram60}) {
    const ProgramRun missing = run(program, {"--clip", clip_path, "--sdk-libraries", "/nonexistent"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(has(missing.out, "\"sdk_framework_path\": \"\",")) << missing.out;
    EXPECT_TRUE(has(missing.out, "\"sdk_signature_status\": -67062,")) << missing.out;
    EXPECT_TRUE(has(missing.err, "(OSStatus -67062)")) << missing.err;
  }
}

TEST_F(Program, EachBuildDecodesWithAFrameworkOfItsOwnVersion) {
  // A 6.0 framework: the built stand-in with its version changed, signed again with the build
  // tree's vendor key and installed root-owned.
  char pattern[] = "/run/dovrin-frameverify-6.0-XXXXXX";
  // mkdtemp replaces the six X in place, so pattern has to be a writable array and root can be
  // taken from it only afterwards.
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const fs::path root = pattern;
  // mkdtemp creates the folder with mode 0700; 0755 opens it for reading and still leaves writing
  // to the owner alone, as the protection check demands of a parent folder.
  ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
  const fs::path libraries = root / "lib";
  const fs::path framework = libraries / "BlackmagicRawAPI.framework";
  validator_test::make_folder(libraries);
  validator_test::copy_tree(validator_test::kBuiltFramework, framework);
  const std::string info_path = (framework / "Resources" / "Info.json").string();
  std::string info = test_support::read_file(info_path);
  const size_t version = info.find("\"5.1\"");
  ASSERT_NE(version, std::string::npos) << info;
  // Five characters, quotes included, give way to five others, so the rest of the JSON stays in
  // place.
  info.replace(version, 5, "\"6.0\"");
  // Has to be on disk before sign_framework runs, since the manifest holds digests of the files.
  // Signed first, the framework would be refused for its signature and the version comparison
  // would not be reached.
  ASSERT_TRUE(sdk_preflight::write_file(info_path, info, 0644).ok());
  const std::string key = test_support::read_file(std::string(DOVRIN_SDK_SIGNING_DIR) + "/vendor-private.pem");
  ASSERT_TRUE(sdk_preflight::sign_framework(framework.string(), key).ok());

  const ProgramRun six = run(kProgram60, {"--clip", clip_path, "--reference-frame", "3", "--sdk-libraries",
                                          libraries.string()});
  const ProgramRun five = run(kProgram51, {"--clip", clip_path, "--sdk-libraries", libraries.string()});
  std::error_code ignored;
  // Both runs are over, so the folder can go before the results are judged; the error_code
  // overload reports a failed removal instead of throwing.
  fs::remove_all(root, ignored);
  EXPECT_EQ(six.status, 0) << six.err;
  EXPECT_TRUE(has(six.out, "  \"runtime_sdk_version\": \"6.0\",\n")) << six.out;
  EXPECT_TRUE(has(six.out, "  \"processed\": true,\n")) << six.out;
  // The reverse of the mix in the test above: a runtime newer than the headers is refused as well,
  // so being recent enough is not sufficient.
  EXPECT_EQ(five.status, 2);
  EXPECT_TRUE(has(five.out, "\"failure_stage\": \"sdk_abi_preflight\"")) << five.out;
  EXPECT_EQ(five.err, "refusing ABI-unsafe SDK mix: helper headers are 5.1, runtime is 6.0\n");
}

TEST_F(Program, MissingAndDamagedInputsEndInTheirReports) {
  // A missing clip and a damaged one: reports, status 1.
  std::vector<uint8_t> damaged = validator_test::clip().bytes;
  // Keeps the first third of the bytes: the file begins like a real clip and then breaks off.
  damaged.resize(damaged.size() / 3);
  const std::string damaged_path = dir.write("damaged.braw", damaged);
  for (const std::string& clip : {dir.file("missing.braw"), damaged_path}) {
    const ProgramRun r = run(kProgram51, {"--clip", clip, "--reference-frame", "20", "--sdk-libraries", libraries()});
    // The framework was accepted here, so the failure belongs to the clip and gives 1, not the 2
    // of a refusal.
    EXPECT_EQ(r.status, 1) << clip << r.err;
    ASSERT_TRUE(json::parse(r.out).ok()) << r.out;
    EXPECT_TRUE(has(r.out, "  \"processed\": false,\n")) << r.out;
  }
  // A candidate that is no frame: its message only, status 2.
  const std::string garbage = dir.write("garbage.mov", std::vector<uint8_t>(4096, 0x5a));
  // Offset 16 lies well inside the 4,096 bytes, so there is data to read at that place and it is
  // turned down as a frame.
  const ProgramRun candidate = run(kProgram51, {"--clip", clip_path, "--candidate-source", garbage,
                                                "--sample-offset", "16", "--sdk-libraries", libraries()});
  EXPECT_EQ(candidate.status, 2);
  EXPECT_EQ(candidate.out, "");
  // rfind with position 0 can match only at the start, which makes this a test for a prefix.
  EXPECT_EQ(candidate.err.rfind("candidate error: ", 0), 0u) << candidate.err;
  EXPECT_EQ(candidate.err.back(), '\n');
}

// Splits a picture stream "PICTURE <frame> <n>\n" + n bytes ... from the array after it.
struct Streamed {
  std::vector<std::string> headers;
  std::vector<std::string> pictures;
  // What follows the last picture; in a good run the JSON array of reports.
  std::string rest;
};
// Steps by the length in each header and does not search for the next one, since picture bytes may
// themselves contain a line end or the word PICTURE. With "PICTURE 5 6925" the line end is at 14,
// the picture starts at 15 and the next header is looked for at 15 + 6925 = 6940.
Streamed split_stream(const std::string& out) {
  Streamed s;
  size_t at = 0;
  while (out.compare(at, 8, "PICTURE ") == 0) {
    const size_t eol = out.find('\n', at);
    if (eol == std::string::npos) break;
    const std::string header = out.substr(at, eol - at);
    // The size is the last field, so the text after the last space is taken and the frame number
    // is passed over.
    const size_t size = std::stoull(header.substr(header.rfind(' ') + 1));
    s.headers.push_back(header);
    s.pictures.push_back(out.substr(eol + 1, size));
    at = eol + 1 + size;
  }
  s.rest = out.substr(std::min(at, out.size()));
  return s;
}

TEST_F(Program, BatchesInAFolderAndOnTheStream) {
  const std::string out_dir = (dir.path() / "out").string();
  fs::create_directory(out_dir);
  const ProgramRun folder = run(kProgram51, {"--clip", clip_path, "--sdk-libraries", libraries(), "--batch-frames",
                                             "5,7", "--output-directory", out_dir});
  EXPECT_EQ(folder.status, 0) << folder.err;
  EXPECT_EQ(folder.err, "");
  ASSERT_TRUE(json::parse(folder.out).ok()) << folder.out;
  EXPECT_EQ(folder.out.substr(0, 3), "[{\n");
  // Reports are joined by a comma that opens the next line, so each object closes on a line of its
  // own.
  EXPECT_TRUE(has(folder.out, "  \"output_written\": true\n}\n,{\n"));
  EXPECT_EQ(folder.out.substr(folder.out.size() - 4), "}\n]\n");
  EXPECT_TRUE(has(folder.out, json::quote(out_dir + "/frame-5.ppm")));

  const ProgramRun stream = run(kProgram51, {"--clip", clip_path, "--sdk-libraries", libraries(), "--batch-frames",
                                             "5,7", "--output-stream", "--preview-max-dimension", "64"});
  EXPECT_EQ(stream.status, 0) << stream.err;
  EXPECT_EQ(stream.err, "");
  const Streamed s = split_stream(stream.out);
  // Fatal, because the lines below index two headers and two pictures.
  ASSERT_EQ(s.headers.size(), 2u) << stream.out.substr(0, 64);
  // 256x144 with a longest side of 64 becomes 64x36. The header takes 3 + 6 + 4 = 13 bytes with
  // its line ends and the pixels 6912, together 6925.
  const std::string ppm_size = std::to_string(13 + 3 * 64 * 36);
  EXPECT_EQ(s.headers[0], "PICTURE 5 " + ppm_size);
  EXPECT_EQ(s.headers[1], "PICTURE 7 " + ppm_size);
  EXPECT_EQ(s.pictures[0].substr(0, 13), "P6\n64 36\n255\n");
  ASSERT_TRUE(json::parse(s.rest).ok()) << s.rest;
  EXPECT_EQ(s.rest.substr(0, 3), "[{\n");
  EXPECT_TRUE(has(s.rest, "\"output_ppm\": \"standard output\""));

  if (!tool_available("identify")) GTEST_SKIP() << "identify (imagemagick, scripts/setup) judges the pictures";
  EXPECT_EQ(identified(out_dir + "/frame-5.ppm"), "PPM 256x144");
  EXPECT_EQ(identified(out_dir + "/frame-7.ppm"), "PPM 256x144");
  // identify is given a path, so the streamed picture has to become a file first.
  const std::string streamed = dir.write("streamed.ppm", std::vector<uint8_t>(s.pictures[1].begin(), s.pictures[1].end()));
  EXPECT_EQ(identified(streamed), "PPM 64x36");
}

TEST(ProgramCommandLine, HelpPrintsTheUsageOnStandardOutputAndExitsZero) {
  for (const std::string& program : {kProgram51, kProgram60}) {
    for (const std::string option : {"--help", "-h"}) {
      const ProgramRun r = test_support::run_program(program, {option});
      EXPECT_EQ(r.status, 0) << program << " " << option;
      EXPECT_EQ(r.out, frameverify::help_text(program)) << program << " " << option;
      EXPECT_EQ(r.out.rfind(frameverify::usage_text(program), 0), 0u) << "the usage line comes first";
      EXPECT_EQ(r.err, "") << program << " " << option;
    }
  }
}

TEST(ProgramCommandLine, MalformedCommandLinesExitTwoWithNothingOnStandardOutput) {
  // No framework is reached: these need no installation.
  const std::string clip_path = "clip.braw";
  struct Case {
    std::vector<std::string> args;
    bool usage;  // the usage text on standard error, else nothing at all
  };
  // Without arguments, or with an unknown option, the usage text is printed. Combinations such as
  // a repeated frame (3,3), a relative output folder, or a stream together with a picture path end
  // in silence, and the status alone tells of them.
  const std::vector<Case> cases = {
      {{}, true},
      {{"--clip", clip_path, "--preview-max-dimension", "1921"}, true},
      {{"--clip", clip_path, "--output-directory", "/tmp"}, true},
      {{"--output-stream"}, false},
      {{"--clip", clip_path, "--batch-frames", "3,3", "--output-stream"}, false},
      {{"--clip", clip_path, "--batch-frames", "1", "--output-directory", "rel"}, false},
      {{"--clip", clip_path, "--batch-frames", "1", "--output-stream", "--output-ppm", "p.ppm"}, false},
      // A usage error of the first frame in stream mode: the text goes to standard error only.
      {{"--clip", clip_path, "--bogus", "x", "--batch-frames", "1", "--output-stream"}, true},
  };
  for (const Case& c : cases) {
    const ProgramRun r = test_support::run_program(kProgram51, c.args);
    // The first case has no arguments, and back() on an empty vector is undefined, hence the guard
    // in the label.
    EXPECT_EQ(r.status, 2) << (c.args.empty() ? "" : c.args.back());
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.usage ? frameverify::usage_text(kProgram51) : "") << (c.args.empty() ? "" : c.args.back());
  }
}

}  // namespace frameverify_program_cases
}  // namespace
