// The two identity values both ends compute from the installed files, so that the application
// can tell whether the helper it talks to is the one shipped with its own build.
//
// The bundle is the installed tree: Contents/Info.json (the build's information, written by
// the install), Contents/Library/LaunchServices/DovrinPrivilegedHelper (the helper) and
// Contents/Resources/dovrin (the engine).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "helper-protocol/status.h"

namespace helper_protocol {

// Where the helper lies inside the bundle, relative to Contents.
inline constexpr std::string_view helperExecutableInContents = "Library/LaunchServices/DovrinPrivilegedHelper";
inline constexpr std::string_view engineExecutableInContents = "Resources/dovrin";
inline constexpr std::string_view informationFileName = "Info.json";
// The build number's key in Info.json.
inline constexpr std::string_view buildVersionKey = "CFBundleVersion";
// Info.json is a few hundred bytes; anything larger is not the install's file.
inline constexpr uint64_t maximumInformationFileBytes = 1 << 20;

// The per-build digest of the helper executable: the first 20 bytes of its SHA-256, as 40
// lower-case hexadecimal digits. The helper takes it of its own executable ("/proc/self/exe")
// at start; the application of the helper inside its bundle.
common::Result<std::string> helperCodeDirectoryHash(const std::filesystem::path& executable);

// The bundle's digest listings (SHA256SUMS): the engine's and the validators' beside them in
// Resources, the application's in Library/LaunchServices. A few lines; anything larger is not
// the install's file.
inline constexpr uint64_t maximumManifestBytes = 1 << 20;

// The lines of a listing and their fields: the text is cut at every line break character (LF,
// CR, CR LF, VT, FF, NEL, LS, PS) and empty lines are dropped; a line is cut into fields at runs
// of blanks and tabs. At most three fields of a line are kept, since a line with more than two
// is never a file's line. The views point into `manifest`. Pure.
std::vector<std::vector<std::string_view>> manifestLines(std::string_view manifest);

// The expected digest of `name` in a listing: a line of exactly two fields whose second is
// exactly `name`. Given only when exactly one such line exists and its first field is 64 digits
// of "0"-"9" and "a"-"f". Pure.
std::optional<std::string> listedDigest(std::string_view manifest, std::string_view name);

// Whether `text` is 64 lower-case hexadecimal digits.
bool isLowerHexDigest(std::string_view text);

// A listing's text: a regular file of at most maximumManifestBytes that is valid UTF-8. Any
// failure is the reading error itself.
common::Result<std::string> readManifest(const std::filesystem::path& file);

// The SHA-256 of a file, 64 lower-case hexadecimal digits (the engine's `engineSha256`).
common::Result<std::string> fileSha256(const std::filesystem::path& file);

// The whole of a small regular file: refused when it is not a regular file, is larger than
// `maximumBytes`, or grows while it is read.
common::Result<std::string> readSmallFile(const std::filesystem::path& file, uint64_t maximumBytes);

// The text "CFBundleVersion" of `contents`/Info.json. Fails when the file cannot be read, is
// larger than maximumInformationFileBytes, is not a JSON object, or the entry is missing or
// not text.
common::Result<std::string> applicationBuild(const std::filesystem::path& contents);

// The Contents folder of the bundle that holds the helper at `helperExecutable`: three
// components above it.
std::filesystem::path contentsOfHelper(const std::filesystem::path& helperExecutable);

// The application's expected identity of its own installation, from the bundle's `contents`:
// its build, the digest of the helper it ships and the SHA-256 of its engine. Fails when any
// of the three cannot be read; the handshake then asks for a helper update.
common::Result<HelperInstallationIdentity> installationIdentity(const std::filesystem::path& contents);

}  // namespace helper_protocol
