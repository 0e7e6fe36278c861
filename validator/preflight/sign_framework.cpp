/*
 * Lists a framework's files in a manifest, signs the manifest's text and stores both in a
 * signature folder inside the framework. sign_framework gathers and signs everything in memory
 * before it changes the disk, then hands the manifest and its signature in turn to write_file.
 * write_file fills a temporary file and renames it over the target, so a reader of the path finds
 * either the old content or the whole new one.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "validator/preflight/manifest.h"
#include "validator/preflight/sdk_preflight.h"
#include "common/signing.h"

namespace sdk_preflight {

namespace {

using common::Error;

// write may take fewer bytes than it was given, so the loop drops what was taken and goes on with
// the rest; an interrupted call is repeated.
common::Status write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return Error::from_errno(errno, "writing");
    bytes.remove_prefix(static_cast<size_t>(put));
  }
  return common::ok();
}

}  // namespace

// The mode is set again after creation, so that the umask does not decide it.

common::Status write_file(const std::string& path, std::string_view bytes, mode_t mode) {
  // The temporary lies beside the target because rename cannot cross file systems. The process id
  // keeps two processes from sharing one name.
  const std::string temporary = path + ".partial-" + std::to_string(::getpid());
  platform::UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (!fd.valid()) return Error::from_errno(errno, "creating " + temporary);
  auto written = write_all(fd.get(), bytes);
  if (written.ok() && ::fchmod(fd.get(), mode) != 0) written = Error::from_errno(errno, "setting the mode");
  if (written.ok() && ::fsync(fd.get()) != 0) written = Error::from_errno(errno, "flushing");
  // Closed by hand before the rename, since close can still report a failed write.
  if (written.ok() && fd.close() != 0) written = Error::from_errno(errno, "closing");
  if (written.ok() && ::rename(temporary.c_str(), path.c_str()) != 0) written = Error::from_errno(errno, "renaming");
  if (!written.ok()) {
    ::unlink(temporary.c_str());
    return std::move(written).context("writing " + path);
  }
  return common::ok();
}

common::Status sign_framework(const std::string& framework, std::string_view private_pem, const std::string& identifier,
                              const std::string& team_identifier) {
  sdk_manifest::Manifest manifest;
  manifest.identifier = identifier;
  manifest.team_identifier = team_identifier;
  manifest.files = TRY(list_framework(framework));
  // The signature covers these exact bytes, so the same string must be signed and written.
  const std::string text = sdk_manifest::write(manifest);
  const auto signature = TRY(signing::sign(private_pem, text));
  const std::string folder = framework + "/" + sdk_manifest::kSignatureFolder;
  if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return Error::from_errno(errno, "creating " + folder);
  if (::chmod(folder.c_str(), 0755) != 0) return Error::from_errno(errno, "setting the mode of " + folder);
  TRY(write_file(folder + "/" + sdk_manifest::kManifestName, text, 0644));
  TRY(write_file(folder + "/" + sdk_manifest::kSignatureName,
                 std::string_view(reinterpret_cast<const char*>(signature.data()), signature.size()), 0644));
  return common::ok();
}

}  // namespace sdk_preflight
