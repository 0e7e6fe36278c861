/*
 * Walks folder trees for files whose extension passes a test. Each public function sets up one
 * Walk, and root() opens a starting folder and hands its descriptor to list(), which calls itself
 * for subfolders. Matches collect in the shared `found`, so its cap spans all roots given to that
 * Walk, and sorted() hands them over at the end.
 */
#include "app/work/references/reference_scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "app/work/export/original_file_export.h"
#include "helper-protocol/characters.h"
#include "platform/unique_fd.h"

namespace app {

namespace {

namespace fs = std::filesystem;

using Wanted = bool (*)(const std::string& lowerExtension);

struct Walk {
  Wanted wanted;
  size_t limit;
  int64_t largerThan;  // files of this size or smaller are passed over
  std::vector<fs::path> found;

  bool full() const { return found.size() >= limit; }

  // The entries of the open folder `folderFd` (at `folder`), which lie `depth` levels below the root.
  void list(platform::UniqueFd folderFd, const fs::path& folder, int depth) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(folderFd.get()), ::closedir);
    // fdopendir takes the descriptor only on success; on failure folderFd still owns and closes
    // it, so the release must come after this check.
    if (!dir) return;
    (void)folderFd.release();  // the stream owns it now
    // Checked before each entry, so a cap reached in a subfolder also ends the loops of the
    // folders above it as the recursion unwinds.
    while (!full()) {
      const dirent* entry = ::readdir(dir.get());
      if (entry == nullptr) break;
      const std::string_view name(entry->d_name);
      if (name.empty() || name.front() == '.') continue;  // hidden, "." and ".."
      if (!helper_protocol::isValidUtf8(name)) continue;
      const bool wantedName = wanted(OriginalFileExport::lowerExtension(fs::path(std::string(name))));
      // Root entries have depth 1. With a limit of 4, a folder found at depth 3 is entered and its
      // entries are listed at depth 4, where this turns false.
      const bool mayEnter = depth < simpleReferenceDepth;
      // Most entries are settled by their listed type without a stat: a plain file of another kind.
      if (!wantedName && !mayEnter) continue;
      // Some file systems report DT_UNKNOWN, so those entries need the stat below to tell folders
      // from files.
      if (!wantedName && entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) continue;
      struct stat status {};
      if (::fstatat(::dirfd(dir.get()), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
      if (S_ISREG(status.st_mode)) {
        if (wantedName && status.st_size > largerThan) found.push_back(folder / name);
      } else if (S_ISDIR(status.st_mode) && mayEnter) {
        // Opened relative to the parent's stream; O_NOFOLLOW makes this fail if the entry became a
        // link after the stat.
        platform::UniqueFd child(
            ::openat(::dirfd(dir.get()), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
        if (child.valid()) list(std::move(child), folder / name, depth + 1);
      }
    }
  }

  void root(const fs::path& root) {
    if (full()) return;
    platform::UniqueFd fd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
    if (fd.valid()) list(std::move(fd), root, 1);
  }

  // Moves the list out, so call it last. Comparing native strings puts "a-b/x" before "a/x",
  // because '-' sorts below '/'; comparing paths by component would reverse them.
  std::vector<fs::path> sorted() {
    std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
    return std::move(found);
  }
};

bool isBraw(const std::string& extension) { return extension == "braw"; }

bool isReferenceFile(const std::string& extension) {
  return OriginalFileExport::pictureExtensions().contains(extension) ||
         OriginalFileExport::rawExtensions().contains(extension);
}

}  // namespace

std::vector<fs::path> simpleHealthyCandidates(const std::vector<fs::path>& roots) {
  Walk walk{isBraw, simpleHealthyCandidateLimit, 0, {}};
  for (const fs::path& root : roots) walk.root(root);
  return walk.sorted();
}

std::vector<fs::path> simpleReferenceFiles(const fs::path& folder) {
  Walk walk{isReferenceFile, simpleReferenceFileLimit, simpleReferenceMinimumBytes, {}};
  walk.root(folder);
  return walk.sorted();
}

Task<std::vector<fs::path>> simpleHealthyCandidatesOnWorker(std::vector<fs::path> roots) {
  const CancellationToken token = co_await current_token();
  // The lambda owns the roots, so the scan does not depend on the caller's vector.
  auto scan = [roots = std::move(roots)](const CancellationToken&) { return simpleHealthyCandidates(roots); };
  co_return co_await on_worker(scan, token);
}

Task<std::vector<fs::path>> simpleReferenceFilesOnWorker(fs::path folder) {
  const CancellationToken token = co_await current_token();
  auto scan = [folder = std::move(folder)](const CancellationToken&) { return simpleReferenceFiles(folder); };
  co_return co_await on_worker(scan, token);
}

}  // namespace app
