// Remounting one mount in place through its root's descriptor, on a tmpfs of the test's own.
#include "platform/mounts.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {
namespace mounts_cases {

namespace fs = std::filesystem;

// Gives each test a small tmpfs of its own under a folder named after the process id, and skips
// where mounting is not possible.
class Remount : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    root_ = fs::temp_directory_path() / ("dovrin-remount-" + std::to_string(::getpid()));
    fs::create_directories(root_ / "point");
    if (::mount("tmpfs", (root_ / "point").c_str(), "tmpfs", 0, "size=1m") != 0)
      GTEST_SKIP() << "this machine refuses a tmpfs mount";
    // Set only once the mount exists, since TearDown also runs after a skip in SetUp.
    mounted_ = true;
  }
  void TearDown() override {
    // The unmount comes first because a folder that is still a mount point cannot be removed.
    if (mounted_) ::umount2((root_ / "point").c_str(), MNT_DETACH);
    if (!root_.empty()) fs::remove_all(root_);
  }
  // Reads the mount table afresh on each call, so its flags show the state after the latest
  // remount. Without a match it returns a default Mount.
  platform::Mount current() {
    auto table = mounts_.list();
    EXPECT_TRUE(table.ok());
    platform::Mount found;
    for (const auto& m : table.value())
      if (m.mount_point == (root_ / "point").string()) found = m;
    return found;
  }

  fs::path root_;
  bool mounted_ = false;
  platform::LinuxMountTable mounts_;
};

TEST_F(Remount, ReadOnlyAndBackInPlace) {
  ASSERT_TRUE(mounts_.remount(current(), true).ok());
  EXPECT_TRUE(current().read_only);
  // The test runs as root, whom permission bits would not stop, so a failed create shows the
  // read-only mount itself at work.
  EXPECT_FALSE(std::ofstream(root_ / "point" / "file").is_open());
  ASSERT_TRUE(mounts_.remount(current(), false).ok());
  EXPECT_FALSE(current().read_only);
  EXPECT_TRUE(std::ofstream(root_ / "point" / "file").is_open());
}

TEST_F(Remount, WhatThePathLeadsToMustBeThatMountsRoot) {
  platform::Mount stale = current();
  // Only the id is off; the path still leads to the real mount.
  stale.mount_id += 100000;
  EXPECT_FALSE(mounts_.remount(stale, true).ok()) << "another mount id";
  // A link put where a mount point was named is not followed.
  fs::create_directory_symlink(root_ / "point", root_ / "link");
  platform::Mount linked = current();
  linked.mount_point = (root_ / "link").string();
  EXPECT_FALSE(mounts_.remount(linked, true).ok());
  // A folder inside the mount is not its root.
  fs::create_directories(root_ / "point" / "inner");
  // The id is right this time, and only the path points below the root.
  platform::Mount inner = current();
  inner.mount_point = (root_ / "point" / "inner").string();
  EXPECT_FALSE(mounts_.remount(inner, true).ok());
  // Each refused call asked for read-only, so a mount that is still writable shows none of them
  // took effect.
  EXPECT_FALSE(current().read_only);
}

}  // namespace mounts_cases
}  // namespace
