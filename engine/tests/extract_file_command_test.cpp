// "extract-file" as callers run it: copies of the catalog card against The Sleuth Kit's, the
// summary that stays printed before the failure line, the JSON output against the report, and
// hand-made catalogs for every per-id refusal, hostile names and the failures of the
// destination (a full disk, a name taken while copying).
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>

#include "common/json.h"
#include "common/sha256.h"
#include "engine/catalog/document.h"
#include "engine/cli/extract_file_command.h"
#include "support/data_file.h"
#include "support/engine_process.h"
#include "support/external_tool.h"
#include "support/gz_fixture.h"
#include "support/scratch_dir.h"

namespace {
namespace extract_file_command_cases {

namespace fs = std::filesystem;
using file_catalog::CatalogedFile;
using file_catalog::ExtentMethod;
using test_support::read_file;
using test_support::run_engine;
using test_support::ScratchDir;

const json::Value& member(const json::Value& v, std::string_view key) {
  const json::Value* m = v.find(key);
  EXPECT_NE(m, nullptr) << key;
  static const json::Value null;
  return m ? *m : null;
}

std::string str(const json::Value& v) {
  const std::string* s = v.as_string();
  return s ? *s : "<not a text>";
}

// Every path below `root`, relative, sorted; hidden partial files would show here.
std::vector<std::string> tree(const fs::path& root) {
  std::vector<std::string> out;
  if (!fs::exists(root)) return out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    out.push_back(fs::relative(e.path(), root).string() + (e.is_directory() ? "/" : ""));
  std::sort(out.begin(), out.end());
  return out;
}

std::string card(const ScratchDir& dir) {
  return dir.write("card.img", load_gz_fixture("exfat/catalog-card.img.gz"));
}

// The inode `fls` gives each path of the card.
std::map<std::string, std::string> fls_inodes(const std::string& image) {
  std::map<std::string, std::string> out;
  auto listing = run_tool({"fls", "-r", "-p", "-f", "exfat", image});
  if (!listing) return out;
  std::istringstream lines(*listing);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t tab = line.find('\t');
    const size_t colon = line.find(':');
    if (tab == std::string::npos || colon == std::string::npos || line.rfind("r/r", 0) != 0) continue;
    const size_t space = line.rfind(' ', colon);
    out["/" + line.substr(tab + 1)] = line.substr(space + 1, colon - space - 1);
  }
  return out;
}

TEST(ExtractFileCommand, CardCopiesSummaryFailureLineAndJsonReport) {
  ScratchDir dir;
  const std::string image = card(dir);
  const std::string catalog = dir.file("c.json");
  ASSERT_EQ(run_engine({"catalog-files", image, "--report", catalog}).status, 0);
  const std::string out = dir.file("out");
  const std::string report = dir.file("x.json");

  auto run = run_engine({"extract-file", image, "--catalog", catalog, "--file-id", "3", "3", "--file-id", "8",
                         "--output-root", out, "--report", report});
  // The summary stays on standard output although the run then fails.
  EXPECT_EQ(run.status, 1);
  const std::string mov = dir.file("out/DCIM/100CAMRA/A001C001.MOV");
  const std::string mp4 = dir.file("out/PRIVATE/M4ROOT/CLIP/C0001.MP4");
  // The card's movies are a file-type atom over pattern bytes: whole copies, but no movie in
  // them, so their container check fails.
  EXPECT_EQ(run.out, "Reelkeep file extraction\n\n"
                     "A001C001.MOV -> " + mov + " (98324 bytes, validation FAILED)\n"
                     "C0001.MP4 -> " + mp4 + " (20500 bytes, validation FAILED)\n"
                     "failed: file 3: refusing to overwrite existing extracted file: " + mov + "\n"
                     "Report: " + report + "\n");
  EXPECT_EQ(run.err, "error: 1 file(s) could not be extracted\n");

  const json::Value doc = json::parse(read_file(report)).value();
  EXPECT_EQ(json::write_pretty(member(doc, "requested_file_ids")), "[\n  3,\n  3,\n  8\n]\n");
  EXPECT_EQ(member(doc, "extracted").as_u64(), std::optional<uint64_t>(2));
  EXPECT_EQ(member(doc, "passed_validation").as_u64(), std::optional<uint64_t>(0));
  const json::Value& first = member(doc, "extractions").as_array()->at(0);
  EXPECT_EQ(str(member(first, "output_path")), mov);
  EXPECT_EQ(str(member(first, "output_sha256")), common::sha256_hex(read_file(mov)));
  EXPECT_EQ(str(member(first, "catalog_path")), catalog);
  EXPECT_EQ(str(member(member(first, "file"), "file_name")), "A001C001.MOV");
  EXPECT_EQ(member(member(first, "validation"), "indexed_video_samples").is_null(), true);
  EXPECT_EQ(str(member(member(first, "validation"), "validation_scope")), "size_signature_container_structure");
  EXPECT_EQ(member(member(first, "validation"), "size_matches_valid_data_length").as_bool(), true);
  EXPECT_EQ(member(member(first, "source"), "size_bytes").as_u64(), std::optional<uint64_t>(16777216));

  // The JSON form prints exactly the report's bytes. The copy an earlier run into the same
  // output root finished is found whole, checked and kept, not copied again beside itself.
  auto json_run = run_engine({"extract-file", image, "--catalog", catalog, "--file-id", "3", "10", "--output-root",
                              out, "--report", dir.file("y.json"), "--format", "json"});
  EXPECT_EQ(json_run.status, 1);
  EXPECT_EQ(json_run.out, read_file(dir.file("y.json")));
  EXPECT_EQ(json_run.err, "error: 1 file(s) could not be extracted\n");
  EXPECT_NE(json_run.out.find("\"output_path\": \"" + mov + "\""), std::string::npos) << json_run.out;
  EXPECT_NE(json_run.out.find("\"kept_file_ids\": [\n    3\n  ]"), std::string::npos) << json_run.out;
  EXPECT_NE(json_run.out.find("\"file 10 is not in the catalog\""), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.file("out/DCIM/100CAMRA/A001C001 (file 3).MOV")));

  // A file of other bytes at the name is not overwritten: the copy carries its file id in its
  // name, and a later run keeps that copy.
  const std::string other = dir.file("other");
  std::filesystem::create_directories(other + "/DCIM/100CAMRA");
  dir.write("other/DCIM/100CAMRA/A001C001.MOV", "not the copy");
  for (const char* name : {"o1.json", "o2.json"}) {
    SCOPED_TRACE(name);
    auto beside = run_engine({"extract-file", image, "--catalog", catalog, "--file-id", "3", "--output-root", other,
                              "--report", dir.file(name)});
    EXPECT_EQ(beside.status, 0) << beside.err;
    EXPECT_EQ(read_file(other + "/DCIM/100CAMRA/A001C001 (file 3).MOV"), read_file(mov));
    EXPECT_EQ(read_file(other + "/DCIM/100CAMRA/A001C001.MOV"), "not the copy");
    EXPECT_EQ(beside.out.find("kept from an earlier run: 3\n") != std::string::npos, std::string(name) == "o2.json")
        << beside.out;
  }

  // A run without failures ends with status 0; the deleted BRAW is copied like any other.
  auto clean = run_engine({"extract-file", image, "--catalog", catalog, "--file-id", "0", "2", "6", "9",
                           "--output-root", out, "--report", dir.file("z.json")});
  EXPECT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(clean.err, "");
  EXPECT_EQ(tree(out), (std::vector<std::string>{"DCIM/", "DCIM/100CAMRA/", "DCIM/100CAMRA/A001C001.MOV", "DCIM/100CAMRA/PROXY/", "DCIM/100CAMRA/PROXY/A001C001_Proxy.mp4",
                                                 "PRIVATE/", "PRIVATE/M4ROOT/", "PRIVATE/M4ROOT/CLIP/",
                                                 "PRIVATE/M4ROOT/CLIP/C0001.MP4", "PRIVATE/M4ROOT/CLIP/C0002.MP4",
                                                 "TRASHED/", "TRASHED/B002C003.braw", "index.d.ts"}));

  if (!tool_available("icat")) GTEST_SKIP() << "The Sleuth Kit (icat) is not installed; scripts/setup installs it";
  const auto inodes = fls_inodes(image);
  for (const std::string path : {"/DCIM/100CAMRA/A001C001.MOV", "/DCIM/100CAMRA/PROXY/A001C001_Proxy.mp4",
                                 "/PRIVATE/M4ROOT/CLIP/C0001.MP4", "/PRIVATE/M4ROOT/CLIP/C0002.MP4", "/index.d.ts"}) {
    ASSERT_TRUE(inodes.count(path)) << path;
    auto bytes = run_tool({"icat", "-f", "exfat", image, inodes.at(path)});
    ASSERT_TRUE(bytes) << path;
    EXPECT_EQ(common::sha256_hex(read_file(out + path)), common::sha256_hex(*bytes)) << path;
  }
}

// A small source of pattern bytes and a catalog of it written by hand.
struct HandMade {
  ScratchDir dir;
  std::string source;
  file_catalog::FileCatalogReport catalog;

  explicit HandMade(size_t source_bytes = 65536) {
    source = dir.write("source.img", test_support::pattern_bytes(source_bytes));
    catalog.source = {source, source_bytes};
  }
  CatalogedFile& add(std::string directory, std::string name, std::vector<file_catalog::FileExtent> extents,
                     uint64_t valid_bytes) {
    CatalogedFile f;
    f.file_id = catalog.files.size();
    f.volume_index = 1;
    f.directory_path = std::move(directory);
    f.file_name = std::move(name);
    f.extension = file_catalog::extension_of(f.file_name);
    f.extents = std::move(extents);
    f.valid_data_length_bytes = f.data_length_bytes = valid_bytes;
    f.extent_method = ExtentMethod::no_fat_chain;
    f.extractable = true;
    catalog.files.push_back(f);
    return catalog.files.back();
  }
  std::string write_catalog(std::string text = {}) const {
    return dir.write("c.json", text.empty() ? file_catalog::catalog_document_text(catalog) : text);
  }
  std::string pattern(uint64_t from, uint64_t length) const {
    return read_file(source).substr(from, length);
  }
};

struct Outcome {
  common::Status status;
  std::string printed;
};

Outcome run_in_process(const cli::ExtractFileArgs& args, platform::FileSystem& fs = platform::linux_file_system()) {
  Outcome o;
  o.status = cli::run_extract_file(
      args, [&](std::string_view piece) { o.printed += piece; return common::ok(); }, fs);
  return o;
}

cli::ExtractFileArgs args_for(const HandMade& h, const std::string& catalog, std::vector<uint64_t> ids) {
  cli::ExtractFileArgs a;
  a.source = h.source;
  a.catalog = catalog;
  a.file_id = std::move(ids);
  a.output_root = h.dir.file("out");
  a.report = h.dir.file("x.json");
  a.sector_size = 512;
  return a;
}

TEST(ExtractFileCommand, EveryPerIdRefusalIsOneFailureAndTheRunGoesOn) {
  HandMade h;
  const std::string long_folder(300, 'd');
  h.add("/DCIM/A", "A001.BRAW", {{0, 1000}}, 1000);                                    // 0
  h.add("/DCIM/A", "other.txt", {{0, 10}}, 10).file_id = 7;                           // 1
  auto& unknown = h.add("/", "lost.mov", {}, 10);                                     // 2
  unknown.extractable = false;
  unknown.extent_method = ExtentMethod::unknown;
  h.add("/", "empty-extent.bin", {{100, 100}}, 10);                                   // 3
  h.add("/", "past-end.bin", {{65536, 65600}}, 64);                                   // 4
  h.add("/../..", "a/b:c", {{0, 16}}, 16);                                            // 5
  h.add("/", std::string(256, 'n'), {{0, 16}}, 16);                                   // 6
  // The longest name the destination takes: its partial file gets a shortened name.
  h.add("/", std::string(251, 'l') + ".mov", {{0, 16}}, 16);                          // 7
  h.add("/", "nothing.bin", {{70000, 60000}}, 0);                                     // 8
  h.add("/", "cut.bin", {{0, 100}, {200, 300}, {90000, 80000}}, 150);                 // 9
  h.add("/", "short.bin", {{0, 100}}, 500);                                           // 10
  h.add("/DCIM/A/A001.BRAW", "inside.bin", {{0, 16}}, 16);                            // 11
  h.add("/" + long_folder, "deep.bin", {{0, 16}}, 16);                                // 12
  h.add("/DCIM/A", "last.bin", {{32, 64}}, 32);                                       // 13
  const std::string catalog = h.write_catalog();

  auto o = run_in_process(args_for(h, catalog, {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 99, 13}));
  ASSERT_FALSE(o.status);
  EXPECT_EQ(o.status.error().text(), "6 file(s) could not be extracted");
  const std::string out = h.dir.file("out");
  const std::string root = fs::canonical(h.dir.path()).string() + "/out";
  const json::Value doc = json::parse(read_file(h.dir.file("x.json"))).value();
  std::vector<std::string> failures;
  for (const auto& f : *member(doc, "failures").as_array()) failures.push_back(*f.as_string());
  EXPECT_EQ(failures, (std::vector<std::string>{
                          "file 0: refusing to overwrite existing extracted file: " + root + "/DCIM/A/A001.BRAW",
                          "file 1: file 1 is not in the catalog",
                          "file 2: file 2 has no extractable extents (Unknown)",
                          "file 3: extent is outside the source",
                          "file 4: extent is outside the source: the source ends at byte 65536, before the "
                          "file's first byte; all 64 of its bytes are missing",
                          "file 99 is not in the catalog",
                      }));
  EXPECT_EQ(member(doc, "extracted").as_u64(), std::optional<uint64_t>(10));

  // Hostile names land one level deep per folder, inside the root; names and folders too long
  // for the destination are cut to its 255 bytes; a folder named like a copied file takes a
  // name of its own; nothing partial stays.
  EXPECT_EQ(tree(out), (std::vector<std::string>{"DCIM/", "DCIM/A/", "DCIM/A/A001.BRAW", "DCIM/A/A001.BRAW (folder 4)/",
                                                 "DCIM/A/A001.BRAW (folder 4)/inside.bin", "DCIM/A/last.bin", "_/",
                                                 "_/_/", "_/_/a_b_c", "cut.bin", std::string(255, 'd') + "/",
                                                 std::string(255, 'd') + "/deep.bin", std::string(251, 'l') + ".mov",
                                                 std::string(255, 'n'), "nothing.bin", "short.bin"}));
  EXPECT_EQ(read_file(out + "/DCIM/A/A001.BRAW"), h.pattern(0, 1000));
  EXPECT_EQ(read_file(out + "/cut.bin"), h.pattern(0, 100) + h.pattern(200, 50));
  EXPECT_EQ(read_file(out + "/short.bin"), h.pattern(0, 100));
  EXPECT_EQ(read_file(out + "/nothing.bin"), "");

  const auto& entries = *member(doc, "extractions").as_array();
  ASSERT_EQ(entries.size(), 10u);
  EXPECT_EQ(str(member(entries[2], "output_path")), root + "/" + std::string(255, 'n'));
  EXPECT_EQ(str(member(entries[4], "output_sha256")), common::sha256_hex(""));
  EXPECT_EQ(member(entries[4], "output_bytes").as_u64(), std::optional<uint64_t>(0));
  const json::Value& short_check = member(entries[6], "validation");
  EXPECT_EQ(str(member(short_check, "failure_reason")), "size_mismatch");
  EXPECT_EQ(member(entries[6], "output_bytes").as_u64(), std::optional<uint64_t>(100));

  // The summary lists each copy under its catalogued name, then each failure.
  EXPECT_NE(o.printed.find("a/b:c -> " + root + "/_/_/a_b_c (16 bytes, validation passed)\n"), std::string::npos)
      << o.printed;
  EXPECT_NE(o.printed.find("failed: file 99 is not in the catalog\nReport: "), std::string::npos);
}

// Names that clean to the same component, a name taken before the run, control characters and
// a symbolic link already inside the output root.
TEST(ExtractFileCommand, NamesNeverCollideNorLeaveTheRootNorReachTheTerminalRaw) {
  HandMade h;
  h.add("/sub", "..", {{0, 16}}, 16);                                    // 0
  h.add("/sub", ".", {{16, 32}}, 16);                                    // 1
  h.add("/..", "clip.mov", {{32, 48}}, 16);                              // 2
  h.add("/.", "clip.mov", {{48, 64}}, 16);                               // 3
  h.add("/", "a/b.mov", {{64, 80}}, 16);                                 // 4
  h.add("/", "a_b.mov", {{80, 96}}, 16);                                 // 5
  h.add("/", "taken.mov", {{96, 112}}, 16);                              // 6
  h.add("/", "\x1b[31mred\r\n\x7f\u0085.mov", {{112, 128}}, 16);        // 7
  h.add("/link/deeper", "x.mov", {{128, 144}}, 16);                      // 8
  h.add("/", "escape.mov", {{144, 160}}, 16);                            // 9
  h.add("/", std::string(300, 'n') + ".mov", {{160, 176}}, 16);          // 10
  h.add("/", std::string(300, 'n') + ".mov", {{176, 192}}, 16);          // 11
  const std::string catalog = h.write_catalog();
  const std::string out = h.dir.file("out");
  const std::string outside = h.dir.file("outside");
  fs::create_directories(out);
  fs::create_directories(outside);
  ScratchDir::write_at(out + "/taken.mov", "theirs");
  fs::create_directory_symlink(outside, out + "/link");
  fs::create_symlink(outside + "/escaped.mov", out + "/escape.mov");

  auto o = run_in_process(args_for(h, catalog, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  ASSERT_FALSE(o.status);
  EXPECT_EQ(o.status.error().text(), "1 file(s) could not be extracted");
  const std::string root = fs::canonical(h.dir.path()).string() + "/out";
  EXPECT_NE(o.printed.find("failed: file 8: refusing to follow a symbolic link inside the output root: " + out +
                           "/link\n"),
            std::string::npos)
      << o.printed;
  // Nothing went through either link.
  EXPECT_EQ(tree(outside), std::vector<std::string>{});
  const std::string n251(251, 'n');
  const std::string n241(241, 'n');
  // The link stays as it was (tree() shows it resolved, and nothing below it).
  EXPECT_EQ(tree(out), (std::vector<std::string>{
                           "../outside/", "_ (folder 2)/", "_ (folder 2)/clip.mov", "_/", "_/clip.mov", "_[31mred____.mov", "a_b (file 5).mov",
                           "a_b.mov", "escape (file 9).mov", "escape.mov", n241 + " (file 11).mov",
                           n251 + ".mov", "sub/", "sub/_", "sub/_ (file 1)", "taken (file 6).mov", "taken.mov"}))
      << o.printed;
  EXPECT_EQ(read_file(out + "/taken.mov"), "theirs");
  EXPECT_EQ(read_file(out + "/_ (folder 2)/clip.mov"), h.pattern(48, 16));
  EXPECT_EQ(read_file(out + "/" + n241 + " (file 11).mov"), h.pattern(176, 16));

  // The report keeps names exactly and carries the final paths; the text escapes controls.
  const json::Value doc = json::parse(read_file(h.dir.file("x.json"))).value();
  const auto& entries = *member(doc, "extractions").as_array();
  ASSERT_EQ(entries.size(), 11u);
  EXPECT_EQ(str(member(entries[6], "output_path")), root + "/taken (file 6).mov");
  EXPECT_EQ(str(member(member(entries[7], "file"), "file_name")), "\x1b[31mred\r\n\x7f\u0085.mov");
  EXPECT_NE(o.printed.find("\\x1b[31mred\\x0d\\x0a\\x7f\\x85.mov -> " + root + "/_[31mred____.mov (16 bytes"),
            std::string::npos)
      << o.printed;
  EXPECT_EQ(o.printed.find('\x1b'), std::string::npos);
}

// Folders whose safe names collide with a file's or with another folder's: an HFS+ folder
// "DC/M" beside a file "DC_M", folders "a:b" and "a_b", a file "Q_R" after a folder "Q/R" took
// the name, and a folder named like a file left there before the run. Each folder of the
// catalog keeps one place for all its files, numbered by its place in the catalog's list.
TEST(ExtractFileCommand, FoldersWhoseNamesCleanToTheSameTextBothComeOut) {
  HandMade h;
  for (const std::string path : {"/", "/DC\u2215M", "/a_b", "/a:b", "/a:b/deep", "/Q\u2215R", "/old"}) {
    file_catalog::CatalogedDirectory d;
    d.volume_index = 1;
    d.path = path;
    h.catalog.directories.push_back(d);
  }
  h.add("/", "DC_M", {{0, 16}}, 16);                // 0
  h.add("/DC\u2215M", "A.MOV", {{16, 32}}, 16);     // 1
  h.add("/DC\u2215M", "B.MOV", {{32, 48}}, 16);     // 2
  h.add("/a_b", "x.mov", {{48, 64}}, 16);           // 3
  h.add("/a:b", "x.mov", {{64, 80}}, 16);           // 4
  h.add("/a:b/deep", "y.mov", {{80, 96}}, 16);      // 5
  h.add("/Q\u2215R", "z.mov", {{96, 112}}, 16);     // 6
  h.add("/", "Q_R", {{112, 128}}, 16);              // 7
  h.add("/old", "w.mov", {{128, 144}}, 16);         // 8
  h.add("/DC\u2215M", "C.MOV", {{144, 160}}, 16);   // 9
  // A folder only a file names is numbered after the listed ones.
  h.add("/unlisted:1", "u.mov", {{160, 176}}, 16);  // 10
  h.add("/unlisted_1", "v.mov", {{176, 192}}, 16);  // 11
  const std::string catalog = h.write_catalog();
  const std::string out = h.dir.file("out");
  fs::create_directories(out);
  ScratchDir::write_at(out + "/old", "theirs");

  auto o = run_in_process(args_for(h, catalog, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  ASSERT_TRUE(o.status) << o.status.error().text() << o.printed;
  EXPECT_EQ(tree(out), (std::vector<std::string>{
                           "DC_M", "DC_M (folder 1)/", "DC_M (folder 1)/A.MOV", "DC_M (folder 1)/B.MOV",
                           "DC_M (folder 1)/C.MOV", "Q_R (file 7)", "Q_R/", "Q_R/z.mov", "a_b (folder 3)/",
                           "a_b (folder 3)/deep/", "a_b (folder 3)/deep/y.mov", "a_b (folder 3)/x.mov", "a_b/",
                           "a_b/x.mov", "old", "old (folder 6)/", "old (folder 6)/w.mov", "unlisted_1 (folder 8)/",
                           "unlisted_1 (folder 8)/v.mov", "unlisted_1/", "unlisted_1/u.mov"}))
      << o.printed;
  EXPECT_EQ(read_file(out + "/DC_M"), h.pattern(0, 16));
  EXPECT_EQ(read_file(out + "/DC_M (folder 1)/C.MOV"), h.pattern(144, 16));
  EXPECT_EQ(read_file(out + "/a_b (folder 3)/x.mov"), h.pattern(64, 16));
  EXPECT_EQ(read_file(out + "/old"), "theirs");
}

TEST(ExtractFileCommand, CatalogOfAnotherSourceAndDefaultsOfAnEditedCatalog) {
  HandMade h;
  h.add("/CLIPS", "A.bin", {{0, 16}}, 16);
  h.add("/OTHER", "B.bin", {{0, 16}}, 16);
  std::string text = file_catalog::catalog_document_text(h.catalog);
  // An entry without `filesystem`, and a key this engine does not know: the copy's entry is
  // written in full again, with the default and without the unknown key.
  const std::string key = "      \"filesystem\": \"exfat\",\n";
  text.erase(text.find(key), key.size());
  text.insert(text.find("      \"directory_path\""), "      \"camera_roll\": [1, {\"x\": null}],\n");
  const std::string catalog = h.write_catalog(text);

  auto o = run_in_process(args_for(h, catalog, {0}));
  ASSERT_TRUE(o.status) << o.status.error().text();
  const std::string report = read_file(h.dir.file("x.json"));
  EXPECT_NE(report.find("\"filesystem\": \"exfat\""), std::string::npos);
  EXPECT_EQ(report.find("camera_roll"), std::string::npos);

  // Another source size: each id fails, after its folder was made.
  h.catalog.source.size_bytes = 4096;
  const std::string other = h.dir.write("other.json", file_catalog::catalog_document_text(h.catalog));
  auto args = args_for(h, other, {0, 1});
  args.output_root = h.dir.file("out2");
  args.report = h.dir.file("y.json");
  auto sized = run_in_process(args);
  ASSERT_FALSE(sized.status);
  EXPECT_NE(sized.printed.find("failed: file 1: catalog was built for a 4096-byte source; this source has 65536 "
                               "bytes\n"),
            std::string::npos)
      << sized.printed;
  EXPECT_EQ(tree(h.dir.file("out2")), (std::vector<std::string>{"CLIPS/", "OTHER/"}));
}

TEST(ExtractFileCommand, RunStopsBeforeAnythingIsCreated) {
  HandMade h;
  h.add("/A", "a.bin", {{0, 16}}, 16);
  const std::string catalog = h.write_catalog();
  const std::string damaged = h.dir.write("bad.json", "{\"schema_version\": 1}");
  const std::string taken = h.dir.write("taken.json", "x");
  struct Case {
    std::string catalog, report, error;
  };
  const std::vector<Case> cases = {
      {catalog, h.dir.file("no/such/x.json"), "cannot resolve file extraction report parent directory"},
      {catalog, taken, "refusing to overwrite existing file extraction report: " +
                           fs::canonical(h.dir.path()).string() + "/taken.json"},
      {damaged, h.dir.file("x.json"), "catalog is not a schema-1 file catalog"},
      {h.dir.file("missing.json"), h.dir.file("x.json"), "cannot read " + h.dir.file("missing.json")},
  };
  for (const Case& c : cases) {
    auto args = args_for(h, c.catalog, {0});
    args.report = c.report;
    auto o = run_in_process(args);
    ASSERT_FALSE(o.status) << c.error;
    EXPECT_EQ(o.status.error().text().rfind(c.error, 0), 0u) << o.status.error().text();
    EXPECT_EQ(o.printed, "");
  }
  EXPECT_FALSE(fs::exists(h.dir.file("out")));
  EXPECT_EQ(read_file(taken), "x");
}

TEST(ExtractFileCommand, DestinationFailuresRemoveThePartialFile) {
  HandMade h;
  h.add("/", "a.bin", {{0, 4096}}, 4096);
  h.add("/", "b.bin", {{0, 4096}}, 4096);
  const std::string catalog = h.write_catalog();
  const std::string root = fs::canonical(h.dir.path()).string() + "/out";

  // A full disk at the flush of the first copy; the second copy and the report still follow.
  platform::TestFileSystem full;
  full.full_flush_errno = ENOSPC;
  int flushes = 0;
  full.after_call = [&](std::string_view call, const std::string&) {
    if (call == "full_flush" && ++flushes == 1) full.full_flush_errno = 0;
  };
  auto o = run_in_process(args_for(h, catalog, {0, 1}), full);
  ASSERT_FALSE(o.status);
  EXPECT_NE(o.printed.find("failed: file 0: No space left on device (os error 28)\n"), std::string::npos) << o.printed;
  EXPECT_EQ(tree(h.dir.file("out")), std::vector<std::string>{"b.bin"});

  // A name taken by someone else while the copy was written: the exclusive rename refuses it,
  // the other file stays, and no hidden partial copy is left beside it.
  platform::TestFileSystem racing;
  racing.after_create_exclusive = [&](const std::string& path) {
    if (path.find(".partial-") != std::string::npos) ScratchDir::write_at(root + "/a.bin", "theirs");
  };
  auto args = args_for(h, catalog, {0});
  args.output_root = h.dir.file("out");
  args.report = h.dir.file("y.json");
  fs::remove(h.dir.file("out/b.bin"));
  auto raced = run_in_process(args, racing);
  ASSERT_FALSE(raced.status);
  EXPECT_NE(raced.printed.find("failed: file 0: cannot publish extracted file: File exists (os error 17)\n"),
            std::string::npos)
      << raced.printed;
  EXPECT_EQ(tree(h.dir.file("out")), std::vector<std::string>{"a.bin"});
  EXPECT_EQ(read_file(root + "/a.bin"), "theirs");
}

}  // namespace extract_file_command_cases
}  // namespace

namespace {
namespace extract_file_command_cases {

// The id the catalog gives `path` (folder and name), or none.
std::optional<uint64_t> id_of(const std::string& catalog, const std::string& path) {
  auto loaded = file_catalog::load_catalog(catalog);
  if (!loaded.ok()) return std::nullopt;
  for (const CatalogedFile& f : loaded->files) {
    const std::string full = f.directory_path == "/" ? "/" + f.file_name : f.directory_path + "/" + f.file_name;
    if (full == path) return f.file_id;
  }
  return std::nullopt;
}

// Other file systems through the whole command: a small NTFS file lives inside its $MFT record
// (its raw bytes carry update sequence numbers, the copy must not), and a fragmented FAT file
// follows its chain.
// The dump of a card that stopped early: a file whose extents reach past the end of the source
// is copied as far as it is there, its record says how many bytes are missing and its check
// fails; a file none of whose bytes are there is refused, saying so; files before the end are
// whole.
TEST(ExtractFileCommand, FilesPastTheEndOfACutShortCardAreCopiedAsFarAsTheyAreThere) {
  ScratchDir dir;
  const std::string image = card(dir);
  const std::string whole_catalog = dir.file("whole.json");
  ASSERT_EQ(run_engine({"catalog-files", image, "--report", whole_catalog}).status, 0);
  auto catalog = file_catalog::load_catalog(whole_catalog);
  ASSERT_TRUE(catalog) << catalog.error().text();
  const auto index_of = [&](std::string_view name) -> std::optional<uint64_t> {
    for (const CatalogedFile& f : catalog->files)
      if (f.file_name == name) return f.file_id;
    return std::nullopt;
  };
  const auto mov = index_of("A001C002.MOV");
  ASSERT_TRUE(mov);
  const CatalogedFile& movie = catalog->files[*mov];
  ASSERT_EQ(movie.extents.size(), 1u);
  ASSERT_EQ(movie.valid_data_length_bytes, 40980u);
  // Cut inside the movie; the catalog is the one the cut card gives, with the movie listed.
  const uint64_t cut = movie.extents[0].start_offset + 10'000;
  std::optional<uint64_t> before, after;
  for (const CatalogedFile& f : catalog->files) {
    if (!f.extractable || f.extents.empty() || f.valid_data_length_bytes == 0) continue;
    if (f.extents.back().end_offset_exclusive <= cut && !before) before = f.file_id;
    if (f.extents.front().start_offset >= cut && !after) after = f.file_id;
  }
  ASSERT_TRUE(before && after);
  const std::string whole = read_file(image);
  const std::string cut_image = dir.write("cut.img", whole.substr(0, cut));
  catalog->source.size_bytes = cut;
  catalog->source.identity.reset();  // made of the whole card's bytes, which the cut card no longer holds
  const std::string cut_catalog = dir.write("cut.json", file_catalog::catalog_document_text(*catalog));

  const std::string out = dir.file("out");
  auto run = run_engine({"extract-file", cut_image, "--catalog", cut_catalog, "--file-id", std::to_string(*mov),
                         std::to_string(*before), std::to_string(*after), "--output-root", out, "--report",
                         dir.file("x.json")});
  EXPECT_EQ(run.status, 1);
  const std::string copy = dir.file("out/DCIM/100CAMRA/A001C002.MOV");
  EXPECT_EQ(read_file(copy), whole.substr(movie.extents[0].start_offset, 10'000));
  EXPECT_NE(run.out.find("A001C002.MOV -> " + copy + " (10000 bytes, 30980 bytes missing past the end of the source, "
                         "validation FAILED)\n"),
            std::string::npos)
      << run.out;
  const CatalogedFile& gone = catalog->files[*after];
  EXPECT_NE(run.out.find("failed: file " + std::to_string(*after) +
                         ": extent is outside the source: the source ends at byte " + std::to_string(cut) +
                         ", before the file's first byte; all " + std::to_string(gone.valid_data_length_bytes) +
                         " of its bytes are missing\n"),
            std::string::npos)
      << run.out;

  const json::Value doc = json::parse(read_file(dir.file("x.json"))).value();
  const auto& entries = *member(doc, "extractions").as_array();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(member(entries[0], "output_bytes").as_u64(), std::optional<uint64_t>(10'000));
  EXPECT_EQ(member(entries[0], "bytes_missing_past_source_end").as_u64(), std::optional<uint64_t>(30'980));
  const json::Value& check = member(entries[0], "validation");
  EXPECT_EQ(member(check, "passed").as_bool(), false);
  EXPECT_EQ(str(member(check, "conditions").as_array()->at(0)), "source_ends_before_the_file");
  EXPECT_EQ(member(entries[1], "bytes_missing_past_source_end").as_u64(), std::optional<uint64_t>(0));
  EXPECT_EQ(member(entries[1], "output_bytes").as_u64(),
            std::optional<uint64_t>(catalog->files[*before].valid_data_length_bytes));
  EXPECT_EQ(member(doc, "extracted").as_u64(), std::optional<uint64_t>(2));

  // A piece past the end stops the copy there: a later piece inside the source would land out
  // of place in the copy.
  HandMade h;
  h.add("/", "pieces.bin", {{0, 100}, {65500, 65600}, {200, 300}}, 300);
  auto o = run_in_process(args_for(h, h.write_catalog(), {0}));
  ASSERT_TRUE(o.status) << o.status.error().text();
  EXPECT_EQ(read_file(h.dir.file("out/pieces.bin")), h.pattern(0, 100) + h.pattern(65500, 36));
  const json::Value pieces = json::parse(read_file(h.dir.file("x.json"))).value();
  EXPECT_EQ(member(member(pieces, "extractions").as_array()->at(0), "bytes_missing_past_source_end").as_u64(),
            std::optional<uint64_t>(164));
}

TEST(ExtractFileCommand, NtfsResidentAndFragmentedFatFilesCopyAsTheSleuthKitReadsThem) {
  struct Case {
    std::string image, path, expected_from;
  };
  for (const Case& c : {Case{"ntfs/ntfs-volume.img.gz", "/notes.txt", "ntfs/ntfs-volume.notes.icat"},
                        Case{"ntfs/ntfs-4k.img.gz", "/notes.txt", "ntfs/ntfs-4k.notes.icat"},
                        Case{"fat/fat32.img.gz", "/fragmented.txt", ""}}) {
    SCOPED_TRACE(c.image);
    ScratchDir dir;
    const std::string image = dir.write("volume.img", load_gz_fixture(c.image));
    const std::string catalog = dir.file("c.json");
    ASSERT_EQ(run_engine({"catalog-files", image, "--report", catalog}).status, 0);
    const auto id = id_of(catalog, c.path);
    ASSERT_TRUE(id);
    const std::string out = dir.file("out");
    auto run = run_engine({"extract-file", image, "--catalog", catalog, "--file-id", std::to_string(*id),
                           "--output-root", out, "--report", dir.file("x.json")});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string expected;
    if (!c.expected_from.empty()) {
      const auto bytes = test_support::read_data_file(c.expected_from);
      expected.assign(bytes.begin(), bytes.end());
    } else {
      if (!tool_available("fls") || !tool_available("icat")) {
        std::cout << "The Sleuth Kit (fls, icat) is not installed; scripts/setup installs it\n";
        continue;
      }
      const auto theirs = icat_by_path(image, c.path);
      ASSERT_TRUE(theirs);
      expected = *theirs;
    }
    EXPECT_EQ(read_file(out + c.path), expected);
  }
}

}  // namespace extract_file_command_cases
}  // namespace
