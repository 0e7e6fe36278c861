/*
 * Walks the installed application as an unprivileged user would, on a desktop session of its own.
 * The constructor lays private folders over the system's and installs the bundle, so it needs root
 * and a mount namespace of its own; it leaves the reason in `failure` when a step fails.
 * startDesktop() then starts the X server, the D-Bus session, the accessibility driver and the
 * application, each needing what the ones before it gave. The methods that act on the window send
 * one line to the driver through ask() and wait for its reply. The destructor ends the session,
 * saves its logs and lets go of the card's mounts and devices.
 */
#include "support/user_road.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "build_paths.h"
#include "support/external_tool.h"
#include "support/guided_road_card.h"
#include "support/program_process.h"
#include "support/program_session.h"
#include "support/scoped_environment.h"
#include "support/screenshots.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The install prefix: the bundle is Reelkeep.app below it.
const std::string kPrefix = "/run/user-road";
const std::string kTools = "/run/user-road-tools";
// The same path for every walk; the folder bound there lies in the walk's scratch folder.
const std::string kHome = "/run/user-home";
// The number is written out here and does not follow kUser, which owns the folder.
const std::string kRuntime = "/run/user/65534";
// Holds the real udevadm, copied aside, and the .log and .pid files the destructor goes through.
const std::string kUnitState = "/run/unit-manager-standin";
constexpr uid_t kUser = helper_test::probeUid;

bool mountTmpfs(const std::string& at, const std::string& options) {
  return ::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

// `to` has to exist already and be of the same kind as `from`, a file for a file or a folder for a
// folder; its own content is hidden, not changed.
bool bindOver(const std::string& from, const std::string& to) {
  return ::mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

// The mode is set by chmod because the umask would cut it at creation. Only the last folder of the
// path gets the mode and the owner; parents made on the way stay root's.
bool ownedFolder(const std::string& path, mode_t mode, uid_t owner) {
  std::error_code made;
  fs::create_directories(path, made);
  return !made && ::chmod(path.c_str(), mode) == 0 && ::chown(path.c_str(), owner, owner) == 0;
}

bool copyProgram(const std::string& from, const std::string& to) {
  std::error_code copied;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, copied);
  return !copied && ::chmod(to.c_str(), 0755) == 0;
}

// A session process run as the user, in the user's home, with exactly `environment`; its
// standard streams `in`, `out`, `err`, and `third` at descriptor 3 when not -1.
pid_t spawnAsUser(const std::string& home, const std::vector<std::string>& argv,
                  const std::vector<std::string>& environment, int in, int out, int err, int third = -1) {
  // Both arrays are made before the fork, since the child of a program with several threads must
  // not allocate memory. They point into the caller's strings, which the child has as its own copy
  // until the exec.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  for (const auto& e : environment) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  const pid_t pid = ::fork();
  // The parent returns here, with -1 when the fork failed. What fails later in the child shows
  // only as its exit status: 126 for the preparation, 127 for a program that could not be started.
  if (pid != 0) return pid;
  // Moved above the descriptors they go to first, so that none is overwritten before it is placed.
  const int null = ::open("/dev/null", O_RDWR);
  // The copies at 100 and above close themselves at the exec; dup2 does not pass that flag on, so
  // descriptors 0 to 3 stay open in the program.
  const auto high = [](int fd) { return fd < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, 100); };
  const int places[4] = {high(in >= 0 ? in : null), high(out >= 0 ? out : null), high(err >= 0 ? err : null),
                         high(third)};
  // Without `third` its place is -1 and is passed over; descriptor 3 is then closed with the rest.
  for (int target = 0; target < 4; ++target)
    if (places[target] >= 0 && ::dup2(places[target], target) != target) ::_exit(126);
  // Everything else the test holds stays behind.
  for (int fd = third >= 0 ? 4 : 3; fd < 1024; ++fd) ::close(fd);
  // The groups go before the user id: once that is no longer root, the process may not change
  // them. Setting real, effective and saved ids together leaves none to return to root with.
  if (::setgroups(0, nullptr) != 0 || ::setresgid(kUser, kUser, kUser) != 0 || ::setresuid(kUser, kUser, kUser) != 0)
    ::_exit(126);
  // Done as the user, so a home the user may not enter ends the child here.
  if (::chdir(home.c_str()) != 0) ::_exit(126);
  ::execve(args[0], args.data(), env.data());
  ::_exit(127);
}

// The file is opened by the test itself, as root, so the user needs no right to write in the
// scratch folder. Appending keeps the lines of an earlier session of the same walk.
int logFile(const std::string& path) { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644); }

// The first line written to `fd` within `limit` (without its line feed); nothing otherwise.
std::optional<std::string> firstLine(int fd, std::chrono::milliseconds limit) {
  // Read one byte at a time, so that nothing after the line feed is taken from the pipe.
  std::string line;
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    pollfd ready{fd, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    // A timeout or an interrupted poll goes back to the check of the deadline. The wait is at
    // least 1 ms, as 0 would spin and a negative value would wait without end.
    if (::poll(&ready, 1, static_cast<int>(std::max<int64_t>(left.count(), 1))) <= 0) continue;
    char c = 0;
    if (::read(fd, &c, 1) != 1) return std::nullopt;
    if (c == '\n') return line;
    line += c;
  }
  return std::nullopt;
}

// Ends a process of the session: SIGTERM, then SIGKILL after `grace`.
void endProcess(pid_t& pid, std::chrono::milliseconds grace = 5000ms) {
  // A pid of 0 or -1 must not reach kill(), which would signal the test's own process group or
  // every process it may signal.
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  int status = 0;
  for (auto end = std::chrono::steady_clock::now() + grace; std::chrono::steady_clock::now() < end;) {
    // Once reaped, the number may be given to another process, so the caller's variable is reset
    // and a second call does nothing.
    if (::waitpid(pid, &status, WNOHANG) == pid) return void(pid = -1);
    std::this_thread::sleep_for(20ms);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  pid = -1;
}

// spawnAsUser() passes nothing on from the test's environment, so the test's own setting is copied
// here. It replaces `otherwise` as a whole; the two are not joined.
std::string sanitizerOptions(const char* name, const std::string& otherwise) {
  const char* value = std::getenv(name);
  return std::string(name) + "=" + (value != nullptr ? value : otherwise.c_str());
}

}  // namespace

// Names the first thing missing, or returns nothing when the walk can run.
std::optional<std::string> userRoadMachineLacks() {
  if (::geteuid() != 0) return "the walk presents loop cards and registers the helper as root: run as root";
  for (const char* tool : {"Xvfb", "dbus-daemon", "import", "ffprobe", "mkfs.exfat", "mount.exfat-fuse", "losetup"})
    if (!tool_available(tool)) return std::string(tool) + " is not installed (scripts/setup installs it)";
  for (const char* file : {"/usr/libexec/at-spi-bus-launcher", "/usr/share/dbus-1/services/org.a11y.Bus.service"})
    if (!fs::exists(file)) return std::string(file) + " is missing: at-spi2-core is not installed (scripts/setup)";
  return std::nullopt;
}

UserRoad::UserRoad(std::string scratch, std::string road) : scratch_(std::move(scratch)), road_(std::move(road)) {
  // The pictures and logs of this road's last walk give way to this walk's.
  std::error_code listed;
  // Collected first and removed afterwards, since whether a running directory iterator notices
  // removals is unspecified. The dash after the road's name keeps road "card" from taking the
  // files of road "cards".
  std::vector<fs::path> last;
  for (fs::directory_iterator it(screenshotFolder() / "user_road", listed), end; !listed && it != end;
       it.increment(listed))
    if (it->path().filename().string().rfind(road_ + "-", 0) == 0) last.push_back(it->path());
  for (const fs::path& file : last) fs::remove(file, listed);
  // The walk's own /run, state and log folders, and empty system folders for the units and rules
  // the registration writes: the machine's own are never changed.
  struct Mount {
    const char* at;
    const char* options;
  };
  // /run comes first because the prefix, tools, home, runtime and unit state folders are all made
  // below it. The first mount that fails ends the constructor with mounted_ not set.
  for (const Mount& m : {Mount{"/run", "mode=0755,size=256m"}, Mount{"/var/tmp", "mode=1777,size=4g"},
                         Mount{"/var/lib", "mode=0755,size=2g"}, Mount{"/var/log", "mode=0755,size=64m"},
                         Mount{"/etc/systemd/system", "mode=0755,size=4m"}, Mount{"/etc/tmpfiles.d", "mode=0755,size=4m"},
                         Mount{"/etc/udev/rules.d", "mode=0755,size=4m"}})
    if (!mountTmpfs(m.at, m.options)) {
      failure = std::string("mounting a tmpfs over ") + m.at + ": " + std::strerror(errno);
      return;
    }
  // From here on the destructor may read the unit state folder and signal the processes named
  // there; without the walk's own /run those files would not be this walk's.
  mounted_ = true;
  if (!ownedFolder(kUnitState, 0755, 0) || !copyProgram("/usr/bin/udevadm", kUnitState + "/udevadm-real")) {
    failure = "copying udevadm aside";
    return;
  }
  for (const char* tool : {"/usr/bin/systemctl", "/usr/bin/systemd-tmpfiles", "/usr/bin/udevadm"})
    if (!fs::exists(tool) || !bindOver(DOVRIN_UNIT_MANAGER_STANDIN, tool)) {
      failure = std::string("binding the unit manager stand-in over ") + tool;
      return;
    }

  // The bundle as an administrator installs it, with the prefix it runs from: staged in the
  // scratch folder (the sanitized programs outgrow a tmpfs) and bound at the prefix.
  const std::string stage = scratch_ + "/stage";
  {
    // cmake puts DESTDIR in front of the prefix, so the files land in
    // <scratch>/stage/run/user-road while the bundle is installed for /run/user-road. That is why
    // the bind below takes stage + kPrefix.
    ScopedEnvironment destdir("DESTDIR", stage);
    const auto installed = test_support::run_program(
        CMAKE_COMMAND, {"--install", DOVRIN_BUILD_TREE, "--component", "bundle", "--prefix", kPrefix});
    if (installed.status != 0) {
      failure = "cmake --install of the bundle failed: " + installed.out + installed.err;
      return;
    }
  }
  if (!ownedFolder(kPrefix, 0755, 0) || !bindOver(stage + kPrefix, kPrefix)) {
    failure = "binding the installed bundle at " + kPrefix;
    return;
  }
  // /run/user is made on its own first, so that it is root's with mode 0755 and the user can pass
  // through it to the runtime folder, which is open to the user alone.
  if (!ownedFolder(kTools, 0755, 0) ||
      !copyProgram(DOVRIN_ACCESSIBILITY_DRIVER, kTools + "/app_accessibility_driver") ||
      !ownedFolder("/run/user", 0755, 0) || !ownedFolder(kRuntime, 0700, kUser)) {
    failure = "making the user's runtime folder";
    return;
  }
  // The home on the machine's disk (a memory file system holds no work the application keeps).
  if (!ownedFolder(scratch_ + "/home", 0700, kUser) || !ownedFolder(kHome, 0700, kUser) ||
      !bindOver(scratch_ + "/home", kHome)) {
    failure = "making the user's home";
    return;
  }
  // Set last: an empty home_ tells the destructor that the preparation did not finish and there
  // are no crash records to fetch.
  home_ = kHome;
}

UserRoad::~UserRoad() {
  // Comes first so that the session's processes have ended and their logs are complete before they
  // are copied.
  stopDesktop();
  // The session's logs stay beside the screenshots, for a person looking at a failed walk.
  const fs::path folder = screenshotFolder() / "user_road";
  std::error_code kept;
  fs::create_directories(folder, kept);
  for (const char* log : {"application.log", "driver.log", "dbus.log", "xvfb.log"})
    if (fs::exists(scratch_ + "/" + log))
      fs::copy_file(scratch_ + "/" + log, folder / (road_ + "-" + log), fs::copy_options::overwrite_existing, kept);
  // The application's own records of a crash (it records a fatal signal itself, before any
  // sanitizer would), from the home's data folder, which a card of the walk may hold.
  std::error_code reports;
  for (fs::directory_iterator it(fs::path(home_) / ".local/share/Dovrin/DiagnosticReports", reports), end;
       !home_.empty() && !reports && it != end; it.increment(reports))
    fs::copy_file(it->path(), folder / (road_ + "-" + it->path().filename().string()),
                  fs::copy_options::overwrite_existing, kept);
  if (!mounted_) return;
  std::error_code unitLogs;
  for (fs::directory_iterator it(kUnitState, unitLogs), end; !unitLogs && it != end; it.increment(unitLogs))
    if (it->path().extension() == ".log")
      fs::copy_file(it->path(), folder / (road_ + "-" + it->path().filename().string()),
                    fs::copy_options::overwrite_existing, kept);
  // The helpers the registration's listeners started, then the listeners, end with the walk, and
  // are waited for: a helper still holding the card keeps its loop device from being detached.
  for (const char* kind : {".service.pid", ".socket.pid"}) {
    // One round for the services and one for the sockets. Each round signals all its processes
    // before it waits for the first, so they end side by side.
    std::vector<pid_t> ending;
    std::error_code failed;
    for (fs::directory_iterator it(kUnitState, failed), end; !failed && it != end; it.increment(failed)) {
      const std::string name = it->path().filename().string();
      const std::string suffix = kind;
      if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
      std::ifstream in(it->path());
      pid_t pid = 0;
      // Only a process the signal reached is waited for; an empty file, a number that does not
      // parse or a process already gone is passed over.
      if (in >> pid && pid > 0 && ::kill(pid, SIGTERM) == 0) ending.push_back(pid);
    }
    // Signal 0 only asks whether the process still exists. 1000 rounds of 10 ms give each one up
    // to 10 s, after which the destructor goes on without it.
    for (const pid_t pid : ending)
      for (int waited = 0; waited < 1000 && ::kill(pid, 0) == 0; ++waited) std::this_thread::sleep_for(10ms);
  }
  // Unmounting comes before the wait, since a mounted file system keeps its device in use.
  for (const std::string& point : unmounts_) ::umount2(point.c_str(), 0);
  for (const std::string& device : devices_) waitUntilNoProcessHolds(device, 60s);
}

std::string UserRoad::contents() const { return kPrefix + "/Reelkeep.app/Contents"; }
std::string UserRoad::registrationProgram() const {
  return contents() + "/Library/LaunchServices/dovrin-helper-registration";
}
std::string UserRoad::engine() const { return contents() + "/Resources/dovrin"; }
// Holds for processes started afterwards; those already running keep the home they were given.
// When the folder cannot be made, home_ stays as it was.
bool UserRoad::useHome(const std::string& path) {
  if (!ownedFolder(path, 0700, kUser)) return false;
  home_ = path;
  return true;
}

// Runs the program with the test's own root rights, outside the user's session and its
// environment. The output is what it wrote to standard output followed by its errors, not in the
// order of writing.
UserRoad::Run UserRoad::asAdministrator(const std::vector<std::string>& argv) {
  if (argv.empty()) return {};
  const auto ran = test_support::run_program(argv[0], {argv.begin() + 1, argv.end()});
  return {ran.status, ran.out + ran.err};
}

bool UserRoad::startDesktop() {
  // A session process that ends must not end the walk with it on the next write to its pipe.
  ::signal(SIGPIPE, SIG_IGN);
  // X's socket folder, as the system makes it; the server runs as the user.
  if (!fs::exists("/tmp/.X11-unix")) {
    ::mkdir("/tmp/.X11-unix", 01777);
    ::chmod("/tmp/.X11-unix", 01777);
  }
  // The whole environment of the session's processes, which inherit nothing from the test. It
  // grows as the servers report: DISPLAY is added after Xvfb, the bus address after the D-Bus
  // daemon.
  std::vector<std::string> base = {"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + home_, "USER=nobody",
                                   "LOGNAME=nobody", "XDG_RUNTIME_DIR=" + kRuntime, "LANG=nl_NL.UTF-8",
                                   "LANGUAGE=nl"};
  const int xlog = logFile(scratch_ + "/xvfb.log");
  int display[2];
  // The comma sets `failure` first and then returns false; the same form is used for the failures
  // below.
  if (::pipe2(display, O_CLOEXEC) != 0) return failure = "pipe", false;
  // With -displayfd, Xvfb picks a free display itself and writes its number to descriptor 3, so
  // walks need no fixed one. -ac turns access control off, so that the `import` of screenshot()
  // can connect though another user runs it.
  xvfb_ = spawnAsUser(home_, {"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-ac"},
                      base, -1, xlog, xlog, display[1]);
  ::close(display[1]);
  // The test's own writing end is closed by now, so an Xvfb that dies at its start ends the read
  // at once instead of after 30 s.
  const auto number = firstLine(display[0], 30s);
  ::close(display[0]);
  if (!number || number->empty()) return failure = "Xvfb did not start (" + scratch_ + "/xvfb.log)", false;
  display_ = std::atoi(number->c_str());
  base.push_back("DISPLAY=:" + *number);

  const int dlog = logFile(scratch_ + "/dbus.log");
  int address[2];
  if (::pipe2(address, O_CLOEXEC) != 0) return failure = "pipe", false;
  // --nofork keeps the daemon in the process whose pid is returned, the one endProcess() later
  // signals and waits for.
  dbus_ = spawnAsUser(home_, {"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=3"}, base, -1,
                      dlog, dlog, address[1]);
  ::close(address[1]);
  const auto bus = firstLine(address[0], 30s);
  ::close(address[0]);
  if (!bus || bus->empty()) return failure = "the D-Bus session did not start (" + scratch_ + "/dbus.log)", false;
  bus_ = *bus;
  base.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus_);

  std::vector<std::string> driver = base;
  driver.push_back("ASAN_OPTIONS=detect_leaks=0");
  int in[2], out[2];
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return failure = "pipe", false;
  const int rlog = logFile(scratch_ + "/driver.log");
  driver_ = spawnAsUser(home_, {kTools + "/app_accessibility_driver"}, driver, in[0], out[1], rlog);
  ::close(in[0]);
  ::close(out[1]);
  // The test keeps one end of each pipe. Closing this one is the end of input for the driver.
  toDriver_ = in[1];
  fromDriver_ = ::fdopen(out[0], "r");
  // The driver has started the accessibility bus: the application finds it at its start (Qt's
  // bridge waits for the bus to appear but starts none).
  const DriverReply ready = ask({});
  if (!ready.ok()) return failure = "the accessibility driver did not start: " + ready.text, false;
  std::vector<std::string> application = base;
  // The always-on variable makes Qt publish its widgets on the accessibility bus without a screen
  // reader running; the driver finds them there.
  application.insert(application.end(), {"QT_QPA_PLATFORM=xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1",
                                         sanitizerOptions("ASAN_OPTIONS", "detect_leaks=0"),
                                         sanitizerOptions("UBSAN_OPTIONS", "print_stacktrace=1")});
  const int alog = logFile(scratch_ + "/application.log");
  // True is returned as soon as the process is made, not when a window is up: the caller has to
  // wait() for the first widget. A program that could not be started shows as 127 in
  // applicationEnded().
  application_ = spawnAsUser(home_, {contents() + "/MacOS/DovrinApp"}, application, -1, alog, alog);

  return true;
}

void UserRoad::stopDesktop() {
  // The driver and the application end before the bus and the X server they are connected to.
  // Every field is reset on the way, so the destructor may call this again after a test did.
  if (toDriver_ >= 0) ::close(toDriver_);
  toDriver_ = -1;
  endProcess(driver_);
  if (fromDriver_ != nullptr) ::fclose(fromDriver_);
  fromDriver_ = nullptr;
  // The status of an application ended here is not kept, so applicationEnded() reports only one
  // that ended before.
  if (application_ > 0 && !applicationStatus_) {
    endProcess(application_);
  }
  endProcess(dbus_);
  endProcess(xvfb_);
}

std::optional<int> UserRoad::applicationEnded() {
  // A process can be reaped only once, so its status is kept for later calls.
  if (applicationStatus_) return applicationStatus_;
  if (application_ <= 0) return std::nullopt;
  int status = 0;
  if (::waitpid(application_, &status, WNOHANG) != application_) return std::nullopt;
  // The number may be given to another process from now on; -1 keeps stopDesktop() from signalling
  // that one.
  application_ = -1;
  // As a shell counts: an exit with 3 gives 3, an end by SIGSEGV (11) gives 139.
  applicationStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return applicationStatus_;
}

std::string UserRoad::applicationLog() const { return test_support::read_file(scratch_ + "/application.log"); }

// One request and its reply. The fields go out as one line joined by tabs; back come a line with
// the status, any lines of text and a line with a single dot. Without fields nothing is sent and
// only a reply is read, as startDesktop() does for the driver's first one.
DriverReply UserRoad::ask(const std::vector<std::string>& fields) {
  if (fromDriver_ == nullptr) return {"failed", "the driver is not running"};
  if (!fields.empty()) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) line += (i ? "\t" : "") + fields[i];
    line += "\n";
    // When the driver has ended, the write fails here with an error, because startDesktop()
    // ignores SIGPIPE.
    if (::write(toDriver_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
      return {"failed", "the driver no longer reads"};
  }
  DriverReply reply;
  char buffer[65536];
  bool first = true;
  // This read has no time limit of its own: the limit of a request is sent to the driver as a
  // field, and the reply is awaited until it comes or the driver ends.
  while (::fgets(buffer, sizeof buffer, fromDriver_) != nullptr) {
    std::string line = buffer;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (first) {
      reply.status = line;
      first = false;
      continue;
    }
    if (line == ".") return reply;
    reply.text += line + "\n";
  }
  // Reached when the stream ended before the closing dot; what had come of the text is kept in the
  // message.
  return {"failed", "the driver ended (" + scratch_ + "/driver.log): " + reply.text};
}

namespace {
std::string seconds(std::chrono::seconds limit) { return std::to_string(limit.count()); }
}  // namespace

DriverReply UserRoad::wait(const std::string& role, const std::string& name, std::chrono::seconds limit) {
  return ask({"wait", role, name, seconds(limit)});
}
DriverReply UserRoad::gone(const std::string& role, const std::string& name, std::chrono::seconds limit) {
  return ask({"gone", role, name, seconds(limit)});
}
DriverReply UserRoad::press(const std::string& role, const std::string& name, std::chrono::seconds limit) {
  return ask({"press", role, name, seconds(limit)});
}
DriverReply UserRoad::click(const std::string& role, const std::string& name, std::chrono::seconds limit) {
  return ask({"click", role, name, seconds(limit)});
}
DriverReply UserRoad::type(const std::string& role, const std::string& name, const std::string& text,
                           std::chrono::seconds limit) {
  // The text goes last, after the limit. A tab or line feed in it would be taken for the end of
  // the field or of the request.
  return ask({"type", role, name, seconds(limit), text});
}
DriverReply UserRoad::key(const std::string& name) { return ask({"key", name}); }

std::vector<AccessibleNode> UserRoad::dump() {
  std::vector<AccessibleNode> nodes;
  std::istringstream lines(ask({"dump"}).text);
  for (std::string line; std::getline(lines, line);) {
    AccessibleNode node;
    const size_t indent = line.find_first_not_of(' ');
    if (indent == std::string::npos) continue;
    // Two spaces stand for one level: a line that starts with four is at depth 2.
    node.depth = static_cast<int>(indent / 2);
    std::istringstream fields(line.substr(indent));
    std::getline(fields, node.role, '\t');
    std::getline(fields, node.name, '\t');
    std::getline(fields, node.states, '\t');
    // The text is found by its label, not by its place among the fields; 7 is the length of the
    // tab and "text: ".
    if (const size_t text = line.find("\ttext: "); text != std::string::npos) node.text = line.substr(text + 7);
    nodes.push_back(node);
  }
  return nodes;
}

std::vector<std::string> UserRoad::unnamed() {
  std::vector<std::string> out;
  std::istringstream lines(ask({"unnamed"}).text);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) out.push_back(line);
  return out;
}

fs::path UserRoad::screenshot(const std::string& page) {
  if (display_ < 0) return {};
  char number[12];  // room for any int
  // Two digits keep the pictures in the order of the walk when sorted by name, up to 99 of them.
  std::snprintf(number, sizeof number, "%02d", ++shots_);
  const fs::path folder = screenshotFolder() / "user_road";
  std::error_code made;
  fs::create_directories(folder, made);
  const fs::path file = folder / (road_ + "-" + number + "-" + page + ".png");
  // The page is noted before the picture is taken, so a picture that fails still has its page
  // listed and its number used; the caller sees the failure as an empty path.
  pages_.push_back(page);
  if (!run_tool({"import", "-display", ":" + std::to_string(display_), "-window", "root", file.string()})) return {};
  return file;
}

}  // namespace app_test
