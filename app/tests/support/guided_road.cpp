#include "support/guided_road.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "build_paths.h"
#include "support/bundle_builders.h"
#include "support/external_tool.h"
#include "support/helper_process.h"
#include "support/partitioned_loop.h"
#include "support/usb_disk.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;
using helper_test::Findings;
using namespace std::chrono_literals;

const std::string kRoad = "/run/guided-road";
const std::string kDestination = guidedRoadSecondCard;
// Where the helper hands a file extraction over to the driver's user, one folder each.
const std::string kHandedOver = "/var/tmp/com.dovrin.file-extractions/" + std::to_string(helper_test::probeUid);

}  // namespace

int prepareSecondCard(Findings& findings, const std::string& second, const std::string& serial, const std::string& at) {
  test_support::UsbDiskLook look;
  look.serial = serial;
  // A card in a USB reader: its volume stands on this card alone.
  look.loopAttributes = false;
  std::string why;
  const test_support::UsbDisk disk = test_support::presentAsUsbDisk("/dev/" + second, look, why);
  if (!why.empty() || disk.partitions.size() != 1) return 97;
  const std::string volume = "/dev/" + disk.partitions.front();
  findings.note("second_volume", disk.partitions.front());
  if (!run_tool({"mkfs.exfat", "-L", "SECOND", volume})) return 98;
  ::mkdir(kRoad.c_str(), 0755);
  ::mkdir(at.c_str(), 0755);
  const std::string owner = std::to_string(helper_test::probeUid);
  if (!run_tool({"mount.exfat-fuse", "-o", "allow_other,uid=" + owner + ",gid=" + owner, volume, at})) return 99;
  return 0;
}

namespace {

// The road's folders and files laid on the mounted second card, and its destination folder made;
// false when one could not be.
bool layOnSecondCard(const GuidedRoadDriver& road) {
  std::error_code failed;
  std::vector<std::string> folders = road.folders;
  if (!road.destinationFolder.empty()) folders.push_back(road.destinationFolder);
  for (const auto& [path, bytes] : road.files) folders.push_back(fs::path(path).parent_path().string());
  for (const std::string& folder : folders)
    if (fs::create_directories(kDestination + "/" + folder, failed), failed) return false;
  for (const auto& [path, bytes] : road.files) {
    std::ofstream out(kDestination + "/" + path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) return false;
  }
  return true;
}

// Inside the walk's namespace: the card presented, the second card when `second` names one, the
// helper, then one run of the driver, and what it left kept for the test.
int guidedRoadScenario(const std::string& scratch, const std::string& disk, const std::string& second,
                       const GuidedRoadDriver& road) {
  Findings findings(scratch + "/results");
  // /var/tmp as large as the helper's extraction storage asks to be free (a tmpfs takes memory
  // only as it is written).
  if (const int code = helper_test::enterNamespace("4g"); code != 0) return code;
  if (!road.stateRoom.empty() &&
      ::mount("tmpfs", "/var/lib", "tmpfs", MS_REMOUNT, ("size=" + road.stateRoom).c_str()) != 0)
    return 89;
  helper_test::Session session(scratch);
  session.bundle.install(DOVRIN_HELPER_PROGRAM, DOVRIN_DISK_ROAD_DRIVER, "/bin/true");
  // The application proves both validators too: the validator's double stands for them unless
  // the road brings its own.
  const std::string validator = road.validator.empty() ? sdkHelperDouble().string() : road.validator;
  if (!session.bundle.bindRealEngine(DOVRIN_DISK_ROAD_ENGINE, validator)) return 93;
  const auto card = helper_test::presentUsbCard(disk, {{"ID_FS_TYPE", "exfat"}, {"ID_FS_UUID", "1234-ABCD"}},
                                                session.bundle.engine());
  if (!card) return 94;
  findings.note("identity", card->identity);
  std::vector<std::string> arguments{road.road, card->identity};
  // Unmounted on every way out: its FUSE daemon would otherwise outlive the walk.
  struct SecondCardMount {
    bool mounted = false;
    ~SecondCardMount() {
      if (mounted) ::umount2(kDestination.c_str(), 0);
    }
  } secondMount;
  if (!second.empty()) {
    if (const int code = prepareSecondCard(findings, second); code != 0) return code;
    secondMount.mounted = true;
    if (!layOnSecondCard(road)) return 92;
    arguments.push_back(road.destinationFolder.empty() ? kDestination : kDestination + "/" + road.destinationFolder);
  }
  arguments.insert(arguments.end(), road.arguments.begin(), road.arguments.end());
  if (!session.startHelperOnSocket()) return 95;
  auto driver = session.converse(arguments);
  if (!driver) return 96;
  (void)driver->await("road_end", road.limit);
  std::string catalog, carve;
  for (const std::string& line : driver->end()) {
    const auto space = line.find(' ');
    const std::string key = line.substr(0, space), value = space == std::string::npos ? "" : line.substr(space + 1);
    findings.note(key, value);
    if (key == "catalog_path") catalog = value;
    if (key == "carve_path") carve = value;
  }
  if (fs::is_regular_file(catalog)) session.keep(catalog, "catalog.json");
  if (fs::is_regular_file(carve)) session.keep(carve, "carve.json");
  noteTree(findings, "handed_over_entry", kHandedOver, 1);
  if (!second.empty()) {
    noteTree(findings, "destination_entry", kDestination);
    std::error_code failed;
    fs::copy(kDestination, scratch + "/destination", fs::copy_options::recursive, failed);
    if (failed) findings.note("destination_copy", failed.message());
  }
  return 0;
}

}  // namespace

void noteTree(Findings& findings, const std::string& key, const fs::path& root, int minimumDepth) {
  std::error_code failed;
  for (fs::recursive_directory_iterator it(root, failed), end; !failed && it != end; it.increment(failed)) {
    if (it.depth() < minimumDepth) continue;
    const fs::file_status status = it->symlink_status();
    const char* kind = fs::is_directory(status) ? "d" : fs::is_regular_file(status) ? "f" : fs::is_symlink(status) ? "l" : "o";
    findings.note(key, std::string(kind) + " " + fs::relative(it->path(), root).string());
  }
}

GuidedRoadWalk walkGuidedRoad(const test_support::ScratchDir& scratch, const GuidedRoadCard& card, bool restoring) {
  return walkGuidedRoad(scratch, card, restoring, GuidedRoadDriver{});
}

GuidedRoadWalk walkGuidedRoad(const test_support::ScratchDir& scratch, const GuidedRoadCard& card, bool restoring,
                              const GuidedRoadDriver& driver) {
  GuidedRoadWalk walk;
  walk.results = scratch.path().string() + "/results";
  walk.destination = scratch.path().string() + "/destination";
  // The second card: a sparse partition (256 MiB unless the road asks for more), room enough for
  // every restore of the card.
  for (const char* tool : {"mkfs.exfat", "mount.exfat-fuse"})
    if (restoring && !tool_available(tool)) return walk.skipped = std::string(tool) + " is not installed", walk;
  std::optional<helper_test::PartitionedLoop> second =
      restoring ? helper_test::PartitionedLoop::make(walk.skipped, true, driver.secondCardMiB) : std::nullopt;
  if (restoring && !second) return walk;
  const std::string secondDisk = second ? second->disk() : std::string();
  walk.run = helper_test::runOnLoop(scratch, card.image,
                                    [&secondDisk, &driver](const std::string& folder, const std::string& disk) {
                                      return guidedRoadScenario(folder, disk, secondDisk, driver);
                                    });
  walk.skipped = walk.run.skipped;
  return walk;
}

}  // namespace app_test
