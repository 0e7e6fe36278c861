// The privileged helper's last crash records, condensed for the diagnostic report the user
// exports: when, which process, which signal, how it ended, on which thread, and the top of the
// crashed thread's stack. The helper writes its records itself (platform/crash_record.h) as
// "DovrinPrivilegedHelper-<UTC stamp>-<pid>.ips" files: a JSON header line, then the body.
//
// The folder is root's and the files are read as hostile bytes: each is opened once without
// following a link and without blocking, judged by its descriptor (a regular file of at most
// 2 MiB) and read with a bound, so a file swapped, grown or replaced by a FIFO in between is
// skipped rather than read unbounded or waited on. Only reads; nothing is written or moved.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"

namespace app {

struct HelperCrashDiagnostic {
  std::optional<std::string> timestamp;
  std::optional<int64_t> processID;
  std::optional<std::string> exception;
  std::optional<std::string> terminationReason;
  std::optional<int64_t> terminationCode;
  std::optional<std::string> crashedQueue;
  std::vector<std::string> frames;  // at most 12 symbols of at most 256 characters each

  friend bool operator==(const HelperCrashDiagnostic&, const HelperCrashDiagnostic&) = default;

  static constexpr std::string_view defaultFolder = "/var/log/dovrin/DiagnosticReports";
  static constexpr std::string_view filePrefix = "DovrinPrivilegedHelper-";
  static constexpr size_t maximumFileBytes = 2'097'152;
  static constexpr size_t recentCount = 3;
  static constexpr size_t frameCount = 12;
  static constexpr size_t symbolCharacters = 256;

  // The helper's records in `folder` (its direct entries named "DovrinPrivilegedHelper-*.ips"),
  // the three greatest names, each read with `read`, the unusable ones dropped without being
  // replaced. An unlistable folder gives nothing.
  static std::vector<HelperCrashDiagnostic> recent(const std::filesystem::path& folder = std::filesystem::path(defaultFolder));
  // One record, or nothing when the file is not a usable record.
  static std::optional<HelperCrashDiagnostic> read(const std::filesystem::path& file);
  // The record's bytes as read: nothing for bytes that are no record.
  static std::optional<HelperCrashDiagnostic> parse(std::string_view bytes);

  // The form the diagnostic report export embeds: the fields in order, absent ones left out,
  // `frames` always written.
  json::Value toJson() const;
};

}  // namespace app
