#include "helper/runtime/trust.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "helper-protocol/characters.h"
#include "helper-protocol/installation.h"
#include "helper-protocol/window_module.h"
#include "platform/protected_chain.h"

namespace helper {

namespace {

using common::Error;
using common::ErrorKind;
using common::Result;

Error refused(std::string message) { return Error(std::move(message), ErrorKind::invalid_data); }

Failure failure(HelperFailure kind, Error error) { return Failure{kind, std::move(error)}; }

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The digests the bundle lists for the application and for each module it loads.
struct ListedApplication {
  std::string executable;
  std::vector<std::string> modules;  // in the order of helper_protocol::applicationModuleFileNames
};

Result<ListedApplication> listedApplication(const Installation& installation) {
  const std::string text = TRY(helper_protocol::readManifest(installation.applicationListing()));
  auto executable = helper_protocol::listedDigest(text, "DovrinApp");
  if (!executable) return refused(installation.applicationListing().string() + " lists no single digest of DovrinApp");
  ListedApplication listed{std::move(*executable), {}};
  for (const std::string_view name : helper_protocol::applicationModuleFileNames) {
    auto module = helper_protocol::listedDigest(text, name);
    if (!module)
      return refused(installation.applicationListing().string() + " lists no single digest of " + std::string(name));
    listed.modules.push_back(std::move(*module));
  }
  return listed;
}

Result<platform::UniqueFd> openProtectedFile(const std::filesystem::path& file) {
  platform::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK));
  if (!fd.valid()) return Error::from_errno(errno, "opening " + file.string());
  struct stat opened {};
  if (::fstat(fd.get(), &opened) != 0) return Error::from_errno(errno, "looking at " + file.string());
  TRY(platform::checkProtectedEntry(file, opened, false));
  TRY(platform::checkProtectedChain(file));
  // The chain was checked by path: the descriptor must still be the file found there.
  struct stat atPath {};
  if (::lstat(file.c_str(), &atPath) != 0 || !sameFile(opened, atPath))
    return refused(file.string() + " changed while it was checked");
  return fd;
}

// The module of the application that `path` names (as the process saw it; a file replaced
// since it was mapped is the same path with " (deleted)"), if any.
std::optional<size_t> moduleAt(const Installation& installation, std::string_view path) {
  constexpr std::string_view deleted = " (deleted)";
  if (path.ends_with(deleted)) path.remove_suffix(deleted.size());
  for (size_t index = 0; index < helper_protocol::applicationModuleFileNames.size(); ++index)
    if (path == installation.applicationModule(helper_protocol::applicationModuleFileNames[index]).string())
      return index;
  return std::nullopt;
}

// The digest of the file the caller runs equals the listed one, and each module it loads is the
// installed, listed one: a module the process has mapped is hashed through the file it mapped
// (/proc/<pid>/map_files), whatever its path names now or names for the helper; one it has not
// loaded yet through the installed file at its place, which is the file the process will find
// there, since it sees the helper's own mount namespace. Every other file the process executes
// from is one only root could have written: root's, writable by neither group nor others. With
// CallerProof::installedFiles the mappings are not looked at: the modules at their place are.
Result<void> checkCallerDigests(const TrustServices& services, const Caller& caller, int executable,
                                CallerProof proof) {
  const ListedApplication listed = TRY(listedApplication(services.installation));
  const std::string digest = TRY_CTX(services.digests.digestOf(executable), "hashing the caller's executable");
  if (digest != listed.executable) return refused("the caller's executable is not the listed application");
  std::vector<platform::MappedFile> mapped;
  if (proof == CallerProof::full)
    mapped = TRY_CTX(services.peers.mappedFiles(caller.processId), "reading the caller's mappings");
  std::vector<bool> loaded(helper_protocol::applicationModuleFileNames.size(), false);
  for (const platform::MappedFile& file : mapped) {
    const std::optional<size_t> module = moduleAt(services.installation, file.path);
    if (!module && !file.executable) continue;
    const platform::UniqueFd opened = TRY(services.peers.openMapped(caller.processId, file));
    if (module) {
      const std::string moduleDigest =
          TRY_CTX(services.digests.digestOf(opened.get()), "hashing the caller's mapped " + file.path);
      if (moduleDigest != listed.modules[*module])
        return refused("the caller has mapped a file at " + file.path + " that is not the listed module");
      loaded[*module] = true;
      continue;
    }
    struct stat status {};
    if (::fstat(opened.get(), &status) != 0) return Error::from_errno(errno, "looking at the caller's " + file.path);
    if (status.st_uid != 0 || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
      return refused("the caller executes from " + file.path + ", which others than root could have written");
  }
  for (size_t index = 0; index < helper_protocol::applicationModuleFileNames.size(); ++index) {
    if (loaded[index]) continue;
    const std::filesystem::path module =
        services.installation.applicationModule(helper_protocol::applicationModuleFileNames[index]);
    const platform::UniqueFd opened = TRY(openProtectedFile(module));
    const std::string moduleDigest = TRY_CTX(services.digests.digestOf(opened.get()), "hashing " + module.string());
    if (moduleDigest != listed.modules[index]) return refused(module.string() + " is not the listed module");
  }
  return {};
}

// Nothing but what was installed runs in the caller: nothing traces it (a tracer writes into its
// memory and registers), it is dumpable (a process that changed its credentials is not), it sees
// the helper's own mount and user namespaces (so that every path it uses names the helper's
// file), and its start environment asks the dynamic loader for nothing (a library loaded first,
// other folders, an audit module).
Result<void> checkSurroundings(const TrustServices& services, const Caller& caller) {
  const platform::ProcessSurroundings found =
      TRY_CTX(services.peers.surroundings(caller.processId, caller.userId), "looking at the caller's process");
  const std::string who = "process " + std::to_string(caller.processId);
  if (found.tracerProcessId != 0) return refused(who + " is traced by process " + std::to_string(found.tracerProcessId));
  if (!found.dumpable) return refused(who + " is not dumpable");
  if (!found.sameMountNamespace) return refused(who + " sees another mount namespace than the helper's");
  if (!found.sameUserNamespace) return refused(who + " runs in another user namespace than the helper's");
  // Read in the middle of an exec, before the loader has even run: what it will load is unknown.
  if (!found.environmentShown) return refused(who + " shows no start environment yet");
  if (!found.loaderVariables.empty()) {
    std::string names;
    for (const std::string& name : found.loaderVariables) names += (names.empty() ? "" : ", ") + name;
    return refused(who + " was started with the dynamic loader's " + names);
  }
  return {};
}

Result<void> checkAlive(const TrustServices& services, const Caller& caller) {
  if (!services.peers.alive(caller.pidfd))
    return refused("process " + std::to_string(caller.processId) + " has ended");
  return {};
}

// The caller runs Contents/MacOS/DovrinApp: the path the kernel gives for its executable, and
// the very file the helper opens there (device and inode, compared through both descriptors),
// protected and listed. Gives the installed file's status.
Result<struct stat> checkCallerParts(const TrustServices& services, const Caller& caller, CallerProof proof) {
  const std::filesystem::path expected = services.installation.applicationExecutable();
  if (proof == CallerProof::full) TRY(checkSurroundings(services, caller));
  const std::string path = TRY(services.peers.executablePath(caller.processId));
  if (path != expected.string()) return refused("the caller runs " + path + ", not " + expected.string());
  platform::UniqueFd executable = TRY(services.peers.openExecutable(caller.processId));
  struct stat running {};
  if (::fstat(executable.get(), &running) != 0) return Error::from_errno(errno, "reading the caller's executable");
  platform::UniqueFd installedFile(::open(expected.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK));
  if (!installedFile.valid()) return Error::from_errno(errno, "opening " + expected.string());
  struct stat installed {};
  if (::fstat(installedFile.get(), &installed) != 0) return Error::from_errno(errno, "looking at " + expected.string());
  if (!sameFile(running, installed)) return refused("the caller's executable is not the file at " + expected.string());
  TRY(platform::checkProtectedChain(expected));
  TRY(checkCallerDigests(services, caller, executable.get(), proof));
  TRY(checkAlive(services, caller));
  return installed;
}

}  // namespace

Installation Installation::of(std::filesystem::path helperExecutable) {
  Installation installation;
  installation.contents = helper_protocol::contentsOfHelper(helperExecutable);
  installation.helperExecutable = std::move(helperExecutable);
  return installation;
}

Outcome<std::filesystem::path> helperExecutableURL() {
  std::string target(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", target.data(), target.size());
  if (n < 0) return failure(HelperFailure::executablePathInvalid, Error::from_errno(errno, "reading /proc/self/exe"));
  if (n < 1 || static_cast<size_t>(n) >= target.size())
    return failure(HelperFailure::executablePathInvalid, refused("/proc/self/exe does not name a path"));
  target.resize(static_cast<size_t>(n));
  if (!helper_protocol::isValidUtf8(target) || target.front() != '/')
    return failure(HelperFailure::executablePathInvalid, refused("/proc/self/exe is not an absolute UTF-8 path"));
  return std::filesystem::path(target).lexically_normal();
}

Outcome<platform::ProcessImage> admitCaller(const TrustServices& services, const Caller& caller) {
  auto checked = [&]() -> Result<platform::ProcessImage> {
    // Read first: the checks that follow prove the file this image names is the installed one.
    const platform::ProcessImage image = TRY(services.peers.image(caller.processId));
    const struct stat installed = TRY(checkCallerParts(services, caller, CallerProof::full));
    if (image.device != static_cast<uint64_t>(installed.st_dev) || image.inode != static_cast<uint64_t>(installed.st_ino))
      return refused("process " + std::to_string(caller.processId) + " changed its executable while it was checked");
    return image;
  }();
  if (!checked.ok()) return failure(HelperFailure::clientInstallationMismatch, std::move(checked).error());
  return std::move(checked).value();
}

Checked checkStillAdmitted(const TrustServices& services, const Caller& caller, const platform::ProcessImage& admitted) {
  auto checked = [&]() -> Result<void> {
    const platform::ProcessImage now = TRY(services.peers.image(caller.processId));
    if (now.startTime != admitted.startTime)
      return refused("process " + std::to_string(caller.processId) + " is not the process that was admitted");
    if (now.device != admitted.device || now.inode != admitted.inode)
      return refused("process " + std::to_string(caller.processId) + " replaced its executable");
    return checkAlive(services, caller);
  }();
  if (!checked.ok()) return failure(HelperFailure::clientInstallationMismatch, std::move(checked).error());
  return {};
}

Checked checkCaller(const TrustServices& services, const Caller& caller, CallerProof proof) {
  auto checked = checkCallerParts(services, caller, proof);
  if (!checked.ok()) return failure(HelperFailure::clientInstallationMismatch, std::move(checked).error());
  return {};
}

TrustOutcome<TrustedEngine> trustedEngine(const TrustServices& services, const Caller& caller, CallerProof proof) {
  if (auto c = checkCaller(services, caller, proof); !c.ok()) return std::move(c).error();
  const std::filesystem::path engine = services.installation.engineExecutable();
  auto opened = openProtectedFile(engine);
  if (!opened.ok()) return HelperError(HelperFailure::engineCodeSignatureInvalid, std::move(opened).error());
  // A manifest that cannot be read is that reading error, not an invalid manifest.
  auto text = helper_protocol::readManifest(services.installation.engineManifest());
  if (!text.ok()) return HelperError(std::move(text).error());
  const auto expected = helper_protocol::listedDigest(text.value(), "dovrin");
  if (!expected)
    return HelperError(HelperFailure::engineManifestInvalid,
                       refused(services.installation.engineManifest().string() + " lists no single digest of dovrin"));
  auto digest = services.digests.digestOf(opened.value().get());
  if (!digest.ok()) return HelperError(std::move(digest).error().context("hashing " + engine.string()));
  if (digest.value() != *expected)
    return HelperError(HelperFailure::engineHashMismatch, refused(engine.string() + " is not the listed engine"));
  return TrustedEngine{std::move(opened).value(), engine, std::move(digest).value()};
}

common::Result<std::string> helperApplicationBuild(const Installation& installation) {
  return helper_protocol::applicationBuild(installation.contents);
}

}  // namespace helper
