// "scan-device" at the scale of a full card: generated cards of 100,000 and 1,000,000 small
// frames (dovrin-sample-image, 16 pixels wide, about 1.5 KiB each, deterministic from its seed),
// or of the counts asked for, scanned by the engine program through a read-only loop device,
// or, where none can be attached (no root), by the command run in this process with the image
// standing in for a device. Through a loop device the stages that read the report afterwards
// are measured too: "catalog-recovery-groups" on the report, and "extract-device-group" of the
// catalog's first group.
//
// The report's content per frame is fixed (about 8.4 KB a frame), so the limit is the work no
// scan can avoid: `openssl dgst -sha256` of the card plus `dd` writing as many bytes as the
// scan's documents (report, validation-check file, checkpoint, progress, pages, candidates)
// with conv=fsync into the same folder, both taken in the same run: each of them, and the scan,
// three times from a settled disk, and the medians compared.
//
// Targets:
//  - the scan at most 1.1 times that limit, for every card;
//  - time per frame flat: the largest card's at most 1.10 times the smallest card's;
//  - peak resident size at most 64 MiB + 1 KiB per frame candidate of the card, for the scan,
//    the catalog and the extraction alike.
//
//   scan_scale_bench [frame counts, comma-separated, default 100000,1000000]
//                    [folder, default /var/tmp]
//
// The 1,000,000-frame card is about 1.5 GB and its report about 8.4 GB: the folder must hold
// both (about 11 GB free); each card and its documents are removed as soon as it is measured.
//
// Exits with status 1 when a target is missed, 2 when the bench could not run.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/cli/scan_device_command.h"
#include "support/device_pass.h"
#include "support/limit_check.h"
#include "support/resident.h"
#include "support/scan_device_run.h"
#include "build_paths.h"

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kBaseBytes = 64ull << 20;
constexpr uint64_t kBytesPerCandidate = 1024;
constexpr double kFlatLimit = 1.10;
constexpr double kWorkRatioLimit = 1.1;
// Rounds of each measurement; the medians are compared.
constexpr int kRounds = 3;

uint64_t file_size(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

// The bytes of every file in `folder`: what the scan wrote there.
uint64_t folder_bytes(const std::string& folder) {
  uint64_t total = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.is_regular_file(ec)) total += file_size(entry.path().string());
  return total;
}

struct Scan {
  double seconds = 0;
  uint64_t peak_bytes = 0;
};

std::vector<std::string> scan_arguments(const std::string& device, uint64_t size, const std::string& out) {
  return {"scan-device", device, "--device-size", std::to_string(size), "--report", out + "/report.json",
          "--checkpoint", out + "/checkpoint.json", "--progress", out + "/progress.json", "--signature-candidates",
          out + "/signature-candidates.json", "--acknowledge-no-image", "--acknowledge-source-unmounted"};
}

// The command in this process on the image itself, its peak measured from a reset.
std::optional<Scan> scan_in_process(const std::string& image, uint64_t size, const std::string& out) {
  const cli::ScanDeviceArgs a = bench_support::scan_device_args(image, size, out, out + "/checkpoint.json");
  cli::ScanDeviceServices services;
  services.source_system = std::make_shared<bench_support::ImageAsDevice>();
  bench_support::reset_peak_resident();
  const auto start = bench_support::Clock::now();
  uint64_t printed = 0;
  const auto status = cli::run_scan_device(a, services, [&](std::string_view piece) {
    printed += piece.size();
    return common::ok();
  });
  Scan scan{bench_support::seconds_since(start), bench_support::status_bytes("VmHWM")};
  if (!status.ok()) {
    std::fprintf(stderr, "scan-device failed: %s\n", status.error().text().c_str());
    return std::nullopt;
  }
  return scan;
}

// The catalog of the scan's report and the extraction of its first group, each with its peak;
// nothing where there was no device to extract from.
struct Readers {
  uint64_t catalog_peak_bytes = 0;
  uint64_t extraction_peak_bytes = 0;
};

std::optional<Readers> read_report(const std::string& device, uint64_t size, const std::string& out) {
  const auto catalog = bench_support::run_timed({DOVRIN_BINARY, "catalog-recovery-groups", "--output",
                                                 out + "/catalog.json", out + "/report.json"});
  if (!catalog) {
    std::fprintf(stderr, "catalog-recovery-groups failed\n");
    return std::nullopt;
  }
  const auto extraction = bench_support::run_timed(
      {DOVRIN_BINARY, "extract-device-group", device, "--device-size", std::to_string(size), "--checkpoint",
       out + "/checkpoint.json", "--catalog", out + "/catalog.json", "--group-id", "1", "--output",
       out + "/group-1.pack", "--report", out + "/group-1.json", "--acknowledge-source-unmounted"});
  if (!extraction) {
    std::fprintf(stderr, "extract-device-group failed\n");
    return std::nullopt;
  }
  return Readers{catalog->peak_resident_bytes, extraction->peak_resident_bytes};
}

struct Row {
  uint64_t frames = 0;
  uint64_t image_bytes = 0;
  Scan scan;
  std::optional<Readers> readers;
  uint64_t document_bytes = 0;  // every file the scan wrote
  double sha_seconds = 0;
  double dd_seconds = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<uint64_t> counts = bench_support::numbers_from(argc > 1 ? argv[1] : "100000,1000000");
  const std::string folder = argc > 2 ? argv[2] : "/var/tmp";
  const std::string work = folder + "/dovrin-scale-bench-" + std::to_string(::getpid());
  std::error_code ec;
  if (counts.empty() || !fs::create_directory(work, ec)) {
    std::fprintf(stderr, "cannot create %s\n", work.c_str());
    return 2;
  }
  std::vector<Row> rows;
  bool through_loop = true;
  for (const uint64_t frames : counts) {
    // 100 recordings where the card is large enough, each of a whole number of frames.
    const uint64_t recordings = frames >= 100'000 ? 100 : 10;
    if (frames < 2 * recordings || frames % recordings != 0) {
      std::fprintf(stderr, "frame count %llu is not a multiple of %llu\n", static_cast<unsigned long long>(frames),
                   static_cast<unsigned long long>(recordings));
      fs::remove_all(work, ec);
      return 2;
    }
    const std::string image = work + "/card-" + std::to_string(frames) + ".img";
    if (!bench_support::run_program({DOVRIN_SAMPLE_IMAGE_BINARY, image, "--recordings", std::to_string(recordings),
                                     "--frames-per-recording", std::to_string(frames / recordings),
                                     "--frame-width", "16", "--seed", "1"})) {
      std::fprintf(stderr, "dovrin-sample-image failed\n");
      fs::remove_all(work, ec);
      return 2;
    }
    Row row;
    row.frames = frames;
    row.image_bytes = file_size(image);
    const std::string out = work + "/scan-" + std::to_string(frames);
    // Each measurement starts from a settled disk: the writes before it (the card, the last
    // round's documents) on storage and the space freed by removing them given back, which on
    // a file system that discards freed blocks otherwise slows whatever writes next.
    const auto settle = [] { ::sync(); };
    const auto give_up = [&](const char* what, int status) {
      std::fprintf(stderr, "%s\n", what);
      fs::remove_all(work, ec);
      return status;
    };
    std::vector<double> sha_seconds, scan_seconds, dd_seconds;
    for (int round = 0; round < kRounds; ++round) {
      // SHA-256 of the card, warm as the scan finds it.
      settle();
      bench_support::warm(image);
      const auto sha = bench_support::run_timed({"openssl", "dgst", "-sha256", image});
      if (!sha) return give_up("openssl failed", 2);
      sha_seconds.push_back(sha->seconds);

      std::optional<Scan> scan;
      bool readers_failed = false;
      fs::remove_all(out, ec);
      fs::create_directory(out, ec);
      settle();
      {
        bench_support::LoopDevice loop(image);
        through_loop = through_loop && !loop.path().empty();
        if (!loop.path().empty()) {
          bench_support::warm(loop.path());
          std::vector<std::string> args = scan_arguments(loop.path(), row.image_bytes, out);
          args.insert(args.begin(), DOVRIN_BINARY);
          if (auto run = bench_support::run_timed(args)) {
            scan = Scan{run->seconds, run->peak_resident_bytes};
            row.document_bytes = folder_bytes(out);
            // The readers' peaks do not change from round to round: measured once.
            if (round == 0) {
              row.readers = read_report(loop.path(), row.image_bytes, out);
              readers_failed = !row.readers;
            }
          }
        } else {
          bench_support::warm(image);
          scan = scan_in_process(image, row.image_bytes, out);
          row.document_bytes = folder_bytes(out);
        }
      }
      if (!scan || readers_failed) {
        std::fprintf(stderr, "a stage failed on %llu frames\n", static_cast<unsigned long long>(frames));
        fs::remove_all(work, ec);
        return 1;
      }
      scan_seconds.push_back(scan->seconds);
      row.scan.peak_bytes = std::max(row.scan.peak_bytes, scan->peak_bytes);
      fs::remove_all(out, ec);

      // dd writing as many bytes into the same folder, flushed at the end as the documents are.
      settle();
      const uint64_t blocks = std::max<uint64_t>(1, (row.document_bytes + 1'048'575) / 1'048'576);
      const auto dd = bench_support::run_timed({"dd", "if=/dev/zero", "of=" + work + "/dd.out", "bs=1M",
                                                "count=" + std::to_string(blocks), "conv=fsync"});
      fs::remove(work + "/dd.out", ec);
      if (!dd) return give_up("dd failed", 2);
      dd_seconds.push_back(dd->seconds * static_cast<double>(row.document_bytes) / static_cast<double>(blocks << 20));
    }
    fs::remove(image, ec);
    row.sha_seconds = bench_support::median(sha_seconds);
    row.scan.seconds = bench_support::median(scan_seconds);
    row.dd_seconds = bench_support::median(dd_seconds);
    rows.push_back(row);
  }
  fs::remove_all(work, ec);

  std::printf("scan-device through %s, cards in %s\n", through_loop ? "a read-only loop device" : "the stand-in source",
              folder.c_str());
  std::printf("%10s %10s %9s %10s %11s %9s %9s %9s %10s %10s\n", "frames", "card MiB", "scan s", "us/frame",
              "docs MiB", "sha s", "dd s", "ratio", "peak MiB", "limit MiB");
  bool met = true;
  for (const Row& r : rows) {
    const double per_frame = r.scan.seconds / static_cast<double>(r.frames) * 1e6;
    const uint64_t limit = kBaseBytes + kBytesPerCandidate * r.frames;
    const double ratio = r.scan.seconds / (r.sha_seconds + r.dd_seconds);
    std::printf("%10llu %10.1f %9.2f %10.2f %11.1f %9.2f %9.2f %9.2f %10.1f %10.1f%s\n",
                static_cast<unsigned long long>(r.frames), static_cast<double>(r.image_bytes) / 1048576.0,
                r.scan.seconds, per_frame, static_cast<double>(r.document_bytes) / 1048576.0, r.sha_seconds,
                r.dd_seconds, ratio, static_cast<double>(r.scan.peak_bytes) / 1048576.0,
                static_cast<double>(limit) / 1048576.0,
                ratio > kWorkRatioLimit || r.scan.peak_bytes > limit ? "  MISSED" : "");
    met = met && r.scan.peak_bytes <= limit && ratio <= kWorkRatioLimit;
  }
  std::printf("ratio: the scan over sha256 of the card + dd of its documents' bytes (at most %.2f)\n",
              kWorkRatioLimit);
  if (rows.front().readers) {
    std::printf("%10s %16s %18s %12s\n", "frames", "catalog peak MiB", "extraction peak MiB", "limit MiB");
    for (const Row& r : rows) {
      if (!r.readers) continue;
      const uint64_t limit = kBaseBytes + kBytesPerCandidate * r.frames;
      std::printf("%10llu %16.1f %18.1f %12.1f\n", static_cast<unsigned long long>(r.frames),
                  static_cast<double>(r.readers->catalog_peak_bytes) / 1048576.0,
                  static_cast<double>(r.readers->extraction_peak_bytes) / 1048576.0,
                  static_cast<double>(limit) / 1048576.0);
      met = met && r.readers->catalog_peak_bytes <= limit && r.readers->extraction_peak_bytes <= limit;
    }
  }
  if (rows.size() >= 2) {
    const double first = rows.front().scan.seconds / static_cast<double>(rows.front().frames);
    const double last = rows.back().scan.seconds / static_cast<double>(rows.back().frames);
    std::printf("time per frame, largest card over smallest: %.2f (at most %.2f)\n", last / first, kFlatLimit);
    met = met && last / first <= kFlatLimit;
  }
  std::printf("%s\n", met ? "targets met" : "TARGET MISSED");
  return met ? 0 : 1;
}
