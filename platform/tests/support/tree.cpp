/*
 * Builds and inspects file-system entries with direct system calls. Most builders end in die() on
 * failure, while makeDevice, TmpfsMount and the two functions that fork report a refusal to the
 * caller, as they depend on privileges. Lookups use lstat, so a link is described itself.
 * runAsUser and runWithReadOnlyEtc share one path: fork, change only the child, run the body there
 * and bring its result back as an exit status through waitForChild.
 */
#include "support/tree.h"

#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <grp.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>

#include "support/external_tool.h"

namespace helper_test {

namespace {

[[noreturn]] void die(const char* what, const std::string& path) {
  std::fprintf(stderr, "fixture: %s %s: %s\n", what, path.c_str(), std::strerror(errno));
  std::abort();
}

}  // namespace

bool isRoot() { return ::geteuid() == 0; }

void makeFolder(const std::string& path, mode_t mode) {
  if (::mkdir(path.c_str(), mode) != 0) die("mkdir", path);
  // mkdir's mode is cut by the umask: 0777 under 022 would give 0755. chmod sets it exactly.
  if (::chmod(path.c_str(), mode) != 0) die("chmod", path);
}

void makeSparseFile(const std::string& path, uint64_t size, mode_t mode) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) die("create", path);
  // ftruncate extends the file without writing data, which keeps it sparse; fchmod restores what
  // the umask took from the mode.
  if (::ftruncate(fd, static_cast<off_t>(size)) != 0 || ::fchmod(fd, mode) != 0) die("size", path);
  ::close(fd);
}

void makeFifo(const std::string& path) {
  if (::mkfifo(path.c_str(), 0600) != 0) die("mkfifo", path);
}

void makeSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) die("socket", path);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) die("socket path too long", path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) die("bind", path);
  ::close(fd);
}

void makeLink(const std::string& target, const std::string& path) {
  if (::symlink(target.c_str(), path.c_str()) != 0) die("symlink", path);
}

bool makeDevice(const std::string& path) {
  return ::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
}

void setMode(const std::string& path, mode_t mode) {
  if (::chmod(path.c_str(), mode) != 0) die("chmod", path);
}

void setOwner(const std::string& path, uid_t uid, gid_t gid) {
  if (::lchown(path.c_str(), uid, gid) != 0) die("lchown", path);
}

void setModified(const std::string& path, int64_t seconds) {
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) die("utimensat", path);
}

struct stat statOf(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) die("lstat", path);
  return st;
}

bool exists(const std::string& path) {
  struct stat st {};
  // A dangling link exists too; any failure of lstat, even for lack of permission to search a
  // folder, counts as not existing.
  return ::lstat(path.c_str(), &st) == 0;
}

TmpfsMount::TmpfsMount(const std::string& at) : at_(at) {
  mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0700") == 0;
}

TmpfsMount::~TmpfsMount() {
  if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
}

namespace {

// Returns the child's exit status, 0 to 255, or -1 when a signal ended it or it could not be
// waited for.
int waitForChild(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int runAsUser(uid_t uid, const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const gid_t gid = static_cast<gid_t>(uid);
    // Groups go first and the uid last: once root is given up, the other calls would be refused.
    // Setting the real, effective and saved ids leaves no way back.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0)
      ::_exit(255);
    ::_exit(body());
  }
  const int status = waitForChild(pid);
  // 255 is the child's sign that it could not change user, so a body must not return it, nor -1,
  // which arrives as 255.
  return status == 255 ? -1 : status;
}

std::string snapshot(const std::string& path) {
  // Sorted, so the order in which folders list their entries cannot make two snapshots differ.
  std::set<std::string> lines;
  auto describe = [&](const std::filesystem::path& p) {
    const struct stat st = statOf(p.string());
    lines.insert(p.string() + " mode=" + std::to_string(st.st_mode) + " uid=" + std::to_string(st.st_uid) +
                 " gid=" + std::to_string(st.st_gid) + " size=" + std::to_string(st.st_size) +
                 " ctime=" + std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec));
  };
  describe(path);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) describe(entry.path());
  std::string out;
  for (const auto& line : lines) out += line + "\n";
  return out;
}

std::optional<uint64_t> duOfRegularFiles(const std::string& path) {
  const auto listing = run_tool({"du", "--block-size=1", "-a", path});
  if (!listing) return std::nullopt;
  uint64_t total = 0;
  std::istringstream lines(*listing);
  for (std::string line; std::getline(lines, line);) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) return std::nullopt;
    struct stat st {};
    if (::lstat(line.substr(tab + 1).c_str(), &st) != 0) return std::nullopt;
    // du's line for a folder includes what lies below it; adding those would count files twice.
    if (S_ISREG(st.st_mode)) total += std::stoull(line.substr(0, tab));
  }
  return total;
}

int runWithReadOnlyEtc(const std::function<int()>& body) {
  if (!isRoot()) return -1;
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (::unshare(CLONE_NEWNS) != 0) ::_exit(200);
    // Without this, the mounts below could spread to the parent's namespace where / is a shared
    // mount.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) ::_exit(201);
    // Bound over itself, /etc becomes a mount of its own, so the remount below makes only /etc
    // read-only and not the whole file system it lies on.
    if (::mount("/etc", "/etc", nullptr, MS_BIND | MS_REC, nullptr) != 0) ::_exit(202);
    if (::mount(nullptr, "/etc", nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) ::_exit(203);
    ::_exit(body());
  }
  const int code = waitForChild(pid);
  // 200 to 203 are the set-up failures above, so a body must not return them.
  return code >= 200 && code <= 203 ? -1 : code;
}

}  // namespace helper_test
