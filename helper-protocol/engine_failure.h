// Turning the end of an engine run's console log into the short error code a status reply
// carries. The engine states a failure's cause only as English text; the phrases below are
// the contract between the engine's messages and the helper (the engine's system error texts
// are strerror's in the C locale, so they read the same on every machine).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace helper_protocol {

namespace HelperEngineFailure {

// The code of a run that found no room for what it writes (the table's "No space left on
// device"); the helper also gives it when the run's folder is found full after a failure.
inline constexpr std::string_view destinationFullCode = "destination_full";

// How much of the end of "engine.log" the helper passes to `classify`.
inline constexpr size_t logTailBytes = 16'384;

// The first rule of the table whose phrase occurs in `log` (exact, case-sensitive substring)
// decides the code; with no hit, `fallback` unchanged. The order matters where phrases overlap.
std::string classify(std::string_view log, std::string_view fallback);

// The helper's road from a failed run to its code: the last `logTailBytes` of the console log
// (the whole file when shorter), classified when they form valid UTF-8 text. A log that cannot
// be opened or read, or whose tail is not valid UTF-8 (a cut inside a multi-byte character
// included), gives `fallback` unclassified. The log is opened without following a link.
std::string classifyLogTail(std::string_view tailBytes, std::string_view fallback);

// The end of a console log as the helper reads it: the last `logTailBytes` of the file (the
// whole file when shorter), and the file's size when it was looked at. Nothing when the path is
// a link, not a regular file, or cannot be opened or read. Reads at most `logTailBytes`.
struct LogTail {
  std::string bytes;
  uint64_t fileBytes = 0;
};
std::optional<LogTail> readLogTail(const std::string& path);

std::string classifyLogFile(const std::string& path, std::string_view fallback);

// True for the five codes after which resuming a physical scan cannot help; false for any
// other code and for no code.
bool resumeCannotHelp(std::optional<std::string_view> code);

}  // namespace HelperEngineFailure

}  // namespace helper_protocol
