// The SDK preflight: before any code of the RAW SDK enters the validator's process, its
// framework is found, shown to lie in an installation only the trusted owner can change,
// proved signed by the vendor key over every file, and its version matched to the headers the
// validator was built with. The library is then loaded from the very descriptor that was
// hashed, so that the file checked is the file loaded.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/result.h"
#include "platform/unique_fd.h"
#include "validator/preflight/manifest.h"
#include "common/signing.h"
#include "validator/sdk/raw_sdk.h"

namespace sdk_preflight {

// Statuses of the code-signing service that the refusals carry.
inline constexpr int32_t kStatusUnsigned = -67062;         // every refusal of our own checks
inline constexpr int32_t kStatusSignatureFailed = -67061;  // the signature or a file does not verify
inline constexpr int32_t kStatusRequirementFailed = -67050;  // signed, but not by the vendor's identity

inline constexpr char kMissingFramework[] = "Blackmagic RAW framework is missing or cannot be resolved";
inline constexpr char kInstallationNotProtected[] = "Blackmagic RAW framework installation is not protected";
inline constexpr char kContentsNotInspectable[] = "Blackmagic RAW framework contents cannot be inspected";
inline constexpr char kUnprotectedFiles[] = "Blackmagic RAW framework contains unprotected files";
inline constexpr char kExternalLink[] = "Blackmagic RAW framework contains an external symbolic link";
inline constexpr char kSignatureCheckFailed[] = "Blackmagic RAW framework failed the official vendor signature check";

inline constexpr size_t kMaxContentsEntries = 4096;
// Folders nested deeper than this inside the framework cannot be inspected (each level holds
// a descriptor while the walk is below it).
inline constexpr int kMaxFolderDepth = 64;
inline constexpr size_t kHashBufferBytes = 1024 * 1024;

// What the preflight trusts; the programs pass the real values, tests their own.
struct Policy {
  uid_t trusted_owner = 0;
  // The walk up from the framework stops here or at "/", neither examined.
  std::string walk_stop = "/";
  signing::PublicKey vendor_key{};
  std::string compiled_header_version;  // "5.1" or "6.0"
  std::string default_library_folder = raw_sdk::kDefaultLibraryFolder;
};

// One refusal: its message, its status and the resolved framework path (empty when the
// framework could not be resolved).
struct Refusal {
  std::string message;
  int32_t status = kStatusUnsigned;
  std::string framework_path;
};

// A framework that passed steps 2 to 5, or the record of an earlier one reused.
struct Checked {
  std::string library_folder;  // the framework's real parent: where the SDK is loaded from
  std::string framework_path;  // canonical
  int32_t signature_status = 0;
  platform::UniqueFd library;  // the library as it was hashed; not valid when reused
  bool reused = false;
};

// The framework loaded by the first successful factory creation of the process.
struct LoadedFramework {
  bool loaded = false;
  std::string requested_libraries;
  std::string library_folder;
  std::string framework_path;
  int32_t signature_status = kStatusUnsigned;
  void* handle = nullptr;  // the loaded library; never closed
};

// The process's record; filled once, never cleared.
extern LoadedFramework gLoadedFramework;

// Checks the framework in `sdk_libraries` (reusing `loaded` when it was filled for the same
// folder byte for byte).
std::variant<Checked, Refusal> preflight(const Policy& policy, const std::string& sdk_libraries,
                                         const LoadedFramework& loaded);

// Loads the checked library from its descriptor (or takes the process's loaded one when
// reused), creates a factory from its entry, and fills `loaded` on the first success. Null
// when the library cannot be loaded or gives no factory.
raw_sdk::IBlackmagicRawFactory* create_factory(Checked& checked, const std::string& sdk_libraries,
                                              LoadedFramework& loaded);

// The standard-error lines of the two refusals.
std::string signature_refusal_line(const Refusal& refusal);
std::string abi_refusal_line(const std::string& compiled_header_version, const std::string& runtime_version);

// The framework's entries as the manifest lists them (sorted, the Signature folder left out),
// without the protection checks: for the signing tool.
common::Result<std::vector<sdk_manifest::Entry>> list_framework(const std::string& framework_path);

// Signs the framework: Signature/manifest.json listing every other entry, and
// Signature/manifest.sig, its Ed25519 signature with the PEM private key.
common::Status sign_framework(const std::string& framework, std::string_view private_pem,
                              const std::string& identifier = raw_sdk::kFrameworkIdentifier,
                              const std::string& team_identifier = raw_sdk::kVendorTeamIdentifier);

// Writes `bytes` beside `path` and renames it over `path`, with exactly `mode`.
common::Status write_file(const std::string& path, std::string_view bytes, mode_t mode);

}  // namespace sdk_preflight
