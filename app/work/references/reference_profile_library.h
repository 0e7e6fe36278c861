// The folders the application finds healthy BRAW clips in, to use as templates for BRAW
// synthesis, and the search for those clips. The first folder is the user's own library, where
// compact profiles are written (compact_profile.h); the application's resources may carry a
// folder of clips; the RAW SDK's sample media come last.
//
// Pure reads of the file system without shared state: any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/base/core/main_bundle.h"

namespace app::ReferenceProfileLibrary {

// Inside the user's data folder (userDataFolder()).
inline constexpr const char* userLibraryName = "Reference Profiles";
// Inside an installed bundle's Contents/Resources.
inline constexpr const char* resourceFolderName = "ReferenceProfiles";
// Where the RAW SDK installs its sample clips.
inline constexpr const char* sdkMediaFolder = "/opt/Blackmagic RAW/Blackmagic RAW SDK/Media";

// The user's library folder, whether or not it exists: "Reference Profiles" in userDataFolder()
// ($XDG_DATA_HOME/Dovrin when that is an absolute path, else $HOME/.local/share/Dovrin, the
// password database's home folder when HOME is unset or relative).
std::filesystem::path userLibrary();

// The roots, in this order, built anew at every call: the user's library (always); the bundle's
// Contents/Resources/ReferenceProfiles, only for an installed bundle and only when that is a
// folder (a link to one included) at this moment; the SDK's Media folder (always).
std::vector<std::filesystem::path> roots(const MainBundle& bundle);
// The same for the running program's bundle.
std::vector<std::filesystem::path> roots();

// The candidate clips of `roots`, at most `maximum` of them (none, and nothing read, below 1):
// the entries directly inside each root, roots in the given order and each root's entries by
// name in byte order, that are not hidden (no leading "."), whose extension is "braw" in any
// case, and that lstat shows to be a regular file (not a link) of more than 0 bytes. The search
// stops as soon as `maximum` distinct files are found; a file is named by its root's standardized
// path ("." and ".." removed lexically, no trailing separator) and its name, and one found twice
// counts once. A root that cannot be listed and an entry that cannot be examined are passed over
// without a word. The result is sorted by the whole path in plain byte order.
std::vector<std::filesystem::path> candidates(const std::vector<std::filesystem::path>& roots, int64_t maximum);

}  // namespace app::ReferenceProfileLibrary
