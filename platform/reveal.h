// Showing a file or a folder to the user in the desktop's file manager.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// Asks the file manager (org.freedesktop.FileManager1 on the session bus) to show `path`
// selected in its folder. Waits at most 2 s for the session; false when no file manager
// answered. `busAddress` empty: the user's session bus.
bool revealInFileManager(const std::filesystem::path& path, const std::string& busAddress = {});

// "file://" and the path with every byte outside the unreserved set and "/" percent-encoded.
std::string fileAddress(const std::filesystem::path& path);

}  // namespace platform
