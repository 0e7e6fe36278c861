// The operation journal and the application's reply check, in one run:
//   1. `record` of an event equal to the previous one does no I/O and costs at most 2 µs;
//   2. `record` of a new event costs its caller at most 0.1 times a bare open, write and fsync
//      of the same line (the line is queued; the writer thread writes it), and recording new
//      events until they are on storage (`flush`) costs at most 1.2 times the bare line each
//      (the journal's own open, checks, encoding, lock and hand-over on top, batching below);
//   3. loading a full journal of 1 MiB (OperationJournal's constructor) takes at most 10 ms
//      and adds at most 3 MiB to the peak resident size;
//   4. the application's acceptance check of a completed scan status with 128 groups costs at
//      most 50 µs.
// Each line prints the measured value and its limit; exit status 1 when any is missed.
// Scratch files go under /dev/shm when it exists (else /var/tmp), the fsync comparison's under
// /var/tmp; all are removed.
//
//   helper_journal_bench
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "helper-protocol/helper_json.h"
#include "helper-protocol/journal.h"
#include "helper-protocol/scan_messages.h"
#include "support/resident.h"
#include "support/limit_check.h"

namespace {

using namespace helper_protocol;
using BenchClock = std::chrono::steady_clock;

const std::string kJob = "0f8fad5b-d9cb-469f-a165-70867728950e";

using bench_support::check;

using bench_support::seconds_since;

std::filesystem::path scratchFolder() {
  const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/var/tmp";
  auto folder = base / ("helper_journal_bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  return folder;
}

Dictionary fields(int k) {
  return {{"device", "sdb"}, {"errno", std::to_string(k % 50)}, {"phase", "extracting_frames"}, {"step", std::to_string(k)}};
}

HelperPhysicalScanStatusResponse completedStatus() {
  HelperPhysicalScanStatusResponse v;
  v.jobId = kJob;
  v.physicalDeviceIdentitySha256 = std::string(64, 'a');
  v.state = v.phase = "completed";
  v.overallBasisPoints = 10'000;
  v.candidateCount = v.validatedCount = 1'000'000;
  v.rejectedCount = 0;
  v.groupCount = 5'000;
  v.sourceSha256 = std::string(64, 'c');
  v.groups.emplace();
  for (int64_t k = 1; k <= 128; ++k) {
    HelperPhysicalScanGroupSummary g;
    g.groupId = k;
    g.width = 6144;
    g.height = 3456;
    g.sliceColumns = 8;
    g.sliceRows = 4;
    g.frameCount = 240;
    g.startOffset = static_cast<uint64_t>(k) << 30;
    g.endOffsetExclusive = g.startOffset + (1 << 29);
    g.totalValidatedFrameBytes = 1 << 28;
    g.physicalLayout = "intervening_bytes_between_validated_frames";
    v.groups->push_back(g);
  }
  v.groupsTruncated = true;
  return HelperPhysicalScanStatusResponse::make(std::move(v));
}

}  // namespace

int main() {
  bool all_ok = true;
  const auto folder = scratchFolder();
  const OperationJournal::Options options{{}, std::string("4711")};

  // 3 first, while the heap is small: loading a journal of exactly 1 MiB.
  {
    const auto path = folder / "full.jsonl";
    {
      OperationJournal writer(path, kJob, options);
      std::error_code ec;
      // Each line waited for, so that the size read is the file's as written.
      for (int k = 0; std::filesystem::file_size(path, ec) < journal_limits::appendableFileBytes - 400 || ec; ++k) {
        writer.record("bench_event", fields(k));
        writer.flush();
      }
    }
    // Pad to exactly 1,048,576 bytes with one last (undecodable) line so the whole file is read.
    const auto size = std::filesystem::file_size(path);
    {
      const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
      std::string pad(journal_limits::loadableFileBytes - size - 1, 'x');
      pad.push_back('\n');
      if (::write(fd, pad.data(), pad.size()) != static_cast<ssize_t>(pad.size())) return 2;
      ::close(fd);
    }
    const bool reset = bench_support::reset_peak_resident();
    const uint64_t before = bench_support::status_bytes("VmHWM");
    double best = 1e9;
    size_t loaded = 0;
    for (int round = 0; round < 5; ++round) {
      const auto start = BenchClock::now();
      OperationJournal j(path, kJob, options);
      best = std::min(best, seconds_since(start));
      loaded = j.recent().size();
    }
    const uint64_t after = bench_support::status_bytes("VmHWM");
    if (!reset) std::printf("(peak reset not available: growth measured against the start of the run)\n");
    std::printf("loaded %zu recent events from %llu bytes\n", loaded,
                static_cast<unsigned long long>(std::filesystem::file_size(path)));
    all_ok &= check("load of a 1 MiB journal (best of 5)", best * 1e3, 10.0, "ms");
    all_ok &= check("peak resident growth of loading it", (after - before) / 1048576.0, 3.0, "MiB");
  }

  // 1. Repeats: no I/O, at most 2 µs each.
  {
    const auto path = folder / "repeat.jsonl";
    OperationJournal j(path, kJob, options);
    j.record("engine_progress", fields(1));
    j.flush();
    const auto size = std::filesystem::file_size(path);
    constexpr int n = 200'000;
    const auto start = BenchClock::now();
    for (int k = 0; k < n; ++k) j.record("engine_progress", fields(1));
    const double each = seconds_since(start) / n;
    if (std::filesystem::file_size(path) != size) {
      std::printf("a repeated event was written\n");
      all_ok = false;
    }
    all_ok &= check("record of a repeated event", each * 1e6, 2.0, "us");
  }

  // 2. New events against a bare open, write, fsync and close of the same line.
  {
    // On storage that fsync really reaches: on tmpfs it costs nothing and the ratio would
    // measure only the encoding.
    const std::filesystem::path disk = "/var/tmp/helper_journal_bench-fsync-" + std::to_string(getpid());
    std::filesystem::create_directories(disk);
    const auto path = disk / "new.jsonl";
    const auto bare = disk / "bare.jsonl";
    OperationJournal j(path, kJob, options);
    constexpr int n = 400;
    HelperDiagnosticEvent sample{journalTimestamp(std::chrono::system_clock::now()), getpid(), "4711", kJob,
                                 "bench_event", fields(123456)};
    const std::string line = HelperJSON::encode(sample).value() + "\n";
    double journalBest = 1e9, bareBest = 1e9, callerBest = 1e9;
    for (int round = 0; round < 3; ++round) {
      auto start = BenchClock::now();
      for (int k = 0; k < n; ++k) {
        const int fd = ::open(bare.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 2;
        ::fsync(fd);
        ::close(fd);
      }
      bareBest = std::min(bareBest, seconds_since(start) / n);
      start = BenchClock::now();
      for (int k = 0; k < n; ++k) j.record("bench_event", fields(round * n + k));
      callerBest = std::min(callerBest, seconds_since(start) / n);
      j.flush();
      journalBest = std::min(journalBest, seconds_since(start) / n);
    }
    std::printf("bare open+write+fsync %.2f us, journal record %.2f us (caller) %.2f us (until flushed)\n",
                bareBest * 1e6, callerBest * 1e6, journalBest * 1e6);
    all_ok &= check("caller's cost of recording a new event / bare write and fsync", callerBest / bareBest, 0.1, "x");
    all_ok &= check("recording new events until flushed / bare write and fsync", journalBest / bareBest, 1.2, "x");
    std::filesystem::remove_all(disk);
  }

  // 4. The application's check of a completed status with 128 groups.
  {
    const auto status = completedStatus();
    constexpr int n = 20'000;
    int broken = 0;
    const auto start = BenchClock::now();
    for (int k = 0; k < n; ++k) broken += scanStatusBrokenRule(status).has_value() ? 1 : 0;
    const double each = seconds_since(start) / n;
    if (broken != 0) {
      std::printf("the benchmark's status was refused\n");
      all_ok = false;
    }
    all_ok &= check("acceptance check of a 128-group status", each * 1e6, 50.0, "us");
  }

  std::filesystem::remove_all(folder);
  return all_ok ? 0 : 1;
}
