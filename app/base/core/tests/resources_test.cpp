/*
 * Checks where the application looks for its resource bundle and what it reads about the program
 * it runs in. Scratch trees imitate an installed application bundle and a plain build folder;
 * MainBundle::of turns an executable's path into a folder, a resources folder and the Info.json
 * values, searchFolders turns those into an ordered list of candidates, and firstBundle picks the
 * first one that really holds the bundle. Lookups by name then have to stay inside that bundle.
 * The tests share no state: each makes its own ScratchDir, which has to outlive the trees built in
 * it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/base/core/main_bundle.h"
#include "app/base/core/resources.h"
#include "helper-protocol/installation.h"
#include "support/bundle_builders.h"
#include "support/scratch_dir.h"

namespace app {
namespace {
namespace resources_cases {

namespace fs = std::filesystem;
using app_test::BundleTree;

TEST(AppResources, SearchFoldersFollowTheBundleForm) {
  // An application bundle: its resources folder only, given or not.
  EXPECT_EQ(AppResources::searchFolders("/opt/Reelkeep.app", fs::path("/opt/Reelkeep.app/Contents/Resources"), "/x/code"),
            std::vector<fs::path>{"/opt/Reelkeep.app/Contents/Resources"});
  // With no resources folder given, Contents/Resources is derived from the bundle's own path, so
  // the result equals the one above; the code folder /x/code adds nothing in either case.
  EXPECT_EQ(AppResources::searchFolders("/opt/Reelkeep.app", std::nullopt, "/x/code"),
            std::vector<fs::path>{"/opt/Reelkeep.app/Contents/Resources"});
  // "*.apps" or "*.App" is no application bundle.
  EXPECT_EQ(AppResources::searchFolders("/b/Reelkeep.App", std::nullopt, "/b/Reelkeep.App").size(), 5u);
  // A plain program: five folders, duplicates kept.
  EXPECT_EQ(AppResources::searchFolders("/w/build/bin", std::nullopt, "/w/build/bin"),
            (std::vector<fs::path>{"/w/build/bin", "/w/build/bin", "/w/build", "/w/build/bin", "/w/build"}));
  // The order is the given resources folder, the program's folder and its parent, then the code's
  // folder and its parent: /w/res, /w/bin, /w, /w/lib, /w. Without a resources folder the
  // program's folder takes the first place, which is why /w/build/bin leads twice above.
  EXPECT_EQ(AppResources::searchFolders("/w/bin", fs::path("/w/res"), "/w/lib"),
            (std::vector<fs::path>{"/w/res", "/w/bin", "/w", "/w/lib", "/w"}));
}

// Where the resource bundle lies in each tree, and where it is found.
TEST(AppResources, FindsTheResourceBundleInEachTree) {
  test_support::ScratchDir scratch;
  // Runs the whole chain for one executable, with the executable's own folder standing in for the
  // folder of the code.
  auto found = [](const fs::path& executable) {
    const MainBundle main = MainBundle::of(executable);
    return AppResources::firstBundle(AppResources::searchFolders(main.folder, main.resources, executable.parent_path()));
  };
  {
    const BundleTree tree = app_test::installedTree(scratch.path() / "installed");
    // Asked before the bundle is made, so the later hit can only come from the bundle and not from
    // the tree itself.
    EXPECT_EQ(found(tree.executable), std::nullopt);
    app_test::ResourceBundleBuilder bundle(tree.contents / "Resources");
    EXPECT_EQ(found(tree.executable), bundle.folder());
  }
  {
    // Contents/Resources a link to the real folder.
    const BundleTree tree = app_test::installedTree(scratch.path() / "linked");
    // The name has to be free before the link can take it; fs::remove deletes a folder only when
    // it is empty.
    fs::remove(tree.contents / "Resources");
    app_test::ResourceBundleBuilder bundle(scratch.path() / "elsewhere");
    fs::create_directory_symlink(scratch.path() / "elsewhere", tree.contents / "Resources");
    // Paths compare by their text, so this also pins that the result keeps the link's path and is
    // not resolved to "elsewhere".
    EXPECT_EQ(found(tree.executable), tree.contents / "Resources" / "DovrinApp_DovrinApp.bundle");
  }
  {
    const BundleTree tree = app_test::plainTree(scratch.path() / "beside");
    app_test::ResourceBundleBuilder bundle(tree.executable.parent_path());
    EXPECT_EQ(found(tree.executable), bundle.folder());
  }
  {
    const BundleTree tree = app_test::plainTree(scratch.path() / "parent");
    app_test::ResourceBundleBuilder bundle(tree.executable.parent_path().parent_path());
    EXPECT_EQ(found(tree.executable), bundle.folder());
  }
  {
    // A file of the bundle's name and a link loop are passed over for the folder above.
    const BundleTree tree = app_test::plainTree(scratch.path() / "bad");
    const fs::path bin = tree.executable.parent_path();
    test_support::ScratchDir::write_at((bin / "DovrinApp_DovrinApp.bundle").string(), "not a folder");
    fs::create_directory(bin / "loop");
    // The first argument is the target: b points to a and a points to b, so following either one
    // never ends.
    fs::create_symlink(bin / "loop" / "a", bin / "loop" / "b");
    fs::create_symlink(bin / "loop" / "b", bin / "loop" / "a");
    fs::create_symlink(bin / "loop" / "a", bin.parent_path() / "DovrinApp_DovrinApp.bundle");
    EXPECT_EQ(found(tree.executable), std::nullopt);
    // Here the candidate folder itself is the loop, and bin after it holds only the plain file.
    EXPECT_EQ(AppResources::firstBundle({bin / "loop" / "a", bin}), std::nullopt);
  }
}

TEST(AppResources, LooksUpNamedResourcesInsideTheBundleOnly) {
  test_support::ScratchDir scratch;
  app_test::ResourceBundleBuilder bundle(scratch.path());
  bundle.rawTable("de", "x");
  test_support::ScratchDir::write_at((bundle.folder() / "Inter.ttf").string(), "font");
  // Lies beside the bundle folder, so "../secret" and "de.lproj/../../secret" with "txt" both lead
  // to a file that exists; nullopt then shows that the name was refused, not that the file was
  // absent.
  test_support::ScratchDir::write_at((scratch.path() / "secret.txt").string(), "outside");
  EXPECT_EQ(AppResources::resourceIn(bundle.folder(), "Inter", "ttf"), bundle.folder() / "Inter.ttf");
  EXPECT_EQ(AppResources::resourceIn(bundle.folder(), "de", "lproj"), bundle.folder() / "de.lproj");
  EXPECT_EQ(AppResources::resourceIn(bundle.folder(), "fr", "lproj"), std::nullopt);
  for (const char* name : {"../secret", "..", ".", "", "de.lproj/../../secret"})
    EXPECT_EQ(AppResources::resourceIn(bundle.folder(), name, "txt"), std::nullopt) << name;
  // This test program has no resource bundle around it.
  EXPECT_EQ(AppResources::url("nothing", "here"), std::nullopt);
}

TEST(MainBundle, InstalledProgramsReadTheirBundleAndOthersAreTheirOwn) {
  test_support::ScratchDir scratch;
  const BundleTree tree =
      app_test::installedTree(scratch.path() / "prefix", R"({"CFBundleVersion": "42", "CFBundleIdentifier": "x"})");
  const MainBundle installed = MainBundle::of(tree.executable);
  EXPECT_TRUE(installed.installed);
  EXPECT_EQ(installed.folder, scratch.path() / "prefix" / "Reelkeep.app");
  EXPECT_EQ(installed.resources, tree.contents / "Resources");
  EXPECT_EQ(installed.information.value("CFBundleVersion").toString(), "42");

  const BundleTree plain = app_test::plainTree(scratch.path() / "work");
  const MainBundle own = MainBundle::of(plain.executable);
  EXPECT_FALSE(own.installed);
  EXPECT_EQ(own.folder, plain.executable.parent_path());
  // A plain program has its own folder as resources folder, so searchFolders gets the same path
  // twice.
  EXPECT_EQ(own.resources, plain.executable.parent_path());
  EXPECT_TRUE(own.information.isEmpty());

  // The running test program is a plain program.
  EXPECT_FALSE(MainBundle::current().installed);
  EXPECT_EQ(MainBundle::current().folder, AppResources::codeFile().parent_path());
}

TEST(MainBundle, InformationThatIsNoObjectOrTooLargeIsEmpty) {
  test_support::ScratchDir scratch;
  // The padding alone is as long as the limit, so the JSON around it takes the file past it. The
  // text is a valid object, which leaves its size as the only reason to read it as empty.
  const std::string large =
      "{\"CFBundleVersion\": \"1\", \"pad\": \"" + std::string(helper_protocol::maximumInformationFileBytes, 'a') + "\"}";
  for (const std::string& text : {std::string("[1, 2]"), std::string("\"text\""), std::string("{\"a\": "), large,
                                  std::string("\xff\xfe{}")}) {
    const BundleTree tree = app_test::installedTree(scratch.path() / "p", text);
    EXPECT_TRUE(MainBundle::of(tree.executable).information.isEmpty()) << text.substr(0, 20);
  }
  // A folder where the file belongs.
  const BundleTree tree = app_test::installedTree(scratch.path() / "q");
  // The file goes first, since a folder cannot be created under a name that a file holds.
  fs::remove(tree.contents / "Info.json");
  fs::create_directory(tree.contents / "Info.json");
  EXPECT_TRUE(MainBundle::of(tree.executable).information.isEmpty());
}

}  // namespace resources_cases
}  // namespace
}  // namespace app
