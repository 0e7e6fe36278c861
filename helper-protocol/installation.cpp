#include "helper-protocol/installation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "common/json.h"
#include "common/sha256.h"
#include "helper-protocol/characters.h"
#include "platform/unique_fd.h"

namespace helper_protocol {

namespace {

using common::Error;
using common::Result;

// Without blocking: a FIFO (or a device) put where a file was expected would hold the open,
// and the worker behind it, until a writer came. The mode is cleared again for the reads.
Result<platform::UniqueFd> open_regular(const std::filesystem::path& file, struct stat& status) {
  platform::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd.valid()) return Error::from_errno(errno, "opening " + file.string());
  if (::fstat(fd.get(), &status) != 0) return Error::from_errno(errno, "reading the status of " + file.string());
  if (!S_ISREG(status.st_mode))
    return Error(file.string() + " is not a regular file", common::ErrorKind::invalid_input);
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
    return Error::from_errno(errno, "opening " + file.string());
  return fd;
}

Result<common::Sha256Digest> digest_of(const std::filesystem::path& file) {
  struct stat status {};
  platform::UniqueFd fd = TRY(open_regular(file, status));
  common::Sha256 hash;
  // One buffer per thread, made once: a restore hashes thousands of small files, each twice,
  // and a zeroed megabyte made and released per file cost more than the hashing.
  thread_local std::vector<char> buffer(1 << 20);
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Error::from_errno(errno, "reading " + file.string());
    if (n == 0) break;
    hash.update(buffer.data(), static_cast<size_t>(n));
  }
  return hash.finish();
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

// The fields of one line, split at runs of blanks and tabs; at most three are kept.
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

}  // namespace

std::vector<std::vector<std::string_view>> manifestLines(std::string_view manifest) {
  std::vector<std::vector<std::string_view>> lines;
  size_t start = 0;
  for (size_t at = 0; at <= manifest.size();) {
    const size_t breakLength = at < manifest.size() ? lineBreakAt(manifest, at) : 1;
    if (breakLength == 0) {
      ++at;
      continue;
    }
    auto fields = fieldsOf(manifest.substr(start, at - start));
    if (!fields.empty()) lines.push_back(std::move(fields));
    at += breakLength;
    start = at;
  }
  return lines;
}

bool isLowerHexDigest(std::string_view text) {
  if (text.size() != 64) return false;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::optional<std::string> listedDigest(std::string_view manifest, std::string_view name) {
  std::optional<std::string_view> found;
  int lines = 0;
  for (const auto& fields : manifestLines(manifest)) {
    if (fields.size() == 2 && fields[1] == name) {
      found = fields[0];
      ++lines;
    }
  }
  if (lines != 1 || !isLowerHexDigest(*found)) return std::nullopt;
  return std::string(*found);
}

Result<std::string> readManifest(const std::filesystem::path& file) {
  std::string text = TRY(readSmallFile(file, maximumManifestBytes));
  if (!isValidUtf8(text)) return Error(file.string() + " is not UTF-8 text", common::ErrorKind::invalid_data);
  return text;
}

Result<std::string> helperCodeDirectoryHash(const std::filesystem::path& executable) {
  const common::Sha256Digest digest = TRY(digest_of(executable));
  return json::hex(digest.data(), 20);
}

Result<std::string> fileSha256(const std::filesystem::path& file) {
  return common::to_hex(TRY(digest_of(file)));
}

Result<std::string> readSmallFile(const std::filesystem::path& file, uint64_t maximumBytes) {
  struct stat status {};
  platform::UniqueFd fd = TRY(open_regular(file, status));
  if (static_cast<uint64_t>(status.st_size) > maximumBytes)
    return Error(file.string() + " is larger than " + std::to_string(maximumBytes) + " bytes",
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
  return text;
}

Result<std::string> applicationBuild(const std::filesystem::path& contents) {
  const std::filesystem::path file = contents / informationFileName;
  const std::string text = TRY(readSmallFile(file, maximumInformationFileBytes));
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
