// The export of an extraction artifact: refused manifests and entries write nothing, copies are
// exact under visible names that never replace anything, a failed file ends the loop with one
// line, and the receipts file is whole, sorted and saved about once a second.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <thread>

#include <QEventLoop>
#include <QThread>

#include "app/work/export/original_file_export.h"
#include "common/json.h"
#include "common/sha256.h"
#include "build_paths.h"
#include "support/artifact_builders.h"
#include "support/bundle_builders.h"
#include "support/program_process.h"
#include "support/scratch_dir.h"
#include "support/stall_probe.h"

namespace app::OriginalFileExport {
namespace {
namespace original_file_export_cases {

namespace fs = std::filesystem;
using test_support::ArtifactBuilder;

// An empty status means the location may be written, so tests using this see the export's own
// refusals and not the caller's.
ExportStatus acceptAll(const fs::path&) { return {}; }

// Passes no references, rebuild functions or playback, so files are copied and nothing is rebuilt.
// The copy's result comes back unchanged: a refused call is an error, a failed file is a line in
// its failures.
ExportResult<Result> run(const fs::path& artifact, const fs::path& destination, const Validate& validate = acceptAll,
                         const CopyOptions& options = {}, const std::set<std::string>& promised = {}) {
  return copy(artifact, destination, {}, validate, nullptr, nullptr, nullptr, promised, nullptr, options);
}

std::vector<std::string> names(const fs::path& folder) { return ::test_support::list_dir(folder); }

// Expects exactly one receipts file at the destination. Each export that copies something adds a
// file of its own, so call this before a second export to the same folder.
json::Value receiptsOf(const fs::path& destination) {
  const fs::path folder = destination / receiptsFolderName;
  const auto files = names(folder);
  EXPECT_EQ(files.size(), 1u);
  if (files.empty()) return {};
  auto parsed = json::parse(::test_support::read_file((folder / files.front()).string()));
  EXPECT_TRUE(parsed.ok());
  return parsed.ok() ? *parsed : json::Value{};
}

std::string sha256Of(const fs::path& file) { return common::sha256_hex(::test_support::read_file(file.string())); }

// A FAT card made by mkfs.fat and mtools, cataloged and extracted by the real engine the way
// the helper runs it (absolute output root and report), then exported twice by app-probe.
TEST(OriginalFileExport, WhatTheEngineExtractedFromAFatCardExportsExactly) {
  // These come from packages that may not be installed, so their absence skips the test instead of
  // failing it.
  for (const char* tool : {"/usr/sbin/mkfs.fat", "/usr/bin/mmd", "/usr/bin/mcopy"})
    if (!fs::exists(tool)) GTEST_SKIP() << tool << " is not installed (dosfstools, mtools)";
  ::test_support::ScratchDir scratch;
  const fs::path card = scratch.path() / "card.img";
  // A QuickTime signature, so that the engine counts the movie extractable.
  const auto box = [](uint32_t size, const char* type) {
    // The size is written as four bytes, highest first, and counts the 8 bytes of size and type.
    // For the movie data, 8 + 70000 = 70008 is 0x00011178, so the bytes are 00 01 11 78.
    std::string out{char(size >> 24), char(size >> 16), char(size >> 8), char(size)};
    return out + type;
  };
  // The first box is 8 bytes of header, a 4-byte brand, a 4-byte version and one more brand: 20 in
  // all. The version is built with a count because a plain literal would end at its first zero
  // byte.
  const std::string movie = box(20, "ftyp") + "qt  " + std::string(4, '\0') + "qt  " + box(8 + 70'000, "mdat") +
                            std::string(70'000, '\x5a');
  const std::vector<std::pair<std::string, std::string>> files = {
      {"DCIM/100CANON/A001.MOV", movie}, {"README", "read me\n"}, {".thumbs/.a.b", "t"}, {"deep/er/x.bin", "deep"}};
  // Hides the run() above for the rest of this test: here it starts a program. A non-zero status
  // is recorded with the program's error output and the test goes on.
  const auto run = [](const std::string& program, std::vector<std::string> args) {
    const auto ran = ::test_support::run_program(program, std::move(args));
    EXPECT_EQ(ran.status, 0) << program << ": " << ran.err;
    return ran;
  };
  // The size is in KiB: 34816 KiB make 69632 sectors of 512 bytes. FAT32 needs at least 65525
  // clusters, and with one sector per cluster about 68,500 remain after the reserved sectors and
  // both tables. A noticeably smaller image or larger clusters would fall below that.
  run("/usr/sbin/mkfs.fat", {"-C", "-F", "32", "-S", "512", "-s", "1", card.string(), "34816"});
  // Parents come before their children, since mmd does not create missing parent folders.
  run("/usr/bin/mmd", {"-i", card.string(), "::/DCIM", "::/DCIM/100CANON", "::/.thumbs", "::/deep", "::/deep/er"});
  for (const auto& [path, bytes] : files) {
    // The local name is just the length. The four contents are 70028, 8, 1 and 4 bytes long, so
    // the names differ.
    const std::string local = scratch.write("plain-" + std::to_string(bytes.size()), bytes);
    run("/usr/bin/mcopy", {"-i", card.string(), local, "::/" + path});
  }
  const fs::path catalog = scratch.path() / "catalog.json";
  const fs::path artifact = scratch.path() / "A";
  fs::create_directories(artifact);
  run(app_test::realEngine().string(), {"catalog-files", card.string(), "--report", catalog.string()});
  // Needs the catalog written by the command above. The ids 0 to 3 cover the four files, and the
  // output root and report are placed as the export expects them: a files folder with
  // extraction.json beside it.
  run(app_test::realEngine().string(), {"extract-file", card.string(), "--catalog", catalog.string(), "--file-id", "0",
                                        "1", "2", "3", "--output-root", (artifact / "files").string(), "--report",
                                        (artifact / "extraction.json").string()});

  const fs::path d = scratch.path() / "D";
  const auto first = run(DOVRIN_APP_PROBE, {"export", artifact.string(), d.string()});
  EXPECT_NE(first.out.find("copied 4\n"), std::string::npos) << first.out;
  EXPECT_EQ(first.out.find("failure:"), std::string::npos) << first.out;
  // The copy is looked up under its visible name: .thumbs/.a.b is found as thumbs/a.b. Comparing
  // hashes with the bytes put on the card covers the whole way, extraction and copy together.
  for (const auto& [path, bytes] : files)
    EXPECT_EQ(sha256Of(d / visiblePath(path)), common::sha256_hex(bytes)) << path;
  const json::Value receipts = receiptsOf(d);
  ASSERT_EQ(receipts.as_array()->size(), 4u);
  for (const json::Value& receipt : *receipts.as_array()) {
    // Keys are written in sorted order, which puts converted first and validation last.
    EXPECT_EQ(receipt.as_object()->front().first, "converted");
    EXPECT_EQ(receipt.as_object()->back().first, "validation");
  }

  // Same artifact, same destination: the copies of the first export now hold the names, so the
  // movie has to land on number 2 and the first receipts file has to stay.
  const auto second = run(DOVRIN_APP_PROBE, {"export", artifact.string(), d.string()});
  EXPECT_NE(second.out.find("copied 4\n"), std::string::npos) << second.out;
  EXPECT_EQ(names(d / receiptsFolderName).size(), 2u);
  EXPECT_EQ(sha256Of(d / "DCIM/100CANON/A001 (2).MOV"), common::sha256_hex(movie));
}

TEST(OriginalFileExport, RefusedManifestsCreateNothing) {
  struct Case {
    const char* name;
    std::function<void(ArtifactBuilder&)> spoil;
    // True when the manifest is refused as an invalid asset: wrong kind of file, too large, wrong
    // schema or counts that do not agree. False when reading or decoding it fails: missing, not
    // JSON, a member absent, null or of the wrong type.
    bool invalidAsset;
  };
  const auto writeText = [](ArtifactBuilder& a, const std::string& text) {
    ::test_support::ScratchDir::write_at((a.folder() / "extraction.json").string(), text);
  };
  const auto editManifest = [&](std::function<void(json::Value&)> edit) {
    // Captures by copy because the returned function is called long after editManifest has
    // returned and its parameter is gone.
    return [=](ArtifactBuilder& a) {
      json::Value m = a.manifest();
      edit(m);
      writeText(a, json::write_pretty(m));
    };
  };
  const Case cases[] = {
      {"a folder", [](ArtifactBuilder& a) { fs::create_directory(a.folder() / "extraction.json"); }, true},
      {"a link",
       [](ArtifactBuilder& a) {
         // The manifest behind the link is whole and valid, so the link itself is the sole reason
         // for the refusal.
         a.write();
         fs::rename(a.folder() / "extraction.json", a.folder() / "real.json");
         fs::create_symlink(a.folder() / "real.json", a.folder() / "extraction.json");
       },
       true},
      {"one byte too large",
       [](ArtifactBuilder& a) {
         a.write();
         // Growing the file pads it with zero bytes to one past the limit; the size check has to
         // refuse it before the padding is parsed, or the error would not be an invalid asset.
         fs::resize_file(a.folder() / "extraction.json", manifestMaximumBytes + 1);
       },
       true},
      {"missing", [](ArtifactBuilder&) {}, false},
      {"not JSON", [&](ArtifactBuilder& a) { writeText(a, "{\"schema_version\": 1,"); }, false},
      {"schema 2", [](ArtifactBuilder& a) { a.schemaVersion = 2; a.write(); }, true},
      {"extracted 3 of two", [](ArtifactBuilder& a) { a.extracted = 3; a.write(); }, true},
      {"a wrong passed count", [](ArtifactBuilder& a) { a.passedValidation = 1; a.write(); }, true},
      {"a missing member", editManifest([](json::Value& m) {
         auto* o = m.as_object();
         // The object is a sequence of key and value pairs, so a member is removed by filtering on
         // its key. This leaves the key out altogether, unlike the null cases below.
         o->erase(std::remove_if(o->begin(), o->end(), [](const auto& p) { return p.first == "passed_validation"; }),
                  o->end());
       }), false},
      {"a null", editManifest([](json::Value& m) { m.set("extracted", nullptr); }), false},
      {"an entry's hash null",
       editManifest([](json::Value& m) { (*m.find("extractions")->as_array())[0].set("output_sha256", nullptr); }),
       false},
      {"passed as text", editManifest([](json::Value& m) {
         (*m.find("extractions")->as_array())[1].find("validation")->set("passed", "yes");
       }), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::test_support::ScratchDir scratch;
    ArtifactBuilder artifact(scratch.path() / "A");
    artifact.add("DCIM/A001.MOV", "movie");
    artifact.add("README", "text");
    // The spoiling function writes extraction.json itself, as no write() follows here. The case
    // named missing does nothing, and so leaves the folder without a manifest.
    c.spoil(artifact);
    const auto result = run(artifact.folder(), scratch.path() / "D");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().isInvalidAsset(), c.invalidAsset) << result.error().description().toStdString();
    // Even the destination folder must be absent: the manifest is judged before anything is made.
    EXPECT_FALSE(fs::exists(scratch.path() / "D"));
  }
}

TEST(OriginalFileExport, EveryEntryIsAdmittedBeforeTheFirstWrite) {
  struct Case {
    const char* name;
    std::function<void(ArtifactBuilder&, ArtifactBuilder::File&)> spoil;
    // Most cases keep this default. The missing file is the exception, because looking it up fails
    // with a system error instead of a verdict on the entry.
    bool invalidAsset = true;
  };
  const Case cases[] = {
      {"outside files", [](ArtifactBuilder& a, auto& e) {
         ::test_support::ScratchDir::write_at((a.folder() / "outside.mov").string(), "bad");
         // The file exists and its 3 bytes match the stated size, so neither a missing file nor a
         // wrong size can explain the refusal; the location does.
         e.outputPath = (a.folder() / "outside.mov").string();
         e.outputBytes = 3;
       }},
      {"the folder itself", [](ArtifactBuilder& a, auto& e) { e.outputPath = a.files().string() + "/"; }},
      {"a sibling files2", [](ArtifactBuilder& a, auto& e) {
         ::test_support::ScratchDir::write_at((a.folder() / "files2").string(), "bad");
         // The path starts with the same characters as the files folder, so a comparison of plain
         // text prefixes would let it through. The check has to stop at a whole path component.
         e.outputPath = (a.folder() / "files2").string();
         e.outputBytes = 3;
       }},
      {"a link among its components", [](ArtifactBuilder& a, auto& e) {
         // The link stays inside the files folder and leads to the right bytes. It is refused for
         // being a link on the way, not for where it ends.
         fs::create_directory_symlink(a.files() / "DCIM", a.files() / "via");
         e.outputPath = (a.files() / "via/A001.MOV").string();
       }},
      {"a/../b beside b", [](ArtifactBuilder& a, auto& e) { e.outputPath = (a.files() / "DCIM/../README").string(); }},
      {"upper-case hash", [](ArtifactBuilder&, auto& e) {
         // The value is the same and the length still 64; the hash has to be written in lower
         // case.
         std::transform(e.outputSha256.begin(), e.outputSha256.end(), e.outputSha256.begin(), ::toupper);
       }},
      {"63 digits", [](ArtifactBuilder&, auto& e) { e.outputSha256.pop_back(); }},
      {"65 digits", [](ArtifactBuilder&, auto& e) { e.outputSha256 += "0"; }},
      {"a missing file", [](ArtifactBuilder& a, auto& e) { e.outputPath = (a.files() / "gone.mov").string(); }, false},
      {"a folder", [](ArtifactBuilder& a, auto& e) { e.outputPath = (a.files() / "DCIM").string(); }},
      {"a fifo", [](ArtifactBuilder& a, auto& e) {
         ASSERT_EQ(::mkfifo((a.files() / "pipe").c_str(), 0600), 0);
         // The stated size becomes 0, matching the empty fifo, so that the size is not what
         // refuses it. A plain open for reading would wait for a writer and hang the test.
         e.outputPath = (a.files() / "pipe").string();
         e.outputBytes = 0;
       }},
      {"one byte too long", [](ArtifactBuilder&, auto& e) { e.outputBytes -= 1; }},
      {"source writes performed", [](ArtifactBuilder&, auto& e) { e.sourceWritesPerformed = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::test_support::ScratchDir scratch;
    ArtifactBuilder artifact(scratch.path() / "A");
    // These good entries come before the spoiled one. An export that judged entries as it reached
    // them would copy them first and leave a destination behind, which the last check would
    // notice.
    for (int i = 0; i < 4; ++i) artifact.add("ok" + std::to_string(i) + ".mov", "good " + std::to_string(i));
    artifact.add("README", "text");
    artifact.add("DCIM/A001.MOV", "movie");
    // The last entry is DCIM/A001.MOV. It is taken after all the add() calls and changed before
    // write(), so the manifest on disk carries the change.
    c.spoil(artifact, artifact.entries.back());
    artifact.write();
    const auto result = run(artifact.folder(), scratch.path() / "D");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().isInvalidAsset(), c.invalidAsset) << result.error().description().toStdString();
    EXPECT_FALSE(fs::exists(scratch.path() / "D"));
  }
}

TEST(OriginalFileExport, CopiesExactlyUnderVisibleFreeNamesWithSortedReceipts) {
  ::test_support::ScratchDir scratch;
  ArtifactBuilder artifact(scratch.path() / "A");
  artifact.add("DCIM/100CANON/A001.MOV", "first movie");
  auto& hidden = artifact.add(".thumbs/.a.b", "thumb");
  hidden.validation.set("validation_scope", nullptr);  // no scope: only the size was checked
  auto& readme = artifact.add("README", "read me");
  readme.validation.set("failure_reason", "no_indexed_video_samples");
  // A failed validation does not hold the copy back: README is still copied, and its failure
  // reason is counted in withoutIndexedVideo.
  readme.validation.set("passed", false);
  artifact.write();
  const fs::path d = scratch.path() / "D";
  // A001.MOV and A001 (2).MOV are both taken below, so the first free number is 3; README is taken
  // once, so its copy gets 2.
  fs::create_directories(d / "DCIM/100CANON");
  ::test_support::ScratchDir::write_at((d / "DCIM/100CANON/A001.MOV").string(), "older");
  ::test_support::ScratchDir::write_at((d / "DCIM/100CANON/A001 (2).MOV").string(), "older 2");
  ::test_support::ScratchDir::write_at((d / "README").string(), "mine");

  std::vector<fs::path> checked;
  // Records the locations in the order they are asked for and accepts them all, which lets the
  // test pin what is checked before each write.
  const auto result = run(artifact.folder(), d, [&](const fs::path& location) -> ExportStatus {
    checked.push_back(location);
    return {};
  });
  ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
  EXPECT_EQ(result->copied, 3);
  EXPECT_EQ(result->unverifiedFormats, 1);
  EXPECT_EQ(result->withoutIndexedVideo, 1);
  EXPECT_TRUE(result->failures.empty());
  EXPECT_EQ(::test_support::read_file((d / "DCIM/100CANON/A001 (3).MOV").string()), "first movie");
  // The older file keeps its content: a taken name leads to a new number, not to a replacement.
  EXPECT_EQ(::test_support::read_file((d / "DCIM/100CANON/A001.MOV").string()), "older");
  EXPECT_EQ(::test_support::read_file((d / "thumbs/a.b").string()), "thumb");
  EXPECT_EQ(::test_support::read_file((d / "README").string()), "mine");
  EXPECT_EQ(::test_support::read_file((d / "README (2)").string()), "read me");

  // The destination, then the receipts folder, then per file its target, its free name and
  // the receipts file.
  const auto receiptsFolder = d / receiptsFolderName;
  // Three checks come before the loop and three follow for each of the three files, 12 in all.
  // Index 3 therefore starts the first file and index 6 the second.
  ASSERT_EQ(checked.size(), 3u + 3 * 3);
  EXPECT_EQ(checked[0], d);
  EXPECT_EQ(checked[2], receiptsFolder);
  EXPECT_EQ(checked[3], d / "DCIM/100CANON/A001.MOV");
  EXPECT_EQ(checked[4], d / "DCIM/100CANON/A001 (3).MOV");
  EXPECT_EQ(checked[5].parent_path(), receiptsFolder);

  const auto files = names(receiptsFolder);
  ASSERT_EQ(files.size(), 1u);
  // Hexadecimal letters must be upper case; a UUID printed in lower case does not match.
  const std::regex uuidName("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.json");
  EXPECT_TRUE(std::regex_match(files.front(), uuidName))
      << files.front();
  const std::string text = ::test_support::read_file((receiptsFolder / files.front()).string());
  // The writer escapes slashes, so the path has to be searched for as it stands in the file, with
  // a backslash before each slash. It also shows the visible name, without the leading dots.
  EXPECT_NE(text.find("\\/thumbs\\/a.b\""), std::string::npos) << text;
  const json::Value receipts = *json::parse(text);
  ASSERT_EQ(receipts.as_array()->size(), 3u);
  // Receipts keep the order of the manifest's entries, so index 1 is the hidden file. Its source
  // path keeps the dots that the copy's name has lost.
  const json::Value& second = (*receipts.as_array())[1];
  EXPECT_EQ(second.as_object()->front().first, "converted");
  EXPECT_EQ(second.as_object()->back().first, "validation");
  EXPECT_EQ(*second.find("sourceRelativePath")->as_string(), ".thumbs/.a.b");
  EXPECT_EQ(*second.find("outputSha256")->as_string(), common::sha256_hex("thumb"));
  const json::Value& validation = *second.find("validation");
  // The manifest held a null scope; the receipt leaves the key out instead of writing null. The
  // same goes for a failure reason that was not given.
  EXPECT_EQ(validation.find("validationScope"), nullptr);
  EXPECT_EQ(validation.find("failureReason"), nullptr);
  EXPECT_EQ(validation.as_object()->front().first, "conditions");
  EXPECT_EQ(*validation.find("passed")->as_bool(), true);

  // A second run writes a second receipts file and numbers beside the first run's copies.
  const auto again = run(artifact.folder(), d);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(names(receiptsFolder).size(), 2u);
  // Numbers 1 to 3 are taken by now, two by the older files and one by the first run.
  EXPECT_EQ(::test_support::read_file((d / "DCIM/100CANON/A001 (4).MOV").string()), "first movie");
  // The number goes before the extension: a.b becomes a (2).b.
  EXPECT_EQ(::test_support::read_file((d / "thumbs/a (2).b").string()), "thumb");
}

TEST(OriginalFileExport, NamesAtTheDestinationNeverLeadOutside) {
  ::test_support::ScratchDir scratch;
  ArtifactBuilder artifact(scratch.path() / "A");
  artifact.add("a.mov", "one");
  artifact.add("b.mov", "two");
  artifact.add("c.mov", "three");
  artifact.write();
  const fs::path d = scratch.path() / "D";
  const fs::path outside = scratch.path() / "outside";
  fs::create_directories(d);
  fs::create_directories(outside);
  // A lookup that follows links would report nothing here, and a copy through the link would
  // create nothing.mov outside. The link itself has to count, which sends the copy to a (2).mov.
  fs::create_symlink(outside / "nothing.mov", d / "a.mov");  // dangling: its name is taken
  ::test_support::ScratchDir::write_at((outside / "victim.mov").string(), "keep");
  // Here the link leads to an existing file outside the destination. The export does not number
  // past it but refuses b.mov as an invalid asset.
  fs::create_symlink(outside / "victim.mov", d / "b.mov");  // leads outside to a file

  const auto result = run(artifact.folder(), d);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result->copied, 1);
  EXPECT_EQ(::test_support::read_file((d / "a (2).mov").string()), "one");
  ASSERT_EQ(result->failures.size(), 1u);
  EXPECT_EQ(result->failures[0], "b.mov: " + localizedDescription(FragmentError::invalidAsset));
  // Neither link was written through: nothing.mov was not created, and the victim is still alone.
  EXPECT_EQ(names(outside), (std::vector<std::string>{"victim.mov"}));
  EXPECT_EQ(::test_support::read_file((outside / "victim.mov").string()), "keep");
  // The failure of b.mov ended the loop, so c.mov was not tried although its name was free.
  EXPECT_FALSE(fs::exists(d / "c.mov"));
}

TEST(OriginalFileExport, AFailedCopyEndsTheLoopWithOneLineAndNoPartialFile) {
  ::test_support::ScratchDir scratch;
  ArtifactBuilder artifact(scratch.path() / "A");
  artifact.add("one.mov", "first file");
  artifact.add("two.mov", "second file");
  artifact.add("three.mov", "third file");
  artifact.write();
  const fs::path d = scratch.path() / "D";
  int copies = 0;
  CopyOptions options;
  // Makes the real copy first and then damages the second one. TRY hands a failure of the real
  // copy back before the counter moves.
  options.copyOperation = [&](const fs::path& from, const fs::path& to) -> common::Status {
    TRY(copyFileCreateNew(from, to));
    if (++copies == 2) {
      std::fstream file(to, std::ios::in | std::ios::out | std::ios::binary);
      // Opening for both reading and writing keeps the content. Writing X at offset 3 turns
      // "second file" into "secXnd file": still 11 bytes, so the size agrees and the content check
      // has to find it.
      file.seekp(3);
      file.put('X');
    }
    return common::ok();
  };
  const auto result = run(artifact.folder(), d, acceptAll, options);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result->copied, 1);
  ASSERT_EQ(result->failures.size(), 1u);
  EXPECT_TRUE(result->failures[0].startsWith("two.mov: ")) << result->failures[0].toStdString();
  // The damaged two.mov is gone again and three.mov was not started. The capital R sorts before
  // the small letters, so the receipts folder comes first.
  EXPECT_EQ(names(d), (std::vector<std::string>{"Reelkeep receipts", "one.mov"}));
  EXPECT_EQ(receiptsOf(d).as_array()->size(), 1u);
}

// A small file system mounted for one test; unmounted at the end.
struct SmallVolume {
  fs::path point;
  // Stays false when the mount fails; the tests assert on it, and the destructor then has nothing
  // to unmount.
  bool mounted = false;
  SmallVolume(fs::path at, const std::string& options) : point(std::move(at)) {
    fs::create_directories(point);
    // Uses the member, not the parameter, which has been moved from by now.
    mounted = ::test_support::run_program("/usr/bin/mount", {"-t", "tmpfs", "-o", options, "tmpfs", point.string()})
                  .status == 0;
  }
  ~SmallVolume() {
    if (mounted) ::test_support::run_program("/usr/bin/umount", {point.string()});
  }
};

TEST(OriginalFileExport, AFullOrReadOnlyDestinationLeavesNoPartialFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  ::test_support::ScratchDir scratch;
  ArtifactBuilder artifact(scratch.path() / "A");
  artifact.add("small.mov", "fits");
  // 512 KiB cannot fit the 256 KiB volume, so this copy runs out of space partway, while small.mov
  // and the receipts still find room.
  artifact.add("large.mov", std::string(512 * 1024, 'x'));
  artifact.add("after.mov", "never");
  artifact.write();

  // Declared after scratch, so it is destroyed first: the volume is unmounted before the folder
  // that holds its mount point is removed.
  const SmallVolume full(scratch.path() / "full", "size=256k");
  ASSERT_TRUE(full.mounted);
  const auto result = run(artifact.folder(), full.point / "D");
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result->copied, 1);
  ASSERT_EQ(result->failures.size(), 1u);
  EXPECT_TRUE(result->failures[0].startsWith("large.mov: ")) << result->failures[0].toStdString();
  EXPECT_EQ(names(full.point / "D"), (std::vector<std::string>{"Reelkeep receipts", "small.mov"}));

  const SmallVolume readOnly(scratch.path() / "ro", "ro,size=256k");
  ASSERT_TRUE(readOnly.mounted);
  // The mount point already exists, so the first thing to be made lies inside it. That failure
  // comes before the loop and ends the whole call with a system error instead of a line for one
  // file.
  const auto refused = run(artifact.folder(), readOnly.point);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind(), ExportError::Kind::system);
  EXPECT_TRUE(names(readOnly.point).empty());
}

TEST(OriginalFileExport, ACollidingLongNameIsShortenedAtACharacterBoundary) {
  ::test_support::ScratchDir scratch;
  ArtifactBuilder artifact(scratch.path() / "A");
  // 248 bytes of stem ending in a two-byte character, then ".MOV": 252 bytes.
  const std::string name = std::string(246, 'x') + "\xC3\xA9" + ".MOV";
  ASSERT_EQ(name.size(), 252u);
  artifact.add(name, "long");
  artifact.write();
  const fs::path d = scratch.path() / "D";
  fs::create_directories(d);
  ::test_support::ScratchDir::write_at((d / name).string(), "there");
  const auto result = run(artifact.folder(), d);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result->copied, 1) << (result->failures.empty() ? "" : result->failures[0].toStdString());
  // Adding the 4 bytes of " (2)" to 252 gives 256, one more than the 255 Linux allows. With number
  // and extension taking 8, at most 247 are left for the stem, which would split the last
  // character. Both its bytes go, leaving 246 + 8 = 254.
  const std::string numbered = std::string(246, 'x') + " (2).MOV";
  EXPECT_EQ(::test_support::read_file((d / numbered).string()), "long");
}

TEST(OriginalFileExport, ReceiptsAreSavedAboutOnceASecondAndAtTheEnd) {
  for (const bool advancing : {false, true}) {
    SCOPED_TRACE(advancing ? "a second between files" : "a frozen clock");
    ::test_support::ScratchDir scratch;
    ArtifactBuilder artifact(scratch.path() / "A");
    for (const char* n : {"1.mov", "2.mov", "3.mov", "4.mov"}) artifact.add(n, n);
    artifact.write();
    const fs::path d = scratch.path() / "D";
    auto now = std::chrono::steady_clock::time_point{};
    CopyOptions options;
    // Reads the variable at the time of the call, so moving now inside the check below moves the
    // export's clock.
    options.clock = [&] { return now; };
    // What the receipts file holds when each file's receipts check comes.
    std::vector<size_t> seen;
    const auto result = run(artifact.folder(), d, [&](const fs::path& location) -> ExportStatus {
      // Picks out the check of the receipts file, which comes after the file's copy and before any
      // save for it. What is read here is therefore the state left by the files before.
      if (location.parent_path().filename() == receiptsFolderName && location.extension() == ".json") {
        const auto text = ::test_support::read_file(location.string());
        seen.push_back(text.empty() ? 0 : json::parse(text)->as_array()->size());
        // The second passes between this check and the decision to save, so this file's own save
        // is due.
        if (advancing) now += std::chrono::seconds(1);
      }
      return {};
    }, options);
    ASSERT_TRUE(result.ok());
    // The first receipt is saved in both cases. With a second per file each check finds one more:
    // 0, 1, 2, 3. With a frozen clock no further save is due and the count stays at 1 until the
    // closing save brings it to 4.
    const std::vector<size_t> expected = advancing ? std::vector<size_t>{0, 1, 2, 3} : std::vector<size_t>{0, 1, 1, 1};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(receiptsOf(d).as_array()->size(), 4u);
  }
}

TEST(OriginalFileExport, AFailingSaveFailsItsFileOrAddsTheNewestUnsavedLine) {
  for (const bool advancing : {false, true}) {
    SCOPED_TRACE(advancing ? "due save fails" : "closing save fails");
    ::test_support::ScratchDir scratch;
    ArtifactBuilder artifact(scratch.path() / "A");
    for (const char* n : {"1.mov", "2.mov", "3.mov"}) artifact.add(n, n);
    artifact.write();
    const fs::path d = scratch.path() / "D";
    auto now = std::chrono::steady_clock::time_point{};
    CopyOptions options;
    options.clock = [&] { return now; };
    int receiptChecks = 0;
    const auto result = run(artifact.folder(), d, [&](const fs::path& location) -> ExportStatus {
      // The counter moves for receipts checks alone, because && stops at the first false test. Its
      // second value belongs to 2.mov, after the first receipt has been saved.
      if (location.parent_path().filename() == receiptsFolderName && location.extension() == ".json" &&
          ++receiptChecks == 2) {
        // The receipts folder turns into a file: no save can succeed from here on.
        fs::remove_all(location.parent_path());
        ::test_support::ScratchDir::write_at(location.parent_path().string(), "in the way");
        // Makes the save for 2.mov due, so it fails at once under that name. Without this the loss
        // goes unnoticed until the closing save.
        if (advancing) now += std::chrono::seconds(2);
      }
      return {};
    }, options);
    ASSERT_TRUE(result.ok());
    ASSERT_EQ(result->failures.size(), 1u);
    // The closing save's line takes the name of the newest receipt not yet saved: 2.mov and 3.mov
    // both wait, so it is 3.mov.
    EXPECT_TRUE(result->failures[0].startsWith(advancing ? "2.mov: " : "3.mov: ")) << result->failures[0].toStdString();
    // A file counts as copied even when its receipt could not be saved. The due save fails after
    // two copies and ends the loop; the closing save fails after all three.
    EXPECT_EQ(result->copied, advancing ? 2 : 3);
  }
}

// A save is the receipts on permanent storage, name included: a folder that could not be
// flushed fails the save (first or later), except on a file system that cannot flush folders.
TEST(OriginalFileExport, AReceiptsSaveWaitsForItsFolderFlush) {
  std::vector<Receipt> receipts(1);
  receipts[0].sourceRelativePath = "1.mov";
  // EIO stands for a flush that really failed, EINVAL for a file system that does not support
  // flushing a folder; the first must fail the save, the second must not.
  for (const int err : {EIO, EINVAL}) {
    ::test_support::ScratchDir scratch;
    platform::TestFileSystem system;
    ReceiptsFile file(scratch.path() / "receipts.json", system);
    // The first round creates the receipts file, the second replaces it; both ways of saving have
    // to flush the folder.
    for (const bool first : {true, false}) {
      system.sync_directory_errno = err;
      const ExportStatus saved = file.save(receipts);
      if (err == EINVAL) {
        EXPECT_TRUE(saved.ok()) << first;
      } else {
        ASSERT_FALSE(saved.ok()) << first;
        EXPECT_EQ(saved.error().cause().os_error, EIO) << first;
      }
      // A lower bound, because the extra save after a failed first round adds a flush of its own.
      EXPECT_GE(system.directory_syncs, first ? 1 : 2);
      // The first save's name stands, flushed or not; the next one replaces it.
      system.sync_directory_errno = 0;
      // After the failed first save one save is let through, so the second round tests a
      // replacement that starts from a successful save. With EINVAL the first save has already
      // succeeded.
      if (first && err == EIO) {
        ASSERT_TRUE(file.save(receipts).ok());
      }
    }
  }
}

TEST(OriginalFileExport, CancellationAndRefusedChecksEndTheLoopWithTheirLine) {
  ::test_support::ScratchDir scratch;
  ArtifactBuilder artifact(scratch.path() / "A");
  for (const char* n : {"1.mov", "2.mov", "3.mov"}) artifact.add(n, n);
  artifact.write();
  CopyOptions options;
  const auto cancelled = run(artifact.folder(), scratch.path() / "D", [&](const fs::path& location) -> ExportStatus {
    // The token is cancelled while 1.mov is under way. That file is still finished and counted;
    // the cancellation shows up at 2.mov, and 3.mov gets no line.
    if (location.filename() == "1.mov") options.token.cancel();
    return {};
  }, options);
  ASSERT_TRUE(cancelled.ok());
  EXPECT_EQ(cancelled->copied, 1);
  EXPECT_EQ(cancelled->failures, (std::vector<QString>{"2.mov: " + ExportError::cancelled().description()}));

  const auto refused = run(artifact.folder(), scratch.path() / "E", [&](const fs::path& location) -> ExportStatus {
    // The caller's own text appears unchanged behind the file's path, without any wording added by
    // the export.
    if (location.filename() == "2.mov") return ExportError::caller("Sluit de oorspronkelijke schijf opnieuw aan.");
    return {};
  });
  ASSERT_TRUE(refused.ok());
  EXPECT_EQ(refused->failures, (std::vector<QString>{"2.mov: Sluit de oorspronkelijke schijf opnieuw aan."}));

  // A refused destination ends the call before anything is made.
  const auto destination = run(artifact.folder(), scratch.path() / "F", [&](const fs::path&) -> ExportStatus {
    // The very first check is the one for the destination. Refusing it fails the call itself, so
    // there is no result with failure lines.
    return ExportError::caller("nee");
  });
  ASSERT_FALSE(destination.ok());
  EXPECT_FALSE(fs::exists(scratch.path() / "F"));
}

TEST(OriginalFileExport, TheRebuildStageIsHandedEachCopyAndItsReceiptsAreSavedAtOnce) {
  ::test_support::ScratchDir scratch;
  ArtifactBuilder artifact(scratch.path() / "A");
  for (const char* n : {"x.mov", "y.mov", "z.mov"}) artifact.add(n, n);
  artifact.write();
  const fs::path d = scratch.path() / "D";
  auto now = std::chrono::steady_clock::time_point{};
  CopyOptions options;
  options.clock = [&] { return now; };  // frozen: only the first copy's receipt is due
  std::vector<std::pair<int64_t, bool>> handed;
  RebuildStage stage;
  // Called after each copy until one call returns an error. The three files need three different
  // outcomes: x is rebuilt, y is cancelled and z must not be reached.
  stage.afterCopy = [&](ExportRun& run, const CopiedFile& file) -> ExportStatus {
    handed.emplace_back(file.position, file.promised);
    if (file.relativePath == "x.mov") {
      Receipt rebuilt{.sourceRelativePath = file.relativePath, .outputPath = file.target.string() + " (rebuilt)"};
      // A receipt with this member set is the one for a rebuilt file; without it the closing count
      // would take it for another plain copy.
      rebuilt.rebuild = ProResRebuild{.schemaVersion = 1, .outcome = "rebuilt"};
      if (auto saved = run.recordRebuild(rebuilt); !saved.ok()) return saved;
      EXPECT_EQ(receiptsOf(d).as_array()->size(), 2u);  // saved at once, the copy's with it
    }
    // The error becomes the line of y.mov and ends the loop, but y stays counted as copied because
    // its copy was already made.
    if (file.relativePath == "y.mov") return ExportError::cancelled();
    return {};
  };
  bool passes = false;
  // Runs although the loop ended early. By then there are three receipts: the copy of x, its
  // rebuilt file and the copy of y.
  stage.afterLoop = [&](ExportRun& run) -> ExportStatus {
    passes = run.receipts().size() == 3;
    return {};
  };
  const auto result = copy(artifact.folder(), d, acceptAll, {"x.mov", "y.mov"}, options, stage);
  ASSERT_TRUE(result.ok());
  // Two entries, positions counted from 0. There is none for z.mov, since the loop ended at y.
  EXPECT_EQ(handed, (std::vector<std::pair<int64_t, bool>>{{0, true}, {1, true}}));
  EXPECT_EQ(result->copied, 2);
  EXPECT_EQ(result->failures, (std::vector<QString>{"y.mov: " + ExportError::cancelled().description()}));
  EXPECT_TRUE(passes);
  EXPECT_EQ(result->promisedNotRebuilt, 1);  // y was copied, not rebuilt; x has its rebuilt receipt
  EXPECT_EQ(receiptsOf(d).as_array()->size(), 3u);
}

TEST(OriginalFileExport, AnEmptyBatchMakesTheFoldersAndNoReceiptsFile) {
  ::test_support::ScratchDir scratch;
  ArtifactBuilder artifact(scratch.path() / "A");
  artifact.write();
  // The destination is two levels deep and neither level exists, so both have to be made. The
  // promised x.mov is not in the artifact.
  const auto result = run(artifact.folder(), scratch.path() / "D/deeper", acceptAll, {}, {"x.mov"});
  ASSERT_TRUE(result.ok());
  // A promised file that was not copied does not count as promised but not rebuilt, so that count
  // stays zero as well.
  EXPECT_EQ(*result, Result{});
  EXPECT_TRUE(names(scratch.path() / "D/deeper" / receiptsFolderName).empty());
}

TEST(OriginalFileExport, VisibleNames) {
  // Empty components are dropped, a leading dot is removed and a component of two dots becomes an
  // underscore: .hidden gives hidden, .. gives _, and .a.b gives a.b.
  EXPECT_EQ(visiblePath("/.hidden/..//x/.a.b"), "hidden/_/x/a.b");
  EXPECT_EQ(visiblePath("a/./b"), "a/_/b");
  EXPECT_EQ(visiblePath("///"), "");
  EXPECT_EQ(visiblePath(""), "");
  // Unlike visiblePath, this resolves the dots: a/.. cancels out. Going up from the root stays at
  // the root, as the third example shows.
  EXPECT_EQ(standardized("/f/a/../b.mov"), "/f/b.mov");
  EXPECT_EQ(standardized("/f/./a//b/"), "/f/a/b");
  EXPECT_EQ(standardized("/../f/.."), "/");
  EXPECT_EQ(numberedName("A001", "MOV", 3), "A001 (3).MOV");
  EXPECT_EQ(numberedName("README", "", 2), "README (2)");
  const std::string stem = std::string(249, 'a') + "\xE2\x82\xAC";  // ends with a three-byte character
  // The stem has 249 + 3 = 252 bytes and " (10)" adds 5, which makes 257. A cut at 250 would fall
  // inside the last character, so all three of its bytes go: 249 + 5 = 254.
  EXPECT_EQ(numberedName(stem, "", 10), std::string(249, 'a') + " (10)");
  EXPECT_EQ(numberedName(stem, "", 10).size(), 254u);

  ::test_support::ScratchDir scratch;
  const fs::path d = scratch.path();
  ::test_support::ScratchDir::write_at((d / "A").string(), "file");
  ::test_support::ScratchDir::write_at((d / "A (2)").string(), "file");
  // A and A (2) are files and cannot hold a folder, so the number rises to 3. B lies in a folder
  // that does not exist yet and needs no number.
  EXPECT_EQ(visibleFolder({"A", "B"}, d), d / "A (3)/B");
  fs::create_directory(d / "C");
  fs::create_directory_symlink(d / "C", d / "L");
  // An existing real folder is used as it is; folders are shared between exports, while files get
  // new names.
  EXPECT_EQ(visibleFolder({"C", "B"}, d), d / "C/B");
  EXPECT_EQ(visibleFolder({"L"}, d), d / "L (2)");  // a link to a folder is no folder here
  EXPECT_EQ(visibleFolder({}, d), d);
}

TEST(OriginalFileExport, SelectionRulesClosingCountAndSaturation) {
  EXPECT_TRUE(sameExtension("/a/X.MOV", "/b/y.mov"));
  // Two names without an extension count as having the same one.
  EXPECT_TRUE(sameExtension("/a/X", "/b/y"));
  EXPECT_FALSE(sameExtension("/a/X.mp4", "/b/y.mov"));
  // The R3D recording and the .prores file are left out, since this is the selection for the
  // picture rebuild. Upper and lower case do not matter, and order and spelling are kept.
  EXPECT_EQ(pictureFiles({"a.R3D", "b.MOV", "c.mxf", "d.prores"}), (std::vector<fs::path>{"b.MOV", "c.mxf"}));
  EXPECT_TRUE(isRaw("x.NEV"));
  EXPECT_TRUE(isRebuildable("x.prores"));
  // Distances from 5 are 2 for 7, 2 for 3, 0 for 5 and 1 for 4. Of the two that tie, 7 comes
  // first, as it does in the input.
  const auto ordered = nearestFirst({{7, "7"}, {3, "3"}, {5, "5"}, {4, "4"}}, 5);
  std::vector<int64_t> positions;
  for (const auto& [p, f] : ordered) positions.push_back(p);
  EXPECT_EQ(positions, (std::vector<int64_t>{5, 4, 7, 3}));

  Receipt copyOfX{.sourceRelativePath = "x.mov"};
  // x.mov was promised and has a copy receipt without a rebuild, which counts 1. y.mov was
  // promised too but has no receipt, so it does not count.
  EXPECT_EQ(closed(Result{}, {copyOfX}, {"x.mov", "y.mov"}).promisedNotRebuilt, 1);
  Receipt rebuiltX{.sourceRelativePath = "x.mov"};
  rebuiltX.rebuild = ProResRebuild{.schemaVersion = 1, .outcome = "rebuilt"};
  // The 9 already in the result is replaced, not added to; the rebuilt receipt for x settles the
  // promise although a plain copy receipt for x is there as well.
  EXPECT_EQ(closed(Result{.promisedNotRebuilt = 9}, {copyOfX, rebuiltX}, {"x.mov"}).promisedNotRebuilt, 0);

  // Sums stop at the largest value instead of wrapping round: the maximum plus 1 stays the
  // maximum, and so does one below it plus 5.
  EXPECT_EQ(added(std::numeric_limits<int64_t>::max(), int64_t{1}), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(added(std::numeric_limits<uint64_t>::max() - 1, uint64_t{5}), std::numeric_limits<uint64_t>::max());
}

TEST(OriginalFileExport, OnAWorkerItsChecksHopToTheGuiThreadWithoutStallingIt) {
  ::test_support::ScratchDir scratch;
  ArtifactBuilder artifact(scratch.path() / "A");
  for (int i = 0; i < 64; ++i)
    artifact.add("DCIM/C" + std::to_string(i) + ".MOV", std::string(4096, char('a' + i % 26)));
  artifact.write();
  QObject gui;
  QEventLoop loop;
  const app_test::StallProbe probe;
  int checksOnGui = 0;
  // Called on the worker, which waits until the GUI thread has run the inner function. This works
  // while that thread's event loop runs and from another thread; a blocking call to one's own
  // thread would deadlock.
  const Validate validate = [&](const fs::path&) -> ExportStatus {
    // The counter is changed on the GUI thread alone and read there after the loop, so it needs no
    // lock.
    QMetaObject::invokeMethod(&gui, [&] { checksOnGui += QThread::currentThread() == gui.thread(); },
                              Qt::BlockingQueuedConnection);
    return {};
  };
  int64_t copied = 0;
  std::thread worker([&] {
    auto result =
        copy(artifact.folder(), scratch.path() / "D", {}, validate, nullptr, nullptr, nullptr, {}, nullptr, {});
    if (result.ok()) copied = result->copied;
    // Queued, so that quit() runs inside the loop on its own thread. Called before exec() had
    // started, a direct quit() would have no effect.
    QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  // Must come before join(): the worker's checks wait for this loop, so joining first would leave
  // both threads waiting for each other.
  loop.exec();
  worker.join();
  // Written by the worker without a lock; reading it is sound because join() has returned.
  EXPECT_EQ(copied, 64);
  // The same sum as for the copies above, three checks before the loop and three per file: 3 + 64
  // * 3 = 195, and each has to have run on the GUI thread.
  EXPECT_EQ(checksOnGui, 3 + 64 * 3);
  EXPECT_LE(probe.longestGap().count(), 250);
}

}  // namespace original_file_export_cases
}  // namespace
}  // namespace app::OriginalFileExport
