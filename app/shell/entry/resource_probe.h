// "DovrinApp --resource-probe": where the running program's bundle and its resource bundle were
// found, whether the resource bundle lies where an installed application has it, and how the
// application is installed, printed as one JSON document without starting the interface.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/records/first_run/install_location.h"
#include "common/json.h"

namespace app {

class ResourceProbe {
 public:
  ResourceProbe() = delete;

  struct Report {
    int64_t schemaVersion = 2;
    std::string application;                    // resolved, then standardised
    std::optional<std::string> resourceBundle;  // the same; absent when none was found
    bool insideApplication = false;
    std::string installLocation;
    bool helperSetupAllowed = false;
  };

  // The report for a bundle at `application` whose resource bundle is `resourceBundle`: both
  // resolved (realpath) and standardised; inside the application when the resolved resource
  // bundle is exactly the resolved application's Contents/Resources/DovrinApp_DovrinApp.bundle.
  static Report reportFor(const std::filesystem::path& application,
                          const std::optional<std::filesystem::path>& resourceBundle, const InstallLocation& location);
  // The running process's: its main bundle, AppResources::bundle() and its install location.
  static Report report();

  // Pretty, keys sorted, "/" plain, one line feed.
  static std::string encoded(const Report& report);

  // Prints the running process's report in one write to `fd`: 0 once written, 74 when it
  // cannot be written. Nothing goes to standard error.
  static int run(int fd = 1);
};

// realpath, then without "." and ".." components and without a trailing "/". A path that cannot
// be resolved is standardised as it stands.
std::string resolvedStandardPath(const std::filesystem::path& path);

}  // namespace app
