/*
 * Keeps blocking folder work off the calling thread: making and removing are handed to a worker
 * with the path captured by value, while simpleLinksResolved runs where it is called.
 */
#include "app/work/preview_queue/attempt_folders.h"

#include <system_error>

#include "app/records/previews/preview_folders.h"
#include "platform/secure_removal.h"

namespace app {

namespace fs = std::filesystem;

fs::path simpleLinksResolved(const fs::path& path) {
  std::error_code failed;
  fs::path resolved = fs::weakly_canonical(path, failed);
  return failed ? path : resolved;
}

Task<common::Status> simpleMakePrivateFolder(fs::path folder) {
  auto make = [folder] { return preview_folders::makePrivateFolders(folder); };
  // Nobody else holds this token, so nothing can cancel the job.
  const CancellationToken own;
  co_return co_await on_worker(make, own);
}

Task<void> simpleRemoveFolderQuietly(fs::path folder) {
  auto remove = [folder] { platform::SecureRemoval::removeTree(folder.string()); };
  const CancellationToken own;
  co_await on_worker(remove, own);
}

}  // namespace app
