/*
 * Maps the end of an engine log to a short error code by searching it for known phrases.
 * classifyLogFile runs the whole path: readLogTail fetches the bytes, classifyLogTail turns away
 * text that is not valid UTF-8, and classify searches the rule table. A step that fails yields the
 * caller's fallback instead of an error. resumeCannotHelp is asked about a code afterwards.
 */
#include "helper-protocol/engine_failure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <initializer_list>

#include "common/json.h"
#include "platform/unique_fd.h"

namespace helper_protocol::HelperEngineFailure {

namespace {

// phrases does not own its elements. Initialising the static table directly from braces keeps the
// arrays behind them alive as long as the table; a Rule filled from a temporary list would dangle.
struct Rule {
  std::initializer_list<std::string_view> phrases;
  std::string_view code;
};

// Tried in order; the first rule with a phrase in the log decides.
const std::array<Rule, 11>& rules() {
  // Rule order decides, not position in the log: "checkpoint path does not match current source"
  // contains phrases of two rules and gets checkpoint_source_path_changed, because that rule comes
  // first.
  static const std::array<Rule, 11> table = {{
      {{"refusing an incomplete candidate-limited scan report"}, "scan_candidate_limit_reached"},
      {{"selected source block changed at offset"}, "selected_group_source_changed"},
      {{"scan block evidence", "verified-read"}, "scan_block_evidence_invalid"},
      {{"checkpoint is not valid marker-scan JSON", "checkpoint is not valid completed-scan JSON"},
       "checkpoint_format_incompatible"},
      {{"rebuild the recovery catalog to sample validated frames without signature noise"},
       "preview_index_unavailable"},
      {{"checkpoint source path does not match", "checkpoint path does not match"},
       "checkpoint_source_path_changed"},
      {{"does not match current source", "source identity changed", "does not match the immutable source",
        "catalog source size or completed hash length",
        "reconnected source SHA-256 differs from the completed scan"},
       "source_changed_since_scan"},
      {{"source SHA-256 changed"}, "extended_scan_source_changed"},
      {{"No space left on device"}, destinationFullCode},
      {{"Operation not permitted", "Permission denied"}, "source_access_denied"},
      {{"Device not configured", "No such device"}, "source_disconnected"},
  }};
  return table;
}

constexpr std::array<std::string_view, 5> kResumeCannotHelp = {
    "extended_scan_source_changed", "source_changed_since_scan", "checkpoint_format_incompatible",
    "checkpoint_source_path_changed", "scan_candidate_limit_reached"};

}  // namespace

std::string classify(std::string_view log, std::string_view fallback) {
  for (const Rule& rule : rules())
    for (std::string_view phrase : rule.phrases)
      if (log.find(phrase) != std::string_view::npos) return std::string(rule.code);
  return std::string(fallback);
}

std::string classifyLogTail(std::string_view tailBytes, std::string_view fallback) {
  if (json::lossy_utf8(tailBytes) != tailBytes) return std::string(fallback);
  return classify(tailBytes, fallback);
}

std::optional<LogTail> readLogTail(const std::string& path) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer. fstat then examines the opened
  // descriptor, so the type and size belong to the very file that is read.
  platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  struct stat status {};
  if (!fd.valid() || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  const uint64_t size = static_cast<uint64_t>(status.st_size);
  // A file of 20,000 bytes is read from offset 3,616; one of 16,384 or fewer from 0.
  const uint64_t start = size > logTailBytes ? size - logTailBytes : 0;
  LogTail tail{std::string(static_cast<size_t>(size - start), '\0'), size};
  size_t got = 0;
  // The log may still grow while it is read; the tail is what was there at the look.
  while (got < tail.bytes.size()) {
    const ssize_t n =
        ::pread(fd.get(), tail.bytes.data() + got, tail.bytes.size() - got, static_cast<off_t>(start + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    // End of file before the expected size means the file shrank; the bytes read so far are kept,
    // whereas a read error discards them.
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  tail.bytes.resize(got);
  return tail;
}

std::string classifyLogFile(const std::string& path, std::string_view fallback) {
  auto tail = readLogTail(path);
  if (!tail) return std::string(fallback);
  return classifyLogTail(tail->bytes, fallback);
}

bool resumeCannotHelp(std::optional<std::string_view> code) {
  if (!code) return false;
  for (std::string_view c : kResumeCannotHelp)
    if (c == *code) return true;
  return false;
}

}  // namespace helper_protocol::HelperEngineFailure
