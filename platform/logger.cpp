/*
 * Formats log messages into single lines for standard error, or keeps them in memory for tests.
 * The writer has log_line() build the whole line before its first write, and holds no state or
 * lock of its own. The recorder stores the level, category and text unformatted, and its mutex
 * covers both adding and copying out.
 */
#include "platform/logger.h"

#include <errno.h>
#include <unistd.h>

namespace platform {

namespace {

char syslog_digit(LogLevel level) {
  switch (level) {
    case LogLevel::debug: return '7';
    case LogLevel::info: return '6';
    case LogLevel::notice: return '5';
    case LogLevel::error: return '3';
    case LogLevel::fault: return '2';
  }
  return '5';
}

class StandardErrorLogger final : public Logger {
 public:
  void log(LogLevel level, std::string_view category, std::string_view message) override {
    const std::string line = log_line(level, category, message);
    size_t done = 0;
    // A write may take only part of the line, so the loop goes on after the bytes already done; an
    // interrupted call is repeated.
    while (done < line.size()) {
      const ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;  // nowhere to report that the log itself failed
      done += static_cast<size_t>(n);
    }
  }
};

}  // namespace

std::string log_line(LogLevel level, std::string_view category, std::string_view message) {
  std::string line;
  // The 6 counts the fixed characters: '<', the digit, '>', ':', the space and the line feed.
  line.reserve(category.size() + message.size() + 6);
  line += '<';
  line += syslog_digit(level);
  line += '>';
  line += category;
  line += ": ";
  // One message, one line: a line feed inside would start a record of its own.
  for (char c : message) line += c == '\n' ? ' ' : c;
  line += '\n';
  return line;
}

Logger& standard_error_logger() {
  static StandardErrorLogger logger;
  return logger;
}

void RecordingLogger::log(LogLevel level, std::string_view category, std::string_view message) {
  std::lock_guard lock(mutex_);
  lines_.push_back(Line{level, std::string(category), std::string(message)});
}

std::vector<RecordingLogger::Line> RecordingLogger::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> RecordingLogger::messages() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& line : lines_) out.push_back(line.message);
  return out;
}

}  // namespace platform
