/*
 * Fixes the exact text of a log line: a syslog priority in angle brackets, the category, a colon,
 * the message and one closing newline. The recording logger is checked to hand back level,
 * category and message as separate values.
 */
#include "platform/logger.h"

#include <gtest/gtest.h>

namespace {
namespace logger_cases {

TEST(Logger, LinesCarryTheSyslogLevelAndTheCategoryOnOneLine) {
  using platform::LogLevel;
  EXPECT_EQ(platform::log_line(LogLevel::notice, "privileged-helper", "Removed 2 stale file extraction folders, 10 bytes"),
            "<5>privileged-helper: Removed 2 stale file extraction folders, 10 bytes\n");
  // The inner newline becomes a space, keeping one record on one line.
  EXPECT_EQ(platform::log_line(LogLevel::error, "c", "a\nb"), "<3>c: a b\n");
  EXPECT_EQ(platform::log_line(LogLevel::fault, "c", ""), "<2>c: \n");
  EXPECT_EQ(platform::log_line(LogLevel::info, "c", "m").substr(0, 3), "<6>");
  EXPECT_EQ(platform::log_line(LogLevel::debug, "c", "m").substr(0, 3), "<7>");

  platform::RecordingLogger recording;
  recording.log(LogLevel::error, "privileged-helper", "x");
  EXPECT_EQ(recording.lines(), (std::vector<platform::RecordingLogger::Line>{{LogLevel::error, "privileged-helper", "x"}}));
}

}  // namespace logger_cases
}  // namespace
