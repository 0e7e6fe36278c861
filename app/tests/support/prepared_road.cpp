#include "support/prepared_road.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "build_paths.h"
#include "support/camera_card.h"
#include "support/coded_recording.h"
#include "support/helper_process.h"
#include "support/partitioned_loop.h"
#include "support/usb_disk.h"
#include "validator/tests/scratch_installation.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;
using helper_test::Findings;
using namespace std::chrono_literals;

const std::string kHomeDisk = "/run/prepared-road-home";
// Room for the preparation's free-space check: two billion bytes and more.
constexpr uint32_t kHomeDiskMiB = 3072;
// Where the helper keeps the driver's user's extractions until they are discarded.
const std::string kExtractions = "/var/tmp/com.dovrin.extractions/" + std::to_string(helper_test::probeUid);

// Between the recordings: more than the largest gap the scan bridges between two frames.
constexpr size_t kFillerBytes = size_t{4} << 20;

void noteTree(Findings& findings, const std::string& key, const fs::path& root) {
  std::error_code failed;
  for (fs::recursive_directory_iterator it(root, failed), end; !failed && it != end; it.increment(failed)) {
    const fs::file_status status = it->symlink_status();
    const char* kind = fs::is_directory(status) ? "d" : fs::is_regular_file(status) ? "f" : fs::is_symlink(status) ? "l" : "o";
    findings.note(key, std::string(kind) + " " + fs::relative(it->path(), root).string());
  }
}

// A folder of the driver's user.
bool ownFolder(const std::string& path) {
  const uid_t user = helper_test::probeUid;
  return (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) && ::chown(path.c_str(), user, user) == 0;
}

// The scan's Fragments folder copied to `to`; a failure noted under `key`.
void keepFolder(Findings& findings, const std::string& key, const std::string& from, const std::string& to) {
  std::error_code failed;
  fs::copy(from, to, fs::copy_options::recursive, failed);
  if (failed) findings.note(key, failed.message());
}

// The disk of the driver's user's folders: the loop device `homeDisk` shown as a USB disk beside
// the card, its ext4 partition mounted at kHomeDisk and given to that user; 0 or the step that
// failed.
int mountHomeDisk(const std::string& homeDisk) {
  test_support::UsbDiskLook look;
  look.serial = "RK0003";
  // A disk of its own: its volume stands on this disk alone, not on the file behind the loop.
  look.loopAttributes = false;
  std::string why;
  const test_support::UsbDisk shown = test_support::presentAsUsbDisk("/dev/" + homeDisk, look, why);
  if (!why.empty() || shown.partitions.size() != 1) return 86;
  ::mkdir(kHomeDisk.c_str(), 0755);
  const std::string volume = "/dev/" + shown.partitions.front();
  if (::mount(volume.c_str(), kHomeDisk.c_str(), "ext4", MS_NOSUID | MS_NODEV, nullptr) != 0) return 87;
  return ::chown(kHomeDisk.c_str(), helper_test::probeUid, helper_test::probeUid) == 0 ? 0 : 87;
}

// Inside the walk's namespace: the SDK's folder `sdk` bound over /opt, the card presented, the
// helper, then one run of the driver through both passes, and what it left kept for the test.
int preparedRoadScenario(const std::string& scratch, const std::string& disk, const std::string& homeDisk,
                         const std::string& sdk, const std::string& reference, bool exporting) {
  // The driver's user's own folder: its data folder, workspace and folder of healthy recordings,
  // on a disk of its own (the application keeps no work on a volume in memory nor on the source).
  const std::string home = kHomeDisk + "/home";
  Findings findings(scratch + "/results");
  // /var/tmp as large as the helper's extraction storage and the preparation's room check ask
  // (a tmpfs takes memory only as it is written).
  // The SDK bound over /opt in a namespace of the walk's own first: the namespace entered next
  // copies the binding, and a binding takes its source only from the namespace it is made in.
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 90;
  if (::mount(sdk.c_str(), "/opt", nullptr, MS_BIND, nullptr) != 0) return 89;
  if (const int code = helper_test::enterNamespace("4g"); code != 0) return code;
  helper_test::Session session(scratch);
  session.bundle.install(DOVRIN_HELPER_PROGRAM, DOVRIN_DISK_ROAD_DRIVER, "/bin/true");
  // Both frame validators are the real 5.1 one: the installed SDK is 5.1.
  if (!session.bundle.bindRealEngine(DOVRIN_DISK_ROAD_ENGINE, DOVRIN_FRAMEVERIFY_5_1)) return 93;
  const auto card = helper_test::presentUsbCard(disk, {{"ID_FS_TYPE", "exfat"}, {"ID_FS_UUID", "1234-ABCD"}},
                                                session.bundle.engine());
  if (!card) return 94;
  findings.note("identity", card->identity);
  if (const int code = mountHomeDisk(homeDisk); code != 0) return code;
  for (const char* folder : {"", "/data", "/workspace", "/healthy", "/exports"})
    if (!ownFolder(home + folder)) return 88;
  const std::string healthy = home + "/healthy/A002_C001.braw";
  test_support::ScratchDir::write_at(healthy, reference);
  if (::chown(healthy.c_str(), helper_test::probeUid, helper_test::probeUid) != 0) return 88;
  if (!session.startHelperOnSocket()) return 95;
  std::vector<std::string> arguments = {"prepare", card->identity, home};
  if (exporting) arguments.push_back(home + "/exports");
  auto driver = session.converse(arguments);
  if (!driver) return 96;
  // The first pass: a search of the card, its scene preparation to the end.
  const std::optional<std::string> first = driver->await("first_pass_root", 900s);
  if (first && fs::is_directory(*first)) keepFolder(findings, "first_pass_copy", *first, scratch + "/first-pass");
  noteTree(findings, "extraction_entry_first", kExtractions);
  noteTree(findings, "workspace_entry_first", home + "/workspace");
  // The second: the first recording prepared again.
  (void)driver->send("again");
  (void)driver->await("road_end", exporting ? 1200s : 600s);
  std::string root;
  for (const std::string& line : driver->end()) {
    const auto space = line.find(' ');
    const std::string key = line.substr(0, space), value = space == std::string::npos ? "" : line.substr(space + 1);
    findings.note(key, value);
    if (key == "fragments_root") root = value;
  }
  if (fs::is_directory(root)) keepFolder(findings, "fragments_copy", root, scratch + "/Fragments");
  noteTree(findings, "extraction_entry", kExtractions);
  noteTree(findings, "workspace_entry", home + "/workspace");
  if (exporting) {
    noteTree(findings, "export_entry", home + "/exports");
    keepFolder(findings, "exports_copy", home + "/exports", scratch + "/exports");
  }
  return 0;
}

}  // namespace

PreparedRoadCard makePreparedRoadCard(const test_support::ScratchDir& dir) {
  helper_test::Recording first{u"A001_C001.braw", false, static_cast<size_t>(preparedRoadFrames),
                               coded_recording::width, {}, {}};
  first.bytes = coded_recording::cardRecording(preparedRoadFrames, {{120, {1, 6}}, {121, {1, 6}}});
  helper_test::Recording filler{u"FILLER.BIN", false, 0, 0, std::string(kFillerBytes, '\0'), {}};
  helper_test::Recording second{u"A001_C002.braw", false, static_cast<size_t>(preparedRoadSecondFrames),
                                coded_recording::width, {}, {}};
  second.bytes = coded_recording::cardRecording(preparedRoadSecondFrames);
  // Room for the three files, each from a whole cluster, and the volume's own structures.
  const uint64_t laid = first.bytes.size() + filler.bytes.size() + second.bytes.size();
  const uint64_t cardBytes = (laid / (1u << 20) + 8) << 20;
  PreparedRoadCard card;
  card.image = helper_test::writeCard(dir, {first, filler, second}, cardBytes);
  // A healthy recording of over a megabyte, as a camera leaves a clip of some seconds.
  for (int64_t seconds = 4; card.reference.size() <= 1'000'000; seconds *= 2)
    card.reference = coded_recording::healthyRecording(seconds);
  return card;
}

PreparedRoadWalk walkPreparedRoad(const test_support::ScratchDir& scratch, const PreparedRoadCard& card,
                                  const std::string& installedSdk, bool exporting) {
  PreparedRoadWalk walk;
  walk.results = scratch.path().string() + "/results";
  walk.firstPass = scratch.path().string() + "/first-pass";
  walk.fragments = scratch.path().string() + "/Fragments";
  walk.exports = scratch.path().string() + "/exports";
  const std::string sdk = installedSdk + "/opt";
  if (!fs::is_directory(sdk)) return walk.skipped = "the stand-in SDK's installation has no /opt", walk;
  std::optional<helper_test::PartitionedLoop> home = helper_test::PartitionedLoop::make(walk.skipped, true, kHomeDiskMiB);
  if (!home) return walk;
  const std::string homeDisk = home->disk();
  walk.run = helper_test::runOnLoop(scratch, card.image,
                                    [&homeDisk, &sdk, &card, exporting](const std::string& folder,
                                                                        const std::string& disk) {
                                      return preparedRoadScenario(folder, disk, homeDisk, sdk, card.reference,
                                                                  exporting);
                                    });
  walk.skipped = walk.run.skipped;
  return walk;
}

namespace {

struct SuiteWalk {
  test_support::ScratchDir scratch;
  std::unique_ptr<validator_test::RootInstallation> installation;
  PreparedRoadWalk walk;
};

std::unique_ptr<SuiteWalk> suiteWalk;

}  // namespace

void PreparedRoad::SetUpTestSuite() {
  suiteWalk = std::make_unique<SuiteWalk>();
  if (::geteuid() != 0) {
    suiteWalk->walk.skipped = "the helper runs as root with a loop device: run as root";
    return;
  }
  suiteWalk->installation = std::make_unique<validator_test::RootInstallation>();
  if (!suiteWalk->installation->installed) {
    suiteWalk->walk.skipped = "cmake --install of the sdk-standin component failed (no stand-in SDK)";
    return;
  }
  const PreparedRoadCard card = makePreparedRoadCard(suiteWalk->scratch);
  suiteWalk->walk = walkPreparedRoad(suiteWalk->scratch, card, suiteWalk->installation->destdir, true);
}

void PreparedRoad::TearDownTestSuite() { suiteWalk.reset(); }

const PreparedRoadWalk& PreparedRoad::walk() { return suiteWalk->walk; }

const std::filesystem::path& PreparedRoad::scratchFolder() { return suiteWalk->scratch.path(); }

}  // namespace app_test
