/*
 * Settles the folder that recovered videos are written to. A restore run asks for it through the
 * step function, which opens the chooser only while the model holds no destination. A choice is
 * compared with the selected disk's mount points, cleaned, retained as a bookmark and only then
 * stored in the model, through which the two functions pass it on.
 */
#include "app/work/restore/destination_choice.h"

#include <QDir>
#include <QUrl>

#include <string>

#include "app/base/core/localization.h"
#include "app/work/jobs/new_job_form.h"
#include "app/model/app_model.h"
#include "app/records/sessions/bookmark_store.h"
#include "app/work/wizard/wizard.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// Works on the text alone: /media/a/../b becomes /media/b without a look at the disk.
fs::path standardized(const fs::path& folder) {
  return fs::path(QDir::cleanPath(QString::fromStdString(folder.string())).toStdString());
}

}  // namespace

bool simpleDestinationIsOnSourceDisk(const AppModel& model, const fs::path& folder) {
  const PhysicalDeviceDescriptor* device = simpleSelectedDevice(model);
  if (device == nullptr) return false;
  const std::string path = standardized(folder).string();
  for (const PhysicalVolumeDescriptor& volume : device->volumes) {
    // A volume without a mount point has no path to compare and is passed over.
    if (volume.mountPoint && path.starts_with(*volume.mountPoint)) return true;
  }
  return false;
}

void chooseSimpleDestination(AppModel& model) {
  const NewJobFormParts& parts = newJobFormParts(model);
  FileChooser* chooser = formChooser(model);
  if (chooser == nullptr) return;
  const std::optional<fs::path> chosen =
      chooser->chooseFolder(localized("Kies een map op een andere schijf voor de herstelde video's"));
  if (!chosen || chosen->empty()) return;
  if (simpleDestinationIsOnSourceDisk(model, *chosen)) {
    model.setGlobalError(localized(
        "Kies een map op een andere schijf. Herstelde video's mogen niet naar de beschadigde schijf worden geschreven."));
    return;
  }
  const fs::path folder = standardized(*chosen);
  if (!parts.bookmarks) return;
  // Retained before the model is touched, so a failure leaves the stored destination as it was.
  auto kept = parts.bookmarks->retain(folder, BookmarkRole::destination, false);
  if (!kept.ok()) {
    model.setGlobalError(localized("Bestandsmachtiging kon niet worden bewaard: %@", kept.error().description));
    return;
  }
  model.setSimpleDestinationURL(QUrl::fromLocalFile(QString::fromStdString(folder.string())));
}

std::optional<fs::path> simpleDestinationStep(AppModel& model) {
  if (!model.simpleDestinationURL()) chooseSimpleDestination(model);
  // Read after the chooser has run, since it returns nothing itself: a URL still unset here means
  // no folder was adopted.
  const std::optional<QUrl>& url = model.simpleDestinationURL();
  if (!url || !url->isLocalFile()) return std::nullopt;
  return fs::path(url->toLocalFile().toStdString());
}

}  // namespace app
