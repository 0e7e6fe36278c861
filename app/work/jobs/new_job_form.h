// The advanced view's new-job form on the model: the kind of source, the source file, an
// optional healthy reference clip whose sound the engine profiles, and the workspace that holds
// the jobs, which is refused on a disk that also holds the source. Every file or folder chosen
// is kept as a grant (the bookmark store) so that it is found again after a restart. Free
// functions on the model, on the GUI thread; the engine and the disk look-ups run on workers,
// in tasks the choices start, so that a choice returns before its check ends.
#pragma once

#include <QString>

#include <filesystem>
#include <memory>
#include <optional>

#include "app/base/core/localization.h"
#include "app/base/core/task.h"
#include "app/records/sessions/bookmark_store.h"

namespace app {

class AppModel;

// Where the form's files and folders come from: a modal system dialog in the application, a
// scripted chooser in tests. Called on the GUI thread; none is a cancelled choice.
class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // One existing file (no folders), links resolved.
  virtual std::optional<std::filesystem::path> chooseFile(const QString& title) = 0;
  // One existing folder (no files); the dialog offers no folder creation.
  virtual std::optional<std::filesystem::path> chooseFolder(const QString& title) = 0;
  // A new file's location, `proposedName` offered; the dialog offers no folder creation. The
  // default chooser has none to offer.
  virtual std::optional<std::filesystem::path> chooseSaveLocation(const QString& title, const QString& proposedName) {
    (void)title;
    (void)proposedName;
    return std::nullopt;
  }
};

// What the form reaches outside the model; a test installs its own before it runs an operation.
struct NewJobFormParts {
  std::shared_ptr<FileChooser> chooser;
  // The grants of the workspace, the source and the reference, with what they stand on.
  std::shared_ptr<SecurityScopedBookmarkStore> bookmarks;
  std::shared_ptr<const void> bookmarkBacking;  // keeps the store's settings and grants alive
};

// The bookmark store over the model's settings and the system's file grants, without a chooser:
// the dialog is a window, which only the application's wiring (Qt Widgets) may make.
NewJobFormParts systemNewJobFormParts(AppModel& model);
void installNewJobFormParts(AppModel& model, NewJobFormParts parts);
// The installed parts; without any, `systemNewJobFormParts`, whose missing chooser makes every
// choice fail (the destination's choice says so).
const NewJobFormParts& newJobFormParts(AppModel& model);

// The installed chooser; none, with the alert up, where no chooser is installed: a choice the user
// asked for never ends without a word (a cancelled dialog stays quiet).
FileChooser* formChooser(AppModel& model);
// The alert of a missing chooser.
inline constexpr const char* noChooserMessage = DOVRIN_TEXT("Er kon geen venster worden geopend om een map of bestand te kiezen.");

// The chooser's file, absolute and without dot segments, or none.
std::optional<std::filesystem::path> chooseFile(AppModel& model, const QString& title);

// A physical device: starts the refresh of the disk list. Otherwise the chosen file, granted
// read-only, becomes the source. The handle of the task started, if any.
TaskHandle chooseSource(AppModel& model);
// The chosen file, granted read-only, becomes the reference; its profiling starts.
TaskHandle chooseReference(AppModel& model);
// Profiles the reference's sound with the engine and keeps the report only when it passes
// acceptsReferenceAudioProfile; otherwise (or when the run fails) empties it and says why.
Task<void> profileSelectedReferenceAudio(AppModel& model);
// Picks a folder and starts useWorkspace with it.
TaskHandle chooseWorkspace(AppModel& model);
// Checks the folder (a physical device: the destination check; a file: off the source's
// disks), grants it writable, makes it the workspace and reloads the job list. A refusal:
// "Werkmapmachtiging kon niet worden bewaard: %@", the workspace and list unchanged.
Task<void> useWorkspace(AppModel& model, std::filesystem::path folder);
// Empties the form; the workspace, the jobs, the selection and the grants stay.
void resetForm(AppModel& model);

}  // namespace app
