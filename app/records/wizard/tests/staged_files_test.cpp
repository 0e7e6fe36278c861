/*
 * Checks how files are staged in batches and how a staged folder is emptied again. The free bytes
 * of the volume become an allowance of room and budget, next cuts a queue into a batch with those
 * limits, and the caller goes on behind the items it has dealt with. The second half builds real
 * trees, makes them read-only with handOver and runs empty on them. What matters there is as much
 * what must survive as what must go: the folder itself, whatever links point to, and folders that
 * are refused.
 */
#include "app/records/wizard/staged_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch_dir.h"

namespace app_test {
namespace {
namespace staged_files_cases {

namespace fs = std::filesystem;
namespace sf = app::StagedFiles;
using Item = sf::Sized<int64_t>;

constexpr uint64_t GiB = 1ull << 30;
constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();

// Numbers the items from 1 in order, so an id expected in a case is also the item's place in the
// queue.
std::vector<Item> items(std::initializer_list<uint64_t> sizes) {
  std::vector<Item> list;
  int64_t id = 1;
  for (uint64_t bytes : sizes) list.push_back({id++, bytes});
  return list;
}

sf::Step<int64_t> plan(const std::vector<Item>& queue, uint64_t budget, uint64_t room) {
  return sf::next(std::span<const Item>(queue), sf::maximumBatchCount, budget, room);
}

TEST(StagedFilesPlan, BatchesWithinBudgetCountAndRoomInOnePass) {
  struct Case {
    const char* name;
    std::vector<Item> queue;
    uint64_t budget, room;
    std::vector<int64_t> batch;
    std::vector<Item> tooLarge;
    // How many items from the front are dealt with, batched or too large; the next call starts
    // behind them.
    size_t rest;
  };
  // An item is too large when it exceeds the room; the budget limits the total, except that a
  // first item may exceed it alone. So 10 + 20 fills a budget of 30 exactly and the third item
  // waits, while 200 against a room of 100 is set aside and 6 still joins 5. In the last case both
  // items are 2^63 bytes: their sum wraps to 0 and would seem to fit if it were not checked for
  // overflow.
  const std::vector<Case> cases = {
      {"empty input", {}, 30, 100, {}, {}, 0},
      {"a total equal to the budget still fits", items({10, 20, 30}), 30, 100, {1, 2}, {}, 2},
      {"one item above the budget but within the room goes alone", items({50 * GiB, 1}), 32 * GiB, 100 * GiB, {1},
       {}, 1},
      {"an item above the room is passed over and the walk goes on", items({5, 200, 6}), 30, 100, {1, 3},
       {{2, 200}}, 3},
      {"the room refuses every first item", items({200, 300}), 30, 100, {}, {{1, 200}, {2, 300}}, 2},
      {"no room: only empty items are batched", items({0, 1, 0}), 0, 0, {1, 3}, {{2, 1}}, 3},
      {"a total past 64 bits closes the batch", items({kMax / 2 + 1, kMax / 2 + 1}), kMax, kMax, {1}, {}, 1},
  };
  for (const Case& c : cases) {
    const auto step = plan(c.queue, c.budget, c.room);
    EXPECT_EQ(step.batch, c.batch) << c.name;
    EXPECT_EQ(step.tooLarge, c.tooLarge) << c.name;
    EXPECT_EQ(step.rest, c.rest) << c.name;
  }
}

TEST(StagedFilesPlan, FiveThousandEmptyItemsFillOneBatchOfTheHelpersMostIds) {
  // Items of no bytes never use up budget or room, so the count alone ends the batch: 4'096 + 904
  // = 5'000.
  std::vector<Item> queue;
  for (int64_t id = 0; id < 5'000; ++id) queue.push_back({id, 0});
  const auto first = plan(queue, 0, 0);
  EXPECT_EQ(first.batch.size(), 4'096u);
  EXPECT_EQ(first.rest, 4'096u);
  const auto second = sf::next(std::span<const Item>(queue).subspan(first.rest), sf::maximumBatchCount, 0, 0);
  EXPECT_EQ(second.batch.size(), 904u);
  // The ids start at 0 here, so the first one left has the number of those already taken.
  EXPECT_EQ(second.batch.front(), 4'096);
  EXPECT_EQ(second.rest, 904u);
}

TEST(StagedFilesPlan, AFullBatchStillPassesOverTheTooLargeItemsBehindItAndABudgetAboveTheRoomKeepsTheRoom) {
  // Two ids a batch: the items above the room behind a full batch are reported with it, and
  // the next batch begins at the first item that fits.
  const std::vector<Item> queue = items({1, 1, 500, 600, 1, 1});
  const auto full = sf::next(std::span<const Item>(queue), 2, 100, 100);
  EXPECT_EQ(full.batch, (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(full.tooLarge, (std::vector<Item>{{3, 500}, {4, 600}}));
  // Two batched and two passed over. The fifth item would fit the room but not the full batch, so
  // it stays in the queue.
  EXPECT_EQ(full.rest, 4u);
  // A count below one still takes the first id.
  EXPECT_EQ(sf::next(std::span<const Item>(queue), 0, 100, 100).batch, (std::vector<int64_t>{1}));
  // A budget above the room (not what the allowance gives, but allowed): each item is held to
  // the room, the total to the budget.
  const auto roomy = plan(items({40, 60, 50, 30}), 100, 55);
  // 60 is above the room of 55 and is set aside. 40 + 50 = 90 stays within the budget of 100, and
  // another 30 would make 120, so the last item waits.
  EXPECT_EQ(roomy.batch, (std::vector<int64_t>{1, 3}));
  EXPECT_EQ(roomy.tooLarge, (std::vector<Item>{{2, 60}}));
  EXPECT_EQ(roomy.rest, 3u);
}

TEST(StagedFilesAllowance, UnreadableFreeSpaceCountsAsNone) {
  // 2 GiB of the free space are held back, and the budget is the room that is left, capped at 32
  // GiB: 102 GiB free gives 100 and 32. Free space below the reserve has to give 0, because an
  // unsigned subtraction would wrap to an enormous room.
  EXPECT_EQ(sf::allowance(std::nullopt), (sf::Allowance{0, 0}));
  EXPECT_EQ(sf::allowance(0), (sf::Allowance{0, 0}));
  EXPECT_EQ(sf::allowance(2 * GiB), (sf::Allowance{0, 0}));
  EXPECT_EQ(sf::allowance(2 * GiB + 1), (sf::Allowance{1, 1}));
  EXPECT_EQ(sf::allowance(102 * GiB), (sf::Allowance{100 * GiB, 32 * GiB}));
  EXPECT_EQ(sf::allowance(kMax), (sf::Allowance{kMax - 2 * GiB, 32 * GiB}));
  // Every file above 0 bytes is too large when the free space could not be read.
  const auto step = plan(items({0, 1}), sf::allowance(std::nullopt).budgetBytes, sf::allowance(std::nullopt).roomBytes);
  EXPECT_EQ(step.batch, std::vector<int64_t>{1});
  EXPECT_EQ(step.tooLarge, (std::vector<Item>{{2, 1}}));
}

TEST(StagedFilesFreeBytes, ReadsTheVolumeAndNothingForAMissingPath) {
  EXPECT_EQ(sf::volume(), fs::path("/var/tmp"));
  const auto free = sf::freeBytes(sf::volume());
  ASSERT_TRUE(free.has_value());
  EXPECT_GT(*free, 0u);
  // A failed query gives no value, which allowance turns into no room at all.
  EXPECT_FALSE(sf::freeBytes("/nonexistent-staging-volume/x").has_value());
}

// --- Emptying

void write(const fs::path& file, const std::string& bytes = "x") { std::ofstream(file, std::ios::binary) << bytes; }

// A folder as the helper hands it over: files 0400, folders 0500 (set from the bottom up).
void handOver(const fs::path& top) {
  // The walk lists a folder before what is in it, so going through this list backwards sets the
  // children before their parents.
  std::vector<fs::path> folders{top};
  for (const auto& entry : fs::recursive_directory_iterator(top)) {
    // chmod and the checks below follow links, so without this the mode of a link's target outside
    // the tree would change.
    if (entry.is_symlink()) continue;
    if (entry.is_directory()) folders.push_back(entry.path());
    else if (entry.is_regular_file()) ::chmod(entry.path().c_str(), 0400);
  }
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) ::chmod(it->c_str(), 0500);
}

// Gives the test back what a failed emptying left read-only, so that the scratch folder goes.
void openAll(const fs::path& top) {
  std::error_code ignored;
  ::chmod(top.c_str(), 0700);
  // Each folder is opened while the iterator stands on it, before the next step goes into it.
  // Errors are ignored, since this only prepares the cleaning up.
  for (auto it = fs::recursive_directory_iterator(top, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    // Leaves links alone, so that a folder a link points to keeps the mode a test may still want
    // to check.
    if (!it->is_symlink() && it->is_directory()) ::chmod(it->path().c_str(), 0700);
  }
}

std::vector<std::string> names(const fs::path& folder) { return test_support::list_dir(folder); }

TEST(StagedFilesEmpty, EmptiesEveryKindOfEntryOfAHandedOverTreeAndKeepsTheFolder) {
  test_support::ScratchDir scratch;
  const fs::path sentinel = scratch.write("sentinel", "never changes");
  const fs::path top = scratch.path() / "artifact";
  fs::create_directories(top / "files/DCIM/100");
  write(top / "extraction.json");
  write(top / "engine.log");
  write(top / "files/._A001.MOV");
  write(top / "files/DCIM/100/clip.mov", std::string(4096, 'c'));
  fs::create_symlink(sentinel, top / "files/link");
  // Points at the folder that holds both the tree and the sentinel, so following it would delete
  // the sentinel and lead back into the tree.
  fs::create_directory_symlink(scratch.path(), top / "files/folder-link");
  ASSERT_EQ(::mkfifo((top / "files/fifo").c_str(), 0600), 0);
  {
    // Binding creates the entry on disk, and it stays there after the descriptor is closed.
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (top / "files/sock").string();
    // Strictly smaller, so that a zero byte of the cleared address still ends the path.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(s);
  }
  // 4,096 files in 200 folders.
  for (int folder = 0; folder < 200; ++folder) {
    const fs::path dir = top / "files/many" / std::to_string(folder);
    fs::create_directories(dir);
    // File n goes into folder n modulo 200, which gives the first 96 folders 21 files and the
    // other 104 folders 20: 2'016 + 2'080 = 4'096.
    for (int file = folder; file < 4'096; file += 200) write(dir / std::to_string(file));
  }
  // Comes after everything is written, because the folders take no new entries from their owner
  // once they are 0500.
  handOver(top);

  EXPECT_TRUE(sf::empty(top));
  EXPECT_TRUE(fs::is_directory(top));
  EXPECT_TRUE(names(top).empty());
  EXPECT_EQ(test_support::read_file(sentinel.string()), "never changes");
  EXPECT_TRUE(fs::exists(scratch.path() / "sentinel"));
}

TEST(StagedFilesEmpty, RefusesALinkAFileAMissingPathAndAnotherUsersFolder) {
  test_support::ScratchDir scratch;
  const fs::path real = scratch.path() / "real";
  fs::create_directory(real);
  write(real / "keep");
  fs::create_directory_symlink(real, scratch.path() / "link");
  const fs::path file = scratch.write("file", "data");

  EXPECT_FALSE(sf::empty(scratch.path() / "link"));
  EXPECT_FALSE(sf::empty(file));
  EXPECT_FALSE(sf::empty(scratch.path() / "missing"));
  // The link led to a folder of the same user, so the refusal has to come from its being a link.
  EXPECT_TRUE(fs::exists(real / "keep"));
  EXPECT_EQ(test_support::read_file(file), "data");

  // The refusals above have already been checked when the rest is skipped.
  if (::geteuid() != 0) GTEST_SKIP() << "a folder of another owner needs root to be made";
  const fs::path other = scratch.path() / "other";
  fs::create_directory(other);
  write(other / "keep");
  ASSERT_EQ(::chown(other.c_str(), 65534, 65534), 0);
  // Root could delete the contents, so permissions do not stop the emptying here; the owner has to
  // be checked.
  EXPECT_FALSE(sf::empty(other));
  EXPECT_TRUE(fs::exists(other / "keep"));
}

TEST(StagedFilesEmpty, EmptiesSixtyFourLevelsOfAReadOnlyTreeOfSeventyAndSaysItIsIncomplete) {
  test_support::ScratchDir scratch;
  const fs::path top = scratch.path() / "artifact";
  std::vector<fs::path> chain{top};  // chain[d]: the folder at depth d
  for (int depth = 1; depth <= 70; ++depth) chain.push_back(chain.back() / ("d" + std::to_string(depth)));
  fs::create_directories(chain.back());
  // Depth 0 is the top itself, so 71 folders each hold a file.
  for (const fs::path& folder : chain) write(folder / "file");
  handOver(top);

  EXPECT_FALSE(sf::empty(top));
  // Needed after the check of the result and before the listing, as folders may still be read-only
  // and the scratch folder has to be removable.
  openAll(top);
  for (int depth = 0; depth <= 63; ++depth) {
    // The file is gone, but the next folder stays because the tree below it was not emptied.
    // Depths 0 to 63 are the 64 levels that are worked through.
    EXPECT_EQ(names(chain[depth]), std::vector<std::string>{"d" + std::to_string(depth + 1)}) << "depth " << depth;
  }
  for (int depth = 64; depth <= 70; ++depth) EXPECT_TRUE(fs::exists(chain[depth] / "file")) << "depth " << depth;
}

TEST(StagedFilesEmpty, AFolderSwappedForALinkWhileEmptyingNeverReachesWhatTheLinkNames) {
  test_support::ScratchDir scratch;
  const fs::path outside = scratch.path() / "outside";
  fs::create_directory(outside);
  // With modes 0500 and 0400 on what lies outside, even a change of mode made through the link
  // shows up, not just a deletion.
  write(outside / "sentinel", "never changes");
  ::chmod(outside.c_str(), 0500);
  ::chmod((outside / "sentinel").c_str(), 0400);
  const fs::path top = scratch.path() / "artifact";
  // Whether the swap falls between two steps of the emptying is a matter of timing, so it is tried
  // repeatedly.
  for (int round = 0; round < 20; ++round) {
    fs::create_directories(top / "swap");
    for (int i = 0; i < 50; ++i) write(top / "swap" / std::to_string(i));
    for (int i = 0; i < 50; ++i) write(top / ("f" + std::to_string(i)));
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
      const fs::path swap = top / "swap";
      const fs::path aside = top / "aside";
      while (!stop.load()) {
        std::error_code ignored;
        // Once the emptying has removed the folder this fails, and the loop simply tries again
        // until it is stopped.
        if (fs::rename(swap, aside, ignored); !ignored) {
          fs::create_directory_symlink(outside, swap, ignored);
          // Removes the link itself and not the folder it names, after which the real folder goes
          // back to its place.
          fs::remove(swap, ignored);
          fs::rename(aside, swap, ignored);
        }
      }
    });
    (void)sf::empty(top);
    // The result of the emptying is not checked, since the race may let it finish or not; what
    // counts is that nothing outside changed.
    stop = true;
    // The thread uses top and stop by reference, and it must no longer move anything while the
    // tree is opened and removed below.
    swapper.join();
    struct stat st {};
    ASSERT_EQ(::stat(outside.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0500u) << "round " << round;
    ASSERT_EQ(::stat((outside / "sentinel").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0400u) << "round " << round;
    EXPECT_EQ(test_support::read_file((outside / "sentinel").string()), "never changes");
    openAll(top);
    std::error_code ignored;
    fs::remove_all(top, ignored);
  }
  ::chmod(outside.c_str(), 0700);
}

}  // namespace staged_files_cases
}  // namespace
}  // namespace app_test
