// Grants of folders and files the user chose, found again at a later launch. On Linux there is
// no sandbox: a grant ("bookmark") is a small JSON record of our own that names the path and
// proves, at resolution, that what sits there now is the very file system the user chose: the
// file system's identity (udev's ID_FS_UUID), else its device number, and the inode where the
// file system keeps inode numbers across mounts. Without that proof a second card with the same
// label, mounted at the same folder, would receive the workspace or a restore.
//
// The record (compact JSON):
//   {"version":1,"path":"<base64>","kind":"folder"|"file","mountPoint":"<base64>",
//    "below":"<base64>","fsType":"ext4","identity":"<UUID>"(absent when unknown),
//    "device":"major:minor","inode":<integer>}
// Paths are base64 because Linux paths need not be UTF-8. "below" is the path inside the file
// system (below the mount's root, so a bind mount records where it really is).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "platform/disk_descriptions.h"
#include "platform/mounts.h"

namespace platform {

struct ResolvedGrant {
  std::filesystem::path path;  // where the granted folder or file is now
  bool stale = false;          // found elsewhere: make the grant again of `path`
};

class FileGrants {
 public:
  virtual ~FileGrants() = default;
  // The grant of `path` (absolute); fails with the system's error when it cannot be examined.
  virtual common::Result<std::string> make(const std::filesystem::path& path, bool readOnly) const = 0;
  // Every grant of one pass, in order: the mount table and the file systems' identities are read
  // once per call. A grant that does not resolve, or is not one of ours, is an error in its place.
  virtual std::vector<common::Result<ResolvedGrant>> resolve(const std::vector<std::string>& grants) const = 0;
  // Whether `path` is usable now: read (and search, for a folder), plus write unless read-only.
  // No descriptor is kept open: one would keep a disk from being unmounted.
  virtual bool startAccess(const std::filesystem::path& path, bool readOnly) const = 0;
};

// The largest grant record read; far above any real one.
inline constexpr size_t kMaxGrantRecordBytes = 64 * 1024;

// One grant record, as written and read.
struct GrantRecord {
  std::string path;        // absolute, no NUL
  bool folder = false;
  std::string mountPoint;  // a prefix (whole components) of `path`
  std::string below;       // absolute, inside the file system
  std::string fsType;
  std::optional<std::string> identity;
  std::string device;      // "major:minor"
  uint64_t inode = 0;
};
std::string encodeGrantRecord(const GrantRecord& record);
// Refuses anything that is not a well-formed record (length bounded by kMaxGrantRecordBytes).
common::Result<GrantRecord> decodeGrantRecord(std::string_view bytes);

// File systems whose inode numbers are made anew at every mount, so they prove nothing.
bool inodesMadePerMount(std::string_view fsType);

class LinuxFileGrants final : public FileGrants {
 public:
  // The mount table and the disk descriptions are borrowed; both must outlive this object.
  LinuxFileGrants(const MountTable& mounts, const DiskDescriptions& disks) : mounts_(mounts), disks_(disks) {}
  common::Result<std::string> make(const std::filesystem::path& path, bool readOnly) const override;
  std::vector<common::Result<ResolvedGrant>> resolve(const std::vector<std::string>& grants) const override;
  bool startAccess(const std::filesystem::path& path, bool readOnly) const override;

 private:
  const MountTable& mounts_;
  const DiskDescriptions& disks_;
};

// Grants kept as plain text, for tests of their callers. A grant of P is "grant:" then P then
// a line feed, padded with '#' to `sizes[P]` bytes when that is set. Resolving gives P back,
// except for a path in `gone` (unresolved) or in `moved` (stale, found at the new path).
class ScriptedFileGrants final : public FileGrants {
 public:
  std::set<std::string> missing;              // make fails (no such file)
  std::map<std::string, size_t> sizes;        // path → size of its grant
  std::set<std::string> gone;                 // no longer resolves
  std::map<std::string, std::string> moved;   // old path → where it is now
  std::set<std::string> refused;              // access does not start
  mutable std::vector<std::string> made;      // paths granted, in order
  mutable std::vector<std::string> accessed;  // paths whose access started, in order
  mutable int resolvePasses = 0;

  common::Result<std::string> make(const std::filesystem::path& path, bool readOnly) const override;
  std::vector<common::Result<ResolvedGrant>> resolve(const std::vector<std::string>& grants) const override;
  bool startAccess(const std::filesystem::path& path, bool readOnly) const override;
};

}  // namespace platform
