// Frame sampling of a warm 4 GiB ProRes run whose stretches around the nine targets hold small
// damaged frames (about 60 KiB each, so three of them move a scan on by far less than its read
// ahead): 24 MiB of them, one whole frame, a few more. Run in process through a source that counts the bytes read.
//
// Targets, measured in the same run:
//  - bytes read at most 9 x 40 MiB plus the frames copied;
//  - time at most 1.5 x `dd` reading that many bytes of the same warm file;
//  - peak resident size at most 64 MiB beyond the largest frame.
//
//   sample_frames_bench [MiB, default 4096] [folder, default /var/tmp]
//
// Exits with status 1 when a target is missed, 2 when the bench could not run.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/cli/sample_prores_frames.h"
#include "engine/sources/source.h"
#include "engine/tests/support/prores_frames.h"
#include "platform/unique_fd.h"
#include "support/limit_check.h"
#include "support/resident.h"
#include "support/run_program.h"

namespace {

constexpr uint64_t kMiB = 1'048'576;
constexpr uint64_t kTargets = 9;
constexpr uint64_t kDamagedBytes = 24 * kMiB;  // before each target's whole frame
constexpr uint64_t kReadLimitPerTarget = 40 * kMiB;
constexpr double kRatioLimit = 1.5;
constexpr uint64_t kResidentAllowance = 64 * kMiB;

// Counts what is read through it.
class Counting final : public source::ReadAt {
 public:
  explicit Counting(const source::ReadAt& inner) : inner_(inner) {}
  common::Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override {
    bytes += buffer.size();
    return inner_.read_exact_at(offset, buffer);
  }
  uint64_t len() const override { return inner_.len(); }
  mutable uint64_t bytes = 0;

 private:
  const source::ReadAt& inner_;
};

std::vector<uint8_t> frame_of(bool damaged) {
  test_support::ProResFrameSpec spec;
  spec.log2_slice_width = 0;  // 12 slices
  spec.slice_bytes = 5000;
  spec.frame_rate_code = 3;
  std::vector<uint8_t> f = test_support::build_prores_frame(spec);
  if (damaged) f[test_support::first_picture_offset(spec) + 8 + 2 * 12 + 1] = 0;  // quantization index 0
  return f;
}

bool pwrite_all(int fd, const std::vector<uint8_t>& bytes, uint64_t offset) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// A sparse file of `bytes` bytes with, at each target, damaged frames and then a whole one.
bool write_image(const std::string& path, uint64_t bytes, uint64_t& whole_bytes) {
  platform::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!fd.valid() || ::ftruncate(fd.get(), static_cast<off_t>(bytes)) != 0) return false;
  const std::vector<uint8_t> damaged = frame_of(true), whole = frame_of(false);
  whole_bytes = whole.size();
  std::vector<uint8_t> block;
  while (block.size() + damaged.size() <= kDamagedBytes) block.insert(block.end(), damaged.begin(), damaged.end());
  for (uint64_t i = 0; i < kTargets; ++i) {
    const uint64_t target = i * bytes / kTargets;
    // Damaged frames after the whole one too: the scan that finds it stops after three frames
    // instead of searching the rest of its window.
    const std::vector<uint8_t> after(block.begin(), block.begin() + 4 * damaged.size());
    if (!pwrite_all(fd.get(), block, target) || !pwrite_all(fd.get(), whole, target + block.size()) ||
        !pwrite_all(fd.get(), after, target + block.size() + whole.size()))
      return false;
  }
  return ::fsync(fd.get()) == 0;
}

using bench_support::seconds_since;

}  // namespace

int main(int argc, char** argv) {
  const uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 4096;
  const std::string folder = argc > 2 ? argv[2] : "/var/tmp";
  const std::string base = folder + "/sample_frames_bench." + std::to_string(::getpid());
  const std::string image = base + ".img";
  uint64_t whole_bytes = 0;
  if (mib < 512 || !write_image(image, mib * kMiB, whole_bytes)) {
    std::fprintf(stderr, "cannot write %s\n", image.c_str());
    std::filesystem::remove(image);
    return 2;
  }
  int status = 0;
  {
    auto opened = source::FileSource::open(image);
    if (!opened.ok()) return 2;
    const source::FileSource& file = *opened;
    double best = 1e9;
    uint64_t read = 0, frames = 0, copied = 0, peak = 0;
    bool reset = false;
    for (int round = 0; round < 3; ++round) {  // the first warms the page cache
      const std::string movie = base + "." + std::to_string(round) + ".samples.mov";
      Counting counting(file);
      reset = bench_support::reset_peak_resident();
      const auto start = std::chrono::steady_clock::now();
      auto sample = sample_prores_frames::sample_recording(counting, {0, file.len()}, kTargets, movie);
      const double took = seconds_since(start);
      peak = std::max(peak, bench_support::status_bytes("VmHWM"));
      std::filesystem::remove(movie);
      if (!sample.ok()) {
        std::fprintf(stderr, "sampling failed: %s\n", sample.error().text().c_str());
        std::filesystem::remove(image);
        return 2;
      }
      frames = sample->output.frame_count;
      copied = frames * whole_bytes;
      read = counting.bytes;
      if (round > 0) best = std::min(best, took);
    }
    // dd reading as many bytes of the same warm file, best of two.
    const uint64_t blocks = (read + kMiB - 1) / kMiB;
    double dd = 1e9;
    for (int round = 0; round < 2; ++round) {
      const auto start = std::chrono::steady_clock::now();
      if (!bench_support::run_program({"/usr/bin/dd", "if=" + image, "of=/dev/null", "bs=1M",
                                       "count=" + std::to_string(blocks), "status=none"})) {
        std::filesystem::remove(image);
        return 2;
      }
      dd = std::min(dd, seconds_since(start));
    }
    const uint64_t read_limit = kTargets * kReadLimitPerTarget + copied;
    const double ratio = best / dd;
    const uint64_t resident_limit = kResidentAllowance + whole_bytes;
    std::printf("frames %llu of %llu; bytes read %llu (limit %llu, frames copied %llu)\n",
                static_cast<unsigned long long>(frames), static_cast<unsigned long long>(kTargets),
                static_cast<unsigned long long>(read), static_cast<unsigned long long>(read_limit),
                static_cast<unsigned long long>(copied));
    std::printf("sampling %.3f s, dd of %llu MiB %.3f s: ratio %.2f (limit %.2f)\n", best,
                static_cast<unsigned long long>(blocks), dd, ratio, kRatioLimit);
    std::printf("peak resident %.1f MiB (limit %.1f MiB)%s\n", peak / double(kMiB), resident_limit / double(kMiB),
                reset ? "" : " [peak not reset: includes the image writer]");
    if (frames != kTargets || read > read_limit || ratio > kRatioLimit || peak > resident_limit) status = 1;
  }
  std::filesystem::remove(image);
  std::printf("%s\n", status == 0 ? "PASS" : "FAIL");
  return status;
}
