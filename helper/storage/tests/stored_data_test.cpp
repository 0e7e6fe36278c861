#include "helper/storage/stored_data.h"

#include "helper-protocol/storage_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/scratch_dir.h"
#include "support/tree.h"

namespace {
namespace stored_data_cases {

using namespace helper_test;
namespace stored = helper::HelperStoredData;

TEST(HelperStoredData, RemovesTheUsersFolderUnderEveryKeptRootAndRefusesTheRest) {
  test_support::ScratchDir scratch;
  const uint32_t me = ::geteuid();
  auto root = [&](const std::string& name, mode_t mode = 0755) {
    makeFolder(scratch.file(name), mode);
    return scratch.file(name);
  };
  // Removed whole, with a FIFO and a socket inside; the emptied root stays.
  const std::string scans = root("scans");
  makeFolder(scans + "/501", 0711);
  makeFolder(scans + "/501/job");
  makeSparseFile(scans + "/501/job/checkpoint", 1'000'000'000);
  makeFifo(scans + "/501/job/fifo");
  makeSocket(scans + "/501/job/socket");
  // The per-user folder is a link: refused and left; the root stays.
  const std::string linked = root("linked");
  makeFolder(scratch.file("target"));
  makeSparseFile(scratch.file("target/keep"), 5);
  makeLink(scratch.file("target"), linked + "/501");
  // A group-writable root is refused itself, whatever it holds.
  const std::string writable = root("writable", 0775);
  makeFolder(writable + "/501");
  // Another user's folder is no concern; the root stays because it is not empty.
  const std::string others = root("others");
  makeFolder(others + "/502");
  // A writable per-user folder and a per-user file are refused.
  const std::string writableUser = root("writable-user");
  makeFolder(writableUser + "/501", 0777);
  const std::string fileUser = root("file-user");
  makeSparseFile(fileUser + "/501", 3);
  const std::string missing = scratch.file("missing");

  const std::vector<std::string_view> bases = {scans, linked, writable, missing, others, writableUser, fileUser};
  const auto removal = stored::remove(501, bases, me);

  EXPECT_EQ(removal.freedBytes, 1'000'000'000u);
  EXPECT_EQ(removal.removed, std::vector<std::string>{scans + "/501"});
  EXPECT_EQ(removal.refused, (std::vector<std::string>{linked + "/501", writable, writableUser + "/501",
                                                       fileUser + "/501"}));
  EXPECT_TRUE(exists(scans));
  EXPECT_FALSE(exists(scans + "/501"));
  EXPECT_TRUE(exists(scratch.file("target/keep")));
  EXPECT_TRUE(exists(writable + "/501"));
  EXPECT_TRUE(exists(others + "/502"));

  EXPECT_EQ(helper_protocol::HelperStoredData::remaining(501, bases),
            (std::vector<std::string>{linked + "/501", writable + "/501", writableUser + "/501", fileUser + "/501"}));
  EXPECT_TRUE(helper_protocol::HelperStoredData::remaining(502, std::vector<std::string_view>{scans, missing}).empty());
}

TEST(HelperStoredData, RootsAndUserFoldersOfAnotherOwner) {
  if (!isRoot()) GTEST_SKIP() << "giving folders to another user needs root";
  test_support::ScratchDir scratch;
  const std::string foreign = scratch.file("foreign");
  makeFolder(foreign, 0755);
  makeFolder(foreign + "/501");
  setOwner(foreign, otherUid);
  const std::string kept = scratch.file("kept");
  makeFolder(kept, 0755);
  makeFolder(kept + "/501");
  setOwner(kept + "/501", otherUid);

  const auto removal = stored::remove(501, std::vector<std::string_view>{foreign, kept}, 0);
  EXPECT_TRUE(removal.removed.empty());
  // The foreign root is skipped silently; a user folder of another owner is refused.
  EXPECT_EQ(removal.refused, std::vector<std::string>{kept + "/501"});
  EXPECT_TRUE(exists(foreign + "/501"));
  EXPECT_TRUE(exists(kept + "/501"));
}

}  // namespace stored_data_cases
}  // namespace
