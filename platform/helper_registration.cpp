/*
 * Checks a bundle's systemd, tmpfiles and udev files, copies them into the system's folders, has
 * the system tools load them, and asks systemctl whether the result is in force. HelperRegistrar
 * makes the changes itself and must be allowed to give files to root. LinuxHelperRegistration
 * instead runs the bundle's registration program through pkexec, and works out the state from
 * systemctl and the files. RecordedHelperRegistration replays queued answers and logs calls under
 * a mutex. One table of source and target paths serves both installing and removing, so the two
 * cover the same files.
 */
#include "platform/helper_registration.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <iterator>

#include "platform/child_process.h"
#include "platform/helper_service_names.h"
#include "platform/protected_chain.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

using common::Error;
using common::ErrorKind;
namespace fs = std::filesystem;

constexpr size_t kFileCap = 64 * 1024;

Error refused(std::string message) { return Error(std::move(message), ErrorKind::invalid_data); }

common::Result<std::string> readSmall(const fs::path& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (fd.get() < 0) return Error::from_errno(errno, "opening " + path.string());
  std::string bytes;
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Error::from_errno(errno, "reading " + path.string());
    if (got == 0) return bytes;
    // Tested before the append, so bytes never grows past the cap: 65536 bytes pass, one more is
    // refused.
    if (bytes.size() + static_cast<size_t>(got) > kFileCap)
      return Error(path.string() + " is larger than 64 KiB", ErrorKind::limit_exceeded);
    bytes.append(buffer, static_cast<size_t>(got));
  }
}

// The results are views into text, which must outlive them. The text "a\n\nb" gives "a", "" and
// "b"; a final newline adds no empty line.
std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    out.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return out;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Every value of `key=` in a unit file; the file must hold at least one.
common::Status everyValueIs(std::string_view file, const fs::path& path, std::string_view key,
                            const std::function<bool(std::string_view)>& accepted) {
  bool seen = false;
  for (const std::string_view raw : lines(file)) {
    const std::string_view line = trimmed(raw);
    if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != '=') continue;
    seen = true;
    if (!accepted(trimmed(line.substr(key.size() + 1))))
      return refused(path.string() + ": " + std::string(line) + " names another program or socket");
  }
  if (!seen) return refused(path.string() + " has no " + std::string(key));
  return {};
}

// The program a command line starts: its first word, with systemd's prefixes ("-", "@", ...)
// refused rather than understood.
bool startsProgram(std::string_view command, const fs::path& program) {
  const std::string name = program.string();
  // The character after the name decides: for /opt/x/tool, "/opt/x/tool --run" passes and
  // "/opt/x/tool2" does not.
  return command.size() >= name.size() && command.substr(0, name.size()) == name &&
         (command.size() == name.size() || command[name.size()] == ' ');
}

// Pairs each file in the bundle with the place it is installed to, under the same name. install()
// copies along these pairs and remove() deletes the second of each, so a file added here is
// handled by both.
std::array<std::pair<fs::path, fs::path>, 4> placements(const HelperBundleParts& bundle,
                                                        const RegistrationFolders& folders) {
  const auto at = [&](std::string_view name, const fs::path& folder) {
    return std::pair{bundle.daemons() / name, folder / name};
  };
  return {at(helperServiceFileName(), folders.systemdUnits), at(helperSocketFileName(), folders.systemdUnits),
          at(helperTmpfilesFileName(), folders.tmpfiles), at(helperUdevRuleFileName(), folders.udevRules)};
}

}  // namespace

std::string_view helperServiceFileName() { return helper_service::serviceUnitName; }
std::string_view helperSocketFileName() { return helper_service::socketUnitName; }
std::string_view helperTmpfilesFileName() { return "com.dovrin.privileged-helper.tmpfiles.conf"; }
std::string_view helperUdevRuleFileName() { return "61-dovrin-protected-sources.rules"; }

// Only reads. The programs and files pass checkProtectedChain before any text is opened; then the
// service, socket and udev texts must name the expected programs and socket path. The first
// mismatch ends the check.
common::Status checkRegistrableBundle(const HelperBundleParts& bundle) {
  for (const fs::path& program : {bundle.helper(), bundle.protectDevice()}) TRY(checkProtectedChain(program));
  for (const std::string_view name :
       {helperServiceFileName(), helperSocketFileName(), helperTmpfilesFileName(), helperUdevRuleFileName()})
    TRY(checkProtectedChain(bundle.daemons() / name));

  const fs::path service = bundle.daemons() / helperServiceFileName();
  const std::string serviceText = TRY(readSmall(service));
  TRY(everyValueIs(serviceText, service, "ExecStart",
                   [&](std::string_view value) { return startsProgram(value, bundle.helper()); }));

  const fs::path socket = bundle.daemons() / helperSocketFileName();
  const std::string socketText = TRY(readSmall(socket));
  TRY(everyValueIs(socketText, socket, "ListenStream",
                   [](std::string_view value) { return value == helper_service::socketPath; }));

  const fs::path rule = bundle.daemons() / helperUdevRuleFileName();
  const std::string ruleText = TRY(readSmall(rule));
  bool runSeen = false;
  for (const std::string_view raw : lines(ruleText)) {
    std::string_view line = trimmed(raw);
    if (line.empty() || line.front() == '#') continue;
    for (size_t at = line.find("RUN"); at != std::string_view::npos; at = line.find("RUN", at + 3)) {
      std::string_view rest = line.substr(at + 3);
      if (rest.substr(0, 1) == "{") return refused(rule.string() + ": a RUN with a type is not accepted");
      const size_t quote = rest.find('"');
      if (quote == std::string_view::npos) return refused(rule.string() + ": a RUN without a value");
      const std::string_view op = trimmed(rest.substr(0, quote));
      if (op != "+=" && op != "=") continue;  // RUN== would be a match, not an assignment
      rest.remove_prefix(quote + 1);
      // For RUN+="/opt/x/tool %k", op is += and command is /opt/x/tool %k, whose first word must
      // be the protectDevice program.
      const std::string_view command = rest.substr(0, rest.find('"'));
      if (!startsProgram(command, bundle.protectDevice()))
        return refused(rule.string() + ": RUN " + std::string(command) + " names another program");
      runSeen = true;
    }
  }
  if (!runSeen) return refused(rule.string() + " has no RUN");
  return {};
}

common::Status runSystemTool(const fs::path& program, const std::vector<std::string>& arguments,
                                   std::chrono::milliseconds timeout) {
  // O_PATH gives a handle on the program without opening it for reading. The child is launched
  // from this descriptor, while the path goes along as its first argument.
  UniqueFd executable(::open(program.c_str(), O_PATH | O_CLOEXEC));
  if (executable.get() < 0) return Error::from_errno(errno, "opening " + program.string());
  ChildLaunch launch;
  launch.executable = executable.get();
  launch.arguments.push_back(program.string());
  launch.arguments.insert(launch.arguments.end(), arguments.begin(), arguments.end());
  launch.environment = currentEnvironment();
  Child child = TRY_CTX(launchChild(launch), "starting " + program.string());
  const CapturedOutput output =
      drainChild(child, kFileCap, std::chrono::steady_clock::now() + timeout, /*stopAtCap=*/false);
  // Waited for before the timeout is looked at, so a run that took too long goes through reapChild
  // as well.
  const ChildExit exit = TRY_CTX(reapChild(child.pidfd.get()), "waiting for " + program.string());
  std::string what = program.filename().string();
  for (const std::string& argument : arguments) what += " " + argument;
  if (output.timedOut) return Error(what + " did not end within its time", ErrorKind::interrupted);
  if (exit.succeeded()) return {};
  // The error stream is preferred, and ordinary output is used only when that is empty. At most
  // 1024 bytes go into the message, which starts like "systemctl daemon-reload ended with status
  // 1".
  std::string said = std::string(trimmed(output.error.empty() ? output.output : output.error));
  if (said.size() > 1024) said.resize(1024);
  return Error(what + (exit.signalled ? " ended by signal " + std::to_string(exit.signal)
                                      : " ended with status " + std::to_string(exit.code)) +
               (said.empty() ? "" : ": " + said));
}

RegistrationTool runEachTool() {
  return [](const fs::path& program, const std::vector<std::string>& arguments) {
    return runSystemTool(program, arguments);
  };
}

// Replaces the target in one step: the bytes go into a new file beside it, which is renamed over
// it once complete. A reader opening the target finds the old file or the new one, never a part.
common::Status HelperRegistrar::writeInPlace(const fs::path& from, const fs::path& to) const {
  const std::string bytes = TRY(readSmall(from));
  // In the target's own folder, because rename works only within one file system. The name is
  // fixed, so a leftover from a broken run is deleted first; O_EXCL would fail on it.
  const fs::path temporary = to.parent_path() / ("." + to.filename().string() + ".dovrin-new");
  ::unlink(temporary.c_str());
  UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (fd.get() < 0) return Error::from_errno(errno, "creating " + temporary.string());
  const auto fail = [&](const char* what) {
    // Built before the unlink, which may change errno.
    Error error = Error::from_errno(errno, std::string(what) + " " + temporary.string());
    ::unlink(temporary.c_str());
    return error;
  };
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t put = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return fail("writing");
    done += static_cast<size_t>(put);
  }
  if (::fchown(fd.get(), 0, 0) != 0) return fail("giving root");
  if (::fchmod(fd.get(), 0644) != 0) return fail("setting the mode of");
  // Before the rename, or a crash could leave the final name on a file whose data never reached
  // the disk.
  if (::fsync(fd.get()) != 0) return fail("syncing");
  if (::rename(temporary.c_str(), to.c_str()) != 0) return fail("renaming");
  return {};
}

// Stops at the first failure and leaves in place what was already copied or loaded; remove() can
// clear such a half-done state.
common::Status HelperRegistrar::install() const {
  TRY_CTX(checkRegistrableBundle(bundle_), "the bundle cannot be registered");
  for (const auto& [from, to] : placements(bundle_, folders_)) TRY(writeInPlace(from, to));
  const std::string socket(helperSocketFileName());
  TRY(run_(tools_.systemdTmpfiles, {"--create", (folders_.tmpfiles / helperTmpfilesFileName()).string()}));
  TRY(run_(tools_.udevadm, {"control", "--reload"}));
  // Makes systemd reread its unit files, so that the start below uses the copies just written.
  TRY(run_(tools_.systemctl, {"daemon-reload"}));
  // Besides enabling the socket, --now starts it at once; the service itself is not named in any
  // of these calls.
  TRY(run_(tools_.systemctl, {"enable", "--now", socket}));
  return {};
}

common::Status HelperRegistrar::remove() const {
  // Each step runs whatever the one before it did, so that a half-registered helper can still
  // be taken away; the first failure is reported at the end.
  common::Status first;
  // Later failures are dropped: if disabling the socket and an unlink both fail, the caller hears
  // of the disabling.
  const auto keep = [&](common::Status status) {
    if (!status.ok() && first.ok()) first = std::move(status);
  };
  keep(run_(tools_.systemctl, {"disable", "--now", std::string(helperSocketFileName())}));
  // Stopping a socket does not stop a service that is already running, so the service is stopped
  // by name.
  keep(run_(tools_.systemctl, {"stop", std::string(helperServiceFileName())}));
  for (const auto& placement : placements(bundle_, folders_)) {
    const fs::path& to = placement.second;
    // A file already gone counts as removed, which lets a partial installation be cleared.
    if (::unlink(to.c_str()) != 0 && errno != ENOENT) keep(Error::from_errno(errno, "removing " + to.string()));
  }
  keep(run_(tools_.udevadm, {"control", "--reload"}));
  keep(run_(tools_.systemctl, {"daemon-reload"}));
  return first;
}

// Reads name=value lines in whatever order they come. Names outside the table are ignored, a
// repeated one keeps its last value, and each name in the table must appear.
common::Result<UnitProperties> parseUnitProperties(std::string_view text) {
  if (text.size() > kFileCap) return Error("systemctl printed more than 64 KiB", ErrorKind::limit_exceeded);
  UnitProperties properties;
  std::array<std::pair<std::string_view, std::string*>, 4> fields{{{"LoadState", &properties.loadState},
                                                                    {"UnitFileState", &properties.unitFileState},
                                                                    {"ActiveState", &properties.activeState},
                                                                    {"FragmentPath", &properties.fragmentPath}}};
  // Tells a property printed empty, as in "FragmentPath=", from one not printed at all; only the
  // latter is refused.
  std::array<bool, 4> seen{};
  for (const std::string_view line : lines(text)) {
    if (line.empty()) continue;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return refused("systemctl printed a line without a value");
    for (size_t i = 0; i < fields.size(); ++i)
      if (line.substr(0, equals) == fields[i].first) {
        *fields[i].second = std::string(line.substr(equals + 1));
        seen[i] = true;
      }
  }
  for (size_t i = 0; i < fields.size(); ++i)
    if (!seen[i]) return refused("systemctl did not print " + std::string(fields[i].first));
  return properties;
}

// Decides in order: unreadable bundle units give notFound; a socket that is not loaded, or
// installed units that differ from the bundle's in a single byte, give notRegistered; the rest
// turns on the socket's own properties. So a bundle with changed units reads as notRegistered
// until it is installed again.
HelperRegistrationState classifyRegistration(const UnitProperties& socket, const HelperBundleParts& bundle,
                                             const RegistrationFolders& folders) {
  const std::array<std::string_view, 2> units{helperServiceFileName(), helperSocketFileName()};
  std::array<std::string, 2> ours;
  for (size_t i = 0; i < units.size(); ++i) {
    auto bytes = readSmall(bundle.daemons() / units[i]);
    if (!bytes.ok()) return HelperRegistrationState::notFound;
    ours[i] = std::move(*bytes);
  }
  if (socket.loadState != "loaded") return HelperRegistrationState::notRegistered;
  for (size_t i = 0; i < units.size(); ++i) {
    auto installed = readSmall(folders.systemdUnits / units[i]);
    if (!installed.ok() || *installed != ours[i]) return HelperRegistrationState::notRegistered;
  }
  // systemd may have loaded a unit of this name from another folder, and then matching files in
  // this one do not describe what is in force.
  if (socket.fragmentPath != (folders.systemdUnits / helperSocketFileName()).string())
    return HelperRegistrationState::notRegistered;
  if (socket.unitFileState == "enabled" && socket.activeState == "active") return HelperRegistrationState::enabled;
  return HelperRegistrationState::requiresApproval;
}

// A unit file missing from the bundle, a systemctl that cannot be run, a timeout and output that
// cannot be parsed all come back as notFound, so that state does not prove that nothing is
// installed.
HelperRegistrationState LinuxHelperRegistration::status() {
  for (const std::string_view name : {helperServiceFileName(), helperSocketFileName()}) {
    struct stat status {};
    if (::stat((setup_.bundle.daemons() / name).c_str(), &status) != 0) return HelperRegistrationState::notFound;
  }
  UniqueFd executable(::open(setup_.systemctl.c_str(), O_PATH | O_CLOEXEC));
  if (executable.get() < 0) return HelperRegistrationState::notFound;
  ChildLaunch launch;
  launch.executable = executable.get();
  launch.arguments = {setup_.systemctl.string(), "show", "--property=LoadState,UnitFileState,ActiveState,FragmentPath",
                      std::string(helperSocketFileName())};
  auto child = launchChild(launch);
  if (!child.ok()) return HelperRegistrationState::notFound;
  const CapturedOutput output = drainChild(*child, kFileCap + 1,
                                           std::chrono::steady_clock::now() + setup_.statusTimeout, /*stopAtCap=*/true);
  auto exit = reapChild(child->pidfd.get());
  if (!exit.ok() || !exit->succeeded() || output.timedOut || output.outputTruncated)
    return HelperRegistrationState::notFound;
  auto properties = parseUnitProperties(output.output);
  if (!properties.ok()) return HelperRegistrationState::notFound;
  return classifyRegistration(*properties, setup_.bundle, setup_.folders);
}

// Quotes only where needed: /opt/a stays as it is, /opt/a b becomes '/opt/a b', it's becomes
// 'it'\''s', and an empty word becomes ''.
std::string shellWord(std::string_view word) {
  const auto plain = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("/._+-:@%,=").find(c) != std::string_view::npos;
  };
  if (!word.empty() && std::all_of(word.begin(), word.end(), plain)) return std::string(word);
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Tells only that pkexec may be executed, not that a prompt would appear or be granted.
bool LinuxHelperRegistration::administratorPromptAvailable() {
  return ::access(setup_.pkexec.c_str(), X_OK) == 0;
}

// Quoted so that a shell takes the path as one word even if it holds spaces; the command does not
// raise rights by itself.
std::string LinuxHelperRegistration::registrationCommand() const {
  return shellWord(setup_.bundle.registrationProgram().native()) + " register";
}

// The time limit also covers the wait for the administrator's answer, since pkexec keeps running
// meanwhile.
common::Status LinuxHelperRegistration::change(const char* verb) {
  return runSystemTool(setup_.pkexec, {setup_.bundle.registrationProgram().string(), verb},
                             setup_.changeTimeout);
}

// Both checks come before pkexec, so a bundle that fails them is reported without a prompt.
common::Status LinuxHelperRegistration::registerHelper() {
  TRY(checkProtectedChain(setup_.bundle.registrationProgram()));
  TRY(checkRegistrableBundle(setup_.bundle));
  return change("register");
}

common::Status LinuxHelperRegistration::unregisterHelper() {
  // The bundle's other files are not checked, so damage to them does not prevent unregistering;
  // this program is, as it is about to run with raised rights.
  TRY(checkProtectedChain(setup_.bundle.registrationProgram()));
  return change("unregister");
}

// The last queued state stays and repeats: with A and B queued, calls give A, B, B. An empty queue
// gives notFound.
HelperRegistrationState RecordedHelperRegistration::status() {
  std::lock_guard lock(mutex_);
  calls_.push_back("status");
  if (statuses_.empty()) return HelperRegistrationState::notFound;
  const HelperRegistrationState state = statuses_.front();
  if (statuses_.size() > 1) statuses_.pop_front();
  return state;
}

// Unlike the states, each queued result is used once; when none is left, calls succeed.
common::Status RecordedHelperRegistration::next(const char* call) {
  std::lock_guard lock(mutex_);
  calls_.push_back(call);
  if (results_.empty()) return {};
  common::Status result = std::move(results_.front());
  results_.pop_front();
  return result;
}

common::Status RecordedHelperRegistration::registerHelper() { return next("register"); }

bool RecordedHelperRegistration::administratorPromptAvailable() {
  std::lock_guard lock(mutex_);
  return promptAvailable_;
}

std::string RecordedHelperRegistration::registrationCommand() const {
  std::lock_guard lock(mutex_);
  return command_;
}

void RecordedHelperRegistration::setAdministratorRoute(bool promptAvailable, std::string command) {
  std::lock_guard lock(mutex_);
  promptAvailable_ = promptAvailable;
  command_ = std::move(command);
}
common::Status RecordedHelperRegistration::unregisterHelper() { return next("unregister"); }

std::vector<std::string> RecordedHelperRegistration::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

}  // namespace platform
