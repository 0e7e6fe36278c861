// The job list's and the new-job form's tests: the workflow fixture with a workspace folder,
// disk look-ups answered from a table, engine status reports written as one-line documents,
// and waits that run the event loop and the manual clock until a condition holds.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "app/work/jobs/engine_jobs.h"
#include "app/records/previews/simple_preview_error.h"
#include "workflow_fixture.h"

namespace app_test {

// A status report of the job `id` in `directory`, on one line (the stand-in prints lines).
inline std::string jobStatus(const std::string& directory, const std::string& id, const std::string& state,
                             uint64_t events, uint64_t updatedAt) {
  const std::string d = "\"" + directory;
  return R"({"schema_version":1,"job_directory":)" + d + R"(","request_path":)" + d + R"(/request.json",)" +
         R"("snapshot_path":)" + d + R"(/snapshot.json","events_directory":)" + d + R"(/events",)" +
         R"("outputs_directory":)" + d + R"(/outputs","event_count":)" + std::to_string(events) +
         R"(,"event_log_is_authoritative":true,"snapshot_is_rebuildable_cache":true,"request":{"schema_version":1,)" +
         R"("job_id":")" + id + R"(","plan_id":"p","operation":"run_video_diagnosis_job_v2",)" +
         R"("expected_result_filename":"r.json","source":{"canonical_path":"/cards/a.braw","size_bytes":16,)" +
         R"("sha256":")" + std::string(64, 'b') + R"(","open_mode":"read-only-retained-during-execution"},)" +
         R"("source_kind":"regular_file","created_at_unix_milliseconds":1},"snapshot":{"schema_version":1,)" +
         R"("job_id":")" + id + R"(","revision":)" + std::to_string(events) + R"(,"state":")" + state +
         R"(","progress":{"phase":"created","phase_completed_units":0,"phase_total_units":0,"phase_fraction":0.0,)" +
         R"("overall_basis_points":0},"restart_count":0,"resumable":true,"resume_policy":"r","pause_requested":false,)" +
         R"("cancel_requested":false,"result":null,"error":null,"updated_at_unix_milliseconds":)" +
         std::to_string(updatedAt) +
         R"(},"controls":{"pause_requested":false,"cancel_requested":false,"run_lock_present":false}})";
}

inline void writeText(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

struct JobsFixture : WorkflowFixture {
  explicit JobsFixture(Setup setup = Setup{}) : WorkflowFixture(std::move(setup)) {
    std::filesystem::create_directories(workspace);
    app::EngineJobParts parts;
    // Paths under `card` lie on disk "sdb", everything else on "sda"; a path in `unreadable`
    // cannot be looked up.
    parts.backingDisks = [this](const std::filesystem::path& path) -> app::StorageResult<std::set<std::string>> {
      ++lookups;
      const std::string text = path.string();
      if (unreadable.count(text) != 0)
        return app::SimplePreviewError(QString::fromUtf8("De doelschijf kon niet veilig worden vastgesteld."));
      if (text.rfind(card.string(), 0) == 0) return std::set<std::string>{"sdb"};
      return std::set<std::string>{"sda"};
    };
    app::installEngineJobParts(*model, std::move(parts));
  }

  void useWorkspace() { model->setWorkspaceURL(QUrl::fromLocalFile(QString::fromStdString(workspace.string()))); }
  std::filesystem::path jobs() const { return workspace / "jobs"; }

  // Runs the event loop until `done` holds (at most 60 s), the manual clock keeping pace with
  // the real one, so that a polling reads as often as it would in the application.
  bool until(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    qint64 seen = 0;
    while (!done() && clock.elapsed() < 60'000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      const qint64 now = clock.elapsed();
      scheduler.advance(std::chrono::milliseconds(now - seen));
      seen = now;
    }
    return done();
  }

  std::filesystem::path workspace = scratch.path() / "workspace";
  std::filesystem::path card = scratch.path() / "card";
  std::set<std::string> unreadable;
  std::atomic<int> lookups{0};
};

}  // namespace app_test
