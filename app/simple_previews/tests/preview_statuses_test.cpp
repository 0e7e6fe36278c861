/*
 * Drives simpleSetPreviewStatus on a workflow fixture's model and reads back the status and
 * failure tables. One test follows a single status through successive changes, the other checks
 * when a failure line appears and goes. Both make their changes to group 4 through the fixture's
 * set, which moves the clock first.
 */
#include "app/simple_previews/preview_statuses.h"

#include <gtest/gtest.h>

#include <chrono>

#include "app/job_workflow/tests/workflow_fixture.h"
#include "app/model/app_model.h"

namespace app_test {
namespace {

using namespace std::chrono_literals;
using Phase = app::SimplePreviewStatus::Phase;

struct StatusFixture {
  const app::SimplePreviewStatus& status(int group = 4) const { return f.model->simplePreviewStatuses().at(group); }
  // No entry gives nullopt, so a removed line differs from an empty one.
  std::optional<QString> line(int group = 4) const {
    const auto& errors = f.model->simplePreviewErrors();
    const auto found = errors.find(group);
    return found == errors.end() ? std::nullopt : std::optional<QString>(found->second);
  }
  // A second passes before each change, so a kept time can be told from one written again.
  void set(Phase phase, std::optional<int> samples = std::nullopt, std::optional<QString> detail = std::nullopt,
           std::optional<QString> key = std::nullopt) {
    f.scheduler.advance(1s);
    app::simpleSetPreviewStatus(*f.model, 4, phase, samples, std::nullopt, detail, QString("tech"), key);
  }
  WorkflowFixture f;
};

TEST(SimpleSetPreviewStatus, MakesKeepsAndClearsEachFieldByTheRules) {
  StatusFixture s;
  // The extra second is the one set adds before its first change.
  const auto began = s.f.scheduler.wallNow() + 1s;
  s.set(Phase::reading);
  EXPECT_EQ(s.status().sampleCount, 0);
  EXPECT_EQ(s.status().expectedSampleCount, 9);
  EXPECT_EQ(s.status().startedAt, began);
  EXPECT_EQ(s.status().updatedAt, began);
  EXPECT_EQ(s.status().technicalDetail, QString("tech"));
  EXPECT_FALSE(s.status().firstImageAt);
  EXPECT_FALSE(s.line());

  // The progress units are not parameters of the function, so they are put into the model
  // directly.
  s.f.model->edit<app::AppModel::Property::simplePreviewStatuses>([](auto& all) {
    all.at(4).completedUnits = 500;
    all.at(4).totalUnits = 1000;
    all.at(4).unit = "bytes";
  });
  // A count of 0 is given, not absent, yet stays below the one sample that marks the first image.
  s.set(Phase::reading, 0, QString("same phase"), QString("key-1"));
  EXPECT_EQ(s.status().completedUnits, 500u) << "the same phase keeps its progress";
  EXPECT_FALSE(s.status().firstImageAt) << "no sample yet";
  s.set(Phase::decoding, 3);
  EXPECT_FALSE(s.status().completedUnits);
  EXPECT_FALSE(s.status().totalUnits);
  EXPECT_FALSE(s.status().unit);
  EXPECT_EQ(s.status().firstImageAt, s.status().updatedAt);
  EXPECT_EQ(s.status().cacheKey, QString("key-1")) << "an absent key keeps the stored one";
  EXPECT_FALSE(s.status().detail) << "an absent detail clears it";
  const auto firstImage = s.status().firstImageAt;
  // updatedAt moves on a second here; firstImageAt must not follow it.
  s.set(Phase::decoding, 5);
  EXPECT_EQ(s.status().firstImageAt, firstImage);
  EXPECT_EQ(s.status().sampleCount, 5);
  EXPECT_EQ(s.status().startedAt, began) << "a status keeps its first start";
}

TEST(SimpleSetPreviewStatus, ARetryablePhaseMirrorsItsDetailIntoTheFailureLines) {
  StatusFixture s;
  // Group 5 is never changed below, so its line shows that only group 4's is erased.
  s.f.model->edit<app::AppModel::Property::simplePreviewErrors>([](auto& errors) { errors[5] = "another group"; });
  s.set(Phase::failed, std::nullopt, QString("Mislukt."));
  EXPECT_EQ(s.line(), QString("Mislukt."));
  // A detail is given here too: the phase alone takes the line away.
  s.set(Phase::queued, std::nullopt, QString("Wacht."));
  EXPECT_FALSE(s.line()) << "a phase that is not retryable has no line";
  s.set(Phase::sourceChanged, std::nullopt, QString("Schijf veranderd."));
  EXPECT_EQ(s.line(), QString("Schijf veranderd."));
  // The line left by sourceChanged gives this call something to remove.
  s.set(Phase::failed);
  EXPECT_FALSE(s.line()) << "a retryable phase without detail removes the line";
  EXPECT_EQ(s.line(5), QString("another group"));
}

}  // namespace
}  // namespace app_test
