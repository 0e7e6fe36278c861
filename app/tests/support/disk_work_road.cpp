#include "support/disk_work_road.h"

#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>

#include "build_paths.h"
#include "support/bundle_builders.h"
#include "support/exfat_image_builder.h"
#include "support/helper_process.h"
#include "support/external_tool.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;
using helper_test::Findings;
using namespace std::chrono_literals;

// Where the helper hands a file extraction over to the driver's user, one folder each.
const std::string kHandedOver = "/var/tmp/com.dovrin.file-extractions/" + std::to_string(helper_test::probeUid);

// A folder of the driver's user, made with its parents (root's, 0755).
bool driverFolder(const fs::path& folder) {
  std::error_code failed;
  fs::create_directories(folder, failed);
  return !failed && ::chown(folder.c_str(), helper_test::probeUid, helper_test::probeUid) == 0 &&
         ::chmod(folder.c_str(), 0700) == 0;
}

// The stand-in SDK installed root-owned as its package lays it out, below a folder of the scratch
// folder (the walk's namespace lays a fresh /run over where the SDK tests install it): that
// folder in `destination`, or why it could not be.
std::optional<std::string> installStandInSdk(const test_support::ScratchDir& scratch, std::string& destination) {
  if (::access(DOVRIN_CMAKE_COMMAND, X_OK) != 0) return std::string("cmake is not installed");
  destination = scratch.file("installed-sdk");
  if (::mkdir(destination.c_str(), 0755) != 0 || ::chmod(destination.c_str(), 0755) != 0)
    return "no folder for the stand-in SDK at " + destination;
  ::setenv("DESTDIR", destination.c_str(), 1);
  const bool installed =
      run_tool({DOVRIN_CMAKE_COMMAND, "--install", DOVRIN_BUILD_DIR, "--component", "sdk-standin"}, true).has_value();
  ::unsetenv("DESTDIR");
  if (!installed) return std::string("cmake --install of the sdk-standin component failed (no stand-in SDK)");
  return std::nullopt;
}

// Inside the walk's namespace: the installed SDK's /opt (below `sdk`, when named) bound over
// /opt, the card presented, the helper, then one run of the driver, and what it left noted.
int diskWorkScenario(const std::string& scratch, const std::string& disk, const DiskWorkRoad& road,
                     const std::string& sdk) {
  Findings findings(scratch + "/results");
  // /var/tmp as large as the helper's extraction storage asks to be free (a tmpfs takes memory
  // only as it is written).
  if (const int code = helper_test::enterNamespace("4g"); code != 0) return code;
  if (!sdk.empty() && ::mount((sdk + "/opt").c_str(), "/opt", nullptr, MS_BIND, nullptr) != 0) return 88;
  helper_test::Session session(scratch);
  session.bundle.install(DOVRIN_HELPER_PROGRAM, DOVRIN_DISK_ROAD_DRIVER, "/bin/true");
  const std::string validator = !sdk.empty() ? std::string(DOVRIN_FRAMEVERIFY_5_1) : sdkHelperDouble().string();
  if (!session.bundle.bindRealEngine(DOVRIN_DISK_ROAD_ENGINE, validator)) return 93;
  const auto card = helper_test::presentUsbCard(disk, {{"ID_FS_TYPE", "exfat"}, {"ID_FS_UUID", "1234-ABCD"}},
                                                session.bundle.engine());
  if (!card) return 94;
  findings.note("identity", card->identity);
  if (!driverFolder(diskWorkRoadData)) return 89;
  if (!session.startHelperOnSocket()) return 95;
  std::vector<std::string> arguments{road.road, card->identity, diskWorkRoadData};
  arguments.insert(arguments.end(), road.arguments.begin(), road.arguments.end());
  auto driver = session.converse(arguments);
  if (!driver) return 96;
  if (road.during) road.during(session, *driver, findings);
  (void)driver->await("road_end", 300s);
  for (const std::string& line : driver->end()) {
    const auto space = line.find(' ');
    findings.note(line.substr(0, space), space == std::string::npos ? "" : line.substr(space + 1));
  }
  noteTree(findings, "handed_over_entry", kHandedOver, 1);
  noteTree(findings, "library_file", fs::path(diskWorkRoadData) / "Dovrin" / "Reference Profiles");
  return 0;
}

}  // namespace

GuidedRoadWalk walkDiskWorkRoad(const test_support::ScratchDir& scratch, const std::string& image,
                                const DiskWorkRoad& road) {
  GuidedRoadWalk walk;
  walk.results = scratch.path().string() + "/results";
  std::string sdk;
  if (road.installedSdk) {
    if (const auto why = installStandInSdk(scratch, sdk)) return walk.skipped = *why, walk;
  }
  walk.run = helper_test::runOnLoop(scratch, image, [&road, &sdk](const std::string& folder, const std::string& disk) {
    return diskWorkScenario(folder, disk, road, sdk);
  });
  walk.skipped = walk.run.skipped;
  return walk;
}

std::string makeOneFileExfatCard(const test_support::ScratchDir& dir, const std::string& name,
                                 const std::string& bytes) {
  exfat_test::ExfatImageSpec spec;
  spec.volume_length_sectors = 32'768;
  exfat_test::ExfatImage image = exfat_test::make_exfat_image(spec);
  exfat_test::ExfatTree tree(image);
  const int dcim = tree.folder(-1, u"DCIM");
  const int reel = tree.folder(dcim, u"100REEL");
  const std::u16string wide(name.begin(), name.end());
  const int file = tree.file(reel, wide, bytes.size());
  tree.layout();
  // The builder writes a file's first cluster only; the file is contiguous, so the rest follows.
  const uint64_t at = exfat_test::cluster_offset(image, tree.node(file).clusters.front());
  std::copy(bytes.begin(), bytes.end(), image.bytes.begin() + static_cast<std::ptrdiff_t>(at));
  const std::string path = dir.file("one-file-card.img");
  test_support::ScratchDir::write_at(path, std::string(image.bytes.begin(), image.bytes.end()));
  return path;
}

}  // namespace app_test
