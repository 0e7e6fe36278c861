// Learning missing reference profiles from the disk: which formats are sought, the copies the
// helper is asked for and what becomes of them, the room a long clip needs, the wait for the
// disk's catalog, and what the model keeps afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "app/work/templates/reference_learning.h"
#include "app/work/scene/scene_analysis.h"
#include "intact_copy_fixture.h"

namespace app_test {
namespace {
namespace reference_learning_cases {

using namespace intact_copies;
using Op = hp::Operation;
using app::ProfileGeometry;

constexpr uint64_t GiB = 1ull << 30;
const ProfileGeometry kWanted{6144, 3456, 4, 2};
const ProfileGeometry kOther{6144, 3456, 8, 2};

hp::HelperPhysicalScanGroupSummary group(const ProfileGeometry& g, int64_t id = 1) {
  hp::HelperPhysicalScanGroupSummary out = scanGroup(id);
  out.width = g.width;
  out.height = g.height;
  out.sliceColumns = g.sliceColumns;
  out.sliceRows = g.sliceRows;
  return out;
}

app::CatalogFileEntry clip(int64_t id, uint64_t bytes, std::string extension = "braw") {
  app::CatalogFileEntry entry;
  entry.fileId = id;
  entry.fileName = "C" + std::to_string(id) + "." + extension;
  entry.fileExtension = std::move(extension);
  entry.extractable = true;
  entry.validDataLengthBytes = bytes;
  return entry;
}

// The copy fixture with the learning's parts scripted: a library folder whose clips, and the
// copies, probe as `probes` says by file name; profiles that are written into the library
// unless their clip's name is refused; a staging volume of `freeBytes`; recorded catalog calls.
struct LearningFixture : CopyFixture {
  LearningFixture() {
    app::ReferenceLearningParts parts;
    parts.roots = [this] { return std::vector<fs::path>{library.path()}; };
    parts.probe = [this](app::EngineClient&, const fs::path& clip,
                         const app::CancellationToken&) -> app::EngineResult<app::BrawProfileProbe> {
      std::lock_guard lock(mutex);
      probed.push_back(clip.filename().string());
      const auto found = probes.find(clip.filename().string());
      if (found == probes.end()) return app::EngineFailure(common::Error(std::string("no probe")));
      app::BrawProfileProbe probe;
      probe.codedWidth = found->second.first.width;
      probe.codedHeight = found->second.first.height;
      probe.sliceColumns = found->second.first.sliceColumns;
      probe.sliceRows = found->second.first.sliceRows;
      probe.soundTracks = found->second.second;
      return probe;
    };
    parts.makeProfile = [this](app::EngineClient&, const fs::path& clip, const fs::path& folder,
                               const app::CancellationToken&) {
      std::lock_guard lock(mutex);
      profiled.push_back(clip.filename().string());
      if (refused.contains(clip.filename().string())) return false;
      const std::string name = "made-" + std::to_string(profiled.size()) + ".braw";
      std::ofstream(folder / name) << "profile";
      probes[name] = probes.at(clip.filename().string());
      return true;
    };
    parts.stagingVolume = "/staging";
    parts.freeBytes = [this](const fs::path& volume) -> std::optional<uint64_t> {
      EXPECT_EQ(volume, fs::path("/staging"));
      return freeBytes;
    };
    parts.adoptExistingCatalog = [this](app::AppModel&) -> app::Task<void> {
      ++adoptions;
      co_return;
    };
    parts.startCatalog = [this](app::AppModel& model, bool showResults) -> app::Task<void> {
      EXPECT_FALSE(showResults);
      ++catalogStarts;
      if (onCatalogStart) onCatalogStart(model);
      co_return;
    };
    app::installReferenceLearningParts(*t.f.model, std::move(parts));
    // Every copy the helper makes is laid out as handed over: A.braw, B.BRAW, DCIM/A001.braw.
    t.helper.answer(Op::startFileExtraction, [this](const hp::RequestFrame&) {
      return ScriptedReply{helperJson(completedCopy(newExtraction()))};
    });
  }

  std::set<ProfileGeometry> learn(std::vector<ProfileGeometry> geometries) {
    std::vector<hp::HelperPhysicalScanGroupSummary> groups;
    for (const ProfileGeometry& g : geometries) groups.push_back(group(g, static_cast<int64_t>(groups.size()) + 1));
    return t.f.result(app::learnMissingReferenceProfiles(*t.f.model, std::move(groups), HelperJobsFixture::disk()));
  }
  std::vector<std::vector<int64_t>> copiedIds() const {
    std::vector<std::vector<int64_t>> out;
    for (const auto& start : t.requests<hp::HelperFileExtractionStartRequest>(Op::startFileExtraction))
      out.push_back(start.fileIds);
    return out;
  }
  // Whether every clip of every copy is gone.
  bool copiesDeleted() const {
    for (const auto& copy : copies)
      for (const char* name : {"A.braw", "B.BRAW", "DCIM/A001.braw"})
        if (fs::exists(copy->files() / name)) return false;
    return true;
  }

  test_support::ScratchDir library;
  std::map<std::string, std::pair<ProfileGeometry, int64_t>> probes;  // name: format, sound tracks
  std::set<std::string> refused;
  std::vector<std::string> probed;
  std::vector<std::string> profiled;
  std::optional<uint64_t> freeBytes = 100 * GiB;
  int adoptions = 0;
  int catalogStarts = 0;
  std::function<void(app::AppModel&)> onCatalogStart;
};

TEST(ReferenceLearningTest, AMissingFormatIsLearnedFromTheSmallestCopiedClipsAndTheCopiesDeleted) {
  LearningFixture f;
  std::vector<app::CatalogFileEntry> files;
  for (int64_t id = 40; id >= 1; --id) files.push_back(clip(id, 1000 + static_cast<uint64_t>(id)));
  files.push_back(clip(99, 10, "mov"));
  f.t.f.model->setSimpleCatalogFiles(files);
  f.t.f.model->setSimpleTemplateCandidates(std::vector<QUrl>{QUrl::fromLocalFile("/old.braw")});
  // The first copy's profile cannot be built; the next clip of the same format serves.
  f.probes["A.braw"] = {kWanted, 1};
  f.probes["B.BRAW"] = {kWanted, 1};
  f.probes["A001.braw"] = {kWanted, 1};
  f.refused.insert("A.braw");

  EXPECT_TRUE(f.learn({kWanted, kWanted}).empty());
  // One batch of the four smallest; once the format has a profile no other batch starts.
  EXPECT_EQ(f.copiedIds(), (std::vector<std::vector<int64_t>>{{1, 2, 3, 4}}));
  EXPECT_EQ(f.profiled, (std::vector<std::string>{"A.braw", "B.BRAW"}));
  EXPECT_TRUE(f.copiesDeleted());
  EXPECT_EQ(std::distance(fs::directory_iterator(f.library.path()), fs::directory_iterator()), 1);
  EXPECT_FALSE(f.t.f.model->referenceClipsWithoutRoom().has_value());
  EXPECT_FALSE(f.t.f.model->simpleTemplateCandidates().has_value());
  EXPECT_EQ(f.t.f.model->sceneAnalysis().message(),
            QString::fromUtf8("Op je schijf zoeken naar hele clips in de ontbrekende formaten…"));
  EXPECT_EQ(f.adoptions, 0);

  // The next run finds the new profile in the library: nothing to do, nothing changed.
  f.t.f.model->setSimpleTemplateCandidates(std::vector<QUrl>{});
  f.t.f.model->sceneAnalysis().setMessage(QStringLiteral("earlier"));
  EXPECT_TRUE(f.learn({kWanted}).empty());
  EXPECT_EQ(f.copiedIds().size(), 1u);
  EXPECT_TRUE(f.t.f.model->simpleTemplateCandidates().has_value());
  EXPECT_EQ(f.t.f.model->sceneAnalysis().message(), QStringLiteral("earlier"));
}

TEST(ReferenceLearningTest, ALongClipWithoutRoomIsNotCopiedAndTheGuidanceSaysWhy) {
  LearningFixture f;
  f.t.f.model->setSimpleCatalogFiles({clip(1, 20'000'000'000ull), clip(2, 30'000'000'000ull)});
  f.freeBytes = 10'000'000'000ull;
  EXPECT_EQ(f.learn({kWanted}), (std::set<ProfileGeometry>{kWanted}));
  EXPECT_TRUE(f.copiedIds().empty());
  const auto room = f.t.f.model->referenceClipsWithoutRoom();
  ASSERT_TRUE(room.has_value());
  EXPECT_EQ(*room, (app::ReferenceClipRoom{20'000'000'000ull + 2 * GiB, 10'000'000'000ull}));
  const QString guidance = app::missingReferenceMessage(6144, 3456, true, room);
  EXPECT_TRUE(guidance.startsWith(QString::fromUtf8("Je schijf heeft hele clips, maar alleen lange")));
  EXPECT_TRUE(guidance.endsWith(QString::fromUtf8(
      " Een paar seconden die je nu met dezelfde camera opneemt, in de resolutie van de verloren opname, zijn genoeg.")));

  // With room the smallest long clip is copied alone, under its own message; free space that
  // cannot be read counts as none.
  f.freeBytes = 100 * GiB;
  f.probes["A.braw"] = {kWanted, 0};
  EXPECT_TRUE(f.learn({kWanted}).empty());
  EXPECT_EQ(f.copiedIds(), (std::vector<std::vector<int64_t>>{{1}}));
  EXPECT_FALSE(f.t.f.model->referenceClipsWithoutRoom().has_value());
  EXPECT_TRUE(f.t.f.model->sceneAnalysis().message().startsWith(QString::fromUtf8("Een lange clip (")));

  LearningFixture g;
  g.t.f.model->setSimpleCatalogFiles({clip(1, 2 * GiB)});
  g.freeBytes.reset();
  EXPECT_EQ(g.learn({kWanted}), (std::set<ProfileGeometry>{kWanted}));
  EXPECT_EQ(g.t.f.model->referenceClipsWithoutRoom(), (app::ReferenceClipRoom{4 * GiB, 0}));
}

TEST(ReferenceLearningTest, SoundIsSoughtOncePerDiskAndOnlyFromACatalogAlreadyThere) {
  LearningFixture f;
  // The library has the format, but only with two sound tracks; another grid is not it.
  std::ofstream(f.library.path() / "two.braw") << "clip";
  std::ofstream(f.library.path() / "grid.braw") << "clip";
  f.probes["two.braw"] = {kWanted, 2};
  f.probes["grid.braw"] = {kOther, 1};

  // No catalog: none is started, nothing is remembered.
  EXPECT_TRUE(f.learn({kWanted}).empty());
  EXPECT_EQ(f.adoptions, 1);
  EXPECT_EQ(f.catalogStarts, 0);
  EXPECT_TRUE(f.t.f.model->soundProfilesTried().empty());
  EXPECT_EQ(f.t.f.model->sceneAnalysis().message(),
            QString::fromUtf8("Op je schijf zoeken naar hele clips om het geluid van deze opnamen van te leren…"));

  // With a catalog the disk is searched once, the eight smallest short clips at most, and
  // only a clip with one sound track makes a profile.
  std::vector<app::CatalogFileEntry> files;
  for (int64_t id = 1; id <= 20; ++id) files.push_back(clip(id, 100 + static_cast<uint64_t>(id)));
  f.t.f.model->setSimpleCatalogFiles(files);
  f.probes["A.braw"] = {kWanted, 2};
  EXPECT_TRUE(f.learn({kWanted}).empty());
  EXPECT_EQ(f.copiedIds(), (std::vector<std::vector<int64_t>>{{1, 2, 3, 4}, {5, 6, 7, 8}}));
  EXPECT_TRUE(f.profiled.empty());
  EXPECT_TRUE(f.copiesDeleted());
  EXPECT_TRUE(f.t.f.model->soundProfilesTried().contains(QString::fromStdString(kScanDisk)));
  EXPECT_TRUE(f.learn({kWanted}).empty());
  EXPECT_EQ(f.copiedIds().size(), 2u);
  EXPECT_EQ(f.adoptions, 1);

  // The other grid is a format of its own, in the library with one sound track: nothing to seek.
  EXPECT_TRUE(f.learn({kOther}).empty());
  EXPECT_EQ(f.copiedIds().size(), 2u);
}

TEST(ReferenceLearningTest, ACatalogThatFailsOrIsNeverReadyLeavesTheMissingFormats) {
  struct Case {
    const char* name;
    std::function<void(LearningFixture&, app::AppModel&)> onStart;
  };
  const std::vector<Case> cases{
      {"failed",
       [](LearningFixture& f, app::AppModel&) { f.setCatalog("failed"); }},
      {"problem", [](LearningFixture&, app::AppModel& model) { model.setSimpleCatalogIssue(QStringLiteral("kapot")); }},
      {"never ready", [](LearningFixture& f, app::AppModel&) { f.setCatalog("running"); }},
  };
  for (const Case& c : cases) {
    LearningFixture f;
    f.t.f.model->setSimpleCatalog(std::nullopt);
    f.onCatalogStart = [&f, &c](app::AppModel& model) { c.onStart(f, model); };
    const auto before = f.t.f.scheduler.now();
    EXPECT_EQ(f.learn({kWanted, kOther}), (std::set<ProfileGeometry>{kWanted, kOther})) << c.name;
    EXPECT_EQ(f.catalogStarts, 1) << c.name;
    EXPECT_TRUE(f.copiedIds().empty()) << c.name;
    // A catalog that never completes is waited for 1,800 looks a second apart.
    const auto waited = f.t.f.scheduler.now() - before;
    EXPECT_EQ(waited, std::string(c.name) == "never ready" ? std::chrono::seconds(1800) : std::chrono::seconds(0))
        << c.name;
  }
}

TEST(ReferenceLearningTest, TheGuidanceIsScenePreparations) {
  LearningFixture f;
  app::installReferenceGuidance(*f.t.f.model);
  const auto& parts = app::scenePreparationParts(*f.t.f.model);
  ASSERT_TRUE(parts.missingReferenceMessage);
  EXPECT_EQ(parts.missingReferenceMessage(3840, 2160, false, std::nullopt),
            app::missingReferenceMessage(3840, 2160, false, std::nullopt));
}

}  // namespace reference_learning_cases
}  // namespace
}  // namespace app_test
