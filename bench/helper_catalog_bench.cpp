// The helper's file catalog jobs at the size users meet, in one run, with the engine stand-in
// writing the catalog document as the engine would:
// - finishing a job whose catalog.json is about 2 GB (one file entry repeated) adds at most
//   16 MiB to the peak resident memory measured just before the job started (the summary is
//   read as a stream and the list of files passes by);
// - a status poll of the finished catalog (its read-twice check read anew) takes at most 1 ms on
//   average over 10,000 polls.
// The comparison of a whole catalog through the helper with the engine run directly needs root
// and a loop device and is not measured here.
//
//   helper_catalog_bench [folder, default /var/tmp] [catalog bytes, default 2,000,000,000]
//
// Exits with status 1 when a target is missed, 2 when the bench could not run.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "helper/file_catalog_jobs.h"
#include "support/resident.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kMemoryLimitMiB = 16;
constexpr double kPollLimitMilliseconds = 1;
constexpr int kPolls = 10'000;

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const std::string parent = argc > 1 ? argv[1] : "/var/tmp";
  const uint64_t catalogBytes = argc > 2 ? std::stoull(argv[2]) : 2'000'000'000ULL;
  char pattern[4096];
  std::snprintf(pattern, sizeof pattern, "%s/helper-catalog-bench-XXXXXX", parent.c_str());
  if (!::mkdtemp(pattern)) {
    std::fprintf(stderr, "cannot make a folder under %s\n", parent.c_str());
    return 2;
  }
  const std::string folder = pattern;
  ::chmod(folder.c_str(), 0755);
  std::error_code error;
  fs::copy_file(DOVRIN_ENGINE_STANDIN, folder + "/dovrin", error);
  if (error) {
    std::fprintf(stderr, "cannot copy the engine stand-in: %s\n", error.message().c_str());
    return 2;
  }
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
      const double seconds = std::chrono::duration<double>(Clock::now() - begun).count();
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
  // The handed-over folder is read-only; open it again to remove it.
  for (const auto& e : fs::recursive_directory_iterator(folder, error))
    if (e.is_directory(error)) ::chmod(e.path().c_str(), 0700);
  fs::remove_all(folder, error);
  return code;
}
