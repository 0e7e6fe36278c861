/*
 * Checks the one-line JSON records of stage timings and milestones, and the log file they are
 * appended to. Fixed start points on the wall clock and the monotonic clock make the expected
 * lines exact down to the byte. The line tests build records in memory and compare text, while the
 * log tests append to a scratch folder and look at the file that results. Both rest on the same
 * rule: a record that cannot be written properly is dropped quietly, without an error for the
 * caller.
 */
#include "app/records/fragments/stage_timings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace app {
namespace {
namespace stage_timings_cases {

using namespace std::chrono_literals;

// 2025-03-01T12:00:05Z
const StageTimings::WallClock::time_point kStart = StageTimings::WallClock::time_point(1'740'830'405s);
// An arbitrary point, since only differences on the monotonic clock matter.
const StageTimings::MonotonicClock::time_point kClock = StageTimings::MonotonicClock::time_point(1000s);

// Every call gives an equal record because both clocks are fixed, so tests can work out a line
// once and expect the same bytes from another call.
StageTimings fresh() { return StageTimings("prepare_group", 7, 480, "1.4.2", kStart, kClock); }

TEST(StageTimingLines, FreshRecordIsRunningWithEmptyTimes) {
  // The keys stand in alphabetical order and the line ends with a newline. While the outcome is
  // "running" there is no "finished" key at all.
  EXPECT_EQ(fresh().line(),
            R"({"build":"1.4.2","fragments":0,"frames":480,"framesDecoded":0,"groupID":7,"kind":"prepare_group",)"
            R"("outcome":"running","pieces":0,"readingSeconds":{},"seconds":{},"started":"2025-03-01T12:00:05Z",)"
            R"("wallSeconds":0})"
            "\n");
}

TEST(StageTimingLines, StagesAccumulateSortedAndFinishedRecordIsWritten) {
  StageTimings t = fresh();
  // A negative time counts as zero but still creates the stage's entry, so the line shows that the
  // stage was reached.
  t.add(StageTimings::Stage::decode, -2.5);
  EXPECT_EQ(t.seconds, (std::map<std::string, double, std::less<>>{{"decode", 0.0}}));
  t.add(StageTimings::Stage::extract, 2.0);
  t.add(StageTimings::Stage::decode, 1.5);
  t.add(StageTimings::Stage::decode, 2.25);
  // NaN is treated like a negative time: the entry appears with 0. Decode meanwhile adds up to 0 +
  // 1.5 + 2.25 = 3.75.
  t.add(StageTimings::Stage::checkpoint, std::nan(""));
  t.addReading("extracting_frames", 0.125);
  t.addReading("asking", -1);
  t.pieces = 2;
  t.framesDecoded = 480;
  t.fragments = 3;
  // The two clocks move by different amounts on purpose. The finish time must come from the wall
  // clock (12:00:05 + 75 s = 12:01:20) and the duration from the monotonic one (74.5), so a clock
  // that is set during the work cannot distort the duration.
  t.finish("prepared", kStart + 75s, kClock + 74500ms);
  EXPECT_EQ(t.line(),
            R"({"build":"1.4.2","finished":"2025-03-01T12:01:20Z","fragments":3,"frames":480,"framesDecoded":480,)"
            R"("groupID":7,"kind":"prepare_group","outcome":"prepared","pieces":2,)"
            R"("readingSeconds":{"asking":0,"extracting_frames":0.125},"seconds":{"checkpoint":0,"decode":3.75,"extract":2},)"
            R"("started":"2025-03-01T12:00:05Z","wallSeconds":74.5})"
            "\n");
  // A second finish overwrites all three.
  t.finish("ended_early", kStart + 80s, kClock + 80s);
  EXPECT_EQ(t.outcome, "ended_early");
  EXPECT_EQ(t.finished, kStart + 80s);
  EXPECT_EQ(t.wallSeconds, 80);

  // The monotonic forms measure up to now.
  StageTimings live("export_fragment", 1, 2, "x");
  // This overload takes the moment the stage began, not a length. The start lies two seconds back,
  // so at least 2.0 must be recorded; an upper bound would depend on the machine's load.
  live.add(StageTimings::Stage::receipt, StageTimings::MonotonicClock::now() - 2s);
  EXPECT_GE(live.seconds.at("receipt"), 2.0);
  live.finish("exported");
  EXPECT_GE(live.wallSeconds, 0.0);
  EXPECT_TRUE(live.finished);
}

TEST(StageTimingLines, NumbersThatAreNotFiniteGiveNoLine) {
  StageTimings t = fresh();
  // Unlike NaN, infinity is kept by add. JSON has no way to write it, so the whole line is given
  // up.
  t.add(StageTimings::Stage::encode, std::numeric_limits<double>::infinity());
  EXPECT_EQ(t.line(), std::nullopt);
  PreparationMilestone m;
  m.secondsSinceStart = std::nan("");
  EXPECT_EQ(m.line(), std::nullopt);
}

TEST(StageTimingLines, StageNamesInOrder) {
  std::string names;
  // Each name is followed by a space, which is why the expected text ends with one. Renaming or
  // reordering a stage breaks this comparison.
  for (const StageTimings::Stage s : StageTimings::allStages) names += std::string(StageTimings::rawName(s)) + " ";
  EXPECT_EQ(names,
            "profile verify_saved extract reconstruct decode encode convert repair encode_and_verify checkpoint "
            "scenes previews receipt ");
}

TEST(StageTimingLines, MilestoneLine) {
  PreparationMilestone m;
  m.event = PreparationMilestone::Event::overviewComplete;
  m.at = kStart;
  m.secondsSinceStart = 12.5;
  m.groupsDone = 1;
  m.groups = 4;
  m.fragments = 9;
  m.build = "unknown";
  EXPECT_EQ(m.line(), R"({"at":"2025-03-01T12:00:05Z","build":"unknown","event":"overview_complete","fragments":9,)"
                      R"("groups":4,"groupsDone":1,"kind":"milestone","secondsSinceStart":12.5})"
                      "\n");
}

TEST(StageTimingLines, BuildFromTheBundleInformation) {
  test_support::ScratchDir scratch;
  const std::filesystem::path contents = scratch.path() / "Contents";
  std::filesystem::create_directories(contents);
  // Opening the stream empties the file, so each call replaces the earlier content. The temporary
  // stream closes at the end of the statement, before the next read.
  const auto write = [&](const std::string& text) { std::ofstream(contents / "Info.json") << text; };
  EXPECT_EQ(StageTimingLog::build(contents), "unknown");  // no file
  write(R"({"CFBundleVersion":"2025.3"})");
  EXPECT_EQ(StageTimingLog::build(contents), "2025.3");
  // A version that is a number and not a string is not converted.
  write(R"({"CFBundleVersion":2025})");
  EXPECT_EQ(StageTimingLog::build(contents), "unknown");
  // The short version does not stand in for a missing bundle version.
  write(R"({"CFBundleShortVersionString":"1.0"})");
  EXPECT_EQ(StageTimingLog::build(contents), "unknown");
  // Valid JSON whose top level is not an object is also handled as unknown.
  write("[1]");
  EXPECT_EQ(StageTimingLog::build(contents), "unknown");
  // The test program is no installed bundle.
  EXPECT_EQ(StageTimingLog::build(), "unknown");
}

// Reads the raw bytes, so that newlines compare exactly. A file that cannot be opened gives an
// empty string.
std::string contentsOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(StageTimingLog, AppendsOneLineToANewFileOfTheUserOnly) {
  test_support::ScratchDir scratch;
  StageTimings record = fresh();
  record.finish("prepared", kStart + 5s, kClock + 5s);
  StageTimingLog::append(record, scratch.path());
  PreparationMilestone milestone;
  milestone.at = kStart;
  StageTimingLog::append(milestone, scratch.path());
  const std::filesystem::path log = scratch.path() / StageTimingLog::fileName;
  // The two kinds of record share one file, in the order in which they were appended.
  EXPECT_EQ(contentsOf(log), *record.line() + *milestone.line());
  struct stat status {};
  ASSERT_EQ(::stat(log.c_str(), &status), 0);
  // The mask leaves only the permission bits: the owner may read and write, group and others
  // nothing.
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  // A record that gives no line writes nothing; a folder that is missing is no failure.
  StageTimings broken = fresh();
  broken.add(StageTimings::Stage::decode, 1.0);
  // Set directly, past finish, to make a record whose line() is empty.
  broken.wallSeconds = std::numeric_limits<double>::infinity();
  StageTimingLog::append(broken, scratch.path());
  StageTimingLog::append(record, scratch.path() / "missing");
  EXPECT_EQ(contentsOf(log), *record.line() + *milestone.line());
}

TEST(StageTimingLog, DropsALineTheFileCannotTakeSafely) {
  // Its length sets the file sizes below; the record appended later is equal, so it adds exactly
  // this many bytes.
  const std::string line = *fresh().line();
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& log)> prepare;
    bool written;
  };
  // Gives a step that makes a file of the wanted size. The inner lambda copies the size because it
  // runs after this call has returned.
  const auto sized = [](uint64_t size) {
    return [size](const std::filesystem::path& log) {
      std::ofstream{log};
      std::filesystem::resize_file(log, size);
    };
  };
  const std::vector<Case> cases = {
      {"filled to the ceiling exactly", sized(StageTimingLog::maximumBytes - line.size()), true},
      {"one byte more", sized(StageTimingLog::maximumBytes - line.size() + 1), false},
      {"already over", sized(StageTimingLog::maximumBytes + 10), false},
      {"a hard link", [](const std::filesystem::path& log) {
         std::ofstream{log.parent_path() / "other"};
         std::filesystem::create_hard_link(log.parent_path() / "other", log);
       }, false},
      {"a link", [](const std::filesystem::path& log) {
         // The target is relative to the folder that holds the link, so it leads to the file just
         // made.
         std::ofstream{log.parent_path() / "other"};
         std::filesystem::create_symlink("other", log);
       }, false},
      {"a folder", [](const std::filesystem::path& log) { std::filesystem::create_directory(log); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::ScratchDir scratch;
    const std::filesystem::path log = scratch.path() / StageTimingLog::fileName;
    c.prepare(log);
    // is_regular_file follows links, so for the symbolic link this measures the target. A folder
    // or a file that does not exist counts as 0.
    const auto before = std::filesystem::is_regular_file(log) ? std::filesystem::file_size(log) : 0;
    StageTimingLog::append(fresh(), scratch.path());
    const auto after = std::filesystem::is_regular_file(log) ? std::filesystem::file_size(log) : 0;
    EXPECT_EQ(after, c.written ? before + line.size() : before);
    // Only the two link cases create this file; it must stay empty whichever name the append went
    // through.
    if (std::filesystem::exists(scratch.path() / "other")) {
      EXPECT_EQ(std::filesystem::file_size(scratch.path() / "other"), 0u) << "nothing reached the linked file";
    }
  }
}

TEST(StageTimingLog, DropsALineForAFileOfAnotherOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving the file to another user needs root";
  test_support::ScratchDir scratch;
  const std::filesystem::path log = scratch.path() / StageTimingLog::fileName;
  std::ofstream{log};
  // Root may write to a file whoever owns it, so ordinary permissions would not stop the append.
  // The line can only be dropped because the owner is compared.
  ASSERT_EQ(::chown(log.c_str(), 65534, 65534), 0);
  StageTimingLog::append(fresh(), scratch.path());
  EXPECT_EQ(std::filesystem::file_size(log), 0u);
}

}  // namespace stage_timings_cases
}  // namespace
}  // namespace app
