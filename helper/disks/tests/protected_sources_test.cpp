// The saved list of protected sources: what a load accepts, and saves that never leave a torn
// or empty list behind.
#include "helper/disks/protected_sources.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/scratch_dir.h"

namespace helper {
namespace {
namespace protected_sources_cases {

// The text has the encoder's exact field order and spacing, because the round trip compares it
// byte for byte. The time ends in .5, which a double holds exactly, so it can be compared for
// equality.
const std::string kList =
    R"([{"identity":")" + std::string(64, 'a') +
    R"(","sizeBytes":1048576,"volumeUUIDs":["1A2B-3C4D"],"ownerUserId":1000,"protectedSince":1700000000.5}])";

class SavedList : public ::testing::Test {
 protected:
  // Only builds the paths and creates nothing, so a save in a test that has not called writeList
  // must make the state folder itself.
  ProtectedSourcePaths paths() const {
    ProtectedSourcePaths p;
    p.folder = scratch_.path() / "state";
    p.identities = scratch_.path() / "identities";
    p.owner = ::geteuid();
    return p;
  }
  // Writes a list past the code under test. The temporary stream closes at the end of its
  // statement, so the text is on file before the mode is changed.
  std::string writeList(const std::string& text, mode_t mode = 0600) {
    std::filesystem::create_directories(paths().folder);
    const std::string path = paths().file().string();
    std::ofstream(path) << text;
    ::chmod(path.c_str(), mode);
    return path;
  }
  test_support::ScratchDir scratch_;
};

TEST_F(SavedList, ARoundTripKeepsEveryField) {
  const auto decoded = decodeProtectedSources(kList);
  ASSERT_TRUE(decoded.ok()) << decoded.error().text();
  ASSERT_EQ(decoded.value().size(), 1u);
  EXPECT_EQ(decoded.value()[0].protectedSince, 1700000000.5);
  EXPECT_EQ(encodeProtectedSources(decoded.value()).value(), kList);
  platform::TestFileSystem files;
  ASSERT_EQ(saveProtectedSources(decoded.value(), paths(), files), SaveOutcome::saved);
  // One save costs one flush and one directory sync; more or fewer of either fails here.
  EXPECT_EQ(files.full_flushes, 1);
  EXPECT_EQ(files.directory_syncs, 1);
  EXPECT_EQ(loadProtectedSources(paths()), decoded.value());
  struct stat status {};
  ASSERT_EQ(::stat(paths().file().c_str(), &status), 0);
  // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits, so a
  // stray special bit would fail too.
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  ASSERT_EQ(::stat(paths().folder.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0700u);
}

TEST_F(SavedList, LoadIgnoresWhatItMustNotTrust) {
  struct Case {
    const char* why;
    std::function<void()> make;
  };
  // Each case is a function rather than a prepared file because the loop deletes the folder before
  // every one.
  const std::vector<Case> cases = {
      {"readable by others", [&] { writeList(kList, 0644); }},
      {"a link", [&] {
         const std::string target = scratch_.write("elsewhere.json", kList);
         ::chmod(target.c_str(), 0600);
         // The link's target holds a valid list with mode 0600, so the link itself is the only
         // reason left to ignore it.
         std::filesystem::create_directories(paths().folder);
         std::filesystem::create_symlink(target, paths().file());
       }},
      {"not JSON", [&] { writeList("protected: yes"); }},
      {"an object", [&] { writeList("{}"); }},
      {"too large", [&] { writeList("[" + std::string(maximumProtectedListBytes, ' ') + "]"); }},
      {"foreign", [&] {
         const std::string path = writeList(kList);
         if (::chown(path.c_str(), ::geteuid() + 1, static_cast<gid_t>(-1)) != 0) {
           // Without root another owner cannot be given; the owner rule is checked the other way.
           ProtectedSourcePaths p = paths();
           p.owner = ::geteuid() + 1;
           EXPECT_TRUE(loadProtectedSources(p).empty());
         }
       }},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(paths().folder);
    c.make();
    EXPECT_TRUE(loadProtectedSources(paths()).empty()) << c.why;
  }
  // With no folder at all, a load still returns an empty list rather than an error.
  std::filesystem::remove_all(paths().folder);
  EXPECT_TRUE(loadProtectedSources(paths()).empty()) << "missing";
}

TEST_F(SavedList, AFailedSaveKeepsTheOldListAndLeavesNoTemporaryFile) {
  writeList(kList);
  platform::TestFileSystem files;
  // The flush fails with EIO, after a one-entry list has already been put in place.
  files.full_flush_errno = EIO;
  EXPECT_EQ(saveProtectedSources({}, paths(), files), SaveOutcome::failed);
  // The failed save was of an empty list, so a count of 1 proves the old file is still the one
  // read; a replaced file would give 0.
  EXPECT_EQ(loadProtectedSources(paths()).size(), 1u);
  // Goes through the whole folder, so a leftover fails the test whatever its name is.
  for (const auto& entry : std::filesystem::directory_iterator(paths().folder))
    EXPECT_EQ(entry.path().filename(), "protected-sources.json");
}

TEST_F(SavedList, AFolderThatIsNotTheOwnersIsNotWrittenInto) {
  std::filesystem::create_directories(scratch_.path() / "real");
  // The link leads to a real folder of the same user, yet the save must not follow it. The result
  // is skipped, not failed, and the target stays empty of both list and temporary file.
  std::filesystem::create_directory_symlink(scratch_.path() / "real", paths().folder);
  platform::TestFileSystem files;
  EXPECT_EQ(saveProtectedSources({}, paths(), files), SaveOutcome::skipped);
  EXPECT_TRUE(std::filesystem::is_empty(scratch_.path() / "real"));
}

TEST_F(SavedList, IdentityStateHoldsValidIdentitiesOnly) {
  auto sources = decodeProtectedSources(kList).value();
  // The identities file has one identity per line, so this one would turn into two lines, "bad"
  // and "line", if it were written.
  sources[0].volumeUUIDs.push_back("bad\nline");
  sources[0].volumeUUIDs.push_back("0123abcd-0000-1111-2222-333344445555");
  platform::TestFileSystem files;
  ASSERT_TRUE(writeProtectedIdentities(sources, paths(), files).ok());
  std::ifstream in(paths().identities);
  // The bad entry is left out, the lower-case one comes out upper-cased, the order is kept and the
  // last line also ends in a line break.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            "1A2B-3C4D\n0123ABCD-0000-1111-2222-333344445555\n");
  struct stat status {};
  ASSERT_EQ(::stat(paths().identities.c_str(), &status), 0);
  // Unlike the saved list with its 0600, this file is readable by every user.
  EXPECT_EQ(status.st_mode & 07777, 0644u);
}

}  // namespace protected_sources_cases
}  // namespace
}  // namespace helper
