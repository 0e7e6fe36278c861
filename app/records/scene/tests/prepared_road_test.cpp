// Scene preparation end to end as root, the frames read by the real helper off a card that looks
// like a USB disk: the search's finish prepares the scan with the application's own operations
// (overview samples, window decoding through the helper's chunk extraction, fragment files, the
// template search finding the healthy recording in the user's folder). Both recordings get their
// overview pictures; the 300-frame one is decoded frame by frame with the zeroed slices of frames
// 120 and 121 marked and becomes three fragments, the damaged scene repaired; nothing stays at the
// helper or in the workspace. Prepared again, the recording reads nothing off the disk and every
// movie stays as it was. The scan's Fragments folder is kept as an artefact.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/base/core/documents.h"
#include "app/records/fragments/fragment_catalog.h"
#include "app/records/scene/recording_samples.h"
#include "app/records/scene/scene_analysis_io.h"
#include "app/records/scene/scene_records.h"
#include "common/sha256.h"
#include "platform/folder_descriptors.h"
#include "support/movie_probe.h"
#include "support/prepared_road.h"
#include "support/screenshots.h"

namespace app_test {
namespace {
namespace prepared_road_cases {

namespace fs = std::filesystem;
using helper_test::Findings;

std::string text(const fs::path& file) { return test_support::read_file(file.string()); }

std::string digest(const fs::path& file) { return common::sha256_hex(text(file)); }

// The files of a Fragments folder's top level by name.
std::map<std::string, std::string> topFiles(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file()) files[entry.path().filename().string()] = text(entry.path());
  return files;
}

bool isTemporaryMovie(const std::string& name) {
  return name.size() == 40 && name.ends_with(".mp4") && app::isUuidText(name.substr(0, 36));
}

TEST_F(PreparedRoad, TheScanIsPreparedEndToEndThroughTheRealHelperAndPreparedAgainUnchanged) {
  const PreparedRoadWalk& walk = PreparedRoad::walk();
  if (!walk.skipped.empty()) GTEST_SKIP() << walk.skipped;
  const auto found = [&](const std::string& key) { return Findings::first(walk.results, key); };
  const auto all = [&](const std::string& key) { return Findings::all(walk.results, key); };
  ASSERT_EQ(walk.run.code, 0) << "the scenario stopped at step " << walk.run.code;
  const std::string scan = found("scan");
  ASSERT_TRUE(scan.ends_with(" completed")) << scan << "; " << found("search_error");
  const std::string scanID = scan.substr(0, scan.find(' '));
  ASSERT_EQ(found("groups"), "2");
  std::cout << "first pass: " << found("first_message") << "\n  issues: " << found("first_issues") << "\n";
  // What the road went through, for a first pass that left no folder.
  const std::string told = text(walk.results) + "\n" + text(scratchFolder() / "probe.err");
  ASSERT_TRUE(fs::is_directory(walk.firstPass)) << told;
  ASSERT_TRUE(fs::is_directory(walk.fragments)) << found("fragments_root");
  const fs::path first = walk.firstPass, root = walk.fragments;

  // Kept where a person looks at the tests' pictures.
  const fs::path artefact = screenshotFolder() / "prepared-road-fragments";
  std::error_code ignored;
  fs::remove_all(artefact, ignored);
  fs::create_directories(artefact.parent_path(), ignored);
  fs::copy(root, artefact, fs::copy_options::recursive, ignored);

  // The run ended idle, with no group current; the road went to the helper for both groups and
  // nothing is left there or in the workspace.
  EXPECT_EQ(found("first_running"), "no");
  EXPECT_EQ(found("first_phase"), "idle");
  EXPECT_EQ(found("first_current_group"), "(none)");
  EXPECT_EQ(found("first_issues"), "(none)");
  EXPECT_EQ(all("first_extraction_line"), (std::vector<std::string>{"Opname 1", "Opname 2"}));
  EXPECT_EQ(found("first_helper_extractions"), "0");
  EXPECT_EQ(all("extraction_entry_first"), std::vector<std::string>{});
  for (const std::string& entry : all("workspace_entry_first"))
    EXPECT_EQ(entry.find("-work-"), std::string::npos) << entry;

  // Both groups have their overview record and pictures, each picture as its record says.
  const auto samples = app::RecordingSamples::loadAll(first, scanID);
  ASSERT_EQ(samples.size(), 2u);
  for (const auto& [group, record] : samples) {
    SCOPED_TRACE(group);
    EXPECT_FALSE(record.failure) << *record.failure;
    EXPECT_EQ(record.images.size(), 9u);
    const std::vector<fs::path> pictures = record.urls(first);
    for (size_t k = 0; k < pictures.size(); ++k) {
      EXPECT_EQ(record.images[k].file, "group-" + std::to_string(group) + "-" + std::to_string(k) + ".jpg");
      EXPECT_EQ(digest(pictures[k]), record.images[k].sha256) << pictures[k];
    }
  }

  // Every frame of the first recording is its picture; only frames 120 and 121 show damage.
  fs::path decoded;
  for (const auto& entry : fs::directory_iterator(first))
    if (entry.is_directory() && entry.path().filename().string().starts_with("group-1-")) decoded = entry.path();
  ASSERT_FALSE(decoded.empty());
  const platform::UniqueFd folder = platform::openFolderAt(AT_FDCWD, decoded.string());
  const auto checkpoint = app::SceneAnalysisIO::loadCheckpoint(folder.get());
  ASSERT_TRUE(checkpoint) << "frames.json does not pass its checks";
  ASSERT_EQ(checkpoint->frameCount(), static_cast<size_t>(preparedRoadFrames));
  std::vector<int64_t> damaged;
  for (int64_t n = 0; n < preparedRoadFrames; ++n) {
    const app::SceneFrame f = checkpoint->frame(static_cast<size_t>(n));
    ASSERT_FALSE(f.failure) << n << ": " << *f.failure;
    ASSERT_EQ(f.image, "frame-" + std::to_string(n) + ".jpg");
    EXPECT_EQ(f.sha256, digest(decoded / *f.image)) << n;
    if (f.damagedSlices && !f.damagedSlices->empty()) damaged.push_back(n);
    if (n == 120 || n == 121) {
      EXPECT_EQ(f.damagedSlices, (std::vector<int64_t>{1, 6})) << n;
    }
  }
  EXPECT_EQ(damaged, (std::vector<int64_t>{120, 121}));

  // Three fragments of the first recording, published in the catalog; every file as its record
  // says.
  const auto catalog = app::readDocument<app::FragmentCatalog>(text(first / "catalog.json"));
  ASSERT_TRUE(catalog.ok());
  std::cout << "catalog coverage: " << catalog->coverageDescription << "\n";
  EXPECT_TRUE(catalog->coverageDescription.starts_with("2 of 2 recordings prepared.")) << catalog->coverageDescription;
  ASSERT_EQ(catalog->fragments.size(), 3u);
  std::set<std::string> scenes;
  for (size_t k = 0; k < 3; ++k) {
    const app::RecoveryFragment& f = catalog->fragments[k];
    SCOPED_TRACE(f.id);
    std::cout << "fragment " << f.id << " \"" << f.title << "\" scene " << f.scene << "\n";
    EXPECT_EQ(f.id, "g1-f" + std::to_string(k * 100) + "-" + std::to_string(k * 100 + 99));
    EXPECT_EQ(f.title, "Opname 1 · deel " + std::to_string(k + 1));
    scenes.insert(f.scene);
    const std::string assets = text(first / (f.id + ".assets.json"));
    const auto recorded = app::readDocument<app::RecoveryFragment>(assets);
    ASSERT_TRUE(recorded.ok());
    EXPECT_TRUE(*recorded == f);
    EXPECT_EQ(digest(first / (f.id + ".plan.json")), f.planSHA256);
    EXPECT_EQ(digest(first / f.previewFile), f.previewSHA256);
    EXPECT_EQ(digest(first / f.thumbnailFile), f.thumbnailSHA256);
    const std::string plan = text(first / (f.id + ".plan.json"));
    const auto planned = app::readDocument<app::SceneFragmentPlan>(plan);
    ASSERT_TRUE(planned.ok());
    if (k == 1) {
      EXPECT_EQ(f.repairedFrames, 2);
      EXPECT_TRUE(f.rebuiltPercent);
      EXPECT_EQ(planned->version, 4);
      EXPECT_TRUE(planned->repairs);
      EXPECT_TRUE(planned->sliceGeometry);
    } else {
      for (const char* key : {"\"repairs\"", "\"repairGrid\"", "\"sliceGeometry\""})
        EXPECT_EQ(plan.find(key), std::string::npos) << key;
      for (const char* key : {"repairedFrames", "rebuiltPercent", "damagedFrames"})
        EXPECT_EQ(assets.find(key), std::string::npos) << key;
    }
    if (const auto probed = probeVideo((first / f.previewFile).string())) {
      EXPECT_EQ(probed->codec, "h264");
      EXPECT_EQ(probed->frames, 100);
      EXPECT_EQ(probed->audioStreams, 0);
    }
  }
  EXPECT_EQ(scenes.size(), 3u);
  EXPECT_TRUE(fs::is_regular_file(first / "prepared" / "group-1.json"));
  EXPECT_TRUE(fs::is_regular_file(first / "scenes.json"));
  const std::string timings = text(first / "timings.jsonl");
  for (const char* milestone :
       {"preparation_started", "overview_complete", "first_selectable_fragment", "preparation_finished"})
    EXPECT_NE(timings.find(std::string("\"") + milestone + "\""), std::string::npos) << milestone;

  // Prepared again: nothing read off the disk, every fragment file the same bytes, no temporary
  // movie, nothing left at the helper or in the workspace.
  std::cout << "second pass: " << found("message") << "\n";
  EXPECT_EQ(found("issues"), "(none)");
  EXPECT_EQ(found("extraction_calls"), "0");
  EXPECT_EQ(all("extraction_line"), std::vector<std::string>{});
  EXPECT_EQ(found("helper_extractions"), "0");
  EXPECT_EQ(all("extraction_entry"), std::vector<std::string>{});
  for (const std::string& entry : all("workspace_entry"))
    EXPECT_EQ(entry.find("-work-"), std::string::npos) << entry;
  EXPECT_TRUE(fs::is_regular_file(root / "prepared" / "group-1.json"));
  const std::map<std::string, std::string> before = topFiles(first), after = topFiles(root);
  for (const app::RecoveryFragment& f : catalog->fragments)
    for (const std::string& name : {f.previewFile, f.thumbnailFile, f.id + ".plan.json", f.id + ".assets.json"}) {
      ASSERT_TRUE(after.count(name)) << name;
      EXPECT_TRUE(after.at(name) == before.at(name)) << name;
    }
  for (const auto& [name, bytes] : after) EXPECT_FALSE(isTemporaryMovie(name)) << name;
}

}  // namespace prepared_road_cases
}  // namespace
}  // namespace app_test
