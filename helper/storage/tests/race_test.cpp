// A folder swapped for a link while root walks the tree: neither the removal nor the hand-over
// may follow it. A thread exchanges a sub-folder with a link to a sentinel folder outside the
// tree, again and again, while the walk runs; the sentinel's entries, modes, owners and change
// times must be the same afterwards, every time.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "helper/storage/hand_over.h"
#include "platform/secure_removal.h"
#include "support/scratch_dir.h"
#include "support/tree.h"

namespace {
namespace race_cases {

using namespace helper_test;

constexpr int kRounds = 50;

// Exchanges the folder with a link to the sentinel in one step, again and again, so that the
// name is a folder half of the time and a link the other half, flipping every few microseconds.
class Swapper {
 public:
  Swapper(const std::string& folder, const std::string& sentinel)
      : folder_(folder), link_(folder + ".link") {
    makeLink(sentinel, link_);
    thread_ = std::thread([this] { run(); });
    // The walk is short: it starts only once the exchanges are under way.
    while (swaps_ < 2) std::this_thread::yield();
  }
  ~Swapper() {
    stop_ = true;
    thread_.join();
  }
  int swaps() const { return swaps_; }

 private:
  void run() {
    while (!stop_) {
      // Fails once the walk has removed either name.
      if (::renameat2(AT_FDCWD, folder_.c_str(), AT_FDCWD, link_.c_str(), RENAME_EXCHANGE) == 0) ++swaps_;
    }
  }

  std::string folder_, link_;
  std::atomic<bool> stop_{false};
  std::atomic<int> swaps_{0};
  std::thread thread_;
};

// A small tree, so that many rounds fit in a short test: in each the walk meets "sub" once.
std::string makeTree(const test_support::ScratchDir& scratch, int round) {
  const std::string top = scratch.file("job-" + std::to_string(round));
  makeFolder(top);
  for (const char* name : {"a", "sub", "z"}) {
    makeFolder(top + "/" + name);
    for (int i = 0; i < 3; ++i) makeSparseFile(top + "/" + name + "/f" + std::to_string(i), 1);
  }
  makeFolder(top + "/sub/inner");
  makeSparseFile(top + "/sub/inner/file", 1);
  return top;
}

void makeSentinel(const std::string& sentinel) {
  makeFolder(sentinel, 0755);
  makeFolder(sentinel + "/inner", 0755);
  for (int i = 0; i < 40; ++i) makeSparseFile(sentinel + "/f" + std::to_string(i), 1, 0644);
  makeSparseFile(sentinel + "/inner/file", 1, 0644);
}

TEST(SwappedFolders, RemovalNeverFollowsAFolderSwappedForALink) {
  test_support::ScratchDir scratch;
  const std::string sentinel = scratch.file("sentinel");
  makeSentinel(sentinel);
  const std::string before = snapshot(sentinel);
  int swaps = 0;
  for (int round = 0; round < kRounds; ++round) {
    const std::string top = makeTree(scratch, round);
    {
      Swapper swapper(top + "/sub", sentinel);
      platform::SecureRemoval::removeTree(top);
      swaps += swapper.swaps();
    }
    ASSERT_EQ(snapshot(sentinel), before) << "round " << round;
    platform::SecureRemoval::removeTree(top);  // whatever the swapper put back
  }
  EXPECT_GT(swaps, 0);
}

TEST(SwappedFolders, HandOverNeverFollowsAFolderSwappedForALink) {
  test_support::ScratchDir scratch;
  const std::string sentinel = scratch.file("sentinel");
  makeSentinel(sentinel);
  const std::string before = snapshot(sentinel);
  const uint32_t user = isRoot() ? otherUid : ::geteuid();
  const helper::HandOver handOver(::geteuid());
  int swaps = 0;
  for (int round = 0; round < kRounds; ++round) {
    const std::string top = makeTree(scratch, round);
    {
      Swapper swapper(top + "/sub", sentinel);
      static_cast<void>(handOver.releaseTree(top, user));  // refused or done: both are fine here
      swaps += swapper.swaps();
    }
    ASSERT_EQ(snapshot(sentinel), before) << "round " << round;
  }
  EXPECT_GT(swaps, 0);
}

}  // namespace race_cases
}  // namespace
