/*
 * Checks which stored plan files load for a scan, and in what order a plan puts the groups to
 * prepare. The loading test writes one file name again and again with texts at and past each
 * limit, then puts things that are not regular files in its place. The ordering tests are tables
 * of a plan, the groups already prepared and those to leave out. The first table holds
 * PreparationPlan::order and preparationOrder to the same answers; the second gives
 * preparationOrder groups that are listed more than once.
 */
#include "app/records/scene/preparation_plan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/base/core/documents.h"
#include "app/records/scene/preparation_order.h"
#include "app/records/scene/scene_analysis_io.h"
#include "support/scratch_dir.h"

namespace app {
namespace {
namespace preparation_plan_cases {

namespace fs = std::filesystem;

const std::string kScan = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";

PreparationPlan plan(PreparationPlan::Mode mode, std::vector<int64_t> selected) {
  PreparationPlan p;
  p.scanID = kScan;
  p.mode = mode;
  p.selected = std::move(selected);
  return p;
}

std::string lower(std::string text) {
  // The cast matters because tolower is undefined for a negative char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A plan text of exactly `bytes` bytes: spaces before the closing brace.
std::string paddedTo(const std::string& text, size_t bytes) {
  std::string out = text.substr(0, text.size() - 1);
  // The text loses its last character, gains the missing spaces and gets the brace back: (n - 1) +
  // (bytes - n) + 1 = bytes. `bytes` must not be below the text's size, or the unsigned
  // subtraction wraps.
  out.append(bytes - text.size(), ' ');
  return out + "}";
}

TEST(PreparationPlan, LoadsOnlyAStoredPlanOfThisScanWithinItsLimits) {
  test_support::ScratchDir dir;
  const fs::path file = dir.path() / "preparation-plan.json";
  // Out of order and with 5 twice, so any sorting or removal of repeats on the way to the file or
  // back would show.
  const PreparationPlan stored = plan(PreparationPlan::Mode::selected, {5, 3, 5, 999});
  ASSERT_TRUE(SceneAnalysisIO::save(stored, file).ok());
  EXPECT_EQ(test_support::read_file(file.string()),
            R"({"active":true,"mode":"selected","scanID":")" + kScan + R"(","schemaVersion":1,"selected":[5,3,5,999]})");
  EXPECT_EQ(PreparationPlan::load(dir.path(), kScan), stored);  // selected kept as stored

  const std::string valid = documentText(stored);
  std::string manyIds = R"({"active":true,"mode":"all","scanID":")" + kScan + R"(","schemaVersion":1,"selected":[)";
  // Exactly 100,000 entries, all the id 1, so the limit counts entries and not distinct ids. The
  // longer list is copied before the brackets close and gets one more. Both texts are about 200
  // KB, far below the byte limit, so only the count can refuse the second.
  for (int i = 0; i < 100'000; ++i) manyIds += i == 0 ? "1" : ",1";
  const std::string tooManyIds = manyIds + ",1]}";
  manyIds += "]}";
  struct Case {
    const char* name;
    std::string text;
    bool loads;
  };
  // Each refused text departs from an acceptable plan in one respect, apart from the last, which
  // is no JSON at all. The scan's id and the mode must match in letter case too. For the unknown
  // key, substr(1) drops the opening brace so that the extra key can go in front.
  const Case cases[] = {
      {"1,048,576 bytes", paddedTo(valid, 1'048'576), true},
      {"1,048,577 bytes", paddedTo(valid, 1'048'577), false},
      {"100,000 ids", manyIds, true},
      {"100,001 ids", tooManyIds, false},
      {"unknown key ignored", R"({"extra":1,)" + valid.substr(1), true},
      {"another scan in letter case", R"({"active":true,"mode":"all","scanID":")" + lower(kScan) + R"(","schemaVersion":1,"selected":[]})", false},
      {"mode ALL", R"({"active":true,"mode":"ALL","scanID":")" + kScan + R"(","schemaVersion":1,"selected":[]})", false},
      {"missing active", R"({"mode":"all","scanID":")" + kScan + R"(","schemaVersion":1,"selected":[]})", false},
      {"schema 2", R"({"active":true,"mode":"all","scanID":")" + kScan + R"(","schemaVersion":2,"selected":[]})", false},
      {"ids as texts", R"({"active":true,"mode":"all","scanID":")" + kScan + R"(","schemaVersion":1,"selected":["1"]})", false},
      {"not JSON", "plan", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::ScratchDir::write_at(file.string(), c.text);
    EXPECT_EQ(PreparationPlan::load(dir.path(), kScan).has_value(), c.loads);
  }

  // A link to a valid plan, a folder and a FIFO of that name give no plan; so does no folder.
  ASSERT_TRUE(SceneAnalysisIO::save(stored, dir.path() / "elsewhere.json").ok());
  fs::remove(file);
  fs::create_symlink(dir.path() / "elsewhere.json", file);
  EXPECT_FALSE(PreparationPlan::load(dir.path(), kScan));
  // This removes the link and not the plan it points to.
  fs::remove(file);
  fs::create_directory(file);
  EXPECT_FALSE(PreparationPlan::load(dir.path(), kScan));
  fs::remove(file);
  // Opening a FIFO for plain reading waits for a writer, and there is none here, so the check also
  // shows that load returns instead of hanging.
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  EXPECT_FALSE(PreparationPlan::load(dir.path(), kScan));
  EXPECT_FALSE(PreparationPlan::load(dir.path() / "missing", kScan));
}

helper_protocol::HelperPhysicalScanGroupSummary group(int64_t id, int64_t frames) {
  helper_protocol::HelperPhysicalScanGroupSummary g;
  g.groupId = id;
  g.frameCount = frames;
  return g;
}

TEST(PreparationPlan, OrdersChosenGroupsFirstThenTheSmallestOthers) {
  using Mode = PreparationPlan::Mode;
  const std::vector<helper_protocol::HelperPhysicalScanGroupSummary> groups = {
      group(9, 40), group(3, 100), group(2, 40), group(5, 7), group(4, 10), group(1, 1), group(6, 2)};
  struct Case {
    const char* name;
    PreparationPlan plan;
    std::vector<int64_t> prepared;
    std::vector<int64_t> leavingOut;
    std::vector<int64_t> order;
  };
  // With mode all, groups 3, 5 and 6 prepared and group 1 dropped for its single frame, 4 (10
  // frames) comes first, then 2 and 9, which tie at 40 and go by id. In the last case 9 and 6 lead
  // as chosen, 6 even though it is to be left out; 3 is prepared and 2 left out, so 5 (7 frames)
  // and 4 (10) follow.
  const Case cases[] = {
      {"repeated and unknown ids", plan(Mode::selected, {5, 3, 5, 77}), {}, {}, {5, 3}},
      {"one frame never", plan(Mode::selected, {1, 3}), {}, {}, {3}},
      {"prepared left out", plan(Mode::selected, {5, 3}), {5, 3}, {}, {}},
      {"chosen despite leaving out", plan(Mode::selected, {5}), {}, {5}, {5}},
      {"all: smallest first, ties by id", plan(Mode::all, {}), {3, 5, 6}, {}, {4, 2, 9}},
      {"all: chosen first, others not left out", plan(Mode::all, {9, 6}), {3}, {2, 6}, {9, 6, 5, 4}},
  };
  // The run hands the groups sorted by id: the same answers.
  auto byID = groups;
  std::sort(byID.begin(), byID.end(), [](const auto& a, const auto& b) { return a.groupId < b.groupId; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // PreparationPlan::order takes sets, while preparationOrder gets the same ids as plain vectors
    // in the order the case lists them.
    const std::set<int64_t> prepared(c.prepared.begin(), c.prepared.end());
    const std::set<int64_t> leavingOut(c.leavingOut.begin(), c.leavingOut.end());
    EXPECT_EQ(c.plan.order(groups, prepared, leavingOut), c.order);
    EXPECT_EQ(preparationOrder(c.plan, groups, c.prepared, c.leavingOut), c.order);
    EXPECT_EQ(preparationOrder(c.plan, byID, c.prepared, c.leavingOut), c.order);
  }
}

TEST(PreparationPlan, OrdersGroupsListedTwiceAndUnsortedSetsAsTheirFirstUsableEntry) {
  using Mode = PreparationPlan::Mode;
  // 7 is first listed with one frame, then with 20; 4 first with 30, then with 5.
  const std::vector<helper_protocol::HelperPhysicalScanGroupSummary> groups = {
      group(7, 1), group(4, 30), group(7, 20), group(2, 30), group(4, 5), group(8, 20)};
  struct Case {
    const char* name;
    PreparationPlan plan;
    std::vector<int64_t> prepared;
    std::vector<int64_t> leavingOut;
    std::vector<int64_t> order;
  };
  // In the first case 7 counts with 20 frames and 4 with 30, giving 7 and 8 at 20, then 2 and 4 at
  // 30. Had the later entry of 4 with 5 frames been used, 4 would come first. In the last case 2
  // is chosen and so stays although it is left out, 7 and 8 are prepared, and only 4 remains to
  // follow it.
  const Case cases[] = {
      {"all: each group once, at its first entry of more than one frame", plan(Mode::all, {}), {}, {}, {7, 8, 2, 4}},
      {"all: chosen twice, one prepared", plan(Mode::all, {7, 4, 7}), {8}, {}, {7, 4, 2}},
      {"selected: repeated, prepared in between", plan(Mode::selected, {8, 4, 8, 7}), {4}, {}, {8, 7}},
      {"unsorted leaving out and prepared", plan(Mode::all, {2}), {8, 7}, {8, 2}, {2, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(preparationOrder(c.plan, groups, c.prepared, c.leavingOut), c.order);
  }
  // Counts and ids beyond 32 bits sort the same way.
  const int64_t far = int64_t{1} << 40;
  // Groups 2 and `far` tie at 3 frames and go by id; 5 has 2^33 frames and comes last. Cut to 32
  // bits, both `far` and that frame count would be 0 and the order would change.
  EXPECT_EQ(preparationOrder(plan(Mode::all, {}), {group(2, 3), group(5, int64_t{1} << 33), group(far, 3)}, {}, {}),
            (std::vector<int64_t>{2, far, 5}));
}

}  // namespace preparation_plan_cases
}  // namespace
}  // namespace app
