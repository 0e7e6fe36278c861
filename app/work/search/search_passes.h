// The wizard's two search passes beside the physical scan: the helper's file catalog of the
// chosen disk (every file, present and deleted, with its names) and, later, the carve for files
// whose names are gone. Each pass is started, followed by one polling task and its finished
// document loaded into the model; a pass the helper already holds for the disk is taken over.
// Free functions on the model, on the GUI thread. After every wait the chosen disk is checked
// again: a reply, error or document of another disk is dropped without a trace.
#pragma once

#include <QString>
#include <chrono>

#include "app/base/core/task.h"
#include "helper-protocol/carve_messages.h"
#include "helper-protocol/catalog_messages.h"

namespace app {

class AppModel;

// How long each pass's polling waits before each status request.
inline constexpr std::chrono::seconds catalogPollInterval{1};
inline constexpr std::chrono::seconds carvePollInterval{2};
// How long the search's finish waits between looks at a restore, the catalog and the carve.
inline constexpr std::chrono::seconds finishRestoreWait{2};
inline constexpr std::chrono::seconds finishCatalogWait{1};
inline constexpr std::chrono::seconds finishCarveWait{2};

// Starts a new catalog of the chosen disk and follows it. Does nothing, silently, without a
// listed chosen disk, a helper that can do disk work, or while the catalog runs, a restore, a
// fragment export or an eject runs. `showResults` also closes the disk picker.
Task<void> simpleStartCatalog(AppModel& model, bool showResults);
// Replaces the catalog's polling task by one that follows `catalogId`.
void startCatalogPolling(AppModel& model, const QString& catalogId);
// Reads the document of a completed catalog on a worker and stores its files.
Task<void> loadCatalogFiles(AppModel& model, helper_protocol::HelperFileCatalogStatusResponse reply);
// Takes over the first catalog the helper lists for the chosen disk, unless it is followed
// already: follows it while it runs, loads it when completed.
Task<void> simpleAdoptExistingCatalog(AppModel& model);

// Gives the chosen disk its names back without reading the disk: when no catalog of the disk is
// held, the helper's catalog of it is taken over, or else the one this workspace kept for the
// disk since the computer started (kept_names.h) is read again from its document. True when the
// disk holds a catalog afterwards (running or completed). Never starts a catalog, never sets a
// catalog issue: a kept catalog that no longer reads is passed over in silence.
Task<bool> simpleTakeBackNames(AppModel& model);

// Starts a carve of the chosen disk for files whose names are gone and follows it. Does nothing,
// silently, without a listed chosen disk, a helper that can do disk work, or while the carve
// runs. The request names the catalog only when the model holds a completed catalog of the
// chosen disk: the engine skips the ranges a catalog lists as files, so another disk's catalog
// would hide this disk's files.
Task<void> simpleStartCarve(AppModel& model);
// Replaces the carve's polling task by one that follows `carveId`.
void startCarvePolling(AppModel& model, const QString& carveId);
// Reads the report of a completed carve on a worker and stores its files.
Task<void> loadCarveFiles(AppModel& model, helper_protocol::HelperFileCarveStatusResponse reply);
// Takes over the first carve the helper lists for the chosen disk, unless it is followed already.
Task<void> simpleAdoptExistingCarve(AppModel& model);

// Finishes the search once the scan `scanId` has completed: waits out a restore and the
// running catalog, starts the carve when none is held and `scanId` is still the wizard's
// completed scan, waits out the carve, then (after any restore) starts scene preparation. A
// cancelled finish waits for nothing and starts neither the carve nor scene preparation.
Task<void> simpleFinishSearch(AppModel& model, QString scanId);

// Fills the model's slot through which the scan update finishes the wizard's search.
void installSimpleSearchOperations(AppModel& model);

}  // namespace app
