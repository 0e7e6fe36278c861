// The reference-profile roots and the search for candidate clips in them: which entries count,
// the order of the result, the maximum that stops the search, and roots that cannot be read.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/work/references/reference_profile_library.h"
#include "support/bundle_builders.h"
#include "support/scoped_environment.h"
#include "support/scratch_dir.h"

namespace {
namespace reference_profile_library_cases {

namespace fs = std::filesystem;
namespace Library = app::ReferenceProfileLibrary;

void writeFile(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

std::vector<std::string> texts(const std::vector<fs::path>& paths) {
  std::vector<std::string> out;
  for (const fs::path& path : paths) out.push_back(path.string());
  return out;
}

TEST(ReferenceProfileLibraryTest, OnlyVisibleNonEmptyRegularBrawFilesCount) {
  test_support::ScratchDir scratch;
  const fs::path root = scratch.path() / "root";
  writeFile(root / "Clip.BRAW", "braw");
  writeFile(root / "a.braw", "braw");
  writeFile(root / "b.Braw", "braw");
  writeFile(root / ".hidden.braw", "braw");
  writeFile(root / "empty.braw", "");
  writeFile(root / "notes.txt", "text");
  writeFile(root / "braw", "no extension");
  writeFile(root / "inner" / "deep.braw", "braw");  // subfolders are not entered
  fs::create_directory(root / "x.braw");
  fs::create_symlink(root / "a.braw", root / "link.braw");
  fs::create_symlink(root / "missing.braw", root / "dangling.braw");
  ::mkfifo((root / "pipe.braw").c_str(), 0600);

  const std::string r = root.string();
  EXPECT_EQ(texts(Library::candidates({root}, 64)),
            (std::vector<std::string>{r + "/Clip.BRAW", r + "/a.braw", r + "/b.Braw"}));
  // The same root given twice, spelled another way, a missing root and a file as a root: each
  // file once, nothing from the others.
  EXPECT_EQ(texts(Library::candidates({root, scratch.path() / "missing", fs::path(r + "/./"), root / "a.braw",
                                       scratch.path() / "root" / ".." / "root"},
                                      64)),
            (std::vector<std::string>{r + "/Clip.BRAW", r + "/a.braw", r + "/b.Braw"}));
  for (const int64_t maximum : {0, -1}) EXPECT_TRUE(Library::candidates({root}, maximum).empty()) << maximum;
  EXPECT_TRUE(Library::candidates({scratch.path() / "missing"}, 64).empty());
  EXPECT_TRUE(Library::candidates({}, 64).empty());
}

// The search stops at the maximum in the order of the roots and of each root's names, and the
// result is ordered by the whole path, whatever root a file came from: a later root that sorts
// first is not read once the maximum is reached.
TEST(ReferenceProfileLibraryTest, TheMaximumStopsTheSearchAndTheResultIsInPathOrder) {
  test_support::ScratchDir scratch;
  const fs::path first = scratch.path() / "z-first";
  const fs::path later = scratch.path() / "a-later";
  for (const char* name : {"c.braw", "a.braw", "b.braw"}) writeFile(first / name, "braw");
  writeFile(later / "0.braw", "braw");
  EXPECT_EQ(texts(Library::candidates({first, later}, 2)),
            (std::vector<std::string>{(first / "a.braw").string(), (first / "b.braw").string()}));
  EXPECT_EQ(texts(Library::candidates({first, later}, 4)),
            (std::vector<std::string>{(later / "0.braw").string(), (first / "a.braw").string(),
                                      (first / "b.braw").string(), (first / "c.braw").string()}));

  // Plain byte order of the whole path: the user's library under /home comes before the SDK's
  // media under /opt, and capitals before small letters.
  const fs::path opt = scratch.path() / "opt" / "Media";
  const fs::path home = scratch.path() / "home" / "Reference Profiles";
  writeFile(opt / "sample.braw", "braw");
  writeFile(home / "b.braw", "braw");
  writeFile(home / "B.braw", "braw");
  EXPECT_EQ(texts(Library::candidates({opt, home}, 64)),
            (std::vector<std::string>{(home / "B.braw").string(), (home / "b.braw").string(),
                                      (opt / "sample.braw").string()}));
}

TEST(ReferenceProfileLibraryTest, RootsAreTheUserLibraryTheBundlesFolderAndTheSdkMedia) {
  test_support::ScratchDir scratch;
  const app_test::BundleTree tree = app_test::installedTree(scratch.path());
  const app::MainBundle bundle = app::MainBundle::of(tree.executable);
  const fs::path shipped = tree.contents / "Resources" / "ReferenceProfiles";
  {
    const app_test::ScopedEnvironment data("XDG_DATA_HOME", (scratch.path() / "data").string());
    EXPECT_EQ(texts(Library::roots(bundle)),
              (std::vector<std::string>{(scratch.path() / "data" / "Dovrin" / "Reference Profiles").string(),
                                        "/opt/Blackmagic RAW/Blackmagic RAW SDK/Media"}));
    fs::create_directories(shipped);
    EXPECT_EQ(texts(Library::roots(bundle)),
              (std::vector<std::string>{(scratch.path() / "data" / "Dovrin" / "Reference Profiles").string(),
                                        shipped.string(), "/opt/Blackmagic RAW/Blackmagic RAW SDK/Media"}));
  }
  // Without an absolute XDG_DATA_HOME: below the home folder.
  const app_test::ScopedEnvironment home("HOME", (scratch.path() / "home").string());
  for (const std::optional<std::string>& data : {std::optional<std::string>(), std::optional<std::string>("relative")}) {
    const app_test::ScopedEnvironment unset("XDG_DATA_HOME", data);
    EXPECT_EQ(Library::roots(bundle).front(), scratch.path() / "home" / ".local/share/Dovrin/Reference Profiles");
  }
  // A plain program's own folder is no resources folder of clips.
  const app_test::BundleTree plain = app_test::plainTree(scratch.path() / "plain");
  fs::create_directories(plain.executable.parent_path() / "ReferenceProfiles");
  EXPECT_EQ(Library::roots(app::MainBundle::of(plain.executable)).size(), 2u);
}

}  // namespace reference_profile_library_cases
}  // namespace
