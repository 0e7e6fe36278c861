/*
 * Checks how a group's preview status, its failure line and its stored pictures change in the app
 * model. The fixture writes statuses for group 4 through simpleSetPreviewStatus, and the checks
 * read the model back. Within a test the order of writes matters, since later checks rely on what
 * earlier writes left behind. The last test starts the cache load as a task, changes the model
 * before driving it, and then compares the status with what it was.
 */
#include "app/work/previews/preview_statuses.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

#include "app/work/jobs/tests/workflow_fixture.h"
#include "app/model/app_model.h"
#include "app/base/core/task.h"
#include <QUrl>

namespace app_test {
namespace {
namespace preview_statuses_cases {

using namespace std::chrono_literals;
using Phase = app::SimplePreviewStatus::Phase;

struct StatusFixture {
  const app::SimplePreviewStatus& status(int group = 4) const { return f.model->simplePreviewStatuses().at(group); }
  // A missing entry comes back as nullopt, so a test can tell "no line" from a line with empty
  // text.
  std::optional<QString> line(int group = 4) const {
    const auto& errors = f.model->simplePreviewErrors();
    const auto found = errors.find(group);
    return found == errors.end() ? std::nullopt : std::optional<QString>(found->second);
  }
  void set(Phase phase, std::optional<int> samples = std::nullopt, std::optional<QString> detail = std::nullopt,
           std::optional<QString> key = std::nullopt) {
    // The clock moves before the write, so two calls never share a time and a field stamped again
    // would show a different value.
    f.scheduler.advance(1s);
    app::simpleSetPreviewStatus(*f.model, 4, phase, samples, std::nullopt, detail, QString("tech"), key);
  }
  WorkflowFixture f;
};

TEST(SimpleSetPreviewStatus, MakesKeepsAndClearsEachFieldByTheRules) {
  StatusFixture s;
  // One second ahead of now, because set() advances the clock by that much before it writes.
  const auto began = s.f.scheduler.wallNow() + 1s;
  s.set(Phase::reading);
  EXPECT_EQ(s.status().sampleCount, 0);
  EXPECT_EQ(s.status().expectedSampleCount, 9);
  EXPECT_EQ(s.status().startedAt, began);
  EXPECT_EQ(s.status().updatedAt, began);
  EXPECT_EQ(s.status().technicalDetail, QString("tech"));
  EXPECT_FALSE(s.status().firstImageAt);
  EXPECT_FALSE(s.line());

  // set() has no parameter for progress units, so they are put into the stored status directly.
  s.f.model->edit<app::AppModel::Property::simplePreviewStatuses>([](auto& all) {
    all.at(4).completedUnits = 500;
    all.at(4).totalUnits = 1000;
    all.at(4).unit = "bytes";
  });
  // A count of 0 is given, not left out, to show that zero samples do not stamp firstImageAt. The
  // key stored here is the one the next write must keep.
  s.set(Phase::reading, 0, QString("same phase"), QString("key-1"));
  EXPECT_EQ(s.status().completedUnits, 500u) << "the same phase keeps its progress";
  EXPECT_FALSE(s.status().firstImageAt) << "no sample yet";
  // Two rules meet in this write: the change from reading to decoding drops the 500 of 1000 bytes,
  // and the first count above zero stamps firstImageAt with the time of this write.
  s.set(Phase::decoding, 3);
  EXPECT_FALSE(s.status().completedUnits);
  EXPECT_FALSE(s.status().totalUnits);
  EXPECT_FALSE(s.status().unit);
  EXPECT_EQ(s.status().firstImageAt, s.status().updatedAt);
  EXPECT_EQ(s.status().cacheKey, QString("key-1")) << "an absent key keeps the stored one";
  EXPECT_FALSE(s.status().detail) << "an absent detail clears it";
  const auto firstImage = s.status().firstImageAt;
  // A second later and with more samples, so a firstImageAt stamped again would differ from the
  // one saved above.
  s.set(Phase::decoding, 5);
  EXPECT_EQ(s.status().firstImageAt, firstImage);
  EXPECT_EQ(s.status().sampleCount, 5);
  EXPECT_EQ(s.status().startedAt, began) << "a status keeps its first start";
}

TEST(SimpleSetPreviewStatus, ARetryablePhaseMirrorsItsDetailIntoTheFailureLines) {
  StatusFixture s;
  // A line for group 5, which set() never writes, shows at the end that changes to group 4 leave
  // other groups' lines alone.
  s.f.model->edit<app::AppModel::Property::simplePreviewErrors>([](auto& errors) { errors[5] = "another group"; });
  s.set(Phase::failed, std::nullopt, QString("Mislukt."));
  EXPECT_EQ(s.line(), QString("Mislukt."));
  s.set(Phase::queued, std::nullopt, QString("Wacht."));
  EXPECT_FALSE(s.line()) << "a phase that is not retryable has no line";
  s.set(Phase::sourceChanged, std::nullopt, QString("Schijf veranderd."));
  EXPECT_EQ(s.line(), QString("Schijf veranderd."));
  // The line from sourceChanged is still there at this point, so its absence afterwards comes from
  // the missing detail and not from an earlier removal.
  s.set(Phase::failed);
  EXPECT_FALSE(s.line()) << "a retryable phase without detail removes the line";
  EXPECT_EQ(s.line(5), QString("another group"));
}

TEST(SimpleStorePreviews, KeepsSixteenGroupsDroppingTheLowestButNeverTheShownOne) {
  StatusFixture s;
  s.f.model->setSimpleInspectGroupId(1);
  for (int group = 1; group <= 18; ++group) app::simpleStorePreviews(*s.f.model, {QImage(2, 2, QImage::Format_RGB32)}, group);
  std::vector<int> kept;
  for (const auto& [group, pictures] : s.f.model->simplePreviews()) kept.push_back(group);
  // Eighteen groups are two more than the sixteen kept. Group 1 is the lowest but is being shown,
  // so 2 and 3 go instead, which leaves 1 and 4 to 18.
  EXPECT_EQ(kept, (std::vector<int>{1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}));
}

TEST(SimpleLoadCachedPreview, AnEntryGoneFromTheCacheMakesTheStatusPartialUnlessTheStateMovedOn) {
  const QString lost = QString::fromUtf8(
      "Eerder beschikbaar voorbeeld staat niet meer in de cache. Maak het opnieuw met de bewaarde scan.");
  // One run of the load with two points at which the model can change. With `partial` false the
  // status must come out exactly as it went in.
  struct Case {
    const char* name;
    std::function<void(StatusFixture&)> before;  // before the load starts
    std::function<void(StatusFixture&)> during;  // while the cache is read
    bool partial;
  };
  const std::vector<Case> cases = {
      {"entry gone", [](StatusFixture&) {}, [](StatusFixture&) {}, true},
      {"pictures in memory",
       [](StatusFixture& s) { app::simpleStorePreviews(*s.f.model, {QImage(2, 2, QImage::Format_RGB32)}, 4); },
       [](StatusFixture&) {}, false},
      {"a preview movie", [](StatusFixture& s) { s.f.model->setSimplePreviewMovies({{4, QUrl("file:///m.mov")}}); },
       [](StatusFixture&) {}, false},
      {"another disk chosen meanwhile", [](StatusFixture&) {},
       [](StatusFixture& s) { s.f.model->setSelectedPhysicalDeviceIdentity(QString("other")); }, false},
      {"a new search meanwhile", [](StatusFixture&) {},
       [](StatusFixture& s) { s.f.model->setSimplePreviewGeneration(7); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StatusFixture s;
    s.f.model->setWorkspaceURL(QUrl::fromLocalFile(QString::fromStdString(s.f.scratch.path().string())));
    // The status claims three samples under a key for which this test stores no cache entry, so
    // the load has something to look for and does not find it.
    s.set(Phase::available, 3, QString("Klaar."), QString(64, 'a'));
    c.before(s);
    // Taken after c.before, so the comparison at the end covers only what happens from the start
    // of the load.
    const app::SimplePreviewStatus before = s.status();
    const app::TaskHandle load = app::start(s.f.model.get(), s.f.scheduler, app::simpleLoadCachedPreview(*s.f.model, 4));
    // Runs between starting the task and driving it to its end, so the load has to notice that the
    // disk or the search changed after it began.
    c.during(s);
    s.f.drive(load);
    if (c.partial) {
      EXPECT_EQ(s.status().phase, Phase::partial);
      // The count drops from 3 to 0 while the key stays, and the same text must appear in both the
      // status detail and the failure line.
      EXPECT_EQ(s.status().sampleCount, 0);
      EXPECT_EQ(s.status().cacheKey, QString(64, 'a'));
      EXPECT_EQ(s.status().detail, lost);
      EXPECT_EQ(s.line(), lost);
    } else {
      EXPECT_EQ(s.status(), before);
    }
  }
}

}  // namespace preview_statuses_cases
}  // namespace
}  // namespace app_test
