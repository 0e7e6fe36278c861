/*
 * Makes a text record of where a folder or file lies, and later turns such records back into
 * paths. In `LinuxFileGrants`, `make` resolves links, finds the mount that holds the path and
 * encodes both; `resolve` decodes each record, tests the recorded path first, and then searches
 * the mount table for the same file system mounted elsewhere. Both rely on `holder` to choose the
 * mount and on `Identities` for the file system's identity. `ScriptedFileGrants` answers from its
 * own sets and maps instead and notes the calls it grants.
 */
#include "platform/file_grants.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/json.h"

namespace platform {

using common::Error;
using common::ErrorKind;

namespace {

// The position of a character is its 6-bit value. `fromBase64` computes the same order by
// arithmetic, so the two must change together.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string toBase64(std::string_view bytes) {
  std::string out;
  // Four characters for each group of three bytes, a begun group included: 4 bytes give (4 + 2) /
  // 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // The casts to uint8_t matter where char is signed: a byte from 0x80 up would be sign-extended
    // and overwrite the bits of its neighbours.
    const uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
    // Takes the 24 bits six at a time from the top: "Man" is 0x4D616E, the values 19, 22, 5 and
    // 46, and so "TWFu".
    for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(v >> s) & 63];
  }
  // One or two bytes left over are filled up with zero bits and '=': "M" gives "TQ==", "Ma" gives
  // "TWE=".
  if (const size_t rest = bytes.size() - i; rest > 0) {
    uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
    if (rest == 2) v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Standard padded base64 only; anything else is refused.
std::optional<std::string> fromBase64(std::string_view text) {
  // An empty text passes and decodes to an empty string; for the paths of a record `validPath`
  // refuses that afterwards.
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    uint32_t v = 0;
    int pad = 0;
    for (size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      int d;
      if (c >= 'A' && c <= 'Z') d = c - 'A';
      else if (c >= 'a' && c <= 'z') d = c - 'a' + 26;
      else if (c >= '0' && c <= '9') d = c - '0' + 52;
      else if (c == '+') d = 62;
      else if (c == '/') d = 63;
      else if (c == '=' && i + 4 == text.size() && k >= 2) { d = 0; ++pad; }
      else return std::nullopt;
      // Once padding has begun, only padding may follow: "TQ=Q" is refused. The '=' itself is
      // accepted only as the third or fourth character of the last group.
      if (pad > 0 && c != '=') return std::nullopt;
      v = v << 6 | uint32_t(d);
    }
    // Each cast keeps the low 8 bits. "TWE=" collects 0x4D6100 with one pad, so the first two
    // bytes are written and the third is dropped.
    out += char(v >> 16);
    if (pad < 2) out += char(v >> 8);
    if (pad < 1) out += char(v);
  }
  return out;
}

// `prefix` is `path` itself or a whole-component prefix of it.
bool isComponentPrefix(std::string_view prefix, std::string_view path) {
  // "/" ends in the separator itself, so the test below, which looks for a '/' right after the
  // prefix, would fail for "/media".
  if (prefix == "/") return !path.empty() && path[0] == '/';
  if (path.size() < prefix.size() || path.substr(0, prefix.size()) != prefix) return false;
  // "/media/a" holds "/media/a" and "/media/a/b", but not "/media/ab".
  return path.size() == prefix.size() || path[prefix.size()] == '/';
}

// `path` with `prefix` taken off, as an absolute path ("/" when they are equal).
std::string strippedOf(std::string_view prefix, std::string_view path) {
  // Callers make sure beforehand that `prefix` is a component prefix. Nothing is cut for "/",
  // since the result must keep its leading slash; "/media/a" off "/media/a/x" leaves "/x".
  if (prefix == "/") return std::string(path);
  const std::string rest(path.substr(prefix.size()));
  return rest.empty() ? "/" : rest;
}

// The counterpart of `strippedOf`: "/media/a" and "/x" give "/media/a/x". A "/" on either side
// adds nothing, which avoids doubled and trailing slashes.
std::string joined(std::string_view base, std::string_view below) {
  if (below == "/") return std::string(base);
  if (base == "/") return std::string(below);
  return std::string(base) + std::string(below);
}

// A NUL is refused because these paths reach stat as C strings, which would end there and name
// something else.
bool validPath(std::string_view p) { return !p.empty() && p[0] == '/' && p.find('\0') == std::string_view::npos; }

// Gives text such as "8:17", which `holder` compares with a mount's `device_number` character by
// character.
std::string deviceNumber(dev_t dev) { return std::to_string(major(dev)) + ":" + std::to_string(minor(dev)); }

std::optional<std::string> text(const json::Value& object, std::string_view key) {
  const json::Value* v = object.find(key);
  if (!v || !v->is_string()) return std::nullopt;
  return *v->as_string();
}

// The identities of the file systems of one pass, looked up once per mount source.
class Identities {
 public:
  explicit Identities(const DiskDescriptions& disks) : disks_(disks) {}
  std::optional<std::string> of(const Mount& mount) {
    // A source without an identity is cached as well, so a failed lookup is not repeated within
    // the pass.
    if (auto it = cache_.find(mount.source); it != cache_.end()) return it->second;
    std::optional<std::string> identity;
    // Sources that are not device nodes, such as "tmpfs", have no identity here. For "/dev/sdb1"
    // the description of "sdb1" is asked for.
    if (mount.source.starts_with("/dev/")) {
      const std::string name = std::filesystem::path(mount.source).filename().string();
      if (auto d = disks_.describe(name); d.ok()) identity = d->volumeIdentity;
    }
    cache_.emplace(mount.source, identity);
    return identity;
  }

 private:
  const DiskDescriptions& disks_;
  std::map<std::string, std::optional<std::string>> cache_;
};

// The mount that holds `path` with device `device`: the longest mount point that is a prefix,
// the later one in table order among equals (a mount stacked over another).
const Mount* holder(const std::vector<Mount>& table, std::string_view path, std::string_view device) {
  // The result points into `table`, so the table must outlive it; null means that no mount fits.
  const Mount* best = nullptr;
  for (const Mount& m : table) {
    // `device` comes from a stat of the path, so a mount of another file system is passed over
    // even when its mount point is longer.
    if (m.device_number != device || !isComponentPrefix(m.mount_point, path)) continue;
    if (!best || m.mount_point.size() >= best->mount_point.size()) best = &m;
  }
  return best;
}

}  // namespace

// For a type named here `resolve` leaves out the inode comparison and relies on path, kind and
// file system; for other types a changed inode makes the grant fail.
bool inodesMadePerMount(std::string_view fsType) {
  return fsType == "vfat" || fsType == "msdos" || fsType == "exfat" || fsType == "fuseblk" ||
         fsType.starts_with("fuse.") || fsType == "fuse";
}

std::string encodeGrantRecord(const GrantRecord& r) {
  json::Value v = json::Value::object();
  v.add("version", 1);
  v.add("path", toBase64(r.path));
  v.add("kind", r.folder ? "folder" : "file");
  v.add("mountPoint", toBase64(r.mountPoint));
  v.add("below", toBase64(r.below));
  v.add("fsType", r.fsType);
  // An unknown identity is left out altogether, and the decoder reads the missing key as unknown.
  if (r.identity) v.add("identity", *r.identity);
  v.add("device", r.device);
  v.add("inode", static_cast<unsigned long long>(r.inode));
  // Line feeds at the end of the writer's output are taken off below, so the record ends with its
  // closing brace.
  std::string out = json::write_compact(v);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

common::Result<GrantRecord> decodeGrantRecord(std::string_view bytes) {
  const auto refused = [](std::string what) { return Error("not a file grant: " + what, ErrorKind::invalid_data); };
  // The length is tested before parsing, so an oversized text costs no parse.
  if (bytes.size() > kMaxGrantRecordBytes) return refused("too large");
  auto parsed = json::parse(bytes);
  if (!parsed.ok()) return refused(parsed.error().text());
  const json::Value& v = *parsed;
  if (!v.is_object()) return refused("not an object");
  const json::Value* version = v.find("version");
  if (!version || version->as_u64() != std::optional<uint64_t>(1)) return refused("unknown version");
  GrantRecord r;
  const auto path = text(v, "path"), kind = text(v, "kind"), mountPoint = text(v, "mountPoint"),
             below = text(v, "below"), fsType = text(v, "fsType"), device = text(v, "device");
  if (!path || !kind || !mountPoint || !below || !fsType || !device) return refused("a field is missing");
  auto decodedPath = fromBase64(*path), decodedMount = fromBase64(*mountPoint), decodedBelow = fromBase64(*below);
  if (!decodedPath || !decodedMount || !decodedBelow) return refused("a path is not base64");
  r.path = std::move(*decodedPath);
  r.mountPoint = std::move(*decodedMount);
  r.below = std::move(*decodedBelow);
  if (!validPath(r.path) || !validPath(r.mountPoint) || !validPath(r.below)) return refused("a path is not absolute");
  // `make` records a mount point that holds the path, so a pair such as "/media/a" and
  // "/media/b/x" cannot have come from it.
  if (!isComponentPrefix(r.mountPoint, r.path)) return refused("the mount point does not hold the path");
  if (*kind == "folder") r.folder = true;
  else if (*kind != "file") return refused("unknown kind");
  r.fsType = *fsType;
  r.device = *device;
  // The key may be absent, but one of another type is refused: read as unknown, it would let
  // `resolve` fall back on the device number.
  if (const json::Value* id = v.find("identity")) {
    if (!id->is_string()) return refused("identity is not a text");
    r.identity = *id->as_string();
  }
  const json::Value* inode = v.find("inode");
  if (!inode || !inode->as_u64()) return refused("inode is missing");
  r.inode = *inode->as_u64();
  return r;
}

common::Result<std::string> LinuxFileGrants::make(const std::filesystem::path& path, bool) const {
  // The grant names where the folder really is: a path through a link would point elsewhere
  // once the link changes.
  std::error_code ec;
  const std::filesystem::path real = std::filesystem::canonical(path, ec);
  if (ec) return Error::from_errno(ec.value(), "examining " + path.string());
  struct stat st {};
  if (::stat(real.c_str(), &st) != 0) return Error::from_errno(errno, "examining " + real.string());
  if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode))
    return Error("examining " + real.string() + ": neither a folder nor a file", ErrorKind::wrong_type);
  const auto table = TRY_CTX(mounts_.list(), "reading the mount table");
  GrantRecord r;
  r.path = real.string();
  r.folder = S_ISDIR(st.st_mode);
  r.device = deviceNumber(st.st_dev);
  r.inode = st.st_ino;
  const Mount* mount = holder(table, r.path, r.device);
  if (!mount) return Error("examining " + r.path + ": no mount holds it", ErrorKind::not_found);
  r.mountPoint = mount->mount_point;
  // The path as the file system itself sees it: with root "/data" mounted at "/mnt", "/mnt/x" is
  // recorded as "/data/x". `resolve` can then find it under a different mount point.
  r.below = joined(mount->root, strippedOf(mount->mount_point, r.path));
  r.fsType = mount->fs_type;
  r.identity = Identities(disks_).of(*mount);
  return encodeGrantRecord(r);
}

std::vector<common::Result<ResolvedGrant>> LinuxFileGrants::resolve(const std::vector<std::string>& grants) const {
  std::vector<common::Result<ResolvedGrant>> out;
  out.reserve(grants.size());
  // A failure is not returned at once: it is written for each grant in the loop, so that the
  // results stay as many as the grants and in their order.
  const auto table = mounts_.list();
  Identities identities(disks_);
  // Whether `path` is the recorded folder or file, on a file system that `sameFileSystem` accepts.
  const auto matches = [&](const GrantRecord& r, const std::string& path, auto&& sameFileSystem) {
    // `matches` dereferences `table`, so it may run only after the loop has seen that the table
    // was read.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    if (r.folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) return false;
    const Mount* mount = holder(*table, path, deviceNumber(st.st_dev));
    if (!mount || !sameFileSystem(*mount, st)) return false;
    // The inode must agree unless the type found now or the recorded one makes inode numbers per
    // mount.
    return inodesMadePerMount(mount->fs_type) || inodesMadePerMount(r.fsType) || st.st_ino == r.inode;
  };
  for (const std::string& bytes : grants) {
    if (!table.ok()) {
      out.push_back(Error(table.error()).context("reading the mount table"));
      continue;
    }
    auto record = decodeGrantRecord(bytes);
    if (!record.ok()) {
      out.push_back(std::move(record).error());
      continue;
    }
    const GrantRecord& r = *record;
    // Two known identities decide alone, so a card that comes back as 8:33 instead of 8:17 still
    // matches. If either is unknown, the device numbers must be equal.
    const bool inPlace = matches(r, r.path, [&](const Mount& mount, const struct stat& st) {
      const auto identity = identities.of(mount);
      if (identity && r.identity) return *identity == *r.identity;
      return deviceNumber(st.st_dev) == r.device;
    });
    if (inPlace) {
      out.push_back(ResolvedGrant{r.path, false});
      continue;
    }
    std::optional<ResolvedGrant> found;
    // Without a recorded identity there is nothing to search the table by, and the grant ends as
    // not found.
    if (r.identity) {
      for (const Mount& m : *table) {
        // The mount must also show the part of the file system that holds the path: a bind mount
        // of "/photos" cannot lead to "/docs/x". `r.identity` has a value here, so mounts of
        // unknown identity never match.
        if (identities.of(m) != r.identity || !isComponentPrefix(m.root, r.below)) continue;
        // With `below` "/photos/2020" and a mount of root "/photos" at "/mnt/b", the candidate is
        // "/mnt/b/2020".
        const std::string candidate = joined(m.mount_point, strippedOf(m.root, r.below));
        if (candidate == r.path) continue;
        // The candidate is examined afresh, because another mount may cover it; the identity
        // tested is that of the mount that really holds it. The first match in table order wins.
        const bool elsewhere = matches(r, candidate, [&](const Mount& mount, const struct stat&) {
          return identities.of(mount) == r.identity;
        });
        if (elsewhere) {
          found = ResolvedGrant{candidate, true};
          break;
        }
      }
    }
    if (found) out.push_back(std::move(*found));
    else out.push_back(Error("the granted " + std::string(r.folder ? "folder " : "file ") + r.path + " is not found",
                             ErrorKind::not_found));
  }
  return out;
}

bool LinuxFileGrants::startAccess(const std::filesystem::path& path, bool readOnly) const {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  // Search permission is needed to reach what is inside a folder; a file is not asked for execute
  // permission.
  int mode = R_OK | (S_ISDIR(st.st_mode) ? X_OK : 0);
  if (!readOnly) mode |= W_OK;
  // access judges by the real user and group, and it refuses W_OK on a file system mounted
  // read-only.
  return ::access(path.c_str(), mode) == 0;
}

namespace {
constexpr std::string_view kScriptedPrefix = "grant:";
}

common::Result<std::string> ScriptedFileGrants::make(const std::filesystem::path& path, bool) const {
  const std::string p = path.string();
  // A missing path fails before it is noted, so `made` lists only paths that received a grant.
  if (missing.count(p)) return Error::from_errno(ENOENT, "examining " + p);
  made.push_back(p);
  std::string bytes = std::string(kScriptedPrefix) + p + "\n";
  // The padding comes after the line feed, where `resolve` stops reading. "/a" makes 9 bytes, so a
  // size of 12 adds "###"; a size below 9 does not shorten the grant.
  if (auto it = sizes.find(p); it != sizes.end() && it->second > bytes.size()) bytes.resize(it->second, '#');
  return bytes;
}

std::vector<common::Result<ResolvedGrant>> ScriptedFileGrants::resolve(const std::vector<std::string>& grants) const {
  // Counts calls, not grants, so a test can see whether its caller resolves them in one pass.
  ++resolvePasses;
  std::vector<common::Result<ResolvedGrant>> out;
  for (const std::string& bytes : grants) {
    const size_t end = bytes.find('\n');
    if (!bytes.starts_with(kScriptedPrefix) || end == std::string::npos) {
      out.push_back(Error("not a file grant", ErrorKind::invalid_data));
      continue;
    }
    const std::string p = bytes.substr(kScriptedPrefix.size(), end - kScriptedPrefix.size());
    // `gone` is asked before `moved`, so a path in both does not resolve.
    if (gone.count(p)) out.push_back(Error("the granted path " + p + " is not found", ErrorKind::not_found));
    else if (auto it = moved.find(p); it != moved.end()) out.push_back(ResolvedGrant{it->second, true});
    else out.push_back(ResolvedGrant{p, false});
  }
  return out;
}

bool ScriptedFileGrants::startAccess(const std::filesystem::path& path, bool) const {
  // A refused path is not added to `accessed`.
  if (refused.count(path.string())) return false;
  accessed.push_back(path.string());
  return true;
}

}  // namespace platform
