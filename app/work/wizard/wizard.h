// The guided wizard's state as the model holds it: its page, the chosen disk and saved scan,
// the search state of the findings page, and the advice about the chosen disk's connection.
// Free functions on the model, on the GUI thread; they read the model's rows (so a view that
// subscribes to those rows redraws when the answer changes) and keep no state of their own.
#pragma once

#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>
#include <string_view>
#include <vector>

#include "app/base/core/localization.h"
#include "app/base/core/task.h"
#include "app/records/helper/drive_connection.h"
#include "app/records/first_run/disk_access.h"
#include "app/model/app_model.h"
#include "app/records/wizard/wizard_records.h"

namespace app {

using ScanStatus = helper_protocol::HelperPhysicalScanStatusResponse;

// The page the wizard shows.
SimpleStage simpleStage(const AppModel& model);
// Access to the disk was refused: the model says so, or the current scan or the file catalog
// failed for lack of access.
bool diskAccessDenied(const AppModel& model);
// The chosen disk in the inventory; null when none is chosen or it is not listed. Points into
// the model's disk list until that changes.
const PhysicalDeviceDescriptor* simpleSelectedDevice(const AppModel& model);
// The saved scans of the chosen disk, newest first (no creation time last, equal times by job
// id). Point into the model's scan list until that changes.
std::vector<const ScanStatus*> simpleDiskScans(const AppModel& model);
// The wizard's current scan: the one the user picked, else the newest running, else the newest
// completed, else the newest; null for a disk without scans. Kept until the scans or the
// choices change.
const ScanStatus* simpleScanJob(const AppModel& model);

// How the scan picker names a saved scan: its creation time (abbreviated date, short time, in
// `locale` and `zone`) or, without a time that a calendar can hold, the first 8 characters of
// its job id; its number of recording groups; its state.
QString simpleScanLabel(const ScanStatus& scan, const QLocale& locale, const QTimeZone& zone,
                        const Localization& texts = Localization::shared());

// Switches the wizard to another saved scan of the chosen disk: ends the session of the scan
// left, chooses the scan, leaves the disk picker and loads the chosen scan's session. Does
// nothing for the current scan, a scan of no chosen disk, or while an export, scene
// preparation, a restore, a session load or a preview runs.
Task<void> simpleSelectScan(AppModel& model, QString jobId);

// Feeds one status reply of a scan job into the job's activity record (a new record for a
// job without one). The scan update calls it for every reply it stores, with the scheduler's
// calendar clock.
void observeScanStatus(AppModel& model, const ScanStatus& status, PhysicalScanActivity::Date now);

// The recording groups of the current scan, by group id: the full group list when it belongs to
// the current scan, else the scan's first page. Worked out once after a change of the rows it
// comes from; the list and its pointers stay valid until one of those rows changes.
const std::vector<const helper_protocol::HelperPhysicalScanGroupSummary*>& simpleGroups(const AppModel& model);
bool simpleCatalogRunning(const AppModel& model);
bool simpleCarveRunning(const AppModel& model);
bool simpleSearchRunning(const AppModel& model);
// Scene preparation has work left that it is not doing: the current scan is complete,
// preparation neither runs nor waits for the disk, no restore runs, and a found recording of
// more than one frame that is not kept whole on the disk has no prepared record yet. Stops at
// the first such recording.
bool simplePreparationWaits(const AppModel& model);
// The search state of the findings page at `now`. Worked out once after a change of the rows
// it comes from; only a running scan's time left is worked out at each read.
SimpleSearchState simpleSearchState(const AppModel& model, PhysicalScanActivity::Date now,
                                    const Localization& texts = Localization::shared());

// Drops every preview of the findings: movies and their errors, the automatic preview set,
// preview errors, the running preview's group and the template candidates. The disk session
// reset and the search start call it.
void simpleClearPreviews(AppModel& model);

// Records that the disk `identity` fell away at `at` (a second drop within 20 s of the last is
// the same drop; the last 16 are kept).
void noteSourceFellAway(AppModel& model, const QString& identity, PhysicalScanActivity::Date at);
// What to tell the user about the chosen disk's connection at `now`: unstable reads, repeated
// drop-outs, a slow link, then a scan that stands still or reads slowly; empty when all is well.
std::vector<ConnectionAdvice> simpleConnectionAdvice(const AppModel& model, PhysicalScanActivity::Date now);

}  // namespace app
