// A model for the session tests: a workspace in a scratch folder, a chosen disk, and the
// workspace check answered by the test (at once or after a while on the manual clock).
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/model/app_model.h"
#include "app/records/sessions/recovery_session.h"
#include "app/work/jobs/storage_preflight.h"
#include "app/records/previews/simple_preview_error.h"
#include "support/scratch_dir.h"

namespace app::session_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Supplies a model on a manual clock with in-memory settings, a workspace in a scratch folder and
// a storage check that the test steers through checkTakes and refuse. Work started on the model
// moves forward only while settle or run pumps the Qt events and advances the clock. The workspace
// folder, settings and clock belong to the fixture and not to the model, so restart can replace
// the model and a saved session can be read back from the same files.
inline const QString kIdentity = QString(64, QLatin1Char('c'));
// The slashes and dots make this id unusable as a file name as it stands, so a session file has to
// be named by something derived from it.
inline const std::string kJob = "scan/../7";

struct SavingFixture {
  SavingFixture() {
    model->setWorkspaceURL(QUrl::fromLocalFile(QString::fromStdString((scratch.path() / "workspace").string())));
    model->setSelectedPhysicalDeviceIdentity(kIdentity);
    installValidator();
  }
  // Has to be called again for each new model, since the parts are installed on one model. The
  // recorded checks and the switches live in the fixture and carry over.
  void installValidator() {
    StorageCheckParts parts;
    // The folder and identity are taken by value, so they stay valid in the coroutine while it
    // sleeps. The captured this is read through the closure, which must therefore outlive a check
    // that is still waiting.
    parts.validator = [this](AppModel&, fs::path folder, QString identity, bool writes) -> Task<StorageResult<void>> {
      // Recorded before the wait and the answer, so a check that is refused counts too.
      checks.push_back(folder);
      EXPECT_EQ(identity, kIdentity);
      EXPECT_TRUE(writes);
      if (checkTakes > Scheduler::Clock::duration::zero()) {
        const bool slept = co_await sleep_for(checkTakes);
        EXPECT_TRUE(slept);
      }
      // Read after the sleep, so a test can still change the answer while a check is waiting.
      if (refuse) co_return SimplePreviewError(QStringLiteral("Kies een map op een andere schijf."));
      co_return StorageResult<void>{};
    };
    installStorageCheckParts(*model, std::move(parts));
  }

  void withScan() {
    helper_protocol::HelperPhysicalScanStatusResponse scan;
    scan.jobId = kJob;
    scan.physicalDeviceIdentitySha256 = kIdentity.toStdString();
    scan.state = "completed";
    scan.sourceSha256 = std::string(64, 'e');
    model->setPhysicalScanJobs({scan});
  }

  // Runs the events and the clock until no write pass is left (and `more` says done).
  void settle(const std::function<bool()>& more = [] { return false; }) {
    // The limit of 20 seconds is real time and guards against work that never ends. The manual
    // clock jumps straight to the next wake, so a long checkTakes costs hardly any real time.
    QElapsedTimer clock;
    clock.start();
    while ((!model->simpleSessionSaveTask().empty() || more()) && clock.elapsed() < 20'000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      if (const auto wake = scheduler.nextWake()) scheduler.advanceTo(*wake);
    }
    ASSERT_TRUE(model->simpleSessionSaveTask().empty() && !more()) << "the work did not end";
  }
  // Runs `task` with the model as receiver until it ends.
  void run(Task<void> task) {
    const TaskHandle handle = start(model.get(), scheduler, std::move(task));
    QElapsedTimer clock;
    clock.start();
    while (!handle.finished() && clock.elapsed() < 20'000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      if (const auto wake = scheduler.nextWake()) scheduler.advanceTo(*wake);
    }
    ASSERT_TRUE(handle.finished()) << "the operation did not end";
    ASSERT_EQ(handle.end(), TaskHandle::End::completed) << handle.failure().value_or("");
  }
  // A new model on the same workspace, as after a restart.
  void restart() {
    // The new model is built before the old one is destroyed. Callers should settle first, so that
    // no write of the old model is still under way.
    model = std::make_unique<AppModel>(AppModel::Services{settings, scheduler, MainBundle{}});
    model->setWorkspaceURL(QUrl::fromLocalFile(QString::fromStdString((scratch.path() / "workspace").string())));
    model->setSelectedPhysicalDeviceIdentity(kIdentity);
    installValidator();
  }

  fs::path sessions() const { return scratch.path() / "workspace" / "recovery-sessions"; }

  // The scratch folder, settings and clock are declared before the model because its initializer
  // uses them, and members are destroyed in reverse order, so they also outlive it.
  test_support::ScratchDir scratch;
  MemorySettingsStore settings;
  ManualScheduler scheduler;
  std::unique_ptr<AppModel> model = std::make_unique<AppModel>(AppModel::Services{settings, scheduler, MainBundle{}});
  std::vector<fs::path> checks;
  Scheduler::Clock::duration checkTakes{};
  bool refuse = false;
};

inline std::optional<RecoverySession> saved(const fs::path& file, const RecoverySessionOwner& owner) {
  return readRecoverySessionFile(QString::fromStdString(file.string()), owner);
}

}  // namespace app::session_test
