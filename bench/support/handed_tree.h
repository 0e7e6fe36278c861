// Removal of what the helper handed over: its folders are left read-only.
#pragma once

#include <string>

namespace bench_support {

// Makes every folder under `root` (and `root`) writable by its owner again, then removes it all.
void remove_handed_tree(const std::string& root);

}  // namespace bench_support
