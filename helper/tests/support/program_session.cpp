/*
 * Runs a scenario in a forked child: runOnLoop() attaches the image and forks, the scenario enters
 * its own mount namespace, and a Session there starts the helper and the probes. Probes write
 * their replies to numbered files in the scratch folder, which are read back after the probe ends
 * or polled while it runs. Probes that must stay alive are controlled by the other end of their
 * standard input: closing it is the signal to finish, and only then are they waited for.
 */
#include "support/program_session.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "common/json.h"
#include "support/external_tool.h"
#include "support/loop_device.h"
#include "support/tree.h"
#include "support/usb_disk.h"

namespace helper_test {

namespace {

using namespace std::chrono_literals;
namespace hjson = helper_protocol::HelperJSON;

// A file that does not exist yet gives no lines, which the polling callers take as no reply so
// far.
std::vector<std::string> lines(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

}  // namespace

// Changes the calling process itself, so it belongs in the forked child and must come before
// anything is put under the three folders.
int enterNamespace(const std::string& varTmpSize) {
  // A new namespace can still share mount events with the one it was copied from. Making the whole
  // tree private keeps the mounts below from reaching the machine's own.
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 90;
  // The bundle is copied into /run: room for the helper, the application and two validators as
  // a build with full debug information lays them out (tmpfs takes memory only as it is written).
  if (::mount("tmpfs", "/run", "tmpfs", 0, "mode=0755,size=512m") != 0) return 91;
  const std::string varTmp = "mode=1777,size=" + varTmpSize;
  if (::mount("tmpfs", "/var/tmp", "tmpfs", 0, varTmp.c_str()) != 0) return 92;
  if (::mount("tmpfs", "/var/lib", "tmpfs", 0, "mode=0755,size=64m") != 0) return 92;
  return 0;
}

// The holding probes end here, while the helper still runs. The members go afterwards in reverse
// order, so the helper is stopped before its bundle is destroyed.
Session::~Session() {
  endHolds();
  if (listener_ >= 0) ::close(listener_);
}

bool Session::startHelper() {
  helper.pid = spawn({bundle.helper()}, 0, {-1, "", scratch_ + "/helper.log"});
  return waitForSocket();
}

bool Session::startHelperOnSocket() {
  // The socket is made once and kept open here, so a later call hands the same one to a new
  // helper.
  if (listener_ < 0) {
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure is zeroed and one byte is held back, so the path stays terminated.
    std::strncpy(address.sun_path, helperSocket, sizeof address.sun_path - 1);
    ::mkdir("/run/dovrin", 0755);
    // Connecting needs write permission on the socket file, and the probes are not root, hence
    // mode 0666. A folder that could not be made shows up here as a failed bind.
    if (listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(helperSocket, 0666) != 0 || ::listen(listener, 16) != 0) {
      if (listener >= 0) ::close(listener);
      return false;
    }
    listener_ = listener;
  }
  helper.pid = spawn({bundle.helper()}, 0, {-1, "", scratch_ + "/helper.log", listener_});
  // No wait for the socket is needed: it is already listening, and connections queue until the
  // helper accepts them.
  return helper.pid > 0;
}

std::vector<std::string> Session::probe(const std::vector<std::string>& arguments) {
  // The counter is shared with holdingCall() and converse(), so no run overwrites another's
  // output.
  const std::string output = scratch_ + "/probe-" + std::to_string(++runs_) + ".out";
  std::vector<std::string> argv = {bundle.application()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // The exit status is dropped; a probe that failed is known by its missing replies.
  waitFor(spawn(argv, probeUid, {-1, output, scratch_ + "/probe.err"}));
  return lines(output);
}

std::string Session::call(const std::string& operation, const std::string& request) {
  auto replies =
      probe(request.empty() ? std::vector<std::string>{operation} : std::vector<std::string>{operation, request});
  return replies.empty() ? std::string() : replies.front();
}

std::string Session::holdingCall(const std::string& operation, const std::string& request) {
  int pipe[2];
  // Close-on-exec keeps the write end out of this probe and later children. A copy held there
  // would keep the probe's input from ever reaching its end.
  if (::pipe2(pipe, O_CLOEXEC) != 0) return {};
  const std::string output = scratch_ + "/probe-" + std::to_string(++runs_) + ".out";
  const pid_t pid =
      spawn({bundle.application(), "--hold", operation, request}, probeUid, {pipe[0], output, scratch_ + "/probe.err"});
  ::close(pipe[0]);
  // Noted before the wait, so a probe that gives no reply in time is still ended by endHolds().
  holders_.emplace_back(pid, pipe[1]);
  // Counts the sleeps in milliseconds: 6000 polls of 10 ms, a little over a minute with the reads.
  for (int waited = 0; waited < 60'000; waited += 10) {
    auto replies = lines(output);
    if (!replies.empty()) return replies.front();
    std::this_thread::sleep_for(10ms);
  }
  return {};
}

void Session::endHolds() {
  for (auto& [pid, input] : holders_) {
    ::close(input);
    // Waiting before the close would block for good, since the probe holds on until its input
    // ends.
    waitFor(pid);
  }
  holders_.clear();
}

std::unique_ptr<Session::Dialogue> Session::converse(const std::vector<std::string>& arguments) {
  int ends[2];
  // A socket pair rather than a pipe, because send() can then suppress SIGPIPE when the
  // application has gone.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return nullptr;
  const std::string output = scratch_ + "/probe-" + std::to_string(++runs_) + ".out";
  std::vector<std::string> argv = {bundle.application()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const pid_t pid = spawn(argv, probeUid, {ends[0], output, scratch_ + "/probe.err"});
  ::close(ends[0]);
  return std::make_unique<Dialogue>(pid, ends[1], output);
}

// Rereads the whole file each round, so a key already seen is found again with its first value.
// With the key "job", the line "job 12" gives "12" and "jobs 3" is passed over.
std::optional<std::string> Session::Dialogue::await(const std::string& key, std::chrono::milliseconds limit) {
  for (auto end = std::chrono::steady_clock::now() + limit;; std::this_thread::sleep_for(20ms)) {
    // Whether it still ran before the lines were read: a line written just before it ended counts.
    siginfo_t ended{};
    const bool running =
        pid_ > 0 && ::waitid(P_PID, static_cast<id_t>(pid_), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        ended.si_pid == 0;
    for (const std::string& line : lines(output_))
      if (line.rfind(key + " ", 0) == 0) return line.substr(key.size() + 1);
    // Tested after the read, so even a limit of zero looks at the output once.
    if (!running || std::chrono::steady_clock::now() >= end) return std::nullopt;
  }
}

bool Session::Dialogue::send(const std::string& line) {
  const std::string text = line + "\n";
  return input_ >= 0 && ::send(input_, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
}

// The destructor calls this too: both members are reset to -1, so a second call closes and waits
// for nothing and only reads the lines again.
std::vector<std::string> Session::Dialogue::end() {
  if (input_ >= 0) ::close(input_);
  input_ = -1;
  if (pid_ > 0) waitFor(pid_);
  pid_ = -1;
  return lines(output_);
}

std::optional<helper_protocol::HelperPhysicalScanStatusResponse> Session::status(const std::string& jobId) {
  return decoded<helper_protocol::HelperPhysicalScanStatusResponse>(call("physical_scan_status", jobRequest(jobId)));
}

std::optional<helper_protocol::HelperPhysicalScanStatusResponse> Session::until(
    const std::string& jobId,
    const std::function<bool(const helper_protocol::HelperPhysicalScanStatusResponse&)>& done) {
  std::optional<helper_protocol::HelperPhysicalScanStatusResponse> last;
  for (auto end = std::chrono::steady_clock::now() + 300s; std::chrono::steady_clock::now() < end;) {
    last = status(jobId);
    // A reply that does not decode counts as not done and is asked for again. After the time limit
    // the result may be empty or not satisfy `done`, so the caller has to check it.
    if (last && done(*last)) return last;
    std::this_thread::sleep_for(20ms);
  }
  return last;
}

std::string Session::jobRequest(const std::string& jobId) {
  return hjson::encode(helper_protocol::HelperPhysicalScanJobRequest::make(jobId)).value();
}

std::string Session::folderOf(const std::string& jobId) {
  return "/var/lib/dovrin/Physical Scans/" + std::to_string(probeUid) + "/" + jobId;
}

// The namespace's tmpfs mounts vanish with its last process, so a file wanted by the test must be
// copied out before the scenario ends.
void Session::keep(const std::string& path, const std::string& name) const {
  test_support::ScratchDir::write_at(scratch_ + "/" + name, test_support::read_file(path));
}

std::optional<UsbCard> presentUsbCard(const std::string& disk,
                                      const std::vector<std::pair<std::string, std::string>>& properties,
                                      const std::string& engine) {
  test_support::UsbDiskLook look;
  look.properties = properties;
  return presentUsbCardAs(disk, look, engine);
}

std::optional<UsbCard> presentUsbCardAs(const std::string& disk, const test_support::UsbDiskLook& look,
                                        const std::string& engine) {
  std::string why;
  const auto presented = test_support::presentAsUsbDisk("/dev/" + disk, look, why);
  // Failure is told by a reason in `why`, not by the returned value.
  if (!why.empty()) {
    std::fprintf(stderr, "presenting %s as a USB disk: %s\n", disk.c_str(), why.c_str());
    return std::nullopt;
  }
  const auto listed = run_tool({engine, "physical-devices", "--format", "json"});
  // A failed run is parsed as empty text, so it takes the same path as unusable output.
  auto inventory = json::parse(listed.value_or(""));
  const json::Value* devices = inventory.ok() ? inventory.value().find("devices") : nullptr;
  if (!devices || !devices->as_array() || devices->as_array()->size() != 1) return std::nullopt;
  const json::Value& card = devices->as_array()->front();
  const json::Value* identity = card.find("identity_sha256");
  const json::Value* ready = card.find("ready_for_privileged_read_only_open");
  const json::Value* path = card.find("raw_device_path");
  // The path must be the presented one, so that the identity returned belongs to this disk and not
  // to another the engine found.
  if (!identity || !identity->as_string() || !ready || ready->as_bool() != true || !path || !path->as_string() ||
      *path->as_string() != presented.path())
    return std::nullopt;
  return UsbCard{presented.name, *identity->as_string()};
}

LoopRun runOnLoop(const test_support::ScratchDir& scratch, const std::string& image,
                  const std::function<int(const std::string&, const std::string&)>& scenario) {
  LoopRun run;
  auto loop = test_support::LoopDevice::attach(image, run.skipped);
  if (!loop) return run;
  run.device = loop->path();
  const std::string disk = run.device.substr(run.device.rfind('/') + 1);
  const std::string folder = scratch.path().string();
  const pid_t child = ::fork();
  // _exit skips the destructors and exit handlers copied from the parent, among them that of
  // `loop`, which the parent still uses.
  if (child == 0) ::_exit(scenario(folder, disk));
  run.code = waitFor(child);
  // 90 is enterNamespace()'s code for a refused namespace and becomes a skip; other codes are left
  // for the test to judge.
  if (run.code == 90) run.skipped = "this machine gives no mount namespace of its own";
  // Taken once the scenario has ended and while the device is still attached. The first 64
  // characters of the output are the hex digest; when the tool fails the field stays empty.
  if (auto sha = run_tool({"sha256sum", run.device}); sha && sha->size() >= 64) run.deviceSha256 = sha->substr(0, 64);
  return run;
}

}  // namespace helper_test
