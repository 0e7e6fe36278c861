/*
 * Gathers a diagnostic report from the privileged helper and prints it as one line of JSON.
 * Command::mode decides from the arguments whether to run, collect queries the client step by
 * step, and write encodes the report and turns the outcome into an exit code. A failed query
 * becomes an error entry beside the evidence already collected, so a partial report is still
 * printed. The encoder walks the protocol's message types through their field lists and gives up
 * on the whole text if it reaches the size limit or meets a number JSON cannot hold.
 */
#include "app/clients/helper/helper_diagnostics.h"

#include <time.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <type_traits>
#include <utility>

#include "app/base/core/standard_output.h"
#include "common/json.h"
#include "helper-protocol/value_rules.h"

namespace app {

namespace {

using Command = HelperDiagnosticsCommand;

// The 60 here is only text; the comparison in collect uses queryStartBudget.
constexpr std::string_view kBudgetMessage = "The 60-second query-start budget expired; collected evidence is retained.";

// These work on ASCII only and do not depend on the locale.
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

// ---- The report's writer ----
//
// Written by hand rather than through a json::Value tree: the report embeds up to a hundred
// scan replies of up to 64 KiB each, and building a tree of them first would double the work.
// Each message's members are written in the byte order of their snake_case names, computed
// once per message type.

class Writer {
 public:
  explicit Writer(size_t reserve) { out_.reserve(reserve); }

  // Polled between members and elements, so the text can pass the limit by what one of them adds.
  // Stopping leaves broken JSON, which is harmless only because encoded then returns an error
  // instead of the text.
  bool stopped() const { return failed_ || out_.size() >= Command::outputLimitBytes; }
  bool failed() const { return failed_ || out_.size() >= Command::outputLimitBytes; }
  std::string take() { return std::move(out_); }

  // Appends without escaping, for punctuation and keys that are already quoted.
  void raw(char c) { out_.push_back(c); }
  void raw(std::string_view text) { out_.append(text); }
  void string(std::string_view text) { json::append_quoted(out_, text, json::Slash::escaped); }
  void value(bool v) { out_.append(v ? "true" : "false"); }
  void value(int64_t v) { out_.append(std::to_string(v)); }
  void value(uint64_t v) { out_.append(std::to_string(v)); }
  void value(int32_t v) { value(static_cast<int64_t>(v)); }
  void value(uint32_t v) { value(static_cast<uint64_t>(v)); }
  void value(double v) {
    // JSON has no form for NaN or infinity. One such value makes the whole report unencodable.
    if (!std::isfinite(v)) {
      failed_ = true;
      return;
    }
    char text[json::kMaxDoubleBytes];
    out_.append(text, json::format_double(text, v, json::WholeDoubles::without_fraction));
  }

 private:
  std::string out_;
  bool failed_ = false;
};

// Declared ahead because messages nest: writing a member calls this, and this writes the members
// of a message.
template <class T>
void writeValue(Writer& w, const T& value);

// A table, one per message type, that lists its members in output order with a function to write
// each.
template <hp::Message M>
struct MemberOrder {
  static constexpr size_t count = std::tuple_size_v<decltype(M::wireFields())>;
  // Writes member I when present, after a comma unless it is the first written; returns
  // whether it wrote.
  using WriteOne = bool (*)(Writer&, const M&, bool first, const std::string& key);

  // Each index becomes a function with the same signature, so members of different types can sit
  // in one table that is sorted at run time.
  template <size_t I>
  static bool writeOne(Writer& w, const M& message, bool first, const std::string& key) {
    const auto& member = message.*(std::get<I>(M::wireFields()).member);
    using Member = std::decay_t<decltype(member)>;
    if constexpr (hp::coding::is_optional<Member>::value) {
      // An absent optional leaves out its key entirely; it is not written as null.
      if (!member) return false;
    }
    if (!first) w.raw(',');
    w.raw(key);
    if constexpr (hp::coding::is_optional<Member>::value) {
      writeValue(w, *member);
    } else {
      writeValue(w, member);
    }
    return true;
  }

  struct Entry {
    std::string key;  // quoted snake_case name and colon
    std::string name;
    WriteOne write;
  };

  static std::vector<Entry> build() {
    std::vector<Entry> entries;
    // Expands to one push_back per wire field. The key stays empty here and is filled in after
    // sorting.
    [&]<size_t... I>(std::index_sequence<I...>) {
      (entries.push_back(Entry{{}, snakeCaseKey(std::get<I>(M::wireFields()).key), &writeOne<I>}), ...);
    }(std::make_index_sequence<count>{});
    // Sorts on the converted name, not the original one, since the underscores change the order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    for (Entry& entry : entries) entry.key = json::quote(entry.name, json::Slash::escaped) + ":";
    return entries;
  }

  static const std::vector<Entry>& entries() {
    // Built on the first call for the message type and reused afterwards; C++ makes this
    // initialization thread-safe.
    static const std::vector<Entry> sorted = build();
    return sorted;
  }
};

// The members of a message without its braces; returns whether any was written.
template <hp::Message M>
bool writeMembers(Writer& w, const M& message) {
  bool first = true;
  for (const auto& entry : MemberOrder<M>::entries()) {
    if (w.stopped()) return !first;
    // Cleared only once something was written, so omitted optionals at the start leave no stray
    // comma.
    if (entry.write(w, message, first, entry.key)) first = false;
  }
  return !first;
}

template <class T>
void writeValue(Writer& w, const T& value) {
  // The order of the branches matters. A dictionary and a string can both be iterated and would
  // otherwise reach the last branch, which writes an array.
  if constexpr (hp::Message<T>) {
    w.raw('{');
    writeMembers(w, value);
    w.raw('}');
  } else if constexpr (std::is_same_v<T, hp::Dictionary>) {
    // Free-form keys, written as they stand; the map holds them in byte order.
    w.raw('{');
    bool first = true;
    for (const auto& [key, text] : value) {
      if (w.stopped()) break;
      if (!first) w.raw(',');
      first = false;
      w.string(key);
      w.raw(':');
      w.string(text);
    }
    w.raw('}');
  } else if constexpr (std::is_same_v<T, std::string>) {
    w.string(value);
  } else if constexpr (hp::coding::WireEnum<T>) {
    // Enums appear under their wire name, not as a number.
    w.string(wireNames(value).name(value));
  } else if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T>) {
    w.value(value);
  } else {
    w.raw('[');
    bool first = true;
    for (const auto& element : value) {
      if (w.stopped()) break;
      if (!first) w.raw(',');
      first = false;
      writeValue(w, element);
    }
    w.raw(']');
  }
}

Command::Report startReport(const std::optional<std::string>& scanId) {
  Command::Report report;
  report.requestedScanId = scanId;
  return report;
}

// Shared by mode and collect, so an id accepted on the command line also passes the check before
// the queries.
bool scanIdValid(const std::string& scanId) { return hp::jobIdRule(scanId); }

}  // namespace

// Turns a member name into snake case and keeps leading and trailing underscores. "jobId" becomes
// "job_id". In "scanURLPath" the U follows a lower-case letter and the P ends a run of capitals
// before a lower-case one, which gives "scan_url_path".
std::string snakeCaseKey(std::string_view key) {
  size_t begin = 0;
  while (begin < key.size() && key[begin] == '_') ++begin;
  size_t end = key.size();
  while (end > begin && key[end - 1] == '_') --end;
  std::string out(key.substr(0, begin));
  out.reserve(key.size() + 8);
  for (size_t i = begin; i < end; ++i) {
    const char c = key[i];
    // The first letter never gets an underscore, and the test also keeps key[i - 1] inside the
    // name.
    if (i > begin && isUpper(c)) {
      const char before = key[i - 1];
      const bool afterLowerOrDigit = isLower(before) || isDigit(before);
      // Splits before the last capital of a run only when a lower-case letter follows, so a run at
      // the end, as in "scanID", stays whole: "scan_id".
      const bool endsUpperRun = isUpper(before) && i + 1 < end && isLower(key[i + 1]);
      if (afterLowerOrDigit || endsUpperRun) out.push_back('_');
    }
    out.push_back(lower(c));
  }
  out.append(key.substr(end));
  return out;
}

Command::Mode Command::mode(const std::vector<std::string>& arguments) {
  constexpr std::string_view name = "--helper-diagnostics";
  // Matches by prefix, so "--helper-diagnostics=x" counts as a mention and is reported as invalid
  // instead of being ignored.
  const bool mentioned = std::any_of(arguments.begin(), arguments.end(),
                                     [&](const std::string& argument) { return argument.starts_with(name); });
  // An empty list also returns here, so front() below has an element to read.
  if (!mentioned) return {};
  if (arguments.front() != name) return {Mode::Kind::invalid, std::nullopt};
  if (arguments.size() == 1) return {Mode::Kind::diagnostics, std::nullopt};
  if (arguments.size() == 3 && arguments[1] == "--scan-id" && scanIdValid(arguments[2]))
    return {Mode::Kind::diagnostics, arguments[2]};
  return {Mode::Kind::invalid, std::nullopt};
}

Command::Failure Command::failure(const HelperClientFailure& error, std::string stage,
                                  std::optional<std::string> scanId) {
  // An outdated helper gets its own code; every other client failure shares the general one.
  const bool otherBuild = error.is(PrivilegedHelperClientError::Case::helperUpdateRequired);
  return {std::move(stage), std::move(scanId), otherBuild ? "helper_update_required" : "helper_query_failed",
          error.technicalDetail()};
}

Command::Report Command::collect(HelperDiagnosticsReading& client, const std::optional<std::string>& scanId,
                                 Elapsed elapsed) {
  // CLOCK_BOOTTIME also counts time spent suspended and does not jump when the wall clock is set.
  if (!elapsed) {
    timespec start{};
    ::clock_gettime(CLOCK_BOOTTIME, &start);
    elapsed = [start] {
      timespec now{};
      ::clock_gettime(CLOCK_BOOTTIME, &now);
      // The nanosecond part may be negative and the sum is still right: from 10.9 s to 12.1 s is 2
      // s minus 0.8 s, or 1.2 s.
      return std::chrono::seconds(now.tv_sec - start.tv_sec) + std::chrono::nanoseconds(now.tv_nsec - start.tv_nsec);
    };
  }
  Report report = startReport(scanId);
  auto record = [&](std::string stage, std::optional<std::string> scan, std::string code, std::string_view message) {
    report.errors.push_back({std::move(stage), std::move(scan), std::move(code), std::string(message)});
  };
  // Whether a query may start; records the budget's failure for that step when not.
  auto withinBudget = [&](const char* stage, const std::optional<std::string>& scan) {
    // Checked only before a query starts; one already running is not cut short. Reaching the
    // budget exactly counts as expired.
    if (elapsed() < queryStartBudget) return true;
    record(stage, scan, "diagnostic_time_budget_exhausted", kBudgetMessage);
    return false;
  };

  if (scanId && !scanIdValid(*scanId)) {
    record("arguments", std::nullopt, "invalid_scan_id", "--scan-id requires a canonical lowercase scan UUID.");
    return report;
  }
  if (!withinBudget("helper_status", std::nullopt)) return report;
  {
    auto status = client.status();
    if (!status) {
      report.errors.push_back(failure(status.error(), "helper_status", std::nullopt));
      return report;
    }
    report.helperStatus = std::move(*status);
  }

  if (scanId) {
    if (!withinBudget("scan_status", scanId)) return report;
    auto scan = client.physicalScanStatus(*scanId);
    if (!scan) {
      // Does not return, unlike the other failures: the requested scan's extractions are still
      // tried below.
      report.errors.push_back(failure(scan.error(), "scan_status", scanId));
    } else if (scan->jobId != *scanId || scan->errorCode == "job_not_found") {
      // A reply about a different job is treated like a missing one and is not added to the
      // report.
      record("scan_status", scanId, "scan_not_found", "The requested scan is unavailable.");
      return report;
    } else {
      report.scans.push_back(std::move(*scan));
    }
  } else {
    if (!withinBudget("list_scans", std::nullopt)) return report;
    auto scans = client.listPhysicalScans();
    if (!scans) {
      report.errors.push_back(failure(scans.error(), "list_scans", std::nullopt));
      return report;
    }
    // Exactly scanLimit scans pass. Above that none are kept, rather than a shortened list.
    if (scans->size() > scanLimit) {
      record("list_scans", std::nullopt, "scan_limit_exceeded", "The helper returned more than 100 scans.");
      return report;
    }
    report.scans = std::move(*scans);
  }

  std::vector<std::string> lookInto;
  for (const auto& scan : report.scans)
    if (scan.state == "completed") lookInto.push_back(scan.jobId);
  // With a requested id, the list of scans is empty here only if its status query failed. A scan
  // that answered but is not completed gets no extraction lookup.
  if (scanId && report.scans.empty()) lookInto.push_back(*scanId);

  for (const std::string& scan : lookInto) {
    if (!withinBudget("list_extractions", scan)) return report;
    auto listed = client.listPhysicalExtractions(scan);
    if (!listed) {
      report.errors.push_back(failure(listed.error(), "list_extractions", scan));
      return report;
    }
    if (listed->size() > extractionLimit) {
      record("list_extractions", scan, "extraction_limit_exceeded",
             "The helper returned more than 64 extractions for this scan.");
      return report;
    }
    report.extractions.push_back({scan, std::move(*listed)});
    // Details are queried only for a requested scan; a general report stops at the lists.
    if (!scanId) continue;
    // Refers into the last element of report.extractions, so nothing may be added to that vector
    // while the loop below runs.
    const auto& jobs = report.extractions.back().jobs;
    const size_t details = std::min(jobs.size(), detailQueryLimit);
    for (size_t k = 0; k < details; ++k) {
      if (!withinBudget("extraction_status", scan)) return report;
      const auto& job = jobs[k];
      auto detail = client.physicalExtractionStatus(scan, job.extractionId);
      // A reply must repeat the scan, extraction and device identity it was asked about. Otherwise
      // it is replaced by a failure and recorded just like a failed query.
      if (detail && (detail->scanJobId != job.scanJobId || detail->extractionId != job.extractionId ||
                     detail->physicalDeviceIdentitySha256 != job.physicalDeviceIdentitySha256)) {
        detail = HelperClientFailure(
            PrivilegedHelperClientError::of(PrivilegedHelperClientError::Case::unsafePhysicalExtractionResponse));
      }
      if (detail) {
        report.extractionDetails.push_back(std::move(*detail));
      } else {
        // One failed detail does not end the loop; the remaining jobs are still queried.
        report.errors.push_back(failure(detail.error(), "extraction_status", scan));
      }
    }
  }
  return report;
}

common::Result<std::string> Command::encoded(const Report& report) {
  // A rough guess of the size keeps reallocations few for large reports.
  Writer w(4096 + report.scans.size() * 2048 + report.extractions.size() * 4096);
  w.raw('{');
  // The comma that follows is unconditional, so at least one member has to be written here.
  writeMembers(w, report);
  // "succeeded" sorts after every stored member, so it closes the object.
  w.raw(",\"succeeded\":");
  w.value(report.succeeded());
  w.raw('}');
  // Checked before the newline is added. Text that passes is at least one byte below the limit, so
  // the newline still fits within it.
  if (w.failed()) return common::Error("the diagnostic report cannot be encoded within its size limit");
  std::string text = w.take();
  text.push_back('\n');
  return text;
}

// Returns 0 for a succeeded report and failureExitCode for a failed one, once the text is written.
// outputFailedExitCode means the output could not be delivered.
int Command::write(const Report& report, int failureExitCode, int fd) {
  if (auto text = encoded(report)) {
    if (!writeAll(fd, *text)) return outputFailedExitCode;
    return report.succeeded() ? 0 : failureExitCode;
  }
  // Keeps only the requested scan id and one error, which drops the content that could not be
  // encoded.
  Report replacement = startReport(report.requestedScanId);
  replacement.errors.push_back({"encode", std::nullopt, "diagnostic_output_invalid",
                                "The diagnostic JSON could not be encoded within its size limit."});
  auto text = encoded(replacement);
  if (!text || !writeAll(fd, *text)) return outputFailedExitCode;
  // Always 1 here, whatever failureExitCode the caller passed.
  return 1;
}

int Command::writeInvalidArguments(int fd) {
  Report report;
  report.errors.push_back({"arguments", std::nullopt, "invalid_arguments", std::string(usage)});
  // Goes through the normal path, so a usage error also prints a JSON report; 2 is passed as its
  // failure code.
  return write(report, 2, fd);
}

}  // namespace app
