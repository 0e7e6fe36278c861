/*
 * Checks measureTree on trees built in a scratch directory, opened through openFolderAt. It can
 * add up file lengths or allocated blocks, and the two differ for sparse files and for files with
 * several names. The tests also fix what adds nothing, such as links and FIFOs, and how deep the
 * walk goes.
 */
#include "helper/storage/folder_descriptors.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <fstream>

#include "support/scratch_dir.h"
#include "support/tree.h"

namespace {
namespace storage_folder_descriptors_cases {

using namespace helper_test;

void writeBytes(const std::string& path, size_t bytes) {
  std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
}

// st_blocks counts units of 512 bytes, whatever the block size of the file system.
uint64_t allocated(const std::string& path) { return static_cast<uint64_t>(statOf(path).st_blocks) * 512; }

uint64_t measureAt(const std::string& path, const helper::TreeMeasure& how) {
  return helper::measureTree(helper::openFolderAt(AT_FDCWD, path), how);
}

TEST(MeasureTree, AllocatedSizesCountEachRegularFileOnceAndNoLink) {
  test_support::ScratchDir scratch;
  const std::string top = scratch.file("x");
  makeFolder(top);
  makeFolder(top + "/sub");
  writeBytes(top + "/written", 10'000);
  writeBytes(top + "/sub/small", 1);
  makeSparseFile(top + "/sparse", 1 << 30);
  ASSERT_EQ(::link((top + "/written").c_str(), (top + "/sub/second-name").c_str()), 0);
  makeFifo(top + "/fifo");
  makeFolder(scratch.file("outside"));
  writeBytes(scratch.file("outside/big"), 100'000);
  makeLink(scratch.file("outside"), top + "/folder-link");
  makeLink(scratch.file("outside/big"), top + "/file-link");

  const uint64_t expected = allocated(top + "/written") + allocated(top + "/sub/small") + allocated(top + "/sparse");
  EXPECT_EQ(measureAt(top, {.allocated = true}), expected);
  // Lengths count every name of a file, as the retention sweep always has.
  EXPECT_EQ(measureAt(top, {}), 10'000u * 2 + 1 + (1u << 30));
  EXPECT_EQ(measureAt(top + "/folder-link", {.allocated = true}), 0u);
  EXPECT_EQ(helper::measureTree(platform::UniqueFd(), {.allocated = true}), 0u);
}

TEST(MeasureTree, FoldersBelowTheRemovalDepthAreNotEntered) {
  test_support::ScratchDir scratch;
  std::string path = scratch.file("top");
  makeFolder(path);
  // Each of the 70 nested folders holds one file of equal size, so the total shows how many levels
  // were entered: 64 by default, and with a maximum of 2 the top and the first folder below it.
  const int levels = 70;
  for (int depth = 1; depth <= levels; ++depth) {
    writeBytes(path + "/f", 1);
    if (depth < levels) {
      path += "/d";
      makeFolder(path);
    }
  }
  const uint64_t one = allocated(scratch.file("top/f"));
  EXPECT_EQ(measureAt(scratch.file("top"), {.allocated = true}), one * 64);
  EXPECT_EQ(measureAt(scratch.file("top"), {.allocated = true, .maximumDepth = 2}), one * 2);
}

}  // namespace storage_folder_descriptors_cases
}  // namespace
