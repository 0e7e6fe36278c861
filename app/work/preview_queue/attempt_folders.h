// The work folders of the guided previews and rebuilds in the workspace: made private (0700)
// with their parents, their paths taken with links resolved, and removed with everything in
// them without ever following a link. The removal and the making run on workers and are not
// stopped by the caller's cancellation, so a stopped piece of work still clears up after itself.
#pragma once

#include <filesystem>

#include "app/base/core/task.h"
#include "common/result.h"

namespace app {

// The path with the links in it resolved as far as it exists; the path as given when that
// fails. Blocking.
std::filesystem::path simpleLinksResolved(const std::filesystem::path& path);

// Makes `folder` and its missing parents with permissions 0700 (an existing folder is fine).
Task<common::Status> simpleMakePrivateFolder(std::filesystem::path folder);

// Removes `folder` with everything in it, never following a link; a failure leaves what
// remains and is not reported.
Task<void> simpleRemoveFolderQuietly(std::filesystem::path folder);

}  // namespace app
