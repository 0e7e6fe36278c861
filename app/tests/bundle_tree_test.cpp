#include <gtest/gtest.h>

#include <QImageReader>
#include <QSize>

#include <filesystem>
#include <fstream>

#include "app/base/core/localization.h"
#include "app/base/core/main_bundle.h"
#include "build_paths.h"
#include "helper-protocol/installation.h"
#include "support/external_tool.h"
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

// The install lays the application as the desktop knows it: a desktop entry and AppStream
// metainfo that their validators pass, the icon in the hicolor theme (the drawing and each fixed
// size at its size), and a `reelkeep` command that starts the installed application. The prefix
// holds a space, as a user's own folder may: the entry's Exec and the command quote it.
TEST(BundleTree, TheInstallLaysTheApplicationOutForTheDesktop) {
  for (const char* tool : {"desktop-file-validate", "appstreamcli"}) {
    if (!tool_available(tool))
      GTEST_SKIP() << tool << " is not installed (scripts/setup installs desktop-file-utils and appstream)";
  }
  test_support::ScratchDir scratch;
  const fs::path prefix = scratch.path() / "Reel keep";
  const auto run = test_support::run_program(
      CMAKE_COMMAND, {"--install", DOVRIN_BUILD_TREE, "--component", "bundle", "--prefix", prefix.string()});
  ASSERT_EQ(run.status, 0) << run.out << run.err;

  const fs::path entry = prefix / "share" / "applications" / "com.dovrin.Reelkeep.desktop";
  const auto entryCheck = test_support::run_program("/usr/bin/env", {"desktop-file-validate", entry.string()});
  EXPECT_EQ(entryCheck.status, 0) << entryCheck.out << entryCheck.err;
  EXPECT_EQ(entryCheck.out + entryCheck.err, "");
  std::ifstream entryText(entry);
  const std::string entryLines((std::istreambuf_iterator<char>(entryText)), std::istreambuf_iterator<char>());
  EXPECT_NE(entryLines.find("\nExec=\"" + (prefix / "bin" / "reelkeep").string() + "\"\n"), std::string::npos)
      << entryLines;
  EXPECT_NE(entryLines.find("\nIcon=com.dovrin.Reelkeep\n"), std::string::npos) << entryLines;

  const fs::path metainfo = prefix / "share" / "metainfo" / "com.dovrin.Reelkeep.metainfo.xml";
  const auto metainfoCheck =
      test_support::run_program("/usr/bin/env", {"appstreamcli", "validate", "--no-net", metainfo.string()});
  EXPECT_EQ(metainfoCheck.status, 0) << metainfoCheck.out << metainfoCheck.err;

  const fs::path icons = prefix / "share" / "icons" / "hicolor";
  EXPECT_TRUE(fs::is_regular_file(icons / "scalable" / "apps" / "com.dovrin.Reelkeep.svg"));
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
    const QString icon = QString::fromStdString(
        (icons / (std::to_string(size) + "x" + std::to_string(size)) / "apps" / "com.dovrin.Reelkeep.png").string());
    EXPECT_EQ(QImageReader(icon).size(), QSize(size, size)) << icon.toStdString();
  }
  EXPECT_TRUE(fs::is_regular_file(prefix / "Reelkeep.app" / "Contents" / "Resources" / "DovrinApp_DovrinApp.bundle" /
                                  "AppIcon.svg"));

  // The command starts the installed application: its resource probe finds the bundle it lies in.
  const auto probe = test_support::run_program((prefix / "bin" / "reelkeep").string(), {"--resource-probe"});
  ASSERT_EQ(probe.status, 0) << probe.out << probe.err;
  EXPECT_NE(probe.out.find("\"insideApplication\": true"), std::string::npos) << probe.out;
}

}  // namespace bundle_tree_cases
}  // namespace
}  // namespace app_test
