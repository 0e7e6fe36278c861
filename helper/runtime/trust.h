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
//   Library/LaunchServices/SHA256SUMS               "<digest> DovrinApp": the admitted application,
//                                                   "<digest> DovrinAppWindow.so": its window module,
//                                                   "<digest> DovrinAppPlayer.so": its movie player
//   MacOS/DovrinApp                                 the application (the only accepted caller)
//   MacOS/DovrinAppWindow.so                        its window interface, which it loads into itself
//   MacOS/DovrinAppPlayer.so                        the movie player the window loads into it
//   Resources/dovrin                                the engine
//   Resources/SHA256SUMS                            "<digest> dovrin": the engine's digest
//   Info.json                                       "CFBundleVersion"
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "helper-protocol/window_module.h"
#include "helper/runtime/failure.h"
#include "platform/digest_cache.h"
#include "platform/peer_process.h"
#include "platform/unique_fd.h"

namespace helper {

template <typename T>
using TrustOutcome = common::Result<T, HelperError>;

// The helper's bundle, fixed at start from its own executable.
struct Installation {
  std::filesystem::path helperExecutable;
  std::filesystem::path contents;

  // Contents as three folders above `helperExecutable`.
  static Installation of(std::filesystem::path helperExecutable);

  std::filesystem::path applicationExecutable() const { return contents / "MacOS" / "DovrinApp"; }
  std::filesystem::path applicationModule(std::string_view name) const { return contents / "MacOS" / name; }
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
  platform::DigestCache& digests;
};

// How much of the caller check a request needs. Before the engine runs, all of it; for the
// engine's digest in a status, the binding to the installed files alone: what runs in the
// process was proven when it was admitted, and each exchange proves it still runs that image.
enum class CallerProof { full, installedFiles };

// Admission at the socket: checkCaller's proof, and the image the process runs (the installed
// application's device and inode, and the process's start time) to hold it to afterwards.
// Fails with clientInstallationMismatch.
Outcome<platform::ProcessImage> admitCaller(const TrustServices& services, const Caller& caller);

// Before each exchange: the admitted process still runs `admitted` (an execve of another
// program on the same process id changes the executable; a process id taken over by another
// process changes the start time) and is alive. Fails with clientInstallationMismatch.
Checked checkStillAdmitted(const TrustServices& services, const Caller& caller, const platform::ProcessImage& admitted);

// The caller is the application of this very bundle, and runs nothing else: no tracer, dumpable,
// in the helper's own mount and user namespaces, no variable of the dynamic loader in its start
// environment; /proc/<pid>/exe is exactly Contents/MacOS/DovrinApp, the file it runs is that
// file (device and inode), the file and its folders are protected, its digest is the listed one;
// the modules beside it, which the application loads into itself, are listed alike: hashed
// through the files the process mapped (/proc/<pid>/map_files) where it has loaded them, else
// protected at their place; every other file it executes from is root's alone; and the pidfd
// shows the process alive after all of it was read. Fails with clientInstallationMismatch.
// With CallerProof::installedFiles, only the binding to the installed files (the executable, its
// listing and the modules at their place).
Checked checkCaller(const TrustServices& services, const Caller& caller, CallerProof proof = CallerProof::full);

// The caller check, then the engine's: Contents/Resources/dovrin opened without following a
// link, protected as above (else engineCodeSignatureInvalid); the manifest read (its reading
// errors pass through) and its one "dovrin" line (else engineManifestInvalid); the digest of
// the open descriptor equal to it (else engineHashMismatch).
TrustOutcome<TrustedEngine> trustedEngine(const TrustServices& services, const Caller& caller,
                                          CallerProof proof = CallerProof::full);

// "CFBundleVersion" of Contents/Info.json; its errors pass through.
common::Result<std::string> helperApplicationBuild(const Installation& installation);

}  // namespace helper
