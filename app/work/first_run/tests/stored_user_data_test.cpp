/*
 * Builds real folder trees in a scratch directory, runs app::StoredUserData::remove on them and
 * checks both the returned names and what is left on disk. An empty list means that nothing was
 * left behind; a name in it is an entry that stayed. Some cases keep a second tree, the sentinel,
 * outside the data folder and compare snapshots of it, so that a removal going through a link
 * would show up there.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/work/first_run/uninstall.h"
#include "platform/tests/support/tree.h"
#include "support/scratch_dir.h"

namespace app_test {
namespace {
namespace stored_user_data_cases {

namespace fs = std::filesystem;
using helper_test::snapshot;

void putFile(const fs::path& path) { std::ofstream(path) << "frame"; }

// A sentinel folder outside the data folder with a file and a folder of its own.
fs::path makeSentinel(const fs::path& at) {
  fs::create_directories(at / "inner");
  putFile(at / "keep.txt");
  putFile(at / "inner" / "keep.bin");
  return at;
}

TEST(StoredUserData, RemovesBothEntriesWithoutFollowingLinksAndKeepsOtherEntries) {
  test_support::ScratchDir scratch;
  const fs::path root = scratch.path() / "Dovrin";
  const fs::path sentinel = makeSentinel(scratch.path() / "sentinel");
  // 10 folders of 1000 files make 10,000 files, so the removal has to work through a tree of some
  // size.
  for (int folder = 0; folder < 10; ++folder) {
    const fs::path dir = root / "Fragments" / ("scan-" + std::to_string(folder));
    fs::create_directories(dir);
    for (int file = 0; file < 1000; ++file) putFile(dir / ("frame-" + std::to_string(file)));
  }
  // One link lies inside a scan folder and points to a folder, the other lies directly in the
  // entry and points to a file. Both targets belong to the sentinel.
  fs::create_symlink(sentinel, root / "Fragments" / "scan-0" / "elsewhere");
  fs::create_symlink(sentinel / "keep.txt", root / "Fragments" / "kept-file");
  fs::create_directories(root / "Workspace");
  const std::string before = snapshot(sentinel.string());

  EXPECT_TRUE(app::StoredUserData::remove(root).isEmpty()) << "a missing entry is no leftover";
  // symlink_status looks at the name itself. Plain exists would follow a link left there and
  // report a dangling one as gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(root / "Fragments")));
  EXPECT_TRUE(fs::is_directory(root / "Workspace")) << "the root stays with what else it holds";
  EXPECT_EQ(snapshot(sentinel.string()), before);

  // Once only the two entries are left, the root goes with them.
  fs::remove(root / "Workspace");
  // The mirror of the first call: now Fragments is the missing entry and this one is there.
  fs::create_directories(root / "Reference Profiles");
  EXPECT_TRUE(app::StoredUserData::remove(root).isEmpty());
  EXPECT_FALSE(fs::exists(root));
  EXPECT_TRUE(app::StoredUserData::remove(root).isEmpty()) << "no root: nothing to do";
}

TEST(StoredUserData, LinksInPlaceOfTheEntriesOrTheRootAreNotFollowed) {
  test_support::ScratchDir scratch;
  const fs::path sentinel = makeSentinel(scratch.path() / "sentinel");
  const std::string before = snapshot(sentinel.string());

  const fs::path root = scratch.path() / "Dovrin";
  fs::create_directories(root);
  // The entry itself is the link here. Once it is gone the root is empty and goes too.
  fs::create_symlink(sentinel, root / "Fragments");
  EXPECT_TRUE(app::StoredUserData::remove(root).isEmpty());
  EXPECT_FALSE(fs::exists(fs::symlink_status(root / "Fragments"))) << "removed as the link";
  EXPECT_FALSE(fs::exists(root));

  // A root that is a link is left whole; the entries seen through it are named.
  const fs::path elsewhere = scratch.path() / "elsewhere";
  fs::create_directories(elsewhere / "Fragments");
  fs::create_symlink(elsewhere, root);
  // Fragments is named because lstat on root/Fragments resolves the root's link on the way and
  // finds the real folder behind it. Reference Profiles does not exist there, so it is not in the
  // list.
  EXPECT_EQ(app::StoredUserData::remove(root), QStringList{QStringLiteral("Fragments")});
  EXPECT_TRUE(fs::is_directory(elsewhere / "Fragments"));
  EXPECT_EQ(snapshot(sentinel.string()), before);

  // A file in the root's place holds no entries and stays.
  fs::remove(root);
  // Looking up a name below a regular file fails with ENOTDIR, which remove counts as absent.
  putFile(root);
  EXPECT_TRUE(app::StoredUserData::remove(root).isEmpty());
  EXPECT_TRUE(fs::is_regular_file(root));
}

TEST(StoredUserData, NamesAnEntryThatCannotBeRemoved) {
  // The user may not remove a folder it cannot write to; as root that takes another user.
  test_support::ScratchDir scratch;
  const fs::path root = scratch.path() / "Dovrin";
  fs::create_directories(root / "Fragments" / "scan");
  putFile(root / "Fragments" / "scan" / "frame");
  fs::create_directories(root / "Reference Profiles" / "locked");
  putFile(root / "Reference Profiles" / "locked" / "profile.json");
  const bool root_ = helper_test::isRoot();
  // Permission bits do not hold root back, so there the removal runs as another user, who owns all
  // but the locked folder and its file. Mode 0755 on the scratch folder lets that user reach the
  // tree.
  if (root_) {
    helper_test::setMode(scratch.path().string(), 0755);
    for (const fs::path& path : {root, root / "Fragments", root / "Fragments" / "scan", root / "Fragments" / "scan" / "frame",
                                 root / "Reference Profiles"})
      helper_test::setOwner(path.string(), helper_test::otherUid, helper_test::otherUid);
  } else {
    // Without write permission on the folder, profile.json inside it cannot be unlinked.
    helper_test::setMode((root / "Reference Profiles" / "locked").string(), 0500);
  }
  // Folds both checks into an exit status, as the removal may run as another user and hand back
  // just a number: 0 when Reference Profiles alone is named and Fragments is gone, else 1.
  auto removal = [&] {
    const QStringList leftovers = app::StoredUserData::remove(root);
    return leftovers == QStringList{QStringLiteral("Reference Profiles")} && !fs::exists(root / "Fragments") ? 0 : 1;
  };
  EXPECT_EQ(root_ ? helper_test::runAsUser(helper_test::otherUid, removal) : removal(), 0);
  EXPECT_TRUE(fs::exists(root / "Reference Profiles" / "locked" / "profile.json"));
  EXPECT_TRUE(fs::is_directory(root)) << "a root with a leftover stays";
  // Gives write permission back so that the tree can be deleted afterwards.
  if (!root_) helper_test::setMode((root / "Reference Profiles" / "locked").string(), 0700);
}

TEST(StoredUserData, LeavesAMountPointInsideAnEntry) {
  test_support::ScratchDir scratch;
  const fs::path root = scratch.path() / "Dovrin";
  fs::create_directories(root / "Fragments" / "mounted");
  helper_test::TmpfsMount mount((root / "Fragments" / "mounted").string());
  if (!mount.mounted()) GTEST_SKIP() << "this machine refuses a tmpfs mount (not root)";
  // Written after the mount, so the file lies on the tmpfs and not in the folder beneath it.
  putFile(root / "Fragments" / "mounted" / "on-another-volume");
  EXPECT_EQ(app::StoredUserData::remove(root), QStringList{QStringLiteral("Fragments")});
  EXPECT_TRUE(fs::exists(root / "Fragments" / "mounted" / "on-another-volume"));
}

}  // namespace stored_user_data_cases
}  // namespace
}  // namespace app_test
