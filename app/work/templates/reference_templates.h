// The intact recordings a found recording can be rebuilt around: the folder of healthy
// recordings the user points at, the engine's profile of each candidate clip (cached per version
// of the file), and the choice of the templates that fit one recording group. Free functions on
// the model, on the GUI thread; file walks, probes and decodes run on workers.
#pragma once

#include <QUrl>

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "app/base/core/localization.h"
#include "app/base/core/task.h"
#include "app/clients/engine/engine_client.h"
#include "app/records/previews/braw_profile_probe.h"
#include "app/work/preview_queue/preview_render.h"
#include "app/work/previews/simple_preview_template.h"
#include "helper-protocol/scan_messages.h"

namespace app {

class AppModel;

// What the template search and choice reach outside the model. A running application uses the
// engine client's probe and the reference-profile folders; a test installs its own.
struct SimpleTemplateParts {
  // The engine's profile of one clip (blocking: on a worker).
  std::function<EngineResult<BrawProfileProbe>(EngineClient&, const std::filesystem::path& clip,
                                               const CancellationToken&)>
      profileProbe;
  // The reference-profile folders, in the order they are searched (blocking: on a worker).
  std::function<std::vector<std::filesystem::path>()> profileRoots;

  static SimpleTemplateParts system();
};
void installSimpleTemplateParts(AppModel& model, SimpleTemplateParts parts);
const SimpleTemplateParts& simpleTemplateParts(AppModel& model);

// The title of the folder panel that asks for healthy recordings.
inline constexpr const char* healthyFolderPanelTitle =
    DOVRIN_TEXT("Kies een map op een gezonde schijf met een intacte video van dezelfde camera en instellingen.");

// Asks for a folder of healthy recordings through the application's folder chooser. Cancelled:
// nothing changes, no list. Otherwise the folder is kept read-only in the bookmark store (a
// failure there is ignored), becomes the profile folder and drops the cached candidate list;
// then the storage check (refused: its message as the error line, no list, the folder stays
// chosen), the BRAW candidates and the reference movies of the folder on workers, and a notice
// when either was found, else the error line that the folder holds nothing usable. Returns the
// BRAW candidates.
Task<std::vector<QUrl>> simpleAskForHealthyFolder(AppModel& model);

// The engine's profile of `clip`, from the model's cache when this version of the file (path,
// size, modification time) was probed before. A failed probe gives none and is not cached.
Task<std::optional<BrawProfileProbe>> simpleProfileProbe(AppModel& model, QUrl clip);

// At most `limit` templates for `group` in the order they are to be tried. First every
// candidate's profile: kept when it is usable, has the group's coded size and slice layout and
// constant timing; those with one sound track go first. Then each kept one in that order is
// decoded by the SDK (cached per version), with the progress line naming it, and taken when it
// decodes a picture; the pass stops at `limit`. A missing Blackmagic RAW runtime ends the whole
// choice with its error; any other decode failure passes the candidate over. Nothing fitting
// except clips of variable timing fails with the variable-timing sentence; otherwise the list may
// be empty. Cancellation is looked at before every probe.
Task<SimplePreviewStepResult<std::vector<SimplePreviewTemplate>>> simpleMatchingTemplates(
    AppModel& model, helper_protocol::HelperPhysicalScanGroupSummary group, std::vector<QUrl> candidates, int limit);

}  // namespace app
