// A record of the process's own death by a fatal signal, since Linux keeps none for us. At start
// a program opens its reports folder and installs handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE,
// SIGABRT, SIGTRAP and SIGSYS; when one arrives the handler writes one new file
// "<program>-<UTC yyyy-mm-dd-HHMMSS>-<pid>.ips" (created exclusively, 0644, never over anything)
// and re-raises the signal, so the process still dies of it as before.
//
// The file: one JSON header line, then the body: "captureTime", "pid", "procName",
// "exception" {"type", "signal"}, "termination" {"indicator", "code"} and "threads" with the
// crashed thread (its name as "queue", "triggered": true and its "frames" with a "symbol" each).
// At most 2 MiB are written.
//
// The handler does only what is safe in a signal handler: no allocation, no locks of its own,
// no stdio; the folder's descriptor, the program's name and an alternate stack are prepared at
// installation. Symbols come from the dynamic loader's tables (dladdr) and are written mangled;
// a frame without an exported name is written as its file and the offset in it.
#pragma once

#include <filesystem>
#include <string_view>

#include "common/result.h"

namespace platform {

// Opens (creating it when `create`) `folder` and installs the handlers for `program` (a plain
// file-name part: letters, digits, "-", "_" and "."). Fails, installing nothing, when the
// folder cannot be opened or the name is not plain. A second call replaces the first.
common::Status install_crash_record(const std::filesystem::path& folder, std::string_view program, bool create);

// The largest record a handler writes.
inline constexpr size_t kCrashRecordMaximumBytes = 2'097'152;

}  // namespace platform
