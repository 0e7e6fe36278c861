/*
 * Adds up the sizes of the regular files in a tree by walking it with an explicit stack of open
 * folders. The folder on top is read one entry at a time: a file goes through sizeOf into the
 * saturating total, a folder is opened relative to its parent and pushed, and an exhausted one is
 * popped.
 */
#include "helper/storage/folder_descriptors.h"

#include <errno.h>
#include <fcntl.h>

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "helper/runtime/saturating.h"

namespace helper {

namespace {

// Files with more than one link whose blocks were counted; past this many, further ones count
// nothing rather than the memory growing with a tree that a user may fill.
constexpr size_t maximumLinkedFiles = 65'536;

uint64_t sizeOf(const struct stat& st, const TreeMeasure& how, std::set<std::pair<dev_t, ino_t>>& linked) {
  if (!S_ISREG(st.st_mode)) return 0;
  if (!how.allocated) return st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
  // Just files with several links enter the set, so ordinary ones cost no memory. The first link
  // met adds the blocks; later links to the same device and inode add 0.
  if (st.st_nlink > 1) {
    if (linked.size() == maximumLinkedFiles || !linked.emplace(st.st_dev, st.st_ino).second) return 0;
  }
  // With 8 blocks this gives 8 * 512 = 4096 bytes.
  return st.st_blocks > 0 ? saturatingMul(static_cast<uint64_t>(st.st_blocks), 512) : 0;
}

}  // namespace

uint64_t measureTree(platform::UniqueFd top, const TreeMeasure& how) {
  struct stat opened {};
  if (!top.valid() || ::fstat(top.get(), &opened) != 0) return 0;
  const dev_t volume = opened.st_dev;
  std::vector<FolderStream> stack;
  stack.emplace_back(std::move(top));
  if (!stack.back().valid()) return 0;
  std::set<std::pair<dev_t, ino_t>> linked;
  uint64_t total = 0;
  uint64_t entries = 0;
  while (!stack.empty() && entries < how.maximumEntries) {
    bool failed = false;
    const auto next = stack.back().next(failed);
    if (failed && how.unreadableMeansNothing) return 0;
    if (!next) {
      stack.pop_back();
      continue;
    }
    ++entries;
    const std::string name(*next);
    const int dirFd = stack.back().fd();
    const auto st = lookAt(dirFd, name);
    if (!st) continue;  // gone meanwhile: counts nothing
    if (!S_ISDIR(st->st_mode)) {
      total = saturatingAdd(total, sizeOf(*st, how, linked));
      continue;
    }
    // The stack size is the depth of the folder being read: with maximumDepth 1, nothing below the
    // top is entered. The skipped folder has already used up one of maximumEntries.
    if (st->st_dev != volume || static_cast<int>(stack.size()) >= how.maximumDepth) continue;
    FolderStream sub(openFolderAt(dirFd, name));
    if (!sub.valid()) {
      if (how.unreadableMeansNothing) return 0;
      continue;
    }
    stack.push_back(std::move(sub));
  }
  return total;
}

}  // namespace helper
