#include "platform/publish.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "support/scratch_dir.h"

namespace {
namespace publish_cases {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::ScratchDir;

TEST(Publish, WithoutExclusiveRenameThePlaceholderIsOnlyEverOurs) {
  ScratchDir dir;
  platform::TestFileSystem system;
  system.exclusive_rename_supported = false;
  const std::string first = dir.file("a.json");
  ASSERT_TRUE(platform::publish_create_new(dir.write("a.partial", "one"), first, "report", system).ok());
  EXPECT_EQ(read_file(first), "one");
  EXPECT_EQ(system.exclusive_renames, 1);
  EXPECT_EQ(system.ordinary_renames, 1);

  // What happens to the placeholder between its claim and the rename.
  struct Case {
    const char* what;
    std::function<void(const std::string& destination)> interfere;
    std::string cause;
    std::optional<std::string> left_at_destination;
  } cases[] = {
      {"replaced by another file",
       [](const std::string& d) {
         ::unlink(d.c_str());
         ScratchDir::write_at(d, "theirs");
       },
       "the destination was replaced while it was being published to", "theirs"},
      {"written to", [](const std::string& d) { ScratchDir::write_at(d, "data"); },
       "the destination was replaced while it was being published to", "data"},
      {"removed", [](const std::string& d) { ::unlink(d.c_str()); },
       "No such file or directory (os error 2)", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::string destination = dir.file("b.json");
    fs::remove(destination);
    const std::string temporary = dir.write("b.partial", "two");
    system.after_create_exclusive = [&](const std::string& path) {
      if (path == destination) c.interfere(path);
    };
    auto r = platform::publish_create_new(temporary, destination, "report", system);
    ASSERT_FALSE(r.ok()) << c.what;
    EXPECT_EQ(r.error().text(), "cannot publish create-new report at " + destination + ": " + c.cause)
        << c.what;
    if (c.left_at_destination)
      EXPECT_EQ(read_file(destination), *c.left_at_destination) << c.what;
    else
      EXPECT_FALSE(fs::exists(fs::symlink_status(destination))) << c.what;
    EXPECT_FALSE(fs::exists(temporary)) << c.what;
  }
  system.after_create_exclusive = nullptr;

  // An occupied destination: the claim itself fails, and what was there stays.
  const std::string temporary = dir.write("t.partial", "x");
  auto occupied = platform::publish_create_new(temporary, first, "report", system);
  ASSERT_FALSE(occupied.ok());
  EXPECT_EQ(occupied.error().text(),
            "cannot publish create-new report at " + first + ": File exists (os error 17)");
  EXPECT_FALSE(fs::exists(temporary));
  EXPECT_EQ(read_file(first), "one");
}

TEST(Publish, AKeptTemporaryStaysAndATakenNameAlwaysCarriesEexist) {
  ScratchDir dir;
  platform::TestFileSystem system;
  system.exclusive_rename_supported = false;
  const std::string destination = dir.file("d.mov");
  const std::string temporary = dir.write("d.partial", "mine");
  const auto keep = platform::OnPublishFailure::keep_temporary;

  // The placeholder is private while it exists; a grown placeholder is not ours.
  mode_t placeholder_mode = 0;
  system.after_create_exclusive = [&](const std::string& path) {
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    placeholder_mode = st.st_mode & 07777;
    ScratchDir::write_at(path, "grown");
  };
  auto grown = platform::publish_create_new(temporary, destination, "copy", system, keep);
  ASSERT_FALSE(grown.ok());
  EXPECT_EQ(grown.error().os_error, EEXIST);
  EXPECT_EQ(placeholder_mode, 0600u);
  EXPECT_EQ(read_file(destination), "grown");
  EXPECT_EQ(read_file(temporary), "mine");
  system.after_create_exclusive = nullptr;

  // A dangling link at the name is taken too, and never followed.
  fs::remove(destination);
  fs::create_symlink(dir.file("nowhere"), destination);
  auto linked = platform::publish_create_new(temporary, destination, "copy", system, keep);
  ASSERT_FALSE(linked.ok());
  EXPECT_EQ(linked.error().os_error, EEXIST);
  EXPECT_FALSE(fs::exists(dir.file("nowhere")));
  EXPECT_EQ(read_file(temporary), "mine");

  // With the exclusive rename the kept temporary stays as well.
  platform::TestFileSystem exclusive;
  auto taken = platform::publish_create_new(temporary, destination, "copy", exclusive, keep);
  ASSERT_FALSE(taken.ok());
  EXPECT_EQ(taken.error().os_error, EEXIST);
  EXPECT_EQ(read_file(temporary), "mine");
}

TEST(Publish, WithExclusiveRenameAnOccupiedNameIsLeftAlone) {
  ScratchDir dir;
  const std::string destination = dir.write("taken", "theirs");
  const std::string temporary = dir.write("mine.partial", "mine");
  auto r = platform::publish_create_new(temporary, destination, "report");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(read_file(destination), "theirs");
  EXPECT_FALSE(fs::exists(temporary));
  ASSERT_TRUE(platform::publish_create_new(dir.write("new.partial", "new"), dir.file("new"), "report").ok());
  EXPECT_EQ(read_file(dir.file("new")), "new");
}

TEST(Publish, RefusesInteriorNulBytes) {
  auto t = platform::publish_create_new(std::string("a\0b", 3), "/tmp/x", "report");
  ASSERT_FALSE(t.ok());
  EXPECT_EQ(t.error().text(), "temporary artifact path contains an interior NUL byte");
  auto d = platform::publish_create_new("/tmp/x", std::string("a\0b", 3), "report");
  ASSERT_FALSE(d.ok());
  EXPECT_EQ(d.error().text(), "artifact destination path contains an interior NUL byte");
}

}  // namespace publish_cases
}  // namespace
