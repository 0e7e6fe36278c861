/*
 * Checks HandOver, which gives finished results to a user as read-only files and folders:
 * releaseTree for a whole tree, releaseFiles for named files and the folder that holds them. Each
 * test builds a job tree, runs a release and compares modes, owners and groups on disk. A refused
 * release must leave the folders as they were, so most failure cases end by checking them. As an
 * ordinary user the tests cannot change owners, so the cases that depend on that run only as root.
 */
#include "helper/storage/hand_over.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "support/scratch_dir.h"
#include "support/tree.h"

namespace {
namespace hand_over_cases {

using helper::HelperFailure;
using namespace helper_test;

constexpr gid_t kGroup = 4242;

// The storage owner and the user results go to: root and nobody where the tests run as root,
// else the tester on both sides (modes are still checked; owners cannot be told apart).
struct Owners {
  uint32_t storage = ::geteuid();
  uint32_t user = isRoot() ? otherUid : ::geteuid();
};

// A job folder with files at three depths, an empty folder, and a group set on some entries.
std::string makeTree(const test_support::ScratchDir& scratch, const std::string& name = "job") {
  const std::string top = scratch.file(name);
  makeFolder(top);
  makeSparseFile(top + "/catalog.json", 10);
  makeSparseFile(top + "/engine.log", 10);
  makeFolder(top + "/Bestanden");
  makeFolder(top + "/Bestanden/DCIM");
  makeFolder(top + "/Bestanden/empty");
  makeSparseFile(top + "/Bestanden/DCIM/A001.braw", 3'000'000'000);
  makeSparseFile(top + "/Bestanden/DCIM/.hidden", 1);
  makeSparseFile(top + "/Bestanden/notes.txt", 1, 0644);
  // The group goes on DCIM and one file in it but not on .hidden, so a release that reset groups
  // or spread them to neighbours would show.
  if (isRoot()) {
    setOwner(top + "/Bestanden/DCIM", static_cast<uid_t>(-1), kGroup);
    setOwner(top + "/Bestanden/DCIM/A001.braw", static_cast<uid_t>(-1), kGroup);
  }
  return top;
}

// Every entry's mode, owner and group below and at `top`: files 0400, folders 0500, all owned
// by `user`, groups as they were.
void expectHandedOver(const std::string& top, uint32_t user) {
  std::vector<std::filesystem::path> paths = {top};
  for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) paths.push_back(entry.path());
  for (const auto& p : paths) {
    // For example, DCIM must end as 0500 and A001.braw as 0400, with no write permission left for
    // the new owner either.
    const struct stat st = statOf(p.string());
    EXPECT_EQ(st.st_mode & 07777, S_ISDIR(st.st_mode) ? 0500u : 0400u) << p;
    EXPECT_EQ(st.st_uid, user) << p;
    // Mirrors makeTree: DCIM itself and A001.braw match, while .hidden lies below DCIM but kept
    // its first group.
    const bool grouped = p.string().find("/DCIM") != std::string::npos && p.filename() != ".hidden";
    if (isRoot()) {
      EXPECT_EQ(st.st_gid, grouped ? kGroup : 0u) << p;
    }
  }
}

// No folder of the tree was changed: all still 0700 and the storage owner's.
void expectNoFolderChanged(const std::string& top, uint32_t storageOwner) {
  std::vector<std::filesystem::path> folders = {top};
  for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
    // is_directory() follows links, so a link to the sentinel folder would count as a folder of
    // the tree without the second test.
    if (entry.is_directory() && !entry.is_symlink()) folders.push_back(entry.path());
  }
  for (const auto& p : folders) {
    const struct stat st = statOf(p.string());
    EXPECT_EQ(st.st_mode & 07777, 0700u) << p;
    EXPECT_EQ(st.st_uid, storageOwner) << p;
  }
}

TEST(HandOver, ReleaseTreeGivesEveryFileAndFolderToTheUserReadOnly) {
  test_support::ScratchDir scratch;
  const Owners owners;
  const std::string top = makeTree(scratch);
  const auto handed = helper::HandOver(owners.storage).releaseTree(top, owners.user);
  ASSERT_TRUE(handed.ok()) << handed.error().text();
  expectHandedOver(top, owners.user);

  // The tree now belongs to the user, and a release starts only from entries that the storage
  // owner holds. Without root both are the same user, so this cannot be tested.
  if (isRoot()) {
    const auto again = helper::HandOver(owners.storage).releaseTree(top, owners.user);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().kind, HelperFailure::catalogStorageInvalid);
  }
}

TEST(HandOver, ReleaseTreeRefusesAnythingButRootOwnedFilesAndFolders) {
  const Owners owners;
  // `spoil` puts one forbidden entry into a fresh tree and returns false when the present user
  // cannot make it.
  struct Case {
    const char* what;
    std::function<bool(const std::string& top, const test_support::ScratchDir& scratch)> spoil;
  };
  const Case cases[] = {
      {"a link to a folder outside",
       [](const std::string& top, const test_support::ScratchDir& scratch) {
         makeLink(scratch.file("sentinel"), top + "/Bestanden/DCIM/link");
         return true;
       }},
      {"a link to a file at the top",
       [](const std::string& top, const test_support::ScratchDir& scratch) {
         makeLink(scratch.file("sentinel/keep"), top + "/zz-link");
         return true;
       }},
      {"a FIFO", [](const std::string& top, const test_support::ScratchDir&) {
         makeFifo(top + "/Bestanden/empty/fifo");
         return true;
       }},
      {"a socket", [](const std::string& top, const test_support::ScratchDir&) {
         makeSocket(top + "/Bestanden/sock");
         return true;
       }},
      {"a device", [](const std::string& top, const test_support::ScratchDir&) {
         return makeDevice(top + "/Bestanden/DCIM/null");
       }},
      {"a file of another owner", [](const std::string& top, const test_support::ScratchDir&) {
         if (!isRoot()) return false;
         setOwner(top + "/Bestanden/DCIM/A001.braw", otherUid);
         return true;
       }},
      {"a folder of another owner", [](const std::string& top, const test_support::ScratchDir&) {
         if (!isRoot()) return false;
         setOwner(top + "/Bestanden/empty", otherUid);
         return true;
       }},
  };
  for (const auto& c : cases) {
    // Each case gets its own scratch directory, so no spoiled entry reaches the next one.
    test_support::ScratchDir scratch;
    const std::string top = makeTree(scratch);
    makeFolder(scratch.file("sentinel"), 0755);
    makeSparseFile(scratch.file("sentinel/keep"), 4, 0644);
    if (!c.spoil(top, scratch)) {
      // Only root can give an entry to another user or make a device: said, not hidden.
      std::printf("[   NOTE   ] %s: not run, needs root\n", c.what);
      continue;
    }
    // Taken after the tree is spoiled, so any difference later comes from the release and not from
    // the setup.
    const std::string sentinel = snapshot(scratch.file("sentinel"));

    const auto handed = helper::HandOver(owners.storage).releaseTree(top, owners.user);
    ASSERT_FALSE(handed.ok()) << c.what;
    EXPECT_EQ(handed.error().kind, HelperFailure::catalogStorageInvalid) << c.what;
    EXPECT_EQ(snapshot(scratch.file("sentinel")), sentinel) << c.what;
    // The excepted case changed a folder's owner itself, so the check would fail there whatever
    // the release did.
    if (std::string(c.what) != "a folder of another owner") expectNoFolderChanged(top, owners.storage);
  }
}

TEST(HandOver, AFolderThatCannotBeListedFailsTheHandOver) {
  test_support::ScratchDir scratch;
  const std::string top = makeTree(scratch);
  // Without read and search permission the folder's contents stay unknown. The release must then
  // fail as a whole, not hand over the part it could see.
  setMode(top + "/Bestanden/DCIM", 0000);
  // Root lists every folder: the walk runs as an ordinary user that owns the tree.
  const uint32_t runner = isRoot() ? otherUid : ::geteuid();
  if (isRoot()) {
    // The iterator does not yield the top folder itself, which is why it gets its owner
    // separately.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) setOwner(entry.path(), otherUid);
    setOwner(top, otherUid);
    // Lets the ordinary user pass through the scratch directory to reach the tree; otherwise the
    // release could fail for the wrong reason.
    setMode(scratch.path().string(), 0755);
  }
  // Gives 0 for the expected refusal and 1 for anything else, success included, so that the result
  // can come back from the run as another user as a plain number.
  auto release = [&] {
    const auto handed = helper::HandOver(runner).releaseTree(top, runner);
    return !handed.ok() && handed.error().kind == HelperFailure::catalogStorageInvalid ? 0 : 1;
  };
  EXPECT_EQ(isRoot() ? runAsUser(otherUid, release) : release(), 0);
  // The mode is restored first because the check below expects 0700 on every folder and has to
  // list this one.
  setMode(top + "/Bestanden/DCIM", 0700);
  expectNoFolderChanged(top, runner);
}

TEST(HandOver, ReleaseFilesHandsTheNamedFilesAndTheFolderOnly) {
  test_support::ScratchDir scratch;
  const Owners owners;
  const std::string top = makeTree(scratch);
  // Never named in a release, so it must keep its mode and owner to the end of the test.
  makeSparseFile(top + "/read-check.json", 10, 0600);
  const helper::HandOver handOver(owners.storage);

  struct Refusal {
    const char* what;
    std::vector<std::string> files;
  };
  makeLink(top + "/catalog.json", top + "/link.json");
  // Files must lie directly in the given folder. The path through ".." leads back to a real file
  // of this same folder and is refused all the same.
  const Refusal refusals[] = {
      {"a missing file", {top + "/missing.json"}},
      {"a link", {top + "/link.json"}},
      {"a folder", {top + "/Bestanden"}},
      {"a file below a sub-folder", {top + "/Bestanden/notes.txt"}},
      {"a path out of the folder", {top + "/../job/catalog.json"}},
      {"a file of another folder", {scratch.file("other/catalog.json")}},
  };
  for (const auto& r : refusals) {
    const auto handed = handOver.releaseFiles(r.files, top, owners.user, HelperFailure::catalogStorageInvalid);
    ASSERT_FALSE(handed.ok()) << r.what;
    EXPECT_EQ(handed.error().kind, HelperFailure::catalogStorageInvalid) << r.what;
    // The folder is still 0700, so a bad file name is noticed before the folder changes hands.
    EXPECT_EQ(statOf(top).st_mode & 07777, 0700u) << r.what;
  }
  ASSERT_TRUE(::unlink((top + "/link.json").c_str()) == 0);

  ASSERT_TRUE(handOver.releaseFiles({top + "/catalog.json", top + "/engine.log"}, top, owners.user,
                                    HelperFailure::catalogStorageInvalid)
                  .ok());
  for (const char* name : {"/catalog.json", "/engine.log"}) {
    EXPECT_EQ(statOf(top + name).st_mode & 07777, 0400u);
    EXPECT_EQ(statOf(top + name).st_uid, owners.user);
  }
  EXPECT_EQ(statOf(top).st_mode & 07777, 0500u);
  EXPECT_EQ(statOf(top).st_uid, owners.user);
  EXPECT_EQ(statOf(top + "/read-check.json").st_mode & 07777, 0600u);
  EXPECT_EQ(statOf(top + "/read-check.json").st_uid, owners.storage);

  // The folder now belongs to the user, so a further release is refused. The empty list shows that
  // the folder is checked even when there is no file to hand over.
  if (isRoot()) {
    EXPECT_FALSE(handOver.releaseFiles({top + "/catalog.json"}, top, owners.user,
                                       HelperFailure::catalogStorageInvalid)
                     .ok());
    EXPECT_FALSE(handOver.releaseFiles({}, top, owners.user, HelperFailure::catalogStorageInvalid).ok());
  }
}

}  // namespace hand_over_cases
}  // namespace
