// The evidence rebind's revalidation (the whole source read once, its SHA-256 and every block's
// digest compared with the completed scan) against the one-shot `openssl dgst -sha256` of the
// same file in the same run: it must take at most 1.15 times as long. The image is a warm
// pseudo-random file reached under a second name (a hard link), as a disk that came back
// under another device path; the completed scan is made by the single pass under the first.
// Best of 3.
//
//   rebind_bench [size in MiB, default 1024] [folder, default /dev/shm]
//
// Exits with status 1 when the target is missed, 2 when the bench could not run.
#include <filesystem>
#include <memory>

#include "support/device_pass.h"
#include "support/pattern_file.h"
#include "engine/scan/combined_scan.h"
#include "engine/scan/evidence_rebind.h"
#include "engine/sources/artifact.h"
#include "engine/sources/source.h"

namespace {

namespace fs = std::filesystem;

class ImageAsDevice : public source::SourceSystem {
 public:
  bool accepts_as_device(const struct stat&) const override { return true; }
};

constexpr int kRounds = 3;
constexpr double kLimit = 1.15;

}  // namespace

int main(int argc, char** argv) {
  const uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1024;
  const std::string base = argc > 2 ? argv[2] : "/dev/shm";
  const std::string work = base + "/dovrin-rebind-bench-" + std::to_string(::getpid());
  std::error_code ec;
  if (mib == 0 || !fs::create_directory(work, ec)) return 2;
  const std::string before = work + "/before", after = work + "/after";
  const auto fail = [&](const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    fs::remove_all(work, ec);
    return 2;
  };
  if (!bench_support::write_pattern_file(before, mib)) return fail("cannot write the image");
  fs::create_hard_link(before, after, ec);
  if (ec) return fail("cannot link the image");
  const uint64_t size = mib << 20;
  const auto system = std::make_shared<ImageAsDevice>();

  // The completed scan under the first name, and a catalog bound to it.
  auto scanned = source::FileSource::open_device(before, size, 512, system);
  if (!scanned.ok()) return fail(scanned.error().text());
  combined_scan::CombinedScanOptions options;
  options.checkpoint_path = work + "/checkpoint.json";
  DeviceProgressWriter progress;
  auto pass = combined_scan::combined_scan_with_progress(*scanned, options, std::nullopt, progress);
  if (!pass.ok()) return fail(pass.error().text());
  json::Value catalog = json::Value::object();
  json::Value device = json::Value::object();
  device.add("full_hash_bytes_recorded", size);
  device.add("full_source_sha256", pass->sha256);
  device.add("recorded_path", fs::canonical(before).string());
  device.add("size_bytes", size);
  catalog.add("schema_version", 1);
  catalog.add("source_device", std::move(device));
  if (!artifact::write_new_json(work + "/catalog.json", catalog, "bench catalog").ok())
    return fail("cannot write the catalog");

  auto reconnected = source::FileSource::open_device(after, size, 512, system);
  if (!reconnected.ok()) return fail(reconnected.error().text());
  double hash_best = 1e300, rebind_best = 1e300;
  for (int round = 0; round < kRounds; ++round) {
    bench_support::warm(after);
    const auto hash = bench_support::openssl_sha256(after);
    if (!hash) return fail("openssl failed");
    hash_best = std::min(hash_best, hash->seconds);

    bench_support::warm(after);
    evidence_rebind::RebindRequest request;
    request.checkpoint_path = options.checkpoint_path;
    request.catalog_path = work + "/catalog.json";
    request.output_directory = work + "/rebound-" + std::to_string(round);
    request.source_identity_sha256 = std::string(64, 'a');
    const auto started = bench_support::Clock::now();
    auto receipt = evidence_rebind::rebind_completed_evidence(*reconnected, request);
    const double seconds = bench_support::seconds_since(started);
    if (!receipt.ok()) return fail("rebind failed: " + receipt.error().text());
    rebind_best = std::min(rebind_best, seconds);
  }
  fs::remove_all(work, ec);

  const double ratio = rebind_best / hash_best;
  std::printf("cores available: %d; %llu MiB warm in %s, best of %d\n", bench_support::available_cores(),
              static_cast<unsigned long long>(mib), base.c_str(), kRounds);
  std::printf("openssl dgst -sha256          %8.3f s\n", hash_best);
  std::printf("rebind-device-evidence core   %8.3f s   %.3f x the one-shot hash (limit %.2f)\n", rebind_best,
              ratio, kLimit);
  const bool met = ratio <= kLimit;
  std::printf("%s\n", met ? "target met" : "TARGET MISSED");
  return met ? 0 : 1;
}
