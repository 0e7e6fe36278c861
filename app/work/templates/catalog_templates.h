// Template clips for rebuilding found recordings, taken from the disk itself: up to four small,
// intact, named BRAW files of the disk's completed file catalog, copied out by the privileged
// helper into its file-extraction storage under /var/tmp. The copies stay there for the caller.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "app/base/core/task.h"
#include "app/records/sessions/file_catalog_model.h"

namespace app {

class AppModel;

// The largest file worth copying as a template (512 MiB), and the most copied.
inline constexpr uint64_t catalogTemplateMostBytes = 536'870'912;
inline constexpr size_t catalogTemplateMostFiles = 4;

// The ids of the catalog entries to copy, sorted: entries with the extension "braw" (any case),
// extractable, not deleted candidates, not hypotheses, of at most catalogTemplateMostBytes valid
// bytes; of these the four smallest, equal sizes in catalog order.
std::vector<int64_t> simpleCatalogTemplateIds(const std::vector<CatalogFileEntry>& files);

// The local copies of the chosen templates, in the copy's walk order; empty on every failure:
// no completed catalog of the chosen disk, no candidate, /var/tmp not fit to be written (or on
// the source disk), a helper call that fails or is refused, a copy that fails or completes with
// any failed file or without its folder, another disk chosen meanwhile (looked at before every
// question, once a second on the model's clock, and before the copies are listed), cancellation.
// The copies are listed on a worker: regular ".braw" files (any case) below the copy's "files"
// folder, hidden names passed over, no link followed, the first four. GUI thread.
Task<std::vector<std::filesystem::path>> simpleCatalogTemplates(AppModel& model);

}  // namespace app
