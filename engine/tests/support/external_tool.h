// Runs an outside reference tool (The Sleuth Kit and the like) for tests that compare with it.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

// Whether `program` is an executable in one of the PATH folders.
bool tool_available(const std::string& program);

// Runs `argv` (argv[0] looked up in PATH) with stdin from /dev/null and returns its standard
// output (with its standard error too when `with_stderr`, for tools that report there), at
// most 16 MiB; nothing when it could not start, ran over a minute (it is then killed) or did
// not exit with status 0.
std::optional<std::string> run_tool(const std::vector<std::string>& argv, bool with_stderr = false);

// The entries of `fls -r -p` output as "d /path" and "f /path", without the file system's own
// "$" files and volume label entries.
std::set<std::string> fls_entries(const std::string& text);

// The bytes The Sleuth Kit's icat gives the file at `path` ("/DCIM/A001.MOV") of the image,
// found by its address in `fls -r -p`; nothing when either tool fails or the path is not listed.
std::optional<std::string> icat_by_path(const std::string& image, const std::string& path);
