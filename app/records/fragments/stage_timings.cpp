/*
 * Collects seconds under named steps, closes a record with its outcome and total time, and appends
 * records and milestones to a size-limited log as JSON lines. Amounts go through add() and
 * addReading() into two maps; line() turns the record into text and append() passes that text on
 * to be written. finish() belongs before append(), or the line still has its opening outcome and
 * no finish date. Only the appending is locked, so one record must not be changed from two threads
 * at once.
 */
#include "app/records/fragments/stage_timings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <mutex>
#include <utility>

#include "app/base/core/main_bundle.h"
#include "common/json_stream.h"
#include "helper-protocol/installation.h"
#include "helper-protocol/journal.h"
#include "platform/unique_fd.h"

namespace app {

namespace {

double secondsOf(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void addTo(std::map<std::string, double, std::less<>>& entries, std::string_view key, double amount) {
  // A negative amount or NaN counts as 0 (the entry is still made).
  if (!(amount > 0)) amount = 0;
  // The map's transparent comparison lets a string_view be looked up directly; a string is made
  // only for a new entry.
  auto it = entries.find(key);
  if (it == entries.end()) it = entries.emplace(std::string(key), 0.0).first;
  // Amounts of 1.5, -2 and 0.5 add up to 2. Positive infinity passes the test above and stays in
  // the sum, after which line() gives nothing for this record.
  it->second += amount;
}

bool allFinite(const std::map<std::string, double, std::less<>>& entries) {
  for (const auto& [key, value] : entries)
    if (!std::isfinite(value)) return false;
  return true;
}

// One line in the application's form; every key is plain and written in ascending order.
template <typename Write>
std::string jsonLine(Write write) {
  std::string out;
  // The writer hands its output to this sink piece by piece. The sink holds `out` by reference, so
  // `out` is declared first and outlives the writer.
  json::CompactWriter writer([&out](std::string_view piece) -> common::Status {
    out.append(piece);
    return common::ok();
  });
  writer.set_form(json::application_form);
  writer.begin_object();
  write(writer);
  writer.end_object();
  (void)writer.finish();
  return out;
}

void timesMember(json::DocumentWriter& w, std::string_view key, const std::map<std::string, double, std::less<>>& entries) {
  w.plain_key(key);
  w.begin_object();
  // The map yields its names in ascending order, which keeps this nested object sorted as well.
  // Stages therefore appear alphabetically, "checkpoint" before "profile", and not in the order of
  // the enumeration. With no entries an empty object is written.
  for (const auto& [name, value] : entries) {
    w.key(name);
    w.floating(value);
  }
  w.end_object();
}

void textMember(json::DocumentWriter& w, std::string_view key, std::string_view text) {
  w.plain_key(key);
  w.string(text);
}

void integerMember(json::DocumentWriter& w, std::string_view key, int64_t n) {
  w.plain_key(key);
  w.signed_integer(n);
}

void dateMember(json::DocumentWriter& w, std::string_view key, std::chrono::system_clock::time_point t) {
  w.plain_key(key);
  w.plain_string(helper_protocol::journalTimestamp(t));
}

}  // namespace

std::string_view StageTimings::rawName(Stage stage) {
  switch (stage) {
    case Stage::profile: return "profile";
    case Stage::verifySaved: return "verify_saved";
    case Stage::extract: return "extract";
    case Stage::reconstruct: return "reconstruct";
    case Stage::decode: return "decode";
    case Stage::encode: return "encode";
    case Stage::convert: return "convert";
    case Stage::repair: return "repair";
    case Stage::encodeAndVerify: return "encode_and_verify";
    case Stage::checkpoint: return "checkpoint";
    case Stage::scenes: return "scenes";
    case Stage::previews: return "previews";
    case Stage::receipt: return "receipt";
  }
  return "";
}

StageTimings::StageTimings(std::string kind, int64_t groupID, int64_t frames, std::string build)
    : StageTimings(std::move(kind), groupID, frames, std::move(build), WallClock::now(), MonotonicClock::now()) {}

StageTimings::StageTimings(std::string kind_, int64_t groupID_, int64_t frames_, std::string build_,
                           WallClock::time_point started_, MonotonicClock::time_point clock_)
    : kind(std::move(kind_)),
      groupID(groupID_),
      frames(frames_),
      build(std::move(build_)),
      started(started_),
      clock(clock_) {}

void StageTimings::add(Stage stage, MonotonicClock::time_point since) {
  // Repeated stretches of one stage accumulate. A `since` that lies after now gives a negative
  // amount, which addTo() counts as 0.
  add(stage, secondsOf(MonotonicClock::now() - since));
}

void StageTimings::add(Stage stage, double amount) { addTo(seconds, rawName(stage), amount); }

void StageTimings::addReading(std::string_view step, double amount) { addTo(readingSeconds, step, amount); }

void StageTimings::finish(std::string_view finalOutcome) {
  finish(finalOutcome, WallClock::now(), MonotonicClock::now());
}

void StageTimings::finish(std::string_view finalOutcome, WallClock::time_point now,
                          MonotonicClock::time_point monotonicNow) {
  outcome = std::string(finalOutcome);
  finished = now;
  // Measured on the monotonic clock, so a change of the system time during the work does not
  // distort it; the difference between the two written dates may therefore disagree with it.
  wallSeconds = secondsOf(monotonicNow - clock);
}

std::optional<std::string> StageTimings::line() const {
  // JSON has no number for infinity or NaN. One such value drops the whole record, not just its
  // own entry.
  if (!std::isfinite(wallSeconds) || !allFinite(seconds) || !allFinite(readingSeconds)) return std::nullopt;
  return jsonLine([&](json::DocumentWriter& w) {
    // Nothing here sorts the members: a new one has to be placed by hand where its key belongs, as
    // `frames` stands before `framesDecoded`.
    textMember(w, "build", build);
    // The key is left out entirely, not written as null, for a record that has not been finished.
    if (finished) dateMember(w, "finished", *finished);
    integerMember(w, "fragments", fragments);
    integerMember(w, "frames", frames);
    integerMember(w, "framesDecoded", framesDecoded);
    integerMember(w, "groupID", groupID);
    textMember(w, "kind", kind);
    textMember(w, "outcome", outcome);
    integerMember(w, "pieces", pieces);
    timesMember(w, "readingSeconds", readingSeconds);
    timesMember(w, "seconds", seconds);
    dateMember(w, "started", started);
    w.plain_key("wallSeconds");
    w.floating(wallSeconds);
  });
}

std::string_view PreparationMilestone::rawName(Event event) {
  switch (event) {
    case Event::preparationStarted: return "preparation_started";
    case Event::overviewComplete: return "overview_complete";
    case Event::firstSelectableFragment: return "first_selectable_fragment";
    case Event::preparationFinished: return "preparation_finished";
  }
  return "";
}

std::optional<std::string> PreparationMilestone::line() const {
  if (!std::isfinite(secondsSinceStart)) return std::nullopt;
  return jsonLine([&](json::DocumentWriter& w) {
    // The same hand-kept key order as in StageTimings::line(). Both sorts of line share one log,
    // and `kind` tells them apart.
    dateMember(w, "at", at);
    textMember(w, "build", build);
    textMember(w, "event", rawName(event));
    integerMember(w, "fragments", fragments);
    integerMember(w, "groups", groups);
    integerMember(w, "groupsDone", groupsDone);
    textMember(w, "kind", kind);
    w.plain_key("secondsSinceStart");
    w.floating(secondsSinceStart);
  });
}

namespace StageTimingLog {

std::string build(const std::filesystem::path& contents) {
  auto found = helper_protocol::applicationBuild(contents);
  if (!found.ok()) return "unknown";
  return std::move(found).value();
}

std::string build() { return build(MainBundle::current().folder / "Contents"); }

namespace {

std::mutex appending;

// The text is complete before the lock is taken, so callers wait for each other only during the
// disk work.
void appendLine(const std::optional<std::string>& line, const std::filesystem::path& root) {
  if (!line) return;
  const std::lock_guard held(appending);
  // O_NOFOLLOW refuses a symbolic link only at the file name itself; links among the folders of
  // `root` are still followed.
  const platform::UniqueFd file(
      ::open((root / fileName).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!file.valid()) return;
  struct stat status {};
  // The checks ask the open descriptor, not the path, so they judge the very file that is written
  // to even if its name is replaced meanwhile.
  if (::fstat(file.get(), &status) != 0) return;
  if (!S_ISREG(status.st_mode) || status.st_nlink != 1 || status.st_uid != ::geteuid()) return;
  // The size is tested against the limit before it is subtracted, because the unsigned subtraction
  // would otherwise wrap round to a huge remainder. At 3,999,900 bytes a line of 100 bytes still
  // fits and one of 101 is dropped.
  if (status.st_size < 0 || static_cast<uint64_t>(status.st_size) > maximumBytes ||
      line->size() > maximumBytes - static_cast<uint64_t>(status.st_size))
    return;
  [[maybe_unused]] const ssize_t written = ::write(file.get(), line->data(), line->size());
}

}  // namespace

void append(const StageTimings& record, const std::filesystem::path& root) { appendLine(record.line(), root); }

void append(const PreparationMilestone& milestone, const std::filesystem::path& root) {
  appendLine(milestone.line(), root);
}

}  // namespace StageTimingLog

}  // namespace app
