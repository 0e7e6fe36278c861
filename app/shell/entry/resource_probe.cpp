/*
 * Gathers where the process runs from into a Report, turns it into JSON text and writes that to a
 * file descriptor. run chains report, encoded and writeAll, while reportFor takes its locations as
 * arguments and so works for a bundle other than the running one. Locations are compared as plain
 * text, which is why each is normalised first.
 */
#include "app/shell/entry/resource_probe.h"

#include <cstdlib>
#include <memory>

#include "app/base/core/main_bundle.h"
#include "app/base/core/resources.h"
#include "app/base/core/standard_output.h"

namespace app {

namespace fs = std::filesystem;

namespace {

std::string standardised(const fs::path& path) {
  // lexically_normal keeps a closing slash, so "/opt/x/./y/" becomes "/opt/x/y/" here and
  // "/opt/x/y" after the loop. The size check leaves the root "/" whole.
  std::string text = path.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

std::string resolvedStandardPath(const fs::path& path) {
  // With a null buffer realpath allocates its result, which must go back through free; it gives
  // null when the path cannot be resolved.
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  return standardised(resolved ? fs::path(resolved.get()) : path);
}

ResourceProbe::Report ResourceProbe::reportFor(const fs::path& application,
                                               const std::optional<fs::path>& resourceBundle,
                                               const InstallLocation& location) {
  Report report;
  report.application = resolvedStandardPath(application);
  if (resourceBundle) report.resourceBundle = resolvedStandardPath(*resourceBundle);
  // Formed from the resolved application without resolving again: a Contents/Resources that is
  // a link elsewhere does not count as inside.
  const std::string expected =
      standardised(fs::path(report.application) / "Contents" / "Resources" / std::string(AppResources::bundleName));
  report.insideApplication = report.resourceBundle && *report.resourceBundle == expected;
  report.installLocation = std::string(rawValue(location.place));
  report.helperSetupAllowed = location.allowsHelperSetup();
  return report;
}

ResourceProbe::Report ResourceProbe::report() {
  return reportFor(MainBundle::current().folder, AppResources::bundle(), InstallLocation::current());
}

std::string ResourceProbe::encoded(const Report& report) {
  json::Value value = json::Value::object();
  value.add("schemaVersion", report.schemaVersion);
  value.add("application", report.application);
  // Left out rather than written as null, so a report without a bundle has five keys, not six.
  if (report.resourceBundle) value.add("resourceBundle", *report.resourceBundle);
  value.add("insideApplication", report.insideApplication);
  value.add("installLocation", report.installLocation);
  value.add("helperSetupAllowed", report.helperSetupAllowed);
  return json::write_pretty(json::sorted(value), json::TextForm{json::Slash::plain, json::WholeDoubles::without_fraction});
}

int ResourceProbe::run(int fd) { return writeAll(fd, encoded(report())) ? 0 : 74; }

}  // namespace app
