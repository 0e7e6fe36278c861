// The verified copy of a restored file: 2 GiB copied into a partial file, hashed, flushed and
// published create-new, with the expected hash given, against `cp` and then `sha256sum` of the
// copy in the same folder, measured in turn in the same run. Also: the growth of this
// process's peak resident memory during the copy (limit 32 MiB) and the GUI thread's longest
// stall while the copy runs on a worker (goal 50 ms).
#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/core/task.h"
#include "app/core/task_scheduler.h"
#include "app/engine_client/engine_client.h"
#include "app/recovery_sessions/storage/verified_copy.h"
#include "support/limit_check.h"
#include "support/pattern_file.h"
#include "support/resident.h"
#include "support/run_program.h"
#include "support/stall_probe.h"

namespace {

namespace fs = std::filesystem;
constexpr uint64_t kMiB = 1024 * 1024;
constexpr uint64_t kSourceMiB = 2048;

struct Copied {
  double seconds = 0;
  double stallMilliseconds = 0;
  uint64_t residentGrowth = 0;
  bool ok = false;
};

app::Task<void> copying(std::string source, std::string target, std::string hash, bool* ok,
                        std::function<void()> finished) {
  const app::CancellationToken token = co_await app::current_token();
  auto work = [source, target, hash]() { return app::copyVerifiedCreateNew(source, target, hash).ok(); };
  *ok = co_await app::on_worker(work, token);
  finished();
}

Copied copyOnce(QObject& receiver, const std::string& source, const std::string& target, const std::string& hash) {
  Copied out;
  const uint64_t before = bench_support::status_bytes("VmRSS");
  bench_support::reset_peak_resident();
  QEventLoop loop;
  const app_test::StallProbe probe(std::chrono::milliseconds(1));
  const auto start = std::chrono::steady_clock::now();
  app::TaskHandle handle =
      app::start(&receiver, app::systemScheduler(), copying(source, target, hash, &out.ok, [&] { loop.quit(); }));
  if (!handle.finished()) loop.exec();
  out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  out.stallMilliseconds = double(probe.longestGap().count());
  const uint64_t peak = bench_support::status_bytes("VmHWM");
  out.residentGrowth = peak > before ? peak - before : 0;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QObject receiver;
  char folderTemplate[] = "/var/tmp/verified-copy-bench-XXXXXX";
  if (!::mkdtemp(folderTemplate)) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path folder = folderTemplate;
  const std::string source = (folder / "source.braw").string();
  if (!bench_support::write_pattern_file(source, kSourceMiB)) {
    fs::remove_all(folder);
    return 1;
  }
  auto hash = app::EngineClient::sha256(source);
  if (!hash.ok()) {
    std::fprintf(stderr, "hashing the source failed: %s\n", hash.error().text().c_str());
    fs::remove_all(folder);
    return 1;
  }

  Copied best{1e300, 0, 0, true};
  double theirs = 1e300;
  for (int round = 0; round < 3; ++round) {
    const std::string ours = (folder / ("ours-" + std::to_string(round) + ".braw")).string();
    const std::string copy = (folder / ("cp-" + std::to_string(round) + ".braw")).string();
    const Copied run = copyOnce(receiver, source, ours, *hash);
    const auto cp = bench_support::run_timed({"cp", source, copy});
    const auto digest = bench_support::run_timed({"sha256sum", copy});
    if (!run.ok || !cp || !digest) {
      std::fprintf(stderr, "a run failed%s%s\n", run.ok ? "" : ": the verified copy", cp && digest ? "" : ": cp or sha256sum");
      fs::remove_all(folder);
      return 1;
    }
    const double tools = cp->seconds + digest->seconds;
    std::printf("round %d: verified copy %.3f s, cp + sha256sum %.3f s\n", round + 1, run.seconds, tools);
    best.seconds = std::min(best.seconds, run.seconds);
    best.stallMilliseconds = std::max(best.stallMilliseconds, run.stallMilliseconds);
    best.residentGrowth = std::max(best.residentGrowth, run.residentGrowth);
    theirs = std::min(theirs, tools);
    fs::remove(ours);
    fs::remove(copy);
  }
  fs::remove_all(folder);

  std::printf("verified copy of %llu MiB: %.3f s; cp then sha256sum: %.3f s; resident growth %.1f MiB; longest "
              "GUI-thread gap %.1f ms\n",
              static_cast<unsigned long long>(kSourceMiB), best.seconds, theirs, double(best.residentGrowth) / kMiB,
              best.stallMilliseconds);
  using bench_support::check;
  bool ok = check("verified copy / (cp + sha256sum of the copy)", best.seconds / theirs, 1.2, "x");
  ok &= check("peak resident growth during the copy", double(best.residentGrowth) / kMiB, 32.0, "MiB");
  ok &= check("longest GUI-thread stall during the copy (goal)", best.stallMilliseconds, 50.0, "ms");
  return ok ? 0 : 1;
}
