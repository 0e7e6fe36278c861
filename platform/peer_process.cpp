/*
 * Tells who is at the other end of a local socket and what that process is running, mostly by
 * reading /proc. The /proc files are found by process number, which the kernel can hand to a new
 * process once the old one has ended. `pin` therefore yields a descriptor bound to the process
 * itself: what was read after pinning belongs to that process if `alive` still holds afterwards.
 * The Linux class gathers the text and leaves its meaning to small parsers that work on plain
 * strings, while `TestPeerProcesses` answers from its fields and from ordinary files.
 */
#include "platform/peer_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <unordered_map>

namespace platform {

namespace {

using common::Error;
using common::Result;

std::string procPath(int32_t processId, const char* entry) {
  return "/proc/" + std::to_string(processId) + "/" + entry;
}

Error refused(std::string message) { return Error(std::move(message), common::ErrorKind::invalid_data); }

// Reads a file of /proc piece by piece into `take`, at most `limit` bytes in all (more is
// refused: what the kernel generates for these files is bounded far below it).
template <typename Take>
Result<void> readProcFile(const std::string& path, size_t limit, Take&& take) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (!fd.valid()) return Error::from_errno(errno, "opening " + path);
  char buffer[16384];
  size_t total = 0;
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    // A signal that interrupts the read is no failure; the same read is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Error::from_errno(errno, "reading " + path);
    if (n == 0) return {};
    total += static_cast<size_t>(n);
    // Tested before the piece is handed on, so `take` never sees more than `limit` bytes. Earlier
    // pieces have already been delivered when this fails.
    if (total > limit) return Error(path + " is longer than " + std::to_string(limit) + " bytes",
                                    common::ErrorKind::limit_exceeded);
    // The view points into `buffer`, which the next read overwrites, so `take` must copy what it
    // keeps. Pieces may end in the middle of a line or name.
    take(std::string_view(buffer, static_cast<size_t>(n)));
  }
}

Result<bool> sameNamespace(int32_t processId, const char* kind) {
  const std::string theirs = procPath(processId, (std::string("ns/") + kind).c_str());
  const std::string ours = std::string("/proc/self/ns/") + kind;
  struct stat a {}, b {};
  if (::stat(theirs.c_str(), &a) != 0) return Error::from_errno(errno, "looking at " + theirs);
  if (::stat(ours.c_str(), &b) != 0) return Error::from_errno(errno, "looking at " + ours);
  // stat follows the link to the namespace object; two processes share a namespace exactly when
  // device and inode agree.
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The TracerPid line of a /proc/<pid>/status text.
Result<int32_t> tracerOfStatus(std::string_view status) {
  // The leading newline ties the match to the start of a line, so the same word inside the command
  // name, where the kernel escapes newlines, cannot be taken for it.
  constexpr std::string_view key = "\nTracerPid:";
  const size_t at = status.find(key);
  if (at == std::string_view::npos) return refused("the status names no tracer line");
  size_t k = at + key.size();
  while (k < status.size() && (status[k] == '\t' || status[k] == ' ')) ++k;
  int64_t value = 0;
  const size_t digits = k;
  // Stops once the value passes INT32_MAX. The largest it can reach is 2147483647 * 10 + 9, far
  // within 64 bits, so the range test below is reliable.
  while (k < status.size() && status[k] >= '0' && status[k] <= '9' && value <= INT32_MAX)
    value = value * 10 + (status[k++] - '0');
  if (k == digits || value > INT32_MAX) return refused("the tracer line holds no process id");
  // Zero means that nobody is tracing the process.
  return static_cast<int32_t>(value);
}

// Has no fields, so the one shared instance can serve any number of peers.
class LinuxPeerProcesses final : public PeerProcesses {
 public:
  Result<PeerCredentials> credentials(int socketFd) override {
    struct ucred peer {};
    socklen_t size = sizeof peer;
    // The kernel recorded these when the connection was made; they do not follow the socket if it
    // is later passed to another process.
    if (::getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
      return Error::from_errno(errno, "reading the peer's credentials");
    // A peer outside this process's pid namespace is reported with pid 0, and there is no /proc
    // entry to look at for it.
    if (peer.pid <= 0) return Error("the peer has no process id", common::ErrorKind::invalid_input);
    return PeerCredentials{peer.uid, peer.pid};
  }

  Result<UniqueFd> pin(int32_t processId) override {
    // The descriptor does not keep the process running or its number reserved. It only makes the
    // end of this very process visible to `alive`.
    const long fd = ::syscall(SYS_pidfd_open, static_cast<pid_t>(processId), 0);
    if (fd < 0) return Error::from_errno(errno, "pinning process " + std::to_string(processId));
    ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return UniqueFd(static_cast<int>(fd));
  }

  Result<std::string> executablePath(int32_t processId) override {
    const std::string link = procPath(processId, "exe");
    std::string target(4096, '\0');
    // readlink adds no terminating zero, so the count sets the length. For an executable that was
    // unlinked the kernel's text ends in " (deleted)" and is returned as it stands.
    const ssize_t n = ::readlink(link.c_str(), target.data(), target.size());
    if (n < 0) return Error::from_errno(errno, "reading " + link);
    // A path that fills the buffer may have been cut: refuse it rather than compare a prefix.
    if (n < 1 || static_cast<size_t>(n) >= target.size())
      return Error(link + " does not name a path", common::ErrorKind::invalid_data);
    target.resize(static_cast<size_t>(n));
    return target;
  }

  Result<UniqueFd> openExecutable(int32_t processId) override {
    const std::string link = procPath(processId, "exe");
    // Opening through the link reaches the file being run, even if another now has its path or it
    // was removed.
    UniqueFd fd(::open(link.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.valid()) return Error::from_errno(errno, "opening " + link);
    return fd;
  }

  bool alive(int pidfd) override {
    struct pollfd p {pidfd, POLLIN, 0};
    for (;;) {
      // A pidfd becomes readable when its process ends, even before it is reaped. The zero timeout
      // only asks, so 0 means still running; any other result, an error included, counts as ended.
      const int n = ::poll(&p, 1, 0);
      if (n < 0 && errno == EINTR) continue;
      return n == 0;
    }
  }

  // Takes the credentials of the connection as those of the writer; the test class can name a
  // different one.
  PeerCredentials writer(const PeerCredentials& peer) override { return peer; }

  Result<ProcessSurroundings> surroundings(int32_t processId, uint32_t userId) override {
    ProcessSurroundings found;
    std::string status;
    // Collected whole before parsing, since the tracer line could be split between two pieces.
    TRY(readProcFile(procPath(processId, "status"), 1 << 16, [&](std::string_view piece) { status.append(piece); }));
    found.tracerProcessId = TRY_CTX(tracerOfStatus(status), "reading " + procPath(processId, "status"));
    // The files of /proc/<pid> (not the folder itself, which keeps the process's user) belong
    // to root while the process is not dumpable.
    const std::string entry = procPath(processId, "status");
    struct stat owner {};
    if (::stat(entry.c_str(), &owner) != 0) return Error::from_errno(errno, "looking at " + entry);
    // For a process of user 1000 the file shows owner 1000 while it is dumpable and 0 while it is
    // not, so only the first compares equal.
    found.dumpable = owner.st_uid == userId;
    found.sameMountNamespace = TRY(sameNamespace(processId, "mnt"));
    found.sameUserNamespace = TRY(sameNamespace(processId, "user"));
    // The start environment is bounded by the kernel's limit on the arguments of an exec.
    LoaderVariableScan scan;
    // Scanned as it arrives: the environment is never held as a whole, and the scan carries a name
    // cut by a piece boundary over to the next piece.
    TRY(readProcFile(procPath(processId, "environ"), 64u << 20, [&](std::string_view piece) { scan.feed(piece); }));
    found.loaderVariables = scan.found();
    // Separates an environment without loader variables from one that showed no bytes at all, for
    // which the list is empty too.
    found.environmentShown = scan.sawBytes();
    return found;
  }

  Result<std::vector<MappedFile>> mappedFiles(int32_t processId) override {
    std::vector<MappedFile> files;
    // A library is usually mapped in several ranges with different permissions; this folds them
    // into one entry per file.
    std::unordered_map<std::string, size_t> seen;  // "major:minor inode" → its place in files
    std::string line;
    bool overlong = false;
    // Ends one line. A library mapped first "r--p" and then "r-xp" is added as not executable, and
    // its second line turns the flag on. Range and path stay those of the first mapping, which is
    // the range `openMapped` will use.
    auto takeLine = [&] {
      MappedFile file;
      std::string identity;
      // An overlong line is dropped, because its path was cut.
      if (!overlong && parseMapsLine(line, file, identity)) {
        // `files.size()` is read before the push, so it is the index the new entry is about to
        // get.
        const auto [known, added] = seen.try_emplace(std::move(identity), files.size());
        if (added)
          files.push_back(std::move(file));
        else if (file.executable)
          files[known->second].executable = true;
      }
      line.clear();
      overlong = false;
    };
    // A line is an address range, four short fields and a path of at most PATH_MAX bytes; the
    // kernel keeps at most vm.max_map_count mappings (65,530 by default).
    TRY(readProcFile(procPath(processId, "maps"), 64u << 20, [&](std::string_view piece) {
      for (char c : piece) {
        if (c == '\n') {
          // Up to 8,192 characters are kept. Those beyond are discarded and only set the flag, so
          // memory for one line stays bounded.
          takeLine();
        } else if (line.size() < 8192) {
          line.push_back(c);
        } else {
          overlong = true;
        }
      }
    }));
    // Takes a last line that ends without a newline.
    if (!line.empty()) takeLine();
    return files;
  }

  Result<UniqueFd> openMapped(int32_t processId, const MappedFile& file) override {
    // The link named by the range leads to the mapped file itself, whatever its path names now.
    // The range must still be mapped exactly so, or the open fails; `file.path` serves only the
    // error text. The kernel also asks for special privileges here.
    const std::string link = procPath(processId, ("map_files/" + file.range).c_str());
    UniqueFd fd(::open(link.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.valid()) return Error::from_errno(errno, "opening " + link + " (" + file.path + ")");
    return fd;
  }

  // Device and inode say which file runs, and the start time tells this process from a later one
  // with the same number.
  Result<ProcessImage> image(int32_t processId) override {
    const std::string exe = procPath(processId, "exe");
    struct stat running {};
    // stat follows the link, so this describes the executable and not the /proc entry.
    if (::stat(exe.c_str(), &running) != 0) return Error::from_errno(errno, "looking at " + exe);
    const std::string statPath = procPath(processId, "stat");
    UniqueFd fd(::open(statPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return Error::from_errno(errno, "opening " + statPath);
    // The line is well under a page: the command name is at most 64 bytes.
    std::string text(4096, '\0');
    ssize_t n;
    do {
      n = ::read(fd.get(), text.data(), text.size());
    } while (n < 0 && errno == EINTR);
    if (n < 0) return Error::from_errno(errno, "reading " + statPath);
    text.resize(static_cast<size_t>(n));
    // An empty read is caught here as well: the parser finds no command name in it.
    const uint64_t started = TRY_CTX(start_time_of_stat(text), "reading " + statPath);
    return ProcessImage{static_cast<uint64_t>(running.st_dev), static_cast<uint64_t>(running.st_ino), started};
  }
};

}  // namespace

Result<PeerCredentials> TestPeerProcesses::credentials(int) { return peer; }

Result<UniqueFd> TestPeerProcesses::pin(int32_t) {
  // Any valid descriptor will do, since this class's `alive` ignores it and answers from
  // `isAlive`.
  UniqueFd fd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return Error::from_errno(errno, "opening /dev/null");
  return fd;
}

Result<std::string> TestPeerProcesses::executablePath(int32_t) { return executablePathText; }

Result<UniqueFd> TestPeerProcesses::openExecutable(int32_t) {
  UniqueFd fd(::open(executableFile.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return Error::from_errno(errno, "opening " + executableFile);
  return fd;
}

bool TestPeerProcesses::alive(int) { return isAlive; }

Result<ProcessImage> TestPeerProcesses::image(int32_t) {
  struct stat file {};
  // Uses a real file, so a test can compare the result with its own stat of `executableFile`; only
  // the start time is made up.
  if (::stat(executableFile.c_str(), &file) != 0) return Error::from_errno(errno, "looking at " + executableFile);
  return ProcessImage{static_cast<uint64_t>(file.st_dev), static_cast<uint64_t>(file.st_ino), startTime};
}

PeerCredentials TestPeerProcesses::writer(const PeerCredentials&) { return writerCredentials; }

Result<ProcessSurroundings> TestPeerProcesses::surroundings(int32_t, uint32_t) { return surroundingsShown; }

Result<std::vector<MappedFile>> TestPeerProcesses::mappedFiles(int32_t) { return mapped; }

Result<UniqueFd> TestPeerProcesses::openMapped(int32_t, const MappedFile& file) {
  // A range listed in `mappedContents` opens that file instead, which lets a test give a mapping
  // other contents than its path has.
  const auto bound = mappedContents.find(file.range);
  const std::string& path = bound == mappedContents.end() ? file.path : bound->second;
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return Error::from_errno(errno, "opening " + path);
  return fd;
}

// The prefix must open the name: LD_PRELOAD matches, OLD_PATH does not. GLIBC_TUNABLES has to
// match in full.
bool loaderVariable(std::string_view name) { return name.starts_with("LD_") || name == "GLIBC_TUNABLES"; }

void LoaderVariableScan::endName() {
  // A variable set twice in the environment is listed once.
  if (loaderVariable(name_) && std::find(found_.begin(), found_.end(), name_) == found_.end()) found_.push_back(name_);
  name_.clear();
}

// Walks entries of the form name=value, each closed by a zero byte. In "LD_PRELOAD=/x", zero,
// "HOME=/h", the first name is judged at its "=", the value is skipped up to the zero, and HOME is
// then judged and dropped. State stays in the members, so calls must follow the order of the
// bytes.
void LoaderVariableScan::feed(std::string_view bytes) {
  // Enough of a name to tell it: the longest of the loader's names is well under this.
  constexpr size_t kept = 64;
  if (!bytes.empty()) sawBytes_ = true;
  for (char c : bytes) {
    if (c == '\0') {
      if (inName_) endName();  // an entry without "=" is a name all the same
      name_.clear();
      inName_ = true;
    } else if (inName_) {
      if (c == '=') {
        endName();
        // Further "=" signs belong to the value and are ignored until the next zero byte.
        inName_ = false;
      } else if (name_.size() < kept) {
        name_.push_back(c);
      }
    }
  }
}

// Returns false for a line that names no file or does not have the expected form. `file` and
// `identity` are written only after the last check, so a refusal leaves them untouched.
bool parseMapsLine(std::string_view line, MappedFile& file, std::string& identity) {
  // start-end perms offset major:minor inode [path]
  std::string_view fields[5];
  size_t at = 0;
  for (auto& field : fields) {
    while (at < line.size() && line[at] == ' ') ++at;
    const size_t start = at;
    while (at < line.size() && line[at] != ' ') ++at;
    if (at == start) return false;
    field = line.substr(start, at - start);
  }
  const std::string_view range = fields[0], perms = fields[1], device = fields[3], inode = fields[4];
  // Inode 0 marks memory that no file stands behind.
  if (perms.size() != 4 || inode == "0" || range.find('-') == std::string_view::npos) return false;
  // The range later becomes part of a /proc path, so nothing but lower-case hex digits and dashes
  // may pass: no slash and no dot.
  for (char c : range)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-')) return false;
  while (at < line.size() && line[at] == ' ') ++at;
  if (at >= line.size() || line[at] != '/') return false;  // "[vdso]" and the like have no file
  // map_files names a range without the leading zeros maps pads its addresses with.
  const size_t dash = range.find('-');
  auto bare = [](std::string_view address) {
    while (address.size() > 1 && address.front() == '0') address.remove_prefix(1);
    return address;
  };
  // "00400000-0040b000" becomes "400000-40b000". An address of zeros alone keeps its last digit.
  file.range = std::string(bare(range.substr(0, dash))) + "-" + std::string(bare(range.substr(dash + 1)));
  // The rest of the line is the path, spaces included, so it is not split like the fields before
  // it.
  file.path = std::string(line.substr(at));
  file.executable = perms[2] == 'x';
  // Two ranges of one file agree in this text, for example "08:01 1234", even though their
  // addresses differ.
  identity = std::string(device) + " " + std::string(inode);
  return true;
}

Result<uint64_t> start_time_of_stat(std::string_view stat) {
  // The command name stands in parentheses and may itself hold spaces and parentheses, as in "12
  // (a) b) S 1". Only the last ")" surely closes it, so fields are counted from there.
  const size_t close = stat.rfind(')');
  if (close == std::string_view::npos) return Error("no command name in the stat line", common::ErrorKind::invalid_data);
  // After ") " come the fields from the third (the state) on: the start time is the 20th of them.
  size_t at = close + 1;
  // `field` carries the number the field has in the whole line, so the loop can compare with 22
  // directly. Skipped fields must exist too, or the line counts as cut short.
  for (int field = 3; field <= 22; ++field) {
    while (at < stat.size() && stat[at] == ' ') ++at;
    const size_t start = at;
    while (at < stat.size() && stat[at] != ' ' && stat[at] != '\n') ++at;
    if (at == start) return Error("the stat line ends early", common::ErrorKind::invalid_data);
    if (field != 22) continue;
    uint64_t value = 0;
    for (size_t k = start; k < at; ++k) {
      const char c = stat[k];
      // The checked arithmetic refuses a number beyond 64 bits instead of letting it wrap into a
      // believable start time.
      if (c < '0' || c > '9' || __builtin_mul_overflow(value, 10, &value) ||
          __builtin_add_overflow(value, static_cast<uint64_t>(c - '0'), &value))
        return Error("the start time is not a number", common::ErrorKind::invalid_data);
    }
    return value;
  }
  return Error("the stat line ends early", common::ErrorKind::invalid_data);
}

PeerProcesses& linux_peer_processes() {
  // Built on the first call and kept until the program ends, so the reference may be stored.
  static LinuxPeerProcesses instance;
  return instance;
}

}  // namespace platform
