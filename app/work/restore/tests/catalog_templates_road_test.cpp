// The rebuild templates taken from the disk itself, as root against the real helper and the real
// engine: five small named BRAW files on an exFAT card shown as a USB disk; "search this disk"
// completes the catalog, and the four smallest files come back through the helper's file
// extraction byte for byte as the builder laid them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "support/bundle_builders.h"
#include "support/extraction_road.h"
#include "support/scratch_dir.h"

namespace app_test {
namespace {
namespace catalog_templates_road_cases {

namespace fs = std::filesystem;
using helper_test::Findings;

std::string utf8(const std::u16string& name) { return std::string(name.begin(), name.end()); }  // ASCII names

TEST(CatalogTemplatesRoad, TheFourSmallestBrawFilesOfTheCardComeBackThroughTheHelperByteForByte) {
  if (::geteuid() != 0) GTEST_SKIP() << "the helper runs as root with a loop device: run as root";
  test_support::ScratchDir scratch;
  const std::vector<helper_test::Recording> laid = templateRecordings();
  const std::string image = helper_test::writeCard(scratch, laid);
  const std::string imageSha256 = helper_test::sha256OfFile(image);
  const std::string kept = scratch.path().string() + "/templates";

  ExtractionRoad road;
  road.arguments = {"templates", "@identity"};
  road.validator = sdkHelperDouble().string();
  // The copies lie in the helper's storage of the namespace: kept for the test by their names.
  road.keep = [kept](helper_test::Session&, Findings& findings, const std::vector<std::string>& lines) {
    fs::create_directories(kept);
    for (const std::string& line : lines) {
      if (line.rfind("template ", 0) != 0) continue;
      const fs::path copy = line.substr(9);
      std::error_code failed;
      fs::copy_file(copy, fs::path(kept) / copy.filename(), failed);
      struct stat about {};
      if (::lstat(copy.c_str(), &about) == 0)
        findings.note("template_owner", std::to_string(about.st_uid) + " " + (S_ISREG(about.st_mode) ? "f" : "o"));
      if (failed) findings.note("keep_failure", failed.message());
    }
  };
  const ExtractionRoadWalk walk = walkExtractionRoad(scratch, image, road);
  if (!walk.skipped.empty()) GTEST_SKIP() << walk.skipped;
  ASSERT_EQ(walk.run.code, 0) << "the walk stopped at step " << walk.run.code;
  const auto found = [&walk](const std::string& key) { return Findings::first(walk.results, key); };
  EXPECT_EQ(found("selected"), found("identity"));
  EXPECT_EQ(found("search_error"), "(none)");
  ASSERT_EQ(found("catalog_state"), "completed");

  // The four smallest of the five, each equal to the builder's file of its name.
  std::vector<const helper_test::Recording*> bySize;
  for (const auto& recording : laid) bySize.push_back(&recording);
  std::stable_sort(bySize.begin(), bySize.end(),
                   [](const auto* a, const auto* b) { return a->bytes.size() < b->bytes.size(); });
  std::vector<std::string> expected;
  for (size_t k = 0; k < 4; ++k) expected.push_back(utf8(bySize[k]->name));
  std::sort(expected.begin(), expected.end());

  const std::vector<std::string> paths = Findings::all(walk.results, "template");
  std::cout << "templates: " << found("templates") << "\n";
  for (const std::string& path : paths) std::cout << "  " << path << "\n";
  EXPECT_EQ(found("templates"), "4");
  EXPECT_EQ(Findings::all(walk.results, "template_id").size(), 4u);
  std::vector<std::string> names;
  for (const std::string& path : paths) {
    const fs::path copy(path);
    names.push_back(copy.filename().string());
    // Below the helper's file-extraction storage, handed over to the driver's user.
    EXPECT_EQ(path.rfind("/var/tmp/com.dovrin.file-extractions/" + std::to_string(helper_test::probeUid) + "/", 0), 0u)
        << path;
    const auto recording = std::find_if(laid.begin(), laid.end(),
                                        [&](const auto& r) { return utf8(r.name) == copy.filename().string(); });
    ASSERT_NE(recording, laid.end()) << path;
    EXPECT_TRUE(test_support::read_file(kept + "/" + copy.filename().string()) == recording->bytes) << path;
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, expected);
  for (const std::string& owner : Findings::all(walk.results, "template_owner"))
    EXPECT_EQ(owner, std::to_string(helper_test::probeUid) + " f");
  EXPECT_EQ(Findings::all(walk.results, "keep_failure"), std::vector<std::string>{});
  // Not a byte of the card changed.
  EXPECT_EQ(walk.run.deviceSha256, imageSha256);
}

}  // namespace catalog_templates_road_cases
}  // namespace
}  // namespace app_test
