// The commands that copy or rebuild recordings, killed at random moments and when each of
// their files appears, then run again with the same arguments: no temporary file stays
// anywhere below the output folder, and what the rerun leaves holds the bytes of an
// uninterrupted run.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/json.h"
#include "support/carve_layout.h"
#include "support/engine_process.h"
#include "support/gz_fixture.h"
#include "support/interrupted_run.h"
#include "support/scratch_dir.h"
#include "build_paths.h"

namespace {
namespace interrupted_outputs_cases {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::run_engine;
using test_support::ScratchDir;

// Every file below `folder` with its content, by relative path, the report left out.
std::map<std::string, std::string> files_below(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file() && e.path().filename() != "report.json")
      out[fs::relative(e.path(), folder).string()] = read_file(e.path().string());
  return out;
}

// The copies a batch report lists, by file or carve id: their bytes as they are on disk now.
std::map<uint64_t, std::string> copies_in(const std::string& report, const char* id_key) {
  std::map<uint64_t, std::string> out;
  auto doc = json::parse(read_file(report));
  if (!doc.ok()) return out;
  for (const json::Value& e : *doc->find("extractions")->as_array())
    out[*e.find("file")->find(id_key)->as_u64()] = read_file(*e.find("output_path")->as_string());
  return out;
}

struct Case {
  std::string name;
  // The arguments, writing below `folder` (its report at folder + "/report.json").
  std::function<std::vector<std::string>(const std::string& folder)> args;
  // The files to stop the run at when they appear.
  std::vector<std::string> appearances;
};

TEST(InterruptedOutputs, KilledThenRerunLeavesNoTemporaryAndTheSameBytes) {
  ScratchDir dir;
  // A camera card and its catalog.
  const std::string card = dir.write("card.img", load_gz_fixture("exfat/catalog-card.img.gz"));
  const std::string catalog = dir.file("catalog.json");
  ASSERT_EQ(run_engine({"catalog-files", card, "--report", catalog}).status, 0);
  // An image with files laid in noise, and its carve report.
  test_support::CarveLayout layout(600'000);
  layout.place(0, test_support::carve_fixture("photo.jpg"));
  layout.place(262'144, test_support::carve_fixture("h264.mov"));
  const std::string carved = dir.write("carved.img", layout.bytes());
  const std::string carve_report = dir.file("carve.json");
  ASSERT_EQ(run_engine({"carve-files", carved, "--report", carve_report}).status, 0);
  const std::string prores = std::string(DOVRIN_TEST_DATA) + "/quicktime/prores_pcm_tc.mov";
  const std::string lost = dir.write("lost.mov", load_gz_fixture("lost_index/avc_pcm-lost.mov.gz"));
  const std::string whole = dir.write("whole.mov", load_gz_fixture("lost_index/avc_pcm.mov.gz"));

  const std::vector<Case> cases = {
      {"extract-file",
       [&](const std::string& f) {
         return std::vector<std::string>{"extract-file", card, "--catalog", catalog, "--file-id", "0", "2", "3", "6",
                                         "8", "9", "--output-root", f + "/files", "--report", f + "/report.json"};
       },
       {".A001C001.MOV.partial-", ".C0001.MP4.partial-", ".report.json.partial-", "report.json"}},
      {"extract-carved",
       [&](const std::string& f) {
         return std::vector<std::string>{"extract-carved", carved, "--carve-report", carve_report, "--carve-id", "0",
                                         "1", "--output-root", f + "/carved", "--report", f + "/report.json"};
       },
       {".carved-000000", ".carved-000001", ".report.json.partial-"}},
      {"rebuild-prores",
       [&](const std::string& f) {
         return std::vector<std::string>{"rebuild-prores", prores, "--output", f + "/out.mov", "--report",
                                         f + "/report.json"};
       },
       {".out.mov.partial-", "out.mov", ".report.json.partial-"}},
      {"rebuild-h26x",
       [&](const std::string& f) {
         return std::vector<std::string>{"rebuild-h26x", lost, "--reference", whole, "--output", f + "/out.mov",
                                         "--report", f + "/report.json"};
       },
       {".out.mov.partial-", "out.mov", ".report.json.partial-"}},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = dir.file(c.name);
    fs::create_directories(folder);
    const auto whole = test_support::time_of([&] {
      const auto clean = run_engine(c.args(folder));
      ASSERT_EQ(clean.status, 0) << clean.err;
    });
    const auto expected = files_below(folder);
    ASSERT_FALSE(expected.empty());
    const bool batch = c.name.starts_with("extract");
    const char* id_key = c.name == "extract-file" ? "file_id" : "carve_id";
    const auto expected_copies = batch ? copies_in(folder + "/report.json", id_key)
                                       : std::map<uint64_t, std::string>{};

    for (const auto& [moment, now] : test_support::kill_moments(folder, c.appearances, whole, 3)) {
      SCOPED_TRACE("killed " + moment);
      fs::remove_all(folder);
      fs::create_directories(folder);
      test_support::run_and_kill(c.args(folder), now);
      const auto again = run_engine(c.args(folder));
      EXPECT_EQ(test_support::temporaries_in(folder), std::vector<std::string>{});
      if (c.name == "extract-file" && again.status == 0) {
        // Copies the killed run had published stay; the rerun's copies beside them carry the
        // file id in their names, with the same bytes.
        EXPECT_EQ(copies_in(folder + "/report.json", id_key), expected_copies);
        continue;
      }
      // Every file left holds what the uninterrupted run wrote, and nothing is missing; a rerun
      // refused because the killed run had published is finished as well.
      const auto left = files_below(folder);
      EXPECT_EQ(left, expected);
    }
  }
}

}  // namespace interrupted_outputs_cases
}  // namespace
