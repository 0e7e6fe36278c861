#include "helper-protocol/journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <utility>

#include "helper-protocol/characters.h"
#include "helper-protocol/helper_json.h"
#include "helper-protocol/installation.h"
#include "platform/unique_fd.h"

namespace helper_protocol {

namespace lim = journal_limits;

std::string journalTimestamp(std::chrono::system_clock::time_point time) {
  const std::time_t seconds =
      static_cast<std::time_t>(std::chrono::floor<std::chrono::seconds>(time.time_since_epoch()).count());
  std::tm utc{};
  if (!gmtime_r(&seconds, &utc)) return "1970-01-01T00:00:00Z";
  char text[32];
  const size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return n ? std::string(text, n) : std::string("1970-01-01T00:00:00Z");
}

const std::string& journalBuild() {
  static const std::string build = [] {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty()) return std::string("unknown");
    auto value = applicationBuild(contentsOfHelper(self.lexically_normal()));
    return value.ok() ? std::move(value).value() : std::string("unknown");
  }();
  return build;
}

namespace {

// The file must be the helper's own: a regular file of the effective user with exactly one
// link (a second link could let another name, writable by someone else, alias it). Judged on
// the opened descriptor, so a swap of the path after the check changes nothing.
bool ownRegularFile(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1;
}

}  // namespace

std::vector<HelperDiagnosticEvent> journalTail(std::string_view all) {
  std::vector<HelperDiagnosticEvent> events;
  if (!isValidUtf8(all)) return events;
  // The last 24 non-empty lines, found from the end.
  std::vector<std::string_view> lines;
  size_t end = all.size();
  while (end > 0 && lines.size() < lim::eventsInMemory) {
    const size_t feed = all.rfind('\n', end - 1);
    const size_t begin = feed == std::string_view::npos ? 0 : feed + 1;
    if (end > begin) lines.push_back(all.substr(begin, end - begin));
    if (feed == std::string_view::npos) break;
    end = feed;
  }
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    auto event = HelperJSON::decode<HelperDiagnosticEvent>(*line);
    if (event.ok()) events.push_back(std::move(event).value());
  }
  return events;
}

// ---- the writers ------------------------------------------------------------------------

ThreadJournalWriter::ThreadJournalWriter() : thread_([this] { run(); }) {}

ThreadJournalWriter::~ThreadJournalWriter() {
  {
    std::lock_guard guard(lock_);
    stopping_ = true;
  }
  work_.notify_all();
  thread_.join();
}

void ThreadJournalWriter::post(std::function<bool()> task) {
  // A forked child has no writer thread: it writes on the posting thread.
  if (::getpid() != process_) {
    while (task()) {
    }
    return;
  }
  {
    std::lock_guard guard(lock_);
    tasks_.push_back(std::move(task));
  }
  work_.notify_one();
}

bool ThreadJournalWriter::flush(std::chrono::milliseconds limit) {
  if (::getpid() != process_) return true;
  std::unique_lock guard(lock_);
  return idle_.wait_for(guard, limit, [&] { return tasks_.empty() && !running_; });
}

void ThreadJournalWriter::run() {
  std::unique_lock guard(lock_);
  for (;;) {
    work_.wait(guard, [&] { return stopping_ || !tasks_.empty(); });
    // Stopping still runs what is queued: nothing recorded is dropped on a clean end.
    if (tasks_.empty()) return;
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    running_ = true;
    guard.unlock();
    bool again = false;
    try {
      again = task();
    } catch (...) {
      // A task reports its own failures; nothing may end this thread.
    }
    guard.lock();
    running_ = false;
    if (again) {
      try {
        tasks_.push_back(std::move(task));
      } catch (...) {
        // Out of memory: its journal posts no other task while this one is due, so it is
        // finished here rather than left waiting.
        guard.unlock();
        try {
          while (task()) {
          }
        } catch (...) {
        }
        guard.lock();
      }
    }
    if (tasks_.empty()) idle_.notify_all();
  }
}

const std::shared_ptr<ThreadJournalWriter>& ThreadJournalWriter::shared() {
  static const auto* writer = new std::shared_ptr<ThreadJournalWriter>(std::make_shared<ThreadJournalWriter>());
  return *writer;
}

// ---- the journal --------------------------------------------------------------------------

// Everything a journal and its writer's task share; the task holds it too, so a journal
// destroyed while its task is queued leaves nothing dangling.
struct OperationJournal::State {
  State(std::filesystem::path path, std::string operationID, Clock clock, std::string build,
        std::shared_ptr<const platform::UniqueFd> folder)
      : path(std::move(path)),
        operationID(std::move(operationID)),
        clock(std::move(clock)),
        build(std::move(build)),
        folder(std::move(folder)) {}

  // The journal's file opened with `flags` (O_NOFOLLOW always): under the held folder by name
  // when there is one, else at its path.
  platform::UniqueFd open(int flags) const {
    if (!folder) return platform::UniqueFd(::open(path.c_str(), flags | O_NOFOLLOW, 0600));
    if (!folder->valid()) {
      errno = EBADF;
      return platform::UniqueFd();
    }
    return platform::UniqueFd(::openat(folder->get(), path.filename().c_str(), flags | O_NOFOLLOW, 0600));
  }

  void load();
  HelperDiagnosticEvent makeEvent(std::string name, Dictionary fields) const;
  void keep(HelperDiagnosticEvent event);
  void reportWriteFailure(int error);
  // One batch of the queued lines to the file; true when more were queued meanwhile.
  bool drain() noexcept;

  mutable std::mutex lock;
  // Signalled when `scheduled` turns false.
  mutable std::condition_variable written;
  const std::filesystem::path path;
  const std::string operationID;
  const Clock clock;
  const std::string build;
  const std::shared_ptr<const platform::UniqueFd> folder;
  std::vector<HelperDiagnosticEvent> events;
  std::optional<std::string> lastKey;
  // Encoded lines not yet handed to the file, in record order, and their bytes.
  std::vector<std::string> pending;
  size_t pendingBytes = 0;
  // A drain task is posted or running; only one is, so batches reach the file in order.
  bool scheduled = false;
  // The process whose writer holds the drain task. A child forked from it (as tests do to run a
  // step in a namespace of its own) has no writer thread: the lines queued before the fork are
  // the parent's to write, and the child's own go straight to the file.
  pid_t process = ::getpid();

  // Called under `lock` before the queue is looked at.
  void adoptAfterFork() {
    if (process == ::getpid()) return;
    process = ::getpid();
    pending.clear();
    pendingBytes = 0;
    scheduled = false;
  }
};

namespace {

// The lines that did not reach storage in a batch, and why (the system's error number).
struct BatchFailure {
  size_t lines = 0;
  int error = 0;
};

// Appends `lines` to the journal file in one write and synchronises them. The checks of the
// opened file are the single record's: owned, one link, no group or other bits, and at most
// 1,048,575 bytes before each line, so a batch that reaches the limit writes the lines that fit.
BatchFailure appendLines(platform::UniqueFd fd, const std::vector<std::string>& lines) {
  if (!fd.valid()) return {lines.size(), errno};
  struct stat st{};
  if (::fstat(fd.get(), &st) != 0) return {lines.size(), errno};
  if (!ownRegularFile(st) || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0 || st.st_size < 0)
    return {lines.size(), errno};
  uint64_t size = static_cast<uint64_t>(st.st_size);
  std::string bytes;
  size_t fitting = 0;
  while (fitting < lines.size() && size <= lim::appendableFileBytes) {
    bytes += lines[fitting];
    size += lines[fitting].size();
    ++fitting;
  }
  const int limitError = errno;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      const int error = errno;
      // The lines wholly written before the failure count as written, as single records did.
      size_t whole = 0, end = 0;
      while (whole < fitting && end + lines[whole].size() <= done) end += lines[whole++].size();
      return {lines.size() - whole, error};
    }
    done += static_cast<size_t>(wrote);
  }
  if (fitting > 0 && ::fsync(fd.get()) != 0) return {lines.size(), errno};
  return {lines.size() - fitting, limitError};
}

}  // namespace

OperationJournal::OperationJournal(std::filesystem::path path, std::string operationID, Options options)
    : state_(std::make_shared<State>(
          std::move(path), std::move(operationID),
          options.clock ? std::move(options.clock) : Clock([] { return std::chrono::system_clock::now(); }),
          options.build ? std::move(*options.build) : journalBuild(), std::move(options.folder))),
      writer_(options.writer ? std::move(options.writer) : ThreadJournalWriter::shared()) {
  try {
    state_->load();
  } catch (...) {
    state_->events.clear();
  }
}

OperationJournal::~OperationJournal() { flush(); }

const std::filesystem::path& OperationJournal::path() const { return state_->path; }

void OperationJournal::State::load() {
  // Non-blocking, so that a FIFO put in the file's place cannot hang the helper; fstat then
  // refuses it.
  platform::UniqueFd fd = open(O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (!fd.valid()) return;
  struct stat st{};
  if (::fstat(fd.get(), &st) != 0 || !ownRegularFile(st)) return;
  if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > lim::loadableFileBytes) return;
  // Sized by the file, not the limit: a list of many reloaded scans loads a journal each under
  // the coordinator's lock. The file may grow between fstat and read, so the buffer holds one
  // byte more than it said and grows, up to one byte past the limit, while reads fill it.
  std::string text(static_cast<size_t>(st.st_size) + 1, '\0');
  size_t have = 0;
  for (;;) {
    if (have == text.size()) {
      if (text.size() > lim::loadableFileBytes) break;
      text.resize(std::min(text.size() * 2, static_cast<size_t>(lim::loadableFileBytes) + 1));
    }
    const ssize_t got = ::read(fd.get(), text.data() + have, text.size() - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return;
    if (got == 0) break;
    have += static_cast<size_t>(got);
  }
  if (have > lim::loadableFileBytes) return;
  text.resize(have);
  events = journalTail(text);
}

HelperDiagnosticEvent OperationJournal::State::makeEvent(std::string name, Dictionary fields) const {
  HelperDiagnosticEvent e;
  e.timestamp = journalTimestamp(clock());
  e.helperPID = static_cast<int32_t>(::getpid());
  e.applicationBuild = build;
  e.operationID = operationID;
  e.event = std::move(name);
  e.fields = std::move(fields);
  return e;
}

void OperationJournal::State::keep(HelperDiagnosticEvent event) {
  events.push_back(std::move(event));
  if (events.size() > lim::eventsInMemory)
    events.erase(events.begin(), events.begin() + static_cast<ptrdiff_t>(events.size() - lim::eventsInMemory));
}

void OperationJournal::State::reportWriteFailure(int error) {
  keep(makeEvent(std::string(journalWriteFailedEvent), Dictionary{{"errno", std::to_string(error)}}));
}

bool OperationJournal::State::drain() noexcept {
  std::vector<std::string> batch;
  {
    std::lock_guard guard(lock);
    batch.swap(pending);
    pendingBytes = 0;
    if (batch.empty()) {
      scheduled = false;
      written.notify_all();
      return false;
    }
  }
  BatchFailure failure;
  try {
    failure = appendLines(open(O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK), batch);
  } catch (...) {
    failure = {batch.size(), ENOMEM};
  }
  std::lock_guard guard(lock);
  try {
    for (size_t k = 0; k < failure.lines; ++k) reportWriteFailure(failure.error);
  } catch (...) {
    // Out of memory while keeping the failure: the journal never stops the operation.
  }
  if (!pending.empty()) return true;
  scheduled = false;
  written.notify_all();
  return false;
}

void OperationJournal::record(std::string_view event, const Dictionary& fields) noexcept {
  bool post = false;
  {
    std::lock_guard guard(state_->lock);
    State& s = *state_;
    s.adoptAfterFork();
    try {
      // The map is already in ascending key order: keep its first 8, cut.
      Dictionary kept;
      std::string signature(event);
      size_t n = 0;
      for (const auto& [key, value] : fields) {
        if (n++ == lim::fieldsPerEvent) break;
        const std::string k(firstCharacters(key, lim::keyCharacters));
        const std::string v(firstCharacters(value, lim::valueCharacters));
        signature += k;
        signature += '=';
        signature += v;
        kept.emplace(k, v);
      }
      if (s.lastKey && *s.lastKey == signature) return;
      s.lastKey = std::move(signature);

      HelperDiagnosticEvent e =
          s.makeEvent(std::string(firstCharacters(event, lim::eventNameCharacters)), std::move(kept));
      auto encoded = HelperJSON::encode(e);
      s.keep(std::move(e));
      // An event that does not encode stays in memory only, as it always has.
      if (!encoded.ok()) return;
      std::string line = std::move(encoded).value();
      line.push_back('\n');
      // A writer held up by storage must not let the queue grow without bound: more than the
      // file can ever take is refused here.
      if (line.size() > lim::loadableFileBytes - s.pendingBytes) return s.reportWriteFailure(EFBIG);
      s.pendingBytes += line.size();
      s.pending.push_back(std::move(line));
      if (!s.scheduled) s.scheduled = post = true;
    } catch (...) {
      // Out of memory while building an event: the journal never stops the operation.
      return;
    }
  }
  if (!post) return;
  try {
    writer_->post([state = state_] { return state->drain(); });
  } catch (...) {
    // The task could not be queued: its lines will not be written.
    std::lock_guard guard(state_->lock);
    try {
      for (size_t k = 0; k < state_->pending.size(); ++k) state_->reportWriteFailure(ENOMEM);
    } catch (...) {
    }
    state_->pending.clear();
    state_->pendingBytes = 0;
    state_->scheduled = false;
    state_->written.notify_all();
  }
}

void OperationJournal::flush() const {
  std::unique_lock guard(state_->lock);
  state_->adoptAfterFork();
  state_->written.wait(guard, [&] { return !state_->scheduled; });
}

std::vector<HelperDiagnosticEvent> OperationJournal::recent() const {
  std::lock_guard guard(state_->lock);
  const auto& events = state_->events;
  const size_t from = events.size() > lim::recentEvents ? events.size() - lim::recentEvents : 0;
  return {events.begin() + static_cast<ptrdiff_t>(from), events.end()};
}

}  // namespace helper_protocol
