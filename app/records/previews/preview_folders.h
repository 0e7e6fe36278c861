// The folder work the preview cache and the preview movies share: a private folder with its
// missing parents, a fresh staging folder beside the entries, the look at an entry's files that
// never follows a link, and its removal. Blocking.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace app::preview_folders {

// Creates `folder` and its missing parents with permissions 0700 (an existing folder is fine;
// anything else there fails with ENOTDIR).
common::Status makePrivateFolders(const std::filesystem::path& folder);

// Creates root/<prefix><fresh UUID> (permissions 0700, not its parents) and returns its name;
// the UUID in upper or lower case as asked.
common::Result<std::string> makeStagingFolder(const std::filesystem::path& root, std::string_view prefix,
                                              bool upperCase);

// The status of `path` itself, not following a final link; nothing with errno set.
std::optional<struct stat> statusOf(const std::filesystem::path& path);

// Removes the entry `name` of `folder` and all it holds without following a link; whether
// nothing remains.
bool removeQuietly(const std::filesystem::path& folder, const std::string& name);

}  // namespace app::preview_folders
