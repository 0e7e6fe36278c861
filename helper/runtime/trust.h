// The helper's trust in its caller and in the engine it runs, both bound to the bundle the
// helper itself was installed from.
//
// Linux has no code signatures. What they stand for here: a file is the installed one when it
// lies at its place in the helper's own bundle, it and every folder up to "/" belong to root and
// are writable by neither group nor others (so only root could have put or changed it), and its
// SHA-256 is the one the install listed beside it. The engine is hashed through the descriptor
// that will be executed (fexecve), so a file swapped at its path after the check never runs.
//
// Layout, all below Contents (three folders above the helper's own executable):
//   Library/LaunchServices/DovrinPrivilegedHelper   the helper
//   Library/LaunchServices/SHA256SUMS               "<digest> DovrinApp": the admitted application
//   MacOS/DovrinApp                                 the application (the only accepted caller)
//   Resources/dovrin                                the engine
//   Resources/SHA256SUMS                            "<digest> dovrin": the engine's digest
//   Info.json                                       "CFBundleVersion"
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "helper/runtime/failure.h"
#include "platform/peer_process.h"
#include "platform/unique_fd.h"

namespace helper {

template <typename T>
using TrustOutcome = common::Result<T, HelperError>;

// Manifests are a few lines; anything larger is not the install's file.
inline constexpr uint64_t maximumManifestBytes = 1 << 20;

// The expected digest of `name` in a manifest's text: its lines are split at every line break
// character (LF, CR, CR LF, VT, FF, NEL, LS, PS), empty lines ignored; a line is split into fields
// at runs of blanks and tabs; the file's line has exactly two fields, the second exactly `name`.
// The digest is given only when exactly one such line exists and its first field is 64 digits
// of "0"–"9" and "a"–"f". Pure.
std::optional<std::string> listedDigest(std::string_view manifest, std::string_view name);

// A manifest's text: a regular file of at most maximumManifestBytes that is valid UTF-8. Any
// failure is the reading error itself.
common::Result<std::string> readManifest(const std::filesystem::path& file);

// Checks that `file` (not a link) and every folder above it up to "/" (none a link) belong to
// uid 0 and are writable by neither group nor others. The error names the first that is not.
common::Status checkProtectedChain(const std::filesystem::path& file);

// SHA-256 digests of open files, kept under the file's device, inode, size, modification and
// change times: no unprivileged user can change a file's bytes and keep its change time, so a
// kept digest is the file's. At most a few dozen entries, replaced oldest first. Thread-safe.
class DigestCache {
 public:
  // The lower-case hexadecimal SHA-256 of the regular file open at `fd` (read with pread from
  // offset 0). Fails when the file cannot be read or changed while it was read.
  common::Result<std::string> digestOf(int fd);

 private:
  struct Key {
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
    timespec changed;
    bool operator==(const Key& other) const;
  };
  static Key keyOf(const struct stat& status);

  std::mutex mutex_;
  std::vector<std::pair<Key, std::string>> entries_;
  size_t next_ = 0;  // the slot replaced next once full
};

// The helper's bundle, fixed at start from its own executable.
struct Installation {
  std::filesystem::path helperExecutable;
  std::filesystem::path contents;

  // Contents as three folders above `helperExecutable`.
  static Installation of(std::filesystem::path helperExecutable);

  std::filesystem::path applicationExecutable() const { return contents / "MacOS" / "DovrinApp"; }
  std::filesystem::path applicationListing() const { return contents / "Library" / "LaunchServices" / "SHA256SUMS"; }
  std::filesystem::path engineExecutable() const { return contents / "Resources" / "dovrin"; }
  std::filesystem::path engineManifest() const { return contents / "Resources" / "SHA256SUMS"; }
};

// The running helper's executable: the target of /proc/self/exe, lexically normalised (links
// are not resolved further). Fails with executablePathInvalid when it cannot be read, is
// shorter than one character or is not UTF-8.
Outcome<std::filesystem::path> helperExecutableURL();

// The engine after every check: the descriptor that was hashed and is the one to execute.
struct TrustedEngine {
  platform::UniqueFd descriptor;
  std::filesystem::path path;
  std::string digest;  // 64 lower-case hexadecimal digits
};

// Who is asking, pinned at acceptance.
struct Caller {
  uint32_t userId = 0;
  int32_t processId = 0;
  int pidfd = -1;  // borrowed; the connection owns it
};

// Everything the checks read from outside: the bundle, the processes, the digests.
struct TrustServices {
  const Installation& installation;
  platform::PeerProcesses& peers;
  DigestCache& digests;
};

// Admission at the socket: the caller's executable (opened through /proc/<pid>/exe) has the
// digest the bundle lists for the application, and the pinned process still runs. A copy of
// the application at another path is admitted; the engine checks below refuse it.
// Fails with clientInstallationMismatch.
Checked admitCaller(const TrustServices& services, const Caller& caller);

// The caller is the application of this very bundle: /proc/<pid>/exe is exactly
// Contents/MacOS/DovrinApp, the file it runs is that file (device and inode), the file and its
// folders are protected, its digest is the listed one, and the pidfd shows the process alive
// after all of it was read. Fails with clientInstallationMismatch.
Checked checkCaller(const TrustServices& services, const Caller& caller);

// The caller check, then the engine's: Contents/Resources/dovrin opened without following a
// link, protected as above (else engineCodeSignatureInvalid); the manifest read (its reading
// errors pass through) and its one "dovrin" line (else engineManifestInvalid); the digest of
// the open descriptor equal to it (else engineHashMismatch).
TrustOutcome<TrustedEngine> trustedEngine(const TrustServices& services, const Caller& caller);

// "CFBundleVersion" of Contents/Info.json; its errors pass through.
common::Result<std::string> helperApplicationBuild(const Installation& installation);

}  // namespace helper
