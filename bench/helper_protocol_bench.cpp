// The helper protocol's coding and frames against the plain tools they are built on, all in one
// run:
//   1. encoding plus decoding a scan status of exactly 65,536 bytes (128 groups, 8 journal
//      events) costs at most 1.5 times common/json's parse and compact write of the same text;
//   2. a 64 KiB request frame and its 64 KiB reply over a socketpair cost at most 1.2 times a
//      raw echo of the same bytes;
//   3. decoding a message of the largest size adds at most 2 MiB to the peak resident size.
// Each line prints the measured ratio or size and its limit; the program exits with status 1
// when any limit is missed.
//
//   helper_protocol_bench
#include <malloc.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "common/json.h"
#include "helper-protocol/frames.h"
#include "helper-protocol/helper_json.h"
#include "helper-protocol/scan_messages.h"
#include "support/limit_check.h"

namespace {

using namespace helper_protocol;

using DiagnosticEvent = HelperDiagnosticEvent;
using GroupSummary = HelperPhysicalScanGroupSummary;
using ScanStatus = HelperPhysicalScanStatusResponse;

// A completed scan's status whose text is exactly the message limit: the last event's detail
// is padded to fill it.
ScanStatus largest_status() {
  ScanStatus s;
  s.createdAtUnixSeconds = 1'741'944'413.25;
  s.jobId = "123e4567-e89b-42d3-a456-426614174000";
  s.physicalDeviceIdentitySha256 = std::string(64, 'a');
  s.state = "completed";
  s.phase = "completed";
  s.overallBasisPoints = 10'000;
  s.phaseCompletedBytes = s.phaseTotalBytes = 256'060'514'304ull;
  s.candidateCount = 8'000'000;
  s.validatedCount = 7'999'000;
  s.rejectedCount = 1'000;
  s.groupCount = 1'200;
  s.sourceSha256 = std::string(64, 'b');
  s.groups.emplace();
  uint64_t at = 1'048'576;
  for (int64_t g = 1; g <= 128; ++g) {
    GroupSummary group;
    group.groupId = g;
    group.width = 6144;
    group.height = 3456;
    group.sliceColumns = 8;
    group.sliceRows = 4;
    group.frameCount = 6'000 + g;
    group.startOffset = at;
    group.totalValidatedFrameBytes = static_cast<uint64_t>(group.frameCount) * 3'145'728;
    group.interveningBytes = 4096 * static_cast<uint64_t>(g);
    group.largestInterFrameGapBytes = 4096;
    group.endOffsetExclusive = at + group.totalValidatedFrameBytes + group.interveningBytes;
    group.physicalLayout = "intervening_bytes_between_validated_frames";
    group.sensorFramesPerSecond = 23.976023976023978;
    at = group.endOffsetExclusive + 65'536;
    s.groups->push_back(group);
  }
  s.groupsTruncated = true;
  s.checkpointRetained = true;
  s.diagnosticEvents.emplace();
  for (int k = 0; k < 8; ++k) {
    DiagnosticEvent e;
    e.timestamp = "2025-03-14T09:26:5" + std::to_string(k) + "Z";
    e.helperPID = 412;
    e.applicationBuild = "1234";
    e.operationID = s.jobId;
    e.event = "engine_progress";
    e.fields = {{"phase", "scanning"}, {"bytes", std::to_string(1'000'000'000ull * k)}, {"detail", ""}};
    s.diagnosticEvents->push_back(e);
  }
  const size_t size = HelperJSON::encode(s).value().size();
  if (size < 65'536) s.diagnosticEvents->back().fields["detail"] = std::string(65'536 - size, 'd');
  return s;
}

using bench_support::best_seconds_per_call;

bool check(const char* what, double value, double limit, const char* unit) {
  const bool ok = value <= limit;
  std::printf("%-52s %10.3f %-4s limit %8.3f  %s\n", what, value, unit, limit, ok ? "ok" : "MISSED");
  return ok;
}

// The peak resident size in bytes, from the high-water mark the kernel keeps (reset first).
uint64_t resident_high_water() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<uint64_t>(usage.ru_maxrss) * 1024;
}

bool reset_high_water() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

}  // namespace

int main() {
  bool all_ok = true;
  const ScanStatus status = largest_status();
  const std::string text = HelperJSON::encode(status).value();
  if (text.size() != 65'536) {
    std::fprintf(stderr, "the sample status is %zu bytes, not 65536\n", text.size());
    return 2;
  }
  std::printf("scan status: %zu bytes, %zu groups, %zu events\n", text.size(), status.groups->size(),
              status.diagnosticEvents->size());

  // 3 first, while the heap is still small: the peak resident growth of one decode.
  {
    ::malloc_trim(0);
    const bool reset = reset_high_water();
    const uint64_t before = resident_high_water();
    auto decoded = HelperJSON::decode<ScanStatus>(text);
    const uint64_t after = resident_high_water();
    if (!decoded.ok()) {
      std::fprintf(stderr, "decoding failed: %s\n", decoded.error().text().c_str());
      return 2;
    }
    if (!reset) std::printf("(peak reset not available: the growth is measured against the start of the run)\n");
    all_ok &= check("peak resident growth of decoding the largest message", (after - before) / 1048576.0, 2.0, "MiB");
  }

  // 1. Coding against common/json's parse and compact write.
  {
    volatile size_t sink = 0;
    const double ours = best_seconds_per_call(7, 200, [&] {
      const std::string encoded = HelperJSON::encode(status).value();
      const ScanStatus decoded = HelperJSON::decode<ScanStatus>(text).value();
      sink = sink + encoded.size() + decoded.groups->size();
    });
    const double plain = best_seconds_per_call(7, 200, [&] {
      const json::Value value = json::parse(text).value();
      const std::string written = json::to_compact_text(value);
      sink = sink + written.size();
    });
    std::printf("encode+decode %.1f us, json parse+compact write %.1f us\n", ours * 1e6, plain * 1e6);
    all_ok &= check("encode+decode / parse+compact write", ours / plain, 1.5, "x");
  }

  // 2. A 64 KiB frame exchange against a raw echo of the same bytes.
  {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return 2;
    const std::string body(65'536, 'x');
    constexpr int kExchanges = 2'000;
    auto send_all = [](int fd, const char* p, size_t n) {
      while (n) {
        const ssize_t k = ::send(fd, p, n, MSG_NOSIGNAL);
        if (k <= 0) return false;
        p += k;
        n -= static_cast<size_t>(k);
      }
      return true;
    };
    auto recv_all = [](int fd, char* p, size_t n) {
      while (n) {
        const ssize_t k = ::recv(fd, p, n, 0);
        if (k <= 0) return false;
        p += k;
        n -= static_cast<size_t>(k);
      }
      return true;
    };
    auto framed_round = [&] {
      // Both ends read every frame into one buffer, as the helper and the client do.
      std::thread server([&] {
        FrameChannel channel(fds[1]);
        RequestFrame request;
        for (int i = 0; i < kExchanges; ++i) {
          const auto deadline = Clock::now() + std::chrono::seconds(30);
          auto got = channel.readRequest(deadline, request);
          if (!got.ok() || !*got) return;
          if (!channel.writeReply(request.body, deadline).ok()) return;
        }
      });
      FrameChannel channel(fds[0]);
      std::string reply;
      for (int i = 0; i < kExchanges; ++i) {
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        if (!channel.writeRequest(Operation::startPhysicalScan, body, deadline).ok()) break;
        if (!channel.readReply(deadline, reply).ok() || reply.size() != body.size()) break;
      }
      server.join();
    };
    auto raw_round = [&] {
      std::thread server([&] {
        std::string buffer(body.size(), '\0');
        for (int i = 0; i < kExchanges; ++i) {
          if (!recv_all(fds[1], buffer.data(), buffer.size())) return;
          if (!send_all(fds[1], buffer.data(), buffer.size())) return;
        }
      });
      std::string buffer(body.size(), '\0');
      for (int i = 0; i < kExchanges; ++i) {
        if (!send_all(fds[0], body.data(), body.size())) break;
        if (!recv_all(fds[0], buffer.data(), buffer.size())) break;
      }
      server.join();
    };
    // Rounds alternate, so that both see the same load on a shared machine; the best counts.
    double framed = 1e300, raw = 1e300;
    for (int round = 0; round < 9; ++round) {
      framed = std::min(framed, best_seconds_per_call(1, 1, framed_round) / kExchanges);
      raw = std::min(raw, best_seconds_per_call(1, 1, raw_round) / kExchanges);
    }
    ::close(fds[0]);
    ::close(fds[1]);
    std::printf("frame exchange %.1f us, raw echo %.1f us\n", framed * 1e6, raw * 1e6);
    all_ok &= check("64 KiB frame exchange / raw echo", framed / raw, 1.2, "x");
  }
  return all_ok ? 0 : 1;
}
