#include "platform/secure_removal.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/bounded.h"
#include "platform/folder_descriptors.h"

namespace platform::SecureRemoval {

namespace {

constexpr size_t namesPerPass = 4'096;
constexpr int maximumPasses = 1'024;

void addFreed(Outcome& outcome, const struct stat& st) {
  if (S_ISREG(st.st_mode) && st.st_size > 0)
    outcome.freedBytes = bounded::checked_add(outcome.freedBytes, static_cast<uint64_t>(st.st_size))
                            .value_or(std::numeric_limits<uint64_t>::max());
}

// One folder being emptied. Names are read in passes of at most namesPerPass, each pass from
// the start of the folder again, because removing entries while reading on may skip others.
struct Level {
  FolderStream stream;
  int depth = 1;
  std::vector<std::string> names;  // this pass
  size_t next = 0;                 // the name being handled
  size_t stillThere = 0;           // names of this pass that remained after handling
  int passes = 0;
};

enum class PassStart { started, empty, stop };

PassStart startPass(Level& level, Outcome& outcome) {
  level.names.clear();
  level.next = 0;
  level.stillThere = 0;
  level.stream.rewind();
  bool failed = false;
  while (level.names.size() < namesPerPass) {
    auto name = level.stream.next(failed);
    if (!name) break;
    level.names.emplace_back(*name);
  }
  if (failed) {
    outcome.complete = false;
    return PassStart::stop;
  }
  if (level.names.empty()) return PassStart::empty;
  if (level.passes == maximumPasses) {
    outcome.complete = false;
    return PassStart::stop;
  }
  ++level.passes;
  return PassStart::started;
}

// Whether `name` is still in the folder after it was handled.
bool stillThere(int dirFd, const std::string& name) {
  return lookAt(dirFd, name).has_value() || !isGone(errno);
}

// Empties the open folder `fd` (at `depth`) of everything on `volume`, with an explicit stack of
// folders rather than recursion. Sub-folders are removed once emptied; the folder itself stays.
void empty(platform::UniqueFd fd, dev_t volume, int depth, Outcome& outcome) {
  std::vector<Level> stack;
  {
    FolderStream stream(std::move(fd));
    if (!stream.valid()) {
      outcome.complete = false;
      return;
    }
    stack.push_back(Level{std::move(stream), depth});
  }
  bool resumeAfterChild = false;

  while (!stack.empty()) {
    Level& level = stack.back();
    const int dirFd = level.stream.fd();

    if (resumeAfterChild) {
      // The sub-folder at `next` has been emptied as far as it could be: remove it.
      resumeAfterChild = false;
      const std::string& name = level.names[level.next];
      bool gone = ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) == 0 || isGone(errno);
      if (!gone) outcome.complete = false;
      if (!gone && stillThere(dirFd, name)) ++level.stillThere;
      ++level.next;
      continue;
    }

    if (level.next == level.names.size()) {
      if (level.passes > 0 && level.stillThere == level.names.size()) {
        outcome.complete = false;  // a whole pass without progress
        stack.pop_back();
        resumeAfterChild = !stack.empty();
        continue;
      }
      const PassStart start = startPass(level, outcome);
      if (start != PassStart::started) {
        stack.pop_back();
        resumeAfterChild = !stack.empty();
      }
      continue;
    }

    const std::string& name = level.names[level.next];
    bool gone = false;
    if (auto st = lookAt(dirFd, name)) {
      if (!S_ISDIR(st->st_mode)) {
        if (::unlinkat(dirFd, name.c_str(), 0) == 0) {
          gone = true;
          addFreed(outcome, *st);
        } else {
          gone = isGone(errno);
          if (!gone) outcome.complete = false;
        }
      } else if (level.depth >= maximumDepth || st->st_dev != volume) {
        outcome.complete = false;  // too deep, or another volume mounted here: left in place
      } else if (platform::UniqueFd child = openFolderAt(dirFd, name); !child.valid()) {
        // Not a folder any more (swapped for a link or a file): removed as what it now is.
        gone = ::unlinkat(dirFd, name.c_str(), 0) == 0 || isGone(errno);
        if (!gone) outcome.complete = false;
      } else {
        struct stat opened {};
        if (::fstat(child.get(), &opened) != 0 || opened.st_dev != volume) {
          outcome.complete = false;
        } else {
          FolderStream stream(std::move(child));
          if (!stream.valid()) {
            outcome.complete = false;
          } else {
            const int childDepth = level.depth + 1;
            stack.push_back(Level{std::move(stream), childDepth});  // `level` is stale from here
            continue;
          }
        }
      }
    } else {
      gone = isGone(errno);
      if (!gone) outcome.complete = false;
    }
    if (!gone && stillThere(dirFd, name)) ++level.stillThere;
    ++level.next;
  }
}

Outcome unlinkAsFile(int parentFd, const std::string& name, const struct stat& seen) {
  Outcome outcome;
  if (::unlinkat(parentFd, name.c_str(), 0) == 0) {
    addFreed(outcome, seen);
  } else if (!isGone(errno)) {
    outcome.complete = false;
  }
  return outcome;
}

// The parent folder and the last name of `path`; no name for "", ".", ".." or "/".
std::optional<std::pair<std::string, std::string>> splitLast(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const size_t slash = path.rfind('/');
  std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  std::string_view parent = ".";
  if (slash == 0) parent = "/";
  else if (slash != std::string_view::npos) parent = path.substr(0, slash);
  return std::make_pair(std::string(parent), std::move(name));
}

// Gives the owner access to the open folder `fd` and to what it holds, on its volume, down to
// maximumDepth levels; by descriptor, following no link.
void openUp(platform::UniqueFd fd, dev_t volume, int depth) {
  (void)::fchmod(fd.get(), 0700);
  if (depth >= maximumDepth) return;
  FolderStream stream(std::move(fd));
  if (!stream.valid()) return;
  bool failed = false;
  while (const std::optional<std::string_view> next = stream.next(failed)) {
    const std::string name(*next);  // the view ends with the stream's next call
    const std::optional<struct stat> st = lookAt(stream.fd(), name);
    if (!st) continue;
    if (S_ISREG(st->st_mode)) {
      (void)::fchmodat(stream.fd(), name.c_str(), 0600, AT_SYMLINK_NOFOLLOW);
    } else if (S_ISDIR(st->st_mode) && st->st_dev == volume) {
      platform::UniqueFd folder = openFolderAt(stream.fd(), name);
      if (folder.valid()) openUp(std::move(folder), volume, depth + 1);
    }
  }
}

}  // namespace

Outcome removeEntry(int parentFd, const std::string& name) {
  const auto first = lookAt(parentFd, name);
  if (!first) return Outcome{0, isGone(errno)};
  const dev_t volume = first->st_dev;
  const auto second = lookAt(parentFd, name);
  if (!second) return Outcome{0, isGone(errno)};

  if (!S_ISDIR(second->st_mode)) return unlinkAsFile(parentFd, name, *second);
  if (second->st_dev != volume) return Outcome{0, false};

  platform::UniqueFd fd = openFolderAt(parentFd, name);
  if (!fd.valid()) {
    struct stat notRegular {};
    return unlinkAsFile(parentFd, name, notRegular);
  }
  struct stat opened {};
  if (::fstat(fd.get(), &opened) != 0 || opened.st_dev != volume) return Outcome{0, false};

  Outcome outcome;
  empty(std::move(fd), volume, 1, outcome);
  if (::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) != 0 && !isGone(errno))
    outcome.complete = false;
  return outcome;
}

Outcome removeTree(std::string_view path) {
  const auto parts = splitLast(path);
  if (!parts) return Outcome{0, false};
  platform::UniqueFd parentFd = openFolderAt(AT_FDCWD, parts->first);
  if (!parentFd.valid()) return Outcome{0, false};
  return removeEntry(parentFd.get(), parts->second);
}

Outcome removeHandedOverTree(std::string_view path) {
  const auto parts = splitLast(path);
  if (!parts) return Outcome{0, false};
  platform::UniqueFd parentFd = openFolderAt(AT_FDCWD, parts->first);
  if (!parentFd.valid()) return Outcome{0, false};
  platform::UniqueFd folder = openFolderAt(parentFd.get(), parts->second);
  struct stat st {};
  if (folder.valid() && ::fstat(folder.get(), &st) == 0) openUp(std::move(folder), st.st_dev, 1);
  return removeEntry(parentFd.get(), parts->second);
}

}  // namespace platform::SecureRemoval
