/*
 * Works out where the bundle runs from and whether the helper may be set up there.
 * InstallLocation::of gathers the facts from the system, the volume's flag and the protection
 * check, while classify works on the path texts and that flag alone. allowsHelperSetup then needs
 * both a suitable place and a protected bundle. current keeps one result for the life of the
 * process, so a bundle moved or protected later is seen only after a restart.
 */
#include "app/records/first_run/install_location.h"

#include <sys/statvfs.h>

#include <QDir>
#include <array>
#include <utility>

#include "app/base/core/main_bundle.h"
#include "build_paths.h"
#include "platform/helper_registration.h"

namespace app {

namespace {

using Place = InstallLocation::Place;

// Read in both directions, by rawValue and installPlaceFrom. A new place needs a row here, or
// rawValue reports it as "development" and its name is not recognised.
constexpr std::array<std::pair<Place, std::string_view>, 6> kRawValues = {{
    {Place::development, "development"},
    {Place::applicationsFolder, "applicationsFolder"},
    {Place::otherFolder, "otherFolder"},
    {Place::translocated, "translocated"},
    {Place::readOnlyVolume, "readOnlyVolume"},
    {Place::otherVolume, "otherVolume"},
}};

// Where removable and other volumes are mounted on Linux.
constexpr std::array<std::string_view, 3> kOtherVolumeRoots = {"/media/", "/run/media/", "/mnt/"};

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// `folder` is `root` or lies beneath it.
bool within(std::string_view folder, std::string_view root) {
  // An empty root is a prefix of everything, so without this each absolute path would count as
  // lying beneath it.
  if (root.empty()) return false;
  if (folder == root) return true;
  // The slash test keeps "/opt/apps2" out of "/opt/apps". It expects a root without a trailing
  // slash, and the size test before it keeps the index in range.
  return folder.size() > root.size() && startsWith(folder, root) && folder[root.size()] == '/';
}

// A lone "/" is left as it is. The result is a view into the caller's text and must not outlive
// it.
std::string_view withoutTrailingSlashes(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

bool volumeIsReadOnly(const std::filesystem::path& bundle) {
  struct statvfs volume {};
  if (::statvfs(bundle.c_str(), &volume) != 0) return false;
  return (volume.f_flag & ST_RDONLY) != 0;
}

}  // namespace

bool InstallLocation::allowsHelperSetup() const {
  switch (place) {
    case Place::development:
    case Place::applicationsFolder:
    case Place::otherFolder:
      return bundleProtected;
    case Place::translocated:
    case Place::readOnlyVolume:
    case Place::otherVolume:
      return false;
  }
  return false;
}

Place InstallLocation::classify(std::string_view bundlePath, bool volumeIsReadOnly, std::string_view homeDirectory,
                                std::string_view installPrefix) {
  const std::string_view path = withoutTrailingSlashes(bundlePath);
  // The length is tested first because size() - 4 is unsigned: for a shorter path it would wrap
  // round and substr would throw.
  if (path.size() < 4 || path.substr(path.size() - 4) != ".app") return Place::development;
  if (path.find("/AppTranslocation/") != std::string_view::npos) return Place::translocated;
  // Stands before the mount folders, so a read-only disk under "/media/" is reported as
  // readOnlyVolume, not otherVolume.
  if (volumeIsReadOnly) return Place::readOnlyVolume;
  for (std::string_view root : kOtherVolumeRoots)
    if (startsWith(path, root)) return Place::otherVolume;
  const size_t lastSlash = path.rfind('/');
  // For "/opt/x/A.app" the parent is "/opt/x". For "/A.app", or a name with no slash, it is empty,
  // matches neither folder below and ends as otherFolder.
  const std::string_view parent = lastSlash == std::string_view::npos ? std::string_view{} : path.substr(0, lastSlash);
  if (within(parent, withoutTrailingSlashes(installPrefix))) return Place::applicationsFolder;
  // An empty home would make the folder "/Applications" and wrongly accept bundles there.
  if (!homeDirectory.empty()) {
    const std::string homeApplications = std::string(withoutTrailingSlashes(homeDirectory)) + "/Applications";
    if (within(parent, homeApplications)) return Place::applicationsFolder;
  }
  return Place::otherFolder;
}

InstallLocation InstallLocation::of(const std::filesystem::path& bundle, std::string_view homeDirectory,
                                    std::string_view installPrefix) {
  InstallLocation location;
  location.place = classify(bundle.native(), volumeIsReadOnly(bundle), homeDirectory, installPrefix);
  location.bundleProtected = platform::checkRegistrableBundle(platform::HelperBundleParts{bundle / "Contents"}).ok();
  return location;
}

const InstallLocation& InstallLocation::current() {
  static const InstallLocation location =
      of(MainBundle::current().folder, QDir::homePath().toStdString(), installPrefix());
  return location;
}

std::string_view InstallLocation::installPrefix() { return DOVRIN_INSTALL_PREFIX; }

std::string_view rawValue(InstallLocation::Place place) {
  for (const auto& [value, raw] : kRawValues)
    if (value == place) return raw;
  return "development";
}

std::optional<InstallLocation::Place> installPlaceFrom(std::string_view raw) {
  for (const auto& [value, text] : kRawValues)
    if (text == raw) return value;
  return std::nullopt;
}

}  // namespace app
