/*
 * Runs the preparation of a group's preview movie against a real scratch workspace and checks what
 * it leaves in the model and on disk. PreparationFixture sets up a model with a workspace, an
 * available status and a destination check that records each question and can run a hook in the
 * middle. A test adds pictures or takes a precondition away, calls prepare(), then reads movie(),
 * error() and the folder under root(). Those results show the order the preparation keeps:
 * preconditions, destination check, lookup or write, then publishing if the search is still
 * current.
 */
#include "app/work/previews/preview_movie_preparation.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLocale>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/work/jobs/tests/workflow_fixture.h"
#include "app/model/app_model.h"
#include "app/records/previews/preview_cache.h"
#include "app/work/previews/preview_movie.h"
#include "app/work/jobs/storage_preflight.h"
#include "app/work/previews/preview_statuses.h"
#include "common/sha256.h"
#include "support/stall_probe.h"

namespace app_test {
namespace {
namespace preview_movie_preparation_cases {

namespace fs = std::filesystem;
using Phase = app::SimplePreviewStatus::Phase;

constexpr int kGroup = 6;
// The status set in the constructor and key() both use this value; if they differed, the tests
// would look in a folder the preparation never writes.
const QString kCacheKey(64, 'c');

// Starts with all that a preparation needs except the pictures, so a test can show that a stored
// movie is found without them. The installed validator captures `this`, so a fixture must stay
// where it was built.
struct PreparationFixture {
  explicit PreparationFixture(bool accepted = true) {
    f.model->setWorkspaceURL(QUrl::fromLocalFile(QString::fromStdString(workspace().string())));
    f.model->setSelectedPhysicalDeviceIdentity(QString("disk-1"));
    app::StorageCheckParts parts;
    parts.validator = [this, accepted](app::AppModel&, fs::path folder, QString,
                                       bool writes) -> app::Task<app::StorageResult<void>> {
      // Keeps the folder and the write flag in one string, so one comparison proves both which
      // folder was asked about and that writing was announced.
      asked.push_back(folder.string() + (writes ? " writes" : ""));
      // The hook runs when the preparation has started but has not yet published, which is the
      // window for changing the model under it.
      if (duringCheck) duringCheck();
      if (!accepted) co_return app::SimplePreviewError(QString("Kies een map op een andere schijf."));
      co_return app::StorageResult<void>{};
    };
    app::installStorageCheckParts(*f.model, std::move(parts));
    // The count 2 and the cache key must match those in key(), because the movie's folder name is
    // derived from them.
    app::simpleSetPreviewStatus(*f.model, kGroup, Phase::available, 2, 9, std::nullopt, std::nullopt, kCacheKey);
  }
  fs::path workspace() const { return f.scratch.path() / "workspace"; }
  fs::path root() const { return workspace() / "preview-movies-v1"; }
  // The system locale is part of the key, so the expected folder is computed on each machine and
  // cannot be written out as a constant.
  std::string key() const { return app::previewMovieKey(kCacheKey, 2, QLocale::system().name()); }
  void pictures() {
    QImage red(64, 36, QImage::Format_RGB32), blue(64, 36, QImage::Format_RGB32);
    red.fill(0xff0000);
    blue.fill(0x0000ff);
    app::simpleStorePreviews(*f.model, {red, blue}, kGroup);
  }
  void prepare() { f.run(app::simplePreparePreviewMovie(*f.model, kGroup)); }
  std::optional<QUrl> movie() const {
    const auto found = f.model->simplePreviewMovies().find(kGroup);
    return found == f.model->simplePreviewMovies().end() ? std::nullopt : std::optional<QUrl>(found->second);
  }
  std::optional<QString> error() const {
    const auto found = f.model->simplePreviewMovieErrors().find(kGroup);
    return found == f.model->simplePreviewMovieErrors().end() ? std::nullopt : std::optional<QString>(found->second);
  }

  WorkflowFixture f;
  std::vector<std::string> asked;
  std::function<void()> duringCheck;
};

TEST(SimplePreparePreviewMovie, WritesTheGroupsMovieOnceAndPublishesIt) {
  PreparationFixture p;
  p.pictures();
  // Set before the run, so the later check can tell an error left alone from one cleared by
  // success.
  p.f.model->setSimplePreviewMovieErrors({{kGroup, QString("eerder")}});
  const StallProbe probe;
  p.prepare();
  EXPECT_LT(probe.longestGap(), testStallLimit) << "the movie is looked up and written off the GUI thread";
  EXPECT_EQ(p.asked, std::vector<std::string>{p.root().string() + " writes"});
  const fs::path file = p.root() / p.key() / "preview.mp4";
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(p.movie(), QUrl::fromLocalFile(QString::fromStdString(file.string())));
  EXPECT_EQ(p.error(), QString("eerder")) << "an earlier error stays beside the movie";
  // Another locale is another movie.
  EXPECT_NE(p.key(), app::previewMovieKey(kCacheKey, 2, QString("xx_YY")));
  // Pins the text that is hashed: prefix, cache key, sample count and locale, joined by bars.
  // Changing any of it would orphan the movies already stored.
  EXPECT_EQ(p.key(), app::PreviewCache::key(QString("movie-v2|") + kCacheKey + "|2|" + QLocale::system().name()));

  // Found again without pictures in memory.
  PreparationFixture again;
  // fs::copy creates the target folder but not its parents, so the root has to exist first.
  // Without options it copies just the files directly inside, which is enough for a movie and its
  // receipt.
  fs::create_directories(again.root());
  fs::copy(p.root() / p.key(), again.root() / again.key());
  again.prepare();
  EXPECT_EQ(again.movie(), QUrl::fromLocalFile(QString::fromStdString((again.root() / again.key() / "preview.mp4").string())));
}

TEST(SimplePreparePreviewMovie, LeavesTheModelAloneWithoutWhatItNeeds) {
  struct Case {
    const char* name;
    std::function<void(PreparationFixture&)> change;
    bool checked;  // the destination check was asked
  };
  // The last field splits the cases by how far they get: a missing precondition ends the run
  // before the destination check, while missing pictures or a newer search show up after it.
  const std::vector<Case> cases = {
      {"no workspace", [](PreparationFixture& p) { p.f.model->setWorkspaceURL(std::nullopt); }, false},
      {"no status", [](PreparationFixture& p) { p.f.model->setSimplePreviewStatuses({}); }, false},
      {"no cache key",
       [](PreparationFixture& p) {
         p.f.model->edit<app::AppModel::Property::simplePreviewStatuses>([](auto& all) { all.at(kGroup).cacheKey.reset(); });
       },
       false},
      {"no samples",
       [](PreparationFixture& p) {
         p.f.model->edit<app::AppModel::Property::simplePreviewStatuses>([](auto& all) { all.at(kGroup).sampleCount = 0; });
       },
       false},
      {"no stored movie and no pictures", [](PreparationFixture&) {}, true},
      {"a new search while it works",
       [](PreparationFixture& p) {
         p.pictures();
         p.duringCheck = [&p] { p.f.model->setSimplePreviewGeneration(p.f.model->simplePreviewGeneration() + 1); };
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PreparationFixture p;
    c.change(p);
    p.prepare();
    // None of these cases is reported as an error: the run ends with neither a movie nor a message
    // in the model.
    EXPECT_EQ(!p.asked.empty(), c.checked);
    EXPECT_FALSE(p.movie());
    EXPECT_FALSE(p.error());
  }
  // The movie of the dropped run is still stored for the next one.
  PreparationFixture p;
  p.pictures();
  p.duringCheck = [&p] { p.f.model->setSimplePreviewGeneration(p.f.model->simplePreviewGeneration() + 1); };
  p.prepare();
  EXPECT_FALSE(p.movie());
  EXPECT_TRUE(fs::exists(p.root() / p.key() / "movie.json"));
}

TEST(SimplePreparePreviewMovie, RecordsWhyTheMovieCouldNotBeMade) {
  PreparationFixture rejected(false);
  rejected.pictures();
  rejected.prepare();
  EXPECT_EQ(rejected.error(), QString("Kies een map op een andere schijf."));
  // A refused destination leaves no trace on disk, so the check has to come before the folder is
  // made.
  EXPECT_FALSE(fs::exists(rejected.root()));
  EXPECT_FALSE(rejected.movie());

  // A movies folder that cannot be made: the system's error, and a movie published earlier stays.
  PreparationFixture blocked;
  blocked.pictures();
  // The workspace has to exist first, since an ofstream creates no folders and the blocking file
  // would silently not be written.
  fs::create_directories(blocked.workspace());
  std::ofstream(blocked.root()) << "a file in the way";
  const QUrl earlier = QUrl::fromLocalFile(QString("/earlier/preview.mp4"));
  blocked.f.model->setSimplePreviewMovies({{kGroup, earlier}});
  blocked.prepare();
  ASSERT_TRUE(blocked.error());
  EXPECT_FALSE(blocked.error()->isEmpty());
  EXPECT_EQ(blocked.movie(), earlier);
}

}  // namespace preview_movie_preparation_cases
}  // namespace
}  // namespace app_test
