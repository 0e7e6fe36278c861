/*
 * Checks the folders that storage is built on: which existing ones are accepted, which are
 * created, and with what mode. Each test makes its tree in a scratch directory and names the user
 * who must own the storage, its own effective user unless ownership itself is tested. A refusal
 * must carry the failure kind the caller passed in and leave the disk as it was.
 */
#include "helper/storage/storage_folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/scratch_dir.h"
#include "support/tree.h"

namespace {
namespace storage_folders_cases {

using helper::HelperFailure;
using namespace helper_test;

constexpr char kId[] = "0123abcd-4567-89ef-0123-456789abcdef";

// The umask the helper runs with, so that created modes must be set on purpose.
class StrictUmask {
 public:
  // The umask belongs to the whole process, so it is put back when the test's scope ends. The
  // object needs a name: an unnamed temporary would restore it at once.
  StrictUmask() : previous_(::umask(077)) {}
  ~StrictUmask() { ::umask(previous_); }

 private:
  mode_t previous_;
};

// Keeps the permission, set-id and sticky bits and drops the file type, so the result compares
// directly with a mode such as 0755.
mode_t modeOf(const std::string& path) { return statOf(path).st_mode & 07777; }

TEST(StorageFolders, EnsureRootDirectoryChecksAndCreatesWithTheExactMode) {
  test_support::ScratchDir scratch;
  StrictUmask umask;
  const helper::StorageFolders folders(::geteuid());
  makeFolder(scratch.file("kept"), 0700);
  makeFolder(scratch.file("group-writable"), 0775);
  makeFolder(scratch.file("other-writable"), 0757);
  makeFolder(scratch.file("target"), 0755);
  makeLink(scratch.file("target"), scratch.file("link"));
  makeSparseFile(scratch.file("file"), 1);

  struct Case {
    const char* name;
    bool create;
    bool passes;
  };
  // The link points to a 0755 folder that would pass by itself, so its refusal shows that the link
  // is judged and not its target. `create` helps only where nothing exists yet; it never replaces
  // or repairs what is there.
  const Case cases[] = {
      {"kept", false, true},            // an existing folder with another mode passes unchanged
      {"group-writable", true, false},  // and is not corrected
      {"other-writable", true, false},
      {"link", true, false},
      {"file", true, false},
      {"missing", false, false},
      {"missing/deeper", true, false},  // only the last folder is ever created
  };
  for (const auto& c : cases) {
    const auto checked = folders.ensureRootDirectory(scratch.file(c.name), c.create, 0755,
                                                     HelperFailure::catalogStorageInvalid);
    EXPECT_EQ(checked.ok(), c.passes) << c.name;
    if (!checked.ok()) {
      EXPECT_EQ(checked.error().kind, HelperFailure::catalogStorageInvalid) << c.name;
    }
  }
  EXPECT_EQ(modeOf(scratch.file("kept")), 0700u);
  EXPECT_EQ(modeOf(scratch.file("group-writable")), 0775u);

  // Under the umask 077 a plain mkdir with 0755 would give 0700, and so would 0711; only the last
  // mode would come out right by itself. The folder names carry the mode in decimal, 0755 as
  // new-493, which keeps them distinct.
  for (mode_t mode : {0755, 0711, 0700}) {
    const std::string path = scratch.file("new-" + std::to_string(mode));
    ASSERT_TRUE(folders.ensureRootDirectory(path, true, mode, HelperFailure::extractionStorageInvalid).ok());
    EXPECT_EQ(modeOf(path), mode);
  }
}

TEST(StorageFolders, AFolderOfAnotherOwnerFailsTheCheck) {
  if (!isRoot()) GTEST_SKIP() << "giving a folder to another user needs root";
  test_support::ScratchDir scratch;
  makeFolder(scratch.file("theirs"), 0700);
  setOwner(scratch.file("theirs"), otherUid);
  const helper::StorageFolders folders(0);
  // Permission to create does not make up for the wrong owner, even when the mode is already the
  // requested one.
  EXPECT_FALSE(folders.ensureRootDirectory(scratch.file("theirs"), true, 0700,
                                           HelperFailure::extractionStorageInvalid).ok());
  // The same folder passes for a storage owner that is that user.
  EXPECT_TRUE(helper::StorageFolders(otherUid)
                  .ensureRootDirectory(scratch.file("theirs"), false, 0700,
                                       HelperFailure::extractionStorageInvalid)
                  .ok());
}

TEST(StorageFolders, JobFoldersAreMadeWithTheirModesAndNeverReused) {
  test_support::ScratchDir scratch;
  StrictUmask umask;
  const helper::StorageFolders folders(::geteuid());
  const std::string base = scratch.file("com.dovrin.catalogs");

  // The base does not exist yet, so this one call makes all three levels: the base, the user's
  // folder and the job folder.
  const auto made = folders.createJobDirectory(base, 501, kId, HelperFailure::catalogStorageInvalid);
  ASSERT_TRUE(made.ok()) << made.error().text();
  EXPECT_EQ(made.value(), base + "/501/" + kId);
  EXPECT_EQ(modeOf(base), 0755u);
  EXPECT_EQ(modeOf(base + "/501"), 0711u);
  EXPECT_EQ(modeOf(made.value()), 0700u);

  // The id is valid and the folders above it pass, so the existing job folder alone makes this
  // fail.
  const auto again = folders.createJobDirectory(base, 501, kId, HelperFailure::catalogStorageInvalid);
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().kind, HelperFailure::catalogStorageInvalid);

  // Ids are checked before they become part of a path: "../escape" would land in the base beside
  // the user folders, and an empty id would name the user's folder itself.
  for (std::string_view id : {"0123ABCD-4567-89ef-0123-456789abcdef", "../escape", ""}) {
    EXPECT_FALSE(folders.createJobDirectory(base, 501, id, HelperFailure::catalogStorageInvalid).ok()) << id;
  }
}

TEST(StorageFolders, AnOwnerFolderThatIsALinkOrWritableStopsEveryCreation) {
  test_support::ScratchDir scratch;
  const helper::StorageFolders folders(::geteuid());
  const std::string base = scratch.file("base");
  makeFolder(base, 0755);
  makeFolder(scratch.file("elsewhere"), 0711);
  makeLink(scratch.file("elsewhere"), base + "/501");
  makeFolder(base + "/502", 0775);
  for (uint32_t user : {501u, 502u}) {
    const auto made = folders.createJobDirectory(base, user, kId, HelperFailure::extractionStorageInvalid);
    ASSERT_FALSE(made.ok()) << user;
    EXPECT_EQ(made.error().kind, HelperFailure::extractionStorageInvalid);
  }
  // A refusal must come before anything is created: neither the link's target nor the writable
  // folder may have gained an entry.
  EXPECT_TRUE(test_support::list_dir(scratch.file("elsewhere")).empty());
  EXPECT_TRUE(test_support::list_dir(base + "/502").empty());
}

}  // namespace storage_folders_cases
}  // namespace
