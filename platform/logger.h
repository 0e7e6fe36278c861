// The system logger's Linux form: one line per message on standard error, prefixed with the
// syslog level in angle brackets ("<5>") that systemd's journal reads, then the category.
// Tests inject a RecordingLogger through the constructors of the code they test.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The system logger's levels; `notice` is its default level.
enum class LogLevel { debug, info, notice, error, fault };

class Logger {
 public:
  virtual ~Logger() = default;
  // Thread-safe.
  virtual void log(LogLevel level, std::string_view category, std::string_view message) = 0;
};

// "<N>category: message\n" written to standard error in one call, so that lines from several
// threads do not interleave. N is 7 (debug), 6 (info), 5 (notice), 3 (error) or 2 (fault).
Logger& standard_error_logger();

// The line standard_error_logger() writes for one message.
std::string log_line(LogLevel level, std::string_view category, std::string_view message);

// Keeps every message, for tests.
class RecordingLogger final : public Logger {
 public:
  struct Line {
    LogLevel level;
    std::string category;
    std::string message;
    bool operator==(const Line&) const = default;
  };

  void log(LogLevel level, std::string_view category, std::string_view message) override;
  std::vector<Line> lines() const;
  std::vector<std::string> messages() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};

}  // namespace platform
