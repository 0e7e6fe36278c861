#include "helper/runtime/trust.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/sha256.h"
#include "helper-protocol/characters.h"
#include "helper-protocol/installation.h"

namespace helper {

namespace {

using common::Error;
using common::ErrorKind;
using common::Result;

constexpr size_t kDigestCacheEntries = 32;

bool isLowerHexDigest(std::string_view text) {
  if (text.size() != 64) return false;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// The length of the line break at `at` (0 when there is none): LF, CR, CR LF, VT, FF, and the
// UTF-8 forms of NEL (C2 85), LS (E2 80 A8) and PS (E2 80 A9).
size_t lineBreakAt(std::string_view text, size_t at) {
  const auto c = static_cast<unsigned char>(text[at]);
  if (c == '\r') return at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
  if (c == '\n' || c == '\v' || c == '\f') return 1;
  if (c == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0x85) return 2;
  if (c == 0xE2 && at + 2 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0x80) {
    const auto third = static_cast<unsigned char>(text[at + 2]);
    if (third == 0xA8 || third == 0xA9) return 3;
  }
  return 0;
}

// The fields of one line, split at runs of blanks and tabs; at most three are kept, since a
// line with more than two is never a file's line.
std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t at = 0;
  while (at < line.size() && fields.size() < 3) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    const size_t start = at;
    while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
    if (at > start) fields.push_back(line.substr(start, at - start));
  }
  return fields;
}

Error refused(std::string message) { return Error(std::move(message), ErrorKind::invalid_data); }

Failure failure(HelperFailure kind, Error error) { return Failure{kind, std::move(error)}; }

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The protection rule of every file and folder the trust rests on.
Result<void> checkProtected(const std::filesystem::path& path, const struct stat& status, bool folder) {
  const bool rightType = folder ? S_ISDIR(status.st_mode) : S_ISREG(status.st_mode);
  if (!rightType)
    return refused(path.string() + (folder ? " is not a folder" : " is not a regular file"));
  if (status.st_uid != 0) return refused(path.string() + " belongs to uid " + std::to_string(status.st_uid) + ", not 0");
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return refused(path.string() + " is writable by group or others");
  return {};
}

// The digest the bundle lists for the application.
Result<std::string> listedApplicationDigest(const Installation& installation) {
  const std::string text = TRY(readManifest(installation.applicationListing()));
  auto digest = listedDigest(text, "DovrinApp");
  if (!digest) return refused(installation.applicationListing().string() + " lists no single digest of DovrinApp");
  return *digest;
}

// The digest of the file the caller runs equals the listed one.
Result<void> checkCallerDigest(const TrustServices& services, int executable) {
  const std::string listed = TRY(listedApplicationDigest(services.installation));
  const std::string digest = TRY_CTX(services.digests.digestOf(executable), "hashing the caller's executable");
  if (digest != listed) return refused("the caller's executable is not the listed application");
  return {};
}

Result<void> checkAlive(const TrustServices& services, const Caller& caller) {
  if (!services.peers.alive(caller.pidfd))
    return refused("process " + std::to_string(caller.processId) + " has ended");
  return {};
}

Result<void> checkCallerParts(const TrustServices& services, const Caller& caller) {
  const std::filesystem::path expected = services.installation.applicationExecutable();
  const std::string path = TRY(services.peers.executablePath(caller.processId));
  if (path != expected.string()) return refused("the caller runs " + path + ", not " + expected.string());
  platform::UniqueFd executable = TRY(services.peers.openExecutable(caller.processId));
  struct stat running {};
  if (::fstat(executable.get(), &running) != 0) return Error::from_errno(errno, "reading the caller's executable");
  struct stat installed {};
  if (::lstat(expected.c_str(), &installed) != 0) return Error::from_errno(errno, "looking at " + expected.string());
  if (!sameFile(running, installed)) return refused("the caller's executable is not the file at " + expected.string());
  TRY(checkProtectedChain(expected));
  TRY(checkCallerDigest(services, executable.get()));
  return checkAlive(services, caller);
}

Result<platform::UniqueFd> openProtectedEngine(const std::filesystem::path& engine) {
  platform::UniqueFd fd(::open(engine.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK));
  if (!fd.valid()) return Error::from_errno(errno, "opening " + engine.string());
  struct stat opened {};
  if (::fstat(fd.get(), &opened) != 0) return Error::from_errno(errno, "looking at " + engine.string());
  TRY(checkProtected(engine, opened, false));
  TRY(checkProtectedChain(engine));
  // The chain was checked by path: the descriptor must still be the file found there.
  struct stat atPath {};
  if (::lstat(engine.c_str(), &atPath) != 0 || !sameFile(opened, atPath))
    return refused(engine.string() + " changed while it was checked");
  return fd;
}

}  // namespace

std::optional<std::string> listedDigest(std::string_view manifest, std::string_view name) {
  std::optional<std::string_view> found;
  int lines = 0;
  size_t start = 0;
  for (size_t at = 0; at <= manifest.size();) {
    const size_t breakLength = at < manifest.size() ? lineBreakAt(manifest, at) : 1;
    if (breakLength == 0) {
      ++at;
      continue;
    }
    const auto fields = fieldsOf(manifest.substr(start, at - start));
    if (fields.size() == 2 && fields[1] == name) {
      found = fields[0];
      ++lines;
    }
    at += breakLength;
    start = at;
  }
  if (lines != 1 || !isLowerHexDigest(*found)) return std::nullopt;
  return std::string(*found);
}

Result<std::string> readManifest(const std::filesystem::path& file) {
  std::string text = TRY(helper_protocol::readSmallFile(file, maximumManifestBytes));
  if (!helper_protocol::isValidUtf8(text)) return Error(file.string() + " is not UTF-8 text", ErrorKind::invalid_data);
  return text;
}

common::Status checkProtectedChain(const std::filesystem::path& file) {
  if (!file.is_absolute()) return refused(file.string() + " is not an absolute path");
  std::filesystem::path at = file.lexically_normal();
  bool folder = false;
  for (int depth = 0; depth < 4096; ++depth) {
    struct stat status {};
    if (::lstat(at.c_str(), &status) != 0) return Error::from_errno(errno, "looking at " + at.string());
    TRY(checkProtected(at, status, folder));
    if (at == at.root_path()) return {};
    at = at.parent_path();
    folder = true;
  }
  return refused(file.string() + " lies too deep");
}

bool DigestCache::Key::operator==(const Key& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
         changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

DigestCache::Key DigestCache::keyOf(const struct stat& status) {
  return Key{status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

Result<std::string> DigestCache::digestOf(int fd) {
  struct stat before {};
  if (::fstat(fd, &before) != 0) return Error::from_errno(errno, "looking at the file");
  if (!S_ISREG(before.st_mode)) return Error("not a regular file", ErrorKind::invalid_input);
  const Key key = keyOf(before);
  {
    std::lock_guard lock(mutex_);
    for (const auto& [kept, digest] : entries_)
      if (kept == key) return digest;
  }
  common::Sha256 hash;
  std::vector<char> buffer(1 << 20);
  off_t offset = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Error::from_errno(errno, "reading the file");
    if (n == 0) break;
    hash.update(buffer.data(), static_cast<size_t>(n));
    offset += n;
  }
  struct stat after {};
  if (::fstat(fd, &after) != 0) return Error::from_errno(errno, "looking at the file");
  if (!(keyOf(after) == key) || offset != before.st_size)
    return Error("the file changed while it was read", ErrorKind::invalid_data);
  std::string digest = common::to_hex(hash.finish());
  std::lock_guard lock(mutex_);
  if (entries_.size() < kDigestCacheEntries) {
    entries_.emplace_back(key, digest);
  } else {
    entries_[next_] = {key, digest};
    next_ = (next_ + 1) % kDigestCacheEntries;
  }
  return digest;
}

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

Checked admitCaller(const TrustServices& services, const Caller& caller) {
  auto checked = [&]() -> Result<void> {
    platform::UniqueFd executable = TRY(services.peers.openExecutable(caller.processId));
    TRY(checkCallerDigest(services, executable.get()));
    return checkAlive(services, caller);
  }();
  if (!checked.ok()) return failure(HelperFailure::clientInstallationMismatch, std::move(checked).error());
  return {};
}

Checked checkCaller(const TrustServices& services, const Caller& caller) {
  auto checked = checkCallerParts(services, caller);
  if (!checked.ok()) return failure(HelperFailure::clientInstallationMismatch, std::move(checked).error());
  return {};
}

TrustOutcome<TrustedEngine> trustedEngine(const TrustServices& services, const Caller& caller) {
  if (auto c = checkCaller(services, caller); !c.ok()) return std::move(c).error();
  const std::filesystem::path engine = services.installation.engineExecutable();
  auto opened = openProtectedEngine(engine);
  if (!opened.ok()) return HelperError(HelperFailure::engineCodeSignatureInvalid, std::move(opened).error());
  // A manifest that cannot be read is that reading error, not an invalid manifest.
  auto text = readManifest(services.installation.engineManifest());
  if (!text.ok()) return HelperError(std::move(text).error());
  const auto expected = listedDigest(text.value(), "dovrin");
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
