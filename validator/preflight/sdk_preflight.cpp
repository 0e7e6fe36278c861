/*
 * Decides whether the SDK framework may be loaded, and loads its library. The check resolves the
 * framework, examines the folders above it, then walks its contents once, gathering hashes, the
 * two signature files and the library's open descriptor. Only after that walk are the manifest's
 * signature, its entries and its identity compared, in that order, and the first failure becomes
 * the refusal. Creating a factory takes the result of a passed check and records the first success
 * in the process's record, which lets a later check for the same folder skip all of this. The same
 * walk without a policy lists a framework's entries.
 */
#include "validator/preflight/sdk_preflight.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

#include "common/json.h"
#include "common/sha256.h"
#include "validator/sdk/raw_sdk_loader.h"

namespace sdk_preflight {

// Starts with `loaded` false, so the first preflight does the full check. The functions here reach
// it through their parameter, which lets a caller pass a record of its own.
LoadedFramework gLoadedFramework;

namespace {

using sdk_manifest::Entry;
using sdk_manifest::EntryType;

// realpath allocates its result when given no buffer, hence the free. It fails when any part of
// the path does not exist, so a dangling link gives nullopt.
std::optional<std::string> canonical(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
  if (!real) return std::nullopt;
  return std::string(real.get());
}

// "/a/b" gives "/a", while "/a" and "/" both give "/", so a climb by repeated calls ends at "/".
std::string parent_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// `target` relative to `root` (both canonical); nullopt when it lies outside or is the root.
std::optional<std::string> inside(const std::string& root, const std::string& target) {
  if (root == "/") return target.size() > 1 ? std::optional<std::string>(target.substr(1)) : std::nullopt;
  // The byte after the root must be a slash, or a sibling with the same beginning would pass: for
  // root "/a/b", "/a/b/c" gives "c", but "/a/bcd" has 'c' at index 4 and is refused.
  if (target.size() <= root.size() + 1 || target.compare(0, root.size(), root) != 0 || target[root.size()] != '/')
    return std::nullopt;
  return target.substr(root.size() + 1);
}

// Reads at most `cap` + 1 bytes, so that a caller sees when a file is larger than its cap.
bool read_capped(int fd, size_t cap, std::string& out) {
  out.clear();
  char chunk[16384];
  while (out.size() <= cap) {
    // With a cap of 64 the reads add up to at most 65 bytes, and a result of 65 tells the caller
    // that the file is too large.
    const size_t want = std::min(sizeof chunk, cap + 1 - out.size());
    const ssize_t got = ::read(fd, chunk, want);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    out.append(chunk, static_cast<size_t>(got));
  }
  return true;
}

struct DirClose {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// Device and inode together identify a file, whatever name it was reached by.
bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The framework's contents as one walk that never follows a link: every entry counted and
// checked for its owner and write bits, links resolved inside the framework, files hashed
// through one buffer, the Signature folder's two files read (capped) instead of listed.
class Walker {
 public:
  // A null policy turns the protection checks off. `root` must be canonical, since link targets
  // are compared with it as text.
  Walker(const Policy* policy, std::string root, std::string library_rel)
      : policy_(policy), root_(std::move(root)), library_rel_(std::move(library_rel)), buffer_(kHashBufferBytes) {}

  // False with `failure` set when the walk refuses.
  bool walk(int dir_fd, const std::string& prefix, int depth) {
    std::vector<std::string> names;
    if (!list(dir_fd, names)) return false;
    // The names are complete and the directory stream closed before the first visit, so a level
    // holds one descriptor while the walk is below it.
    for (const auto& name : names) {
      if (!visit(dir_fd, prefix.empty() ? name : prefix + "/" + name, name, depth)) return false;
    }
    return true;
  }

  std::vector<Entry> entries;
  bool signature_folder = false;
  bool manifest_present = false;
  bool signature_present = false;
  bool signature_damaged = false;  // too large, or an entry in Signature that is not one of the two
  std::string manifest_bytes;
  std::string signature_bytes;
  platform::UniqueFd library;
  std::string failure;

 private:
  // Returns false so that a check can refuse in one statement. The levels above pass the false on
  // without touching the message, so the innermost reason survives.
  bool fail(const char* message) {
    failure = message;
    return false;
  }

  bool protected_entry(const struct stat& st) const {
    if (policy_ == nullptr) return true;
    // Linux shows links with mode 0777, so their write bits say nothing and just the owner counts.
    // For the rest, 0755 passes and 0775 is refused.
    return st.st_uid == policy_->trusted_owner && (S_ISLNK(st.st_mode) || (st.st_mode & (S_IWGRP | S_IWOTH)) == 0);
  }

  bool list(int dir_fd, std::vector<std::string>& names) {
    // closedir closes the descriptor given to fdopendir, and the caller still needs `dir_fd` to
    // open the entries, so the stream gets a duplicate.
    const int copy = ::fcntl(dir_fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return fail(kContentsNotInspectable);
    std::unique_ptr<DIR, DirClose> dir(::fdopendir(copy));
    if (!dir) {
      ::close(copy);
      return fail(kContentsNotInspectable);
    }
    for (;;) {
      // readdir returns null both at the end and on an error; errno tells them apart only if it
      // was cleared before the call.
      errno = 0;
      const dirent* entry = ::readdir(dir.get());
      if (entry == nullptr) {
        if (errno != 0) return fail(kContentsNotInspectable);
        break;
      }
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      // Every entry counts: the first past the limit refuses, before any more is read.
      if (++count_ > kMaxContentsEntries) return fail(policy_ ? kUnprotectedFiles : "more than 4096 entries");
      names.push_back(name);
    }
    return true;
  }

  bool visit(int dir_fd, const std::string& rel, const std::string& name, int depth) {
    struct stat st {};
    if (::fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !protected_entry(st))
      return fail(kUnprotectedFiles);
    // A regular file named Signature matches neither of the later Signature paths: it is hashed
    // and listed like any other, and the missing folder then makes the framework unsigned.
    const bool is_signature_folder = rel == sdk_manifest::kSignatureFolder;
    const bool in_signature = std::string_view(rel).starts_with(std::string(sdk_manifest::kSignatureFolder) + "/");
    if (S_ISDIR(st.st_mode)) {
      if (is_signature_folder) {
        signature_folder = true;
      } else if (in_signature) {
        signature_damaged = true;
      } else {
        entries.push_back({rel, EntryType::folder, {}, {}});
      }
      // Entries of the root are visited at depth 0, so 64 nested folders pass and the 65th
      // refuses. A folder inside Signature is walked too, so its contents still face the
      // protection checks.
      if (depth + 1 > kMaxFolderDepth) return fail(kContentsNotInspectable);
      platform::UniqueFd child(::openat(dir_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (!child.valid()) return fail(kContentsNotInspectable);
      struct stat opened {};
      // The name could be exchanged between the fstatat and the open; the comparison ties the
      // checked owner and mode to the folder that is walked.
      if (::fstat(child.get(), &opened) != 0 || !same_file(st, opened)) return fail(kContentsNotInspectable);
      return walk(child.get(), rel, depth + 1);
    }
    if (S_ISLNK(st.st_mode)) {
      const auto target = canonical(root_ + "/" + rel);
      // A dangling link and a link to the framework folder itself are refused here as well, since
      // neither resolves to a place inside.
      if (!target || !inside(root_, *target)) return fail(kExternalLink);
      std::string text(PATH_MAX + 1, '\0');
      const ssize_t length = ::readlinkat(dir_fd, name.c_str(), text.data(), text.size());
      // readlinkat cuts a long text off silently, so a completely filled buffer is taken as
      // truncated. The text is kept as stored, not resolved, because the manifest records it that
      // way.
      if (length < 0 || static_cast<size_t>(length) >= text.size()) return fail(kContentsNotInspectable);
      text.resize(static_cast<size_t>(length));
      if (is_signature_folder || in_signature) {
        signature_damaged = true;
      } else {
        entries.push_back({rel, EntryType::link, {}, std::move(text)});
      }
      return true;
    }
    if (!S_ISREG(st.st_mode)) return fail(policy_ ? kUnprotectedFiles : "not a folder, file or link");
    // Never blocks on a FIFO or device put in place of the file since the lstat; the
    // descriptor must show the same regular file, itself protected.
    platform::UniqueFd file(::openat(dir_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid()) return fail(kContentsNotInspectable);
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode) || !same_file(st, opened) ||
        !protected_entry(opened))
      return fail(kUnprotectedFiles);
    if (rel == std::string(sdk_manifest::kSignatureFolder) + "/" + sdk_manifest::kManifestName) {
      manifest_present = true;
      if (!read_capped(file.get(), sdk_manifest::kMaxManifestBytes, manifest_bytes)) return fail(kContentsNotInspectable);
      if (manifest_bytes.size() > sdk_manifest::kMaxManifestBytes) signature_damaged = true;
      return true;
    }
    if (rel == std::string(sdk_manifest::kSignatureFolder) + "/" + sdk_manifest::kSignatureName) {
      signature_present = true;
      // The cap is the signature's exact size, and the extra byte read keeps an overlong file from
      // looking like a valid one.
      if (!read_capped(file.get(), signing::Signature().size(), signature_bytes)) return fail(kContentsNotInspectable);
      return true;
    }
    if (in_signature) {
      signature_damaged = true;
      return true;
    }
    common::Sha256 hash;
    for (;;) {
      const ssize_t got = ::read(file.get(), buffer_.data(), buffer_.size());
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return fail(kContentsNotInspectable);
      if (got == 0) break;
      hash.update(buffer_.data(), static_cast<size_t>(got));
    }
    entries.push_back({rel, EntryType::file, common::to_hex(hash.finish()), {}});
    // Links are not followed, so this matches the library's real path. Keeping the descriptor open
    // is what lets create_factory load the hashed inode.
    if (rel == library_rel_) library = std::move(file);
    return true;
  }

  const Policy* policy_;
  std::string root_;
  std::string library_rel_;
  std::vector<uint8_t> buffer_;
  // Runs over the whole walk, not per folder, and includes the Signature folder and its two files,
  // which leaves a signed framework room for 4093 other entries.
  size_t count_ = 0;
};

// The directory order is arbitrary, while the manifest must be strictly increasing by path bytes;
// both sides need the same order for the comparison in preflight.
void sort_entries(std::vector<Entry>& entries) {
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.path < b.path; });
}

Refusal signature_refusal(int32_t status, const std::string& framework) {
  return Refusal{kSignatureCheckFailed, status, framework};
}

}  // namespace

std::variant<Checked, Refusal> preflight(const Policy& policy, const std::string& sdk_libraries,
                                         const LoadedFramework& loaded) {
  // The text is compared, not the resolved folder, so "/a" and "/a/" count as different and the
  // second goes through the full check.
  if (loaded.loaded && loaded.requested_libraries == sdk_libraries) {
    Checked reused;
    reused.library_folder = loaded.library_folder;
    reused.framework_path = loaded.framework_path;
    reused.signature_status = loaded.signature_status;
    reused.reused = true;
    return reused;
  }

  // Resolve: every link on the way followed; the result must be a folder.
  const auto resolved = canonical(sdk_libraries + "/" + raw_sdk::kFrameworkFolderName);
  struct stat st {};
  if (!resolved || ::stat(resolved->c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return Refusal{kMissingFramework, kStatusUnsigned, ""};
  const std::string& framework = *resolved;

  // Protected installation: the framework and every folder above it up to the stop.
  const std::string stop = canonical(policy.walk_stop).value_or(policy.walk_stop);
  // Both paths are canonical, so comparing text is enough. For "/opt/x/F" and a stop of "/opt", F
  // and x are examined. A stop that is not above the framework lets the climb run to "/".
  for (std::string path = framework; path != "/" && path != stop; path = parent_of(path)) {
    struct stat folder {};
    if (::lstat(path.c_str(), &folder) != 0 || folder.st_uid != policy.trusted_owner ||
        (!S_ISLNK(folder.st_mode) && (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0))
      return Refusal{kInstallationNotProtected, kStatusUnsigned, framework};
  }

  // Protected contents, with the hashes and the signature files gathered on the way.
  platform::UniqueFd root(::open(framework.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!root.valid()) return Refusal{kContentsNotInspectable, kStatusUnsigned, framework};
  std::string library_rel;
  if (const auto library = canonical(raw_sdk::framework_library_path(parent_of(framework)))) {
    // No entry has an empty path, so a library outside the framework matches nothing, the
    // descriptor stays invalid, and create_factory returns null.
    library_rel = inside(framework, *library).value_or("");
  }
  Walker walker(&policy, framework, library_rel);
  if (!walker.walk(root.get(), "", 0)) return Refusal{walker.failure, kStatusUnsigned, framework};

  // Vendor signature: the manifest's bytes verified, then every entry against it, then the
  // vendor's identity.
  if (!walker.signature_folder || !walker.manifest_present || !walker.signature_present)
    return signature_refusal(kStatusUnsigned, framework);
  // The signature covers the raw bytes, so it is verified before they are parsed; the parser then
  // sees only what the vendor key signed.
  if (walker.signature_damaged || !signing::verify(policy.vendor_key, walker.manifest_bytes, walker.signature_bytes))
    return signature_refusal(kStatusSignatureFailed, framework);
  auto manifest = sdk_manifest::parse(walker.manifest_bytes);
  if (!manifest.ok()) return signature_refusal(kStatusSignatureFailed, framework);
  sort_entries(walker.entries);
  // Equality covers path, type, digest and target, so an added, removed or altered entry fails
  // alike.
  if (walker.entries != manifest->files) return signature_refusal(kStatusSignatureFailed, framework);
  // Tested last, so that this status means a signature that verified over matching contents but
  // names another identity.
  if (manifest->identifier != raw_sdk::kFrameworkIdentifier || manifest->team_identifier != raw_sdk::kVendorTeamIdentifier)
    return signature_refusal(kStatusRequirementFailed, framework);

  Checked checked;
  checked.library_folder = parent_of(framework);
  checked.framework_path = framework;
  checked.signature_status = 0;
  checked.library = std::move(walker.library);
  return checked;
}

raw_sdk::IBlackmagicRawFactory* create_factory(Checked& checked, const std::string& sdk_libraries,
                                              LoadedFramework& loaded) {
  void* handle = nullptr;
  // A reused result carries no descriptor, so `loaded` must be the same record that preflight was
  // given.
  if (checked.reused) {
    handle = loaded.handle;
  } else if (checked.library.valid()) {
    // The descriptor that was hashed: the loader maps the inode that was checked, whatever
    // now lies at the path.
    const std::string path = "/proc/self/fd/" + std::to_string(checked.library.get());
    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call, and RTLD_LOCAL
    // keeps the library's symbols out of later lookups by other libraries.
    handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  if (handle == nullptr) return nullptr;
  const auto entry = reinterpret_cast<raw_sdk::FactoryEntry>(::dlsym(handle, raw_sdk::kFactoryEntrySymbol));
  raw_sdk::IBlackmagicRawFactory* factory = entry == nullptr ? nullptr : entry();
  // A later framework from another folder can still give a factory, but the record stays with the
  // first one.
  if (factory != nullptr && !loaded.loaded) {
    loaded.loaded = true;
    loaded.requested_libraries = sdk_libraries;
    loaded.library_folder = checked.library_folder;
    loaded.framework_path = checked.framework_path;
    loaded.signature_status = checked.signature_status;
    loaded.handle = handle;
  }
  return factory;
}

std::string signature_refusal_line(const Refusal& refusal) {
  return refusal.message + " (OSStatus " + std::to_string(refusal.status) +
         "). Install an unmodified official Blackmagic RAW SDK.\n";
}

std::string abi_refusal_line(const std::string& compiled_header_version, const std::string& runtime_version) {
  return "refusing ABI-unsafe SDK mix: helper headers are " + compiled_header_version + ", runtime is " +
         (runtime_version.empty() ? std::string("unknown") : runtime_version) + "\n";
}

// Gives entries in the order that sdk_manifest::write requires. The empty library path matches no
// entry, so no descriptor is kept.
common::Result<std::vector<Entry>> list_framework(const std::string& framework_path) {
  const auto framework = canonical(framework_path);
  if (!framework) return common::Error::from_errno(errno, "resolving " + framework_path);
  platform::UniqueFd root(::open(framework->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!root.valid()) return common::Error::from_errno(errno, "opening " + *framework);
  Walker walker(nullptr, *framework, "");
  if (!walker.walk(root.get(), "", 0)) return common::Error("listing " + *framework + ": " + walker.failure);
  sort_entries(walker.entries);
  return std::move(walker.entries);
}

}  // namespace sdk_preflight
