// The application's one busy predicate: whether some work runs that removing the application
// or installing an update must not cut short. The uninstall section disables itself while it is
// true; software updates wait for it.
#pragma once

#include <QObject>
#include <array>
#include <functional>

#include "app/model/app_model.h"

namespace app {

// True when one of these holds, looked at in this order: a wizard restore; a fragment export;
// a scene preparation run; a scan being started; a safe eject; a wizard preview task or a group being previewed; the
// wizard's search, file catalog or carve; a helper scan job or group extraction "preparing",
// "running" or "cancelling" (exact, case-sensitive) that is not out of reach; an engine job
// being created; the reference sound being profiled; an engine run of the application; a
// restore, extraction, synthesis, SDK validation or preview render marked on the model.
// A pure read on the GUI thread.
bool workInProgress(AppModel& model);

// The rows `workInProgress` reads; the fragment export's and scene preparation's `running`
// besides them.
inline constexpr std::array<AppModelProperty, 23> workInProgressRows = {
    AppModelProperty::simpleRestoring,
    AppModelProperty::isStartingPhysicalScan,
    AppModelProperty::simpleEjecting,
    AppModelProperty::simplePreviewTask,
    AppModelProperty::simplePreviewingGroupId,
    // what the wizard's search, catalog and carve states are worked out from
    AppModelProperty::selectedPhysicalDeviceIdentity,
    AppModelProperty::selectedPhysicalScanJobId,
    AppModelProperty::simpleCatalog,
    AppModelProperty::simpleCatalogIssue,
    AppModelProperty::simpleCarve,
    AppModelProperty::simpleCarveIssue,
    AppModelProperty::physicalScanJobs,
    AppModelProperty::physicalExtractions,
    AppModelProperty::helperJobsOutOfReach,
    AppModelProperty::isCreating,
    AppModelProperty::isProfilingReferenceAudio,
    AppModelProperty::runTasks,
    AppModelProperty::restoringPhysicalExtractionId,
    AppModelProperty::restoringJobId,
    AppModelProperty::extractingJobId,
    AppModelProperty::synthesizingJobId,
    AppModelProperty::sdkValidatingJobId,
    AppModelProperty::previewRenderingJobId,
};

// The predicate's change signal: calls `onChange` on `context`'s thread each time a field that
// `workInProgress` reads changes (the answer may stay the same); ends with `context`.
void onWorkInProgressChange(AppModel& model, QObject* context, std::function<void()> onChange);

}  // namespace app
