// The verified copy and the create-new publishing on real folders: what arrives, what a taken
// name, a wrong copy, a changed source or a failed folder flush leave behind, and copies racing
// for one name.
#include "app/clients/storage/verified_copy.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "app/clients/engine/engine_client.h"
#include "support/scratch_dir.h"

namespace app {
namespace {
namespace verified_copy_cases {

namespace fs = std::filesystem;
using test_support::list_dir;
using test_support::read_file;
using test_support::ScratchDir;

// A failed hash is noted as a test failure and gives an empty string, so the calling test runs on.
// EXPECT is needed here: ASSERT returns without a value and cannot stand in a function that
// returns one.
std::string hashOf(const fs::path& file) {
  auto hash = EngineClient::sha256(file);
  EXPECT_TRUE(hash.ok());
  return hash.ok() ? *hash : std::string();
}

// Matches on the prefix alone, because a fresh UUID follows it in each partial name.
bool partialLeft(const fs::path& folder) {
  for (const std::string& name : list_dir(folder))
    if (name.rfind(partialCopyPrefix, 0) == 0) return true;
  return false;
}

// Zero stands both for success and for a failure without a system error, so comparing with EEXIST,
// EIO or ENOSPC fails in either case.
int failureErrno(const EngineResult<std::string>& result) {
  return !result.ok() && result.error().systemError() ? result.error().systemError()->os_error : 0;
}

// Told by its message, because notRegularCopy builds its error from a text and a kind, without an
// error number.
bool notRegular(const EngineResult<std::string>& result) {
  return !result.ok() && result.error().systemError() &&
         result.error().systemError()->text() == notRegularCopyMessage;
}

TEST(VerifiedCopy, ArrivesPrivateFlushedAndHashedOnBothPublishingRoads) {
  ScratchDir from, to;
  const std::string bytes(3 * 1024 * 1024 + 17, 'r');
  const std::string source = from.write("A001.braw", bytes);
  // Read-only at the source, so that the 0600 expected below cannot have been taken over from it.
  ASSERT_EQ(::chmod(source.c_str(), 0400), 0);
  const std::string expected = hashOf(source);

  // Passing copyFileCreateNew does not run it: copyVerifiedCreateNew recognises that function by
  // its address and runs copyHashedCreateNew instead, so this test covers the hashing copy.
  for (bool exclusive : {true, false}) {
    // Counts only the flush of the copy and the publishing; the partial itself is created through
    // the real Linux file system, whatever is passed here.
    platform::TestFileSystem system;
    system.exclusive_rename_supported = exclusive;
    // Both rounds share one folder, so each needs its own name; the second would otherwise be
    // refused with EEXIST.
    const fs::path destination = to.path() / (exclusive ? "renamed.braw" : "claimed.braw");
    // Given the hash, and without it (the source is hashed first).
    auto copied = copyVerifiedCreateNew(source, destination, exclusive ? std::optional(expected) : std::nullopt,
                                        copyFileCreateNew, system);
    ASSERT_TRUE(copied.ok()) << copied.error().description().toStdString();
    EXPECT_EQ(*copied, expected);
    EXPECT_EQ(hashOf(destination), expected);
    struct stat st {};
    ASSERT_EQ(::stat(destination.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // Flushed once: publishing does not flush the copy again.
    EXPECT_EQ(system.full_flushes, 1);
    EXPECT_EQ(system.directory_syncs, 1);
    // Without the exclusive rename, one ordinary rename brings the copy to its name.
    EXPECT_EQ(system.ordinary_renames, exclusive ? 0 : 1);
    EXPECT_FALSE(partialLeft(to.path()));
  }
  EXPECT_EQ(read_file(source), bytes);
}

// The one-pass copy's hash is the hash of the file it leaves, at sizes around its buffer and
// beyond the stretch it lets wait in the cache; what is no regular file is refused as the plain
// copy refuses it.
TEST(VerifiedCopy, TheHashingCopyHashesExactlyWhatItWrote) {
  ScratchDir from, to;
  // An empty source still gets the smallest buffer, 64 KiB, and ends at the first read. 64 KiB + 3
  // gets a buffer of just its size, and 4 MiB fills exactly one piece. With full reads, 40 MiB + 5
  // hands over ten pieces: after the ninth, 36 MiB are handed, more than the 32 MiB allowed, so
  // the copy waits for the first 4 MiB. The last 5 bytes are never handed over singly.
  const size_t sizes[] = {0, 1, 64 * 1024 + 3, 4u << 20, (40u << 20) + 5};
  for (size_t size : sizes) {
    std::string bytes(size, '\0');
    // The second term shifts the pattern by one for each 4 KiB block, so neighbouring blocks
    // differ: byte 0 is 0 and byte 4096 is 1.
    for (size_t k = 0; k < size; ++k) bytes[k] = char((k * 131 + k / 4096) & 0xff);
    const std::string source = from.write("source-" + std::to_string(size), bytes);
    const fs::path partial = to.path() / ("partial-" + std::to_string(size));
    auto hashed = copyHashedCreateNew(source, partial);
    ASSERT_TRUE(hashed.ok()) << size << ": " << hashed.error().text();
    EXPECT_EQ(*hashed, hashOf(source)) << size;
    EXPECT_EQ(read_file(partial.string()), bytes) << size;
    struct stat st {};
    ASSERT_EQ(::stat(partial.c_str(), &st), 0);
    // The mode comes from the creation alone here; the fchmod belongs to copyVerifiedCreateNew.
    EXPECT_EQ(st.st_mode & 07777, 0600u) << size;
  }
  const std::string source = from.write("clip.braw", "bytes");
  fs::create_symlink(source, from.file("link.braw"));
  fs::create_directory(from.file("folder.braw"));
  // The link already fails at the open, which does not follow links; the folder opens and is
  // refused by its attributes. The source is judged before the partial is created, so neither
  // leaves one.
  for (const char* name : {"link.braw", "folder.braw"}) {
    const fs::path partial = to.path() / (std::string(name) + ".partial");
    auto hashed = copyHashedCreateNew(from.file(name), partial);
    EXPECT_FALSE(hashed.ok()) << name;
    EXPECT_FALSE(fs::exists(partial)) << name;
  }
  // A partial name already taken is never written through.
  const std::string taken = to.write("taken.partial", "theirs");
  EXPECT_FALSE(copyHashedCreateNew(source, taken).ok());
  EXPECT_EQ(read_file(taken), "theirs");
}

TEST(VerifiedCopy, ATakenNameIsNeverTouchedAndNoPartialRemains) {
  ScratchDir dir;
  const std::string source = dir.write("source.braw", "new bytes");
  // The dangling link matters because a check that follows links would call its name free. Had the
  // copy been written through it, "nowhere" would exist; through the other link, the source itself
  // would be overwritten.
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> occupy;
  } cases[] = {
      {"a file", [&](const fs::path& d) { ScratchDir::write_at(d.string(), "theirs"); }},
      {"a link", [&](const fs::path& d) { fs::create_symlink(source, d); }},
      {"a dangling link", [&](const fs::path& d) { fs::create_symlink(dir.file("nowhere"), d); }},
  };
  for (bool exclusive : {true, false}) {
    for (const Case& c : cases) {
      ScratchDir target;
      const fs::path destination = target.path() / "out.braw";
      c.occupy(destination);
      platform::TestFileSystem system;
      system.exclusive_rename_supported = exclusive;
      auto copied = copyVerifiedCreateNew(source, destination, std::nullopt, copyFileCreateNew, system);
      EXPECT_EQ(failureErrno(copied), EEXIST) << c.what << " exclusive " << exclusive;
      // Publishing keeps its temporary file on failure; it is the cleanup in copyVerifiedCreateNew
      // that removes the partial here.
      EXPECT_EQ(list_dir(target.path()), std::vector<std::string>{"out.braw"}) << c.what;
      EXPECT_FALSE(fs::exists(dir.file("nowhere"))) << c.what;
    }
  }
  EXPECT_EQ(read_file(source), "new bytes");
}

TEST(VerifiedCopy, RefusesWhatIsNotTheSourcesBytes) {
  ScratchDir dir;
  const std::string source = dir.write("source.braw", "frame bytes");
  const std::string expected = hashOf(source);
  // As long as the source, 11 bytes, so the size check passes and only the hash can tell. A lambda
  // is not the system copy, so the partial is read back and hashed.
  const CopyOperation wrongBytes = [](const fs::path&, const fs::path& partial) {
    ScratchDir::write_at(partial.string(), "frame byteZ");
    return common::ok();
  };
  // Left empty, because the cleanup removes a folder only while nothing is in it.
  const CopyOperation folderThere = [](const fs::path&, const fs::path& partial) {
    fs::create_directory(partial);
    return common::ok();
  };
  // Followed, this link would give the right size and hash; it is refused because the partial is
  // examined with lstat.
  const CopyOperation linkThere = [&](const fs::path&, const fs::path& partial) {
    fs::create_symlink(source, partial);
    return common::ok();
  };
  const CopyOperation fails = [](const fs::path&, const fs::path&) { return common::Error::from_errno(ENOSPC); };

  struct Case {
    const char* what;
    std::string from;
    std::optional<std::string> hash;
    CopyOperation copy;
    std::function<bool(const EngineResult<std::string>&)> refused;
  } cases[] = {
      {"upper-case expected hash", source, QString::fromStdString(expected).toUpper().toStdString(), copyFileCreateNew,
       [&](const auto& r) {
         return !r.ok() && r.error().is(EngineClientError::Case::artifactHashMismatch) &&
                r.error().clientError()->actual() == expected;
       }},
      {"changed while copied, hash given", source, expected, wrongBytes,
       [](const auto& r) { return !r.ok() && r.error().is(EngineClientError::Case::artifactHashMismatch); }},
      {"changed while copied, source hashed first", source, std::nullopt, wrongBytes,
       [](const auto& r) { return !r.ok() && r.error().is(EngineClientError::Case::artifactHashMismatch); }},
      {"a folder at the partial name", source, expected, folderThere, notRegular},
      {"a link at the partial name", source, expected, linkThere, notRegular},
      {"a source without a size", dir.path() / "link.braw", expected, copyFileCreateNew, notRegular},
      {"the copy's own failure", source, expected, fails, [](const auto& r) { return failureErrno(r) == ENOSPC; }},
  };
  // The table above holds only the link's path, so making the link before the loop is early
  // enough.
  fs::create_symlink(source, dir.path() / "link.braw");
  for (const Case& c : cases) {
    ScratchDir target;
    // For the link case the copy reads the real source: copyFileCreateNew would itself refuse the
    // link with the same message. This way a correct partial arrives, and the refusal comes from
    // copyVerifiedCreateNew's own look at the source.
    const CopyOperation copy =
        c.from == source ? c.copy : CopyOperation([&](const fs::path&, const fs::path& p) { return copyFileCreateNew(source, p); });
    auto copied = copyVerifiedCreateNew(c.from, target.path() / "out.braw", c.hash, copy);
    EXPECT_TRUE(c.refused(copied)) << c.what << ": "
                                   << (copied.ok() ? std::string("copied") : copied.error().description().toStdString());
    EXPECT_TRUE(list_dir(target.path()).empty()) << c.what;
  }
  EXPECT_EQ(read_file(source), "frame bytes");
}

TEST(VerifiedCopy, TheFolderFlushDecidesExceptWhereTheFileSystemCannotFlushFolders) {
  ScratchDir dir;
  const std::string source = dir.write("source.braw", "bytes");
  for (int err : {EIO, EINVAL}) {
    ScratchDir target;
    platform::TestFileSystem system;
    system.sync_directory_errno = err;
    auto copied = copyVerifiedCreateNew(source, target.path() / "out.braw", std::nullopt, copyFileCreateNew, system);
    if (err == EINVAL) {
      EXPECT_TRUE(copied.ok());
    } else {
      EXPECT_EQ(failureErrno(copied), EIO);
    }
    // The folder is flushed after the file has its name, so even the copy reported as failed with
    // EIO stays there complete, and another copy to that name would meet EEXIST.
    EXPECT_EQ(read_file((target.path() / "out.braw").string()), "bytes");
    EXPECT_FALSE(partialLeft(target.path()));
  }
}

TEST(VerifiedCopy, OfCopiesRacingForOneNameExactlyOneWins) {
  ScratchDir dir, target;
  std::vector<std::string> sources;
  // Each source is filled with a letter of its own, so a mixture of two copies would show in the
  // arrived file.
  for (int i = 0; i < 6; ++i) sources.push_back(dir.write("s" + std::to_string(i), std::string(65536, char('a' + i))));
  for (bool exclusive : {true, false}) {
    const fs::path destination = target.path() / (exclusive ? "one.braw" : "two.braw");
    std::atomic<int> won{0}, lost{0};
    std::vector<std::thread> racers;
    // One file system per racer, all made before the first thread starts: the threads share no
    // counters, and the vector never moves what they refer to.
    std::vector<platform::TestFileSystem> systems(sources.size());
    for (size_t i = 0; i < sources.size(); ++i) {
      systems[i].exclusive_rename_supported = exclusive;
      // The index is captured by value because the loop goes on changing it; the rest is captured
      // by reference and outlives the threads, which are joined within the round.
      racers.emplace_back([&, i] {
        auto copied = copyVerifiedCreateNew(sources[i], destination, std::nullopt, copyFileCreateNew, systems[i]);
        if (copied.ok()) ++won;
        else if (failureErrno(copied) == EEXIST) ++lost;
      });
    }
    for (std::thread& racer : racers) racer.join();
    EXPECT_EQ(won.load(), 1);
    EXPECT_EQ(lost.load(), int(sources.size()) - 1);
    const std::string arrived = read_file(destination.string());
    // Stops here on a wrong size, since the next line reads the first byte.
    ASSERT_EQ(arrived.size(), 65536u);
    EXPECT_EQ(arrived, std::string(65536, arrived[0]));
  }
  EXPECT_EQ(list_dir(target.path()), (std::vector<std::string>{"one.braw", "two.braw"}));
}

// Unlike copyVerifiedCreateNew, publishCreateNew leaves the staging file to its caller on failure.
// Both rounds use the same two files, so the second also relies on the first having left them
// alone.
TEST(PublishCreateNew, KeepsTheStagingFileWhenTheNameIsTaken) {
  ScratchDir dir;
  const fs::path staging = dir.write("staged", "mine");
  const fs::path destination = dir.write("taken", "theirs");
  for (bool exclusive : {true, false}) {
    platform::TestFileSystem system;
    system.exclusive_rename_supported = exclusive;
    common::Status published = publishCreateNew(staging, destination, system);
    ASSERT_FALSE(published.ok());
    EXPECT_EQ(published.error().os_error, EEXIST);
    EXPECT_EQ(read_file(staging.string()), "mine");
    EXPECT_EQ(read_file(destination.string()), "theirs");
  }
  platform::TestFileSystem unsupported;
  unsupported.exclusive_rename_supported = false;
  ASSERT_TRUE(publishCreateNew(staging, dir.path() / "free", unsupported).ok());
  EXPECT_EQ(read_file(dir.file("free")), "mine");
  // Success moves the staging file to its new name, so nothing remains for the caller to remove.
  EXPECT_FALSE(fs::exists(staging));
}

}  // namespace verified_copy_cases
}  // namespace
}  // namespace app
