// The command operations against the real engine of a test bundle: the disk listing, and a
// durable job on the demo's generated card driven through the client as the application does.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "app/core/localization.h"
#include "app/engine_client/engine_client.h"
#include "build_paths.h"
#include "support/bundle_builders.h"
#include "support/program_process.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using app::EngineClient;
using Case = app::EngineClientError::Case;
using namespace std::chrono_literals;

template <typename F>
auto onWorker(F function) {
  return std::async(std::launch::async, std::move(function)).get();
}

std::string describe(const app::EngineFailure& failure) {
  if (failure.clientError()) return failure.description().toStdString() + " [" + failure.clientError()->message() + "]";
  return failure.description().toStdString();
}

struct RealEngine {
  test_support::ScratchDir scratch;
  app_test::EngineBundle bundle = app_test::engineBundle(scratch.path() / "b", "Resources", app_test::realEngine());
  EngineClient client{app::MainBundle::of(bundle.tree.executable)};
};

TEST(EngineClientRealEngineTest, ListsDisks) {
  RealEngine e;
  const auto devices = onWorker([&] { return e.client.physicalDevices(); });
  ASSERT_TRUE(devices.ok()) << describe(devices.error());
  EXPECT_TRUE(app::acceptsInventory(*devices));
  // An identity no disk has: the engine says so in a document, not as a failure.
  const auto preflight = onWorker([&] { return e.client.preflightPhysicalDevice(std::string(64, 'f')); });
  ASSERT_TRUE(preflight.ok()) << describe(preflight.error());
  EXPECT_EQ(preflight->matchCount, 0);
  EXPECT_EQ(preflight->status, app::kPreflightDeviceNotPresent);
  EXPECT_TRUE(app::acceptsPreflight(*preflight));
}

TEST(EngineClientRealEngineTest, AJobRunsOnceAndIsSteeredWhileItRuns) {
  RealEngine e;
  auto& client = e.client;
  // Large enough that the diagnosis runs for a few seconds, so it can be paused while it runs.
  const fs::path card = e.scratch.path() / "card.img";
  const auto made = test_support::run_program(DOVRIN_SAMPLE_IMAGE, {card.string(), "--size-mib", "256"});
  ASSERT_EQ(made.status, 0) << made.err;
  const fs::path root = e.scratch.path() / "workspace";
  fs::create_directories(root);

  const auto created = onWorker([&] { return client.createJob(root, card, app::JobSourceKind::forensicImage); });
  ASSERT_TRUE(created.ok()) << describe(created.error());
  EXPECT_EQ(created->snapshot.state, app::LocalJobState::created);
  EXPECT_EQ(created->request.sourceKind, app::JobSourceKind::forensicImage);
  const fs::path job = created->jobDirectory;

  auto first = std::async(std::launch::async, [&] { return client.run(job); });
  for (int attempt = 0; attempt < 2000 && !client.hasActiveRun(job); ++attempt) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(client.hasActiveRun(job));
  const auto second = onWorker([&] { return client.run(job); });
  ASSERT_FALSE(second.ok());
  ASSERT_TRUE(second.error().is(Case::jobAlreadyRunning));
  EXPECT_EQ(second.error().description(), app::localized("Deze job draait al vanuit de applicatie."));

  // Status reads meanwhile; once the engine runs the job, pause holds it and resume lets it go on.
  app::LocalJobState state = app::LocalJobState::created;
  for (int attempt = 0; attempt < 600 && state != app::LocalJobState::running; ++attempt) {
    const auto status = onWorker([&] { return client.status(job); });
    ASSERT_TRUE(status.ok()) << describe(status.error());
    state = status->snapshot.state;
    if (state != app::LocalJobState::running) std::this_thread::sleep_for(50ms);
  }
  ASSERT_EQ(state, app::LocalJobState::running);
  const auto paused = onWorker([&] { return client.pause(job); });
  ASSERT_TRUE(paused.ok()) << describe(paused.error());
  EXPECT_TRUE(paused->controls.pauseRequested);
  EXPECT_TRUE(onWorker([&] { return client.run(job); }).error().is(Case::jobAlreadyRunning));
  const auto resumed = onWorker([&] { return client.resume(job); });
  ASSERT_TRUE(resumed.ok()) << describe(resumed.error());
  EXPECT_FALSE(resumed->controls.pauseRequested);

  const auto finished = first.get();
  ASSERT_TRUE(finished.ok()) << describe(finished.error());
  EXPECT_FALSE(client.hasActiveRun(job));
  ASSERT_EQ(finished->snapshot.state, app::LocalJobState::completed);
  ASSERT_TRUE(finished->snapshot.result.has_value());
  const auto diagnosis = onWorker([&] { return client.diagnosisSummary(*finished->snapshot.result); });
  ASSERT_TRUE(diagnosis.ok()) << describe(diagnosis.error());
  EXPECT_FALSE(diagnosis->catalog.groups.empty());

  // A finished job cannot be cancelled: the engine's refusal comes through with its text.
  const auto cancelled = onWorker([&] { return client.cancel(job); });
  ASSERT_TRUE(cancelled.error().is(Case::commandFailed)) << describe(cancelled.error());
  EXPECT_NE(cancelled.error().clientError()->message().find("terminal job"), std::string::npos);
  // A job not yet run is.
  const auto other = onWorker([&] { return client.createJob(root, card, app::JobSourceKind::regularFile); });
  ASSERT_TRUE(other.ok()) << describe(other.error());
  const auto cancelledOther = onWorker([&] { return client.cancel(other->jobDirectory); });
  ASSERT_TRUE(cancelledOther.ok()) << describe(cancelledOther.error());
  EXPECT_TRUE(cancelledOther->controls.cancelRequested || cancelledOther->snapshot.state == app::LocalJobState::cancelled);
}

}  // namespace
