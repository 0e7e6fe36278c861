// The one way any code changes a found recording's preview status: the model's table of
// statuses, the failure line of a retryable one, and the saved session follow every change
// together. On the GUI thread.
#pragma once

#include <QString>

#include <optional>

#include "app/simple_previews/preview_status.h"

namespace app {

class AppModel;

// Changes the status of `groupId` (a new one when it has none: sampleCount 0, 9 expected,
// started now). A change of phase clears the phase's progress units. An absent sampleCount,
// expectedSampleCount or cacheKey keeps the current value; detail and technicalDetail are taken
// as given, so an absent one clears it. The first change with at least one sample marks the
// first image. A retryable phase puts the detail in the group's failure line (an absent detail
// removes it), any other removes the line. The session is saved.
void simpleSetPreviewStatus(AppModel& model, int groupId, SimplePreviewStatus::Phase phase,
                            std::optional<int> sampleCount, std::optional<int> expectedSampleCount,
                            std::optional<QString> detail, std::optional<QString> technicalDetail,
                            std::optional<QString> cacheKey);

}  // namespace app
