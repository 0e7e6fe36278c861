/*
 * Builds real folder trees in a scratch directory, sweeps them and checks the returned counts
 * against what is left on disk. Modification times are set back from one fixed time that the sweep
 * also gets as its current time, so ages are exact to the second. One test decides job by job; the
 * other uses bases under which even an old job must stay.
 */
#include "helper/storage/staged_storage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/scratch_dir.h"
#include "support/tree.h"

namespace {
namespace staged_storage_cases {

using namespace helper_test;

constexpr int64_t kNow = 2'000'000'000;
constexpr double kMaximumAge = 86'400;
constexpr double kEmptyAge = 60;

TEST(StagedStorage, RemovesOldAndEmptyJobFoldersOfDigitNamedOwnerFoldersOnly) {
  test_support::ScratchDir scratch;
  const std::string base = scratch.file("com.dovrin.file-extractions");
  makeFolder(base, 0755);
  makeFolder(scratch.file("sentinel"));
  setModified(scratch.file("sentinel"), kNow - 100'000);

  struct Job {
    std::string path;
    int64_t age;
    bool empty;
    bool removed;
  };
  const std::vector<std::string> owners = {"501", "501a", "4294967296", "502", "503"};
  makeFolder(base + "/501", 0711);
  makeFolder(base + "/501a", 0711);
  makeFolder(base + "/4294967296", 0711);  // digits only: an owner folder, whatever the number
  makeFolder(scratch.file("elsewhere"), 0711);
  // An owner folder that is a link, then one its group may write to: the old jobs in both must
  // stay.
  makeLink(scratch.file("elsewhere"), base + "/502");
  makeFolder(base + "/503", 0775);
  // Both limits are exclusive: at 86'401 s a job goes, at 86'400 s it stays; an empty one goes at
  // 61 s and stays at 60 s. The young job is 61 s old too, but it holds a file, so only the day
  // limit applies.
  const std::vector<Job> jobs = {
      {base + "/501/old", 86'401, false, true},
      {base + "/501/a-day", 86'400, false, false},
      {base + "/501/empty-61", 61, true, true},
      {base + "/501/empty-60", 60, true, false},
      {base + "/501/young", 61, false, false},
      {base + "/501a/old", 90'000, false, false},
      {base + "/4294967296/old", 90'000, false, true},
      {scratch.file("elsewhere") + "/old", 90'000, false, false},
      {base + "/503/old", 90'000, false, false},
  };
  for (const auto& job : jobs) {
    makeFolder(job.path);
    if (!job.empty) {
      makeFolder(job.path + "/inner");
      makeSparseFile(job.path + "/inner/file.mov", 1'000);
    }
    // Must come last: creating `inner` updates the job folder's own modification time.
    setModified(job.path, kNow - job.age);
  }
  // Entries that are not folders, even old and empty ones, are left alone.
  makeLink(scratch.file("sentinel"), base + "/501/link-to-old-empty");
  makeSparseFile(base + "/501/file", 10);
  setModified(base + "/501/file", kNow - 100'000);

  const auto swept = helper::StagedStorage::sweep(base, kMaximumAge, kEmptyAge, kNow, ::geteuid());
  // These are 501/old, 501/empty-61 and 4294967296/old. Two hold a 1'000-byte file and the empty
  // one adds nothing, hence 2'000 bytes.
  EXPECT_EQ(swept.removed, 3);
  EXPECT_EQ(swept.freedBytes, 2'000u);
  for (const auto& job : jobs) EXPECT_EQ(exists(job.path), !job.removed) << job.path;
  EXPECT_TRUE(exists(base + "/501/link-to-old-empty"));
  EXPECT_TRUE(exists(base + "/501/file"));
  EXPECT_TRUE(exists(scratch.file("sentinel")));
}

TEST(StagedStorage, ABaseThatIsNotKeptIsNotSwept) {
  test_support::ScratchDir scratch;
  for (const char* kind : {"writable", "link", "missing"}) {
    const std::string base = scratch.file(std::string("base-") + kind);
    const std::string real = std::string(kind) == "link" ? scratch.file("real") : base;
    if (std::string(kind) != "missing") {
      makeFolder(real, std::string(kind) == "writable" ? 0775 : 0755);
      makeFolder(real + "/501", 0711);
      makeFolder(real + "/501/old");
      // Old enough to go under an accepted base, so only the state of the base can keep it.
      setModified(real + "/501/old", kNow - 100'000);
      if (real != base) makeLink(real, base);
    }
    const auto swept = helper::StagedStorage::sweep(base, kMaximumAge, kEmptyAge, kNow, ::geteuid());
    EXPECT_EQ(swept.removed, 0) << kind;
    if (std::string(kind) != "missing") {
      EXPECT_TRUE(exists(real + "/501/old")) << kind;
    }
  }
}

}  // namespace staged_storage_cases
}  // namespace
