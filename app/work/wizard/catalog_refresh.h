// The model's cached catalog matches: which catalogued BRAW file each found recording lies in,
// and which recordings are still whole files on the disk, kept with the key they were worked
// out for. GUI thread only; the matching itself runs on a worker.
#pragma once

#include <QString>

#include "app/base/core/task.h"
#include "app/model/app_model.h"
#include "app/work/wizard/catalog_matching.h"

namespace app {

// What the cached matches depend on, six parts joined by "|": the chosen disk's identity, the
// current scan's job id, the number of its recording groups, the catalog's id, the number of
// catalogued files and whether the catalog's recordings were judged ("true"/"false"). An absent
// part is empty.
QString simpleMatchingKey(const AppModel& model);

// The cached matches: the catalogued file each recording group lies in, by group id. Kept beside
// the model's rows (in an object the model owns) and replaced whole; a change is announced by
// `simpleCatalogMatchKey`, which every store of the matches sets after them.
const CatalogMatches& simpleCachedCatalogMatches(const AppModel& model);
void setSimpleCachedCatalogMatches(AppModel& model, CatalogMatches matches);

// How many recording groups, and how many catalogued files, the refresh copies off the model in
// one turn of the event loop: a few milliseconds of copying each, so that a million groups take
// a handful of turns (every turn waits on a worker's round trip, which a busy machine makes
// long).
inline constexpr size_t catalogMatchGroupsPerTurn = 262'144;
inline constexpr size_t catalogMatchFilesPerTurn = 32'768;

// Works the matches out again unless they belong to the current key already. The groups, the
// catalogued files and the judged flag are taken as they are at the call (long lists in
// slices, given up when one is replaced meanwhile); the matching runs off
// the GUI thread, on one thread of its own (refreshes match one after another), and ends early
// when the calling task is cancelled. The result is stored only when the
// task was not cancelled and the key has not moved meanwhile: the matches, then the recordings
// still on the disk, then the key, so a reader that sees the key sees both. Otherwise the cache
// keeps what it held.
Task<void> simpleRefreshCatalogMatches(AppModel& model);

}  // namespace app
