// dovrin-sdk-sign: makes the build tree's signing key pair and signs the stand-in framework.
//   dovrin-sdk-sign keygen DIR          vendor-private.pem (0600), vendor-public.pem and
//                                       vendor_public_key.h in DIR; an existing pair is kept
//   dovrin-sdk-sign sign FRAMEWORK KEY  FRAMEWORK/Signature/manifest.json and manifest.sig
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/result.h"
#include "platform/unique_fd.h"
#include "validator/preflight/sdk_preflight.h"
#include "common/signing.h"
#include "validator/sdk/raw_sdk.h"

namespace {

using common::Error;

// Any failure of access counts as absent, so keygen also makes a new pair when it cannot look the
// path up.
bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// Reads in chunks of up to 4096 bytes and checks the limit after each append: a file of exactly
// 65,536 bytes passes, one byte more is an error. An empty file gives an empty string, not an
// error.
common::Result<std::string> read_file(const std::string& path) {
  platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return Error::from_errno(errno, "opening " + path);
  std::string bytes;
  char chunk[4096];
  for (;;) {
    const ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
    // A signal can interrupt the read before it has delivered anything, so trying again loses no
    // bytes.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Error::from_errno(errno, "reading " + path);
    if (got == 0) break;
    bytes.append(chunk, static_cast<size_t>(got));
    if (bytes.size() > 64 * 1024) return Error(path + " is larger than 64 KiB");
  }
  return bytes;
}

common::Status keygen(const std::string& dir) {
  const std::string private_path = dir + "/vendor-private.pem";
  const std::string public_path = dir + "/vendor-public.pem";
  const std::string header_path = dir + "/vendor_public_key.h";
  // One pair per build tree: a pair made earlier stays, so that what it signed stays valid.
  if (exists(private_path) && exists(public_path) && exists(header_path)) return common::ok();
  // Creates only the last part of the path, so the parent must exist. A directory that is already
  // there is fine and keeps its mode.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return Error::from_errno(errno, "creating " + dir);
  // An incomplete set is removed first, so that files of two different pairs do not end up side by
  // side. A file that was not there makes unlink fail, which is expected here.
  for (const auto* path : {&private_path, &public_path, &header_path}) ::unlink(path->c_str());
  const auto pair = TRY(signing::make_key_pair());
  TRY(sdk_preflight::write_file(private_path, pair.private_pem, 0600));
  TRY(sdk_preflight::write_file(public_path, pair.public_pem, 0644));
  // Written last: when writing either PEM file fails, the header is still absent and the next run
  // starts over.
  TRY(sdk_preflight::write_file(header_path, signing::public_key_header(pair.public_raw, "kVendorPublicKey"), 0644));
  return common::ok();
}

// The key is read before the framework is touched, so an unreadable key file changes nothing
// there.
common::Status sign(const std::string& framework, const std::string& key_path) {
  const std::string key = TRY(read_file(key_path));
  return sdk_preflight::sign_framework(framework, key);
}

}  // namespace

// Exits with 0 on success, 1 when the command failed and 2 when the arguments fit neither command;
// a missing command becomes an empty string and ends there too.
int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  common::Status status;
  if (command == "keygen" && argc == 3) {
    status = keygen(argv[2]);
  } else if (command == "sign" && argc == 4) {
    status = sign(argv[2], argv[3]);
  } else {
    std::fputs("usage: dovrin-sdk-sign keygen DIR | sign FRAMEWORK PRIVATE_KEY\n", stderr);
    return 2;
  }
  if (!status.ok()) {
    std::fprintf(stderr, "error: %s\n", status.error().text().c_str());
    return 1;
  }
  return 0;
}
