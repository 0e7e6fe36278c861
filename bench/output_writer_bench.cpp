// The hashed output writer copying a whole warm file, against the system's tools doing the
// same work one after the other in the same run: `cp` of the file, `sync` of the copy (the
// writer ends with a full flush) and `openssl dgst -sha256` of the copy. The writer reads,
// writes and hashes in one pass, so it must take at most 1.2 times as long as the three tools
// together. The best time of several rounds counts; both digests must agree.
//
//   output_writer_bench [size in MiB, default 1024] [folder, default /dev/shm or the temporary
//                       folder]
//
// Exits with status 1 when the target is missed, 2 when the bench could not run.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/output/writer.h"
#include "engine/sources/analysis.h"
#include "engine/sources/source.h"
#include "platform/unique_fd.h"
#include "support/limit_check.h"
#include "support/pattern_file.h"
#include "support/run_program.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kLimit = 1.2;
constexpr int kRounds = 3;

using bench_support::seconds_since;

// The writer's copy of the whole source into a new file at `target`: its digest.
common::Result<std::string> copy_with_writer(const source::FileSource& source,
                                             const std::string& target,
                                             std::vector<uint8_t>& buffer) {
  platform::UniqueFd fd = TRY(platform::linux_file_system().create_exclusive(target));
  output::FileSink sink(fd.get());
  output::Writer writer(sink, {.planned_bytes = source.len()});
  TRY(writer.copy(source, 0, source.len(), buffer));
  const output::Written written = TRY(writer.finish());
  if (fd.close() != 0) return common::Error::from_errno(errno);
  return written.sha256;
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1024;
  const std::filesystem::path folder = bench_support::scratch_folder(argc, argv, 2);
  const std::string tag = std::to_string(::getpid());
  const std::string from = (folder / ("dovrin-output-bench-source-" + tag)).string();
  const std::string target = (folder / ("dovrin-output-bench-copy-" + tag)).string();

  auto source = bench_support::pattern_source(from, mib);
  if (!source) return 2;
  // Warm the page cache; the plain hash is also the digest both copies must show.
  auto expected = analysis::sha256(*source);
  std::vector<uint8_t> buffer(output::kCopyBufferBytes);

  double ours = 1e300, tools = 1e300;
  std::string failure;
  for (int round = 0; round < kRounds && failure.empty() && expected.ok(); ++round) {
    auto start = Clock::now();
    auto digest = copy_with_writer(*source, target, buffer);
    const double ours_now = seconds_since(start);
    ::unlink(target.c_str());
    if (!digest.ok()) failure = "writer: " + digest.error().text();
    else if (*digest != *expected) failure = "the writer's digest differs";
    ours = std::min(ours, ours_now);

    start = Clock::now();
    auto theirs = bench_support::copy_and_digest_with_tools(from, target, true);
    const double tools_now = seconds_since(start);
    ::unlink(target.c_str());
    if (!theirs) failure = "cp, sync or openssl failed";
    else if (*theirs != *expected) failure = "openssl's digest differs";
    tools = std::min(tools, tools_now);
  }
  ::unlink(from.c_str());
  if (!expected.ok()) failure = expected.error().text();
  if (!failure.empty()) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 2;
  }

  const double mb = static_cast<double>(mib) * 1.048576;
  const double ratio = ours / tools;
  std::printf("copy of %llu MiB, warm, in %s, best of %d\n", static_cast<unsigned long long>(mib),
              folder.c_str(), kRounds);
  std::printf("output::Writer            %8.3f s  %8.1f MB/s\n", ours, mb / ours);
  std::printf("cp + sync + openssl dgst  %8.3f s  %8.1f MB/s\n", tools, mb / tools);
  std::printf("ratio %.3f (limit %.1f): %s\n", ratio, kLimit, ratio <= kLimit ? "met" : "MISSED");
  return ratio <= kLimit ? 0 : 1;
}
