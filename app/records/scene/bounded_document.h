// How scene preparation and the prepared records read what they keep in a scan's Fragments
// folder: every capped document is opened relative to the descriptor of the folder that holds
// it, never through a final link and without waiting on a FIFO, must be a regular file within
// its ceiling, and is read with that ceiling (platform/document_file.h). Such documents are the
// application's own, so a file that is absent, a link, a folder, too large or unreadable simply
// counts as not stored: nothing is reported.
//
// Folder listings are read whole and sorted by the bytes of their names, so that wherever two
// entries tie ("the first listed", "the one read last") the answer does not depend on the file
// system.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The whole document `name` inside the open folder `dirFd`, or nothing when it is not a regular
// file of at most `cap` bytes that can be read.
std::optional<std::string> readBoundedDocument(int dirFd, const std::string& name, uint64_t cap);

// The names in the open folder `dirFd` ("." and ".." left out), sorted by their bytes; empty
// when the folder cannot be listed or the listing breaks off. The descriptor stays the caller's.
std::vector<std::string> sortedFolderNames(int dirFd);

// The number a name spells in decimal digits ("0042" is 42), or nothing when `digits` is empty,
// holds anything but the digits 0 to 9, or does not fit a signed 64-bit integer.
std::optional<int64_t> decimalName(std::string_view digits);

// Every document named "group-<decimal digits>.json" in the folder `folderName` inside `root`,
// by name, that reads within `cap`: `take` gets the group the name spells and the text. Nothing
// when either folder cannot be opened.
void forEachGroupDocument(const std::filesystem::path& root, const char* folderName, uint64_t cap,
                          const std::function<void(int64_t group, const std::string& text)>& take);

}  // namespace app
