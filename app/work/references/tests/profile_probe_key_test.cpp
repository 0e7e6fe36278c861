/*
 * Pins the text of a clip's probe key: path, size in bytes and modification time, joined by bars.
 * One test fixes how seconds become text; the other sets a real file's times and expects that same
 * form at the end of the key.
 */
#include "app/work/references/profile_probe_key.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "support/scratch_dir.h"

namespace {
namespace profile_probe_key_cases {

TEST(ProfileProbeKeyTest, TimesAreTheShortestDecimalThatReadsBack) {
  struct Case {
    double seconds;
    const char* text;
  };
  for (const Case& c : {Case{0, "0.0"}, Case{1765843200, "1765843200.0"}, Case{1765843200.5, "1765843200.5"},
                        Case{1765843200.123456, "1765843200.123456"}, Case{0.1, "0.1"}, Case{-1.5, "-1.5"},
                        Case{1e22, "1e+22"}}) {
    EXPECT_EQ(app::simpleProbeTimeText(c.seconds), c.text);
  }
}

TEST(ProfileProbeKeyTest, AKeyChangesWithTheFilesSizeAndTime) {
  const test_support::ScratchDir scratch;
  const std::string file = scratch.write("A001.braw", std::string(1234, 'x'));
  // The second entry is the modification time, the one the key shows: 250'000'000 ns is a quarter
  // second, hence .25.
  const timespec times[2] = {{1765843200, 0}, {1765843200, 250'000'000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  EXPECT_EQ(app::simpleProfileProbeKey(file), file + "|1234|1765843200.25");

  const timespec touched[2] = {{1765843300, 0}, {1765843300, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), touched, 0), 0);
  EXPECT_EQ(app::simpleProfileProbeKey(file), file + "|1234|1765843300.0");

  // A file that does not exist still gets a key, with -1 as its size.
  const std::string missing = scratch.file("gone.braw");
  EXPECT_EQ(app::simpleProfileProbeKey(missing), missing + "|-1|0.0");
}

}  // namespace profile_probe_key_cases
}  // namespace
