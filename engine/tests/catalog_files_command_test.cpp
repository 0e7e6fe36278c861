// "catalog-files" as a caller runs it: the committed catalog card against The Sleuth Kit's view
// of it, the text block, the JSON output against the published file, create-new publishing,
// the source checks, and a real block device.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "common/json.h"
#include "engine/catalog/document.h"
#include "engine/cli/catalog_files_command.h"
#include "support/catalog_listing.h"
#include "support/engine_process.h"
#include "support/external_tool.h"
#include "support/gz_fixture.h"
#include "support/loop_device.h"
#include "support/scratch_dir.h"

namespace {
namespace catalog_files_command_cases {

namespace fs = std::filesystem;
using test_support::run_engine;
using test_support::ScratchDir;

// Unpacks the card under the fixed name card.img, which the directory listings in the tests below
// expect. Each test makes its own scratch folder and copy, so a report written by one can't trip
// the create-new check of another.
std::string card(const ScratchDir& dir) {
  return dir.write("card.img", load_gz_fixture("exfat/catalog-card.img.gz"));
}

TEST(CatalogFilesCommand, TextBlockJsonBytesAndCreateNew) {
  ScratchDir dir;
  const std::string image = card(dir);
  const std::string report = dir.file("c.json");
  // No --format here: the text block goes to standard output while the JSON goes only into the
  // report file.
  auto text = run_engine({"catalog-files", image, "--report", report});
  ASSERT_EQ(text.status, 0) << text.err;
  // The numbers in the block depend on each other: 8 active and 2 deleted files make the 10, and
  // so do 6 video, 0 image, 1 audio, 2 document and 1 other. A change to the fixture has to keep
  // both sums.
  EXPECT_EQ(text.out,
            "Reelkeep file catalog (read-only)\n\n"
            "Source:      " + image + " (16777216 bytes)\n"
            "Volumes:     1\n"
            "Directories: 8\n"
            "Files:       10 (8 active, 2 deleted hypotheses, 7 extractable)\n"
            "By type:     6 video, 0 image, 1 audio, 2 document, 1 other\n"
            "Extractable: 221.12 KiB\n"
            "Catalog:     " + report + "\n");
  const std::string published = test_support::read_file(report);

  // The same catalog on standard output, byte for byte.
  auto json_run = run_engine({"catalog-files", image, "--report", dir.file("d.json"), "--format", "json"});
  ASSERT_EQ(json_run.status, 0) << json_run.err;
  EXPECT_EQ(json_run.out, test_support::read_file(dir.file("d.json")));
  // This run was given d.json and the first one c.json, so equality also shows that the report's
  // own path is no part of the document.
  EXPECT_EQ(json_run.out, published);
  auto loaded = file_catalog::load_catalog(report);
  ASSERT_TRUE(loaded) << loaded.error().text();
  // Loading and writing again gives the same bytes, so the reader drops nothing that the writer
  // puts out.
  EXPECT_EQ(file_catalog::catalog_document_text(*loaded), published);

  // A second run refuses the existing catalog before it reads anything, and leaves it be.
  auto again = run_engine({"catalog-files", image, "--report", report});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.err, "error: refusing to overwrite existing file catalog: " + report + "\n");
  EXPECT_EQ(again.out, "");
  EXPECT_EQ(test_support::read_file(report), published);
  // The whole folder is compared, so a temporary file left by one of the three runs would fail
  // here as well.
  EXPECT_EQ(test_support::list_dir(dir.path()), (std::vector<std::string>{"c.json", "card.img", "d.json"}));
}

TEST(CatalogFilesCommand, RefusalsBeforeAnythingIsRead) {
  ScratchDir dir;
  const std::string image = card(dir);
  const std::string report = dir.file("c.json");
  struct Case {
    std::vector<std::string> extra;
    std::string error;
  };
  // Each case breaks one rule and meets those checked before it. 256 is a power of two but below
  // 512, while 1000 is no power of two. 1000000 is 244 sectors of 4096 bytes and 576 bytes over.
  // The last case passes every size check and is stopped only because the image is a regular file.
  const std::vector<Case> cases = {
      {{"--device-size", "16777216"}, "direct device access requires --acknowledge-source-unmounted"},
      {{"--sector-size", "1000"}, "sector size must be a non-zero power of two"},
      {{"--sector-size", "256"}, "sector size must be a power of two of at least 512 bytes"},
      {{"--device-size", "0", "--acknowledge-source-unmounted"}, "explicit device size must be greater than zero"},
      {{"--device-size", "1000000", "--sector-size", "4096", "--acknowledge-source-unmounted"},
       "device size and alignment must describe complete power-of-two sectors"},
      {{"--device-size", "16777216", "--acknowledge-source-unmounted"},
       "direct-device mode requires a block or character device, not " + image},
  };
  for (const Case& c : cases) {
    // All cases name the same report path. That works only as long as no refused run creates it,
    // and the successful run at the end of the test needs it free too.
    std::vector<std::string> args = {"catalog-files", image, "--report", report};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    auto run = run_engine(args);
    EXPECT_EQ(run.status, 1) << c.error;
    EXPECT_EQ(run.err, "error: " + c.error + "\n");
  }
  auto missing_folder = run_engine({"catalog-files", image, "--report", dir.file("no/such/c.json")});
  EXPECT_EQ(missing_folder.status, 1);
  // rfind with position 0 can match only at the start, so this is a prefix test. The remainder of
  // the message is left open.
  EXPECT_EQ(missing_folder.err.rfind("error: cannot resolve file catalog parent directory", 0), 0u)
      << missing_folder.err;
  EXPECT_EQ(test_support::list_dir(dir.path()), std::vector<std::string>{"card.img"});

  // A read check beside an image is ignored without a word.
  auto checked = run_engine({"catalog-files", image, "--report", report, "--read-check", dir.file("rc.json")});
  EXPECT_EQ(checked.status, 0) << checked.err;
  EXPECT_EQ(checked.err, "");
  EXPECT_FALSE(fs::exists(dir.file("rc.json")));
}

// Regular files and folders of `fls -r -p [-d]`, without the volume's own metadata files.
TEST(CatalogFilesCommand, CatalogCardAgreesWithTheSleuthKit) {
  if (!tool_available("fls")) GTEST_SKIP() << "The Sleuth Kit (fls) is not installed; scripts/setup installs it";
  ScratchDir dir;
  const std::string image = card(dir);
  auto run = run_engine({"catalog-files", image, "--report", dir.file("c.json")});
  ASSERT_EQ(run.status, 0) << run.err;
  auto catalog = file_catalog::load_catalog(dir.file("c.json"));
  ASSERT_TRUE(catalog) << catalog.error().text();
  // The "d " and "f " prefixes keep a folder and a file of one path apart and give both sides of
  // the comparison the same form.
  std::set<std::string> all, deleted;
  for (const auto& d : catalog->directories) {
    // The catalog lists the root as a directory of its own, but fls prints only what lies below
    // it.
    if (d.path == "/") continue;
    all.insert("d " + d.path);
    if (d.entry_state == file_catalog::EntryState::deleted_candidate) deleted.insert("d " + d.path);
  }
  for (const auto& f : catalog->files) {
    const std::string path = "f " + catalog_file_path(f);
    all.insert(path);
    // A deleted file is known by hypothesis_only, a deleted folder by its entry state.
    if (f.hypothesis_only) deleted.insert(path);
  }
  auto tsk_all = run_tool({"fls", "-r", "-p", "-f", "exfat", image});
  auto tsk_deleted = run_tool({"fls", "-r", "-p", "-d", "-f", "exfat", image});
  // Both results are tested before they are dereferenced, so a failed fls run ends the test here.
  ASSERT_TRUE(tsk_all && tsk_deleted);
  EXPECT_EQ(all, fls_entries(*tsk_all));
  EXPECT_EQ(deleted, fls_entries(*tsk_deleted));
  // Two files with one path would collapse into a single set member, so the list itself is counted
  // too.
  EXPECT_EQ(catalog->files.size(), 10u);
}

TEST(CatalogFilesCommand, BlockDeviceWithReadCheck) {
  ScratchDir dir;
  const std::string image = card(dir);
  std::string why;
  auto loop = test_support::LoopDevice::attach(image, why);
  // Attaching a loop device can be refused by the machine. The test then skips with the reason
  // that attach left in `why`.
  if (!loop) GTEST_SKIP() << why;
  // The device is opened with the size of the image behind it, 16777216 bytes, and with the
  // acknowledgement that direct access requires.
  auto run = run_engine({"catalog-files", loop->path(), "--device-size", "16777216", "--acknowledge-source-unmounted",
                         "--read-check", dir.file("rc.json"), "--report", dir.file("c.json")});
  ASSERT_EQ(run.status, 0) << run.err;
  const json::Value check = json::parse(test_support::read_file(dir.file("rc.json"))).value();
  EXPECT_EQ(check.find("schema_version")->as_u64(), std::optional<uint64_t>(1));
  EXPECT_EQ(check.find("blocks_differing")->as_u64(), std::optional<uint64_t>(0));
  // Zero differing blocks would also hold if nothing had been compared, so at least one comparison
  // is demanded. A missing or non-numeric member counts as 0 and fails.
  EXPECT_GT(check.find("blocks_compared")->as_u64().value_or(0), 0u);
  auto catalog = file_catalog::load_catalog(dir.file("c.json"));
  ASSERT_TRUE(catalog) << catalog.error().text();
  // The catalog records the device as its source, not the image file behind it.
  EXPECT_EQ(catalog->source.path, loop->path());
  EXPECT_EQ(catalog->files.size(), 10u);
  EXPECT_EQ(catalog->summary.deleted_file_hypotheses, 2u);
}

}  // namespace catalog_files_command_cases
}  // namespace
