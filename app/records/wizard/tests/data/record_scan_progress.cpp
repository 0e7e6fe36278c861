// Records what the application sees of a real whole-disk scan: the status replies of the real
// helper and engine scanning a 1 GiB card presented as a USB disk, each with its arrival time.
// Run once, as root, to make scan_progress_1gib.jsonl.gz beside it; the application's tests
// replay it through the scan activity. The card is the helper road's exFAT card with two
// recordings, filled to 1 GiB with pseudo-random bytes and dropped from the page cache; its
// loop device is held to a card reader's pace (40 MB/s, the block layer's read throttle of
// cgroup v1) while the scan runs, so the replies come at the pace of a card on USB 2.
//
//   record_scan_progress OUTPUT.jsonl [poll interval in ms, 500] [bytes per second, 40000000]
//
// One line per reply: {"seconds":<since the scan's start reply>,"reply":<the status as sent>}.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "helper-protocol/helper_json.h"
#include "helper-protocol/scan_messages.h"
#include "helper-protocol/source_protection.h"
#include "support/camera_card.h"
#include "support/program_session.h"
#include "build_paths.h"

namespace {

using namespace helper_protocol;
namespace hjson = helper_protocol::HelperJSON;

constexpr uint64_t kCardBytes = 1ull << 30;
std::string gOutput;
int gIntervalMs = 500;
uint64_t gBytesPerSecond = 40'000'000;
const char* const kThrottle = "/sys/fs/cgroup/blkio/blkio.throttle.read_bps_device";

// Holds reads of the loop device `disk` to `bytesPerSecond` (0: no limit again).
bool throttle(const std::string& disk, uint64_t bytesPerSecond) {
  std::string device = test_support::read_file("/sys/block/" + disk + "/dev");
  while (!device.empty() && device.back() == '\n') device.pop_back();
  std::ofstream rule(kThrottle);
  rule << device << " " << bytesPerSecond << "\n";
  rule.flush();
  return rule.good();
}

int recordScenario(const std::string& scratch, const std::string& disk) {
  if (!throttle(disk, gBytesPerSecond)) return 89;
  if (const int code = helper_test::enterNamespace("4g"); code != 0) return code;
  helper_test::Session session(scratch);
  session.bundle.install(DOVRIN_HELPER_PROGRAM, DOVRIN_HELPER_PROBE, "/bin/true");
  if (!session.bundle.bindRealEngine(DOVRIN_ENGINE_PROGRAM)) return 91;
  const auto card = helper_test::presentUsbCard(disk, {{"ID_FS_TYPE", "exfat"}, {"ID_FS_UUID", "5E1F-2C3D"}},
                                                DOVRIN_ENGINE_PROGRAM);
  if (!card) return 92;
  const uint64_t size = std::stoull(test_support::read_file("/sys/block/" + card->name + "/size")) * 512;
  if (!session.startHelperOnSocket()) return 93;
  using Action = HelperSourceProtectionRequest::Action;
  session.call("source_protection",
               hjson::encode(HelperSourceProtectionRequest::make(Action::protect, card->identity, size, std::nullopt,
                                                                 std::nullopt))
                   .value());
  for (const int seconds : {60, 0}) {
    session.call("source_protection", hjson::encode(HelperSourceProtectionRequest::make(
                                                        Action::connectWindow, std::nullopt, std::nullopt, seconds,
                                                        std::nullopt))
                                          .value());
  }
  const std::string started = session.holdingCall(
      "start_physical_scan",
      hjson::encode(HelperPhysicalScanStartRequest::make(card->identity, size, 512, true, true, false)).value());
  const auto start = std::chrono::steady_clock::now();
  const auto reply = helper_test::decoded<HelperPhysicalScanStatusResponse>(started);
  if (!reply) return 94;
  std::ofstream out(gOutput);
  const auto note = [&](const std::string& text) {
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%.3f", seconds);
    out << "{\"seconds\":" << stamp << ",\"reply\":" << line << "}\n";
  };
  note(started);
  for (auto end = start + std::chrono::minutes(10); std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(gIntervalMs));
    const std::string text = session.call("physical_scan_status", helper_test::Session::jobRequest(reply->jobId));
    note(text);
    const auto status = helper_test::decoded<HelperPhysicalScanStatusResponse>(text);
    if (status && status->state != "running" && status->state != "preparing") break;
  }
  session.endHolds();
  return out.good() ? 0 : 95;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: record_scan_progress OUTPUT.jsonl [poll interval in ms]\n";
    return 2;
  }
  if (::geteuid() != 0) {
    std::cerr << "record_scan_progress runs the helper as root with a loop device: run it as root\n";
    return 2;
  }
  gOutput = std::filesystem::absolute(argv[1]).string();
  if (argc > 2) gIntervalMs = std::stoi(argv[2]);
  if (argc > 3) gBytesPerSecond = std::stoull(argv[3]);
  test_support::ScratchDir scratch;
  std::string image = helper_test::writeCard(scratch, helper_test::recordings());
  {
    // Filled to 1 GiB behind the card's own bytes, then let go of the page cache.
    std::ofstream fill(image, std::ios::binary | std::ios::app);
    const auto chunk = test_support::pattern_bytes(1 << 20, 7);
    uint64_t size = std::filesystem::file_size(image);
    while (size < kCardBytes) {
      const size_t n = size_t(std::min<uint64_t>(chunk.size(), kCardBytes - size));
      fill.write(reinterpret_cast<const char*>(chunk.data()), std::streamsize(n));
      size += n;
    }
  }
  const int fd = ::open(image.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
  const helper_test::LoopRun run = helper_test::runOnLoop(scratch, image, recordScenario);
  if (!run.device.empty()) throttle(run.device.substr(run.device.rfind('/') + 1), 0);
  if (!run.skipped.empty()) {
    std::cerr << "not recorded: " << run.skipped << "\n";
    return 3;
  }
  if (run.code != 0) {
    std::cerr << "scenario step " << run.code << " failed; helper log:\n"
              << test_support::read_file(scratch.file("helper.log"));
    return 1;
  }
  std::cout << "recorded " << gOutput << "\n";
  return 0;
}
