// "carve-files" as a caller runs it: the carve card (a deleted movie partly overwritten by a
// photo) against its file catalog, the text block and the progress file, the checks made
// before the pass, the scan's signature candidates (as a scan writes them, and hostile ones),
// and a real block device.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/json.h"
#include "common/json_stream.h"
#include "engine/carve/carve_report.h"
#include "engine/cli/carve_files_command.h"
#include "support/engine_process.h"
#include "support/gz_fixture.h"
#include "support/loop_device.h"
#include "support/scratch_dir.h"

namespace {
namespace carve_files_command_cases {

namespace fs = std::filesystem;
using file_carve::CarveFormat;
using test_support::run_engine;
using test_support::ScratchDir;

// 4 × 1,048,576 bytes. The same number is written out as text in several expected messages and in
// one hand-written candidate document, so a card of another size means changing those too.
constexpr uint64_t kCardBytes = 4'194'304;

// Each test unpacks its own copy into its own directory, so no test depends on files another one
// left.
std::string card(const ScratchDir& dir) {
  return dir.write("card.img", load_gz_fixture("exfat/carve-card.img.gz"));
}

// A report that fails to load marks the test as failed but does not stop it; the caller goes on
// with an empty list. Callers that index into the result therefore check its size first.
std::vector<file_carve::CarvedFile> files_of(const std::string& report) {
  auto loaded = file_carve::load_carve_report(report);
  EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? "" : loaded.error().text());
  return loaded.ok() ? loaded->files : std::vector<file_carve::CarvedFile>{};
}

// Where and what each file is, for comparing two carves.
std::vector<std::tuple<uint64_t, uint64_t, CarveFormat>> ranges(const std::vector<file_carve::CarvedFile>& files) {
  // Only place and format are kept. Catalog knowledge, allocation and details may differ between
  // two carves that found the same files.
  std::vector<std::tuple<uint64_t, uint64_t, CarveFormat>> out;
  for (const auto& f : files) out.emplace_back(f.start_offset, f.end_offset_exclusive, f.format);
  return out;
}

// Runs three processes in order: catalog-files writes the catalog, carve-files matches its hits
// against it, and a second carve-files repeats the work with JSON output. The order matters
// because the first report is an input of the other two.
TEST(CarveFilesCommand, CarveCardAgainstItsCatalog) {
  ScratchDir dir;
  const std::string image = card(dir);
  const std::string catalog = dir.file("catalog.json");
  ASSERT_EQ(run_engine({"catalog-files", image, "--report", catalog}).status, 0);
  const std::string report = dir.file("carve.json");
  const std::string progress = dir.file("p.json");
  auto run = run_engine({"carve-files", image, "--report", report, "--catalog", catalog, "--progress", progress});
  ASSERT_EQ(run.status, 0) << run.err;
  // The whole block is compared, so any change of wording or spacing fails here. Its numbers agree
  // with the table below: 2 video + 3 image + 1 document = 6 hits, and five of the six rows are
  // marked as known.
  EXPECT_EQ(run.out,
            "Reelkeep signature carving (read-only)\n\n"
            "Source:   " + image + " (4194304 bytes)\n"
            "Hits:     6 (6 complete, 0 truncated, 5 already in a directory catalog)\n"
            "By type:  2 video, 3 image, 0 audio, 1 document\n"
            "Bytes:    14.96 KiB\n"
            "Report:   " + report + "\n");
  const json::Value p = json::parse(test_support::read_file(progress)).value();
  EXPECT_EQ(p.find("completed")->as_bool(), std::optional<bool>(true));
  // At the end of a run the bytes done must equal the size of the source, and 10,000 basis points
  // are 100 percent.
  EXPECT_EQ(p.find("phase_completed_bytes")->as_u64(), std::optional<uint64_t>(kCardBytes));
  EXPECT_EQ(p.find("overall_basis_points")->as_u64(), std::optional<uint64_t>(10'000));
  EXPECT_EQ(p.find("hits")->as_u64(), std::optional<uint64_t>(6));

  // The deleted movie is no longer allocated and its catalog entry is a deleted hypothesis;
  // the photo written into its clusters lies inside it, listed beside it, in no catalog.
  struct Want {
    CarveFormat format;
    const char* extension;
    exfat::AllocationClassification allocation;
    bool known;
  };
  using A = exfat::AllocationClassification;
  // Rows stand in the order the report must list them, as they are compared by index. Row 3 is the
  // deleted movie and row 4 the photo inside it. That photo is the single row with known set to
  // false, which gives the "5 already in a directory catalog" above.
  const std::vector<Want> want = {
      {CarveFormat::jpeg, "jpg", A::allocated, true},
      {CarveFormat::quick_time, "mov", A::allocated, true},
      {CarveFormat::pdf, "pdf", A::allocated, true},
      {CarveFormat::quick_time, "mov", A::available_for_allocation, true},
      {CarveFormat::jpeg, "jpg", A::available_for_allocation, false},
      {CarveFormat::jpeg, "jpg", A::allocated, true},
  };
  const auto files = files_of(report);
  // Must stop the test on a mismatch: the loop and the checks on files[3] and files[4] index
  // without looking at the size again.
  ASSERT_EQ(files.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(files[i].format, want[i].format) << i;
    EXPECT_EQ(files[i].suggested_extension, want[i].extension) << i;
    EXPECT_EQ(files[i].allocation_classification, want[i].allocation) << i;
    EXPECT_EQ(files[i].directory_entry_known, want[i].known) << i;
    EXPECT_TRUE(files[i].extractable);
  }
  // Strictly inside at both ends: the photo starts after the movie's first byte and ends before
  // its last, so neither file has been cut at the other's border.
  EXPECT_GT(files[4].start_offset, files[3].start_offset);
  EXPECT_LT(files[4].end_offset_exclusive, files[3].end_offset_exclusive);

  // The JSON form prints the same document as the file.
  const std::string second = dir.file("carve2.json");
  // Needs a report path of its own, because the command refuses to overwrite the report of the
  // first run.
  auto json_run = run_engine({"carve-files", image, "--report", second, "--catalog", catalog, "--format", "json"});
  ASSERT_EQ(json_run.status, 0) << json_run.err;
  EXPECT_EQ(json_run.out, test_support::read_file(second));
  EXPECT_EQ(ranges(files_of(second)), ranges(files));
}

// Each case starts from valid arguments, changes what it is about, and must be refused with
// nothing printed and nothing written. Because no case may leave a file behind, all of them can
// share one directory and the same report and progress paths.
TEST(CarveFilesCommand, PathsAreCheckedBeforeThePass) {
  ScratchDir dir;
  const std::string image = card(dir);
  const std::string catalog = dir.file("catalog.json");
  ASSERT_EQ(run_engine({"catalog-files", image, "--report", catalog}).status, 0);
  // Size and alignment fit the card and the list is empty, so the refusal expected for this file
  // comes from the path clash and not from its contents.
  const std::string candidates = dir.write("candidates.json", R"({"schema_version": 1, "source_size_bytes": 4194304,
    "signature_alignment_bytes": 512, "candidates": []})");
  // Read back after each case: a refusal that came only after opening the file for writing would
  // have emptied it.
  const std::string existing = dir.write("existing.json", "keep me");
  const std::string progress = dir.file("p.json");
  const std::string report = dir.file("r.json");
  // In process: the same handler the entry calls, without a process per case.
  auto args_with = [&](auto&& change) {
    cli::CarveFilesArgs a;
    a.source = image;
    a.report = report;
    // 8 MiB and 512 bytes are acceptable values, so a case is refused for its own change alone.
    a.chunk_size = 8'388'608;
    a.sector_size = 512;
    // Runs last, so that a case can replace any of the values set above.
    change(a);
    return a;
  };
  struct Case {
    const char* name;
    cli::CarveFilesArgs args;
    std::string error;  // empty: a refusal whose words belong to the folder check
  };
  // The first case also names a progress file that does not exist yet. That makes the later check
  // for a missing progress file meaningful there, since the other cases point progress elsewhere
  // or leave it out. The chunk size 65,000 lies just under the limit of 65,536.
  const std::vector<Case> cases = {
      {"an existing report", args_with([&](auto& a) { a.report = existing, a.progress = progress; }),
       "refusing to overwrite existing carve report: " + existing},
      {"progress over the source", args_with([&](auto& a) { a.progress = image; }),
       "carve progress " + image + " is also the source of this run"},
      {"progress over the catalog", args_with([&](auto& a) { a.catalog = catalog, a.progress = catalog; }),
       "carve progress " + catalog + " is also the file catalog of this run"},
      {"progress over the candidates",
       args_with([&](auto& a) { a.signature_candidates = candidates, a.progress = candidates; }),
       "carve progress " + candidates + " is also the signature candidate report of this run"},
      {"progress over the report", args_with([&](auto& a) { a.progress = report; }),
       "carve progress " + report + " is also the carve report of this run"},
      {"progress naming a folder", args_with([&](auto& a) { a.progress = dir.path().string(); }), ""},
      {"a chunk size below 64 KiB", args_with([&](auto& a) { a.chunk_size = 65'000; }),
       "chunk size must be at least 64 KiB and sector aligned"},
  };
  for (const Case& c : cases) {
    std::string out, err;
    // The handler returns its refusal as a status, and the two callbacks collect what it would
    // print. In each of them the comma operator appends the text first and then returns success,
    // so output itself cannot make a case fail.
    auto status = cli::run_carve_files(
        c.args, [&](std::string_view t) { return out += t, common::ok(); },
        [&](std::string_view t) { return err += t, common::ok(); });
    // Stops the test if a case was accepted, because the next check reads the error of the status.
    ASSERT_FALSE(status.ok()) << c.name;
    if (!c.error.empty()) {
      EXPECT_EQ(status.error().text(), c.error) << c.name;
    }
    EXPECT_EQ(out, "") << c.name;
    // Nothing was written: no progress, no report, no temporary file.
    EXPECT_FALSE(fs::exists(progress)) << c.name;
    EXPECT_FALSE(fs::exists(report)) << c.name;
    EXPECT_EQ(test_support::read_file(existing), "keep me") << c.name;
    // A report begun and then abandoned would not show under its final name, so the directory is
    // searched for temporary names as well.
    for (const auto& name : test_support::list_dir(dir.path()))
      EXPECT_EQ(name.find(".partial-"), std::string::npos) << c.name << ": " << name;
  }
  // The smallest chunk size is itself allowed: 65,536 bytes are exactly 64 KiB and 128 sectors of
  // 512. This run uses the report path the refused cases had to leave free.
  auto accepted = run_engine({"carve-files", image, "--report", report, "--chunk-size", "65536"});
  EXPECT_EQ(accepted.status, 0) << accepted.err;
}

// Candidate documents are tested twice: first in process against the reader alone, which is quick
// enough for many variants, then a few of them through the command, to see exit status, error text
// and report.
TEST(CarveFilesCommand, SignatureCandidateDocuments) {
  ScratchDir dir;
  const std::string image = card(dir);
  const std::string own = dir.file("own.json");
  // A pass without candidates is the yardstick: its files supply the list to be offered, and later
  // runs must find the same ranges.
  ASSERT_EQ(run_engine({"carve-files", image, "--report", own}).status, 0);
  const auto own_files = files_of(own);
  ASSERT_EQ(own_files.size(), 6u);

  // The candidates a scan records: every aligned file start of the own pass.
  std::string listed;
  // Entries are joined with ", " and format names come from format_name, so the list follows the
  // carver's own spelling of each format.
  for (const auto& f : own_files) {
    if (!listed.empty()) listed += ", ";
    listed += R"({"offset": )" + std::to_string(f.start_offset) + R"(, "format": ")" +
              std::string(file_carve::format_name(f.format)) + "\"}";
  }
  const std::string size = std::to_string(kCardBytes);
  // Numbers are passed as text and pasted in unchanged. A non-empty extra must bring its own
  // leading comma, since it goes directly between the alignment and the list.
  auto doc = [&](const std::string& schema, const std::string& source_size, const std::string& alignment,
                 const std::string& extra, const std::string& list) {
    return R"({"schema_version": )" + schema + R"(, "purpose": "x", "source_path": "y", "source_size_bytes": )" +
           source_size + R"(, "signature_alignment_bytes": )" + alignment + extra + R"(, "candidates": [)" + list +
           "]}";
  };
  struct Case {
    const char* name;
    std::string text;
    bool accepted;
    std::string error;  // empty for a refusal: any message of the JSON reader
  };
  // Stated once because both the exact messages and the check for unspecified reader errors rely
  // on it.
  const std::string prefix = "error: signature candidate report is not valid JSON: ";
  // The order is relied on below: cases[0] is the accepted scan document and cases[4] the one for
  // another source. Offset 4194304 is one past the last byte, as offsets start at 0. In the
  // missing key case, column 63 is the closing brace, where the object ends without the field. Its
  // size of 1 does not fit the card either, yet the missing field is what must be reported.
  const std::vector<Case> cases = {
      {"a scan's document", doc("1", size, "512", R"(, "candidate_limit_reached": false)", listed), true, ""},
      {"without the limit flag", doc("1", size, "512", "", listed), true, ""},
      {"as an array", "[1, " + size + ", 512, false, [" + listed + "]]", true, ""},
      {"another schema", doc("2", size, "512", "", listed), false, "error: unsupported signature candidate schema 2"},
      {"another source", doc("1", "4194305", "512", "", listed), false,
       "error: signature candidates were recorded for a source of a different size"},
      {"another alignment", doc("1", size, "4096", "", listed), false,
       "error: signature candidates use a different alignment than this carver"},
      {"a candidate outside", doc("1", size, "512", "", R"({"offset": 4194304, "format": "jpeg"})"), false,
       "error: signature candidate at offset 4194304 lies outside the source"},
      {"a missing key", R"({"schema_version": 1, "source_size_bytes": 1, "candidates": []})", false,
       prefix + "missing field `signature_alignment_bytes` at line 1 column 63"},
      {"a duplicate key", R"({"schema_version": 1, "schema_version": 1})", false,
       prefix + "duplicate field `schema_version` at line 1 column 41"},
      {"an unknown format", doc("1", size, "512", "", R"({"offset": 0, "format": "tiff"})"), false, ""},
      {"trailing text", doc("1", size, "512", "", listed) + " x", false, ""},
      {"an array too short", "[1, " + size + "]", false, ""},
      {"not an object", "true", false, ""},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    json::TextByteSource bytes(c.text, 7);
    // The card's size is the second input: the reader compares the recorded source size and the
    // candidate offsets with it.
    auto read = file_carve::read_signature_candidates(bytes, kCardBytes);
    if (c.accepted) {
      ASSERT_TRUE(read.ok()) << c.name << ": " << read.error().text();
      EXPECT_EQ(read->candidates.size(), own_files.size()) << c.name;
      // The limit flag is false in two accepted documents and left out in the other, so a missing
      // flag has to read as false.
      EXPECT_FALSE(read->limit_reached);
      continue;
    }
    ASSERT_FALSE(read.ok()) << c.name;
    // The reader's message lacks the "error: " that the command prints. Adding it here lets the
    // table hold the printed form, which is compared with real command output further down.
    const std::string text = "error: " + read.error().text();
    if (!c.error.empty()) {
      EXPECT_EQ(text, c.error) << c.name;
    } else {
      // Finding the prefix at position 0 means the text starts with it; what the JSON reader says
      // after that is left open.
      EXPECT_EQ(text.rfind(prefix, 0), 0u) << c.name << ": " << text;
    }
  }

  // As the command meets them: a scan's document leads to the own pass's files; a refused one
  // leaves no report.
  const std::string scanned = dir.write("scanned.json", cases[0].text);
  auto from_scan = run_engine({"carve-files", image, "--report", dir.file("r.json"), "--signature-candidates", scanned});
  ASSERT_EQ(from_scan.status, 0) << from_scan.err;
  // Starting from candidates must give the same places and formats as reading the whole source.
  EXPECT_EQ(ranges(files_of(dir.file("r.json"))), ranges(own_files));
  const std::string other = dir.write("other.json", cases[4].text);
  auto refused = run_engine({"carve-files", image, "--report", dir.file("x.json"), "--signature-candidates", other});
  EXPECT_EQ(refused.status, 1);
  // Compared whole, so the refusal has to be the only thing on the error stream.
  EXPECT_EQ(refused.err, cases[4].error + "\n");
  // As no report was left, the next run can use the same path without meeting the overwrite
  // refusal.
  EXPECT_FALSE(fs::exists(dir.file("x.json")));
  const std::string missing = dir.file("missing.json");
  auto unreadable = run_engine({"carve-files", image, "--report", dir.file("x.json"), "--signature-candidates", missing});
  EXPECT_EQ(unreadable.status, 1);
  // Only the start is fixed; the reason that follows is not compared.
  EXPECT_EQ(unreadable.err.rfind("error: signature candidate report is unreadable: ", 0), 0u) << unreadable.err;

  // A scan that reached its limit kept too few: the whole source is read instead.
  const std::string limited =
      dir.write("limited.json", doc("1", size, "512", R"(, "candidate_limit_reached": true)", ""));
  // The document lists no candidates at all, so a run that relied on it would find nothing.
  // Getting the own pass's ranges shows that the source was really read.
  auto run = run_engine({"carve-files", image, "--report", dir.file("limited-report.json"), "--signature-candidates",
                         limited});
  ASSERT_EQ(run.status, 0) << run.err;
  // The notice goes to the error stream although the run succeeds with status 0, which keeps it
  // out of the normal output.
  EXPECT_EQ(run.err,
            "the scan reached the number of signature candidates it keeps; the whole source is read instead, so "
            "that nothing is missed\n");
  EXPECT_EQ(ranges(files_of(dir.file("limited-report.json"))), ranges(own_files));
}

// Scans an attached device, then carves it twice, once by reading it all and once from the
// candidates the scan wrote. Unlike the test above, the candidate file here comes from scan-device
// itself.
TEST(CarveFilesCommand, ScannedBlockDeviceCarvedFromItsCandidates) {
  ScratchDir dir;
  const std::string image = card(dir);
  std::string why;
  auto loop = test_support::LoopDevice::attach(image, why);
  // Where no loop device can be attached the test is skipped with the reason, not failed.
  if (!loop) GTEST_SKIP() << why;
  const std::string size = std::to_string(kCardBytes);
  const std::string candidates = dir.file("signature-candidates.json");
  // Must come before the carve that takes candidates, because this run writes that file.
  auto scan = run_engine({"scan-device", loop->path(), "--device-size", size, "--report", dir.file("scan.json"),
                          "--checkpoint", dir.file("checkpoint.json"), "--signature-candidates", candidates,
                          "--acknowledge-no-image", "--acknowledge-source-unmounted"});
  ASSERT_EQ(scan.status, 0) << scan.err;
  auto own = run_engine({"carve-files", loop->path(), "--device-size", size, "--acknowledge-source-unmounted",
                         "--report", dir.file("own.json")});
  ASSERT_EQ(own.status, 0) << own.err;
  auto from_scan = run_engine({"carve-files", loop->path(), "--device-size", size, "--acknowledge-source-unmounted",
                               "--report", dir.file("scanned.json"), "--signature-candidates", candidates});
  ASSERT_EQ(from_scan.status, 0) << from_scan.err;
  const auto own_files = files_of(dir.file("own.json"));
  // Checked on its own because two reports that failed to load would both give empty lists and
  // compare as equal.
  EXPECT_EQ(own_files.size(), 6u);
  EXPECT_EQ(ranges(files_of(dir.file("scanned.json"))), ranges(own_files));
  // A device needs the acknowledgement.
  auto refused = run_engine({"carve-files", loop->path(), "--device-size", size, "--report", dir.file("x.json")});
  // The arguments are those of the successful run without the acknowledgement, so nothing else can
  // be the reason for the refusal.
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "error: direct device access requires --acknowledge-source-unmounted\n");
}

}  // namespace carve_files_command_cases
}  // namespace
