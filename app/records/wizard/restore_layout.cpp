/*
 * Builds the paths of a restore and creates none of them. A name from simpleRebuiltRecordingName()
 * was free when looked at but is not reserved.
 */
#include "app/records/wizard/restore_layout.h"

#include <QByteArray>

#include <string>
#include <system_error>

#include "app/base/core/localization.h"
#include "app/records/previews/restore_rules.h"

namespace app {

namespace {

constexpr qsizetype kNameMaximumBytes = 255;
const QString kDiskPrefix = QStringLiteral("Reelkeep - ");

// A link counts as taken even when its target is gone, and so does a path whose state cannot be
// read.
bool taken(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

}  // namespace

QString simpleDiskFolderName(const QString& mediaName) {
  QString name = kDiskPrefix + simpleSafeName(mediaName);
  // A disk chooses its own name, of any length: cut whole characters off its end.
  while (name.toUtf8().size() > kNameMaximumBytes) {
    // A character outside the basic plane takes two UTF-16 units; removing one would leave half a
    // character. The ASCII prefix takes 11 bytes, so 244 remain for the disk's name.
    name.chop(name.back().isLowSurrogate() && name.size() > 1 ? 2 : 1);
  }
  return name;
}

std::filesystem::path simpleDiskFolder(const std::filesystem::path& destination, const QString& mediaName) {
  return destination / simpleDiskFolderName(mediaName).toStdString();
}

QString simpleFilesFolderName() { return localized("Bestanden"); }
QString simpleCarvedFolderName() { return localized("Zonder mapvermelding"); }

SimpleRebuiltRecordingName simpleRebuiltRecordingName(const std::filesystem::path& diskFolder, int64_t groupId,
                                                      int64_t width, int64_t height) {
  const std::string base =
      "Video " + std::to_string(groupId) + " - " + std::to_string(width) + "x" + std::to_string(height);
  for (uint64_t number = 1;; ++number) {
    const std::string stem = number == 1 ? base : base + " (" + std::to_string(number) + ")";
    SimpleRebuiltRecordingName name{diskFolder / (stem + ".braw"), diskFolder / (stem + ".braw.verification.json")};
    // Both must be free so that the pair shares one number: a leftover document alone moves the
    // recording on to " (2)".
    if (!taken(name.recording) && !taken(name.verification)) return name;
  }
}

}  // namespace app
