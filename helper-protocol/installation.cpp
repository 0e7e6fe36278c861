#include "helper-protocol/installation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "common/json.h"
#include "common/sha256.h"
#include "platform/unique_fd.h"

namespace helper_protocol {

namespace {

using common::Error;
using common::Result;

Result<platform::UniqueFd> open_regular(const std::filesystem::path& file, struct stat& status) {
  platform::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return Error::from_errno(errno, "opening " + file.string());
  if (::fstat(fd.get(), &status) != 0) return Error::from_errno(errno, "reading the status of " + file.string());
  if (!S_ISREG(status.st_mode))
    return Error(file.string() + " is not a regular file", common::ErrorKind::invalid_input);
  return fd;
}

Result<common::Sha256Digest> digest_of(const std::filesystem::path& file) {
  struct stat status {};
  platform::UniqueFd fd = TRY(open_regular(file, status));
  common::Sha256 hash;
  std::vector<char> buffer(1 << 20);
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Error::from_errno(errno, "reading " + file.string());
    if (n == 0) break;
    hash.update(buffer.data(), static_cast<size_t>(n));
  }
  return hash.finish();
}

}  // namespace

Result<std::string> helperCodeDirectoryHash(const std::filesystem::path& executable) {
  const common::Sha256Digest digest = TRY(digest_of(executable));
  return json::hex(digest.data(), 20);
}

Result<std::string> fileSha256(const std::filesystem::path& file) {
  return common::to_hex(TRY(digest_of(file)));
}

Result<std::string> applicationBuild(const std::filesystem::path& contents) {
  const std::filesystem::path file = contents / informationFileName;
  struct stat status {};
  platform::UniqueFd fd = TRY(open_regular(file, status));
  if (static_cast<uint64_t>(status.st_size) > maximumInformationFileBytes)
    return Error(file.string() + " is larger than " + std::to_string(maximumInformationFileBytes) + " bytes",
                 common::ErrorKind::invalid_data);
  // One byte more than the size shows a file that grew after the look.
  std::string text(static_cast<size_t>(status.st_size) + 1, '\0');
  size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd.get(), text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Error::from_errno(errno, "reading " + file.string());
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got > static_cast<uint64_t>(status.st_size))
    return Error(file.string() + " changed while it was read", common::ErrorKind::invalid_data);
  text.resize(got);
  const json::Value document = TRY_CTX(json::parse(text), "reading " + file.string());
  const json::Value* entry = document.find(buildVersionKey);
  if (!document.is_object() || !entry || !entry->is_string())
    return Error(file.string() + " has no text \"" + std::string(buildVersionKey) + "\"",
                 common::ErrorKind::invalid_data);
  return *entry->as_string();
}

common::Result<HelperInstallationIdentity> installationIdentity(const std::filesystem::path& contents) {
  HelperInstallationIdentity identity;
  identity.applicationBuild = TRY(applicationBuild(contents));
  identity.helperCodeDirectoryHash = TRY(helperCodeDirectoryHash(contents / helperExecutableInContents));
  identity.engineSha256 = TRY(fileSha256(contents / engineExecutableInContents));
  return identity;
}

std::filesystem::path contentsOfHelper(const std::filesystem::path& helperExecutable) {
  return helperExecutable.parent_path().parent_path().parent_path();
}

}  // namespace helper_protocol
