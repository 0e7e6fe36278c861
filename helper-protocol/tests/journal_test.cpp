/*
 * Tests a journal that keeps recent events in memory and appends them as JSON lines to a file
 * through a writer. A recorded event shows in memory at once, while its line waits for the writer,
 * so tests flush before they read a file written by the threaded writer. A held writer stops that
 * queue to make the order visible, and a second journal on the same path shows what loading gives
 * back. The last two tests work as a pair: one starts this program inside a made-up bundle and
 * reads the build that the other prints.
 */
#include "helper-protocol/journal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include "helper-protocol/characters.h"
#include "helper-protocol/helper_json.h"
#include "helper-protocol/installation.h"
#include "support/external_tool.h"
#include "support/scratch_dir.h"

namespace {
namespace journal_cases {

using namespace helper_protocol;
using namespace std::chrono;
namespace lim = journal_limits;

const std::string kJob = "0f8fad5b-d9cb-469f-a165-70867728950e";

// A clock that starts at 2025-03-14T09:26:53.700Z and moves one second per reading. The
// journal writes through the helper's own writer thread, so a test reads the file after flush.
OperationJournal::Options testOptions() {
  // Held through a shared pointer so that copies of the clock function move one common time on.
  // exchange hands out the old time and stores the next: the first reading is 09:26:53, the second
  // 09:26:54.
  auto now = std::make_shared<system_clock::time_point>(system_clock::time_point(seconds(1741944413)) +
                                                        milliseconds(700));
  return {[now] { return std::exchange(*now, *now + seconds(1)); }, std::string("4711")};
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

size_t lineCount(const std::string& path) {
  const std::string text = readAll(path);
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

std::string line(const HelperDiagnosticEvent& e) { return HelperJSON::encode(e).value() + "\n"; }

// Stands for an event left by an earlier run, with another build and time than testOptions gives.
// The number goes into the name, so a test can see which lines were loaded.
HelperDiagnosticEvent someEvent(int n) {
  return {"2025-01-01T00:00:00Z", 7, "1", kJob, "event_" + std::to_string(n), {{"n", std::to_string(n)}}};
}

TEST(Characters, CountsAndCutsWholeCharacters) {
  const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";  // ZWJ family
  const std::string accented = "e\xCC\x81";                                                                // e + acute
  // A character here is what a reader sees as one: three emoji with two joiners take 18 bytes and
  // count as one, and so does CR LF below.
  EXPECT_EQ(characterCount(family), 1u);
  EXPECT_EQ(characterCount(accented + accented + "x"), 3u);
  EXPECT_EQ(characterCount("\r\n"), 1u);
  EXPECT_EQ(firstCharacters(accented + accented + "x", 1), accented);
  EXPECT_EQ(firstCharacters(family + "ab", 2), family + "a");
  EXPECT_EQ(firstCharacters("abc", 3), "abc");
  EXPECT_EQ(lastCharacters("x" + accented + accented, 1), accented);
  EXPECT_EQ(lastCharacters("ab" + family, 2), "b" + family);
  EXPECT_EQ(lastCharacters("abc", 3), "abc");
  EXPECT_EQ(lastCharacters("abc", 0), "");
  EXPECT_TRUE(isValidUtf8("plain " + family));
  // In order: an overlong form, a surrogate, a code point above U+10FFFF, a sequence that breaks
  // off, and a byte that UTF-8 does not use. The message gives the length, since the bytes
  // themselves would not print well.
  for (std::string bad : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "ab\xE2\x82", "\xFF"})
    EXPECT_FALSE(isValidUtf8(bad)) << bad.size();
}

TEST(Journal, TimestampIsWholeSecondsUtc) {
  // The 999 milliseconds are cut off, not rounded up to second 54.
  EXPECT_EQ(journalTimestamp(system_clock::time_point(seconds(1741944413)) + milliseconds(999)),
            "2025-03-14T09:26:53Z");
  EXPECT_EQ(journalTimestamp(system_clock::time_point{}), "1970-01-01T00:00:00Z");
}

TEST(Journal, RecordsWritesAndRepeatsAreDropped) {
  test_support::ScratchDir dir;
  const std::string path = dir.file("events.jsonl");
  OperationJournal j(path, kJob, testOptions());
  EXPECT_TRUE(j.recent().empty());
  j.record("helper_scan_started", {{"device", "sdb"}});
  j.record("helper_scan_started", {{"device", "sdb"}});
  j.flush();
  EXPECT_EQ(lineCount(path), 1u);
  j.record("engine_launched");
  // A repeat is judged against the record just before. The same event was dropped above, but here
  // engine_launched lies between, so it is written again and the count goes from one to three.
  j.record("helper_scan_started", {{"device", "sdb"}});
  j.flush();
  EXPECT_EQ(lineCount(path), 3u);
  // The same name with other fields is not a repeat.
  j.record("helper_scan_started", {{"device", "sdc"}});
  j.record("engine_launched", {{"pid", "12"}});
  j.flush();
  EXPECT_EQ(lineCount(path), 5u);

  const auto recent = j.recent();
  ASSERT_EQ(recent.size(), 5u);
  EXPECT_EQ(recent[0].timestamp, "2025-03-14T09:26:53Z");
  EXPECT_EQ(recent[0].helperPID, static_cast<int32_t>(getpid()));
  EXPECT_EQ(recent[0].applicationBuild, "4711");
  EXPECT_EQ(recent[0].operationID, kJob);
  EXPECT_EQ(recent[0].fields, (Dictionary{{"device", "sdb"}}));
  struct stat st{};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The mask takes in the set-user, set-group and sticky bits too. The mode matters to the journal
  // itself, which refuses to append to a file with group or other bits.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(Journal, FieldsAreSortedKeptAndCutByCharacters) {
  test_support::ScratchDir dir;
  OperationJournal j(dir.file("events.jsonl"), kJob, testOptions());
  Dictionary thirty;
  // Gives 30 one-character keys from A to ^, in the byte order of the map; the first eight, A to
  // H, are kept.
  for (int k = 0; k < 30; ++k) thirty[std::string(1, static_cast<char>('A' + k))] = "v";
  j.record("many", thirty);
  const std::string accented = "e\xCC\x81";
  std::string longValue;
  for (int k = 0; k < 300; ++k) longValue += accented;
  std::string longName;
  for (int k = 0; k < 200; ++k) longName += "\xC3\xA9";  // é, two bytes
  j.record(longName, {{std::string(100, 'k'), longValue}});

  const auto recent = j.recent();
  ASSERT_EQ(recent.size(), 2u);
  ASSERT_EQ(recent[0].fields.size(), 8u);
  EXPECT_EQ(recent[0].fields.begin()->first, "A");
  EXPECT_EQ(recent[0].fields.rbegin()->first, "H");
  ASSERT_EQ(recent[1].fields.size(), 1u);
  EXPECT_EQ(recent[1].fields.begin()->first, std::string(80, 'k'));
  // Limits count characters, not bytes: 300 accented letters of three bytes are cut to 256, which
  // leaves 768 bytes. The event name goes from 200 letters of two bytes to 100, and the key from
  // 100 to 80.
  EXPECT_EQ(characterCount(recent[1].fields.begin()->second), 256u);
  EXPECT_EQ(recent[1].fields.begin()->second.size(), 256u * accented.size());
  EXPECT_EQ(characterCount(recent[1].event), 100u);
  EXPECT_EQ(recent[1].event.size(), 200u);
}

TEST(Journal, KeepsTwentyFourAndRecentReturnsTheLastEight) {
  test_support::ScratchDir dir;
  const std::string path = dir.file("events.jsonl");
  OperationJournal j(path, kJob, testOptions());
  for (int k = 1; k <= 30; ++k) j.record("step", {{"n", std::to_string(k)}});
  j.flush();
  const auto recent = j.recent();
  ASSERT_EQ(recent.size(), 8u);
  // Of 30 events the last eight are numbers 23 to 30, hence 23 + k.
  for (size_t k = 0; k < 8; ++k) EXPECT_EQ(recent[k].fields.at("n"), std::to_string(23 + k));

  // A restart finds the same last events in the file, and the file reads back with tail.
  OperationJournal again(path, kJob, testOptions());
  EXPECT_EQ(again.recent(), recent);
  if (!tool_available("tail")) GTEST_SKIP() << "tail is not installed";
  std::string expected;
  for (const auto& e : recent) expected += line(e);
  EXPECT_EQ(run_tool({"tail", "-n", "8", path}), expected);
}

TEST(Journal, LoadSkipsInvalidLinesAmongTheLastTwentyFour) {
  test_support::ScratchDir dir;
  std::string text;
  for (int k = 1; k <= 30; ++k) {
    if (k == 10 || k == 20 || k == 29) text += k == 20 ? "{\"event\":\"x\"}\n" : "not json\n";
    else text += line(someEvent(k));
    if (k == 15) text += "\n";  // an empty line is not a line
  }
  const std::string path = dir.write("events.jsonl", text);
  ::chmod(path.c_str(), 0600);
  OperationJournal j(path, kJob, testOptions());
  // Lines 7 to 30 are the last 24; three of them do not decode.
  const auto recent = j.recent();
  ASSERT_EQ(recent.size(), 8u);
  const char* expected[] = {"event_22", "event_23", "event_24", "event_25", "event_26", "event_27", "event_28", "event_30"};
  for (size_t k = 0; k < 8; ++k) EXPECT_EQ(recent[k].event, expected[k]);
  // 21 events loaded: three more fill the 24 without dropping any.
  for (int k = 0; k < 3; ++k) j.record("more", {{"k", std::to_string(k)}});
  // The last eight are now event_25 to event_28, event_30 and the three new ones.
  EXPECT_EQ(j.recent().front().event, "event_25");
}

TEST(Journal, FilesThatAreNotTheHelpersOwnAreNeitherLoadedNorAppended) {
  struct Case {
    const char* what;
    std::function<std::string(test_support::ScratchDir&)> make;  // returns the journal path
    bool loads;
  };
  const std::string one = line(someEvent(1));
  // Loading wants a regular file with one link, not reached through a symbolic link, in UTF-8
  // throughout and of at most 1,048,576 bytes. The cases other than the folder hold one good
  // event, so an empty result comes from the refusal and not from a lack of events. One bad byte
  // in the second line is enough to lose the good first line too.
  const Case cases[] = {
      {"a plain file", [&](auto& d) { auto p = d.write("j", one); ::chmod(p.c_str(), 0600); return p; }, true},
      {"a symbolic link",
       [&](auto& d) {
         auto target = d.write("target", one);
         ::chmod(target.c_str(), 0600);
         std::filesystem::create_symlink(target, d.file("j"));
         return d.file("j");
       },
       false},
      {"a second hard link",
       [&](auto& d) {
         auto p = d.write("j", one);
         ::chmod(p.c_str(), 0600);
         std::filesystem::create_hard_link(p, d.file("other"));
         return p;
       },
       false},
      {"a folder", [&](auto& d) { std::filesystem::create_directory(d.file("j")); return d.file("j"); }, false},
      {"not UTF-8", [&](auto& d) { auto p = d.write("j", one + "\xFF\n"); ::chmod(p.c_str(), 0600); return p; }, false},
      {"1,048,577 bytes",
       [&](auto& d) {
         auto p = d.write("j", one + std::string(lim::loadableFileBytes + 1 - one.size() - 1, ' ') + "\n");
         ::chmod(p.c_str(), 0600);
         return p;
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::ScratchDir dir;
    const std::string path = c.make(dir);
    OperationJournal j(path, kJob, testOptions());
    EXPECT_EQ(j.recent().size(), c.loads ? 1u : 0u);
  }
}

TEST(Journal, AHeldFolderIsWrittenInWhateverLaterTakesItsName) {
  test_support::ScratchDir dir;
  std::filesystem::create_directory(dir.file("job"));
  std::filesystem::create_directory(dir.file("elsewhere"));
  auto options = testOptions();
  // The journal is given the open folder itself. A descriptor follows its folder through a rename,
  // so lines go on to the moved folder while the old path already leads elsewhere.
  options.folder = std::make_shared<const platform::UniqueFd>(::open(dir.file("job").c_str(), O_RDONLY | O_DIRECTORY));
  OperationJournal j(dir.file("job") + "/events.jsonl", kJob, options);
  j.record("before");
  j.flush();
  // The folder moves away and a link to another folder takes its name.
  ASSERT_EQ(::rename(dir.file("job").c_str(), dir.file("moved").c_str()), 0);
  std::filesystem::create_directory_symlink(dir.file("elsewhere"), dir.file("job"));
  j.record("after");
  j.flush();
  EXPECT_FALSE(std::filesystem::exists(dir.file("elsewhere") + "/events.jsonl"));
  const std::string written = readAll(dir.file("moved") + "/events.jsonl");
  EXPECT_NE(written.find("\"after\""), std::string::npos) << written;

  // A folder that could not be held takes no line at all.
  auto unheld = testOptions();
  // A pointer to an empty descriptor is not the same as leaving folder unset, with which the
  // journal goes by its path. Here the path leads to an existing folder, and still it must not
  // serve as a fallback.
  unheld.folder = std::make_shared<const platform::UniqueFd>();
  OperationJournal none(dir.file("elsewhere") + "/events.jsonl", kJob, unheld);
  none.record("lost");
  none.flush();
  EXPECT_FALSE(std::filesystem::exists(dir.file("elsewhere") + "/events.jsonl"));
  EXPECT_EQ(none.recent().back().event, journalWriteFailedEvent);
}

TEST(Journal, RefusedAppendsLeaveAWriteFailureInMemoryOnly) {
  struct Case {
    const char* what;
    std::function<std::string(test_support::ScratchDir&)> make;
    bool writes;
  };
  // The size before the append decides: a file of 1,048,575 bytes still takes a line, one of
  // 1,048,576 takes none. A permission bit for group or others, a symbolic link and a second hard
  // link are refused too, even where the system would let the line be written.
  const Case cases[] = {
      {"a new file", [](auto& d) { return d.file("j"); }, true},
      {"1,048,575 bytes", [](auto& d) {
         auto p = d.write("j", std::string(lim::appendableFileBytes - 1, ' ') + "\n");
         ::chmod(p.c_str(), 0600);
         return p;
       }, true},
      {"1,048,576 bytes", [](auto& d) {
         auto p = d.write("j", std::string(lim::loadableFileBytes - 1, ' ') + "\n");
         ::chmod(p.c_str(), 0600);
         return p;
       }, false},
      {"group bits", [](auto& d) { auto p = d.write("j", ""); ::chmod(p.c_str(), 0640); return p; }, false},
      {"other bits", [](auto& d) { auto p = d.write("j", ""); ::chmod(p.c_str(), 0604); return p; }, false},
      {"a symbolic link", [](auto& d) {
         auto t = d.write("t", "");
         ::chmod(t.c_str(), 0600);
         std::filesystem::create_symlink(t, d.file("j"));
         return d.file("j");
       }, false},
      {"a second hard link", [](auto& d) {
         auto p = d.write("j", "");
         ::chmod(p.c_str(), 0600);
         std::filesystem::create_hard_link(p, d.file("h"));
         return p;
       }, false},
      {"a missing folder", [](auto& d) { return d.file("gone/j"); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::ScratchDir dir;
    const std::string path = c.make(dir);
    std::error_code ec;
    // These calls follow a symbolic link, so a line written through the link would show as growth
    // of its target. A missing file counts as zero, and the error code keeps the check from
    // throwing.
    const auto before = std::filesystem::is_regular_file(path, ec) ? std::filesystem::file_size(path) : 0;
    OperationJournal j(path, kJob, testOptions());
    j.record("first", {{"k", "v"}});
    j.record("first", {{"k", "v"}});  // still a repeat: the failure event does not change the signature
    // The failure event is added when the writer tries the line, so recent has to be read after
    // the flush.
    j.flush();
    const auto recent = j.recent();
    const size_t after = std::filesystem::is_regular_file(path, ec) ? std::filesystem::file_size(path) : 0;
    if (c.writes) {
      EXPECT_GT(after, before);
      ASSERT_FALSE(recent.empty());
      EXPECT_EQ(recent.back().event, "first");
    } else {
      EXPECT_EQ(after, before);
      ASSERT_GE(recent.size(), 2u);
      EXPECT_EQ(recent[recent.size() - 2].event, "first");
      EXPECT_EQ(recent.back().event, journalWriteFailedEvent);
      ASSERT_EQ(recent.back().fields.size(), 1u);
      const std::string& error = recent.back().fields.at("errno");
      EXPECT_FALSE(error.empty());
      EXPECT_TRUE(std::all_of(error.begin(), error.end(), ::isdigit)) << error;
    }
  }
}

TEST(Journal, AFullJournalLoadsButTakesNoMoreLines) {
  test_support::ScratchDir dir;
  const std::string first = line(someEvent(1));
  const std::string last = line(someEvent(2));
  // The padding is sized so that both events, the blanks and one line end add up to exactly
  // 1,048,576 bytes: the largest size that loads, and one byte more than may still be appended to.
  const std::string pad(lim::loadableFileBytes - first.size() - last.size() - 1, ' ');
  const std::string path = dir.write("events.jsonl", first + pad + "\n" + last);
  ::chmod(path.c_str(), 0600);
  ASSERT_EQ(std::filesystem::file_size(path), lim::loadableFileBytes);
  OperationJournal j(path, kJob, testOptions());
  ASSERT_EQ(j.recent().size(), 2u);  // the padding line does not decode
  j.record("after");
  j.flush();
  const auto recent = j.recent();
  ASSERT_EQ(recent.size(), 4u);
  EXPECT_EQ(recent[1].event, "event_2");
  EXPECT_EQ(recent[2].event, "after");
  EXPECT_EQ(recent[3].event, journalWriteFailedEvent);
  EXPECT_EQ(std::filesystem::file_size(path), lim::loadableFileBytes);
}

TEST(Journal, ForeignOwnerIsNeitherLoadedNorAppended) {
  if (geteuid() != 0) GTEST_SKIP() << "changing a file's owner needs root";
  test_support::ScratchDir dir;
  const std::string path = dir.write("j", line(someEvent(1)));
  ::chmod(path.c_str(), 0600);
  // Root may read and write this file whatever its mode, so the refusal below has to come from the
  // journal looking at the owner.
  ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  OperationJournal j(path, kJob, testOptions());
  EXPECT_TRUE(j.recent().empty());
  j.record("x");
  j.flush();
  EXPECT_EQ(j.recent().back().event, journalWriteFailedEvent);
  EXPECT_EQ(lineCount(path), 1u);
}

TEST(Journal, ConcurrentRecordsWriteWholeLinesInMemoryOrder) {
  test_support::ScratchDir dir;
  const std::string path = dir.file("events.jsonl");
  OperationJournal j(path, kJob, testOptions());
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      // The name tells the thread and k the step, so no two records are equal and none can be
      // dropped as a repeat: 4 times 10 gives 40 lines.
      for (int k = 0; k < 10; ++k) j.record("t" + std::to_string(t), {{"k", std::to_string(k)}});
    });
  for (auto& t : threads) t.join();
  j.flush();
  EXPECT_EQ(lineCount(path), 40u);
  OperationJournal again(path, kJob, testOptions());
  // The last eight events in the file are compared with the last eight in memory. They could
  // differ if a thread queued its line in another order than it stored its event.
  EXPECT_EQ(again.recent(), j.recent());
}

// A writer whose thread is held by a first task until the test lets it go: what a journal
// records meanwhile is queued, not written.
class HeldWriter {
 public:
  HeldWriter() {
    writer->post([this] {
      std::unique_lock guard(lock_);
      // The predicate also catches a release that came before the thread began to wait, which the
      // notification alone would miss.
      go_.wait(guard, [&] { return released_; });
      return false;
    });
  }
  // Lets the thread leave its first task before the members go; the writer's end would otherwise
  // wait for a task that nobody releases. Releasing twice changes nothing.
  ~HeldWriter() { release(); }
  void release() {
    {
      std::lock_guard guard(lock_);
      released_ = true;
    }
    go_.notify_all();
  }
  OperationJournal::Options options() const {
    auto options = testOptions();
    options.writer = writer;
    return options;
  }

 private:
  std::mutex lock_;
  std::condition_variable go_;
  bool released_ = false;

 public:
  // Last, so that its thread has ended before the lock it waits on goes.
  std::shared_ptr<ThreadJournalWriter> writer = std::make_shared<ThreadJournalWriter>();
};

TEST(JournalWriter, RecordReturnsBeforeItsLineIsWrittenAndFlushWaitsForIt) {
  test_support::ScratchDir dir;
  const std::string path = dir.file("events.jsonl");
  HeldWriter held;
  OperationJournal j(path, kJob, held.options());
  j.record("scan_created");
  j.record("scan_status", {{"state", "running"}});
  j.record("engine_started", {{"pid", "12"}});
  // In memory at once, on storage only once the writer gets to it.
  EXPECT_EQ(j.recent().size(), 3u);
  EXPECT_FALSE(std::filesystem::exists(path));
  // A flush with a time limit gives up and returns false, since the held task stands ahead of the
  // three lines.
  EXPECT_FALSE(held.writer->flush(milliseconds(20)));
  held.release();
  j.flush();
  std::string expected;
  for (const auto& e : j.recent()) expected += line(e);
  EXPECT_EQ(readAll(path), expected);
  EXPECT_TRUE(held.writer->flush(seconds(30)));
}

// A child forked while the parent's line waits in the queue has no writer thread: it writes its
// own line itself, and neither its record nor its flush waits on the parent's queue.
TEST(JournalWriter, AForkedChildWritesItsOwnLinesAndLeavesTheParentsQueued) {
  test_support::ScratchDir dir;
  const std::string path = dir.file("events.jsonl");
  HeldWriter held;
  OperationJournal j(path, kJob, held.options());
  j.record("scan_created");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves by _exit, so that it neither returns into the test runner nor runs the
  // destructors of this scope, which are the parent's business.
  if (child == 0) {
    j.record("scan_deleted", {{"freed_bytes", "0"}});
    j.flush();
    ::_exit(0);
  }
  int status = -1;
  // Waits about 30 seconds at most, 3,000 times 10 milliseconds, so that a hanging child fails the
  // test instead of blocking it.
  for (int waited = 0; waited < 3000 && ::waitpid(child, &status, WNOHANG) == 0; ++waited)
    std::this_thread::sleep_for(milliseconds(10));
  // If the loop has already reaped the child, waitpid returns -1 here and status keeps its value;
  // 0 means that the child still runs and has to be killed.
  if (::waitpid(child, &status, WNOHANG) == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    FAIL() << "the child waited on its parent's writer";
  }
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::string childLine = readAll(path);
  EXPECT_NE(childLine.find("\"scan_deleted\""), std::string::npos);
  EXPECT_EQ(childLine.find("\"scan_created\""), std::string::npos);
  held.release();
  j.flush();
  // The child's record changed its own copy of the memory, so the parent's front event is still
  // scan_created, and its line follows the child's.
  EXPECT_EQ(readAll(path), childLine + line(j.recent().front()));
}

TEST(JournalWriter, ADestroyedJournalsQueuedLinesAreWritten) {
  test_support::ScratchDir dir;
  const std::string path = dir.file("events.jsonl");
  HeldWriter held;
  std::string expected;
  {
    OperationJournal j(path, kJob, held.options());
    j.record("engine_exited", {{"exit_status", "0"}});
    expected = line(j.recent().back());
    // The release has to come before the journal goes, because the journal's end waits for the
    // queued line: the file is read right after this scope without a flush.
    held.release();
  }
  EXPECT_EQ(readAll(path), expected);
}

TEST(JournalWriter, ABatchReachingTheSizeLimitWritesTheLinesThatFit) {
  test_support::ScratchDir dir;
  const std::string path = dir.write("events.jsonl", std::string(lim::appendableFileBytes - 1, ' ') + "\n");
  ::chmod(path.c_str(), 0600);
  HeldWriter held;
  OperationJournal j(path, kJob, held.options());
  for (const char* name : {"first", "second", "third"}) j.record(name);
  held.release();
  j.flush();
  const auto recent = j.recent();
  // The file starts at the largest size that takes a line. The first line goes in and carries it
  // past that size, so the second and third are refused though they were queued together. All
  // three events were in memory before the writer ran, hence the two failures stand behind them.
  ASSERT_EQ(recent.size(), 5u);
  EXPECT_EQ(recent[0].event, "first");
  EXPECT_EQ(recent[2].event, "third");
  EXPECT_EQ(recent[3].event, journalWriteFailedEvent);
  EXPECT_EQ(recent[4].event, journalWriteFailedEvent);
  EXPECT_EQ(std::filesystem::file_size(path), lim::appendableFileBytes + line(recent[0]).size());
}

TEST(JournalWriter, AHeldWriterQueuesNoMoreThanTheFileCanTake) {
  test_support::ScratchDir dir;
  const std::string path = dir.file("events.jsonl");
  HeldWriter held;
  OperationJournal j(path, kJob, held.options());
  Dictionary fields;
  // Seven fields here and n make eight, the number a record keeps, and n sorts last among them.
  // Its changing value keeps the records from being dropped as repeats.
  for (char key = 'a'; key < 'h'; ++key) fields[std::string(1, key)] = std::string(256, key);
  // Each line is about 2 KB: well before 2,000 of them the queue is full.
  for (int k = 0; k < 2'000 && (j.recent().empty() || j.recent().back().event != journalWriteFailedEvent); ++k) {
    fields["n"] = std::to_string(k);
    j.record("step", fields);
  }
  auto recent = j.recent();
  ASSERT_EQ(recent.back().event, journalWriteFailedEvent);
  EXPECT_EQ(recent.back().fields.at("errno"), std::to_string(EFBIG));
  // Memory ends with the last queued event, the refused one and its failure event, so the queued
  // one stands third from the end. The failure shows while the writer is still held: record itself
  // found the queue full.
  const auto lastQueued = recent[recent.size() - 3];
  held.release();
  j.flush();
  const std::string text = readAll(path);
  EXPECT_LE(text.size(), lim::loadableFileBytes);
  EXPECT_TRUE(text.ends_with(line(lastQueued)));
  // With the queue written, the journal takes lines again.
  j.record("after");
  j.flush();
  // A refused line would have left a failure event in last place.
  EXPECT_EQ(j.recent().back().event, "after");
}

TEST(JournalWriter, TheImmediateWriterHasTheLineWrittenWhenRecordReturns) {
  test_support::ScratchDir dir;
  const std::string path = dir.file("events.jsonl");
  auto options = testOptions();
  options.writer = std::make_shared<ImmediateJournalWriter>();
  OperationJournal j(path, kJob, options);
  j.record("scan_created");
  EXPECT_EQ(readAll(path), line(j.recent().back()));
}

}  // namespace journal_cases
}  // namespace

namespace {
namespace journal_cases {

// Run in a copy of this program placed where the helper lies in its bundle: a journal made
// without a build number takes the running helper's, and says which it is.
TEST(JournalBuild, EventsCarryTheRunningHelpersBuild) {
  test_support::ScratchDir dir;
  OperationJournal j(dir.file("events.jsonl"), kJob, {testOptions().clock, std::nullopt});
  j.record("helper_started");
  j.flush();
  ASSERT_EQ(j.recent().size(), 1u);
  EXPECT_EQ(j.recent()[0].applicationBuild, journalBuild());
  EXPECT_EQ(line(j.recent()[0]), readAll(dir.file("events.jsonl")));
  // The next test starts this one in another process and searches its output for this text, so the
  // two must be changed together.
  std::cout << "journal build: " << journalBuild() << "\n";
}

TEST(JournalBuild, ComesFromTheBundleAboveTheRunningHelper) {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  ASSERT_FALSE(ec) << ec.message();
  // This test program lies in no bundle.
  if (!std::filesystem::exists(contentsOfHelper(self) / informationFileName)) {
    EXPECT_EQ(journalBuild(), "unknown");
  }

  struct Case {
    const char* what;
    std::optional<std::string> information;  // Info.json's text; none: no file
    std::string build;
  };
  const Case cases[] = {
      {"the bundle's build", R"({"CFBundleShortVersionString": "1.4", "CFBundleVersion": "4242"})", "4242"},
      {"no Info.json", std::nullopt, "unknown"},
      {"no build entry", R"({"CFBundleShortVersionString": "1.4"})", "unknown"},
      {"not JSON", "CFBundleVersion=4242", "unknown"},
  };
  for (const auto& c : cases) {
    test_support::ScratchDir bundle;
    const auto contents = bundle.path() / "Dovrin.app" / "Contents";
    // The build is looked up from where the running program lies, so the program has to be started
    // from this path and not from its usual one.
    const auto helper = contents / helperExecutableInContents;
    std::filesystem::create_directories(helper.parent_path());
    // A second link is cheaper than a copy of this large program; the copy serves across devices.
    std::filesystem::create_hard_link(self, helper, ec);
    if (ec) {
      ASSERT_TRUE(std::filesystem::copy_file(self, helper, ec)) << ec.message();
    }
    if (c.information) test_support::ScratchDir::write_at((contents / informationFileName).string(), *c.information);
    // The filter runs the printing test alone; without it the started program would come to this
    // test too and start further programs in turn.
    const auto out = run_tool({helper.string(), "--gtest_filter=JournalBuild.EventsCarryTheRunningHelpersBuild"});
    ASSERT_TRUE(out.has_value()) << c.what;
    // The line end is part of the search, so a longer build that merely begins with 4242 would not
    // pass.
    EXPECT_NE(out->find("journal build: " + c.build + "\n"), std::string::npos) << c.what << ": " << *out;
  }
}

}  // namespace journal_cases
}  // namespace
