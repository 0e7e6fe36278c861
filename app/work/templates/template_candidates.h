// The candidate template clips of the guided previews and restores: intact BRAW files away from
// the source disk (the reference-profile folders and the user's folder of healthy recordings),
// else, when the caller allows it, intact recordings copied off the source disk by the helper,
// else a folder the user points at. The list is cached in the model while its files exist.
// GUI thread; the file system is read on workers.
#pragma once

#include <QUrl>

#include <vector>

#include "app/base/core/task.h"
#include "app/records/engine/physical_devices.h"

namespace app {

class AppModel;

// At most this many clips come from the reference-profile folders.
inline constexpr int64_t simpleReferenceProfileClipLimit = 64;

// The cached list when it holds at least one clip and every clip still exists. Otherwise a new
// search: the reference-profile folders that exist and pass the storage check (up to 64 clips)
// and the user's remembered folder (up to 400), once each, sorted by path; when that is empty,
// the disk's own intact recordings (`allowSourceReferences`), then the user's choice of a folder
// (`askIfEmpty`). The result is stored, empty or not, and returned. Never fails. The device
// plays no part in the search.
Task<std::vector<QUrl>> simpleTemplateCandidatesCached(AppModel& model, PhysicalDeviceDescriptor device,
                                                       bool askIfEmpty, bool allowSourceReferences);

// The folder of the user's healthy recordings: the chosen profile folder, else the folder of the
// advanced view's reference clip (the clip's own folder when it is a file), when it passes the
// storage check. At most one folder; never fails.
Task<std::vector<QUrl>> simpleMountedSearchRoots(AppModel& model, PhysicalDeviceDescriptor device);

// Gives the previews and the restores this search and the template choice of the guided
// recovery (simpleMatchingTemplates) in place of their stand-ins; the application's wiring.
void installSimpleTemplateSearch(AppModel& model);

}  // namespace app
