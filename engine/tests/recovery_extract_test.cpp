// The extraction run: one group of a diagnosis copied exactly into a frame pack with its report,
// and every refusal before, during and after the copy leaving nothing behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/json_stream.h"
#include "common/sha256.h"
#include "engine/cli/execute_extraction_command.h"
#include "engine/jobs/video_diagnosis_job.h"
#include "engine/runs/recovery_extract.h"
#include "support/braw_builder.h"
#include "support/diagnosis_report_builder.h"
#include "support/engine_process.h"
#include "support/program_process.h"
#include "support/scratch_dir.h"
#include "build_paths.h"

namespace {
namespace recovery_extract_cases {

using recovery_extract::ExtractionStage;
using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// Built from the iterators and not from a C string, so a zero byte in a card or pack does not end
// the text. Digests and exact comparisons below rely on the full length being kept.
std::string text_of(const Bytes& b) { return std::string(b.begin(), b.end()); }
std::string sha_of(const std::string& text) { return common::sha256_hex(text); }

// A card image: filler, group 1 (candidates 0-3, four frames back to back), a frame whose
// picture is broken (candidate 4), group 2 (candidates 5-8: frames with bytes between them and
// a broken frame among them), filler. Every frame's slices hold their own fill byte.
struct Card {
  braw_builder::Image image;
  // Broken frames get no entry, so an index here is not a candidate index. Entries 0 to 3 are
  // candidates 0 to 3, entries 4, 5 and 6 are candidates 5, 6 and 8. Tests that edit the report
  // use candidate numbers, tests that cut or damage the card use these.
  std::vector<std::pair<uint64_t, uint64_t>> frames;  // [start, end) of every validated frame

  Card() {
    braw_builder::append_filler(image, 1000, 0x11);
    uint8_t fill = 1;
    // Appends one frame and, if it is valid, notes its range. The range comes from the image's
    // size before and after the append, so the expected offsets come from building the card and
    // not from a parser under test.
    auto frame = [&](bool broken = false) {
      braw_builder::FrameSpec spec;
      // The fill advances for broken frames too: candidate 0 is filled with 1, candidate 4 with 5
      // and candidate 8 with 9. A pack with a wrong, missing or reordered frame therefore differs
      // from the expected bytes even where the frames are equally long.
      spec.picture.slice_fill = fill++;
      // Only the picture's magic is spoiled; the rest of the frame is built as usual. It still
      // counts as a candidate in the diagnosis but not as a validated frame, which gives the card
      // nine candidates and seven validated frames.
      if (broken) spec.picture.magic = {'x', 'x', 'x', 'x'};
      const uint64_t start = image.bytes.size();
      braw_builder::append_frame(image, spec);
      if (!broken) frames.emplace_back(start, image.bytes.size());
    };
    for (int k = 0; k < 4; ++k) frame();
    braw_builder::append_filler(image, 333, 0x22);
    frame(true);
    frame();
    braw_builder::append_filler(image, 100, 0x33);
    frame();
    frame(true);
    frame();
    braw_builder::append_filler(image, 500, 0x44);
  }
  // The bytes of validated frames first..last (indices into `frames`), one after another.
  std::string cut(size_t first, size_t last) const {
    // Both ends are included: cut(4, 6) joins three frames. Filler and broken frames between them
    // are left out, so for group 2 the result is shorter than the stretch of card it comes from.
    std::string out;
    for (size_t k = first; k <= last; ++k)
      out.append(image.bytes.begin() + static_cast<ptrdiff_t>(frames[k].first),
                 image.bytes.begin() + static_cast<ptrdiff_t>(frames[k].second));
    return out;
  }
};

// One run's folder: the card, its diagnosis report (as a tree to damage), an output root.
struct Extraction {
  test_support::ScratchDir dir;
  Card card;
  std::string source;
  // The report names the source by its resolved path while the arguments pass the path as written.
  // The run has to resolve the argument before it compares the two.
  std::string canonical;
  std::string outputs;
  json::Value report;
  std::string diagnosis;

  // The order matters: the card has to be on disk before its path can be resolved, and the report
  // is built from that resolved path. The report stays in memory here; a test gets its file from
  // run() or writes it itself.
  Extraction() {
    source = dir.write("card.img", card.image.bytes);
    canonical = fs::canonical(source).string();
    outputs = (dir.path() / "out").string();
    fs::create_directory(outputs);
    // The pairs are first and last candidate indices, both included. The second spans candidates 5
    // to 8 though candidate 7 is broken, so group 2 has three frames over four indices.
    report = diagnosis_builder::build(canonical, card.image.bytes, {{0, 3}, {5, 8}});
    diagnosis = dir.file("diagnosis.json");
  }

  // Arguments that agree with the card and with the report as it stands at the time of the call. A
  // test spoils one of them to reach one refusal. Group 2 is the default because it has gaps and a
  // broken frame inside it, which a plain copy of its whole range would get wrong.
  cli::ExecuteExtractionArgs args(uint64_t group = 2) {
    cli::ExecuteExtractionArgs a;
    a.source = source;
    a.diagnosis_report = diagnosis;
    a.output_root = outputs;
    a.expected_group_id = group;
    a.job_id = "j";
    a.operation_id = "o";
    a.output_role = "extraction";
    // 16384 times 2^30 is 17592186044416 bytes, the number expected again in the report's
    // execution section. It is far above any group here, so the ceiling plays no part unless a
    // test lowers it.
    a.maximum_output_bytes = 16384ull << 30;
    // Taken from the bytes in memory and not from the file, so a test that changes the file still
    // expects the digest of the undamaged card.
    a.source_sha256 = sha_of(text_of(card.image.bytes));
    a.source_size_bytes = card.image.bytes.size();
    // Read from the report at this moment. A test that changes the catalog and seals it again must
    // call args() afterwards or set this field anew, or the run stops at the identity check.
    a.embedded_catalog_sha256 = diagnosis_builder::catalog_sha256(report);
    a.format = cli::OutputFormat::json;
    return a;
  }

  // Writes the report as it stands (pretty), then runs.
  common::Result<std::string> run(const cli::ExecuteExtractionArgs& a, const recovery_extract::StageHook& hook = {}) {
    test_support::ScratchDir::write_at(diagnosis, json::write_pretty(report));
    return run_as_written(a, hook);
  }
  // Runs on whatever the diagnosis file holds now. Tests that damage the text itself, or write it
  // in another layout, need this one, since run() would replace their file with the intact tree.
  common::Result<std::string> run_as_written(const cli::ExecuteExtractionArgs& a,
                                             const recovery_extract::StageHook& hook = {}) {
    std::string out;
    // On failure TRY returns the error at once, so a caller sees the printed text only of a run
    // that succeeded.
    TRY(cli::run_execute_extraction(a, out, hook));
    return out;
  }
  common::Result<std::string> run(uint64_t group = 2) { return run(args(group)); }

  std::vector<std::string> listing() const { return test_support::list_dir(outputs); }
  // The fixed parts are the job id j and operation id o that args() sets. A test that changes
  // either of those has to build the name itself; only the role can be varied here.
  std::string pack_path(std::string role = "extraction") const {
    return outputs + "/recovery-run-j-o-" + role + ".frames.bin";
  }
  std::string report_path(std::string role = "extraction") const {
    return outputs + "/recovery-run-j-o-" + role + ".json";
  }
};

// A success gives a text that no expected message matches, so a run that should have been refused
// fails its comparison with a readable value.
std::string error_of(const common::Result<std::string>& r) { return r.ok() ? std::string("(ok)") : r.error().text(); }

TEST(recovery_extract, CopiesTheGroupsFramesExactlyAndReportsThem) {
  struct Case {
    uint64_t group;
    size_t first, last;  // validated frames of the card
  };
  // Group 1 is entries 0 to 3, four adjoining frames; group 2 is entries 4 to 6, three frames with
  // other bytes between them. Each case gets a fresh folder, which keeps the listing check exact.
  for (const Case c : {Case{1, 0, 3}, Case{2, 4, 6}}) {
    Extraction run;
    const auto printed = run.run(c.group);
    ASSERT_TRUE(printed.ok()) << printed.error().text();
    const std::string pack = test_support::read_file(run.pack_path());
    EXPECT_EQ(pack, run.card.cut(c.first, c.last)) << c.group;
    EXPECT_EQ(*printed, test_support::read_file(run.report_path()));
    // The whole folder is compared, so a temporary file left beside the pack and its report would
    // fail the test too.
    EXPECT_EQ(run.listing(), (std::vector<std::string>{"recovery-run-j-o-extraction.frames.bin",
                                                       "recovery-run-j-o-extraction.json"}));

    const json::Value doc = json::parse(*printed).value();
    const json::Value& group = *doc.find("selected_group");
    EXPECT_EQ(group.find("group_id")->as_u64(), c.group);
    EXPECT_EQ(group.find("frame_count")->as_u64(), c.last - c.first + 1);
    EXPECT_EQ(group.find("exact_frame_bytes")->as_u64(), pack.size());
    // The offsets enclose the group on the card, while exact_frame_bytes counts only what was
    // copied. In group 2 the distance between them is larger than the pack by the 100 filler bytes
    // and the broken candidate 7.
    EXPECT_EQ(group.find("source_start_offset")->as_u64(), run.card.frames[c.first].first);
    EXPECT_EQ(group.find("source_end_offset_exclusive")->as_u64(), run.card.frames[c.last].second);
    EXPECT_EQ(group.find("width")->as_u64(), 64u);
    const json::Value& output = *doc.find("output");
    // Digests and paths are worked out anew from the files on disk, so the report is held to what
    // was really published.
    EXPECT_EQ(*output.find("sha256")->as_string(), sha_of(pack));
    EXPECT_EQ(*output.find("path")->as_string(), fs::canonical(run.pack_path()).string());
    EXPECT_EQ(*output.find("report_path")->as_string(), fs::canonical(run.report_path()).string());
    EXPECT_EQ(*output.find("format")->as_string(), "concatenated_exact_braw_frame_samples_v1_not_playable_braw");
    EXPECT_EQ(*doc.find("source")->find("path")->as_string(), run.canonical);
    EXPECT_EQ(*doc.find("diagnosis")->find("sha256")->as_string(), sha_of(test_support::read_file(run.diagnosis)));
    EXPECT_EQ(*doc.find("diagnosis")->find("embedded_catalog_sha256")->as_string(),
              diagnosis_builder::catalog_sha256(run.report));
    const json::Value& execution = *doc.find("execution");
    // The compact text is compared as a whole, which fixes the order of the keys and the absence
    // of further ones as well as the values.
    EXPECT_EQ(json::to_compact_text(execution),
              R"({"operation":"extract_validated_group_v1","operation_id":"o","job_id":"j","output_role":"extraction",)"
              R"("maximum_output_bytes":17592186044416,"operations_executed":1})");
    EXPECT_EQ(json::to_compact_text(*doc.find("safety")),
              R"({"retained_verified_source_handle":true,"diagnosis_catalog_identity_recomputed":true,)"
              R"("diagnosis_source_identity_match":true,"selected_group_was_eligible":true,)"
              R"("every_frame_structurally_revalidated":true,"adjacent_validated_overlap_count":0,)"
              R"("final_source_sha256_recomputed":true,"final_source_sha256_match":true,)"
              R"("output_limit_enforced_at_writer":true,"source_mutation_api_exposed":false,)"
              R"("source_writes_performed":false,"recovered_playable_media_created":false})");
    EXPECT_EQ(doc.find("limitations")->as_array()->size(), 3u);
  }
}

// A finished pack blocks a second run with the same names, and neither file is touched by the
// refused run. A temporary of a run that never finished must not have that effect.
TEST(recovery_extract, RerunStopsBeforeWritingAndAKilledRunsTemporaryDoesNotBlock) {
  Extraction run;
  ASSERT_TRUE(run.run().ok());
  const std::string pack = test_support::read_file(run.pack_path());
  const std::string report = test_support::read_file(run.report_path());
  // Only part of the message is searched for, since the text around it is not fixed here.
  EXPECT_NE(error_of(run.run()).find("refusing to overwrite existing exact frame pack"), std::string::npos);
  EXPECT_EQ(test_support::read_file(run.pack_path()), pack);
  EXPECT_EQ(test_support::read_file(run.report_path()), report);

  // What a killed run of another role left behind (its writer's id above any process id): it
  // blocks nothing and is removed.
  const std::string leftover = run.outputs + "/.recovery-run-j-o-again.frames.bin.partial-4000000000";
  test_support::ScratchDir::write_at(leftover, "half a pack");
  // A new role gives new file names, so the pack from the first run is not in the way and the
  // leftover of that role is the only obstacle being tried.
  cli::ExecuteExtractionArgs again = run.args();
  again.output_role = "again";
  ASSERT_TRUE(run.run(again).ok());
  EXPECT_EQ(test_support::read_file(run.pack_path("again")), pack);
  EXPECT_FALSE(fs::exists(leftover));
}

// The whole text is compared, including blank lines and the final newline. The size and digest
// come from the pack on disk, and the paths are the resolved ones, as in the JSON report.
TEST(recovery_extract, TextOutputNamesTheGroupAndTheFiles) {
  Extraction run;
  cli::ExecuteExtractionArgs a = run.args(1);
  a.format = cli::OutputFormat::text;
  const auto out = run.run(a);
  ASSERT_TRUE(out.ok()) << out.error().text();
  const std::string pack = test_support::read_file(run.pack_path());
  EXPECT_EQ(*out, "Reelkeep exact-frame extraction\n\nJob: j\nOperation: o\nGroup 1: 4 frame(s), 64x40\n"
                  "Exact frame bytes: " + std::to_string(pack.size()) + "\nOutput SHA-256: " + sha_of(pack) +
                      "\nFrame pack: " + fs::canonical(run.pack_path()).string() +
                      "\nPlayable BRAW created: false\nSource writes: none\nReport: " +
                      fs::canonical(run.report_path()).string() + "\n");
}

// The three ids become parts of one file name, so a separator, a leading dot, a space, an empty
// text or a 65th character is refused in each. The source and output root are missing as well; an
// error about the name shows that it is checked before either is resolved.
TEST(recovery_extract, NamesThatCannotBeOneFileNameAreRefusedBeforeAnythingIsRead) {
  struct Case {
    std::string cli::ExecuteExtractionArgs::*member;
    const char* option;
  };
  // Pointers to members let one loop put the same bad values into each of the three fields and
  // expect the matching option's name at the start of the message.
  const std::vector<Case> options = {{&cli::ExecuteExtractionArgs::job_id, "--job-id"},
                                     {&cli::ExecuteExtractionArgs::operation_id, "--operation-id"},
                                     {&cli::ExecuteExtractionArgs::output_role, "--output-role"}};
  Extraction run;
  for (const Case& c : options) {
    for (const std::string& bad : std::vector<std::string>{"a/b", "", std::string(65, 'a'), "..", ".hidden", "a b"}) {
      cli::ExecuteExtractionArgs a = run.args();
      a.source = run.dir.file("missing.img");  // never opened: the name is refused first
      a.output_root = run.dir.file("missing-root");
      a.*c.member = bad;
      const std::string e = error_of(run.run(a));
      EXPECT_EQ(e.rfind(std::string(c.option) + " must be 1 to 64 characters", 0), 0u) << bad << ": " << e;
    }
    // The upper bound is included: 64 characters pass. The three successful runs share a folder
    // without meeting, because the long text stands in a different part of the file name each
    // time.
    cli::ExecuteExtractionArgs longest = run.args();
    longest.*c.member = std::string(64, 'a');
    EXPECT_TRUE(run.run(longest).ok()) << c.option;
  }
}

TEST(recovery_extract, FoldersAndReportFilesThatCannotServeAreRefused) {
  struct Case {
    const char* name;
    std::function<void(Extraction&, cli::ExecuteExtractionArgs&)> setup;
    const char* message;
  };
  // Makes a file of the given length without writing its content: truncate extends the empty file,
  // and the added part reads as zero bytes. This keeps the cases with very large reports quick and
  // small on disk.
  const auto sparse = [](const std::string& path, off_t size) {
    std::ofstream(path).close();
    ASSERT_EQ(::truncate(path.c_str(), size), 0);
  };
  // The messages are compared as beginnings, because some go on with a cause that follows the
  // colon. Each case changes one argument and leaves the rest as args() set them, so the refusal
  // can be traced to that argument.
  const std::vector<Case> cases = {
      {"output root missing", [](Extraction& r, auto& a) { a.output_root = r.dir.file("none"); },
       "cannot resolve output directory"},
      {"output root a file", [](Extraction& r, auto& a) { a.output_root = r.source; },
       "output root must be an existing directory"},
      {"source missing", [](Extraction& r, auto& a) { a.source = r.dir.file("none.img"); }, "cannot resolve source"},
      {"report missing", [](Extraction& r, auto& a) { a.diagnosis_report = r.dir.file("none.json"); },
       "cannot resolve diagnosis report: "},
      {"report a folder", [](Extraction& r, auto& a) { a.diagnosis_report = r.outputs; },
       "diagnosis report is not a bounded regular file"},
      {"report one byte over the largest a diagnosis job writes",
       [&](Extraction& r, auto& a) {
         a.diagnosis_report = r.dir.file("big.json");
         sparse(a.diagnosis_report, recovery_extract::kMaximumDiagnosisReportBytes + 1);
       },
       "diagnosis report is not a bounded regular file"},
      // A report of a long recording is larger than 256 MiB: it passes the size check, and its
      // zero bytes then fail as JSON.
      {"report of 256 MiB and one byte",
       [&](Extraction& r, auto& a) {
         a.diagnosis_report = r.dir.file("big.json");
         // 256 times 1048576 is 268435456, and one more byte makes 268435457. The expected JSON
         // error shows that this size was let through to the parser and not turned away as too
         // large.
         sparse(a.diagnosis_report, 268'435'457);
       },
       "diagnosis report is not compatible schema-2 JSON: "},
  };
  for (const Case& c : cases) {
    Extraction run;
    test_support::ScratchDir::write_at(run.diagnosis, json::write_pretty(run.report));
    cli::ExecuteExtractionArgs a = run.args();
    c.setup(run, a);
    // The report was written before the case's setup, so run_as_written is enough; the cases that
    // need another report only point the argument at another path.
    const std::string e = error_of(run.run_as_written(a));
    EXPECT_EQ(e.rfind(c.message, 0), 0u) << c.name << ": " << e;
    // The folder looked at is the run's own, also where the case names another output root.
    // Nothing may appear there even when the refusal concerns a different path.
    if (fs::is_directory(run.outputs)) {
      EXPECT_TRUE(run.listing().empty()) << c.name;
    }
  }
}

// Text replaced once in the written report.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Strict reading of the report: a wrong type, a doubled, missing or unknown key, or text after the
// document ends the run. Each message has the same beginning, names the cause and gives a
// position.
TEST(recovery_extract, ReportsThatAreNotTheShapeReadAreRefused) {
  struct Case {
    const char* name;
    std::function<std::string(const std::string&)> damage;
    const char* cause;
  };
  // Where a value is swapped, the old one is moved under a spare key so that the text remains
  // well-formed. For example, "size_bytes": 5 becomes "size_bytes": "12", "w": 5, and the reader
  // has to object to the type and not to broken syntax.
  const std::vector<Case> cases = {
      {"not JSON", [](const std::string&) { return std::string("diagnosis"); }, "expected value"},
      {"a second document", [](const std::string& t) { return t + "{}"; }, "trailing characters"},
      {"a key twice", [](const std::string& t) { return replaced(t, "\"schema_version\": 2", "\"schema_version\": 2, \"schema_version\": 2"); },
       "duplicate field `schema_version`"},
      {"a text where a number goes",
       [](const std::string& t) { return replaced(t, "\"size_bytes\": ", "\"size_bytes\": \"12\", \"w\": "); },
       "invalid type: string \"12\", expected u64"},
      {"a list where the source goes",
       [](const std::string& t) { return replaced(t, "\"source\": {", "\"source\": [], \"z\": {"); },
       "DiagnosisSourceInput"},
      {"an extra key in the catalog",
       [](const std::string& t) { return replaced(t, "\"eligible_group_count\"", "\"extra\": 1, \"eligible_group_count\""); },
       "unknown field `extra`"},
      {"an extra key in a group's profile",
       [](const std::string& t) { return replaced(t, "\"slice_rows\"", "\"extra\": 1, \"slice_rows\""); },
       "unknown field `extra`"},
      {"an extra key in the identity",
       [](const std::string& t) { return replaced(t, "\"serialization\"", "\"extra\": 1, \"serialization\""); },
       "unknown field `extra`"},
      {"a catalog key left out",
       [](const std::string& t) { return replaced(t, "\"excluded_overlap_group_count\": 0,", ""); },
       "missing field `excluded_overlap_group_count`"},
      {"a group's layout digest null",
       [](const std::string& t) { return replaced(t, "\"metadata_layout_sha256\": \"", "\"metadata_layout_sha256\": null, \"q\": \""); },
       "invalid type: null, expected a string"},
  };
  for (const Case& c : cases) {
    Extraction run;
    // The profile's "slice_rows" and "metadata_layout_sha256" come after the candidates', so the
    // replacements above reach the first catalog group only where they name catalog keys; the
    // candidates are moved behind the catalog to make sure.
    json::Value moved = run.report;
    // A copy, not a reference: the next step erases this member from the tree, and a reference
    // into it would no longer be valid when it is added again at the end.
    json::Value evidence = *moved.find("evidence");
    json::Object& top = *moved.as_object();
    top.erase(std::find_if(top.begin(), top.end(), [](const json::Member& m) { return m.first == "evidence"; }));
    moved.add("evidence", evidence);
    // The damage is done to the written text, since a doubled key or a second document has to be
    // made there. The file must then be run as it is; run() would write the intact tree over it.
    test_support::ScratchDir::write_at(run.diagnosis, c.damage(json::write_pretty(moved)));
    // The arguments still come from the undamaged tree, so they give the run no other reason to
    // refuse.
    const std::string e = error_of(run.run_as_written(run.args()));
    EXPECT_EQ(e.rfind("diagnosis report is not compatible schema-2 JSON: ", 0), 0u) << c.name << ": " << e;
    EXPECT_NE(e.find(c.cause), std::string::npos) << c.name << ": " << e;
    EXPECT_NE(e.find(" at line "), std::string::npos) << c.name << ": " << e;
    EXPECT_TRUE(run.listing().empty()) << c.name;
  }
}

// Each case makes one change to a report or arguments that would otherwise succeed and expects one
// exact message. Together they separate the stages: source and accounting, catalog identity, the
// group's eligibility, its boundaries, and the frames read again from the card.
TEST(recovery_extract, EachCheckOfTheDiagnosisAndTheGroupHasItsMessage) {
  using Mutate = std::function<void(json::Value&, cli::ExecuteExtractionArgs&)>;
  struct Case {
    const char* name;
    Mutate mutate;
    // Without resealing, a change in the catalog can end at the identity check, as the case "a
    // group value changed" does on purpose. With it the digest agrees again and the run gets as
    // far as the check the case is meant for.
    bool reseal;  // the identity recomputed after the change (changes inside the catalog)
    const char* message;
  };
  // These helpers return the change for later, when the case's own report exists. They capture by
  // copy because the key and value passed in are gone by the time the change is applied.
  const auto set = [](const char* section, const char* key, json::Value v) -> Mutate {
    return [=](json::Value& r, auto&) { r.find(section)->set(key, v); };
  };
  const auto scan = [](const char* key, json::Value v) -> Mutate {
    return [=](json::Value& r, auto&) { r.find("evidence")->find("frame_scan")->set(key, v); };
  };
  // The 1 is a position counted from zero and stands for group 2, the group that args() selects. A
  // change to another group would not reach the checks on the selected one.
  const auto in_group = [](const char* key, json::Value v) -> Mutate {
    return [=](json::Value& r, auto&) { diagnosis_builder::group(r, 1).set(key, v); };
  };
  const char* incompatible = "diagnosis source, completion, or candidate accounting is incompatible";
  const char* identity = "diagnosis embedded catalog identity does not match the expected identity";
  const char* ineligible = "extraction refuses an ineligible, overlapping, or excessive group";
  const char* boundaries = "diagnosis group boundaries do not match its validated candidates";
  // The wrong numbers are mostly one step from the true ones: the scan has 9 candidates and 7
  // validated frames, so 8 and 6 fail. Group 2 has 3 frames, so 4 fails. Candidate indices end at
  // 8, so 9 is past the list as a last index and beyond the last index as a first one.
  const std::vector<Case> cases = {
      {"schema 3", [](json::Value& r, auto&) { r.set("schema_version", 3); }, false, incompatible},
      {"another source path", set("source", "path", "/elsewhere/card.img"), false, incompatible},
      {"another source size", [](json::Value&, auto& a) { a.source_size_bytes += 1; }, false, incompatible},
      {"another source digest", [](json::Value&, auto& a) { a.source_sha256 = std::string(64, 'a'); }, false,
       incompatible},
      {"another open mode", set("source", "source_open_mode", "read-only"), false, incompatible},
      {"catalog schema 2", set("catalog", "schema_version", 2), true, incompatible},
      {"catalog incomplete", set("catalog", "complete_within_candidate_limit", false), true, incompatible},
      {"catalog of another source", set("catalog", "source_sha256", std::string(64, 'b')), true, incompatible},
      {"group count off", set("catalog", "group_count", 3), true, incompatible},
      {"candidate limit reached", scan("candidate_limit_reached", true), false, incompatible},
      {"candidate count off", scan("candidate_count", 8), false, incompatible},
      {"validated count off", scan("validated_count", 6), false, incompatible},
      {"a group value changed", in_group("intervening_bytes", 1), false, identity},
      {"a limitation changed",
       [](json::Value& r, auto&) { (*r.find("catalog")->find("limitations")->as_array())[1] = "other"; }, false,
       identity},
      {"another serialization",
       [](json::Value& r, auto&) { r.find("catalog_identity")->set("serialization", "compact_json_v2"); }, false,
       identity},
      {"identity size off",
       [](json::Value& r, auto&) { r.find("catalog_identity")->set("serialized_size_bytes", 1); }, false, identity},
      {"another expected identity", [](json::Value&, auto& a) { a.embedded_catalog_sha256 = std::string(64, 'c'); },
       false, identity},
      {"upper-case expected identity",
       [](json::Value& r, auto& a) {
         // Upper-case hex stands for the same digest, yet it is refused: the expected identity has
         // to match as text, letter case included.
         a.embedded_catalog_sha256 = diagnosis_builder::catalog_sha256(r);
         for (char& ch : a.embedded_catalog_sha256) ch = static_cast<char>(std::toupper(ch));
       },
       false, identity},
      {"group absent", [](json::Value&, auto& a) { a.expected_group_id = 7; }, false,
       "group 7 is absent from the diagnosis catalog"},
      {"evidence-only tier", in_group("catalog_tier", "evidence_only"), true, ineligible},
      {"not selectable", in_group("selection_eligible", false), true, ineligible},
      {"overlaps its next group", in_group("overlaps_next_group", true), true, ineligible},
      {"overlaps its previous group", in_group("overlaps_previous_group", true), true, ineligible},
      {"no frames", in_group("frame_count", 0), true, ineligible},
      {"no bytes", in_group("total_validated_frame_bytes", 0), true, ineligible},
      {"last index past the list", in_group("last_candidate_index", 9), true, ineligible},
      {"indices reversed", in_group("first_candidate_index", 9), true, ineligible},
      {"overlapping frames in the scan", scan("adjacent_validated_overlap_count", 1), false, ineligible},
      {"one frame more", in_group("frame_count", 4), true, boundaries},
      {"start elsewhere", in_group("start_offset", 5), true, boundaries},
      {"end elsewhere", in_group("end_offset_exclusive", 5), true, boundaries},
      {"a candidate's width changed",
       [](json::Value& r, auto&) { diagnosis_builder::candidate(r, 6).set("width", 65); }, false,
       "revalidated frame no longer matches its diagnosis evidence"},
      {"a candidate's layout digest in upper case",
       [](json::Value& r, auto&) {
         // Candidate 8 is the last frame of group 2, so the mismatch is met only after candidates
         // 5 and 6 have matched. The layout digest is compared as text too, and its upper-case
         // form does not count as equal.
         json::Value& c = diagnosis_builder::candidate(r, 8);
         std::string digest = *c.find("metadata_layout_sha256")->as_string();
         for (char& ch : digest) ch = static_cast<char>(std::toupper(ch));
         c.set("metadata_layout_sha256", digest);
       },
       false, "revalidated frame no longer matches its diagnosis evidence"},
      {"a candidate's layout unknown",
       [](json::Value& r, auto&) { diagnosis_builder::candidate(r, 5).set("metadata_layout_sha256", nullptr); }, false,
       "revalidated frame no longer matches its diagnosis evidence"},
      {"catalog bytes one more",
       [](json::Value& r, auto&) {
         // The catalog claims one byte more than the three frames have. The ceiling is far higher,
         // so of the two causes in the message only the disagreement with the catalog applies.
         json::Value& g = diagnosis_builder::group(r, 1);
         g.set("total_validated_frame_bytes", *g.find("total_validated_frame_bytes")->as_u64() + 1);
       },
       true, "revalidated frame bytes exceed the output limit or disagree with the catalog"},
  };
  for (const Case& c : cases) {
    Extraction run;
    // The arguments exist before the change, so a case may alter the report, the arguments or
    // both.
    cli::ExecuteExtractionArgs a = run.args();
    c.mutate(run.report, a);
    if (c.reseal) {
      // Sealing comes after the change and before the expected identity is read again. In the
      // other order the arguments would carry the digest of the catalog as it was before.
      diagnosis_builder::seal(run.report);
      a.embedded_catalog_sha256 = diagnosis_builder::catalog_sha256(run.report);
    }
    const std::string e = error_of(run.run(a));
    // Here the full message is compared, not its beginning. The empty folder is required also for
    // cases that fail while the frames are being read again.
    EXPECT_EQ(e, c.message) << c.name;
    EXPECT_TRUE(run.listing().empty()) << c.name;
  }
}

// The identity belongs to the catalog's content and not to the way the file is laid out, and a
// group id that occurs twice selects the first entry. One report tries both.
TEST(recovery_extract, IdentityHoldsWhateverTheKeyOrderAndWhiteSpaceAndTheFirstOfTwinGroupsServes) {
  Extraction run;
  // Group 2 listed again behind itself with other values: the first one is extracted.
  json::Value twin = diagnosis_builder::group(run.report, 1);
  // With 99 frames the twin could not pass the boundary check, so a run that picked it would fail
  // instead of quietly giving the same pack.
  twin.set("frame_count", 99);
  run.report.find("catalog")->find("groups")->push(twin);
  // The stated count has to follow the list, now three entries long, or the report is refused as
  // incompatible before a group is looked for.
  run.report.find("catalog")->set("group_count", 3);
  diagnosis_builder::seal(run.report);
  // Every object of the catalog with its keys reversed, and the whole report written compact.
  std::function<void(json::Value&)> reverse = [&](json::Value& v) {
    if (json::Object* o = v.as_object()) {
      std::reverse(o->begin(), o->end());
      for (auto& m : *o) reverse(m.second);
    } else if (json::Array* a = v.as_array()) {
      for (auto& e : *a) reverse(e);
    }
  };
  // The copy is made after sealing, so the stored digest was taken over the usual key order. The
  // extraction has to reach that digest again from the reversed one.
  json::Value shuffled = run.report;
  reverse(*shuffled.find("catalog"));
  test_support::ScratchDir::write_at(run.diagnosis, json::write_compact(shuffled));
  const auto out = run.run_as_written(run.args());
  ASSERT_TRUE(out.ok()) << out.error().text();
  EXPECT_EQ(test_support::read_file(run.pack_path()), run.card.cut(4, 6));
}

// The limit includes its own value: a ceiling equal to the size of group 2's three frames passes,
// and one byte less is refused with the same message as an ineligible group.
TEST(recovery_extract, TheCeilingHoldsAtTheGroupsExactSize) {
  for (const uint64_t extra : {0, 1}) {
    Extraction run;
    cli::ExecuteExtractionArgs a = run.args();
    a.maximum_output_bytes = run.card.cut(4, 6).size() - extra;
    const auto out = run.run(a);
    if (extra == 0) {
      EXPECT_TRUE(out.ok()) << out.error().text();
    } else {
      EXPECT_EQ(error_of(out), "extraction refuses an ineligible, overlapping, or excessive group");
      EXPECT_TRUE(run.listing().empty());
    }
  }
}

// The source is checked in two ways, and each catches something different: the frames are read
// again one by one, and the digest of the whole file is taken at the end.
TEST(recovery_extract, ASourceThatChangedIsCaughtAndNothingRemains) {
  struct Case {
    const char* name;
    // Where a byte is changed (an offset into the card), and whether before the run or while
    // the pack is written.
    std::function<uint64_t(const Card&)> where;
    bool during;
    const char* message;
  };
  const char* changed = "source identity changed during the extraction";
  // Offset 3 lies in the leading 1000 bytes of filler, so the frames still match and only the
  // whole digest notices. The slice byte changes once the pack is written, when the copy itself
  // was good. The marker byte lies in the second frame of group 2, and that frame no longer
  // validates.
  const std::vector<Case> cases = {
      {"outside the frames", [](const Card&) { return uint64_t{3}; }, false, changed},
      {"inside a frame's slices", [](const Card& c) { return c.frames[5].second - 3; }, true, changed},
      {"a frame's marker", [](const Card& c) { return c.frames[5].first + 4; }, false,
       "selected group did not revalidate as one non-overlapping frame sequence"},
  };
  for (const Case& c : cases) {
    Extraction run;
    const uint64_t at = c.where(run.card);
    // Opened for reading and writing without truncation, so one byte changes and the length stays.
    // The stream closes when the lambda ends, which puts the byte in the file before the run goes
    // on.
    const auto damage = [&] {
      std::fstream f(run.source, std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(static_cast<std::streamoff>(at));
      // Flipping one bit makes the new byte differ from the old one whatever its value was;
      // writing a fixed byte could happen to change nothing.
      f.put(static_cast<char>(run.card.image.bytes[at] ^ 0x40));
    };
    if (!c.during) damage();
    // The hook is called at each stage the run reports and acts at one of them. Returning ok lets
    // the run continue, so the error that follows comes from the engine's own checks and not from
    // the hook.
    const auto out = run.run(run.args(), [&](ExtractionStage stage) {
      if (c.during && stage == ExtractionStage::frame_pack_written) damage();
      return common::ok();
    });
    EXPECT_EQ(error_of(out), c.message) << c.name;
    EXPECT_TRUE(run.listing().empty()) << c.name;
  }
}

TEST(recovery_extract, NamesTakenStopTheRunInTheirOrderAndALateReportTakesThePackAlong) {
  {
    // The report's name taken: refused before the pack is written.
    Extraction run;
    // The foreign file is there from the start, and the listing afterwards shows it alone: no pack
    // was published and no temporary remains.
    test_support::ScratchDir::write_at(run.report_path(), "someone else's");
    const std::string e = error_of(run.run());
    EXPECT_NE(e.find("refusing to overwrite existing extraction run report"), std::string::npos) << e;
    EXPECT_EQ(run.listing(), std::vector<std::string>{"recovery-run-j-o-extraction.json"});
  }
  {
    // Both taken: the pack's name is checked first.
    Extraction run;
    test_support::ScratchDir::write_at(run.report_path(), "someone else's");
    test_support::ScratchDir::write_at(run.pack_path(), "someone else's");
    // The first message decides the order: with both names taken it speaks of the pack, not of the
    // report.
    EXPECT_NE(error_of(run.run()).find("refusing to overwrite existing exact frame pack"), std::string::npos);
  }
  {
    // The report's name taken while the run works: the published pack goes again.
    Extraction run;
    // The pack is already visible under its final name at this stage and the report is not yet
    // written, the one moment when a taken report name leaves a pack without its report. The run
    // has to withdraw the pack and must not replace the foreign file.
    const auto out = run.run(run.args(), [&](ExtractionStage stage) {
      if (stage == ExtractionStage::frame_pack_published) {
        EXPECT_TRUE(fs::exists(run.pack_path()));
        test_support::ScratchDir::write_at(run.report_path(), "someone else's");
      }
      return common::ok();
    });
    EXPECT_FALSE(out.ok());
    EXPECT_EQ(run.listing(), std::vector<std::string>{"recovery-run-j-o-extraction.json"});
    EXPECT_EQ(test_support::read_file(run.report_path()), "someone else's");
  }
}

// The report is read once for its digest and once for its content, and the two readings must be of
// the same bytes. Otherwise the extraction would state a digest for a report it did not follow.
TEST(recovery_extract, AReportChangedBetweenItsHashAndItsParseIsRefused) {
  Extraction run;
  const auto out = run.run(run.args(), [&](ExtractionStage stage) {
    if (stage == ExtractionStage::diagnosis_hashed) {
      // Same length, one value other: what is parsed is not what was hashed.
      std::string text = test_support::read_file(run.diagnosis);
      // The replacement is as long as the original, so comparing file sizes could not reveal it.
      // The expected message is the one for a changed file and not the one for an incompatible
      // report.
      text = replaced(text, "\"schema_version\": 2", "\"schema_version\": 3");
      test_support::ScratchDir::write_at(run.diagnosis, text);
    }
    return common::ok();
  });
  EXPECT_EQ(error_of(out), "diagnosis report changed while it was read");
  EXPECT_TRUE(run.listing().empty());
}

// The identity of a committed report whose compact catalog text was hashed with sha256sum
// (data/recovery_extract/README.md): the engine's serializer is not checked against itself.
TEST(recovery_extract, GoldenReportsCatalogIdentityIsTheOneComputedOutsideTheEngine) {
  const std::string text = test_support::read_file(std::string(DOVRIN_TEST_DATA) + "/recovery_extract/golden_diagnosis.json");
  ASSERT_FALSE(text.empty());
  json::TextByteSource bytes(text, 7);
  json::StreamReader in(bytes);
  const auto parsed = recovery_extract::read_diagnosis(in);
  ASSERT_TRUE(parsed.ok()) << parsed.error().text();
  // The identity is worked out from the catalog after parsing, not from the file's text. Reader
  // and serializer both have to be right to reach the fixed digest and size, and the digest stored
  // in the report must agree as well.
  const auto identity = recovery_extract::catalog_identity_of(parsed->report.catalog);
  ASSERT_TRUE(identity.ok());
  EXPECT_EQ(identity->sha256, "bb3cde052695fc22ea25f5255626f22debb88a44378e07ed48f7dd0ab0830e57");
  EXPECT_EQ(identity->serialized_size_bytes, 1253u);
  EXPECT_EQ(parsed->report.catalog_identity.sha256, identity->sha256);
  // The two numbers differ, so a validated count that merely repeated the length of the candidate
  // list would be noticed.
  EXPECT_EQ(parsed->candidates.size(), 3u);
  EXPECT_EQ(parsed->validated_candidates, 2u);
}

// The report of the real diagnosis job, then the extraction; the pack equals the frames cut
// out of the image by dd.
TEST(recovery_extract, ExtractsAGroupOfTheDiagnosisJobsOwnReport) {
  test_support::ScratchDir dir;
  Card card;
  const std::string source = fs::canonical(dir.write("card.img", card.image.bytes)).string();
  const std::string outputs = (dir.path() / "out").string();
  fs::create_directory(outputs);
  recovery_job::VideoDiagnosisInputs inputs;
  inputs.source_path = source;
  inputs.expected_sha256 = sha_of(text_of(card.image.bytes));
  inputs.source_size = card.image.bytes.size();
  inputs.job_id = "job";
  inputs.plan_id = "plan";
  inputs.operation_id = "diagnosis";
  inputs.output_role = "report";
  // The values stand in the same order as the options of the engine test below, from the chunk
  // size of 65536 to the largest report; 64 times 2^20 is the 67108864 given there.
  inputs.limits = {65'536, 10'000, 512, 1'048'576, 1, 4, 16, 64ull << 20};
  // The progress callback returns ok each time, so the job is never asked to stop.
  const auto diagnosed = recovery_job::execute_video_diagnosis_job_v2_with_progress(
      run_output::RunOutputRoot::open_existing(outputs).value(), inputs,
      [](uint64_t, uint64_t, job_controller::LocalJobPhase) { return common::ok(); });
  ASSERT_TRUE(diagnosed.ok()) << diagnosed.error().text();
  const recovery_job::VideoCandidateCatalog& catalog = diagnosed->report.catalog;
  ASSERT_FALSE(catalog.groups.empty());
  const recovery_job::VideoCatalogGroup& group = catalog.groups.front();

  // Path, group and identity are taken from the job's returned result, while the extraction reads
  // the file the job wrote. Success therefore also shows that the two agree.
  cli::ExecuteExtractionArgs a;
  a.source = source;
  a.diagnosis_report = diagnosed->report_path;
  a.output_root = outputs;
  a.expected_group_id = group.group_id;
  a.job_id = "job";
  a.operation_id = "extract";
  a.output_role = "frames";
  a.maximum_output_bytes = 1ull << 30;
  a.source_sha256 = inputs.expected_sha256;
  a.source_size_bytes = inputs.source_size;
  a.embedded_catalog_sha256 = diagnosed->report.catalog_identity.sha256;
  std::string out;
  const common::Status st = cli::run_execute_extraction(a, out);
  ASSERT_TRUE(st.ok()) << st.error().text();

  const std::string cut = dir.file("cut.bin");
  std::string frames;
  // A frame counts only if it lies wholly inside the group's range, whose end is exclusive. Broken
  // frames are not in the list, so they are left out even when the range covers them.
  for (const auto& [start, end] : card.frames)
    if (start >= group.start_offset && end <= group.end_offset_exclusive) {
      // A block size of 1 makes skip and count plain byte numbers, so a frame may start at any
      // offset. The cut file is written anew for each frame and read before the next one.
      const auto dd = test_support::run_program(
          "/bin/dd", {"if=" + source, "of=" + cut, "bs=1", "skip=" + std::to_string(start),
                      "count=" + std::to_string(end - start), "status=none"});
      ASSERT_EQ(dd.status, 0) << dd.err;
      frames += test_support::read_file(cut);
    }
  EXPECT_EQ(frames.size(), group.total_validated_frame_bytes);
  EXPECT_EQ(test_support::read_file(outputs + "/recovery-run-job-extract-frames.frames.bin"), frames);
}

// The application's road through the built engine: a local job diagnoses the card, and the
// extraction copies a group of that job's own report. The pack is the group's frames as dd
// cuts them from the card, found from how the card was built, not from the report.
TEST(recovery_extract, ExtractsAGroupOfALocalJobsReportThroughTheEngine) {
  test_support::ScratchDir dir;
  Card card;
  const std::string source = dir.write("card.img", card.image.bytes);
  const std::string root = dir.file("ws");
  const std::string outputs = dir.file("out");
  fs::create_directory(root);
  fs::create_directory(outputs);
  // The workspace for the job and the folder for the extraction are separate. The job is first
  // created and then run by two engine processes, so what the second needs has to come from the
  // disk.
  const auto created = test_support::run_engine(
      {"local-job-create", root, source, "--job-id", "job", "--chunk-size", "65536", "--max-candidates", "10000",
       "--sector-size", "512", "--max-frame-gap", "1048576", "--min-selected-group-frames", "1",
       "--max-selected-groups", "4", "--max-preview-entries", "16", "--max-report-bytes", "67108864"});
  ASSERT_EQ(created.status, 0) << created.err;
  const auto ran = test_support::run_engine({"local-job-run", root + "/jobs/job", "--format", "json"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  const json::Value status = json::parse(ran.out).value();
  // This points into `status`, which therefore has to stay alive while the result is read.
  const json::Value* result = status.find("snapshot")->find("result");
  ASSERT_NE(result, nullptr) << ran.out;
  const std::string diagnosis = *result->find("canonical_path")->as_string();
  const json::Value report = json::parse(test_support::read_file(diagnosis)).value();
  const json::Array& groups = *report.find("catalog")->find("groups")->as_array();
  ASSERT_FALSE(groups.empty()) << ran.out;
  // The last group is taken here and the first one in the test above, so together they do not rest
  // on one position in the catalog.
  const json::Value& group = groups.back();
  const uint64_t start = *group.find("start_offset")->as_u64();
  const uint64_t end = *group.find("end_offset_exclusive")->as_u64();

  const std::string source_sha = sha_of(text_of(card.image.bytes));
  // No output ceiling is given on this command line, so the run also shows that the command works
  // without that option.
  const auto extracted = test_support::run_engine(
      {"execute-extraction", source, diagnosis, outputs, "--expected-group-id",
       std::to_string(*group.find("group_id")->as_u64()), "--job-id", "job", "--operation-id", "extract",
       "--output-role", "frames", "--source-sha256", source_sha, "--source-size-bytes",
       std::to_string(card.image.bytes.size()), "--embedded-catalog-sha256",
       *report.find("catalog_identity")->find("sha256")->as_string(), "--format", "json"});
  ASSERT_EQ(extracted.status, 0) << extracted.err;
  EXPECT_EQ(extracted.out, test_support::read_file(outputs + "/recovery-run-job-extract-frames.json"));

  const std::string cut = dir.file("cut.bin");
  std::string frames;
  size_t cut_frames = 0;
  for (const auto& [first, past] : card.frames)
    if (first >= start && past <= end) {
      const auto dd = test_support::run_program(
          "/bin/dd", {"if=" + source, "of=" + cut, "bs=1", "skip=" + std::to_string(first),
                      "count=" + std::to_string(past - first), "status=none"});
      ASSERT_EQ(dd.status, 0) << dd.err;
      frames += test_support::read_file(cut);
      ++cut_frames;
    }
  // Two empty texts would compare as equal, so at least one frame must have been cut before the
  // comparison says anything. The count is then held against the group's own frame_count.
  EXPECT_GT(cut_frames, 0u);
  EXPECT_EQ(cut_frames, *group.find("frame_count")->as_u64());
  EXPECT_EQ(test_support::read_file(outputs + "/recovery-run-job-extract-frames.frames.bin"), frames);
}

// Through the built engine: a name that leaves the folder ends the run with status 1 before
// anything is read, and the printed document is the report file.
TEST(recovery_extract, EngineExitsOneOnABadNameAndPrintsTheReportItWrote) {
  Extraction run;
  // This test starts the engine itself and never calls run(), so the report has to be written by
  // hand first.
  test_support::ScratchDir::write_at(run.diagnosis, json::write_pretty(run.report));
  const cli::ExecuteExtractionArgs a = run.args(1);
  std::vector<std::string> line = {"execute-extraction", a.source, a.diagnosis_report, a.output_root,
                                   "--expected-group-id", "1", "--job-id", "j", "--operation-id", "o",
                                   "--output-role", "extraction", "--source-sha256", a.source_sha256,
                                   "--source-size-bytes", std::to_string(a.source_size_bytes),
                                   "--embedded-catalog-sha256", a.embedded_catalog_sha256, "--format", "json"};
  std::vector<std::string> bad = line;
  // Position 7 is the value after --job-id: the command is 0, the three paths are 1 to 3, the
  // group option and its value 4 and 5. Adding an argument earlier in the list would move it.
  bad[7] = "a/b";
  const auto refused = test_support::run_engine(bad);
  EXPECT_EQ(refused.status, 1);
  // A refusal goes to the error stream alone, so a program that reads the output never finds half
  // a document there.
  EXPECT_TRUE(refused.out.empty());
  EXPECT_EQ(refused.err.rfind("error: --job-id must be 1 to 64 characters", 0), 0u) << refused.err;

  // The same line with the good name succeeds in the same folder, so the refused run left nothing
  // that stands in its way. Repeating it then gives status 1, because the pack exists.
  const auto done = test_support::run_engine(line);
  ASSERT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(done.out, test_support::read_file(run.report_path()));
  const auto again = test_support::run_engine(line);
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("refusing to overwrite existing exact frame pack"), std::string::npos) << again.err;
}

}  // namespace recovery_extract_cases
}  // namespace
