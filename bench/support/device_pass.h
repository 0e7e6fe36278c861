// What the device-pass benchmarks share: warm images, the one-shot hash they are
// measured against, read-only loop devices and the core count the run was given (taskset).
// The images come from write_pattern_file (pattern_file.h), programs run through run_timed
// (run_program.h), their timing from limit_check.h.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/processors.h"
#include "support/limit_check.h"
#include "support/run_program.h"

namespace bench_support {

// Cores this process may run on (what taskset left it).
inline int available_cores() { return platform::processor_count(); }

// Reads the whole file or device once, so that the next measurement finds it in the cache.
inline void warm(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  std::vector<char> block(8 << 20);
  while (::read(fd, block.data(), block.size()) > 0) {
  }
  ::close(fd);
}

// `openssl dgst -sha256` of the file: the one-shot hash every device pass is measured against.
inline std::optional<TimedRun> openssl_sha256(const std::string& path) {
  return run_timed({"/usr/bin/openssl", "dgst", "-sha256", path});
}

// Whole numbers from a comma-separated argument ("1024,4096").
inline std::vector<uint64_t> numbers_from(const char* text) {
  std::vector<uint64_t> numbers;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) numbers.push_back(std::strtoull(item.c_str(), nullptr, 10));
  return numbers;
}

// A read-only loop device over the file, detached when this goes away. Needs root.
// The "scan-device" command line the helper's scan coordinator gives the engine `dovrin` for
// `device` of `size` bytes, its outputs in `out`, run directly: the side a scan through the
// helper is measured against.
inline std::vector<std::string> helper_scan_command(const std::string& dovrin, const std::string& device,
                                                    uint64_t size, const std::string& out) {
  return {dovrin, "scan-device", device, "--device-size", std::to_string(size), "--report",
          out + "/device-scan-report.json", "--checkpoint", out + "/marker-checkpoint.json", "--progress",
          out + "/progress.json", "--signature-candidates", out + "/signature-candidates.json",
          "--expected-parent-pid", std::to_string(::getpid()), "--max-candidates", "8000000", "--chunk-size", "8MiB",
          "--entropy-block-size", "1MiB", "--sector-size", "512", "--max-frame-gap", "64MiB", "--acknowledge-no-image",
          "--acknowledge-source-unmounted", "--format", "text"};
}

// Seconds of one warm "scan-device" run directly on `device`, its outputs in a fresh folder `out`
// that is removed afterwards; nothing when the run fails (said on standard error).
inline std::optional<double> direct_scan_seconds(const std::string& dovrin, const std::string& device, uint64_t size,
                                                 const std::string& out) {
  std::filesystem::create_directory(out);
  warm(device);
  const auto direct = run_timed(helper_scan_command(dovrin, device, size, out));
  std::error_code error;
  std::filesystem::remove_all(out, error);
  if (!direct) {
    std::fprintf(stderr, "scan-device run directly failed\n");
    return std::nullopt;
  }
  return direct->seconds;
}

class LoopDevice {
 public:
  explicit LoopDevice(const std::string& image) {
    const auto attached = run_program({"/usr/sbin/losetup", "--find", "--show", "--read-only", image});
    if (attached && !attached->empty()) path_ = attached->substr(0, attached->find('\n'));
  }
  ~LoopDevice() {
    if (!path_.empty()) run_program({"/usr/sbin/losetup", "--detach", path_});
  }
  LoopDevice(const LoopDevice&) = delete;
  LoopDevice& operator=(const LoopDevice&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace bench_support
