/*
 * Builds real trees on disk, runs removeTree on them and checks its two results, complete and
 * freedBytes, against what is then left. What lies beside a tree or behind a link in it is checked
 * too, since the removal must not reach it. The builders from support/tree.h abort when they fail,
 * so the checks can take the tree for granted. Without root the test on mounts is skipped and the
 * one on /etc does its removal directly.
 */
#include "platform/secure_removal.h"

#include <gtest/gtest.h>

#include "support/scratch_dir.h"
#include "support/tree.h"

namespace {
namespace secure_removal_cases {

using platform::SecureRemoval::removeTree;
using namespace helper_test;

TEST(SecureRemoval, RemovesEveryKindOfEntryAndCountsRegularFileSizes) {
  test_support::ScratchDir scratch;
  const std::string top = scratch.file("job");
  makeFolder(top);
  makeSparseFile(top + "/output.braw", 5'000'000'000);
  makeFolder(top + "/a");
  makeFolder(top + "/a/b");
  makeSparseFile(top + "/a/b/frame", 7);
  makeSparseFile(top + "/a/b/empty", 0);
  makeFifo(top + "/a/fifo");
  makeSocket(top + "/a/b/socket");
  makeFolder(scratch.file("sentinel"));
  makeSparseFile(scratch.file("sentinel/keep"), 3);
  makeLink(scratch.file("sentinel"), top + "/a/b/to-sentinel");
  makeLink("/nowhere", top + "/dangling");
  if (isRoot()) setMode(top + "/a", 0500);  // a folder without write permission stops no root

  const auto outcome = removeTree(top);
  EXPECT_TRUE(outcome.complete);
  // 5,000,000,000 + 7 + 0 bytes: the files' sizes, not the blocks they occupy, and without the 3
  // bytes behind the link. The sum does not fit in 32 bits.
  EXPECT_EQ(outcome.freedBytes, 5'000'000'007u);
  EXPECT_FALSE(exists(top));
  EXPECT_EQ(test_support::list_dir(scratch.file("sentinel")), std::vector<std::string>{"keep"});
}

TEST(SecureRemoval, PathsThatNameNothingRemovableOrNothingAtAll) {
  test_support::ScratchDir scratch;
  const std::string dir = scratch.file("d");
  makeFolder(dir);
  makeSparseFile(dir + "/f", 10);
  makeFolder(scratch.file("real"));
  makeFolder(scratch.file("real/inner"));
  makeLink(scratch.file("real"), scratch.file("via-link"));

  struct Case {
    std::string path;
    bool complete;
    uint64_t freed;
  };
  // A missing last name in an existing folder counts as complete, for nothing is left to remove; a
  // missing parent does not.
  const Case untouched[] = {
      {dir + "/.", false, 0},
      {dir + "/..", false, 0},
      {dir + "/./", false, 0},
      {"", false, 0},
      {"/", false, 0},
      {"///", false, 0},
      {dir + "/missing", true, 0},
      {scratch.file("via-link") + "/inner", false, 0},  // its parent is a link
      {scratch.file("no-parent/x"), false, 0},
  };
  for (const auto& c : untouched) {
    const auto outcome = removeTree(c.path);
    EXPECT_EQ(outcome.complete, c.complete) << c.path;
    EXPECT_EQ(outcome.freedBytes, c.freed) << c.path;
  }
  EXPECT_TRUE(exists(dir + "/f"));
  EXPECT_TRUE(exists(scratch.file("real/inner")));

  // A trailing "/" names the same folder; a link given as the target goes itself.
  EXPECT_TRUE(removeTree(scratch.file("via-link") + "/").complete);
  // With a trailing "/" an ordinary lookup would follow the link to "real"; here the link goes and
  // the folder stays.
  EXPECT_FALSE(exists(scratch.file("via-link")));
  EXPECT_TRUE(exists(scratch.file("real/inner")));
  const auto file = removeTree(dir + "/f");
  EXPECT_TRUE(file.complete);
  EXPECT_EQ(file.freedBytes, 10u);
  EXPECT_TRUE(removeTree(dir + "//").complete);
  EXPECT_FALSE(exists(dir));
}

TEST(SecureRemoval, ALinkToEtcIsRemovedItselfAndEtcIsUntouched) {
  test_support::ScratchDir scratch;
  const std::string user = scratch.file("501");
  makeFolder(user);
  makeLink("/etc", user + "/etc");
  makeFolder(user + "/job");
  makeLink("/etc/hostname", user + "/job/hostname");
  const struct stat etcBefore = statOf("/etc");
  const auto etcEntries = test_support::list_dir("/etc");

  // As root the removal runs where /etc is read-only, so that a fault could not harm the host.
  auto remove = [&] {
    // The outcome travels as an exit status, since a failed expectation in the child would not
    // reach this process. The tree has only folders and links, so freedBytes must be 0.
    const auto outcome = removeTree(user);
    return outcome.complete && outcome.freedBytes == 0 ? 0 : 1;
  };
  const int status = runWithReadOnlyEtc(remove);
  // With -1 the read-only /etc was not available, as without root, and the removal is run here
  // instead.
  EXPECT_EQ(status == -1 ? remove() : status, 0);
  EXPECT_FALSE(exists(user));
  EXPECT_EQ(test_support::list_dir("/etc"), etcEntries);
  const struct stat etcAfter = statOf("/etc");
  EXPECT_EQ(etcAfter.st_mode, etcBefore.st_mode);
  EXPECT_EQ(etcAfter.st_uid, etcBefore.st_uid);
}

TEST(SecureRemoval, AMountPointInsideIsLeftAndTheRemovalIsIncomplete) {
  if (!isRoot()) GTEST_SKIP() << "mounting a tmpfs inside the tree needs root";
  test_support::ScratchDir scratch;
  const std::string top = scratch.file("job");
  makeFolder(top);
  makeFolder(top + "/mnt");
  makeSparseFile(top + "/before", 4);
  // Declared after scratch and so destroyed before it: the tmpfs is detached when the scratch
  // folder's turn comes.
  TmpfsMount mount(top + "/mnt");
  if (!mount.mounted()) GTEST_SKIP() << "this machine refuses a tmpfs mount";
  makeSparseFile(top + "/mnt/on-the-mount", 9);

  const auto outcome = removeTree(top);
  EXPECT_FALSE(outcome.complete);
  // Only "before" counts; the 9 bytes on the tmpfs stay.
  EXPECT_EQ(outcome.freedBytes, 4u);
  EXPECT_TRUE(exists(top + "/mnt/on-the-mount"));
  EXPECT_EQ(test_support::list_dir(top), std::vector<std::string>{"mnt"});
}

TEST(SecureRemoval, StopsSixtyFourLevelsDownAndKeepsTheChainAboveWhatIsLeft) {
  test_support::ScratchDir scratch;
  // Level 1 is the removed folder; each level holds a file, and level 3 a branch of its own.
  std::string path = scratch.file("level1");
  std::vector<std::string> chain;
  for (int level = 1; level <= 70; ++level) {
    if (level > 1) path += "/level" + std::to_string(level);
    makeFolder(path);
    makeSparseFile(path + "/file", 1);
    chain.push_back(path);
  }
  // This branch ends at level 4 and can go completely, although its neighbour level4 has to stay.
  makeFolder(chain[2] + "/branch");
  makeSparseFile(chain[2] + "/branch/file", 1);

  const auto outcome = removeTree(chain[0]);
  EXPECT_FALSE(outcome.complete);
  EXPECT_EQ(outcome.freedBytes, 65u);  // the files of levels 1 to 64 and the branch's
  // Each of these folders has lost its file and keeps the one folder that leads down, because a
  // folder that is not empty cannot be removed.
  for (int level = 1; level <= 64; ++level) {
    EXPECT_EQ(test_support::list_dir(chain[level - 1]),
              std::vector<std::string>{"level" + std::to_string(level + 1)})
        << "level " << level;
  }
  for (int level = 65; level <= 70; ++level) EXPECT_TRUE(exists(chain[level - 1] + "/file"));
}

}  // namespace secure_removal_cases
}  // namespace
