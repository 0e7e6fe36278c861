/*
 * Publishes small files under new names and checks what is left on disk, which error comes back
 * and which file-system calls were made. A TestFileSystem handed to publish_create_new gives most
 * tests their grip: its fields switch the exclusive rename off or make a flush fail, its counters
 * and after_call record the calls, and after_create_exclusive runs a test's own code between the
 * claim of the destination and the rename onto it. Such fields and hooks have to be set before the
 * publish they are meant for.
 */
#include "platform/publish.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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
  // The exclusive rename is tried first even here. Its refusal leads to the second way: create the
  // destination exclusively as a placeholder, then rename the temporary over it. That makes one
  // attempt and one ordinary rename.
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
    // The case before may have left "theirs" or "data" here, and an occupied name would fail the
    // claim before the hook could interfere. Removing a missing path is no error.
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
  // The hook refers to c and destination, which ended with the loop; left in place, it would use
  // dead variables at the next claim.
  system.after_create_exclusive = nullptr;

  // An occupied destination: the claim itself fails, and what was there stays.
  const std::string temporary = dir.write("t.partial", "x");
  // The name still holds "one" from the publish at the top, so the placeholder cannot be created
  // and error 17, EEXIST on Linux, becomes the cause.
  auto occupied = platform::publish_create_new(temporary, first, "report", system);
  ASSERT_FALSE(occupied.ok());
  EXPECT_EQ(occupied.error().text(),
            "cannot publish create-new report at " + first + ": File exists (os error 17)");
  EXPECT_FALSE(fs::exists(temporary));
  EXPECT_EQ(read_file(first), "one");
}

// One temporary file serves three attempts in a row, which works only because each failure leaves
// it as it was.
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
    // A failed ASSERT leaves only this lambda, not the test; placeholder_mode would then stay 0
    // and fail the check for 0600 below.
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    placeholder_mode = st.st_mode & 07777;
    ScratchDir::write_at(path, "grown");
  };
  auto grown = platform::publish_create_new(temporary, destination, "copy", system, keep);
  ASSERT_FALSE(grown.ok());
  // The placeholder was created without trouble, yet the error is the one for a name taken
  // beforehand, since the file there now has contents that must not be overwritten.
  EXPECT_EQ(grown.error().os_error, EEXIST);
  EXPECT_EQ(placeholder_mode, 0600u);
  EXPECT_EQ(read_file(destination), "grown");
  EXPECT_EQ(read_file(temporary), "mine");
  system.after_create_exclusive = nullptr;

  // A dangling link at the name is taken too, and never followed.
  fs::remove(destination);
  // An exclusive create fails on a symbolic link even when its target is missing. Had the link
  // been followed, the file "nowhere" would exist afterwards.
  fs::create_symlink(dir.file("nowhere"), destination);
  auto linked = platform::publish_create_new(temporary, destination, "copy", system, keep);
  ASSERT_FALSE(linked.ok());
  EXPECT_EQ(linked.error().os_error, EEXIST);
  EXPECT_FALSE(fs::exists(dir.file("nowhere")));
  EXPECT_EQ(read_file(temporary), "mine");

  // With the exclusive rename the kept temporary stays as well.
  platform::TestFileSystem exclusive;
  // The link still occupies the destination, so here the exclusive rename is what meets the taken
  // name.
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

// The file is on permanent storage before it has its name, and the name before publishing
// returns; a caller that flushes both itself is not made to pay twice.
TEST(Publish, TheFileAndThenItsFolderAreFlushed) {
  struct Case {
    const char* what;
    bool exclusive;
    platform::PublishFlush flush;
    std::vector<std::string> calls;
  };
  // The full flush stands before the first rename and sync_directory after the last. In the
  // placeholder row rename_exclusive is refused, create_exclusive claims the name and
  // rename_replace fills it: five calls with the two flushes. PublishFlush::folder drops the first
  // flush, by_caller both.
  const Case cases[] = {
      {"exclusive rename", true, platform::PublishFlush::file_and_folder,
       {"full_flush", "rename_exclusive", "sync_directory"}},
      {"placeholder", false, platform::PublishFlush::file_and_folder,
       {"full_flush", "rename_exclusive", "create_exclusive", "rename_replace", "sync_directory"}},
      {"the folder alone", true, platform::PublishFlush::folder, {"rename_exclusive", "sync_directory"}},
      {"by the caller", true, platform::PublishFlush::by_caller, {"rename_exclusive"}},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    platform::TestFileSystem system;
    system.exclusive_rename_supported = c.exclusive;
    std::vector<std::string> calls;
    std::string synced;
    system.after_call = [&](std::string_view call, const std::string& path) {
      calls.emplace_back(call);
      if (call == "sync_directory") synced = path;
    };
    const std::string destination = dir.file("movie.mp4");
    ASSERT_TRUE(platform::publish_create_new(dir.write(".movie.partial", "bytes"), destination, "movie", system,
                                             platform::OnPublishFailure::remove_temporary, c.flush)
                    .ok())
        << c.what;
    EXPECT_EQ(calls, c.calls) << c.what;
    if (!synced.empty()) {
      EXPECT_EQ(synced, dir.path().string()) << c.what;
    }
    EXPECT_EQ(read_file(destination), "bytes") << c.what;
  }

  // A failed flush of the file: nothing is published and the temporary file goes (or stays,
  // as asked). A failed flush of the folder: published, but said; EINVAL is a file system that
  // cannot flush folders.
  for (const platform::OnPublishFailure on_failure :
       {platform::OnPublishFailure::remove_temporary, platform::OnPublishFailure::keep_temporary}) {
    ScratchDir dir;
    platform::TestFileSystem system;
    system.full_flush_errno = EIO;
    const std::string temporary = dir.write(".movie.partial", "bytes");
    const auto refused = platform::publish_create_new(temporary, dir.file("movie.mp4"), "movie", system, on_failure);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().os_error, EIO);
    EXPECT_FALSE(fs::exists(dir.file("movie.mp4")));
    // One comparison covers both rounds: the temporary must be gone with remove_temporary and
    // still there with keep_temporary.
    EXPECT_EQ(fs::exists(temporary), on_failure == platform::OnPublishFailure::keep_temporary);
  }
  for (const int err : {EIO, EINVAL}) {
    ScratchDir dir;
    platform::TestFileSystem system;
    system.sync_directory_errno = err;
    // EIO comes back as an error and EINVAL is passed over, but the rename is done by then, so the
    // file has its name and bytes in both rounds.
    const auto published = platform::publish_create_new(dir.write(".movie.partial", "bytes"), dir.file("movie.mp4"),
                                                        "movie", system);
    EXPECT_EQ(published.ok(), err == EINVAL) << err;
    if (!published.ok()) {
      EXPECT_EQ(published.error().os_error, EIO);
    }
    EXPECT_EQ(read_file(dir.file("movie.mp4")), "bytes") << err;
  }
}

TEST(Publish, RefusesInteriorNulBytes) {
  // The length 3 keeps the NUL inside the string; built from the literal alone it would end at
  // "a". System calls stop at the NUL too, so such a path would reach another file than the one
  // named.
  auto t = platform::publish_create_new(std::string("a\0b", 3), "/tmp/x", "report");
  ASSERT_FALSE(t.ok());
  EXPECT_EQ(t.error().text(), "temporary artifact path contains an interior NUL byte");
  auto d = platform::publish_create_new("/tmp/x", std::string("a\0b", 3), "report");
  ASSERT_FALSE(d.ok());
  EXPECT_EQ(d.error().text(), "artifact destination path contains an interior NUL byte");
}

}  // namespace publish_cases
}  // namespace
