// The helper's file catalog jobs at the size users meet, in one run, with the engine stand-in
// writing the catalog document as the engine would:
// - finishing a job whose catalog.json is about 2 GB (one file entry repeated) adds at most
//   16 MiB to the peak resident memory measured just before the job started (the summary is
//   read as a stream and the list of files passes by);
// - a status poll of the finished catalog (its read-twice check read anew) takes at most 1 ms on
//   average over 10,000 polls.
// - a catalog of a warm 1 GiB exFAT volume (50,000 files in 200 folders, laid out by the
//   tests' builder) behind a read-only loop device, through the coordinator with the real engine
//   (job folder, engine run, summary read, hand-over), takes at most 1.05 x "catalog-files" run
//   directly with the same arguments (best of 3 each, taken in turn). The handler's preflights
//   are children of their own and are left out of both sides. Needs root (loop devices); without
//   it this is reported as not measured.
//
//   helper_catalog_bench [folder, default /var/tmp] [catalog bytes, default 2,000,000,000]
//
// Exits with status 1 when a target is missed, 2 when the bench could not run.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "helper/file_jobs/file_catalog_jobs.h"
#include "support/device_pass.h"
#include "support/exfat_volume.h"
#include "support/handed_tree.h"
#include "support/limit_check.h"
#include "support/resident.h"
#include "support/bench_folder.h"
#include "build_paths.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kMemoryLimitMiB = 16;
constexpr double kPollLimitMilliseconds = 1;
constexpr int kPolls = 10'000;
constexpr double kCatalogRatioLimit = 1.05;
constexpr uint64_t kVolumeBytes = 1ull << 30;
constexpr uint64_t kFiles = 50'000;
constexpr uint64_t kFolders = 200;
constexpr int kRuns = 3;

using bench_support::seconds_since;

// The catalog through the coordinator against the engine alone; 0, 1 (missed), 2 (could not
// run), -1 when not measured.
int catalogAgainstEngine(const std::string& folder) {
  if (::geteuid() != 0) {
    std::printf("catalog through the helper: not measured (root is needed for a loop device)\n");
    return -1;
  }
  const std::string image = folder + "/volume.img";
  exfat_test::ExfatImageSpec spec;
  spec.volume_length_sectors = kVolumeBytes / 512;
  if (!bench_support::write_exfat_volume(image, spec, kFiles, kFolders, 4000, 9000)) {
    std::fprintf(stderr, "cannot write the exFAT volume\n");
    return 2;
  }
  bench_support::LoopDevice loop(image);
  if (loop.path().empty()) {
    std::printf("catalog through the helper: not measured (no loop device could be attached)\n");
    return -1;
  }
  helper::TrustedEngine engine;
  engine.descriptor = platform::UniqueFd(::open(DOVRIN_BINARY, O_RDONLY | O_CLOEXEC));
  engine.path = DOVRIN_BINARY;
  helper::EnginePreflight::EngineDevice device;
  device.rawDevicePath = loop.path();
  device.sizeBytes = kVolumeBytes;
  device.logicalSectorSizeBytes = 512;
  auto catalogs = std::make_shared<helper::FileCatalogCoordinator>(
      helper::FileJobSettings{folder + "/engine-catalogs", ::getuid(), {}});
  const auto request =
      helper_protocol::HelperFileCatalogStartRequest::make(std::string(64, 'b'), kVolumeBytes, 512, true, false);
  // The coordinator's own argument list, with the outputs in a folder of the bench's.
  auto direct = helper::fileJobArguments("catalog-files", device, folder + "/direct-catalog.json");
  direct.insert(direct.begin(), DOVRIN_BINARY);
  for (std::string argument : {std::string("--read-check"), folder + "/direct-read-check.json",
                               std::string("--format"), std::string("text")})
    direct.push_back(std::move(argument));

  namespace fs = std::filesystem;
  std::error_code error;
  double ours = 1e300, theirs = 1e300;
  int64_t files = 0;
  for (int run = 0; run < kRuns; ++run) {
    bench_support::warm(loop.path());
    const auto alone = bench_support::run_timed(direct);
    if (!alone) {
      std::fprintf(stderr, "catalog-files run directly failed\n");
      return 2;
    }
    theirs = std::min(theirs, alone->seconds);
    // The engine never overwrites a catalog: the next run needs the names free.
    fs::remove(folder + "/direct-catalog.json", error);
    fs::remove(folder + "/direct-read-check.json", error);
    bench_support::warm(loop.path());
    const auto begun = Clock::now();
    auto started = catalogs->start(request, ::getuid(), device, engine);
    if (!started.ok()) {
      std::fprintf(stderr, "the catalog did not start: %s\n", started.error().text().c_str());
      return 2;
    }
    while (catalogs->hasActiveWork()) std::this_thread::sleep_for(std::chrono::microseconds(500));
    const double seconds = seconds_since(begun);
    const auto done = catalogs->status(started.value().catalogId, ::getuid());
    if (done.state != "completed") {
      std::fprintf(stderr, "the catalog through the helper ended %s (%s)\n", done.state.c_str(),
                   done.errorCode.value_or("").c_str());
      return 2;
    }
    ours = std::min(ours, seconds);
    files = done.filesTotal.value_or(0);
  }
  bench_support::remove_handed_tree(folder + "/engine-catalogs");
  const double ratio = ours / theirs;
  std::printf("catalog of a 1 GiB exFAT volume (%lld files): helper %.3f s, catalog-files alone %.3f s, "
              "ratio %.3f (limit %.2f): %s\n",
              static_cast<long long>(files), ours, theirs, ratio, kCatalogRatioLimit,
              ratio <= kCatalogRatioLimit ? "ok" : "MISSED");
  return ratio <= kCatalogRatioLimit ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const std::string parent = argc > 1 ? argv[1] : "/var/tmp";
  const uint64_t catalogBytes = argc > 2 ? std::stoull(argv[2]) : 2'000'000'000ULL;
  const auto made = bench_support::make_bench_folder(parent, "helper-catalog-bench");
  if (!made || !bench_support::copy_engine_standin(DOVRIN_ENGINE_STANDIN, *made)) return 2;
  const std::string& folder = *made;
  std::error_code error;
  const std::string entry =
      "{\"id\":1,\"path\":\"/DCIM/100MEDIA/CLIP0001.MOV\",\"size_bytes\":1048576,\"deleted\":false,\"kind\":\"video\"}";
  const std::string head = "{\"schema_version\":1,\"source\":{\"path\":\"/dev/loop0\",\"size_bytes\":1048576},\"files\":[";
  const std::string tail =
      "],\"summary\":{\"volume_count\":1,\"files_total\":1,\"active_files\":1,\"deleted_file_hypotheses\":0,"
      "\"extractable_files\":1,\"video_files\":1,\"image_files\":0,\"audio_files\":0,\"document_files\":0,"
      "\"other_files\":0,\"total_extractable_bytes\":1048576}}";
  const std::string readCheck =
      "{\"schema_version\":1,\"stretches\":2,\"bytes_read_twice\":65536,\"blocks_compared\":16,\"blocks_differing\":0}";
  std::ofstream(folder + "/dovrin-scenario")
      << "catalog-files\twrite\t--read-check\t" << readCheck << "\n"
      << "catalog-files\tstream\t--report\t" << head << "\t" << entry << "\t" << catalogBytes / (entry.size() + 1)
      << "\t" << tail << "\n";

  int code = 0;
  {
    helper::TrustedEngine engine;
    engine.descriptor = platform::UniqueFd(::open((folder + "/dovrin").c_str(), O_RDONLY | O_CLOEXEC));
    engine.path = folder + "/dovrin";
    helper::EnginePreflight::EngineDevice device;
    device.rawDevicePath = "/dev/loop0";
    device.sizeBytes = 1 << 20;
    device.logicalSectorSizeBytes = 512;
    auto catalogs = std::make_shared<helper::FileCatalogCoordinator>(
        helper::FileJobSettings{folder + "/catalogs", ::getuid(), {}});
    const auto request =
        helper_protocol::HelperFileCatalogStartRequest::make(std::string(64, 'a'), 1 << 20, 512, true, false);

    bench_support::reset_peak_resident();
    const uint64_t before = bench_support::status_bytes("VmHWM");
    auto started = catalogs->start(request, ::getuid(), device, engine);
    if (!started.ok()) {
      std::fprintf(stderr, "the catalog did not start: %s\n", started.error().text().c_str());
      code = 2;
    } else {
      const std::string id = started.value().catalogId;
      const auto begun = Clock::now();
      while (catalogs->hasActiveWork()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      const double seconds = seconds_since(begun);
      const uint64_t after = bench_support::status_bytes("VmHWM");
      const auto done = catalogs->status(id, ::getuid());
      const std::string catalog = folder + "/catalogs/" + std::to_string(::getuid()) + "/" + id + "/catalog.json";
      const double added = static_cast<double>(after - before) / (1 << 20);
      std::printf("catalog of %.2f GB %s in %.1f s; peak resident memory added %.2f MiB (limit %.0f MiB): %s\n",
                  static_cast<double>(fs::file_size(catalog, error)) / 1e9, done.state.c_str(), seconds, added,
                  kMemoryLimitMiB, added <= kMemoryLimitMiB ? "ok" : "MISSED");
      if (done.state != "completed") code = 2;
      else if (added > kMemoryLimitMiB) code = 1;

      const auto polling = Clock::now();
      for (int k = 0; k < kPolls; ++k)
        if (!catalogs->status(id, ::getuid()).readStability) code = 2;
      const double perPoll = std::chrono::duration<double, std::milli>(Clock::now() - polling).count() / kPolls;
      std::printf("status poll %.4f ms (limit %.0f ms, ratio %.3f): %s\n", perPoll, kPollLimitMilliseconds,
                  perPoll / kPollLimitMilliseconds, perPoll <= kPollLimitMilliseconds ? "ok" : "MISSED");
      if (perPoll > kPollLimitMilliseconds && code == 0) code = 1;
    }
  }
  code = std::max(code, catalogAgainstEngine(folder));
  // The handed-over folders are read-only; open them again to remove them.
  bench_support::remove_handed_tree(folder);
  return code;
}
