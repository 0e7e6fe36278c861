// Flushing many open files to permanent storage at once.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "common/result.h"

namespace platform {

// Flushes every open file of `fds` to permanent storage, each as FileSystem::full_flush does,
// and gives each one's outcome in the same order. The flushes are issued side by side from up
// to 64 threads, all joined before it returns: a journalling file system commits flushes that
// wait together in one journal commit and one flush of the device, so n files cost about one
// flush instead of n (thousands of small files: a fraction of a second against several
// milliseconds each).
std::vector<common::Status> flush_together(std::span<const int> fds);

// The same for `count` files that `flushOne` flushes by their place, opening each only for its
// own flush: a caller with thousands of files to flush need not hold them all open at once (a
// process may hold about a thousand). Called from up to 64 threads at once.
std::vector<common::Status> flush_together(size_t count, const std::function<common::Status(size_t)>& flushOne);

}  // namespace platform
