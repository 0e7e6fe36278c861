/*
 * Exercises ExtractionStorage on real folders in a scratch directory: creating an extraction
 * folder, measuring it, removing it, sweeping old ones and handing results to a user. The Storage
 * fixture builds base/owner/id trees and gives the class a fixed clock and a recording logger, so
 * that ages and log lines can be compared exactly. Modes, owners and modification times on disk
 * are the real inputs; a released folder differs from an unreleased one only by its owner. Cases
 * that need a second owner or a mount are skipped or relaxed when the tests do not run as root.
 */
#include "helper/storage/extraction_storage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "support/scratch_dir.h"
#include "support/tree.h"

namespace {
namespace extraction_storage_cases {

using helper::HelperFailure;
using namespace helper_test;
using namespace std::chrono_literals;

constexpr uint64_t GiB = 1ull << 30;
// Ages in these tests count back from this fixed instant, which the storage also gets as its
// clock. A folder aged 1min is stamped 1,999,999,940 seconds.
const helper::Date kNow = helper::Date{} + std::chrono::seconds(2'000'000'000);

// The fixed part is 24 characters and the number fills 12 hex digits, so 37 bytes hold the text
// and its terminator. Letters come out in lower case: uuid(10) ends in 00000000000a.
std::string uuid(int n) {
  char text[37];
  std::snprintf(text, sizeof(text), "00000000-0000-4000-8000-%012x", n);
  return text;
}

int64_t secondsOf(helper::Date date) {
  return std::chrono::duration_cast<std::chrono::seconds>(date.time_since_epoch()).count();
}

// Member order matters: base is built from scratch, and storage takes base and the address of
// logger, so all three must be constructed before it. The base folder is made in the constructor
// body, when storage already exists.
struct Storage {
  test_support::ScratchDir scratch;
  platform::RecordingLogger logger;
  std::string base = scratch.file("com.dovrin.extractions");
  helper::ExtractionStorage storage;

  explicit Storage(uint32_t storageOwner = ::geteuid())
      : storage({base, storageOwner, [] { return kNow; }, &logger}) {
    makeFolder(base, 0755);
  }

  // The default mode 0711 lets others pass through but not list or write. Tests give 0775 to get a
  // folder its group can write to, which the storage must not accept.
  std::string ownerFolder(const std::string& name, mode_t mode = 0711) {
    makeFolder(base + "/" + name, mode);
    return base + "/" + name;
  }

  // An extraction folder holding one sparse file of `bytes`, modified `age` before now.
  std::string extraction(const std::string& owner, const std::string& id, uint64_t bytes,
                         std::chrono::seconds age, bool released) {
    const std::string path = owner + "/" + id;
    makeFolder(path);
    if (bytes > 0) makeSparseFile(path + "/group-1.frames.bin", bytes);
    // Released means owned by another user, so this branch works only as root.
    if (released) {
      if (bytes > 0) setOwner(path + "/group-1.frames.bin", otherUid);
      setOwner(path, otherUid);
    }
    // Stamped last, because adding the file updates the folder's own modification time.
    setModified(path, secondsOf(kNow - age));
    return path;
  }
};

TEST(ExtractionStorage, CreatesExtractionFoldersOnlyInKeptOwnerFolders) {
  Storage s;
  const auto made = s.storage.createSecureExtractionDirectory(501, uuid(1));
  ASSERT_TRUE(made.ok()) << made.error().text();
  EXPECT_EQ(made.value(), s.base + "/501/" + uuid(1));
  EXPECT_EQ(statOf(s.base + "/501").st_mode & 07777, 0711u);
  EXPECT_EQ(statOf(made.value()).st_mode & 07777, 0700u);

  // The same id a second time is refused; the folder already there is not reused.
  const auto again = s.storage.createSecureExtractionDirectory(501, uuid(1));
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().kind, HelperFailure::extractionStorageInvalid);

  // 502 is writable by its group and 503 is a link to a folder with an acceptable mode. Both must
  // be refused, and the empty listing at the end shows that nothing was created through the link.
  s.ownerFolder("502", 0775);
  makeFolder(s.scratch.file("elsewhere"), 0711);
  makeLink(s.scratch.file("elsewhere"), s.base + "/503");
  for (uint32_t user : {502u, 503u}) {
    const auto refused = s.storage.createSecureExtractionDirectory(user, uuid(2));
    ASSERT_FALSE(refused.ok()) << user;
    EXPECT_EQ(refused.error().kind, HelperFailure::extractionStorageInvalid);
  }
  EXPECT_TRUE(test_support::list_dir(s.scratch.file("elsewhere")).empty());
}

TEST(ExtractionStorage, DirectoryBytesCountsRegularFilesAmongTheFirstTenThousandPaths) {
  test_support::ScratchDir scratch;
  const std::string top = scratch.file("x");
  makeFolder(top);
  makeFolder(top + "/deep");
  makeFolder(top + "/deep/er");
  makeSparseFile(top + "/deep/er/big", 6'000'000'000);
  makeSparseFile(top + "/small", 5);
  makeFifo(top + "/deep/fifo");
  makeFolder(scratch.file("outside"));
  makeSparseFile(scratch.file("outside/huge"), 9'000'000'000);
  makeLink(scratch.file("outside"), top + "/deep/link");
  makeLink(scratch.file("outside/huge"), top + "/file-link");
  // Only big and small count: 6,000,000,000 + 5. The total does not fit in 32 bits, and the
  // 9,000,000,000 bytes outside would show if either link were followed.
  EXPECT_EQ(helper::ExtractionStorage::directoryBytes(top), 6'000'000'005u);
  EXPECT_EQ(helper::ExtractionStorage::directoryBytes(scratch.file("missing")), 0u);
  makeLink(top, scratch.file("link-to-x"));
  // The folder to measure may not be a link itself, even to a folder that measures well by its own
  // name.
  EXPECT_EQ(helper::ExtractionStorage::directoryBytes(scratch.file("link-to-x")), 0u);

  const std::string many = scratch.file("many");
  makeFolder(many);
  // One file more than the limit, each of one byte, so the result equals the number of files
  // counted.
  for (int i = 0; i < 10'001; ++i) makeSparseFile(many + "/" + std::to_string(i), 1);
  EXPECT_EQ(helper::ExtractionStorage::directoryBytes(many), 10'000u);
}

TEST(ExtractionStorage, RemovesOnlyExtractionFoldersOfTheGivenOwner) {
  Storage s;
  const std::string owner = s.ownerFolder("501");
  const std::string other = s.ownerFolder("502");
  const std::string kept = s.extraction(owner, uuid(1), 123, 0s, false);
  const std::string foreign = s.extraction(other, uuid(2), 5, 0s, false);
  // A valid UUID but for the capital A: names must be in the lower case that uuid() writes.
  const std::string upper = owner + "/00000000-0000-4000-8000-00000000000A";
  makeFolder(upper);
  makeSparseFile(owner + "/" + uuid(3), 7);

  // In turn: another owner's folder, a capital letter, a plain file, a missing folder, the owner
  // folder itself, and two other spellings of the kept folder's path. The last two show that the
  // path must match exactly, not merely lead to the right place.
  for (const std::string& path : {foreign, upper, owner + "/" + uuid(3), owner + "/" + uuid(4), owner,
                                  s.base + "/501//" + uuid(1), kept + "/"}) {
    EXPECT_EQ(s.storage.removeExtractionDirectory(path, 501), 0u) << path;
  }
  EXPECT_TRUE(exists(foreign) && exists(upper) && exists(owner + "/" + uuid(3)) && exists(kept));
  EXPECT_EQ(s.storage.removeExtractionDirectory(kept, 501), 123u);
  EXPECT_FALSE(exists(kept));
  EXPECT_TRUE(s.logger.lines().empty());
}

TEST(ExtractionStorage, AnIncompleteRemovalFreesNothingAndIsLogged) {
  if (!isRoot()) GTEST_SKIP() << "mounting a tmpfs inside the tree needs root";
  Storage s;
  const std::string path = s.extraction(s.ownerFolder("501"), uuid(1), 10, 0s, false);
  makeFolder(path + "/mnt");
  TmpfsMount mount(path + "/mnt");
  if (!mount.mounted()) GTEST_SKIP() << "this machine refuses a tmpfs mount";
  // The tmpfs keeps its mount point from being removed, so the result is 0 even though the tree
  // held a file of 10 bytes.
  EXPECT_EQ(s.storage.removeExtractionDirectory(path, 501), 0u);
  EXPECT_TRUE(exists(path + "/mnt"));
  EXPECT_EQ(s.logger.lines(), (std::vector<platform::RecordingLogger::Line>{
                                  {platform::LogLevel::error, "privileged-helper",
                                   "Extraction storage could not be removed completely"}}));
}

// What a sweep did: the ids it asked to forget, and its log lines, both sorted (owner folders
// are visited in the order the file system lists them).
struct SweepResult {
  std::vector<std::string> forgotten;
  std::vector<std::string> logged;
};

// Runs one sweep and collects its effects. An empty `owner` means all owner folders; `active`
// holds the ids of running jobs.
SweepResult sweep(Storage& s, std::optional<uint32_t> owner, std::set<std::string, std::less<>> active = {}) {
  SweepResult result;
  // The logger keeps the lines of earlier sweeps, so only those added after this count belong to
  // the result.
  const size_t before = s.logger.lines().size();
  s.storage.sweepStorageLocked(
      owner, [&] { return active; }, [&](const std::string& id) { result.forgotten.push_back(id); });
  const auto messages = s.logger.messages();
  result.logged.assign(messages.begin() + static_cast<std::ptrdiff_t>(before), messages.end());
  std::sort(result.forgotten.begin(), result.forgotten.end());
  std::sort(result.logged.begin(), result.logged.end());
  return result;
}

TEST(ExtractionStorage, SweepRemovesUnreleasedInactiveFoldersOfDigitNamedOwners) {
  Storage s;
  const std::string owner = s.ownerFolder("501");
  const std::string running = s.extraction(owner, uuid(1), 10, 1min, false);
  const std::string stale = s.extraction(owner, uuid(2), 10, 1min, false);
  const std::string upper = owner + "/00000000-0000-4000-8000-00000000000A";
  makeFolder(upper);
  makeSparseFile(owner + "/" + uuid(3), 7);  // a file with an extraction's name
  // Owner folders that are not looked into.
  std::vector<std::string> untouched = {upper, owner + "/" + uuid(3)};
  // The first name is not all digits; the second is 2^32, one more than a 32-bit user id can hold.
  for (const char* name : {"501a", "4294967296"}) {
    untouched.push_back(s.extraction(s.ownerFolder(name), uuid(4), 10, 1min, false));
  }
  // 503 has a proper name but is writable by its group, and 504 below is a link to a folder
  // elsewhere. Their contents must survive although nothing in them is active.
  untouched.push_back(s.extraction(s.ownerFolder("503", 0775), uuid(5), 10, 1min, false));
  makeFolder(s.scratch.file("elsewhere"), 0711);
  untouched.push_back(s.extraction(s.scratch.file("elsewhere"), uuid(6), 10, 1min, false));
  makeLink(s.scratch.file("elsewhere"), s.base + "/504");

  EXPECT_EQ(sweep(s, 777).forgotten, std::vector<std::string>{});  // no owner folder yet

  // With uuid(1) active, only uuid(2) is both unreleased and idle, which gives one removal of 10
  // bytes.
  const auto swept = sweep(s, std::nullopt, {uuid(1)});
  EXPECT_EQ(swept.forgotten, std::vector<std::string>{uuid(2)});
  EXPECT_EQ(swept.logged, std::vector<std::string>{"Extraction storage swept: 1 removed, 10 bytes freed"});
  EXPECT_TRUE(exists(running));
  EXPECT_FALSE(exists(stale));
  for (const auto& path : untouched) EXPECT_TRUE(exists(path)) << path;

  // Nothing left to remove: nothing is logged; once the job is no longer active, it goes too.
  EXPECT_TRUE(sweep(s, 501, {uuid(1)}).logged.empty());
  EXPECT_EQ(sweep(s, 501).forgotten, std::vector<std::string>{uuid(1)});
}

// The budget applies to each owner folder separately. In b the released folders add up to 4 + 3 +
// 3 = 10 GiB; removing the oldest leaves 6 GiB, which is kept. In a, only folder 2 with its 1 GiB
// is left to count.
TEST(ExtractionStorage, SweepKeepsReleasedFoldersByAgeAndEachOwnersBudget) {
  if (!isRoot()) GTEST_SKIP() << "released folders belong to another user: needs root";
  Storage s(0);
  const std::string a = s.ownerFolder("501");
  const std::string b = s.ownerFolder("0");
  struct Folder {
    std::string owner;
    int id;
    uint64_t bytes;
    std::chrono::seconds age;
    bool released;
    bool removed;
  };
  const std::vector<Folder> folders = {
      {a, 1, GiB, 13h, true, true},         // older than 12 h
      {a, 2, GiB, 11h, true, false},        // within the budget
      {a, 3, 0, 2h, true, true},            // empty
      {a, 4, 10, 1min, false, true},        // never handed over, no longer active
      {a, 5, 5 * GiB, 1min, false, false},  // running: kept and not counted
      {b, 6, 4 * GiB, 3h, true, true},      // 10 GiB in this owner folder: the oldest goes
      {b, 7, 3 * GiB, 2h, true, false},
      {b, 8, 3 * GiB, 30min, true, false},
  };
  for (const auto& f : folders) s.extraction(f.owner, uuid(f.id), f.bytes, f.age, f.released);

  const auto swept = sweep(s, std::nullopt, {uuid(5)});
  EXPECT_EQ(swept.forgotten, (std::vector<std::string>{uuid(1), uuid(3), uuid(4), uuid(6)}));
  // One line per owner folder. For b it is 4 GiB, or 4,294,967,296 bytes; for a it is 1 GiB + 0 +
  // 10 = 1,073,741,834 bytes.
  EXPECT_EQ(swept.logged, (std::vector<std::string>{"Extraction storage swept: 1 removed, 4294967296 bytes freed",
                                                    "Extraction storage swept: 3 removed, 1073741834 bytes freed"}));
  for (const auto& f : folders) EXPECT_EQ(exists(f.owner + "/" + uuid(f.id)), !f.removed) << f.id;
}

TEST(ExtractionStorage, ReleaseArtifactHandsFourOrFiveFilesAndTheFolderToTheUser) {
  const bool root = isRoot();
  const uint32_t user = root ? otherUid : ::geteuid();
  Storage s;
  const std::string owner = s.ownerFolder("501");
  // `handed` follows from the other two: output, report and console make 3, a catalog in the
  // folder makes 4, and a sound file makes 5.
  struct Case {
    bool sharedCatalog;
    bool sound;
    size_t handed;
  };
  int n = 0;
  for (const Case& c : {Case{false, false, 4}, Case{true, false, 3}, Case{false, true, 5}}) {
    const std::string folder = owner + "/" + uuid(++n);
    makeFolder(folder);
    helper::ExtractionArtifact artifact{folder, user};
    if (!c.sharedCatalog) artifact.catalog = folder + "/recovery-catalog.json";
    artifact.output = folder + "/group-1.frames.bin";
    artifact.report = folder + "/extraction.json";
    artifact.console = folder + "/engine.log";
    // The sound path is set in every case; whether a file exists there decides if it is handed
    // over. The catalog is different: it is left unset when shared.
    artifact.sound = folder + "/group-1.sound.bin";
    for (const auto& file : {artifact.output, artifact.report, artifact.console}) makeSparseFile(file, 3);
    if (artifact.catalog) makeSparseFile(*artifact.catalog, 3);
    if (c.sound) makeSparseFile(artifact.sound, 3);
    makeSparseFile(folder + "/catalog-progress.json", 3);  // not a result: stays as it is
    // An owner of -1 leaves the owner as it is, so only the group changes. The check below expects
    // the release to keep that group.
    if (root) setOwner(artifact.output, static_cast<uid_t>(-1), 4242);

    ASSERT_TRUE(s.storage.releaseArtifact(artifact).ok()) << n;
    size_t handed = 0;
    for (const auto& name : test_support::list_dir(folder)) {
      const auto st = statOf(folder + "/" + name);
      if ((st.st_mode & 07777) == 0400 && st.st_uid == user) ++handed;
    }
    EXPECT_EQ(handed, c.handed) << n;
    EXPECT_EQ(statOf(folder).st_mode & 07777, 0500u);
    EXPECT_EQ(statOf(folder).st_uid, user);
    if (root) {
      EXPECT_EQ(statOf(artifact.output).st_gid, 4242u);
    }

    const auto second = s.storage.releaseArtifact(artifact);
    // As root the first release gave everything to another user, so the storage no longer owns it
    // and refuses. Otherwise the owner is the same before and after, and a second release
    // succeeds.
    ASSERT_EQ(second.ok(), !root) << n;  // only a hand-over to another user can be told apart
    if (!second.ok()) {
      EXPECT_EQ(second.error().kind, HelperFailure::extractionStorageInvalid);
    }
  }
}

TEST(ExtractionStorage, ReleaseArtifactFailsOnAMissingOrLinkedFile) {
  Storage s;
  const std::string folder = s.ownerFolder("501") + "/" + uuid(1);
  makeFolder(folder);
  helper::ExtractionArtifact artifact{folder, ::geteuid(), std::nullopt, folder + "/out", folder + "/report",
                                      folder + "/engine.log", folder + "/sound"};
  makeSparseFile(artifact.output, 1);
  makeSparseFile(artifact.report, 1);
  // Output and report exist but the console does not, so a single missing file must fail the whole
  // release.
  const auto missing = s.storage.releaseArtifact(artifact);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().kind, HelperFailure::extractionStorageInvalid);
  EXPECT_EQ(statOf(folder).st_mode & 07777, 0700u);  // the folder is not handed over

  // With the console in place, the link is the only thing left to refuse. It must not pass for an
  // absent sound file, which would be allowed.
  makeSparseFile(artifact.console, 1);
  makeLink("/etc/passwd", artifact.sound);  // something exists at the sound's path: a link
  EXPECT_FALSE(s.storage.releaseArtifact(artifact).ok());
  EXPECT_EQ(statOf(folder).st_mode & 07777, 0700u);
}

}  // namespace extraction_storage_cases
}  // namespace
