/*
 * Gives folders back mode 0700 from the root down, since nothing can be removed from a folder
 * without write permission, then deletes the tree.
 */
#include "support/handed_tree.h"

#include <sys/stat.h>

#include <filesystem>

namespace bench_support {

void remove_handed_tree(const std::string& root) {
  namespace fs = std::filesystem;
  std::error_code error;
  ::chmod(root.c_str(), 0700);
  // Each folder is opened up when visited, before the next step of the iterator descends into it.
  for (const auto& e : fs::recursive_directory_iterator(root, error))
    if (e.is_directory(error)) ::chmod(e.path().c_str(), 0700);
  fs::remove_all(root, error);
}

}  // namespace bench_support
