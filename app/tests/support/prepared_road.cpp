#include "support/prepared_road.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <system_error>
#include <vector>

#include "build_paths.h"
#include "support/camera_card.h"
#include "support/coded_recording.h"
#include "support/helper_process.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;
using helper_test::Findings;
using namespace std::chrono_literals;

// The driver's user's own folder: its data folder, workspace and folder of healthy recordings.
// On the namespace's /var/tmp, whose room the preparation's free-space check asks for.
const std::string kHome = "/var/tmp/prepared-road";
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

// Inside the walk's namespace: the SDK (open at `sdk`) bound over /opt, the card presented, the
// helper, then one run of the driver through both passes, and what it left kept for the test.
int preparedRoadScenario(const std::string& scratch, const std::string& disk, int sdk, const std::string& reference) {
  Findings findings(scratch + "/results");
  // /var/tmp as large as the helper's extraction storage and the preparation's room check ask
  // (a tmpfs takes memory only as it is written).
  if (const int code = helper_test::enterNamespace("4g"); code != 0) return code;
  const std::string opened = "/proc/self/fd/" + std::to_string(sdk);
  if (::mount(opened.c_str(), "/opt", nullptr, MS_BIND, nullptr) != 0) return 89;
  helper_test::Session session(scratch);
  session.bundle.install(DOVRIN_HELPER_PROGRAM, DOVRIN_DISK_ROAD_DRIVER, "/bin/true");
  // Both frame validators are the real 5.1 one: the installed SDK is 5.1.
  if (!session.bundle.bindRealEngine(DOVRIN_DISK_ROAD_ENGINE, DOVRIN_FRAMEVERIFY_5_1)) return 93;
  const auto card = helper_test::presentUsbCard(disk, {{"ID_FS_TYPE", "exfat"}, {"ID_FS_UUID", "1234-ABCD"}},
                                                session.bundle.engine());
  if (!card) return 94;
  findings.note("identity", card->identity);
  for (const char* folder : {"", "/data", "/workspace", "/healthy"})
    if (!ownFolder(kHome + folder)) return 88;
  const std::string healthy = kHome + "/healthy/A002_C001.braw";
  test_support::ScratchDir::write_at(healthy, reference);
  if (::chown(healthy.c_str(), helper_test::probeUid, helper_test::probeUid) != 0) return 88;
  if (!session.startHelperOnSocket()) return 95;
  auto driver = session.converse({"prepare", card->identity, kHome});
  if (!driver) return 96;
  // The first pass: a search of the card, its scene preparation to the end.
  const std::optional<std::string> first = driver->await("first_pass_root", 900s);
  if (first && fs::is_directory(*first)) keepFolder(findings, "first_pass_copy", *first, scratch + "/first-pass");
  noteTree(findings, "extraction_entry_first", kExtractions);
  noteTree(findings, "workspace_entry_first", kHome + "/workspace");
  // The second: the first recording prepared again.
  (void)driver->send("again");
  (void)driver->await("road_end", 600s);
  std::string root;
  for (const std::string& line : driver->end()) {
    const auto space = line.find(' ');
    const std::string key = line.substr(0, space), value = space == std::string::npos ? "" : line.substr(space + 1);
    findings.note(key, value);
    if (key == "fragments_root") root = value;
  }
  if (fs::is_directory(root)) keepFolder(findings, "fragments_copy", root, scratch + "/Fragments");
  noteTree(findings, "extraction_entry", kExtractions);
  noteTree(findings, "workspace_entry", kHome + "/workspace");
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
  card.reference = coded_recording::referenceTemplate();
  return card;
}

PreparedRoadWalk walkPreparedRoad(const test_support::ScratchDir& scratch, const PreparedRoadCard& card,
                                  const std::string& installedSdk) {
  PreparedRoadWalk walk;
  walk.results = scratch.path().string() + "/results";
  walk.firstPass = scratch.path().string() + "/first-pass";
  walk.fragments = scratch.path().string() + "/Fragments";
  // Held open across the namespace's new /run, where the installation lies.
  const int sdk = ::open((installedSdk + "/opt").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (sdk < 0) return walk.skipped = "the stand-in SDK's installation has no /opt", walk;
  walk.run = helper_test::runOnLoop(scratch, card.image, [sdk, &card](const std::string& folder, const std::string& disk) {
    return preparedRoadScenario(folder, disk, sdk, card.reference);
  });
  ::close(sdk);
  walk.skipped = walk.run.skipped;
  return walk;
}

}  // namespace app_test
