// Whether a file could have been put or changed by anyone but root.
//
// Linux has no code signatures. What they stand for here: a file is an installed one when it and
// every folder up to "/" belong to root and are writable by neither group nor others, so only
// root could have put or changed it.
#pragma once

#include <sys/stat.h>

#include <filesystem>

#include "common/result.h"

namespace platform {

// The rule for one file (`folder` false: a regular file) or folder, from its status: of the right
// type, owned by uid 0, writable by neither group nor others. The error names `path`.
common::Status checkProtectedEntry(const std::filesystem::path& path, const struct stat& status, bool folder);

// Checks that `file` (absolute; not a link) and every folder above it up to "/" (none a link)
// pass checkProtectedEntry. The error names the first that does not.
common::Status checkProtectedChain(const std::filesystem::path& file);

}  // namespace platform
