/*
 * Checks the records kept for each prepared group and the catalog built from them. Records are
 * validated, saved and loaded back from a folder that also holds files which must be passed over.
 * Catalog tests then go both ways: an existing catalog and its checkpoints are turned into
 * records, and records are assembled into a catalog within its limits on fragments and bytes. The
 * builders give consistent records and checkpoints, so a test changes just what it is about. The
 * last tests cover the removal of stale fragment files and the reading of a fragment id.
 */
#include "app/records/scene/prepared_records.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/base/core/documents.h"
#include "app/base/core/localization.h"
#include "app/records/scene/scene_analysis_io.h"
#include "support/fragment_builders.h"
#include "support/scratch_dir.h"

namespace app {
namespace {
namespace prepared_records_cases {

namespace fs = std::filesystem;

const std::string kScan = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
// Has the length of a SHA-256 in hexadecimal, so it serves as source identity and as frame digest;
// one validation case also uses it as a scan id that does not match.
const std::string kSource(64, 'd');
const std::string kContract = "decode-v3-sdk-5.1";

using app_test::validFragment;

// The counts add up, 10 = 8 + 1 + 1, so a test can break one rule at a time. Damage schema 4 and
// analysis rules 3 are values that loadAll accepts when it is given a contract.
PreparedGroupRecord record(int64_t group, std::vector<RecoveryFragment> fragments = {}) {
  PreparedGroupRecord r;
  r.scanID = kScan;
  r.groupID = group;
  r.frameCount = 10;
  r.decodedFrames = 8;
  r.failedFrames = 1;
  r.changedFrames = 1;
  r.decodeContract = kContract;
  r.fragments = std::move(fragments);
  r.damageSchema = 4;
  r.analysisRules = 3;
  return r;
}

TEST(PreparedGroupRecord, ValidatesItsCountsIdsAndFragments) {
  const PreparedGroupRecord base = record(12, {validFragment("g12-f0-20"), validFragment("g12-f30-60")});
  struct Case {
    const char* name;
    std::function<void(PreparedGroupRecord&)> change;
    bool valid;
  };
  std::vector<RecoveryFragment> tooMany;
  // The ids run from g12-f0-0 to g12-f10000-10000, all different and of group 12, so neither a
  // repeat nor a foreign group explains the refusal.
  for (int i = 0; i < 10'001; ++i) tooMany.push_back(validFragment("g12-f" + std::to_string(i) + "-" + std::to_string(i)));
  // The base holds 8 decoded, 1 failed and 1 changed of 10 frames, so 2 changed frames make 11 and
  // are refused. Frames not shown are bounded by the decoded ones: 8 pass, 9 do not.
  const Case cases[] = {
      {"as built (10 = 8 + 1 + 1)", [](PreparedGroupRecord&) {}, true},
      {"no optional fields", [](PreparedGroupRecord& r) { r.damageSchema = r.analysisRules = std::nullopt; }, true},
      {"counts above the frames", [](PreparedGroupRecord& r) { r.changedFrames = 2; }, false},
      {"a sum beyond the integers", [](PreparedGroupRecord& r) {
         // With the one changed frame, this sum wrapped to 64 bits would be -1, which lies below
         // the frame count; the check must not be fooled by that.
         r.frameCount = r.decodedFrames = r.failedFrames = INT64_MAX;
       }, false},
      {"a negative count", [](PreparedGroupRecord& r) { r.failedFrames = -1; }, false},
      {"negative group", [](PreparedGroupRecord& r) { r.groupID = -1; }, false},
      {"schema 2", [](PreparedGroupRecord& r) { r.schemaVersion = 2; }, false},
      {"another scan", [](PreparedGroupRecord& r) { r.scanID = kSource; }, false},
      {"all decoded frames not shown", [](PreparedGroupRecord& r) { r.framesNotShown = 8; }, true},
      {"more not shown than decoded", [](PreparedGroupRecord& r) { r.framesNotShown = 9; }, false},
      {"negative not shown", [](PreparedGroupRecord& r) { r.framesNotShown = -1; }, false},
      {"another group's id", [](PreparedGroupRecord& r) { r.fragments[1] = validFragment("g1-f0-20"); }, false},
      {"a longer group's id", [](PreparedGroupRecord& r) {
         // "g1" is also the start of "g12", so comparing the beginning of the id without the dash
         // would let this fragment through.
         r.groupID = 1;
         r.fragments = {validFragment("g12-f0-20")};
       }, false},
      {"an id twice", [](PreparedGroupRecord& r) { r.fragments[1] = r.fragments[0]; }, false},
      {"10,001 fragments", [&tooMany](PreparedGroupRecord& r) { r.fragments = tooMany; }, false},
      {"an invalid fragment", [](PreparedGroupRecord& r) { r.fragments[1].rateNumerator = 0; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case changes a fresh copy, so no change carries over into the next.
    PreparedGroupRecord r = base;
    c.change(r);
    const auto checked = r.validate(kScan);
    EXPECT_EQ(checked.ok(), c.valid);
    if (!checked.ok()) {
      EXPECT_EQ(checked.error(), FragmentError::invalidCatalog);
    }
  }
}

TEST(PreparedGroupRecord, SavesIntoAPrivateFolderAndNeverWritesAnInvalidRecord) {
  test_support::ScratchDir dir;
  // This folder does not exist yet; save has to make it as well as "prepared" inside it.
  const fs::path root = dir.path() / "scan";
  PreparedGroupRecord r = record(3, {validFragment("g3-f0-20")});
  // Unset fields must leave their keys out of the text altogether, which the searches below check.
  r.damageSchema = r.analysisRules = std::nullopt;
  ASSERT_TRUE(r.save(root).ok());
  const fs::path file = PreparedGroupRecord::url(root, 3);
  EXPECT_EQ(file, root / "prepared" / "group-3.json");
  const std::string text = test_support::read_file(file.string());
  EXPECT_EQ(text, documentText(r));
  EXPECT_EQ(text.find("damageSchema"), std::string::npos);
  EXPECT_EQ(text.find("analysisRules"), std::string::npos);
  struct stat status {};
  ASSERT_EQ(::stat((root / "prepared").c_str(), &status), 0);
  // The mask 077 covers all permissions of the group and of others; none may be set.
  EXPECT_EQ(status.st_mode & 077, 0u);

  PreparedGroupRecord broken = r;
  // The counts now make 8 + 1 + 5 = 14 for 10 frames.
  broken.changedFrames = 5;
  const auto refused = broken.save(root);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind, FragmentError::invalidCatalog);
  // A refused save must leave the earlier record as it was, and the folder listing shows that no
  // temporary file stays behind either.
  EXPECT_EQ(test_support::read_file(file.string()), text);
  EXPECT_EQ(test_support::list_dir(root / "prepared"), std::vector<std::string>{"group-3.json"});
}

TEST(PreparedGroupRecord, LoadsEveryAcceptableRecordOfTheScan) {
  test_support::ScratchDir dir;
  const fs::path root = dir.path();
  const fs::path prepared = root / "prepared";
  // Writes past save and its checks, so that a file's name and its content can disagree.
  const auto put = [&](const std::string& name, const PreparedGroupRecord& r) {
    test_support::ScratchDir::write_at((prepared / name).string(), documentText(r));
  };
  ASSERT_TRUE(record(3, {validFragment("g3-f0-20")}).save(root).ok());
  // The name says 5 and the record says 4; neither group may appear in the result.
  put("group-5.json", record(4));
  PreparedGroupRecord shadow = record(3);
  // An otherwise valid record of group 3. Its 99 frames would give it away if one of the misnamed
  // files were taken in place of the real record.
  shadow.frameCount = 99;
  for (const char* name : {"Group-3.json", "group-3.json.bak", "group-.json", "group-+3.json"}) put(name, shadow);
  // Exactly at the ceiling, and one byte above it.
  for (const auto& [group, bytes] : {std::pair<int64_t, size_t>{6, PreparedGroupRecord::maximumBytes},
                                     {7, PreparedGroupRecord::maximumBytes + 1}}) {
    std::string text = documentText(record(group));
    // Spaces before the closing brace keep the JSON valid, so the size alone separates group 6,
    // which loads, from group 7, which does not.
    text.insert(text.size() - 1, bytes - text.size(), ' ');
    test_support::ScratchDir::write_at((prepared / ("group-" + std::to_string(group) + ".json")).string(), text);
  }
  test_support::ScratchDir::write_at((root / "elsewhere.json").string(), documentText(record(8)));
  fs::create_symlink(root / "elsewhere.json", prepared / "group-8.json");
  // Groups 9, 10 and 11 are valid records in themselves. They load when no contract is asked for
  // and drop out when one is: the first lacks a damage schema, the second has schema 3 and the
  // third names another contract.
  PreparedGroupRecord noSchema = record(9);
  noSchema.damageSchema.reset();
  put("group-9.json", noSchema);
  PreparedGroupRecord oldSchema = record(10);
  oldSchema.damageSchema = 3;
  put("group-10.json", oldSchema);
  PreparedGroupRecord otherContract = record(11);
  otherContract.decodeContract = "decode-v3-sdk-6.0";
  put("group-11.json", otherContract);
  PreparedGroupRecord otherScan = record(12);
  otherScan.scanID = "11111111-2222-3333-4444-555555555555";
  put("group-12.json", otherScan);
  // The leading zero still reads as group 13, so two files claim that group; 50 frames here
  // against 10 in the other tell which one was kept.
  PreparedGroupRecord first = record(13);
  first.frameCount = 50;
  put("group-013.json", first);
  put("group-13.json", record(13));  // read after group-013.json: it wins
  test_support::ScratchDir::write_at((prepared / "group-14.json").string(), "{\"groupID\":14");
  // Twenty nines do not fit in 64 bits, so the name gives no group number, although the record
  // inside is valid.
  put("group-99999999999999999999.json", record(14));

  const auto all = PreparedGroupRecord::loadAll(root, kScan, std::nullopt);
  std::vector<int64_t> groups;
  for (const auto& [group, r] : all) groups.push_back(group);
  EXPECT_EQ(groups, (std::vector<int64_t>{3, 6, 9, 10, 11, 13}));
  EXPECT_EQ(all.at(3), record(3, {validFragment("g3-f0-20")}));
  EXPECT_EQ(all.at(13).frameCount, 10);

  groups.clear();
  for (const auto& [group, r] : PreparedGroupRecord::loadAll(root, kScan, kContract)) groups.push_back(group);
  EXPECT_EQ(groups, (std::vector<int64_t>{3, 6, 13}));
  EXPECT_TRUE(PreparedGroupRecord::loadAll(root / "missing", kScan, std::nullopt).empty());
}

// Builds a checkpoint with one frame for each entry: no value means a decoded frame with its
// picture and digest, a text means a frame that failed for that reason. The frames expected equal
// the frames given, so it is whole unless a test changes that.
SceneGroupCheckpoint checkpoint(int64_t group, std::vector<std::optional<std::string>> failures,
                                const std::string& contract = kContract) {
  SceneGroupCheckpoint c;
  c.scanID = kScan;
  c.groupID = group;
  c.expectedFrames = static_cast<int64_t>(failures.size());
  c.decoderHash = contract;
  for (size_t i = 0; i < failures.size(); ++i) {
    SceneFrame f;
    f.index = static_cast<int64_t>(i);
    if (failures[i]) {
      f.failure = failures[i];
    } else {
      f.image = sceneFrameImageName(f.index);
      f.sha256 = kSource;
    }
    EXPECT_TRUE(c.append(f).ok());
  }
  return c;
}

// Groups 4 and 6 are adopted, since a frame whose source changed does not count against its group.
// Group 5 has a frame that failed to decode, 7 has no checkpoint, 8 has one frame of two, and 9
// was decoded under another contract.
TEST(PreparedCatalog, AdoptsTheGroupsWhoseCheckpointIsWholeAndGood) {
  test_support::ScratchDir dir;
  const std::string changed = "source_changed_since_scan";
  FragmentCatalog catalog;
  catalog.scanID = kScan;
  catalog.sourceIdentity = kSource;
  // Group 4's later fragment is listed before its earlier one, and "g4-x" names no frames.
  for (const char* id : {"g4-f200-300", "g5-f0-10", "g4-f0-150", "g4-x", "g6-f0-30", "g7-f0-30", "g8-f0-30", "g9-f0-30"})
    catalog.fragments.push_back(validFragment(id));
  std::map<int64_t, SceneGroupCheckpoint> checkpoints;
  checkpoints.emplace(4, checkpoint(4, {std::nullopt, changed, std::nullopt}));
  checkpoints.emplace(5, checkpoint(5, {std::nullopt, "decode_failed"}));
  checkpoints.emplace(6, checkpoint(6, {changed, changed}));
  SceneGroupCheckpoint incomplete = checkpoint(8, {std::nullopt});
  // Raised after the frame was appended, so the checkpoint holds 1 frame of 2.
  incomplete.expectedFrames = 2;
  checkpoints.emplace(8, std::move(incomplete));
  checkpoints.emplace(9, checkpoint(9, {std::nullopt}, "decode-v3-sdk-6.0"));

  const auto adopted = PreparedCatalog::adoptCatalog(catalog, dir.path(), kContract, checkpoints);
  ASSERT_EQ(adopted.size(), 2u);
  const PreparedGroupRecord& four = adopted.at(4);
  ASSERT_EQ(four.fragments.size(), 2u);
  // The fragments are put in order of first frame and their titles numbered in that order; "g4-x"
  // is gone.
  EXPECT_EQ(four.fragments[0].id, "g4-f0-150");
  EXPECT_EQ(four.fragments[0].title, "Opname 4 · deel 1");
  EXPECT_EQ(four.fragments[1].id, "g4-f200-300");
  EXPECT_EQ(four.fragments[1].title, "Opname 4 · deel 2");
  EXPECT_EQ(four.fragments[1].planSHA256, catalog.fragments[0].planSHA256);
  // Of the three frames two decoded and one had changed; the changed one is not counted as failed
  // as well.
  EXPECT_EQ(std::tie(four.frameCount, four.decodedFrames, four.failedFrames, four.changedFrames),
            std::make_tuple(int64_t{3}, int64_t{2}, int64_t{0}, int64_t{1}));
  EXPECT_EQ(four.decodeContract, kContract);
  EXPECT_FALSE(four.damageSchema || four.analysisRules || four.framesNotShown);
  EXPECT_EQ(adopted.at(6).changedFrames, 2);

  // Saved: read back without a contract, not with one (no damage schema, no analysis rules).
  EXPECT_EQ(PreparedGroupRecord::loadAll(dir.path(), kScan, std::nullopt), adopted);
  EXPECT_TRUE(PreparedGroupRecord::loadAll(dir.path(), kScan, kContract).empty());
}

TEST(PreparedCatalog, AssemblesFragmentsOfASecondOrMoreByGroup) {
  const auto one = [](int64_t group, int64_t frames, int64_t numerator, int64_t denominator) {
    // The last frame in an id is inclusive, so 24 frames from 0 end at 23.
    const std::string id = "g" + std::to_string(group) + "-f0-" + std::to_string(frames - 1);
    return record(group, {validFragment(id, frames, numerator, denominator)});
  };
  struct Case {
    const char* name;
    PreparedGroupRecord record;
    bool kept;
  };
  // A fragment is kept when frames times denominator reach the numerator. 24 × 1 is below 25, but
  // 24 × 1001 = 24,024 reaches 24,000, so the same 24 frames last just over a second at the slower
  // rate.
  const Case cases[] = {
      {"24 frames at 25/1", one(1, 24, 25, 1), false},
      {"25 frames at 25/1", one(1, 25, 25, 1), true},
      {"24 frames at 24000/1001", one(1, 24, 24000, 1001), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PreparedCatalog::assemble({{1, c.record}}, kScan, kSource, 1).has_value(), c.kept);
  }

  std::map<int64_t, PreparedGroupRecord> records;
  records.emplace(7, one(7, 30, 25, 1));
  // The ten frames at 25/1 last 0.4 seconds and are dropped. The other two stay in the order the
  // record holds them, 50-99 before 10-49.
  records.emplace(2, record(2, {validFragment("g2-f0-9", 10, 25, 1), validFragment("g2-f50-99", 50, 25, 1),
                                validFragment("g2-f10-49", 40, 25, 1)}));
  records.emplace(5, one(5, 30, 25, 1));
  records.emplace(8, record(8));  // no fragments: still counted
  const auto catalog = PreparedCatalog::assemble(records, kScan, kSource, 10);
  ASSERT_TRUE(catalog);
  std::vector<std::string> ids;
  for (const auto& f : catalog->fragments) ids.push_back(f.id);
  // Groups come out by number, although 7 was put in first.
  EXPECT_EQ(ids, (std::vector<std::string>{"g2-f50-99", "g2-f10-49", "g5-f0-29", "g7-f0-29"}));
  EXPECT_EQ(catalog->coverageDescription,
            "4 of 10 recordings prepared. Possible fragments in source order; original timing and audio are not "
            "verified.");
  EXPECT_EQ(std::tie(catalog->scanID, catalog->sourceIdentity, catalog->schemaVersion),
            std::make_tuple(kScan, kSource, int64_t{1}));
  EXPECT_TRUE(catalog->validate(kScan, kSource).ok());
}

TEST(PreparedCatalog, AssemblesACatalogThatAlwaysReadsBack) {
  // 12,000 recordings of one scene each: the first 10,000 in group order.
  std::map<int64_t, PreparedGroupRecord> records;
  for (int64_t g = 1; g <= 12'000; ++g)
    records.emplace(g, record(g, {validFragment("g" + std::to_string(g) + "-f0-119")}));
  const auto catalog = PreparedCatalog::assemble(records, kScan, kSource, 12'000);
  ASSERT_TRUE(catalog);
  // Fragments stop at 10,000, yet the coverage text below still counts all 12,000 records, and the
  // records passed in keep their fragments.
  ASSERT_EQ(catalog->fragments.size(), 10'000u);
  EXPECT_EQ(catalog->fragments.back().id, "g10000-f0-119");
  EXPECT_TRUE(catalog->validate(kScan, kSource).ok());
  EXPECT_LT(documentText(*catalog).size(), PreparedCatalog::maximumCatalogBytes);
  EXPECT_EQ(catalog->coverageDescription.substr(0, 30), "12000 of 12000 recordings prep");
  EXPECT_EQ(records.at(12'000).fragments.size(), 1u);

  // Long titles and scenes: the text's ceiling comes first, and the catalog stops just below it.
  std::string wide;
  for (int i = 0; i < 160; ++i) wide += "\xF0\x9D\x84\x9E";  // 160 characters of 4 bytes
  // Title and scene take 640 bytes each, so every fragment carries at least 1,280 bytes of text.
  for (auto& [g, r] : records) r.fragments[0].title = r.fragments[0].scene = wide;
  const auto capped = PreparedCatalog::assemble(records, kScan, kSource, 12'000);
  ASSERT_TRUE(capped);
  const size_t bytes = documentText(*capped).size();
  EXPECT_LE(bytes, PreparedCatalog::maximumCatalogBytes);
  // One more fragment and its comma would pass the ceiling, so the catalog is filled as far as it
  // can be. The measure is group 1's fragment, whose id is among the shortest.
  EXPECT_GT(bytes + documentText(records.begin()->second.fragments[0]).size() + 1, PreparedCatalog::maximumCatalogBytes);
  // Fewer than 10,000 shows that the bytes, and not the number of fragments, ended the list.
  EXPECT_LT(capped->fragments.size(), 10'000u);
  EXPECT_TRUE(capped->validate(kScan, kSource).ok());
}

TEST(PreparedCatalog, RemovesOnlyTheGroupsStaleFragmentFiles) {
  test_support::ScratchDir dir;
  // All four files of the stale fragment go, but its .txt stays. "g04-f9-9.mp4" goes too, because
  // the group is read as a number and 04 is 4, while g40 is another group.
  const std::vector<std::string> files = {
      "g4-f200-300.mp4", "g4-f200-300.plan.json", "g4-f200-300.jpg", "g4-f200-300.assets.json",
      "g4-f0-150.jpg",   "g4-f0-150.mp4",         "g40-f1-2.mp4",    "g4-f200-300.txt",
      "g04-f9-9.mp4",    "catalog.json",          "scenes.json"};
  for (const auto& name : files) dir.write(name, "x");
  fs::create_directories(dir.path() / "group-4-aaaaaaaaaaaa-x");
  fs::create_directories(dir.path() / "g4-f7-8.mp4");  // a folder of such a name stays
  // The last argument lists the ids to keep.
  PreparedCatalog::removeStaleFragments(dir.path(), 4, {"g4-f0-150"});
  EXPECT_EQ(test_support::list_dir(dir.path()),
            (std::vector<std::string>{"catalog.json", "g4-f0-150.jpg", "g4-f0-150.mp4", "g4-f200-300.txt",
                                      "g4-f7-8.mp4", "g40-f1-2.mp4", "group-4-aaaaaaaaaaaa-x", "scenes.json"}));
  // A folder that does not exist must be passed over quietly.
  PreparedCatalog::removeStaleFragments(dir.path() / "missing", 4, {});
}

TEST(PreparedCatalog, FirstFrameOfAnId) {
  EXPECT_EQ(PreparedCatalog::firstFrame("g12-f340-611"), 340);
  // An id that does not fit the pattern from start to end, or whose frame number exceeds 64 bits,
  // gives INT64_MAX, which puts it last in an ascending sort.
  for (const char* id : {"g4-x", "g12-f340", "g-f1-2", "g1-f99999999999999999999-2", "x12-f340-611", "g1-f1-2.mp4"})
    EXPECT_EQ(PreparedCatalog::firstFrame(id), INT64_MAX) << id;
}

}  // namespace prepared_records_cases
}  // namespace
}  // namespace app
