// The commands that publish copies, catalogs, rebuilt recordings or samples, killed with
// SIGKILL at fixed moments (when each of their files appears, and after fixed delays over an
// uninterrupted run's length), then run again with the same arguments: no temporary file stays
// anywhere below the output folder, the rerun leaves exactly the files of an uninterrupted run,
// and its report is that run's report (a batch report also names the copies it found finished
// and kept). A rerun after the report itself was published is refused, the work being done.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/sha256.h"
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

// Every file below `folder` with the SHA-256 of its content, by relative path, the report left
// out.
std::map<std::string, std::string> files_below(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file() && e.path().filename() != "report.json")
      out[fs::relative(e.path(), folder).string()] = common::sha256_hex(read_file(e.path().string()));
  return out;
}

// A batch report's list of kept copies, taken out of it: the rest must equal an uninterrupted
// run's report.
std::vector<uint64_t> take_kept(json::Value& report, const char* kept_key) {
  std::vector<uint64_t> out;
  json::Object* members = report.as_object();
  if (!members) return out;
  for (auto it = members->begin(); it != members->end(); ++it)
    if (it->first == kept_key) {
      for (const json::Value& id : *it->second.as_array()) out.push_back(*id.as_u64());
      members->erase(it);
      break;
    }
  return out;
}

struct Case {
  std::string name;
  // The arguments, writing below `folder` (its report at folder + "/report.json").
  std::function<std::vector<std::string>(const std::string& folder)> args;
  // The files to stop the run at when they appear.
  std::vector<std::string> appearances;
  // A batch report: the key of its kept ids and of the id of an entry's file.
  const char* kept_key = nullptr;
  const char* id_key = nullptr;
};

// The ids of the report's copies whose output files stand below `folder` now.
std::set<uint64_t> copies_present(const json::Value& report, const Case& c) {
  std::set<uint64_t> out;
  for (const json::Value& e : *report.find("extractions")->as_array())
    if (fs::exists(*e.find("output_path")->as_string())) out.insert(*e.find("file")->find(c.id_key)->as_u64());
  return out;
}

TEST(InterruptedOutputs, KilledThenRerunLeavesNoTemporaryAndTheFilesAndReportOfAnUninterruptedRun) {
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
  // A ProRes movie laid in noise, to sample frames of.
  test_support::CarveLayout movie_layout(300'000);
  movie_layout.place(262'144, test_support::carve_fixture("prores_hq.mov"));
  const std::string movie_card = dir.write("movie.img", movie_layout.bytes());
  const std::string movie_carves = dir.file("movie-carves.json");
  ASSERT_EQ(run_engine({"carve-files", movie_card, "--report", movie_carves}).status, 0);
  const std::string lost = dir.write("lost.mov", load_gz_fixture("lost_index/avc_pcm-lost.mov.gz"));
  const std::string whole = dir.write("whole.mov", load_gz_fixture("lost_index/avc_pcm.mov.gz"));

  const std::vector<Case> cases = {
      {"extract-file",
       [&](const std::string& f) {
         return std::vector<std::string>{"extract-file", card, "--catalog", catalog, "--file-id", "0", "2", "3", "6",
                                         "8", "9", "--output-root", f + "/files", "--report", f + "/report.json"};
       },
       {".A001C001.MOV.partial-", ".C0001.MP4.partial-", ".report.json.partial-", "report.json"},
       "kept_file_ids",
       "file_id"},
      {"extract-carved",
       [&](const std::string& f) {
         return std::vector<std::string>{"extract-carved", carved, "--carve-report", carve_report, "--carve-id", "0",
                                         "1", "--output-root", f + "/carved", "--report", f + "/report.json"};
       },
       {".carved-000000", ".carved-000001", ".report.json.partial-"},
       "kept_carve_ids",
       "carve_id"},
      {"catalog-files",
       [&](const std::string& f) {
         return std::vector<std::string>{"catalog-files", card, "--report", f + "/report.json"};
       },
       {".report.json.partial-"}},
      {"carve-files",
       [&](const std::string& f) {
         return std::vector<std::string>{"carve-files", carved, "--report", f + "/report.json"};
       },
       {".report.json.partial-"}},
      {"sample-prores-frames",
       [&](const std::string& f) {
         return std::vector<std::string>{"sample-prores-frames", movie_card, "--carve-report", movie_carves,
                                         "--carve-id", "0", "--frames", "3", "--output-root", f + "/samples",
                                         "--report", f + "/report.json"};
       },
       {".carve-0.samples.mov.partial-", "carve-0.samples.mov", ".report.json.partial-"}},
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
    const auto whole_run = test_support::time_of([&] {
      const auto clean = run_engine(c.args(folder));
      ASSERT_EQ(clean.status, 0) << clean.err;
    });
    const auto expected = files_below(folder);
    json::Value expected_report = json::parse(read_file(folder + "/report.json")).value();
    if (c.kept_key) {
      ASSERT_EQ(take_kept(expected_report, c.kept_key), std::vector<uint64_t>{});
      ASSERT_FALSE(expected_report.find("extractions")->as_array()->empty());
    }

    for (const auto& [moment, now] : test_support::kill_moments(folder, c.appearances, whole_run, 4)) {
      SCOPED_TRACE("killed " + moment);
      fs::remove_all(folder);
      fs::create_directories(folder);
      test_support::run_and_kill(c.args(folder), now);
      const bool finished = fs::exists(folder + "/report.json");
      const std::set<uint64_t> present = c.kept_key ? copies_present(expected_report, c) : std::set<uint64_t>{};
      const auto again = run_engine(c.args(folder));
      EXPECT_EQ(test_support::temporaries_in(folder), std::vector<std::string>{});
      if (finished) {
        // The killed run had published its report: its work is done, and the rerun says so.
        EXPECT_EQ(again.status, 1);
        EXPECT_NE(again.err.find("refusing to overwrite existing"), std::string::npos) << again.err;
      } else {
        EXPECT_EQ(again.status, 0) << again.err;
      }
      EXPECT_EQ(files_below(folder), expected);
      auto report = json::parse(read_file(folder + "/report.json"));
      ASSERT_TRUE(report.ok());
      if (c.kept_key && !finished) {
        // Every copy the killed run had finished is kept, and no other.
        const std::vector<uint64_t> kept = take_kept(*report, c.kept_key);
        EXPECT_EQ(std::set<uint64_t>(kept.begin(), kept.end()), present);
      } else if (c.kept_key) {
        take_kept(*report, c.kept_key);
      }
      EXPECT_EQ(*report, expected_report);
    }
  }
}

// A run killed while writing leaves its temporary; the next run into that folder removes it
// also when its own output has another name.
TEST(InterruptedOutputs, TheNextRunSweepsTheFolderWhateverItsOutputIsCalled) {
  ScratchDir dir;
  const std::string prores = std::string(DOVRIN_TEST_DATA) + "/quicktime/prores_pcm_tc.mov";
  test_support::CarveLayout layout(600'000);
  layout.place(0, test_support::carve_fixture("photo.jpg"));
  layout.place(262'144, test_support::carve_fixture("thumb.jpg"));
  const std::string carved = dir.write("carved.img", layout.bytes());
  const std::string carve_report = dir.file("carve.json");
  ASSERT_EQ(run_engine({"carve-files", carved, "--report", carve_report}).status, 0);
  struct Sweep {
    std::string name;
    std::vector<std::string> killed, next;
    std::string appearance;
  };
  const std::string out = dir.file("out");
  const std::vector<Sweep> sweeps = {
      {"rebuild-prores",
       {"rebuild-prores", prores, "--output", out + "/first.mov", "--report", out + "/first.json"},
       {"rebuild-prores", prores, "--output", out + "/second.mov", "--report", out + "/second.json"},
       ".first.mov.partial-"},
      {"extract-carved",
       {"extract-carved", carved, "--carve-report", carve_report, "--carve-id", "0", "--output-root", out,
        "--report", out + "/first.json"},
       {"extract-carved", carved, "--carve-report", carve_report, "--carve-id", "1", "--output-root", out,
        "--report", out + "/second.json"},
       ".carved-000000"},
  };
  for (const Sweep& c : sweeps) {
    SCOPED_TRACE(c.name);
    fs::remove_all(out);
    fs::create_directories(out);
    test_support::run_and_kill(c.killed, test_support::kill_moments(out, {c.appearance}, {}, 0).at(0).second);
    ASSERT_FALSE(test_support::temporaries_in(out).empty()) << "the run ended before it was stopped";
    const auto next = run_engine(c.next);
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(test_support::temporaries_in(out), std::vector<std::string>{});
  }
}

}  // namespace interrupted_outputs_cases
}  // namespace
