// Where the application bundle runs from, decided once per process, and whether setting the
// privileged helper up is allowed from there.
//
// The units registration writes make systemd run the bundle's programs as root. A bundle in a
// place the user can change would hand root to whoever can change it, so besides the place the
// bundle itself must pass the registration's protection check (root-owned up to "/", units
// naming this bundle) before setup is allowed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace app {

struct InstallLocation {
  // In this order; the raw value of each is its name.
  enum class Place {
    // Not a bundle: the path does not end in ".app" (a build folder's program).
    development,
    // Under the install prefix, or under the home folder's Applications.
    applicationsFolder,
    // Anywhere else on a writable volume that is not removable media.
    otherFolder,
    // A path with "/AppTranslocation/" (a foreign system's quarantine copy).
    translocated,
    // The volume holding the bundle is mounted read-only.
    readOnlyVolume,
    // Under /media/, /run/media/ or /mnt/: another volume.
    otherVolume,
  };

  Place place = Place::development;
  // Whether the bundle passed the registration's protection check.
  bool bundleProtected = false;

  // True for the first three places when the bundle is protected.
  bool allowsHelperSetup() const;

  // The first rule that holds wins; exact, case-sensitive comparisons. A trailing "/" of the
  // bundle path is not part of its name.
  static Place classify(std::string_view bundlePath, bool volumeIsReadOnly, std::string_view homeDirectory,
                        std::string_view installPrefix);
  // The location of the bundle at `bundle`: its volume's read-only flag (a failed read counts as
  // writable) and the protection check of its Contents.
  static InstallLocation of(const std::filesystem::path& bundle, std::string_view homeDirectory,
                            std::string_view installPrefix);
  // The running program's, computed at first use and never again.
  static const InstallLocation& current();
  // The prefix this build installs under (its bundle: <prefix>/Reelkeep.app).
  static std::string_view installPrefix();

  friend bool operator==(const InstallLocation&, const InstallLocation&) = default;
};

std::string_view rawValue(InstallLocation::Place place);
// Exactly the six names; nothing for any other text.
std::optional<InstallLocation::Place> installPlaceFrom(std::string_view raw);

}  // namespace app
