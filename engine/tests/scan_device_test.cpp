/*
 * Exercises the direct-device scan at three levels: the command called in process over a regular
 * file, the progress, page and summary writers on hand-made reports, and the built program on a
 * loop device. The in-process cases take their services and arguments from one fixture, run the
 * command, and read the written JSON back through accessors that turn a missing key into a
 * sentinel. The parent process the command sees is injected and depends on one global path, which
 * the fixture clears on construction. Resume, thread-count and kill cases compare whole documents
 * byte for byte once the report fields that vary between runs are blanked. Cases that need a loop
 * device skip themselves when none can be attached.
 */
#include "engine/cli/scan_device_command.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/sha256.h"
#include "engine/scan/combined_scan.h"
#include "engine/scan/device_scan_report.h"
#include "engine/scan/group_pages.h"
#include "engine/scan/scan_limits.h"
#include "support/braw_builder.h"
#include "support/engine_process.h"
#include "support/external_tool.h"
#include "support/loop_device.h"
#include "support/scanned_image.h"
#include "support/scratch_dir.h"
#include "support/device_stand_in.h"
#include "build_paths.h"

namespace {
namespace scan_device_cases {

namespace fs = std::filesystem;
using cli::ScanDeviceArgs;
using test_support::list_dir;
using test_support::read_file;
using test_support::ScratchDir;

// Must differ from 1 and from 77: the option cases pass those two as the expected parent and count
// on a mismatch, and injected_parent returns 1 for a helper that is gone.
constexpr uint32_t kHelperPid = 4242;
// Serves as chunk size, entropy block size and checkpoint interval in the fixture. The small card
// holds more than 247,000 bytes of filler alone, so its pass takes at least four chunks and has
// room for a checkpoint in the middle.
constexpr uint64_t kChunk = 65'536;

// The parent the scan sees: the helper, until a file appears at `g_parent_gone_once` (the
// helper then counts as gone). Empty: the helper stays.
std::string g_parent_gone_once;
// The file is looked up again on each call, so the answer can change in the middle of a scan, at
// the moment the scan itself creates the watched file. The value 1 is what an orphaned process
// usually sees as its parent on Linux.
uint32_t injected_parent() {
  if (!g_parent_gone_once.empty() && fs::exists(g_parent_gone_once)) return 1;
  return kHelperPid;
}

// Uses EXPECT rather than ASSERT because ASSERT can return only from a void function. After a
// parse failure the caller goes on with a default value, and the recorded failure names the path.
json::Value parse_file(const std::string& path) {
  auto parsed = json::parse(read_file(path));
  EXPECT_TRUE(parsed.ok()) << path;
  return parsed.ok() ? *parsed : json::Value();
}

// Walks down one key at a time, so {"execution", "timings"} gives report.execution.timings; an
// empty list gives the value itself. The result refers into the argument, so a parsed document
// must be held in a variable if the reference outlives the statement. The fallback is static for
// the same reason: a reference to it stays valid after the return.
const json::Value& at(const json::Value& v, std::initializer_list<std::string_view> keys) {
  static const json::Value missing;
  const json::Value* cur = &v;
  for (auto k : keys) {
    cur = cur->find(k);
    if (!cur) return missing;
  }
  return *cur;
}

// A key that is missing or not an unsigned integer gives UINT64_MAX, which no expected count or
// offset here equals. A lone "greater than" check would let it through, so such checks need an
// upper bound as well.
uint64_t u64_at(const json::Value& v, std::initializer_list<std::string_view> keys) {
  return at(v, keys).as_u64().value_or(UINT64_MAX);
}

// Returns a copy, so it can be used directly on a temporary such as the result of parse_file. The
// fallback text differs from the phases, hashes and paths the tests expect, so a missing key shows
// up in the failure message.
std::string text_at(const json::Value& v, std::initializer_list<std::string_view> keys) {
  const std::string* s = at(v, keys).as_string();
  return s ? *s : "<missing>";
}

// Reads until gzread returns 0 at the end or a negative value on an error, so a damaged stream
// gives the text before the damage. A file that cannot be opened gives a marker without a newline,
// which count_lines counts as 0 lines.
std::string gunzip(const std::string& path) {
  std::string out;
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) return "<unreadable>";
  char buf[65536];
  int n = 0;
  while ((n = gzread(f, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  gzclose(f);
  return out;
}

// The report is written from its records piece by piece: byte for byte the text the tree writer
// gives for the same record, read back from the file.
void expect_tree_writer_text(const std::string& path) {
  // The ASSERTs below leave only this helper when they fail, not the test that called it; the test
  // still fails, but its later checks run.
  const std::string text = read_file(path);
  auto tree = json::parse(text);
  ASSERT_TRUE(tree.ok()) << tree.error().text();
  auto record = json::from_json<DeviceScanOutput>(*tree);
  ASSERT_TRUE(record.ok()) << record.error().text();
  // The text goes through the typed record and not just the tree, so a key the record does not
  // carry could not come back in the rewritten text. Key order, number format and indentation are
  // compared along with the values.
  EXPECT_EQ(text, json::write_pretty(to_json(*record)));
}

// "validation-checks-{our process id}-{16 lower-case hexadecimal digits}.jsonl.gz"
bool is_check_file_of_this_process(const std::string& name) {
  // The length is compared first, which leaves exactly 16 characters between head and tail and
  // keeps the iterators below from crossing. For process id 123 the head has 22 characters and the
  // tail 9, so a matching name has 22 + 16 + 9 = 47.
  const std::string head = "validation-checks-" + std::to_string(::getpid()) + "-";
  const std::string tail = ".jsonl.gz";
  if (name.size() != head.size() + 16 + tail.size() || name.rfind(head, 0) != 0 ||
      name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
    return false;
  // Upper-case digits are refused as well: the name format allows 0-9 and a-f only.
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(head.size()),
                     name.end() - static_cast<std::ptrdiff_t>(tail.size()),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Counts newline characters, so a last line without one is not counted: "a\nb" gives 1. A document
// written as one line with a final newline gives exactly 1.
size_t count_lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// A small card: three frames of one recording, a movie start with two frames, a damaged
// frame and a lone picture, in filler.
braw_builder::Image small_card() {
  // Several tests rely on the totals of this card: 6 frame candidates, made of three plain frames,
  // two that belong to the movie start and the damaged one. Five of them validate, in 2 groups of
  // three and two frames. Adding or removing a frame here changes the numbers expected in the
  // whole-scan, resume, thread and extension tests.
  braw_builder::Image image;
  braw_builder::append_filler(image, 4096);
  for (int k = 0; k < 3; ++k) braw_builder::append_frame(image, {});
  braw_builder::append_filler(image, 100'000, 0x11);
  // Signatures are looked for at multiples of 512 only.
  braw_builder::append_filler(image, 512 - image.bytes.size() % 512, 0x11);
  // The padding above has brought the image to a multiple of 512. At 104,100 bytes, for example,
  // the remainder is 164 and 348 bytes are added, giving 104,448 = 204 * 512. A size that is
  // already aligned gets a full 512 more, which keeps it aligned.
  braw_builder::append_movie_start(image, braw_builder::ftyp_atom("qt  ", {"qt  "}), {});
  braw_builder::append_frame(image, {});
  braw_builder::append_filler(image, 90'000, 0x22);
  braw_builder::FrameSpec damaged;
  // Only the magic of the picture inside the frame is changed, so the frame is still found as a
  // candidate and then fails validation. It is the one rejected candidate of the summary line.
  damaged.picture.magic = {'x', 'x', 'x', 'x'};
  braw_builder::append_frame(image, damaged);
  braw_builder::append_filler(image, 3000);
  // A picture without a frame around it adds nothing to the six frame candidates. It belongs to
  // the picture scan, whose count is added separately to the expected number of check lines.
  braw_builder::append_picture(image, {});
  braw_builder::append_filler(image, 50'000);
  return image;
}

// Holds all that one in-process run needs. Each test makes its own, so no files are shared between
// tests; the one thing they share is g_parent_gone_once, which a test must set after constructing
// this, because the constructor clears it.
struct Scan {
  ScratchDir dir;
  // The image path and the size belong together, since args() copies both into the command's
  // arguments. A test that scans another image has to replace the two of them.
  std::string image;
  uint64_t size = 0;
  cli::ScanDeviceServices services;

  Scan() {
    image = test_support::write_image(dir, small_card());
    size = fs::file_size(image);
    // The command insists on a block or character device, as the regular-file test of the built
    // program shows. This source system is what lets it accept the image file.
    services.source_system = std::make_shared<test_support::StandInDevice>();
    services.parent_pid = injected_parent;
    // Saving after every chunk makes the first checkpoint appear well before the end of the card.
    // The lost-parent test depends on that to stop the scan part of the way through.
    services.checkpoint_interval_bytes = kChunk;
    // A test that set the path and then left through a failed ASSERT would otherwise hand its lost
    // parent on to the next test.
    g_parent_gone_once.clear();
  }

  // Only the report path varies. Checkpoint, progress and signature candidates keep fixed names in
  // the scratch folder, so a second call with another report name meets the checkpoint of the
  // first run and reuses it. For a nested name such as "second/report.json" the folder is created
  // here, because the command does not create missing folders itself.
  ScanDeviceArgs args(const std::string& report = "report.json") const {
    if (report.find('/') != std::string::npos) fs::create_directories(dir.path() / fs::path(report).parent_path());
    ScanDeviceArgs a;
    a.device = image;
    a.device_size = size;
    a.report = dir.file(report);
    a.checkpoint = dir.file("checkpoint.json");
    a.progress = dir.file("progress.json");
    a.signature_candidates = dir.file("signature-candidates.json");
    // Matches what injected_parent returns while the helper is present, so the parent check passes
    // until the watched file appears.
    a.expected_parent_pid = kHelperPid;
    a.max_candidates = 8'000'000;
    a.chunk_size = kChunk;
    a.entropy_block_size = kChunk;
    a.sector_size = 512;
    a.max_frame_gap = 67'108'864;
    a.acknowledge_no_image = true;
    a.acknowledge_source_unmounted = true;
    return a;
  }

  // The command's text goes into the caller's string and not to standard output, so a test can
  // compare it or check that a refused run printed nothing.
  common::Status run(const ScanDeviceArgs& a, std::string& out) const {
    return cli::run_scan_device(a, services, out);
  }
};

// Every refusal ends the command before anything is opened or created.
TEST(ScanDevice, OptionChecksInOrderCreateNothing) {
  // "link" leads to the same folder as "out", so one file can be named by two paths that differ as
  // text. The path cases below need that to show that links are resolved.
  ScratchDir dir;
  fs::create_directory(dir.path() / "out");
  fs::create_directory_symlink(dir.path() / "out", dir.path() / "link");
  const std::string out = dir.file("out");
  struct Case {
    const char* name;
    // A plain function pointer takes only lambdas without captures, so the output folder is handed
    // in as an argument.
    void (*change)(ScanDeviceArgs&, const std::string& out);
    const char* message;
  };
  // Each case spoils one thing in an otherwise valid set, or two where the order of the checks
  // matters: with both acknowledgements missing, the image one is reported first. The numbers sit
  // at the edges: 1,073,741,825 is one byte over 1 GiB, and a sector of 2 * kChunk = 131,072 is a
  // power of two above 512, so only the chunk rule can refuse it. The path cases name files that
  // do not exist yet, so a clash has to be found from the folder and the name.
  const Case cases[] = {
      {"parent of another process", [](ScanDeviceArgs& a, const std::string&) { a.expected_parent_pid = 77; },
       "the supervising physical-scan helper is no longer the engine parent"},
      {"parent 1", [](ScanDeviceArgs& a, const std::string&) { a.expected_parent_pid = 1; },
       "the supervising physical-scan helper is no longer the engine parent"},
      {"chunk 0", [](ScanDeviceArgs& a, const std::string&) { a.chunk_size = 0; },
       "chunk size must be between 1 byte and 1.00 GiB"},
      {"chunk above 1 GiB", [](ScanDeviceArgs& a, const std::string&) { a.chunk_size = 1'073'741'825; },
       "chunk size must be between 1 byte and 1.00 GiB"},
      {"candidate limit 0", [](ScanDeviceArgs& a, const std::string&) { a.max_candidates = 0; },
       "physical scan candidate limit must be between 1 and 8000000"},
      {"candidate limit 8000001", [](ScanDeviceArgs& a, const std::string&) { a.max_candidates = 8'000'001; },
       "physical scan candidate limit must be between 1 and 8000000"},
      {"both acknowledgements missing",
       [](ScanDeviceArgs& a, const std::string&) { a.acknowledge_no_image = a.acknowledge_source_unmounted = false; },
       "direct scanning requires --acknowledge-no-image"},
      {"unmounted not acknowledged", [](ScanDeviceArgs& a, const std::string&) { a.acknowledge_source_unmounted = false; },
       "direct scanning requires --acknowledge-source-unmounted"},
      {"sector 0", [](ScanDeviceArgs& a, const std::string&) { a.sector_size = 0; },
       "sector size must be a non-zero power of two"},
      {"sector 3000", [](ScanDeviceArgs& a, const std::string&) { a.sector_size = 3000; },
       "sector size must be a non-zero power of two"},
      {"sector 256, refused before the pass rather than at the allocation analysis",
       [](ScanDeviceArgs& a, const std::string&) { a.sector_size = 256; }, "sector size must be at least 512 bytes"},
      {"sector larger than the chunk", [](ScanDeviceArgs& a, const std::string&) { a.sector_size = 2 * kChunk; },
       "sector size must not exceed the chunk size"},
      {"checkpoint with a . component", [](ScanDeviceArgs& a, const std::string& o) { a.checkpoint = o + "/./r.json"; },
       "device report and checkpoint paths must differ"},
      {"checkpoint with a doubled separator",
       [](ScanDeviceArgs& a, const std::string& o) { a.checkpoint = o + "//r.json"; },
       "device report and checkpoint paths must differ"},
      {"checkpoint through ..",
       [](ScanDeviceArgs& a, const std::string& o) { a.checkpoint = o + "/../out/r.json"; },
       "device report and checkpoint paths must differ"},
      {"checkpoint through a linked folder",
       [](ScanDeviceArgs& a, const std::string& o) { a.checkpoint = o + "/../link/r.json"; },
       "device report and checkpoint paths must differ"},
      {"progress equal to the checkpoint",
       [](ScanDeviceArgs& a, const std::string&) { a.progress = a.checkpoint; },
       "device report, checkpoint, and progress paths must differ"},
      {"progress naming the checkpoint through a linked folder",
       [](ScanDeviceArgs& a, const std::string& o) { a.progress = o + "/../link/c.json"; },
       "device report, checkpoint, and progress paths must differ"},
      {"signature candidates naming the progress file",
       [](ScanDeviceArgs& a, const std::string& o) { a.signature_candidates = o + "/./p.json"; },
       "device report, checkpoint, progress, and signature candidate paths must differ"},
      {"checkpoint where a group page will be written",
       [](ScanDeviceArgs& a, const std::string& o) { a.checkpoint = o + "/groups-page-0.json"; },
       "no report, checkpoint or signature candidate path may name a group page (groups-page-N.json) beside "
       "the progress file"},
  };
  for (const Case& c : cases) {
    // Built afresh for each case, so a change made by one case does not reach the next.
    ScanDeviceArgs a;
    // Opening this path would fail with a different message, so the exact text expected below also
    // proves that the device was not tried.
    a.device = "/dev/null-never-opened";
    a.device_size = 1'048'576;
    a.report = out + "/r.json";
    a.checkpoint = out + "/c.json";
    a.progress = out + "/p.json";
    a.signature_candidates = out + "/s.json";
    a.expected_parent_pid = kHelperPid;
    a.max_candidates = 8'000'000;
    a.chunk_size = kChunk;
    a.entropy_block_size = kChunk;
    a.sector_size = 512;
    a.max_frame_gap = 1;
    a.acknowledge_no_image = a.acknowledge_source_unmounted = true;
    // Applied last, over a complete valid set, so the refusal can come only from what the case
    // changed.
    c.change(a, out);
    cli::ScanDeviceServices services;
    services.parent_pid = injected_parent;
    std::string printed;
    auto r = cli::run_scan_device(a, services, printed);
    ASSERT_FALSE(r.ok()) << c.name;
    // The whole text is compared, not a part of it, because several checks have similar messages
    // and the case must show which one answered.
    EXPECT_EQ(r.error().text(), c.message) << c.name;
    EXPECT_TRUE(list_dir(dir.path() / "out").empty()) << c.name;
    EXPECT_TRUE(printed.empty()) << c.name;
  }
}

TEST(ScanDevice, LimitsThatPassTheOptionChecks) {
  // Only the option check runs here, so the device and the other output paths can stay unset. No
  // expected parent is given either, and the check passes although the injected parent is 4242:
  // without an expected id nothing is compared.
  ScanDeviceArgs a;
  a.report = "r.json";
  a.checkpoint = "c.json";
  a.max_candidates = 8'000'000;
  a.chunk_size = 1'073'741'824;
  a.sector_size = 4096;
  a.acknowledge_no_image = a.acknowledge_source_unmounted = true;
  // The largest chunk and the largest candidate limit are still accepted; the refusal cases above
  // use the same numbers plus one.
  EXPECT_TRUE(cli::check_scan_device_options(a, injected_parent).ok());
  a.max_candidates = 1;
  a.chunk_size = 1000;  // the single pass refuses it later, after the read check
  a.sector_size = 512;
  EXPECT_TRUE(cli::check_scan_device_options(a, injected_parent).ok());

  // The scan library enforces the candidate limit by itself, with a message of its own. Checking
  // both keeps the two bounds at the same 8,000,000.
  EXPECT_EQ(scan_limits::validate_scan_limits(1, 8'000'001).error().text(), "maximum result count cannot exceed 8000000");
  EXPECT_TRUE(scan_limits::validate_scan_limits(1, 8'000'000).ok());
}

// This comparison looks at the text alone, component by component. Doubled or trailing separators
// and a "." inside the path do not count, so "././r.json" reduces to "./r.json". A leading "./"
// does count, and ".." is not resolved, so "out/../out/r.json" differs from "out/r.json". Clashes
// through ".." or links are caught by the command's option checks, not by this function.
TEST(ScanDevice, PathsAsWritten) {
  struct Case {
    const char *a, *b;
    bool same;
  };
  const Case cases[] = {
      {"out/r.json", "out/./r.json", true},  {"out/r.json", "out//r.json", true},
      {"out/r.json", "out/r.json/", true},   {"./out/r.json", "out/r.json", false},
      {"/out/r.json", "out/r.json", false},  {"out/../out/r.json", "out/r.json", false},
      {"./r.json", "././r.json", true},      {"/./a", "/a", true},
  };
  for (const Case& c : cases) EXPECT_EQ(cli::same_path_as_written(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

// Two things are wrong at once: the report exists and the device does not. The message about the
// report shows which check comes first, and the unchanged content shows that the old report was
// not truncated on the way.
TEST(ScanDevice, ExistingReportIsRefusedBeforeTheDeviceIsOpened) {
  Scan s;
  ScratchDir::write_at(s.dir.file("report.json"), "keep");
  ScanDeviceArgs a = s.args();
  a.device = s.dir.file("no-such-device");
  std::string out;
  auto r = s.run(a, out);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().text().find("refusing to overwrite existing device scan report"), std::string::npos);
  EXPECT_EQ(read_file(s.dir.file("report.json")), "keep");
  EXPECT_FALSE(fs::exists(s.dir.file("checkpoint.json")));
  EXPECT_FALSE(fs::exists(s.dir.file("progress.json")));
}

// A path the scan could not finish with is refused before the device is opened (the device
// here does not exist: opening it would be the first failure), and nothing is created.
TEST(ScanDevice, UnusablePathsAreRefusedBeforeTheDeviceIsOpened) {
  Scan s;
  // Most of the messages name the resolved folder, which differs from the scratch path when that
  // path leads through a link. The messages about the checkpoint to extend keep the path as it was
  // given, so those cases use s.dir.file instead.
  const std::string folder = fs::canonical(s.dir.path()).string();
  // Nothing writes to this FIFO, so a plain blocking open for reading would hang the test. The
  // command has to look at the file type before it waits on an open.
  ASSERT_EQ(::mkfifo(s.dir.file("fifo.json").c_str(), 0600), 0);
  fs::create_directory(s.dir.path() / "folder");
  const std::string parent = s.dir.write("parent.json", "{}");
  // A hard link is a second name for the same file, with nothing in the path to give it away. Only
  // comparing the identity of the files finds the clash.
  fs::create_hard_link(parent, s.dir.path() / "parent-again.json");
  struct Case {
    const char* name;
    // These lambdas capture the fixture and the paths around them, so a plain function pointer
    // would not do.
    std::function<void(ScanDeviceArgs&)> change;
    std::string message;
  };
  const Case cases[] = {
      {"progress on a device node", [](ScanDeviceArgs& a) { a.progress = "/dev/null"; },
       "refusing to replace device scan progress /dev/null: it is a character device, not a regular file"},
      {"checkpoint on a FIFO", [&](ScanDeviceArgs& a) { a.checkpoint = s.dir.file("fifo.json"); },
       "refusing to replace checkpoint " + folder + "/fifo.json: it is a FIFO, not a regular file"},
      {"checkpoint in a missing folder", [&](ScanDeviceArgs& a) { a.checkpoint = s.dir.file("missing/c.json"); },
       "cannot resolve checkpoint parent directory: No such file or directory (os error 2)"},
      {"signature candidates on a folder", [&](ScanDeviceArgs& a) { a.signature_candidates = s.dir.file("folder"); },
       "refusing to replace signature candidate report " + folder + "/folder: it is a folder, not a regular file"},
      {"report named in bytes that are not UTF-8", [&](ScanDeviceArgs& a) { a.report = s.dir.file("r\xff.json"); },
       "device scan report filename is not valid UTF-8"},
      {"missing checkpoint to extend", [&](ScanDeviceArgs& a) { a.extend_checkpoint = s.dir.file("none.json"); },
       "cannot open completed checkpoint " + s.dir.file("none.json") + ": No such file or directory (os error 2)"},
      {"checkpoint to extend on a FIFO", [&](ScanDeviceArgs& a) { a.extend_checkpoint = s.dir.file("fifo.json"); },
       "completed checkpoint " + s.dir.file("fifo.json") + " is not a regular file"},
      {"signature candidates on the checkpoint to extend, through a second link",
       [&](ScanDeviceArgs& a) {
         a.extend_checkpoint = parent;
         // Writing the candidates here would overwrite the very checkpoint that the extension
         // reads, under its other name.
         a.signature_candidates = s.dir.file("parent-again.json");
       },
       "signature candidate report " + folder + "/parent-again.json is also the completed checkpoint of "
       "--extend-checkpoint of this run"},
      {"checkpoint whose extension side files would pass the name limit",
       [&](ScanDeviceArgs& a) {
         a.extend_checkpoint = parent;
         // The name itself fits, with 240 + 5 = 245 bytes. The side file replaces ".json" by
         // ".extension-progress.json", which has 24 bytes, and 240 + 24 = 264 is over the limit of
         // 255.
         a.checkpoint = s.dir.file(std::string(240, 'c') + ".json");
       },
       "the extension's side file " + std::string(240, 'c') +
           ".extension-progress.json would be longer than 255 bytes; choose a shorter checkpoint name"},
      {"a group page beside the progress file that is not a file",
       [&](ScanDeviceArgs& a) { fs::create_directory(fs::path(*a.progress).parent_path() / "groups-page-2.json"); },
       "refusing to replace recovery group page " + folder + "/groups-page-2.json: it is a folder, not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScanDeviceArgs a = s.args();
    // Set before the case's own change. If a path check were missing, the run would fail on this
    // device instead and give another message.
    a.device = s.dir.file("no-such-device");
    c.change(a);
    // Taken after the change and before the run, because one case creates a folder as part of its
    // change. Taken any earlier, the listing would differ even though the command created nothing.
    const auto before = list_dir(s.dir.path());
    std::string out;
    auto r = s.run(a, out);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().text(), c.message);
    EXPECT_EQ(list_dir(s.dir.path()), before);
    // Clears away what the group page case made, so the order of the cases does not matter. For
    // the others there is nothing to remove, and fs::remove just returns false.
    fs::remove(s.dir.path() / "groups-page-2.json");
  }
}

// The whole command over a regular file standing in for the device.
TEST(ScanDevice, WholeScanWritesEveryOutput) {
  Scan s;
  std::string out;
  auto r = s.run(s.args(), out);
  ASSERT_TRUE(r.ok()) << r.error().text();

  const json::Value report = parse_file(s.dir.file("report.json"));
  expect_tree_writer_text(s.dir.file("report.json"));
  // The report is checked as parsed JSON from here on; the call above has already tied its exact
  // text to the record.
  EXPECT_EQ(u64_at(report, {"schema_version"}), 5u);
  EXPECT_EQ(text_at(report, {"source_kind"}), "unmounted_physical_device");
  EXPECT_EQ(text_at(report, {"execution", "checkpoint_path"}), s.dir.file("checkpoint.json"));
  EXPECT_EQ(u64_at(report, {"execution", "resumed_from_offset"}), 0u);
  // Both numbers must reach the size of the card: the marker scan has to end at its last byte, and
  // a run without an earlier checkpoint has to read all of it.
  EXPECT_EQ(u64_at(report, {"execution", "final_marker_scan_offset"}), s.size);
  EXPECT_EQ(u64_at(report, {"execution", "timings", "single_pass", "bytes_read"}), s.size);
  EXPECT_TRUE(at(report, {"execution", "timings", "total_before_report_seconds"}).is_number());
  EXPECT_EQ(text_at(report, {"source", "path"}), s.image);
  EXPECT_EQ(u64_at(report, {"source", "size_bytes"}), s.size);
  EXPECT_EQ(text_at(report, {"source", "source_open_mode"}), "read-only direct device");
  // The stand-in is a regular file; a real device scan writes false here.
  EXPECT_EQ(at(report, {"source", "is_regular_file"}), json::Value(true));
  const json::Value& safety = at(report, {"safety"});
  // The whole safety object is compared as text, so a key that is added, dropped, renamed or moved
  // fails here. The compact writer ends its text with a newline, hence the one in the expected
  // string.
  EXPECT_EQ(json::write_compact(safety),
            "{\"source_mutation_api_exposed\":false,\"source_open_mode\":\"read-only operating-system handle\","
            "\"forensic_image_available\":false,\"caller_acknowledged_no_image\":true,"
            "\"caller_acknowledged_source_unmounted\":true,\"output_media_created\":false,\"warning\":\"direct "
            "scanning is a fallback; a verified forensic image remains preferred\"}\n");
  // The image file is a whole number of 512-byte sectors, so the division leaves nothing over and
  // the partial sector below is 0.
  EXPECT_EQ(u64_at(report, {"geometry", "complete_logical_sectors"}), s.size / 512);
  EXPECT_EQ(u64_at(report, {"geometry", "trailing_partial_sector_bytes"}), 0u);
  EXPECT_EQ(u64_at(report, {"stream_analysis", "bytes_read"}), s.size);
  // Three plain frames, two of the movie start and the damaged one make 6; without the damaged one
  // 5 validate. The container start separates the first three from the next two, which gives 2
  // groups and 1 boundary.
  EXPECT_EQ(u64_at(report, {"frame_scan", "candidate_count"}), 6u);
  EXPECT_EQ(u64_at(report, {"frame_scan", "validated_count"}), 5u);
  EXPECT_EQ(u64_at(report, {"grouping", "group_count"}), 2u);
  EXPECT_EQ(u64_at(report, {"container_boundaries", "boundary_count"}), 1u);
  // The order of the keys is checked along with their names. The parsed object keeps the order of
  // the file, which is why a key that sorts late can stand first in the expected list.
  std::vector<std::string> keys;
  for (const auto& [k, v] : *report.as_object()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"validation_checks_path", "schema_version", "purpose", "source_kind",
                                            "execution", "source", "safety", "geometry", "exfat_allocation",
                                            "stream_analysis", "frame_scan", "picture_scan", "metadata_continuity",
                                            "container_boundaries", "grouping"}));

  // One line per frame candidate, then one per picture candidate.
  const std::string checks_path = text_at(report, {"validation_checks_path"});
  // The report gives the check file's resolved path, so it is compared with the canonical scratch
  // folder.
  EXPECT_EQ(fs::path(checks_path).parent_path(), fs::canonical(s.dir.path()));
  EXPECT_TRUE(is_check_file_of_this_process(fs::path(checks_path).filename().string())) << checks_path;
  const std::string lines = gunzip(checks_path);
  EXPECT_EQ(count_lines(lines), 6u + u64_at(report, {"picture_scan", "candidate_count"}));

  const json::Value checkpoint = parse_file(s.dir.file("checkpoint.json"));
  EXPECT_EQ(at(checkpoint, {"completed"}), json::Value(true));
  EXPECT_EQ(count_lines(read_file(s.dir.file("checkpoint.json"))), 1u) << "the checkpoint is compact";

  const json::Value progress = parse_file(s.dir.file("progress.json"));
  EXPECT_EQ(text_at(progress, {"phase"}), "completed");
  // Basis points are hundredths of a percent, so 10000 is the whole scan.
  EXPECT_EQ(u64_at(progress, {"overall_basis_points"}), 10000u);
  EXPECT_EQ(u64_at(progress, {"group_count"}), 2u);
  // The progress file and the report must give the same hash, so that a reader of either one
  // identifies the same content.
  EXPECT_EQ(text_at(progress, {"source_sha256"}), text_at(report, {"stream_analysis", "sha256"}));
  EXPECT_TRUE(at(progress, {"read_stability"}).is_object());
  // A group page is a bare array of groups without an object around it. Two groups fit on one page
  // of up to 128, so page 1 must not exist.
  const json::Value page = parse_file(s.dir.file("groups-page-0.json"));
  ASSERT_TRUE(page.is_array());
  EXPECT_EQ(page.as_array()->size(), 2u);
  // Pages list the group with the most frames first, so the three-frame recording stands ahead of
  // the one with two.
  EXPECT_EQ(u64_at(page.as_array()->at(0), {"frame_count"}), 3u);
  EXPECT_FALSE(fs::exists(s.dir.file("groups-page-1.json")));

  const json::Value candidates = parse_file(s.dir.file("signature-candidates.json"));
  EXPECT_EQ(text_at(candidates, {"source_path"}), s.image);
  // The one signature candidate is the movie start, the only place where the card holds a
  // container.
  EXPECT_EQ(at(candidates, {"candidates"}).as_array()->size(), 1u);

  EXPECT_EQ(out.substr(0, out.find('\n')), "Reelkeep emergency direct-device scan");
  EXPECT_NE(out.find("\nCandidates: 6 total, 5 validated, 1 rejected\n"), std::string::npos);
  EXPECT_NE(out.find("\nFilesystem: "), std::string::npos);
  EXPECT_EQ(out.find("exFAT candidate allocation"), std::string::npos) << "no volume, no exFAT lines";
  EXPECT_TRUE(out.ends_with("\nNo recovered media was written; groups remain hypotheses.\n"));
}

// A rerun against a completed checkpoint redoes every later stage without a new pass; its JSON
// output is the report file byte for byte.
// A recording whose pictures are wider than the helper relays: the scan completes, its report
// keeps the group and says why it is missing from the progress file and the pages.
TEST(ScanDevice, GroupsBeyondTheHelpersRangesAreLeftOutOfTheProgressOnly) {
  Scan s;
  // Replaces the card of the fixture by two recordings of two frames each, the second 20,000 wide
  // where the helper relays at most 16,384. The new file has a name of its own beside the first
  // image, and both the path and the size in the fixture are updated.
  braw_builder::Image image;
  braw_builder::append_filler(image, 4096);
  for (int k = 0; k < 2; ++k) braw_builder::append_frame(image, {});
  braw_builder::append_filler(image, 100'000, 0x11);
  braw_builder::FrameSpec wide;
  wide.picture.width = 20'000;
  for (int k = 0; k < 2; ++k) braw_builder::append_frame(image, wide);
  braw_builder::append_filler(image, 50'000);
  s.image = test_support::write_image(s.dir, image, 512, "wide.img");
  s.size = fs::file_size(s.image);
  std::string out;
  auto ran = s.run(s.args(), out);
  ASSERT_TRUE(ran.ok()) << ran.error().text();

  const json::Value report = parse_file(s.dir.file("report.json"));
  ASSERT_EQ(u64_at(report, {"grouping", "group_count"}), 2u);
  // The report keeps the wide group, in its place as the second, with its real width.
  EXPECT_EQ(u64_at(at(report, {"grouping", "groups"}).as_array()->at(1), {"profile", "width"}), 20'000u);
  const auto& limitations = *at(report, {"grouping", "limitations"}).as_array();
  // The reason is appended after the other limitations, so it is looked for at the end of the
  // list.
  EXPECT_EQ(limitations.back(), json::Value(group_pages::unrelayable_groups_limitation(1)));
  const json::Value progress = parse_file(s.dir.file("progress.json"));
  EXPECT_EQ(text_at(progress, {"phase"}), "completed");
  // Here group_count counts the groups that were listed: 2 found less 1 left out gives 1. The
  // group left out has its own counter and does not set groups_truncated, which tells only whether
  // there are more groups than the first page holds.
  EXPECT_EQ(u64_at(progress, {"group_count"}), 1u);
  EXPECT_EQ(u64_at(progress, {"unlisted_group_count"}), 1u);
  EXPECT_EQ(at(progress, {"groups_truncated"}), json::Value(false));
  ASSERT_EQ(at(progress, {"groups"}).as_array()->size(), 1u);
  EXPECT_EQ(u64_at(at(progress, {"groups"}).as_array()->front(), {"width"}), 64u);
  EXPECT_EQ(json::write_compact(at(progress, {"groups"})), json::write_compact(parse_file(s.dir.file("groups-page-0.json"))));
}

TEST(ScanDevice, CompletedCheckpointIsReusedWithANewReport) {
  Scan s;
  std::string out;
  ASSERT_TRUE(s.run(s.args(), out).ok());
  // Kept to show at the end that a rerun leaves a completed checkpoint byte for byte as it was.
  const std::string checkpoint = read_file(s.dir.file("checkpoint.json"));

  // Only the report needs a new path. The checkpoint is read, and the progress and signature
  // candidate files of the first run are accepted as targets although they exist.
  ScanDeviceArgs again = s.args("second/report.json");
  again.format = cli::OutputFormat::json;
  std::string second_out;
  auto r = s.run(again, second_out);
  ASSERT_TRUE(r.ok()) << r.error().text();
  EXPECT_EQ(second_out, read_file(s.dir.file("second/report.json")));
  const json::Value second = parse_file(s.dir.file("second/report.json"));
  // The timings describe this run, which read nothing in the pass. The stream analysis below
  // describes the evidence in the checkpoint, so it still covers the whole card.
  EXPECT_EQ(u64_at(second, {"execution", "timings", "single_pass", "bytes_read"}), 0u);
  EXPECT_EQ(u64_at(second, {"stream_analysis", "bytes_read"}), s.size);
  EXPECT_EQ(text_at(second, {"stream_analysis", "sha256"}),
            text_at(parse_file(s.dir.file("report.json")), {"stream_analysis", "sha256"}));
  EXPECT_EQ(read_file(s.dir.file("checkpoint.json")), checkpoint);

  // The same report path again is refused before anything is read.
  auto refused = s.run(again, second_out);
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().text().find("refusing to overwrite existing device scan report"), std::string::npos);
}

// A process id repeats (two scans of one process, or of two containers): each run's check file
// still has a name of its own, so the second scan into the folder neither fails nor overwrites.
TEST(ScanDevice, RerunIntoTheSameFolderKeepsEachRunsCheckFile) {
  Scan s;
  std::string out;
  ASSERT_TRUE(s.run(s.args(), out).ok());
  auto again = s.run(s.args("again.json"), out);
  ASSERT_TRUE(again.ok()) << again.error().text();
  // Both runs belong to this process, so the process id in the two names is the same and only the
  // 16 digits can keep them apart.
  const std::string first = text_at(parse_file(s.dir.file("report.json")), {"validation_checks_path"});
  const std::string second = text_at(parse_file(s.dir.file("again.json")), {"validation_checks_path"});
  EXPECT_NE(first, second);
  EXPECT_EQ(fs::path(first).parent_path(), fs::path(second).parent_path());
  // The unpacked lines are compared: the second run validates again from the completed checkpoint
  // and must come to the same checks.
  EXPECT_EQ(gunzip(first), gunzip(second));
}

// The supervising helper disappears right after the first checkpoint save: the scan stops with
// the parent message, keeps that checkpoint and leaves no report; a rerun resumes from it.
TEST(ScanDevice, LostParentKeepsTheCheckpointAndARerunResumes) {
  Scan s;
  // The watched file is the checkpoint itself, so the helper seems to vanish as soon as the first
  // save is in place. Watching a file that appears later, such as the report, would let the scan
  // finish.
  g_parent_gone_once = s.dir.file("checkpoint.json");
  std::string out;
  auto stopped = s.run(s.args(), out);
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.error().text(), "the supervising physical-scan helper is no longer the engine parent");
  EXPECT_FALSE(fs::exists(s.dir.file("report.json")));
  EXPECT_TRUE(out.empty());
  const json::Value saved = parse_file(s.dir.file("checkpoint.json"));
  EXPECT_EQ(at(saved, {"completed"}), json::Value(false));
  const uint64_t resume_at = u64_at(saved, {"next_offset"});
  ASSERT_GT(resume_at, 0u);
  // Together the two bounds place the stop inside the card. This one also catches a missing
  // next_offset, which reads as UINT64_MAX and would pass the check above.
  ASSERT_LT(resume_at, s.size);

  // The checkpoint still exists, so without this the rerun would find its parent gone at once.
  g_parent_gone_once.clear();
  auto resumed = s.run(s.args(), out);
  ASSERT_TRUE(resumed.ok()) << resumed.error().text();
  const json::Value report = parse_file(s.dir.file("report.json"));
  EXPECT_EQ(u64_at(report, {"execution", "resumed_from_offset"}), resume_at);
  // The resumed run reads only the rest of the card, while the stream analysis below counts both
  // parts. If, say, 65,536 bytes were saved, the pass reads the size less 65,536 and the analysis
  // still reports the full size.
  EXPECT_EQ(u64_at(report, {"execution", "timings", "single_pass", "bytes_read"}), s.size - resume_at);
  EXPECT_EQ(u64_at(report, {"stream_analysis", "bytes_read"}), s.size);
  EXPECT_EQ(u64_at(report, {"frame_scan", "candidate_count"}), 6u);
}

// The report without what differs from run to run by design: the timings, where the run
// began, and the paths of its own files.
json::Value comparable_report(const std::string& path) {
  json::Value report = parse_file(path);
  // The name of the check file holds the process id and digits that differ per run, so two equal
  // scans would never agree on it. All fields here are set to the same default value in each
  // report that is compared.
  report.set("validation_checks_path", json::Value());
  json::Value* execution = report.find("execution");
  // Without an execution object, as after a failed parse, there is nothing to blank, and the
  // comparison then shows the difference.
  if (execution) {
    execution->set("timings", json::Value());
    execution->set("checkpoint_path", json::Value());
    execution->set("resumed_from_offset", json::Value());
  }
  return report;
}

// Every document a scan writes, byte for byte, with the report made comparable.
struct ScanDocuments {
  std::string report, checkpoint, candidates, checks, progress, page;
};

// Expects one scan's files under their fixed names in a single folder, so a test has to point
// checkpoint, progress and signature candidates there as well. The group page needs no setting: it
// is written beside the progress file.
ScanDocuments documents_in(const ScratchDir& dir, const std::string& folder) {
  // This local name hides the accessor of the same name for the rest of the function.
  const std::string at = dir.file(folder);
  ScanDocuments d;
  d.report = json::write_pretty(comparable_report(at + "/report.json"));
  d.checkpoint = read_file(at + "/checkpoint.json");
  d.candidates = read_file(at + "/signature-candidates.json");
  // The report is parsed a second time here because comparable_report has blanked the path of the
  // check file in its own copy.
  d.checks = gunzip(text_at(parse_file(at + "/report.json"), {"validation_checks_path"}));
  d.progress = read_file(at + "/progress.json");
  d.page = read_file(at + "/groups-page-0.json");
  return d;
}

// Each document has a check of its own, so a failing run shows every one that differs and not just
// the first.
void expect_same_documents(const ScanDocuments& a, const ScanDocuments& b) {
  EXPECT_EQ(a.report, b.report);
  EXPECT_EQ(a.checkpoint, b.checkpoint);
  EXPECT_EQ(a.candidates, b.candidates);
  EXPECT_EQ(a.checks, b.checks);
  EXPECT_EQ(a.progress, b.progress);
  EXPECT_EQ(a.page, b.page);
}

// The pass on 1, 2 and 8 threads writes the same documents; and frames and pictures validated
// from the chunks in memory are those that validation from the device gives (a rerun over the
// completed checkpoint reads every candidate from the device).
TEST(ScanDevice, OneTwoAndEightThreadsWriteTheSameDocuments) {
  Scan s;
  // Empty until the first round. The documents of the single-threaded run become the reference for
  // all later ones.
  std::optional<ScanDocuments> reference;
  for (uint32_t threads : {1u, 2u, 8u}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    const std::string folder = "threads-" + std::to_string(threads);
    ScanDeviceArgs a = s.args(folder + "/report.json");
    // Each thread count needs its own checkpoint. With a shared one the second round would find
    // the completed checkpoint of the first, make no pass and prove nothing about its threads.
    a.checkpoint = s.dir.file(folder + "/checkpoint.json");
    a.progress = s.dir.file(folder + "/progress.json");
    a.signature_candidates = s.dir.file(folder + "/signature-candidates.json");
    s.services.pass.threads = threads;
    std::string out;
    auto r = s.run(a, out);
    ASSERT_TRUE(r.ok()) << r.error().text();
    const ScanDocuments documents = documents_in(s.dir, folder);
    if (!reference) {
      reference = documents;
      // Equal documents alone could also come from runs that are all wrong in the same way, so the
      // reference is tied to the five valid frames of the card.
      EXPECT_EQ(u64_at(parse_file(s.dir.file(folder + "/report.json")), {"frame_scan", "validated_count"}), 5u);
    } else {
      expect_same_documents(documents, *reference);
    }
  }

  ScanDeviceArgs again = s.args("from-device/report.json");
  // Only the checkpoint comes from the single-threaded run; the other outputs go to a new folder.
  // With the pass already complete, the chunks are not in memory and validation has to read the
  // device.
  again.checkpoint = s.dir.file("threads-1/checkpoint.json");
  again.progress = s.dir.file("from-device/progress.json");
  again.signature_candidates = s.dir.file("from-device/signature-candidates.json");
  std::string out;
  auto r = s.run(again, out);
  ASSERT_TRUE(r.ok()) << r.error().text();
  // No checkpoint is written to this folder, so that field has to be replaced before the
  // comparison; the other five come from the rerun.
  ScanDocuments from_device = documents_in(s.dir, "from-device");
  from_device.checkpoint = reference->checkpoint;  // read from threads-1, unchanged
  expect_same_documents(from_device, *reference);
}

// A scan stopped at its candidate limit is extended to a higher limit without a new pass, and
// the later stages read the device through the evidence of the extended checkpoint.
TEST(ScanDevice, ExtensionRaisesTheLimitOfACompletedScan) {
  Scan s;
  ScanDeviceArgs limited = s.args();
  // The card has six frame candidates, so the scan reaches this limit and ends as a partial result
  // that can be extended.
  limited.max_candidates = 2;
  std::string out;
  auto first = s.run(limited, out);
  ASSERT_TRUE(first.ok()) << first.error().text();
  const json::Value partial = parse_file(s.dir.file("report.json"));
  EXPECT_EQ(at(partial, {"frame_scan", "candidate_limit_reached"}), json::Value(true));
  EXPECT_EQ(text_at(parse_file(s.dir.file("progress.json")), {"phase"}), "completed_partial");
  // Kept to compare after the extension, which may read the old checkpoint but must write to
  // another file.
  const std::string preserved = read_file(s.dir.file("checkpoint.json"));

  ScanDeviceArgs extended = s.args("second/report.json");
  // The old checkpoint is the input and a.checkpoint the output. They are separate files, and the
  // first must exist before the run.
  extended.extend_checkpoint = s.dir.file("checkpoint.json");
  extended.checkpoint = s.dir.file("second/checkpoint.json");
  extended.progress = s.dir.file("second/progress.json");
  extended.signature_candidates = s.dir.file("second/signature-candidates.json");
  out.clear();
  auto r = s.run(extended, out);
  ASSERT_TRUE(r.ok()) << r.error().text();
  const json::Value report = parse_file(s.dir.file("second/report.json"));
  // All six candidates are there although the first scan kept only two. The single pass of this
  // run read 0 bytes and the hash is that of the first scan, so the rest was added to the old
  // evidence and not found by scanning anew.
  EXPECT_EQ(u64_at(report, {"frame_scan", "candidate_count"}), 6u);
  EXPECT_EQ(at(report, {"frame_scan", "candidate_limit_reached"}), json::Value(false));
  EXPECT_EQ(u64_at(report, {"execution", "timings", "single_pass", "bytes_read"}), 0u);
  EXPECT_EQ(text_at(report, {"stream_analysis", "sha256"}), text_at(partial, {"stream_analysis", "sha256"}));
  EXPECT_EQ(text_at(parse_file(s.dir.file("second/progress.json")), {"phase"}), "completed");
  EXPECT_EQ(read_file(s.dir.file("checkpoint.json")), preserved) << "the preserved scan is never changed";

  // With the extended checkpoint already in place, a rerun makes no new extension.
  ScanDeviceArgs again = extended;
  // The report must again be a new one. The extended checkpoint and the signature candidates keep
  // their paths in "second".
  again.report = s.dir.file("third/report.json");
  again.progress = s.dir.file("third/progress.json");
  // The path is set directly and not through args(), so its folder has to be made here.
  fs::create_directories(s.dir.path() / "third");
  const std::string extended_checkpoint = read_file(s.dir.file("second/checkpoint.json"));
  auto reused = s.run(again, out);
  ASSERT_TRUE(reused.ok()) << reused.error().text();
  EXPECT_EQ(u64_at(parse_file(s.dir.file("third/report.json")), {"frame_scan", "candidate_count"}), 6u);

  // The same when the checkpoint path ends in a separator: it names the same file.
  again.checkpoint = s.dir.file("second/checkpoint.json") + "/";
  again.report = s.dir.file("fourth/report.json");
  again.progress = s.dir.file("fourth/progress.json");
  fs::create_directories(s.dir.path() / "fourth");
  auto through_separator = s.run(again, out);
  ASSERT_TRUE(through_separator.ok()) << through_separator.error().text();
  EXPECT_EQ(u64_at(parse_file(s.dir.file("fourth/report.json")), {"frame_scan", "candidate_count"}), 6u);
  // Checked after both reruns: neither of them rewrote the extended checkpoint, not even when its
  // path ended in a separator.
  EXPECT_EQ(read_file(s.dir.file("second/checkpoint.json")), extended_checkpoint);
}

// Builds a group whose sides (64 x 40) and slice grid (2 x 3) lie inside the ranges the helper
// relays, so a test that changes one field gives exactly one reason to leave it out. Frame and
// byte counts are parameters because they decide the page order.
image_scan::RecordingGroup group(uint64_t id, uint64_t frames, uint64_t bytes) {
  image_scan::RecordingGroup g;
  g.group_id = id;
  g.frame_count = frames;
  g.total_validated_frame_bytes = bytes;
  g.profile.width = 64;
  g.profile.height = 40;
  g.profile.slice_columns = 2;
  g.profile.slice_rows = 3;
  return g;
}

TEST(GroupPages, PagesOf128AndTheFinalRecord) {
  struct Case {
    uint64_t groups;
    std::vector<uint64_t> page_sizes;
    // True as soon as the groups do not fit on the first page: 128 still do, 129 do not.
    bool truncated;
  };
  for (const Case& c : {Case{0, {}, false}, Case{1, {1}, false}, Case{128, {128}, false}, Case{129, {128, 1}, true},
                        Case{300, {128, 128, 44}, true}}) {
    // A new folder for each case, since pages left over from a larger case would be counted in a
    // smaller one.
    ScratchDir dir;
    DeviceProgressWriter writer;
    writer.progress_path = dir.file("progress.json");
    DeviceScanOutput report;
    report.source.size_bytes = 4096;
    report.stream_analysis.sha256 = std::string(64, 'a');
    // The ids start at 1. Frame counts repeat from 0 to 6, so many groups tie on them and the
    // order falls to the next criterion; the page sizes must not depend on that.
    for (uint64_t k = 1; k <= c.groups; ++k) report.grouping.groups.push_back(group(k, k % 7, k));
    // The writer takes the report as it is given, so the count has to be set to match the list, as
    // a scan would have done.
    report.grouping.group_count = c.groups;
    ASSERT_TRUE(writer.complete(report).ok());

    std::vector<uint64_t> sizes;
    // Pages are numbered from 0 without gaps, so the first missing number ends the count. For 300
    // groups this finds 128, 128 and 44.
    for (uint64_t n = 0; fs::exists(dir.file("groups-page-" + std::to_string(n) + ".json")); ++n)
      sizes.push_back(parse_file(dir.file("groups-page-" + std::to_string(n) + ".json")).as_array()->size());
    EXPECT_EQ(sizes, c.page_sizes) << c.groups;
    const json::Value record = parse_file(dir.file("progress.json"));
    EXPECT_EQ(text_at(record, {"phase"}), "completed");
    // In the final record the completed bytes are the size of the source, set to 4096 above.
    EXPECT_EQ(u64_at(record, {"phase_completed_bytes"}), 4096u);
    EXPECT_EQ(at(record, {"completed"}), json::Value(true));
    // The record carries at most the first 128 groups, while group_count below gives the full
    // number; a reader needs the pages for the rest.
    EXPECT_EQ(at(record, {"groups"}).as_array()->size(), std::min<uint64_t>(c.groups, 128)) << c.groups;
    EXPECT_EQ(at(record, {"groups_truncated"}), json::Value(c.truncated)) << c.groups;
    EXPECT_EQ(u64_at(record, {"group_count"}), c.groups);
    // Without groups no page is written, so there is no file to compare with.
    if (c.groups > 0) {
      // The record lists the first page.
      EXPECT_EQ(json::write_compact(at(record, {"groups"})),
                json::write_compact(parse_file(dir.file("groups-page-0.json"))));
    }
  }
}

TEST(GroupPages, GroupsTheHelperCannotRelayStayInTheReportOnly) {
  // Each case: one group's profile changed; whether the helper can relay it.
  struct Case {
    const char* what;
    void (*change)(image_scan::FrameProfile&);
    bool relayed;
  };
  // Each limit is tried on both sides: 16,384 passes and 16,385 does not, 64 slice columns pass
  // and 65 do not. Zero is out of range as well. The other fields keep the values from group(), so
  // the result depends on the changed one alone.
  const Case cases[] = {
      {"as built", [](image_scan::FrameProfile&) {}, true},
      {"widest", [](image_scan::FrameProfile& p) { p.width = 16'384; }, true},
      {"too wide", [](image_scan::FrameProfile& p) { p.width = 16'385; }, false},
      {"too tall", [](image_scan::FrameProfile& p) { p.height = 65'535; }, false},
      {"no width", [](image_scan::FrameProfile& p) { p.width = 0; }, false},
      {"64 slice columns", [](image_scan::FrameProfile& p) { p.slice_columns = 64; }, true},
      {"65 slice columns", [](image_scan::FrameProfile& p) { p.slice_columns = 65; }, false},
      {"no slice rows", [](image_scan::FrameProfile& p) { p.slice_rows = 0; }, false},
      {"255 slice rows", [](image_scan::FrameProfile& p) { p.slice_rows = 255; }, false},
  };
  for (const Case& c : cases) {
    // 130 groups, the odd one the largest, so that it would head page 0 (else the one of most bytes).
    ScratchDir dir;
    DeviceProgressWriter writer;
    writer.progress_path = dir.file("progress.json");
    DeviceScanOutput report;
    report.stream_analysis.sha256 = std::string(64, 'a');
    // All groups have 2 frames and as many bytes as their id, so by bytes the group with id 130
    // comes first. Ids start at 1, so index 64 below is the group with id 65, and its 1000 frames
    // put it ahead of all the others.
    for (uint64_t k = 1; k <= 130; ++k) report.grouping.groups.push_back(group(k, 2, k));
    report.grouping.groups[64].frame_count = 1000;
    c.change(report.grouping.groups[64].profile);
    report.grouping.group_count = 130;
    EXPECT_EQ(group_pages::unrelayable_group_count(report.grouping.groups), c.relayed ? 0u : 1u) << c.what;
    ASSERT_TRUE(writer.complete(report).ok()) << c.what;

    const json::Value record = parse_file(dir.file("progress.json"));
    // Both totals are above 128, so there are two pages either way, of 128 + 2 or 128 + 1 groups,
    // and groups_truncated is true in every case.
    const uint64_t listed = c.relayed ? 130 : 129;
    EXPECT_EQ(u64_at(record, {"group_count"}), listed) << c.what;
    EXPECT_EQ(at(record, {"groups_truncated"}), json::Value(true)) << c.what;
    // The key is left out when nothing was dropped, instead of being written as 0, so a reader has
    // to treat its absence as none.
    EXPECT_EQ(record.find("unlisted_group_count") != nullptr, !c.relayed) << c.what;
    if (!c.relayed) {
      EXPECT_EQ(u64_at(record, {"unlisted_group_count"}), 1u) << c.what;
    }
    // The ids are gathered over all pages, because a group that is left out has to be missing from
    // the second page too and not merely be moved there.
    std::vector<uint64_t> paged;
    for (uint64_t n = 0; fs::exists(dir.file("groups-page-" + std::to_string(n) + ".json")); ++n) {
      const json::Value page = parse_file(dir.file("groups-page-" + std::to_string(n) + ".json"));
      for (const json::Value& g : *page.as_array()) paged.push_back(u64_at(g, {"group_id"}));
    }
    EXPECT_EQ(paged.size(), listed) << c.what;
    EXPECT_EQ(std::find(paged.begin(), paged.end(), 65u) != paged.end(), c.relayed) << c.what;
    // Once the group with id 65 is left out, the next in order moves up to the front: id 130,
    // which has the most bytes.
    EXPECT_EQ(u64_at(at(record, {"groups"}).as_array()->front(), {"group_id"}), c.relayed ? 65u : 130u) << c.what;
  }
  EXPECT_EQ(group_pages::unrelayable_groups_limitation(2),
            "2 recording group(s) lie outside the picture sides (1 to 16384) or slice grid (1 to 64) the supervising "
            "helper relays: they are kept in this report but left out of the progress file's groups, its "
            "group_count and the group pages");
}

TEST(GroupPages, PageOrderAndPartialCompletion) {
  // The order is by frame count, then by validated bytes, both from high to low, and equal groups
  // keep rising ids. Groups 2 and 5 have 9 frames and come first; 3 and 4 follow with 5 frames and
  // 300 bytes; group 1 has 5 frames but only 100 bytes and comes last.
  std::vector<image_scan::RecordingGroup> groups = {group(1, 5, 100), group(2, 9, 10), group(3, 5, 300),
                                                    group(4, 5, 300), group(5, 9, 10)};
  // JSON has no way to write infinity, so a rate that is not finite must lose its value before it
  // reaches a page. The finite 25.0 of the next group has to survive.
  groups[0].sensor_frames_per_second = std::numeric_limits<double>::infinity();
  groups[1].sensor_frames_per_second = 25.0;
  std::vector<uint64_t> ids;
  const auto ordered = group_pages::in_page_order(groups);
  for (const auto& g : ordered) ids.push_back(g.group_id);
  EXPECT_EQ(ids, (std::vector<uint64_t>{2, 5, 3, 4, 1}));
  EXPECT_EQ(ordered[0].sensor_frames_per_second, 25.0);
  EXPECT_FALSE(ordered[4].sensor_frames_per_second.has_value()) << "a rate that is not finite is null";

  // The last component of the progress path, the one the progress file is written at, is
  // replaced; separators and "." after it name no further folder.
  const std::pair<const char*, const char*> pages[] = {
      {"/a/b/progress.json", "/a/b/groups-page-12.json"},
      {"progress.json", "groups-page-12.json"},
      {"a//progress.json", "a//groups-page-12.json"},
      {"a/progress.json/", "a/groups-page-12.json"},
      {"a/progress.json//", "a/groups-page-12.json"},
      {"a/progress.json/.", "a/groups-page-12.json"},
      {"a/progress.json/./", "a/groups-page-12.json"},
      {"progress.json/", "groups-page-12.json"},
      {"/progress.json/", "/groups-page-12.json"},
  };
  for (const auto& [progress, page] : pages) EXPECT_EQ(group_pages::page_path(progress, 12), page) << progress;

  // The second half covers a scan that stopped at its limit without a single group. Its phase says
  // partial, yet completed is true and the basis points are full, because no more work follows.
  ScratchDir dir;
  DeviceProgressWriter writer;
  writer.progress_path = dir.file("progress.json");
  DeviceScanOutput report;
  report.frame_scan.candidate_limit_reached = true;
  ASSERT_TRUE(writer.complete(report).ok());
  const json::Value record = parse_file(dir.file("progress.json"));
  EXPECT_EQ(text_at(record, {"phase"}), "completed_partial");
  EXPECT_EQ(u64_at(record, {"overall_basis_points"}), 10000u);
  EXPECT_EQ(at(record, {"completed"}), json::Value(true));
  // The progress file is the only entry left: no page for an empty list and no temporary file.
  EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"progress.json"});
}

TEST(DeviceScanReport, TextSummaryWithAnExfatVolumeAndACandidateLimit) {
  DeviceScanOutput report;
  report.source.path = "/dev/sdz";
  report.source.size_bytes = 1536;
  report.stream_analysis.sha256 = std::string(64, 'f');
  // The counts agree with each other, 6 + 2 = 8, and the limit flag adds the remark in parentheses
  // to the same line.
  report.frame_scan.candidate_count = 8;
  report.frame_scan.validated_count = 6;
  report.frame_scan.rejected_count = 2;
  report.frame_scan.candidate_limit_reached = true;
  report.grouping.group_count = 2;
  report.grouping.assessment = "a";
  // A reference into the report, so the values set through x are the ones that get printed.
  exfat::ExfatAnalysisReport& x = report.exfat_allocation;
  x.assessment = "x";
  x.volume_count = 1;
  // Each counter has its own number from 1 to 9, so a swapped field would show in the text. The
  // last figure of the allocation line is a sum: 4 outside the cluster heap and 5 without a bitmap
  // give "9 unknown/outside". The 9 at the end of the next line is the overlap counter.
  x.summary.allocated_candidates = 1;
  x.summary.available_candidates = 2;
  x.summary.mixed_candidates = 3;
  x.summary.outside_cluster_heap_candidates = 4;
  x.summary.bitmap_unavailable_candidates = 5;
  x.root_directory_file_summary.active_entry_sets = 6;
  x.root_directory_file_summary.deleted_entry_set_hypotheses = 7;
  x.root_directory_file_summary.braw_file_name_extensions = 8;
  x.root_directory_file_summary.entries_overlapping_validated_candidates = 9;
  // The full text is compared, including lines whose counters were left at 0. The size line shows
  // the rounding as well: 1536 / 1024 = 1.50 KiB.
  EXPECT_EQ(print_device_scan(report),
            "Reelkeep emergency direct-device scan\n"
            "\n"
            "Source device: /dev/sdz\n"
            "Open mode: read-only direct device\n"
            "Size: 1536 bytes (1.50 KiB)\n"
            "SHA-256: ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff\n"
            "Candidates: 8 total, 6 validated, 2 rejected (candidate limit reached; result incomplete)\n"
            "Picture-only: 0 complete, 0 truncated, 0 rejected; 0 complete without bmdf\n"
            "Physical candidate groups: 2\n"
            "Validated container starts: 0\n"
            "Assessment: a\n"
            "Metadata continuity: 0 layout(s), 0 layout boundary/boundaries, 0 exact adjacent match(es)\n"
            "Filesystem: x\n"
            "exFAT candidate allocation: 1 allocated, 2 available, 3 mixed, 9 unknown/outside\n"
            "exFAT root files: 6 active, 7 deleted hypothesis/hypotheses, 8 .braw name(s), 9 candidate-overlap(s)\n"
            "\n"
            "No recovered media was written; groups remain hypotheses.\n");
}

// ---------------------------------------------------------------------------------------
// The built program on a real block device: a generated card attached read-only to a loop
// device.

namespace loop_runs {

using test_support::LoopDevice;

// The generated card (dovrin-sample-image) of `size_mib` MiB in the folder.
std::string sample_card(const ScratchDir& dir, uint64_t size_mib) {
  // The name is fixed, so a folder holds one card at a time. A failure of the tool is recorded
  // with EXPECT, since this function returns a value and cannot use ASSERT.
  const std::string image = dir.file("card.img");
  auto made = run_tool({DOVRIN_SAMPLE_IMAGE_BINARY, image, "--size-mib", std::to_string(size_mib)});
  EXPECT_TRUE(made.has_value()) << "dovrin-sample-image failed";
  return image;
}

// Only the report name varies, so a second call with the same folder meets the checkpoint of the
// first. No expected parent and no chunk size are passed: the program runs without the parent
// comparison and with its own default chunk size.
std::vector<std::string> scan_command(const std::string& device, uint64_t size, const ScratchDir& out,
                                      const std::string& report) {
  return {"scan-device",     device,
          "--device-size",   std::to_string(size),
          "--report",        out.file(report),
          "--checkpoint",    out.file("checkpoint.json"),
          "--progress",      out.file("progress.json"),
          "--signature-candidates", out.file("signature-candidates.json"),
          "--acknowledge-no-image", "--acknowledge-source-unmounted"};
}

// Loads the whole file into memory, which suits the 64 MiB card it is used on.
std::string file_sha256(const std::string& path) {
  const std::string bytes = read_file(path);
  return common::to_hex(common::sha256(bytes.data(), bytes.size()));
}

TEST(ScanDevice, LoopDeviceThroughTheProgram) {
  ScratchDir dir;
  const std::string image = sample_card(dir, 64);
  const uint64_t size = fs::file_size(image);
  // Used twice: the scan of the device must arrive at the same hash, and the image must still have
  // it when all runs are over.
  const std::string before = file_sha256(image);
  std::string why;
  auto loop = LoopDevice::attach(image, why);
  // Attaching may be impossible where the test runs, for reasons outside the code under test, so
  // the test is skipped with that reason and does not fail.
  if (!loop) GTEST_SKIP() << why;

  ScratchDir out;
  auto run = test_support::run_engine(scan_command(loop->path(), size, out, "report.json"));
  ASSERT_EQ(run.status, 0) << run.err;
  const json::Value report = parse_file(out.file("report.json"));
  expect_tree_writer_text(out.file("report.json"));
  // The counterpart of the in-process test, where the image is a regular file and the same field
  // is true.
  EXPECT_EQ(at(report, {"source", "is_regular_file"}), json::Value(false));
  EXPECT_EQ(text_at(report, {"source", "path"}), loop->path());
  EXPECT_EQ(text_at(report, {"stream_analysis", "sha256"}), before);
  EXPECT_EQ(u64_at(report, {"frame_scan", "validated_count"}), 62u);
  EXPECT_EQ(u64_at(report, {"grouping", "group_count"}), 3u);
  EXPECT_EQ(u64_at(report, {"exfat_allocation", "root_directory_file_summary", "deleted_entry_set_hypotheses"}), 2u);
  EXPECT_TRUE(fs::exists(text_at(report, {"validation_checks_path"})));
  // One line for each frame candidate and one for each picture candidate, so the total is well
  // above the 62 validated frames.
  EXPECT_EQ(count_lines(gunzip(text_at(report, {"validation_checks_path"}))), 124u);
  EXPECT_EQ(at(parse_file(out.file("checkpoint.json")), {"completed"}), json::Value(true));
  EXPECT_EQ(text_at(parse_file(out.file("progress.json")), {"phase"}), "completed");
  EXPECT_EQ(parse_file(out.file("groups-page-0.json")).as_array()->size(), 3u);
  // The one movie start is the one QuickTime candidate. The frames' coded slices are compressed
  // bytes, in which the transport stream's one-byte sync test matches at some sector starts, as
  // it does on real cards.
  const json::Value signatures = parse_file(out.file("signature-candidates.json"));
  // Only this format is counted. The total number of candidates depends on chance matches in
  // compressed data, so the test does not fix it.
  size_t quicktime_candidates = 0;
  for (const json::Value& candidate : *at(signatures, {"candidates"}).as_array())
    quicktime_candidates += text_at(candidate, {"format"}) == "quick_time" ? 1 : 0;
  EXPECT_EQ(quicktime_candidates, 1u);
  EXPECT_NE(run.out.find("\nexFAT root files: 1 active, 2 deleted hypothesis/hypotheses"), std::string::npos)
      << run.out;

  // The catalog command ranks the groups of the real report.
  auto catalog = test_support::run_engine({"catalog-recovery-groups", out.file("report.json"), "--output",
                                           out.file("catalog.json")});
  EXPECT_EQ(catalog.status, 0) << catalog.err;

  // A new report against the completed checkpoint reads nothing of the device again.
  auto again = test_support::run_engine(scan_command(loop->path(), size, out, "second.json"));
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(u64_at(parse_file(out.file("second.json")), {"execution", "timings", "single_pass", "bytes_read"}), 0u);

  // The device is never written.
  EXPECT_EQ(file_sha256(image), before);
}

// A generated card of one camera's recordings, each written into its own file: the frames of
// neighbouring recordings look alike and lie a cluster apart, so only each file's own atoms
// part them. Every recording is then a group of its own, started at its container.
TEST(ScanDevice, GeneratedRecordingsOfOneCameraAreGroupsOfTheirOwn) {
  struct Case {
    uint64_t recordings;
    uint64_t frames;
  };
  // Long recordings and very short ones: with just two frames each, a recording must still be
  // split off by its container and not be joined to its neighbour.
  for (const Case c : {Case{3, 96}, Case{4, 2}}) {
    SCOPED_TRACE(std::to_string(c.recordings) + " x " + std::to_string(c.frames));
    ScratchDir dir;
    const std::string image = dir.file("card.img");
    ASSERT_TRUE(run_tool({DOVRIN_SAMPLE_IMAGE_BINARY, image, "--recordings", std::to_string(c.recordings),
                          "--frames-per-recording", std::to_string(c.frames)}));
    std::string why;
    auto loop = LoopDevice::attach(image, why);
    if (!loop) GTEST_SKIP() << why;
    ScratchDir out;
    auto run = test_support::run_engine(scan_command(loop->path(), fs::file_size(image), out, "report.json"));
    ASSERT_EQ(run.status, 0) << run.err;
    const json::Value report = parse_file(out.file("report.json"));
    // Every recording has a container, so the boundaries match the recordings in number, the first
    // one included.
    EXPECT_EQ(u64_at(report, {"container_boundaries", "boundary_count"}), c.recordings);
    ASSERT_EQ(u64_at(report, {"grouping", "group_count"}), c.recordings);
    const auto& groups = *at(report, {"grouping", "groups"}).as_array();
    for (size_t k = 0; k < groups.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(u64_at(groups[k], {"frame_count"}), c.frames);
      // The candidates are numbered through the whole card, so with 96 frames each the groups
      // start at 0, 96 and 192. A stray candidate between two recordings would shift these
      // numbers.
      EXPECT_EQ(u64_at(groups[k], {"first_candidate_index"}), k * c.frames);
      // The first group has a container too, but its reason is that nothing came before it; only
      // the later groups are opened by a boundary.
      EXPECT_EQ(text_at(groups[k], {"start_reason"}), k == 0 ? "first_validated_candidate" : "validated_container_boundary");
    }
  }
}

TEST(ScanDevice, ProgramRefusesARegularFile) {
  ScratchDir dir;
  const std::string image = sample_card(dir, 8);
  // A folder apart from the card, so that the last check can demand that it is empty.
  ScratchDir out;
  auto run = test_support::run_engine(scan_command(image, fs::file_size(image), out, "report.json"));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("error: "), std::string::npos);
  EXPECT_NE(run.err.find("block or character device"), std::string::npos) << run.err;
  EXPECT_TRUE(list_dir(out.path()).empty());
}

// Starts the engine with standard output discarded and standard error into `errors` (or
// discarded); returns its process id.
pid_t start_engine(const std::vector<std::string>& args, const std::string& errors = "/dev/null") {
  // Returns as soon as the process is started, so the caller can send it a signal while it works.
  // The caller has to check for a failed fork (-1) and must collect the child with waitpid.
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    // Truncated on each start, so after several attempts the file holds the errors of the last one
    // only.
    const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(null, 1);
    ::dup2(err, 2);
    // execv wants pointers to mutable characters, so the arguments are copied. The pointers lead
    // into these strings, which must stay unchanged until the call.
    std::vector<std::string> owned = args;
    std::vector<char*> argv;
    std::string bin = DOVRIN_BINARY;
    argv.push_back(bin.data());
    for (auto& a : owned) argv.push_back(a.data());
    // execv finds the end of the arguments by this null pointer. It returns only on failure, and
    // _exit then ends the child at once, without running the test program's own exit handlers.
    argv.push_back(nullptr);
    ::execv(bin.c_str(), argv.data());
    ::_exit(127);
  }
  return child;
}

// The documents of a finished scan in `out`, the report made comparable and the check lines
// read through the report's own path.
ScanDocuments loop_documents(const ScratchDir& out) {
  ScanDocuments d;
  d.report = json::write_pretty(comparable_report(out.file("report.json")));
  d.checkpoint = read_file(out.file("checkpoint.json"));
  d.candidates = read_file(out.file("signature-candidates.json"));
  // Taken from the report on disk, since the comparable copy above no longer has the path.
  d.checks = gunzip(text_at(parse_file(out.file("report.json")), {"validation_checks_path"}));
  d.progress = read_file(out.file("progress.json"));
  d.page = read_file(out.file("groups-page-0.json"));
  return d;
}

// kill -9 at random moments (reading the anchor, in the pass, in the middle of a checkpoint
// save, validating, publishing), each time followed by a rerun: the last rerun writes the same
// documents as a scan that was never interrupted.
TEST(ScanDevice, KilledAtRandomMomentsTheRerunWritesTheSameDocuments) {
  ScratchDir dir;
  // One checkpoint is saved after 256 MiB before the final one: a kill may land before it,
  // between the two, or in either save.
  const std::string image = sample_card(dir, 320);
  const uint64_t size = fs::file_size(image);
  std::string why;
  auto loop = LoopDevice::attach(image, why);
  if (!loop) GTEST_SKIP() << why;

  // A folder of its own, so the interrupted runs do not find the completed checkpoint of this one.
  ScratchDir reference;
  // The length of a full run sets the range for the random kills, so they spread over all stages
  // on slow and fast machines alike.
  const auto started = std::chrono::steady_clock::now();
  auto whole = test_support::run_engine(scan_command(loop->path(), size, reference, "report.json"));
  ASSERT_EQ(whole.status, 0) << whole.err;
  const auto whole_us = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - started).count();

  ScratchDir out;
  const std::vector<std::string> args = scan_command(loop->path(), size, out, "report.json");
  const unsigned seed = static_cast<unsigned>(::getpid());
  std::srand(seed);
  // Printed with any failure, so the same sequence of waits can be set up again.
  SCOPED_TRACE("seed " + std::to_string(seed));
  // The second round starts from whatever the first kill left behind, so it may interrupt a
  // resumed run. Once a report exists the loop ends, because another run would be refused for the
  // existing file.
  for (int round = 0; round < 2 && !fs::exists(out.file("report.json")); ++round) {
    const pid_t child = start_engine(args);
    ASSERT_GT(child, 0);
    ::usleep(static_cast<useconds_t>(std::rand() % std::max<long long>(whole_us, 1)));
    ::kill(child, SIGKILL);
    // Waiting for the killed process makes sure it is gone before the next one works on the same
    // files, and leaves no zombie behind.
    int status = 0;
    ::waitpid(child, &status, 0);
  }
  // Without a report the rerun must succeed from any state the kills left. With one, a rerun is
  // not possible and only the report is compared, since the kill may have come before the other
  // documents reached their final state.
  if (!fs::exists(out.file("report.json"))) {
    auto rerun = test_support::run_engine(args);
    ASSERT_EQ(rerun.status, 0) << rerun.err;
    expect_same_documents(loop_documents(out), loop_documents(reference));
  } else {
    // A run killed after publishing its report: the report is whole and the same.
    EXPECT_EQ(json::write_pretty(comparable_report(out.file("report.json"))),
              json::write_pretty(comparable_report(reference.file("report.json"))));
  }
}

// The helper stops a scan with SIGTERM: the run saves its checkpoint where it is, leaves no
// report and ends with status 1 and the stop message; the rerun resumes from that checkpoint.
TEST(ScanDevice, TerminationRequestSavesTheCheckpointAndTheRerunResumes) {
  ScratchDir dir;
  const std::string image = sample_card(dir, 128);
  const uint64_t size = fs::file_size(image);
  std::string why;
  auto loop = LoopDevice::attach(image, why);
  if (!loop) GTEST_SKIP() << why;

  // The request follows once the pass has begun (its first progress record), and a little
  // later, so that it usually finds chunks scanned that were not saved yet. A fast machine may
  // finish the whole card within that moment: then the run is repeated with a shorter wait.
  std::optional<ScratchDir> kept;
  std::vector<std::string> args;
  // Kept in the card's folder and not in the output folder, which is replaced for each attempt.
  const std::string errors = dir.file("stderr.txt");
  int status = 0;
  // The waits get shorter from attempt to attempt; the last one sends the request as soon as the
  // pass is seen.
  for (const useconds_t wait : {20'000u, 2'000u, 0u}) {
    // Destroys the folder of the previous attempt and makes a new one. A completed checkpoint or a
    // report left there would keep the next attempt from making a pass.
    kept.emplace();
    args = scan_command(loop->path(), size, *kept, "report.json");
    const pid_t child = start_engine(args, errors);
    ASSERT_GT(child, 0);
    // True once the progress file can be parsed and names the pass as its phase. Before the first
    // record there is nothing to parse, which counts as not yet.
    const auto in_pass = [&] {
      auto parsed = json::parse(read_file(kept->file("progress.json")));
      return parsed.ok() && text_at(*parsed, {"phase"}) == "single_pass_hash_markers_and_signatures";
    };
    bool ended = false;
    while (!in_pass() && !ended) {
      // Polls without blocking, so a run that ends before its pass was ever seen stops the loop.
      // From then on the child is collected, and the flag keeps the code below from signalling or
      // awaiting a process id that is no longer its own.
      ended = ::waitpid(child, &status, WNOHANG) == child;
      if (!ended) ::usleep(1000);
    }
    if (!ended) {
      ::usleep(wait);
      ::kill(child, SIGTERM);
      ::waitpid(child, &status, 0);
    }
    // Status 0 means the scan finished before the request took effect, so the next, shorter wait
    // is tried. Any other ending is the one to examine.
    if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0)) break;
  }
  const ScratchDir& out = *kept;
  ASSERT_TRUE(WIFEXITED(status)) << "the request is taken, not left to the signal";
  EXPECT_EQ(WEXITSTATUS(status), 1);
  // The whole of standard error is compared, so the stop message must be the only thing the
  // program says.
  EXPECT_EQ(read_file(errors), "error: " + std::string(combined_scan::kStopRequestedMessage) + "\n");
  EXPECT_FALSE(fs::exists(out.file("report.json")));
  // Stopped before the first chunk was scanned there is nothing to save; after it, the state
  // at the end of the chunk under way (or, after the pass, the completed one) is saved.
  uint64_t saved_at = 0;
  // If no checkpoint was saved, saved_at stays 0, and the check at the end then expects the rerun
  // to begin at the start of the card.
  if (fs::exists(out.file("checkpoint.json"))) {
    const json::Value saved = parse_file(out.file("checkpoint.json"));
    saved_at = u64_at(saved, {"next_offset"});
    // 8,388,608 bytes are the 8 MiB chunk the program uses here, so a stop after three chunks
    // saves 25,165,824. An offset inside a chunk would mean that a half-scanned chunk was recorded
    // as done.
    EXPECT_TRUE(saved_at % 8'388'608 == 0 || saved_at == size) << saved_at;
    EXPECT_EQ(at(saved, {"completed"}), json::Value(saved_at == size));
  }

  // The same arguments and folder as the stopped run, so its checkpoint is picked up. The rerun
  // has to go on from the saved offset and still arrive at all 62 valid frames, including those
  // found before the stop.
  auto rerun = test_support::run_engine(args);
  ASSERT_EQ(rerun.status, 0) << rerun.err;
  const json::Value report = parse_file(out.file("report.json"));
  EXPECT_EQ(u64_at(report, {"execution", "resumed_from_offset"}), saved_at);
  EXPECT_EQ(u64_at(report, {"frame_scan", "validated_count"}), 62u);
}

}  // namespace loop_runs

}  // namespace scan_device_cases
}  // namespace
