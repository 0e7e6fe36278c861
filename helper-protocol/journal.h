// The operation journal: a small, bounded record of why a long helper operation did what it
// did. Each job keeps one file of JSON lines ("events.jsonl" in a scan's job folder,
// "extraction-<id>-events.jsonl" beside the scan's artifacts) and its last 24 events in
// memory; the last 8 travel in every status reply as `diagnosticEvents`.
//
// The journal never stops the work it describes: a file that cannot be opened, is not the
// helper's own, has reached its size limit or fails to write leaves a
// "journal_write_failed_or_limit_reached" event in memory instead, and the operation goes on.
//
// Nor does it hold up its callers. Status polls record under their coordinator's lock, and a
// synchronisation to storage can take milliseconds (a list of 64 reloaded scans paid 64 of them
// in a row), so `record` only queues the line; a `JournalWriter` writes and synchronises the
// queued lines of each journal in order, several in one write. `flush` waits for them.
#pragma once

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/declared_type.h"
#include "helper-protocol/message.h"
#include "platform/unique_fd.h"

namespace helper_protocol {

// One journal line, and one element of `diagnosticEvents`.
struct HelperDiagnosticEvent {
  std::string timestamp;  // ISO 8601 UTC, whole seconds, "Z": 2025-03-14T09:26:53Z
  int32_t helperPID = 0;
  std::string applicationBuild;  // the bundle's build number, or "unknown"
  std::string operationID;       // the job's id
  std::string event;             // at most 100 characters
  Dictionary fields;             // at most 8; keys ≤ 80 characters, values ≤ 256

  friend bool operator==(const HelperDiagnosticEvent&, const HelperDiagnosticEvent&) = default;

  static constexpr std::string_view messageName = "HelperDiagnosticEvent";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<HelperDiagnosticEvent, N>;
    return std::tuple{
        field("timestamp", &M::timestamp), field("helperPID", &M::helperPID),
        field("applicationBuild", &M::applicationBuild), field("operationID", &M::operationID),
        field("event", &M::event), field("fields", &M::fields),
    };
  }
};

namespace journal_limits {
inline constexpr size_t fieldsPerEvent = 8;
inline constexpr size_t keyCharacters = 80;
inline constexpr size_t valueCharacters = 256;
inline constexpr size_t eventNameCharacters = 100;
inline constexpr size_t eventsInMemory = 24;
inline constexpr size_t recentEvents = 8;
// An append needs the file at most this long before it; loading reads one byte more.
inline constexpr uint64_t appendableFileBytes = 1'048'575;
inline constexpr uint64_t loadableFileBytes = 1'048'576;
}  // namespace journal_limits

// The event kept in memory in place of a line that could not be written.
inline constexpr std::string_view journalWriteFailedEvent = "journal_write_failed_or_limit_reached";

// The time as the journal writes it: "YYYY-MM-DDTHH:MM:SSZ" in UTC, whole seconds.
std::string journalTimestamp(std::chrono::system_clock::time_point time);

// The build number the journal's events carry: "CFBundleVersion" of the Info.json in the
// Contents folder three levels above the running helper ("/proc/self/exe"), else "unknown".
// Read once per process, on first use.
const std::string& journalBuild();

// The events a journal file's text holds, as loading takes them: nothing unless the text is
// UTF-8; else its last 24 non-empty lines, each decoded, those that do not decode skipped.
std::vector<HelperDiagnosticEvent> journalTail(std::string_view text);

// Runs the journals' writes off their callers' paths. A journal posts one task at a time; the
// task writes what the journal has queued and returns true when more was queued meanwhile, to be
// run again after the tasks posted since (so one busy journal does not hold up the others).
class JournalWriter {
 public:
  virtual ~JournalWriter() = default;
  // May throw std::bad_alloc; never runs `task` twice at once.
  virtual void post(std::function<bool()> task) = 0;
};

// One long-lived thread running the posted tasks in order. The helper's journals share one.
class ThreadJournalWriter final : public JournalWriter {
 public:
  ThreadJournalWriter();
  // Runs every task still queued, then ends the thread.
  ~ThreadJournalWriter() override;
  ThreadJournalWriter(const ThreadJournalWriter&) = delete;
  ThreadJournalWriter& operator=(const ThreadJournalWriter&) = delete;

  void post(std::function<bool()> task) override;
  // Waits until no task is queued or running, for at most `limit`: what the journals had queued
  // when called (and anything queued meanwhile) is on storage when it returns true. Must not be
  // called from a task.
  bool flush(std::chrono::milliseconds limit);

  // The helper's writer: made on first use, never destroyed.
  static const std::shared_ptr<ThreadJournalWriter>& shared();

 private:
  void run();

  std::mutex lock_;
  std::condition_variable work_;
  std::condition_variable idle_;
  std::deque<std::function<bool()>> tasks_;
  bool running_ = false;
  bool stopping_ = false;
  const pid_t process_ = ::getpid();
  std::thread thread_;
};

// Runs each task on the posting thread before `post` returns, so a `record` is on storage when it
// returns. For tests, and for callers that need each line on storage before they go on.
class ImmediateJournalWriter final : public JournalWriter {
 public:
  void post(std::function<bool()> task) override {
    while (task()) {
    }
  }
};

class OperationJournal {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  struct Options {
    Clock clock;                       // the system clock when empty
    std::optional<std::string> build;  // journalBuild() when absent
    std::shared_ptr<JournalWriter> writer;  // ThreadJournalWriter::shared() when empty
    // The folder the file lies in, held open: then the file is always opened under it by its
    // name (the path's last component) without following a link, so that a folder later
    // replaced by a link, or moved, is never written through. A descriptor that is not valid
    // makes every write fail. Without it the path is opened as given.
    std::shared_ptr<const platform::UniqueFd> folder;
  };

  // Loads the tail of an existing file at `path` (at most 24 events; nothing when the file is
  // missing, not a regular file of the effective user with one link, longer than 1,048,576
  // bytes or not UTF-8; undecodable lines are skipped). Never fails.
  OperationJournal(std::filesystem::path path, std::string operationID, Options options = {});
  // Waits for the lines still queued (flush).
  ~OperationJournal();

  OperationJournal(const OperationJournal&) = delete;
  OperationJournal& operator=(const OperationJournal&) = delete;

  // Records `event` with `fields`: the 8 fields with the smallest keys, keys cut to 80
  // characters, values to 256, the name to 100. An event equal to the previously recorded one
  // (full name and kept fields) is dropped. The event is in memory when this returns; its line
  // is queued for the writer, which appends the journal's lines in the order recorded and
  // synchronises them to storage. A line the writer cannot write (and one that would take the
  // queue past 1,048,576 bytes) leaves a "journal_write_failed_or_limit_reached" event in
  // memory when that is known. Never throws; thread-safe.
  void record(std::string_view event, const Dictionary& fields = {}) noexcept;

  // Waits until every line recorded before the call has been written and synchronised (or has
  // failed, its failure event kept). Thread-safe; must not be called from a writer's task.
  void flush() const;

  // The last 8 events in memory, oldest first. Thread-safe.
  std::vector<HelperDiagnosticEvent> recent() const;

  const std::filesystem::path& path() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
  std::shared_ptr<JournalWriter> writer_;
};

}  // namespace helper_protocol
