// What saving the checkpoint costs the single pass as the disk grows: sparse images of 1, 4
// and 16 GiB (a "bmdf" marker every MiB, so that the saved hit list grows with the disk, and
// one verification digest per 8 MiB chunk), scanned with the checkpoint on ordinary storage,
// once with saves spaced by their own cost (the engine's rule) and once saving after every
// 256 MiB. For each the bench prints the saves, the bytes written per scanned byte and the share
// of the pass spent saving; the spaced saving must stay at or under 5% of the pass.
//
//   checkpoint_cost_bench [sizes in GiB, comma-separated, default 1,4,16] [folder, default /var/tmp]
//
// Exits with status 1 when the share passes 5%, 2 when the bench could not run.
#include <filesystem>
#include <memory>
#include <sstream>

#include "support/device_pass.h"
#include "engine/scan/combined_scan.h"
#include "engine/sources/source.h"
#include "support/image_as_device.h"

namespace {

namespace fs = std::filesystem;

bool write_sparse_image(const std::string& path, uint64_t gib) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const uint64_t size = gib << 30;
  bool ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
  for (uint64_t at = 1000; at < size && ok; at += 1 << 20)
    ok = ::pwrite(fd, "bmdf", 4, static_cast<off_t>(at)) == 4;
  return ::close(fd) == 0 && ok;
}

struct Cost {
  uint64_t saves = 0;
  uint64_t bytes_written = 0;
  double save_seconds = 0;
  double pass_seconds = 0;
};

bool scan(const source::FileSource& source, const std::string& folder, uint32_t spacing, Cost& cost) {
  combined_scan::CombinedScanOptions options;
  options.checkpoint_path = folder + "/bench-checkpoint.json";
  fs::remove(options.checkpoint_path);
  combined_scan::PassSettings settings;
  settings.save_spacing_factor = spacing;
  DeviceProgressWriter progress;
  auto result = combined_scan::combined_scan_with_progress(source, options, std::nullopt, progress,
                                                           process_guard::system_parent_pid, settings);
  fs::remove(options.checkpoint_path);
  if (!result.ok()) {
    std::fprintf(stderr, "scan failed: %s\n", result.error().text().c_str());
    return false;
  }
  cost = Cost{result->checkpoint_saves, result->checkpoint_bytes_written, result->checkpoint_seconds,
              result->total_seconds};
  return true;
}

void print(const char* rule, uint64_t gib, const Cost& c) {
  const double scanned = static_cast<double>(gib << 30);
  std::printf("%6llu GiB  %-22s %6llu saves  %12llu bytes  %10.6f bytes/byte  %6.2f%% of %7.2f s\n",
              static_cast<unsigned long long>(gib), rule, static_cast<unsigned long long>(c.saves),
              static_cast<unsigned long long>(c.bytes_written), static_cast<double>(c.bytes_written) / scanned,
              100.0 * c.save_seconds / c.pass_seconds, c.pass_seconds);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<uint64_t> sizes;
  {
    std::stringstream in(argc > 1 ? argv[1] : "1,4,16");
    std::string item;
    while (std::getline(in, item, ',')) sizes.push_back(std::strtoull(item.c_str(), nullptr, 10));
  }
  const std::string base = argc > 2 ? argv[2] : "/var/tmp";
  const std::string folder = base + "/dovrin-checkpoint-bench-" + std::to_string(::getpid());
  std::error_code ec;
  if (!fs::create_directory(folder, ec)) {
    std::fprintf(stderr, "cannot create %s\n", folder.c_str());
    return 2;
  }
  std::printf("cores available: %d; checkpoint in %s\n", bench_support::available_cores(), base.c_str());
  bool met = true;
  for (uint64_t gib : sizes) {
    const std::string image = folder + "/image";
    if (gib == 0 || !write_sparse_image(image, gib)) {
      fs::remove_all(folder, ec);
      return 2;
    }
    auto opened = source::FileSource::open_device(image, gib << 30, 512, std::make_shared<bench_support::ImageAsDevice>());
    if (!opened.ok()) {
      fs::remove_all(folder, ec);
      return 2;
    }
    Cost spaced, every_interval;
    const bool ran = scan(*opened, folder, combined_scan::kSaveSpacingFactor, spaced) &&
                     scan(*opened, folder, 0, every_interval);
    fs::remove(image, ec);
    if (!ran) {
      fs::remove_all(folder, ec);
      return 2;
    }
    print("spaced by their cost", gib, spaced);
    print("every 256 MiB", gib, every_interval);
    met = met && spaced.save_seconds <= 0.05 * spaced.pass_seconds;
  }
  fs::remove_all(folder, ec);
  std::printf("%s\n", met ? "saving stayed within 5% of the pass" : "TARGET MISSED: saving took more than 5%");
  return met ? 0 : 1;
}
