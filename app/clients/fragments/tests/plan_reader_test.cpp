/*
 * Checks how a fragment's frame plan is validated and read from disk. Nearly every case starts
 * from the plan built by repairedPlan(), changes one thing and seals it again where the source
 * digests changed, so that a refusal comes from that change and not from a stale hash. The plan
 * checks are called directly on the struct. The reader tests go through Prepared, which writes the
 * plan to a scratch folder beside a fragment and catalog that agree with it. Refusals are told
 * apart by kind: invalidCatalog where names, rates, counts or plan contents do not fit,
 * invalidAsset where the file itself is wrong, and no kind for file system and decoder errors.
 */
#include "app/clients/fragments/plan_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "app/base/core/documents.h"
#include "common/sha256.h"
#include "support/scratch_dir.h"

namespace app {
namespace {
namespace plan_reader_cases {

// Shared by the plan and the catalog, which must name the same scan for a read to succeed.
const std::string kScan = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";

std::string digestOf(const std::string& text) { return common::to_hex(common::sha256(text)); }

// Sets packHash from the source frames as preparation computes it.
void seal(SceneFragmentPlan& plan) {
  // The digests are joined in list order with nothing between them; a case below shows that
  // joining with commas is refused. The list must be present, because the optional is dereferenced
  // unchecked.
  std::string joined;
  for (const auto& s : *plan.sourceFrames) joined += s.sha256;
  plan.packHash = digestOf(joined);
}

// Frames 10 to 12; frame 10 gets cells from 9, frame 12 is replaced whole from 11.
SceneFragmentPlan repairedPlan() {
  // The valid base for the cases. Each call returns a new plan, so a case can change it freely
  // without affecting the next.
  SceneFragmentPlan plan;
  plan.version = 4;
  plan.scanID = kScan;
  plan.sourceHash = digestOf("source");
  plan.groupID = 3;
  plan.profileHash = digestOf("profile");
  // One picture hash belongs to each index, in the same order.
  plan.frameIndices = {10, 11, 12};
  plan.imageHashes = {digestOf("p10"), digestOf("p11"), digestOf("p12")};
  plan.playbackRate = 50;
  // The values are the frame, its source, cells, slices and shift. With neither cells nor slices
  // the whole frame is replaced.
  plan.repairs = std::vector<FrameRepair>{{10, 9, std::vector<int64_t>{1, 2}, std::nullopt, std::nullopt},
                                          {12, 11, std::nullopt, std::nullopt, std::nullopt}};
  // Eight columns by four rows, so cells are numbered 0 to 31.
  plan.repairGrid = std::vector<int64_t>{8, 4};
  // Lists the fragment's own frames and the repair sources, ascending and without repeats: 10, 11
  // and 12, plus 9, which only the first repair uses.
  plan.sourceFrames = std::vector<SceneSourceFrame>{
      {9, digestOf("s9")}, {10, digestOf("s10")}, {11, digestOf("s11")}, {12, digestOf("s12")}};
  // Must come after the source frames are set, since the pack hash is computed from their digests.
  seal(plan);
  return plan;
}

// A 960 by 540 picture with edges at 0, 480, 960 across and 0, 270, 540 down. That makes two by
// two slices, numbered 0 to 3.
SliceGeometry geometry() { return SliceGeometry{960, 540, {0, 480, 960}, {0, 270, 540}}; }

// Source frames are required in version 4 and refused in version 2. They must list exactly the
// frames in use, once each, with lower-case digests that give the pack hash.
TEST(FragmentPlanChecks, SourceFrames) {
  const struct {
    const char* name;
    std::function<void(SceneFragmentPlan&)> change;
    bool valid;
  } cases[] = {
      {"as prepared", [](SceneFragmentPlan&) {}, true},
      {"version 2 without source frames", [](SceneFragmentPlan& p) { p.version = 2; p.sourceFrames.reset(); }, true},
      {"version 2 with source frames", [](SceneFragmentPlan& p) { p.version = 2; }, false},
      {"version 4 without source frames", [](SceneFragmentPlan& p) { p.sourceFrames.reset(); }, false},
      {"indices 4, 4", [](SceneFragmentPlan& p) {
         // Repairs are dropped because their frames are no longer listed. Sealing again makes the
         // pack hash match, which leaves the repeated index as the reason for refusal.
         p.frameIndices = {4};
         p.repairs.reset();
         p.sourceFrames = std::vector<SceneSourceFrame>{{4, digestOf("a")}, {4, digestOf("a")}};
         seal(p);
       }, false},
      {"an upper-case digest", [](SceneFragmentPlan& p) {
         // The seal is taken over the upper-case text, so the pack hash agrees and only the letter
         // case is wrong.
         auto& s = (*p.sourceFrames)[0].sha256;
         for (auto& c : s) c = static_cast<char>(toupper(c));
         seal(p);
       }, false},
      {"digests joined with commas", [](SceneFragmentPlan& p) {
         std::string joined;
         for (const auto& s : *p.sourceFrames) joined += (joined.empty() ? "" : ",") + s.sha256;
         p.packHash = digestOf(joined);
       }, false},
      {"a repair source not listed", [](SceneFragmentPlan& p) { p.sourceFrames->erase(p.sourceFrames->begin()); seal(p); }, false},
      {"a frame listed that nothing uses", [](SceneFragmentPlan& p) {
         // Frame 13 keeps the list ascending, but it is neither in the fragment nor a repair
         // source.
         p.sourceFrames->push_back({13, digestOf("s13")});
         seal(p);
       }, false},
  };
  for (const auto& c : cases) {
    SceneFragmentPlan plan = repairedPlan();
    c.change(plan);
    EXPECT_EQ(FragmentPlans::validSourceFrames(plan), c.valid) << c.name;
  }
}

// Covers the repairs against the grid, the slice geometry, the fragment's frames and the number of
// repaired frames the caller expects.
TEST(FragmentPlanChecks, Repairs) {
  using Change = std::function<void(SceneFragmentPlan&)>;
  // The cases copy this lambda with [=], so each stored function carries its own.
  auto cellRepair = [](int64_t frame, std::vector<int64_t> cells) {
    return FrameRepair{frame, 9, std::move(cells), std::nullopt, std::nullopt};
  };
  const struct {
    const char* name;
    Change change;
    // The count handed to validRepairs. It counts frames, not repairs: a second cell repair of
    // frame 10 still leaves two, frames 10 and 12.
    int64_t repaired;
    bool valid;
  } cases[] = {
      {"as prepared", [](SceneFragmentPlan&) {}, 2, true},
      {"as prepared, another count", [](SceneFragmentPlan&) {}, 1, false},
      {"no repairs, none counted", [](SceneFragmentPlan& p) { p.repairs.reset(); p.repairGrid.reset(); }, 0, true},
      {"no repairs, one counted", [](SceneFragmentPlan& p) { p.repairs.reset(); p.repairGrid.reset(); }, 1, false},
      {"no repairs but a grid", [](SceneFragmentPlan& p) { p.repairs.reset(); }, 0, false},
      {"65 columns", [](SceneFragmentPlan& p) { p.repairGrid = std::vector<int64_t>{65, 4}; }, 2, false},
      {"a grid of three numbers", [](SceneFragmentPlan& p) { p.repairGrid = std::vector<int64_t>{8, 4, 1}; }, 2, false},
      {"cell equal to columns x rows", [=](SceneFragmentPlan& p) { (*p.repairs)[0] = cellRepair(10, {32}); }, 2, false},
      {"cells 3, 3", [=](SceneFragmentPlan& p) { (*p.repairs)[0] = cellRepair(10, {3, 3}); }, 2, false},
      {"no cells", [=](SceneFragmentPlan& p) { (*p.repairs)[0] = cellRepair(10, {}); }, 2, false},
      {"a frame outside the fragment", [=](SceneFragmentPlan& p) { (*p.repairs)[0] = cellRepair(13, {1}); }, 2, false},
      {"a source equal to its frame", [](SceneFragmentPlan& p) { (*p.repairs)[1].source = 12; }, 2, false},
      {"a shift on a cell repair", [](SceneFragmentPlan& p) {
         (*p.repairs)[0].shift = std::array<int64_t, 2>{1, 1};
         // The geometry is supplied so that its absence cannot be the reason for refusal.
         p.sliceGeometry = geometry();
       }, 2, false},
      {"a shift on a slice repair", [](SceneFragmentPlan& p) {
         (*p.repairs)[0] = FrameRepair{10, 9, std::nullopt, std::vector<int64_t>{0, 3}, std::array<int64_t, 2>{-959, 539}};
         // The largest shift accepted is one less than the picture in either direction: -959 of
         // 960 across and 539 of 540 down.
         p.sliceGeometry = geometry();
       }, 2, true},
      {"a shift as wide as the picture", [](SceneFragmentPlan& p) {
         (*p.repairs)[0] = FrameRepair{10, 9, std::nullopt, std::vector<int64_t>{0}, std::array<int64_t, 2>{960, 0}};
         // 960 equals the picture's width, the first value out of range.
         p.sliceGeometry = geometry();
       }, 2, false},
      {"a slice beyond the geometry", [](SceneFragmentPlan& p) {
         (*p.repairs)[0] = FrameRepair{10, 9, std::nullopt, std::vector<int64_t>{4}, std::nullopt};
         // Slices end at 3, so 4 is the first number outside.
         p.sliceGeometry = geometry();
       }, 2, false},
      {"slices without a geometry", [](SceneFragmentPlan& p) {
         (*p.repairs)[0] = FrameRepair{10, 9, std::nullopt, std::vector<int64_t>{0}, std::nullopt};
       }, 2, false},
      {"version 3 with a geometry", [](SceneFragmentPlan& p) { p.version = 3; p.sliceGeometry = geometry(); }, 2, false},
      {"whole frame after a cell repair", [=](SceneFragmentPlan& p) {
         // Frame 10 already has a cell repair, and a whole replacement after it is refused. The
         // next case shows that the reverse order is accepted, so the order of the repairs
         // matters.
         p.repairs->push_back(FrameRepair{10, 11, std::nullopt, std::nullopt, std::nullopt});
       }, 2, false},
      {"a cell repair after a whole frame", [=](SceneFragmentPlan& p) { p.repairs->push_back(cellRepair(12, {5})); }, 2, true},
      {"two cell repairs of one frame count once", [=](SceneFragmentPlan& p) { p.repairs->push_back(cellRepair(10, {7})); }, 2, true},
  };
  for (const auto& c : cases) {
    SceneFragmentPlan plan = repairedPlan();
    c.change(plan);
    EXPECT_EQ(FragmentPlans::validRepairs(plan, c.repaired), c.valid) << c.name;
  }
}

// A prepared fragment with its plan written in a scratch Fragments folder.
struct Prepared {
  test_support::ScratchDir scratch;
  RecoveryFragment fragment;
  FragmentCatalog catalog;
  // The exact bytes written and hashed. Cases reuse them to place the same plan under another
  // name.
  std::string text;

  // Accepts faulty plans too: the hash is taken from whatever text results, so a bad plan passes
  // the hash comparison and is judged on its contents.
  explicit Prepared(const SceneFragmentPlan& plan = repairedPlan()) {
    text = documentText(plan);
    fragment.id = "g3-f10-12";
    fragment.frameCount = static_cast<int64_t>(plan.frameIndices.size());
    // Fixed at 50/1 whatever the plan says. A test with another playback rate must set the
    // fragment's rate itself.
    fragment.rateNumerator = 50;
    fragment.rateDenominator = 1;
    // Two fits the repairs of repairedPlan(); a plan without repairs leaves the count unset.
    fragment.repairedFrames = plan.repairs ? std::optional<int64_t>(2) : std::nullopt;
    fragment.planSHA256 = digestOf(text);
    catalog.scanID = kScan;
    // The file name comes from the fragment's id at this moment. A case that changes the id has to
    // write the file again.
    write(fragment.id + ".plan.json", text);
  }
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the next read.
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(scratch.path() / name, std::ios::binary) << bytes;
  }
  // Uses the fragment and catalog as they are now, so changes made after construction take effect.
  FragmentPlanRead read() const { return FragmentPlans::read(fragment, catalog, scratch.path()); }
};

// Empty both for a successful read and for an error without a kind. Where that difference matters,
// the tests look at ok() as well.
std::optional<FragmentError> kindOf(const FragmentPlanRead& read) {
  return read.ok() ? std::nullopt : read.error().kind;
}

TEST(FragmentPlanReader, ReadsAPreparedPlanAndRefusesWhatDoesNotFit) {
  {
    Prepared prepared;
    auto read = prepared.read();
    ASSERT_TRUE(read.ok()) << read.error().cause.text();
    EXPECT_EQ(*read, repairedPlan());
  }
  const auto catalogError = std::optional<FragmentError>(FragmentError::invalidCatalog);
  const struct {
    const char* name;
    std::function<void(Prepared&)> change;
    std::optional<FragmentError> kind;
  } cases[] = {
      {"id g12-f3-0", [](Prepared& p) { p.fragment.id = "g12-f3-0"; p.write("g12-f3-0.plan.json", p.text); }, std::nullopt},
      {"id g12-f3", [](Prepared& p) { p.fragment.id = "g12-f3"; p.write("g12-f3.plan.json", p.text); }, catalogError},
      {"id G12-f3-0", [](Prepared& p) { p.fragment.id = "G12-f3-0"; p.write("G12-f3-0.plan.json", p.text); }, catalogError},
      {"rate denominator 1001", [](Prepared& p) { p.fragment.rateDenominator = 1001; }, catalogError},
      {"another rate", [](Prepared& p) { p.fragment.rateNumerator = 25; }, catalogError},
      {"another frame count", [](Prepared& p) { p.fragment.frameCount = 4; }, catalogError},
      {"another scan", [](Prepared& p) { p.catalog.scanID = "other"; }, catalogError},
      {"one repaired frame counted", [](Prepared& p) { p.fragment.repairedFrames = 1; }, catalogError},
      {"one byte changed", [](Prepared& p) {
         // Replaces the opening quote of the key with a space. The length stays the same but the
         // digest no longer matches, which makes this a fault of the file rather than of the
         // catalog. The search relies on the member being written without spaces.
         std::string changed = p.text;
         changed[changed.find("\"groupID\":3")] = ' ';
         p.write(p.fragment.id + ".plan.json", changed);
       }, FragmentError::invalidAsset},
  };
  for (const auto& c : cases) {
    Prepared prepared;
    c.change(prepared);
    EXPECT_EQ(kindOf(prepared.read()), c.kind) << c.name;
  }
  // Plans that are themselves faulty, each with its own matching hash.
  const struct {
    const char* name;
    std::function<void(SceneFragmentPlan&)> change;
  } plans[] = {
      {"indices 4, 5, 7", [](SceneFragmentPlan& p) {
         // Frame 6 is missing. The count of three, the picture hashes and the sealed source list
         // all still fit, so the gap is what gets refused.
         p.frameIndices = {4, 5, 7};
         p.repairs.reset();
         p.repairGrid.reset();
         p.sourceFrames = std::vector<SceneSourceFrame>{{4, digestOf("a")}, {5, digestOf("b")}, {7, digestOf("c")}};
         seal(p);
       }},
      {"version 5", [](SceneFragmentPlan& p) { p.version = 5; }},
      {"an upper-case profile hash", [](SceneFragmentPlan& p) { p.profileHash = std::string(64, 'A'); }},
      {"a short picture hash", [](SceneFragmentPlan& p) { p.imageHashes[1] = "abc"; }},
      {"a rate of 241", [](SceneFragmentPlan& p) { p.playbackRate = 241; }},
  };
  for (const auto& c : plans) {
    SceneFragmentPlan plan = repairedPlan();
    c.change(plan);
    Prepared prepared(plan);
    // Without this the fragment would stay at 50 and the mismatch alone would refuse the plan.
    // With both at 241 the rate itself is what fails.
    if (std::string(c.name) == "a rate of 241") prepared.fragment.rateNumerator = 241;
    EXPECT_EQ(kindOf(prepared.read()), catalogError) << c.name;
  }
}

// A plan plays at its recording's own rate, a fraction where the camera's is one; a plan with no
// denominator (every plan written before there was one) plays a whole rate and still reads.
TEST(FragmentPlanReader, ReadsAPlanAtItsRecordingsOwnRate) {
  const struct {
    const char* name;
    int64_t planRate;
    std::optional<int64_t> planDenominator;
    int64_t numerator, denominator;  // the fragment's
    // Equal values are not enough. 241000/1000 and 1/2 match their fragments exactly and are still
    // refused, as is -24000/-1001, although its quotient equals 24000/1001.
    bool reads;
  } cases[] = {
      {"50 as plans were written before", 50, std::nullopt, 50, 1, true},
      {"24000/1001", 24000, 1001, 24000, 1001, true},
      {"30000/1001", 30000, 1001, 30000, 1001, true},
      {"a whole 24", 24, std::nullopt, 24, 1, true},
      {"48/2 is the fragment's 24", 48, 2, 24, 1, true},
      {"24000/1001 for a fragment at 24", 24000, 1001, 24, 1, false},
      {"24 for a fragment at 24000/1001", 24, std::nullopt, 24000, 1001, false},
      {"a denominator of 0", 24, 0, 24, 1, false},
      {"a negative rate", -24000, -1001, 24000, 1001, false},
      {"241000/1000", 241000, 1000, 241000, 1000, false},
      {"1/2 a frame a second", 1, 2, 1, 2, false},
  };
  for (const auto& c : cases) {
    SceneFragmentPlan plan = repairedPlan();
    plan.playbackRate = c.planRate;
    plan.playbackRateDenominator = c.planDenominator;
    Prepared prepared(plan);
    // Replaces the 50/1 set by the constructor.
    prepared.fragment.rateNumerator = c.numerator;
    prepared.fragment.rateDenominator = c.denominator;
    const FragmentPlanRead read = prepared.read();
    EXPECT_EQ(read.ok(), c.reads) << c.name;
    if (!c.reads) {
      EXPECT_EQ(kindOf(read), FragmentError::invalidCatalog) << c.name;
    }
    // A whole rate is written as it always was: no denominator key at all.
    EXPECT_EQ(prepared.text.find("playbackRateDenominator") == std::string::npos, !c.planDenominator) << c.name;
  }
}

TEST(FragmentPlanReader, RefusesFilesThatAreNotARegularPlan) {
  // The steps share one folder and one path, so each removes what it left there before the next
  // puts something else in its place.
  Prepared prepared;
  const auto path = prepared.scratch.path() / (prepared.fragment.id + ".plan.json");
  // A link to a valid plan of the same bytes is refused; the same plan copied is accepted.
  prepared.write("elsewhere.json", prepared.text);
  std::filesystem::remove(path);
  // The target is relative and resolves against the link's own folder, where elsewhere.json was
  // just written.
  std::filesystem::create_symlink("elsewhere.json", path);
  EXPECT_EQ(kindOf(prepared.read()), FragmentError::invalidAsset);
  std::filesystem::remove(path);
  std::filesystem::copy_file(prepared.scratch.path() / "elsewhere.json", path);
  EXPECT_TRUE(prepared.read().ok());

  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  EXPECT_EQ(kindOf(prepared.read()), FragmentError::invalidAsset);
  std::filesystem::remove(path);
  // Opening a FIFO for reading normally waits for a writer. There is none here, so the read must
  // refuse it without hanging.
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  EXPECT_EQ(kindOf(prepared.read()), FragmentError::invalidAsset);
  std::filesystem::remove(path);
  // One byte over the ceiling, without writing it: a sparse file.
  { std::ofstream(path, std::ios::binary) << prepared.text; }
  // Growing the file leaves a hole that reads as zeros and takes no data blocks to speak of. The
  // stream above is closed by its braces first, so the size is final.
  std::filesystem::resize_file(path, FragmentPlans::maxPlanBytes + 1);
  EXPECT_EQ(kindOf(prepared.read()), FragmentError::invalidAsset);
  std::filesystem::remove(path);
  // Missing: the file system's own error.
  auto missing = prepared.read();
  ASSERT_FALSE(missing.ok());
  // No kind is set, which keeps a missing file distinct from a catalog or asset refusal.
  EXPECT_FALSE(missing.error().kind);
  // Not a plan, with a matching hash: the decoder's error.
  prepared.fragment.planSHA256 = digestOf("[]");
  prepared.write(prepared.fragment.id + ".plan.json", "[]");
  auto notPlan = prepared.read();
  ASSERT_FALSE(notPlan.ok());
  EXPECT_FALSE(notPlan.error().kind);
}

TEST(FragmentPlanReader, FrozenPlansAreNamedByTheirDigest) {
  Prepared prepared;
  // The same bytes under the digest's name instead of the fragment's id.
  prepared.write(prepared.fragment.planSHA256 + ".plan.json", prepared.text);
  auto read = FragmentPlans::readFrozen(prepared.fragment, kScan, prepared.scratch.path());
  ASSERT_TRUE(read.ok()) << read.error().cause.text();
  // One digest is too short; the other has the right length but upper-case letters. Both are
  // refused as catalog errors.
  for (const std::string& bad : {std::string("x"), std::string(64, 'A')}) {
    RecoveryFragment fragment = prepared.fragment;
    fragment.planSHA256 = bad;
    EXPECT_EQ(kindOf(FragmentPlans::readFrozen(fragment, kScan, prepared.scratch.path())), FragmentError::invalidCatalog);
  }
}

TEST(FragmentPlanReader, AVersion4PlanBuiltFromAValidCheckpointReadsBack) {
  SceneGroupCheckpoint checkpoint;
  // Fourteen frames, 0 to 13, cover every index the plan uses, 9 to 12.
  for (int64_t i = 0; i < 14; ++i) {
    SceneFrame f;
    f.index = i;
    f.image = sceneFrameImageName(i);
    f.sha256 = digestOf("p" + std::to_string(i));
    f.sourceSha256 = digestOf("s" + std::to_string(i));
    ASSERT_TRUE(checkpoint.append(f).ok());
  }
  SceneFragmentPlan plan = repairedPlan();
  plan.imageHashes.clear();
  // Picture hashes come from each frame's sha256 and source digests from its sourceSha256.
  // Swapping the two would describe the wrong images.
  for (int64_t i : plan.frameIndices) plan.imageHashes.push_back(*checkpoint.frame(static_cast<size_t>(i)).sha256);
  for (auto& s : *plan.sourceFrames) s.sha256 = *checkpoint.frame(static_cast<size_t>(s.index)).sourceSha256;
  // The digests were just reassigned, so the pack hash has to be computed again before the plan is
  // written.
  seal(plan);
  Prepared prepared(plan);
  auto read = prepared.read();
  ASSERT_TRUE(read.ok()) << read.error().cause.text();
  EXPECT_EQ(*read, plan);
}

}  // namespace plan_reader_cases
}  // namespace
}  // namespace app
