/*
 * Checks how a rebuild report is written to disk, printed as one JSON line, rendered as text and
 * read back, using Canon RAW reports as the example. Two builders make a report without a summary
 * and a full one; the tests change copies of these and pass them to the report functions. Golden
 * files fix the exact bytes, and the other forms are compared with the document parsed from disk.
 * The last two tests cover paths refused up front and reports that fail while being written, the
 * latter through a test file system that injects the failure.
 */
#include "engine/output/rebuild_report.h"

#include <errno.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/rebuild/crm/crm_rebuild.h"
#include "support/data_file.h"
#include "support/scratch_dir.h"

namespace {
namespace rebuild_report_cases {

namespace fs = std::filesystem;
using crm_rebuild::RebuildOutcome;
using test_support::list_dir;
using test_support::read_file;
using test_support::ScratchDir;

// Loaded as raw bytes into a string, so comparisons also cover line ends and the final newline.
std::string golden(const std::string& name) {
  const std::vector<uint8_t> bytes = test_support::read_data_file("rebuild_report/" + name);
  return std::string(bytes.begin(), bytes.end());
}

// The smallest report: reference, output path and summary all stay unset, in contrast to
// rebuilt_report().
crm_rebuild::RebuildReport nothing_report() {
  crm_rebuild::RebuildReport r;
  r.envelope.source = {"/cards/A001/clip.crm", 1'000'000, 0, 1'000'000};
  r.envelope.outcome = RebuildOutcome::needs_reference;
  return r;
}

// A report with a summary, a source path that is not UTF-8 (written with U+FFFD) and a
// reference.
crm_rebuild::RebuildReport rebuilt_report(const std::string& output_path) {
  crm_rebuild::RebuildReport r;
  // The literal is split after \xff because a hex escape takes every hex digit that follows, and
  // A001 consists of hex digits.
  r.envelope.source = {"/cards/\xff" "A001/clip.crm", 73'400'320, 4096, 73'000'000};
  r.envelope.reference = "/cards/A002/whole.crm";
  r.envelope.outcome = RebuildOutcome::rebuilt;
  r.envelope.output_path = output_path;
  crm_rebuild::RebuildSummary s;
  s.width = 4096;
  s.height = 2160;
  s.frame_rate = {25, 1};
  s.header_basis = crm_rebuild::HeaderBasis::reference;
  s.frames = {60, 59, 1, 50};
  // One gap has its flag set and the other does not, so the golden files cover both forms.
  s.gaps = {{29, 50, true, 30'000'000, 82'000'000}, {44, 0, false, 90'000'000, 90'000'512}};
  s.other_tracks = {{"soun", 2, 230'400, 0}, {"tmcd", 2, 240, 4}};
  // At 25 frames per second 90'000 frames are 3600 seconds, a start at one hour.
  s.starts_at_timecode_frame = 90'000;
  // The last two values agree with the rate above: 60 frames at 25 per second last 2400 ms.
  s.output = {62'914'560, std::string(64, 'a'), 60, 2400};
  s.limitations = {"First note.", "Second note."};
  r.summary = s;
  return r;
}

// Passed to text() as a callback for the lines that belong to one recording format. It reads the
// summary, so a report without one gets none of these lines.
std::string own_lines(const crm_rebuild::RebuildSummary& s) {
  return "Recording: " + std::to_string(s.width) + " x " + std::to_string(s.height) + "\n";
}

// Joins the pieces print_json hands out, including the final newline. EXPECT is used because a
// fatal assertion cannot stand in a function that returns a value.
std::string compact(const crm_rebuild::RebuildReport& r) {
  std::string printed;
  EXPECT_TRUE(rebuild_report::print_json(r, [&](std::string_view piece) {
                printed.append(piece);
                return common::ok();
              }).ok());
  return printed;
}

// The file is pretty and byte for byte the golden one, the printed line is the same document
// compact, and the text is the golden text; the document reads back to the same report.
TEST(RebuildReport, GoldenReportsOnDiskOnStandardOutputAndAsText) {
  struct Case {
    std::string name;
    crm_rebuild::RebuildReport report;
  };
  const Case cases[] = {{"needs_reference", nothing_report()},
                        {"rebuilt", rebuilt_report("/out/clip-rebuilt.crm")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string path = dir.file("report.json");
    auto written = rebuild_report::write_file(path, c.report);
    ASSERT_TRUE(written.ok()) << written.error().text();
    // The returned path has its folder resolved, so it can differ from the path passed in when the
    // scratch folder lies behind a symlink.
    EXPECT_EQ(*written, fs::canonical(dir.path()).string() + "/report.json");
    const std::string on_disk = read_file(path);
    EXPECT_EQ(on_disk, golden(c.name + ".json"));
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"report.json"});

    const std::string line = compact(c.report);
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    auto parsed = json::parse(on_disk);
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(line, json::write_compact(*parsed));

    EXPECT_EQ(rebuild_report::text("Reelkeep Canon RAW rebuild", c.report, own_lines),
              golden(c.name + ".txt"));

    // The source path's \xff was already replaced by U+FFFD in the document, so the report read
    // back is not equal to the original. Both are therefore compared as compact JSON.
    auto back = rebuild_report::read_document<RebuildOutcome, crm_rebuild::RebuildSummary>(*parsed);
    ASSERT_TRUE(back.ok()) << back.error().text();
    EXPECT_EQ(compact(*back), json::write_compact(*parsed));  // the same apart from the path bytes
  }
}

TEST(RebuildReport, AnOutcomeWithoutAFileHasNoSummaryKeys) {
  // Starts from the full report and takes away only what a run without an output lacks. The
  // reference remains, which is why its key is still expected below.
  crm_rebuild::RebuildReport r = rebuilt_report("/out/x.crm");
  r.summary.reset();
  r.envelope.output_path.reset();
  r.envelope.outcome = RebuildOutcome::whole;
  auto parsed = json::parse(compact(r));
  ASSERT_TRUE(parsed.ok());
  std::vector<std::string> keys;
  // Members are collected in document order, so the comparison fixes the order of the keys as well
  // as their presence.
  for (const auto& member : *parsed->as_object()) keys.push_back(member.first);
  EXPECT_EQ(keys, (std::vector<std::string>{"schema_version", "source", "reference", "outcome",
                                            "output_path"}));
  EXPECT_TRUE(parsed->find("output_path")->is_null());
  EXPECT_EQ(rebuild_report::text("T", r, own_lines),
            "T\n\nNothing was rebuilt and no file was written: Whole\n");
}

// Every gap of a badly damaged recording is in the file, written as the document is produced.
TEST(RebuildReport, ManyGapsAreStreamedWhole) {
  crm_rebuild::RebuildReport r = rebuilt_report("/out/x.crm");
  r.summary->gaps.assign(20'000, crm_rebuild::Gap{1, 2, false, 3, 4});
  ScratchDir dir;
  ASSERT_TRUE(rebuild_report::write_file(dir.file("r.json"), r).ok());
  const std::string text = read_file(dir.file("r.json"));  // some 4 MB: past the file's buffer
  // Counts the key once per gap; each search resumes one character past the last match, so no
  // match is counted twice.
  size_t gaps = 0;
  for (size_t at = text.find("\"after_output_frame\""); at != std::string::npos;
       at = text.find("\"after_output_frame\"", at + 1))
    ++gaps;
  EXPECT_EQ(gaps, 20'000u);
  // These six characters close the limitations array and the document, so a tail lost when the
  // file is closed would show here.
  EXPECT_EQ(text.substr(text.size() - 6), "  ]\n}\n");  // the document ends after the limitations
}

// The up-front check refuses, before anything exists, what would otherwise end in a published
// recording and a failed command without a report.
TEST(RebuildReport, PathsRefusedBeforeTheSourceIsOpened) {
  ScratchDir dir;
  const std::string folder = dir.path().string();
  fs::create_directory(dir.path() / "real");
  // Gives one folder two spellings, so that equal targets can hide behind different paths.
  fs::create_symlink(dir.path() / "real", dir.path() / "link");
  ScratchDir::write_at(folder + "/taken.json", "{}");
  struct Case {
    std::string report;
    std::string output;
    std::string message;  // empty: accepted
  };
  // The files named "same" do not exist yet, so identity has to come from the resolved folder plus
  // the filename and not from comparing files on disk. Thus link/./same and real/../real/same
  // count as one file, while different names in that same folder are accepted.
  const Case cases[] = {
      {folder + "/taken.json", folder + "/out.crm",
       "refusing to overwrite existing rebuild report: " + fs::canonical(folder).string() +
           "/taken.json"},
      {folder + "/real/same", folder + "/real/same", "the output and the report must be different files"},
      {folder + "/real/same", folder + "/link/same", "the output and the report must be different files"},
      {folder + "/link/./same", folder + "/real/../real/same",
       "the output and the report must be different files"},
      {folder + "/r\xff.json", folder + "/out.crm", "rebuild report filename is not valid UTF-8"},
      {folder + "/r.json", folder + "/taken.json", ""},          // the output's own step refuses it
      {folder + "/r.json", folder + "/missing/out.crm", ""},     // likewise
      {folder + "/real/r.json", folder + "/link/out.crm", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report + " / " + c.output);
    auto checked = rebuild_report::check_paths(c.report, c.output);
    if (c.message.empty()) {
      EXPECT_TRUE(checked.ok()) << checked.error().text();
    } else {
      ASSERT_FALSE(checked.ok());
      EXPECT_EQ(checked.error().text(), c.message);
    }
  }
  // The listings hold just what the test set up, so neither the accepted nor the refused checks
  // created anything.
  EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"link", "real", "taken.json"}));
  EXPECT_TRUE(list_dir(dir.path() / "real").empty());
}

// A report that cannot be published leaves no partial file, and when a recording was published
// first the failure names it.
TEST(RebuildReport, AFailedReportNamesThePublishedRecording) {
  // The bytes ef bf bd are U+FFFD in UTF-8, standing where the recording's path has the invalid
  // byte \xff.
  const std::string published_prefix =
      "the rebuilt recording was published at /out/clip\xef\xbf\xbd.crm, but its report could "
      "not be written: ";
  struct Case {
    std::string name;
    bool published;
    int flush_errno;
    bool name_taken_meanwhile;
    std::string cause;  // the chain's text behind the prefix
  };
  const Case cases[] = {
      // A full folder names the temporary file written; the system's text stays the last link,
      // which the privileged helper matches.
      {"full folder", true, ENOSPC, false, "writing rebuild report temporary file {folder}/.report.json.partial-"},
      {"name taken", true, 0, true, "cannot publish create-new rebuild report at {report}"},
      {"no recording", false, ENOSPC, false, "writing rebuild report temporary file {folder}/.report.json.partial-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string report = fs::canonical(dir.path()).string() + "/report.json";
    platform::TestFileSystem system;
    system.full_flush_errno = c.flush_errno;
    // The hook runs once the temporary file exists, so the report's name is free when writing
    // starts and taken when it is published.
    if (c.name_taken_meanwhile)
      system.after_create_exclusive = [&](const std::string&) { ScratchDir::write_at(report, "theirs"); };
    crm_rebuild::RebuildReport r = rebuilt_report("/out/clip\xff.crm");
    // The outcome stays `rebuilt`, so the prefix has to depend on what is cleared here and not on
    // the outcome.
    if (!c.published) {
      r.summary.reset();
      r.envelope.output_path.reset();
    }
    auto written = rebuild_report::write_file(report, r, system);
    ASSERT_FALSE(written.ok());
    std::string cause = c.cause;
    // Both placeholders are 8 characters long. They are filled in here because the scratch folder
    // is known only at run time.
    if (const size_t at = cause.find("{report}"); at != std::string::npos) cause.replace(at, 8, report);
    if (const size_t at = cause.find("{folder}"); at != std::string::npos)
      cause.replace(at, 8, fs::canonical(dir.path()).string());
    const std::string text = written.error().text();
    // rfind() from position 0 tests for a prefix. The temporary file's name goes on after
    // "partial-" with a part the test does not fix, so the system's text at the end is checked
    // separately.
    EXPECT_EQ(text.rfind((c.published ? published_prefix : "") + cause, 0), 0u) << text;
    if (c.flush_errno == ENOSPC) {
      EXPECT_TRUE(text.ends_with(": No space left on device (os error 28)")) << text;
    }
    if (c.name_taken_meanwhile) {
      // Publishing must not replace a file that someone else created in the meantime: its content
      // stays, and the temporary file is removed.
      EXPECT_EQ(read_file(report), "theirs");
      EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"report.json"});
    } else {
      EXPECT_TRUE(list_dir(dir.path()).empty());
    }
  }
}

}  // namespace rebuild_report_cases
}  // namespace
