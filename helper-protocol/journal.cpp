#include "helper-protocol/journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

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

OperationJournal::OperationJournal(std::filesystem::path path, std::string operationID, Options options)
    : path_(std::move(path)),
      operationID_(std::move(operationID)),
      clock_(options.clock ? std::move(options.clock) : Clock([] { return std::chrono::system_clock::now(); })),
      build_(options.build ? std::move(*options.build) : journalBuild()) {
  try {
    load();
  } catch (...) {
    events_.clear();
  }
}

void OperationJournal::load() {
  // Non-blocking, so that a FIFO put in the file's place cannot hang the helper; fstat then
  // refuses it.
  platform::UniqueFd fd(::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return;
  struct stat st{};
  if (::fstat(fd.get(), &st) != 0 || !ownRegularFile(st)) return;
  if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > lim::loadableFileBytes) return;
  // The file may grow between fstat and read: read at most one byte past the limit.
  std::string text(static_cast<size_t>(lim::loadableFileBytes) + 1, '\0');
  size_t have = 0;
  while (have < text.size()) {
    const ssize_t got = ::read(fd.get(), text.data() + have, text.size() - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return;
    if (got == 0) break;
    have += static_cast<size_t>(got);
  }
  if (have > lim::loadableFileBytes) return;
  text.resize(have);
  events_ = journalTail(text);
}

HelperDiagnosticEvent OperationJournal::makeEvent(std::string name, Dictionary fields) const {
  HelperDiagnosticEvent e;
  e.timestamp = journalTimestamp(clock_());
  e.helperPID = static_cast<int32_t>(::getpid());
  e.applicationBuild = build_;
  e.operationID = operationID_;
  e.event = std::move(name);
  e.fields = std::move(fields);
  return e;
}

void OperationJournal::keep(HelperDiagnosticEvent event) {
  events_.push_back(std::move(event));
  if (events_.size() > lim::eventsInMemory)
    events_.erase(events_.begin(), events_.begin() + static_cast<ptrdiff_t>(events_.size() - lim::eventsInMemory));
}

void OperationJournal::reportWriteFailure(int error) {
  keep(makeEvent(std::string(journalWriteFailedEvent), Dictionary{{"errno", std::to_string(error)}}));
}

void OperationJournal::record(std::string_view event, const Dictionary& fields) noexcept {
  std::lock_guard guard(lock_);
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
    if (lastKey_ && *lastKey_ == signature) return;
    lastKey_ = std::move(signature);

    HelperDiagnosticEvent e = makeEvent(std::string(firstCharacters(event, lim::eventNameCharacters)), std::move(kept));
    keep(e);
    append(e);
  } catch (...) {
    // Out of memory while building an event: the journal never stops the operation.
  }
}

void OperationJournal::append(const HelperDiagnosticEvent& event) {
  platform::UniqueFd fd(
      ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600));
  if (!fd.valid()) return reportWriteFailure(errno);
  struct stat st{};
  if (::fstat(fd.get(), &st) != 0) return reportWriteFailure(errno);
  if (!ownRegularFile(st) || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0 || st.st_size < 0 ||
      static_cast<uint64_t>(st.st_size) > lim::appendableFileBytes)
    return reportWriteFailure(errno);

  auto encoded = HelperJSON::encode(event);
  if (!encoded.ok()) return;
  std::string line = std::move(encoded).value();
  line.push_back('\n');
  size_t done = 0;
  while (done < line.size()) {
    const ssize_t wrote = ::write(fd.get(), line.data() + done, line.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return reportWriteFailure(errno);
    done += static_cast<size_t>(wrote);
  }
  if (::fsync(fd.get()) != 0) return reportWriteFailure(errno);
}

std::vector<HelperDiagnosticEvent> OperationJournal::recent() const {
  std::lock_guard guard(lock_);
  const size_t from = events_.size() > lim::recentEvents ? events_.size() - lim::recentEvents : 0;
  return {events_.begin() + static_cast<ptrdiff_t>(from), events_.end()};
}

}  // namespace helper_protocol
