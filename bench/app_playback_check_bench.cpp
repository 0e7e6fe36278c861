// The playback check on a 1280x720 H.264 movie of 1,500 pictures: the judgement (every picture
// decoded and counted, on a worker of the task layer) against `ffmpeg -v error -threads 0 -i X
// -f null -` on the same movie, measured in turn in the same run. Also: the growth of this
// process's peak resident memory during the judgement against ffmpeg's own peak plus 32 MiB,
// and the GUI thread's longest stall while the judgement runs.
#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/base/core/task.h"
#include "app/base/core/task_scheduler.h"
#include "app/base/media/playback_check.h"
#include "support/bench_folder.h"
#include "support/limit_check.h"
#include "support/resident.h"
#include "support/run_program.h"
#include "support/stall_probe.h"

namespace {

// This count is used three times: ffmpeg makes the movie with this many frames, the judge is told
// to expect them, and main accepts only the verdict "plays 1500". Change it here alone and all
// three stay in step.
constexpr int kPictures = 1'500;
constexpr uint64_t kMiB = 1024 * 1024;

// Holds one round's figures, and in main also the running result over the rounds.
struct Judged {
  double seconds = 0;
  double stallMilliseconds = 0;
  uint64_t residentGrowth = 0;
  std::string verdict;
};

// The movie path is taken by value so that the coroutine keeps its own copy while suspended. The
// verdict pointer is not owned and must outlive the task. `finished` runs only after the verdict
// is stored, so whoever it wakes can read it at once. A failed check comes back as its error text,
// which main then rejects as a wrong verdict.
app::Task<void> judging(std::string movie, std::string* verdict, std::function<void()> finished) {
  const app::CancellationToken token = co_await app::current_token();
  auto work = [movie](const app::CancellationToken& t) {
    const auto check = app::PlaybackCheck::judge(movie, kPictures, {}, t);
    return check.ok() ? check->text() : check.error().text();
  };
  *verdict = co_await app::on_worker(work, token);
  finished();
}

Judged judge(QObject& receiver, const std::string& movie) {
  Judged out;
  // The baseline is taken before the task starts, so memory the process already held does not
  // count as growth.
  const uint64_t before = bench_support::status_bytes("VmRSS");
  bench_support::reset_peak_resident();
  QEventLoop loop;
  const app_test::StallProbe probe(std::chrono::milliseconds(1));
  const auto start = std::chrono::steady_clock::now();
  app::TaskHandle handle = app::start(&receiver, app::systemScheduler(), judging(movie, &out.verdict, [&] { loop.quit(); }));
  // A task that finished inside start has already called quit, which does nothing on a loop not
  // yet running; exec would then wait forever.
  if (!handle.finished()) loop.exec();
  out.seconds = bench_support::seconds_since(start);
  out.stallMilliseconds = double(probe.longestWallGap().count());
  const uint64_t peak = bench_support::status_bytes("VmHWM");
  // Both values are unsigned, so a peak below the baseline would wrap to a huge number; it counts
  // as no growth.
  out.residentGrowth = peak > before ? peak - before : 0;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QObject receiver;
  const auto scratch = bench_support::make_bench_folder("/tmp", "playback-check-bench");
  if (!scratch) return 1;
  // Every return below is preceded by remove_all on this folder, so a new early exit needs its
  // own.
  const std::filesystem::path folder = *scratch;
  const std::string movie = (folder / "movie.mp4").string();
  const auto made = bench_support::run_program(
      {"/usr/bin/ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i", "testsrc2=s=1280x720:r=25", "-frames:v",
       std::to_string(kPictures), "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", movie});
  if (!made) {
    std::fprintf(stderr, "ffmpeg could not make the movie (scripts/setup installs ffmpeg)\n");
    std::filesystem::remove_all(folder);
    return 1;
  }

  // Times start huge because the smallest is kept; the other figures start at 0 because the
  // largest is kept.
  Judged best{1e300, 0, 0, {}};
  bench_support::TimedRun theirs{1e300, 0, 0};
  for (int round = 0; round < 3; ++round) {
    const Judged ours = judge(receiver, movie);
    const auto ffmpeg = bench_support::run_timed({"ffmpeg", "-nostdin", "-v", "error", "-threads", "0", "-i", movie,
                                                  "-f", "null", "-"});
    if (!ffmpeg || ours.verdict != "plays " + std::to_string(kPictures)) {
      std::fprintf(stderr, "a run failed: verdict \"%s\"%s\n", ours.verdict.c_str(), ffmpeg ? "" : ", ffmpeg failed");
      std::filesystem::remove_all(folder);
      return 1;
    }
    std::printf("round %d: judge %.3f s, ffmpeg %.3f s\n", round + 1, ours.seconds, ffmpeg->seconds);
    // The fastest round is the one least disturbed by other load, while stall and memory keep
    // their worst round.
    best.seconds = std::min(best.seconds, ours.seconds);
    best.stallMilliseconds = std::max(best.stallMilliseconds, ours.stallMilliseconds);
    best.residentGrowth = std::max(best.residentGrowth, ours.residentGrowth);
    theirs.seconds = std::min(theirs.seconds, ffmpeg->seconds);
    theirs.peak_resident_bytes = std::max(theirs.peak_resident_bytes, ffmpeg->peak_resident_bytes);
  }
  std::filesystem::remove_all(folder);

  std::printf("judge of %d pictures at 1280x720: %.3f s; ffmpeg -f null: %.3f s; resident growth %.1f MiB, "
              "ffmpeg's peak %.1f MiB; longest GUI-thread gap %.1f ms\n",
              kPictures, best.seconds, theirs.seconds, double(best.residentGrowth) / kMiB,
              double(theirs.peak_resident_bytes) / kMiB, best.stallMilliseconds);
  using bench_support::check;
  // The two times may come from different rounds, since each side keeps its own best.
  bool ok = check("judge / ffmpeg -threads 0 -f null on the same movie", best.seconds / theirs.seconds, 1.15, "x");
  // The allowance is added in bytes before dividing: an ffmpeg peak of 100 MiB gives a limit of
  // 132. `&=` does not short-circuit, so later checks run even after a miss.
  ok &= check("peak resident growth during judge (MiB; limit ffmpeg's peak + 32)", double(best.residentGrowth) / kMiB,
              double(theirs.peak_resident_bytes + 32 * kMiB) / kMiB, "MiB");
  ok &= check("longest GUI-thread stall during judge (goal)", best.stallMilliseconds, 50.0, "ms");
  return ok ? 0 : 1;
}
