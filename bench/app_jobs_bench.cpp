// The job list's reload against the plain engine, in one run: refreshJobs over N job folders
// (default 1,000, made by the real engine on a small clip) takes at most 1.2 times as long as a
// plain loop of posix_spawn and waitpid of "dovrin local-job-status DIR --format json" over the
// same folders (the reload's cost beyond the engine's: the bundle's digest, the decoding, the
// list; the best of five rounds, each pair run one after the other); the longest stall of the
// event loop meanwhile is printed against its 50 ms goal.
//
//   app_jobs_bench [folders, default 1000]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/base/core/settings_store.h"
#include "app/base/core/task.h"
#include "app/work/jobs/engine_jobs.h"
#include "app/model/app_model.h"
#include "support/bundle_builders.h"
#include "support/limit_check.h"
#include "support/movie_builder.h"
#include "support/scratch_dir.h"
#include "support/stall_probe.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::exit(2);
}

// The plain loop: one engine process a folder, its output to /dev/null.
double plainLoop(const fs::path& engine, const std::vector<fs::path>& folders) {
  const auto start = Clock::now();
  for (const fs::path& folder : folders) {
    const std::vector<std::string> arguments = {engine.string(), "local-job-status", folder.string(), "--format",
                                                "json"};
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) fail("posix_spawn failed");
    int status = 0;
    ::waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail("local-job-status failed on " + folder.string());
  }
  return bench_support::seconds_since(start);
}

app::Task<void> reloadThenQuit(app::AppModel& model, QEventLoop& loop) {
  co_await app::refreshJobs(model);
  loop.quit();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
  test_support::ScratchDir scratch;
  const auto bundle = app_test::engineBundle(scratch.path() / "bundle", "Resources", app_test::realEngine());
  const fs::path workspace = scratch.path() / "workspace";
  fs::create_directories(workspace);
  const fs::path clip = scratch.write("clip.braw", movie_builder::braw_movie(movie_builder::BrawMovieSpec{}).bytes);

  app::MemorySettingsStore settings;
  app::AppModel model({settings, app::systemScheduler(), app::MainBundle::of(bundle.tree.executable)});
  model.setWorkspaceURL(QUrl::fromLocalFile(QString::fromStdString(workspace.string())));

  // The jobs, made by the engine through the client (a worker thread: never the GUI thread's).
  std::vector<fs::path> folders;
  std::thread maker([&] {
    for (int k = 0; k < count; ++k) {
      auto created = model.engine().createJob(workspace, clip, app::JobSourceKind::regularFile);
      if (!created.ok()) fail("local-job-create: " + created.error().description().toStdString());
      folders.push_back(created->jobDirectory);
    }
  });
  maker.join();

  // Rounds of the two, one after the other, so that the machine's other load falls on both;
  // the best of each is compared (a shared machine's load only ever adds time).
  std::vector<double> plain, reloaded;
  std::chrono::milliseconds stall{0};
  for (int round = 0; round < 5; ++round) {
    plain.push_back(plainLoop(bundle.engine(), folders));
    model.setJobs({});
    app_test::StallProbe probe;
    const auto start = Clock::now();
    // The event loop waits as the application's does, rather than spinning beside the engine.
    QEventLoop loop;
    (void)app::start(&model, app::systemScheduler(), reloadThenQuit(model, loop));
    loop.exec();
    reloaded.push_back(bench_support::seconds_since(start));
    stall = std::max(stall, probe.longestWallGap());
    if (model.jobs().size() != size_t(count)) fail("the reload listed " + std::to_string(model.jobs().size()) + " jobs");
  }
  const double plainBest = *std::min_element(plain.begin(), plain.end());
  const double reloadBest = *std::min_element(reloaded.begin(), reloaded.end());
  std::printf("%d job folders, best of 5: plain status loop %.3f s, refreshJobs %.3f s\n", count, plainBest,
              reloadBest);
  const bool ok = bench_support::check("refreshJobs / plain local-job-status loop", reloadBest / plainBest, 1.2, "x");
  bench_support::check("longest event-loop stall during the reloads (goal)", double(stall.count()),
                       double(app_test::benchStallGoal.count()), "ms");
  return ok ? 0 : 1;
}
