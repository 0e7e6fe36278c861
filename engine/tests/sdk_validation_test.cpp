// The frame validator contract and the SDK validation run, driven by the validator's double
// (a compiled program that follows a scenario file beside the clip) over builder movies and
// synthesis run reports of the synthesis run's form.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/json.h"
#include "common/sha256.h"
#include "engine/cli/execute_sdk_validation_command.h"
#include "engine/runs/recovery_sdk_validate.h"
#include "engine/sources/source.h"
#include "support/engine_process.h"
#include "support/helper_report.h"
#include "support/movie_builder.h"
#include "support/scratch_dir.h"
#include "support/synthesis_run_report.h"
#include "build_paths.h"

namespace {
namespace sdk_validation_cases {

namespace fs = std::filesystem;
namespace rsv = recovery_sdk_validate;
using test_support::read_file;
using test_support::ScratchDir;

// The path of the double comes from the build. The tests open it, hash it and copy it, so the
// digest the run expects is computed from this file and not written down.
const std::string kDouble = DOVRIN_SDK_HELPER_DOUBLE;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

using test_support::HelperReport;

// Runs one validator call at a time, without the surrounding run. The scenario sits at the clip's
// path plus ".scenario", and this fixture writes no clip file, so the path alone steers the
// double. Members are initialised in the order they are declared, so dir must stay ahead of clip.
class SdkHelperContract : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::string clip = dir.file("clip.braw");
  // Held open for as long as the fixture lives, because run() hands over the descriptor for the
  // launch and not just the path.
  source::FileSource program = source::FileSource::open(kDouble).value();

  // The scenario lines; a `report` line is written to a file and printed.
  void scenario(const std::string& lines) { dir.write("clip.braw.scenario", lines); }
  // With the default name a second report replaces the first, so a test that needs two answers at
  // once has to name them. The returned path goes into a print line.
  std::string report_file(const std::string& text, const std::string& name = "report.json") {
    return dir.write(name, text);
  }
  // Replaces the whole scenario. The tail follows the print line, so an exit, kill or sleep in it
  // comes after the report has been printed; its lines must bring their own newline.
  void prints(const HelperReport& report, const std::string& tail = "") {
    scenario("print " + report_file(report.text()) + "\n" + tail);
  }
  // Frame 3 is the default, and the refusal texts below spell it out. The 20 seconds are generous,
  // so that a test not about the time-out does not run into it; an empty clip_arg means the
  // fixture's clip.
  common::Result<rsv::SdkHelperFrameResult> run(uint64_t frame = 3, std::optional<std::string> ppm = std::nullopt,
                                                std::chrono::milliseconds timeout = std::chrono::seconds(20),
                                                const std::string& clip_arg = "") {
    // "5.1" and 10 are the SDK version and the frame count the answer must repeat. A report made
    // for 11 frames, or one that says "5.2", is refused further down for that reason alone.
    return rsv::run_sdk_helper_contract({program.descriptor(), kDouble}, clip_arg.empty() ? clip : clip_arg, frame,
                                        "5.1", 10, ppm, rsv::ContractTiming{timeout});
  }
};

TEST_F(SdkHelperContract, ReturnsTheRecordWithTheObservedExitStatus) {
  // Keys outside the table are passed over; "process_exit_status" is the engine's own.
  prints(HelperReport().set("process_exit_status", "77"), "exit 0\n");
  // The report claims status 77 while the process ends with 0, and the result must hold 0: the
  // observed status replaces the reported one.
  const auto r = run();
  ASSERT_TRUE(r.ok()) << r.error().text();
  EXPECT_EQ(r.value().reference_frame, 3u);
  EXPECT_EQ(r.value().clip, clip);
  EXPECT_EQ(r.value().process_exit_status, 0);
  EXPECT_FALSE(r.value().failure_stage.has_value());
  EXPECT_DOUBLE_EQ(r.value().clip_frame_rate, 23.976023976023978);

  // A decode failure is an answer, not a contract failure, without picture mode.
  prints(HelperReport()
             .set("decoded", "false")
             .set("processed", "false")
             .set("failure_stage", "\"decode\"")
             .set("api_result", "\"0x80004005\""),
         "exit 2\n");
  // Exit status 2 and a failure stage still come back as a value, so the caller can record the
  // frame as failed. The same kind of answer is refused once a picture is asked for, as the
  // picture mode test shows.
  const auto failed = run();
  ASSERT_TRUE(failed.ok()) << failed.error().text();
  EXPECT_EQ(failed.value().process_exit_status, 2);
  EXPECT_EQ(failed.value().failure_stage, "decode");

  // The report is printed before the signal arrives, so it can still be read. Death by signal has
  // no exit code and is recorded as -1.
  prints(HelperReport(), "kill\n");
  const auto killed = run();
  ASSERT_TRUE(killed.ok()) << killed.error().text();
  EXPECT_EQ(killed.value().process_exit_status, -1);
}

// The reported clip must name the path that was passed in, but not letter for letter. The
// comparison looks at the path's components and does not ask the file system, which has no such
// clip here.
TEST_F(SdkHelperContract, ClipComparedComponentByComponent) {
  const std::string doubled = dir.path().string() + "//clip.braw";
  const std::string trailing = clip + "/";
  const std::string dotted = dir.path().string() + "/./clip.braw";
  // A doubled separator, a trailing one and a "." component add nothing to the path, so these
  // three spellings equal the clip.
  for (const std::string& reported : {doubled, trailing, dotted}) {
    prints(HelperReport().set("clip", json::quote(reported)));
    const auto r = run();
    EXPECT_TRUE(r.ok()) << reported << ": " << r.error().text();
  }
  // A bare name and a relative path lack the root, even where the relative one would lead to the
  // same place, and ".x" changes the last component. They parse well, so the refusal is a contract
  // violation and not invalid JSON.
  for (const std::string& reported : {std::string("clip.braw"), fs::relative(clip).string(), clip + ".x"}) {
    prints(HelperReport().set("clip", json::quote(reported)));
    const auto r = run();
    ASSERT_FALSE(r.ok()) << reported;
    EXPECT_EQ(r.error().messages.front(), "SDK helper response violates its signed invocation contract") << reported;
  }
  // "/a//b/./c/" reduces to root, a, b, c and so equals "/a/b/c". A leading separator counts, and
  // ".." is kept as a component: "/a/b/.." is not folded into "/a".
  EXPECT_TRUE(rsv::same_path("/a//b/./c/", "/a/b/c"));
  EXPECT_FALSE(rsv::same_path("a/b", "/a/b"));
  EXPECT_FALSE(rsv::same_path("/a/b/..", "/a"));
}

TEST_F(SdkHelperContract, RefusesAnswersOutsideTheContract) {
  // There are three kinds of refusal: the answer cannot be read as the record, it can be read but
  // does not match the call, or there is too much output. Keeping the texts apart shows which
  // check stopped a case.
  const std::string invalid = "SDK helper returned invalid JSON for frame 3";
  const std::string violates = "SDK helper response violates its signed invocation contract";
  const std::string caps = "SDK helper output exceeds its bounded contract";
  const std::string report = HelperReport().text();
  // The message must equal the first entry of the error. The cause is looked for anywhere in the
  // full text, and a case that leaves it empty skips that check.
  struct Case {
    std::string name;
    std::string scenario;  // "REPORT" stands for printing the report of `text`
    std::string text;
    std::string message;
    std::string cause = {};
  };
  // Each numeric case sits just past its range: 4294967296 is 2^32, 2147483648 is 2^31, 1048577 is
  // 1 MiB plus one byte and 65537 is 64 KiB plus one. The i32 case shows that
  // "process_exit_status" must still parse although its value is replaced. A short refusal record
  // lacks required keys and therefore counts as invalid JSON, before its schema or version is
  // compared. The stderr case carries a good report, so the cap alone refuses it.
  const std::vector<Case> cases = {
      {"empty output", "exit 0\n", "", invalid, "EOF while parsing a value"},
      {"blank output", "print REPORT\n", " \n\t\r\n", invalid, "EOF while parsing a value"},
      {"trailing text", "print REPORT\n", report + "done\n", invalid, "trailing characters"},
      {"second object", "print REPORT\n", report + report, invalid, "trailing characters"},
      {"duplicate key", "print REPORT\n", HelperReport().duplicate("decoded").text(), invalid,
       "duplicate field `decoded`"},
      {"missing key", "print REPORT\n", HelperReport().remove("output_written").text(), invalid,
       "missing field `output_written`"},
      {"wrong type", "print REPORT\n", HelperReport().set("clip_width", "\"64\"").text(), invalid, "invalid type"},
      {"null text", "print REPORT\n", HelperReport().set("api_result", "null").text(), invalid, "invalid type"},
      {"fraction", "print REPORT\n", HelperReport().set("clip_frame_count", "10.0").text(), invalid,
       "invalid type"},
      {"u32 range", "print REPORT\n", HelperReport().set("clip_height", "4294967296").text(), invalid,
       "invalid value"},
      {"negative", "print REPORT\n", HelperReport().set("processed_resource_size", "-1").text(), invalid,
       "invalid value"},
      {"i32 range", "print REPORT\n", HelperReport().set("process_exit_status", "2147483648").text(), invalid,
       "invalid value"},
      {"an array", "print REPORT\n", "[" + report + "]", invalid, "invalid type"},
      {"refusal before the clip", "print REPORT\nexit 2\n",
       "{\"schema_version\": 7, \"failure_stage\": \"sdk_abi_preflight\", \"api_result\": \"0x80000003\"}", invalid,
       "missing field"},
      {"schema 6", "print REPORT\n", HelperReport().set("schema_version", "6").text(), violates},
      {"compiled version", "print REPORT\n", HelperReport().set("compiled_header_sdk_version", "\"5.2\"").text(),
       violates},
      {"runtime adds a component", "print REPORT\n",
       HelperReport().set("runtime_sdk_version", "\"5.1.0\"").text(), violates},
      {"frame count", "print REPORT\n", HelperReport(11).text(), violates},
      {"reference frame", "print REPORT\n", HelperReport().set("reference_frame", "4").text(), violates},
      {"picture path unasked", "print REPORT\n", HelperReport().set("output_ppm", "\"/tmp/x.ppm\"").text(),
       violates},
      {"picture written unasked", "print REPORT\n", HelperReport().set("output_written", "true").text(), violates},
      {"stdout over its cap", "print REPORT\nstdout-bytes 1048577\n", "", caps},
      {"stdout over its cap, slowly", "slow-stdout 1048577\n", "", caps},
      {"stderr over its cap", "print REPORT\nstderr-bytes 65537\n", report, caps},
  };
  for (const Case& c : cases) {
    const std::string file = report_file(c.text);
    std::string lines = c.scenario;
    // The 6 is the length of "REPORT", and the first match alone is replaced. Scenarios without
    // the word, such as "exit 0", go through unchanged and leave the written file unused.
    if (const size_t at = lines.find("REPORT"); at != std::string::npos) lines.replace(at, 6, file);
    scenario(lines);
    const auto r = run();
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.error().messages.front(), c.message) << c.name << ": " << r.error().text();
    // The first message says what the engine concluded, while the parser's own reason stands
    // deeper in the error, hence the search through the whole text.
    if (!c.cause.empty()) {
      EXPECT_TRUE(has(r.error().text(), c.cause)) << c.name << ": " << r.error().text();
    }
  }
}

TEST_F(SdkHelperContract, OutputsAtTheirCapsPassAndLargeReportsAreReadAtOnce) {
  // A report padded with blank space to exactly the cap, written in one go and slowly; standard
  // error exactly at its cap.
  std::string padded = HelperReport().set("clip", json::quote(clip)).set("reference_frame", "3").text();
  // Pads after the JSON text, where blank space is allowed, so the output is exactly as long as
  // the cap and still one valid document. Clip and frame are set to literal values first, so that
  // the measured text is the final one.
  padded.resize(rsv::kHelperOutputCapBytes, ' ');
  // 65536 bytes on standard error pass here, and 65537 are refused in the test above: the cap
  // itself is still allowed.
  scenario("print " + report_file(padded) + "\nstderr-bytes 65536\n");
  auto r = run();
  EXPECT_TRUE(r.ok()) << r.error().text();

  // 300 KiB of keys the engine does not read: far more than a pipe holds, read while written.
  HelperReport big;
  // 300 * 1024 is 307200 bytes, below the 1 MiB cap on standard output. A reader that waited for
  // the process to end before reading would leave the double blocked on a full pipe.
  big.set("candidate_pictures", "\"" + std::string(300 * 1024, 'c') + "\"");
  prints(big);
  const auto started = std::chrono::steady_clock::now();
  r = run();
  EXPECT_TRUE(r.ok()) << r.error().text();
  // The 10 seconds are well under the 20-second limit of run(), so a reader that makes slow
  // progress fails here even if the call succeeds in the end.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

TEST_F(SdkHelperContract, TimeOutKillsTheValidator) {
  // One scenario stays silent and the other keeps writing. Both must end at the time-out, so
  // arriving output may not extend the limit.
  for (const std::string& lines : {std::string("sleep 30000\n"), std::string("endless-stdout\n")}) {
    scenario(lines);
    const auto started = std::chrono::steady_clock::now();
    const auto r = run(3, std::nullopt, std::chrono::milliseconds(1000));
    ASSERT_FALSE(r.ok()) << lines;
    // The text is fixed: it names 120 seconds although this call allows 1000 milliseconds. A
    // changed limit does not change the message.
    EXPECT_EQ(r.error().messages.front(), "SDK helper exceeded the 120-second per-frame timeout");
    // The sleeping double would last 30 seconds by itself, so returning within 10 shows that the
    // call did not wait for its natural end.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  }
  // Inside the limit is accepted (with room for a slow start on a busy machine).
  prints(HelperReport(), "sleep 500\n");
  // The double sleeps 500 milliseconds after its report and has 3000, which leaves about 2.5
  // seconds for starting up.
  const auto inside = run(3, std::nullopt, std::chrono::milliseconds(3000));
  EXPECT_TRUE(inside.ok()) << inside.error().text();
}

// What the validator (or the SDK inside it) starts ends with its run: nothing it forked is left
// when the contract has its answer, whether the validator ended on its own or was killed at the
// time-out.
TEST_F(SdkHelperContract, NothingTheValidatorStartedOutlivesItsRun) {
  // Looks up to 200 times, 10 milliseconds apart, so a process gets about two seconds to
  // disappear. The wait is needed because a killed process stays visible in /proc until its parent
  // has collected it.
  const auto gone = [](pid_t pid) {
    // Reparented to an ancestor that reaps it; a zombie not yet reaped counts as gone.
    for (int tries = 0; tries < 200; ++tries) {
      std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
      std::string line;
      // A stat file that cannot be opened or read means that the process entry no longer exists.
      if (!std::getline(stat, line)) return true;
      // The command name stands in parentheses and may itself hold spaces or a ")", so the search
      // runs from the end. The state letter comes two characters after the last ")": in "12 (a) b)
      // Z 1" that finds the Z.
      const size_t close = line.rfind(')');
      if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z') return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  };
  // The two ways a run can end. The tail decides whether the double exits by itself or sleeps
  // until the limit stops it.
  struct Case {
    const char* what;
    std::string tail;
    std::chrono::milliseconds timeout;
  };
  const Case cases[] = {
      {"ended on its own", "exit 0\n", std::chrono::seconds(20)},
      {"killed at the time-out", "sleep 30000\n", std::chrono::milliseconds(500)},
  };
  for (const Case& c : cases) {
    // The file name follows from the timeout: "forked-0" for 20 seconds and "forked-1" for 500
    // milliseconds. With separate files the second case cannot pick up the process id left by the
    // first.
    const std::string pid_file = dir.file(std::string("forked-") + (c.timeout < std::chrono::seconds(1) ? "1" : "0"));
    // The fork comes after the report and before the tail, so the forked process is already
    // sleeping when the double exits or is stopped. Its 30 seconds outlast the wait in gone(), so
    // it cannot pass by ending on its own.
    prints(HelperReport(), "fork-sleep 30000 " + pid_file + "\n" + c.tail);
    (void)run(3, std::nullopt, c.timeout);
    pid_t forked = 0;
    std::ifstream(pid_file) >> forked;
    // If the file is missing or empty, forked stays 0. The check must stop the test before the
    // kill below, because kill with process id 0 signals the caller's own process group.
    ASSERT_GT(forked, 1) << c.what;
    EXPECT_TRUE(gone(forked)) << c.what << ": the forked process " << forked << " still runs";
    ::kill(forked, SIGKILL);  // a failed case leaves nothing behind either
  }
}

TEST_F(SdkHelperContract, LaunchFailureNamesTheHelper) {
  // A script cannot be started from its close-on-exec descriptor; neither can a file without
  // the execute permission.
  const std::string script = dir.write("helper.sh", "#!/bin/sh\nexit 0\n");
  // The script gets its execute permission, so the launch cannot fail for lack of it; the data
  // file is left as written to cover that other reason.
  ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
  const std::string data = dir.write("data", "plain");
  for (const std::string& path : {script, data}) {
    // Opening for reading succeeds for both files, so the error has to come from the launch
    // itself.
    const source::FileSource file = source::FileSource::open(path).value();
    const auto r = rsv::run_sdk_helper_contract({file.descriptor(), path}, clip, 0, "5.1", 10, std::nullopt);
    ASSERT_FALSE(r.ok()) << path;
    EXPECT_EQ(r.error().messages.front(), "cannot launch the signed Blackmagic RAW SDK helper") << path;
  }
}

TEST_F(SdkHelperContract, PictureModeAsksForARenderedFrame) {
  // The path is made up and passed both to the call and into the report: in picture mode the
  // answer must name the very picture that was asked for.
  const std::string ppm = dir.file("frame-3.ppm");
  const HelperReport rendered =
      HelperReport().set("output_ppm", json::quote(ppm)).set("output_written", "true");
  prints(rendered);
  const auto ok = run(3, ppm);
  ASSERT_TRUE(ok.ok()) << ok.error().text();
  EXPECT_EQ(ok.value().output_ppm, ppm);

  // The report is held by value, so a case can change its own copy of the rendered answer without
  // touching the others.
  struct Case {
    std::string name;
    HelperReport report;
    std::string tail;
    std::string message;
  };
  // The first text is for a frame that was not rendered properly, the second for an answer that
  // does not fit the request.
  const std::string refused = "SDK helper did not produce a valid rendered preview frame";
  const std::string violates = "SDK helper response violates its signed invocation contract";
  // The first two cases keep the good report and change how the process ends, so status 1 or a
  // signal is enough for a refusal here, unlike without a picture. An output_written that differs
  // from what was asked is a contract violation in both directions: false here, true in the call
  // that asks for no picture.
  const std::vector<Case> cases = {
      {"exit 1", rendered, "exit 1\n", refused},
      {"signal", rendered, "kill\n", refused},
      {"decode failed", HelperReport(rendered).set("decoded", "false").set("failure_stage", "\"decode\""), "",
       refused},
      {"api result", HelperReport(rendered).set("api_result", "\"0x80004005\""), "", refused},
      {"empty picture", HelperReport(rendered).set("processed_resource_size", "0"), "", refused},
      {"not written", HelperReport(rendered).set("output_written", "false"), "", violates},
      {"no picture path", HelperReport(rendered).set("output_ppm", "null"), "", violates},
      {"another picture", HelperReport(rendered).set("output_ppm", json::quote(ppm + "x")), "", violates},
  };
  for (const Case& c : cases) {
    prints(c.report, c.tail);
    const auto r = run(3, ppm);
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.error().messages.front(), c.message) << c.name;
  }
}

// ---------------------------------------------------------------------------------------
// The run

std::string file_sha256(const std::string& path) { return common::sha256_hex(read_file(path)); }

// The frames are identical default ones, which is enough because the tests depend on their number
// and position and not on their content.
movie_builder::Movie movie_of(uint64_t frames) {
  movie_builder::BrawMovieSpec spec;
  spec.frames.assign(frames, braw_builder::FrameSpec{});
  return movie_builder::braw_movie(spec);
}

// Sets up a complete run: movie, synthesis report, request and the double's answer. A test calls
// make() first, changes what it is about and then calls run().
class SdkValidationRun : public ::testing::Test {
 public:  // the refusal table's rows change the fixture
  ScratchDir dir;
  // A folder of its own, apart from the inputs, so that outputs() lists what a run has left there
  // and nothing the fixture wrote as input.
  std::string out_root = (dir.path() / "out").string();
  std::string braw;
  std::string report_path = dir.file("synthesis.json");
  // Kept as a JSON value so that a test can change a single member and write the report again.
  json::Value report;
  rsv::SdkValidationRequest request;

  SdkValidationRun() { fs::create_directory(out_root); }

  // Given bytes replace the movie on disk, while the report and the double's answer still speak of
  // `frames` frames. Size and digest are taken from the file as written, so such a movie gets past
  // the identity checks and is judged by its structure.
  void make(uint64_t frames, const std::vector<uint8_t>* bytes = nullptr) {
    const movie_builder::Movie movie = movie_of(frames);
    braw = dir.write("clip.braw", bytes ? *bytes : movie.bytes);
    // The movie must be on disk by now, since its size and digest go into the report. The report
    // in turn has to be written before its own digest can enter the request.
    report = synthesis_run_report::build({braw, fs::file_size(braw), file_sha256(braw), frames});
    write_report();
    request.synthesized_braw = braw;
    request.synthesis_report = report_path;
    request.sdk_helper = kDouble;
    request.job_id = "j";
    request.operation_id = "v";
    request.output_role = "sdk";
    request.source_size_bytes = fs::file_size(braw);
    request.source_sha256 = file_sha256(braw);
    request.sdk_helper_sha256 = file_sha256(kDouble);
    helper_prints(HelperReport(frames));
  }
  // Writes the report and renews its expected digest together. If a test wrote a changed report
  // without the second step, the run would stop at the digest and not reach the check the test is
  // about.
  void write_report() {
    ScratchDir::write_at(report_path, json::write_pretty(report));
    request.synthesis_report_sha256 = file_sha256(report_path);
  }
  // Lines without a frame prefix apply to whichever frame is asked for, so one answer serves the
  // whole run. A tail line such as "@5 exit 2" acts at frame 5 alone.
  void helper_prints(const HelperReport& answer, const std::string& tail = "") {
    dir.write("clip.braw.scenario", "print " + dir.write("answer.json", answer.text()) + "\n" + tail);
  }
  // Opens the output root anew for each call, so a test can run several times. A finished run
  // leaves its report behind, so the next one needs another job or operation name to get a free
  // file name.
  common::Result<rsv::SdkValidationRunResult> run(rsv::SdkValidationLimits limits = {}) {
    const auto root = run_output::RunOutputRoot::open_existing(out_root);
    return rsv::execute_sdk_validation(request, root.value(), limits);
  }
  std::vector<std::string> outputs() const { return test_support::list_dir(out_root); }
};

TEST_F(SdkValidationRun, DecodesFirstMiddleAndLastAndPublishesTheReport) {
  make(10);
  const auto r = run();
  ASSERT_TRUE(r.ok()) << r.error().text();
  const rsv::SdkValidationRunReport& report = r.value().report;
  EXPECT_TRUE(report.passed);
  // For 10 frames the choice is the first, 10 / 2 = 5 and the last, 10 - 1 = 9. The results
  // further down stand in this order.
  EXPECT_EQ(report.execution.selected_frame_indices, (std::vector<uint64_t>{0, 5, 9}));
  EXPECT_EQ(report.execution.actual_frame_checks, 3u);
  ASSERT_EQ(report.frame_results.size(), 3u);
  EXPECT_EQ(report.frame_results[2].reference_frame, 9u);
  EXPECT_EQ(report.structural_preflight, (rsv::StructuralPreflight{true, 10, 0, 10, true}));
  // The file name is built from job, operation and role: j, v and sdk. The reported path is the
  // canonical one, so the expectation is made canonical as well.
  const std::string path = fs::canonical(out_root).string() + "/recovery-run-j-v-sdk.json";
  EXPECT_EQ(r.value().report_path, path);
  EXPECT_EQ(outputs(), (std::vector<std::string>{"recovery-run-j-v-sdk.json"}));

  // The file: keys in order, nulls written, identities bound.
  const std::string text = read_file(path);
  // Compares the bytes on disk with the report in memory written out again, so the returned record
  // and the published file cannot drift apart. The checks after it read the file through the
  // parser.
  EXPECT_EQ(text, json::write_pretty(json::to_json(report)));
  const json::Value doc = json::parse(text).value();
  std::vector<std::string> keys;
  for (const auto& member : *doc.as_object()) keys.push_back(member.first);
  // Compares names and order in one go. A member added, dropped or moved in the report's top level
  // has to be changed here too.
  EXPECT_EQ(keys, (std::vector<std::string>{"schema_version", "purpose", "execution", "safety", "source",
                                            "synthesis_report", "sdk_helper", "structural_preflight",
                                            "frame_results", "passed", "report_path", "limitations"}));
  const json::Value& frame = (*doc.find("frame_results")->as_array())[0];
  // The count fixes the frame record at 20 members, and fields without a value are written as
  // null, not left out.
  ASSERT_EQ(frame.as_object()->size(), 20u);
  EXPECT_TRUE(frame.find("failure_stage")->is_null());
  EXPECT_TRUE(frame.find("output_ppm")->is_null());
  EXPECT_EQ(frame.as_object()->back().first, "process_exit_status");
  EXPECT_EQ(*doc.find("source")->find("open_mode")->as_string(), "retained-read-only-handle");
  EXPECT_EQ(*doc.find("synthesis_report")->find("open_mode")->as_string(), "read-only");
  EXPECT_EQ(*doc.find("sdk_helper")->find("sha256")->as_string(), file_sha256(kDouble));
  EXPECT_EQ(*doc.find("synthesis_report")->find("size_bytes")->as_u64(), fs::file_size(report_path));
  EXPECT_EQ(doc.find("limitations")->as_array()->size(), 3u);

  const std::string printed = rsv::print_sdk_validation_run(report, r.value().report_path);
  EXPECT_TRUE(has(printed, "\nFrame indices: [0, 5, 9]\nOfficial SDK validation: PASS\n")) << printed;
}

TEST_F(SdkValidationRun, RepresentativeFramesFollowTheFrameCount) {
  // The picks are 0, n / 2 and n - 1, without repeats and cut to the allowed number. Two frames
  // give 0, 1, 1 and so {0, 1}; 999999 / 2 rounds down to 499999. With two checks allowed the last
  // frame is the one given up.
  const std::vector<std::tuple<uint64_t, uint64_t, std::vector<uint64_t>>> cases = {
      {1, 3, {0}}, {2, 3, {0, 1}}, {3, 3, {0, 1, 2}}, {10, 3, {0, 5, 9}}, {10, 2, {0, 5}}, {10, 1, {0}},
      {999'999, 3, {0, 499'999, 999'998}}};
  for (const auto& [frames, checks, expected] : cases)
    EXPECT_EQ(rsv::representative_indices(frames, checks), expected) << frames << " " << checks;

  make(1);
  const auto r = run();
  ASSERT_TRUE(r.ok()) << r.error().text();
  EXPECT_EQ(r.value().report.execution.selected_frame_indices, (std::vector<uint64_t>{0}));
  // The report keeps the permitted maximum of 3 although a one-frame movie yields a single check,
  // so the two numbers must not be taken for one another.
  EXPECT_EQ(r.value().report.execution.maximum_frame_checks, 3u);
}

TEST_F(SdkValidationRun, AFrameTheSdkCannotDecodeFailsTheVerdictNotTheRun) {
  make(10);
  dir.write("fail.json", HelperReport(10)
                             .set("decoded", "false")
                             .set("processed", "false")
                             .set("failure_stage", "\"decode\"")
                             .text());
  // The prefixed lines need not follow the order in which frames are checked. Frame 5 prints the
  // failing record and exits with 2, while 0 and 9 share the good answer.
  dir.write("clip.braw.scenario", "@5 print " + dir.file("fail.json") + "\n@5 exit 2\n@0 print " +
                                      dir.write("answer.json", HelperReport(10).text()) + "\n@9 print " +
                                      dir.file("answer.json") + "\n");
  const auto r = run();
  ASSERT_TRUE(r.ok()) << r.error().text();
  EXPECT_FALSE(r.value().report.passed);
  // Index 1 is the second selected frame, number 5. Its failure makes the verdict false, yet the
  // run succeeds and still publishes its one report.
  EXPECT_EQ(r.value().report.frame_results[1].process_exit_status, 2);
  EXPECT_TRUE(has(rsv::print_sdk_validation_run(r.value().report, r.value().report_path),
                  "Official SDK validation: FAIL\n"));
  EXPECT_EQ(outputs().size(), 1u);
}

TEST_F(SdkValidationRun, TheRecordedOutputMayBeNamedAnotherWay) {
  make(3);
  const std::string link = dir.file("link.braw");
  fs::create_symlink(braw, link);
  // The recorded output has to lead to the same file as the requested one, not to be spelled the
  // same. One name goes through a symbolic link, the other has surplus separators and a "."
  // component.
  for (const std::string& named : {link, dir.path().string() + "//./clip.braw"}) {
    synthesis_run_report::set(report, {"synthesis", "output"}, named);
    write_report();
    // The count of published files gives j0 and then j1, so the second run does not meet the
    // report name of the first.
    request.job_id = "j" + std::to_string(outputs().size());
    const auto r = run();
    EXPECT_TRUE(r.ok()) << named << ": " << r.error().text();
  }
  // A symbolic link to the report is read through to its target.
  const std::string report_link = dir.file("report-link.json");
  fs::create_symlink(report_path, report_link);
  // The expected digest stays as it is, because the link is followed and the target's bytes are
  // what gets hashed.
  request.synthesis_report = report_link;
  request.job_id = "k";
  EXPECT_TRUE(run().ok());
}

// Every refusal before the report: its message, and nothing in the output root.
TEST_F(SdkValidationRun, RefusalsLeaveTheOutputRootUnchanged) {
  const std::string not_eligible = "synthesis report is not eligible for separate official SDK validation";
  // The damage runs on a fixture that make(10) has just put in order, so a row describes one
  // deviation from a run that would succeed.
  struct Case {
    std::string name;
    std::function<void(SdkValidationRun&)> damage;
    std::string message;
  };
  // Builds a damage step that sets one member of the report. The path is copied into a vector
  // because the array behind an initializer_list does not outlive the call; the views in it point
  // to string literals, which do.
  auto report_set = [](std::initializer_list<std::string_view> path, json::Value value) {
    return [path = std::vector<std::string_view>(path), value](SdkValidationRun& t) {
      json::Value* at = &t.report;
      // Walks down to the parent of the last name, so for {"safety", "audio_track_omitted"} it
      // stops at "safety". The parents must already exist in the report.
      for (size_t i = 0; i + 1 < path.size(); ++i) at = at->find(path[i]);
      at->set(std::string(path.back()), value);
      t.write_report();
    };
  };
  // The eligibility rows change one member each and expect the same text. The rows that act while
  // decoding use frames 0, 5 and 9, which are the ones a ten-frame run selects; on another frame
  // the step would not be reached.
  const std::vector<Case> cases = {
      {"braw size", [](SdkValidationRun& t) { t.request.source_size_bytes += 1; }, "does not have the expected"},
      {"braw digest", [](SdkValidationRun& t) { t.request.source_sha256[0] = t.request.source_sha256[0] == 'a' ? 'b' : 'a'; },
       "does not have the expected"},
      {"braw missing", [](SdkValidationRun& t) { t.request.synthesized_braw = t.dir.file("none.braw"); },
       "cannot resolve synthesized BRAW"},
      {"report missing", [](SdkValidationRun& t) { t.request.synthesis_report = t.dir.file("none.json"); },
       "cannot resolve synthesis report"},
      {"report a folder", [](SdkValidationRun& t) { t.request.synthesis_report = t.dir.path().string(); },
       "synthesis report is not a bounded regular file"},
      {"report digest",
       [](SdkValidationRun& t) { t.request.synthesis_report_sha256 = std::string(64, '0'); },
       "does not match the expected digest"},
      {"report not JSON",
       [](SdkValidationRun& t) {
         ScratchDir::write_at(t.report_path, "{\"schema_version\": 1,");
         // The digest is renewed for the broken text, so the refusal comes from the parser and not
         // from the digest check.
         t.request.synthesis_report_sha256 = file_sha256(t.report_path);
       },
       "synthesis report is not compatible schema-1 JSON"},
      {"report duplicate key",
       [](SdkValidationRun& t) {
         // Inserts right after the opening brace, which gives the object a second "schema_version"
         // with an acceptable value. The repetition itself is what gets refused.
         ScratchDir::write_at(t.report_path, json::write_pretty(t.report).insert(1, "\"schema_version\": 1,"));
         t.request.synthesis_report_sha256 = file_sha256(t.report_path);
       },
       "synthesis report is not compatible schema-1 JSON"},
      {"report wrong type", report_set({"synthesis", "video_frames"}, "10"),
       "synthesis report is not compatible schema-1 JSON"},
      {"report missing key", [](SdkValidationRun& t) {
         // Removes whichever member of "post_validation" stands last; the record then lacks a
         // required key.
         t.report.find("post_validation")->as_object()->pop_back();
         t.write_report();
       }, "synthesis report is not compatible schema-1 JSON"},
      {"schema 2", report_set({"schema_version"}, 2), not_eligible},
      {"operation", report_set({"execution", "operation"}, "synthesize_with_sound_v1"), not_eligible},
      {"operations executed 2", report_set({"execution", "operations_executed"}, 2), not_eligible},
      {"audio chunks", report_set({"synthesis", "audio_chunks"}, 1), not_eligible},
      {"audio samples", report_set({"synthesis", "audio_samples"}, 1), not_eligible},
      {"output bytes", report_set({"synthesis", "output_bytes"}, 1), not_eligible},
      {"output digest", report_set({"synthesis", "output_sha256"}, std::string(64, 'f')), not_eligible},
      {"no frames", report_set({"synthesis", "video_frames"}, 0), not_eligible},
      {"a million frames", report_set({"synthesis", "video_frames"}, 1'000'000), not_eligible},
      {"audio kept", report_set({"safety", "audio_track_omitted"}, false), not_eligible},
      {"identity kept", report_set({"safety", "recording_identity_neutralized"}, false), not_eligible},
      {"hashes not recomputed", report_set({"safety", "final_input_hashes_recomputed"}, false), not_eligible},
      {"input written", report_set({"safety", "input_writes_performed"}, true), not_eligible},
      {"atom tree", report_set({"post_validation", "complete_atom_tree"}, false), not_eligible},
      {"audio track", report_set({"post_validation", "audio_track_count"}, 1), not_eligible},
      {"disagreement", report_set({"post_validation", "index_and_validated_candidates_exactly_agree"}, false),
       not_eligible},
      {"not playable", report_set({"post_validation", "playable_container_structurally_supported"}, false),
       not_eligible},
      {"already decoded", report_set({"post_validation", "official_sdk_decode_attempted"}, true), not_eligible},
      {"a copy of the output",
       [](SdkValidationRun& t) {
         // The copy agrees in size and digest and is refused nevertheless: the report must lead to
         // the requested file itself, where a link to it is accepted.
         fs::copy_file(t.braw, t.dir.file("copy.braw"));
         synthesis_run_report::set(t.report, {"synthesis", "output"}, t.dir.file("copy.braw"));
         t.write_report();
       },
       not_eligible},
      {"recorded output gone",
       [](SdkValidationRun& t) {
         synthesis_run_report::set(t.report, {"synthesis", "output"}, t.dir.file("gone.braw"));
         t.write_report();
       },
       "cannot resolve synthesized BRAW recorded in its report"},
      {"helper missing", [](SdkValidationRun& t) { t.request.sdk_helper = t.dir.file("none"); },
       "cannot resolve SDK helper"},
      {"helper a folder", [](SdkValidationRun& t) { t.request.sdk_helper = t.dir.path().string(); },
       "SDK helper is not a regular file"},
      {"helper not executable",
       [](SdkValidationRun& t) {
         // A byte-for-byte copy keeps the expected helper digest valid, so the cleared execute
         // bits are the one reason left to refuse it.
         t.request.sdk_helper = t.dir.write("helper", read_file(kDouble));
         ::chmod(t.request.sdk_helper.c_str(), 0644);
       },
       "SDK helper is not executable"},
      {"helper digest", [](SdkValidationRun& t) { t.request.sdk_helper_sha256 = std::string(64, '0'); },
       "does not match the expected digest"},
      {"validator contract", [](SdkValidationRun& t) { t.helper_prints(HelperReport(10).set("runtime_sdk_version", "\"6.0\"")); },
       "SDK helper response violates its signed invocation contract"},
      {"validator writes a picture", [](SdkValidationRun& t) { t.helper_prints(HelperReport(10).set("output_written", "true")); },
       "SDK helper response violates its signed invocation contract"},
      {"braw changed while decoding", [](SdkValidationRun& t) { t.helper_prints(HelperReport(10), "@5 append " + t.braw + "\n"); },
       "an SDK-validation input changed during execution"},
      {"report changed while decoding",
       [](SdkValidationRun& t) { t.helper_prints(HelperReport(10), "@9 append " + t.report_path + "\n"); },
       "an SDK-validation input changed during execution"},
      {"report rewritten in place while decoding",
       [](SdkValidationRun& t) { t.helper_prints(HelperReport(10), "@0 poke " + t.report_path + "\n"); },
       "an SDK-validation input changed during execution"},
      {"report name taken",
       [](SdkValidationRun& t) { ScratchDir::write_at(t.out_root + "/recovery-run-j-v-sdk.json", "mine"); },
       "refusing to overwrite existing SDK validation report"},
      {"report over its ceiling", [](SdkValidationRun& t) { t.request.maximum_report_bytes = 1024; },
       "exceeds authorized maximum of 1024 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous row may have left, above all the file from the row whose report
    // name is taken.
    for (const auto& entry : fs::directory_iterator(out_root)) fs::remove(entry.path());
    // Rebuilds the inputs and most of the request, but not maximum_report_bytes. The row that
    // lowers it therefore stands last; a row placed after it would inherit the 1024-byte ceiling.
    make(10);
    c.damage(*this);
    // Recognised by the row's name, so renaming that row means changing it here as well. It is the
    // one refusal after which the output root holds a file: the earlier one, with its content
    // untouched.
    const bool taken = c.name == "report name taken";
    const auto r = run();
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(has(r.error().text(), c.message)) << r.error().text();
    EXPECT_EQ(outputs(), taken ? std::vector<std::string>{"recovery-run-j-v-sdk.json"} : std::vector<std::string>{});
    if (taken) {
      EXPECT_EQ(read_file(out_root + "/recovery-run-j-v-sdk.json"), "mine");
    }
  }
}

TEST_F(SdkValidationRun, ReportBoundAndExecuteBits) {
  make(3);
  // A report at the bound is read; one byte more is refused before it is opened.
  const uint64_t size = fs::file_size(report_path);
  rsv::SdkValidationLimits limits;
  // The bound is set to the actual size of the report, so one run meets it exactly and the next,
  // with size - 1, is a single byte over.
  limits.synthesis_report_max_bytes = size;
  EXPECT_TRUE(run(limits).ok());
  limits.synthesis_report_max_bytes = size - 1;
  // The first run has already published under job j; a new name keeps the file name from being a
  // second possible reason for a refusal.
  request.job_id = "again";
  const auto over = run(limits);
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error().messages.front(), "synthesis report is not a bounded regular file");
  EXPECT_EQ(rsv::kSynthesisReportMaxBytes, 2'081'552'384u);

  // Only the others' execute bit: executable enough.
  request.sdk_helper = dir.write("helper", read_file(kDouble));
  ASSERT_EQ(::chmod(request.sdk_helper.c_str(), 0701), 0);
  request.job_id = "others";
  const auto r = run();
  EXPECT_TRUE(r.ok()) << r.error().text();
}

TEST_F(SdkValidationRun, StructuralPreflightHoldsTheFileToItsIndex) {
  // One frame more than the index names (a whole frame in the movie's free space).
  movie_builder::BrawMovieSpec spec;
  // The index names four frames, while the extra payload below puts a fifth whole frame into the
  // file.
  spec.frames.assign(4, braw_builder::FrameSpec{});
  spec.extra_payload = braw_builder::build_frame(braw_builder::FrameSpec{}).bytes;
  const movie_builder::Movie extra = movie_builder::braw_movie(spec);
  // The report is made for 4 frames and for this file's size and digest. It is consistent in
  // itself, and only looking through the file's content reveals the additional frame.
  make(4, &extra.bytes);
  auto r = run();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().messages.front(), "SDK validation source failed independent structural preflight");

  // A truncated atom at the end.
  std::vector<uint8_t> cut = movie_of(4).bytes;
  // The atom is given a size of 64 but brings just 8 bytes of payload. Appended last, it reaches
  // past the end of the file, and the atom tree cannot be completed.
  const std::vector<uint8_t> tail = movie_builder::atom("free", std::vector<uint8_t>(8, 0), 64);
  cut.insert(cut.end(), tail.begin(), tail.end());
  make(4, &cut);
  r = run();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().messages.front(), "SDK validation source atom tree is incomplete");

  // A stray marker inside a frame's picture bytes is part of that frame.
  std::vector<uint8_t> stray = movie_of(4).bytes;
  const source::FileSource plain = source::FileSource::open(dir.write("s.braw", stray)).value();
  // Takes the census of the unchanged movie to learn where its frames lie. The count is asserted
  // first, because the next step uses the second entry.
  const rsv::FrameCensus clean = rsv::census_frames(plain, 1 << 20, 100).value();
  ASSERT_EQ(clean.validated.size(), 4u);
  // Eight bytes before the end of the second frame: the four marker bytes fit, with four more
  // bytes of the frame after them. Overwriting leaves the file's size and frame positions as they
  // were.
  const uint64_t inside = clean.validated[1].end - 8;
  std::memcpy(stray.data() + inside, "bmdf", 4);
  make(4, &stray);
  r = run();
  EXPECT_TRUE(r.ok()) << r.error().text();
  if (r.ok()) {
    // The marker must not appear as a rejected candidate either. A scan that looked inside
    // validated frames would count it here.
    EXPECT_EQ(r.value().report.structural_preflight.rejected_frame_candidate_count, 0u);
  }
}

// The command layer: the acknowledgement first, then the value forms, before anything opens.
TEST(SdkValidationCommand, RefusesBeforeAnythingIsOpened) {
  // The values are well formed and the paths lead nowhere. If something were opened before a
  // check, the error would be about a path and not the expected one.
  cli::ExecuteSdkValidationArgs good;
  good.synthesized_braw = "/nonexistent/a.braw";
  good.synthesis_report = "/nonexistent/r.json";
  good.sdk_helper = "/nonexistent/h";
  good.output_root = "/nonexistent/out";
  good.job_id = "j";
  good.operation_id = "v";
  good.output_role = "sdk";
  good.acknowledge_sdk_representative_validation = true;
  good.expected_sdk_version = "5.1";
  good.maximum_frame_checks = 3;
  good.maximum_report_bytes = 1024;
  good.source_sha256 = good.synthesis_report_sha256 = good.sdk_helper_sha256 = std::string(64, 'a');
  EXPECT_TRUE(cli::check_sdk_validation_values(good).ok());

  // The change is applied to a copy of the good arguments, so a case differs from them in a single
  // value.
  struct Case {
    std::function<void(cli::ExecuteSdkValidationArgs&)> change;
    std::string message;
  };
  const std::string version = "--expected-sdk-version must be";
  // Numbers sit next to their bounds: 0 and 4 around 1 to 3, 1023 below the accepted 1024, and
  // 17179869185, which is 2^34 + 1. The version "1.2.3.4.5.6.7.890" has 17 characters, while the
  // longest one accepted below has 16. Digests fail on an upper-case letter, on 63 characters and
  // on a letter outside a to f.
  const std::vector<Case> cases = {
      {[](auto& a) { a.acknowledge_sdk_representative_validation = false; },
       "SDK validation requires --acknowledge-sdk-representative-validation"},
      {[](auto& a) { a.job_id = "a/b"; }, "--job-id must be 1 to 64 characters"},
      {[](auto& a) { a.output_role = ".."; }, "--output-role must be"},
      {[](auto& a) { a.expected_sdk_version = "5"; }, version},
      {[](auto& a) { a.expected_sdk_version = ".5"; }, version},
      {[](auto& a) { a.expected_sdk_version = "5."; }, version},
      {[](auto& a) { a.expected_sdk_version = "5..1"; }, version},
      {[](auto& a) { a.expected_sdk_version = "5.1a"; }, version},
      {[](auto& a) { a.expected_sdk_version = "1.2.3.4.5.6.7.890"; }, version},
      {[](auto& a) { a.maximum_frame_checks = 0; }, "--maximum-frame-checks must be between 1 and 3"},
      {[](auto& a) { a.maximum_frame_checks = 4; }, "--maximum-frame-checks must be between 1 and 3"},
      {[](auto& a) { a.maximum_report_bytes = 1023; }, "--maximum-report-bytes must be between"},
      {[](auto& a) { a.maximum_report_bytes = 17'179'869'185; }, "--maximum-report-bytes must be between"},
      {[](auto& a) { a.source_sha256 = std::string(64, 'A'); }, "--source-sha256 must be 64 lower-case"},
      {[](auto& a) { a.synthesis_report_sha256 = std::string(63, 'a'); }, "--synthesis-report-sha256 must be"},
      {[](auto& a) { a.sdk_helper_sha256 = std::string(64, 'g'); }, "--sdk-helper-sha256 must be"},
  };
  for (const Case& c : cases) {
    cli::ExecuteSdkValidationArgs args = good;
    c.change(args);
    std::string out;
    const common::Status s = cli::execute_sdk_validation_command(args, {}, out);
    ASSERT_FALSE(s.ok()) << c.message;
    // Compares the beginning alone, since several expected texts stop before the part that lists
    // the permitted values.
    EXPECT_TRUE(s.error().messages.front().starts_with(c.message)) << s.error().text();
    EXPECT_TRUE(out.empty());
  }
  // Shows that more than two components and components of several digits are allowed; the last
  // version is 16 characters long.
  for (const std::string ok : {"5.1", "6.0", "12.34.5", "1.234567890123.4"}) {
    cli::ExecuteSdkValidationArgs args = good;
    args.expected_sdk_version = ok;
    EXPECT_TRUE(cli::check_sdk_validation_values(args).ok()) << ok;
  }
  // With every form sound, the output root is the first thing opened.
  std::string out;
  // None of the four paths exists, so the one named in the error tells which is opened first.
  const common::Status s = cli::execute_sdk_validation_command(good, {}, out);
  ASSERT_FALSE(s.ok());
  EXPECT_TRUE(has(s.error().text(), "cannot resolve output directory")) << s.error().text();
}

TEST_F(SdkValidationRun, TheEnginePrintsTheReportItWrote) {
  make(10);
  // The order matters below: index 5 is the acknowledgement and index 9 the value of
  // --operation-id. An argument inserted before them shifts both.
  const std::vector<std::string> base = {
      "execute-sdk-validation", braw, report_path, kDouble, out_root,
      "--acknowledge-sdk-representative-validation", "--job-id", "j", "--operation-id", "v", "--output-role", "sdk",
      "--source-size-bytes", std::to_string(request.source_size_bytes), "--source-sha256", request.source_sha256,
      "--synthesis-report-sha256", request.synthesis_report_sha256, "--sdk-helper-sha256",
      request.sdk_helper_sha256};
  std::vector<std::string> json_run = base;
  json_run.insert(json_run.end(), {"--format", "json"});
  const auto r = test_support::run_engine(json_run);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string file = read_file(out_root + "/recovery-run-j-v-sdk.json");
  // In JSON form the engine prints the same bytes it published, so a caller may use either one.
  EXPECT_EQ(r.out, file);
  EXPECT_TRUE(has(file, "\"selected_frame_indices\": [\n      0,\n      5,\n      9\n    ]")) << file;
  EXPECT_TRUE(has(file, "\"passed\": true"));

  // A failing frame: exit 0, the text form says FAIL.
  helper_prints(HelperReport(10).set("decoded", "false").set("failure_stage", "\"decode\""), "@9 exit 2\n");
  std::vector<std::string> text_run = base;
  // A new operation name, so that the second run gets a report file of its own. Without --format
  // the engine prints the text form.
  text_run[9] = "v2";
  const auto t = test_support::run_engine(text_run);
  ASSERT_EQ(t.status, 0) << t.err;
  EXPECT_TRUE(has(t.out, "Official SDK validation: FAIL\nPreview files created: false\nInput writes: none\n"))
      << t.out;
  EXPECT_TRUE(t.out.starts_with("Reelkeep official SDK validation run\n\nJob: j\nOperation: v2\n")) << t.out;

  // Without the acknowledgement: exit 1, nothing printed, nothing written.
  std::vector<std::string> unacknowledged = base;
  // Erasing index 5 moves the later arguments down by one, which is why the operation name is at 8
  // here and at 9 above.
  unacknowledged.erase(unacknowledged.begin() + 5);
  unacknowledged[8] = "v3";
  const auto u = test_support::run_engine(unacknowledged);
  EXPECT_EQ(u.status, 1);
  EXPECT_EQ(u.err, "error: SDK validation requires --acknowledge-sdk-representative-validation\n");
  EXPECT_TRUE(u.out.empty());
  // The two files are those of operations v and v2. The FAIL verdict was published too, and the
  // unacknowledged run added nothing.
  EXPECT_EQ(outputs().size(), 2u);
}

}  // namespace sdk_validation_cases
}  // namespace
