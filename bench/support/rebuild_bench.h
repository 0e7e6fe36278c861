// The measurement every camera-RAW rebuild bench makes: a long recording whose index is gone,
// with a stretch in the middle overwritten, rebuilt with a short whole recording of the same
// camera as the reference, against the system's tools doing the work a rebuild cannot do less
// than, in the same run on the same warm bytes: `cp` of the recording, `sync` and
// `openssl dgst -sha256` of the copy.
//
// Targets: (t_cp + t_sha) / t_rebuild at least 0.8 on the recordings of at least 2 GiB; the
// rebuild's peak resident growth at most 64 MiB + the largest frame + 256 bytes per frame, at
// every size. The rebuilt file's digest must be openssl's.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace bench_support {

// What a rebuild gave: a failure text, or its frame counts and the digest it reported.
struct RebuildOutcome {
  std::string failure;
  uint64_t found = 0;
  uint64_t missing = 0;
  std::string sha256;
};

struct RebuildBench {
  std::string name;  // the camera's extension, naming the scratch files
  uint64_t largest_frame_bytes = 0;
  // Writes the damaged recording of about `bytes` bytes; the number of frames laid, 0 when it
  // could not be written.
  std::function<uint64_t(const std::string& path, uint64_t bytes)> write_recording;
  std::function<void(const std::string& path)> write_reference;
  // Rebuilds `from` into `target` as the subcommand runs it (partial file, full flush, publishing).
  std::function<RebuildOutcome(const std::string& from, const std::string& reference, const std::string& target)>
      rebuild;
};

// The outcome of a rebuild's report, read from the fields every camera's report shares.
template <typename Report>
RebuildOutcome outcome_of(const Report& report) {
  RebuildOutcome outcome;
  if (!report.ok()) {
    outcome.failure = report.error().text();
  } else if (!report->summary) {
    outcome.failure = "nothing was rebuilt";
  } else {
    outcome.found = report->summary->frames.found;
    outcome.missing = report->summary->frames.missing;
    outcome.sha256 = report->summary->output.sha256;
  }
  return outcome;
}

// Overwrites 64 MiB from the middle of the `written` bytes of `out` with other bytes, as a card
// reused for something else leaves it.
void overwrite_middle(std::FILE* out, uint64_t written);

// Measures the sizes in GiB listed in argv[1] (default "1,4") in the folder argv[2] (default
// /var/tmp), timing only the sizes of at least 2 GiB, and prints the figures. The exit status:
// 0 when every target is met, 1 when one is missed, 2 when the bench could not run.
int run_rebuild_bench(const RebuildBench& bench, int argc, char** argv);

}  // namespace bench_support
