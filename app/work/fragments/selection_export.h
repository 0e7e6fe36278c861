// The export of the saved fragment selection: every chosen fragment written, one after another,
// into a new folder "Reelkeep <UUID>" in a folder the user picks on another disk than the
// source. Each fragment's frozen plan is read again and held to the scan, its recording group
// and a reference clip of the plan's profile before anything is rebuilt; then it becomes
// either a rebuilt BRAW file with its reports (exportBrawFragment) or a ProRes 422 movie of its
// repaired pictures with a JSON receipt, published without replacing anything. A stop or a
// failure keeps what was finished; the scratch folders and the helper's extractions of the
// export are given back whatever happens. Every fragment that got as far as its checks leaves
// one "export_fragment" line in the scan's timings.jsonl.
//
// The export is one task on the GUI thread, its task handle in FragmentExportProgress.task; its
// file work, hashing, the movie writing and the pictures run on workers under its token. It
// never throws to its caller: everything it has to say goes into FragmentExportProgress.
#pragma once

#include <QString>
#include <QUrl>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/base/core/localization.h"
#include "app/base/core/task.h"
#include "app/work/fragments/fragment_export.h"
#include "app/work/fragments/movie_pictures.h"
#include "app/clients/storage/storage_checks.h"
#include "app/work/preview_queue/preview_render.h"
#include "app/work/previews/simple_preview_template.h"
#include "app/work/extraction/group_extraction.h"
#include "helper-protocol/scan_messages.h"

class QFileDialog;
class QWidget;

namespace platform {
class DigestCache;
}

namespace app {

class AppModel;

namespace fragment_export_texts {
inline constexpr const char* chooserTitle = DOVRIN_TEXT("Kies een map op een andere schijf voor je delen");
// The fragment's place (1-based) and the number of fragments.
inline constexpr const char* progress = DOVRIN_TEXT("Blackmagic RAW herbouwen: %@ van %@…");
inline constexpr const char* doneOne = DOVRIN_TEXT("%@ Blackmagic RAW-opname is herbouwd en zonder watermerk bewaard.");
inline constexpr const char* doneMany =
    DOVRIN_TEXT("%@ Blackmagic RAW-opnamen zijn herbouwd en zonder watermerk bewaard.");
inline constexpr const char* pictureOnly = DOVRIN_TEXT("Alleen beeld: een ProRes-kopie bevat geen geluid.");
inline constexpr const char* stopped =
    DOVRIN_TEXT("Het herbouwen van Blackmagic RAW is gestopt. Wat klaar was, blijft bewaard.");
inline constexpr const char* failed =
    DOVRIN_TEXT("Het herbouwen van Blackmagic RAW is mislukt: %@. Wat klaar was, blijft bewaard.");
inline constexpr const char* noReference = DOVRIN_TEXT(
    "Het referentieprofiel van deze preview is niet beschikbaar. Kies dezelfde referentiemap en probeer het "
    "opnieuw.");
}  // namespace fragment_export_texts

namespace FragmentExport {
inline constexpr int64_t templateLimit = 12;
inline constexpr uint64_t windowBudgetBytes = 4'294'967'296;  // 4 GiB of frames a window
inline constexpr uint64_t windowMarginBytes = 67'108'864;     // 64 MiB over a window's estimate
inline constexpr uint64_t headroomBytes = 1'000'000'000;      // left free on each side

// Whether `id` has the form preparation gives a fragment ("g<group>-f<first>-<last>"), the only
// form allowed to name files in the output folder.
bool validFragmentID(const std::string& id);

// The ProRes road's room: the workspace's scratch bytes (plans of version 1 and 2 hold the whole
// recording, later ones two windows) and the destination's movie estimate, each with the
// headroom. None where a sum or product passes 64 bits: such a need is never met.
struct MovieRoom {
  std::optional<uint64_t> workspace;
  std::optional<uint64_t> destination;
};
MovieRoom movieRoom(const helper_protocol::HelperPhysicalScanGroupSummary& group, int64_t planVersion,
                    int64_t framesPerWindow, int64_t width, int64_t height, int64_t fragmentFrames);

// The movie's receipt: sixteen keys, compact with sorted keys and a final line feed.
std::string receipt(const std::string& scanID, const RecoveryFragment& fragment, const SceneFragmentPlan& plan,
                    const std::string& movieSha256);
}  // namespace FragmentExport

// What the export reaches outside itself. Tests put scripts in some places
// (installFragmentExportParts); every one left empty is filled by the application's own, named
// below, when the parts are installed.
struct FragmentExportParts {
  using Group = helper_protocol::HelperPhysicalScanGroupSummary;
  using Job = helper_protocol::HelperPhysicalScanStatusResponse;

  // The folder still fit to be written (simpleValidateDestination with writes).
  std::function<Task<StorageResult<void>>(AppModel&, std::filesystem::path folder)> validateDestination;
  std::function<Task<void>(AppModel&)> loadGroupPages;
  // The candidate reference clips (asking the user when there are none; never the source's).
  std::function<Task<SimplePreviewStepResult<std::vector<QUrl>>>(AppModel&, PhysicalDeviceDescriptor)>
      templateCandidates;
  // At most `limit` of the candidates that suit the group.
  std::function<Task<SimplePreviewStepResult<std::vector<SimplePreviewTemplate>>>(AppModel&, Group,
                                                                                  std::vector<QUrl>, int)>
      matchingTemplates;
  // The free bytes of the volume holding a folder (blocking).
  std::function<StorageResult<uint64_t>(const std::filesystem::path&)> freeSpace;
  // The BRAW road of one fragment.
  std::function<Task<BrawExportResult>(AppModel&, BrawFragmentExport, StageTimings&)> exportBraw;
  // The whole recording read out by the helper (plans of version 1 and 2).
  std::function<Task<GroupExtractionResult>(AppModel&, Job, Group, PhysicalDeviceDescriptor)> extractRecording;
  // The picture function's reach; its synthesis and discard serve the whole recording too.
  std::function<MoviePictureParts(AppModel&, Job, Group, PhysicalDeviceDescriptor)> pictureParts;
  // Source frames a window of a version 3 plan holds; empty: SceneChunking::frames within 4 GiB.
  std::function<int64_t(const Group&)> windowFrames;
  // Shows the finished output folder (QDesktopServices::openUrl).
  std::function<void(const QUrl&)> showFolder;
  // The folder chooser of chooseFragmentExport: none when cancelled. Empty: the dialog of
  // fragmentExportDialog, run window-modal over the active window.
  std::function<std::optional<std::filesystem::path>(AppModel&)> chooseFolder;
  // The reference clips' digests; none: the application's templateDigests().
  platform::DigestCache* digests = nullptr;
};

void installFragmentExportParts(AppModel& model, FragmentExportParts parts);
// The installed parts, else the application's own; never an empty slot.
const FragmentExportParts& fragmentExportParts(AppModel& model);

// The folder chooser of the export: titled with chooserTitle, folders only, new folders
// allowed, window-modal over `parent`; Qt's own dialog so that it looks the same everywhere.
std::unique_ptr<QFileDialog> fragmentExportDialog(QWidget* parent);

// Exports the saved selection into a new folder in `to`. Returns at once, changing nothing,
// while an export or scene preparation runs, without a ready saved selection of the wizard's
// scan and disk, or without a workspace.
Task<void> exportFragments(AppModel& model, std::filesystem::path to);

// Asks for the folder and starts the export in it as a new task held in
// FragmentExportProgress.task (an earlier handle is replaced, not cancelled). Does nothing
// without a ready selection, while an export or scene preparation runs, or when the choice is
// cancelled.
void chooseFragmentExport(AppModel& model);

}  // namespace app
