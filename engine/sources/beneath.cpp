/*
 * Creates a chain of folders under a root and returns the resolved path of the innermost one. The
 * root is created and opened by its path, so it may lead through symbolic links. Below it, each
 * component is created and opened relative to the descriptor of the folder before it, and a link
 * there is refused. The descriptor and the resolved text advance together.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "engine/sources/artifact.h"

namespace artifact {

namespace {

using common::Error;
using common::ErrorKind;
using common::Result;

Error link_refused(const std::string& path) {
  return Error(std::string(kLinkInsideRootRefusal) + path, ErrorKind::invalid_input);
}

}  // namespace

Result<std::string> create_folders_beneath(const std::string& root, std::span<const std::string> components,
                                           platform::FileSystem& fs) {
  if (!root.empty()) {
    common::Status made = create_folders(root, fs);
    if (!made.ok()) return std::move(made).error().context("cannot create " + root);
  }
  const std::string opened_root = root.empty() ? std::string(".") : root;
  char* canonical = ::realpath(opened_root.c_str(), nullptr);
  if (!canonical) return Error::from_errno(errno, "cannot create " + opened_root);
  std::string resolved = canonical;
  ::free(canonical);
  platform::UniqueFd folder(::open(opened_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) return Error::from_errno(errno, "cannot create " + opened_root);

  std::string shown = root;  // the path as the caller spelled it, for messages
  for (const std::string& component : components) {
    if (!shown.empty() && shown.back() != '/') shown += '/';
    shown += component;
    // An existing entry is accepted for now; the open below decides whether it is a real folder.
    if (::mkdirat(folder.get(), component.c_str(), 0777) != 0 && errno != EEXIST)
      return Error::from_errno(errno, "cannot create " + shown);
    const int next = ::openat(folder.get(), component.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
      // Saved because fstatat may overwrite errno. The lookup only picks a clearer message for a
      // link or a non-folder.
      const int error = errno;
      struct stat st {};
      if (::fstatat(folder.get(), component.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(st.st_mode)) return link_refused(shown);
        if (!S_ISDIR(st.st_mode)) return Error::from_errno(EEXIST, "cannot create " + shown);
      }
      return Error::from_errno(error, "cannot create " + shown);
    }
    folder = platform::UniqueFd(next);
    if (resolved.back() != '/') resolved += '/';
    // The component was opened without following a link, so appending its name keeps the path
    // resolved.
    resolved += component;
  }
  return resolved;
}

}  // namespace artifact
