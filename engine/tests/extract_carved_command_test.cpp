// "extract-carved" as a caller runs it: carve reports made by carve-files over laid-out images
// and the carve card, every copy compared with the file laid in and its digest with sha256sum;
// hand-edited reports for the refusals; a check that does not pass; folders and file systems
// that fail, none of which may leave a partial file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "common/json.h"
#include "engine/carve/carve_report.h"
#include "engine/cli/extract_carved_command.h"
#include "support/carve_layout.h"
#include "support/engine_process.h"
#include "support/gz_fixture.h"
#include "support/scratch_dir.h"

namespace {
namespace extract_carved_command_cases {

namespace fs = std::filesystem;
using test_support::carve_fixture;
using test_support::CarveLayout;
using test_support::read_file;
using test_support::run_engine;
using test_support::ScratchDir;

// Not a multiple of 512: 1,953 whole sectors make 999,936 bytes, so the last 64 bytes lie in an
// unfinished sector.
constexpr uint64_t kImageBytes = 1'000'000;

// Where each fixture is laid, in carve order.
struct Laid {
  // Name handed to carve_fixture, both to lay the bytes and to compare the extracted copy with
  // them.
  const char* fixture;
  // Start of the range in the image. It reappears in the output name as twelve hex digits, so
  // 262,144 becomes 000000040000.
  uint64_t offset;
};
// The position in this list doubles as the carve id, because the offsets ascend and the report
// numbers its files from 0. The tests spell out ids, folders and names by hand, so moving,
// inserting or reordering an entry means changing those literals too.
const std::vector<Laid> kLaid = {
    {"photo.jpg", 0},           // 0: Images
    {"document.pdf", 65'536},   // 1: Documents
    {"tone.wav", 131'072},      // 2: Audio
    {"h264.mov", 262'144},      // 3: Video
    {"clip.mxf", 524'288},      // 4: Video
};

std::string string_of(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Takes the digest from the system tool rather than from the engine, so a mistake in the engine's
// own hashing cannot agree with itself. When the pipe cannot be opened or the tool prints nothing,
// the result is an empty or short string, which matches no digest and fails the comparison.
std::string sha256sum(const std::string& path) {
  FILE* pipe = ::popen(("sha256sum '" + path + "'").c_str(), "r");
  if (!pipe) return "";
  char line[128] = {};
  // The tool prints the digest as 64 hex digits followed by the file name; stopping at 64 bytes
  // leaves just the digest.
  const size_t n = std::fread(line, 1, 64, pipe);
  ::pclose(pipe);
  return std::string(line, n);
}

// Files whose name marks them as a temporary of the engine, anywhere under `root`.
std::vector<std::string> partial_files(const fs::path& root) {
  std::vector<std::string> found;
  // The recursive iterator throws on a missing root, and a refused run may not have created one.
  // No folder counts as no partial files.
  if (!fs::exists(root)) return found;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.path().filename().string().find(".partial-") != std::string::npos)
      found.push_back(entry.path().string());
  return found;
}

// An image with the fixtures laid in noise and its carve report, made by carve-files.
struct Carved {
  ScratchDir dir;
  std::string image;
  std::string report;

  // Lays the fixtures, writes the image and runs the real carve-files on it, so the reports used
  // here have the form the engine itself writes. Tests that need a damaged report start from this
  // one through edited().
  Carved() {
    CarveLayout layout(kImageBytes);
    for (const Laid& l : kLaid) layout.place(l.offset, carve_fixture(l.fixture));
    image = dir.write("image.img", layout.bytes());
    report = dir.file("carve.json");
    auto run = run_engine({"carve-files", image, "--report", report});
    // EXPECT and not ASSERT, since a fatal assertion returns from the function and cannot be used
    // in a constructor. A failed carve is recorded, and the test body still runs.
    EXPECT_EQ(run.status, 0) << run.err;
  }

  // The report as a tree, changed by `edit`, written under `name`.
  std::string edited(const std::string& name, const std::function<void(json::Value&)>& edit) const {
    // Parsed afresh from the untouched report on each call, so edits from one case never carry
    // over into the next.
    json::Value doc = json::parse(read_file(report)).value();
    edit(doc);
    return dir.write(name, json::write_pretty(doc));
  }
};

// The reference points into `doc` and is good only while that document lives and its file list is
// not resized. An index past the list throws from at().
json::Value& file_at(json::Value& doc, size_t i) { return doc.find("files")->as_array()->at(i); }

// The output root and the report path are the same for each call on one Carved. A test that runs
// more than once must remove both in between, or copies from the earlier run block the later one.
cli::ExtractCarvedArgs args_for(const Carved& c, const std::string& report, std::vector<uint64_t> ids) {
  cli::ExtractCarvedArgs a;
  a.source = c.image;
  a.carve_report = report;
  a.carve_id = std::move(ids);
  a.output_root = c.dir.file("out");
  a.report = c.dir.file("x.json");
  a.sector_size = 512;
  return a;
}

// What a run leaves behind: its final status and the text it would have printed. The status text
// lacks the "error: " that the process form puts in front of it on stderr.
struct InProcess {
  common::Status status;
  std::string out;
};
// Calls the command without starting a process, which is what lets a test pass in its own file
// system and make chosen operations fail. The default is the real one.
InProcess run_in_process(const cli::ExtractCarvedArgs& args,
                         platform::FileSystem& files = platform::linux_file_system()) {
  InProcess r;
  // The sink appends each piece and then, through the comma, returns ok, so a failure seen in the
  // status never comes from printing.
  r.status = cli::run_extract_carved(
      args, [&](std::string_view piece) { return r.out.append(piece), common::ok(); }, files);
  return r;
}

TEST(ExtractCarvedCommand, CopiesChosenCarvesAndRefusesTheRepeat) {
  Carved c;
  // Guards the hand-written ids: one extra or lost carve in the noise would shift them against
  // kLaid.
  ASSERT_EQ(file_carve::load_carve_report(c.report)->files.size(), kLaid.size());
  const std::string out = c.dir.file("out");
  const std::string x = c.dir.file("x.json");
  // Carve 3 is asked for twice. The first request writes the file and the second finds it there,
  // so the run reports two copies and one failure, and exits with 1 although both files are good.
  auto run = run_engine({"extract-carved", c.image, "--carve-report", c.report, "--carve-id", "0", "3", "3",
                         "--output-root", out, "--report", x});
  EXPECT_EQ(run.status, 1);
  const std::string jpg = out + "/Images/carved-000000-000000000000.jpg";
  const std::string mov = out + "/Video/carved-000003-000000040000.mov";
  EXPECT_EQ(run.out, "Reelkeep carved file extraction\n\n"
                     "carve 0 -> " + jpg + " (333 bytes, validation passed)\n"
                     "carve 3 -> " + mov + " (20071 bytes, validation passed)\n"
                     "failed: carve 3: refusing to overwrite existing carved file: " + mov + "\n"
                     "Report: " + x + "\n");
  EXPECT_EQ(run.err, "error: 1 carve(s) could not be extracted\n");
  EXPECT_EQ(read_file(jpg), string_of(carve_fixture("photo.jpg")));
  EXPECT_EQ(read_file(mov), string_of(carve_fixture("h264.mov")));

  const json::Value batch = json::parse(read_file(x)).value();
  // The request is recorded as given, repeat included, while the counts below cover only the
  // copies made: three requested, two extracted.
  EXPECT_EQ(json::to_compact_text(*batch.find("requested_carve_ids")), "[0,3,3]");
  EXPECT_EQ(batch.find("extracted")->as_u64(), std::optional<uint64_t>(2));
  EXPECT_EQ(batch.find("passed_validation")->as_u64(), std::optional<uint64_t>(2));
  const auto& entries = *batch.find("extractions")->as_array();
  ASSERT_EQ(entries.size(), 2u);
  for (const json::Value& e : entries) {
    const std::string path = *e.find("output_path")->as_string();
    EXPECT_EQ(*e.find("output_sha256")->as_string(), sha256sum(path));
    EXPECT_EQ(*e.find("output_creation_mode")->as_string(), "create-new-then-atomic-rename");
    EXPECT_EQ(*e.find("purpose")->as_string(), "create_new_extraction_of_signature_carved_range");
    // The size of the whole image, not of the carved range.
    EXPECT_EQ(e.find("source")->find("size_bytes")->as_u64(), std::optional<uint64_t>(kImageBytes));
    EXPECT_EQ(*e.find("carve_report_path")->as_string(), c.report);
  }
  EXPECT_TRUE(partial_files(out).empty());

  // The JSON form prints the same document as the report file.
  const std::string out2 = c.dir.file("out2");
  const std::string x2 = c.dir.file("x2.json");
  // Takes the three ids the first run left out, so between them the two runs compare each laid
  // fixture with its copy. A new root and report path keep the earlier output out of the way.
  auto json_run = run_engine({"extract-carved", c.image, "--carve-report", c.report, "--carve-id", "1", "2", "4",
                              "--output-root", out2, "--report", x2, "--format", "json"});
  ASSERT_EQ(json_run.status, 0) << json_run.err;
  EXPECT_EQ(json_run.out, read_file(x2));
  EXPECT_EQ(read_file(out2 + "/Documents/carved-000001-000000010000.pdf"), string_of(carve_fixture("document.pdf")));
  EXPECT_EQ(read_file(out2 + "/Audio/carved-000002-000000020000.wav"), string_of(carve_fixture("tone.wav")));
  EXPECT_EQ(read_file(out2 + "/Video/carved-000004-000000080000.mxf"), string_of(carve_fixture("clip.mxf")));
}

TEST(ExtractCarvedCommand, CarveCardMovieAndPhoto) {
  // The real exFAT card: a deleted movie whose clusters a photo partly overwrote. Both carves
  // copy exactly the range the report names.
  ScratchDir dir;
  const std::string image = dir.write("card.img", load_gz_fixture("exfat/carve-card.img.gz"));
  const std::string report = dir.file("carve.json");
  ASSERT_EQ(run_engine({"carve-files", image, "--report", report}).status, 0);
  const auto files = file_carve::load_carve_report(report)->files;
  // Pins the carve count of the card, since the ids 3 and 4 below are positions in this list.
  ASSERT_EQ(files.size(), 6u);
  const std::string out = dir.file("out");
  auto run = run_engine({"extract-carved", image, "--carve-report", report, "--carve-id", "3", "4", "--output-root",
                         out, "--report", dir.file("x.json")});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string card = read_file(image);
  for (uint64_t id : {3, 4}) {
    const auto& f = files[id];
    // The expected path is built with the engine's own naming functions; NamesAndFolders checks
    // those against literal strings.
    const std::string path = out + "/" + std::string(file_carve::category_folder(f.category)) + "/" +
                             file_carve::carved_file_name(id, f.start_offset, f.suggested_extension);
    // The card is the reference here, as no separate original is laid in: the copy must equal the
    // bytes from start_offset for length_bytes, whatever they hold.
    EXPECT_EQ(read_file(path), card.substr(f.start_offset, f.length_bytes)) << id;
  }
}

TEST(ExtractCarvedCommand, DamagedOrForeignReportsAreRefusedBeforeAnythingIsMade) {
  Carved c;
  struct Case {
    const char* name;
    std::function<void(json::Value&)> edit;
    // Only the start of the expected message; the parser may add detail after it.
    std::string error;
  };
  const std::vector<Case> cases = {
      {"no complete", [](json::Value& d) { std::erase_if(*file_at(d, 1).as_object(), [](const json::Member& m) { return m.first == "complete"; }); },
       "not a schema-1 carve report: missing field `complete`"},
      {"unknown format", [](json::Value& d) { file_at(d, 0).set("format", json::Value("tiff")); },
       "not a schema-1 carve report: unknown variant `tiff`"},
      {"schema 2", [](json::Value& d) { d.set("schema_version", json::Value(uint64_t{2})); },
       "unsupported carve report schema 2"},
      {"summary as a text", [](json::Value& d) { d.set("summary", json::Value("none")); },
       "not a schema-1 carve report: invalid type: string \"none\", expected struct CarveSummary"},
  };
  for (const Case& k : cases) {
    const std::string edited = c.edited(std::string(k.name) + ".json", k.edit);
    // Carve 0 is requested even where the damage sits in file 1, as with the missing `complete`.
    // The report is refused as a whole, not just for the entry that is broken.
    const InProcess r = run_in_process(args_for(c, edited, {0}));
    ASSERT_FALSE(r.status.ok()) << k.name;
    EXPECT_EQ(r.status.error().text().substr(0, k.error.size()), k.error) << k.name << ": " << r.status.error().text();
    // Neither the output root nor the report may exist, which shows that the report is checked
    // before the first folder is made.
    EXPECT_FALSE(fs::exists(c.dir.file("out"))) << k.name;
    EXPECT_FALSE(fs::exists(c.dir.file("x.json"))) << k.name;
  }
  // Trailing bytes after the document.
  const std::string trailing = c.dir.write("trailing.json", read_file(c.report) + "}");
  // The text is the good report plus one closing brace, so the parser must reject what follows a
  // complete document and not stop at its end.
  const InProcess r = run_in_process(args_for(c, trailing, {0}));
  ASSERT_FALSE(r.status.ok());
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(r.status.error().text().rfind("not a schema-1 carve report: ", 0), 0u) << r.status.error().text();
  // An unreadable report names its path.
  const InProcess missing = run_in_process(args_for(c, c.dir.file("none.json"), {0}));
  ASSERT_FALSE(missing.status.ok());
  EXPECT_EQ(missing.status.error().text().rfind("cannot read " + c.dir.file("none.json"), 0), 0u);
}

// Damage confined to one entry costs only that carve. Most cases spoil file 1 and ask for it
// before the intact carve 0, so carve 0 is reached only if the run goes on after the failure.
TEST(ExtractCarvedCommand, PerCarveRefusalsLetTheOthersThrough) {
  Carved c;
  const std::string out = c.dir.file("out");
  struct Case {
    const char* name;
    std::function<void(json::Value&)> edit;
    std::vector<uint64_t> ids;
    std::vector<std::string> failures;
  };
  auto u64 = [](uint64_t v) { return json::Value(v); };
  // An entry is refused when its range is empty, ends beyond the source or disagrees with its
  // length, when its carve_id differs from its position, or when its extension is not a known one.
  // In the first case the end is set to 65,536, the start of file 1, which leaves zero bytes. In
  // the last, the list holds ids 0 to 4, so 5 is the first id outside it.
  const std::vector<Case> cases = {
      {"empty range",
       [&](json::Value& d) { file_at(d, 1).set("end_offset_exclusive", u64(65'536)).set("length_bytes", u64(0)); },
       {1, 0}, {"carve 1: carve 1 has no extractable range"}},
      {"end past the source",
       [&](json::Value& d) { file_at(d, 1).set("end_offset_exclusive", u64(kImageBytes + 512)); },
       {1, 0}, {"carve 1: carve 1 has no extractable range"}},
      {"length not the range's", [&](json::Value& d) { file_at(d, 1).set("length_bytes", u64(5)); }, {1, 0},
       {"carve 1: carve 1 has no extractable range"}},
      {"id not its position", [&](json::Value& d) { file_at(d, 1).set("carve_id", u64(2)); }, {1, 0},
       {"carve 1: carve 1 is not in the report"}},
      {"extension climbing out", [&](json::Value& d) { file_at(d, 1).set("suggested_extension", json::Value("../../x")); },
       {1, 0}, {"carve 1: unknown suggested extension ../../x"}},
      {"extension not carved", [&](json::Value& d) { file_at(d, 1).set("suggested_extension", json::Value("exe")); },
       {1, 0}, {"carve 1: unknown suggested extension exe"}},
      {"ids past the list", [](json::Value&) {}, {5, 0, 99}, {"carve 5 is not in the report", "carve 99 is not in the report"}},
  };
  for (const Case& k : cases) {
    // Each case extracts carve 0 to the same name, so a copy left from the case before would be
    // refused as an existing file and add a failure.
    fs::remove_all(out);
    fs::remove(c.dir.file("x.json"));
    const std::string edited = c.edited(std::string(k.name) + ".json", k.edit);
    const InProcess r = run_in_process(args_for(c, edited, k.ids));
    // One carve succeeded, yet the status is an error: a single failed id is enough.
    ASSERT_FALSE(r.status.ok()) << k.name;
    EXPECT_EQ(r.status.error().text(), std::to_string(k.failures.size()) + " carve(s) could not be extracted");
    const json::Value batch = json::parse(read_file(c.dir.file("x.json"))).value();
    std::vector<std::string> failures;
    for (const json::Value& f : *batch.find("failures")->as_array()) failures.push_back(*f.as_string());
    // Compared as a list, so the failures must also come in the order the ids were requested.
    EXPECT_EQ(failures, k.failures) << k.name;
    EXPECT_EQ(batch.find("extracted")->as_u64(), std::optional<uint64_t>(1)) << k.name;
    EXPECT_EQ(read_file(out + "/Images/carved-000000-000000000000.jpg"), string_of(carve_fixture("photo.jpg")));
    // Nothing but the one copy under the root, and nothing beside it.
    size_t files = 0;
    // Adds 1 for a regular file and 0 for a folder, so empty category folders do not count.
    for (const auto& e : fs::recursive_directory_iterator(out)) files += e.is_regular_file();
    EXPECT_EQ(files, 1u) << k.name;
    EXPECT_FALSE(fs::exists(c.dir.path() / "x")) << k.name;
  }

  // A report made for a 1,000,000-byte image, used with a 999,424-byte one: every id fails.
  fs::remove_all(out);
  fs::remove(c.dir.file("x.json"));
  // 576 bytes shorter than the image. Carve 0 ends at byte 333 and still lies wholly inside, so it
  // is the source size that is compared, not merely whether the range fits.
  const std::string shorter = c.dir.write("short.img", read_file(c.image).substr(0, 999'424));
  cli::ExtractCarvedArgs a = args_for(c, c.report, {0, 1});
  // Replaces only the source; the report still states 1,000,000 bytes.
  a.source = shorter;
  const InProcess r = run_in_process(a);
  EXPECT_EQ(r.status.error().text(), "2 carve(s) could not be extracted");
  EXPECT_NE(r.out.find("failed: carve 0: carve report was built for a 1000000-byte source; this source has 999424 "
                       "bytes\nfailed: carve 1: carve report was built for a 1000000-byte source; this source has "
                       "999424 bytes\n"),
            std::string::npos)
      << r.out;
}

TEST(ExtractCarvedCommand, CopyThatFailsItsCheckIsPublishedAndCounted) {
  Carved c;
  // The MXF cut 512 bytes short: copied and listed, but its structure is not whole.
  const std::string cut = c.edited("cut.json", [](json::Value& d) {
    json::Value& f = file_at(d, 4);
    // End and length drop by the same 512, so the entry still agrees with itself and gets past the
    // range check. Lowering only one would have it refused instead of copied.
    f.set("end_offset_exclusive", json::Value(*f.find("end_offset_exclusive")->as_u64() - 512));
    f.set("length_bytes", json::Value(*f.find("length_bytes")->as_u64() - 512));
  });
  // The shortened carve goes first, which makes it entry 0 of the extractions read below.
  const InProcess r = run_in_process(args_for(c, cut, {4, 0}));
  // A copy that fails validation is not a failed extraction: the status stays ok, and the
  // shortfall shows only in passed_validation, 1 against 2 extracted.
  ASSERT_TRUE(r.status.ok()) << r.status.error().text();
  const std::string mxf = c.dir.file("out") + "/Video/carved-000004-000000080000.mxf";
  EXPECT_NE(r.out.find("carve 4 -> " + mxf + " (8249 bytes, validation FAILED)\n"), std::string::npos) << r.out;
  const json::Value batch = json::parse(read_file(c.dir.file("x.json"))).value();
  EXPECT_EQ(batch.find("extracted")->as_u64(), std::optional<uint64_t>(2));
  EXPECT_EQ(batch.find("passed_validation")->as_u64(), std::optional<uint64_t>(1));
  const json::Value& v = *batch.find("extractions")->as_array()->at(0).find("validation");
  EXPECT_EQ(*v.find("failure_reason")->as_string(), "container_incomplete");
  // 8,249 is the reported length less 512, and the copy holds exactly those leading bytes of the
  // fixture.
  EXPECT_EQ(read_file(mxf), string_of(carve_fixture("clip.mxf")).substr(0, 8249));
}

// Each block sets up one obstacle and, where another follows, clears the output root, so that what
// a check finds comes from its own run.
TEST(ExtractCarvedCommand, FailingFoldersAndFileSystemsLeaveNoPartialFile) {
  Carved c;
  const std::string out = c.dir.file("out");

  // A file where the category folder belongs ends the run: no report.
  fs::create_directories(out);
  test_support::ScratchDir::write_at(out + "/Images", "in the way");
  // Carve 3 comes first so that its copy in Video is finished before carve 0 runs into the blocked
  // Images folder.
  InProcess blocked = run_in_process(args_for(c, c.report, {3, 0}));
  ASSERT_FALSE(blocked.status.ok());
  EXPECT_EQ(blocked.status.error().text().rfind("cannot create " + out + "/Images: ", 0), 0u)
      << blocked.status.error().text();
  EXPECT_FALSE(fs::exists(c.dir.file("x.json")));
  EXPECT_TRUE(fs::exists(out + "/Video/carved-000003-000000040000.mov"));  // copies before it stay
  EXPECT_TRUE(partial_files(out).empty());
  fs::remove_all(out);

  // A read-only category folder: the partial file cannot be made; the id fails, the run goes on.
  if (::geteuid() != 0) {
    fs::create_directories(out + "/Images");
    fs::permissions(out + "/Images", fs::perms::owner_read | fs::perms::owner_exec);
    InProcess ro = run_in_process(args_for(c, c.report, {0, 1}));
    // Restored before the checks, so that remove_all can delete anything the run may have left
    // inside.
    fs::permissions(out + "/Images", fs::perms::owner_all);
    EXPECT_EQ(ro.status.error().text(), "1 carve(s) could not be extracted");
    // The temporary sits in the category folder itself, under the final name with a leading dot
    // and a .partial- ending. The match stops there, as what follows is not fixed by the test.
    EXPECT_NE(ro.out.find("failed: carve 0: cannot create " + out + "/Images/.carved-000000-000000000000.jpg.partial-"),
              std::string::npos)
        << ro.out;
    EXPECT_TRUE(partial_files(out).empty());
    fs::remove_all(out);
    fs::remove(c.dir.file("x.json"));
  }

  // A category folder that is a link already inside the root: that carve fails, nothing lands
  // where the link points, the others go on.
  {
    const std::string elsewhere = c.dir.file("elsewhere");
    fs::create_directories(elsewhere);
    fs::create_directories(out);
    fs::create_directory_symlink(elsewhere, out + "/Images");
    InProcess linked = run_in_process(args_for(c, c.report, {0, 3}));
    EXPECT_EQ(linked.status.error().text(), "1 carve(s) could not be extracted");
    // The message names the link inside the root, not the folder it points to.
    EXPECT_NE(linked.out.find("failed: carve 0: refusing to follow a symbolic link inside the output root: " + out +
                              "/Images\n"),
              std::string::npos)
        << linked.out;
    EXPECT_TRUE(fs::exists(out + "/Video/carved-000003-000000040000.mov"));
    EXPECT_TRUE(fs::is_empty(elsewhere));
    // remove_all deletes the link itself and does not follow it into the target.
    fs::remove_all(out);
    fs::remove(c.dir.file("x.json"));
  }

  // A flush that fails: the copy is refused and removed, and so is the report.
  {
    platform::TestFileSystem failing;
    // Makes the flush report an input/output error, as a failing disk would, after the bytes have
    // been written.
    failing.full_flush_errno = EIO;
    InProcess r = run_in_process(args_for(c, c.report, {0}), failing);
    ASSERT_FALSE(r.status.ok());
    EXPECT_TRUE(partial_files(out).empty());
    // Searches the whole scratch folder, since the report is written beside the output root and
    // its temporary would not be found under `out`.
    EXPECT_TRUE(partial_files(c.dir.path()).empty());
    EXPECT_FALSE(fs::exists(out + "/Images/carved-000000-000000000000.jpg"));
    EXPECT_FALSE(fs::exists(c.dir.file("x.json")));
    fs::remove_all(out);
  }

  // A file that appears at the name while the copy is written is never replaced.
  {
    platform::TestFileSystem racing;
    const std::string jpg = out + "/Images/carved-000000-000000000000.jpg";
    // Runs once a new file has been created, here while carve 0 exists only as its temporary.
    // Writing the final name at that moment puts the other file in place after the copy has
    // started and before it is published. The leading dot in the pattern picks out the temporary.
    racing.after_create_exclusive = [&](const std::string& path) {
      if (path.find(".carved-000000-") != std::string::npos) ScratchDir::write_at(jpg, "theirs");
    };
    InProcess r = run_in_process(args_for(c, c.report, {0, 1}), racing);
    EXPECT_EQ(r.status.error().text(), "1 carve(s) could not be extracted");
    // A different message from the refusal of a repeated id: there the file was already present at
    // the start, here it is found only when the finished copy is to take its name.
    EXPECT_NE(r.out.find("failed: carve 0: cannot publish carved file: "), std::string::npos) << r.out;
    EXPECT_EQ(read_file(jpg), "theirs");
    EXPECT_TRUE(partial_files(out).empty());
  }
}

TEST(ExtractCarvedCommand, NamesAndFolders) {
  // The id is padded to six decimal digits and the offset to twelve lower-case hex digits.
  EXPECT_EQ(file_carve::carved_file_name(7, 0x1F400, "mov"), "carved-000007-00000001f400.mov");
  // The widths are minimums: a seven-digit id and a fourteen-digit offset are written in full, so
  // large values are not cut down to a name another carve could have.
  EXPECT_EQ(file_carve::carved_file_name(1'234'567, 0x1234567890ABCDull, "jpg"), "carved-1234567-1234567890abcd.jpg");
  using C = file_catalog::FileCategory;
  EXPECT_EQ(file_carve::category_folder(C::video), "Video");
  EXPECT_EQ(file_carve::category_folder(C::image), "Images");
  EXPECT_EQ(file_carve::category_folder(C::audio), "Audio");
  EXPECT_EQ(file_carve::category_folder(C::document), "Documents");
  EXPECT_EQ(file_carve::category_folder(C::other), "Other");
  for (std::string_view e : {"mov", "mp4", "braw", "crm", "nev", "mxf", "r3d", "avi", "wav", "mkv", "m2ts", "jpg",
                             "png", "pdf", "zip", "prores"})
    EXPECT_TRUE(file_carve::is_carved_extension(e)) << e;
  // The match is exact and case-sensitive: "MOV" and "jpeg" are refused although "mov" and "jpg"
  // are known. Text with a slash fails too, which keeps an extension from a report from adding
  // path parts to the file name.
  for (std::string_view e : {"", "MOV", "mov/", "../x", "txt", "jpeg"}) EXPECT_FALSE(file_carve::is_carved_extension(e)) << e;
}

}  // namespace extract_carved_command_cases
}  // namespace
