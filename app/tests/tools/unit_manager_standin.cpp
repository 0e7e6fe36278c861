// A stand-in for systemd's tools on a machine that boots no systemd, for the walks that register
// the privileged helper the way an administrator does: bound over /usr/bin/systemctl,
// /usr/bin/systemd-tmpfiles and /usr/bin/udevadm inside a mount namespace of the test's own, it
// does with the installed units what systemd does with them. Which tool it is comes from the path
// it runs from (/proc/self/exe names the file it was bound over).
//
//   systemctl daemon-reload                        nothing to reload: units are read when used
//   systemctl enable --now NAME.socket             links the unit into sockets.target.wants and
//                                                  starts a listener in the background: it binds
//                                                  the unit's ListenStream (SocketMode,
//                                                  DirectoryMode), and on the first connection
//                                                  starts the ExecStart of NAME.service with the
//                                                  socket at descriptor 3 (LISTEN_FDS=1,
//                                                  LISTEN_PID), waits for it to end and listens
//                                                  again, as systemd does for a service that is
//                                                  not restarted on its own
//   systemctl disable --now NAME.socket            stops that listener (and its service), unlinks
//   systemctl stop NAME.service                    ends the running service
//   systemctl show --property=A,B,... NAME         A=value lines in the order asked: LoadState,
//                                                  UnitFileState, ActiveState, FragmentPath from
//                                                  the files and the listener, any other key from
//                                                  the unit's own lines (PrivateDevices "no" and
//                                                  DevicePolicy "auto" when the unit sets none)
//   systemd-tmpfiles --create FILE                 makes the rule's "d" folders, root-owned
//   udevadm control ...                            nothing to tell: no udev daemon runs
//   udevadm ANYTHING ELSE                          the real udevadm, copied beside the state as
//                                                  "udevadm-real" before the bind (udev's database
//                                                  of the namespace answers "udevadm info")
//
// State under /run/unit-manager-standin: NAME.socket.pid (the listener), NAME.service.pid (the
// running service), NAME.log (what the service wrote).
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kUnits = "/etc/systemd/system";
const fs::path kState = "/run/unit-manager-standin";

int fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  return 1;
}

std::optional<std::string> readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The unit's "Key=value" lines (the last one of a key wins, as systemd's assignments do).
std::map<std::string, std::string> unitKeys(const std::string& text) {
  std::map<std::string, std::string> keys;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[') continue;
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    keys[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return keys;
}

std::optional<pid_t> runningPid(const fs::path& pidFile) {
  const auto text = readText(pidFile);
  if (!text) return std::nullopt;
  const pid_t pid = static_cast<pid_t>(std::atol(text->c_str()));
  if (pid <= 0) return std::nullopt;
  // Asked by an ordinary user, a live root process answers EPERM.
  if (::kill(pid, 0) == 0 || errno == EPERM) return pid;
  return std::nullopt;
}

void writePid(const fs::path& pidFile, pid_t pid) {
  const fs::path temporary = pidFile.string() + ".new";
  std::ofstream(temporary) << pid << "\n";
  fs::rename(temporary, pidFile);
}

std::string stem(const std::string& unit) { return unit.substr(0, unit.rfind('.')); }

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

// The listener of `socketUnit`, in a process of its own: returns in the caller once it listens.
int startListener(const std::string& socketUnit) {
  const auto socketText = readText(kUnits / socketUnit);
  const std::string serviceUnit = stem(socketUnit) + ".service";
  const auto serviceText = readText(kUnits / serviceUnit);
  if (!socketText || !serviceText) return fail("unit " + socketUnit + " or " + serviceUnit + " not found");
  const auto socketKeys = unitKeys(*socketText);
  const auto serviceKeys = unitKeys(*serviceText);
  const auto listen = socketKeys.find("ListenStream");
  const auto exec = serviceKeys.find("ExecStart");
  if (listen == socketKeys.end() || exec == serviceKeys.end()) return fail("no ListenStream or ExecStart");
  const fs::path path = listen->second;
  const auto mode = [&](const char* key, mode_t otherwise) {
    const auto found = socketKeys.find(key);
    return found == socketKeys.end() ? otherwise : static_cast<mode_t>(std::strtol(found->second.c_str(), nullptr, 8));
  };
  std::error_code made;
  fs::create_directories(path.parent_path(), made);
  ::chmod(path.parent_path().c_str(), mode("DirectoryMode", 0755));
  ::unlink(path.c_str());
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::chmod(path.c_str(), mode("SocketMode", 0666)) != 0 || ::listen(listener, 64) != 0)
    return fail("cannot listen on " + path.string() + ": " + std::strerror(errno));
  const std::vector<std::string> command = words(exec->second);
  if (command.empty()) return fail("ExecStart is empty");

  fs::create_directories(kState, made);
  const pid_t daemon = ::fork();
  if (daemon < 0) return fail("fork");
  if (daemon > 0) {
    ::close(listener);
    writePid(kState / (socketUnit + ".pid"), daemon);
    return 0;
  }
  ::setsid();
  const int log = ::open((kState / (stem(socketUnit) + ".log")).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  const int null = ::open("/dev/null", O_RDWR);
  ::dup2(null, 0);
  ::dup2(log, 1);
  ::dup2(log, 2);
  static volatile sig_atomic_t stopping = 0;
  static volatile pid_t service = -1;
  struct sigaction term {};
  term.sa_handler = [](int) {
    stopping = 1;
    if (service > 0) ::kill(service, SIGTERM);
  };
  ::sigaction(SIGTERM, &term, nullptr);
  const fs::path servicePid = kState / (serviceUnit + ".pid");
  while (!stopping) {
    // Readable: a connection waits. The service accepts it.
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(listener, &readable);
    if (::select(listener + 1, &readable, nullptr, nullptr, nullptr) <= 0) continue;
    const pid_t child = ::fork();
    if (child == 0) {
      if (listener == 3 || ::dup2(listener, 3) == 3) {
        const std::string pid = "LISTEN_PID=" + std::to_string(::getpid());
        std::vector<char*> argv;
        for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        char path[] = "PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";
        char fds[] = "LISTEN_FDS=1";
        char* environment[] = {path, fds, const_cast<char*>(pid.c_str()), nullptr};
        ::execve(argv[0], argv.data(), environment);
      }
      ::_exit(127);
    }
    if (child < 0) {
      ::sleep(1);
      continue;
    }
    service = child;
    writePid(servicePid, child);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    service = -1;
    ::unlink(servicePid.c_str());
    std::fprintf(stderr, "unit-manager-standin: %s ended with %d\n", serviceUnit.c_str(), status);
  }
  ::unlink(path.c_str());
  ::_exit(0);
}

void stopPid(const fs::path& pidFile) {
  if (const auto pid = runningPid(pidFile)) {
    ::kill(*pid, SIGTERM);
    for (int waited = 0; waited < 500 && ::kill(*pid, 0) == 0; ++waited) ::usleep(10'000);
  }
  ::unlink(pidFile.c_str());
}

std::string property(const std::string& unit, const std::string& key) {
  const fs::path fragment = kUnits / unit;
  const auto text = readText(fragment);
  const bool socket = unit.size() > 7 && unit.compare(unit.size() - 7, 7, ".socket") == 0;
  if (key == "LoadState") return text ? "loaded" : "not-found";
  if (key == "FragmentPath") return text ? fragment.string() : "";
  if (key == "UnitFileState") {
    if (!text) return "";
    std::error_code missing;
    const bool linked = fs::is_symlink(kUnits / "sockets.target.wants" / unit, missing);
    return socket ? (linked ? "enabled" : "disabled") : "static";
  }
  if (key == "ActiveState") return runningPid(kState / (unit + ".pid")) ? "active" : "inactive";
  const auto keys = unitKeys(text.value_or(""));
  if (const auto found = keys.find(key); found != keys.end()) return found->second;
  if (key == "PrivateDevices") return "no";
  if (key == "DevicePolicy") return "auto";
  return "";
}

int systemctl(const std::vector<std::string>& arguments) {
  std::vector<std::string> plain;
  std::string properties;
  bool now = false;
  for (const std::string& argument : arguments) {
    if (argument == "--now") now = true;
    else if (argument.rfind("--property=", 0) == 0) properties = argument.substr(11);
    else if (argument.rfind("-", 0) != 0) plain.push_back(argument);
  }
  if (plain.empty()) return fail("systemctl stand-in: no verb");
  const std::string& verb = plain[0];
  if (verb == "daemon-reload") return 0;
  if (plain.size() != 2) return fail("systemctl stand-in: " + verb + " takes one unit");
  const std::string& unit = plain[1];
  if (verb == "show") {
    std::istringstream keys(properties);
    for (std::string key; std::getline(keys, key, ',');) std::printf("%s=%s\n", key.c_str(), property(unit, key).c_str());
    return 0;
  }
  if (verb == "enable") {
    if (!fs::is_regular_file(kUnits / unit)) return fail("Unit file " + unit + " does not exist.");
    std::error_code made;
    fs::create_directories(kUnits / "sockets.target.wants", made);
    fs::remove(kUnits / "sockets.target.wants" / unit, made);
    fs::create_symlink(kUnits / unit, kUnits / "sockets.target.wants" / unit, made);
    if (made) return fail("cannot link " + unit + ": " + made.message());
    if (now && !runningPid(kState / (unit + ".pid"))) return startListener(unit);
    return 0;
  }
  if (verb == "disable") {
    std::error_code gone;
    fs::remove(kUnits / "sockets.target.wants" / unit, gone);
    if (now) stopPid(kState / (unit + ".pid"));
    return 0;
  }
  if (verb == "stop") {
    stopPid(kState / (unit + ".pid"));
    return 0;
  }
  if (verb == "start" && unit.size() > 7 && unit.compare(unit.size() - 7, 7, ".socket") == 0)
    return runningPid(kState / (unit + ".pid")) ? 0 : startListener(unit);
  return fail("systemctl stand-in: " + verb + " is not stood in for");
}

int tmpfiles(const std::vector<std::string>& arguments) {
  if (arguments.size() != 2 || arguments[0] != "--create") return fail("systemd-tmpfiles stand-in: --create FILE");
  const auto text = readText(arguments[1]);
  if (!text) return fail("cannot read " + arguments[1]);
  std::istringstream lines(*text);
  for (std::string line; std::getline(lines, line);) {
    const std::vector<std::string> fields = words(line);
    if (fields.size() < 3 || fields[0] != "d") continue;
    std::error_code made;
    fs::create_directories(fields[1], made);
    if (made || ::chmod(fields[1].c_str(), static_cast<mode_t>(std::strtol(fields[2].c_str(), nullptr, 8))) != 0 ||
        ::chown(fields[1].c_str(), 0, 0) != 0)
      return fail("cannot make " + fields[1]);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::error_code error;
  const std::string self = fs::read_symlink("/proc/self/exe", error).filename().string();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (self == "systemctl") return systemctl(arguments);
  if (self == "systemd-tmpfiles") return tmpfiles(arguments);
  if (self == "udevadm") {
    if (!arguments.empty() && arguments[0] == "control") return 0;
    const std::string real = (kState / "udevadm-real").string();
    argv[0] = const_cast<char*>(real.c_str());
    ::execv(real.c_str(), argv);
    return fail("cannot run " + real);
  }
  return fail("unit manager stand-in: run as " + self + ", which it does not stand in for");
}
