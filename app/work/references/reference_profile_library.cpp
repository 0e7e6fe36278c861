#include "app/work/references/reference_profile_library.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <system_error>

#include "app/base/core/user_data_folder.h"
#include "platform/unique_fd.h"

namespace app::ReferenceProfileLibrary {

namespace {

namespace fs = std::filesystem;

// "." and ".." removed as text, links left alone, no trailing separator (but "/" stays "/").
std::string standardized(const fs::path& root) {
  std::string text = root.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

bool isBrawName(const char* name) {
  if (name[0] == '.') return false;  // hidden, and "." and ".."
  const std::string_view text(name);
  const size_t dot = text.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string_view extension = text.substr(dot + 1);
  constexpr std::string_view braw = "braw";
  return extension.size() == braw.size() &&
         std::equal(extension.begin(), extension.end(), braw.begin(),
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b; });
}

// The names in a folder that may be candidates, held in one buffer (each ended by a NUL) and
// reached through their offsets: a root of many files costs a few allocations.
struct BrawNames {
  std::string bytes;
  std::vector<uint32_t> offsets;  // in the listing's order
  const char* at(uint32_t offset) const { return bytes.data() + offset; }
};

// `offsets` into `names` put in the plain byte order of the names they start (compared here
// rather than through strcmp: a sort makes millions of comparisons of short names).
void sortByName(const BrawNames& names, std::vector<uint32_t>& offsets) {
  const unsigned char* base = reinterpret_cast<const unsigned char*>(names.bytes.data());
  std::sort(offsets.begin(), offsets.end(), [base](uint32_t a, uint32_t b) {
    const unsigned char* x = base + a;
    const unsigned char* y = base + b;
    while (*x != 0 && *x == *y) ++x, ++y;
    return *x < *y;
  });
}

// Whether the entry `name` of the open folder is a regular file, not a link, of some bytes.
bool isCandidate(int folderFd, const char* name) {
  struct stat status {};
  return ::fstatat(folderFd, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode) &&
         status.st_size > 0;
}

// The names in `root` that may be candidates; none when the folder cannot be listed.
// `folderFd` keeps the folder open for the examination of each entry.
BrawNames brawNames(const fs::path& root, platform::UniqueFd& folderFd) {
  BrawNames names;
  folderFd = platform::UniqueFd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folderFd.valid()) return names;
  // The listing reads through its own descriptor, so that the one kept stays open after it.
  const int listed = ::dup(folderFd.get());
  if (listed < 0) return names;
  DIR* folder = ::fdopendir(listed);
  if (!folder) {
    ::close(listed);
    return names;
  }
  while (const dirent* entry = ::readdir(folder)) {
    if (entry->d_type == DT_DIR || entry->d_type == DT_LNK) continue;  // never a candidate
    if (!isBrawName(entry->d_name)) continue;
    if (names.bytes.size() > UINT32_MAX - 256) break;  // beyond 4 GiB of names: the rest unseen
    names.offsets.push_back(uint32_t(names.bytes.size()));
    names.bytes.append(entry->d_name);
    names.bytes.push_back('\0');
  }
  ::closedir(folder);
  return names;
}

}  // namespace

fs::path userLibrary() { return userDataFolder() / userLibraryName; }

std::vector<fs::path> roots(const MainBundle& bundle) {
  std::vector<fs::path> out{userLibrary()};
  if (bundle.installed && bundle.resources) {
    const fs::path shipped = *bundle.resources / resourceFolderName;
    std::error_code error;
    if (fs::is_directory(shipped, error)) out.push_back(shipped);
  }
  out.emplace_back(sdkMediaFolder);
  return out;
}

std::vector<fs::path> roots() { return roots(MainBundle::current()); }

std::vector<fs::path> candidates(const std::vector<fs::path>& roots, int64_t maximum) {
  if (maximum < 1) return {};
  // A file's path is its root's standardized path and its name, so two roots give the same path
  // only when their standardized paths are equal: a root met again adds nothing new.
  std::set<std::string> rootsRead;
  std::vector<fs::path> found;  // distinct; each root's files in name order
  size_t rootsWithFiles = 0;
  for (const fs::path& root : roots) {
    const std::string prefix = standardized(root);
    if (!rootsRead.insert(prefix).second) continue;
    platform::UniqueFd folderFd;
    BrawNames names = brawNames(root, folderFd);
    const size_t before = found.size();
    const uint64_t room = uint64_t(maximum) - found.size();
    std::vector<uint32_t> kept;
    if (names.offsets.size() <= room) {
      // The maximum cannot stop this root early, so every name is examined: in the listing's
      // order, the folder's own, and only the files kept are then put in name order.
      for (const uint32_t offset : names.offsets)
        if (isCandidate(folderFd.get(), names.at(offset))) kept.push_back(offset);
      sortByName(names, kept);
    } else {
      sortByName(names, names.offsets);
      for (const uint32_t offset : names.offsets) {
        if (kept.size() >= room) break;
        if (isCandidate(folderFd.get(), names.at(offset))) kept.push_back(offset);
      }
    }
    std::string path = prefix == "/" ? prefix : prefix + "/";
    const size_t folderLength = path.size();
    for (const uint32_t offset : kept) {
      path.resize(folderLength);
      path.append(names.at(offset));
      found.emplace_back(path);
    }
    rootsWithFiles += found.size() > before;
    if (found.size() >= uint64_t(maximum)) break;
  }
  // One root's files are in path order already (strcmp is plain byte order); those of several
  // are sorted together by their paths' bytes.
  if (rootsWithFiles > 1)
    std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
  return found;
}

}  // namespace app::ReferenceProfileLibrary
