/*
 * Finds the template clips by trying sources in turn and stopping at the first that yields a clip:
 * the list cached in the model, the profile and remembered folders together, copies taken from the
 * disk's catalog, and finally a folder the user picks. The coroutines keep the model to themselves
 * and hand file system reads to workers through lambdas that hold their own copies of the paths.
 * Whatever a search ends with goes back into the model, where the next call looks first. The last
 * function plugs this search and the template choice into the preview parts.
 */
#include "app/work/templates/template_candidates.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>

#include "app/base/core/localization.h"
#include "app/model/app_model.h"
#include "app/work/jobs/storage_preflight.h"
#include "app/work/references/reference_profile_library.h"
#include "app/work/preview_queue/preview_render.h"
#include "app/work/templates/catalog_templates.h"
#include "app/work/references/reference_scan.h"
#include "app/work/templates/reference_templates.h"

namespace app {

namespace {

namespace fs = std::filesystem;

fs::path localPath(const QUrl& url) { return fs::path(url.toLocalFile().toStdString()); }
QUrl fileUrl(const fs::path& path) { return QUrl::fromLocalFile(QString::fromStdString(path.string())); }

// Whether something exists at each path (a dangling link counts: the item is there).
bool allExist(const std::vector<fs::path>& files) {
  for (const fs::path& file : files) {
    struct stat status {};
    // Every lstat failure counts as missing, a denied permission included, so one unreachable clip
    // makes the caller drop the whole cached list.
    if (::lstat(file.c_str(), &status) != 0) return false;
  }
  return true;
}

bool somethingAt(const fs::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

bool isFolder(const fs::path& path) {
  std::error_code error;
  // The error_code form does not throw; a path that cannot be examined reads as "not a folder". A
  // link to a folder counts as a folder.
  return fs::is_directory(path, error);
}

// The clips of the kept reference-profile roots and of the remembered folder, each once, by
// path text. Blocking.
std::vector<fs::path> listedClips(const std::vector<fs::path>& profileRoots, const std::vector<fs::path>& folders) {
  // The limit covers the profile roots only; clips of the remembered folder are added on top of
  // it.
  std::vector<fs::path> clips = ReferenceProfileLibrary::candidates(profileRoots, simpleReferenceProfileClipLimit);
  std::vector<fs::path> found = simpleHealthyCandidates(folders);
  clips.insert(clips.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
  // std::unique drops only neighbours that are equal, so the sort must come first. The comparison
  // is on path text: two spellings of one file both stay.
  std::stable_sort(clips.begin(), clips.end(),
                   [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
  clips.erase(std::unique(clips.begin(), clips.end(),
                          [](const fs::path& a, const fs::path& b) { return a.native() == b.native(); }),
              clips.end());
  return clips;
}

}  // namespace

Task<std::vector<QUrl>> simpleMountedSearchRoots(AppModel& model, PhysicalDeviceDescriptor) {
  const CancellationToken token = co_await current_token();
  // The reference clip is consulted only when no profile folder is set. A profile folder that is
  // not a local file ends the search empty instead of falling back to it.
  std::optional<QUrl> chosen = model.simpleProfileFolderURL();
  if (!chosen) chosen = model.referenceURL();
  if (!chosen || !chosen->isLocalFile()) co_return std::vector<QUrl>{};
  const fs::path given = localPath(*chosen);
  auto asking = [given] { return isFolder(given); };
  const bool folder = co_await on_worker(asking, token);
  // Anything that is not a folder is taken for a clip, a path that no longer exists included, and
  // its parent becomes the root: /a/b/clip.braw gives /a/b.
  const fs::path root = folder ? given : given.parent_path();
  StorageResult<void> valid = co_await simpleValidateDestination(model, root, false);
  if (!valid.ok()) co_return std::vector<QUrl>{};
  co_return std::vector<QUrl>{fileUrl(root)};
}

Task<std::vector<QUrl>> simpleTemplateCandidatesCached(AppModel& model, PhysicalDeviceDescriptor device,
                                                       bool askIfEmpty, bool allowSourceReferences) {
  const CancellationToken token = co_await current_token();
  if (const std::optional<std::vector<QUrl>>& cached = model.simpleTemplateCandidates(); cached && !cached->empty()) {
    std::vector<fs::path> files;
    for (const QUrl& url : *cached) files.push_back(localPath(url));
    auto checking = [files] { return allExist(files); };
    // Copied before the wait, because `cached` refers to the model's own list, which may be
    // replaced while this coroutine is suspended.
    const std::vector<QUrl> kept = *cached;
    const bool allThere = co_await on_worker(checking, token);
    if (allThere) co_return kept;
  }

  model.setSimpleDetail(localized("Intacte video's van dezelfde camera zoeken…"));
  auto remembering = simpleMountedSearchRoots(model, device);
  const std::vector<QUrl> remembered = co_await std::move(remembering);
  std::vector<fs::path> folders;
  for (const QUrl& url : remembered) folders.push_back(localPath(url));

  auto listingRoots = simpleTemplateParts(model).profileRoots;
  const std::vector<fs::path> roots = co_await on_worker(listingRoots, token);
  std::vector<fs::path> profileRoots;
  for (const fs::path& root : roots) {
    auto looking = [root] { return somethingAt(root); };
    const bool there = co_await on_worker(looking, token);
    // Absent roots are passed over before the storage check, so that check is only made for a root
    // where something was found.
    if (!there) continue;
    StorageResult<void> valid = co_await simpleValidateDestination(model, root, false);
    if (valid.ok()) profileRoots.push_back(root);
  }

  auto listing = [profileRoots, folders] { return listedClips(profileRoots, folders); };
  const std::vector<fs::path> listed = co_await on_worker(listing, token);
  std::vector<QUrl> list;
  for (const fs::path& clip : listed) list.push_back(fileUrl(clip));
  // Reached only when the folders gave nothing, since these clips have to be copied off the source
  // disk first.
  if (list.empty() && allowSourceReferences) {
    auto copying = simpleCatalogTemplates(model);
    const std::vector<fs::path> copies = co_await std::move(copying);
    for (const fs::path& clip : copies) list.push_back(fileUrl(clip));
  }
  if (list.empty() && askIfEmpty) {
    auto asking = simpleAskForHealthyFolder(model);
    list = co_await std::move(asking);
  }
  // An empty result is stored too, but the test at the top asks for a non-empty list, so the next
  // call searches again. Storing comes after the folder question because that question clears the
  // cached list.
  model.setSimpleTemplateCandidates(list);
  co_return list;
}

void installSimpleTemplateSearch(AppModel& model) {
  // Starts from the parts already installed and replaces two of them, so the other preview steps
  // stay as they were.
  SimplePreviewParts parts = simplePreviewParts(model);
  parts.templateCandidates = [](AppModel& target, PhysicalDeviceDescriptor device, bool askIfEmpty,
                                bool allowSourceReferences) -> Task<SimplePreviewStepResult<std::vector<QUrl>>> {
    auto searching = simpleTemplateCandidatesCached(target, std::move(device), askIfEmpty, allowSourceReferences);
    co_return co_await std::move(searching);
  };
  parts.matchingTemplates = [](AppModel& target, helper_protocol::HelperPhysicalScanGroupSummary group,
                               std::vector<QUrl> candidates, int limit) {
    return simpleMatchingTemplates(target, std::move(group), std::move(candidates), limit);
  };
  installSimplePreviewParts(model, std::move(parts));
}

}  // namespace app
