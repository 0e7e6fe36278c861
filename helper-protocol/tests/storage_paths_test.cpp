/*
 * Checks where the helper keeps per-user data and which spellings of a path it accepts as its own.
 * The root lists are pinned first; then two path judgements run over tables whose refused rows
 * mostly differ from an accepted path in one detail. Only the last test creates files: it fills a
 * scratch directory to see what counts as data left behind.
 */
#include "helper-protocol/storage_paths.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace {
namespace storage_paths_cases {

using namespace helper_protocol;
using Kind = HelperArtifactPath::Kind;

// Passes jobIdRule: 36 bytes, dashes at 8, 13, 18 and 23, lower-case hexadecimal elsewhere. Rows
// that must fail for another reason use it, so that the id cannot be the cause.
const std::string kId = "123e4567-e89b-42d3-a456-426614174000";

// The expected paths are written out in full instead of being built from the constants, so a root
// that moves or changes places fails here.
TEST(StoragePaths, Roots) {
  EXPECT_EQ(HelperStoredData::scanBase, "/var/lib/dovrin/Physical Scans");
  const std::string temporary[] = {"/var/tmp/com.dovrin.recovery-catalogs", "/var/tmp/com.dovrin.extractions",
                                   "/var/tmp/com.dovrin.catalogs", "/var/tmp/com.dovrin.file-extractions",
                                   "/var/tmp/com.dovrin.carves"};
  // ASSERT, not EXPECT: the loop below reads up to temporaryBases[4] and bases[5], so a shorter
  // list has to end the test before it is indexed.
  ASSERT_EQ(HelperStoredData::temporaryBases.size(), 5u);
  ASSERT_EQ(HelperStoredData::bases.size(), 6u);
  EXPECT_EQ(HelperStoredData::bases[0], HelperStoredData::scanBase);
  // `bases` is the scan base followed by the temporary ones in the same order, hence the shift by
  // one: temporaryBases[0] is bases[1].
  for (size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(HelperStoredData::temporaryBases[k], temporary[k]);
    EXPECT_EQ(HelperStoredData::bases[k + 1], temporary[k]);
  }
  // Scan storage uses only three of the six bases. Each root carries the uid and ends in a slash,
  // so an id can be appended directly.
  const auto roots = ScanStoragePaths::roots(501);
  EXPECT_EQ(roots[0], "/var/lib/dovrin/Physical Scans/501/");
  EXPECT_EQ(roots[1], "/var/tmp/com.dovrin.recovery-catalogs/501/");
  EXPECT_EQ(roots[2], "/var/tmp/com.dovrin.extractions/501/");
}

// The match is one of text: a doubled slash, a "." component, a trailing slash or a "/private"
// prefix fails even where a file system could lead to the same folder. Normalising the path before
// comparing would break these rows.
TEST(StoragePaths, ArtifactPathMatchesOnlyTheCanonicalText) {
  const std::string carve = "/var/tmp/com.dovrin.carves/501/" + kId + "/carve.json";
  struct Case {
    std::string path;
    Kind kind;
    uint32_t uid;
    std::string id;
    bool match;
  };
  // A carve or catalog path ends in its JSON file, while both extraction kinds end at the id
  // folder itself. The uid, kind and id passed in must all agree with the path.
  const Case cases[] = {
      {carve, Kind::carve, 501, kId, true},
      {carve + "/", Kind::carve, 501, kId, false},
      {carve, Kind::carve, 502, kId, false},
      {carve, Kind::catalog, 501, kId, false},
      {"/var/tmp/com.dovrin.catalogs/501/" + kId + "/catalog.json", Kind::catalog, 501, kId, true},
      {"/var/tmp/com.dovrin.extractions/501/" + kId, Kind::physicalExtraction, 501, kId, true},
      {"/var/tmp/com.dovrin.extractions/501/" + kId + "/", Kind::physicalExtraction, 501, kId, false},
      {"/var/tmp/com.dovrin.extractions//501/" + kId, Kind::physicalExtraction, 501, kId, false},
      {"/var/tmp/./com.dovrin.extractions/501/" + kId, Kind::physicalExtraction, 501, kId, false},
      {"/private/var/tmp/com.dovrin.extractions/501/" + kId, Kind::physicalExtraction, 501, kId, false},
      {"/var/tmp/com.dovrin.file-extractions/0/" + kId, Kind::fileExtraction, 0, kId, true},
      // An upper-case id never matches, even spelled the same in the path.
      {"/var/tmp/com.dovrin.file-extractions/0/123E4567-E89B-42D3-A456-426614174000", Kind::fileExtraction, 0,
       "123E4567-E89B-42D3-A456-426614174000", false},
      {"/var/tmp/com.dovrin.file-extractions/0/..", Kind::fileExtraction, 0, "..", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HelperArtifactPath::matches(c.path, c.kind, c.uid, c.id), c.match) << c.path;
  EXPECT_EQ(HelperArtifactPath::rawValue(Kind::fileExtraction), "com.dovrin.file-extractions");
  EXPECT_EQ(HelperArtifactPath::kindFromRawValue("com.dovrin.carves"), Kind::carve);
  // A temporary base, but not an artifact kind: the lookup gives nullopt for it.
  EXPECT_EQ(HelperArtifactPath::kindFromRawValue("com.dovrin.recovery-catalogs"), std::nullopt);
}

// Removable means exactly one folder: a scan root of this uid plus a valid id. The root alone,
// anything below the id folder and a relative path are all refused.
TEST(StoragePaths, RemovableScanStorage) {
  struct Case {
    std::string path;
    uint32_t uid;
    bool removable;
  };
  // Names uid 501, so the rows that pass 0 or 502 test a wrong owner on an otherwise accepted
  // path; uid 0 gets no exception.
  const std::string ext = "/var/tmp/com.dovrin.extractions/501/";
  const Case cases[] = {
      {ext + kId, 501, true},
      {"/var/lib/dovrin/Physical Scans/501/" + kId, 501, true},
      {"/var/tmp/com.dovrin.recovery-catalogs/501/" + kId, 501, true},
      {ext + kId + "/", 501, false},
      {"/var/tmp/com.dovrin.extractions/./501/" + kId, 501, false},
      {"/var/tmp/com.dovrin.extractions/501/../501/" + kId, 501, false},
      {"/var/tmp/com.dovrin.extractions//501/" + kId, 501, false},
      {ext + kId, 0, false},
      {ext + kId, 502, false},
      {ext + kId + "/progress.json", 501, false},
      {ext, 501, false},
      {ext + "123E4567-E89B-42D3-A456-426614174000", 501, false},
      {"var/tmp/com.dovrin.extractions/501/" + kId, 501, false},
      {"", 501, false},
      // The other temporary roots are never scan storage.
      {"/var/tmp/com.dovrin.catalogs/501/" + kId, 501, false},
      {"/var/tmp/com.dovrin.file-extractions/501/" + kId, 501, false},
      {"/var/tmp/com.dovrin.carves/501/" + kId, 501, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScanStoragePaths::isRemovableScanStorage(c.path, c.uid), c.removable) << c.path << " " << c.uid;
}

// The third argument replaces the built-in bases instead of adding to them. The "catalogs-other"
// row starts with the text of an allowed base, so a prefix comparison that ignored the separator
// would wrongly accept it.
TEST(StoragePaths, RemovableScanStorageUnderOtherBases) {
  const std::vector<std::string> bases = {"/srv/state/scans", "/srv/tmp/catalogs"};
  struct Case {
    std::string path;
    bool removable;
  };
  const Case cases[] = {
      {"/srv/state/scans/501/" + kId, true},
      {"/srv/tmp/catalogs/501/" + kId, true},
      {"/srv/tmp/catalogs/501/../502/" + kId, false},
      {"/srv/tmp/catalogs/502/" + kId, false},
      // The helper's own roots are not among these bases.
      {"/var/tmp/com.dovrin.extractions/501/" + kId, false},
      {"/srv/tmp/catalogs-other/501/" + kId, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScanStoragePaths::isRemovableScanStorage(c.path, 501, bases), c.removable) << c.path;
}

// What is left of a user's data: every kind of entry under a root counts, a link that leads
// nowhere too; an absent folder or a root that is a file does not.
TEST(StoragePaths, RemainingUserFoldersAreEveryEntryThatIsStillThere) {
  namespace fs = std::filesystem;
  test_support::ScratchDir scratch;
  std::vector<std::string> roots;
  // Creates the root and records it, but only returns the path of the entry "501" inside it; the
  // caller decides what kind of entry to put there, if any.
  auto root = [&](const std::string& name) {
    fs::create_directory(scratch.file(name));
    roots.push_back(scratch.file(name));
    return scratch.file(name) + "/501";
  };
  fs::create_directory(root("folder"));
  test_support::ScratchDir::write_at(root("regular"), "x");
  // The target does not exist, so a check that follows links would miss this entry.
  fs::create_symlink(scratch.file("nowhere"), root("dangling"));
  ::mkfifo(root("fifo").c_str(), 0600);
  // Called for its effect alone: the root exists but has no "501" entry.
  root("empty");
  scratch.write("plain", "a file where a root should be");
  roots.push_back(scratch.file("plain"));
  roots.push_back(scratch.file("missing"));
  // The views point into the strings of `roots`, so they are made after the last push_back; a
  // later one could move the strings and leave the views dangling.
  const std::vector<std::string_view> views(roots.begin(), roots.end());
  // The answer holds full paths in the order of the roots given, not sorted.
  EXPECT_EQ(HelperStoredData::remaining(501, views),
            (std::vector<std::string>{scratch.file("folder/501"), scratch.file("regular/501"),
                                      scratch.file("dangling/501"), scratch.file("fifo/501")}));
  // The same roots hold nothing for 502, so another user's entries are not counted.
  EXPECT_TRUE(HelperStoredData::remaining(502, views).empty());
}

}  // namespace storage_paths_cases
}  // namespace
