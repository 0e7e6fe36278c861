// The sentences the guided recovery shows for what the helper and the engine report: failed
// and running extractions, failed scans, the end of a preview and a missing template. Codes
// and phases compare as whole, exact texts (case matters, nothing trimmed); one that is not
// in a table takes the table's last sentence. Pure; safe from any thread.
#pragma once

#include <QString>

#include <optional>
#include <string_view>

#include "app/base/core/localization.h"
#include "helper-protocol/scan_messages.h"

namespace app {

// The sentence for a failed helper extraction, followed by " [", the code as it came (or
// "missing_error_code" without one) and "]".
QString extractionFailureMessage(const std::optional<std::string_view>& code,
                                 const Localization& texts = Localization::shared());

// The progress sentence of a running helper extraction's phase.
QString extractionPhaseMessage(std::string_view phase, const Localization& texts = Localization::shared());

// The sentence for a failed physical scan; the code itself is not shown.
QString scanFailureMessage(const std::optional<std::string_view>& code,
                           const Localization& texts = Localization::shared());

// The line a preview's status shows for the description of the error that ended it: the
// reference sentence when the description speaks of variable sample timing; else the
// description without a last bracketed code of letters, numbers and "_"; else unchanged.
QString previewFailureSummary(const QString& description, const Localization& texts = Localization::shared());

// No intact recording of the group's frame size to borrow a container from.
QString simpleNoTemplateMessage(const helper_protocol::HelperPhysicalScanGroupSummary& group,
                                const Localization& texts = Localization::shared());

}  // namespace app
