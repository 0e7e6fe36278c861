/*
 * Checks the JSON records that list the overview pictures of one group of a scan. Valid records
 * come from one helper, and a test then bends a copy, saves it or writes it to a scratch folder by
 * hand. Validation stands on both ways: save refuses an invalid record before it makes a folder,
 * and loadAll leaves one out of the map it returns by group. Saved text is compared byte for byte,
 * so a change of key order or spacing shows up here.
 */
#include "app/records/scene/recording_samples.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/base/core/documents.h"
#include "support/scratch_dir.h"

namespace app_test {
namespace {
namespace recording_samples_cases {

namespace fs = std::filesystem;
using app::RecordingSamples;

const std::string kScan = "scan-1";

// Pictures are named by group and zero-based position, so samples(2, 3) lists group-2-0.jpg to
// group-2-2.jpg. The failure stays unset.
RecordingSamples samples(int64_t group, int pictures) {
  RecordingSamples s;
  s.scanID = kScan;
  s.groupID = group;
  for (int i = 0; i < pictures; ++i)
    s.images.push_back({"group-" + std::to_string(group) + "-" + std::to_string(i) + ".jpg", std::string(64, 'f')});
  return s;
}

TEST(RecordingSamples, ValidatesAgainstItsScanAndPicturePositions) {
  using Edit = std::function<void(RecordingSamples&)>;
  struct Case {
    const char* name;
    Edit edit;
    bool valid;
  };
  // Limits are tried from both sides: nine pictures pass and ten fail, 600 characters pass and 601
  // fail. The tenth picture has the name its position calls for, so the count alone is at fault;
  // swapping two names keeps the count right and breaks only the positions.
  const std::vector<Case> cases = {
      {"nine pictures", [](RecordingSamples&) {}, true},
      {"no pictures, a failure", [](RecordingSamples& s) { s.images.clear(); s.failure = "Geen beeld."; }, true},
      {"failure of 600 characters", [](RecordingSamples& s) { s.failure = std::string(600, 'a'); }, true},
      {"ten pictures", [](RecordingSamples& s) { s.images.push_back({"group-12-9.jpg", std::string(64, 'f')}); }, false},
      {"schema 2", [](RecordingSamples& s) { s.schemaVersion = 2; }, false},
      {"scan in other case", [](RecordingSamples& s) { s.scanID = "SCAN-1"; }, false},
      {"negative group", [](RecordingSamples& s) { s.groupID = -1; }, false},
      {"failure of 601 characters", [](RecordingSamples& s) { s.failure = std::string(601, 'a'); }, false},
      {"pictures swapped", [](RecordingSamples& s) { std::swap(s.images[0].file, s.images[1].file); }, false},
      {"picture of another group", [](RecordingSamples& s) { s.images[0].file = "group-13-0.jpg"; }, false},
      {"upper-case hash", [](RecordingSamples& s) { s.images[2].sha256 = std::string(64, 'F'); }, false},
      {"short hash", [](RecordingSamples& s) { s.images[2].sha256 = std::string(63, 'f'); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSamples s = samples(12, 9);
    c.edit(s);
    EXPECT_EQ(s.validate(kScan).ok(), c.valid);
  }
  // 600 characters of two bytes each pass: characters are counted, not bytes.
  RecordingSamples wide = samples(12, 0);
  std::string text;
  // Each pass adds one two-byte character, so the text ends at 1200 bytes, and the extra e below
  // makes it 601 characters.
  for (int i = 0; i < 600; ++i) text += "\xC3\xA9";
  wide.failure = text;
  EXPECT_TRUE(wide.validate(kScan).ok());
  wide.failure = text + "e";
  EXPECT_FALSE(wide.validate(kScan).ok());
}

TEST(RecordingSamples, LoadAllTakesOnlyValidFilesOfTheScanNamedForTheirGroup) {
  test_support::ScratchDir scratch;
  const fs::path overview = scratch.path() / "overview";
  fs::create_directories(overview);
  // Writes the text directly instead of calling save, so a record can stand under a name that does
  // not match its group.
  auto put = [&](const std::string& name, const RecordingSamples& s) {
    test_support::ScratchDir::write_at((overview / name).string(), app::documentText(s));
  };
  put("group-1.json", samples(1, 2));
  RecordingSamples older = samples(2, 1);
  // '0' sorts before '2', so group-002.json is the earlier name and its single picture gives way
  // to the three in group-2.json.
  put("group-002.json", older);
  put("group-2.json", samples(2, 3));  // the later name of group 2 wins
  put("group-3.json", samples(4, 1));  // names another group
  RecordingSamples foreign = samples(5, 1);
  foreign.scanID = "other";
  put("group-5.json", foreign);
  put("elsewhere.json", samples(6, 1));
  // Neither the plain file, whose name has no group, nor the link to it may bring in group 6,
  // though the record itself is valid.
  fs::create_symlink("elsewhere.json", overview / "group-6.json");
  // Valid but beyond the ceiling.
  test_support::ScratchDir::write_at((overview / "group-7.json").string(),
                                     app::documentText(samples(7, 1)) + std::string(70'000, ' '));
  put("group-x.json", samples(8, 1));

  // Only groups 1 and 2 remain. Spaces after a JSON document are allowed, so the padded group 7
  // drops out for its size alone.
  const auto loaded = RecordingSamples::loadAll(scratch.path(), kScan);
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded.at(1), samples(1, 2));
  EXPECT_EQ(loaded.at(2), samples(2, 3));
  EXPECT_TRUE(RecordingSamples::loadAll(scratch.path() / "missing", kScan).empty());
}

std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(RecordingSamples, SavesCompactSortedRecordsInAnOwnerOnlyFolder) {
  test_support::ScratchDir scratch;
  const fs::path root = scratch.path() / "Fragments" / "scan-1";
  RecordingSamples pictures = samples(4, 1);
  pictures.images[0].sha256 = std::string(64, 'a');
  ASSERT_TRUE(pictures.save(root).ok());
  EXPECT_EQ(fileText(root / "overview" / "group-4.json"),
            "{\"groupID\":4,\"images\":[{\"file\":\"group-4-0.jpg\",\"sha256\":\"" + std::string(64, 'a') +
                "\"}],\"scanID\":\"scan-1\",\"schemaVersion\":1}");
  // None of the three folders existed before, so save made each one. The mask drops the file type
  // bits before the comparison with 0700.
  for (const fs::path& folder : {root.parent_path(), root, root / "overview"}) {
    struct stat status {};
    ASSERT_EQ(::stat(folder.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u) << folder;
  }
  // urls joins the names to the overview folder without needing the files; no picture was written
  // here.
  EXPECT_EQ(pictures.urls(root), std::vector<fs::path>{root / "overview" / "group-4-0.jpg"});
  EXPECT_TRUE(samples(4, 0).urls(root).empty());

  // A later save replaces the record whole; a failure text comes first.
  RecordingSamples failed = samples(4, 0);
  failed.failure = "Geen beeld.";
  ASSERT_TRUE(failed.save(root).ok());
  // The failure key appears only when a failure is set, while an empty picture list is still
  // written as [].
  EXPECT_EQ(fileText(root / "overview" / "group-4.json"),
            "{\"failure\":\"Geen beeld.\",\"groupID\":4,\"images\":[],\"scanID\":\"scan-1\",\"schemaVersion\":1}");
  EXPECT_EQ(RecordingSamples::loadAll(root, kScan).at(4), failed);
}

TEST(RecordingSamples, AnInvalidRecordCreatesNothing) {
  test_support::ScratchDir scratch;
  const fs::path root = scratch.path() / "scan-1";
  RecordingSamples tooMany = samples(4, 9);
  tooMany.images.push_back({"group-4-9.jpg", std::string(64, 'f')});
  const auto saved = tooMany.save(root);
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error().kind, app::FragmentError::invalidCatalog);
  EXPECT_FALSE(fs::exists(root));
}

}  // namespace recording_samples_cases
}  // namespace
}  // namespace app_test
