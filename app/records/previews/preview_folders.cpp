/*
 * Folder steps for code that builds its output in a staging folder: creating a private root,
 * making a uniquely named folder in it, looking at a path and removing an entry. Creation reports
 * errors as results, while removeQuietly reduces the outcome to true or false. No state is kept
 * between calls.
 */
#include "app/records/previews/preview_folders.h"

#include <QUuid>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_system.h"
#include "platform/folder_descriptors.h"
#include "platform/secure_removal.h"
#include "platform/unique_fd.h"

namespace app::preview_folders {

common::Status makePrivateFolders(const std::filesystem::path& folder) {
  std::filesystem::path partial;
  for (const auto& part : folder.lexically_normal()) {
    partial /= part;
    if (part.empty() || part == "/") continue;
    // New folders are open to their owner alone; existing ones keep their permissions. EEXIST also
    // comes back for a plain file, so the final check below is needed.
    if (::mkdir(partial.c_str(), 0700) == 0 || errno == EEXIST) continue;
    return common::Error::from_errno(errno, "creating " + partial.string());
  }
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) return common::Error::from_errno(errno, "looking at " + folder.string());
  if (!S_ISDIR(status.st_mode)) return common::Error::from_errno(ENOTDIR, "creating " + folder.string());
  return common::ok();
}

common::Result<std::string> makeStagingFolder(const std::filesystem::path& root, std::string_view prefix,
                                              bool upperCase) {
  QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
  const std::string name = std::string(prefix) + (upperCase ? uuid.toUpper() : uuid.toLower()).toStdString();
  const std::filesystem::path folder = root / name;
  // mkdir fails on a name already taken, so two callers cannot share a staging folder.
  if (::mkdir(folder.c_str(), 0700) != 0) return common::Error::from_errno(errno, "creating " + folder.string());
  return name;
}

std::optional<struct stat> statusOf(const std::filesystem::path& path) {
  return platform::lookAt(AT_FDCWD, path.string());
}

bool removeQuietly(const std::filesystem::path& folder, const std::string& name) {
  const platform::UniqueFd parent(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Without the parent folder there is nothing left to remove, which counts as success.
  if (!parent.valid()) return errno == ENOENT;
  return platform::SecureRemoval::removeEntry(parent.get(), name).complete;
}

}  // namespace app::preview_folders
