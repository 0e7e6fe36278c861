/*
 * Walks from a file up to the root and stops at the first entry that breaks the ownership and mode
 * rule. The walk uses lstat, so a link shows up as a link and fails the type test instead of being
 * followed.
 */
#include "platform/protected_chain.h"

#include <cerrno>
#include <string>

namespace platform {

namespace {

using common::Error;
using common::ErrorKind;

Error refused(std::string message) { return Error(std::move(message), ErrorKind::invalid_data); }

}  // namespace

common::Status checkProtectedEntry(const std::filesystem::path& path, const struct stat& status, bool folder) {
  const bool rightType = folder ? S_ISDIR(status.st_mode) : S_ISREG(status.st_mode);
  if (!rightType)
    return refused(path.string() + (folder ? " is not a folder" : " is not a regular file"));
  if (status.st_uid != 0) return refused(path.string() + " belongs to uid " + std::to_string(status.st_uid) + ", not 0");
  // Mode 0775 has the group write bit 0020 and is refused; 0755 has neither bit and passes.
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return refused(path.string() + " is writable by group or others");
  return {};
}

common::Status checkProtectedChain(const std::filesystem::path& file) {
  if (!file.is_absolute()) return refused(file.string() + " is not an absolute path");
  std::filesystem::path at = file.lexically_normal();
  bool folder = false;
  for (int depth = 0; depth < 4096; ++depth) {
    struct stat status {};
    if (::lstat(at.c_str(), &status) != 0) return Error::from_errno(errno, "looking at " + at.string());
    TRY(checkProtectedEntry(at, status, folder));
    // For /usr/lib/x the walk checks x as a file, then /usr/lib, /usr and / as folders, and ends
    // here.
    if (at == at.root_path()) return {};
    at = at.parent_path();
    folder = true;
  }
  return refused(file.string() + " lies too deep");
}

}  // namespace platform
