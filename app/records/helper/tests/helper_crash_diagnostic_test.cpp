/*
 * Tests the reading of crash records from both ends: from texts built here, and from a record left
 * by a child process that really crashes. The first tests go from parse on bytes, through recent
 * on a folder, to read on single files of awkward kinds. The CrashRecord tests then run the
 * writer, and one of them hands its output to the same reader, so a change of format on either
 * side shows up. Work that crashes or changes process-wide settings is done in a forked child, and
 * each test that needs files has its own scratch folder.
 */
#include "app/records/helper/helper_crash_diagnostic.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "common/json.h"
#include "platform/crash_record.h"
#include "support/scratch_dir.h"

namespace {
namespace helper_crash_diagnostic_cases {

namespace fs = std::filesystem;
using app::HelperCrashDiagnostic;

// The line feed belongs to the header: parse takes what follows the first one as the body.
constexpr std::string_view kHeader = R"({"app_name":"DovrinPrivilegedHelper","bug_type":"309"})"
                                     "\n";

// The threads text is pasted in as it stands, so a test can pass a list of any shape while the
// other fields keep their known values.
std::string body(const std::string& threads = R"([{"triggered":true,"queue":"main","frames":[{"symbol":"crash"}]}])") {
  return R"({"captureTime":"2026-12-16 13:53:49.000 +0000","pid":412,"exception":{"type":"SIGSEGV"},)"
         R"("termination":{"indicator":"Segmentation fault","code":11},"threads":)" +
         threads + "}";
}

void writeFile(const fs::path& file, const std::string& bytes) {
  // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
  // before the next line reads it. An existing file is overwritten.
  std::ofstream(file, std::ios::binary) << bytes;
}

std::string report(const std::string& bodyText) { return std::string(kHeader) + bodyText; }

TEST(HelperCrashDiagnostic, ReadsTheFieldsOfTheCrashedThread) {
  const auto full = HelperCrashDiagnostic::parse(report(body()));
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ(full->timestamp, "2026-12-16 13:53:49.000 +0000");
  EXPECT_EQ(full->processID, 412);
  EXPECT_EQ(full->exception, "SIGSEGV");
  EXPECT_EQ(full->terminationReason, "Segmentation fault");
  EXPECT_EQ(full->terminationCode, 11);
  EXPECT_EQ(full->crashedQueue, "main");
  EXPECT_EQ(full->frames, std::vector<std::string>{"crash"});
  const json::Value exported = full->toJson();
  std::vector<std::string> keys;
  // Keys are collected in the order the object yields them, so the comparison checks the order of
  // the export as well as its names.
  for (const auto& [key, value] : *exported.as_object()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"timestamp", "processID", "exception", "terminationReason",
                                            "terminationCode", "crashedQueue", "frames"}));

  // Twenty frames, the third without a symbol: the symbols of frames 1, 2 and 4 to 12.
  std::string frames = "[";
  for (int k = 1; k <= 20; ++k) {
    if (k > 1) frames += ",";
    frames += k == 3 ? R"({"imageOffset":3})" : R"({"symbol":"f)" + std::to_string(k) + R"("})";
  }
  frames += "]";
  // Two threads that must be passed over come first: one without the key and one with false. The
  // third has no queue, which is why crashedQueue stays unset.
  const auto twenty = HelperCrashDiagnostic::parse(
      report(body(R"([{},{"triggered":false},{"triggered":true,"frames":)" + frames + "}]")));
  ASSERT_TRUE(twenty.has_value());
  EXPECT_EQ(twenty->frames,
            (std::vector<std::string>{"f1", "f2", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12"}));
  EXPECT_FALSE(twenty->crashedQueue.has_value());

  // 300 characters of "e" and a combining acute accent: cut to 256 characters, not bytes.
  std::string symbol;
  // Each round adds one character of three bytes, 900 bytes in all; the expected cut is 256 × 3 =
  // 768 bytes. Counting bytes would leave 256 of them and split the last character.
  for (int k = 0; k < 300; ++k) symbol += "e\xCC\x81";
  const auto longSymbol =
      HelperCrashDiagnostic::parse(report(body(R"([{"triggered":true,"frames":[{"symbol":")" + symbol + R"("}]}])")));
  ASSERT_TRUE(longSymbol.has_value());
  ASSERT_EQ(longSymbol->frames.size(), 1u);
  EXPECT_EQ(longSymbol->frames[0], symbol.substr(0, 256 * 3));
}

TEST(HelperCrashDiagnostic, FieldsOfAnotherTypeOrAbsentLeaveTheirValueOut) {
  struct Case {
    const char* name;
    std::string bytes;
    bool read;
  };
  // The first four rows are no record at all; the others are records with less in them. Cutting
  // ten characters off the body removes its opening brace. In the row with 1 in the list, that
  // single element discards the triggered thread beside it, symbol and all.
  const Case cases[] = {
      {"no line feed", body(), false},
      {"only line feed last", std::string(kHeader), false},
      {"body an array", report("[1]"), false},
      {"body broken", report(body().substr(10)), false},
      {"empty object", report("{}"), true},
      {"threads none triggered", report(body(R"([{"triggered":false},{}])")), true},
      {"threads not objects", report(body(R"([1,{"triggered":true,"frames":[{"symbol":"x"}]}])")), true},
      {"pid as text", report(R"({"pid":"412","captureTime":5})"), true},
  };
  for (const Case& c : cases) {
    const auto diagnostic = HelperCrashDiagnostic::parse(c.bytes);
    // This has to stop the test on a mismatch, since the lines below dereference the value.
    ASSERT_EQ(diagnostic.has_value(), c.read) << c.name;
    if (!diagnostic) continue;
    EXPECT_TRUE(diagnostic->frames.empty()) << c.name;
    EXPECT_FALSE(diagnostic->crashedQueue.has_value()) << c.name;
  }
  const auto textPid = HelperCrashDiagnostic::parse(report(R"({"pid":"412","captureTime":5})"));
  EXPECT_FALSE(textPid->processID.has_value());
  EXPECT_FALSE(textPid->timestamp.has_value());
  // Without a crashed thread the fields of the record itself are still read.
  const auto untriggered = HelperCrashDiagnostic::parse(report(body(R"([{"triggered":false}])")));
  EXPECT_EQ(untriggered->processID, 412);
  EXPECT_EQ(untriggered->exception, "SIGSEGV");
}

TEST(HelperCrashDiagnostic, RecentReadsTheThreeGreatestNamesAndSkipsHostileFiles) {
  test_support::ScratchDir scratch;
  const fs::path& folder = scratch.path();
  const std::string good = report(body());
  for (const char* name : {"DovrinPrivilegedHelper-2026-01-01-000001-1.ips", "DovrinPrivilegedHelper-2026-01-01-000002-1.ips",
                           "DovrinPrivilegedHelper-2026-01-01-000004-1.ips", "DovrinPrivilegedHelper-2026-01-01-000005-1.ips"})
    writeFile(folder / name, good);
  // The damaged one is among the three greatest; the smaller good ones do not take its place.
  writeFile(folder / "DovrinPrivilegedHelper-2026-01-01-000003-1.ips", good);
  // Replaces the good file written in the loop. The text has no line feed, so parse turns it down.
  writeFile(folder / "DovrinPrivilegedHelper-2026-01-01-000004-1.ips", "damaged");
  // Not the helper's, or not ".ips" exactly.
  writeFile(folder / "DovrinApp-2027-01-01-000000-1.ips", good);
  writeFile(folder / "DovrinPrivilegedHelper-2027-01-01-000000-1.IPS", good);
  writeFile(folder / "DovrinPrivilegedHelper-2027-01-01-000000-1.ips.txt", good);
  // The three greatest matching names end in 000005-1, 000004-1 and 000003-1; the middle one is
  // damaged, which leaves two.
  EXPECT_EQ(HelperCrashDiagnostic::recent(folder).size(), 2u);

  // A folder that cannot be listed gives an empty result, not an exception.
  EXPECT_TRUE(HelperCrashDiagnostic::recent(folder / "missing").empty());

  test_support::ScratchDir other;
  EXPECT_TRUE(HelperCrashDiagnostic::recent(other.path()).empty());
}

TEST(HelperCrashDiagnostic, ReadJudgesTheOpenedFile) {
  test_support::ScratchDir scratch;
  const fs::path& folder = scratch.path();
  // Exactly 2 MiB is read; one byte more is skipped.
  std::string padded = report(body());
  // Trailing spaces are allowed in JSON, so the padding brings the file to exactly 2'097'152 bytes
  // and leaves the body valid.
  padded.append(HelperCrashDiagnostic::maximumFileBytes - padded.size(), ' ');
  writeFile(folder / "limit.ips", padded);
  // The same bytes plus one space, so size alone decides the refusal.
  writeFile(folder / "over.ips", padded + " ");
  EXPECT_TRUE(HelperCrashDiagnostic::read(folder / "limit.ips").has_value());
  EXPECT_FALSE(HelperCrashDiagnostic::read(folder / "over.ips").has_value());

  // The link points to the file that was just read with success, so only the link itself can be
  // the reason for the refusal.
  fs::create_symlink(folder / "limit.ips", folder / "link.ips");
  EXPECT_FALSE(HelperCrashDiagnostic::read(folder / "link.ips").has_value());
  // A FIFO would block a reader that opened it for reading without O_NONBLOCK.
  ASSERT_EQ(::mkfifo((folder / "fifo.ips").c_str(), 0600), 0);
  EXPECT_FALSE(HelperCrashDiagnostic::read(folder / "fifo.ips").has_value());
  // A folder can be opened for reading, so it is the check for a regular file that has to reject
  // it.
  fs::create_directory(folder / "folder.ips");
  EXPECT_FALSE(HelperCrashDiagnostic::read(folder / "folder.ips").has_value());
  EXPECT_FALSE(HelperCrashDiagnostic::read(folder / "missing.ips").has_value());
}

TEST(CrashRecord, AChildKilledBySegvLeavesARecordTheReaderReads) {
  test_support::ScratchDir scratch;
  // The crash needs a process of its own, because the signal ends the process that raises it.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // _exit skips the exit handlers and buffered output copied from the parent. Code 3 means that
    // installing failed and 4 that raise returned; the assertion on WIFSIGNALED below prints the
    // code.
    if (!platform::install_crash_record(scratch.path(), "DovrinPrivilegedHelper", false).ok()) ::_exit(3);
    ::raise(SIGSEGV);
    ::_exit(4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  // The child must still die of the signal itself after its record is written, so that its parent
  // sees a crash and not a normal exit.
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);

  std::vector<fs::path> records;
  for (const auto& entry : fs::directory_iterator(scratch.path())) records.push_back(entry.path());
  ASSERT_EQ(records.size(), 1u);
  const std::string name = records[0].filename().string();
  EXPECT_TRUE(name.starts_with("DovrinPrivilegedHelper-")) << name;
  EXPECT_TRUE(name.ends_with("-" + std::to_string(child) + ".ips")) << name;
  // Exactly mode 0644: the owner writes, everyone else may read.
  EXPECT_EQ(fs::status(records[0]).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);

  const auto recent = HelperCrashDiagnostic::recent(scratch.path());
  ASSERT_EQ(recent.size(), 1u);
  EXPECT_EQ(recent[0].processID, child);
  EXPECT_EQ(recent[0].exception, "SIGSEGV");
  // For a death by signal the termination code is the signal's number.
  EXPECT_EQ(recent[0].terminationCode, SIGSEGV);
  ASSERT_TRUE(recent[0].crashedQueue.has_value());
  EXPECT_FALSE(recent[0].frames.empty());
  ASSERT_TRUE(recent[0].timestamp.has_value());
  // The time differs on each run, so only its length is compared with a sample of the format.
  EXPECT_EQ(recent[0].timestamp->size(), std::string("2026-12-16 13:53:49.000 +0000").size());
}

// The record folder may be the first part of the user's data folder to exist: it and every
// folder made above it are the owner's alone, whatever the umask lets through.
TEST(CrashRecord, TheFoldersItMakesArePrivate) {
  test_support::ScratchDir scratch;
  const fs::path workspace = scratch.path() / "share" / "Dovrin";
  // The umask belongs to the whole process; setting it in a child leaves the other tests alone.
  // Under 022 a folder made with the usual 0777 would end up as 0755, so the expected 0700 has to
  // come from the writer.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::umask(022);
    ::_exit(platform::install_crash_record(workspace / "DiagnosticReports", "DovrinApp", true).ok() ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // Neither "share" nor "Dovrin" existed beforehand, so all three levels were made by the call and
  // each is checked.
  for (const fs::path& folder : {scratch.path() / "share", workspace, workspace / "DiagnosticReports"})
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
}

TEST(CrashRecord, RefusesANameThatIsNotPlain) {
  test_support::ScratchDir scratch;
  // An empty name, path separators, a parent reference and a space are each refused; the name
  // becomes part of a file name in the folder.
  for (const char* name : {"", "../x", "a/b", "..", "name with space"})
    EXPECT_FALSE(platform::install_crash_record(scratch.path(), name, false).ok()) << name;
  // The name is plain here, so the missing folder causes the failure: with false as the last
  // argument it is not created, unlike in the test above.
  EXPECT_FALSE(platform::install_crash_record(scratch.path() / "missing", "x", false).ok());
}

}  // namespace helper_crash_diagnostic_cases
}  // namespace
