// The key the engine's profile probes of candidate clips are cached under: one probe per file
// version, so a clip that was replaced or touched is probed again.
#pragma once

#include <filesystem>
#include <string>

namespace app {

// The path's bytes, "|", the file's size in decimal (-1 when it cannot be read or is not a
// regular file), "|", and its modification time in seconds since 1970 as the shortest decimal
// that reads back as the same double, with ".0" on a whole number ("0.0" when it cannot be read).
// A link is followed: the engine probes the file it leads to. Reads the file's status: not on the GUI thread.
std::string simpleProfileProbeKey(const std::filesystem::path& file);

// The shortest decimal of `seconds` that reads back as the same double, with ".0" on a whole
// number: 1765843200.5 gives "1765843200.5", 1765843200 gives "1765843200.0".
std::string simpleProbeTimeText(double seconds);

}  // namespace app
