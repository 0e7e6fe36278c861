#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/core/localization.h"
#include "app/core/main_bundle.h"
#include "build_paths.h"
#include "helper-protocol/installation.h"
#include "support/program_process.h"
#include "support/scratch_dir.h"

namespace app_test {
namespace {
namespace bundle_tree_cases {

namespace fs = std::filesystem;

// A bundle's Contents holds the application with its window and player modules, the programs it runs with
// their listing, the resource bundle with a table per language, and its information.
void expectApplicationContents(const fs::path& contents) {
  EXPECT_TRUE(fs::is_regular_file(contents / "MacOS" / "DovrinApp"));
  EXPECT_TRUE(fs::is_regular_file(contents / "MacOS" / "DovrinAppWindow.so"));
  EXPECT_TRUE(fs::is_regular_file(contents / "MacOS" / "DovrinAppPlayer.so"));
  const auto listing = helper_protocol::readManifest(contents / "Resources" / "SHA256SUMS");
  ASSERT_TRUE(listing.ok());
  for (const char* program : {"dovrin", "dovrin-frameverify-5.1", "dovrin-frameverify-6.0"}) {
    const auto digest = helper_protocol::fileSha256(contents / "Resources" / program);
    ASSERT_TRUE(digest.ok()) << program;
    EXPECT_EQ(helper_protocol::listedDigest(listing.value(), program), digest.value()) << program;
  }
  for (const auto& language : app::interfaceLanguages) {
    const fs::path table = contents / "Resources" / "DovrinApp_DovrinApp.bundle" /
                           (std::string(language.code) + ".lproj") / "dovrin.qm";
    EXPECT_GT(fs::file_size(table), 0u) << table;
  }
  EXPECT_EQ(app::MainBundle::of(contents / "MacOS" / "DovrinApp").information.value("CFBundleIdentifier").toString(),
            "com.dovrin.desktop");
}

TEST(BundleTree, TheBuildLaysOutTheInstalledContents) { expectApplicationContents(DOVRIN_APP_CONTENTS); }

TEST(BundleTree, TheInstallListsTheApplicationForTheHelper) {
  test_support::ScratchDir scratch;
  const auto run = test_support::run_program(
      CMAKE_COMMAND, {"--install", DOVRIN_BUILD_TREE, "--component", "bundle", "--prefix", scratch.path().string()});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const fs::path contents = scratch.path() / "Reelkeep.app" / "Contents";
  expectApplicationContents(contents);
  const auto listing = helper_protocol::readManifest(contents / "Library" / "LaunchServices" / "SHA256SUMS");
  ASSERT_TRUE(listing.ok());
  EXPECT_EQ(helper_protocol::listedDigest(listing.value(), "DovrinApp"),
            helper_protocol::fileSha256(contents / "MacOS" / "DovrinApp").value());
  // The modules run inside the application: the helper admits them by the same listing.
  for (const char* module : {"DovrinAppWindow.so", "DovrinAppPlayer.so"})
    EXPECT_EQ(helper_protocol::listedDigest(listing.value(), module),
              helper_protocol::fileSha256(contents / "MacOS" / module).value())
        << module;
}

}  // namespace bundle_tree_cases
}  // namespace
}  // namespace app_test
